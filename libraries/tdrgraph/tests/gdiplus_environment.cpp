#include <tdr/tdrgraph/testing/render_target.h>

// GDI+ runs once for the whole test program.
static ::testing::Environment* const gdiplus_environment =
    ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

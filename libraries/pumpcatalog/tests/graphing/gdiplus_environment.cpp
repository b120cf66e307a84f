#include <tdr/tdrgraph/testing/render_target.h>

// The graph drawing tests paint with GDI+, which runs once for the whole test program.
static ::testing::Environment* const gdiplus_environment =
    ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

/*
 * Fills in a window class and registers it under the ANSI name its caller passes.
 */
#include "window_class.h"

namespace tdr {
namespace gui {
namespace detail {

void register_window_class(const char* name, WNDPROC procedure, HINSTANCE instance)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // Windows expects a system colour index plus one here.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

} // namespace detail
} // namespace gui
} // namespace tdr

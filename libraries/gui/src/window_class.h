#pragma once
// The window classes of the toolkit's own windows (rebar, floating frame).

#include <windows.h>

namespace tdr {
namespace gui {
namespace detail {

// A class with the arrow cursor and the button-face background; registering it again is harmless.
void register_window_class(const char* name, WNDPROC procedure, HINSTANCE instance);

} // namespace detail
} // namespace gui
} // namespace tdr

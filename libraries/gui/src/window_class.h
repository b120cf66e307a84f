#pragma once
// Small pieces shared by the toolkit's own window classes (rebar, floating frame).

#include <windows.h>

namespace tdr {
namespace gui {
namespace detail {

// A class with the arrow cursor and the button-face background; registering it again is harmless.
void register_window_class(const char* name, WNDPROC procedure, HINSTANCE instance);

// Logs the exception being handled; for catch blocks at a window procedure's boundary.
void log_current_exception(const char* where);

} // namespace detail
} // namespace gui
} // namespace tdr

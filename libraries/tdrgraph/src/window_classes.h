#pragma once
// What the library's window classes share: registration once, removal at program end, and a
// window procedure that lets no exception reach Win32.

#include <tdr/utility/logging.h>

#include <windows.h>

#include <exception>

// Registers the class on the first call; it is unregistered when the program ends.
void register_library_class(const char* name, UINT style, WNDPROC procedure, LPCSTR cursor, int background_colour);

template <LRESULT (*Handle)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK guarded_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    try {
        return Handle(window, message, wparam, lparam);
    } catch (const std::exception& e) {
        tdr::utility::log_error(e.what(), __FILE__, __LINE__);
    } catch (...) {
        tdr::utility::log_error("Unknown exception in a graph library window", __FILE__, __LINE__);
    }
    return 0;
}

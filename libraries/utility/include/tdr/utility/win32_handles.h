#pragma once
// Owners of Win32 handles, one type per kind, so that no early return or exception skips the
// release.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace tdr {
namespace utility {

struct find_closer {
    void operator()(HANDLE search) const { FindClose(search); }
};
// A FindFirstFile search; empty when nothing was found.
using find_handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, find_closer>;

inline find_handle find_first_file(const char* pattern, WIN32_FIND_DATAA& data)
{
    const HANDLE search = FindFirstFileA(pattern, &data);
    return find_handle(search == INVALID_HANDLE_VALUE ? nullptr : search);
}

struct handle_closer {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
// A kernel handle such as an open file; empty instead of INVALID_HANDLE_VALUE.
using kernel_handle = std::unique_ptr<std::remove_pointer_t<HANDLE>, handle_closer>;

inline kernel_handle own_file(HANDLE file)
{
    return kernel_handle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

struct gdi_deleter {
    void operator()(void* object) const { DeleteObject(static_cast<HGDIOBJ>(object)); }
};
// A pen, brush, font, bitmap or region: gdi_object<HFONT>.
template <class Handle>
using gdi_object = std::unique_ptr<std::remove_pointer_t<Handle>, gdi_deleter>;

struct dc_deleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
// A memory device context from CreateCompatibleDC.
using memory_dc = std::unique_ptr<std::remove_pointer_t<HDC>, dc_deleter>;

// An object selected into a device context until the selection goes, then the old one back.
class selection {
public:
    selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~selection() { SelectObject(dc_, old_); }
    selection(const selection&) = delete;
    selection& operator=(const selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A window's device context from GetDC, released to the window.
class window_dc {
public:
    explicit window_dc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~window_dc()
    {
        if (dc_ != nullptr) ReleaseDC(window_, dc_);
    }
    window_dc(const window_dc&) = delete;
    window_dc& operator=(const window_dc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// The painting of one WM_PAINT: BeginPaint, and EndPaint when it goes.
class paint_dc {
public:
    explicit paint_dc(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
    ~paint_dc() { EndPaint(window_, &paint_); }
    paint_dc(const paint_dc&) = delete;
    paint_dc& operator=(const paint_dc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};

} // namespace utility
} // namespace tdr

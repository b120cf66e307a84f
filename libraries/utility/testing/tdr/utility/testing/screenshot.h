#pragma once
// A window as it shows on the screen, saved as a PNG file for a person to look at.

#include <windows.h>

#include <algorithm>
// The GDI+ headers want min and max unqualified.
using std::max;
using std::min;
#include <gdiplus.h>

#include <string>

namespace tdr {
namespace testing {

// A rectangle of the screen, as far as it lies on the screen; copied from the screen, so that
// windows of other processes show as well.
inline bool save_screen_rect(const RECT& rect, const std::string& path)
{
    RECT r{};
    const RECT screen_rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (!IntersectRect(&r, &rect, &screen_rect)) return false;
    const int w = r.right - r.left, h = r.bottom - r.top;
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return false;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    bool ok = false;
    Gdiplus::GpBitmap* image = nullptr;
    if (Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(bitmap, nullptr, &image) == Gdiplus::Ok) {
        const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
        const std::wstring wide(path.begin(), path.end());
        ok = Gdiplus::DllExports::GdipSaveImageToFile(image, wide.c_str(), &png, nullptr) == Gdiplus::Ok;
        Gdiplus::DllExports::GdipDisposeImage(image);
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    Gdiplus::GdiplusShutdown(token);
    return ok;
}

// The whole window with its caption and menu, repainted first.
inline bool save_screenshot(HWND window, const std::string& path)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r{};
    return GetWindowRect(window, &r) && save_screen_rect(r, path);
}

} // namespace testing
} // namespace tdr

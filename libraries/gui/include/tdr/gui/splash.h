#pragma once
// The splash window: a borderless picture centred on the screen that fades in, hides the main
// window while it stands, shows it again when the display time has passed, and closes at the
// next click, key, command, loss of focus or timer tick after that.

#include <windows.h>

// <windows.h> turns LoadBitmap into LoadBitmapA; the member keeps its own name.
#ifdef LoadBitmap
#undef LoadBitmap
#endif

class CBasicLogo {
public:
    CBasicLogo() = default;
    virtual ~CBasicLogo();
    CBasicLogo(const CBasicLogo&) = delete;
    CBasicLogo& operator=(const CBasicLogo&) = delete;

    // The picture; every logo supplies it.
    virtual HBITMAP LoadBitmap() = 0;
    virtual void FreeBitmap();
    // The window as large as the picture (400 x 300 without one).
    virtual void FitWindow();
    // Once, when the display time has passed.
    virtual void OnExpired() {}
    // When the splash window closes; in a process only for the first splash window that does.
    virtual void OnClose() {}
    // The picture stretched over the client area.
    virtual void Paint(HDC dc);

    HWND Window() const { return window_; }
    bool Expired() const { return expired_ != 0; }
    void SetDisplayTime(DWORD milliseconds) { display_time_ = milliseconds; }
    void SetBorder(bool border) { border_ = border; }
    bool Border() const { return border_; }

protected:
    HBITMAP bitmap_ = nullptr;

private:
    friend LRESULT CALLBACK SplashWindowProc(HWND, UINT, WPARAM, LPARAM);
    HWND window_ = nullptr;
    bool border_ = false;
    DWORD display_time_ = 3000;
    UINT_PTR timer_ = 0;
    int expired_ = 0;
};

LRESULT CALLBACK SplashWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Creates the splash window of the logo, owned by the main window (which it hides until the
// display time has passed). The logo must outlive the window.
HWND ShowSplashWindow(HINSTANCE instance, HWND owner, CBasicLogo* logo);

namespace tdr {
namespace gui {
namespace detail {
// The fade-in goes through here; tests record it. Null restores AnimateWindow.
using animate_function = BOOL(WINAPI*)(HWND window, DWORD milliseconds, DWORD flags);
void set_splash_animation(animate_function animate);
} // namespace detail
} // namespace gui
} // namespace tdr

/*
 * Shows a logo picture in a popup window and times its end. ShowSplashWindow hands the logo over
 * as the creation parameter, WM_CREATE ties it to the window, and later messages fetch it back
 * from the window's user data. The first timer tick shows the owner and calls OnExpired; after
 * that a further tick, a click, a key or a loss of focus closes the window. The window keeps a
 * bare pointer, so the logo must outlive it.
 */
#include "tdr/gui/splash.h"

#include "boundary.h"

#include <tdr/utility/win32_handles.h>

namespace {

tdr::gui::detail::animate_function animate = AnimateWindow;
// The logo's close action runs for the first splash window of the process only.
bool closed_before = false;

CBasicLogo* logo_of(HWND window)
{
    return reinterpret_cast<CBasicLogo*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

} // namespace

void tdr::gui::detail::set_splash_animation(animate_function function)
{
    // Null restores AnimateWindow, so the pointer can be called without a check.
    animate = function != nullptr ? function : AnimateWindow;
}

CBasicLogo::~CBasicLogo()
{
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

void CBasicLogo::FreeBitmap()
{
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    // Cleared so that the destructor does not delete the same bitmap again.
    bitmap_ = nullptr;
}

void CBasicLogo::FitWindow()
{
    // This size stands when there is no bitmap or its size cannot be read.
    int width = 400, height = 300;
    BITMAP picture{};
    if (bitmap_ != nullptr && GetObjectA(bitmap_, sizeof picture, &picture) != 0) {
        width = picture.bmWidth;
        height = picture.bmHeight;
    }
    // This also moves the window to the top left corner; WM_CREATE centres it afterwards.
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CBasicLogo::Paint(HDC dc)
{
    BITMAP picture{};
    if (bitmap_ == nullptr || GetObjectA(bitmap_, sizeof picture, &picture) == 0) return;
    RECT client{};
    GetClientRect(window_, &client);
    const tdr::utility::memory_dc memory(CreateCompatibleDC(dc));
    const tdr::utility::selection selected(memory.get(), bitmap_);
    // The picture is stretched because a border makes the client area smaller than the bitmap.
    StretchBlt(dc, 0, 0, client.right, client.bottom, memory.get(), 0, 0, picture.bmWidth, picture.bmHeight, SRCCOPY);
}

LRESULT CALLBACK SplashWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    LRESULT result = 0;
    const bool handled = [&] {
        bool known = true;
        tdr::gui::guarded("splash window", [&] {
            if (message == WM_CREATE) {
                auto* logo = static_cast<CBasicLogo*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
                SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(logo));
                logo->window_ = window;
                logo->expired_ = 0;
                // One repeating timer serves both phases: with a display time of 3000 the owner
                // appears after about three seconds and the splash closes after about six.
                logo->timer_ = SetTimer(window, 1, logo->display_time_, nullptr);
                logo->bitmap_ = logo->LoadBitmap();
                logo->FitWindow();
                ShowWindow(GetWindow(window, GW_OWNER), SW_HIDE);
                RECT client{}, desktop{};
                GetClientRect(window, &client);
                GetClientRect(GetDesktopWindow(), &desktop);
                // Half the desktop less half the window: 1920 and 400 give a left edge of 960 -
                // 200 = 760.
                SetWindowPos(window, nullptr, desktop.right / 2 - client.right / 2, desktop.bottom / 2 - client.bottom / 2,
                             client.right, client.bottom, SWP_NOZORDER | SWP_NOREDRAW);
                ShowWindow(window, SW_SHOW);
                return;
            }
            CBasicLogo* logo = logo_of(window);
            // Messages sent before WM_CREATE or after WM_DESTROY find no logo and go to
            // DefWindowProcA.
            if (logo == nullptr) {
                known = false;
                return;
            }
            const auto close = [&] {
                // Hiding takes the focus away, which would ask to close again.
                if (!logo->expired_ || logo->window_ != window) return;
                // It must be cleared before the next call, since the check above compares it with
                // this window.
                logo->window_ = nullptr;
                ShowWindow(window, SW_HIDE);
                DestroyWindow(window);
                if (!closed_before) {
                    closed_before = true;
                    logo->OnClose();
                }
            };
            switch (message) {
            case WM_SHOWWINDOW: {
                static bool animating = false;
                // A show message that arrives during the animation must not start another one.
                if (wparam != FALSE && !animating) {
                    animating = true;
                    animate(window, 500, AW_BLEND);
                    animating = false;
                }
                InvalidateRect(window, nullptr, TRUE);
                break;
            }
            case WM_PAINT: {
                const tdr::utility::paint_dc paint(window);
                logo->Paint(paint.get());
                break;
            }
            case WM_PRINT:
            case WM_PRINTCLIENT:
                if ((lparam & PRF_ERASEBKGND) != 0) SendMessageA(window, WM_ERASEBKGND, wparam, 0);
                logo->Paint(reinterpret_cast<HDC>(wparam));
                break;
            case WM_SETCURSOR:
                SetCursor(LoadCursorA(nullptr, logo->expired_ ? IDC_APPSTARTING : IDC_WAIT));
                result = TRUE;
                break;
            case WM_TIMER:
                if (!logo->expired_) {
                    logo->expired_ = 1;
                    // The owner is shown without being activated; taking the focus here would
                    // close the splash at once, as expired_ is already set.
                    ShowWindow(GetWindow(window, GW_OWNER), SW_SHOWNA);
                    logo->OnExpired();
                } else {
                    close();
                }
                break;
            case WM_KILLFOCUS:
            case WM_CHAR:
            case WM_COMMAND:
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
                close();
                break;
            case WM_DESTROY:
                logo->FreeBitmap();
                SetWindowLongPtrA(window, GWLP_USERDATA, 0);
                break;
            default:
                known = false;
            }
        });
        return known;
    }();
    return handled ? result : DefWindowProcA(window, message, wparam, lparam);
}

HWND ShowSplashWindow(HINSTANCE instance, HWND owner, CBasicLogo* logo)
{
    WNDCLASSA type{};
    type.lpfnWndProc = SplashWindowProc;
    type.hInstance = instance;
    type.lpszClassName = "ORVALOGO";
    RegisterClassA(&type);  // fails harmlessly when a splash window was shown before
    const DWORD style = WS_POPUP | (logo != nullptr && logo->Border() ? WS_BORDER : 0);
    // Position and size are provisional: WM_CREATE sets the real ones before this call returns.
    return CreateWindowExA(0, "ORVALOGO", "", style, 100, 100, 300, 300, owner, nullptr, instance, logo);
}

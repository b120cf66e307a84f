#include "wait_box.h"

#include "process_state.h"

#include <tdr/utility/dialogs.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/win32_handles.h>

#include <string>

namespace {

constexpr const char* class_name = "PLEASEWAIT_BOX";

} // namespace

LRESULT CALLBACK WaitBox::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    try {
        switch (message) {
        case WM_NCCREATE: {
            auto* box = static_cast<WaitBox*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(box));
            box->window_ = window;
            break;
        }
        case WM_CREATE: {
            auto* box = reinterpret_cast<WaitBox*>(GetWindowLongPtrA(window, GWLP_USERDATA));
            box->FitToText();
            ShowWindow(window, SW_SHOWNORMAL);
            return 0;
        }
        case WM_PAINT: {
            auto* box = reinterpret_cast<WaitBox*>(GetWindowLongPtrA(window, GWLP_USERDATA));
            const tdr::utility::paint_dc paint(window);
            if (box) box->DrawText(paint.get(), false);
            return 0;
        }
        case WM_NCDESTROY: {
            auto* box = reinterpret_cast<WaitBox*>(GetWindowLongPtrA(window, GWLP_USERDATA));
            if (box) box->window_ = nullptr;
            break;
        }
        }
    } catch (...) {
        // Nothing may unwind into Windows; the box just keeps its old look.
        tdr::utility::log_error("The wait box failed to handle a message.", __FILE__, __LINE__);
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

WaitBox::WaitBox(HWND owner, const char* text)
{
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = WaitBox::WindowProc;
        wc.hInstance = script_state::Module();
        wc.hCursor = LoadCursor(nullptr, IDC_WAIT);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = class_name;
        return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (!registered) return;
    // A plain popup: a child style as well would tie it into the owner's client area.
    CreateWindowExA(0, class_name, text, WS_POPUP | WS_CLIPSIBLINGS | WS_DLGFRAME, 0, 0, 100, 100, owner,
                    nullptr, script_state::Module(), this);
}

void WaitBox::SetText(const char* text)
{
    if (!window_) return;
    SetWindowTextA(window_, text);
    FitToText();
}

void WaitBox::FitToText()
{
    if (!window_) return;
    text_rect_ = RECT{0, 0, 0, 0};
    {
        const tdr::utility::window_dc dc(window_);
        DrawText(dc.get(), true);
    }
    const int w = text_rect_.right;
    const int h = text_rect_.bottom;
    SetWindowPos(window_, nullptr, 0, 0, w + 40, h + 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(window_, GetParent(window_));
    text_rect_ = RECT{20, 16, w + 20, h + 20};
    InvalidateRect(window_, nullptr, TRUE);
    UpdateWindow(window_);
}

void WaitBox::DrawText(HDC dc, bool measure)
{
    const tdr::utility::gdi_object<HFONT> font(CreateFontA(14, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                                                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                                           DEFAULT_QUALITY, FF_MODERN | DEFAULT_PITCH, "Tahoma"));
    HGDIOBJ old = SelectObject(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window_)) + 1, '\0');
    const int n = GetWindowTextA(window_, &text[0], static_cast<int>(text.size()));
    ::DrawTextA(dc, text.c_str(), n, &text_rect_, DT_NOCLIP | DT_NOPREFIX | (measure ? DT_CALCRECT : 0));
    SelectObject(dc, old);
}

void WaitBox::Close()
{
    if (window_) DestroyWindow(window_);
}

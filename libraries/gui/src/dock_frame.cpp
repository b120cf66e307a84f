#include "tdr/gui/dock_frame.h"

#include "tdr/gui/toolbar_manager.h"
#include "tdr/utility/logging.h"
#include "boundary.h"
#include "window_class.h"

#include <string>

namespace {

const char frame_class[] = "DOCKABLEWND";
const char previous_property[] = "DockFramePrevious";

struct registration {
    HWND framed;
    CDockFrame* frame;
};
// One user-interface thread: the subclassed framed windows find their frame object here.
registration registry[32] = {};
CDockFrame* current_frame = nullptr;

// The frame being moved; only one move runs at a time.
struct move_state {
    RECT outline;
    RECT start;
    HRGN saved_region;
    bool sizing;
    LRESULT dock_answer;
};
move_state moving = {};

bool is_frame(HWND window)
{
    char name[32] = {};
    return window != nullptr && GetClassNameA(window, name, sizeof name) > 0 && lstrcmpiA(name, frame_class) == 0;
}


BOOL CALLBACK find_first_frame(HWND window, LPARAM result)
{
    if (!is_frame(window)) return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
}

} // namespace

CDockFrame::~CDockFrame()
{
    Unsubclass();
    for (registration& slot : registry)
        if (slot.frame == this) slot = {nullptr, nullptr};
    if (current_frame == this) current_frame = nullptr;
    if (frame_ != nullptr && IsWindow(frame_)) {
        SetWindowLongPtrA(frame_, GWLP_USERDATA, 0);
        DestroyWindow(frame_);
    }
}

void CDockFrame::Unsubclass()
{
    if (previous_ == nullptr) return;
    if (IsWindow(framed_)) {
        // A later subclass keeps calling our procedure, which then passes everything on.
        if (GetWindowLongPtrA(framed_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&OwnerSubclassProc))
            SetWindowLongPtrA(framed_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
        else
            SetPropA(framed_, previous_property, reinterpret_cast<HANDLE>(previous_));
    }
    previous_ = nullptr;
}

bool CDockFrame::Open(HWND owner, HWND content)
{
    owner_ = owner;
    content_ = content;
    active_ = 1;
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));
    tdr::gui::detail::register_window_class(frame_class, &DockFrameWindowProc, instance);

    RECT r = {};
    if (content != nullptr) GetWindowRect(content, &r);
    const int frame = GetSystemMetrics(SM_CXDLGFRAME);
    const int w = (r.right - r.left) + 2 * frame + 4;
    const int h = (r.bottom - r.top) + GetSystemMetrics(SM_CYSMCAPTION) + 2 * frame + 4;
    CreateWindowExA(WS_EX_TOOLWINDOW, frame_class, "Dockable",
                    WS_POPUP | WS_VISIBLE | WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_THICKFRAME, 50, 50, w, h,
                    owner, nullptr, instance, this);
    if (frame_ == nullptr) return false;
    if (content != nullptr) {
        Dock(owner, content, 0, 0);
        SetFocus(owner);
        SetWindowTextA(frame_, "Toolbar");
    }
    return true;
}

void CDockFrame::Dock(HWND owner, HWND content, int width, int height)
{
    owner_ = owner;
    content_ = content;
    active_ = 1;
    moving_ = 0;
    framed_ = owner;
    while (framed_ != nullptr && !(GetWindowLongPtrA(framed_, GWL_STYLE) & WS_BORDER)) framed_ = GetParent(framed_);
    if (framed_ == nullptr) framed_ = owner;

    if (previous_ == nullptr) {
        HWND first = nullptr;
        EnumWindows(&find_first_frame, reinterpret_cast<LPARAM>(&first));
        const auto* first_object =
            first != nullptr ? reinterpret_cast<const CDockFrame*>(GetWindowLongPtrA(first, GWLP_USERDATA)) : nullptr;
        const bool taken = first_object != nullptr && first_object != this && first_object->previous_ != nullptr;
        // One subclass per framed window, whichever frame made it.
        const bool already = GetWindowLongPtrA(framed_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&OwnerSubclassProc);
        if (!taken && !already) {
            OwnerSubclassProc(reinterpret_cast<HWND>(1), TM_SETCONTEXT, 0, reinterpret_cast<LPARAM>(this));
            previous_ = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(framed_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&OwnerSubclassProc)));
        }
    }

    registration* slot = nullptr;
    for (registration& r : registry)
        if (r.frame == this) slot = &r;
    for (registration& r : registry)
        if (slot == nullptr && r.frame == nullptr) slot = &r;
    if (slot != nullptr)
        *slot = {framed_, this};
    else
        tdr::utility::log_error("floating frame: no free registry slot", __FILE__, __LINE__);

    if (width == 0 && height == 0) {
        RECT r = {};
        GetWindowRect(content, &r);
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    SetClientSize(width, height);
    SetParent(content, frame_);
    SetWindowPos(content, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(frame_, SW_SHOW);
    floating_ = 1;
}

void CDockFrame::Enable(bool enable)
{
    EnableWindow(frame_, enable ? TRUE : FALSE);
    if (!enable) DefWindowProcA(frame_, WM_NCACTIVATE, FALSE, 0);
}

void CDockFrame::Hide(HWND* owner, RECT* last_outline)
{
    ShowWindow(frame_, SW_HIDE);
    if (owner != nullptr) *owner = owner_;
    if (last_outline != nullptr) *last_outline = last_outline_;
}

void CDockFrame::Move(int x, int y)
{
    SetWindowPos(frame_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDockFrame::SetWidth(int width)
{
    RECT r = {};
    GetWindowRect(frame_, &r);
    SetWindowPos(frame_, nullptr, 0, 0, width, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDockFrame::SetHeight(int height)
{
    RECT r = {};
    GetWindowRect(frame_, &r);
    SetWindowPos(frame_, nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDockFrame::SetClientSize(int width, int height)
{
    // The frame's own non-client size, as it stands.
    RECT outer = {};
    RECT client = {};
    GetWindowRect(frame_, &outer);
    GetClientRect(frame_, &client);
    const int extra_width = (outer.right - outer.left) - client.right;
    const int extra_height = (outer.bottom - outer.top) - client.bottom;
    SetWindowPos(frame_, nullptr, 0, 0, width + extra_width, height + extra_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDockFrame::SetCaption(const char* caption)
{
    SetWindowTextA(frame_, caption);
}

LPARAM CDockFrame::ContentFlag() const
{
    char name[32] = {};
    return content_ != nullptr && GetClassNameA(content_, name, sizeof name) > 0 && lstrcmpiA(name, TOOLBARCLASSNAMEA) == 0
               ? 1
               : 0;
}

// Inverted pixels: drawing the same outline again erases it.
void CDockFrame::DrawOutline(const RECT& r)
{
    HDC dc = GetDC(nullptr);
    if (dc == nullptr) return;
    const int old = SetROP2(dc, R2_NOT);
    const POINT points[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}, {r.left, r.top}};
    Polyline(dc, points, 5);
    SetROP2(dc, old);
    ReleaseDC(nullptr, dc);
}

LRESULT CALLBACK CDockFrame::DockFrameWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CREATE) {
        auto* self = static_cast<CDockFrame*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (self != nullptr) {
            self->frame_ = window;
            self->outline_shown_ = 0;
            self->outline_ = RECT{};
        }
        ShowWindow(window, SW_SHOW);
        moving.sizing = false;
        moving.dock_answer = 0;
        return 0;
    }
    auto* self = reinterpret_cast<CDockFrame*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcA(window, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
        self->frame_ = nullptr;
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        return DefWindowProcA(window, message, wparam, lparam);
    }
    LRESULT result = 0;
    tdr::gui::guarded("floating frame", [&] { result = self->HandleFrameMessage(window, message, wparam, lparam); });
    return result;
}

LRESULT CDockFrame::HandleFrameMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // During a move the frame is an empty region; only the outline shows.
    if (moving_ && message != WM_MOVING && message != WM_EXITSIZEMOVE) return 0;

    switch (message) {
    case WM_MOVE:
        if (framed_ != nullptr) PostMessageA(framed_, TM_FRAMEMOVED, 0, 0);
        break;
    case WM_SIZE:
        if (content_ != nullptr) MoveWindow(content_, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
        break;
    case WM_CLOSE:
        // The owner decides; the frame stays open.
        if (framed_ != nullptr)
            SendMessageA(framed_, TM_DOCKREQUEST, static_cast<WPARAM>(GetDlgCtrlID(content_)), ContentFlag() | DOCKREQUEST_CLOSED);
        return 0;
    case WM_ACTIVATEAPP:
        active_ = wparam ? 1 : 0;
        SendMessageA(window, WM_NCACTIVATE, TRUE, 0);
        return 0;
    case WM_NCACTIVATE:
        DefWindowProcA(window, WM_NCACTIVATE, (active_ && IsWindowEnabled(window)) ? TRUE : FALSE, lparam);
        return TRUE;
    case WM_LBUTTONDOWN:
        active_ = active_ ? 0 : 1;
        break;
    case WM_NCLBUTTONDOWN:
        if (wparam == HTGROWBOX || (wparam >= HTLEFT && wparam <= HTBOTTOMRIGHT)) moving.sizing = true;
        break;
    case WM_COMMAND:
    case WM_CONTEXTMENU:
        return SendMessageA(owner_, message, wparam, lparam);
    case WM_ENTERSIZEMOVE:
        if (!moving.sizing) {
            GetWindowRect(window, &moving.start);
            moving_ = 1;
            if (content_ != nullptr) ShowWindow(content_, SW_HIDE);
            moving.saved_region = CreateRectRgn(0, 0, 0, 0);
            if (GetWindowRgn(window, moving.saved_region) == ERROR) {
                DeleteObject(moving.saved_region);
                moving.saved_region = nullptr;
            }
            SetWindowRgn(window, CreateRectRgn(0, 0, 0, 0), TRUE);
        }
        break;
    case WM_MOVING: {
        auto* proposed = reinterpret_cast<RECT*>(lparam);
        moving.dock_answer = 0;
        if (!moving.sizing && framed_ != nullptr)
            moving.dock_answer = SendMessageA(framed_, TM_CANDOCK, reinterpret_cast<WPARAM>(proposed), ContentFlag());
        if (outline_shown_) DrawOutline(outline_);
        outline_ = *proposed;
        moving.outline = outline_;
        DrawOutline(outline_);
        outline_shown_ = 1;
        break;
    }
    case WM_EXITSIZEMOVE:
        if (!moving.sizing && moving_) {
            moving_ = 0;
            if (content_ != nullptr) ShowWindow(content_, SW_SHOW);
            if (outline_shown_) DrawOutline(outline_);
            outline_shown_ = 0;
            last_outline_ = outline_;
            if (moving.dock_answer != 0) {
                const RECT& s = moving.start;
                SetWindowPos(window, nullptr, s.left, s.top, s.right - s.left, s.bottom - s.top, SWP_NOZORDER | SWP_NOACTIVATE);
            }
            SetWindowRgn(window, moving.saved_region, TRUE);
            moving.saved_region = nullptr;
            if (moving.dock_answer != 0 && framed_ != nullptr)
                PostMessageA(framed_, TM_DOCKREQUEST, static_cast<WPARAM>(GetDlgCtrlID(content_)), ContentFlag());
            InvalidateRect(nullptr, nullptr, TRUE);
        }
        moving.sizing = false;
        moving.dock_answer = 0;
        break;
    default:
        if (message >= WM_USER) return SendMessageA(owner_, message, wparam, lparam);
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK CDockFrame::OwnerSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (window == reinterpret_cast<HWND>(1) && message == TM_SETCONTEXT) {
        current_frame = reinterpret_cast<CDockFrame*>(lparam);
        return 0;
    }
    for (const registration& slot : registry) {
        if (slot.framed == window && slot.frame != nullptr) {
            current_frame = slot.frame;
            break;
        }
    }
    CDockFrame* self = current_frame;
    if (self == nullptr || self->framed_ != window || self->previous_ == nullptr) {
        // Our object is gone while a later subclass keeps us in the chain.
        if (auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, previous_property)))
            return CallWindowProcA(previous, window, message, wparam, lparam);
        return DefWindowProcA(window, message, wparam, lparam);
    }
    LRESULT result = 0;
    tdr::gui::guarded("floating frame owner", [&] { result = self->HandleOwnerMessage(window, message, wparam, lparam); });
    return result;
}

LRESULT CDockFrame::HandleOwnerMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    const WNDPROC previous = previous_;
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE && is_frame(reinterpret_cast<HWND>(lparam)))
            return DefWindowProcA(window, WM_NCACTIVATE, TRUE, 0);
        break;
    case WM_ACTIVATEAPP:
        if (wparam) {
            if (is_frame(GetForegroundWindow()) && IsWindowEnabled(window)) SendMessageA(window, WM_NCACTIVATE, TRUE, 0);
        } else {
            SendMessageA(window, WM_NCACTIVATE, FALSE, 0);
        }
        return 0;
    case WM_NCACTIVATE:
        // The deactivation comes before the frame is the foreground window; lParam names the
        // window being activated.
        if ((is_frame(GetForegroundWindow()) || (!wparam && is_frame(reinterpret_cast<HWND>(lparam)))) && IsWindowEnabled(window))
            return DefWindowProcA(window, WM_NCACTIVATE, TRUE, 0);
        break;
    case WM_DESTROY:
        Unsubclass();
        return CallWindowProcA(previous, window, message, wparam, lparam);
    default:
        break;
    }
    return CallWindowProcA(previous, window, message, wparam, lparam);
}

/*
 * Runs a window that displays one TDRGraph, draws an optional cross hair over it and reports mouse
 * actions to its parent through WM_NOTIFY. A graph_window_state allocated in WM_CREATE hangs on
 * the window's user data and carries everything between messages until WM_DESTROY frees it. The
 * parent hands over a graph with kShowGraph; the window keeps the bare pointer and never deletes
 * the graph, so the graph must live until it is replaced or the window is gone. Sizing and
 * painting both go through graph_rect, so the graph gets the same area either way.
 */
#include <tdr/tdrgraph/graph_window.h>

#include "window_classes.h"

#include <tdr/tdrgraph/graph.h>


const char* const kGraphWindowClass = "TDRGRAPH.GRAPHWINDOW";

namespace {

constexpr UINT kShowGraph = WM_USER + 100;
constexpr UINT kCrossHair = WM_USER + 102;
constexpr UINT kSizeLimits = WM_USER + 103;
constexpr LONG kSunkenStyle = 0x1000;
// The common controls' click notifications.
constexpr int kClick = -2, kDoubleClick = -3, kRightClick = -5, kRightDoubleClick = -6;

struct graph_window_state {
    bool horizontal = false;
    bool vertical = false;
    bool sunken = false;
    TDRGraph* graph = nullptr;
    // True while the inverted lines are on the screen. They are then at x and y and match the
    // horizontal and vertical flags, so another draw_cross_hair call with the same four values
    // removes them.
    bool cross_hair_drawn = false;
    int x = 0;
    int y = 0;
    MINMAXINFO limits{};
};

graph_window_state* window_state_of(HWND window)
{
    return reinterpret_cast<graph_window_state*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// The client area inside the edge, less 5 pixels at the top and the right; with a device
// context the edge is drawn there.
PixelRect graph_rect(HWND window, const graph_window_state& s, HDC dc)
{
    RECT r;
    GetClientRect(window, &r);
    if (s.sunken) {
        // BF_ADJUST shrinks r by the drawn edge, and the other branch shrinks it by the same
        // system metrics without drawing. With 2-pixel edges, a 200 by 100 client area becomes 2,
        // 2, 198, 98 and the result is 2, 7, 193, 98.
        if (dc != nullptr)
            DrawEdge(dc, &r, EDGE_SUNKEN, BF_ADJUST | BF_RECT);
        else
            InflateRect(&r, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    }
    return PixelRect{r.left, r.top + 5, r.right - 5, r.bottom};
}

// Inverting lines: drawing twice leaves the pixels as they were.
void draw_cross_hair(HWND window, const graph_window_state& s)
{
    RECT client;
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    // R2_NOT inverts the destination and ignores the pen's colour, so the pen only has to be solid
    // and one pixel wide.
    const int old_mode = SetROP2(dc, R2_NOT);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    HGDIOBJ old_pen = SelectObject(dc, pen);
    if (s.horizontal) {
        MoveToEx(dc, 0, s.y, nullptr);
        LineTo(dc, client.right, s.y);
    }
    if (s.vertical) {
        MoveToEx(dc, s.x, 0, nullptr);
        LineTo(dc, s.x, client.bottom);
    }
    // The pen must leave the device context before it is deleted, because GDI does not delete a
    // selected object.
    SelectObject(dc, old_pen);
    DeleteObject(pen);
    SetROP2(dc, old_mode);
    ReleaseDC(window, dc);
}

void notify_parent(HWND window, int code, LPARAM position)
{
    graph_window_notify n{};
    n.header.hwndFrom = window;
    n.header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(window));
    n.header.code = static_cast<UINT>(code);
    n.x = LOWORD(position);
    n.y = HIWORD(position);
    // SendMessageA returns only after the parent has handled the notification, which is why n can
    // live on the stack. The parent must copy whatever it wants to keep.
    SendMessageA(GetParent(window), WM_NOTIFY, n.header.idFrom, reinterpret_cast<LPARAM>(&n));
}

ModifierKeys keys_now()
{
    ModifierKeys keys;
    // The high bit tells that the key is down at this moment; the other bits say nothing about
    // that.
    keys.ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
    keys.left_shift = (GetAsyncKeyState(VK_LSHIFT) & 0x8000) != 0;
    keys.right_shift = (GetAsyncKeyState(VK_RSHIFT) & 0x8000) != 0;
    return keys;
}

LRESULT handle_graph_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CREATE) {
        auto* s = new graph_window_state;
        s->sunken = (GetWindowLongA(window, GWL_STYLE) & kSunkenStyle) != 0;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
        return 0;
    }
    graph_window_state* s = window_state_of(window);
    // Messages that arrive before WM_CREATE, such as WM_NCCREATE, or after WM_DESTROY find no
    // state and get the default handling.
    if (s == nullptr) return DefWindowProcA(window, message, wparam, lparam);

    switch (message) {
    case WM_DESTROY:
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete s;
        return 0;
    case kShowGraph:
        s->graph = reinterpret_cast<TDRGraph*>(lparam);
        // The WM_SIZE case ignores its parameters and reads the client area itself, so zeros are
        // enough to fit the new graph. A null graph is accepted and leaves the window empty.
        SendMessageA(window, WM_SIZE, 0, 0);
        return 0;
    case WM_USER + 101:
        return 0;
    case kCrossHair: {
        // The old lines have to be removed before the flags change, since draw_cross_hair inverts
        // just the lines the flags select. Turning a flag off first would leave its line on the
        // screen.
        if (s->cross_hair_drawn) {
            draw_cross_hair(window, *s);
            s->cross_hair_drawn = false;
        }
        s->horizontal = wparam != 0;
        s->vertical = lparam != 0;
        POINT cursor;
        GetCursorPos(&cursor);
        ScreenToClient(window, &cursor);
        // A made-up mouse move puts the new cross hair at the cursor at once. It also sends the
        // parent the usual move notification.
        SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(cursor.x, cursor.y));
        return 0;
    }
    case kSizeLimits:
        if (lparam != 0) s->limits = *reinterpret_cast<const MINMAXINFO*>(lparam);
        return 0;
    case WM_GETMINMAXINFO:
        *reinterpret_cast<MINMAXINFO*>(lparam) = s->limits;
        return 0;
    case WM_SIZE:
        if (s->graph != nullptr) s->graph->SetRect(graph_rect(window, *s, nullptr));
        return 0;
    case WM_PAINT: {
        {
            // Ends the paint also when a Drawable throws, so that the window does not stay invalid.
            struct painting {
                explicit painting(HWND w) : window(w), dc(BeginPaint(w, &ps)) {}
                ~painting() { EndPaint(window, &ps); }
                HWND window;
                PAINTSTRUCT ps;
                HDC dc;
            } p(window);
            const PixelRect r = graph_rect(window, *s, p.dc);
            if (s->graph != nullptr) {
                s->graph->SetRect(r);
                s->graph->Paint(p.dc, keys_now());
            }
        }
        // The inner block has ended the paint by now, and the lines go on top of the graph through
        // a device context of their own.
        if (s->cross_hair_drawn) draw_cross_hair(window, *s);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(window, &r);
        FillRect(reinterpret_cast<HDC>(wparam), &r, GetSysColorBrush(COLOR_WINDOW));
        return 1;
    }
    case WM_SETCURSOR:
        SetCursor(LoadCursor(nullptr, IDC_CROSS));
        return TRUE;
    case WM_MOUSEMOVE:
        if (s->graph != nullptr && (s->horizontal || s->vertical)) {
            if (s->cross_hair_drawn) draw_cross_hair(window, *s);
            // Client coordinates are signed: a cursor left of or above the window gives negative
            // values, which LOWORD alone would turn into large positive ones.
            s->x = static_cast<short>(LOWORD(lparam));
            s->y = static_cast<short>(HIWORD(lparam));
            draw_cross_hair(window, *s);
            s->cross_hair_drawn = true;
        }
        notify_parent(window, -3000, lparam);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(window);
        notify_parent(window, 750, lparam);
        return 0;
    case WM_LBUTTONUP:
        notify_parent(window, kClick, lparam);
        notify_parent(window, 751, lparam);
        return 0;
    case WM_LBUTTONDBLCLK:
        notify_parent(window, kDoubleClick, lparam);
        return 0;
    case WM_RBUTTONDOWN:
        SetFocus(window);
        notify_parent(window, 752, lparam);
        return 0;
    case WM_RBUTTONUP:
        notify_parent(window, kRightClick, lparam);
        notify_parent(window, 753, lparam);
        return 0;
    case WM_RBUTTONDBLCLK:
        notify_parent(window, kRightDoubleClick, lparam);
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

} // namespace

void RegisterGraphWindowClass()
{
    // Without CS_DBLCLKS Windows would not send the double-click messages handled above.
    register_library_class(kGraphWindowClass, CS_GLOBALCLASS | CS_DBLCLKS, &guarded_procedure<handle_graph_window>, IDC_CROSS, COLOR_WINDOW);
}

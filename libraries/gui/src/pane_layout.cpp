#include "tdr/gui/pane_layout.h"

#include "tdr/utility/logging.h"
#include "boundary.h"

#include <algorithm>

namespace {

constexpr unsigned dock_flags = PANE_DOCK_LEFT | PANE_DOCK_RIGHT | PANE_DOCK_TOP | PANE_DOCK_BOTTOM;
constexpr int splitter_size = 6;

struct attachment {
    HWND host;
    CPaneLayout* layout;
};
// One user-interface thread; the layout procedure finds its layout here.
attachment attachments[32] = {};

bool docked_sideways(unsigned flags) { return (flags & (PANE_DOCK_LEFT | PANE_DOCK_RIGHT)) != 0; }

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

} // namespace

namespace {

// The part of the area the pane takes; the first dock flag set counts.
RECT pane_rect(const RECT& area, int size, unsigned flags)
{
    RECT r = area;
    if (flags & PANE_DOCK_RIGHT)
        r.left = area.right - size;
    else if (flags & PANE_DOCK_LEFT)
        r.right = area.left + size;
    else if (flags & PANE_DOCK_TOP)
        r.bottom = area.top + size;
    else if (flags & PANE_DOCK_BOTTOM)
        r.top = area.bottom - size;
    return r;
}

// What the pane leaves of its area for the nodes after it; nothing for an undocked pane.
RECT rest_rect(const RECT& area, int size, unsigned flags)
{
    const RECT pane = pane_rect(area, size, flags);
    RECT r = area;
    if (flags & PANE_DOCK_RIGHT)
        r.right = pane.left;
    else if (flags & PANE_DOCK_LEFT)
        r.left = pane.right;
    else if (flags & PANE_DOCK_TOP)
        r.top = pane.bottom;
    else if (flags & PANE_DOCK_BOTTOM)
        r.bottom = pane.top;
    else
        r.left = r.right;
    return r;
}

RECT window_rect(const RECT& pane, unsigned flags)
{
    RECT r = pane;
    if (flags & PANE_SUNKEN) InflateRect(&r, -2, -2);
    return r;
}

struct minimum {
    int width = 0;
    int height = 0;
};

} // namespace

namespace {

template <typename Node>
minimum own_minimum(const Node& node)
{
    MINMAXINFO info = {};
    if (node.flags & PANE_SPLITTER) {
        if (node.flags & PANE_COLUMN) info.ptMinTrackSize.x = info.ptMaxTrackSize.x = splitter_size;
        if (node.flags & PANE_ROW) info.ptMinTrackSize.y = info.ptMaxTrackSize.y = splitter_size;
    } else if (node.window == PaneWithoutWindow()) {
        info = node.limits;
    } else if (node.flags & PANE_SIZE_FROM_WINDOW) {
        RECT r = {};
        GetWindowRect(node.window, &r);
        if (node.flags & PANE_ROW)
            info.ptMinTrackSize.y = info.ptMaxTrackSize.y = height(r);
        else if (node.flags & PANE_COLUMN)
            info.ptMinTrackSize.x = info.ptMaxTrackSize.x = width(r);
    } else {
        SendMessageA(node.window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    }
    if (node.flags & PANE_FIXED_HEIGHT) info.ptMinTrackSize.y = info.ptMaxTrackSize.y = node.size;
    if (node.flags & PANE_FIXED_WIDTH) info.ptMinTrackSize.x = info.ptMaxTrackSize.x = node.size;
    return {info.ptMinTrackSize.x, info.ptMinTrackSize.y};
}

template <typename Node>
minimum combined_minimum(const Node* node)
{
    if (node == nullptr) return {};
    const minimum own = own_minimum(*node);
    const minimum rest = combined_minimum(node->next.get());
    if (docked_sideways(node->flags)) return {own.width + rest.width, std::max(own.height, rest.height)};
    return {std::max(own.width, rest.width), own.height + rest.height};
}

} // namespace

bool CPaneLayout::Attach(HWND host)
{
    Detach();
    for (attachment& slot : attachments) {
        if (slot.host != nullptr) continue;
        host_ = host;
        slot = {host, this};
        previous_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(host, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CPaneLayout::LayoutProc)));
        return true;
    }
    tdr::utility::log_error("pane layout: no free attachment for another host window", __FILE__, __LINE__);
    return false;
}

void CPaneLayout::Detach()
{
    if (host_ == nullptr) return;
    // Someone who subclassed the host after us keeps calling our procedure; then ours must stay
    // in the chain, and it passes everything on through the previous procedure kept below.
    const bool on_top = GetWindowLongPtrA(host_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CPaneLayout::LayoutProc);
    if (on_top) SetWindowLongPtrA(host_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    for (attachment& slot : attachments)
        if (slot.layout == this) slot = {nullptr, nullptr};
    if (!on_top && IsWindow(host_)) SetPropA(host_, "PaneLayoutPrevious", reinterpret_cast<HANDLE>(previous_));
    first_.reset();
    dragged_ = nullptr;
    host_ = nullptr;
    previous_ = nullptr;
}

CPaneLayout::CPaneNode* CPaneLayout::LastNode() const
{
    CPaneNode* node = first_.get();
    while (node != nullptr && node->next) node = node->next.get();
    return node;
}

void CPaneLayout::AddPane(HWND window, int size, unsigned flags, const MINMAXINFO* limits)
{
    auto node = std::make_unique<CPaneNode>();
    node->window = window;
    node->flags = flags;
    node->size = size;
    node->limits = MINMAXINFO{};
    if (limits != nullptr) node->limits = *limits;
    CPaneNode* last = LastNode();
    if (last == nullptr)
        GetClientRect(host_, &node->area);
    else
        node->area = rest_rect(last->area, last->size, last->flags);

    CPaneNode* added = node.get();
    if (last == nullptr)
        first_ = std::move(node);
    else
        last->next = std::move(node);

    if (flags & PANE_RESIZABLE) {
        auto splitter = std::make_unique<CPaneNode>();
        splitter->window = PaneWithoutWindow();
        splitter->size = splitter_size;
        splitter->limits = MINMAXINFO{};
        if (flags & PANE_COLUMN)
            splitter->flags = PANE_COLUMN | PANE_SPLITTER | ((flags & PANE_DOCK_RIGHT) ? PANE_DOCK_RIGHT : PANE_DOCK_LEFT);
        else
            splitter->flags = PANE_ROW | PANE_SPLITTER | ((flags & PANE_DOCK_TOP) ? PANE_DOCK_TOP : PANE_DOCK_BOTTOM);
        splitter->area = rest_rect(added->area, added->size, added->flags);
        added->next = std::move(splitter);
    }
}

bool CPaneLayout::GetPaneRect(HWND window, unsigned* flags, int* size, RECT* area) const
{
    for (const CPaneNode* node = first_.get(); node != nullptr; node = node->next.get()) {
        if (node->window != window) continue;
        if (flags != nullptr) *flags = node->flags;
        if (size != nullptr) *size = node->size;
        if (area != nullptr) *area = node->area;
        return true;
    }
    return false;
}

void CPaneLayout::LayoutNode(CPaneNode* node, const RECT& rect)
{
    const int w = width(rect);
    const int h = height(rect);
    const minimum own = own_minimum(*node);
    const minimum rest = combined_minimum(node->next.get());
    if (docked_sideways(node->flags)) {
        if (w < own.width + rest.width || h < own.height || h < rest.height) return;
    } else {
        if (w < own.width || w < rest.width || h < own.height + rest.height) return;
    }

    node->area = rect;
    const bool from_window = (node->flags & PANE_SIZE_FROM_WINDOW) != 0;
    const RECT pane = pane_rect(node->area, node->size, node->flags);
    if (node->flags & (PANE_DOCK_RIGHT | PANE_DOCK_LEFT)) {
        // Left is not docked by any window of the program; it follows the right edge's rule.
        if (width(pane) < own.width || from_window) node->size = own.width;
        if (w - node->size < rest.width) node->size = w - rest.width;
    } else if (node->flags & (PANE_DOCK_TOP | PANE_DOCK_BOTTOM)) {
        if (height(pane) < own.height || from_window) node->size = own.height;
        if (h - node->size < rest.height) node->size = h - rest.height;
    }

    if (node->next)
        LayoutNode(node->next.get(), rest_rect(node->area, node->size, node->flags));
    else if (node->flags & PANE_FILL)
        node->size = node->area.bottom;

    if (node->window != PaneWithoutWindow()) {
        const RECT r = window_rect(pane_rect(node->area, node->size, node->flags), node->flags);
        MoveWindow(node->window, r.left, r.top, width(r), height(r), TRUE);
    }
}

void CPaneLayout::Relayout()
{
    RECT client = {};
    if (host_ == nullptr || !GetClientRect(host_, &client) || IsRectEmpty(&client)) return;
    if (!first_) return;
    LayoutNode(first_.get(), client);
    if (first_->window != PaneWithoutWindow()) UpdateWindow(first_->window);
    InvalidateRect(host_, nullptr, TRUE);
    UpdateWindow(host_);
}

bool CPaneLayout::HasSplitter() const
{
    for (const CPaneNode* node = first_.get(); node != nullptr; node = node->next.get())
        if (node->flags & PANE_SPLITTER) return true;
    return false;
}

// The last node whose rest holds the point: on a pane, the node before it; on a splitter, the
// resizable pane that the splitter follows.
CPaneLayout::CPaneNode* CPaneLayout::HitTest(POINT point) const
{
    CPaneNode* hit = nullptr;
    for (CPaneNode* node = first_.get(); node != nullptr; node = node->next.get()) {
        const RECT rest = rest_rect(node->area, node->size, node->flags);
        if (PtInRect(&rest, point)) hit = node;
    }
    return hit;
}

namespace {

void line(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
}

} // namespace

void CPaneLayout::PaintDecorations() const
{
    HDC dc = GetDC(host_);
    if (dc == nullptr) return;
    const COLORREF colours[4] = {0xFFFFFF, 0x808080, 0xFFFFFF, 0x808080};
    for (const CPaneNode* node = first_.get(); node != nullptr; node = node->next.get()) {
        if (node->window != PaneWithoutWindow() && (node->flags & PANE_SUNKEN)) {
            RECT r = {};
            GetWindowRect(node->window, &r);
            MapWindowPoints(nullptr, host_, reinterpret_cast<POINT*>(&r), 2);
            InflateRect(&r, 2, 2);
            DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
        }
        if (node->flags & PANE_SPLITTER) {
            const RECT bar = pane_rect(node->area, node->size, node->flags);
            const bool vertical = (node->flags & PANE_COLUMN) != 0;
            for (int i = 0; i < 4; ++i) {
                if (vertical) {
                    const int x = bar.left + 1 + i;
                    const int y = (bar.top + bar.bottom) / 2 - 16;
                    line(dc, x, y, x, y + 32, colours[i]);
                } else {
                    const int y = bar.top + 1 + i;
                    const int x = (bar.left + bar.right) / 2 - 16;
                    line(dc, x, y, x + 32, y, colours[i]);
                }
            }
        }
    }
    ReleaseDC(host_, dc);
}

void CPaneLayout::NotifyResized(const CPaneNode* node) const
{
    const RECT pane = pane_rect(node->area, node->size, node->flags);
    // The window of a sunken pane stands 2 pixels inside: its size plus 4 is the pane's.
    SendMessageA(host_, PANE_RESIZED_MESSAGE, static_cast<WPARAM>(width(pane)), height(pane));
}

LRESULT CALLBACK CPaneLayout::LayoutProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    for (const attachment& slot : attachments) {
        if (slot.host != window) continue;
        LRESULT result = 0;
        tdr::gui::guarded("pane layout", [&] { result = slot.layout->HandleMessage(message, wparam, lparam); });
        return result;
    }
    // Detached while a later subclass still calls us.
    if (auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, "PaneLayoutPrevious")))
        return CallWindowProcA(previous, window, message, wparam, lparam);
    return 0;
}

LRESULT CPaneLayout::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam)
{
    const HWND host = host_;
    const WNDPROC previous = previous_;
    switch (message) {
    case WM_SIZE:
        if (LOWORD(lparam) != 0 && HIWORD(lparam) != 0) Relayout();
        break;
    case WM_ACTIVATE:
        if ((LOWORD(wparam) == WA_ACTIVE || LOWORD(wparam) == WA_CLICKACTIVE) && HIWORD(wparam) == 0) Relayout();
        break;
    case WM_SHOWWINDOW:
        if (wparam) Relayout();
        break;
    case WM_PAINT:
        CallWindowProcA(previous, host, message, wparam, lparam);
        PaintDecorations();
        return 0;
    case WM_SETCURSOR:
        if (HasSplitter()) {
            POINT p = {};
            GetCursorPos(&p);
            ScreenToClient(host, &p);
            const CPaneNode* hit = HitTest(p);
            if (hit != nullptr && (hit->flags & PANE_RESIZABLE)) {
                SetCursor(LoadCursor(nullptr, docked_sideways(hit->flags) ? IDC_SIZEWE : IDC_SIZENS));
                return TRUE;
            }
        }
        break;
    case WM_GETMINMAXINFO: {
        if (lparam == 0) return 0;
        CallWindowProcA(previous, host, message, wparam, lparam);
        if (first_) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
            const minimum chain = combined_minimum(first_.get());
            // The whole frame counts, the bottom and right edges too, so that the client area
            // really holds the panes' minimum.
            RECT outer = {};
            GetWindowRect(host, &outer);
            RECT client = {};
            GetClientRect(host, &client);
            const LONG frame_width = (outer.right - outer.left) - client.right;
            const LONG frame_height = (outer.bottom - outer.top) - client.bottom;
            info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, chain.width + frame_width);
            info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, chain.height + frame_height);
        }
        break;
    }
    case WM_LBUTTONDOWN:
        if (HasSplitter()) {
            const POINT p = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
            CPaneNode* hit = HitTest(p);
            if (hit != nullptr && (hit->flags & PANE_RESIZABLE)) {
                dragged_ = hit;
                SetCapture(host);
                PaintDecorations();
            }
        }
        break;
    case WM_MOUSEMOVE:
        if (dragged_ != nullptr && HasSplitter()) {
            const int x = static_cast<short>(LOWORD(lparam));
            const int y = static_cast<short>(HIWORD(lparam));
            const RECT& area = dragged_->area;
            if (dragged_->flags & PANE_DOCK_LEFT)
                dragged_->size = x - area.left;
            else if (dragged_->flags & PANE_DOCK_RIGHT)
                dragged_->size = area.right - x;
            else if (dragged_->flags & PANE_DOCK_TOP)
                dragged_->size = y - area.top;
            else if (dragged_->flags & PANE_DOCK_BOTTOM)
                dragged_->size = area.bottom - y;
            Relayout();
            NotifyResized(dragged_);
        }
        break;
    case WM_LBUTTONUP:
        if (dragged_ != nullptr) {
            CPaneNode* node = dragged_;
            ReleaseCapture();
            Relayout();
            dragged_ = nullptr;
            NotifyResized(node);
        }
        break;
    default:
        break;
    }
    return CallWindowProcA(previous, host, message, wparam, lparam);
}

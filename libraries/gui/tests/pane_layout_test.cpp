/*
 * Checks CPaneLayout against real windows. A test creates a host window, adds child panels or
 * windowless areas as panes, runs Relayout, and compares the resulting rectangles in the host's
 * client coordinates. Constructing or attaching a layout replaces the host's window procedure, so
 * after the first Relayout the tests can steer it from outside by resizing the host or sending it
 * mouse and WM_GETMINMAXINFO messages. The panels supply what a pane may take from its window, a
 * current size and a minimum size, and the host's message log shows which resize notices it was
 * sent.
 */
#include <tdr/gui/pane_layout.h>

#include "window_testing.h"

#include <gtest/gtest.h>

#include <memory>

namespace pane_layout_test {

using window_testing::owner_window;
using window_testing::pump;

namespace {

// A child that answers WM_GETMINMAXINFO with its minimum size, as a control panel would.
const char panel_class[] = "PaneTestPanel";

// The minimum size is packed into the window's user data: width in the low 16 bits, height above
// them. A minimum of 0 by 40 is stored as 40 << 16 = 2621440 and read back as x = 0, y = 40.
// Before panel() stores a value the user data is zero, which gives a minimum of 0 by 0.
LRESULT CALLBACK panel_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_GETMINMAXINFO) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        info->ptMinTrackSize.x = static_cast<LONG>(GetWindowLongPtrA(window, GWLP_USERDATA) & 0xFFFF);
        info->ptMinTrackSize.y = static_cast<LONG>(GetWindowLongPtrA(window, GWLP_USERDATA) >> 16);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// Creates a visible child at the host's origin; its place comes later from the layout. As a child
// window it is destroyed with its parent, so the tests never destroy it themselves.
HWND panel(HWND parent, int w, int h, int min_w = 0, int min_h = 0)
{
    // A static initializer runs on the first call only. Registering the same class name a second
    // time in the process would fail.
    static const bool registered = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &panel_procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = panel_class;
        return RegisterClassA(&wc) != 0;
    }();
    (void)registered;
    HWND window = CreateWindowExA(0, panel_class, "", WS_CHILD | WS_VISIBLE, 0, 0, w, h, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    // min_w has to stay below 65536, or its upper bits would run into the height.
    SetWindowLongPtrA(window, GWLP_USERDATA, static_cast<LONG_PTR>(min_w | (min_h << 16)));
    return window;
}

// GetWindowRect answers in screen coordinates. The RECT is then mapped as two POINTs, its top left
// and bottom right corners, so the results do not depend on where the host stands on the screen.
RECT rect_in(HWND parent, HWND child)
{
    RECT r = {};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// SetWindowPos takes the outer size, so the wanted client area is first enlarged by the frame that
// the window's own styles call for; FALSE means no menu bar. The short pump lets queued messages
// run before the caller measures.
void set_client_size(HWND window, int w, int h)
{
    RECT r = {0, 0, w, h};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    pump(10);
}

// MAKELPARAM keeps the low 16 bits of each coordinate. A y of -20 travels as 0xFFEC and is -20
// again only when the receiver reads it as a signed 16-bit value.
LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

} // namespace

TEST(PaneLayout, FixedPanelDockedRightAndFillerShareTheHost)
{
    owner_window host(600, 300);
    ASSERT_EQ(GetWindowLongPtrA(host.hwnd(), GWL_STYLE) & WS_CHILD, WS_CHILD) << "a child as the analysis views are";
    set_client_size(host.hwnd(), 600, 300);
    HWND control_panel = panel(host.hwnd(), 100, 100);
    CPaneLayout layout(host.hwnd());
    layout.AddPane(control_panel, 240, PANE_COLUMN | PANE_DOCK_RIGHT | PANE_FIXED_WIDTH);
    // The filler has no window to measure, so the area it was given can only be read back through
    // GetPaneRect.
    layout.AddPane(PaneWithoutWindow(), 0, PANE_FILL);
    layout.Relayout();

    const RECT p = rect_in(host.hwnd(), control_panel);
    // The fixed width of 240 is taken from the right edge: 600 - 240 = 360. The filler gets what
    // remains, 0 to 360. The window's own width of 100 plays no part.
    EXPECT_EQ(p.left, 360);
    EXPECT_EQ(p.right, 600);
    EXPECT_EQ(p.top, 0);
    EXPECT_EQ(p.bottom, 300);
    RECT filler = {};
    unsigned flags = 0;
    int size = 0;
    ASSERT_TRUE(layout.GetPaneRect(PaneWithoutWindow(), &flags, &size, &filler));
    EXPECT_EQ(filler.left, 0);
    EXPECT_EQ(filler.right, 360);
    EXPECT_EQ(filler.top, 0);
    EXPECT_EQ(filler.bottom, 300);
    EXPECT_EQ(size, 300) << "a filler records the bottom of its area";

    // Wider: the panel keeps its width at the right edge (the layout follows WM_SIZE itself).
    set_client_size(host.hwnd(), 800, 300);
    EXPECT_EQ(rect_in(host.hwnd(), control_panel).left, 560);
    ASSERT_TRUE(layout.GetPaneRect(PaneWithoutWindow(), nullptr, nullptr, &filler));
    EXPECT_EQ(filler.right, 560);

    // Narrower than the panel: nothing moves.
    set_client_size(host.hwnd(), 200, 300);
    // 200 pixels cannot hold the 240 of the panel, so both panes keep the places they had at a
    // width of 800: 800 - 240 = 560.
    EXPECT_EQ(rect_in(host.hwnd(), control_panel).left, 560);
    ASSERT_TRUE(layout.GetPaneRect(PaneWithoutWindow(), nullptr, nullptr, &filler));
    EXPECT_EQ(filler.right, 560);

    EXPECT_FALSE(layout.GetPaneRect(host.hwnd(), &flags, &size, &filler)) << "a window that is no pane";
}

TEST(PaneLayout, TopPaneSizedFromItsWindowKeepsTheWindowsHeight)
{
    owner_window host(600, 400);
    HWND bar = panel(host.hwnd(), 300, 30);
    HWND rest = panel(host.hwnd(), 10, 10);
    CPaneLayout layout(host.hwnd());
    // PANE_SIZE_FROM_WINDOW overrides the 100 passed here: the pane takes the window's height of
    // 30, and GetPaneRect reports 30 as its size.
    layout.AddPane(bar, 100, PANE_ROW | PANE_DOCK_TOP | PANE_SIZE_FROM_WINDOW);
    layout.AddPane(rest, 0, PANE_FILL);
    layout.Relayout();

    RECT client = {};
    GetClientRect(host.hwnd(), &client);
    EXPECT_EQ(rect_in(host.hwnd(), bar).bottom, 30);
    EXPECT_EQ(rect_in(host.hwnd(), bar).right, client.right) << "a top pane spans the width";
    EXPECT_EQ(rect_in(host.hwnd(), rest).top, 30);
    int size = 0;
    ASSERT_TRUE(layout.GetPaneRect(bar, nullptr, &size, nullptr));
    EXPECT_EQ(size, 30);

    // The window grows by itself: the pane follows at the next layout.
    SetWindowPos(bar, nullptr, 0, 0, 300, 44, SWP_NOMOVE | SWP_NOZORDER);
    layout.Relayout();
    EXPECT_EQ(rect_in(host.hwnd(), rest).top, 44);
}

TEST(PaneLayout, MinimumTrackHeightHoldsTopAndBottomPanes)
{
    owner_window host(600, 400, 0, 0, true);
    HWND tool_bar = panel(host.hwnd(), 300, 50);
    HWND access_bar = panel(host.hwnd(), 300, 10);
    HWND tabs = panel(host.hwnd(), 10, 10);
    CPaneLayout layout(host.hwnd());
    layout.AddPane(tool_bar, 0, PANE_ROW | PANE_DOCK_TOP | PANE_SIZE_FROM_WINDOW);
    // Top and bottom panes add up to the least client height: 50 from the tool bar's window plus
    // the fixed 62 gives 112. The filler adds nothing, although its window is 10 high.
    layout.AddPane(access_bar, 62, PANE_ROW | PANE_DOCK_BOTTOM | PANE_FIXED_HEIGHT);
    layout.AddPane(tabs, 0, PANE_FILL);
    layout.Relayout();

    RECT outer = {};
    GetWindowRect(host.hwnd(), &outer);
    RECT inner = {};
    GetClientRect(host.hwnd(), &inner);
    POINT client = {0, 0};
    ClientToScreen(host.hwnd(), &client);
    const int caption_and_top_frame = client.y - outer.top;
    // Outer height less client height is the caption with both frames, while the value above stops
    // at the client's top edge. The difference between the two is the bottom frame.
    const int caption_and_frame = (outer.bottom - outer.top) - inner.bottom;
    ASSERT_GT(caption_and_top_frame, 0);

    MINMAXINFO info = {};
    SendMessageA(host.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_GE(info.ptMinTrackSize.y, 112 + caption_and_top_frame);
    EXPECT_EQ(info.ptMinTrackSize.y, 112 + caption_and_frame) << "the bottom frame counts too";
    EXPECT_EQ(SendMessageA(host.hwnd(), WM_GETMINMAXINFO, 0, 0), 0) << "a null record";

    // The window manager's own sizing keeps to it.
    SetWindowPos(host.hwnd(), nullptr, 0, 0, 600, 40, SWP_NOMOVE | SWP_NOZORDER);
    pump(10);
    RECT now = {};
    GetClientRect(host.hwnd(), &now);
    EXPECT_GE(now.bottom, 112);
    EXPECT_EQ(rect_in(host.hwnd(), access_bar).bottom - rect_in(host.hwnd(), access_bar).top, 62);
}

TEST(PaneLayout, SplitterDragStopsAtThePanesMinimumAndTellsTheHost)
{
    owner_window host(600, 400);
    HWND top = panel(host.hwnd(), 300, 100, 0, 40);
    HWND bottom = panel(host.hwnd(), 10, 10);
    CPaneLayout layout(host.hwnd());
    layout.AddPane(top, 100, PANE_ROW | PANE_DOCK_TOP | PANE_RESIZABLE);
    layout.AddPane(bottom, 0, PANE_FILL);
    layout.Relayout();
    ASSERT_EQ(rect_in(host.hwnd(), top).bottom, 100);
    EXPECT_EQ(rect_in(host.hwnd(), bottom).top, 106) << "a 6-pixel splitter between the panes";
    unsigned flags = 0;
    // The splitter is a pane of its own without a window. Both other panes have windows here, so
    // asking for the windowless pane finds the splitter.
    ASSERT_TRUE(layout.GetPaneRect(PaneWithoutWindow(), &flags, nullptr, nullptr));
    EXPECT_EQ(flags, PANE_ROW | PANE_DOCK_TOP | PANE_SPLITTER);

    struct Case {
        int to_y;
        int height;
    };
    // The cases build on each other: a drag starts from the height the previous one left. The
    // pane's edge goes to the pointer's y itself, so 150 gives 150 although the press was 3 pixels
    // into the bar. 10 and -20 both stop at the panel's minimum of 40. The last case leaves 80,
    // which the checks after the loop rely on.
    const Case cases[] = {{150, 150}, {10, 40}, {-20, 40}, {80, 80}};
    for (const Case& c : cases) {
        host.log.clear();
        SendMessageA(host.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at(200, rect_in(host.hwnd(), top).bottom + 3));
        EXPECT_EQ(GetCapture(), host.hwnd());
        SendMessageA(host.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, at(200, c.to_y));
        SendMessageA(host.hwnd(), WM_LBUTTONUP, 0, at(200, c.to_y));
        EXPECT_EQ(rect_in(host.hwnd(), top).bottom, c.height) << c.to_y;
        EXPECT_EQ(rect_in(host.hwnd(), bottom).top, c.height + 6) << c.to_y;
        const auto told = host.all(PANE_RESIZED_MESSAGE);
        ASSERT_EQ(told.size(), 2u) << "once on the move, once on release";
        // The notice carries the pane's new height in lparam and the client width in wparam.
        EXPECT_EQ(static_cast<int>(told.back().lparam), c.height);
        RECT client = {};
        GetClientRect(host.hwnd(), &client);
        EXPECT_EQ(static_cast<int>(told.back().wparam), client.right);
        EXPECT_NE(GetCapture(), host.hwnd());
    }

    // A press on a pane is no drag.
    host.log.clear();
    // The bar now covers 80 to 86, so y = 200 lies on the lower pane. The messages go straight to
    // the host, because real mouse input there would reach the child window instead.
    SendMessageA(host.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at(200, 200));
    SendMessageA(host.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, at(200, 250));
    SendMessageA(host.hwnd(), WM_LBUTTONUP, 0, at(200, 250));
    EXPECT_EQ(host.count(PANE_RESIZED_MESSAGE), 0);
    EXPECT_EQ(rect_in(host.hwnd(), top).bottom, 80);

    RECT shot = {};
    GetWindowRect(host.hwnd(), &shot);
    RedrawWindow(host.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump(50);
    EXPECT_TRUE(window_testing::screenshot(shot, "pane_layout_splitter.png"));
    // The grip: white and grey lines 1 to 4 pixels into the bar, across its middle.
    RECT client = {};
    GetClientRect(host.hwnd(), &client);
    // The bar starts at y = 80, so the white line is expected at 81 and the grey one at 82.
    POINT grip = {client.right / 2, 80 + 1};
    EXPECT_EQ(window_testing::window_pixel(host.hwnd(), grip.x, grip.y), RGB(255, 255, 255));
    EXPECT_EQ(window_testing::window_pixel(host.hwnd(), grip.x, grip.y + 1), RGB(128, 128, 128));
}

TEST(PaneLayout, HostWithoutResizablePanesIsNeverToldOfDrags)
{
    owner_window host(600, 400);
    HWND left = panel(host.hwnd(), 100, 100);
    HWND rest = panel(host.hwnd(), 10, 10);
    CPaneLayout layout(host.hwnd());
    layout.AddPane(left, 150, PANE_COLUMN | PANE_DOCK_LEFT | PANE_SUNKEN);
    layout.AddPane(rest, 0, PANE_FILL);
    layout.Relayout();
    const RECT l = rect_in(host.hwnd(), left);
    EXPECT_EQ(l.left, 2) << "a sunken pane's window stands 2 pixels inside";
    EXPECT_EQ(l.right, 148);
    // The filler starts at the pane's edge, 150, not at its window's edge, 148. No splitter gap
    // follows, as the pane is not resizable.
    EXPECT_EQ(rect_in(host.hwnd(), rest).left, 150);

    // The points lie on both sides of the border at 150 and well inside the filler, so a hidden
    // drag zone around the border would show.
    for (int x : {148, 150, 152, 300}) {
        SendMessageA(host.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at(x, 100));
        SendMessageA(host.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, at(x + 40, 100));
        SendMessageA(host.hwnd(), WM_LBUTTONUP, 0, at(x + 40, 100));
    }
    EXPECT_EQ(host.count(PANE_RESIZED_MESSAGE), 0);
    EXPECT_EQ(rect_in(host.hwnd(), rest).left, 150);
}

TEST(PaneLayout, DetachGivesTheHostItsProcedureBack)
{
    owner_window host(600, 400);
    // Must be read before the layout exists, because its constructor replaces the procedure. The
    // inner block ends the layout's life while the host is still there to be asked.
    const LONG_PTR own = GetWindowLongPtrA(host.hwnd(), GWLP_WNDPROC);
    {
        CPaneLayout layout(host.hwnd());
        EXPECT_NE(GetWindowLongPtrA(host.hwnd(), GWLP_WNDPROC), own);
    }
    EXPECT_EQ(GetWindowLongPtrA(host.hwnd(), GWLP_WNDPROC), own);
}

TEST(PaneLayout, AttachmentTableRefusesTheThirtyThirdHost)
{
    // The hosts are declared before the layouts, so the layouts are destroyed first, while the
    // windows they are attached to still exist.
    std::vector<std::unique_ptr<owner_window>> hosts;
    std::vector<std::unique_ptr<CPaneLayout>> layouts;
    for (int i = 0; i < 33; ++i) {
        hosts.push_back(std::make_unique<owner_window>(200, 200));
        layouts.push_back(std::make_unique<CPaneLayout>());
        EXPECT_EQ(layouts.back()->Attach(hosts.back()->hwnd()), i < 32) << i;
    }
    // The refused host still works as before; a freed pair serves the next one.
    EXPECT_EQ(SendMessageA(hosts.back()->hwnd(), WM_USER + 100, 12345, 0), 4);
    // Destroying a layout releases its place in the table, although its host window lives on. The
    // layout refused before can then attach with a second call.
    layouts[0].reset();
    EXPECT_TRUE(layouts.back()->Attach(hosts.back()->hwnd()));
}

} // namespace pane_layout_test

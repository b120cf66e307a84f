#include <tdr/gui/dock_frame.h>

#include "toolbar_test_support.h"

namespace dock_frame_test {

using namespace toolbar_testing;
using window_testing::pump;

namespace {

// "Standard" docked and "Tools" (id 2), which the tests float.
struct FloatingFrame : manager_fixture {
    FloatingFrame() : manager_fixture(true)
    {
        create(104, 1013, 17, 9001);
        load(toolbar_xml(1, 1, 3, 3, "Name=\"Standard\"") + toolbar_xml(2, 100, 3, 4, "Name=\"Tools\" Editable=\"1\""));
        owner.on_dock_request = [this](WPARAM id, LPARAM) { manager.ToggleFloating(-1, -1, static_cast<int>(id), -1); };
    }
    HWND tools() const { return manager.GetEntry(1).toolbar; }
    HWND frame() const { return GetParent(tools()); }

    // A screen point of the frame where WM_NCHITTEST answers `code`.
    bool point_with_hit(HWND window, LRESULT code, POINT& point) const
    {
        RECT r = {};
        GetWindowRect(window, &r);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == code) {
                    point = {x, y};
                    return true;
                }
        return false;
    }

    // Presses the left button at the point, moves by (dx, dy) in steps and lets go, as a user.
    // The input comes from a second thread once the system's move loop has the mouse, while
    // this thread runs that loop.
    void drag(POINT from, int dx, int dy)
    {
        window_testing::mouse_move(from.x, from.y);
        pump(30);
        const DWORD ui_thread = GetCurrentThreadId();
        window_testing::watcher user([=] {
            const auto dragging = [ui_thread] {
                GUITHREADINFO info = {sizeof info};
                return GetGUIThreadInfo(ui_thread, &info) && (info.hwndCapture != nullptr || (info.flags & GUI_INMOVESIZE));
            };
            window_testing::mouse_down(from.x, from.y);
            // Waits for the loop to take the mouse; a busy machine may take seconds to get there.
            for (int wait = 0; wait < 3000 && !dragging(); ++wait) Sleep(20);
            for (int step = 1; step <= 5; ++step) {
                window_testing::mouse_move(from.x + dx * step / 5, from.y + dy * step / 5);
                Sleep(30);
            }
            window_testing::mouse_up(from.x + dx, from.y + dy);
            // A mouse-up lost on a busy machine would leave the loop waiting for ever: it is sent
            // again until the loop lets go.
            for (int wait = 1; wait <= 3000 && dragging(); ++wait) {
                Sleep(20);
                if (wait % 50 == 0) window_testing::mouse_up(from.x + dx, from.y + dy);
            }
        });
        user.join();
        pump(200);
    }
};

bool is_class(HWND window, const char* name)
{
    char text[64] = {};
    GetClassNameA(window, text, sizeof text);
    return lstrcmpiA(text, name) == 0;
}

} // namespace

TEST_F(FloatingFrame, ToolbarFloatsInItsFrameAndDocksBack)
{
    const WNDPROC owner_procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(owner.hwnd(), GWLP_WNDPROC));
    manager.ToggleFloating(-1, -1, 2, -1);
    pump(30);
    const HWND f = frame();
    ASSERT_TRUE(is_class(f, "DOCKABLEWND"));
    EXPECT_TRUE(IsWindowVisible(f));
    EXPECT_EQ(GetWindow(f, GW_OWNER), owner.hwnd());
    char title[32] = {};
    GetWindowTextA(f, title, sizeof title);
    EXPECT_STREQ(title, "Toolbar");
    RECT client = {};
    GetClientRect(f, &client);
    RECT content = {};
    GetWindowRect(tools(), &content);
    EXPECT_GE(client.right, 100) << "four buttons, or the frame's least width";
    EXPECT_EQ(content.right - content.left, client.right) << "the toolbar fills the frame";
    EXPECT_EQ(content.bottom - content.top, client.bottom);
    EXPECT_EQ(manager.GetEntry(1).UnDocked, 1);
    EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(owner.hwnd(), GWLP_WNDPROC)), owner_procedure)
        << "the owner is subclassed for its caption";

    // Clear of the owner: without a window manager nothing keeps an owned window above it.
    SetWindowPos(f, HWND_TOP, 850, 100, 0, 0, SWP_NOSIZE);
    RECT shot = {};
    GetWindowRect(f, &shot);
    InflateRect(&shot, 20, 20);
    manager.UpdateButtonStates();
    pump(300);
    RedrawWindow(f, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    pump(100);
    EXPECT_TRUE(window_testing::screenshot(shot, "floating_toolbar_frame.png"));

    // Button commands still reach the owner.
    manager.UpdateButtonStates();
    owner.log.clear();
    SendMessageA(tools(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageA(tools(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    pump(30);
    ASSERT_EQ(owner.count(WM_COMMAND), 1);
    EXPECT_EQ(LOWORD(owner.all(WM_COMMAND)[0].wparam), 201);

    manager.ToggleFloating(-1, -1, 2, -1);
    pump(30);
    EXPECT_EQ(GetParent(tools()), rebar()) << "a docked toolbar is the rebar's child again";
    EXPECT_FALSE(IsWindowVisible(f));
    EXPECT_TRUE(IsWindow(f)) << "the frame is kept for the next time";
    EXPECT_EQ(manager.GetEntry(1).UnDocked, 0);
    const RECT r = placed(1);
    EXPECT_EQ((r.top - 3) % 26, 0) << "laid out on a row";
    EXPECT_EQ(r.right - r.left, 100);

    manager.ToggleFloating(-1, -1, -1, 1);
    pump(30);
    EXPECT_EQ(frame(), f) << "the same frame again";
    EXPECT_TRUE(IsWindowVisible(f));
}

TEST_F(FloatingFrame, CloseButtonAsksTheOwnerAndStaysOpen)
{
    manager.ToggleFloating(-1, -1, 2, -1);
    pump(30);
    const HWND f = frame();
    owner.on_dock_request = nullptr;
    SendMessageA(f, WM_SYSCOMMAND, SC_CLOSE, 0);
    pump(30);
    const auto requests = owner.all(TM_DOCKREQUEST);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].wparam, 2u);
    EXPECT_EQ(requests[0].lparam, 0x10001);
    EXPECT_TRUE(IsWindow(f));
    EXPECT_TRUE(IsWindowVisible(f));
    EXPECT_EQ(frame(), f);
}

TEST_F(FloatingFrame, MovesAskTheOwnerWhereToDock)
{
    manager.ToggleFloating(-1, -1, 2, -1);
    pump(30);
    const HWND f = frame();
    SetWindowPos(f, HWND_TOP, 400, 400, 0, 0, SWP_NOSIZE);
    SetForegroundWindow(f);
    pump(50);

    // A move that begins on a sizing border asks nothing.
    POINT border = {};
    ASSERT_TRUE(point_with_hit(f, HTLEFT, border));
    owner.log.clear();
    drag(border, -30, 0);

    EXPECT_EQ(owner.count(TM_CANDOCK), 0);
    EXPECT_EQ(owner.count(TM_DOCKREQUEST), 0);
    EXPECT_EQ(GetParent(tools()), f);

    // Moved by its caption with the answer 0: the frame stays where the move ended.
    RECT before = {};
    GetWindowRect(f, &before);
    POINT caption = {};
    ASSERT_TRUE(point_with_hit(f, HTCAPTION, caption));
    owner.log.clear();
    owner.can_dock = 0;
    drag(caption, 60, 40);
    const auto asked = owner.all(TM_CANDOCK);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().lparam, 1) << "the content is a toolbar";
    RECT after = {};
    GetWindowRect(f, &after);
    EXPECT_EQ(after.left - before.left, 60);
    EXPECT_EQ(after.top - before.top, 40);
    EXPECT_EQ(owner.count(TM_DOCKREQUEST), 0);
    EXPECT_TRUE(IsWindowVisible(tools()));
    EXPECT_GE(owner.count(TM_FRAMEMOVED), 1);

    // With a yes the owner is asked to dock the toolbar, and it does.
    ASSERT_TRUE(point_with_hit(f, HTCAPTION, caption));
    owner.log.clear();
    owner.can_dock = 1;
    drag(caption, -300, -300);
    const auto requests = owner.all(TM_DOCKREQUEST);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].wparam, 2u);
    EXPECT_EQ(requests[0].lparam, 1);
    EXPECT_EQ(GetParent(tools()), rebar());
}

TEST_F(FloatingFrame, OwnerCaptionStaysActiveWhileTheFrameHasTheFocus)
{
    // The owner's own procedure draws its caption from WM_NCACTIVATE; without a window manager
    // Wine shows no captions, so the test watches what that procedure is told.
    auto deactivated = [this] {
        for (const auto& r : owner.all(WM_NCACTIVATE))
            if (r.wparam == FALSE) return true;
        return false;
    };
    window_testing::owner_window stranger(200, 100, 900, 500, true);
    manager.ToggleFloating(-1, -1, 2, -1);
    SetWindowPos(frame(), HWND_TOP, 850, 50, 0, 0, SWP_NOSIZE);
    pump(30);

    SetForegroundWindow(owner.hwnd());
    pump(100);
    owner.log.clear();
    SetForegroundWindow(frame());
    pump(100);
    ASSERT_EQ(GetForegroundWindow(), frame());
    EXPECT_FALSE(deactivated()) << "the frame has the focus: the owner's caption stays active";

    SetForegroundWindow(owner.hwnd());
    pump(100);
    owner.log.clear();
    SetForegroundWindow(stranger.hwnd());
    pump(100);
    ASSERT_EQ(GetForegroundWindow(), stranger.hwnd());
    EXPECT_TRUE(deactivated()) << "another window has the focus";
}

TEST_F(FloatingFrame, FrameWindowGoesWithItsToolbar)
{
    const WNDPROC owner_procedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(owner.hwnd(), GWLP_WNDPROC));
    // Dropped by a reload.
    manager.ToggleFloating(-1, -1, 2, -1);
    HWND f = frame();
    ASSERT_TRUE(is_class(f, "DOCKABLEWND"));
    manager.LoadState("test.xml");
    pump(30);
    EXPECT_FALSE(IsWindow(f));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(owner.hwnd(), GWLP_WNDPROC)), owner_procedure);

    // Deleted from the context menu, which finds a floating toolbar by its window's place too.
    manager.ToggleFloating(-1, -1, 2, -1);
    f = frame();
    ASSERT_TRUE(is_class(f, "DOCKABLEWND"));
    RECT r = {};
    GetWindowRect(tools(), &r);
    POINT spot = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(rebar(), &spot);
    question_answer yes("Toolbar", IDYES);
    right_click(spot, 2003);
    EXPECT_EQ(yes.wait(), "Are you sure you want to delete toolbar: Tools?");
    pump(30);
    EXPECT_EQ(manager.GetEntry(1).toolbar, nullptr);
    EXPECT_FALSE(IsWindow(f));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(owner.hwnd(), GWLP_WNDPROC)), owner_procedure);
}

TEST_F(FloatingFrame, FloatingLayoutEntryOpensInAFrameAtItsPlace)
{
    load(toolbar_xml(1, 1, 3, 2) + toolbar_xml(2, 600, 420, 3, "UnDocked=\"1\""));
    const HWND f = GetParent(manager.GetEntry(1).toolbar);
    ASSERT_TRUE(is_class(f, "DOCKABLEWND"));
    RECT r = {};
    GetWindowRect(f, &r);
    EXPECT_EQ(r.left, 600);
    EXPECT_EQ(r.top, 420);
    EXPECT_EQ(rebar_height(), 29) << "the floating one takes no row";

    ASSERT_TRUE(manager.SaveState("floating.xml"));
    const std::string text = folder.read("TDR\\floating.xml");
    EXPECT_NE(text.find("UnDocked=\"1\" X=\"600\" Y=\"420\""), std::string::npos) << text;
}

} // namespace dock_frame_test

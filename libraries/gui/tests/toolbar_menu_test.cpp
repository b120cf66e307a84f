/*
 * These tests drive a rebar full of toolbars the way a user would: they send mouse messages to the
 * real windows, pick items from the context menu and then compare the manager's entries, the
 * windows and the messages logged by the owner. Menus, questions and the Customize dialog are
 * modal, so the send that opens one returns only after it has closed. The helper that answers it
 * is therefore started before the send and joined before its results are read. Entries are
 * addressed by index 0 to 2, while the toolbars' own ids are 1 to 3.
 */
#include "toolbar_test_support.h"

#include <filesystem>
#include <mutex>

namespace toolbar_menu_test {

using namespace toolbar_testing;
using window_testing::choose_menu_item;
using window_testing::items_of;
using window_testing::menu_item;
using window_testing::menu_of;
using window_testing::pump;
using window_testing::wait_for_window;
using window_testing::watcher;

namespace {

// Three toolbars: "Standard" (not editable), "Tools" and "View" (editable), with the palette.
struct ToolbarMenu : manager_fixture {
    // The two button commands of a toolbar follow from its id, so View (id 3, entry 2) has 301 and
    // 302. The last argument of create is the palette; the menu offers New and Delete only with
    // one.
    ToolbarMenu()
    {
        create(104, 1013, 17, 9001);
        load(toolbar_xml(1, 1, 3, 2, "Name=\"Standard\"") + toolbar_xml(2, 80, 3, 2, "Name=\"Tools\" Editable=\"1\"") +
             toolbar_xml(3, 160, 3, 2, "Name=\"View\" Editable=\"1\""));
    }

    // A point on the gripper of entry i, rebar client coordinates.
    POINT gripper(int i) const
    {
        // The rectangle is read at each call, so a point taken before a drag is stale after it.
        // With View placed at left 157, top 29, the gripper point is (154, 34).
        const RECT r = placed(i);
        return {r.left - 3, r.top + 5};
    }
};

// Turns a menu into one comparable line: items are joined by " / ", and the marks follow the text
// in a fixed order, so a checked and grayed item reads "Standard [x] (grayed)". An empty menu
// gives an empty string.
std::string summary(const std::vector<menu_item>& items)
{
    std::string text;
    for (const menu_item& item : items) {
        if (!text.empty()) text += " / ";
        text += item.text;
        // A separator is listed by its "-" alone; its state bits would only blur the expected
        // texts.
        if (item.text == "-") continue;
        if (item.state & MFS_CHECKED) text += " [x]";
        if (item.state & MFS_GRAYED) text += " (grayed)";
    }
    return text;
}

} // namespace

// The spot clicked decides which toolbar Delete names and whether Delete and Customize are
// enabled: both are enabled for the editable Tools, and both are grayed for Standard and for an
// empty spot, where the name is missing too.
TEST_F(ToolbarMenu, OffersLockResetNewDeleteAndEachToolbar)
{
    struct Case {
        int entry; // -1: an empty spot
        const char* menu;
    };
    const Case cases[] = {
        {1, "New Toolbar / Delete Toolbar: Tools / - / Lock Toolbars / - / Customize... / Reset Toolbars / - / "
            "Standard [x] (grayed) / Tools [x] / View [x]"},
        {0, "New Toolbar / Delete Toolbar: Standard (grayed) / - / Lock Toolbars / - / Customize... (grayed) / Reset Toolbars / - / "
            "Standard [x] (grayed) / Tools [x] / View [x]"},
        {-1, "New Toolbar / Delete Toolbar:  (grayed) / - / Lock Toolbars / - / Customize... (grayed) / Reset Toolbars / - / "
             "Standard [x] (grayed) / Tools [x] / View [x]"},
    };
    for (const Case& c : cases) {
        // The log is emptied for each case so that the count below covers one right click. The
        // choice passed is 0, which is none of the command ids from 2001 up, and one
        // TM_LAYOUTCHANGED is expected even so.
        owner.log.clear();
        const POINT at = c.entry >= 0 ? gripper(c.entry) : POINT{500, 10};
        EXPECT_EQ(summary(right_click(at, 0)), c.menu) << c.entry;
        EXPECT_EQ(owner.count(TM_LAYOUTCHANGED), 1) << "after every context-menu command";
    }

    // Without a palette there is nothing to make new toolbars from.
    CToolbarManager plain;
    // A second owner keeps this manager's messages out of the fixture's log. The -1 stands where
    // the fixture passes its palette, and the state file is the one with the same three toolbars.
    window_testing::owner_window other;
    ASSERT_EQ(plain.Create(other.hwnd(), 104, 1, 1013, 17, -1), 1);
    plain.LoadState("test.xml");
    std::vector<menu_item> seen;
    // The menu window has the system class "#32768". The watcher has to list the items while the
    // menu is open and then end it, because the right click sent below does not return before
    // that.
    watcher w([&] {
        HWND menu = wait_for_window("#32768", nullptr, 30000);
        if (menu == nullptr) return;
        seen = items_of(menu_of(menu));
        choose_menu_item(menu, 0);
    });
    SendMessageA(plain.GetRebar(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(500, 10));
    w.join();
    EXPECT_EQ(summary(seen), "Lock Toolbars / - / Customize... (grayed) / Reset Toolbars / - / Standard [x] (grayed) / Tools [x] / View [x]");
}

// The same kind of drag is made unlocked and locked, so the second result shows the effect of the
// lock and not of a badly aimed mouse.
TEST_F(ToolbarMenu, LockStopsDraggingUntilUnlocked)
{
    // Unlocked, a gripper drags its toolbar to another row.
    POINT from = gripper(2);
    SendMessageA(rebar(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    SendMessageA(rebar(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(150, 30));
    SendMessageA(rebar(), WM_LBUTTONUP, 0, MAKELPARAM(150, 30));
    pump(30);
    EXPECT_EQ(placed(2).top, 29);
    EXPECT_EQ(placed(2).left, 157);
    EXPECT_EQ(owner.count(TM_LAYOUTCHANGED), 1);

    // 2001 is the lock command and works as a toggle: this choice locks, and the same choice at
    // the end of the test unlocks.
    right_click(gripper(1), 2001);
    EXPECT_TRUE(manager.IsLocked());
    EXPECT_TRUE(manager.IsSaveEnabled());
    const std::vector<std::string> walked = {"Create a new toolbar", "Remove the selected toolbar", "Lock the toolbar positions"};
    // The selection walks down from the top of the menu, and each item it passes puts its text in
    // the status line: New, Delete, then Lock. The size is asserted first because std::equal would
    // otherwise read past the end of a shorter list.
    ASSERT_GE(owner.status_texts.size(), walked.size());
    EXPECT_TRUE(std::equal(walked.begin(), walked.end(), owner.status_texts.begin()));

    owner.log.clear();
    // The gripper has moved with the first drag, so its point is taken again. The target (300, 3)
    // is in the first row, which makes an unwanted move visible as a changed top.
    from = gripper(2);
    SendMessageA(rebar(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    SendMessageA(rebar(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 3));
    SendMessageA(rebar(), WM_LBUTTONUP, 0, MAKELPARAM(300, 3));
    pump(30);
    EXPECT_EQ(placed(2).top, 29) << "a locked toolbar stays";
    EXPECT_EQ(placed(2).left, 157);
    EXPECT_EQ(owner.count(TM_LAYOUTCHANGED), 0);

    // The items are a snapshot from before the choice takes effect: Lock is still checked in them
    // although the manager is unlocked by the time of the last check. Index 3 is Lock because New,
    // Delete and a separator come before it.
    const auto items = right_click(gripper(1), 2001);
    ASSERT_GT(items.size(), 3u);
    EXPECT_TRUE(items[3].state & MFS_CHECKED) << "Lock Toolbars is checked while locked";
    EXPECT_FALSE(manager.IsLocked());
}

TEST_F(ToolbarMenu, ToolbarItemsHideAndShow)
{
    // The show and hide commands are 2005 plus the entry index, so 2007 is View and 2006 is Tools.
    // The chosen item is the last one selected, which is why its text is at the back of the status
    // texts.
    right_click(gripper(1), 2005 + 2);
    EXPECT_EQ(manager.GetEntry(2).Shown, 0);
    EXPECT_FALSE(IsWindowVisible(manager.GetEntry(2).toolbar));
    ASSERT_FALSE(owner.status_texts.empty());
    EXPECT_EQ(owner.status_texts.back(), "Hide View toolbar");

    right_click(gripper(1), 2005 + 1);
    EXPECT_EQ(manager.GetEntry(1).Shown, 0);
    // Only Standard is shown now; its item stays grayed, the hidden ones are unchecked.
    const auto items = right_click(POINT{500, 10}, 2005 + 2);
    // The last three items are the toolbars. View is unchecked here because the list was read
    // before the same click showed it again.
    EXPECT_EQ(summary(std::vector<menu_item>(items.end() - 3, items.end())), "Standard [x] (grayed) / Tools / View");
    EXPECT_EQ(owner.status_texts.back(), "Show View toolbar");
    EXPECT_EQ(manager.GetEntry(2).Shown, 1);
    EXPECT_TRUE(IsWindowVisible(manager.GetEntry(2).toolbar));
}

TEST_F(ToolbarMenu, ResetAsksBeforeLoadingTheDefaults)
{
    // No comes first, since it must leave the toolbars in place for the Yes round. The answering
    // object is made before the right click, which blocks while the question is open.
    for (int answer : {IDNO, IDYES}) {
        question_answer question("Toolbars", answer);
        right_click(gripper(1), 2004);
        EXPECT_EQ(question.wait(), "Are you sure you want to reset all toolbars to the program defaults?");
        pump(30);
        if (answer == IDNO) {
            EXPECT_EQ(manager.GetEntry(1).Name, "Tools");
        } else {
            EXPECT_EQ(manager.GetEntry(0).ID, 1000);
            EXPECT_EQ(manager.GetEntry(1).toolbar, nullptr);
            EXPECT_TRUE(IsWindowVisible(rebar()));
            EXPECT_EQ(manager.GetEntry(0).buttons.size(), 19u) << "states set: the doubled separator went";
        }
    }
}

TEST_F(ToolbarMenu, DeleteAsksAndLeavesTheToolbarsBehindWorking)
{
    // The handle is kept because the entry's own is cleared by the deletion; only the saved one
    // can show that the window itself is gone.
    const HWND tools = manager.GetEntry(1).toolbar;
    for (int answer : {IDNO, IDYES}) {
        question_answer question("Toolbar", answer);
        right_click(gripper(1), 2003);
        EXPECT_EQ(question.wait(), "Are you sure you want to delete toolbar: Tools?");
        pump(30);
        EXPECT_EQ(IsWindow(tools) != 0, answer == IDNO);
    }
    EXPECT_EQ(manager.GetEntry(1).toolbar, nullptr);

    // The entry behind the gap still takes part in everything.
    owner.log.clear();
    owner.answers[301] = 0;
    manager.UpdateButtonStates();
    EXPECT_EQ(SendMessageA(manager.GetEntry(2).toolbar, TB_GETSTATE, 301, 0), 0);
    // Two toolbars of two buttons are left, 2 * 2 = 4 questions. View keeps index 2, so code that
    // walks the entries has to step over the empty one at index 1 instead of stopping there.
    EXPECT_EQ(owner.count(TM_GETCOMMANDSTATE), 4);
    const auto items = right_click(gripper(2), 0);
    EXPECT_EQ(summary(std::vector<menu_item>(items.end() - 2, items.end())), "Standard [x] (grayed) / View [x]");
    ASSERT_TRUE(manager.SaveState("after.xml"));
    EXPECT_NE(folder.read("TDR\\after.xml").find("Name=\"View\""), std::string::npos);
    // A new toolbar fills the gap.
    HWND added = manager.CreateBar(9);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(manager.GetEntry(1).toolbar, added);
}

// One right click runs through both the menu and the dialog it opens, so a single watcher handles
// the two in turn. It only collects texts; the checks follow after the join.
TEST_F(ToolbarMenu, NewToolbarOpensCustomizeWithItsNameField)
{
    struct seen_dialog {
        std::string label, name, help, close;
    } seen;
    watcher w([&] {
        HWND menu = wait_for_window("#32768", nullptr, 30000);
        if (menu == nullptr) return;
        choose_menu_item(menu, 2002);
        HWND dialog = wait_for_window(nullptr, "Customize Toolbar", 30000);
        if (dialog == nullptr) return;
        // The window can be found before its controls are set up, hence the pause before reading
        // them.
        Sleep(300);
        char text[128] = {};
        // The label is looked for by its text among the direct children, trailing space included.
        // If it is not there, seen.label stays empty and the comparison below fails.
        for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
            GetWindowTextA(c, text, sizeof text);
            if (std::string(text) == "Toolbar name: ") seen.label = text;
        }
        GetDlgItemTextA(dialog, 1000, text, sizeof text);
        seen.name = text;
        GetDlgItemTextA(dialog, 202, text, sizeof text);
        seen.help = text;
        GetDlgItemTextA(dialog, IDCANCEL, text, sizeof text);
        seen.close = text;
        SendDlgItemMessageA(dialog, 1000, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("My tools"));
        // IDCANCEL is the button captioned "OK" here, and closing through it keeps the typed name.
        // It is posted so that the watcher does not wait for the dialog to end.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(rebar(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(500, 10));
    w.join();
    pump(50);

    // The id and the index differ: the largest id was 3, so the new one is 4, while the entries 0
    // to 2 are taken and the toolbar lands at index 3.
    const int index = manager.FindEntryById(4);
    ASSERT_EQ(index, 3) << "id one above the largest";
    const ToolbarEntry& e = manager.GetEntry(index);
    ASSERT_NE(e.toolbar, nullptr);
    EXPECT_EQ(e.Editable, 1);
    EXPECT_EQ(seen.label, "Toolbar name: ");
    EXPECT_EQ(seen.name, "New Toolbar");
    EXPECT_EQ(seen.close, "OK");
    EXPECT_EQ(seen.help, "Help");
    EXPECT_EQ(e.Name, "My tools");
    EXPECT_TRUE(IsWindowVisible(e.toolbar)) << "shown when the dialog ends";
}

TEST_F(ToolbarMenu, LockedWithoutSavingHasNoMenuButCustomizes)
{
    load(toolbar_xml(1, 1, 3, 2, "Name=\"Standard\"") +
         "<Toolbar ID=\"2\" X=\"80\" Y=\"3\" Name=\"Tools\" Editable=\"1\">"
         "<Button><idCommand>201</idCommand></Button><Button><Style>separator</Style></Button>"
         "<Button><idCommand>202</idCommand></Button></Toolbar>" +
         toolbar_xml(3, 200, 3, 2, "Name=\"View\" Editable=\"1\""));
    // This gives the state that the menu's lock command does not: locked with saving off. After
    // 2001 saving stays enabled and the context menu still opens.
    manager.ToggleState(0);
    ASSERT_TRUE(manager.IsLocked());
    ASSERT_FALSE(manager.IsSaveEnabled());
    bool menu_seen = false;
    {
        watcher w([&] {
            HWND menu = wait_for_window("#32768", nullptr, 1000);
            menu_seen = menu != nullptr;
            // A menu that does open must be ended, or the send below would not return and the test
            // would hang instead of failing. The wait is only 1000 ms because no menu is the
            // expected outcome.
            if (menu != nullptr) choose_menu_item(menu, 0);
        });
        SendMessageA(rebar(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(gripper(1).x, gripper(1).y));
        w.join();
    }
    EXPECT_FALSE(menu_seen);
    EXPECT_EQ(owner.count(TM_LAYOUTCHANGED), 0);

    const RECT before = placed(2);
    const POINT from = gripper(2);
    SendMessageA(rebar(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
    SendMessageA(rebar(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(400, 30));
    SendMessageA(rebar(), WM_LBUTTONUP, 0, MAKELPARAM(400, 30));
    pump(30);
    EXPECT_EQ(placed(2).left, before.left);
    EXPECT_EQ(placed(2).top, before.top);

    std::string name;
    watcher w([&] {
        HWND dialog = wait_for_window(nullptr, "Customize Toolbar", 30000);
        if (dialog == nullptr) return;
        Sleep(300);
        char text[128] = {};
        GetDlgItemTextA(dialog, 1000, text, sizeof text);
        name = text;
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Between the buttons, on the separator: a double click there asks for the dialog.
    const HWND tools = manager.GetEntry(1).toolbar;
    // The first button is 25 wide, so x = 25 + 4 = 29 lies 4 pixels into the separator. TB_HITTEST
    // returns a negative value for a point that is not on a button.
    POINT spot = {25 + 4, 10};
    ASSERT_LT(SendMessageA(tools, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&spot)), 0) << "no button there";
    SendMessageA(tools, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(spot.x, spot.y));
    SendMessageA(tools, WM_LBUTTONUP, 0, MAKELPARAM(spot.x, spot.y));
    // The messages follow the order Windows uses for a double click: down, up, double click, up.
    // The dialog opens within this sequence, so the watcher is already waiting.
    SendMessageA(tools, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(spot.x, spot.y));
    SendMessageA(tools, WM_LBUTTONUP, 0, MAKELPARAM(spot.x, spot.y));
    w.join();
    pump(30);
    EXPECT_EQ(name, "Tools");
}

namespace {

// The system's Customize dialog as a translated system shows it: another caption. The hooks
// rename it before it initialises, and once it has, give the name field a text and close it.
struct translated_customize {
    // Hook procedures are plain functions without a context pointer, so the handles and the result
    // live in static storage. That also lets had_field be read after the object is gone.
    static HHOOK& before()
    {
        static HHOOK hook = nullptr;
        return hook;
    }
    static HHOOK& after()
    {
        static HHOOK hook = nullptr;
        return hook;
    }
    static bool& had_field()
    {
        static bool had = false;
        return had;
    }
    // Recognises the dialog by the system dialog class "#32770" and a list box among its direct
    // children, since the caption is the very thing that varies. The children exist by the time
    // WM_INITDIALOG arrives.
    static bool is_customize(HWND window)
    {
        char type[16] = {};
        GetClassNameA(window, type, sizeof type);
        return std::string(type) == "#32770" && FindWindowExA(window, nullptr, "ListBox", nullptr) != nullptr;
    }
    // A WH_CALLWNDPROC hook runs before the window's procedure, so code handling WM_INITDIALOG
    // already finds the German caption.
    static LRESULT CALLBACK on_call(int code, WPARAM wparam, LPARAM lparam)
    {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lparam);
        if (code == HC_ACTION && m->message == WM_INITDIALOG && is_customize(m->hwnd))
            SetWindowTextA(m->hwnd, "Symbolleiste anpassen");
        return CallNextHookEx(before(), code, wparam, lparam);
    }
    // A WH_CALLWNDPROCRET hook runs once the procedure has returned, so a name field added during
    // initialisation can be found now.
    static LRESULT CALLBACK on_return(int code, WPARAM wparam, LPARAM lparam)
    {
        const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
        if (code == HC_ACTION && m->message == WM_INITDIALOG && is_customize(m->hwnd)) {
            const HWND field = GetDlgItem(m->hwnd, 1000);
            had_field() = field != nullptr;
            if (field != nullptr) SetWindowTextA(field, "Werkzeuge");
            // Closing is posted, so it is handled after initialisation. It happens without a field
            // too, which lets the test report the missing field instead of waiting forever.
            PostMessageA(m->hwnd, WM_COMMAND, IDCANCEL, 0);
        }
        return CallNextHookEx(after(), code, wparam, lparam);
    }
    translated_customize()
    {
        had_field() = false;
        // Both hooks are bound to the calling thread, so the dialog must be opened on the thread
        // that made this object. A null module is right for procedures in the same process.
        before() = SetWindowsHookExA(WH_CALLWNDPROC, on_call, nullptr, GetCurrentThreadId());
        after() = SetWindowsHookExA(WH_CALLWNDPROCRET, on_return, nullptr, GetCurrentThreadId());
    }
    ~translated_customize()
    {
        UnhookWindowsHookEx(before());
        UnhookWindowsHookEx(after());
    }
};

} // namespace

TEST_F(ToolbarMenu, CustomizeUnderATranslatedCaptionGetsItsNameField)
{
    const HWND tools = manager.GetEntry(1).toolbar;
    {
        // The inner scope removes the hooks as soon as the dialog has ended.
        translated_customize translated;
        // Runs the dialog on this thread until the hook has closed it.
        SendMessageA(tools, TB_CUSTOMIZE, 0, 0);
    }
    EXPECT_TRUE(translated_customize::had_field());
    EXPECT_EQ(manager.GetEntry(1).Name, "Werkzeuge");
}

TEST_F(ToolbarMenu, CustomizeResetLoadsTheDefaults)
{
    // Wine's Customize Toolbar dialog has no Reset button: the test sends the notification that
    // the button sends while the dialog is open.
    const HWND tools = manager.GetEntry(1).toolbar;
    bool dialog_seen = false;
    watcher w([&] {
        HWND dialog = wait_for_window(nullptr, "Customize Toolbar", 30000);
        if (dialog == nullptr) return;
        dialog_seen = true;
        Sleep(300);
        RECT r = {};
        GetWindowRect(dialog, &r);
        window_testing::screenshot(r, "customize_dialog.png");
        NMHDR reset = {};
        reset.hwndFrom = tools;
        reset.idFrom = 2;
        reset.code = TBN_RESET;
        // The dialog's message loop on the test's thread handles this send. The structure can live
        // on the watcher's stack because the send waits for the handler to return.
        SendMessageA(rebar(), WM_NOTIFY, 2, reinterpret_cast<LPARAM>(&reset));
        // The reset ends the dialog; should it stay open, the test must fail, not hang.
        for (int waited = 0; IsWindow(dialog) && waited < 5000; waited += 50) Sleep(50);
        if (IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(tools, TB_CUSTOMIZE, 0, 0);
    w.join();
    pump(100);
    // Without the dialog no reset was sent, and the checks below would say nothing about it.
    ASSERT_TRUE(dialog_seen);
    EXPECT_EQ(manager.GetEntry(0).ID, 1000) << "the program's default layout";
    EXPECT_EQ(manager.GetEntry(1).toolbar, nullptr);
    EXPECT_EQ(manager.GetEntry(0).buttons.size(), 19u) << "states set: the doubled separator went";
    EXPECT_TRUE(IsWindowVisible(rebar()));
}

} // namespace toolbar_menu_test

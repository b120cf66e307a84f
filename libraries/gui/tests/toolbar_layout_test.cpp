/*
 * Tests CToolbarManager: loading toolbars from an XML state file or a built-in default layout,
 * saving them, placing them in rows on a rebar window, and hit testing. Most tests call create(),
 * load a layout text, pump messages so that queued relayouts run, and then compare either a short
 * text describing the buttons or window rectangles in rebar coordinates. Loading replaces the
 * toolbars of the manager, so one manager can go through a table of cases. Both test suite names
 * stand for the same fixture.
 */
#include "toolbar_test_support.h"

#include <tdr/utility/xml.h>

namespace toolbar_layout_test {

using namespace toolbar_testing;
using window_testing::pump;

namespace {

using ToolbarLayout = manager_fixture;
using ToolbarGeometry = manager_fixture;

} // namespace

TEST_F(ToolbarLayout, DefaultLayoutsLoadTheirButtonsInOrder)
{
    struct Case {
        int layout, bitmap, images;
        const char* loaded;
        const char* after_update; // the doubled separator gone
    };
    // In these texts 3:25 is image 3 with command 25, a bar is a separator, v marks a dropdown and
    // t a toggle button. Layout 104 has two separators in a row after 7:42, and UpdateButtonStates
    // removes one of them. Layout 107 has no such pair, so its text must come through the update
    // unchanged.
    const Case cases[] = {
        {104, 1013, 17, "0:20 1:21 2:22 3:25 | 13:30 14:41 | 6:40 | 7:42 | | 8:44 4:45 | 16:55 9:57 | 10:80",
         "0:20 1:21 2:22 3:25 | 13:30 14:41 | 6:40 | 7:42 | 8:44 4:45 | 16:55 9:57 | 10:80"},
        {107, 1033, 20, "3:200 17:201 18:214 19:215 | 8:203 | 23:53 | 16:55 9:57 | 15:80v 11:190 | 10:191",
         "3:200 17:201 18:214 19:215 | 8:203 | 23:53 | 16:55 9:57 | 15:80v 11:190 | 10:191"},
    };
    for (const Case& c : cases) {
        window_testing::owner_window own;
        CToolbarManager m;
        ASSERT_EQ(m.Create(own.hwnd(), c.layout, 13001, c.bitmap, c.images, -1), 1);
        // An empty name selects the default layout whose number was given to Create.
        m.LoadState("");
        const ToolbarEntry& e = m.GetEntry(0);
        ASSERT_NE(e.toolbar, nullptr) << c.layout;
        EXPECT_EQ(e.ID, 1000);
        EXPECT_EQ(GetDlgCtrlID(e.toolbar), 1000);
        EXPECT_EQ(e.Editable, 0);
        EXPECT_EQ(e.Shown, 1);
        EXPECT_EQ(describe(e), c.loaded) << c.layout;
        // The entry's button list and the toolbar control are described separately, so a change
        // made to one but not to the other fails here.
        EXPECT_EQ(describe_window(e.toolbar), c.loaded) << c.layout;
        EXPECT_EQ(m.GetEntry(1).toolbar, nullptr) << "one toolbar";
        m.UpdateButtonStates();
        EXPECT_EQ(describe(e), c.after_update) << c.layout;
        EXPECT_EQ(describe_window(e.toolbar), c.after_update) << c.layout;
        char name[32] = {};
        GetClassNameA(GetParent(e.toolbar), name, sizeof name);
        EXPECT_STREQ(name, "ZREBARWIND");
        GetWindowTextA(GetParent(e.toolbar), name, sizeof name);
        EXPECT_STREQ(name, "Rebar");
    }
}

TEST_F(ToolbarLayout, StateFileByNameElseTheDefaultLayout)
{
    create();
    // The arguments are id, X, Y and the number of buttons. Button n gets image n and command id *
    // 100 + n, so toolbar 7 with two buttons reads 1:701 2:702.
    folder.write("TDR\\mine.xml", toolbar_xml(7, 1, 3, 2) + toolbar_xml(8, 100, 3, 1));
    struct Case {
        const char* name;
        int first_id;
        const char* buttons;
    };
    const Case cases[] = {
        {"mine.xml", 7, "1:701 2:702"},
        {"", 1000, "0:20 1:21 2:22 3:25 | 13:30 14:41 | 6:40 | 7:42 | | 8:44 4:45 | 16:55 9:57 | 10:80"},
        {"missing.xml", 1000, "0:20 1:21 2:22 3:25 | 13:30 14:41 | 6:40 | 7:42 | | 8:44 4:45 | 16:55 9:57 | 10:80"},
    };
    for (const Case& c : cases) {
        // The same manager takes the three names in turn, so a name that cannot be loaded must
        // bring the default layout and not leave the toolbars of mine.xml standing. The default
        // text still has its doubled separator because UpdateButtonStates is not called here.
        manager.LoadState(c.name);
        EXPECT_EQ(manager.GetEntry(0).ID, c.first_id) << c.name;
        EXPECT_EQ(describe(manager.GetEntry(0)), c.buttons) << c.name;
    }
    // The loop ended on the default layout, so the file is loaded once more before its second
    // toolbar is checked.
    manager.LoadState("mine.xml");
    EXPECT_EQ(manager.GetEntry(1).ID, 8);
    EXPECT_EQ(describe(manager.GetEntry(1)), "1:801");
}

TEST_F(ToolbarLayout, ButtonContentReadsStylesStatesAndNumbers)
{
    create();
    load("<Toolbar ID=\"3\">\r\n"
         "<Button><iBitmap>0x0A</iBitmap><idCommand>0x1F</idCommand><Style>toggle</Style></Button>\r\n"
         "<Button><iBitmap>010</iBitmap><idCommand>011</idCommand><Style>drop&amp;toggle</Style></Button>\r\n"
         "<Button><Style>seperator</Style><iBitmap>4</iBitmap><idCommand>99</idCommand></Button>\r\n"
         "<Button state=\"hidden\"><iBitmap>2</iBitmap><idCommand>40</idCommand><Style>odd</Style></Button>\r\n"
         "<Button><idCommand>41</idCommand></Button>\r\n"
         "</Toolbar>\r\n");
    const ToolbarEntry& e = manager.GetEntry(0);
    // Numbers follow the C prefixes: 0x0A and 0x1F are 10 and 31, while 010 and 011 are octal for
    // 8 and 9. The spelling seperator counts as a separator, the unknown style odd gives a plain
    // button, and a missing iBitmap reads as 0.
    EXPECT_EQ(describe(e), "10:31t 8:9vt | 2:40 0:41");
    ASSERT_EQ(e.buttons.size(), 5u);
    // The separator's element does carry image 4 and command 99, but the command must not reach
    // the entry.
    EXPECT_EQ(e.buttons[2].idCommand, 0) << "a separator has no further fields";
    EXPECT_EQ(e.buttons[3].fsState, TBSTATE_HIDDEN);
    EXPECT_EQ(e.buttons[0].iString, 31) << "the string index is the command";
    // The control is asked by command, so this also shows that the hidden state reached the window
    // and not just the entry.
    EXPECT_TRUE(SendMessageA(e.toolbar, TB_ISBUTTONHIDDEN, 40, 0));
}

TEST_F(ToolbarLayout, LongNumbersAndNamesAreReadWhole)
{
    // Numbers padded past 32 characters: a cut text reads as 0 or as another number.
    const std::string zeros(40, '0');
    const std::string blanks(40, ' ');
    const std::string name(100, 'N');
    create();
    load("<Toolbar ID=\"3\" Name=\"" + name + "\">\r\n"
         "<Button><iBitmap>0x" + zeros + "C</iBitmap><idCommand>0x" + zeros + "FF</idCommand></Button>\r\n"
         "<Button><iBitmap>" + blanks + "7</iBitmap><idCommand>" + zeros + "17</idCommand></Button>\r\n"
         "</Toolbar>\r\n");
    const ToolbarEntry& e = manager.GetEntry(0);
    // The padding must not change a value: hexadecimal C and FF give 12 and 255, the blanks before
    // 7 are skipped, and 17 after leading zeros is octal, 8 + 7 = 15.
    EXPECT_EQ(describe(e), "12:255 7:15");
    // The menu and the Customize dialog hold 63 characters; so does the stored name.
    EXPECT_EQ(e.Name, name.substr(0, 63));
}

TEST_F(ToolbarLayout, SavedLayoutLoadsBackEqual)
{
    create();
    // The layout mixes what a round trip could lose: a name with characters that XML must escape,
    // the different button styles, a hidden toolbar and three different positions.
    load("<Toolbar ID=\"5\" X=\"1\" Y=\"3\" Editable=\"1\" Name=\"Tools &amp; &quot;more&quot;\">\r\n"
         "<Button><iBitmap>1</iBitmap><idCommand>501</idCommand></Button>\r\n"
         "<Button><iBitmap>2</iBitmap><idCommand>502</idCommand><Style>toggle</Style></Button>\r\n"
         "<Button><Style>separator</Style></Button>\r\n"
         "<Button><iBitmap>3</iBitmap><idCommand>503</idCommand><Style>drop&amp;toggle</Style></Button>\r\n"
         "<Button><iBitmap>4</iBitmap><idCommand>504</idCommand><Style>dropdown</Style></Button>\r\n"
         "</Toolbar>\r\n" +
         toolbar_xml(6, 1, 29, 2, "Name=\"Hidden one\" Hidden=\"0\"") + toolbar_xml(9, 200, 3, 3, "Name=\"Third\""));
    ASSERT_TRUE(manager.SaveState("saved.xml"));
    const std::string text = folder.read("TDR\\saved.xml");
    EXPECT_NE(text.find("drop&amp;toggle"), std::string::npos) << text;
    EXPECT_EQ(text.find("state"), std::string::npos) << "button states are not written";

    // Holds plain values without window handles, because a load creates new toolbar windows and
    // their handles would differ.
    struct snapshot {
        int id, editable, shown, x, y;
        std::string name, buttons;
        bool operator==(const snapshot& o) const
        {
            return id == o.id && editable == o.editable && shown == o.shown && x == o.x && y == o.y && name == o.name && buttons == o.buttons;
        }
    };
    // Walks the table in index order and skips entries without a toolbar, so a changed order of
    // toolbars also makes two snapshots unequal.
    auto take = [this] {
        std::vector<snapshot> all;
        for (int i = 0; i < CToolbarManager::max_toolbars; ++i) {
            const ToolbarEntry& e = manager.GetEntry(i);
            if (e.toolbar != nullptr) all.push_back({e.ID, e.Editable, e.Shown, e.X, e.Y, e.Name, describe(e)});
        }
        return all;
    };
    const std::vector<snapshot> before = take();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[0].name, "Tools & \"more\"");
    EXPECT_EQ(before[0].buttons, "1:501 2:502t | 3:503vt 4:504v");
    // The attribute works the opposite way to its name: Hidden="0" loads as Shown = 0, a toolbar
    // that is not displayed.
    EXPECT_EQ(before[1].shown, 0);

    // The default layout is loaded in between, so the comparison cannot pass on toolbars left over
    // from before the save.
    manager.LoadState("");
    ASSERT_EQ(manager.GetEntry(0).ID, 1000);
    manager.LoadState("saved.xml");
    pump(30);
    EXPECT_TRUE(take() == before);

    // Saving switched off writes nothing.
    manager.ToggleState(0);
    EXPECT_FALSE(manager.SaveState("off.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "TDR" / "off.xml"));
}

TEST_F(ToolbarGeometry, RowsWrappingPushingAndClosing)
{
    struct placement {
        int left, top;
    };
    struct Case {
        const char* what;
        int width; // of the rebar
        std::string layout;
        std::vector<placement> expected; // toolbar windows in rebar client coordinates
        int rebar_height;
    };
    // A toolbar window stands 7 pixels right of its X, so X = 1 gives 8. Rows start at 3, 29 and
    // 55, 26 apart, and n rows make the rebar 3 + 26 * n high. Two buttons are 50 wide, so the
    // first window ends at 58 and a pushed neighbour starts 9 further on, at 67. X = 293 still
    // fits in the first row, while 294 drops to the second one, again at 300.
    const std::vector<Case> cases = {
        {"one row", 600, toolbar_xml(1, 1, 3, 4), {{8, 3}}, 29},
        {"two rows", 600, toolbar_xml(1, 1, 3, 4) + toolbar_xml(2, 1, 29, 4), {{8, 3}, {8, 29}}, 55},
        {"three rows", 600, toolbar_xml(1, 1, 3, 4) + toolbar_xml(2, 1, 29, 4) + toolbar_xml(3, 1, 55, 4), {{8, 3}, {8, 29}, {8, 55}}, 81},
        {"rows snap", 600, toolbar_xml(1, 1, 10, 4) + toolbar_xml(2, 1, 40, 4), {{8, 3}, {8, 29}}, 55},
        {"band ends 14 before the edge", 400, toolbar_xml(1, 1, 3, 2) + toolbar_xml(2, 293, 3, 4), {{8, 3}, {300, 3}}, 29},
        {"band ends 13 before the edge", 400, toolbar_xml(1, 1, 3, 2) + toolbar_xml(2, 294, 3, 4), {{8, 3}, {300, 29}}, 55},
        {"touching band pushed right", 600, toolbar_xml(1, 1, 3, 2) + toolbar_xml(2, 59, 3, 2), {{8, 3}, {67, 3}}, 29},
        {"band 9 apart stays", 600, toolbar_xml(1, 1, 3, 2) + toolbar_xml(2, 61, 3, 2), {{8, 3}, {68, 3}}, 29},
        {"same start: the later one moves", 600, toolbar_xml(1, 1, 3, 2) + toolbar_xml(2, 1, 3, 2), {{8, 3}, {67, 3}}, 29},
        {"no room: pushed to the next row", 100, toolbar_xml(1, 1, 3, 3) + toolbar_xml(2, 10, 3, 2), {{8, 3}, {8, 29}}, 55},
        {"empty row closes", 600, toolbar_xml(1, 1, 3, 4) + toolbar_xml(2, 1, 55, 4), {{8, 3}, {8, 29}}, 55},
        {"two empty rows close", 600, toolbar_xml(1, 1, 3, 4) + toolbar_xml(2, 1, 81, 4), {{8, 3}, {8, 29}}, 55},
        {"left of the edge", 600, toolbar_xml(1, -30, 3, 4), {{8, 3}}, 29},
    };
    create();
    for (const Case& c : cases) {
        // The width decides whether a toolbar stays in its row, so it has to be set before the
        // layout is loaded.
        manager.Resize(c.width, 31);
        load(c.layout);
        // Placement can go on through relayout messages in the queue, so the rectangles are final
        // only after these have run.
        pump(50);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const RECT r = placed(static_cast<int>(i));
            EXPECT_EQ(r.left, c.expected[i].left) << c.what << ", toolbar " << i;
            EXPECT_EQ(r.top, c.expected[i].top) << c.what << ", toolbar " << i;
            EXPECT_EQ(r.bottom - r.top, 24) << c.what;
        }
        EXPECT_EQ(rebar_height(), c.rebar_height) << c.what;
    }
}

TEST_F(ToolbarGeometry, BarWidthCountsVisibleButtons)
{
    struct Case {
        const char* buttons;
        int width;
    };
    // A separator counts 9 pixels, a plain button 25 and a dropdown 38, with or without toggle. A
    // hidden button counts nothing. The last case adds up to 25 + 9 + 38 = 72.
    const Case cases[] = {
        {"<Button><Style>separator</Style></Button>", 9},
        {"<Button><idCommand>1</idCommand></Button>", 25},
        {"<Button><idCommand>1</idCommand><Style>dropdown</Style></Button>", 38},
        {"<Button><idCommand>1</idCommand><Style>drop&amp;toggle</Style></Button>", 38},
        {"<Button state=\"hidden\"><idCommand>1</idCommand></Button><Button><idCommand>2</idCommand></Button>", 25},
        {"<Button><idCommand>1</idCommand></Button><Button><Style>separator</Style></Button>"
         "<Button><idCommand>2</idCommand><Style>dropdown</Style></Button>",
         72},
    };
    create();
    for (const Case& c : cases) {
        load(std::string("<Toolbar ID=\"4\" X=\"1\" Y=\"3\">") + c.buttons + "</Toolbar>");
        EXPECT_EQ(manager.BarWidth(0), c.width) << c.buttons;
        // The window on the rebar must have the calculated width too, not just the value BarWidth
        // returns.
        const RECT r = placed(0);
        EXPECT_EQ(r.right - r.left, c.width) << c.buttons;
    }
    EXPECT_EQ(manager.BarWidth(5), 0) << "a free entry";
}

TEST_F(ToolbarGeometry, HostedChildSetsWidthAndHeight)
{
    create();
    load(toolbar_xml(1, 1, 3, 2));
    HWND child = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 150, 30, owner.hwnd(), nullptr, nullptr, nullptr);
    // No toolbar has id 2 yet, so attaching creates one in the next free entry, index 1, and moves
    // the child from the owner window into it.
    manager.AttachChild(2, child);
    pump(30);
    const int index = manager.FindEntryById(2);
    ASSERT_EQ(index, 1);
    EXPECT_EQ(GetParent(child), manager.GetEntry(index).toolbar);
    EXPECT_EQ(manager.BarWidth(index), 150);
    RECT r = {};
    GetWindowRect(child, &r);
    EXPECT_EQ(r.bottom - r.top, 18) << "placed 18 pixels high";
    EXPECT_EQ(manager.GetBarHeight(manager.GetEntry(index).toolbar), 24) << "at least 24";
    // Resizing the child directly goes past the 18 pixels set on attaching. The bar height follows
    // the child's present size, the larger of 24 and 30. A null toolbar gets the minimum of 24.
    SetWindowPos(child, nullptr, 0, 0, 150, 30, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(manager.GetBarHeight(manager.GetEntry(index).toolbar), 30) << "a child taller than 24";
    EXPECT_EQ(manager.GetBarHeight(manager.GetEntry(0).toolbar), 24);
    EXPECT_EQ(manager.GetBarHeight(nullptr), 24);

    // A reload keeps the hosted child, in a toolbar of its old id.
    ASSERT_TRUE(manager.SaveState("child.xml"));
    EXPECT_NE(folder.read("TDR\\child.xml").find("HasChild=\"1\""), std::string::npos);
    // The load replaces the toolbar that is the child's parent. Windows destroys children with
    // their parent, so the child has to be moved out before the old toolbar goes and into the new
    // one afterwards.
    manager.LoadState("child.xml");
    pump(30);
    // The index is looked up again because the table was filled anew by the load.
    const int again = manager.FindEntryById(2);
    ASSERT_NE(manager.GetEntry(again).toolbar, nullptr);
    EXPECT_EQ(manager.GetEntry(again).child, child);
    EXPECT_EQ(GetParent(child), manager.GetEntry(again).toolbar);
    EXPECT_TRUE(IsWindowVisible(child));
}

TEST_F(ToolbarGeometry, TwoRowsOnScreen)
{
    create();
    manager.Resize(600, 31);
    load(toolbar_xml(1, 1, 3, 6) + toolbar_xml(2, 200, 3, 4) + toolbar_xml(3, 1, 29, 8));
    manager.UpdateButtonStates();
    pump(50);
    RECT r = {};
    GetWindowRect(rebar(), &r);
    EXPECT_EQ(r.bottom - r.top, 55);
    // Pixels are read below, so the rebar and its children are painted now instead of whenever the
    // next paint message would come.
    RedrawWindow(rebar(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump(50);
    EXPECT_TRUE(window_testing::screenshot(r, "rebar_two_rows.png"));
    // The grey line along the top and a gripper line left of each toolbar.
    EXPECT_EQ(window_testing::window_pixel(rebar(), 300, 0), RGB(191, 188, 177));
    // Index 2 is the third toolbar loaded, the one on the second row. Its gripper line is 4 pixels
    // left of its window, inside the 7 pixel strip in front of a toolbar.
    const RECT second = placed(2);
    EXPECT_EQ(window_testing::window_pixel(rebar(), second.left - 4, second.top + 4), RGB(191, 188, 177));
}

TEST_F(ToolbarGeometry, RelayoutSettlesWithATallToolbar)
{
    // A hosted child taller than a row pushes the toolbar below it down, and the empty row
    // above that one closes again: without a bound the relayouts would go on for ever.
    create();
    manager.Resize(150, 31); // too narrow for the second toolbar beside the first
    load(toolbar_xml(1, 1, 3, 1) + toolbar_xml(2, 1, 29, 2));
    HWND tall = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 120, 18, owner.hwnd(), nullptr, nullptr, nullptr);
    manager.AttachChild(1, tall);
    // Attaching sets the child to 18 pixels high, so the height of 40 that causes the trouble has
    // to be set afterwards.
    SetWindowPos(tall, nullptr, 0, 0, 120, 40, SWP_NOMOVE | SWP_NOZORDER);
    // The first relayout runs inside this call; those it leads to are posted to the queue, where
    // the loop takes them out and counts them.
    SendMessageA(rebar(), TM_RELAYOUT, 0, 0);
    int relayouts = 0;
    // The cap of 2000 rounds ends a layout that never settles, so it shows as a failed count and
    // not as a hanging test.
    for (int round = 0; round < 2000; ++round) {
        MSG msg;
        if (!PeekMessageA(&msg, rebar(), TM_RELAYOUT, TM_RELAYOUT, PM_REMOVE)) break;
        ++relayouts;
        DispatchMessageA(&msg);
    }
    EXPECT_LE(relayouts, 2 * CToolbarManager::max_toolbars + 1);
    MSG left = {};
    EXPECT_FALSE(PeekMessageA(&left, rebar(), TM_RELAYOUT, TM_RELAYOUT, PM_NOREMOVE)) << "settled";
}

TEST_F(ToolbarGeometry, TablesRefuseWhatDoesNotFit)
{
    create();
    std::string many;
    // Two toolbars more than the table holds, with ids counting up from 1, so the entry at index
    // max_toolbars - 1 must have the id max_toolbars.
    for (int i = 0; i < CToolbarManager::max_toolbars + 2; ++i) many += toolbar_xml(i + 1, 1, 3, 1);
    // The text ends in an element that is never closed; the toolbars before it must load all the
    // same.
    many += "<Toolbar ID=\"999\">";
    load(many);
    EXPECT_EQ(manager.GetEntry(CToolbarManager::max_toolbars - 1).ID, CToolbarManager::max_toolbars);
    // 0 is also the index of the first entry, so with a full table this result alone does not tell
    // a missing id from a toolbar found there.
    EXPECT_EQ(manager.FindEntryById(CToolbarManager::max_toolbars + 1), 0) << "not loaded: no entry, none free";
    EXPECT_EQ(manager.CreateBar(500), nullptr) << "no room for another toolbar";

    load(toolbar_xml(1, 1, 3, CToolbarManager::max_buttons + 5));
    // Five buttons too many are dropped, and the entry and the control must agree on where the
    // list was cut.
    EXPECT_EQ(manager.GetEntry(0).buttons.size(), static_cast<std::size_t>(CToolbarManager::max_buttons));
    EXPECT_EQ(SendMessageA(manager.GetEntry(0).toolbar, TB_BUTTONCOUNT, 0, 0), CToolbarManager::max_buttons);

    // Sixteen rebars at a time.
    std::vector<std::unique_ptr<CToolbarManager>> managers;
    // Create returns 1 on success, so the sum counts the rebars. With the fixture's own, 15 of the
    // 17 attempts succeed: 1 + 15 = 16.
    int created = 1; // the fixture's
    for (int i = 0; i < 17; ++i) {
        managers.push_back(std::make_unique<CToolbarManager>());
        created += managers.back()->Create(owner.hwnd(), 104, 100 + i, 1013, 17, -1);
    }
    EXPECT_EQ(created, 16);
    EXPECT_EQ(managers.back()->GetRebar(), nullptr);
    // Destroying the managers gives their slots back; the fixture's manager keeps its own
    // throughout.
    managers.clear();
    CToolbarManager again;
    EXPECT_EQ(again.Create(owner.hwnd(), 104, 99, 1013, 17, -1), 1) << "slots come free again";
}

TEST_F(ToolbarGeometry, HitTestNamesToolbarsAndGrippers)
{
    create();
    load(toolbar_xml(1, 1, 3, 2) + toolbar_xml(2, 100, 3, 2) + toolbar_xml(3, 1, 29, 1, "Hidden=\"0\""));
    // The points below are worked out from these two positions, so a shifted layout stops the test
    // here before it confuses the cases.
    ASSERT_EQ(placed(0).left, 8);
    ASSERT_EQ(placed(1).left, 107);
    struct Case {
        int x, y, code, index;
    };
    // The first toolbar is 50 wide and 24 high from (8, 3), so its last pixel is (57, 26) and x =
    // 58 is already outside. The second starts at 107, with its gripper from x = 100.
    const Case cases[] = {
        {1, 10, TOOLBAR_HIT_GRIPPER, 0}, // the 7 pixels left of the toolbar window
        {7, 10, TOOLBAR_HIT_GRIPPER, 0},
        {8, 10, TOOLBAR_HIT_TOOLBAR, 0},
        {57, 26, TOOLBAR_HIT_TOOLBAR, 0},
        {58, 10, TOOLBAR_HIT_NOWHERE, -1},
        {100, 10, TOOLBAR_HIT_GRIPPER, 1},
        {120, 10, TOOLBAR_HIT_TOOLBAR, 1},
        {1, 2, TOOLBAR_HIT_NOWHERE, -1},
        {8, 35, TOOLBAR_HIT_NOWHERE, -1}, // a hidden toolbar is not there
        {400, 10, TOOLBAR_HIT_NOWHERE, -1},
    };
    for (const Case& c : cases) {
        // The index starts at 99, which no case expects, so the handler has to write the field
        // even when nothing is hit. The message result must give the same index.
        TM_HITTESTINFO info = {c.x, c.y, 0, 99};
        EXPECT_EQ(SendMessageA(rebar(), TM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)), c.index) << c.x << "," << c.y;
        EXPECT_EQ(info.code, c.code) << c.x << "," << c.y;
        EXPECT_EQ(info.index, c.index) << c.x << "," << c.y;
    }
}

} // namespace toolbar_layout_test

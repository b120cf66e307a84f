#include "graph_window_fixture.h"

#include <tdr/pumpcatalog/graphwindow/pumpspeedanalyst.h>
#include <tdr/pumpcatalog/graphwindow/singlepumpanalyst.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/tdrgraph/graph_edit.h>
#include <tdr/pumpcatalog/pump_kinds.h>

#include <gtest/gtest.h>

namespace graph_window_test {


using namespace graph_window_fixture;

namespace {

std::string tab_title(HWND tabs, int index)
{
    char text[64] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

std::vector<std::string> tab_titles(HWND tabs)
{
    std::vector<std::string> titles;
    const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) titles.push_back(tab_title(tabs, i));
    return titles;
}

// The single-pump view's trim one step down, as the panel's spin arrow does it.
void spin_trim_down(const CGraphOwner& owner)
{
    for (const auto& a : owner.GetAnalyzers())
        if (dynamic_cast<SinglePumpAnalyst*>(a.get()) != nullptr) {
            const HWND panel = a->get_panel();
            SendMessageA(panel, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(GetDlgItem(panel, IDC_VIEW_TRIM_SPIN)));
        }
}

} // namespace

TEST(GraphWindow, OpensOneTabPerViewAndDisablesItsOwnerWhileOpen)
{
    const auto s = sample();
    ASSERT_TRUE(s.pump);
    graph_run g;
    std::vector<std::string> titles;
    PumpAnalyzer* current = nullptr;
    bool owner_enabled_while_open = true;
    g.then([&] {
        titles = tab_titles(g.owner.GetTabs());
        current = g.owner.GetCurrentAnalyzer();
        owner_enabled_while_open = IsWindowEnabled(g.parent.hwnd) != 0;
        g.screenshot("graph_window_single_pump");
        g.select_tab(1);
        g.screenshot("graph_window_multiple_pumps");
        g.select_tab(2);
        g.screenshot("graph_window_speeds");
        g.command(IDCANCEL);
    });
    EXPECT_EQ(g.run(*s.pump, *s.options, s.catalog, s.criteria), 2);
    EXPECT_EQ(titles, (std::vector<std::string>{"Single Pump", "Multiple Pumps", "Speeds"}));
    EXPECT_NE(dynamic_cast<SinglePumpAnalyst*>(current), nullptr) << "the single-pump view is shown";
    EXPECT_FALSE(owner_enabled_while_open);
    EXPECT_TRUE(IsWindowEnabled(g.parent.hwnd));

    // An air-operated pump has the single-pump view alone.
    const auto air = search_fixtures::air_pump();
    graph_run a;
    a.then([&] {
        titles = tab_titles(a.owner.GetTabs());
        a.command(IDOK);
    });
    a.run(*air, *first_curve_options(*air, *s.criteria), s.catalog, s.criteria);
    EXPECT_EQ(titles, std::vector<std::string>{"Single Pump"});
}

// OK compares the single-pump view's options with those the window opened with; Escape, Close
// and 202 accept; Cancel and the frame's close button do not. The owner comes back every time.
TEST(GraphWindow, ResultOfEachWayOfClosing)
{
    const auto s = sample();
    ASSERT_TRUE(s.pump);
    struct Case {
        const char* how;
        bool change;
        std::function<void(graph_run&)> close;
        int result;
    };
    const Case cases[] = {
        {"OK unchanged", false, [](graph_run& g) { g.command(IDOK); }, 2},
        {"OK changed", true, [](graph_run& g) { g.command(IDOK); }, 1},
        {"OK button of the access bar", true,
         [](graph_run& g) {
             SendMessageA(g.owner.GetAccessBar(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                          reinterpret_cast<LPARAM>(GetDlgItem(g.owner.GetAccessBar(), IDOK)));
         },
         1},
        {"Cancel", true, [](graph_run& g) { g.command(IDCANCEL); }, 2},
        {"Close (202)", true, [](graph_run& g) { g.command(IDM_GRAPH_CLOSE); }, 1},
        {"Escape in the access bar", true,
         [](graph_run& g) {
             const HWND ok = GetDlgItem(g.owner.GetAccessBar(), IDOK);
             SetFocus(ok);
             PostMessageA(ok, WM_KEYDOWN, VK_ESCAPE, 1);
         },
         1},
        {"Escape as a character", false, [](graph_run& g) { PostMessageA(g.window(), WM_CHAR, 27, 1); }, 2},
        {"frame's close", true, [](graph_run& g) { SendMessageA(g.window(), WM_CLOSE, 0, 0); }, 2},
    };
    for (const auto& c : cases) {
        graph_run g;
        bool disabled = false;
        std::shared_ptr<tdr::pump_catalog::configuration::options> current;
        g.then([&] {
            disabled = !IsWindowEnabled(g.parent.hwnd);
            if (c.change) spin_trim_down(g.owner);
            current = g.owner.GetCurrentOptions();
            c.close(g);
        });
        EXPECT_EQ(g.run(*s.pump, *s.options, s.catalog, s.criteria), c.result) << c.how;
        EXPECT_TRUE(disabled) << c.how;
        EXPECT_TRUE(IsWindowEnabled(g.parent.hwnd)) << c.how;
        ASSERT_TRUE(current) << c.how;
        EXPECT_EQ(current->equals(*s.options), !c.change) << c.how << ": the step changed the configuration";
        if (c.result == 1) {
            EXPECT_EQ(g.owner.GetCurrentOptions(), current) << "the caller reads the changed options";
        }
    }
}

// A quit message that reaches the window's loop ends it too, and still ends the program's loop.
TEST(GraphWindow, QuitMessageClosesTheWindowAndIsPostedAgain)
{
    const auto s = sample();
    ASSERT_TRUE(s.pump);
    graph_run g;
    g.then([] { PostQuitMessage(3); });
    EXPECT_EQ(g.run(*s.pump, *s.options, s.catalog, s.criteria), 2);
    EXPECT_TRUE(IsWindowEnabled(g.parent.hwnd));
    MSG msg{};
    bool quit = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT) quit = msg.wParam == 3;
    EXPECT_TRUE(quit);
}

// The command states of the window on the single-pump tab and on the speed tab.
TEST(GraphWindow, CommandStatesFollowTheTab)
{
    const auto s = sample();
    ASSERT_TRUE(s.pump);
    struct Case {
        int command;
        LRESULT single;
        LRESULT speed;
    };
    const Case cases[] = {
        {26, 4, 4},   {190, 4, 4},  {191, 4, 4},  {201, 4, 4},  {202, 4, 4}, {204, 4, 4},
        {205, 4, 4},  {206, 4, 4},  {215, 4, 4},  {200, 4, 0},  {203, 4, 0}, {214, 4, 0},
        {55, 0, 0},   {57, 0, 0},   {80, 8, 8},   {4711, 8, 8},
    };
    graph_run g;
    std::vector<LRESULT> single, speed;
    g.then([&] {
        for (const auto& c : cases) single.push_back(g.state(c.command));
        g.select_tab(2);
        for (const auto& c : cases) speed.push_back(g.state(c.command));
        g.command(IDCANCEL);
    });
    g.run(*s.pump, *s.options, s.catalog, s.criteria);
    ASSERT_EQ(single.size(), std::size(cases));
    ASSERT_EQ(speed.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(single[i], cases[i].single) << "command " << cases[i].command << " on the single-pump tab";
        EXPECT_EQ(speed[i], cases[i].speed) << "command " << cases[i].command << " on the speed tab";
    }
}

// The tool bar follows the tab the user clicks, also on the way back: the data sheet's print
// and mail buttons and Graph Display serve the single-pump graph only; the graph's print and
// mail buttons serve every tab.
TEST(GraphWindow, ToolbarButtonsFollowTheClickedTab)
{
    const auto s = sample();
    ASSERT_TRUE(s.pump);
    const int commands[] = {IDM_GRAPH_PRINT_SHEET, IDM_GRAPH_PRINT_GRAPH, IDM_GRAPH_DISPLAY, IDM_GRAPH_MAIL_SHEET,
                            IDM_GRAPH_MAIL_GRAPH};
    const std::vector<bool> single{true, true, true, true, true};
    const std::vector<bool> analysis{false, true, false, false, true};
    graph_run g;
    std::vector<std::pair<std::string, std::vector<bool>>> seen;
    const auto record = [&](const char* tab) {
        std::vector<bool> enabled;
        for (const int c : commands) {
            EXPECT_NE(g.toolbar(c), nullptr) << "button " << c;
            enabled.push_back(g.button_enabled(c));
        }
        seen.emplace_back(tab, enabled);
    };
    // Each step after a click runs once the window has handled what the click left behind,
    // the new tab's painting included.
    g.then([&] {
        record("Single Pump");
        g.click_tab(2);
    });
    g.then([&] {
        record("Speeds");
        g.click_tab(1);
    });
    g.then([&] {
        record("Multiple Pumps");
        g.click_tab(0);
    });
    g.then([&] {
        record("Single Pump again");
        g.screenshot("graph_window_back_on_single_pump");
        g.command(IDCANCEL);
    });
    g.run(*s.pump, *s.options, s.catalog, s.criteria);
    const std::vector<std::pair<std::string, std::vector<bool>>> expected{
        {"Single Pump", single}, {"Speeds", analysis}, {"Multiple Pumps", analysis}, {"Single Pump again", single}};
    EXPECT_EQ(seen, expected);
}

// The Speeds tab of a trimmed pump that runs at its rated speed only: both limits are that
// speed (1750 rpm for the sample catalog's 3x4-10), and the speed the tab starts with is drawn.
TEST(GraphWindow, SpeedsTabOfAFixedSpeedPump)
{
    const auto s = sample(300, 90, "3x4-10");
    ASSERT_TRUE(s.pump);
    graph_run g;
    std::string low, high, status;
    std::vector<unsigned> speeds;
    std::size_t drawables = 0;
    g.then([&] { g.click_tab(2); });
    g.then([&] {
        for (const auto& a : g.owner.GetAnalyzers())
            if (const auto* view = dynamic_cast<const PumpSpeedAnalyst*>(a.get())) {
                char text[32] = "";
                GetDlgItemTextA(view->get_panel(), IDC_VIEW_MIN_SPEED, text, sizeof text);
                low = text;
                GetDlgItemTextA(view->get_panel(), IDC_VIEW_MAX_SPEED, text, sizeof text);
                high = text;
                for (const auto& c : view->get_curves()) speeds.push_back(c.Speed());
                if (view->get_graph()) drawables = view->get_graph()->GetDrawables().size();
                // The grid's notice after an edit checks the speeds against the limits.
                const HWND grid = GetDlgItem(view->get_panel(), IDC_VIEW_SPEED_GRID);
                NMHDR n{grid, static_cast<UINT_PTR>(IDC_VIEW_SPEED_GRID), kGraphEditCommitted};
                SendMessageA(view->get_panel(), WM_NOTIFY, n.idFrom, reinterpret_cast<LPARAM>(&n));
            }
        status = g.status();
        g.screenshot("graph_window_speeds_fixed_speed_pump");
        g.command(IDCANCEL);
    });
    g.run(*s.pump, *s.options, s.catalog, s.criteria);
    EXPECT_EQ(low, "1750");
    EXPECT_EQ(high, "1750");
    EXPECT_EQ(speeds, std::vector<unsigned>{1750u});
    EXPECT_GT(drawables, 0u);
    EXPECT_EQ(status, "") << "no speed is out of range";
}

// The warnings command is offered only while the pump reports a warning for the criteria: none
// at the design point the pump was found for, the NPSH warning when the NPSH available is far
// below what any pump needs.
TEST(GraphWindow, WarningsCommandFollowsTheWarningFlags)
{
    const auto s = sample();
    ASSERT_TRUE(s.pump);
    for (const auto& c : {std::make_pair(0.0, LRESULT{8}), std::make_pair(0.5, LRESULT{4}), std::make_pair(500.0, LRESULT{8})}) {
        auto criteria = view_criteria(900, 140);
        if (c.first != 0) criteria->get_npsh_available().set_npsha(UnitValue<HEAD>(Units::FindUnitByLabel("ft", HEAD), c.first), 1.0);
        graph_run g;
        LRESULT state = -1;
        g.then([&] {
            state = g.state(1227);
            g.command(IDCANCEL);
        });
        g.run(*s.pump, *s.options, s.catalog, criteria);
        EXPECT_EQ(state, c.second) << "NPSH available " << c.first << " ft";
    }
}

// Status texts: none at the opening, 2000 + item for menu items, 103 for the documents after the first, empty when
// the menu closes; a text number from a view goes through the language table.
TEST(GraphWindow, StatusTexts)
{
    const auto s = sample();
    ASSERT_TRUE(s.pump);
    graph_run g;
    std::vector<std::string> seen;
    g.then([&] {
        seen.push_back(g.status());
        SendMessageA(g.window(), WM_MENUSELECT, MAKEWPARAM(200, MF_STRING), reinterpret_cast<LPARAM>(GetMenu(g.window())));
        seen.push_back(g.status());
        SendMessageA(g.window(), WM_MENUSELECT, MAKEWPARAM(0xFFFF, 0xFFFF), 0);
        seen.push_back(g.status());
        SendMessageA(g.window(), WM_GRAPH_STATUS_TEXT, 466, 0);
        seen.push_back(g.status());
        SendMessageA(g.window(), WM_GRAPH_STATUS_TEXT, 0, reinterpret_cast<LPARAM>("^Speed out of range"));
        seen.push_back(g.status());
        g.command(IDCANCEL);
    });
    g.run(*s.pump, *s.options, s.catalog, s.criteria);
    EXPECT_EQ(seen, (std::vector<std::string>{"", "Prints the data sheet", "", "Multiple Pumps", "^Speed out of range"}));
}

} // namespace graph_window_test

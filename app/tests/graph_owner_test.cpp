// The program's graph window opened from the selection list: its menus, the context menu, the
// cost sheet, motor sizing, the configure button, and what the list takes back when it closes.
#include "configure_link.h"
#include "dialog_fixture.h"
#include "graph_owner.h"
#include "graph_owner_ids.h"
#include "main_window_fixture.h"
#include "modal_driver.h"
#include "program.h"
#include "print_report_ids.h"
#include "program_fixture.h"
#include "resource.h"
#include "selection_list.h"
#include "system_data_ids.h"
#include "catalog_ids.h"
#include "search/search_fixtures.h"
#include "waiting.h"

#include <tdr/gui/grid.h>
#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphwindow/analysis_view_ids.h>
#include <tdr/pumpcatalog/graphwindow/graph_window_ids.h>
#include <tdr/pumpcatalog/graphwindow/pump_analyzer.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/rendering/pump_graph.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/tdrgraph/axis.h>
#include <tdr/tdrgraph/display_settings.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/utility/language_source.h>
#include <tdr/utility/testing/emf_texts.h>

#include <gtest/gtest.h>

#include <commctrl.h>
#include <htmlhelp.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace graph_owner_test {

namespace grid = tdr::gui::grid;
using app_test::modal_driver;
using tdr::pump_catalog::CPump;

namespace {

constexpr const char* marker = "(not rewritten)";

std::string class_of(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// A visible top-level window of that class on the thread other than those given; null after
// the time.
HWND new_window(DWORD thread, const char* class_name, const std::set<HWND>& known, int milliseconds = 10000)
{
    struct search {
        const char* name;
        const std::set<HWND>* known;
        HWND found;
    } s{class_name, &known, nullptr};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        EnumThreadWindows(
            thread,
            [](HWND w, LPARAM l) CALLBACK -> BOOL {
                auto* s = reinterpret_cast<search*>(l);
                if (IsWindowVisible(w) && class_of(w) == s->name && s->known->count(w) == 0) {
                    s->found = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&s));
        if (s.found != nullptr) return s.found;
        Sleep(30);
    } while (std::chrono::steady_clock::now() < end);
    return nullptr;
}

// The first visible top-level window of that class on the thread; null after the time.
HWND thread_window(DWORD thread, const char* class_name, int milliseconds = 10000)
{
    return new_window(thread, class_name, {}, milliseconds);
}

HWND owner_of(HWND window) { return GetWindow(window, GW_OWNER); }

// The single-pump view's control panel: the child that holds the trim spin, once it shows.
HWND single_panel(HWND graph)
{
    struct search {
        HWND found;
    } s{nullptr};
    for (int tries = 0; tries < 300 && s.found == nullptr; ++tries) {
        if (tries > 0) Sleep(30);
        EnumChildWindows(
        graph,
        [](HWND w, LPARAM l) CALLBACK -> BOOL {
            const HWND spin = GetDlgItem(w, IDC_VIEW_TRIM_SPIN);
            if (spin != nullptr && IsWindowVisible(w)) {
                reinterpret_cast<search*>(l)->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    }
    return s.found;
}

std::vector<UINT> item_ids(HMENU menu)
{
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) ids.push_back(GetMenuItemID(menu, i));
    return ids;
}

std::vector<std::string> recorded_addresses;
void record_address(const std::string& address) { recorded_addresses.push_back(address); }

// The sample catalog's first pump with the power of its first curve's second point taken away.
std::shared_ptr<CPump> without_power(const CPump& pump)
{
    auto copy = pump.clone();
    auto curves = copy->get_curves().clone();
    auto hydraulics = curves->get_hydraulics();
    hydraulics.Curves.front().points()[1].set_power(boost::none);
    curves->set_hydraulics(hydraulics);
    copy->set_curves(curves);
    return copy;
}

class GraphOwner : public app_test::in_process_main_window {
protected:
    void SetUp() override
    {
        in_process_main_window::SetUp();
        if (HasFatalFailure()) return;
        program().catalog = tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_PROGRAM_DIR) + "\\Samples\\DEMO.PMP", true);
        program().list_modified = false;
        *program().life_cycle_cost = CLifeCycleCost();
        SelectionList().Columns() = CSelectionListWindow().Columns();
        test_thread = GetCurrentThreadId();
    }
    void TearDown() override
    {
        in_process_main_window::TearDown();
        program().selection_grid = nullptr;
        SelectionList().ClearResults();
        program().current_pump.reset();
        program().current_result = -1;
    }

    // A list of the sample catalog's pumps for 900 gpm at 140 ft, every row marked so that a
    // rewrite shows; the first result selected.
    void fill_list()
    {
        CPumpSelection& c = *program().criteria;
        for (const auto& t : program().catalog->get_pump_types()) c.select_pump_type(t, true);
        for (auto s : program().catalog->get_speeds()) c.select_speed(s, true);
        c.set_design_point_criteria(900, 140, 0, 0, 0);
        c.set_motor_sizing_method(2);
        // A long list; the catalog's critics, which would leave one pump, are tested elsewhere.
        program().catalog->critic_factories.factories.clear();
        SelectionList().RunSearch(program().main_window);
        ASSERT_GE(SelectionList().GetCount(), 3);
        mark_rows();
        SelectionList().SelectIndex(0);
        program().list_modified = false;
    }
    void mark_rows() const
    {
        for (int r = 1; r <= SelectionList().GetCount(); ++r) grid::set_cell_text(g(), COL_TYPE, r, marker);
    }
    // Rows whose type cell still holds the marker.
    std::vector<int> marked_rows() const
    {
        std::vector<int> rows;
        for (int r = 1; r <= SelectionList().GetCount(); ++r)
            if (grid::cell_text(g(), COL_TYPE, r) == marker) rows.push_back(r);
        return rows;
    }
    std::vector<int> all_rows_but(int row) const
    {
        std::vector<int> rows;
        for (int r = 1; r <= SelectionList().GetCount(); ++r)
            if (r != row) rows.push_back(r);
        return rows;
    }
    std::vector<int> all_rows() const { return all_rows_but(0); }
    int selected_row() const { return grid::first_selected_row(g()); }
    HWND g() const { return program().selection_grid; }

    // The list's Graph command while the script drives the window it opens.
    void graph(const std::function<void(modal_driver&, HWND)>& script)
    {
        const DWORD thread = test_thread;
        modal_driver driver([&, thread](modal_driver& d) {
            const HWND window = thread_window(thread, "PUMPGRAPH");
            ASSERT_NE(window, nullptr) << "no graph window";
            // The window stands before its modal loop runs and disables the main window: a message
            // sent to it comes back once the loop takes messages.
            DWORD_PTR ignored = 0;
            ASSERT_NE(SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored), 0)
                << "the graph window's loop does not answer";
            script(d, window);
            if (IsWindow(window)) PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        });
        SendMessageA(program().main_window, WM_COMMAND, IDM_GRAPH, 0);
        driver.join();
    }

    DWORD test_thread = 0;
};

TEST_F(GraphOwner, ListTakesBackWhatTheWindowChanged)
{
    fill_list();
    if (HasFatalFailure()) return;
    CSelectionListWindow& list = SelectionList();
    const int row = selected_row();
    ASSERT_GE(row, 1);
    const auto catalog_pump = list.GetResult(0).pump;
    const auto options_before = list.GetResult(0).configuration;

    // OK without a change: the list stays as it was.
    graph([](modal_driver&, HWND w) { PostMessageA(w, WM_COMMAND, IDOK, 0); });
    EXPECT_FALSE(program().list_modified);
    EXPECT_EQ(marked_rows(), all_rows());
    EXPECT_EQ(list.GetResult(0).pump, catalog_pump);
    EXPECT_EQ(list.GetResult(0).configuration, options_before);
    EXPECT_EQ(program().current_result, 0);

    // Changed design guides mark the list modified; no row is rewritten.
    graph([](modal_driver& d, HWND w) {
        PostMessageA(w, WM_COMMAND, IDM_GRAPH_DESIGN_GUIDES, 0);
        const app_test::message_box guides = d.wait_for_message();
        ASSERT_NE(guides.window, nullptr);
        d.type(guides.window, IDC_GUIDE_FLOW1, "73");
        d.answer(guides, IDOK);
        ASSERT_TRUE(d.closed(guides.window));
        PostMessageA(w, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(program().list_modified);
    EXPECT_EQ(marked_rows(), all_rows());

    // A smaller trim accepted with OK: that row alone is rewritten, with the window's options.
    program().list_modified = false;
    graph([](modal_driver&, HWND w) {
        const HWND panel = single_panel(w);
        ASSERT_NE(panel, nullptr);
        SendMessageA(panel, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(GetDlgItem(panel, IDC_VIEW_TRIM_SPIN)));
        PostMessageA(w, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(program().list_modified);
    EXPECT_EQ(marked_rows(), all_rows_but(row));
    ASSERT_TRUE(list.GetResult(0).configuration);
    EXPECT_FALSE(list.GetResult(0).configuration->equals(*options_before));
    EXPECT_NE(list.GetResult(0).pump, catalog_pump) << "the result holds the window's pump";
    EXPECT_EQ(list.GetResult(0).pump->props.size, catalog_pump->props.size);
}

// The mend: Cost is offered exactly for the pumps whose catalog curve gives power and
// efficiency, on the single-pump graph; "System..." is grayed with it.
TEST_F(GraphOwner, CostIsOfferedForPumpsWithPowerAndEfficiency)
{
    const auto demo = program().catalog->get_pump(0);
    ASSERT_TRUE(demo);
    const auto& second = demo->get_hydraulics().Curves.front().get_pt(1);
    ASSERT_TRUE(second.power() && second.efficiency()) << "the sample pump's catalog curve gives both";
    struct Case {
        const char* what;
        std::shared_ptr<CPump> pump;
        int graph_type;
        bool offered;
    };
    const Case cases[] = {
        {"power and efficiency", demo, SinglePump, true},
        {"the speed graph", demo, MultSpeeds, false},
        {"the multiple-pump graph", demo, MultPumps, false},
        {"no power", without_power(*demo), SinglePump, false},
        {"air-operated, neither", search_fixtures::air_pump(), SinglePump, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CostOffered(*c.pump, c.graph_type), c.offered) << c.what;
        HMENU root = nullptr;
        const HMENU popup = MakeGraphContextMenu(*c.pump, c.graph_type, root);
        ASSERT_NE(popup, nullptr);
        const bool air = c.pump->is_pump_type('A');
        const std::vector<UINT> expected = air ? std::vector<UINT>{200, 201, 26, 0, 203}
                                               : std::vector<UINT>{200, 201, 26, 0, 41, 0, 203};
        EXPECT_EQ(item_ids(popup), expected) << c.what;
        if (!air) {
            EXPECT_EQ((GetMenuState(popup, 41, MF_BYCOMMAND) & MF_GRAYED) != 0, !c.offered) << c.what;
        }
        DestroyMenu(root);
    }
}

TEST_F(GraphOwner, MenusStatesAndContextMenuOfTheWindow)
{
    fill_list();
    if (HasFatalFailure()) return;
    app_test::ui_thread ui;
    std::vector<std::string> top, analyze;
    std::vector<UINT> analyze_ids, shown_ids;
    LRESULT cost = -1, hidden = -1, configure = -1;
    std::string tip;
    graph([&](modal_driver&, HWND w) {
        ASSERT_NE(single_panel(w), nullptr);
        const HMENU menu = GetMenu(w);
        top = app_test::menu_texts(menu);
        analyze = app_test::menu_texts(GetSubMenu(menu, 2));
        analyze_ids = item_ids(GetSubMenu(menu, 2));
        cost = SendMessageA(w, WM_GRAPH_COMMAND_STATE, IDM_GRAPH_COST, 0);
        hidden = SendMessageA(w, WM_GRAPH_COMMAND_STATE, 52, 0);
        configure = SendMessageA(w, WM_GRAPH_CONFIGURE_OFFERED, 0, 0);
        NMTTDISPINFOA info = {};
        info.hdr.code = TTN_GETDISPINFOA;
        info.hdr.idFrom = IDM_GRAPH_COST;
        EXPECT_EQ(SendMessageA(w, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)), 1);
        tip = info.lpszText != nullptr ? info.lpszText : "";

        // The views send the right button on; the menu shows at the cursor.
        PostMessageA(w, WM_RBUTTONUP, 0, 0);
        const HWND popup = thread_window(GetWindowThreadProcessId(w, nullptr), "#32768");
        ASSERT_NE(popup, nullptr) << "no context menu";
        shown_ids = item_ids(reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0)));
        ui.run([] { EndMenu(); });
        PostMessageA(w, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(top, (std::vector<std::string>{"&File", "&Graph", "&Analyze", "&Documents", "&Tools"}));
    EXPECT_EQ(analyze, (std::vector<std::string>{"&Motor Sizing...", "-", "&Cost..."}));
    EXPECT_EQ(analyze_ids, (std::vector<UINT>{206, 0, 53}));
    EXPECT_EQ(cost, 4);
    EXPECT_EQ(hidden, 8);
    EXPECT_EQ(configure, 0) << "no CONFIGURE setting";
    EXPECT_EQ(tip, GetLanguage().GetStdString(2053));
    EXPECT_EQ(shown_ids, (std::vector<UINT>{200, 201, 26, 0, 41, 0, 203}));
}

TEST_F(GraphOwner, AirOperatedPumpHasNoAnalyzeMenuNoCostAndNoSystemItem)
{
    auto air = search_fixtures::air_pump();
    air->props.mfg_type = "AOD";
    air->props.size = "1 in";
    auto catalog = std::make_shared<tdr::pump_catalog::CPumpCatalog>();
    catalog->file_name = "AIR.PMP";
    catalog->pumps = {air};
    tdr::pump_catalog::configuration::options o;
    o.fluid = program().criteria->get_fluid();
    o.curve.reset(air->get_hydraulics().Curves.front().get_basis()->clone());
    const auto options = air->make_options(o);

    app_test::ui_thread ui;
    const DWORD thread = test_thread;
    std::vector<std::string> top;
    LRESULT cost = -1;
    std::vector<UINT> shown_ids;
    modal_driver driver([&](modal_driver&) {
        const HWND w = thread_window(thread, "PUMPGRAPH");
        ASSERT_NE(w, nullptr);
        ASSERT_NE(single_panel(w), nullptr);
        top = app_test::menu_texts(GetMenu(w));
        cost = SendMessageA(w, WM_GRAPH_COMMAND_STATE, IDM_GRAPH_COST, 0);
        PostMessageA(w, WM_RBUTTONUP, 0, 0);
        const HWND popup = thread_window(thread, "#32768");
        ASSERT_NE(popup, nullptr) << "no context menu";
        shown_ids = item_ids(reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0)));
        ui.run([] { EndMenu(); });
        PostMessageA(w, WM_COMMAND, IDOK, 0);
    });
    CVortanoGraphOwner owner;
    owner.SetProgramContext();
    EXPECT_EQ(owner.Run(*air, *options, catalog, program().criteria), 2);
    driver.join();
    EXPECT_EQ(top, (std::vector<std::string>{"&File", "&Graph", "&Documents", "&Tools"}));
    EXPECT_EQ(cost, 8);
    EXPECT_EQ(shown_ids, (std::vector<UINT>{200, 201, 26, 0, 203}));
}

// Cancel puts the cost model back as it was; OK has every row rewritten once the window closes.
TEST_F(GraphOwner, CostSheetCancelRestoresTheModelAndOkRewritesEveryRow)
{
    fill_list();
    if (HasFatalFailure()) return;
    CLifeCycleCost& model = *program().life_cycle_cost;
    CEnergyLoad load;
    load.flow = 800;
    load.hours = 2000;
    load.cost_per_kwh = 0.1;
    ASSERT_EQ(model.set_load(load, 0), 0);
    const double values[11] = {10, 5, 2, 1000, 200, 50, 25, 300, 40, 60, 70};
    double CLifeCycleCost::*const fields[11] = {
        &CLifeCycleCost::term_years,     &CLifeCycleCost::interest_rate, &CLifeCycleCost::inflation_rate,
        &CLifeCycleCost::initial_investment, &CLifeCycleCost::installation, &CLifeCycleCost::decommissioning,
        &CLifeCycleCost::other_one_time, &CLifeCycleCost::maintenance,   &CLifeCycleCost::operating,
        &CLifeCycleCost::downtime,       &CLifeCycleCost::other_annual};
    for (int i = 0; i < 11; ++i) model.*fields[i] = values[i];

    std::string caption;
    double typed_term = 0;
    graph([&](modal_driver& d, HWND w) {
        ASSERT_NE(single_panel(w), nullptr);
        PostMessageA(w, WM_COMMAND, IDM_GRAPH_COST, 0);
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        caption = app_test::window_text(sheet);
        d.turn_to(sheet, 1);
        const HWND page = d.page(sheet);
        d.type(page, IDC_TERM, "25");
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_TERM, EN_KILLFOCUS), reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_TERM)));
        typed_term = program().life_cycle_cost->term_years;
        d.press_cancel(sheet);
        ASSERT_TRUE(d.closed(sheet));
        PostMessageA(w, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(caption, GetLanguage().GetStdString(272));
    EXPECT_EQ(typed_term, 25) << "the page changed the model while it was open";
    for (int i = 0; i < 11; ++i) EXPECT_EQ(model.*fields[i], values[i]) << i;
    ASSERT_EQ(model.get_load_count(), 1u);
    EXPECT_EQ(model.get_load(0)->flow, 800);
    EXPECT_EQ(model.get_load(0)->hours, 2000);
    EXPECT_EQ(model.get_load(0)->cost_per_kwh, 0.1);
    EXPECT_EQ(marked_rows(), all_rows()) << "nothing rewritten after Cancel";

    graph([&](modal_driver& d, HWND w) {
        ASSERT_NE(single_panel(w), nullptr);
        PostMessageA(w, WM_COMMAND, IDM_GRAPH_COST, 0);
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        d.screenshot(sheet, "graph_cost_sheet.png");
        d.press_ok(sheet);
        ASSERT_TRUE(d.closed(sheet));
        PostMessageA(w, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(marked_rows(), std::vector<int>{}) << "every row rewritten";
    EXPECT_FALSE(program().list_modified) << "the configuration did not change";
}

// The loads and costs are saved with the list: confirmed with OK, a change marks the list
// modified, so that closing the program asks to save it.
TEST_F(GraphOwner, CostInputsConfirmedWithOkMarkTheListModified)
{
    fill_list();
    if (HasFatalFailure()) return;
    app_test::ui_thread ui;
    const CLifeCycleCost& model = *program().life_cycle_cost;
    struct Case {
        const char* what;
        std::function<void(modal_driver&, HWND)> change;
        std::function<bool()> kept;
    };
    const Case cases[] = {
        {"an energy load",
         [&](modal_driver& d, HWND sheet) {
             const HWND loads = GetDlgItem(d.page(sheet), IDC_ENERGY_LOADS);
             ASSERT_NE(loads, nullptr);
             ui.run([&] {
                 grid::set_cell_text(loads, 1, 1, "800");
                 grid::set_cell_text(loads, 2, 1, "2000");
                 grid::set_cell_text(loads, 3, 1, "0.1");
             });
         },
         [&] { return model.get_load_count() == 1; }},
        {"a life-cycle cost",
         [](modal_driver& d, HWND sheet) {
             d.turn_to(sheet, 1);
             const HWND page = d.page(sheet);
             d.type(page, IDC_TERM, "25");
             SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_TERM, EN_KILLFOCUS),
                          reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_TERM)));
         },
         [&] { return model.term_years == 25; }},
    };
    for (const Case& c : cases) {
        *program().life_cycle_cost = CLifeCycleCost();
        program().list_modified = false;
        graph([&](modal_driver& d, HWND w) {
            ASSERT_NE(single_panel(w), nullptr);
            PostMessageA(w, WM_COMMAND, IDM_GRAPH_COST, 0);
            const HWND sheet = d.sheet();
            ASSERT_NE(sheet, nullptr);
            c.change(d, sheet);
            d.press_ok(sheet);
            ASSERT_TRUE(d.closed(sheet));
            PostMessageA(w, WM_COMMAND, IDOK, 0);
        });
        EXPECT_TRUE(c.kept()) << c.what;
        EXPECT_TRUE(program().list_modified) << c.what;
    }
}

TEST_F(GraphOwner, MotorSizingRefusedShowsTheCatalogsTextOrItsVendor)
{
    fill_list();
    if (HasFatalFailure()) return;
    auto& catalog = *program().catalog;
    catalog.set_motor_table(nullptr);
    catalog.catalog_vendor = "Pumps & 100% Co";
    struct Case {
        const char* motor_msg;
        std::string shown;
    };
    const Case cases[] = {
        {"", "Motors by Pumps & 100% Co on request"},
        {"Motors %s are sized by the factory", "Motors %s are sized by the factory"},
    };
    for (const Case& c : cases) {
        catalog.motor_msg = c.motor_msg;
        std::string shown;
        graph([&](modal_driver& d, HWND w) {
            ASSERT_NE(single_panel(w), nullptr);
            PostMessageA(w, WM_COMMAND, IDM_GRAPH_MOTOR_SIZING, 0);
            const app_test::message_box box = d.wait_for_message();
            shown = box.text;
            d.answer(box, IDOK);
            ASSERT_TRUE(d.closed(box.window));
            PostMessageA(w, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(program().list_modified);
    }
}

// The motor chosen in the Motor Size dialog goes into the window's configuration, which the
// list then takes back.
TEST_F(GraphOwner, MotorSizingChoiceReachesTheViewAndTheList)
{
    fill_list();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(program().catalog->get_motor_table());
    const auto before = SelectionList().GetResult(0).configuration;
    std::string chosen, shown_before, shown_after;
    graph([&](modal_driver& d, HWND w) {
        const HWND panel = single_panel(w);
        ASSERT_NE(panel, nullptr);
        shown_before = d.text(panel, IDC_VIEW_MOTOR_SIZE);
        PostMessageA(w, WM_COMMAND, IDM_GRAPH_MOTOR_SIZING, 0);
        const app_test::message_box dialog = d.wait_for_message();
        ASSERT_NE(dialog.window, nullptr);
        const HWND list = GetDlgItem(dialog.window, IDC_MOTOR_LIST);
        ASSERT_NE(list, nullptr) << "the Motor Size dialog";
        const int current = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
        const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        ASSERT_LT(current + 1, count);
        const std::vector<std::string> items = d.items(dialog.window, IDC_MOTOR_LIST);
        chosen = items[static_cast<std::size_t>(current + 1)];
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(current + 1), 0);
        SendMessageA(dialog.window, WM_COMMAND, MAKEWPARAM(IDC_MOTOR_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        d.answer(dialog, IDOK);
        ASSERT_TRUE(d.closed(dialog.window));
        shown_after = d.text(panel, IDC_VIEW_MOTOR_SIZE);
        PostMessageA(w, WM_COMMAND, IDOK, 0);
    });
    ASSERT_FALSE(chosen.empty());
    // An item reads "  <rating>\t...": the panel shows the rating of the chosen motor.
    const double rating = std::stod(chosen.substr(0, chosen.find('\t')));
    EXPECT_NE(std::stod(shown_before), rating);
    EXPECT_EQ(std::stod(shown_after), rating) << chosen;
    EXPECT_TRUE(program().list_modified);
    EXPECT_FALSE(SelectionList().GetResult(0).configuration->equals(*before));
    EXPECT_EQ(marked_rows(), all_rows_but(selected_row()));
}

TEST_F(GraphOwner, ConfigureButtonOnlyWithTheSiteIdAndItsAddress)
{
    fill_list();
    if (HasFatalFailure()) return;
    SetConfigureOpener(record_address);
    recorded_addresses.clear();
    for (const bool configured : {false, true}) {
        WritePrivateProfileStringA("Vortano", "CONFIGURE", configured ? "site 7" : nullptr, program().ini_path.c_str());
        WritePrivateProfileStringA("Vortano", "ConfigureAddress", "https://configure.example/pump", program().ini_path.c_str());
        bool shown = !configured;
        graph([&](modal_driver&, HWND w) {
            const HWND panel = single_panel(w);
            ASSERT_NE(panel, nullptr);
            shown = IsWindowVisible(GetDlgItem(panel, IDC_VIEW_CONFIGURE)) != FALSE;
            if (shown) SendMessageA(panel, WM_COMMAND, MAKEWPARAM(IDC_VIEW_CONFIGURE, BN_CLICKED),
                                    reinterpret_cast<LPARAM>(GetDlgItem(panel, IDC_VIEW_CONFIGURE)));
            PostMessageA(w, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(shown, configured);
    }
    SetConfigureOpener(nullptr);
    ASSERT_EQ(recorded_addresses.size(), 1u);
    EXPECT_EQ(recorded_addresses[0].rfind("https://configure.example/pump?NAM=DEMO&FRQ=&SID=site%207&", 0), 0u)
        << recorded_addresses[0];
}

// Boxes and dialogs of the graph window belong to the window the user acts in, so that none
// of them enables the main window when it ends; the window gives the main window back the
// state it found.
TEST_F(GraphOwner, TheWindowStaysModalThroughTheBoxesAndDialogsOverIt)
{
    fill_list();
    if (HasFatalFailure()) return;
    const app_test::recorded_help help(false);
    const HWND main = program().main_window;
    const DWORD thread = test_thread;
    ASSERT_TRUE(IsWindowEnabled(main));
    graph([&](modal_driver& d, HWND w) {
        ASSERT_NE(single_panel(w), nullptr);
        EXPECT_FALSE(IsWindowEnabled(main));

        // The tool bar's "?": the help registry, whose owner is the main window, tells that
        // the help file is missing.
        PostMessageA(w, WM_COMMAND, IDM_GRAPH_HELP, 0);
        HWND box = new_window(thread, "#32770", {});
        ASSERT_NE(box, nullptr) << "no help box";
        EXPECT_EQ(owner_of(box), w);
        EXPECT_NE(app_test::window_text(GetDlgItem(box, 0xFFFF)).find("is not installed"), std::string::npos);
        EXPECT_FALSE(IsWindowEnabled(main));
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(d.closed(box));
        EXPECT_FALSE(IsWindowEnabled(main)) << "after the help box";
        EXPECT_TRUE(IsWindowEnabled(w));

        // Graph Display's Help: the box belongs to the dialog, over the window.
        PostMessageA(w, WM_COMMAND, IDM_GRAPH_DISPLAY, 0);
        const HWND display = new_window(thread, "#32770", {});
        ASSERT_NE(display, nullptr) << "no Graph Display";
        ASSERT_NE(GetDlgItem(display, IDC_DISPLAY_COLORS), nullptr);
        EXPECT_EQ(owner_of(display), w);
        d.press(display, IDM_GRAPH_HELP);
        box = new_window(thread, "#32770", {display});
        ASSERT_NE(box, nullptr) << "no help box over Graph Display";
        EXPECT_EQ(owner_of(box), display);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(d.closed(box));
        EXPECT_TRUE(IsWindowEnabled(display));
        EXPECT_FALSE(IsWindowEnabled(w)) << "Graph Display is still open";
        EXPECT_FALSE(IsWindowEnabled(main));
        PostMessageA(display, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(d.closed(display));
        EXPECT_TRUE(IsWindowEnabled(w));
        EXPECT_FALSE(IsWindowEnabled(main)) << "after Graph Display";

        // Page Setup, which the window asks of the main window's print job.
        PostMessageA(w, WM_COMMAND, IDM_GRAPH_PAGE_SETUP, 0);
        const HWND setup = new_window(thread, "#32770", {});
        ASSERT_NE(setup, nullptr) << "no Page Setup";
        EXPECT_EQ(owner_of(setup), w);
        PostMessageA(setup, WM_COMMAND, IDCANCEL, 0);
        ASSERT_TRUE(d.closed(setup));
        EXPECT_FALSE(IsWindowEnabled(main)) << "after Page Setup";
        PostMessageA(w, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(IsWindowEnabled(main)) << "enabled as before";

    // Opened while something else keeps the main window disabled, the window leaves it so.
    EnableWindow(main, FALSE);
    graph([&](modal_driver&, HWND w) {
        ASSERT_NE(single_panel(w), nullptr);
        PostMessageA(w, WM_COMMAND, IDOK, 0);
    });
    EXPECT_FALSE(IsWindowEnabled(main)) << "disabled as before";
    EnableWindow(main, TRUE);
}

// While a graph window is open no second one opens, and its OK changes its own result only:
// a row deleted meanwhile (as a main window enabled by mistake would allow) takes nothing, and
// the user is told that the changes are not kept.
TEST_F(GraphOwner, ASecondWindowCannotOpenAndTheFirstWritesNoOtherRow)
{
    fill_list();
    if (HasFatalFailure()) return;
    WritePrivateProfileStringA("Vortano", "AutoDelete", "Yes", program().ini_path.c_str());
    CSelectionListWindow& list = SelectionList();
    std::vector<std::shared_ptr<CPump>> pumps;
    for (const auto& r : list.Results()) pumps.push_back(r.pump);
    const HWND main = program().main_window;
    const DWORD thread = test_thread;
    app_test::ui_thread ui;
    bool second = false;
    std::size_t left = 0;
    graph([&](modal_driver& d, HWND w) {
        const HWND panel = single_panel(w);
        ASSERT_NE(panel, nullptr);
        PostMessageA(main, WM_COMMAND, IDM_DELETE, 0);
        ASSERT_TRUE(app_test::poll(5000, [&] { return list.Results().size() == pumps.size() - 1; }));
        ui.run([&] { list.SelectIndex(0); });
        PostMessageA(main, WM_COMMAND, IDM_GRAPH, 0);
        if (const HWND other = new_window(thread, "PUMPGRAPH", {w}, 1500)) {
            second = true;
            PostMessageA(other, WM_COMMAND, IDCANCEL, 0);
            EXPECT_TRUE(app_test::poll(5000, [&] { return !IsWindow(other); }));
        }
        left = list.Results().size();
        SendMessageA(panel, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(GetDlgItem(panel, IDC_VIEW_TRIM_SPIN)));
        PostMessageA(w, WM_COMMAND, IDOK, 0);
        // The changes confirmed have no row to go to: the user is told, over the main window.
        ASSERT_TRUE(d.closed(w));
        const app_test::message_box box = d.wait_for_message();
        ASSERT_NE(box.window, nullptr) << "the changes were dropped without a word";
        EXPECT_EQ(box.text, "The pump's row was deleted from the list while its graph was open: the changes "
                            "confirmed there are not kept.");
        EXPECT_EQ(owner_of(box.window), main);
        d.answer(box, IDOK);
    });
    WritePrivateProfileStringA("Vortano", "AutoDelete", nullptr, program().ini_path.c_str());
    EXPECT_FALSE(second) << "a second graph window opened";
    ASSERT_EQ(left, pumps.size() - 1);
    ASSERT_EQ(list.Results().size(), pumps.size() - 1);
    EXPECT_EQ(marked_rows(), all_rows()) << "no row rewritten";
    for (std::size_t i = 0; i < list.Results().size(); ++i)
        EXPECT_EQ(list.Results()[i].pump, pumps[i + 1]) << "result " << i << " keeps its pump";
}

// The window's help requests go to the program's help file, set "Dialog".
TEST_F(GraphOwner, HelpGoesToTheProgramsDialogHelp)
{
    fill_list();
    if (HasFatalFailure()) return;
    const app_test::recorded_help help;
    graph([](modal_driver&, HWND w) {
        ASSERT_NE(single_panel(w), nullptr);
        PostMessageA(w, WM_GRAPH_HELP, 0, 501);
        PostMessageA(w, WM_COMMAND, IDOK, 0);
    });
    bool shown = false;
    for (const auto& call : help.calls())
        if (call.file.find("VORTANO.CHM>Dialog_Help") != std::string::npos && call.command == HH_HELP_CONTEXT &&
            call.data == 501)
            shown = true;
    EXPECT_TRUE(shown);
}

// The print commands go to the program's Print Report dialog: 1800 for the data sheet, 2200 for
// the graph; the window's own print options dialog has neither's controls.
TEST_F(GraphOwner, PrintCommandsOpenThePrintReportDialog)
{
    fill_list();
    if (HasFatalFailure()) return;
    struct Case {
        int command;
        int kind;
        int control;  // a control of that dialog alone
    };
    for (const Case c : {Case{IDM_GRAPH_PRINT_SHEET, 1, IDC_REPORT_INFORMATION}, Case{IDM_GRAPH_PRINT_GRAPH, 3, IDC_REPORT_LANDSCAPE}}) {
        print_job().report_kind = -1;
        bool found = false;
        graph([&](modal_driver& d, HWND w) {
            ASSERT_NE(single_panel(w), nullptr);
            PostMessageA(w, WM_COMMAND, static_cast<WPARAM>(c.command), 0);
            const app_test::message_box dialog = d.wait_for_message();
            ASSERT_NE(dialog.window, nullptr);
            found = GetDlgItem(dialog.window, c.control) != nullptr;
            d.answer(dialog, IDCANCEL);
            ASSERT_TRUE(d.closed(dialog.window));
            PostMessageA(w, WM_COMMAND, IDOK, 0);
        });
        EXPECT_TRUE(found) << c.command;
        EXPECT_EQ(print_job().report_kind, c.kind) << c.command;
    }
}

TEST_F(GraphOwner, NoSelectedRowOpensNothing)
{
    fill_list();
    if (HasFatalFailure()) return;
    grid::clear_selection(g());
    ASSERT_EQ(SelectionList().GetSelectedIndex(), -1);
    const DWORD thread = test_thread;
    bool opened = true;
    modal_driver driver([&](modal_driver&) { opened = thread_window(thread, "PUMPGRAPH", 700) != nullptr; });
    SendMessageA(program().main_window, WM_COMMAND, IDM_GRAPH, 0);
    driver.join();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(program().list_modified);
    EXPECT_EQ(marked_rows().size(), static_cast<std::size_t>(SelectionList().GetCount()));
}

// The program's texts, with every colour name of the graph made longer than any buffer a dialog
// might keep for it.
class long_colour_names : public tdr::utility::language_source {
public:
    long_colour_names() : program_(tdr::utility::get_language_source())
    {
        const CGraphSpec spec;
        for (int item = 0; item < kGraphColorItems; ++item) numbers_.insert(spec.GetColorNameNumber(item));
        tdr::utility::set_language_source(this);
    }
    ~long_colour_names() override { tdr::utility::set_language_source(program_); }

    static std::string name(int number) { return "Colour " + std::to_string(number) + " " + std::string(300, 'w') + " end"; }

    int load_text(int number, char* buffer, int size) override
    {
        if (numbers_.count(number) == 0) return program_->load_text(number, buffer, size);
        const std::string text = name(number);
        std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text.c_str());
        return static_cast<int>(text.size());
    }
    char decimal_separator() override { return program_->decimal_separator(); }
    std::string language_name() override { return program_->language_name(); }
    std::string english_text(int number) override { return program_->english_text(number); }
    CLanguage* process_language() override { return program_->process_language(); }
    CLanguage* new_language(int langid) override { return program_->new_language(langid); }
    void delete_language(CLanguage* language) override { program_->delete_language(language); }
    int language_id(const CLanguage& language) override { return program_->language_id(language); }
    std::string localize_decimal(const CLanguage& language, const std::string& text) override
    {
        return program_->localize_decimal(language, text);
    }
    std::string text_of(const CLanguage& language, int number) override { return program_->text_of(language, number); }

private:
    tdr::utility::language_source* program_;
    std::set<int> numbers_;
};

// Each entry of the program's Graph Display draws its colour's whole name, however long the
// language table makes it.
TEST_F(GraphOwner, GraphDisplayDrawsEachColourByItsWholeName)
{
    fill_list();
    if (HasFatalFailure()) return;
    const long_colour_names texts;
    const CGraphSpec spec;
    const DWORD thread = test_thread;
    std::vector<std::string> drawn, expected;
    graph([&](modal_driver& d, HWND window) {
        PostMessageA(window, WM_COMMAND, IDM_GRAPH_DISPLAY, 0);
        const HWND dialog = thread_window(thread, "#32770");
        ASSERT_NE(dialog, nullptr) << "no Graph Display";
        const HWND list = GetDlgItem(dialog, IDC_DISPLAY_COLORS);
        ASSERT_NE(list, nullptr);
        d.screenshot(dialog, "graph_display_long_colour_names");
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        EXPECT_GE(count, 6);
        for (LRESULT i = 0; i < count; ++i) {
            const auto item = static_cast<int>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
            expected.push_back(long_colour_names::name(spec.GetColorNameNumber(item)));
            // The list box's own painting of the entry, into a metafile that keeps its texts.
            tdr::testing::emf_recorder emf;
            DRAWITEMSTRUCT draw{};
            draw.CtlType = ODT_LISTBOX;
            draw.CtlID = IDC_DISPLAY_COLORS;
            draw.itemID = static_cast<UINT>(i);
            draw.itemAction = ODA_DRAWENTIRE;
            draw.hwndItem = list;
            draw.hDC = emf.dc();
            draw.rcItem = RECT{0, 0, 400, 18};
            draw.itemData = static_cast<ULONG_PTR>(item);
            SendMessageA(dialog, WM_DRAWITEM, IDC_DISPLAY_COLORS, reinterpret_cast<LPARAM>(&draw));
            std::string text;
            for (const auto& t : emf.texts()) text += t.text;
            drawn.push_back(text);
        }
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_TRUE(d.closed(dialog));
    });
    EXPECT_EQ(drawn, expected);
}

TEST_F(GraphOwner, RightAxisOfTheSinglePumpGraphNamesEfficiencyAndTheNpshrAxisNpshr)
{
    fill_list();
    if (HasFatalFailure()) return;
    const SelectionResult result = SelectionList().GetResult(0);
    ASSERT_TRUE(result.pump && result.configuration);
    const auto hydraulics = result.pump->configure(*result.configuration);
    // Criteria that speak the program's own language table, as the program's do.
    CPumpSelection criteria;
    criteria.reset(program().fluid, program().units, program().life_cycle_cost.get(), 2, 0);
    ASSERT_EQ(criteria.get_language(), &GetLanguage());
    const CGraphSpec spec;
    TDRGraph graph;
    tdr::pump_catalog::rendering::make_pump_graph_axes(graph, *result.pump, criteria, hydraulics, spec);
    std::map<std::string, std::string> captions;
    for (const auto& axis : graph.GetAxes())
        captions.emplace(axis->GetName(), axis->GetCaptionText(DASH_DELIMITED_REVERSED));
    // The efficiency axis stands on the right of the head pane, unit first.
    EXPECT_EQ(captions["OverlayEfficiency"], "% - Efficiency");
    EXPECT_EQ(captions["SeparateEfficiency"], "% - Efficiency");
    EXPECT_EQ(captions["NPSHr"], "ft - NPSHr");
}

} // namespace

} // namespace graph_owner_test

// The program's graph window opened from the selection list: its menus, the context menu, the
// cost sheet, motor sizing, the configure button, and what the list takes back when it closes.
#include "graph_owner.h"
#include "graph_owner_ids.h"
#include "main_window_fixture.h"
#include "modal_driver.h"
#include "program.h"
#include "program_fixture.h"
#include "resource.h"
#include "selection_list.h"
#include "system_data_ids.h"
#include "search/search_fixtures.h"

#include <tdr/gui/grid.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/configuration/options.h>
#include <tdr/pumpcatalog/graphwindow/analysis_view_ids.h>
#include <tdr/pumpcatalog/graphwindow/graph_window_ids.h>
#include <tdr/pumpcatalog/graphwindow/life_cycle_cost.h>
#include <tdr/pumpcatalog/graphwindow/pump_analyzer.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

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

// The first visible top-level window of that class on the thread; null after the time.
HWND thread_window(DWORD thread, const char* class_name, int milliseconds = 10000)
{
    struct search {
        const char* name;
        HWND found;
    } s{class_name, nullptr};
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        EnumThreadWindows(
            thread,
            [](HWND w, LPARAM l) -> BOOL {
                auto* s = reinterpret_cast<search*>(l);
                if (IsWindowVisible(w) && class_of(w) == s->name) {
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
        [](HWND w, LPARAM l) -> BOOL {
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

std::vector<std::string> top_level_texts(HMENU menu) { return app_test::menu_texts(menu); }

std::vector<std::string> popup_texts(HMENU menu, int position) { return app_test::menu_texts(GetSubMenu(menu, position)); }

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
    int selected_row() const { return grid::first_selected_row(g()); }
    HWND g() const { return program().selection_grid; }

    // The list's Graph command while the script drives the window it opens.
    void graph(const std::function<void(modal_driver&, HWND)>& script)
    {
        const DWORD thread = test_thread;
        modal_driver driver([&, thread](modal_driver& d) {
            const HWND window = thread_window(thread, "PUMPGRAPH");
            ASSERT_NE(window, nullptr) << "no graph window";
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
    EXPECT_EQ(marked_rows(), all_rows_but(0));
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
    EXPECT_EQ(marked_rows(), all_rows_but(0));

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

} // namespace

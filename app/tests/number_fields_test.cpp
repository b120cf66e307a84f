// One reading of a typed number in every number field and table cell of the program. The fields
// are not listed here: every window the main window's commands open is walked, each field and
// cell is asked whether the number rule serves it (the rule marks what it checks), and each
// found is typed into key by key as a user types, from one table of entries: it ends with the
// number it shows, or refused by name. A field added later is walked with its window.
#include "graph_owner_ids.h"
#include "modal_driver.h"
#include "multi_pump_ids.h"
#include "program.h"
#include "program_fixture.h"
#include "resource.h"
#include "search_sheet_fixture.h"
#include "search_sheet_ids.h"
#include "selection_list.h"
#include "system_data_ids.h"
#include "tools_dialog_ids.h"
#include "total_head_ids.h"
#include "total_head_wizard.h"
#include "waiting.h"

#include <tdr/gui/grid.h>
#include <tdr/pumpcatalog/graphwindow/graph_window_ids.h>
#include <tdr/pumpcatalog/headcalculator.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/testing/number_entry.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace number_fields_test {

namespace fs = std::filesystem;
namespace grid = tdr::gui::grid;
using app_test::modal_driver;
using app_test::poll;
using app_test::text_of;
using app_test::ui_thread;
using tdr::testing::expected_number_entry;
using tdr::testing::number_entry_cases;
using tdr::testing::window_text_of;

namespace {

struct thread_dialogs {
    std::set<HWND> windows;
};

BOOL CALLBACK collect_dialog(HWND window, LPARAM parameter)
{
    if (IsWindowVisible(window) && tdr::testing::class_of_window(window) == "#32770")
        reinterpret_cast<thread_dialogs*>(parameter)->windows.insert(window);
    return TRUE;
}

// The dialogs the thread of the window shows now.
std::set<HWND> dialogs_now(HWND window)
{
    thread_dialogs found;
    EnumThreadWindows(GetWindowThreadProcessId(window, nullptr), collect_dialog, reinterpret_cast<LPARAM>(&found));
    return found.windows;
}

// A message box that came since `before`, with its text; an empty window when none came in time.
app_test::message_box new_box(HWND window, const std::set<HWND>& before, int milliseconds)
{
    app_test::message_box box;
    poll(milliseconds, [&] {
        for (HWND open : dialogs_now(window))
            if (before.count(open) == 0) {
                box.window = open;
                return true;
            }
        return false;
    });
    if (box.window != nullptr) box.text = window_text_of(GetDlgItem(box.window, 0xFFFF));
    return box;
}

bool is_push_button(HWND window)
{
    const LONG type = GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK;
    return lstrcmpiA(tdr::testing::class_of_window(window).c_str(), "Button") == 0 && IsWindowVisible(window) &&
           IsWindowEnabled(window) && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

BOOL CALLBACK find_push_button(HWND window, LPARAM parameter)
{
    if (!is_push_button(window)) return TRUE;
    *reinterpret_cast<HWND*>(parameter) = window;
    return FALSE;
}

BOOL CALLBACK collect_grid(HWND window, LPARAM parameter)
{
    if (tdr::testing::class_of_window(window) == grid::class_name && IsWindowVisible(window) && IsWindowEnabled(window))
        reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
    return TRUE;
}

// Where a field or cell stands, for the messages and the known set.
std::string field_key(const std::string& window, HWND field, int column = 0, int row = 0)
{
    std::ostringstream key;
    key << window << " " << GetDlgCtrlID(field);
    if (column != 0) key << " [" << column << "," << row << "]";
    return key.str();
}

// Walks the number fields and cells of windows as a user types into them.
class walker {
public:
    walker(modal_driver& driver, const ui_thread& ui) : d_(driver), ui_(ui) {}

    // Every field and cell below the root that the number rule serves. `take` asks the window for
    // its numbers as its OK (or Next, or Update) does; it must post, not wait.
    void walk(const std::string& where, HWND root, const std::function<void(HWND field)>& take)
    {
        for (HWND edit : tdr::testing::typeable_edits(root)) {
            tdr::utility::number_rule rule;
            if (!tdr::testing::probe_number_field(edit, rule)) {
                texts_.insert(field_key(where, edit));
                continue;
            }
            found_.insert(field_key(where, edit));
            if (!walk_edit(where, root, edit, rule, take)) return;
        }
        std::vector<HWND> grids;
        EnumChildWindows(root, collect_grid, reinterpret_cast<LPARAM>(&grids));
        for (HWND g : grids) walk_grid(where, g);
    }

    const std::set<std::string>& found() const { return found_; }
    // The fields walked that the number rule does not serve.
    const std::set<std::string>& texts() const { return texts_; }

private:
    // Leaves the field for another one of its window, as Tab or a click does.
    void leave(HWND root, HWND edit)
    {
        HWND other = nullptr;
        for (HWND candidate : tdr::testing::typeable_edits(root))
            if (candidate != edit) {
                other = candidate;
                break;
            }
        if (other == nullptr) EnumChildWindows(root, find_push_button, reinterpret_cast<LPARAM>(&other));
        if (other == nullptr) other = GetParent(edit);
        set_focus(other);
        poll(2000, [&] { return d_.focus() != edit; });
    }

    void focus(HWND edit)
    {
        set_focus(edit);
        // Keys typed into a field without the focus could meet what its window does once it is
        // left (a whole amount rewritten rounded between two keys).
        EXPECT_TRUE(poll(5000, [&] { return d_.focus() == edit; })) << GetDlgCtrlID(edit) << " took no focus";
    }

    // Posted, since leaving a field may show a box that this script answers; waited for, so
    // that no focus change still pending lands among the next keys typed.
    void set_focus(HWND window)
    {
        const auto done = std::make_shared<std::atomic<bool>>(false);
        ui_.post([window, done] {
            // A box just answered may leave its owner inactive, and an inactive window's field
            // takes no focus.
            const HWND root = GetAncestor(window, GA_ROOT);
            if (GetActiveWindow() != root) SetActiveWindow(root);
            SetFocus(window);
            *done = true;
        });
        EXPECT_TRUE(poll(10000, [&] { return done->load(); })) << "the focus was not moved";
    }

    // False when the window went away, so that nothing more of it can be walked.
    bool walk_edit(const std::string& where, HWND root, HWND edit, const tdr::utility::number_rule& rule,
                   const std::function<void(HWND)>& take)
    {
        const std::string name = field_key(where, edit);
        const std::string before = window_text_of(edit);
        for (const auto& c : number_entry_cases()) {
            if (!c.applies(rule)) continue;
            const auto expected = expected_number_entry(c, rule, tdr::testing::field_limit(edit));
            focus(edit);
            SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
            tdr::testing::type_keys(edit, c.typed);
            EXPECT_EQ(window_text_of(edit), expected.shown) << name << ": typed " << c.typed;
            const std::set<HWND> before_box = dialogs_now(root);
            if (expected.refused) {
                take(edit);
                const app_test::message_box box = new_box(root, before_box, 5000);
                EXPECT_EQ(box.text, text_of(753) + " " + expected.shown) << name << ": typed " << c.typed;
                if (box.window != nullptr) d_.answer(box, IDOK);
                if (!IsWindow(root) || !IsWindowVisible(root)) {
                    ADD_FAILURE() << name << ": the window took " << c.typed << " and closed";
                    return false;
                }
            } else {
                leave(root, edit);
                const app_test::message_box box = new_box(root, before_box, 150);
                if (box.window != nullptr) {
                    ADD_FAILURE() << name << ": typed " << c.typed << ", leaving it said " << box.text;
                    d_.answer(box, IDOK);
                }
                double shown = 0;
                const std::string text = window_text_of(edit);
                EXPECT_TRUE(tdr::testing::whole_text_number(text, shown) && shown == expected.value)
                    << name << ": typed " << c.typed << ", shows \"" << text << "\" once left, not " << expected.value;
            }
        }
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(before.c_str()));
        return true;
    }

    // The grid's editor over its active cell once a key has opened it.
    static HWND cell_editor(HWND g) { return app_test::visible_grid_child(g, "Edit"); }

    void walk_grid(const std::string& where, HWND g)
    {
        int columns = 0, rows = 0;
        ui_.run([&] {
            columns = grid::column_count(g);
            rows = grid::row_count(g);
        });
        for (int column = 1; column <= columns; ++column) {
            for (int row = 1; row <= rows; ++row) {
                tdr::utility::number_rule rule;
                bool number = false;
                ui_.run([&] {
                    if (!grid::column_shown(g, column)) return;
                    grid::set_active_cell(g, column, row);
                    SetFocus(g);
                    SendMessageA(g, WM_CHAR, '1', 0);
                    const HWND editor = cell_editor(g);
                    if (editor == nullptr) return;
                    number = tdr::utility::number_field_rule(editor, rule);
                    SendMessageA(editor, WM_KEYDOWN, VK_ESCAPE, 0);
                });
                if (!number) continue;
                found_.insert(field_key(where, g, column, row));
                walk_cell(where, g, column, row, rule);
            }
        }
    }

    void walk_cell(const std::string& where, HWND g, int column, int row, const tdr::utility::number_rule& rule)
    {
        const std::string name = field_key(where, g, column, row);
        std::string before;
        ui_.run([&] { before = grid::cell_text(g, column, row); });
        for (const auto& c : number_entry_cases()) {
            if (!c.applies(rule)) continue;
            std::string typed_shows, kept;
            int limit = 0;
            const std::set<HWND> before_box = dialogs_now(g);
            ui_.run([&] {
                grid::set_active_cell(g, column, row);
                SetFocus(g);
                const std::string keys = c.typed;
                SendMessageA(g, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(keys[0])), 0);
                const HWND editor = cell_editor(g);
                if (editor == nullptr) return;
                limit = tdr::testing::field_limit(editor);
                tdr::testing::type_keys(editor, keys.substr(1));
                typed_shows = window_text_of(editor);
                SendMessageA(editor, WM_KEYDOWN, VK_RETURN, 0);
            });
            const auto expected = expected_number_entry(c, rule, limit);
            EXPECT_EQ(typed_shows, expected.shown) << name << ": typed " << c.typed;
            const app_test::message_box box = new_box(g, before_box, expected.refused ? 5000 : 150);
            ui_.run([&] { kept = grid::cell_text(g, column, row); });
            if (expected.refused) {
                EXPECT_EQ(box.text, text_of(753) + " " + expected.shown) << name << ": typed " << c.typed;
                EXPECT_EQ(kept, before) << name << ": typed " << c.typed << ", the cell keeps what it had";
            } else {
                EXPECT_EQ(box.window, nullptr) << name << ": typed " << c.typed << ", ending it said " << box.text;
                double shown = 0;
                EXPECT_TRUE(tdr::testing::whole_text_number(kept, shown) && shown == expected.value)
                    << name << ": typed " << c.typed << ", the cell shows \"" << kept << "\", not " << expected.value;
            }
            if (box.window != nullptr) d_.answer(box, IDOK);
            ui_.run([&] { grid::set_cell_text(g, column, row, before); });
        }
    }

    modal_driver& d_;
    const ui_thread& ui_;
    std::set<std::string> found_;
    std::set<std::string> texts_;
};

// The window's own OK: the sheet's, the dialog's default button, or the Update of a panel.
std::function<void(HWND)> press_sheet(HWND sheet, int button = PSBTN_OK)
{
    return [sheet, button](HWND) { PostMessageA(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); };
}

std::function<void(HWND)> press_default(HWND dialog)
{
    return [dialog](HWND) {
        const LRESULT answer = SendMessageA(dialog, DM_GETDEFID, 0, 0);
        const int id = HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : IDOK;
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    };
}

std::function<void(HWND)> press_panel_ok()
{
    return [](HWND field) { PostMessageA(GetParent(field), WM_COMMAND, IDOK, 0); };
}

void close_with(modal_driver& d, HWND dialog, int button)
{
    PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
    EXPECT_TRUE(d.closed(dialog));
}

// Every page of a sheet, the page's own windows opened from it by `inner`.
void walk_sheet(walker& w, modal_driver& d, HWND sheet, const std::string& name,
                const std::function<void(HWND page)>& inner = nullptr)
{
    const HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    const int pages = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < pages; ++i) {
        d.turn_to(sheet, i);
        const HWND page = d.page(sheet);
        w.walk(name + " " + app_test::tab_text(tabs, i), page, press_sheet(sheet));
        if (inner) inner(page);
    }
}

void choose_size(HWND page, int list, const char* text)
{
    const LRESULT index =
        SendDlgItemMessageA(page, list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text));
    ASSERT_GE(index, 0) << text;
    SendDlgItemMessageA(page, list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, list)));
}

// Presses a wizard button; true when another page follows within the time.
bool wizard_press(HWND sheet, int button)
{
    const auto current = [sheet] { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); };
    const HWND before = current();
    PostMessageA(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
    return poll(3000, [&] { return !IsWindow(sheet) || current() != before; });
}

class NumberFields : public ::testing::Test {
protected:
    NumberFields()
    {
        fs::copy_file(std::string(VORTANO_PROGRAM_DIR) + "\\Samples\\Steel A53-B36.10.PTBL",
                      window_.folder.file("Tables") + "\\Steel A53-B36.10.PTBL");
        program().catalog = window_.demo_catalog();
        program().calculator->reset(*program().units, program().fluid);
    }
    ~NumberFields() override
    {
        CloseListWindow();
        program().list_modified = false;
    }

    static void command(int id, const std::function<void(modal_driver&)>& script) { app_test::run_command(id, script); }

    app_test::ProgramWindow window_;
    ui_thread ui_;
};

} // namespace

// The entries of the table in every number field and cell the program's windows hold: a comma
// is the decimal point and shows as one at once ("0,5" in the wizard's K was 5.00), a field of
// whole numbers takes it and rounds once left ("1500,5" on the Life Cycle Cost page was 15005),
// a second separator goes again, and a minus where no sign is taken or a number no field can
// hold is named in message 753.
TEST_F(NumberFields, EveryFieldAndCellEndsWithTheNumberItShowsOrRefusedByName)
{
    std::set<std::string> found, texts;
    const auto keep = [&found, &texts](const walker& w) {
        found.insert(w.found().begin(), w.found().end());
        texts.insert(w.texts().begin(), w.texts().end());
    };

    // Before a list stands: the wizard, and the units, which lock while a list stands.
    {
        modal_driver driver([&](modal_driver& d) {
            const HWND sheet = d.sheet();
            ASSERT_NE(sheet, nullptr);
            walker w(d, ui_);
            const auto page = [&] { return d.page(sheet); };
            w.walk("wizard fluid", page(), press_sheet(sheet, PSBTN_NEXT));
            ASSERT_TRUE(wizard_press(sheet, PSBTN_NEXT)) << d.wait_for_message(0).text;
            w.walk("wizard system", page(), press_sheet(sheet, PSBTN_NEXT));
            SendDlgItemMessageA(page(), IDC_RADIO_FLOODED, BM_CLICK, 0, 0);
            ASSERT_TRUE(wizard_press(sheet, PSBTN_NEXT)) << d.wait_for_message(0).text;
            w.walk("wizard pipes", page(), press_sheet(sheet, PSBTN_NEXT));
            choose_size(page(), IDC_SUCTION_SIZE, "3");
            choose_size(page(), IDC_DISCHARGE_SIZE, "2");
            ASSERT_TRUE(wizard_press(sheet, PSBTN_NEXT)) << d.wait_for_message(0).text;
            // Each side complete, so that Next comes to its numbers.
            d.type(page(), IDC_TANK_PRESSURE, "5");
            d.type(page(), IDC_STATIC_SUCTION_HEAD, "10");
            d.type(page(), IDC_PIPE_LENGTH, "20");
            w.walk("wizard suction", page(), press_sheet(sheet, PSBTN_NEXT));
            ASSERT_TRUE(wizard_press(sheet, PSBTN_NEXT)) << d.wait_for_message(0).text;
            d.type(page(), IDC_SIDE_FLOW, "100");
            d.type(page(), IDC_TANK_PRESSURE, "10");
            d.type(page(), IDC_STATIC_SUCTION_HEAD, "50");
            d.type(page(), IDC_PIPE_LENGTH, "200");
            w.walk("wizard discharge", page(), press_sheet(sheet, PSBTN_NEXT));
            ASSERT_TRUE(wizard_press(sheet, PSBTN_NEXT)) << d.wait_for_message(0).text;
            w.walk("wizard results", page(), press_sheet(sheet, PSBTN_FINISH));
            keep(w);
            d.press_cancel(sheet);
        });
        RunTotalHeadWizard(program().main_window, 0, nullptr, nullptr);
        driver.join();
    }
    command(IDM_UNITS, [&](modal_driver& d) {
        const HWND units = d.wait_for_message().window;
        ASSERT_NE(units, nullptr);
        walker w(d, ui_);
        w.walk("units", units, press_default(units));
        const HWND elevation = app_test::dialog_opened_by(d, units, IDC_ELEVATION_BUTTON);
        ASSERT_NE(elevation, nullptr);
        w.walk("elevation", elevation, press_default(elevation));
        // The calculator closes with OK only.
        close_with(d, elevation, IDOK);
        keep(w);
    });

    // The search sheet, and the list its search fills for the windows of a result.
    command(IDM_DESIGN_POINT, [&](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        walker w(d, ui_);
        // A design point, so that OK comes to the numbers of every page.
        d.type(d.page(sheet), IDC_FLOW, "300");
        d.type(d.page(sheet), IDC_HEAD, "60");
        walk_sheet(w, d, sheet, "search", [&](HWND page) {
            for (const auto& inner : {std::make_pair(IDC_MULTI_PUMP, "multiple pumps"),
                                      std::make_pair(IDC_NPSHA_CALCULATE, "NPSHa calculator")}) {
                const HWND button = GetDlgItem(page, inner.first);
                if (button == nullptr || !IsWindowVisible(button) || !IsWindowEnabled(button)) continue;
                const HWND dialog = app_test::dialog_opened_by(d, page, inner.first);
                ASSERT_NE(dialog, nullptr) << inner.second;
                // The count of pumps first: with none, OK cannot be pressed.
                if (inner.first == IDC_MULTI_PUMP) d.type(dialog, IDC_PUMP_COUNT, "2");
                w.walk(inner.second, dialog, press_default(dialog));
                close_with(d, dialog, IDCANCEL);
            }
        });
        keep(w);
        d.turn_to(sheet, 0);
        const HWND page = d.page(sheet);
        d.type(page, IDC_FLOW, "300");
        d.type(page, IDC_HEAD, "60");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    ASSERT_GT(SelectionList().GetCount(), 0);
    program().list_modified = false;

    command(IDM_SYSTEM_DATA, [&](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        walker w(d, ui_);
        walk_sheet(w, d, sheet, "system data");
        keep(w);
        d.press_cancel(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });

    // The graph window of the first result: its views, its design guides and its cost sheet.
    SelectionList().SelectIndex(0);
    const DWORD thread = GetCurrentThreadId();
    command(IDM_GRAPH, [&](modal_driver& d) {
        const HWND graph = app_test::visible_thread_window(thread, "PUMPGRAPH");
        ASSERT_NE(graph, nullptr);
        // Closed however the script ends: the modal driver cancels sheets and boxes only.
        struct closer {
            HWND window;
            ~closer() { PostMessageA(window, WM_COMMAND, IDCANCEL, 0); }
        } close_graph{graph};
        walker w(d, ui_);
        // The window stands before its views do.
        HWND tabs = nullptr;
        poll(15000, [&] {
            EnumChildWindows(
                graph,
                [](HWND child, LPARAM found) {
                    if (tdr::testing::class_of_window(child) != WC_TABCONTROLA || !IsWindowVisible(child)) return TRUE;
                    *reinterpret_cast<HWND*>(found) = child;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(&tabs));
            return tabs != nullptr;
        });
        ASSERT_NE(tabs, nullptr);
        const auto show_view = [&](int view) {
            ui_.run([&] {
                SendMessageA(tabs, TCM_SETCURSEL, static_cast<WPARAM>(view), 0);
                NMHDR header{tabs, static_cast<UINT_PTR>(GetDlgCtrlID(tabs)), static_cast<UINT>(TCN_SELCHANGE)};
                SendMessageA(graph, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
            });
        };
        const int views = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
        for (int view = 0; view < views; ++view) {
            show_view(view);
            w.walk("graph view " + std::to_string(view), graph, press_panel_ok());
        }
        // The costs are those of the view the window opened with.
        show_view(0);
        PostMessageA(graph, WM_COMMAND, IDM_GRAPH_DESIGN_GUIDES, 0);
        const HWND guides = d.wait_for_message().window;
        ASSERT_NE(guides, nullptr);
        w.walk("design guides", guides, press_default(guides));
        close_with(d, guides, IDCANCEL);
        PostMessageA(graph, WM_COMMAND, IDM_GRAPH_COST, 0);
        const HWND costs = d.sheet();
        ASSERT_NE(costs, nullptr);
        walk_sheet(w, d, costs, "cost");
        d.press_cancel(costs);
        EXPECT_TRUE(d.closed(costs));
        keep(w);
    });

    // The walk found the fields: at least those of each kind the rule must serve.
    const std::string known[] = {
        "wizard suction " + std::to_string(IDC_FITTINGS) + " [2,12]",  // "Other (total K)"
        "wizard suction " + std::to_string(IDC_FITTINGS) + " [2,1]",
        "wizard discharge " + std::to_string(IDC_SIDE_FLOW),
        "units " + std::to_string(IDC_ATMOSPHERE),
        "elevation " + std::to_string(IDC_ELEVATION),
        "search Design point " + std::to_string(IDC_FLOW),
        "search Design point " + std::to_string(IDC_STATIC_HEAD),
        "multiple pumps " + std::to_string(IDC_PUMP_COUNT),
        "cost Life-Cycle Cost " + std::to_string(IDC_INSTALLATION),
        "cost Life-Cycle Cost " + std::to_string(IDC_DOWNTIME_COST),
        "cost Energy Cost " + std::to_string(IDC_ENERGY_LOADS) + " [1,1]",
        "system data Resistance Curves 10101 [2,1]",  // the points table
        "design guides " + std::to_string(IDC_GUIDE_EFFICIENCY),
    };
    std::string all;
    for (const std::string& field : found) all += field + "\n";
    for (const std::string& field : known) EXPECT_EQ(found.count(field), 1u) << field << " was not found among\n" << all;
    // Every other field walked holds a text, never a number: a number field that the rule does not
    // serve shows here.
    const std::set<std::string> text_fields = {
        "wizard fluid " + std::to_string(IDC_FLUID_NAME),
        "units " + std::to_string(IDC_CUSTOM_NAME),
        "system data Fluid and NPSH " + std::to_string(IDC_FLUID_NAME),
        "system data Corrections and Losses " + std::to_string(IDC_CORRECTION_NOTE),
    };
    for (const std::string& field : texts)
        EXPECT_EQ(text_fields.count(field), 1u) << field << " takes what is typed without the number rule";
    RecordProperty("number_fields", static_cast<int>(found.size()));
}

} // namespace number_fields_test

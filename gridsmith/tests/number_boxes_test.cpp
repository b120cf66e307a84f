// One reading of a typed number in every number box of the three editors, as in Vortano's fields:
// the boxes are not listed here. Each editor is opened on a sample table with a record loaded,
// each box of each tab is asked whether the number rule serves it (the rule marks what it
// checks), and each found is typed into key by key from the one table of entries: it shows the
// number it holds, or saving names it.
#include <gridsmith/fluid_table.h>
#include <gridsmith/ids.h>
#include <gridsmith/program.h>

#include "gui_driver.h"

#include <tdr/utility/testing/number_entry.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace number_boxes_test {

using namespace gridsmith_test;
namespace ids = gridsmith::ids;
using tdr::testing::window_text_of;

namespace {

struct open_box {
    HWND window = nullptr;
    std::string text;
};

BOOL CALLBACK find_box(HWND window, LPARAM parameter)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
        tdr::testing::class_of_window(window) != "#32770" || GetDlgItem(window, 0xFFFF) == nullptr)
        return TRUE;
    auto* found = reinterpret_cast<open_box*>(parameter);
    found->window = window;
    found->text = window_text_of(GetDlgItem(window, 0xFFFF));
    return FALSE;
}

// A message box of the program, whatever its caption, within the time.
open_box wait_for_box(int milliseconds)
{
    open_box found;
    for (int waited = 0; waited <= milliseconds; waited += 20) {
        EnumWindows(find_box, reinterpret_cast<LPARAM>(&found));
        if (found.window != nullptr) return found;
        Sleep(20);
    }
    return found;
}

void answer(const open_box& box)
{
    PostMessageA(box.window, WM_COMMAND, IDOK, 0);
    for (int waited = 0; waited < 5000 && IsWindow(box.window); waited += 20) Sleep(20);
}

struct editor {
    int start_button;
    const char* caption;
    int open_button;
    const char* open_title;
    const char* sample;
    int records;                  // the list a record is loaded from, 0 for none
    std::vector<int> saves;       // the record's save, then the table's
    int close_button;
};

void copy_sample(const profile& p, const char* name)
{
    CopyFileA((std::string(GRIDSMITH_SAMPLES) + "\\" + name).c_str(), p.path("tables\\" + std::string(name)).c_str(),
              FALSE);
}

// Types each entry of the table into the box; a refused one is saved, to be named: the record's
// save, then the table's, until one of them answers. `reload` loads the record again, which a
// save that went through has cleared.
void walk_box(driver& d, HWND form, HWND box, const tdr::utility::number_rule& rule, const std::vector<int>& saves,
              const std::function<void()>& reload, const std::string& name)
{
    const std::string before = window_text_of(box);
    for (const auto& c : tdr::testing::number_entry_cases()) {
        if (!c.applies(rule)) continue;
        const auto expected = tdr::testing::expected_number_entry(c, rule, tdr::testing::field_limit(box));
        SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        tdr::testing::type_keys(box, c.typed);
        d.sync(form);
        const std::string shown = window_text_of(box);
        EXPECT_EQ(shown, expected.shown) << name << ": typed " << c.typed;
        if (!expected.refused) {
            double value = 0;
            EXPECT_TRUE(tdr::testing::whole_text_number(shown, value) && value == expected.value)
                << name << ": typed " << c.typed << ", shows \"" << shown << "\"";
            continue;
        }
        std::string said;
        for (int save : saves) {
            d.click(form, save);
            const open_box told = wait_for_box(1500);
            if (told.window == nullptr) continue;
            said = told.text;
            answer(told);
            break;
        }
        EXPECT_TRUE(tdr::testing::ends_with(said, ": " + expected.shown))
            << name << ": typed " << c.typed << ", saving said \"" << said << "\"";
        reload();
    }
    SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(before.c_str()));
    d.sync(form);
}

}  // namespace

// The entries of the table in every number box: a comma is the point at once, a second separator
// goes again, and a minus where no sign is taken or a number Vortano cannot read is named when the
// record or table is saved.
TEST(NumberBoxes, EveryBoxEndsWithTheNumberItShowsOrRefusedByName)
{
    profile p;
    p.write_ini("[ID]\r\nTables=" + p.path("tables") + "\r\n");
    const editor editors[] = {
        {ids::Pipe, "Pipe Data", ids::browse_button, "Open Pipe Data Table", "Carbon Steel.PTBL", ids::pipe_data_list,
         {ids::Save_Button, ids::pipe_Save_Table_Button}, ids::pipe_Cancel_Button},
        {ids::Valve, "Valve/Fitting Data", ids::Browse_Button, "Open Valve Data Table", "Standard Fittings.VTBL",
         ids::data_list, {ids::save_button, ids::Save_Table_Button}, ids::Cancel_Button},
        {ids::Fluid, "Fluid Data", ids::fluid_browse_button, "Open Fluid Data Table", "Water.FTBL", 0,
         {ids::save_ftable_button}, ids::cancel_ftable_button},
    };
    for (const editor& e : editors) copy_sample(p, e.sample);
    std::set<std::string> found;
    program_run run;
    run.run(p.environment(), [&](driver& d) {
        HWND start = d.window("Grid Smith");
        for (const editor& e : editors) {
            d.click(start, e.start_button);
            HWND form = d.window(e.caption);
            d.click(form, e.open_button);
            d.file_dialog(e.open_title, e.sample);
            d.sync(form);
            if (e.records != 0) d.double_click(form, e.records, 0);
            HWND tabs = FindWindowExA(form, nullptr, WC_TABCONTROLA, nullptr);
            const int pages = tabs != nullptr ? static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)) : 1;
            std::set<HWND> walked;
            for (int page = 0; page < pages; ++page) {
                if (tabs != nullptr) d.click_tab(form, GetDlgCtrlID(tabs), page);
                for (HWND box : tdr::testing::typeable_edits(form)) {
                    tdr::utility::number_rule rule;
                    if (walked.count(box) != 0 || !tdr::testing::probe_number_field(box, rule)) continue;
                    walked.insert(box);
                    const std::string name = std::string(e.caption) + " " + std::to_string(GetDlgCtrlID(box));
                    found.insert(name);
                    walk_box(
                        d, form, box, rule, e.saves,
                        [&] {
                            if (e.records != 0) d.double_click(form, e.records, 0);
                        },
                        name);
                }
            }
            d.click(form, e.close_button);
            for (const char* box : {"Save Table", "Grid Smith"})
                if (d.box_showing(box)) d.answer(box, IDNO);
            if (IsWindow(form) && IsWindowVisible(form)) d.click(form, e.close_button);
            d.wait_closed(form);
        }
        d.click(start, ids::ExitOut);
    });
    // The walk found the boxes: at least one of each kind.
    const std::string known[] = {
        "Pipe Data " + std::to_string(ids::size_IDia),           // a record's number
        "Pipe Data " + std::to_string(ids::roughness),           // the table's
        "Valve/Fitting Data " + std::to_string(ids::data1),
        "Fluid Data " + std::to_string(ids::mol_wt),
        "Fluid Data " + std::to_string(gridsmith::ids::fluid_panel_control(gridsmith::LD, ids::panel_box_A)),  // a coefficient
    };
    std::string all;
    for (const std::string& box : found) all += box + "\n";
    for (const std::string& box : known) EXPECT_EQ(found.count(box), 1u) << box << " was not found among\n" << all;
}

}  // namespace number_boxes_test

// The selection commands run for real in the main window: the Design Point Search sheet, the
// search it starts and the list it fills, and what follows the System Data sheet.
#include "modal_driver.h"
#include "program.h"
#include "program_fixture.h"
#include "resource.h"
#include "search_sheet.h"
#include "search_sheet_fixture.h"
#include "search_sheet_ids.h"
#include "selection_commands.h"
#include "selection_list.h"
#include "total_head_ids.h"

#include <tdr/datatables/units.h>
#include <tdr/gui/grid.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace selection_commands_test {

using app_test::criteria;
using app_test::modal_driver;
using app_test::text_of;
namespace grid = tdr::gui::grid;

namespace {

// Shift held or not, as the thread's keyboard state tells GetKeyState.
void hold_shift(bool down)
{
    // The current states are read first so that the other keys keep theirs; 0x80 is the bit that
    // marks a key as down. The change holds for the calling thread alone, so this has to be called
    // on the test's thread, which runs the commands, and not from a driver's script.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

class SelectionCommands : public ::testing::Test {
protected:
    void SetUp() override { program().catalog = window_.demo_catalog(); }
    // Runs while the main window still stands. Shift is released here because the keyboard state
    // belongs to the thread and would carry over into the next test.
    void TearDown() override
    {
        hold_shift(false);
        CloseListWindow();
        program().list_modified = false;
    }

    // Every type and speed and a duty that the sample catalog's pumps meet.
    void criteria_with_results()
    {
        for (const auto& type : program().catalog->get_pump_types()) criteria().select_pump_type(type, true);
        for (const auto speed : program().catalog->get_speeds()) criteria().select_speed(speed, true);
        // Flow 300 and head 60, the same duty the first test types into the sheet.
        criteria().set_design_point_criteria(300, 60, 0, 0, 1);
    }

    app_test::ProgramWindow window_;
};

// The texts of one grid column from top to bottom. Data rows count from 1, so the result's index 0
// is row 1.
std::vector<std::string> column_texts(int column)
{
    const HWND g = program().selection_grid;
    std::vector<std::string> texts;
    for (int row = 1; row <= grid::row_count(g); ++row) texts.push_back(grid::cell_text(g, column, row));
    return texts;
}

} // namespace

TEST_F(SelectionCommands, DesignPointSearchFillsTheListWithTheSearchResultsSorted)
{
    modal_driver driver([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        const HWND page = d.page(sheet);
        d.type(page, IDC_FLOW, "300");
        d.type(page, IDC_HEAD, "60");
        // Sort column 16: grid column 17, the non-overloading power, lowest first.
        d.choose(page, IDC_SORT, 15);
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    // Sent, so it returns after the whole command: sheet, search and filled list.
    SendMessageA(program().main_window, WM_COMMAND, IDM_DESIGN_POINT, 0);
    driver.join();

    // Repeats the search with the criteria the sheet left behind, so the list is held against the
    // search itself and not against fixed pump names.
    const auto expected = tdr::pump_catalog::search::pump_search().search(*program().catalog, criteria());
    // At least two results are needed for the sort check below to mean anything.
    ASSERT_GT(expected.size(), 1u);
    const auto& listed = SelectionList().Results();
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(listed[i].pump, expected[i].pump) << i;

    const HWND g = program().selection_grid;
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(grid::row_count(g), static_cast<int>(expected.size()));
    // The sixteenth entry of the choice, index 15, is stored as column 16, counted from 1.
    EXPECT_EQ(criteria().get_sort_column(), 16);
    const auto powers = column_texts(17);
    for (std::size_t i = 0; i < powers.size(); ++i) {
        // A blank cell would read as 0 and slip through the order check, so the powers must also
        // be positive.
        EXPECT_GT(std::atof(powers[i].c_str()), 0) << "row " << i + 1;
        if (i > 0) {
            EXPECT_LE(std::atof(powers[i - 1].c_str()), std::atof(powers[i].c_str())) << "row " << i + 1;
        }
    }
    EXPECT_TRUE(grid::is_row_selected(g, 1));
    EXPECT_EQ(grid::selected_row_count(g), 1);
    EXPECT_TRUE(program().list_modified);
    EXPECT_TRUE(app_test::save_screenshot(program().main_window, "main_window_with_list.png"));
}

TEST_F(SelectionCommands, ShiftSearchesAtOnceOnlyWithADesignFlow)
{
    // Shift stays down for both halves, so the design point is what makes the difference between
    // them.
    hold_shift(true);
    // Without a design point the sheet opens as usual.
    int result = 0;
    {
        modal_driver driver([](modal_driver& d) {
            const HWND sheet = d.sheet();
            ASSERT_NE(sheet, nullptr);
            d.press_cancel(sheet);
        });
        result = OnSelectionCommand(program().main_window, IDM_DESIGN_POINT);
    }
    EXPECT_EQ(result, 1);
    // Cancelling must leave no trace: no grid, and the list not marked as modified. The command
    // still returns 1, as it does after a search.
    EXPECT_EQ(program().selection_grid, nullptr) << "a cancelled sheet searches nothing";
    EXPECT_FALSE(program().list_modified);

    criteria_with_results();
    {
        // The driver waits for a sheet and expects none; the search runs straight from the
        // criteria.
        modal_driver driver([](modal_driver& d) { EXPECT_EQ(d.sheet(1000), nullptr) << "no sheet"; });
        result = OnSelectionCommand(program().main_window, IDM_DESIGN_POINT);
    }
    EXPECT_EQ(result, 1);
    ASSERT_NE(program().selection_grid, nullptr);
    EXPECT_GT(SelectionList().GetCount(), 0);
    EXPECT_TRUE(program().list_modified);
}

TEST_F(SelectionCommands, ASearchWithoutResultsSaysSoAndAsksForTheSheetAgain)
{
    criteria_with_results();
    // Far beyond every fixed-speed pump of the catalog.
    criteria().select_pump_type("Variable Speed", false);
    criteria().set_design_point_criteria(50000, 5000, 0, 0, 1);
    std::string message;
    modal_driver driver([&](modal_driver& d) {
        const auto box = d.wait_for_message();
        message = box.text;
        d.answer(box, IDOK);
    });
    const int result = OnSelectionCommand(program().main_window, IDM_SEARCH_AGAIN);
    // Taken before anything dispatches it: it would open the sheet.
    MSG posted = {};
    // The filter takes WM_COMMAND alone and PM_REMOVE takes it off the queue, so the posted
    // request can be read here and is not carried out later.
    const bool again = PeekMessageA(&posted, program().main_window, WM_COMMAND, WM_COMMAND, PM_REMOVE) != 0;
    driver.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(message, text_of(265));
    EXPECT_TRUE(again);
    EXPECT_EQ(LOWORD(posted.wParam), IDM_DESIGN_POINT);
    EXPECT_EQ(program().selection_grid, nullptr);
    // The search counts as a change to the list even though it found nothing and no grid was made.
    EXPECT_TRUE(program().list_modified);
}

TEST_F(SelectionCommands, WhatFollowsTheSystemDataSheet)
{
    // An outcome of the sheet with what FinishSystemData returns for it, whether the grid is still
    // there afterwards, and whether the list counts as modified.
    struct Case {
        int outcome;
        int result;
        bool list_stays;
        bool modified;
    };
    const Case cases[] = {
        {OUTCOME_NOTHING, 2, true, false},       {OUTCOME_FLUID_UNCHANGED, 8, true, false},
        {OUTCOME_CURVES_ONLY, 1, true, true},    {OUTCOME_REEVALUATE, 1, true, true},
        {OUTCOME_SEARCH, 1, false, true},
    };
    criteria_with_results();
    for (const Case& c : cases) {
        // A fresh list for each case, so that no case depends on what the one before did to it.
        SelectionList().RunSearch(program().main_window);
        ASSERT_NE(program().selection_grid, nullptr);
        // Cleared after the search, so that the flag read below can come from FinishSystemData
        // alone.
        program().list_modified = false;
        EXPECT_EQ(FinishSystemData(c.outcome), c.result) << c.outcome;
        EXPECT_EQ(program().selection_grid != nullptr, c.list_stays) << c.outcome;
        EXPECT_EQ(program().list_modified, c.modified) << c.outcome;
    }
    // Without a list there is nothing to refill or close.
    CloseListWindow();
    // The return value is 1 as with a list, and no grid is created.
    EXPECT_EQ(FinishSystemData(OUTCOME_REEVALUATE), 1);
    EXPECT_EQ(program().selection_grid, nullptr);
}

TEST_F(SelectionCommands, ReevaluatingRewritesTheRowsInTheNewUnits)
{
    criteria_with_results();
    SelectionList().RunSearch(program().main_window);
    ASSERT_NE(program().selection_grid, nullptr);
    const double feet = std::atof(grid::cell_text(program().selection_grid, 10, 1).c_str());
    // The new unit is set after the assertions, since an ASSERT that left the test later would
    // skip the line that sets the old one back.
    ASSERT_GT(feet, 0);
    program().units->SetUserUnit(HEAD, 9);
    FinishSystemData(OUTCOME_REEVALUATE);
    const double metres = std::atof(grid::cell_text(program().selection_grid, 10, 1).c_str());
    // Column 10 shows the head. A head of 60 feet should turn into 18.288 metres, give or take
    // 0.6, which leaves room for the rounding of the shown text.
    EXPECT_NEAR(metres, feet * 0.3048, 0.01 * feet);
    // Back to feet, so that the metres do not reach whatever uses these units next.
    program().units->SetUserUnit(HEAD, 8);
}

TEST_F(SelectionCommands, WithoutACatalogNothingOpens)
{
    program().catalog = std::make_shared<tdr::pump_catalog::CPumpCatalog>();
    // Starts at a value the command is not expected to give, so the 0 checked below comes from the
    // call. The other tests get 1 once a catalog is present.
    int result = -1;
    {
        // Whatever the open-catalog command shows is cancelled.
        modal_driver driver([](modal_driver& d) { d.wait_for_message(3000); });
        result = OnSelectionCommand(program().main_window, IDM_DESIGN_POINT);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(program().selection_grid, nullptr);
}

TEST_F(SelectionCommands, OtherCommandsDoNothing)
{
    program().catalog = std::make_shared<tdr::pump_catalog::CPumpCatalog>();
    // No driver runs here: a command that opened a modal sheet would leave the test standing. The
    // return value is 1 even with an empty catalog.
    for (int command : {30, 32, 39, 43, 909})
        EXPECT_EQ(OnSelectionCommand(program().main_window, command), 1) << command;
}

TEST_F(SelectionCommands, AnAirOperatedCatalogAsksForItsFluidFirst)
{
    program().catalog = window_.air_catalog();
    struct Case {
        bool confirm_fluid;
        bool design_point_sheet;
    };
    // Confirming the System Data sheet goes on to the air-operated design point page;
    // cancelling it cancels the whole command.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        int result = 0;
        bool design_point_seen = false;
        {
            modal_driver driver([&](modal_driver& d) {
                const HWND fluid = d.sheet();
                ASSERT_NE(fluid, nullptr);
                const HWND page = d.page(fluid);
                EXPECT_NE(GetDlgItem(page, IDC_FLUID_TABLES), nullptr) << "the fluid page comes first";
                EXPECT_EQ(GetDlgItem(page, IDC_NPSHA), nullptr) << "an air-operated pump has no NPSH";
                if (c.confirm_fluid)
                    d.press_ok(fluid);
                else
                    d.press_cancel(fluid);
                // The fluid sheet must be gone before the next one is looked for, or it could be
                // taken for it.
                ASSERT_TRUE(d.closed(fluid));
                // Waits longer where a sheet should come. Where none should, the whole wait is
                // spent, so it is kept short.
                const HWND next = d.sheet(c.design_point_sheet ? 10000 : 1000);
                design_point_seen = next != nullptr && next != fluid;
                if (design_point_seen) {
                    EXPECT_NE(GetDlgItem(d.page(next), IDC_MAX_AIR_PRESSURE), nullptr);
                    // Cancelled too, so no search runs in either case and the list must stay
                    // unmodified.
                    d.press_cancel(next);
                }
            });
            result = OnSelectionCommand(program().main_window, IDM_DESIGN_POINT);
        }
        EXPECT_EQ(result, 1);
        EXPECT_EQ(design_point_seen, c.design_point_sheet) << c.confirm_fluid;
        EXPECT_FALSE(program().list_modified);
    }
}

namespace {
// Called for one window after another: TRUE goes on to the next, FALSE stops at the first visible
// window with this title. Hidden windows are passed over, and `result` is left alone when nothing
// matches.
BOOL CALLBACK find_manual_select(HWND window, LPARAM result)
{
    char title[64] = "";
    GetWindowTextA(window, title, sizeof title);
    if (!IsWindowVisible(window) || std::string(title) != "Manual Select") return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
}
} // namespace

TEST_F(SelectionCommands, CancellingAnAirCatalogsFluidSheetOpensNoManualSelect)
{
    program().catalog = window_.air_catalog();
    // Taken here because the script runs on the driver's thread, where the same call would give
    // that thread's id and the dialog would not be found.
    const DWORD test_thread = GetCurrentThreadId();
    // The Manual Select dialog of the test thread, if one is shown.
    auto manual_select = [test_thread] {
        HWND found = nullptr;
        EnumThreadWindows(test_thread, find_manual_select, reinterpret_cast<LPARAM>(&found));
        return found;
    };
    bool manual_seen = false;
    int result = 0;
    {
        modal_driver driver([&](modal_driver& d) {
            const HWND fluid = d.sheet();
            ASSERT_NE(fluid, nullptr);
            EXPECT_NE(GetDlgItem(d.page(fluid), IDC_FLUID_TABLES), nullptr) << "the fluid page comes first";
            d.press_cancel(fluid);
            ASSERT_TRUE(d.closed(fluid));
            // Looks every 50 ms for up to 1500 ms and stops as soon as the dialog is seen. That no
            // dialog appears can be shown only by waiting out the full time.
            for (int waited = 0; waited < 1500 && !manual_seen; waited += 50) {
                if (const HWND dialog = manual_select()) {
                    manual_seen = true;
                    // Closes a dialog that should not be there, so the command returns and the
                    // test fails on its expectation instead of hanging.
                    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
                }
                Sleep(50);
            }
        });
        result = OnSelectionCommand(program().main_window, IDM_MANUAL_SELECT);
    }
    // Cancelling counts as handled, the same 1 as for a finished command; the checks below show
    // that nothing was added to the list.
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(manual_seen);
    EXPECT_FALSE(program().list_modified);
    EXPECT_EQ(SelectionList().GetCount(), 0);
}

} // namespace selection_commands_test

// The Resistance Curves page of the System Data sheet, opened for real and driven through its
// point grid, its buttons and its curve list.
#include "modal_driver.h"
#include "program.h"
#include "program_fixture.h"
#include "resistance_curves_page.h"
#include "search_sheet.h"
#include "search_sheet_fixture.h"
#include "selection_list.h"

#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/tdrgraph/graph_edit.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <vector>

namespace resistance_curves_page_test {

using app_test::criteria;
using app_test::modal_driver;
using app_test::text_of;

namespace {

// Counted from 0, the page the sheet opens on; the fixture turns the sheet to any other index
// before the script runs.
constexpr int CURVES_PAGE = 3;

struct Column {
    std::vector<double> values;
};

// Rows as the user leaves them in the grid; the grid then tells the page.
void enter_rows(HWND page, std::vector<double> flows, std::vector<double> heads)
{
    const HWND grid = GetDlgItem(page, IDC_CURVE_POINTS);
    // A column travels as a pointer, a row count and the value that stands for a blank cell, here
    // -1. The pointers go into this function's own copies of the vectors, which outlive the sends
    // below.
    graph_edit_values f = {flows.data(), static_cast<int>(flows.size()), -1.0};
    graph_edit_values h = {heads.data(), static_cast<int>(heads.size()), -1.0};
    // The wParam names the column: 0 for the flows, 1 for the heads. `column` reads them back
    // under the same numbers.
    SendMessageA(grid, WM_USER + 105, 0, reinterpret_cast<LPARAM>(&f));
    SendMessageA(grid, WM_USER + 105, 1, reinterpret_cast<LPARAM>(&h));
    NMHDR header = {grid, IDC_CURVE_POINTS, kGraphEditCommitted};
    SendMessageA(page, WM_NOTIFY, IDC_CURVE_POINTS, reinterpret_cast<LPARAM>(&header));
}

// Reads the first five rows of a column, 0 for flows and 1 for heads. The buffer starts at -1 and
// -1 is also the blank value, so a row without a number reads -1 whether or not the grid writes to
// it.
std::vector<double> column(HWND page, int index)
{
    std::vector<double> values(5, -1.0);
    graph_edit_values read = {values.data(), 5, -1.0};
    SendDlgItemMessageA(page, IDC_CURVE_POINTS, WM_USER + 104, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&read));
    return values;
}

// Index 0 is the primary curve and 1 to 4 are "Curve 1" to "Curve 4", the same indexes as in the
// criteria. LB_SETCURSEL sends no notification, so LBN_SELCHANGE follows by hand; without it the
// page would not learn of the switch.
void choose_curve(HWND page, int index)
{
    SendDlgItemMessageA(page, IDC_CURVE_LIST, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_CURVE_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_CURVE_LIST)));
}

// A copy of the stored points. An index past the stored curves gives no points, so a test can ask
// for a curve whether or not the page has made room for it.
std::vector<Point> curve_points(std::size_t index)
{
    const auto& curves = criteria().get_resistance_curves();
    return index < curves.size() ? curves[index].GetControlPoints() : std::vector<Point>();
}

class ResistanceCurvesPage : public ::testing::Test {
protected:
    // The member `window_` is built before this body runs, so the program already stands when its
    // catalog is replaced. The curves are cleared because the tests count on starting from none.
    ResistanceCurvesPage()
    {
        program().catalog = window_.demo_catalog();
        criteria().get_resistance_curves().clear();
    }
    // Runs before `window_` is destroyed, so the list and the costs are put back while the program
    // still stands. The costs may be absent, hence the check before they are reset.
    ~ResistanceCurvesPage() override
    {
        CloseListWindow();
        if (program().life_cycle_cost) *program().life_cycle_cost = CLifeCycleCost();
    }

    // Returns once the script has closed the sheet; the outcome in the data tells what the sheet's
    // changes call for.
    SheetData run(const std::function<void(modal_driver&, HWND sheet, HWND page)>& script)
    {
        return window_.run_system_data_sheet(CURVES_PAGE, script);
    }

    app_test::ProgramWindow window_;
};

TEST_F(ResistanceCurvesPage, AnEmptyCurveShowsOneZeroRowAndStoresNothing)
{
    const SheetData data = run([](modal_driver& d, HWND sheet, HWND page) {
        EXPECT_EQ(d.items(page, IDC_CURVE_LIST),
                  (std::vector<std::string>{text_of(532), "Curve 1", "Curve 2", "Curve 3", "Curve 4"}));
        // The zero row is display only: the grid shows flow 0 and head 0, yet the loop at the end
        // finds no point stored for any of the five curves.
        EXPECT_EQ(column(page, 0)[0], 0);
        EXPECT_EQ(column(page, 1)[0], 0);
        EXPECT_EQ(column(page, 0)[1], -1) << "one row only";
        d.screenshot(sheet, "resistance_curves_page.png");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data.outcome, OUTCOME_FLUID_UNCHANGED) << "no curve changed";
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(curve_points(i).empty()) << i;
}

TEST_F(ResistanceCurvesPage, TwoRowsAreRefusedButMakeASecondOrderCurve)
{
    const SheetData data = run([](modal_driver& d, HWND sheet, HWND page) {
        // Two points, flow 0 at head 30 and flow 200 at head 80: too few for OK to accept, but
        // enough for the second-order button.
        enter_rows(page, {0, 200}, {30, 80});
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_SECOND_ORDER)));
        d.press_ok(sheet);
        const auto box = d.wait_for_message();
        EXPECT_EQ(box.text, text_of(233));
        // The message must be answered before the sheet can be looked at again; that it is still
        // open afterwards shows that OK was refused and not merely delayed.
        d.answer(box, IDOK);
        EXPECT_FALSE(d.closed(sheet, 300));

        d.click(page, IDC_SECOND_ORDER);
        const std::vector<double> flows = column(page, 0);
        const std::vector<double> heads = column(page, 1);
        EXPECT_EQ(flows[0], 0);
        EXPECT_NEAR(heads[0], 30, 1e-6) << "the static head is the first row's head";
        // The test does not fix which row the flow of 200 lands in, so it searches all five. If no
        // row has that flow, `through` stays false and the test fails. The head may be off by less
        // than 0.05.
        bool through = false;
        for (std::size_t i = 0; i < 5; ++i)
            if (std::abs(flows[i] - 200) < 1e-6) through = std::abs(heads[i] - 80) < 0.05;
        EXPECT_TRUE(through) << "the curve passes the second row";
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data.outcome, OUTCOME_REEVALUATE) << "the fluid page had set its outcome before";
    const auto points = curve_points(0);
    // The button has filled in enough points for the same OK that was refused before; with ASSERT,
    // points[0] is not read from an empty vector.
    ASSERT_GE(points.size(), 3u);
    EXPECT_NEAR(points[0].y, 30, 1e-6);
}

TEST_F(ResistanceCurvesPage, RowsAfterABlankFlowAreIgnoredAndSwitchingStoresUnchecked)
{
    const SheetData data = run([](modal_driver& d, HWND sheet, HWND page) {
        // The fourth row has a head of 70 but a blank flow, so three points should remain: 0/20,
        // 100/40 and 150/60.
        enter_rows(page, {0, 100, 150, -1}, {20, 40, 60, 70});
        choose_curve(page, 1);
        EXPECT_TRUE(d.no_message()) << "switching curves checks nothing";
        EXPECT_EQ(column(page, 0)[0], 0) << "curve 1 is empty";
        // Two rows would be refused by OK if this curve were on display, as the test above shows.
        // Leaving it for the primary curve stores them without a message.
        enter_rows(page, {0, 50}, {10, 30});
        choose_curve(page, 0);
        // The primary curve comes back from what the first switch stored, so its third row is
        // there and its fourth is blank in the head column too.
        EXPECT_EQ(column(page, 0)[2], 150);
        EXPECT_EQ(column(page, 1)[3], -1) << "the head without a flow was dropped";
        // OK passes although curve 1 holds two points, because the primary curve with its three is
        // the one on display.
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    const auto first = curve_points(0);
    ASSERT_EQ(first.size(), 3u) << "the rows up to the blank flow";
    EXPECT_EQ(first[2].x, 150);
    EXPECT_EQ(curve_points(1).size(), 2u) << "stored without the count check";
    EXPECT_EQ(data.outcome, OUTCOME_REEVALUATE);
}

TEST_F(ResistanceCurvesPage, CancelRestoresEveryCurve)
{
    std::vector<Point> kept = {{0, 20}, {100, 40}, {200, 90}};
    // Only the primary curve exists beforehand, so Cancel has to take back added curves as well as
    // changed points.
    criteria().get_resistance_curves().resize(1);
    criteria().get_resistance_curves()[0].SetPointVector(&kept);
    run([](modal_driver& d, HWND sheet, HWND page) {
        // Three kinds of change are made before Cancel: the primary curve is cleared, curve 2 gets
        // points, and the switch to curve 3 makes the page store them.
        d.click(page, IDC_CLEAR_CURVE);
        choose_curve(page, 2);
        enter_rows(page, {0, 100, 200}, {5, 10, 20});
        choose_curve(page, 3);
        d.press_cancel(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    // A size of 1 shows that the entries made for curve 2 are gone; the primary curve has its
    // three points again.
    ASSERT_EQ(criteria().get_resistance_curves().size(), 1u);
    EXPECT_EQ(curve_points(0).size(), 3u);
}

TEST_F(ResistanceCurvesPage, ABadSystemFileIsNamedAndChangesNothing)
{
    const std::string path = window_.folder.file("broken.src");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // page tries to read it.
    std::ofstream(path, std::ios::binary) << "not a system curve\r\n";
    run([&](modal_driver& d, HWND sheet, HWND page) {
        // Posted, because the click opens a modal file dialog: a sent message would not return
        // until that dialog closed, and the script could not fill it in.
        PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_IMPORT_CURVE, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_IMPORT_CURVE)));
        const HWND open = d.wait_for_message().window;
        ASSERT_NE(open, nullptr);
        // The path is written to two controls. Setting the text of an id the dialog lacks just
        // fails, so there is no need to find out which one it has.
        SetDlgItemTextA(open, 0x47C, path.c_str());
        SetDlgItemTextA(open, 0x480, path.c_str());
        PostMessageA(open, WM_COMMAND, IDOK, 0);
        // Without waiting for the file dialog to go, the next wait could pick it up again instead
        // of the error message.
        ASSERT_TRUE(d.closed(open));
        const auto box = d.wait_for_message();
        EXPECT_NE(box.text.find(path), std::string::npos) << box.text;
        // A result of 0 means the text begins with this sentence; the path is looked for anywhere
        // in it.
        EXPECT_EQ(box.text.rfind("The file could not be opened", 0), 0u) << box.text;
        d.answer(box, IDOK);
        EXPECT_EQ(column(page, 0)[1], -1) << "the grid stays";
        d.press_cancel(sheet);
    });
}


TEST_F(ResistanceCurvesPage, LoadsOnAChangedCurveRunOnItsNewPoints)
{
    // Each load keeps a copy of its curve: one runs on the primary curve, which stays, one on
    // curve 1, which the page changes. A list saved now opens with the changed curve under it.
    const std::vector<Point> primary = {{0, 20}, {100, 40}, {200, 90}};
    const std::vector<Point> second = {{0, 10}, {100, 30}, {200, 60}};
    auto& curves = criteria().get_resistance_curves();
    // Sized before the addresses of its elements are handed to the loads, since a later growth
    // could move them.
    curves.resize(2);
    curves[0].SetPointVector(&primary);
    curves[1].SetPointVector(&second);
    // The program's own cost object, so the page meets these loads when OK is pressed; the
    // fixture's destructor empties it again.
    CLifeCycleCost& cost = *program().life_cycle_cost;
    cost = CLifeCycleCost();
    for (int i = 0; i < 2; ++i) {
        CEnergyLoad load;
        // The loads differ in flow, 100 and 150, and in curve: load 0 takes curves[0], load 1
        // takes curves[1].
        load.flow = 100 + 50 * i;
        load.hours = 1000;
        load.cost_per_kwh = 0.1;
        load.set_resistance_curve(&curves[static_cast<std::size_t>(i)]);
        cost.set_load(load, i);
    }
    run([](modal_driver& d, HWND sheet, HWND page) {
        choose_curve(page, 1);
        // Changes two heads of curve 1, from 30 to 35 and from 60 to 75; the flows stay.
        enter_rows(page, {0, 100, 200}, {10, 35, 75});
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    // Load 0 must keep the primary points untouched, while load 1 must have the new heads 35 and
    // 75.
    const std::vector<std::vector<Point>> expected = {primary, {{0, 10}, {100, 35}, {200, 75}}};
    ASSERT_EQ(cost.get_load_count(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto own = cost.get_load(i)->get_resistance_curve();
        ASSERT_NE(own, nullptr);
        const auto points = own->GetControlPoints();
        // The sizes are asserted first, so the loop below cannot read past the end of the expected
        // points.
        ASSERT_EQ(points.size(), expected[i].size());
        for (std::size_t p = 0; p < points.size(); ++p) {
            EXPECT_EQ(points[p].x, expected[i][p].x);
            EXPECT_EQ(points[p].y, expected[i][p].y);
        }
    }
}

} // namespace

} // namespace resistance_curves_page_test

// The selection list in the main window as start-up makes it: the design-point search filling
// it, its rows, sorting, selection, column settings and the commands of its menus.
#include "main_window.h"
#include "main_window_fixture.h"
#include "program.h"
#include "program_fixture.h"
#include "resource.h"
#include "selection_list.h"
#include "selection_list_ids.h"
#include "startup.h"
#include "waiting.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/grid.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/catalog/srcfactory.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/ini_file.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/testing/pixels.h>
#include <tdr/utility/testing/screenshot.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

namespace selection_list_test {

namespace fs = std::filesystem;
namespace grid = tdr::gui::grid;
using tdr::pump_catalog::CPump;

namespace {

using app_test::drawn_width;
using app_test::pump_messages;

// Deals with the modal windows of this thread while the test thread sits in their loop: each
// tick hands the visible dialog (message boxes included) to the handler.
std::function<void(HWND)> on_dialog;
// SetTimer gets no window, so each WM_TIMER reaches this procedure through whatever message loop
// of the thread dispatches it, including the private loop of a modal dialog or message box. That
// is how a test acts while its own call is still blocked. It can run several times for one dialog,
// and it does nothing once on_dialog is empty.
void CALLBACK modal_tick(HWND, UINT, UINT_PTR, DWORD)
{
    const HWND dialog = app_test::thread_dialog();
    if (dialog != nullptr && on_dialog) on_dialog(dialog);
}
// Answers dialogs for as long as the object lives. It must be made before the call that opens the
// dialog and outlive that call, or the test thread stays in the dialog's loop. Use one at a time:
// on_dialog is shared, so a second object would replace the first one's handler and clear it on
// leaving.
class modal_handler {
public:
    explicit modal_handler(std::function<void(HWND)> handler)
    {
        on_dialog = std::move(handler);
        // Without a window Windows ignores the id passed in and returns a new one, which KillTimer
        // needs later.
        timer_ = SetTimer(nullptr, 0, 50, modal_tick);
    }
    ~modal_handler()
    {
        // KillTimer does not take back a WM_TIMER already in the queue. Emptying on_dialog as well
        // makes such a late tick do nothing, instead of calling a handler whose captured locals
        // are gone.
        KillTimer(nullptr, timer_);
        on_dialog = nullptr;
    }

private:
    UINT_PTR timer_;
};

// The text of a message box: its static control with id 0xFFFF.
std::string message_text(HWND box) { return app_test::window_text(GetDlgItem(box, 0xFFFF)); }

// SetUp calls this for each test, and some tests then change the catalog they got, by adding an
// air pump or by emptying its critic factories.
std::shared_ptr<tdr::pump_catalog::CPumpCatalog> demo_catalog()
{
    return tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_PROGRAM_DIR) + "\\Samples\\DEMO.PMP", true);
}

// Reads the leading number of a cell and ignores what follows. Text without a number, such as "
// ---", gives 0, so callers skip those cells before they compare values.
double number(const std::string& text) { return std::atof(text.c_str()); }

// A pump whose curve is published for a supply air pressure: it makes its catalog an air one.
std::shared_ptr<CPump> air_pump()
{
    // Only the basis of the one curve matters here: an air supply pressure of 80. The hydraulics
    // must be complete before they go into the container, and the container before it goes into
    // the pump.
    auto container = std::make_shared<tdr::pump_catalog::pumps::air_pressure_curve_container>();
    tdr::pump_catalog::calcs::pump_hydraulics h;
    h.Curves.emplace_back(std::make_shared<tdr::pump_catalog::calcs::AirPressureCurveType>(UnitValue<PRESSURE>(0, 80.0), ""),
                          0, tdr::pump_catalog::calcs::curve_basis_geometry());
    container->set_hydraulics(h);
    auto pump = std::make_shared<CPump>();
    pump->set_curves(container);
    return pump;
}

// Gives each test the sample catalog, the default columns and no leftover results. The list, the
// criteria and the grid handle belong to the program and not to the fixture, so they have to be
// set and cleared by hand around each test.
class SelectionListWindow : public app_test::in_process_main_window {
protected:
    void SetUp() override
    {
        in_process_main_window::SetUp();
        // A fatal assertion in the base SetUp ends only that function. Without this check the
        // lines below would go on with a program that was not set up.
        if (HasFatalFailure()) return;
        program().catalog = demo_catalog();
        program().list_modified = false;
        // The list object outlives a test, so columns that an earlier test hid or resized would
        // otherwise still be in force here.
        SelectionList().Columns() = default_columns();
    }
    void TearDown() override
    {
        // The base takes down its part first. Then the grid handle and the results are cleared, so
        // that the next test begins with g() null and an empty list.
        in_process_main_window::TearDown();
        program().selection_grid = nullptr;
        SelectionList().ClearResults();
    }

    // Takes the columns of a newly made list, which are independent of the ini file and of what a
    // test did to the program's own list.
    static std::vector<ListColumn> default_columns() { return CSelectionListWindow().Columns(); }

    // Every type and speed of the catalog, the duty point in US gpm and ft.
    CPumpSelection& criteria(double gpm, double ft, int sort_column)
    {
        // This is the program's own criteria object, the one RunSearch works with. A test can
        // therefore go on changing it through the returned reference before it searches.
        CPumpSelection& c = *program().criteria;
        for (const auto& t : program().catalog->get_pump_types()) c.select_pump_type(t, true);
        for (auto s : program().catalog->get_speeds()) c.select_speed(s, true);
        // Flow and head count in the unit system in force at the call: the widths test passes 68
        // and 27.5 after switching to metric. The sort column counts from 0, one less than the
        // grid column it stands for.
        c.set_design_point_criteria(gpm, ft, 0, 0, sort_column);
        return c;
    }

    // Read anew on each use, because a search, a deletion or CloseListWindow can replace the grid
    // or leave none; a handle kept by a test could be stale.
    HWND g() const { return program().selection_grid; }
    std::string cell(int column, int row) const { return grid::cell_text(g(), column, row); }

    // The grid's rows in order: the user data of each.
    std::vector<long> row_indexes() const
    {
        // Row 0 is the header, so data rows start at 1. The user data is the index, from 0, of the
        // row's result in the list's vector; sorting moves the rows and leaves these numbers
        // pointing at the same results.
        std::vector<long> data;
        for (int r = 1; r <= grid::row_count(g()); ++r) data.push_back(grid::row_data(g(), r));
        return data;
    }

    // The middle of a header cell, in the grid's client coordinates.
    POINT header_point(int column) const
    {
        // Adds up the widths of the shown columns to the left, starting at column 0; hidden ones
        // take no room. The result holds for a grid that is not scrolled sideways.
        int x = 0;
        for (int c = 0; c < column; ++c)
            if (grid::column_shown(g(), c)) x += grid::column_width_in_pixels(g(), c);
        return {x + grid::column_width_in_pixels(g(), column) / 2, grid::row_height(g(), 0) / 2};
    }
    void click(POINT at)
    {
        // The two messages are handled before SendMessageA returns, but anything posted in the
        // meantime waits in the queue. Pumping delivers it, so that the effect of the click is
        // there when the caller looks.
        SendMessageA(g(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        SendMessageA(g(), WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        pump_messages();
    }

};

} // namespace

// In the stored text each column has one entry ending in a comma: T or F for shown and a width,
// first for ordinary catalogs and then for air ones. "T11T21," is shown in both, 11 wide in the
// first and 21 in the second.
TEST_F(SelectionListWindow, DefaultColumnsAreWrittenAndReadBack)
{
    // The defaults by hand, column by column.
    const std::string expected = "T16T16,T7T7,T17T17,T13T13,T13T13,F9F9,F5F5,T14F14,T11T21,F28T28,F16F16,F13F16,"
                                 "T8T18,T9F9,T12F12,T10F10,T15F15,T12F12,T8F8,T12F12,F15F15,F12F12,F22F22,F16F16,"
                                 "T20F20,T15T15,F17F17,T7F7,T8F8,";
    // Checks the hand-written text itself before anything is compared with it: 29 entries, commas
    // included, come to 188 characters.
    ASSERT_EQ(expected.size(), 188u);
    EXPECT_EQ(DefaultColumnsText(), expected);
    CSelectionListWindow& list = SelectionList();
    list.SaveColumns();
    EXPECT_EQ(tdr::utility::ini::read("Vortano", "Columns", program().ini_path.c_str()), expected);

    // Another list reads them back; a changed width survives the trip.
    list.Columns()[4].width = 21;
    list.SaveColumns();
    CSelectionListWindow other;
    // Set to a width that is neither the default nor the saved one, so the 21 expected below can
    // come only from the ini file.
    other.Columns()[4].width = 0;
    other.LoadColumns();
    EXPECT_EQ(ColumnsText(other.Columns()), ColumnsText(list.Columns()));
    EXPECT_EQ(other.Columns()[4].width, 21);
}

// Covers three shapes of the stored text: one much longer than the defaults, one whose last entry
// has no comma, and one that stops after the first column.
TEST_F(SelectionListWindow, ColumnsTextParsesShortLongAndUnendedValues)
{
    // Every column gets its own two widths, so a value that lands in the wrong column shows. One
    // entry is 15 characters, as in "F100000T200000,", and 29 of them make 435, well past the 256
    // checked below.
    std::string all_wide;
    for (int i = 0; i < LIST_COLUMN_COUNT; ++i) all_wide += "F" + std::to_string(100000 + i) + "T" + std::to_string(200000 + i) + ",";
    ASSERT_GT(all_wide.size(), 256u);
    // Without its last comma the final entry ends where the string ends, and must still be read.
    const std::string without_comma = DefaultColumnsText().substr(0, DefaultColumnsText().size() - 1);

    WritePrivateProfileStringA("Vortano", "Columns", all_wide.c_str(), program().ini_path.c_str());
    CSelectionListWindow wide;
    wide.LoadColumns();
    for (int i = 0; i < LIST_COLUMN_COUNT; ++i) {
        const ListColumn& c = wide.Columns()[static_cast<std::size_t>(i)];
        EXPECT_FALSE(c.visible) << i;
        EXPECT_EQ(c.width, 100000 + i);
        EXPECT_TRUE(c.airVisible) << i;
        EXPECT_EQ(c.airWidth, 200000 + i);
    }

    WritePrivateProfileStringA("Vortano", "Columns", without_comma.c_str(), program().ini_path.c_str());
    CSelectionListWindow unended;
    // Starts from the wide values instead of the defaults. An entry that LoadColumns skipped would
    // keep a width such as 200028 and fail the comparison.
    unended.Columns() = wide.Columns();
    unended.LoadColumns();
    EXPECT_EQ(ColumnsText(unended.Columns()), DefaultColumnsText());

    // One entry only: column 1; the others keep what they held.
    WritePrivateProfileStringA("Vortano", "Columns", "F30T31", program().ini_path.c_str());
    CSelectionListWindow single;
    single.LoadColumns();
    EXPECT_FALSE(single.Columns()[0].visible);
    EXPECT_EQ(single.Columns()[0].width, 30);
    EXPECT_TRUE(single.Columns()[0].airVisible);
    EXPECT_EQ(single.Columns()[0].airWidth, 31);
    // "F30T31," is as long as the default first entry "T16T16,", 7 characters, so from position 7
    // both texts hold columns 2 and up.
    EXPECT_EQ(ColumnsText(single.Columns()).substr(7), DefaultColumnsText().substr(7));
}

TEST_F(SelectionListWindow, SearchFillsTheListSortedWithTheFirstRowSelected)
{
    // 300 gpm at 60 ft, sorted by efficiency (sort column 12 is grid column 13).
    CPumpSelection& c = criteria(300, 60, 12);
    // The same search, run directly, gives the results in search order to hold the list against.
    const auto expected = tdr::pump_catalog::search::pump_search().search(*program().catalog, c);
    ASSERT_GE(expected.size(), 3u);

    SelectionList().RunSearch(program().main_window);
    pump_messages();
    ASSERT_NE(g(), nullptr);
    CSelectionListWindow& list = SelectionList();
    ASSERT_EQ(list.GetCount(), static_cast<int>(expected.size()));
    ASSERT_EQ(grid::row_count(g()), list.GetCount());
    EXPECT_TRUE(program().list_modified);

    // Each row shows the result its user data names; together they are the search's results.
    std::multiset<std::string> expected_sizes, shown_sizes;
    for (const auto& r : expected) expected_sizes.insert(r.pump->props.size);
    for (int r = 1; r <= list.GetCount(); ++r) {
        // Turns a grid row, counted from 1, into an index into the results, counted from 0.
        const int index = list.GetRowIndex(r);
        ASSERT_GE(index, 0);
        EXPECT_EQ(cell(4, r), list.GetResult(index).pump->props.size);
        // The results stay in search order even though the list was sorted; only the rows are
        // moved. That is why the index can be used directly in the expected vector.
        EXPECT_EQ(list.GetResult(index).pump, expected[static_cast<std::size_t>(index)].pump);
        shown_sizes.insert(cell(4, r));
    }
    EXPECT_EQ(shown_sizes, expected_sizes);

    // Every pump of the sample catalog has efficiencies: the duty's and the best one show as
    // numbers, none above the 86 per cent its best pump reaches.
    std::vector<int> with_duty;
    for (int r = 1; r <= list.GetCount(); ++r) {
        // A row without a duty point has no efficiency there, and number() would read its dashes
        // as 0. Only the remaining rows take part in the range and order checks.
        if (cell(10, r) == " ---") continue;
        with_duty.push_back(r);
        const double duty = number(cell(13, r)), best = number(cell(14, r));
        EXPECT_TRUE(duty > 0 && duty <= best) << cell(4, r) << ": " << cell(13, r) << " of " << cell(14, r);
        EXPECT_TRUE(best >= 40 && best <= 86.5) << cell(4, r) << ": " << cell(14, r);
    }
    ASSERT_GE(with_duty.size(), 3u);

    // Highest efficiency first; equal ones by size.
    for (std::size_t i = 1; i < with_duty.size(); ++i) {
        const int r = with_duty[i];
        const double above = number(cell(13, with_duty[i - 1])), here = number(cell(13, r));
        EXPECT_GE(above, here) << r;
        // The cells are rounded text, so equal here means equal as shown.
        if (above == here) {
            EXPECT_LE(cell(4, with_duty[i - 1]), cell(4, r)) << r;
        }
    }
    EXPECT_EQ(grid::first_selected_row(g()), 1);
    EXPECT_EQ(list.GetSelectedCount(), 1);
    // Rows outside the data, past the end or the header, give -1 and not an index that could be
    // used by mistake.
    EXPECT_EQ(list.GetRowIndex(list.GetCount() + 1), -1);
    EXPECT_EQ(list.GetRowIndex(0), -1);

    // A row with a duty point against the configured curve read at the design flow.
    int row = 1;
    while (row < list.GetCount() && cell(10, row) == " ---") ++row;
    // The search for a row stops at the last one even if no row has a duty point. The result is
    // then worked out again from the pump and its options, independently of the grid.
    const SelectionResult first = list.GetResult(list.GetRowIndex(row));
    const auto configured = first.pump->make_configured_pump(*first.configuration);
    // The curve wants cubic metres per second: 300 gallons of 0.003785411784 cubic metres a
    // minute, divided by 60, is about 0.0189.
    const auto q = tdr::pump_catalog::flow_quantity::from_value(300 * 3.785411784e-3 / 60);
    const auto& curve = configured.hydraulics.curve;
    std::string head, power;
    // The curve answers in metres and watts. Dividing by 0.3048 and by 746 gives the feet and
    // horsepower of the cells, and FormatNumber applies the rounding before the texts are
    // compared.
    FormatNumber(curve.head_at_flow(q, false, false)->value() / 0.3048, head);
    FormatNumber(curve.power_at_flow(q, false, false)->value() / 746.0, power);
    EXPECT_EQ(cell(10, row), head);
    EXPECT_EQ(cell(11, row), "300");
    const auto efficiency = curve.efficiency_at_flow(q, false, false);
    ASSERT_TRUE(efficiency);
    // Efficiency has a rounding of its own, taken from the pump, so FormatNumber is not used for
    // it.
    EXPECT_EQ(cell(13, row), first.pump->get_eff_rounder().round(*efficiency));
    EXPECT_EQ(cell(16, row), power);
    EXPECT_TRUE(app_test::save_screenshot(program().main_window, "selection_list.png"));
}

TEST_F(SelectionListWindow, HeadersNameTheUnitsOfTheirColumns)
{
    // The sample catalog at 300 US gpm and 90 ft of water, US units.
    criteria(300, 90, 12);
    SelectionList().RunSearch(program().main_window);
    pump_messages();
    ASSERT_NE(g(), nullptr);
    ASSERT_GE(SelectionList().GetCount(), 3);

    // Headers of the columns that have a unit, as an engineer reads them.
    const struct {
        int column;
        const char* header;
    } units[] = {{8, "Speed (rpm)"}, {9, "Dia (in)"},      {10, "Head (ft) @ 300 US gpm"}, {11, "Flow (US gpm)"},
                 {12, "Shutoff (ft)"}, {13, "Eff (%)"},     {14, "BEP (%)"},      {15, "NPSHr (ft)"},
                 {16, "Pwr (hp)"},     {17, "NOL Pwr (hp)"}, {18, "Motor (hp)"},  {23, "Pwr Max Curve (hp)"},
                 {24, "Pwr Limit (hp)"}, {25, "Min Flow (US gpm)"}, {26, "Sphere (in)"}, {27, "Bowl Size (in)"}};
    // Several of these columns, such as 11, 23 and 27, are hidden by default. Their headers must
    // be right all the same, since the user can show them later.
    for (const auto& u : units) EXPECT_EQ(cell(u.column, grid::header), u.header) << u.column;
    // These columns have no unit, so their headers must have no bracket at all.
    for (int c : {2, 3, 4, 5, 19, 28, 29}) EXPECT_EQ(cell(c, grid::header).find('('), std::string::npos) << c;

    EXPECT_TRUE(app_test::save_screenshot(program().main_window, "selection_list_headers.png"));
}

// Measures texts in pixels against the columns' pixel widths, for US and metric units, for the
// costs and for an air catalog. Changing a default width, a header text or a number format can
// make it fail.
TEST_F(SelectionListWindow, DefaultWidthsShowTheSampleCatalogsHeadersAndValuesWhole)
{
    CSelectionListWindow& list = SelectionList();
    // Each shown column's header, and with rows its cells, measured as the grid draws them: in
    // its own font, inside the right grid line and 2 pixels in from each side.
    auto expect_whole = [&](bool rows, const std::string& what) {
        // The font is asked from the grid, because text measured in another font would say nothing
        // about what fits.
        const HFONT font = reinterpret_cast<HFONT>(SendMessageA(g(), WM_GETFONT, 0, 0));
        const HDC dc = GetDC(g());
        // SaveDC and RestoreDC put the earlier font back before the device context is released, so
        // the grid's font does not stay selected in it.
        const int saved = SaveDC(dc);
        SelectObject(dc, font);
        TEXTMETRICA metrics = {};
        GetTextMetricsA(dc, &metrics);
        int checked = 0;
        // The preview is left out, as it holds a picture and no text to measure.
        for (int c = COL_PREVIEW + 1; c <= LIST_COLUMN_COUNT; ++c) {
            if (!grid::column_shown(g(), c)) continue;
            ++checked;
            // The 5 pixels are the margins of 2 on each side and 1 for the grid line.
            const int room = grid::column_width_in_pixels(g(), c) - 5;
            // Without rows the loop ends where it starts, at the header.
            const int last = rows ? grid::row_count(g()) : grid::header;
            for (int r = grid::header; r <= last; ++r) {
                const std::string text = cell(c, r);
                const int drawn = drawn_width(font, text);
                // The message gives the width to set, in average character widths rounded up. Text
                // 95 pixels wide with characters of 7 needs (95 + 5 + 6) / 7, which is 15 units.
                EXPECT_LE(drawn, room) << what << ", column " << c << " row " << r << ": \"" << text
                                       << "\" needs "
                                       << (drawn + 5 + metrics.tmAveCharWidth - 1) / metrics.tmAveCharWidth
                                       << " units";
            }
        }
        RestoreDC(dc, saved);
        ReleaseDC(g(), dc);
        // Hidden columns are skipped without failing, so the number measured is returned; callers
        // compare it with a minimum to show that the check did not pass on nothing.
        return checked;
    };

    // The sample catalog for 300 US gpm at 90 ft of water, and for about the same duty in metric units.
    const struct {
        int system;
        double flow, head;
        const char* name;
    } duties[] = {{US_UNITS, 300, 90, "selection_list_widths_us.png"},
                  {METRIC_UNITS, 68, 27.5, "selection_list_widths_metric.png"}};
    for (const auto& d : duties) {
        // The unit system has to change before criteria() is called, because the duty point is
        // given in the new units.
        program().units->SetUnitSystem(d.system, true);
        criteria(d.flow, d.head, 12);
        list.RunSearch(program().main_window);
        pump_messages();
        ASSERT_NE(g(), nullptr);
        ASSERT_GE(list.GetCount(), 3);
        EXPECT_TRUE(app_test::save_screenshot(program().main_window, d.name));
        EXPECT_GE(expect_whole(true, d.name), 17);

        // A column the user shows later has room for its header too.
        for (ListColumn& c : list.Columns()) c.visible = true;
        list.ApplyColumns();
        // Every column but the preview must have been measured. Only headers are checked here, not
        // the values of columns hidden by default.
        EXPECT_EQ(expect_whole(false, std::string(d.name) + " with every column"), LIST_COLUMN_COUNT - 1);
        list.Columns() = default_columns();
    }

    constexpr int energy = 20, energy_vfd = 21;
    // After a cost analysis, a year round at 300 US gpm and 12 cents a kWh on a system curve: the
    // energy columns show thousands of dollars, at fixed and at variable speed.
    program().units->SetUnitSystem(US_UNITS, true);
    CPumpSelection& costed = criteria(300, 90, 12);
    // The static head of 30 ft is also the one given to the curve below, which is made from the
    // duty of 300 US gpm at 90 ft.
    costed.set_static_head(UnitValue<HEAD>(8, 30.0));
    costed.get_resistance_curves() = {tdr::pump_catalog::catalog::make_src_curve(
        UnitValue<HEAD>(8, 90.0), UnitValue<FLOW>(0, 300.0), UnitValue<HEAD>(8, 200.0), UnitValue<HEAD>(8, 30.0), nullptr)};
    *program().life_cycle_cost = CLifeCycleCost();
    CEnergyLoad year;
    year.flow = 300;
    // 365 days of 24 hours.
    year.hours = 8760;
    year.cost_per_kwh = 0.12;
    // The load is given the address of an element in the vector. The analysis is therefore reset
    // further down before the vector is cleared.
    year.set_resistance_curve(&costed.get_resistance_curves()[0]);
    program().life_cycle_cost->set_load(year, 0);
    // The variable-speed column is hidden by default and would be skipped by the measuring.
    // Columns count from 1 and the vector from 0, hence the subtraction.
    list.Columns()[energy_vfd - 1].visible = true;
    list.RunSearch(program().main_window);
    pump_messages();
    ASSERT_NE(g(), nullptr);
    ASSERT_GE(list.GetCount(), 3);
    EXPECT_TRUE(tdr::testing::save_screenshot(program().main_window,
                                              std::string(VORTANO_GALLERY) + "\\vortano_selection_list_costs.png"));
    // A dollar sign shows that the analysis reached the cells; otherwise the width check could
    // pass on cells without costs.
    EXPECT_NE(cell(energy, 1).find('$'), std::string::npos) << cell(energy, 1);
    EXPECT_NE(cell(energy_vfd, 1).find('$'), std::string::npos) << cell(energy_vfd, 1);
    expect_whole(true, "after a cost analysis");
    *program().life_cycle_cost = CLifeCycleCost();
    // Curves, static head and columns go back to what they were, so that the air part below does
    // not run with the costed system.
    costed.get_resistance_curves().clear();
    costed.set_static_head(UnitValue<HEAD>(8, 0.0));
    list.Columns() = default_columns();

    // The headers of an air catalog, one air-operated pump being enough to make one.
    program().catalog->pumps.push_back(air_pump());
    ASSERT_TRUE(list.IsAirCatalog());
    // Adding a pump changes the kind of the catalog but not the headers already on the screen, so
    // they are set again. The rows still come from the earlier search, which is why only headers
    // are measured from here on.
    list.SetColumnHeaders();
    EXPECT_GE(expect_whole(false, "air catalog"), 7);
    for (ListColumn& c : list.Columns()) c.airVisible = true;
    list.ApplyColumns();
    expect_whole(false, "air catalog with every column");
}

TEST_F(SelectionListWindow, SearchWithoutResultsSaysSoAndAsksForTheSheetAgain)
{
    // No pump of the catalog runs at 1 rpm.
    CPumpSelection& c = criteria(300, 60, 0);
    // criteria() selected every speed, so these have to be taken out again before the one speed
    // without pumps goes in.
    for (auto s : program().catalog->get_speeds()) c.select_speed(s, false);
    c.select_speed(1, true);
    std::string said;
    {
        // RunSearch does not return until the message box is answered, so the handler must be in
        // place before the call.
        modal_handler answer([&](HWND box) {
            said = message_text(box);
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        SelectionList().RunSearch(program().main_window);
    }
    EXPECT_EQ(said, GetLanguage().GetStdString(265));
    EXPECT_EQ(g(), nullptr);
    EXPECT_EQ(SelectionList().GetCount(), 0);
    EXPECT_TRUE(program().list_modified);
    MSG posted;
    // The command is posted and not sent, so it is still in the queue after RunSearch. PM_REMOVE
    // takes it out, and the later message pumping does not act on it.
    ASSERT_TRUE(PeekMessageA(&posted, program().main_window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(posted.wParam), IDM_DESIGN_POINT);
}

// The order expected after a click on Speed is highest speed first, then size ascending, then
// diameter ascending among equal sizes.
TEST_F(SelectionListWindow, HeaderClicksSortAndMarkTheListModified)
{
    criteria(300, 60, 0);
    CSelectionListWindow& list = SelectionList();
    list.RunSearch(program().main_window);
    ASSERT_GE(list.GetCount(), 3);
    // Sort column 0 is the preview: catalog order stays.
    std::vector<long> catalog_order(static_cast<std::size_t>(list.GetCount()));
    for (std::size_t i = 0; i < catalog_order.size(); ++i) catalog_order[i] = static_cast<long>(i);
    EXPECT_EQ(row_indexes(), catalog_order);

    // The search itself sets the flag, so it is cleared to show that the click sets it.
    program().list_modified = false;
    click(header_point(COL_SPEED));
    EXPECT_TRUE(program().list_modified);
    for (int r = 2; r <= list.GetCount(); ++r) {
        const double above = number(cell(COL_SPEED, r - 1)), here = number(cell(COL_SPEED, r));
        EXPECT_GE(above, here) << r;
        if (above != here) continue;
        if (cell(COL_SIZE, r - 1) == cell(COL_SIZE, r)) {
            EXPECT_LE(number(cell(COL_DIAMETER, r - 1)), number(cell(COL_DIAMETER, r))) << r;
        } else {
            EXPECT_LT(cell(COL_SIZE, r - 1), cell(COL_SIZE, r)) << r;
        }
    }
    // Guards the checks above: they would also pass without any sorting if the catalog happened to
    // be in speed order.
    EXPECT_NE(row_indexes(), catalog_order);

    // The preview's header selects the first row and sorts nothing.
    const std::vector<long> before = row_indexes();
    // The first row may already be selected, so the selection is removed; only the click can then
    // bring it back.
    grid::clear_selection(g());
    click(header_point(COL_PREVIEW));
    EXPECT_EQ(row_indexes(), before);
    EXPECT_EQ(grid::first_selected_row(g()), 1);
}

TEST_F(SelectionListWindow, DeletingARowRenumbersTheRowsAfterIt)
{
    criteria(300, 60, 0);
    const auto found = tdr::pump_catalog::search::pump_search().search(*program().catalog, *program().criteria);
    ASSERT_GE(found.size(), 3u);
    CSelectionListWindow& list = SelectionList();
    // Deletes the first, the middle and the last row in turn, each from a new list of three.
    for (int deleted = 1; deleted <= 3; ++deleted) {
        CloseListWindow();
        for (int r = 0; r < 3; ++r) {
            list.AddResult(found[static_cast<std::size_t>(r)]);
            // No search runs here: AddResult and SetRow alone build the list and its grid. The
            // result goes in first, so that row r has a result r to point at; SetRow counts from
            // 0, while SelectRow and DeleteRow count from 1.
            list.SetRow(r, found[static_cast<std::size_t>(r)].pump);
        }
        ASSERT_EQ(row_indexes(), (std::vector<long>{0, 1, 2}));
        // Selects some other row: 2 when row 1 is to go, else 1. DeleteRow must then refuse, and
        // the list stays whole for the second try.
        list.SelectRow(deleted == 1 ? 2 : 1);
        EXPECT_FALSE(list.DeleteRow(deleted)) << "not selected";
        list.SelectRow(deleted);
        EXPECT_EQ(list.GetSelectedIndex(), deleted - 1);
        EXPECT_TRUE(list.DeleteRow(deleted));
        // Taking row 2 out of 0, 1, 2 leaves 0, 2, which no longer fits the shortened results; the
        // last row must become 1.
        EXPECT_EQ(row_indexes(), (std::vector<long>{0, 1})) << deleted;
    }
}

TEST_F(SelectionListWindow, DraggedWidthsAreStoredAtLeastTwoUnitsWide)
{
    criteria(300, 60, 0);
    CSelectionListWindow& list = SelectionList();
    list.RunSearch(program().main_window);
    ASSERT_NE(g(), nullptr);
    // A dragged width is rounded to whole units and then raised to at least 2: 7.6 becomes 8, 2.4
    // becomes 2, and 1.2 rounds to 1 and ends as 2.
    const struct {
        double dragged;
        int stored;
    } cases[] = {{1.2, 2}, {0.0, 2}, {7.6, 8}, {2.4, 2}};
    for (const auto& c : cases) {
        grid::set_column_width(g(), COL_TYPE, c.dragged);
        // The event names the column and the header row. It is handed to the list directly, after
        // the width was set, which is the state a finished drag leaves.
        grid::cell_event e = {COL_TYPE, 0};
        list.OnMessage(program().main_window, grid::GN_COLWIDTH, 1, reinterpret_cast<LPARAM>(&e));
        EXPECT_EQ(list.Columns()[COL_TYPE - 1].width, c.stored) << c.dragged;
        // The grid must take the stored width too, or the screen and the ini file would disagree.
        EXPECT_DOUBLE_EQ(grid::column_width(g(), COL_TYPE), c.stored) << c.dragged;
        const std::string saved = tdr::utility::ini::read("Vortano", "Columns", program().ini_path.c_str());
        // The entries of columns 1 and 2, "T16T16," and "T7T7,", take 12 characters, so column 3
        // starts at position 12. Its air width of 17 must not change with the ordinary one.
        EXPECT_EQ(saved.substr(12, 6), "T" + std::to_string(c.stored) + "T17,") << saved;
    }
}

TEST_F(SelectionListWindow, TheLastShownColumnStaysShown)
{
    criteria(300, 60, 0);
    CSelectionListWindow& list = SelectionList();
    list.RunSearch(program().main_window);
    // Writing to the vector changes nothing on the screen until ApplyColumns, so all columns can
    // be hidden for a moment without the refusal tested below.
    for (ListColumn& c : list.Columns()) c.visible = false;
    list.Columns()[COL_SIZE - 1].visible = true;
    list.ApplyColumns();
    int messages = 0;
    {
        // A posted message is delivered before a timer tick, so the OK closes the box before
        // another tick could count it twice.
        modal_handler answer([&](HWND box) {
            if (message_text(box) == GetLanguage().GetStdString(470)) ++messages;
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        });
        // A column's caption id also serves as the menu command that shows or hides it. Size is
        // the only column left, so this one must be refused.
        SendMessageA(program().main_window, WM_COMMAND, list.Columns()[COL_SIZE - 1].captionId, 0);
        EXPECT_TRUE(list.Columns()[COL_SIZE - 1].visible);
        // Showing another column is no problem; then hiding one is.
        SendMessageA(program().main_window, WM_COMMAND, list.Columns()[COL_TYPE - 1].captionId, 0);
        EXPECT_TRUE(list.Columns()[COL_TYPE - 1].visible);
        EXPECT_TRUE(grid::column_shown(g(), COL_TYPE));
        SendMessageA(program().main_window, WM_COMMAND, list.Columns()[COL_SIZE - 1].captionId, 0);
        EXPECT_FALSE(list.Columns()[COL_SIZE - 1].visible);
        EXPECT_FALSE(grid::column_shown(g(), COL_SIZE));
        // Type is now the only column shown, so Hide Column must be refused as well, which gives
        // the second message.
        SendMessageA(program().main_window, WM_COMMAND, IDM_HIDE_COLUMN, 0);
    }
    EXPECT_EQ(messages, 2);
    EXPECT_TRUE(list.Columns()[COL_TYPE - 1].visible);
}

TEST_F(SelectionListWindow, EfficiencySortsHighestFirstButAirConsumptionLowestFirst)
{
    criteria(300, 60, 0);
    CSelectionListWindow& list = SelectionList();
    list.RunSearch(program().main_window);
    ASSERT_GE(list.GetCount(), 3);
    auto efficiencies = [&] {
        // Rows without a duty point are left out; their dashes would read as 0 and spoil the
        // order.
        std::vector<double> shown;
        for (int r = 1; r <= list.GetCount(); ++r)
            if (cell(COL_EFFICIENCY, r) != " ---") shown.push_back(number(cell(COL_EFFICIENCY, r)));
        return shown;
    };
    list.SortByColumn(COL_EFFICIENCY);
    auto shown = efficiencies();
    ASSERT_GE(shown.size(), 3u);
    // Read backwards the values must ascend, which means highest first. The next check rules out a
    // list of equal values, which would count as sorted either way.
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
    EXPECT_LT(shown.back(), shown.front());

    // One air-operated pump makes an air catalog, whose column 13 is a consumption.
    program().catalog->pumps.push_back(air_pump());
    ASSERT_TRUE(list.IsAirCatalog());
    // The rows still show the same numbers as before; only the kind of the catalog has changed,
    // and with it the direction of the sort.
    list.SortByColumn(COL_EFFICIENCY);
    shown = efficiencies();
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_LT(shown.front(), shown.back());
}

TEST_F(SelectionListWindow, HeaderMenuListsTheColumnsAndHidesTheOneClicked)
{
    criteria(300, 60, 0);
    CSelectionListWindow& list = SelectionList();
    list.RunSearch(program().main_window);
    // A catalog's alias can be long; a menu item shows a bounded part of it.
    grid::set_block_text(g(), grid::cell_block(COL_CURVE, 0), std::string(100, 'x'));
    HMENU root = nullptr;
    // Row 0 asks for the header's menu. The list also remembers the column it was made for, and
    // the Hide Column command below acts on it.
    const HMENU menu = list.MakeContextMenu(COL_SPEED, 0, false, root);
    ASSERT_NE(menu, nullptr);
    const auto texts = app_test::menu_texts(menu);
    // Three commands and a separator come first, then one item for each column, hidden ones
    // included.
    ASSERT_EQ(texts.size(), 4u + LIST_COLUMN_COUNT);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4),
              (std::vector<std::string>{"Hide Column", "List Options...", "Column Help...", "-"}));
    EXPECT_EQ(texts[4 + COL_SPEED - 1], "Speed (rpm)");
    EXPECT_EQ(texts[4 + COL_CURVE - 1], std::string(63, 'x'));
    for (int c = 1; c <= LIST_COLUMN_COUNT; ++c) {
        // Items are found by position from 0: column c stands at 4 + c - 1, so Speed, column 8, is
        // at 11.
        const UINT state = GetMenuState(menu, static_cast<UINT>(4 + c - 1), MF_BYPOSITION);
        EXPECT_EQ((state & MF_CHECKED) != 0, grid::column_shown(g(), c)) << c;
        EXPECT_EQ(GetMenuItemID(menu, 4 + c - 1), static_cast<UINT>(list.Columns()[static_cast<std::size_t>(c - 1)].captionId));
    }
    // Destroying the root also destroys the popup inside it, so menu itself is not destroyed and
    // must not be used after this.
    DestroyMenu(root);
    ASSERT_TRUE(grid::column_shown(g(), COL_SPEED));
    SendMessageA(program().main_window, WM_COMMAND, IDM_HIDE_COLUMN, 0);
    EXPECT_FALSE(grid::column_shown(g(), COL_SPEED));
    EXPECT_FALSE(list.Columns()[COL_SPEED - 1].visible);

    // In an air catalog only the ten columns that exist there.
    program().catalog->pumps.push_back(air_pump());
    const HMENU air_menu = list.MakeContextMenu(COL_SIZE, 0, false, root);
    EXPECT_EQ(app_test::menu_texts(air_menu).size(), 4u + 10u);
    DestroyMenu(root);
}

TEST_F(SelectionListWindow, RowMenuGraysGraphForSeveralSelectedRows)
{
    criteria(300, 60, 0);
    CSelectionListWindow& list = SelectionList();
    list.RunSearch(program().main_window);
    // The rows of the block are selected together, so the menu below meets a selection of more
    // than one row.
    grid::select_block(g(), grid::row_block(2, 3));
    ASSERT_GT(list.GetSelectedCount(), 1);
    const struct {
        bool just_selected;
        bool graph_enabled;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        HMENU root = nullptr;
        // The same selection is tried with both values of just_selected. When it is true, Graph
        // stays enabled although several rows are selected.
        const HMENU menu = list.MakeContextMenu(COL_SIZE, 2, c.just_selected, root);
        EXPECT_EQ(app_test::menu_texts(menu), (std::vector<std::string>{"Graph...", "Print List...", "-", "Delete"}));
        EXPECT_EQ((GetMenuState(menu, IDM_GRAPH, MF_BYCOMMAND) & MF_GRAYED) == 0, c.graph_enabled) << c.just_selected;
        DestroyMenu(root);
    }
}

TEST_F(SelectionListWindow, ListOptionsShowsTheCheckedColumnsAndKeepsOneShown)
{
    criteria(300, 60, 0);
    CSelectionListWindow& list = SelectionList();
    list.RunSearch(program().main_window);
    // The handler is called again on each tick, so step records how far the dialogue has come: 0
    // the dialog is new, 1 OK was pressed with nothing checked, 2 the message box was answered, 3
    // two columns were chosen.
    int step = 0;
    std::string caption, said;
    // Both start with the value the test does not accept, so a handler that was never called
    // cannot pass.
    bool speed_checked = false, flow_box = true;
    {
        modal_handler answer([&](HWND dialog) {
            if (step == 0) {
                caption = app_test::window_text(GetDlgItem(dialog, IDC_COLUMN_BOX + COL_SPEED - 1));
                speed_checked = IsDlgButtonChecked(dialog, IDC_COLUMN_BOX + COL_SPEED - 1) == BST_CHECKED;
                flow_box = GetDlgItem(dialog, IDC_COLUMN_BOX + COL_FLOW - 1) != nullptr;
                app_test::save_screenshot(dialog, "list_options.png");
                // Sent and not posted, so the boxes are empty before the OK posted below is
                // handled.
                SendMessageA(dialog, WM_COMMAND, IDC_UNCHECK_ALL, 0);
                step = 1;
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            } else if (step == 1 && GetDlgItem(dialog, IDC_COLUMN_BOX) == nullptr) {
                said = message_text(dialog);  // the message box over the dialog
                step = 2;
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            } else if (step == 2 && GetDlgItem(dialog, IDC_COLUMN_BOX) != nullptr) {
                CheckDlgButton(dialog, IDC_COLUMN_BOX + COL_SIZE - 1, BST_CHECKED);
                CheckDlgButton(dialog, IDC_COLUMN_BOX + COL_STAGES - 1, BST_CHECKED);
                step = 3;
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            }
        });
        SendMessageA(program().main_window, WM_COMMAND, IDM_LIST_OPTIONS, 0);
    }
    EXPECT_EQ(caption, "Speed (rpm)");
    EXPECT_TRUE(speed_checked);
    EXPECT_FALSE(flow_box);
    EXPECT_EQ(said, GetLanguage().GetStdString(470));
    ASSERT_EQ(step, 3);
    // Exactly the two columns checked in the second round are shown.
    for (int c = 1; c <= LIST_COLUMN_COUNT; ++c)
        EXPECT_EQ(grid::column_shown(g(), c), c == COL_SIZE || c == COL_STAGES) << c;
    const std::string saved = tdr::utility::ini::read("Vortano", "Columns", program().ini_path.c_str());
    // Only the first letter of each entry turns to F. The air letters stay T, because the dialog
    // worked on the columns of an ordinary catalog.
    EXPECT_EQ(saved.substr(0, 12), "F16T16,F7T7,") << saved;
}

// Rows give each pump at the design flow (or, for a pump matched at the design head, at its own
// flow, which the Flow column then shows), the graph window at the duty point on the system
// curve: without a Flow column the Head header names the design flow, 300 US gpm here.
TEST_F(SelectionListWindow, FirstPumpOfAKindChoosesBetweenTheHeadAndFlowColumns)
{
    criteria(300, 60, 0);
    const auto found = tdr::pump_catalog::search::pump_search().search(*program().catalog, *program().criteria);
    ASSERT_FALSE(found.empty());
    // A pump matched at the design head: its curves are published for an NPSH available.
    auto npsh_pump = std::make_shared<CPump>();
    auto container = std::make_shared<tdr::pump_catalog::pumps::NPSH_curve_container>();
    tdr::pump_catalog::calcs::pump_hydraulics h;
    // Borrows the curves of a pump the search found and gives each a new basis, an NPSH available
    // of 10 ft. The pump thus has usable curves and differs in the way it is matched.
    h.Curves = found.front().pump->get_hydraulics().Curves;
    for (auto& curve : h.Curves)
        curve.set_basis(std::make_shared<tdr::pump_catalog::calcs::NPSHCurveType>(UnitValue<NPSH>(8, 10.0),
                                                                                    1750u, false, ""));
    container->set_hydraulics(h);
    npsh_pump->set_curves(container);
    auto npsh_options = std::make_shared<tdr::pump_catalog::configuration::options>();
    // The options name the curve basis and the fluid by hand, as this pump did not come out of a
    // search.
    npsh_options->curve = container->make_basis();
    npsh_options->fluid = program().fluid;
    const SelectionResult npsh_result{npsh_pump, npsh_options};

    // Each case gives the order of the two pumps, then whether Head and Flow are shown after the
    // first row and after the second. The first pump picks one of the two columns; the second, of
    // the other kind, brings in the other one.
    const struct {
        const char* order;
        std::vector<SelectionResult> rows;
        bool head_after_first, flow_after_first, head_after_second, flow_after_second;
        const char* head_caption_after_first;
    } cases[] = {
        {"NPSH first", {npsh_result, found.front()}, false, true, true, true, "Head (ft)"},
        {"other first", {found.front(), npsh_result}, true, false, true, true, "Head (ft) @ 300 US gpm"},
    };
    for (const auto& c : cases) {
        CloseListWindow();
        CSelectionListWindow list;  // a new program run
        list.AddResult(c.rows[0]);
        // Both results are in the list before a row is written, yet the columns must follow the
        // rows: after SetRow(0) only the first pump counts.
        list.AddResult(c.rows[1]);
        list.SetRow(0, c.rows[0].pump);
        EXPECT_EQ(grid::column_shown(g(), COL_HEAD), c.head_after_first) << c.order;
        EXPECT_EQ(grid::column_shown(g(), COL_FLOW), c.flow_after_first) << c.order;
        EXPECT_EQ(cell(COL_HEAD, grid::header), c.head_caption_after_first) << c.order;
        list.SetRow(1, c.rows[1].pump);
        EXPECT_EQ(grid::column_shown(g(), COL_HEAD), c.head_after_second) << c.order;
        EXPECT_EQ(grid::column_shown(g(), COL_FLOW), c.flow_after_second) << c.order;
        // With the Flow column shown, each row gives its own flow, so the design flow leaves the
        // Head header.
        EXPECT_EQ(cell(COL_HEAD, grid::header), "Head (ft)") << c.order;
        EXPECT_EQ(cell(COL_FLOW, grid::header), "Flow (US gpm)") << c.order;
    }
    // Closes the grid of the last case; the one before it was closed at the top of the loop.
    CloseListWindow();
}

TEST_F(SelectionListWindow, EachRowShowsItsSmallGraphUnlessThePreviewIsHidden)
{
    // The small graphs are drawn with GDI+, so the session has to last for as long as the grid
    // paints.
    const gdiplus_session graphics;
    criteria(300, 60, 0);
    CSelectionListWindow& list = SelectionList();
    list.RunSearch(program().main_window);
    ASSERT_GE(list.GetCount(), 2);
    // A selected row is drawn highlighted, which would disturb the counting of background pixels.
    grid::clear_selection(g());
    const int header = grid::row_height(g(), 0);
    EXPECT_EQ(grid::row_height(g(), 2), 70);
    // The preview cell of row 2, 2 pixels in from its edges. With rows of 70 pixels it runs from
    // header + 72 to header + 138.
    const RECT preview = {2, header + 70 + 2, grid::column_width_in_pixels(g(), COL_PREVIEW) - 2, header + 2 * 70 - 2};
    // Starts 2 pixels inside the Flags cell, since preview.right is already 2 short of the border,
    // and ends 4 pixels before its right edge.
    const RECT flags = {preview.right + 4, preview.top, preview.right + 4 + grid::column_width_in_pixels(g(), COL_FLAGS) - 6,
                        preview.bottom};
    // The commonest colour in a cell is taken as its background, and all other pixels as drawing.
    // The graph must cover more than a twentieth of its cell; the text of the Flags cell must stay
    // under a tenth.
    const auto picture = tdr::testing::picture::of_window(g());
    const int area = (preview.right - preview.left) * (preview.bottom - preview.top);
    // Curves and axes over the white cell; the Flags cell beside it holds its text only.
    EXPECT_GT(area - picture.count_exactly(preview, picture.dominant(preview)), area / 20);
    const int flags_area = (flags.right - flags.left) * (flags.bottom - flags.top);
    EXPECT_LT(flags_area - picture.count_exactly(flags, picture.dominant(flags)), flags_area / 10);
    EXPECT_TRUE(app_test::save_screenshot(program().main_window, "selection_list_preview.png"));

    SendMessageA(program().main_window, WM_COMMAND, list.Columns()[COL_PREVIEW - 1].captionId, 0);
    EXPECT_FALSE(grid::column_shown(g(), COL_PREVIEW));
    // Without the preview the rows need only the height of a line of text, the same as the header.
    EXPECT_EQ(grid::row_height(g(), 2), grid::row_height(g(), 0));
}

namespace {
// Kept outside the test because a window procedure has no parameter for a test's own data.
std::vector<int> commands_seen;
WNDPROC main_procedure = nullptr;
// Stands in front of the main window's procedure and notes the id of each command in order. Graph
// stops here; everything else goes on to the real procedure, so Delete still asks its question.
LRESULT CALLBACK record_commands(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COMMAND) commands_seen.push_back(LOWORD(wparam));
    // The graph window it would open has tests of its own.
    if (message == WM_COMMAND && LOWORD(wparam) == IDM_GRAPH) return 1;
    return CallWindowProcA(main_procedure, window, message, wparam, lparam);
}
} // namespace

TEST_F(SelectionListWindow, KeysAndDoubleClicksAskForTheGraphMoveTheSelectionAndDelete)
{
    criteria(300, 60, 0);
    CSelectionListWindow& list = SelectionList();
    list.RunSearch(program().main_window);
    ASSERT_GE(list.GetCount(), 3);
    const HWND main = program().main_window;
    // The vector outlives a test, so it must start empty.
    commands_seen.clear();
    // The earlier procedure is kept for forwarding and is put back at the end of the test.
    main_procedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record_commands)));
    SetFocus(g());
    auto key = [&](UINT vk) {
        SendMessageA(g(), WM_KEYDOWN, vk, 0);
        pump_messages();
    };
    key(VK_DOWN);
    key(VK_DOWN);
    // The search left row 1 selected, so two steps down reach row 3, and only that row is
    // selected.
    EXPECT_EQ(grid::first_selected_row(g()), 3);
    EXPECT_EQ(list.GetSelectedCount(), 1);
    key(VK_UP);
    EXPECT_EQ(grid::first_selected_row(g()), 2);
    key(VK_RETURN);
    {
        // Delete asks first; No keeps the rows.
        modal_handler answer([](HWND box) { PostMessageA(box, WM_COMMAND, IDNO, 0); });
        // key() also pumps the messages, so the question comes up and is answered while the
        // handler still lives.
        key(VK_DELETE);
    }
    // The middle of row 2: below the header, one row of 70 pixels and half of the next.
    const POINT row_two = {header_point(COL_SIZE).x, grid::row_height(g(), 0) + 70 + 35};
    SendMessageA(g(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row_two.x, row_two.y));
    pump_messages();
    SetWindowLongPtrA(main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(main_procedure));
    EXPECT_EQ(commands_seen, (std::vector<int>{IDM_GRAPH, IDM_DELETE, IDM_GRAPH}));
}

TEST_F(SelectionListWindow, RefillShowsTheRowsInNewUnitsAndKeepsTheActiveRow)
{
    criteria(300, 60, 0);
    CSelectionListWindow& list = SelectionList();
    list.RunSearch(program().main_window);
    ASSERT_GE(list.GetCount(), 3);
    // Keyed by result index and not by row, so each head is compared with that of the same result.
    std::map<int, double> feet;
    for (int r = 1; r <= list.GetCount(); ++r)
        if (cell(COL_HEAD, r) != " ---") feet[list.GetRowIndex(r)] = number(cell(COL_HEAD, r));
    ASSERT_FALSE(feet.empty());
    list.SelectRow(3);
    const int active = list.GetRowIndex(3);

    // Unit 9 is metres and unit 8 feet. The unit is set back directly after the refill, so the
    // checks below read texts that were written while metres were in force.
    program().units->SetUserUnit(HEAD, 9);
    list.Refill();
    program().units->SetUserUnit(HEAD, 8);
    EXPECT_EQ(cell(COL_HEAD, 0), "Head (m) @ 300 US gpm") << "the header names the unit the rows were written in";
    for (int r = 1; r <= list.GetCount(); ++r) {
        const auto found = feet.find(list.GetRowIndex(r));
        // Rows without a head in feet have nothing to compare with. For the others the tolerance
        // is half a foot, 0.152 m, plus half a tenth of a metre, about 0.2 m in all.
        if (found == feet.end()) continue;
        // Each text is rounded: to whole feet from 100 ft, to tenths of metres below 100 m.
        EXPECT_NEAR(number(cell(COL_HEAD, r)), found->second * 0.3048, 0.5 * 0.3048 + 0.05) << r;
    }
    EXPECT_EQ(list.GetSelectedIndex(), active);
}

namespace {
std::function<void(HWND)> on_menu;
// Popup menus are windows of the system class "#32768". Returning FALSE ends the enumeration at
// the first visible one, and found then holds its handle.
BOOL CALLBACK find_menu(HWND window, LPARAM found)
{
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpA(name, "#32768") != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}
// The counterpart of modal_tick for menus. An open menu also runs a loop of its own, which
// dispatches this timer.
void CALLBACK menu_tick(HWND, UINT, UINT_PTR, DWORD)
{
    HWND menu = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_menu, reinterpret_cast<LPARAM>(&menu));
    if (menu != nullptr && on_menu) on_menu(menu);
}
} // namespace

TEST_F(SelectionListWindow, RightClickSelectsTheRowAndOpensItsMenu)
{
    criteria(300, 60, 0);
    CSelectionListWindow& list = SelectionList();
    list.RunSearch(program().main_window);
    ASSERT_GE(list.GetCount(), 3);
    ASSERT_EQ(grid::first_selected_row(g()), 1);
    int menus = 0;
    on_menu = [&](HWND) {
        ++menus;
        // Closes the menu; without it the test thread would stay in the menu's loop.
        EndMenu();
    };
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, menu_tick);
    // The middle of row 3: below the header, two rows of 70 pixels and half of the third.
    const LPARAM row_three = MAKELPARAM(header_point(COL_SIZE).x, grid::row_height(g(), 0) + 2 * 70 + 35);
    SendMessageA(g(), WM_RBUTTONDOWN, MK_RBUTTON, row_three);
    SendMessageA(g(), WM_RBUTTONUP, 0, row_three);
    pump_messages();
    KillTimer(nullptr, timer);
    on_menu = nullptr;
    EXPECT_EQ(menus, 1);
    // The search had selected row 1, so the move to row 3 comes from the right click.
    EXPECT_EQ(grid::first_selected_row(g()), 3);
    EXPECT_EQ(list.GetSelectedCount(), 1);
}

// The grid's Delete key posts the command; deleting three rows of a list sorted by speed must
// take exactly their results, whatever their places in the vector. A catalog pump can stand in
// several results: each result is known by its own option set.
TEST_F(SelectionListWindow, DeleteAsksFirstAndRemovesExactlyTheSelectedResults)
{
    // Without the catalog's critics, which would leave three results here, the list is long.
    program().catalog->critic_factories.factories.clear();
    criteria(300, 60, COL_SPEED);
    CSelectionListWindow& list = SelectionList();
    list.RunSearch(program().main_window);
    ASSERT_GE(list.GetCount(), 6);
    std::vector<long> catalog_order(static_cast<std::size_t>(list.GetCount()));
    for (std::size_t i = 0; i < catalog_order.size(); ++i) catalog_order[i] = static_cast<long>(i);
    // If rows and results were in the same order, a deletion that took the row number for the
    // result index would pass unnoticed.
    ASSERT_NE(row_indexes(), catalog_order) << "the rows must not be in result order";

    // The first, a middle and the last row; with at least 6 rows these are three different ones.
    const std::vector<int> rows = {1, 3, static_cast<int>(list.GetCount())};
    // SelectRow leaves one row selected, and each block then adds a single row, which gives a
    // selection with gaps.
    const auto select = [&] {
        list.SelectRow(rows.front());
        for (int r : rows) grid::select_block(g(), grid::row_block(r, r));
    };
    using options = tdr::pump_catalog::configuration::options;
    // The addresses serve only as identities. They are compared and not followed, so it does not
    // matter that the deleted results may be gone by then.
    std::set<const options*> gone;
    for (int r : rows) gone.insert(list.GetResult(list.GetRowIndex(r)).configuration.get());
    std::vector<const options*> kept;
    std::vector<std::string> kept_sizes;
    for (int r = 1; r <= list.GetCount(); ++r) {
        if (std::find(rows.begin(), rows.end(), r) != rows.end()) continue;
        kept.push_back(list.GetResult(list.GetRowIndex(r)).configuration.get());
        kept_sizes.push_back(cell(COL_SIZE, r));
    }
    const std::size_t before = list.Results().size();

    struct Case {
        int answer;
        bool deletes;
    };
    // No comes first and must leave the list alone. The counts after the loop are three short of
    // the start, which also shows that No removed nothing.
    for (const Case c : {Case{IDNO, false}, Case{IDYES, true}}) {
        select();
        program().list_modified = false;
        std::string asked;
        bool no_is_default = false;
        {
            modal_handler answer([&](HWND box) {
                asked = message_text(box);
                // No must be the default button, so that Enter pressed by habit does not delete.
                no_is_default = (GetWindowLongA(GetDlgItem(box, IDNO), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
                PostMessageA(box, WM_COMMAND, c.answer, 0);
            });
            // The key only posts the command, so the messages must be pumped here, inside the
            // handler's scope, for the question to be answered.
            SendMessageA(g(), WM_KEYDOWN, VK_DELETE, 0);
            pump_messages();
        }
        EXPECT_EQ(asked, GetLanguage().GetStdString(2045));
        EXPECT_TRUE(no_is_default);
        EXPECT_EQ(program().list_modified, c.deletes);
    }

    ASSERT_EQ(list.Results().size(), before - 3);
    ASSERT_EQ(list.GetCount(), static_cast<int>(before - 3));
    for (const auto& result : list.Results()) EXPECT_EQ(gone.count(result.configuration.get()), 0u);
    // Every remaining row still shows, and points at, the result it showed before.
    for (int r = 1; r <= list.GetCount(); ++r) {
        // The rows left must keep their order, so row r is compared with the r-th one kept.
        EXPECT_EQ(list.GetResult(list.GetRowIndex(r)).configuration.get(), kept[static_cast<std::size_t>(r - 1)]) << r;
        EXPECT_EQ(cell(COL_SIZE, r), kept_sizes[static_cast<std::size_t>(r - 1)]) << r;
    }
    // After the deletion the indexes must again be 0 to n - 1, each once: a gap or a number past
    // the end would point at the wrong result or at none.
    std::vector<long> indexes = row_indexes();
    std::sort(indexes.begin(), indexes.end());
    for (std::size_t i = 0; i < indexes.size(); ++i) EXPECT_EQ(indexes[i], static_cast<long>(i));
    EXPECT_EQ(grid::first_selected_row(g()), 1);
}

TEST_F(SelectionListWindow, DeleteWithoutAskingWhenAutoDeleteIsNotNo)
{
    WritePrivateProfileStringA("Vortano", "AutoDelete", "Yes", program().ini_path.c_str());
    criteria(300, 60, 0);
    CSelectionListWindow& list = SelectionList();
    list.RunSearch(program().main_window);
    ASSERT_GE(list.GetCount(), 2);
    const std::size_t before = list.Results().size();
    int boxes = 0;
    {
        // No box is expected. Should one appear all the same, this answers it, so that the test
        // fails on the count and does not hang.
        modal_handler answer([&](HWND box) {
            ++boxes;
            PostMessageA(box, WM_COMMAND, IDNO, 0);
        });
        list.SelectRow(2);
        SendMessageA(program().main_window, WM_COMMAND, IDM_DELETE, 0);
        pump_messages();
        EXPECT_EQ(boxes, 0);
        EXPECT_EQ(list.Results().size(), before - 1);

        // The last rows gone, the list window closes.
        list.SelectRow(1);
        // Extends the selection to every row, so that one command empties the list.
        grid::select_block(g(), grid::row_block(1, list.GetCount()));
        SendMessageA(program().main_window, WM_COMMAND, IDM_DELETE, 0);
        pump_messages();
    }
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(g(), nullptr);
    EXPECT_TRUE(list.Results().empty());
    // A null value removes the key from the ini file, so the setting ends with this test.
    WritePrivateProfileStringA("Vortano", "AutoDelete", nullptr, program().ini_path.c_str());
}

} // namespace selection_list_test

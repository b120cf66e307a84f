// The text of a selection list row, field by field, for results of the demonstration catalog
// and copies of its pumps with the properties a case needs.
#include "main_window_fixture.h"
#include "program.h"
#include "selection_list.h"

#include <tdr/datatables/units.h>
#include <tdr/gui/grid.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/testing/pixels.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace selection_row_test {

namespace grid = tdr::gui::grid;
using tdr::pump_catalog::CPump;
using tdr::pump_catalog::length_quantity;
using tdr::pump_catalog::power_quantity;
using tdr::pump_catalog::pumps::specific_speed;

namespace {

std::vector<std::string> fields_of(const std::string& text)
{
    std::vector<std::string> fields(1);
    for (char ch : text) {
        if (ch == '\t')
            fields.emplace_back();
        else
            fields.back() += ch;
    }
    return fields;
}

class SelectionRowText : public app_test::in_process_main_window {
protected:
    void SetUp() override
    {
        in_process_main_window::SetUp();
        if (HasFatalFailure()) return;
        program().catalog =
            tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_PROGRAM_DIR) + "\\Samples\\DEMO.PMP", true);
        CPumpSelection& c = *program().criteria;
        for (const auto& t : program().catalog->get_pump_types()) c.select_pump_type(t, true);
        for (auto s : program().catalog->get_speeds()) c.select_speed(s, true);
        design(300);
        results_ = tdr::pump_catalog::search::pump_search().search(*program().catalog, c);
        // A trimmed end-suction pump with a motor.
        for (const auto& r : results_)
            if (r.pump->props.size == "2x3-8") result_ = r;
        ASSERT_TRUE(result_.pump);
    }
    void TearDown() override
    {
        in_process_main_window::TearDown();
        program().selection_grid = nullptr;
        SelectionList().ClearResults();
    }

    void design(double gpm) { program().criteria->set_design_point_criteria(gpm, 90, 0, 0, 0); }

    // A copy of the pump, changed, with the result's options.
    SelectionResult changed(const std::function<void(CPump&)>& change) const
    {
        SelectionResult r = result_;
        r.pump = result_.pump->clone();
        change(*r.pump);
        return r;
    }
    static std::vector<std::string> row(const SelectionResult& r)
    {
        return fields_of(SelectionList().FormatRow(r.pump, 1, r.pump->make_configured_pump(*r.configuration)));
    }

    tdr::pump_catalog::search::search_results results_;
    SelectionResult result_;
};

} // namespace

TEST_F(SelectionRowText, EveryRowHasThirtyFieldsAfterTwoTabs)
{
    for (const auto& r : results_) {
        const std::string text =
            SelectionList().FormatRow(r.pump, 1, r.pump->make_configured_pump(*r.configuration));
        EXPECT_EQ(text.rfind("\t\t", 0), 0u) << r.pump->props.size;
        const auto fields = fields_of(text);
        ASSERT_EQ(fields.size(), 30u) << text;
        EXPECT_EQ(fields[3], r.pump->props.mfg_type);
        EXPECT_EQ(fields[4], r.pump->props.size);
        // The demonstration pumps name no curve and no impeller.
        for (int f : {5, 6}) EXPECT_EQ(fields[static_cast<std::size_t>(f)], " ---") << f;
        EXPECT_EQ(fields[11], "300");
    }
}

TEST_F(SelectionRowText, PumpPropertiesShowInTheirFields)
{
    const struct Case {
        const char* what;
        std::function<void(CPump&)> change;
        std::size_t field;
        const char* shown;
    } cases[] = {
        {"single stage, no bowl", [](CPump&) {}, 7, " ---"},
        {"bowl of 8 in", [](CPump& p) { p.props.bowl_size = length_quantity::from_value(0.2032); }, 7, "1"},
        {"bowl of 8 in", [](CPump& p) { p.props.bowl_size = length_quantity::from_value(0.2032); }, 27, "8"},
        {"sphere of 1 in", [](CPump& p) { p.props.sphere_size = length_quantity::from_value(0.0254); }, 26, "1"},
        {"Ns 1234.2", [](CPump& p) { p.pump_specific_speed = specific_speed(1234.2, 0, 0); }, 28, "1235"},
        {"Nss 8000.01", [](CPump& p) { p.suction_specific_speed = specific_speed(8000.01, 0, 0); }, 29, "8001"},
        {"limit 7460 W", [](CPump& p) { p.props.power_limit = power_quantity::from_value(7460); }, 24, "10"},
        {"curve C-12", [](CPump& p) { p.props.vendor_id = "C-12"; }, 5, "C-12"},
        {"impeller 7A", [](CPump& p) { p.props.impeller_id = "7A"; }, 6, "7A"},
    };
    for (const Case& c : cases) EXPECT_EQ(row(changed(c.change))[c.field], c.shown) << c.what;

    // Sizes published in inches, in mm as the data sheet rounds them.
    program().units->SetUnitSystem(METRIC_UNITS, true);
    const struct {
        double metres;
        std::size_t field;
        const char* shown;
    } metric[] = {{0.0174625, 26, "17.5"}, {0.0142875, 26, "14.3"}, {0.0254, 26, "25.4"}, {0.2032, 27, "203"}};
    for (const auto& m : metric) {
        const auto fields = row(changed([&](CPump& p) {
            p.props.sphere_size = length_quantity::from_value(m.metres);
            p.props.bowl_size = length_quantity::from_value(m.metres);
        }));
        EXPECT_EQ(fields[m.field], m.shown) << m.metres;
    }
    program().units->SetUnitSystem(US_UNITS, true);

    // A catalog's texts of any length come through whole, the fields after them too.
    const auto long_texts = row(changed([](CPump& p) {
        p.props.size = std::string(600, 'S');
        p.props.vendor_id = std::string(300, 'C');
    }));
    ASSERT_EQ(long_texts.size(), 30u);
    EXPECT_EQ(long_texts[4], std::string(600, 'S'));
    EXPECT_EQ(long_texts[5], std::string(300, 'C'));
    EXPECT_EQ(long_texts[11], "300");
}

TEST_F(SelectionRowText, DemonstrationPumpsShowTheirPublishedFigures)
{
    // Each pump on its first published curve (largest impeller or top speed). Worked by hand
    // from the catalog's published shapes: best efficiency at 60 % of run-out, 0.7408 of
    // shut-off; Min Flow its published percentage of that flow; Ns = N Q^0.5 / H^0.75 and
    // Nss = N (Q / eyes)^0.5 / NPSHr^0.75 there, whole numbers rounded up; the metric pumps
    // state nq and S (m3/s, m), shown in US terms through 51.655 (33 nq: 1704.6 -> 1705).
    const struct Case {
        const char* size;
        const char *min_flow, *sphere, *ns, *nss;
    } cases[] = {
        {"1.5x2-6", "14.4", "0.3125", "790", "8082"},     // 15 % of 96 gpm
        {"2x3-8", "50.4", "0.4375", "891", "9330"},       // 20 % of 252 gpm
        {"3x4-10", "78", "0.6875", "1209", "6651"},       // 20 % of 390 gpm
        {"4x6-13", "225", "0.9375", "1236", "8143"},      // 25 % of 900 gpm
        {"6x8-17", "468", "1.25", "1362", "4553"},        // 30 % of 1560 gpm, two eyes
        {"65-160", "62.4", "0.354331", "1705", "9092"},   // 9 mm; nq 33, S 176
        {"80-200", "63", "0.551181", "1705", "6251"},     // 14 mm; nq 33, S 121
        {"100-250", "150", "0.787402", "1653", "7645"},   // 20 mm; nq 32, S 148
        {"VS-50", "27", "0.375", "1307", "9872"},         // 15 % of 180 gpm
        {"D-3", " ---", "3", "591", "5078"},              // runs to shut-off
        {"RT-1", "2.28", " ---", "189", "4297"},          // clean liquids only
        {"VS-80", "78", "0.5625", "1420", "12291"},       // 20 % of 390 gpm
    };
    ASSERT_EQ(program().catalog->pumps.size(), std::size(cases));
    for (const Case& c : cases) {
        std::shared_ptr<CPump> pump;
        for (const auto& p : program().catalog->pumps)
            if (p->props.size == c.size) pump = p;
        ASSERT_TRUE(pump) << c.size;
        tdr::pump_catalog::configuration::options o;
        o.curve.reset(pump->get_hydraulics().Curves.front().get_basis()->clone());
        o.fluid = program().criteria->get_fluid();
        const auto fields = fields_of(SelectionList().FormatRow(pump, 1, pump->make_configured_pump(o)));
        ASSERT_EQ(fields.size(), 30u) << c.size;
        EXPECT_EQ(fields[25], c.min_flow) << c.size;
        EXPECT_EQ(fields[26], c.sphere) << c.size;
        EXPECT_EQ(fields[28], c.ns) << c.size;
        EXPECT_EQ(fields[29], c.nss) << c.size;
    }
}

TEST_F(SelectionRowText, BestEfficiencyIsMarkedWhenTheDutyLiesAtOrBeyondIt)
{
    const SelectionResult& r = result_;
    const auto configured = r.pump->make_configured_pump(*r.configuration);
    const auto& points = configured.hydraulics.curve.points();
    const auto best = std::max_element(points.begin(), points.end(), [](const auto& a, const auto& b) {
        return a.efficiency().value_or(0) < b.efficiency().value_or(0);
    });
    ASSERT_TRUE(best->efficiency());
    const double best_gpm = best->flow().value() * 60 / 3.785411784e-3;
    const std::string efficiency = r.pump->get_eff_rounder().round(*best->efficiency());
    const struct {
        double design_gpm;
        std::string shown;
    } cases[] = {{best_gpm * 0.9, efficiency}, {best_gpm * 1.001, efficiency + " \xAC"}, {best_gpm * 1.2, efficiency + " \xAC"}};
    for (const auto& c : cases) {
        design(c.design_gpm);
        EXPECT_EQ(row(r)[14], c.shown) << c.design_gpm;
    }
}

TEST_F(SelectionRowText, CommaLocaleTouchesNumbersOnlyAndTheCostModelKeepsItsEfficiencies)
{
    // A drive efficiency the user typed in the cost model, and a load that costs thousands.
    CLifeCycleCost& model = *program().life_cycle_cost;
    CEnergyLoad load;
    load.flow = 300;
    load.hours = 8760;
    load.cost_per_kwh = 0.15;
    load.drive_efficiency = 90;
    ASSERT_EQ(model.set_load(load, 0), 0);
    const SelectionResult r = changed([](CPump& p) {
        p.props.size = "2.5x3-8";
        p.props.mfg_type = "Series 1.5";
    });
    const auto english = row(r);

    tdr::testing::scratch_folder folder;
    folder.write("LANGUAGE_c.DAT", "IDS\t09-01\t07-01\r\nL\tEnglish\tDeutsch\r\nL_CODE\ten\tde\r\n");
    ASSERT_TRUE(GetLanguage().LoadTableFrom(folder.file("LANGUAGE_c.DAT")));
    ASSERT_EQ(GetLanguage().SetLanguage(1031), 0);
    const auto german = row(r);
    GetLanguage().SetLanguage(1033);
    GetLanguage().LoadTableFrom(std::string(VORTANO_PROGRAM_DIR) + "\\LANGUAGE_c.DAT");

    EXPECT_EQ(german[3], "Series 1.5");
    EXPECT_EQ(german[4], "2.5x3-8");
    ASSERT_NE(english[10].find('.'), std::string::npos) << english[10];
    std::string head = english[10];
    std::replace(head.begin(), head.end(), '.', ',');
    EXPECT_EQ(german[10], head);
    // The annual cost: shaft power over the typed 90 %, all year at 0.15 a kWh, shown in the
    // locale's currency with its thousands separator untouched.
    const double kw = std::atof(english[16].c_str()) * 0.746;
    const double cost = kw / 0.9 * 8760 * 0.15;
    ASSERT_GT(cost, 1000);
    std::string digits;
    for (char ch : german[20])
        if (ch >= '0' && ch <= '9') digits += ch;
    EXPECT_NEAR(std::atof(digits.c_str()), cost, cost * 0.01) << german[20];
    EXPECT_NE(german[20].find('.'), std::string::npos) << german[20];
    EXPECT_EQ(german[20].find(','), std::string::npos) << german[20];
    EXPECT_EQ(german[21], " ---");  // no resistance curve

    // The user's model is neither attached to the row's pump nor stripped of the efficiency.
    EXPECT_EQ(model.get_options(), nullptr);
    ASSERT_NE(model.get_load(0), nullptr);
    EXPECT_DOUBLE_EQ(model.get_load(0)->drive_efficiency, 90);
}

TEST_F(SelectionRowText, AWarningCountsInFlagsAndPaintsTheRowRed)
{
    // A largest sphere asked for, which the demonstration pumps do not state: one warning.
    CPumpSelection& c = *program().criteria;
    c.set_limits(UnitValue<POWER>(), UnitValue<LENGTH>(4, 1.0), UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(),
                 UnitValue<PRESSURE>(), 0);
    CSelectionListWindow& list = SelectionList();
    list.AddResult(result_);
    const SelectionResult sized = changed([](CPump& p) { p.props.sphere_size = length_quantity::from_value(0.03); });
    list.AddResult(sized);
    list.SetRow(0, result_.pump);
    list.SetRow(1, sized.pump);
    const HWND g = program().selection_grid;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(grid::cell_text(g, COL_FLAGS, 1), "1");
    EXPECT_EQ(grid::cell_text(g, COL_FLAGS, 2), " ---");
    grid::clear_selection(g);
    const auto picture = tdr::testing::picture::of_window(g);
    auto size_cell = [&](int row) {
        // The Size column's cell: the columns before it are shown with their default widths.
        int left = 0;
        for (int col = 1; col < COL_SIZE; ++col)
            if (grid::column_shown(g, col)) left += grid::column_width_in_pixels(g, col);
        const int top = grid::row_height(g, 0) + (row - 1) * grid::row_height(g, 1);
        return RECT{left + 2, top + 2, left + grid::column_width_in_pixels(g, COL_SIZE) - 2,
                    top + grid::row_height(g, 1) - 2};
    };
    EXPECT_TRUE(tdr::testing::shows(picture, size_cell(1), RGB(255, 0, 0), 5));
    EXPECT_FALSE(tdr::testing::shows(picture, size_cell(2), RGB(255, 0, 0)));
    EXPECT_TRUE(tdr::testing::shows(picture, size_cell(2), RGB(0, 0, 0), 5));
}

TEST_F(SelectionRowText, ADutyBelowTheMinimumFlowIsFlaggedInsteadOfShownAsAPoint)
{
    // 6x8-17 on its largest impeller at 300 gpm: its best efficiency lies at 1560 gpm and the
    // catalog asks for at least 30 % of it, 468 gpm. The pump gives no point there, and the row
    // says why: one warning (design point under the minimum flow), painted red.
    std::shared_ptr<CPump> pump;
    for (const auto& p : program().catalog->pumps)
        if (p->props.size == "6x8-17") pump = p;
    ASSERT_TRUE(pump);
    auto o = std::make_shared<tdr::pump_catalog::configuration::options>();
    o->curve.reset(pump->get_hydraulics().Curves.front().get_basis()->clone());
    o->fluid = program().criteria->get_fluid();
    CSelectionListWindow& list = SelectionList();
    list.AddResult(SelectionResult{pump, o});
    list.SetRow(0, pump);
    const HWND g = program().selection_grid;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(grid::cell_text(g, COL_FLAGS, 1), "1");
    EXPECT_EQ(grid::cell_text(g, COL_HEAD, 1), " ---");
    EXPECT_EQ(grid::cell_text(g, 25, 1), "468");
    grid::clear_selection(g);
    const auto picture = tdr::testing::picture::of_window(g);
    int left = 0;
    for (int col = 1; col < COL_SIZE; ++col)
        if (grid::column_shown(g, col)) left += grid::column_width_in_pixels(g, col);
    const int top = grid::row_height(g, 0);
    const RECT size_cell{left + 2, top + 2, left + grid::column_width_in_pixels(g, COL_SIZE) - 2,
                         top + grid::row_height(g, 1) - 2};
    EXPECT_TRUE(tdr::testing::shows(picture, size_cell, RGB(255, 0, 0), 5));
}

} // namespace selection_row_test

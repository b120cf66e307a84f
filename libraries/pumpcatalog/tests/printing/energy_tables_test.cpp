// The energy and life-cycle cost tables on a metafile (top 100, line height 40, left 50, right
// 2050, so the printable width is 2000). The load table's columns are 200 apart from x = 250;
// the estimate starts at 210 = 50 + 0.1 x 1600 and tabs at 266, 533, 800, 1066 and 1333 from there.

#include "report_page.h"

#include "../selection_list/worked_energy_model.h"

#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/printing/energy_tables.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>

namespace energy_tables_test {

using namespace report_test;
using namespace worked_energy;
using tdr::pump_catalog::calcs::configured_hydraulics;

namespace {

struct placed {
    const char* text;
    int x, y;
};

// Checks the text and position of each line. A missing text ends only this helper, skipping the
// remaining lines, and the calling test carries on.
void expect_drawn(report_page& page, std::initializer_list<placed> lines)
{
    for (const auto& l : lines) {
        const auto* t = page.find(l.text);
        ASSERT_NE(t, nullptr) << "[" << l.text << "] in " << page.all();
        EXPECT_EQ(t->x, l.x) << l.text;
        EXPECT_EQ(t->y, l.y) << l.text;
    }
}

// Texts drawn at one y, left to right as drawn.
std::vector<std::string> row_at(report_page& page, int y)
{
    // The y has to match exactly, and cells from side-by-side columns end up in one row. Empty
    // outputs are left out because they paint bands and carry no text.
    std::vector<std::string> row;
    for (const auto& t : page.texts())
        if (t.y == y && !t.text.empty()) row.push_back(t.text);
    return row;
}

// The opaque empty outputs that paint title bands.
std::vector<RECTL> bands(report_page& page)
{
    std::vector<RECTL> found;
    // Text may be recorded in the ANSI or the Unicode form. Both records have the same layout, so
    // one cast serves for both.
    for (DWORD type : {EMR_EXTTEXTOUTA, EMR_EXTTEXTOUTW})
        for (const auto& bytes : page.emf.records(type)) {
            const auto* r = reinterpret_cast<const EMREXTTEXTOUTA*>(bytes.data());
            // With ETO_OPAQUE the output fills its rectangle with the background colour, so a
            // band's extent can be read from rcl even though no characters are drawn.
            if (r->emrtext.nChars == 0 && (r->emrtext.fOptions & ETO_OPAQUE) != 0) found.push_back(r->emrtext.rcl);
        }
    return found;
}

void expect_band(report_page& page, RECTL expected)
{
    const auto found = bands(page);
    // Exactly one band is expected, so this helper suits a page that holds a single table.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].left, expected.left);
    EXPECT_EQ(found[0].top, expected.top);
    EXPECT_EQ(found[0].right, expected.right);
    EXPECT_EQ(found[0].bottom, expected.bottom);
}

// The model is tied to the page's own selection, the same one the tables are then printed with.
CLifeCycleCost worked_model_for(report_page& page, std::shared_ptr<CPump> pump, const options& o)
{
    return worked_model(std::move(pump), o, page.selection);
}

// 1750 rpm; gpm, ft, efficiency %, hp of 746 W, NPSHr ft; minimum flow 50 gpm.
configured_hydraulics estimate_hydraulics()
{
    performance_curve c(std::make_shared<DiameterCurveType>(inches(10), 1750u, false, ""), 0, {});
    const double pts[][5] = {{0, 100, 0, 2, 2},     {40, 98, 40, 3, 3},   {60, 96, 55, 3.5, 4}, {80, 92, 65, 4, 5},
                             {100, 86, 70, 4.5, 6}, {120, 78, 68, 5, 8}, {140, 68, 60, 5.5, 10}};
    for (const auto& p : pts)
        c.push_back(curve_point(Q(tdr::units::gpm.to_base(p[0])), H(tdr::units::ft.to_base(p[1])), p[2],
                                P(tdr::units::hp_elec.to_base(p[3])), H(tdr::units::ft.to_base(p[4])), boost::none,
                                boost::none, boost::none, boost::none, boost::none, boost::none, boost::none,
                                boost::none));
    pump_hydraulics h;
    // Here the minimum flow is given as a flow and not as a percentage. At 50 gpm it lies between
    // the curve's 40 and 60 gpm rows, so exactly one line of the estimate falls below it.
    h.MinFlow = tdr::pump_catalog::calcs::minimum_flow(Q(tdr::units::gpm.to_base(50.0)));
    h.Curves.push_back(c);
    return configured_hydraulics(c, h);
}

TEST(EnergyLoadTable, EveryLoadWithItsCostAndTheAnnualTotals)
{
    report_page page;
    const options o = trim_options(1750);
    const CLifeCycleCost model = worked_model_for(page, fixed_speed_pump(), o);
    auto catalog = std::make_shared<CPumpCatalog>();
    // Starts at row 5: y = 100 + 40 x (5 + row).
    EXPECT_DOUBLE_EQ(PrintEnergyLoadTable(page.selection, page.job, 5, fixed_speed_pump(), model, catalog), 7.75);
    expect_band(page, {50, 300, 2050, 340});
    // Annual energy is (10 x 4000 + 16.67 x 2000) hp hours x 0.746 = 54,706.67 kWh, and at 0.12 it
    // costs 6,564.80. Both are shown without their fractions.
    expect_drawn(page, {{" Energy Use:", 50, 300},
                        {"Flow", 50, 360},
                        {"Rate", 1850, 360},
                        {"US gpm", 50, 400},
                        {"rpm", 250, 400},
                        {"%Efficiency", 650, 400},
                        {"/kWh", 1850, 400},
                        {"Annual energy", 1050, 560},
                        {"54706 kWh", 1650, 560},
                        {"Annual energy cost", 1050, 610},
                        {"$6,564", 1650, 610}});
    // Load A: 10 hp and no drive efficiency; load B: 15 hp through 90 %, 16.7 hp drawn.
    EXPECT_EQ(row_at(page, 450),
              (std::vector<std::string>{"100", "1750", "110", "---", "10", "8", "---", "10", "4000", "0.12"}));
    EXPECT_EQ(row_at(page, 500),
              (std::vector<std::string>{"200", "1750", "95", "---", "15", "12", "90", "16.7", "2000", "0.12"}));
    // Flow stands at the left margin, so the cells checked here are the five after it: speed,
    // head, efficiency, shaft power and NPSHr.
    const char* cells[] = {"1750", "110", "---", "10", "8"};
    for (int k = 0; k < 5; ++k) {
        const auto* t = page.find(cells[k]);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->x, 250 + 200 * k) << cells[k];
    }
}

TEST(EnergyBlock, WhichTableAndWhatEachLoadRowShows)
{
    const struct {
        const char* name;
        // The arguments of load() are flow, hours per year and price per kWh. The first load
        // decides which table is printed, and a load without flow ends the list.
        std::vector<CEnergyLoad> loads;
        // Loads start at row 3.75 and take 1.25 rows each, with 0.25 after the last; totals add
        // another 1.25. One load gives 5.25 without totals and 6.5 with them.
        double height;
        std::vector<std::string> first_row; // at row 3.75; empty for the estimate
        // Totals need every printed load to count. One load beyond the curve suppresses them,
        // although the second load in that case is a normal one.
        bool totals;
    } cases[] = {
        {"first load without flow: the estimate", {load(0, 4000, 0.12)}, 10.0, {}, false},
        {"no loads: the estimate", {}, 10.0, {}, false},
        // Beyond the curve: the flow and the note, and no energy can be counted.
        {"out of range", {load(400, 1000, 0.12), load(100, 4000, 0.12)}, 6.5,
         {"400", "400: outside 100% of the curve"}, false},
        {"no annual cost: six cells", {load(100, 4000, 0)}, 5.25, {"100", "1750", "110", "---", "10", "8"}, false},
        {"loads after one without flow are left out", {load(100, 4000, 0.12), load(0, 10, 0.1), load(200, 10, 0.1)},
         6.5, {"100", "1750", "110", "---", "10", "8", "---", "10", "4000", "0.12"}, true},
    };
    const options o = trim_options(1750);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report_page page;
        page.selection->set_design_point_criteria(100, 86, 0, 0, -1);
        CLifeCycleCost model;
        // Using the current count as the index appends each load behind the ones already set.
        for (const auto& l : c.loads) model.set_load(l, static_cast<int>(model.get_load_count()));
        model.set_selection(fixed_speed_pump(), page.selection, &o);
        const double height = PrintEnergyBlock(page.selection, estimate_hydraulics(), page.job, fixed_speed_pump(), 0,
                                               &model, estimate_hydraulics().curve, std::make_shared<CPumpCatalog>());
        EXPECT_DOUBLE_EQ(height, c.height);
        // "Drive" is a title found only in the load table, so its presence tells which of the two
        // tables was printed.
        EXPECT_EQ(page.find("Drive") != nullptr, !c.first_row.empty()) << "the load table's titles";
        // Row 3.75 lies at y = 100 + 40 x 3.75 = 250.
        if (!c.first_row.empty()) EXPECT_EQ(row_at(page, 250), c.first_row);
        EXPECT_EQ(page.find("Annual energy") != nullptr, c.totals);
    }
}

TEST(EnergyLoadTable, PrintingLeavesTheUsersModelAsItWas)
{
    report_page page;
    const options o = trim_options(1750);
    auto pump = fixed_speed_pump();
    CLifeCycleCost model = worked_model_for(page, pump, o);
    // Fixes the starting value, so that the same check after printing proves something.
    ASSERT_NEAR(model.get_load(0)->get_shaft_power(), 10.0, 1e-6);
    // The pump now draws twice the power: the printout computes afresh, the user's model keeps
    // its results until it is itself asked to compute again.
    double_the_power(*pump);
    // The hydraulics and the curve can be empty here, because the load table takes its numbers
    // from the model and the pump.
    PrintEnergyBlock(page.selection, configured_hydraulics(), page.job, pump, 0, &model, performance_curve(),
                     std::make_shared<CPumpCatalog>());
    // Cell 4 is the shaft power, after flow, speed, head and efficiency. Twice the original 10 hp
    // shows that the printout did not reuse the stored result.
    EXPECT_EQ(row_at(page, 250)[4], "20");
    EXPECT_NEAR(model.get_load(0)->get_shaft_power(), 10.0, 1e-6);
    EXPECT_EQ(model.get_load(1)->drive_efficiency, 90.0);
    // Still the cost at the original power, in whole dollars.
    EXPECT_EQ(model.get_annual_energy_cost(), 6564.0);
}

TEST(EnergyEstimateTable, FiveFlowsAroundTheDesignFlow)
{
    report_page page;
    page.selection->set_design_point_criteria(100, 86, 0, 0, -1);
    const configured_hydraulics h = estimate_hydraulics();
    EXPECT_DOUBLE_EQ(PrintEnergyEstimateTable(page.selection, h, page.job, 0, std::make_shared<CPump>(), h.curve,
                                              std::make_shared<CPumpCatalog>()),
                     10.0);
    expect_band(page, {210, 100, 1890, 140});
    expect_drawn(page, {{" Energy Use:", 210, 100},
                        {"Flow", 260, 160},
                        {"NPSHr", 1543, 160},
                        {"US gpm", 260, 200},
                        {"rpm", 476, 200},
                        {"%", 1010, 200},
                        {"hp", 1276, 200}});
    // The flows are 1.2, 1.0, 0.8, 0.6 and 0.4 times the design flow of 100 gpm. The curve does
    // publish a point at 40 gpm, but below the minimum flow only the flow and the speed are shown.
    const struct {
        int y;
        std::vector<std::string> cells;
    } rows[] = {
        {260, {"120", "1750", "78", "68", "5", "8"}}, {320, {"100", "1750", "86", "70", "4.5", "6"}},
        {380, {"80", "1750", "92", "65", "4", "5"}},  {440, {"60", "1750", "96", "55", "3.5", "4"}},
        {500, {"40", "1750", "---", "---", "---", "---"}}, // below the minimum flow of 50 gpm
    };
    for (const auto& r : rows) EXPECT_EQ(row_at(page, r.y), r.cells) << r.y;
    const auto* head = page.find("78");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->x, 210 + 533);
    EXPECT_EQ(page.find("120")->x, 260);
}

TEST(EnergyEstimateTable, WithoutDesignFlowAroundFourFifthsOfTheLastFlow)
{
    report_page page;
    const configured_hydraulics h = estimate_hydraulics();
    // No design point is set, so the curve's last flow of 140 gpm provides the middle value. The
    // same five factors then give 134.4 down to 44.8 gpm.
    PrintEnergyEstimateTable(page.selection, h, page.job, 0, std::make_shared<CPump>(), h.curve,
                             std::make_shared<CPumpCatalog>());
    // 0.8 x 140 gpm = 112: 134.4 and 89.6 shown as they round.
    const char* flows[] = {"134", "112", "89.6", "67.2", "44.8"};
    for (int i = 0; i < 5; ++i) {
        const auto row = row_at(page, 100 + 40 * 4 + 60 * i);
        ASSERT_FALSE(row.empty()) << flows[i];
        EXPECT_EQ(row[0], flows[i]);
    }
    // 44.8 gpm is under the minimum flow of 50 gpm, so this line has dashes as well.
    EXPECT_EQ(row_at(page, 500), (std::vector<std::string>{"44.8", "1750", "---", "---", "---", "---"}));
}

TEST(EnergyEstimateTable, AirOperatedPumpsGetTheNarrowTable)
{
    report_page page;
    page.selection->set_design_point_criteria(100, 86, 0, 0, -1);
    // Air-operated curves keep the air consumption in scfm where others keep efficiency.
    const configured_hydraulics h = estimate_hydraulics();
    // The pump's type alone selects the narrow table: the hydraulics are the same as for the wide
    // one. Speed, power and NPSHr have no columns here.
    auto pump = std::make_shared<tdr::pump_catalog::AODD_Pump>();
    EXPECT_DOUBLE_EQ(PrintEnergyEstimateTable(page.selection, h, page.job, 0, pump, h.curve,
                                              std::make_shared<CPumpCatalog>()),
                     10.0);
    // Centre 1050: the table runs from 525 to 1525 with tabs 333 and 666 in.
    expect_band(page, {525, 100, 1525, 140});
    expect_drawn(page, {{" Energy Use:", 525, 100},
                        {"Air consumption", 525 + 666, 160},
                        {"US gpm", 575, 200},
                        {"scfm", 525 + 666, 200},
                        {"78", 525 + 333, 260}});
    // The last cell, 68, is the number the wide table prints as efficiency at 120 gpm, here under
    // the heading scfm.
    EXPECT_EQ(row_at(page, 260), (std::vector<std::string>{"120", "78", "68"}));
    EXPECT_EQ(row_at(page, 500), (std::vector<std::string>{"40", "---", "---"}));
}

TEST(LifeCycleCostSummary, TwoColumnsOfCostsAndTheirTotals)
{
    report_page page;
    const options o = trim_options(1750);
    CLifeCycleCost model = worked_model_for(page, fixed_speed_pump(), o);
    set_worked_finances(model);
    // The headings' steps of 1.8 and 2.1 were taken in single precision.
    EXPECT_DOUBLE_EQ(PrintLifeCycleCostBlock(page.language(), page.job, 2, &model), 2 + 14.849999904632568);
    expect_band(page, {50, 180, 2050, 220});
    // Headings 40 in, labels 80 in, amounts 666 further; the right column from 1050.
    expect_drawn(page, {{" Life-Cycle Cost:", 50, 180},
                        {"Financial data", 90, 240},
                        {"Term in years:", 130, 280},
                        {"10", 796, 280},
                        {"8%", 796, 330},
                        {"3%", 796, 380},
                        {"At the start", 90, 452},
                        {"Initial investment:", 130, 502},
                        {"$15,000", 796, 502},
                        {"$2,000", 796, 552},
                        {"At the end of the term", 90, 624},
                        {"$1,000", 796, 674},
                        {"$500", 796, 724},
                        {"Annual costs", 1090, 240},
                        {"Energy:", 1130, 290},
                        {"$6,564", 1796, 290},
                        {"Maintenance:", 1130, 340},
                        {"Other annual costs:", 1130, 490},
                        {"$50", 1796, 490},
                        {"Totals", 1090, 574},
                        {"$57,248", 1796, 624},
                        {"$17,920", 1796, 674},
                        {"Life-cycle cost:", 1130, 724},
                        {"$75,168", 1796, 724}});

    // A net rate of -100 % has no present values.
    report_page again;
    // The net rate is interest less inflation, 0 - 100 = -100 %. That makes the yearly factor 1 +
    // rate zero, and a present value would have to be divided by it.
    model.interest_rate = 0;
    model.inflation_rate = 100;
    PrintLifeCycleCostSummary(again.job, again.language(), 2, model);
    // Both columns have a line at this y, so the left heading comes first and the right column's
    // label and value follow.
    EXPECT_EQ(row_at(again, 624),
              (std::vector<std::string>{"At the end of the term", "Annual costs, present value:", "---"}));
    // The decommissioning amount is printed as entered, without discounting, so it survives while
    // the present value beside it becomes dashes.
    EXPECT_EQ(row_at(again, 674), (std::vector<std::string>{"Decommissioning:", "$1,000", "One-time costs:", "---"}));
}

TEST(LifeCycleCostBlock, WithoutAModelNothingIsPrinted)
{
    report_page page;
    // Unlike the load table, this block returns the row that follows it on the page. Getting the
    // starting row back means it takes up no space.
    EXPECT_EQ(PrintLifeCycleCostBlock(page.language(), page.job, 7.5, nullptr), 7.5);
    EXPECT_TRUE(page.texts().empty());
}

TEST(EnergyTables, CommaLanguageShowsCommasInEveryNumber)
{
    report_page page(true);
    page.selection->set_design_point_criteria(100, 86, 0, 0, -1);
    const options o = trim_options(1750);
    CLifeCycleCost model = worked_model_for(page, fixed_speed_pump(), o);
    set_worked_finances(model);
    // The term and the rate are given fractions so that the summary, too, has decimal commas to
    // show.
    model.term_years = 2.5;
    model.interest_rate = 8.5;
    PrintEnergyBlock(page.selection, configured_hydraulics(), page.job, fixed_speed_pump(), 0, &model,
                     performance_curve(), std::make_shared<CPumpCatalog>());
    const configured_hydraulics h = estimate_hydraulics();
    // The three tables start at rows 0, 20 and 40, far enough apart that none overlaps the next;
    // the tallest is just under 15 rows.
    PrintEnergyEstimateTable(page.selection, h, page.job, 20, std::make_shared<CPump>(), h.curve,
                             std::make_shared<CPumpCatalog>());
    PrintLifeCycleCostSummary(page.job, page.language(), 40, model);
    // The texts come from all three tables: price and drawn power from the loads, 4,5 and 3,5 hp
    // from the estimate, term and rate from the summary. "Wirk." checks a translated title.
    for (const char* text : {"0,12", "16,7", "4,5", "3,5", "2,5", "8,5%", "Wirk."})
        EXPECT_NE(page.find(text), nullptr) << text << " in " << page.all();
    // In this format the point separates thousands. Only the start of the text is compared, so
    // whatever follows the number is left open.
    EXPECT_TRUE(page.drew_text_starting("6.564")) << "currency in the language's own format";
}

} // namespace

} // namespace energy_tables_test

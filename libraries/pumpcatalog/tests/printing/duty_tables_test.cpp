// The duty-point values of the data sheet and its framed tables, drawn on a metafile.

#include "data_sheet_fixture.h"

#include <tdr/pumpcatalog/calcs/duty_point.h>
#include <tdr/pumpcatalog/minimum_flow.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/utility/numbers.h>

#include <gtest/gtest.h>

namespace duty_tables_test {

using namespace data_sheet_test;
using namespace pumpcatalog_test;

namespace {

// Shut-off at 100 ft; best efficiency (75 %) at 200 gpm and 60 ft, where a system curve through
// the origin and 200 gpm, 60 ft meets it on a published point.
performance_curve first_curve()
{
    // Columns are flow in gpm, head in ft, efficiency in % and power in hp. The flowing rows keep
    // power = flow x head / (3960 x efficiency), as in 200 x 60 / (3960 x 0.75) = 4.04 hp, so
    // power and efficiency should be changed together.
    return with_diameter(curve_in_us_units({{0, 100, 0.0, 2.0}, {100, 90, 60.0, 3.79}, {200, 60, 75.0, 4.04},
                                            {300, 10, 50.0, 1.52}}),
                         10.0);
}
// A smaller trim whose largest power is 3.5 hp at 160 gpm.
performance_curve second_curve()
{
    // The peak of 3.5 hp has to stay different from the 4.04 hp of first_curve(): that difference
    // is how the test of the centrifugal rows tells which of the two curves a printed power came
    // from.
    return with_diameter(curve_in_us_units({{0, 80, 0.0, 1.6}, {80, 72, 58.0, 2.5}, {160, 48, 72.0, 3.5},
                                            {240, 8, 45.0, 1.1}}),
                         9.0);
}

// Every field starts at -1, a number no test expects, so an output that compute_duty_values leaves
// unwritten cannot pass for the 0 that stands for "no value".
struct duty {
    double flow = -1, head = -1, power = -1, npshr = -1, efficiency = -1;
};

// Works out the duty numbers without printing. The caller picks the mode through at_design_flow,
// so the catalog flag and the rating option play no part here; tests of those go through
// print_tables().
duty compute(sheet& s, bool at_design_flow)
{
    duty d;
    // All five results are doubles passed one after another, so the compiler would not notice two
    // of them swapped. NPSHr comes before efficiency.
    compute_duty_values(s.pump, s.page.selection, s.configured, at_design_flow, d.flow, d.head, d.power, d.npshr,
                        d.efficiency);
    return d;
}

// The value printed right of a label, or "" when the label is missing.
std::string value_of(sheet& s, const std::string& label)
{
    // The lookup relies on drawing order, not on position: the text drawn directly after the label
    // counts as its value. The first matching label wins.
    const auto& texts = s.page.texts();
    // Writing the bound as i + 1 < size() keeps the read of the next text in range and also holds
    // for an empty page, where size() - 1 would wrap round.
    for (std::size_t i = 0; i + 1 < texts.size(); ++i)
        if (texts[i].text == label + ":") return texts[i + 1].text;
    // An empty result means the row is not there at all. A row that is printed without a value
    // gives "---", and the tests depend on telling the two apart.
    return "";
}

// The system curve crosses the pump curve exactly on a published row, so the results are that
// row's own numbers and can be compared without a tolerance.
TEST(DutyValues, PublishedPointInUsUnits)
{
    sheet s(us_pump({first_curve()}));
    s.page.selection->set_design_point_criteria(200, 60, 0, 0, -1);
    const duty d = compute(s, false);
    EXPECT_DOUBLE_EQ(d.flow, 200);
    EXPECT_DOUBLE_EQ(d.head, 60);
    EXPECT_DOUBLE_EQ(d.efficiency, 75);
    EXPECT_DOUBLE_EQ(d.power, 4.04);
    // Getting 0 and not the initial -1 shows that the function does write this output when the
    // curve has no NPSHr.
    EXPECT_EQ(d.npshr, 0) << "the curve publishes no NPSHr";
}

// Against the duty point and the curve's point at its flow, each converted on its own.
TEST(DutyValues, AgreeWithTheDutyPointAndTheCurvePointInEitherUnitSystem)
{
    // Four runs: each unit system with each way of finding the duty point. The requested 70 ft
    // lies below the pump curve's 75 ft on the straight line at 150 gpm, so the two modes end at
    // different flows.
    for (int system : {US_UNITS, METRIC_UNITS}) {
        for (bool at_design_flow : {false, true}) {
            SCOPED_TRACE(std::to_string(system) + (at_design_flow ? " at design flow" : " on the system curve"));
            sheet s(us_pump({first_curve()}), system);
            const Units& units = *s.page.selection->get_units();
            // 150 gpm, 70 ft in the user's own units.
            s.page.selection->set_design_point_criteria(units.ConvertToUser(FLOW, 150, 0),
                                                        units.ConvertToUser(HEAD, 70, 8), 0, 0, -1);
            const duty d = compute(s, at_design_flow);

            const auto fluid = s.page.selection->get_fluid();
            // The expected point is computed separately from the selection's rated flow, rated
            // head and static head, using the same mode as the call under test.
            const auto point = calcs::calculate_duty_point(fluid, s.page.selection->get_rated_flow(),
                                                           s.page.selection->get_rated_head(),
                                                           s.page.selection->get_static_head(),
                                                           s.configured.hydraulics.curve, at_design_flow);
            // Point is dereferenced from here on, so a missing duty point has to end the test at
            // once.
            ASSERT_TRUE(point);
            // At the design flow the pump is taken to run at exactly the flow asked for; on the
            // system curve the flow moves to the crossing, so there is no such check.
            if (at_design_flow) EXPECT_NEAR(point->flow.value_in(0), 150, 1e-9);
            const auto p = s.configured.hydraulics.get_point(point->flow, s.pump->get_pump_flags(), nullptr);
            ASSERT_TRUE(p);
            // compute_duty_values gives numbers already rounded for display, so the expected
            // values pass through FormatNumber too. Only its returned number is used; the text is
            // thrown away.
            auto shown = [](double v) {
                std::string text;
                return FormatNumber(v, text);
            };
            // Flow, head and power are converted to the user's units before rounding. Efficiency
            // has no unit to convert and is rounded to a tenth directly.
            const struct {
                const char* what;
                double got, want;
            } values[] = {
                {"flow", d.flow, shown(units.ConvertToUser(FLOW, point->flow.value_in(0), 0, fluid.get()))},
                {"head", d.head, shown(units.ConvertToUser(HEAD, p->head_value().value_in(8), 8, fluid.get()))},
                {"power", d.power, shown(units.ConvertToUser(POWER, p->power_value()->value(), 1))},
                {"efficiency", d.efficiency, std::round(*p->efficiency() * 10) / 10},
            };
            // The tolerance is relative to the expected value, which lets one limit serve
            // quantities of very different size in both unit systems.
            for (const auto& v : values) EXPECT_NEAR(v.got, v.want, 1e-9 * std::fabs(v.want)) << v.what;
            // A hand check of the metric numbers: 150 gpm is 34.07 m³/h, shown to a tenth.
            if (system == METRIC_UNITS && at_design_flow) EXPECT_DOUBLE_EQ(d.flow, 34.1);
        }
    }
}

TEST(DutyValues, WithoutACrossingTheBestEfficiencyPointStandsIn)
{
    // Static head 150 ft and a design point of 100 gpm at 160 ft give a system curve that starts
    // at 150 ft and only rises, while the pump never exceeds 100 ft.
    sheet s(us_pump({first_curve()}));
    // A static head above the shut-off head: the system curve never meets the pump curve.
    s.page.selection->set_static_head(UnitValue<HEAD>(8, 150));
    s.page.selection->set_design_point_criteria(100, 160, 0, 0, -1);
    const duty d = compute(s, false);
    // These are the best-efficiency row's numbers, not the 100 gpm and 160 ft that were asked for.
    EXPECT_DOUBLE_EQ(d.flow, 200);
    EXPECT_DOUBLE_EQ(d.head, 60);
    EXPECT_DOUBLE_EQ(d.efficiency, 75);
    EXPECT_DOUBLE_EQ(d.power, 4.04);

    // Without efficiencies there is no best point, and the shut-off point is no stand-in for it.
    sheet bare(us_pump({with_diameter(curve_in_us_units({{0, 100, {}, 2.0}, {100, 90, {}, 3.0}, {200, 60, {}, 4.0}}),
                                      10)}));
    bare.page.selection->set_static_head(UnitValue<HEAD>(8, 150));
    bare.page.selection->set_design_point_criteria(100, 160, 0, 0, -1);
    const duty none = compute(bare, false);
    // The curve does publish powers, yet power is 0 as well: without a duty point no quantity is
    // taken from the curve.
    EXPECT_EQ(none.flow, 0);
    EXPECT_EQ(none.head, 0);
    EXPECT_EQ(none.power, 0);
    // Here the zeros mean "nothing found" and have to print as dashes, while a head that really is
    // 0 prints as "0 ft" in a later test. The number 0 alone therefore cannot decide what is
    // printed.
    bare.print_tables();
    EXPECT_EQ(value_of(bare, "Flow"), "---");
    EXPECT_EQ(value_of(bare, "Head"), "---");
    // Efficiency keeps its percent sign behind the dashes, with a space that "75%" does not have;
    // flow and head drop their units altogether.
    EXPECT_EQ(value_of(bare, "Efficiency"), "--- %");
    EXPECT_EQ(value_of(bare, "BEP"), "--- %");
}

TEST(DutyTables, DesignFlowFlagFollowsTheCatalogUnlessTheCriteriaSayOtherwise)
{
    // The system curve through 150 gpm, 70 ft meets the straight piece from 100 gpm, 90 ft to
    // 200 gpm, 60 ft at 154.0 gpm; at the design flow the pump runs at 150 gpm.
    const struct {
        // An unset option leaves the choice to the catalog. A set one wins in both directions,
        // which is why the last two cases contradict the catalog flag.
        bool catalog;
        boost::optional<bool> option;
        bool at_design_flow;
    } cases[] = {
        {false, boost::none, false}, {true, boost::none, true}, {true, false, false}, {false, true, true},
    };
    for (const auto& c : cases) {
        sheet s(us_pump({first_curve()}));
        s.catalog->flags.set_calc_duty_point_at_design_flow(c.catalog);
        s.page.selection->set_rating_options(c.option);
        // With no static head the system curve is 70 x (flow / 150)² and the pump's straight piece
        // is 120 - 0.3 x flow. At 154 gpm both give 73.8 ft.
        s.page.selection->set_design_point_criteria(150, 70, 0, 0, -1);
        // Printing is needed here, because the flag and the option are resolved on the way to the
        // tables, whereas compute() is handed the mode directly.
        s.print_tables();
        const std::string flow = value_of(s, "Flow");
        if (c.at_design_flow)
            EXPECT_EQ(flow, "150 US gpm") << c.catalog;
        else
            EXPECT_EQ(flow, "154 US gpm");
    }
}

TEST(DutyTables, RowsOfACentrifugalPump)
{
    // The list's first curve is not the configured one here, so the third table shows its own.
    auto pump = us_pump({second_curve(), first_curve()});
    sheet s(pump);
    s.configured.hydraulics.curve = first_curve();
    // A plain number is a percentage of the best-efficiency flow: 25 % of 200 gpm gives the 50 US
    // gpm expected below.
    s.configured.hydraulics.hydraulics.MinFlow = minimum_flow(25);
    s.page.selection->set_design_point_criteria(200, 60, 0, 0, -1);
    s.print_tables();
    // 100 ft of water at 998.2 kg/m³ is 43.28 psi, shown to a tenth.
    const struct {
        const char* label;
        const char* value;
    } rows[] = {
        {"Flow", "200 US gpm"},
        {"Head", "60 ft"},
        {"Efficiency", "75%"},
        {"Power", "4.04 hp"},
        {"NPSHr", "---"},
        {"Shut-off head", "100 ft"},
        {"Shut-off pressure", "43.3 psi"},
        {"Minimum continuous stable flow", "50 US gpm"},
        {"BEP", "75% @ 200 US gpm"},
        {"NOL power", "4.04 hp @ 200 US gpm"},
        {"Max. power", "3.5 hp @ 160 US gpm"},
    };
    for (const auto& r : rows) EXPECT_EQ(value_of(s, r.label), r.value) << r.label << "\n" << s.page.all();
    for (const char* title : {"---- Duty point ----", "---- Curve data ----", "-- Max. curve --"})
        EXPECT_NE(s.page.find(title), nullptr) << title;
}

TEST(DutyTables, SingleCurveHasNoThirdTableAndTheFrameClosesBelowTheLastRow)
{
    // The pump's only curve is also the configured one, so a table for the list's first curve
    // would have nothing new to show.
    sheet s(us_pump({first_curve()}));
    s.page.selection->set_design_point_criteria(200, 60, 0, 0, -1);
    const int x = 50, y = 300;
    s.print_tables(x, y);
    // Horizontal distances in the tables are multiples of this width: the frame is 40 wide, labels
    // start 2 in and short values 22 in.
    const int a = s.char_width();
    EXPECT_EQ(s.page.find("-- Max. curve --"), nullptr);
    EXPECT_EQ(value_of(s, "Max. power"), "");
    const auto* last = s.page.find("NOL power:");
    ASSERT_NE(last, nullptr);

    const auto pens = s.page.emf.records(EMR_CREATEPEN);
    // A single pen record shows that the whole frame is drawn with one pen.
    ASSERT_EQ(pens.size(), 1u);
    const auto* pen = reinterpret_cast<const EMRCREATEPEN*>(pens[0].data());
    EXPECT_EQ(pen->lopn.lopnWidth.x, 5);
    EXPECT_EQ(pen->lopn.lopnColor, RGB(0, 0, 0));
    // One move followed by four lines makes a closed frame: it starts at the top left and runs
    // clockwise, so the last corner below has to equal the starting point.
    const auto moves = s.page.emf.records(EMR_MOVETOEX);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(reinterpret_cast<const EMRMOVETOEX*>(moves[0].data())->ptl.x, x);
    EXPECT_EQ(reinterpret_cast<const EMRMOVETOEX*>(moves[0].data())->ptl.y, y);
    // The last row is two lines above the frame's bottom edge.
    const int bottom = last->y + 80;
    const POINT corners[] = {{x + 40 * a, y}, {x + 40 * a, bottom}, {x, bottom}, {x, y}};
    const auto lines = s.page.emf.records(EMR_LINETO);
    ASSERT_EQ(lines.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto* to = reinterpret_cast<const EMRLINETO*>(lines[i].data());
        EXPECT_EQ(to->ptl.x, corners[i].x) << i;
        EXPECT_EQ(to->ptl.y, corners[i].y) << i;
    }
}

TEST(DutyTables, LongLabelPutsItsValueOnTheNextLineFurtherLeft)
{
    sheet s(us_pump({first_curve()}));
    s.print_tables(50, 300);
    const int a = s.char_width();
    const auto& texts = s.page.texts();
    // With their colons the labels have 31 and 14 characters, one on each side of the limit of 20
    // used below.
    for (const char* label : {"Minimum continuous stable flow:", "Shut-off head:"}) {
        std::size_t i = 0;
        while (i < texts.size() && texts[i].text != label) ++i;
        // This catches a label that was not found, where i equals size(), as well as a label with
        // no text drawn after it.
        ASSERT_LT(i + 1, texts.size()) << label;
        const bool long_label = std::string(label).size() > 20;
        EXPECT_EQ(texts[i].x, 50 + 2 * a);
        EXPECT_EQ(texts[i + 1].x, 50 + (long_label ? 10 : 22) * a) << label;
        EXPECT_EQ(texts[i + 1].y - texts[i].y, long_label ? 50 : 0) << label;
    }
}

TEST(DutyTables, LongValuesStayInsideTheFrameBesideTheirLabels)
{
    // A trim whose power rises to 11.6 hp at 628 US gpm under a full curve rising to 12.8 hp at
    // 650 US gpm: the widest values the tables print.
    const performance_curve full = with_diameter(
        curve_in_us_units({{0, 120, 0.0, 6.0}, {300, 110, 65.0, 11.0}, {500, 95, 78.0, 12.0}, {650, 70, 76.0, 12.8}}),
        10.0);
    const performance_curve trim = with_diameter(
        curve_in_us_units({{0, 110, 0.0, 5.5}, {300, 100, 65.0, 10.0}, {500, 88, 77.0, 11.0}, {628, 80, 78.0, 11.6}}),
        9.5);
    // The full curve comes first in the list and the trim is the configured one, so NOL power
    // belongs to the trim and Max. power to the full curve. In metric units only the placement is
    // checked, hence the null texts.
    const struct {
        int system;
        const char* nol;
        const char* max;
    } cases[] = {{US_UNITS, "11.6 hp @ 628 US gpm", "12.8 hp @ 650 US gpm"}, {METRIC_UNITS, nullptr, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        sheet s(us_pump({full, trim}), c.system);
        s.configured.hydraulics.curve = trim;
        const Units& units = *s.page.selection->get_units();
        s.page.selection->set_design_point_criteria(units.ConvertToUser(FLOW, 300, 0),
                                                    units.ConvertToUser(HEAD, 90, 8), 0, 0, -1);
        const int x = 50;
        s.print_tables(x, 300);
        const int a = s.char_width();
        const std::unique_ptr<HDC__, decltype(&DeleteDC)> measure(CreateCompatibleDC(nullptr), &DeleteDC);
        // Widths depend on the font, and a new device context starts with the system font. Without
        // this line the measurements would not match the printed text.
        SelectObject(measure.get(), s.page.job.normal_font);
        auto width = [&](const std::string& text) {
            SIZE extent = {};
            GetTextExtentPoint32A(measure.get(), text.c_str(), static_cast<int>(text.size()), &extent);
            return static_cast<int>(extent.cx);
        };
        // Every row's text lies between the frame's left edge and the title bands' right end.
        int rows = 0;
        for (const auto& t : s.page.texts()) {
            // Empty outputs and titles are no row text. The test for "--" also skips values
            // printed as "---".
            if (t.text.empty() || t.text.compare(0, 2, "--") == 0) continue;
            ++rows;
            EXPECT_GE(t.x, x + 2 * a) << t.text;
            // The limit is one character width inside the frame's right edge, which lies at 40
            // widths.
            EXPECT_LE(t.x + width(t.text), x + 39 * a) << "\"" << t.text << "\" runs out of the frame";
        }
        // The counter runs over texts, labels and values separately. Requiring 20 keeps the loop
        // above from passing on a page with hardly any text.
        EXPECT_GE(rows, 20) << s.page.all();

        // The long values stay on their label's line, clear of the label; a short one keeps its column.
        const auto& texts = s.page.texts();
        auto label_index = [&](const std::string& label) {
            std::size_t i = 0;
            while (i < texts.size() && texts[i].text != label) ++i;
            return i;
        };
        for (const char* label : {"NOL power:", "Max. power:"}) {
            const std::size_t i = label_index(label);
            ASSERT_LT(i + 1, texts.size()) << label << "\n" << s.page.all();
            const auto& value = texts[i + 1];
            EXPECT_NE(value.text.find(" @ "), std::string::npos) << value.text;
            EXPECT_EQ(value.y, texts[i].y) << label;
            // The value has left the usual column at 22 widths if it needs the room, so what
            // matters is that it starts beyond the measured end of its label.
            EXPECT_GT(value.x, texts[i].x + width(label)) << label;
        }
        if (c.nol != nullptr) {
            EXPECT_EQ(value_of(s, "NOL power"), c.nol);
            EXPECT_EQ(value_of(s, "Max. power"), c.max);
        }
        const std::size_t head = label_index("Head:");
        ASSERT_LT(head + 1, texts.size());
        EXPECT_EQ(texts[head + 1].x, x + 22 * a);
    }
}

TEST(DutyTables, GenuineZeroIsPrintedAndAnEmptyCurveOnlyDashes)
{
    {
        // The design flow is the run-out flow, where the head is 0.
        sheet s(us_pump({with_diameter(curve_in_us_units({{0, 100, 0.0, 2.0}, {100, 90, 60.0, 3.79},
                                                          {200, 60, 75.0, 4.04}, {300, 0, 50.0, 1.52}}),
                                       10)}));
        s.catalog->flags.set_calc_duty_point_at_design_flow(true);
        // Only the 300 gpm counts at the design flow. The head is read from the pump curve, so it
        // prints as 0 ft and not as the 10 ft entered here.
        s.page.selection->set_design_point_criteria(300, 10, 0, 0, -1);
        s.print_tables();
        EXPECT_EQ(value_of(s, "Flow"), "300 US gpm");
        EXPECT_EQ(value_of(s, "Head"), "0 ft");
    }
    {
        sheet s(us_pump({first_curve()}));
        // Only the configured curve is emptied; the pump keeps its own. The rows must still be
        // printed, with dashes, rather than vanish or throw.
        s.configured.hydraulics.curve = performance_curve();
        s.page.selection->set_design_point_criteria(200, 60, 0, 0, -1);
        EXPECT_NO_THROW(s.print_tables());
        for (const char* label : {"Flow", "Head", "Power", "Shut-off head", "NOL power"})
            EXPECT_EQ(value_of(s, label), "---") << label;
        EXPECT_EQ(value_of(s, "Efficiency"), "--- %");
    }
}

// Air-operated: curves at 100 psi air whose efficiency column is the air consumption in scfm.
std::shared_ptr<AODD_Pump> aodd_pump()
{
    pump_hydraulics h;
    // The air pressure is part of the curve's type, in the place where other pumps have an
    // impeller diameter, and the "Air pressure" row shows it.
    performance_curve c(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 100.0), ""), 0, {});
    for (const auto& r : {row{0, 200, 5.0}, row{20, 150, 12.0}, row{40, 60, 18.0}})
        c.push_back(point(tdr::units::gpm.to_base(r.flow), tdr::units::ft.to_base(r.head), r.eff));
    h.Curves.push_back(c);
    auto container = std::make_shared<pumps::air_pressure_curve_container>();
    container->set_hydraulics(h);
    auto pump = std::make_shared<AODD_Pump>();
    pump->set_curves(container);
    return pump;
}

TEST(DutyTables, AirOperatedPumpShowsAirInPlaceOfPower)
{
    // 12 scfm is 0.34 standard m³/min; 100 psi is 6.9 bar.
    const struct {
        int system;
        double consumption;
        const char* air;
    } cases[] = {{US_UNITS, 12, "100 psi g"}, {METRIC_UNITS, 0.34, "6.9 bar g"}};
    for (const auto& c : cases) {
        sheet s(aodd_pump(), c.system);
        const Units& units = *s.page.selection->get_units();
        // The point asked for is the middle row of the curve, 20 gpm at 150 ft, so the air
        // consumption should be that row's 12 scfm.
        s.page.selection->set_design_point_criteria(units.ConvertToUser(FLOW, 20, 0),
                                                    units.ConvertToUser(HEAD, 150, 8), 0, 0, -1);
        const duty d = compute(s, false);
        // The flow comes back rounded for display, hence a tolerance of one percent.
        EXPECT_NEAR(d.flow, units.ConvertToUser(FLOW, 20, 0), 0.01 * d.flow);
        // The efficiency output carries the air consumption for these pumps, already converted to
        // the user's unit.
        EXPECT_NEAR(d.efficiency, c.consumption, 0.005) << c.system;
        EXPECT_EQ(d.power, 0);
        EXPECT_EQ(d.npshr, 0);
        s.print_tables();
        EXPECT_EQ(value_of(s, "Air pressure"), c.air);
        EXPECT_NE(value_of(s, "Air consumption"), "---");
        EXPECT_NE(value_of(s, "Shut-off head"), "");
        // These rows must be missing altogether: value_of gives "" only for a missing label, while
        // a row without a value would give "---".
        for (const char* absent : {"Efficiency", "Power", "NPSHr", "Shut-off pressure", "BEP", "NOL power"})
            EXPECT_EQ(value_of(s, absent), "") << absent;
    }
}

} // namespace

} // namespace duty_tables_test

/*
 * Checks the lines that a circulator pump adds to a graph: control lines, power lines, the power
 * limit and reduced-speed curves. A shared fixture builds pump, hydraulics and criteria around a
 * straight curve whose crossings can be worked out by hand. Some tests fill a graph through
 * add_circulator_lines and compare its drawables, in order, with short descriptions; others call
 * the line makers directly and check end points. The last one paints the graph and looks for the
 * line colour. The design point has to be set before any line is made.
 */
#include "../test_curves.h"
#include "pump_graph_fixture.h"

#include <tdr/datatables/fluid.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/circulator_layers.h>
#include <tdr/pumpcatalog/graphing/pump_graph_layers.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <gtest/gtest.h>

#include <typeinfo>

namespace circulator_layers_test {

using namespace pumpcatalog_test;
namespace graphing = tdr::pump_catalog::graphing;
using graphing::CCirculatorLine;
using graphing::CConstantPowerLine;
using graphing::CPowerLine;

namespace {

double gpm(double v) { return tdr::units::gpm.to_base(v); }
double ft(double v) { return tdr::units::ft.to_base(v); }

// Head falls one foot per gpm, from 40 ft at shut-off to 0 ft at 40 gpm; power 50 W at shut-off
// rising to 115 W.
performance_curve straight_curve()
{
    // Columns are flow in gpm, head in ft and power in W. Efficiency is left unset, and only flow
    // and head are converted to base units.
    performance_curve c;
    const double rows[][3] = {{0, 40, 50}, {10, 30, 80}, {20, 20, 100}, {30, 10, 110}, {40, 0, 115}};
    for (const auto& r : rows) c.push_back(point(gpm(r[0]), ft(r[1]), boost::none, r[2]));
    return c;
}

struct circulator {
    // Builds a pump for one mode. Each shut-off head becomes a window point at zero flow, after
    // one ordinary point at 10 gpm; the number of zero-flow points decides whether a pressure line
    // can be drawn.
    explicit circulator(int mode, std::vector<double> shut_off_heads = {4, 20})
    {
        pump.circulator_mode = mode;
        calcs::pump_hydraulics h;
        h.Curves = {straight_curve()};
        h.SelCurve.emplace_back(gpm(10), ft(30));
        for (const double head : shut_off_heads) h.SelCurve.emplace_back(0.0, ft(head));
        auto container = std::make_shared<pumps::diameter_curve_container>();
        container->set_hydraulics(h);
        pump.set_curves(container);
        // One group of three points. The auxiliary line uses the first and last, and the middle
        // one lies off it: at 5 gpm the line is at 15.6 ft, not 20.
        pump.circulator_aux_points = {{point(gpm(0), ft(12)), point(gpm(5), ft(20)), point(gpm(25), ft(30))}};
        hydraulics.curve = straight_curve();
        // The label gives the fixed-speed test something to compare, to see that relabelling
        // leaves this curve alone.
        hydraulics.curve.set_basis(std::make_shared<calcs::LabelCurveType>("Design", 2900, false, ""));
        hydraulics.hydraulics = h;
        auto units = std::make_shared<Units>(US_UNITS);
        // Kilowatts, so that power values read in watts / 1000.
        units->SetUserUnit(POWER, 0);
        criteria.reset(std::make_shared<CFluid>(), units, nullptr, 0, 0);
    }
    // Takes plain gpm and ft, the user's units, unlike curve points, which gpm() and ft() convert
    // first.
    void design(double flow, double head) { criteria.set_design_point_criteria(flow, head, 0, 0, 0); }

    CPump pump;
    calcs::configured_hydraulics hydraulics;
    CPumpSelection criteria;
};

// "class x-axis/y-axis item" for each drawable of the graph, the item the colour of the
// graph settings it has (or "-" for none of them).
std::vector<std::string> describe(const TDRGraph& graph, const CGraphSpec& spec)
{
    std::vector<std::string> out;
    for (const auto& d : graph.GetDrawables()) {
        // The first cast that succeeds gives the name, so a derived class has to be tested ahead
        // of its base. An unexpected class shows up under its type name and fails the comparison.
        std::string name = dynamic_cast<const CCirculatorLine*>(d.get())      ? "circulator"
                           : dynamic_cast<const CConstantPowerLine*>(d.get()) ? "power limit"
                           : dynamic_cast<const CPowerLine*>(d.get())         ? "power"
                           : dynamic_cast<const graphing::PumpSpline*>(d.get()) ? "curve"
                                                                              : typeid(*d).name();
        const auto* curve = dynamic_cast<const CCurve*>(d.get());
        std::string item = "-";
        // Counts down without stopping, so when several items share a colour the lowest number is
        // reported.
        for (int i = 24; i >= 0; --i)
            if (curve->GetColor() == spec.GetColor(i)) item = std::to_string(i);
        out.push_back(name + " " + curve->GetXUnit() + "/" + curve->GetYUnit() + " " + item);
    }
    return out;
}

using lines = std::vector<std::string>;

} // namespace

TEST(CirculatorLayers, DrawablesPerModeAndData)
{
    const CGraphSpec spec = scratch_graph_spec();
    const std::string control = "circulator US gpm/ft 12";
    const std::string power = "power US gpm/kW 5";
    const std::string limit = "power limit US gpm/kW 5";
    struct Case {
        const char* what;
        int mode;
        std::vector<double> shut_off_heads;
        double design_flow, design_head;
        bool power_layer;
        double power_limit; // W
        bool twin_head;
        lines expected;
    };
    // A single control line is the auxiliary one; the second is the pressure line. That one is
    // missing for a design head of 0, for 45 ft, which is above the curve's 40 ft at shut-off, and
    // for one or three zero-flow window points. Power lines need both the layer and a limit, and
    // an unknown mode draws nothing at all.
    const Case cases[] = {
        {"constant pressure", 1, {4, 20}, 15, 25, false, 0, false, {control, control}},
        {"constant pressure, design head 0", 1, {4, 20}, 15, 0, false, 0, false, {control}},
        {"constant pressure above the curve", 1, {4, 20}, 15, 45, false, 0, false, {control}},
        {"proportional pressure", 2, {4, 20}, 10, 15, false, 0, false, {control, control}},
        {"three zero-flow window points", 2, {4, 12, 20}, 10, 15, false, 0, false, {control}},
        {"one zero-flow window point", 1, {4}, 15, 25, false, 0, false, {control}},
        {"power without a limit", 1, {4, 20}, 15, 25, true, 0, false, {control, control}},
        {"power limit", 1, {4, 20}, 15, 25, true, 105, true, {control, control, power, power, limit, power, power}},
        {"power limit, layer off", 1, {4, 20}, 15, 25, false, 105, true, {control, control}},
        {"no such mode", 4, {4, 20}, 15, 25, true, 105, false, {}},
    };
    for (const Case& c : cases) {
        circulator pump(c.mode, c.shut_off_heads);
        pump.design(c.design_flow, c.design_head);
        // A 0 in the table means that the pump's limit is left unset.
        if (c.power_limit > 0) pump.pump.props.power_limit = P(c.power_limit);
        if (c.twin_head) pump.pump.twin_head_curve_points = pump.pump.circulator_aux_points.front();
        graphing::pump_graph_layers layers(spec);
        layers.power = c.power_layer;
        TDRGraph graph;
        graphing::add_circulator_lines(graph, pump.pump, pump.criteria, pump.hydraulics, layers);
        EXPECT_EQ(describe(graph, spec), c.expected) << c.what;
    }
}

// The 14 drawables are five curves at 90 % to 50 % speed, at indices 0 to 4, followed by nine
// power drawables at 5 to 13. Later checks address them by these positions, so a change in drawing
// order has to be carried through all of them.
TEST(CirculatorLayers, FixedSpeedAddsItsCurvesAndNinePowerDrawables)
{
    const CGraphSpec spec = scratch_graph_spec();
    circulator pump(3);
    pump.design(15, 25);
    // Far above the curve's highest power of 115 W, yet the limit line is still expected among the
    // drawables.
    pump.pump.props.power_limit = P(1000);
    pump.pump.circulator_curve = straight_curve();
    graphing::pump_graph_layers layers(spec);
    layers.power = true;
    TDRGraph graph;
    graphing::add_circulator_lines(graph, pump.pump, pump.criteria, pump.hydraulics, layers);
    // The first five entries just hold places: the curves are compared by prefix, without their
    // colour item, and only the nine power entries are compared in full.
    lines expected(5, "curve US gpm/ft -");
    // First catalog curve, the reference below the limit, the limit, the selected speed, 90 % to 50 %.
    for (const char* p : {"power", "power", "power limit", "power", "power", "power", "power", "power", "power"})
        expected.push_back(std::string(p) + " US gpm/kW 5");
    const lines described = describe(graph, spec);
    // Must hold before the fixed indices and the begin() + 5 ranges below are used.
    ASSERT_EQ(described.size(), 14u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(described[i].rfind("curve US gpm/ft", 0), 0u) << described[i];
    EXPECT_EQ(lines(described.begin() + 5, described.end()), lines(expected.begin() + 5, expected.end()));

    // The curves in table order: by the affinity laws, 10 gpm at 30 ft becomes 10 f gpm at 30 f² ft.
    const double fractions[] = {0.9, 0.8, 0.7, 0.6, 0.5};
    // Point 1 is the 10 gpm, 30 ft row of the straight curve. At 90 % it moves to 9 gpm and 24.3
    // ft, at 50 % to 5 gpm and 7.5 ft.
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& c = dynamic_cast<const graphing::PumpSpline&>(*graph.GetDrawables()[i]);
        const double f = fractions[i];
        ASSERT_GE(c.GetPointCount(), 2) << f;
        EXPECT_NEAR(c.GetDataPoints()[1].x, 10 * f, 1e-6) << f;
        EXPECT_NEAR(c.GetDataPoints()[1].y, 30 * f * f, 1e-6) << f;
        // Adding 0.5 before the cast rounds, so a product just under 70 still reads "70%".
        EXPECT_EQ(c.GetBasisText(), std::to_string(static_cast<int>(f * 100 + 0.5)) + "%");
        EXPECT_EQ(c.GetLineWidth(), static_cast<int>(spec.GetCatalogCurveWidth(false)));
    }
    // The percentage curves' power lines are hairlines; the line at the selected speed is bold.
    for (std::size_t i = 10; i < 14; ++i)
        EXPECT_EQ(dynamic_cast<const CCurve&>(*graph.GetDrawables()[i]).GetLineWidth(), 1) << i;
    // Index 8 is the fourth power drawable, the one at the selected speed.
    EXPECT_EQ(dynamic_cast<const CCurve&>(*graph.GetDrawables()[8]).GetLineWidth(),
              static_cast<int>(spec.GetPowerLineWidth(true)));
    // Relabelling worked on copies.
    EXPECT_EQ(pump.hydraulics.curve.get_label(nullptr), "Design");

    // Twin-head points add one more power line.
    pump.pump.twin_head_curve_points = pump.pump.circulator_aux_points.front();
    // A new graph, because the first one still holds its 14 drawables.
    TDRGraph twin;
    graphing::add_circulator_lines(twin, pump.pump, pump.criteria, pump.hydraulics, layers);
    EXPECT_EQ(twin.GetDrawables().size(), 15u);
}

// On the curve H = 40 - Q a head of 25 ft is reached at 15 gpm, which is also the design flow, so
// the line runs level from (0, 25) to (15, 25).
TEST(CirculatorLayers, ConstantPressureRunsAtTheDesignHeadToTheCurve)
{
    circulator pump(1);
    pump.design(15, 25);
    const auto line = graphing::make_constant_pressure_line(pump.criteria, straight_curve());
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetMode(), 1);
    const auto s = line->GetModeSegment(1);
    EXPECT_NEAR(s.first.x, 0, 1e-9);
    EXPECT_NEAR(s.first.y, 25, 1e-9);
    EXPECT_NEAR(s.second.x, 15, 1e-5);
    EXPECT_NEAR(s.second.y, 25, 1e-9);
    // The auxiliary line joins the first and last of its points in the user's units.
    const auto aux = graphing::make_circulator_aux_line(pump.criteria, pump.pump.circulator_aux_points.front());
    EXPECT_NEAR(aux->GetModeSegment(1).first.y, 12, 1e-9);
    EXPECT_NEAR(aux->GetModeSegment(1).second.x, 25, 1e-5);
    EXPECT_NEAR(aux->GetModeSegment(1).second.y, 30, 1e-9);
}

// The end head is twice the starting head h, and the end lies on the curve. For h = 10 the line
// runs from (0, 10) to (20, 20) and is at 10 + 10 × 10 / 20 = 15 ft at the design flow. Halving
// moves h between the two shut-off heads: 12 gives 19.5 ft and 8 gives about 11.3 ft, so 10 comes
// next.
TEST(CirculatorLayers, ProportionalPressureBisectsToALineThroughTheDesignPoint)
{
    // On the curve H = 40 - Q a line from (0, h) to (40 - 2h, 2h) passes (10 gpm, 15 ft) for h = 10.
    struct Case {
        double lower, upper;
        double design_head;
        bool found;
    };
    // In the fourth case even h = 4 gives 5.25 ft at 10 gpm, above the wanted 1 ft. In the last
    // one h is at least 22, so the end head would be 44 ft or more on a curve that tops out at 40
    // ft.
    const Case cases[] = {
        {5, 15, 15, true},   // the first middle is the answer
        {4, 20, 15, true},   // 12 too high, 8 too low, then 10
        {4, 20, 15.04, true}, // within 0.05 ft of 10
        {4, 20, 1, false},   // below every line the shut-off heads allow: halving stops
        {22, 30, 15, false}, // the curve never reaches the end head
    };
    for (const Case& c : cases) {
        circulator pump(2);
        pump.design(10, c.design_head);
        const auto line =
            graphing::make_proportional_pressure_line(pump.criteria, straight_curve(), ft(c.lower), ft(c.upper));
        ASSERT_EQ(static_cast<bool>(line), c.found) << c.lower << ".." << c.upper << " " << c.design_head;
        // Cases without a solution return an empty result and have no segment to check.
        if (!line) continue;
        const auto s = line->GetModeSegment(1);
        EXPECT_NEAR(s.first.y, 10, 1e-9);
        EXPECT_EQ(s.second.y, 2 * s.first.y);
        EXPECT_NEAR(s.second.x, 20, 1e-5);
        EXPECT_EQ(s.first.x, 0);
    }
}

TEST(CirculatorLayers, PowerLimitLineRunsFromTheLimitToTheCurvesEnd)
{
    circulator pump(1);
    // 105 W lies halfway between the points at 20 gpm (100 W) and 30 gpm (110 W).
    auto line = graphing::make_power_limit_line(pump.criteria, straight_curve(), 105);
    // Start and end share one height, since the limit is constant; 105 W reads as 0.105 because
    // the user's power unit is kW. The end is at 40 gpm, the curve's last point.
    EXPECT_NEAR(line->GetStart().x, 25, 1e-3);
    EXPECT_NEAR(line->GetStart().y, 0.105, 1e-9);
    EXPECT_NEAR(line->GetEnd().x, 40, 1e-5);
    EXPECT_NEAR(line->GetEnd().y, 0.105, 1e-9);
    // A limit the curve never reaches.
    line = graphing::make_power_limit_line(pump.criteria, straight_curve(), 500);
    // The curve tops out at 115 W, so 500 W has no crossing. A line still comes back, with both
    // ends at the origin, and callers need no null check for this case.
    EXPECT_EQ(line->GetStart().x, 0);
    EXPECT_EQ(line->GetStart().y, 0);
    EXPECT_EQ(line->GetEnd().x, 0);
    EXPECT_EQ(line->GetEnd().y, 0);
}

TEST(CirculatorLayers, LinesPaintWhereTheModelPutsThem)
{
    CGraphSpec spec = scratch_graph_spec();
    // Item 12 is the control lines' colour. It is changed before the layers are built from the
    // settings.
    spec.SetColor(12, RGB(0, 160, 0));
    circulator pump(2);
    pump.design(10, 15);
    graphing::pump_graph_layers layers(spec);
    PumpGraph g(*pump.criteria.get_units());
    // Sets one flag and leaves the other settings alone; without a grid, no grid line can cross
    // the points checked below.
    g.graph.GetDisplaySettings().old_settings |= kGraphNoGrid;
    g.graph.AddDrawable(range_keeper(*pump.criteria.get_units(), 40, 40));
    graphing::add_circulator_lines(g.graph, pump.pump, pump.criteria, pump.hydraulics, layers);
    g.Paint("circulator_proportional_pressure");
    // The control line from (0, 10) to (20, 20) passes the design point; the auxiliary line
    // from (0, 12) to (25, 30) passes (12.5, 21).
    EXPECT_TRUE(g.ColourNear(RGB(0, 160, 0), 10, 15));
    EXPECT_TRUE(g.ColourNear(RGB(0, 160, 0), 12.5, 21));
    // The two lines end at 20 and 25 gpm, so nothing in their colour may appear at 30.
    EXPECT_FALSE(g.ColourNear(RGB(0, 160, 0), 30, 5, 4));
}

} // namespace circulator_layers_test

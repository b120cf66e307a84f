/*
 * Checks add_speed_analysis_layers, which draws a pump's curves at several speeds, and
 * make_operating_point_speed_curves, which turns recorded operating points into curves at their
 * speeds. speed_graph holds the inputs together: a configured pump, criteria, spec and records. A
 * test changes the spec or records first and then calls build, which fills the graph from the
 * curves it is given. The results are read back as rows, as drawables or as the speeds of the
 * returned curves.
 */
#include "../search/speed_test_pumps.h"
#include "layer_fixture.h"

#include <tdr/pumpcatalog/graphing/iso_line.h>
#include <tdr/pumpcatalog/graphing/speed_analysis_layers.h>

#include <gtest/gtest.h>

namespace speed_analysis_layers_test {

using namespace layer_fixture;

namespace {

// The view's curves: the published curve at 3550, 2950 and 1750 rpm, with speed bases.
std::vector<performance_curve> view_curves()
{
    std::vector<performance_curve> curves;
    // Fastest first; the ratio to 3550 rpm scales the published curve, giving 1, about 0.83 and
    // about 0.49. Tests that shorten this list therefore keep the fastest curves.
    for (const unsigned rpm : {3550u, 2950u, 1750u})
        curves.push_back(speed_test_pumps::at_speed(
            std::make_shared<SpeedCurveType>(rpm, speed_test_pumps::inches(10), false, ""), rpm / 3550.0, true));
    return curves;
}

calcs::resistance_curve_entry record(double head_ft, double rpm)
{
    // Head and speed are what the records differ in; flow and static head stay the same, so a head
    // of 0 is what makes a record unusable in the range test.
    calcs::resistance_curve_entry r;
    r.head = UnitValue<HEAD>(8, head_ft);
    r.flow = UnitValue<FLOW>(0, 200);
    r.static_head = UnitValue<HEAD>(8, 20);
    r.speed = rpm;
    return r;
}

struct speed_graph {
    // A variable-speed pump at 3550 rpm, or the one-trim pump at 1750 rpm.
    explicit speed_graph(bool variable_speed)
        : pump(variable_speed ? speed_test_pumps::variable_speed_pump() : speed_test_pumps::one_trim_pump(true)),
          criteria(us_criteria(200, 85))
    {
        auto o = std::make_shared<configuration::options>(variable_speed ? speed_test_pumps::speed_options(3550)
                                                                         : speed_test_pumps::trim_options(1750));
        // The fluid must be in the options before configure reads them. The same options are then
        // kept with the result, since the operating point curves are made from them.
        o->fluid = criteria->get_fluid();
        hydraulics = pump.configure(*o);
        hydraulics.options = o;
        spec = bare_spec();
        spec.iGraph = MultSpeeds;
        spec.graphspec_mgraph = multi_pump_layers();
        spec.graphspec_mgraph.SRC = 0;
    }
    void build(std::vector<performance_curve> curves, bool force = false)
    {
        EXPECT_EQ(graphing::add_speed_analysis_layers(graph, pump, *criteria, hydraulics, spec, records,
                                                      std::move(curves), false, force),
                  "");
    }

    CPump pump;
    std::shared_ptr<CPumpSelection> criteria;
    calcs::configured_hydraulics hydraulics;
    CGraphSpec spec;
    std::vector<calcs::resistance_curve_entry> records;
    TDRGraph graph;
};

} // namespace

TEST(SpeedAnalysisLayers, LayersPerScenario)
{
    const layer_row curve{"PumpSpline", "US gpm", "ft", -1};
    const layer_row npshr{"CNPSHLine", "US gpm", "ft", 4};
    const layer_row power{"CPowerLine", "US gpm", "hp", 5};
    const layer_row efficiency{"CEffLine", "US gpm", "%", 2};
    const layer_row notes{"CHeadAndFlowOverlay", "US gpm", "ft", -1};
    struct Case {
        const char* what;
        bool variable_speed;
        std::size_t curves;
        void (*prepare)(CGraphSpec&);
        std::vector<layer_row> expected; // before the iso lines, if any
        bool iso_lines;
    };
    // Power comes straight after the curve it belongs to, whereas efficiency curves follow once
    // all head curves are in. A fixed-speed pump shown at three speeds has iso-efficiency lines
    // instead of efficiency curves.
    const Case cases[] = {
        {"nothing asked", true, 3, [](CGraphSpec&) {}, {curve, curve, curve, notes}, false},
        {"power", true, 2, [](CGraphSpec& s) { s.graphspec_mgraph.BHP = 1; }, {curve, power, curve, power, notes}, false},
        {"efficiency of a variable-speed pump", true, 2, [](CGraphSpec& s) { s.graphspec_mgraph.Eff = 1; },
         {curve, curve, efficiency, efficiency, notes}, false},
        {"efficiency of a fixed-speed pump at one speed", false, 1, [](CGraphSpec& s) { s.graphspec_mgraph.Eff = 1; },
         {curve, efficiency, notes}, false},
        {"efficiency of a fixed-speed pump at three speeds", false, 3,
         [](CGraphSpec& s) { s.graphspec_mgraph.Eff = 1; }, {curve, curve, curve}, true},
    };
    for (const Case& c : cases) {
        speed_graph g(c.variable_speed);
        c.prepare(g.spec);
        auto curves = view_curves();
        curves.resize(c.curves);
        g.build(curves);
        const auto rows = listing(g.graph, g.spec);
        if (!c.iso_lines) {
            EXPECT_EQ(rows, c.expected) << c.what;
            continue;
        }
        // The iso-efficiency lines across the speeds, then the notes.
        ASSERT_GT(rows.size(), c.expected.size() + 1) << c.what;
        EXPECT_EQ(std::vector<layer_row>(rows.begin(), rows.begin() + 3), c.expected) << c.what;
        for (std::size_t i = 3; i + 1 < rows.size(); ++i)
            EXPECT_EQ(rows[i], (layer_row{"IsoLine", "US gpm", "ft", 2})) << c.what << " " << i;
        EXPECT_EQ(rows.back(), notes) << c.what;
        const auto lines = drawables_of<graphing::IsoLine>(g.graph);
        EXPECT_EQ(lines.size(), graphing::make_curve_set_iso_efficiency_lines(view_curves()).size());
        for (const auto& line : lines) EXPECT_FALSE(line->GetLabelText().empty());
    }
}

TEST(SpeedAnalysisLayers, HeadCurvesBoldCompanionsPlain)
{
    speed_graph g(true);
    g.spec.graphspec_mgraph.NPSH = g.spec.graphspec_mgraph.BHP = 1;
    g.build(view_curves());
    for (const auto& c : drawables_of<graphing::PumpSpline>(g.graph))
        EXPECT_EQ(c->GetLineWidth(), static_cast<int>(g.spec.GetCatalogCurveWidth(true)));
    // The power lines take the width for false, the head curves above the width for true, which
    // are the plain and the bold one.
    const auto power = drawables_of<graphing::CPowerLine>(g.graph);
    ASSERT_EQ(power.size(), 3u);
    for (const auto& p : power) EXPECT_EQ(p->GetLineWidth(), static_cast<int>(g.spec.GetPowerLineWidth(false)));
}

TEST(SpeedAnalysisLayers, OperatingPointCurvesAtSpeedsWithinThePumpsRange)
{
    speed_graph g(true);
    // Below 1750 rpm, above 3550 rpm and a head of 0 give no curve; 2950.7 rpm counts as 2950.
    g.records = {record(100, 2950.7), record(0, 2000), record(100, 1000), record(100, 4000), record(80, 1750),
                 record(80, 3550)};
    struct Case {
        bool speed_adjusted;
        std::vector<unsigned> speeds;
    };
    // The records keep their order, giving 2950, 1750, 3550, with both limits of the range
    // included. A speed-adjusted search puts the configured curve at 3550 rpm in front, so 3550
    // appears twice there.
    for (const Case& c : {Case{false, {2950, 1750, 3550}}, Case{true, {3550, 2950, 1750, 3550}}}) {
        const auto curves = graphing::make_operating_point_speed_curves(g.pump, g.hydraulics, g.records, false,
                                                                        c.speed_adjusted);
        std::vector<unsigned> speeds;
        for (const auto& curve : curves) {
            speeds.push_back(curve.Speed());
            EXPECT_EQ(curve.curve_type(), 'S');
            // Shut-off head by the affinity laws from 200 ft at 3550 rpm.
            const double ratio = curve.Speed() / 3550.0;
            // Head goes with the square of the speed: at 1750 rpm 200 * 0.493 * 0.493 is about
            // 48.6 ft. The base value is converted to feet before comparing.
            EXPECT_NEAR(tdr::units::ft.from_base(curve.get_pt(0).head().value()), 200 * ratio * ratio, 1e-6)
                << curve.Speed();
        }
        EXPECT_EQ(speeds, c.speeds) << c.speed_adjusted;
    }
    // The result's options and curve keep their speed.
    EXPECT_EQ(dynamic_cast<const speed_basis&>(*g.hydraulics.options->curve).rpm(), 3550u);
    // The options sit behind a shared pointer, so setting a speed on them directly, without a
    // copy, would show in these checks.
    EXPECT_EQ(g.hydraulics.curve.Speed(), 3550u);

    // Without options there is no speed to set.
    calcs::configured_hydraulics bare = g.hydraulics;
    // reset lets go of the copy's pointer; g.hydraulics keeps its options.
    bare.options.reset();
    EXPECT_TRUE(graphing::make_operating_point_speed_curves(g.pump, bare, g.records, false, true).empty());
}

TEST(SpeedAnalysisLayers, OperatingPointCurvesOnlyForASpeedAdjustedSearchOrWhenForced)
{
    for (const int adjusted : {0, 1}) {
        for (const bool force : {false, true}) {
            speed_graph g(true);
            // One record at 2950 rpm, within the pump's range, is there in all four runs; without
            // an adjusted search or force it must not be drawn. Force adds nothing more to an
            // adjusted search.
            g.records = {record(100, 2950)};
            g.criteria->set_speed_adjusted_search(adjusted);
            g.build(view_curves(), force);
            // The view's three, then with an adjusted search the configured curve, and the record's.
            const std::size_t expected = 3 + (adjusted ? 2 : force ? 1 : 0);
            EXPECT_EQ(drawables_of<graphing::PumpSpline>(g.graph).size(), expected) << adjusted << force;
        }
    }
}

TEST(SpeedAnalysisLayers, ACurveWithoutASegmentHasNoLayers)
{
    speed_graph g(true);
    g.spec.graphspec_mgraph.NPSH = g.spec.graphspec_mgraph.BHP = g.spec.graphspec_mgraph.Eff = 1;
    performance_curve one_point = view_curves()[1];
    one_point.points().resize(1);
    // The three curves have several points, one and none. The last two must bring neither a head
    // curve nor a power line.
    g.build({view_curves()[0], one_point, performance_curve()});
    EXPECT_EQ(drawables_of<graphing::PumpSpline>(g.graph).size(), 1u);
    EXPECT_EQ(drawables_of<graphing::CPowerLine>(g.graph).size(), 1u);
    PumpGraph picture(*g.criteria->get_units());
    // The drawables are shared with a second graph that can paint, so an NPSH or efficiency layer
    // of a short curve would be put to the test as well.
    for (const auto& d : g.graph.GetDrawables()) picture.graph.AddDrawable(d);
    picture.Paint("speed_analysis_short_curves");
}

} // namespace speed_analysis_layers_test

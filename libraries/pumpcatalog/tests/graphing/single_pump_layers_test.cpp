/*
 * Calls add_single_pump_layers on a graph and checks which drawables arrive, in which order and
 * with what values. Most tests start from a pump, criteria and a bare spec, switch on the settings
 * they are about, and let layers_of configure the pump, add the layers and return their class
 * names. count then tells how often a class occurs, while drawables_of gives access to the objects
 * themselves. One test goes on to paint the graph, with some curves too short to draw.
 */
#include "layer_fixture.h"

#include <tdr/pumpcatalog/graphing/duty_point_marker.h>
#include <tdr/pumpcatalog/graphing/single_pump_layers.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace single_pump_layers_test {

using namespace layer_fixture;

namespace {

std::vector<std::string> layers_of(const CPump& pump, const CPumpSelection& criteria, const CGraphSpec& spec,
                                   TDRGraph& graph)
{
    const auto h = configured_top(pump, criteria);
    // The returned text must be empty, and this is checked for all tests that go through here. The
    // graph is filled in place, so a caller can also read its drawables afterwards.
    EXPECT_EQ(graphing::add_single_pump_layers(graph, pump, criteria, h, spec, {}), "");
    return classes(graph);
}

std::size_t count(const std::vector<std::string>& names, const std::string& name)
{
    // std::count gives a signed number; the cast lets callers compare it with the unsigned counts
    // in their tables.
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

} // namespace

TEST(SinglePumpLayers, DesignAloneGivesTheSelectedCurveAndTheNotes)
{
    const auto pump = five_trim_pump();
    const auto criteria = us_criteria(200, 80);
    CGraphSpec spec = bare_spec();
    spec.graphspec_graph.Design = 1;
    TDRGraph graph;
    layers_of(*pump, *criteria, spec, graph);
    const std::vector<layer_row> expected{{"PumpSpline", "US gpm", "ft", 17},
                                          {"CHeadAndFlowOverlay", "US gpm", "ft", -1}};
    EXPECT_EQ(listing(graph, spec), expected);
}

TEST(SinglePumpLayers, DesignSystemCurveNeverForACirculator)
{
    const auto criteria = us_criteria(200, 80);
    CGraphSpec spec = bare_spec();
    spec.graphspec_graph.auto_src = true;
    // Mode 0 is a pump that is not a circulator; the three other modes must each suppress the
    // curve although auto_src asks for it.
    for (int mode : {0, 1, 2, 3}) {
        auto pump = five_trim_pump();
        pump->circulator_mode = mode;
        TDRGraph graph;
        EXPECT_EQ(count(layers_of(*pump, *criteria, spec, graph), "CResistanceCurve"), mode == 0 ? 1u : 0u) << mode;
    }
}

TEST(SinglePumpLayers, PreferredOperatingRegionNeedsABeforeBepValue)
{
    const auto pump = five_trim_pump();
    CGraphSpec spec = bare_spec();
    spec.graphspec_graph.preferred_operating_region = true;
    struct Case {
        double before, after;
        std::size_t lines;
    };
    for (const Case c : {Case{0, 0, 0}, Case{0, 120, 0}, Case{70, 120, 2}}) {
        const auto criteria = us_criteria(200, 80);
        // The after value comes first in this call, the reverse of the struct, and the lines come
        // in the same order: 120, then 70. An after value alone draws nothing.
        criteria->set_advanced_criteria(c.after, c.before, 0, 0, 0, 0);
        TDRGraph graph;
        EXPECT_EQ(count(layers_of(*pump, *criteria, spec, graph), "CCrossFlowLine"), c.lines) << c.before;
        const auto lines = drawables_of<graphing::CCrossFlowLine>(graph);
        if (lines.size() == 2) {
            EXPECT_EQ(lines[0]->GetValue(), 120.0);
            EXPECT_EQ(lines[1]->GetValue(), 70.0);
        }
    }
}

TEST(SinglePumpLayers, DesignGuidesStandAtZeroWithoutADesignPoint)
{
    const auto pump = five_trim_pump();
    CGraphSpec spec = bare_spec();
    spec.graphspec_graph.DG = 1;
    for (const bool with_point : {true, false}) {
        // Criteria of 0, 0 stand for no design point. The four guides are still added, and all of
        // them report 0 instead of 200 and 80.
        const auto criteria = with_point ? us_criteria(200, 80) : us_criteria(0, 0);
        TDRGraph graph;
        layers_of(*pump, *criteria, spec, graph);
        const auto guides = drawables_of<graphing::CDesignGuide>(graph);
        ASSERT_EQ(guides.size(), 4u);
        const bool vertical[] = {true, true, false, false};
        const double values[] = {200, 200, 80, 80};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(guides[i]->IsVertical(), vertical[i]) << i;
            EXPECT_NEAR(guides[i]->GetDesignValue(), with_point ? values[i] : 0.0, 1e-9) << i;
            EXPECT_EQ(guides[i]->GetXUnit(), "US gpm");
        }
    }
}

TEST(SinglePumpLayers, DutyPointOnlyForLeadersOrMarker)
{
    const auto pump = five_trim_pump();
    const auto criteria = us_criteria(200, 80);
    struct Case {
        bool leaders, marker;
        std::size_t leader_lines, markers;
    };
    // The four combinations show that the two switches are independent: either one brings its own
    // layer and not the other's.
    for (const Case c : {Case{false, false, 0, 0}, Case{true, false, 1, 0}, Case{false, true, 0, 1},
                         Case{true, true, 1, 1}}) {
        CGraphSpec spec = bare_spec();
        spec.show_leader_lines = c.leaders;
        spec.show_duty_point_marker = c.marker;
        TDRGraph graph;
        const auto names = layers_of(*pump, *criteria, spec, graph);
        EXPECT_EQ(count(names, "CLeaderLine"), c.leader_lines) << c.leaders << c.marker;
        EXPECT_EQ(count(names, "CDutyPointMarker"), c.markers) << c.leaders << c.marker;
    }
    // The duty point lies on the top trim where the system through 200 gpm, 80 ft meets it.
    CGraphSpec spec = bare_spec();
    spec.show_duty_point_marker = true;
    TDRGraph graph;
    layers_of(*pump, *criteria, spec, graph);
    const auto marker = drawables_of<graphing::CDutyPointMarker>(graph);
    ASSERT_EQ(marker.size(), 1u);
    // The top trim has more than 80 ft at 200 gpm, so the system curve, rising with flow, crosses
    // it to the right of the design flow.
    EXPECT_GT(marker[0]->GetCenter().x, 200.0);
    EXPECT_LT(marker[0]->GetCenter().x, 300.0);
}

TEST(SinglePumpLayers, LayersInPaintingOrder)
{
    const auto pump = five_trim_pump();
    const auto criteria = us_criteria(200, 80);
    criteria->set_advanced_criteria(120, 70, 0, 0, 0, 0);
    CGraphSpec spec = bare_spec();
    auto& g = spec.graphspec_graph;
    g.Design = g.SWin = g.DP = g.DG = 1;
    g.Env = 1;
    g.SRC = 1;
    g.auto_src = g.preferred_operating_region = true;
    spec.show_leader_lines = spec.show_duty_point_marker = true;
    TDRGraph graph;
    // The whole list is compared, so a layer added at another place fails the test even if nothing
    // is missing. Of the three CCrossFlowLine entries two come from the preferred operating
    // region, and Design alone would give one of the three PumpSplines.
    const std::vector<std::string> expected{
        "PumpSpline",       "PumpSpline",          "PumpSpline",   "CSelectionWindow", "CCrossFlowLine",
        "CResistanceCurve", "CDesignPoint",        "CFlowLineArrowLabel",                 "CCrossFlowLine",
        "CCrossFlowLine",   "CDesignGuide",        "CDesignGuide", "CDesignGuide",      "CDesignGuide",
        "CHeadAndFlowOverlay", "CLeaderLine",      "CDutyPointMarker"};
    spec.show_vertical_flow_lines = spec.show_vertical_flow_line_arrow_labels = true;
    EXPECT_EQ(layers_of(*pump, *criteria, spec, graph), expected);
}

TEST(SinglePumpLayers, CurvesOfOnePointAreLeftOutAndTheGraphPaints)
{
    auto pump = five_trim_pump(3);
    auto hydraulics = pump->get_hydraulics();
    // The hydraulics are a copy, so the cut reaches the pump by way of a cloned container that
    // set_curves puts in place of the old one.
    hydraulics.Curves[1].points().resize(1);
    auto container = pump->get_curves().clone();
    container->set_hydraulics(hydraulics);
    pump->set_curves(container);
    const auto criteria = us_criteria(200, 80);
    auto h = configured_top(*pump, *criteria);
    // The selected curve is cut after configuring, so the configured result itself holds one point
    // whatever the configuration made of the catalog.
    h.curve.points().resize(1);
    CGraphSpec spec = layer_spec();
    spec.graphspec_graph.Env = 2;
    spec.graphspec_graph.BHP = spec.graphspec_graph.Eff = 1;
    PumpGraph g(*criteria->get_units());
    graphing::add_single_pump_layers(g.graph, *pump, *criteria, h, spec, {});
    // Of the three catalog curves and the selected one, the two of one point are missing.
    const auto heads = drawables_of<graphing::PumpSpline>(g.graph);
    ASSERT_EQ(heads.size(), 2u);
    // Every curve that draws its own points has a segment; the minimum-flow line finds its own.
    for (const auto& d : g.graph.GetDrawables())
        if (auto curve = std::dynamic_pointer_cast<CSpline>(d)) EXPECT_GE(curve->GetPointCount(), 2) << class_name(*d);
    EXPECT_NO_THROW(g.Paint("single_pump_layers_short_curves"));
    // A curve that still has its points must be painted in colour 17 near 85 ft at 200 gpm, so
    // leaving out the short ones does not cost the rest.
    EXPECT_TRUE(g.ColourNear(spec.GetColor(17), 200, 85, 3));
}

TEST(SinglePumpLayers, CirculatorLinesForACirculatorWithTheDesignCurveOn)
{
    const auto criteria = us_criteria(200, 80);
    struct Case {
        int mode, design;
        std::size_t lines;
    };
    // Both conditions are needed: a circulator mode and Design. Leaving out either gives no line
    // although the control points are set.
    for (const Case c : {Case{1, 1, 1}, Case{1, 0, 0}, Case{0, 1, 0}}) {
        auto pump = five_trim_pump(2);
        pump->circulator_mode = c.mode;
        // One auxiliary control line; no selection window, so no control line through the design point.
        pump->circulator_aux_points = {{us_point(0, 40, 0, 0), us_point(200, 60, 0, 0)}};
        CGraphSpec spec = bare_spec();
        spec.graphspec_graph.Design = c.design;
        TDRGraph graph;
        EXPECT_EQ(count(layers_of(*pump, *criteria, spec, graph), "CCirculatorLine"), c.lines)
            << c.mode << " " << c.design;
    }
}

} // namespace single_pump_layers_test

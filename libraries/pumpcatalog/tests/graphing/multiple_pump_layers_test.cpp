/*
 * Tests the graph layers for several equal pumps run in parallel or in series. A fixture scales
 * one trim into a curve for each number of pumps, switches the single-pump layers off and hands
 * everything to the layer builder, which fills a graph. The tests adjust the settings or curves
 * first, call build once and then read the drawables back by class, colour, label or coordinates.
 * The design point lies on the single pump's curve, so its scaled copy lies on the curve of the
 * combination, and most expected numbers follow from that.
 */
#include "layer_fixture.h"

#include <tdr/pumpcatalog/graphing/duty_point_marker.h>
#include <tdr/pumpcatalog/graphing/graph_objects.h>
#include <tdr/pumpcatalog/graphing/multiple_pump_layers.h>
#include <tdr/pumpcatalog/graphing/overlays.h>
#include <tdr/utility/language_source.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace multiple_pump_layers_test {

using namespace layer_fixture;
using graphing::CDesignPoint;
using graphing::CResistanceCurve;

namespace {

using curve_list = std::vector<std::shared_ptr<performance_curve>>;

// The top trim for one pump, and for two: in parallel at twice the flows, in series at twice
// the heads and powers.
curve_list combination(int pumps, bool parallel)
{
    // Entry n - 1 is the curve of n pumps. At the 200 gpm, 85 ft, 9 hp point, two pumps give 400
    // gpm at 85 ft in parallel, and 200 gpm at 170 ft and 18 hp in series.
    curve_list curves;
    for (int n = 1; n <= pumps; ++n) {
        // Each combination starts from a fresh copy of the trim; scaling the previous curve again
        // would multiply the factors.
        auto c = std::make_shared<performance_curve>(trim(0));
        for (auto& p : c->points()) {
            if (parallel) {
                p.set_flow(p.flow() * static_cast<double>(n));
            } else {
                p.set_head(p.head() * static_cast<double>(n));
                // Power is optional on a curve point, so it is tested before it is read.
                if (p.power()) p.set_power(*p.power() * static_cast<double>(n));
            }
        }
        curves.push_back(c);
    }
    return curves;
}

// Holds all inputs of one build together with the graph it fills. Drawables stay in the graph, so
// a second build on the same object would add to the first; the tests make a new one for each
// case.
struct multiple_pump_graph {
    // In the initialisers "parallel" is the parameter, not the member of that name, so the curves
    // can be made before the member is set.
    explicit multiple_pump_graph(int pumps = 2, bool parallel = true)
        : pump(five_trim_pump(1)), criteria(us_criteria(200, 85)), curves(combination(pumps, parallel)),
          parallel(parallel)
    {
        criteria->set_static_head(UnitValue<HEAD>(8, 20.0));
        hydraulics = configured_top(*pump, *criteria);
        // Replaces the whole specification, so changes for a case have to come after construction
        // and before build.
        spec = bare_spec();
        spec.iGraph = MultPumps;
        spec.graphspec_mgraph = multi_pump_layers();
        spec.graphspec_mgraph.SRC = 0;
    }
    void build(int selected = 1)
    {
        // An empty string means the builder had nothing to report. The curve count is taken at the
        // call, so curves a test appends beforehand are included.
        EXPECT_EQ(graphing::add_multiple_pump_layers(graph, *pump, *criteria, hydraulics, spec, records, curves,
                                                     static_cast<int>(curves.size()), selected, parallel),
                  "");
    }
    // Joins the lines of all note overlays in drawing order. An overlay without lines adds
    // nothing, so an empty list does not mean that there is no overlay.
    std::vector<std::string> note_texts() const
    {
        std::vector<std::string> texts;
        for (const auto& notes : drawables_of<graphing::CHeadAndFlowOverlay>(graph))
            for (const auto& line : notes->GetLines()) texts.push_back(line.text);
        return texts;
    }

    std::shared_ptr<CPump> pump;
    std::shared_ptr<CPumpSelection> criteria;
    calcs::configured_hydraulics hydraulics;
    CGraphSpec spec;
    std::vector<calcs::resistance_curve_entry> records;
    curve_list curves;
    bool parallel;
    TDRGraph graph;
};

} // namespace

TEST(MultiplePumpLayers, CombinedSystemPointsScaleFlowInParallelAndHeadsInSeries)
{
    struct Case {
        bool parallel;
        int n;
        double flow, head, static_head;
    };
    // Static head scales along with head in series, 20 to 40 ft for two pumps, and stays put in
    // parallel. One pump leaves the point unchanged.
    const Case cases[] = {{true, 2, 400, 85, 20}, {false, 2, 200, 170, 40}, {true, 3, 600, 85, 20}, {false, 1, 200, 85, 20}};
    for (const Case& c : cases) {
        const auto p = graphing::make_combined_system_point(UnitValue<FLOW>(0, 200), UnitValue<HEAD>(8, 85),
                                                            UnitValue<HEAD>(8, 20), c.parallel, c.n, true);
        EXPECT_DOUBLE_EQ(p.flow.value(), c.flow) << c.parallel << c.n;
        EXPECT_DOUBLE_EQ(p.head.value(), c.head) << c.parallel << c.n;
        EXPECT_DOUBLE_EQ(p.static_head.value(), c.static_head) << c.parallel << c.n;
        EXPECT_EQ(p.flow.unit(), 0);
        EXPECT_TRUE(p.rated);
    }
}

TEST(MultiplePumpLayers, LayersPerScenario)
{
    // A colour of -1 means that the drawable's colour matches no item of the settings.
    const layer_row curve{"PumpSpline", "US gpm", "ft", -1};
    const layer_row notes{"CHeadAndFlowOverlay", "US gpm", "ft", -1};
    const layer_row npshr{"CNPSHLine", "US gpm", "ft", 4};
    const layer_row power{"CPowerLine", "US gpm", "hp", 5};
    const layer_row efficiency{"CEffLine", "US gpm", "%", 2};
    const layer_row design{"CDesignPoint", "US gpm", "ft", 0};
    const layer_row design_curve{"CResistanceCurve", "US gpm", "ft", -1};
    struct Case {
        const char* what;
        int pumps;
        void (*prepare)(CGraphSpec&);
        std::vector<layer_row> expected;
    };
    // The order of the rows counts. Each curve is followed by its own NPSH, power and efficiency
    // lines, the system curve comes before the design point, and the notes come last.
    const Case cases[] = {
        {"one pump, nothing asked", 1, [](CGraphSpec&) {}, {curve, notes}},
        {"two pumps with companions", 2,
         [](CGraphSpec& s) { s.graphspec_mgraph.NPSH = s.graphspec_mgraph.BHP = s.graphspec_mgraph.Eff = 1; },
         {curve, npshr, power, efficiency, curve, npshr, power, efficiency, notes}},
        {"design point and its system curve", 2,
         [](CGraphSpec& s) {
             // The system curve hangs on a flag of the single-pump settings, while the design
             // point hangs on one of the multiple-pump settings, so the case sets both.
             s.graphspec_mgraph.DP = 1;
             s.graphspec_graph.auto_src = true;
         },
         {curve, curve, design_curve, design, notes}},
    };
    for (const Case& c : cases) {
        multiple_pump_graph g(c.pumps);
        c.prepare(g.spec);
        g.build();
        auto rows = listing(g.graph, g.spec);
        // The rated-capacity labels of the design points are their own layer's business.
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const layer_row& r) { return r.cls == "CTextOverlay"; }),
                   rows.end());
        EXPECT_EQ(rows, c.expected) << c.what;
    }
}

TEST(MultiplePumpLayers, CombinationCurvesAreBoldAndNumbered)
{
    for (const bool parallel : {true, false}) {
        multiple_pump_graph g(2, parallel);
        g.build();
        const auto splines = drawables_of<graphing::PumpSpline>(g.graph);
        ASSERT_EQ(splines.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(splines[i]->GetLineWidth(), static_cast<int>(g.spec.GetCatalogCurveWidth(true)));
            // Numbers count pumps from 1 and are placed at the end of the curve in parallel but
            // not in series.
            EXPECT_EQ(splines[i]->GetLabels().number, static_cast<int>(i + 1));
            EXPECT_EQ(splines[i]->GetLabels().number_at_end, parallel);
            EXPECT_TRUE(splines[i]->GetLabels().suffix.empty());
        }
    }
}

TEST(MultiplePumpLayers, NotesNameTheCombination)
{
    // Texts of our own for the two wordings, the rest as the program has them.
    struct wordings : tdr::utility::language_source {
        int load_text(int number, char* buffer, int size) override
        {
            // Answers just the two text numbers the notes need. Returning 0 for the others reports
            // that no text was found here.
            const std::string text = number == 549 ? "in parallel" : number == 552 ? "in series" : "";
            if (text.empty()) return 0;
            std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text.c_str());
            return static_cast<int>(text.size());
        }
        char decimal_separator() override { return '.'; }
    } source;
    // The language source is shared by the whole program and this one lives on the stack, so the
    // old one must be put back before the test ends. The checks in between are EXPECTs, since a
    // failing ASSERT would return early and leave a dangling pointer behind.
    tdr::utility::language_source* const before = tdr::utility::get_language_source();
    tdr::utility::set_language_source(&source);
    struct Case {
        int pumps;
        bool parallel;
        std::vector<std::string> expected;
    };
    // A single pump is no combination and gets no note.
    for (const Case& c : {Case{1, true, {}}, Case{2, true, {"2 in parallel"}}, Case{2, false, {"2 in series"}},
                          Case{3, false, {"3 in series"}}}) {
        multiple_pump_graph g(c.pumps, c.parallel);
        g.build();
        EXPECT_EQ(g.note_texts(), c.expected) << c.pumps << c.parallel;
    }
    tdr::utility::set_language_source(before);
}

TEST(MultiplePumpLayers, DesignPointAndSystemCurveScaleWithTheCombination)
{
    struct Case {
        bool parallel;
        double flow, head;
    };
    // The criteria ask for 200 gpm at 85 ft for one pump; two pumps double the flow in parallel
    // and the head in series.
    for (const Case& c : {Case{true, 400, 85}, Case{false, 200, 170}}) {
        multiple_pump_graph g(2, c.parallel);
        g.spec.graphspec_mgraph.DP = 1;
        g.spec.graphspec_graph.auto_src = true;
        g.build();
        const auto points = drawables_of<CDesignPoint>(g.graph);
        ASSERT_EQ(points.size(), 1u);
        ASSERT_EQ(points[0]->GetPointCount(), 1u);
        EXPECT_NEAR(points[0]->GetPointList()[0].first, c.flow, 1e-9) << c.parallel;
        EXPECT_NEAR(points[0]->GetPointList()[0].second, c.head, 1e-9) << c.parallel;
        // The system curve through the design point passes the scaled point.
        const auto curves = drawables_of<CResistanceCurve>(g.graph);
        ASSERT_EQ(curves.size(), 1u);
        bool through = false;
        // Looks for a control point at the scaled position itself, within 1e-6; passing close by
        // between two control points would not do.
        for (const Point& p : curves[0]->GetControlPoints())
            through = through || (std::abs(p.x - c.flow) < 1e-6 && std::abs(p.y - c.head) < 1e-6);
        EXPECT_TRUE(through) << c.parallel;
    }
}

TEST(MultiplePumpLayers, DutyPointsOnlyWhenLeaderLinesOrMarkerAreAsked)
{
    struct Case {
        bool leaders, marker;
        std::size_t markers, leader_lines;
    };
    // In series the rated system point is 200 gpm at 170 ft from 40 ft: both combinations meet
    // its curve, so a marker each; the leader lines follow the selected combination only.
    for (const Case& c : {Case{false, false, 0, 0}, Case{false, true, 2, 0}, Case{true, false, 0, 1},
                          Case{true, true, 2, 1}}) {
        multiple_pump_graph g(2, false);
        g.spec.show_leader_lines = c.leaders;
        g.spec.show_duty_point_marker = c.marker;
        // Selecting the second combination sends the leader lines to the curve of two pumps.
        g.build(2);
        EXPECT_EQ(drawables_of<graphing::CDutyPointMarker>(g.graph).size(), c.markers) << c.leaders << c.marker;
        const auto leaders = drawables_of<graphing::CLeaderLine>(g.graph);
        EXPECT_EQ(leaders.size(), c.leader_lines) << c.leaders << c.marker;
        // Without leader lines there is no first point to read.
        if (leaders.empty()) continue;
        // Two pumps in series give twice the top trim's 85 ft at 200 gpm: the rated point itself.
        EXPECT_NEAR(leaders[0]->GetFirstPoint().first, 200.0, 1.0);
        EXPECT_NEAR(leaders[0]->GetFirstPoint().second, 170.0, 1.0);
    }
    // In parallel the single pump ends before the doubled system point's curve: one marker.
    multiple_pump_graph g(2, true);
    // The system curve is 20 + 65 · (q / 400)² ft. At 300 gpm, where the single pump's curve ends
    // at 65 ft, it has reached only 56.6 ft, so the two do not meet. The curve of two pumps meets
    // it at 400 gpm and 85 ft.
    g.spec.show_duty_point_marker = true;
    g.build();
    EXPECT_EQ(drawables_of<graphing::CDutyPointMarker>(g.graph).size(), 1u);
}

TEST(MultiplePumpLayers, ACurveWithoutASegmentHasNoLayers)
{
    multiple_pump_graph g(2, true);
    g.spec.graphspec_mgraph.NPSH = g.spec.graphspec_mgraph.BHP = 1;
    // Leaves the second curve with its shut-off point alone and adds a null third entry. Both must
    // be passed over without an error text, so the spline and power line counted below belong to
    // the first curve.
    g.curves[1]->points().resize(1);
    g.curves.push_back(nullptr);
    g.build();
    EXPECT_EQ(drawables_of<graphing::PumpSpline>(g.graph).size(), 1u);
    EXPECT_EQ(drawables_of<graphing::CPowerLine>(g.graph).size(), 1u);
}

} // namespace multiple_pump_layers_test

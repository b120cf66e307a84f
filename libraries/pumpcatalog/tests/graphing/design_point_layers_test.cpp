/*
 * Checks the rated point, the further operating points and their labels as add_design_point_layer
 * puts them on a graph. The usual path runs from a pump and criteria through configured_top to
 * make_pump_graph_layers, whose switches are then passed on with the criteria and a list of
 * operating point records. The rated point comes from the criteria and leads the list; points from
 * the records follow it, and their labels are percentages of it. Results are read from the graph's
 * drawables without painting.
 */
#include "layer_fixture.h"

#include <tdr/pumpcatalog/graphing/design_point_layers.h>
#include <tdr/pumpcatalog/graphing/overlays.h>

#include <gtest/gtest.h>

namespace design_point_layers_test {

using namespace layer_fixture;
using graphing::CDesignPoint;

namespace {

// An operating point of the user's system curves at 160 gpm and 76 ft: 80 % and 95 % of a
// 200 gpm, 80 ft rated point.
graphing::operating_point_records record_at(double gpm, double ft)
{
    tdr::pump_catalog::calcs::resistance_curve_entry e;
    e.flow = UnitValue<FLOW>(0, gpm);
    e.head = UnitValue<HEAD>(8, ft);
    // The list holds a single record, so a graph shows at most two points: the rated one and this
    // one.
    return {e};
}

// Keeps the text alone, so colours have to be checked on the lines themselves.
std::vector<std::string> texts(const std::vector<TextLine>& lines)
{
    std::vector<std::string> t;
    for (const auto& l : lines) t.push_back(l.text);
    return t;
}

} // namespace

TEST(DesignPointLayers, RatedCapacityTexts)
{
    struct Case {
        const char* what;
        CDesignPoint::point rated, point;
        bool first;
        std::vector<std::string> lines;
        // The head text is kept apart from the other lines because the options decide whether it
        // joins an arrow label, stands in a box of its own or is left out.
        std::string head_line;
    };
    // Percentages and values are rounded separately: 160.6 of 200 gpm is 80.3 %, shown as 80%
    // beside 161 gpm, and 75.6 of 80 ft is 94.5 %, shown as 95% beside 76 ft. A rated flow or head
    // of zero leaves no base for a percentage, so no text is made, not even the one that needs
    // only the other value.
    const Case cases[] = {
        {"rated point", {200, 80}, {200, 80}, true, {"Rated Capacity"}, ""},
        {"80 % flow, 95 % head", {200, 80}, {160, 76}, false,
         {"80% of Rated Capacity", "Q80% = 160US gpm"}, "H95% = 76ft"},
        {"values rounded", {200, 80}, {160.6, 75.6}, false,
         {"80% of Rated Capacity", "Q80% = 161US gpm"}, "H95% = 76ft"},
        {"rated flow zero", {0, 80}, {160, 76}, false, {}, ""},
        {"rated head zero", {200, 0}, {160, 76}, false, {}, ""},
    };
    for (const Case& c : cases) {
        const auto t = graphing::make_rated_capacity_texts(c.rated, c.point, c.first, "US gpm", "ft");
        EXPECT_EQ(t.lines, c.lines) << c.what;
        EXPECT_EQ(t.head_line, c.head_line) << c.what;
    }
}

TEST(DesignPointLayers, LabelsByArrowAndHeadOptions)
{
    const auto pump = five_trim_pump();
    const auto criteria = us_criteria(200, 80);
    const auto h = configured_top(*pump, *criteria);
    struct Case {
        const char* what;
        bool arrows, head_label;
        std::vector<std::string> classes;
    };
    // With arrows on, each of the two points has its own label, and the head option changes the
    // text but not the number of drawables. Without arrows, the head text moves to one overlay,
    // and the rated point gets no label.
    const Case cases[] = {
        {"arrow labels", true, false, {"CDesignPoint", "CFlowLineArrowLabel", "CFlowLineArrowLabel"}},
        {"arrow labels with head lines", true, true, {"CDesignPoint", "CFlowLineArrowLabel", "CFlowLineArrowLabel"}},
        {"head lines only", false, true, {"CDesignPoint", "CHeadAndFlowOverlay"}},
        {"no labels", false, false, {"CDesignPoint"}},
    };
    for (const Case& c : cases) {
        CGraphSpec spec = layer_spec();
        // Vertical flow lines are on in every case, so the differences come from the two label
        // options alone.
        spec.show_vertical_flow_lines = true;
        spec.show_vertical_flow_line_arrow_labels = c.arrows;
        spec.show_operating_point_head_label = c.head_label;
        const auto layers = graphing::make_pump_graph_layers(*pump, *criteria, h, spec);
        TDRGraph graph;
        graphing::add_design_point_layer(graph, *criteria, h, layers, record_at(160, 76));
        EXPECT_EQ(classes(graph), c.classes) << c.what;
        for (const auto& row : listing(graph, spec)) {
            EXPECT_EQ(row.x, "US gpm") << c.what;
            EXPECT_EQ(row.y, "ft") << c.what;
            // The head-line box shows its colour in its text.
            const int colour = row.cls == "CDesignPoint" ? 0 : row.cls == "CFlowLineArrowLabel" ? 20 : -1;
            EXPECT_EQ(row.colour, colour) << c.what << " " << row.cls;
        }
        const auto arrows = drawables_of<graphing::CFlowLineArrowLabel>(graph);
        if (c.arrows) {
            // Asserted before the labels are indexed: the rated point's label is first, the
            // record's second.
            ASSERT_EQ(arrows.size(), 2u);
            EXPECT_EQ(texts(arrows[0]->GetTextLines()), std::vector<std::string>{"Rated Capacity"});
            std::vector<std::string> second{"80% of Rated Capacity", "Q80% = 160US gpm"};
            // The head line comes last, after the percentage and the flow, and on the second label
            // only.
            if (c.head_label) second.push_back("H95% = 76ft");
            EXPECT_EQ(texts(arrows[1]->GetTextLines()), second) << c.what;
            // Without its head line a label stands above the plot.
            EXPECT_EQ(arrows[1]->GetTailOffset(), c.head_label ? 0 : -100) << c.what;
        }
        const auto overlays = drawables_of<graphing::CHeadAndFlowOverlay>(graph);
        if (!overlays.empty()) {
            EXPECT_EQ(texts(overlays[0]->GetLines()), std::vector<std::string>{"H95% = 76ft"});
            // The overlay's text uses colour 20, the same one the arrow labels have.
            EXPECT_EQ(overlays[0]->GetLines()[0].colour, spec.GetColor(20));
            // The box is anchored at the flow of the record's point, 160 gpm, and not at the rated
            // 200 gpm.
            EXPECT_EQ(overlays[0]->GetAnchor().x, 160.0);
        }
    }
}

TEST(DesignPointLayers, NothingWithoutAPointAndNoSecondaryPointsWhenHidden)
{
    const auto pump = five_trim_pump();
    CGraphSpec spec = layer_spec();
    // A flow and head of zero count as no rated point. The record passed below is then not drawn
    // either, as there is nothing to relate it to.
    const auto without = us_criteria(0, 0);
    const auto h0 = configured_top(*pump, *without);
    TDRGraph none;
    graphing::add_design_point_layer(none, *without, h0, graphing::make_pump_graph_layers(*pump, *without, h0, spec),
                                     record_at(160, 76));
    EXPECT_TRUE(none.GetDrawables().empty());

    // The record is still passed in, but hiding secondary points leaves the rated point alone in
    // the drawable.
    spec.hide_secondary_op_points = true;
    const auto criteria = us_criteria(200, 80);
    const auto h = configured_top(*pump, *criteria);
    TDRGraph graph;
    graphing::add_design_point_layer(graph, *criteria, h, graphing::make_pump_graph_layers(*pump, *criteria, h, spec),
                                     record_at(160, 76));
    const auto points = drawables_of<CDesignPoint>(graph);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->GetPointCount(), 1u);
}

TEST(DesignPointLayers, TwoPumpsScaleEveryMarkedPoint)
{
    const auto pump = five_trim_pump();
    const auto criteria = us_criteria(200, 80);
    const auto h = configured_top(*pump, *criteria);
    const CGraphSpec spec = layer_spec();
    for (bool parallel : {true, false}) {
        auto layers = graphing::make_pump_graph_layers(*pump, *criteria, h, spec);
        // The pump count and arrangement are set after the layers are made, overriding what the
        // criteria gave.
        layers.pump_count = 2;
        layers.parallel = parallel;
        TDRGraph graph;
        graphing::add_design_point_layer(graph, *criteria, h, layers, record_at(160, 76));
        const auto points = drawables_of<CDesignPoint>(graph);
        ASSERT_EQ(points.size(), 1u);
        // Two pumps in parallel double the flow at the same head, so 160 gpm at 76 ft becomes 320
        // at 76. In series they double the head at the same flow, giving 160 at 152. The rated
        // point and the record's point are scaled alike.
        const std::vector<CDesignPoint::point> expected =
            parallel ? std::vector<CDesignPoint::point>{{400, 80}, {320, 76}}
                     : std::vector<CDesignPoint::point>{{200, 160}, {160, 152}};
        EXPECT_EQ(points[0]->GetPointList(), expected) << parallel;
    }
    // The criteria keep their own point.
    EXPECT_EQ(criteria->get_design_points().GetPointList(), (std::vector<CDesignPoint::point>{{200, 80}}));
}

TEST(DesignPointLayers, FlowLinesStopAtTheCurveOnlyWhenTheRatedFlowMeetsIt)
{
    // The top trim: 95 ft at 100 gpm, 85 ft at 200 gpm, 65 ft at 300 gpm.
    const auto pump = five_trim_pump();
    CGraphSpec spec = layer_spec();
    spec.show_vertical_flow_lines = true;
    struct Case {
        double rated_gpm;
        // Whether the flow lines end at the curve depends on the rated flow alone: 200 gpm lies on
        // the top trim, while 400 gpm is past its last point at 300 gpm. The second point stays at
        // 100 gpm in both cases.
        bool tops;
    };
    for (const Case c : {Case{200, true}, Case{400, false}}) {
        const auto criteria = us_criteria(c.rated_gpm, 80);
        const auto h = configured_top(*pump, *criteria);
        TDRGraph graph;
        graphing::add_design_point_layer(graph, *criteria, h,
                                         graphing::make_pump_graph_layers(*pump, *criteria, h, spec),
                                         record_at(100, 76));
        const auto points = drawables_of<CDesignPoint>(graph);
        ASSERT_EQ(points.size(), 1u);
        if (c.tops) {
            // Index 0 is the rated point at 200 gpm, where the curve stands at 85 ft; index 1 is
            // the record at 100 gpm and 95 ft. The tops are curve heads, not the points' own 80
            // and 76 ft.
            EXPECT_NEAR(points[0]->GetFlowLineTop(0), 85.0, 0.5);
            EXPECT_NEAR(points[0]->GetFlowLineTop(1), 95.0, 0.5);
        } else {
            // Past the curve's end: no flow line gets a top, though the second point has one.
            EXPECT_EQ(points[0]->GetFlowLineTop(0), 0.0);
            EXPECT_EQ(points[0]->GetFlowLineTop(1), 0.0);
        }
    }
}

} // namespace design_point_layers_test

/*
 * Builds graph layers from a five-trim pump or from hand-made duty points and checks which
 * drawables the layer functions add. The note tests change the criteria, the hydraulics or the
 * spec, build the layers from that spec and compare the overlay's lines with language texts. The
 * leader and marker tests put a duty point straight into the layers and compare coordinates in
 * user units. Previews and layers without a duty point must leave the graph empty.
 */
#include "layer_fixture.h"

#include <tdr/pumpcatalog/graphing/duty_point_marker.h>
#include <tdr/pumpcatalog/graphing/graph_notes_layers.h>
#include <tdr/pumpcatalog/graphing/overlays.h>
#include <tdr/utility/language_source.h>

#include <gtest/gtest.h>

namespace graph_notes_layers_test {

using namespace layer_fixture;

namespace {

// A note line: the number of its language text (-1: the combination text) and whether it is a
// heading.
using note = std::pair<int, bool>;

// Reduces the overlay's lines to text and weight, so that one comparison covers content, order and
// heading style. The colour is left out and checked separately.
std::vector<std::pair<std::string, int>> shown(const std::vector<TextLine>& lines)
{
    std::vector<std::pair<std::string, int>> found;
    for (const auto& l : lines) found.emplace_back(l.text, l.weight);
    return found;
}

// Builds the counterpart of shown() from the note numbers. A negative number takes the combination
// text, since that comes from the caller and not from the language table.
std::vector<std::pair<std::string, int>> expected_lines(const std::vector<note>& notes, const std::string& combination)
{
    std::vector<std::pair<std::string, int>> lines;
    // Headings are expected at weight 800 and plain lines at 400, so {270, true} becomes the text
    // of 270 at 800.
    for (const auto& n : notes)
        lines.emplace_back(n.first < 0 ? combination : tdr::utility::load_language_text(n.first),
                           n.second ? 800 : 400);
    return lines;
}

} // namespace

// Runs each correction alone, so that a line can be traced to the one setting that caused it.
TEST(GraphNotes, LinesForCorrectionsViscosityAndCombination)
{
    const auto pump = five_trim_pump();
    struct Case {
        const char* what;
        void (*prepare)(CPumpSelection&, calcs::configured_hydraulics&, CGraphSpec&);
        std::vector<note> expected;
    };
    const Case cases[] = {
        {"no correction", [](CPumpSelection&, calcs::configured_hydraulics&, CGraphSpec&) {}, {}},
        {"power addend",
         [](CPumpSelection& c, calcs::configured_hydraulics&, CGraphSpec&) {
             c.get_corrections().power_addend = UnitValue<POWER>(1, 2.0);
         },
         {{270, true}, {202, false}}},
        {"head factor",
         [](CPumpSelection& c, calcs::configured_hydraulics&, CGraphSpec&) { c.get_corrections().head_factor = 0.9; },
         {{270, true}}},
        {"viscosity corrected",
         [](CPumpSelection&, calcs::configured_hydraulics& h, CGraphSpec&) {
             h.viscosity_corrections.correction_required = true;
             h.viscosity_corrections.correction_applied = true;
         },
         {{270, true}, {691, false}}},
        {"viscosity parameter at most 1",
         [](CPumpSelection&, calcs::configured_hydraulics& h, CGraphSpec&) {
             h.viscosity_corrections.parameter_b_at_most_1 = true;
         },
         {{718, true}, {719, false}}},
        {"impeller material",
         [](CPumpSelection&, calcs::configured_hydraulics& h, CGraphSpec&) {
             tdr::pump_catalog::materials::correction_factors f;
             f.factor = 0.95;
             // The factor travels with a material in one pair, and a default material is enough
             // here because the expected heading does not depend on which material it is.
             h.options->impeller_material = std::make_pair(tdr::pump_catalog::materials::material(), f);
         },
         {{270, true}}},
        {"combination on the multiple-pump graph",
         [](CPumpSelection&, calcs::configured_hydraulics&, CGraphSpec& s) { s.iGraph = MultPumps; },
         {{-1, true}}},
    };
    for (const Case& c : cases) {
        const auto criteria = us_criteria(200, 80);
        // Criteria, hydraulics and spec are built anew for each case, because prepare changes them
        // in place and a correction would otherwise carry over into the next case.
        auto h = configured_top(*pump, *criteria);
        CGraphSpec spec = layer_spec();
        c.prepare(*criteria, h, spec);
        // The layers must be made after prepare has run, since the combination case changes the
        // graph kind in the spec they are built from.
        const graphing::pump_graph_layers layers(spec);
        TDRGraph graph;
        // The combination text is passed in every case, yet only the multiple-pump graph is
        // expected to show it.
        graphing::add_graph_notes(graph, *pump, *criteria, h, layers, "2 in parallel");
        const auto overlays = drawables_of<graphing::CHeadAndFlowOverlay>(graph);
        // One overlay is expected even when there are no notes, as in the first case. The check is
        // fatal because the lines below index into the list.
        ASSERT_EQ(overlays.size(), 1u) << c.what;
        EXPECT_EQ(shown(overlays[0]->GetLines()), expected_lines(c.expected, "2 in parallel")) << c.what;
        for (const auto& line : overlays[0]->GetLines()) EXPECT_EQ(line.colour, spec.GetColor(19)) << c.what;
        EXPECT_EQ(overlays[0]->GetAlignment(), 4);
        EXPECT_EQ(listing(graph, spec).front(), (layer_row{"CHeadAndFlowOverlay", "US gpm", "ft", -1}));
    }
}

// The same pump and duty with the preview format must add no drawable at all, not even an overlay
// without lines.
TEST(GraphNotes, NoneOnAPreview)
{
    const auto pump = five_trim_pump();
    const auto criteria = us_criteria(200, 80);
    const auto h = configured_top(*pump, *criteria);
    CGraphSpec spec = layer_spec();
    spec.iFormat = PreviewCurve;
    TDRGraph graph;
    graphing::add_graph_notes(graph, *pump, *criteria, h, graphing::pump_graph_layers(spec), "");
    EXPECT_TRUE(graph.GetDrawables().empty());
}

// Compares the leaders by their Y keys, in the order in which they were added, and then checks the
// values at their ends.
TEST(DutyPointLeaders, OnePerPaneThatShowsAValue)
{
    const auto criteria = us_criteria(200, 80);
    const CGraphSpec spec = layer_spec();
    // 200 gpm at 80 ft, NPSHr 6 ft, 10 hp; efficiencies 70 and 63 %.
    const curve_point full = [] {
        curve_point p = us_point(200, 80, 70, 10, 6);
        p.set_overall_efficiency(63.0);
        return p;
    }();
    // Shaft power and efficiency are unset rather than zero, so the point has no value for them.
    // The 12 hp of input power is converted to the base unit first, and the check further down
    // expects it back as 12.
    const curve_point input_only = [] {
        curve_point p = us_point(200, 80, 0, 0);
        p.set_power(boost::none);
        p.set_efficiency(boost::none);
        p.set_input_power(P(tdr::units::hp_elec.to_base(12.0)));
        return p;
    }();
    struct Case {
        const char* what;
        curve_point point;
        bool slip;
        std::vector<std::string> y_keys;
    };
    // The first case has an efficiency of 70 but expects no efficiency leader: that one comes only
    // with the slip layer. The last case has the slip layer but no efficiency, so the leader is
    // missing there too.
    const Case cases[] = {
        {"every value", full, false, {"Head", "NPSHr", "Power"}},
        {"slip efficiency", full, true, {"Head", "NPSHr", "Power", "SeparateEfficiency"}},
        {"no NPSHr, input power only", input_only, true, {"Head", "Power"}},
    };
    for (const Case& c : cases) {
        graphing::pump_graph_layers layers(spec);
        // All these layers are switched on, so that a missing leader can only come from a missing
        // value or from the slip switch.
        layers.npsh = layers.power = layers.efficiency = true;
        layers.efficiency_slip = c.slip;
        layers.duty_point = c.point;
        TDRGraph graph;
        graphing::add_duty_point_leader_lines(graph, *criteria, layers);
        const auto leaders = drawables_of<graphing::CLeaderLine>(graph);
        std::vector<std::string> keys;
        for (const auto& l : leaders) keys.push_back(l->GetYKey());
        EXPECT_EQ(keys, c.y_keys) << c.what;
        // Stops before leaders[0] is read from an empty list.
        ASSERT_FALSE(leaders.empty());
        EXPECT_NEAR(leaders[0]->GetFirstPoint().first, 200.0, 1e-4) << c.what;
        EXPECT_NEAR(leaders[0]->GetFirstPoint().second, 80.0, 1e-4) << c.what;
        for (const auto& l : leaders) {
            // With both powers possible, the first point carries the shaft power and the second
            // the input power, so 10 hp is looked for in the first one here.
            if (l->GetYKey() == "Power" && c.point.power()) {
                EXPECT_NEAR(l->GetFirstPoint().second, 10.0, 0.05) << c.what;
            } else if (l->GetYKey() == "Power") {
                // Input power alone: only the second point.
                EXPECT_EQ(l->GetFirstPoint(), (graphing::CLeaderLine::point{0.0, 0.0})) << c.what;
                EXPECT_NEAR(l->GetSecondPoint().second, 12.0, 0.05) << c.what;
            }
            // The leader joins two efficiencies at the duty flow: the pump's 70 % as the first
            // point and the overall 63 % as the second.
            if (l->GetYKey() == "SeparateEfficiency") {
                EXPECT_EQ(l->GetFirstPoint().second, 70.0);
                EXPECT_EQ(l->GetSecondPoint().second, 63.0);
            }
        }
    }
    // These layers never receive a duty point, so neither function has a place to draw at and the
    // shared graph stays empty.
    graphing::pump_graph_layers none(spec);
    TDRGraph graph;
    graphing::add_duty_point_leader_lines(graph, *criteria, none);
    graphing::add_duty_point_marker(graph, *criteria, none);
    EXPECT_TRUE(graph.GetDrawables().empty());
}

// The point is handed over through us_point and must come back as plain 200 gpm and 80 ft. The
// small tolerance allows for rounding in the unit conversion.
TEST(DutyPointMarker, StandsAtTheDutyPointInUserUnits)
{
    const auto criteria = us_criteria(200, 80);
    const CGraphSpec spec = layer_spec();
    graphing::pump_graph_layers layers(spec);
    layers.duty_point = us_point(200, 80, 70, 10);
    TDRGraph graph;
    graphing::add_duty_point_marker(graph, *criteria, layers);
    const auto markers = drawables_of<graphing::CDutyPointMarker>(graph);
    // Fatal, because the centre is read from markers[0] next.
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_NEAR(markers[0]->GetCenter().x, 200.0, 1e-4);
    EXPECT_NEAR(markers[0]->GetCenter().y, 80.0, 1e-4);
    EXPECT_EQ(listing(graph, spec).front(), (layer_row{"CDutyPointMarker", "US gpm", "ft", 21}));
}

} // namespace graph_notes_layers_test

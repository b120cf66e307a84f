/*
 * Draws small made-up pumps onto a graph and checks which head curves come out, in what order and
 * in what style. A typical case takes a pump, criteria and the hydraulics from configured_top
 * through draw_primary, which builds the layers and adds the selected and the catalog curves. The
 * graph is then read back with shutoff_heads, where each trim is recognised by its head at zero
 * flow: 100, 90, 80, 70 or 60 ft. Order matters, since a selected curve is expected ahead of the
 * catalog curves. Two tests also check that drawing leaves the caller's configured hydraulics as
 * they were.
 */
#include "layer_fixture.h"

#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/graphing/head_curve_layers.h>
#include <tdr/pumpcatalog/pumps/single_speed_curve_container.h>

#include <gtest/gtest.h>

#include <cmath>

namespace head_curve_layers_test {

using namespace layer_fixture;

namespace {

// The head curves a graph got, as the heads at zero flow of their first data points.
std::vector<double> shutoff_heads(const TDRGraph& graph)
{
    // Heads have been through unit conversions, so they are rounded to three decimals: 99.9999999
    // becomes 100, and whole vectors can be compared exactly. Curves in another unit or without
    // points are left out.
    std::vector<double> heads;
    for (const auto& c : drawables_of<CCurve>(graph))
        if (c->GetYUnit() == "ft" && c->GetPointCount() > 0)
            heads.push_back(std::round(c->GetDataPoints().front().y * 1000.0) / 1000.0);
    return heads;
}

// A head-curve-only graph: no companions, labels or BEP marks.
CGraphSpec head_spec(int env)
{
    // Env chooses the catalog curves: 0 draws none, 1 the envelope and 2 all of them.
    CGraphSpec spec = bare_spec();
    spec.graphspec_graph.Design = 1;
    spec.graphspec_graph.Env = env;
    return spec;
}

void draw_primary(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                  const calcs::configured_hydraulics& h, const CGraphSpec& spec)
{
    // Layers and drawing get the same pump, criteria, hydraulics and spec, so both describe one
    // selection. Colour 17 is given to the selected curve, and the listing check expects that
    // index in its first row.
    const auto layers = graphing::make_pump_graph_layers(pump, criteria, h, spec);
    graphing::add_selected_curve_layers(graph, pump, criteria, h, layers, true, spec.GetColor(17), false, false, "");
}

// Three trims of 100, 90 and 80 ft plus a separate reference curve, so a test can tell from the
// shutoff heads which of them were drawn.
std::shared_ptr<CPump> fixed_speed_circulator()
{
    auto pump = five_trim_pump(3);
    pump->circulator_mode = CPump::fixed_speed;
    performance_curve reference = trim(0);
    // Raising the heads by a fifth gives 120 ft at zero flow, a value no trim has, so the
    // reference curve cannot be mistaken for the 100 ft catalog curve.
    for (auto& p : reference.points()) p.set_head(H(p.head().value() * 1.2));
    pump->circulator_curve = reference;
    return pump;
}

} // namespace

TEST(HeadCurveLayers, CatalogCurvesByEnvelopeOption)
{
    const auto criteria = us_criteria(200, 80);
    struct Case {
        const char* what;
        int env;
        bool single_speed;
        std::vector<double> heads; // selected first, then the catalog curves
    };
    // The selected curve is the top trim, so 100 appears twice once catalog curves are drawn:
    // first as the selection, then as the catalog's own curve. With option 1 a five-trim pump adds
    // 100 and 60, a single-speed pump just 100.
    const Case cases[] = {
        {"none", 0, false, {100}},
        {"envelope: first and last of five", 1, false, {100, 100, 60}},
        {"all", 2, false, {100, 100, 90, 80, 70, 60}},
        {"envelope of a single-speed pump: the first", 1, true, {100, 100}},
    };
    for (const Case& c : cases) {
        const auto pump = five_trim_pump(5, c.single_speed);
        const auto h = configured_top(*pump, *criteria);
        const CGraphSpec spec = head_spec(c.env);
        TDRGraph graph;
        draw_primary(graph, *pump, *criteria, h, spec);
        EXPECT_EQ(shutoff_heads(graph), c.heads) << c.what;
        const auto rows = listing(graph, spec);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), (layer_row{"PumpSpline", "US gpm", "ft", 17})) << c.what;
        // The selected curve bold, the catalog curves thin.
        const auto curves = drawables_of<CCurve>(graph);
        // The width check relies on the drawing order: the front curve is the selected one, and
        // everything from index 1 on is a catalog curve.
        EXPECT_EQ(curves.front()->GetLineWidth(), static_cast<int>(spec.GetCatalogCurveWidth(true))) << c.what;
        for (std::size_t i = 1; i < curves.size(); ++i)
            EXPECT_EQ(curves[i]->GetLineWidth(), static_cast<int>(spec.GetCatalogCurveWidth(false))) << c.what;
    }
}

// Same pump and option as the "all" case above, which lists 100 twice. With the dashed flag set,
// the selected curve also stands for its catalog twin, leaving five curves instead of six.
TEST(HeadCurveLayers, DashedGraphDrawsTheSelectedCurveOnce)
{
    const auto pump = five_trim_pump();
    const auto criteria = us_criteria(200, 80);
    const auto h = configured_top(*pump, *criteria);
    CGraphSpec spec = head_spec(2);
    spec.show_power_out_of_range_dashed = true;
    TDRGraph graph;
    draw_primary(graph, *pump, *criteria, h, spec);
    EXPECT_EQ(shutoff_heads(graph), (std::vector<double>{100, 90, 80, 70, 60}));
}

TEST(HeadCurveLayers, FixedSpeedCirculator)
{
    const auto pump = fixed_speed_circulator();
    const CGraphSpec spec = head_spec(1);
    // Without valid design points: no selected curve, still the reference and the second curve.
    {
        // Zero flow and head make the design point invalid. The result holds the reference curve
        // (120) and the second trim (90), while the trims of 100 and 80 ft stay out although the
        // envelope option is on.
        const auto criteria = us_criteria(0, 0);
        const auto h = configured_top(*pump, *criteria);
        TDRGraph graph;
        draw_primary(graph, *pump, *criteria, h, spec);
        EXPECT_EQ(shutoff_heads(graph), (std::vector<double>{120, 90}));
    }
    // With one: the selected curve, cut where it meets the reference curve, labelled with its speed.
    const auto criteria = us_criteria(200, 80);
    auto h = configured_top(*pump, *criteria);
    // The basis carries both a label and a speed, so the test can see which one is drawn: the
    // spline has to read "1450 rpm", not "A".
    h.curve.set_basis(std::make_shared<LabelCurveType>("A", 1450u, false, ""));
    // Steeper than the reference curve (120, 114, 102, 78 ft): they cross between 100 and 200 gpm.
    const double heads[] = {150, 130, 90, 30};
    // At 100 gpm the selected curve is 16 ft above the reference (130 against 114), at 200 gpm 12
    // ft below it (90 against 102). Straight between those points they meet near 157 gpm, where
    // the drawn curve should end.
    for (std::size_t i = 0; i < 4; ++i) h.curve.points()[i].set_head(H(tdr::units::ft.to_base(heads[i])));
    // The basis is a shared pointer, so passing the hydraulics as const does not protect what it
    // points to. Keeping the pointer lets the test look for a swapped basis as well as an altered
    // one.
    const auto kept_basis = h.curve.get_basis();
    TDRGraph graph;
    draw_primary(graph, *pump, *criteria, h, spec);
    const auto splines = drawables_of<graphing::PumpSpline>(graph);
    ASSERT_EQ(splines.size(), 3u);
    EXPECT_EQ(splines[0]->GetBasisText(), "1450 rpm");
    EXPECT_GT(splines[0]->GetDataPoints().back().x, 100.0);
    EXPECT_LT(splines[0]->GetDataPoints().back().x, 200.0);
    // The configuration's curve keeps its own basis.
    EXPECT_EQ(h.curve.get_basis(), kept_basis);
    // Equal pointers would not reveal a label rewritten in place, so the text is checked too.
    EXPECT_EQ(std::dynamic_pointer_cast<LabelCurveType>(kept_basis)->get_label(), "A");
}

TEST(HeadCurveLayers, TwinHeadCurveOfACirculator)
{
    auto pump = five_trim_pump(2);
    pump->circulator_mode = CPump::constant_pressure;
    // Its 130 ft at zero flow differs from both trims (100 and 90), which identifies the twin-head
    // curve in the result.
    pump->twin_head_curve_points = CPump::point_list{us_point(0, 130, 0, 0), us_point(300, 70, 0, 0)};
    // The design point is valid here, so a missing selected curve is due to the circulator mode
    // and not to the criteria.
    const auto criteria = us_criteria(200, 80);
    const auto h = configured_top(*pump, *criteria);
    const CGraphSpec spec = head_spec(1);
    TDRGraph graph;
    draw_primary(graph, *pump, *criteria, h, spec);
    // A circulator in mode 1 shows no selected curve: the twin-head curve, then the two catalog curves.
    EXPECT_EQ(shutoff_heads(graph), (std::vector<double>{130, 100, 90}));
    EXPECT_EQ(drawables_of<CCurve>(graph).front()->GetLineWidth(), 1);
}

TEST(HeadCurveLayers, StageLabelOfDistinctLabelsInOrder)
{
    calcs::configured_hydraulics h;
    // Without options there are no stages to name, and the label is empty.
    EXPECT_EQ(graphing::make_stage_label(h), "");
    auto o = std::make_shared<tdr::pump_catalog::configuration::multi_stage_options>();
    // B is added first and twice, so the expected text shows that labels are sorted and repeats
    // dropped, not listed in the order of adding. A blank also follows the last label.
    for (const char* label : {"B", "A", "B"}) o->add_stage(trim(0), {}, "", "", label);
    h.options = o;
    EXPECT_EQ(graphing::make_stage_label(h), "A / B ");
}

TEST(HeadCurveLayers, FurtherFluidsInTheirOwnColours)
{
    const auto pump = five_trim_pump();
    const auto criteria = us_criteria(200, 80);
    const auto h = configured_top(*pump, *criteria);
    CGraphSpec spec = head_spec(0);
    // An entry without a fluid is skipped: two entries go in, and one curve with the second
    // entry's colour comes out.
    spec.secondary_fluids.push_back(secondary_fluid{nullptr, RGB(1, 1, 1)});
    spec.secondary_fluids.push_back(secondary_fluid{water_like("Brine", 1200.0), RGB(2, 2, 2)});
    const auto layers = graphing::make_pump_graph_layers(*pump, *criteria, h, spec);
    TDRGraph graph;
    // Called without draw_primary, so the graph holds the extra fluid curves alone and their count
    // can be checked directly.
    graphing::add_extra_fluid_curves(graph, *pump, *criteria, h, layers);
    const auto curves = drawables_of<graphing::PumpSpline>(graph);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0]->GetColor(), RGB(2, 2, 2));
    EXPECT_EQ(curves[0]->GetLabels().end_label, "Brine");
    EXPECT_TRUE(curves[0]->GetLabels().draw_end_label);
    EXPECT_FALSE(curves[0]->GetLabels().draw_basis_label);
    EXPECT_EQ(curves[0]->GetLineWidth(), static_cast<int>(spec.GetCatalogCurveWidth(true)));
    // The configuration's own options keep their fluid.
    EXPECT_EQ(h.options->fluid, criteria->get_fluid());
}

TEST(HeadCurveLayers, BepMarksAndLabelsBySelectedOrCatalogOption)
{
    const auto pump = five_trim_pump(2);
    const auto criteria = us_criteria(200, 80);
    const auto h = configured_top(*pump, *criteria);
    struct Case {
        int option; // 0 none, 2 all, 3 catalog, 4 design
        bool on_selected, on_catalog;
    };
    for (const Case c : {Case{0, false, false}, Case{2, true, true}, Case{3, false, true}, Case{4, true, false}}) {
        CGraphSpec spec = head_spec(2);
        // One value drives both settings, so BEP marks and basis labels have to follow the same
        // choice of curves.
        spec.graphspec_graph.curve_BEP = spec.graphspec_graph.curve_label = c.option;
        TDRGraph graph;
        draw_primary(graph, *pump, *criteria, h, spec);
        const auto names = classes(graph);
        // The selected curve comes first and the two catalog curves follow. Index 0 therefore
        // stands for the selection and index 1 for the catalog.
        ASSERT_EQ(names.size(), 3u) << c.option;
        EXPECT_EQ(names[0], c.on_selected ? "BEPSpline" : "PumpSpline") << c.option;
        EXPECT_EQ(names[1], c.on_catalog ? "BEPSpline" : "PumpSpline") << c.option;
        const auto curves = drawables_of<graphing::PumpSpline>(graph);
        EXPECT_EQ(curves[0]->GetLabels().draw_basis_label, c.on_selected) << c.option;
        EXPECT_EQ(curves[1]->GetLabels().draw_basis_label, c.on_catalog) << c.option;
    }
    // A circulator's curves never carry a BEP mark.
    auto circulator = five_trim_pump(2);
    circulator->circulator_mode = CPump::constant_pressure;
    CGraphSpec spec = head_spec(2);
    // Option 2 would mark every curve of an ordinary pump. Two plain splines remain, because in
    // this mode the selected curve is missing as well.
    spec.graphspec_graph.curve_BEP = 2;
    TDRGraph graph;
    draw_primary(graph, *circulator, *criteria, h, spec);
    EXPECT_EQ(classes(graph), (std::vector<std::string>{"PumpSpline", "PumpSpline"}));
}

} // namespace head_curve_layers_test

/*
 * Builds the drawables for one pump's graph and hands them to a TDRGraph. The entry point first
 * asks make_pump_graph_layers for a plan of what to show, then bundles that plan with the pump,
 * selection and spec, plus raw unit, fluid and language pointers, into one context that the
 * helpers read. The helpers add the selection window, the catalog curves, the iso lines, the
 * selected curve with its companion lines and finally the design points, in that order. The iso
 * lines already exist in the plan and are only styled here, while the other drawables are created
 * on the spot.
 */
#include <tdr/pumpcatalog/graphing/pump_graph_layer_sets.h>

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/curve_drawables.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphing/pump_graph_layers.h>
#include <tdr/pumpcatalog/graphing/selection_window.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/tdrgraph/graph.h>

#include <algorithm>
#include <memory>

namespace tdr {
namespace pump_catalog {
namespace graphing {

namespace {

// The companion lines leave out a shut-off point at zero flow.
int first_drawn(const std::vector<double>& flows) { return !flows.empty() && flows.front() > 0.0 ? 0 : 1; }

// Gives the line its points and reports whether there is anything to draw. Callers add the line to
// the graph only on true, so a missing column leaves no empty drawable behind.
template <class Line>
bool set_values(Line& line, const std::vector<double>& flows, const std::vector<double>& values)
{
    // Flows of 0, 10, 20 start at index 1 and leave two points; flows of 5, 10, 20 start at index
    // 0 and keep all three.
    const int from = first_drawn(flows);
    // The shorter list sets the length, so neither array is read past its end. The cast to int
    // comes before the subtraction: with empty lists the count is 0 - 1 = -1, which the test below
    // rejects, where an unsigned result would wrap to a huge number.
    const int count = static_cast<int>(std::min(flows.size(), values.size())) - from;
    // A curve without the column has only zeros there.
    if (count < 2 || std::none_of(values.begin(), values.end(), [](double v) { return v > 0.0; })) return false;
    line.SetXY(flows.data() + from, values.data() + from, count);
    return true;
}

// What the helpers share during one call. It owns nothing: the references and raw pointers must
// stay valid until the last helper returns, and units can be null, so code that dereferences it
// has to check first.
struct layer_context {
    TDRGraph& graph;
    const CPump& pump;
    const CPumpSelection& selection;
    const CGraphSpec& spec;
    const pump_graph_layers& plan;
    const Units* units;
    const CFluid* fluid;
    CLanguage* language;
};

// Env chooses the curves: 0 draws none, 2 draws the whole list, and another value draws just the
// first and last. With five curves, Env 1 gives curves 0 and 4. The pointers collected here refer
// to elements of the caller's vector, which must not change meanwhile.
void add_catalog_curves(const layer_context& c, const std::vector<calcs::performance_curve>& curves)
{
    const int env = c.spec.graphspec_graph.Env;
    if (env == 0 || curves.empty()) return;
    std::vector<const calcs::performance_curve*> drawn;
    if (env == 2) {
        for (const auto& curve : curves) drawn.push_back(&curve);
    } else {
        drawn.push_back(&curves.front());
        // With a single curve front and back are the same element, and it would be added twice
        // without this test.
        if (curves.size() > 1) drawn.push_back(&curves.back());
    }
    const auto& flags = c.pump.get_pump_flags();
    for (const calcs::performance_curve* curve : drawn) {
        // A curve of fewer than two points has no segment to draw.
        if (curve->size() < 2) continue;
        auto line = make_curve_drawable(*curve, c.units, c.fluid, c.spec, flags.keep_close_points,
                                        flags.dont_draw_to_shutoff);
        line->SetColor(c.spec.GetColor(3));
        line->SetLineWidth(static_cast<int>(c.spec.GetCatalogCurveWidth(false)));
        c.graph.AddDrawable(line);
    }
}

void add_selection_window(const layer_context& c, const calcs::configured_hydraulics& hydraulics)
{
    const auto& points = hydraulics.hydraulics.SelCurve;
    // The upper limit matters because SetPoints refuses a list that is too long and leaves the
    // window without points. Checking first skips the window altogether.
    if (points.empty() || points.size() > 5) return;
    auto window = std::make_shared<CSelectionWindow>(hydraulics.hydraulics.Curves);
    window->SetUnits(c.units, c.fluid, c.language);
    window->ApplySpec(c.spec);
    window->SetPoints(points);
    // Without a near-miss percentage in the selection, the window keeps its own default.
    if (const auto near_miss = c.selection.get_near_miss_percent()) window->SetNearMissPercent(*near_miss);
    const auto buffer = c.pump.get_selectable_area_lower_buffer();
    window->SetHasLowerBuffer(buffer.has_value());
    // A missing buffer becomes 0 percent, and the window lowers its head range only for a
    // percentage above zero.
    window->SetLowerBufferPercent(buffer.value_or(0.0));
    c.graph.AddDrawable(window);
}

// NPSHr, power and efficiency of the selected curve on their own panes.
void add_companions(const layer_context& c, const calcs::performance_curve& curve)
{
    const auto& flags = c.pump.get_pump_flags();
    // The flows are read once and paired by index with each column below, so a value list must
    // follow the same point order as the curve.
    const std::vector<double> flows = calcs::get_flow_values(curve, true);
    if (c.plan.npsh) {
        auto line = std::make_shared<CNPSHLine>(c.units, c.fluid, c.language, c.spec, false, flags.keep_close_points);
        line->SetLineWidth(static_cast<int>(c.spec.GetNpshLineWidth(true)));
        if (set_values(*line, flows, calcs::get_npshr_values(curve, true))) c.graph.AddDrawable(line);
    }
    // The plan clears its power flag for air-operated pumps but not for circulators, so the
    // circulator test has to be made here.
    if (c.plan.power && c.pump.circulator_mode == 0) {
        auto line = std::make_shared<CPowerLine>(c.units, c.fluid, c.language, c.spec, flags.keep_close_points);
        line->SetColor(c.spec.GetColor(5));
        line->SetLineWidth(static_cast<int>(c.spec.GetPowerLineWidth(true)));
        if (set_values(*line, flows, calcs::get_power_values(curve, true))) c.graph.AddDrawable(line);
    }
    // The order of these tests matters: units are dereferenced in the call below, and the size
    // test keeps get_pt(1) in range. A curve with no efficiency at that point gets no efficiency
    // line.
    if (c.plan.efficiency && c.units != nullptr && curve.size() > 1 && curve.get_pt(1).efficiency()) {
        auto line = make_efficiency_line(c.pump, *c.units, c.spec);
        line->SetUnits(c.units, c.fluid, c.language);
        line->SetColor(c.spec.GetColor(2));
        line->SetLineWidth(static_cast<int>(c.spec.GetEfficiencyLineWidth(true)));
        if (set_values(*line, flows, calcs::get_efficiency_values(curve))) c.graph.AddDrawable(line);
    }
}

// The lines are shared pointers held by the plan, so styling them changes the very objects that
// the graph then receives.
void add_iso_lines(const layer_context& c)
{
    if (c.plan.iso_power) {
        for (const auto& line : c.plan.iso_power_lines) {
            line->SetColor(c.spec.GetColor(5));
            line->SetLineWidth(static_cast<int>(c.spec.GetPowerIsoWidth()));
            c.graph.AddDrawable(line);
        }
    }
    if (c.plan.iso_efficiency) {
        // Only type 'A' pumps with known units look up an air consumption unit; the others pass 0.
        // The null test must stay ahead of IsUS().
        const int air_unit = c.pump.is_pump_type('A') && c.units != nullptr ? c.pump.air_consumption_unit(c.units->IsUS())
                                                                            : 0;
        for (const auto& line : c.plan.iso_efficiency_lines) {
            line->SetLabelContext(c.units, c.fluid, c.language, air_unit, c.pump.get_eff_rounder());
            line->SetUnits(c.units, c.fluid, c.language);
            line->ApplySpec(c.spec);
            line->SetColor(c.spec.GetColor(2));
            line->SetLineWidth(static_cast<int>(c.spec.GetEfficiencyIsoWidth()));
            c.graph.AddDrawable(line);
        }
    }
}

void add_design_points(const layer_context& c)
{
    if (!c.spec.ShowsDesignPoint() || !c.plan.design_points_valid) return;
    // A new object is constructed from the selection's design points, so the units and styling set
    // below go on it and not on the selection's own.
    auto points = std::make_shared<CDesignPoint>(c.selection.get_design_points());
    points->SetUnits(c.units, c.fluid, c.language);
    points->ApplySpec(c.spec);
    points->SetLineWidth(c.spec.GetDesignPointWidth());
    points->SetKneeSize(c.spec.GetKneeSize());
    c.graph.AddDrawable(points);
}

} // namespace

std::string add_single_pump_layers(TDRGraph& graph, const CPump& pump, const CPumpSelection& selection,
                                   const calcs::configured_hydraulics& hydraulics, const CGraphSpec& spec,
                                   const std::vector<calcs::resistance_curve_entry>& /*operating_points*/)
{
    const pump_graph_layers plan = make_pump_graph_layers(pump, selection, hydraulics, spec);
    // The context keeps a reference to the local plan, so the plan has to be built first and live
    // to the end of this function.
    const layer_context c{graph,
                          pump,
                          selection,
                          spec,
                          plan,
                          selection.get_units().get(),
                          selection.get_fluid().get(),
                          selection.get_language()};
    if (plan.selection_window) add_selection_window(c, hydraulics);
    add_catalog_curves(c, hydraulics.hydraulics.Curves);
    add_iso_lines(c);
    // The companion lines depend on this test too: with Design at 0, or a curve of fewer than two
    // points, NPSHr, power and efficiency are left out along with the curve itself.
    if (spec.graphspec_graph.Design != 0 && hydraulics.curve.size() >= 2) {
        const auto& flags = pump.get_pump_flags();
        auto line = make_curve_drawable(hydraulics.curve, c.units, c.fluid, spec, flags.keep_close_points,
                                        flags.dont_draw_to_shutoff);
        line->SetColor(spec.GetColor(17));
        line->SetLineWidth(static_cast<int>(spec.GetDesignCurveWidth()));
        graph.AddDrawable(line);
        add_companions(c, hydraulics.curve);
    }
    add_design_points(c);
    return std::string();
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

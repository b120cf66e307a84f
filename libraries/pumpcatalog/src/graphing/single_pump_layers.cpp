/*
 * Composes the graph of a single pump by turning a layer plan into drawables and adding them to a
 * TDRGraph. add_single_pump_layers obtains the plan from make_pump_graph_layers and then calls the
 * layer functions in a fixed order, many of them guarded by a plan flag or a spec option. A
 * typical layer function takes or creates a drawable, gives it units, fluid and language, applies
 * the spec, names its axes and hands it over. The plan also carries state between steps: the duty
 * point is stored in it late and is meant for the leader lines and marker that follow.
 */
#include <tdr/pumpcatalog/graphing/single_pump_layers.h>

#include "layer_common.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/operating_point.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/circulator_layers.h>
#include <tdr/pumpcatalog/graphing/curve_drawables.h>
#include <tdr/pumpcatalog/graphing/design_point_layers.h>
#include <tdr/pumpcatalog/graphing/graph_notes_layers.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphing/head_curve_layers.h>
#include <tdr/pumpcatalog/graphing/iso_line.h>
#include <tdr/pumpcatalog/graphing/selection_window.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/search/criteria_calcs.h>
#include <tdr/tdrgraph/graph.h>

#include <memory>

namespace tdr {
namespace pump_catalog {
namespace graphing {

using datatables::unit_ids::cubic_metres_per_second;
using datatables::unit_ids::us_gpm;

namespace {

// A curve drawable that serves another object as its reference; it is never added itself.
std::shared_ptr<CCurve> reference_curve(const calcs::performance_curve& curve, const Units* units,
                                        const CFluid* fluid, const CPump& pump, const CGraphSpec& spec)
{
    // The pump's own flags are passed along, so the reference curves made for different layers are
    // built alike.
    const auto& flags = pump.get_pump_flags();
    return make_curve_drawable(curve, units, fluid, spec, flags.keep_close_points, flags.dont_draw_to_shutoff);
}

} // namespace

// The lines were built and filtered when the plan was made; only styling and axis names remain.
// Although the plan is const, its shared pointers lead to modifiable lines, so the styling changes
// the plan's own objects.
void add_iso_power_layer(TDRGraph& graph, const CPumpSelection& criteria, const pump_graph_layers& layers)
{
    for (const auto& line : layers.iso_power_lines) {
        line->SetColor(layers.spec.GetColor(5));
        line->SetLineWidth(static_cast<int>(layers.spec.GetPowerIsoWidth()));
        layer_common::name_flow_and(*line, criteria, HEAD);
        graph.AddDrawable(line);
    }
}

void add_iso_efficiency_layer(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                              const pump_graph_layers& layers)
{
    const auto units = criteria.get_units();
    // The cast serves only as a type test, giving null for other kinds of pump. An air consumption
    // unit is looked up only for this kind and only with units present; otherwise it is 0.
    const bool aodd = dynamic_cast<const AODD_Pump*>(&pump) != nullptr;
    const int air_unit = aodd && units ? pump.air_consumption_unit(units->IsUS()) : 0;
    for (const auto& line : layers.iso_efficiency_lines) {
        line->SetLabelContext(units.get(), criteria.get_fluid().get(), criteria.get_language(), air_unit,
                              pump.get_eff_rounder());
        line->SetUnits(units.get(), criteria.get_fluid().get(), criteria.get_language());
        line->ApplySpec(layers.spec);
        layer_common::name_flow_and(*line, criteria, HEAD);
        // Colour and width are set after ApplySpec, so that they stand whatever the spec put
        // there.
        line->SetColor(layers.spec.GetColor(2));
        line->SetLineWidth(static_cast<int>(layers.spec.GetEfficiencyIsoWidth()));
        graph.AddDrawable(line);
    }
}

// Adds the selectable area, bounded by curves that depend on the kind of pump. An ordinary pump
// uses the curves of its configured hydraulics. A circulator uses at most two: its own curve at
// fixed speed, or else the first catalog curve, followed by the second catalog curve.
void add_selection_window_layer(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers)
{
    std::vector<calcs::performance_curve> curves;
    const auto& catalog = layer_common::catalog_curves(pump);
    if (pump.circulator_mode == 0) {
        curves = hydraulics.hydraulics.Curves;
    } else {
        if (pump.circulator_mode == CPump::fixed_speed && pump.circulator_curve)
            curves.push_back(*pump.circulator_curve);
        else if (!catalog.empty())
            curves.push_back(catalog.front());
        // Index 1 needs at least two catalog curves. With a fixed speed circulator that has its
        // own curve and a catalog of three, the list is that curve and catalog[1]; catalog[0] and
        // catalog[2] are not used.
        if (catalog.size() >= 2) curves.push_back(catalog[1]);
    }
    auto window = std::make_shared<CSelectionWindow>(curves);
    window->SetUnits(criteria.get_units().get(), criteria.get_fluid().get(), criteria.get_language());
    window->Refresh();
    window->ApplySpec(layers.spec);
    layer_common::name_flow_and(*window, criteria, HEAD);
    window->SetPoints(hydraulics.hydraulics.SelCurve);
    // With the curve band on, the window takes its shape and range from the curves, and the points
    // set just above play no part.
    window->SetCurveBand(hydraulics.flag);
    if (criteria.get_near_miss_percent()) window->SetNearMissPercent(*criteria.get_near_miss_percent());
    const auto buffer = pump.get_selectable_area_lower_buffer();
    // An absent buffer sets the flag to false and the percentage to 0, which leaves the window's
    // lower edge where it is.
    window->SetHasLowerBuffer(static_cast<bool>(buffer));
    window->SetLowerBufferPercent(buffer.value_or(0.0));
    graph.AddDrawable(window);
}

// Adds a line that crosses from the first catalog curve to the last at the minimum flow. That flow
// is either a percentage of best efficiency flow or a fixed value, and the last argument of
// SetCurves says which one is being passed.
void add_minimum_flow_line(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                           const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers)
{
    const auto& curves = hydraulics.hydraulics.Curves;
    if (curves.empty()) return;
    auto line = std::make_shared<CCrossFlowLine>();
    line->SetUnits(criteria.get_units().get(), criteria.get_fluid().get(), criteria.get_language());
    line->ApplySpec(layers.spec);
    layer_common::name_flow_and(*line, criteria, HEAD);
    const Units* units = criteria.get_units().get();
    const CFluid* fluid = criteria.get_fluid().get();
    // With only one curve, both references are built from that same curve.
    const auto first = reference_curve(curves.front(), units, fluid, pump, layers.spec);
    const auto last = reference_curve(curves.back(), units, fluid, pump, layers.spec);
    const calcs::minimum_flow& minimum = hydraulics.hydraulics.MinFlow;
    if (minimum.flow_type() == calcs::minimum_flow::percent_of_bep_flow) {
        // A missing percentage counts as 0.
        line->SetCurves(first, last, &curves.front(), &curves.back(), minimum.percent_of_bep().value_or(0.0), true);
    } else {
        // The line keeps a fixed flow in US gpm, as its curves do.
        const double gpm = minimum.fixed_flow()
                               ? UnitValue<FLOW>(cubic_metres_per_second, minimum.fixed_flow()->value()).value_in(us_gpm)
                               : 0.0;
        // The stored flow is in cubic metres per second, so 0.01 arrives here as about 158.5 US
        // gpm. With no fixed flow the value is 0.
        line->SetCurves(first, last, &curves.front(), &curves.back(), gpm, false);
    }
    line->SetColor(layers.spec.GetColor(0));
    graph.AddDrawable(line);
}

// Draws the two limits of the preferred range as separate lines across the curves, each at a
// percentage of best efficiency flow. Limits of 70 and 120 give one line at 70 percent and one at
// 120.
void add_poa_lines(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                   const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers)
{
    const auto& curves = hydraulics.hydraulics.Curves;
    // An upper limit of 0 means that no range is given, so neither line is drawn. A lower limit of
    // 0 with a positive upper one still draws both.
    if (criteria.get_poa_to_percent() == 0.0 || curves.empty()) return;
    // These references carry no units or fluid; the lines get theirs through SetUnits. One pair
    // serves both lines.
    const auto first = reference_curve(curves.front(), nullptr, nullptr, pump, layers.spec);
    const auto last = reference_curve(curves.back(), nullptr, nullptr, pump, layers.spec);
    for (const double percent : {criteria.get_poa_from_percent(), criteria.get_poa_to_percent()}) {
        auto line = std::make_shared<CCrossFlowLine>();
        line->SetUnits(criteria.get_units().get(), criteria.get_fluid().get(), criteria.get_language());
        line->SetCurves(first, last, &curves.front(), &curves.back(), percent, true);
        layer_common::name_flow_and(*line, criteria, HEAD);
        graph.AddDrawable(line);
    }
}

void add_design_guides(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                       const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers)
{
    const auto& curves = hydraulics.hydraulics.Curves;
    if (curves.empty()) return;
    CDesignPoint::point design(0.0, 0.0);
    // If the first design point can't be read, both coordinates go back to 0, which discards
    // anything the failed call may have left in design.
    if (!criteria.get_design_points().GetPointInDisplayUnits(0, design)) design = CDesignPoint::point(0.0, 0.0);
    // One reference built from the first curve serves all four guides and also supplies the units
    // that name their axes.
    const std::shared_ptr<const CCurve> reference =
        reference_curve(curves.front(), criteria.get_units().get(), criteria.get_fluid().get(), pump, layers.spec);
    const auto& guides = criteria.get_design_guides();
    // Ties each guide's position in the selection's list to its direction. Entries 3 and 2 are
    // vertical and sit at the design point's first coordinate, entries 1 and 0 are horizontal and
    // use the second. The list must therefore hold at least four guides.
    const struct {
        std::size_t index;
        bool vertical;
    } order[] = {{3, true}, {2, true}, {1, false}, {0, false}};
    for (const auto& o : order) {
        auto guide = std::make_shared<CDesignGuide>();
        guide->SetUnits(criteria.get_units().get(), criteria.get_fluid().get(), criteria.get_language());
        guide->SetPercent(guides[o.index].GetPercent());
        guide->ApplySpec(layers.spec);
        guide->SetWidth(static_cast<int>(layers.spec.GetDesignGuideWidth()));
        guide->SetGuide(reference, o.vertical ? design.first : design.second, o.vertical);
        layer_common::name_axes(*guide, reference->GetXUnit(), reference->GetYUnit());
        graph.AddDrawable(guide);
    }
}

// Finds the operating point to mark for this selection on the configured curve. The result is
// optional, so whoever draws from it has to allow for there being no point.
boost::optional<calcs::curve_point> selection_duty_point(const CPump& pump, const CPumpSelection& criteria,
                                                         const calcs::configured_hydraulics& hydraulics)
{
    catalog::catalog_flags flags;
    // Rating options are optional. Without them the default flags are used; with them the duty
    // point flag is worked out from the options first.
    if (criteria.get_rating_options()) flags = catalog::apply_calc_duty_point_flag(flags, criteria.get_rating_options());
    return calcs::get_operating_point_for_selection(pump, hydraulics, hydraulics.curve, criteria, flags);
}

std::string add_single_pump_layers(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                   const calcs::configured_hydraulics& hydraulics, const CGraphSpec& spec,
                                   const operating_point_records& records)
{
    // Kept modifiable because the duty point is filled in further down, after most layers have
    // been added.
    pump_graph_layers layers = make_pump_graph_layers(pump, criteria, hydraulics, spec);
    const auto& options = spec.graphspec_graph;

    add_extra_fluid_curves(graph, pump, criteria, hydraulics, layers);
    // The fluid may be absent, so its name is read only after a check. The flag before it tells
    // whether the spec lists secondary fluids.
    add_selected_curve_layers(graph, pump, criteria, hydraulics, layers, true, spec.GetColor(17), false,
                              !spec.secondary_fluids.empty(),
                              criteria.get_fluid() ? criteria.get_fluid()->GetName() : std::string());
    // The plan leaves this flag set only if at least one line survived filtering, so no separate
    // test for an empty list is needed.
    if (layers.iso_power) add_iso_power_layer(graph, criteria, layers);
    if (layers.iso_efficiency && !layers.iso_efficiency_lines.empty())
        add_iso_efficiency_layer(graph, pump, criteria, layers);
    if (layers.selection_window) add_selection_window_layer(graph, pump, criteria, hydraulics, layers);
    if (options.Env != 0) add_minimum_flow_line(graph, pump, criteria, hydraulics, layers);
    // Circulator lines and the design system curve below exclude each other through
    // circulator_mode: the first needs it nonzero, the second needs it to be 0.
    if (pump.circulator_mode != 0 && options.Design != 0) add_circulator_lines(graph, pump, criteria, hydraulics, layers);
    if (options.SRC > 0) add_system_curve_layers(graph, criteria, hydraulics, layers, records);
    if (options.auto_src && pump.circulator_mode == 0) add_design_system_curve(graph, criteria, hydraulics, layers);
    if (options.DP != 0) add_design_point_layer(graph, criteria, hydraulics, layers, records);
    if (options.preferred_operating_region) add_poa_lines(graph, pump, criteria, hydraulics, layers);
    if (options.DG != 0) add_design_guides(graph, pump, criteria, hydraulics, layers);
    add_graph_notes(graph, pump, criteria, hydraulics, layers, std::string());
    // The duty point is calculated only if one of its two users is switched on, and it must be
    // stored in the plan before either is called, since the plan is how they receive it.
    if (layers.show_leader_lines || layers.show_duty_point_marker) {
        layers.duty_point = selection_duty_point(pump, criteria, hydraulics);
        if (layers.show_leader_lines) add_duty_point_leader_lines(graph, criteria, layers);
        if (layers.show_duty_point_marker) add_duty_point_marker(graph, criteria, layers);
    }
    return std::string();
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

#include <tdr/pumpcatalog/graphing/head_curve_layers.h>

#include "layer_common.h"

#include <tdr/datatables/fluid.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/companion_layers.h>
#include <tdr/pumpcatalog/graphing/curve_drawables.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/utility/logging.h>

#include <memory>
#include <set>

namespace tdr {
namespace pump_catalog {
namespace graphing {

namespace {

// The curve with a label basis relabelled; the basis is cloned first because curves share it.
void relabel(calcs::performance_curve& curve, const std::string& label)
{
    const auto basis = std::dynamic_pointer_cast<calcs::LabelCurveType>(curve.get_basis());
    if (!basis) return;
    auto changed = std::make_shared<calcs::LabelCurveType>(*basis);
    changed->set_label(label);
    curve.set_basis(changed);
}

const CFluid* configuration_fluid(const CPumpSelection& criteria, const calcs::configured_hydraulics& hydraulics)
{
    return hydraulics.options && hydraulics.options->fluid ? hydraulics.options->fluid.get()
                                                          : criteria.get_fluid().get();
}

} // namespace

std::string make_stage_label(const calcs::configured_hydraulics& hydraulics)
{
    const auto options = std::dynamic_pointer_cast<const configuration::multi_stage_options>(hydraulics.options);
    if (!options || options->stage_count() == 0) return std::string();
    std::set<std::string> labels;
    for (const auto& stage : options->stages()) labels.insert(stage.get_curve_label());
    std::string text;
    for (const auto& label : labels) text += label + " / ";
    text.resize(text.size() >= 2 ? text.size() - 2 : 0);
    return text;
}

void add_head_curve(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                    const calcs::configured_hydraulics& hydraulics, const calcs::performance_curve& curve,
                    const pump_graph_layers& layers, bool allow_bep, bool selected, bool with_companions,
                    bool first_catalog_curve, bool primary, COLORREF colour, bool show_fluid_name,
                    const std::string& fluid_name)
{
    const CGraphSpec& spec = layers.spec;
    const auto& flags = pump.get_pump_flags();
    pump_curve_labels labels;
    labels.suffix = make_stage_label(hydraulics);
    labels.draw_basis_label =
        primary && (selected ? spec.ShowsDesignCurveLabels() : spec.ShowsCatalogCurveLabels());
    labels.draw_end_label = show_fluid_name;
    labels.end_label = fluid_name;

    const Units* units = criteria.get_units().get();
    const CFluid* fluid = configuration_fluid(criteria, hydraulics);
    const auto& curves = hydraulics.hydraulics.Curves;
    const bool bep = primary && allow_bep && pump.circulator_mode == 0 &&
                     (selected ? spec.ShowsDesignCurveBep() : spec.ShowsCatalogCurveBep());
    const std::shared_ptr<CCurve> drawable =
        bep ? make_bep_curve_drawable(curve, curves.empty() ? curve : curves.front(),
                                      curves.empty() ? curve : curves.back(), pump.get_eff_rounder(),
                                      spec.GetColor(2), units, fluid, spec, flags.keep_close_points,
                                      flags.dont_draw_to_shutoff, labels)
            : make_curve_drawable(curve, units, fluid, spec, flags.keep_close_points, flags.dont_draw_to_shutoff,
                                  labels);
    drawable->SetLineWidth(static_cast<int>(spec.GetCatalogCurveWidth(selected)));
    layer_common::name_flow_and(*drawable, criteria, HEAD);
    drawable->SetColor(colour);
    add_power_overload_dashes(pump, criteria, layers, *drawable, curve);
    // A curve without a segment draws nothing, nor do its companions.
    if (drawable->GetPointCount() < 2) return;
    graph.AddDrawable(drawable);
    if (primary && with_companions)
        add_curve_companion_layers(graph, pump, criteria, layers, selected, first_catalog_curve, selected, curve);
}

void add_selected_curve_layers(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                               const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers,
                               bool primary, COLORREF colour, bool skip_catalog, bool show_fluid_name,
                               const std::string& fluid_name)
{
    const CGraphSpec& spec = layers.spec;
    const int mode = pump.circulator_mode;
    const bool npsh_curves = pump.has_curve_container() && pump.get_curves().is_NPSH();
    const bool drawn = (mode == 0 || (mode == CPump::fixed_speed && layers.design_points_valid)) &&
                       hydraulics.curve.size() > 0 && spec.graphspec_graph.Design != 0 &&
                       !(npsh_curves && criteria.get_npsh_available().get_npsha().value() == 0.0);
    if (drawn) {
        calcs::performance_curve shown = hydraulics.curve;
        if (mode == CPump::fixed_speed && pump.circulator_curve) {
            shown = calcs::cut_curve_at_intersection(hydraulics.curve, *pump.circulator_curve);
            relabel(shown, std::to_string(hydraulics.curve.Speed()) + " rpm");
        }
        add_head_curve(graph, pump, criteria, hydraulics, shown, layers, true, true, true, false, primary, colour,
                       show_fluid_name, fluid_name);
    }
    if (skip_catalog) return;
    if (mode != 0 && spec.graphspec_graph.Design != 0) add_twin_head_curve(graph, pump, criteria, hydraulics, layers);
    if (mode == 0)
        add_catalog_curves(graph, pump, criteria, hydraulics, layers, primary, colour);
    else if (mode == CPump::fixed_speed)
        add_fixed_speed_circulator_catalog_curves(graph, pump, criteria, hydraulics, layers, primary, colour);
    else
        add_circulator_catalog_curves(graph, pump, criteria, hydraulics, layers, primary, colour);
}

void add_catalog_curves(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                        const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers, bool primary,
                        COLORREF colour)
{
    const int env = layers.spec.graphspec_graph.Env;
    if (env == 0) return;
    const auto& curves = hydraulics.hydraulics.Curves;
    const bool first_only =
        env == 1 && pump.has_curve_container() && (pump.get_curves().is_single_speed() || pump.get_curves().is_NPSH());
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const bool wanted = env == 2 || i == 0 || i + 1 == curves.size();
        const bool same_as_selected = layers.spec.show_power_out_of_range_dashed && !(curves[i] != hydraulics.curve);
        if (wanted && !same_as_selected)
            add_head_curve(graph, pump, criteria, hydraulics, curves[i], layers, true, false, true, i == 0, primary,
                           colour, false, std::string());
        if (first_only) break;
    }
}

void add_circulator_catalog_curves(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                   const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers,
                                   bool primary, COLORREF colour)
{
    const int env = layers.spec.graphspec_graph.Env;
    if (env != 1 && env != 2) return;
    const auto& curves = layer_common::catalog_curves(pump);
    for (std::size_t i = 0; i < curves.size() && i < 2; ++i)
        add_head_curve(graph, pump, criteria, hydraulics, curves[i], layers, false, false, true, i == 0, primary,
                       colour, false, std::string());
}

void add_fixed_speed_circulator_catalog_curves(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                               const calcs::configured_hydraulics& hydraulics,
                                               const pump_graph_layers& layers, bool primary, COLORREF colour)
{
    const int env = layers.spec.graphspec_graph.Env;
    if (env != 1 && env != 2) return;
    const auto& curves = layer_common::catalog_curves(pump);
    const calcs::performance_curve* reference =
        pump.circulator_curve ? &*pump.circulator_curve : (curves.empty() ? nullptr : &curves.front());
    if (reference != nullptr)
        add_head_curve(graph, pump, criteria, hydraulics, *reference, layers, false, false, false, true, primary,
                       colour, false, std::string());
    if (curves.size() >= 2)
        add_head_curve(graph, pump, criteria, hydraulics, curves[1], layers, false, false, false, false, primary,
                       colour, false, std::string());
}

void add_twin_head_curve(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                         const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers)
{
    const auto& curves = layer_common::catalog_curves(pump);
    if (!pump.twin_head_curve_points || curves.empty()) return;
    calcs::performance_curve twin = curves.front();
    twin.points() = *pump.twin_head_curve_points;
    relabel(twin, std::string());
    pump_curve_labels labels;
    labels.draw_basis_label = layers.spec.ShowsCatalogCurveLabels();
    const auto& flags = pump.get_pump_flags();
    const auto drawable = make_curve_drawable(twin, criteria.get_units().get(), configuration_fluid(criteria, hydraulics),
                                              layers.spec, flags.keep_close_points, flags.dont_draw_to_shutoff, labels);
    drawable->SetLineWidth(1);
    layer_common::name_flow_and(*drawable, criteria, HEAD);
    if (drawable->GetPointCount() >= 2) graph.AddDrawable(drawable);
}

void add_extra_fluid_curves(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                            const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers)
{
    if (!hydraulics.options) return;
    for (const secondary_fluid& entry : layers.spec.secondary_fluids) {
        if (!entry.fluid) continue;
        const std::shared_ptr<configuration::options> options = hydraulics.options->clone();
        options->fluid = entry.fluid;
        calcs::configured_hydraulics configured;
        try {
            configured = pump.configure(*options);
        } catch (const std::exception& e) {
            // A fluid the pump cannot be configured for loses its curve, not the graph.
            utility::log_error(std::string("No curve for the fluid ") + entry.fluid->GetName() + ": " + e.what(),
                               __FILE__, __LINE__);
            continue;
        }
        add_selected_curve_layers(graph, pump, criteria, configured, layers, false, entry.colour, true, true,
                                  entry.fluid->GetName());
    }
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

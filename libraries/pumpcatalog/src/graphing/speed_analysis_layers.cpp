#include <tdr/pumpcatalog/graphing/speed_analysis_layers.h>

#include "layer_common.h"

#include <tdr/pumpcatalog/calcs/curve_functions.h>
#include <tdr/pumpcatalog/calcs/curve_visitors.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/companion_layers.h>
#include <tdr/pumpcatalog/graphing/curve_drawables.h>
#include <tdr/pumpcatalog/graphing/design_point_layers.h>
#include <tdr/pumpcatalog/graphing/graph_notes_layers.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphing/iso_line.h>
#include <tdr/pumpcatalog/graphing/pump_graph_layers.h>
#include <tdr/pumpcatalog/graphing/system_curve_layers.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/tdrgraph/graph.h>

namespace tdr {
namespace pump_catalog {
namespace graphing {

namespace {

bool has_value(const std::vector<double>& column) { return column.size() > 1 && column[1] > 0.0; }

// A copy of the curve with a speed basis of its own.
calcs::performance_curve with_speed_basis(calcs::performance_curve curve, unsigned rpm,
                                          const boost::optional<UnitValue<LENGTH>>& diameter, bool speed_as_hz)
{
    curve.set_basis(std::make_shared<calcs::SpeedCurveType>(rpm, diameter ? *diameter : UnitValue<LENGTH>(),
                                                            speed_as_hz, std::string()));
    return curve;
}

void add_speed_curve_layers(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                            const pump_graph_layers& layers, const calcs::performance_curve& curve)
{
    const CGraphSpec& spec = layers.spec;
    const auto& flags = pump.get_pump_flags();
    const auto& options = spec.graphspec_mgraph;
    const Units* units = criteria.get_units().get();
    const CFluid* fluid = criteria.get_fluid().get();

    pump_curve_labels labels;
    labels.number = -1;
    labels.number_at_end = true;
    const auto head = make_curve_drawable(curve, units, fluid, spec, flags.keep_close_points,
                                          flags.dont_draw_to_shutoff, labels);
    head->SetLineWidth(static_cast<int>(spec.GetCatalogCurveWidth(true)));
    auto npshr = std::make_shared<CNPSHLine>(units, fluid, criteria.get_language(), spec, false,
                                             flags.keep_close_points);
    layer_common::name_flow_and(*npshr, criteria, NPSH);
    auto power = std::make_shared<CPowerLine>(units, fluid, criteria.get_language(), spec, flags.keep_close_points);
    layer_common::name_flow_and(*power, criteria, POWER);

    const std::vector<double> flows = calcs::get_flow_values(curve, true);
    const std::vector<double> npshr_values = calcs::get_npshr_values(curve, true);
    // The head curves, too, are dashed where the pump needs more than its rated power.
    add_power_overload_dashes(pump, criteria, layers, *head, curve);
    graph.AddDrawable(head);

    const bool npshr_set = set_companion_points(*npshr, flows, npshr_values);
    if (options.NPSH != 0 && npshr_set) {
        npshr->SetLineWidth(static_cast<int>(spec.GetNpshLineWidth(false)));
        add_power_overload_dashes(pump, criteria, layers, *npshr, curve);
        graph.AddDrawable(npshr);
    }

    if (options.BHP != 0) {
        const std::vector<double> input = calcs::get_input_power_values(curve, true);
        const bool input_mode = has_value(input);
        const std::vector<double> values = input_mode ? input : calcs::get_power_values(curve, true);
        if ((input_mode || has_value(values)) && set_companion_points(*power, flows, values)) {
            power->SetTag(input_mode ? 1 : 0);
            power->SetLineWidth(static_cast<int>(spec.GetPowerLineWidth(false)));
            add_power_overload_dashes(pump, criteria, layers, *power, curve);
            graph.AddDrawable(power);
        }
    }
}

} // namespace

std::vector<calcs::performance_curve> make_operating_point_speed_curves(
    const CPump& pump, const calcs::configured_hydraulics& hydraulics,
    const std::vector<calcs::resistance_curve_entry>& records, bool speed_as_hz, bool speed_adjusted)
{
    std::vector<calcs::performance_curve> curves;
    if (!hydraulics.options || !hydraulics.options->curve) return curves;
    // The result's own options and curve stay as they are.
    const std::shared_ptr<configuration::options> options(hydraulics.options->clone());
    auto* speed = dynamic_cast<calcs::speed_basis*>(options->curve.get());
    if (speed == nullptr) return curves;

    calcs::get_diameter_visitor diameter;
    if (const auto basis = hydraulics.curve.get_basis()) basis->accept(diameter);
    if (speed_adjusted)
        curves.push_back(with_speed_basis(hydraulics.curve, hydraulics.curve.Speed(), diameter.diameter, speed_as_hz));

    const unsigned lowest = speed_to_rpm(pump.get_min_speed());
    const unsigned highest = speed_to_rpm(pump.get_max_speed());
    for (const auto& r : records) {
        if (!(r.head.value() > 0.0)) continue;
        if (!(r.speed >= 0.0)) continue;
        const auto rpm = static_cast<unsigned>(r.speed);
        if (rpm < lowest || rpm > highest) continue;
        speed->set_rpm(rpm);
        const calcs::configured_hydraulics configured = pump.configure(*options);
        curves.push_back(with_speed_basis(configured.curve, rpm, diameter.diameter, speed_as_hz));
    }
    return curves;
}

void add_speed_iso_efficiency_lines(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                    const pump_graph_layers& layers,
                                    const std::vector<calcs::performance_curve>& speed_curves)
{
    const CGraphSpec& spec = layers.spec;
    for (const auto& line : make_curve_set_iso_efficiency_lines(speed_curves)) {
        line->SetLabelContext(criteria.get_units().get(), criteria.get_fluid().get(), criteria.get_language(), 0,
                              pump.get_eff_rounder());
        line->SetUnits(criteria.get_units().get(), criteria.get_fluid().get(), criteria.get_language());
        line->SetColor(spec.GetColor(2));
        line->SetLineWidth(static_cast<int>(spec.GetWidth(spec.efficiency_iso_curve_weight, false)));
        layer_common::name_flow_and(*line, criteria, HEAD);
        graph.AddDrawable(line);
    }
}

void add_speed_efficiency_layers(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                 const pump_graph_layers& layers,
                                 const std::vector<calcs::performance_curve>& speed_curves)
{
    const CGraphSpec& spec = layers.spec;
    if (spec.graphspec_mgraph.Eff == 0 || speed_curves.empty()) return;
    if (!calcs::is_speed_curve_container(pump.get_curves()) && speed_curves.size() > 1) {
        add_speed_iso_efficiency_lines(graph, pump, criteria, layers, speed_curves);
        return;
    }
    for (const auto& curve : speed_curves) {
        const std::vector<double> efficiency = calcs::get_efficiency_values(curve);
        const bool overall = !has_value(efficiency);
        const std::vector<double> values = overall ? calcs::get_overall_efficiency_values(curve) : efficiency;
        if (!has_value(values)) continue;
        auto line = make_efficiency_line(pump, *criteria.get_units(), spec);
        line->SetTag(overall ? 1 : 0);
        layer_common::name_axes(*line, layer_common::unit_label(criteria, FLOW), "%");
        if (!set_companion_points(*line, calcs::get_flow_values(curve, true), values)) continue;
        line->SetColor(spec.GetColor(2));
        line->SetUnits(criteria.get_units().get(), criteria.get_fluid().get(), criteria.get_language());
        line->SetLineWidth(static_cast<int>(spec.GetWidth(spec.efficiency_iso_curve_weight, false)));
        graph.AddDrawable(line);
    }
}

std::string add_speed_analysis_layers(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                      const calcs::configured_hydraulics& hydraulics, const CGraphSpec& spec,
                                      const std::vector<calcs::resistance_curve_entry>& records,
                                      std::vector<calcs::performance_curve> speed_curves, bool speed_as_hz,
                                      bool force)
{
    pump_graph_layers layers(spec);
    layers.show_secondary_op_points = !spec.hide_secondary_op_points;
    const bool speed_adjusted = criteria.is_speed_adjusted_search();
    if (speed_adjusted || force) {
        auto more = make_operating_point_speed_curves(pump, hydraulics, records, speed_as_hz, speed_adjusted);
        speed_curves.insert(speed_curves.end(), more.begin(), more.end());
    }
    for (const auto& curve : speed_curves) {
        // A curve without a line to draw has no layers.
        if (curve.size() < 2) continue;
        add_speed_curve_layers(graph, pump, criteria, layers, curve);
    }
    add_speed_efficiency_layers(graph, pump, criteria, layers, speed_curves);
    const bool circulator = pump.circulator_mode != CPump::no_circulator;
    const auto& options = spec.graphspec_mgraph;
    if (spec.graphspec_graph.auto_src && !circulator) add_design_system_curve(graph, criteria, hydraulics, layers);
    if (options.SRC != 0 && !circulator) add_system_curve_layers(graph, criteria, hydraulics, layers, records);
    if (options.DP != 0) add_design_point_layer(graph, criteria, hydraulics, layers, records);
    add_graph_notes(graph, pump, criteria, hydraulics, layers, std::string());
    return std::string();
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

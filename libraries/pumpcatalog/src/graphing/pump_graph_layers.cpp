/*
 * Decides which layers a pump's graph will carry and builds the iso lines that some of them need.
 * make_pump_graph_layers first sets a flag for each layer from the spec, the pump's flags and
 * kind, and the configuration. It then tries to build the iso lines and corrects the flags by the
 * outcome, so that a plain efficiency or power curve stands in where no iso line results. Iso
 * power lines start from the motors offered by the configuration and are narrowed by the pump's
 * power range and display limits.
 */
#include <tdr/pumpcatalog/graphing/pump_graph_layers.h>

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/curve_functions.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/motors/motor_selector.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

namespace tdr {
namespace pump_catalog {
namespace graphing {

namespace {

// The motors the configuration's motor selection offers for the pump; none without a selection.
std::vector<Motor> candidate_motors(const CPump& pump, const calcs::configured_hydraulics& hydraulics)
{
    if (!hydraulics.options || !hydraulics.options->motor_selector) return {};
    const auto selector = hydraulics.options->motor_selector->make_selector();
    if (!selector) return {};
    // Visiting needs objects of their own; the selection must not change the caller's.
    CPump visited(pump);
    calcs::configured_hydraulics configured(hydraulics);
    // Both objects must accept the selector before motor_list() is read, so that the list is asked
    // for only once pump and configuration have been visited.
    visited.accept(*selector);
    configured.accept(*selector);
    const auto list = selector->motor_list();
    return list ? list->motors() : std::vector<Motor>();
}

} // namespace

iso_hp_line_list make_iso_power_lines(const CPump& pump, const CPumpSelection& selection,
                                      const calcs::configured_hydraulics& hydraulics, const CGraphSpec& spec)
{
    const std::shared_ptr<Units> units = selection.get_units();
    // Without units there is no unit code to filter by. The empty list makes
    // make_pump_graph_layers fall back to the plain power curve.
    if (!units) return {};
    // The same code goes to the motor filter and to the display limit filter, so both work in one
    // unit system.
    const int unit_code = units->IsUS() ? 1 : 2;
    const std::vector<Motor> motors = filter_motors_to_pump_power_range(candidate_motors(pump, hydraulics), pump,
                                                                        unit_code);
    const bool speed_pump = calcs::is_speed_curve_container(pump.get_curves());
    iso_hp_line_list lines = build_iso_power_lines(
        hydraulics, units, selection.get_language(), spec, selection.get_fluid(),
        selection.get_corrections(), motors, pump.get_curves().synch_speed(),
        pump.get_pump_flags(), speed_pump);
    // The graph shows only the lines within the pump's display limits.
    return keep_lines_within_pump_limits(lines, pump, unit_code);
}

pump_graph_layers make_pump_graph_layers(const CPump& pump, const CPumpSelection& selection,
                                         const calcs::configured_hydraulics& hydraulics, const CGraphSpec& spec)
{
    pump_graph_layers layers(spec);
    const auto& flags = pump.get_pump_flags();
    const bool circulator = pump.circulator_mode != 0;
    const bool air_operated = pump.is_pump_type('A');
    const bool new_motor_curve = hydraulics.options && hydraulics.options->new_motor_curve;

    layers.design_points_valid = selection.get_design_points().HasValidPoints();
    // The window is withheld only when both hold: a motor slip pump and a configuration with a new
    // motor curve. Either one alone leaves it to the spec.
    const bool slip_window = flags.motor_slip && new_motor_curve;
    layers.selection_window = spec.graphspec_graph.SWin != 0 && !slip_window;
    layers.show_leader_lines = spec.show_leader_lines;
    layers.show_duty_point_marker = spec.show_duty_point_marker;
    layers.show_secondary_op_points = !spec.hide_secondary_op_points;
    layers.npsh = !circulator && !air_operated && spec.ShowsNpshCurves();
    layers.design_guides = spec.graphspec_graph.DG != 0 && !circulator;
    layers.power = !air_operated && spec.ShowsPowerCurves();
    layers.iso_power = spec.ShowsIsoPowerLines() && !air_operated && !flags.no_iso_power && !circulator;
    layers.iso_efficiency = spec.ShowsIsoEfficiencyLines();
    // Motor slip splits the efficiency curve into two exclusive flags at this stage: a slip pump
    // can get only efficiency_slip, another pump only efficiency.
    layers.efficiency_slip = !circulator && flags.motor_slip && spec.ShowsEfficiencyCurves();
    layers.efficiency = !circulator && !flags.motor_slip && spec.ShowsEfficiencyCurves();
    // A slip pump that shows iso efficiency gets its slip efficiency curve as well, even if the
    // spec did not ask for efficiency curves, except in the preview format.
    if (flags.motor_slip && (layers.iso_efficiency || layers.efficiency) && spec.iFormat != PreviewCurve) {
        layers.efficiency_slip = true;
        layers.efficiency = false;
    }
    if (layers.iso_efficiency) {
        const bool changes_curves = hydraulics.options && hydraulics.options->modifies_curves(pump);
        // The lines are built only if wanted for this pump; otherwise the list stays empty and is
        // treated below just like a build that found nothing.
        if (iso_lines_wanted(pump, flags.allow_iso_efficiency, flags.disallow_auto_iso_efficiency, changes_curves))
            make_iso_lines(layers.iso_efficiency_lines, hydraulics.hydraulics, changes_curves);
        // The result of the build overrides the efficiency choice made above, so this must run
        // after it. With lines present the plain curve goes off; with none the iso flag goes off
        // and the plain curve comes on, except for circulators.
        if (!layers.iso_efficiency_lines.empty()) {
            layers.efficiency = false;
        } else {
            layers.iso_efficiency = false;
            if (!circulator) layers.efficiency = true;
        }
    }
    if (layers.iso_power) {
        layers.iso_power_lines = make_iso_power_lines(pump, selection, hydraulics, spec);
        layers.iso_power = !layers.iso_power_lines.empty();
        // Power becomes the opposite of iso power. If filtering leaves no line, the plain power
        // curve is shown even if the spec asked only for iso lines. Circulators and air-operated
        // pumps don't reach this point, because iso_power is already false for them.
        layers.power = !layers.iso_power;
    }
    return layers;
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

/*
 * Finds where a pump runs on its curve, for a design point, for a given flow, or at the speed that
 * best meets a duty. Flows and heads are first brought to US gpm and feet with the pumped fluid,
 * then the configured hydraulics or the curve itself supply the remaining columns. An empty result
 * means that no such point was found. The speed variant searches for a speed, configures the pump
 * again at that speed and reads the point from the new hydraulics.
 */
#include <tdr/pumpcatalog/calcs/operating_point.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/duty_point.h>
#include <tdr/pumpcatalog/calcs/speed_search.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/speed_rpm.h>

namespace tdr {
namespace pump_catalog {
namespace calcs {

namespace {

using datatables::unit_ids::us_gpm;
using datatables::unit_ids::cubic_metres_per_second;
using datatables::unit_ids::feet;

constexpr int fixed_speed_circulator = 3;

} // namespace

boost::optional<curve_point> calculate_operating_point(int circulator_mode, const pumps::pump_flags& flags,
                                                       const configured_hydraulics& hydraulics,
                                                       const performance_curve& curve,
                                                       const std::shared_ptr<CFluid>& fluid,
                                                       const boost::optional<bool>& calc_at_design_flow,
                                                       const UnitValue<HEAD>& static_head,
                                                       const UnitValue<FLOW>& design_flow,
                                                       const UnitValue<HEAD>& design_head,
                                                       const catalog::catalog_flags& catalog_flags)
{
    const CFluid* f = fluid.get();
    double q = design_flow.value_in_fluid(us_gpm, f);
    double h = design_head.value_in_fluid(feet, f);

    // A design point given by one coordinate takes the other from the curve.
    if (design_flow.value() == 0.0 && design_head.value() > 0.0) {
        // The head is already in feet here, so it goes through base units to the curve and the
        // flow comes back as gpm. If the curve has no answer, q stays zero.
        const auto flow = curve.flow_at_head(si<length_quantity>(units::ft.to_base(h)), false, false);
        if (flow && flow->value() > 0.0) q = units::gpm.from_base(flow->value());
    } else if (design_head.value() == 0.0 && design_flow.value() > 0.0) {
        const auto head =
            curve.head_at_flow(si<flow_quantity>(design_flow.value_in_fluid(cubic_metres_per_second, f)), false, false);
        if (head && head->value() > 0.0) h = units::ft.from_base(head->value());
    }
    // Catches a design point with neither coordinate as well as one whose missing coordinate the
    // curve could not supply.
    if (q == 0.0 || h == 0.0) return boost::none;

    // Already in gpm and ft: no fluid needed to read them back, and none to copy per call.
    const UnitValue<FLOW> flow(us_gpm, q);
    const UnitValue<HEAD> head(feet, h);

    if (circulator_mode == 0) {
        // Motor slip has its own solver, whose point is returned as it is; the design-flow flag
        // below plays no part in it.
        if (flags.motor_slip) return motor_slip_duty_point(fluid, flow, head, static_head, curve);
        // The catalog flags and the caller's optional choice are merged into one setting, which is
        // then passed to the duty point calculation.
        const bool at_design_flow =
            catalog::apply_calc_duty_point_flag(catalog_flags, calc_at_design_flow).calc_duty_point_at_design_flow();
        const auto duty = calculate_duty_point(fluid, flow, head, static_head, curve, at_design_flow);
        if (!duty) return boost::none;
        int status = 0;
        // Only the flow is taken from the duty point. The hydraulics build the full point at that
        // flow, and the status they report is not passed on.
        return hydraulics.get_point_at_flow(&curve, duty->flow, flags, &status);
    }

    // A circulator runs at its set point.
    curve_point point;
    // The curve is read in SI units, so the set point goes back from gpm and ft to base units.
    const flow_quantity q_si = si<flow_quantity>(units::gpm.to_base(q));
    point.set_flow(q_si);
    point.set_head(si<length_quantity>(units::ft.to_base(h)));
    // Only this mode reads power and efficiencies from the curve. In the other circulator modes
    // the point carries flow and head alone, so callers must expect those columns to be empty.
    if (circulator_mode == fixed_speed_circulator) {
        point.set_power(curve.power_at_flow(q_si, false, false));
        point.set_input_power(curve.input_power_at_flow(q_si, false, false));
        point.set_efficiency(curve.efficiency_at_flow(q_si, false, false));
        point.set_overall_efficiency(curve.overall_efficiency_at_flow(q_si, false, false));
    }
    return point;
}

boost::optional<curve_point> get_operating_point(const CPump& pump, const configured_hydraulics& hydraulics,
                                                 const performance_curve& curve, const std::shared_ptr<CFluid>& fluid,
                                                 const boost::optional<bool>& calc_at_design_flow,
                                                 const UnitValue<HEAD>& static_head,
                                                 const UnitValue<FLOW>& design_flow,
                                                 const UnitValue<HEAD>& design_head,
                                                 const catalog::catalog_flags& catalog_flags)
{
    return calculate_operating_point(pump.circulator_mode, pump.get_pump_flags(), hydraulics, curve, fluid,
                                     calc_at_design_flow, static_head, design_flow, design_head, catalog_flags);
}

boost::optional<curve_point> operating_point_at_flow(const UnitValue<FLOW>& flow, const CPump& pump,
                                                     const std::shared_ptr<CFluid>& fluid,
                                                     const configured_hydraulics& hydraulics)
{
    // The fluid is used up here, for instance to turn a mass flow into gpm; the hydraulics get a
    // flow that needs no fluid.
    const UnitValue<FLOW> q(us_gpm, flow.value_in_fluid(us_gpm, fluid.get()));
    auto point = hydraulics.get_point(q, pump.get_pump_flags(), nullptr);
    if (point) {
        // A curve whose basis has no speed leaves the speed of the point as the hydraulics gave
        // it.
        if (const auto* speed = speed_face(hydraulics.curve.get_basis().get()))
            point->set_speed(rpm_to_speed(speed->rpm()));
    }
    return point;
}

boost::optional<curve_point> operating_point_at_best_speed(const UnitValue<FLOW>& flow, const UnitValue<HEAD>& head,
                                                           const CPump& pump, const std::shared_ptr<CFluid>& fluid,
                                                           const configuration::options& options,
                                                           bool without_corrections)
{
    const design_point duty(flow, head);
    const auto rpm = configuration::find_best_speed(options, duty, pump, 0, 0, without_corrections);
    // No speed meets the duty, so there is nothing to configure.
    if (!rpm) return boost::none;

    const std::unique_ptr<configuration::options> at_speed = options.clone();
    // The search found a speed, so the curve has a speed basis.
    dynamic_cast<speed_basis&>(*at_speed->curve).set_rpm(*rpm);
    // The hydraulics are built afresh at the found speed, since a point read from the caller's
    // configuration would belong to another speed.
    const configured_hydraulics h = pump.configure(*pump.make_options(*at_speed));

    const UnitValue<FLOW> q(us_gpm, flow.value_in_fluid(us_gpm, fluid.get()));
    auto point = h.get_point(q, pump.get_pump_flags(), nullptr);
    if (point) point->set_speed(rpm_to_speed(*rpm));
    return point;
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

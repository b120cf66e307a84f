/*
 * Works out, for each entry of a set of system curves, where the pump runs and at what head and
 * speed. calculate_operating_points first settles the method, then either reads the head off the
 * pump at the entry's flow, or takes the entry's head, replaced by that of a parabola through the
 * design point if the method asks for it, and looks for the operating point there. Results go into
 * a copy of the entries, so the set itself stays unchanged. calculate_curves runs the same steps
 * and keeps the entries without their operating points.
 */
#include <tdr/pumpcatalog/calcs/resistance_curve_set.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/curve_functions.h>
#include <tdr/pumpcatalog/calcs/operating_point.h>
#include <tdr/pumpcatalog/calcs/resistance_curve.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include <stdexcept>

namespace tdr {
namespace pump_catalog {
namespace calcs {

namespace {

using datatables::unit_ids::us_gpm;
using datatables::unit_ids::feet;
using datatables::unit_ids::metres;

void take_speed(resistance_curve_entry& entry)
{
    // An entry whose operating point is absent or has no speed keeps the speed it already had.
    if (entry.operating_point && entry.operating_point->speed())
        entry.speed = static_cast<double>(speed_to_rpm(*entry.operating_point->speed()));
}

} // namespace

double head_from_metres(int head_unit, const CFluid* fluid, double metres_of_head)
{
    return UnitValue<HEAD>(metres, fluid, metres_of_head).value_in(head_unit);
}

int resistance_curve_set::effective_method(const CPump& pump) const
{
    // Mode 0 uses the stored method and mode 3 forces method 1. Other modes choose by the pump:
    // curves by speed go through the design point, the rest use fixed flows.
    if (automatic_mode == 0) return method;
    if (automatic_mode == 3) return 1;
    return is_speed_curve_container(pump.get_curves()) ? through_design_point : fixed_flows_on_pump_curve;
}

std::vector<resistance_curve_entry> resistance_curve_set::calculate_operating_points(
    const CPump& pump, const UnitValue<HEAD>& static_head, const boost::optional<search::design_point>& design,
    const configured_hydraulics& hydraulics, const std::shared_ptr<CFluid>& fluid, bool speed_request,
    const boost::optional<bool>& calc_at_design_flow, const catalog::catalog_flags& flags, bool search) const
{
    std::vector<resistance_curve_entry> result = entries;
    const int m = effective_method(pump);
    const bool speed = speed_request || speed_adjusted;

    if (m == fixed_flows_on_pump_curve) {
        for (auto& entry : result) {
            const auto point = operating_point_at_flow(entry.flow, pump, fluid, hydraulics);
            // Without a point at this flow the entry keeps its former head, speed and operating
            // point.
            if (!point) continue;
            entry.operating_point = point;
            take_speed(entry);
            // The point's head is in metres and is converted to the unit the entry already uses.
            entry.head = UnitValue<HEAD>(entry.head.unit(), fluid.get(),
                                         head_from_metres(entry.head.unit(), fluid.get(), point->head().value()));
        }
        return result;
    }

    boost::optional<resistance_curve> through_design;
    if (m == through_design_point) {
        // Without a design point, or with zero flow or head in it, there is no parabola to follow
        // and the entries go back as they came.
        if (!design || design->flow.value() == 0.0 || design->head.value() == 0.0) return result;
        try {
            through_design = make_design_point_resistance_curve(*design, hydraulics, static_head, fluid.get());
        } catch (const std::invalid_argument&) {
            // A design head at or below the static head gives no system curve to move along.
            return result;
        }
    }

    for (auto& entry : result) {
        // A flow beyond the end of the design parabola gets head 0, since src_curve_head_at does
        // not extrapolate. With other methods the entry's own head is used.
        if (through_design)
            entry.head = src_curve_head_at(*through_design, entry.flow, entry.head.unit(), fluid.get());
        // Here operating_point is overwritten even when nothing is found, unlike the fixed-flow
        // branch. The speed search needs hydraulics.options; without them the entry gets no
        // operating point.
        if (speed)
            entry.operating_point =
                hydraulics.options ? operating_point_at_best_speed(entry.flow, entry.head, pump, fluid,
                                                                   *hydraulics.options, search)
                                   : boost::none;
        else
            entry.operating_point = get_operating_point(pump, hydraulics, hydraulics.curve, fluid,
                                                        calc_at_design_flow, static_head, entry.flow, entry.head,
                                                        flags);
        take_speed(entry);
    }
    return result;
}

std::vector<resistance_curve_entry> resistance_curve_set::calculate_curves(
    const CPump& pump, const UnitValue<HEAD>& static_head, const boost::optional<search::design_point>& design,
    const configured_hydraulics& hydraulics, const std::shared_ptr<CFluid>& fluid, bool speed_request) const
{
    auto result = calculate_operating_points(pump, static_head, design, hydraulics, fluid, speed_request, boost::none,
                                             catalog::catalog_flags(), true);
    // The operating points were needed only to fill in heads and speeds, which stay in the
    // entries.
    for (auto& entry : result) entry.operating_point = boost::none;
    return result;
}

resistance_curve make_entry_resistance_curve(const resistance_curve_entry& entry, const UnitValue<HEAD>& shutoff_head,
                                             const CFluid* fluid)
{
    // The pump's shutoff head goes in as the maximum head that bounds the curve, and the entry's
    // static head as the head at zero flow. The curve takes the entry's own units.
    return make_src_curve(entry.head, entry.flow, shutoff_head, entry.static_head, fluid);
}

resistance_curve make_design_point_resistance_curve(const search::design_point& design,
                                                   const configured_hydraulics& hydraulics,
                                                   const UnitValue<HEAD>& static_head, const CFluid* fluid)
{
    const auto& curves = hydraulics.hydraulics.Curves;
    const UnitValue<HEAD> shutoff = get_curve_end_point(curves.empty() ? hydraulics.curve : curves.front());
    // Flow and head are converted to US gpm and feet because src_curve_head_at evaluates the curve
    // in those units. A design head not above the static head makes make_src_curve_points throw,
    // which calculate_operating_points catches.
    const UnitValue<FLOW> flow(us_gpm, design.flow.value_in_fluid(us_gpm, fluid));
    const UnitValue<HEAD> head(feet, design.head.value_in_fluid(feet, fluid));
    return make_src_curve_points(head, feet, flow, us_gpm, shutoff, static_head, fluid);
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

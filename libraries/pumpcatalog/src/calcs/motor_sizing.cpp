/*
 * Finds the power that a motor has to cover for a configured pump, either at the design point or
 * as the highest power on a curve. Both public functions return zero for a power that cannot be
 * determined, so callers test for zero. The design-point power is worked out separately and handed
 * to the method choice.
 */
#include <tdr/pumpcatalog/calcs/motor_sizing.h>
#include <tdr/datatables/unit_ids.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_mapping.h>

namespace tdr {
namespace pump_catalog {
namespace calcs {

namespace {

using datatables::unit_ids::metres;

boost::optional<power_quantity> limiting_power(const configured_hydraulics& hydraulics,
                                               const performance_curve& curve)
{
    // Empty both when the curve has no point of maximum power and when that point carries no
    // power.
    const auto point = hydraulics.get_max_power_point(curve);
    return point ? point->power() : boost::none;
}

} // namespace

power_quantity design_point_power(const configured_hydraulics& hydraulics,
                                  const boost::optional<search::design_point>& design,
                                  const boost::optional<density_quantity>& density)
{
    const power_quantity none = si<power_quantity>(0.0);
    if (!design || !density) return none;
    const flow_quantity design_flow =
        si<flow_quantity>(units::to_quantity_flow_volume(design->flow, *density).base_value().value());
    // A zero design flow means there is no flow to rate the pump at.
    if (design_flow.value() == 0.0) return none;

    const performance_curve& curve = hydraulics.curve;
    boost::optional<flow_quantity> q = design_flow;
    // An NPSH-curve pump is rated where its curve reaches the design head.
    if (dynamic_cast<const NPSHCurveType*>(curve.get_basis().get()) != nullptr && design->head.value() != 0.0 &&
        curve.size() > 0)
        q = curve.flow_at_head(si<length_quantity>(design->head.value_in(metres)), false, false);
    if (!q) return none;

    // Neither end is extrapolated, so the power is read only from within the curve's data.
    const auto point = curve.point_at_flow(*q, false, false);
    if (point && point->power() && point->power()->value() != 0.0) return *point->power();
    return none;
}

power_quantity sizing_power_for_method(const configured_hydraulics& hydraulics, int method,
                                       const boost::optional<power_quantity>& design_point_power)
{
    boost::optional<power_quantity> power;
    switch (method) {
    case size_to_design_point: power = design_point_power; break;
    case size_to_max_on_design_curve: power = limiting_power(hydraulics, hydraulics.curve); break;
    case size_to_max_on_max_curve:
        // front() on an empty list is undefined behaviour; without curves the power stays unset
        // and the result is zero.
        if (!hydraulics.hydraulics.Curves.empty())
            power = limiting_power(hydraulics, hydraulics.hydraulics.Curves.front());
        break;
    default: break;
    }
    return power ? *power : si<power_quantity>(0.0);
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

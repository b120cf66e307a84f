/*
 * Connects a search's criteria to the calculations that take plain values: it unpacks the fluid,
 * design points, methods and units and passes them on. The functions share no state and leave the
 * criteria unchanged. Missing criteria do not stop a calculation; a neutral value or a default
 * takes their place.
 */
#include <tdr/pumpcatalog/search/criteria_calcs.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/unit_mapping.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <memory>

namespace tdr {
namespace pump_catalog {
namespace calcs {

namespace {
using datatables::unit_ids::kg_per_m3;
using datatables::unit_ids::kilowatts;
} // namespace

boost::optional<curve_point> get_operating_point_for_selection(const CPump& pump,
                                                               const configured_hydraulics& hydraulics,
                                                               const performance_curve& curve,
                                                               const CPumpSelection& criteria,
                                                               const catalog::catalog_flags& catalog_flags)
{
    return get_operating_point(pump, hydraulics, curve, criteria.get_fluid(), criteria.get_rating_options(),
                               criteria.get_static_head(), criteria.get_rated_flow(), criteria.get_rated_head(),
                               catalog_flags);
}

// The power at the design point is worked out first, then adjusted by the sizing method, and last
// converted to the user's power unit or the default one.
UnitValue<POWER> motor_sizing_power(const configured_hydraulics& hydraulics, const CPumpSelection& selection)
{
    // Stays empty without a fluid, so design_point_power has to cope with an unknown density.
    boost::optional<density_quantity> density;
    if (const auto fluid = selection.get_fluid())
        density = si<density_quantity>(fluid->GetDensity().value_in(kg_per_m3));

    // Without a design point the flow and head are 0, which sizes for nothing.
    const auto design = selection.get_design_point().value_or(
        search::design_point(UnitValue<FLOW>(0, 0.0), UnitValue<HEAD>(8, 0.0)));
    const power_quantity p = design_point_power(hydraulics, design, density);
    const power_quantity w = sizing_power_for_method(hydraulics, selection.get_motor_sizing_method(), p);

    // The calculation answers in watts: 7457 W becomes 7.457 kW, or about 10 hp for a user of
    // horsepower.
    const UnitValue<POWER> kw(kilowatts, w.value() / 1000.0);
    const auto units = selection.get_units();
    const int unit = (units ? *units : Units::Default()).current_unit<POWER>();
    return UnitValue<POWER>(unit, kw.value_in(unit));
}

bool secondary_design_point_in_selection_window(const selection_window_test& window,
                                                const search::design_point_list& design_points)
{
    search::design_point_list::point secondary(0.0, 0.0);
    design_points.GetPointInDisplayUnits(1, secondary);
    // A second point with no flow counts as not given and so cannot rule the pump out.
    if (secondary.first == 0.0) return true;
    return point_in_selection_window(window, units::gpm.to_base(secondary.first), units::ft.to_base(secondary.second));
}

bool all_points_in_selection_window(const selection_window_test& window,
                                    const std::vector<resistance_curve_entry>& entries,
                                    const CPumpSelection& criteria)
{
    if (!secondary_design_point_in_selection_window(window, criteria.get_design_points())) return false;
    const auto shared = criteria.get_fluid();
    // The check gets a private copy, so nothing it does through the pointer can change the fluid
    // the criteria share. The copy lives until the function returns.
    const std::unique_ptr<CFluid> fluid(shared ? new CFluid(*shared) : nullptr);
    return operating_points_in_selection_window(window, entries, fluid.get());
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

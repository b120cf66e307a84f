/*
 * Adds up the axial thrust on a vertical turbine's shaft at each point, then raises the power by
 * the friction of line shaft and thrust bearing. The steps depend on each other through the curve
 * points: hydraulic thrust must be set before the total, and the total before the power. Losses
 * that don't vary with flow are worked out once per curve, ahead of the loops.
 */
#include <tdr/pumpcatalog/calcs/transforms/vertical_turbine_transforms.h>

#include <tdr/pumpcatalog/calcs/curve_visitors.h>
#include <tdr/utility/logging.h>
#include <tdr/vertical_turbine_calculations/calculations.h>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {

namespace vt = tdr::vertical_turbine::calcs;

total_thrust_transform::total_thrust_transform(pressure_quantity atmospheric_pressure, density_quantity density,
                                               pressure_quantity suction_pressure, length_quantity setting_depth,
                                               std::shared_ptr<const vertical_turbine::lineshaft> shaft,
                                               boost::optional<area_quantity> sleeve_area)
    : atmospheric_pressure_(atmospheric_pressure),
      density_(density),
      suction_pressure_(suction_pressure),
      setting_depth_(setting_depth),
      shaft_(std::move(shaft)),
      sleeve_area_(sleeve_area)
{
}

void total_thrust_transform::transform_curve(performance_curve& curve)
{
    const curve_basis_geometry& g = curve.geometry();
    // Without all of these the sum would be incomplete, so the curve is left as it is. If no total
    // thrust was set earlier, the power transform then skips its points too.
    if (!shaft_ || !shaft_->material || !g.mass || !g.shaft_mass || !g.shaft_diameter || !g.bowl_height) return;
    // Length of line shaft above the bowl: a setting depth of 60 and a bowl height of 3 give 57.
    // Both the shaft weight and the couplings are based on it.
    const double column = setting_depth_.value() - g.bowl_height->value();
    const double suction = suction_pressure_.value();

    const double bowl_shaft_end = vt::thrust_on_bowl_shaft_end(g.shaft_diameter->value(), suction);
    const double rotating_assembly = (g.mass->value() + g.shaft_mass->value()) * vt::gravity;
    const double line_shaft =
        vt::line_shaft_weight(shaft_->diameter_m(), column, shaft_->material->density.value());
    const double couplings = vt::total_coupling_weight(column, shaft_->coupling_mass_per_length.value());

    for (curve_point& p : curve.points()) {
        // A point without hydraulic thrust gets a total of 0, not an unset one, so it still
        // receives the line shaft loss in the power transform.
        double thrust = 0.0;
        if (const auto hydraulic = p.hydraulic_thrust()) {
            double sleeve = 0.0;
            if (sleeve_area_) {
                // Density times head times gravity turns the head into the pressure the pump
                // develops. It uses the head as earlier transforms left it, so their order affects
                // the sleeve thrust.
                const double developed = density_.value() * p.head().value() * vt::gravity;
                sleeve = vt::thrust_on_shaft_sleeve_at_packing(suction, developed, atmospheric_pressure_.value(),
                                                               sleeve_area_->value());
            }
            thrust = vt::total_thrust(hydraulic->value(), bowl_shaft_end, sleeve, rotating_assembly, line_shaft,
                                      couplings);
        }
        p.set_total_thrust(force_quantity::from_value(thrust));
    }
}

vertical_turbine_power_transform::vertical_turbine_power_transform(length_quantity lineshaft_diameter,
                                                                   length_quantity setting_depth)
    : lineshaft_diameter_(lineshaft_diameter), setting_depth_(setting_depth)
{
}

void vertical_turbine_power_transform::transform_curve(performance_curve& curve)
{
    get_speed_visitor speed;
    // The speed is read from the curve's basis through a visitor. With no basis, or one that gives
    // no speed, neither loss can be calculated and the powers stay as they are.
    if (const auto basis = curve.get_basis()) basis->accept(speed);
    if (!speed.speed) return;
    const auto& bowl_height = curve.geometry().bowl_height;
    if (!bowl_height) {
        utility::log_error("Must have a bowl height so that we can use an accurate shaft length.", __FILE__,
                           __LINE__);
        return;
    }
    const double n = speed.speed->value();
    const double shaft_length = setting_depth_.value() - bowl_height->value();
    // Depends on diameter, length and speed but not on flow, so one value serves the whole curve.
    const double lineshaft =
        vt::line_shaft_mechanical_frictional_power_loss(lineshaft_diameter_.value(), shaft_length, n);
    for (curve_point& p : curve.points()) {
        if (!p.total_thrust() || !p.power()) continue;
        // The bearing loss follows the thrust and so differs from point to point. Running this
        // transform twice would add both losses again.
        const double bearing = vt::thrust_bearing_fractional_power_loss(p.total_thrust()->value(), n);
        p.set_power(power_quantity::from_value(vt::total_brake_power(p.power()->value(), lineshaft, bearing)));
    }
}

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

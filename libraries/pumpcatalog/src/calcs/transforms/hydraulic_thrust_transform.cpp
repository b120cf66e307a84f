/*
 * Gives each curve point a hydraulic thrust worked out from a thrust factor, the point's head and
 * the density. Points that cannot have one are cleared instead, which the total thrust calculation
 * later reads as a total of 0.
 */
#include <tdr/pumpcatalog/calcs/transforms/hydraulic_thrust_transform.h>

#include <tdr/utility/logging.h>
#include <tdr/vertical_turbine_calculations/calculations.h>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {

void hydraulic_thrust_transform::transform_curve(performance_curve& curve)
{
    for (curve_point& p : curve.points()) {
        boost::optional<double> factor;
        // The point's own factor takes precedence. If it is there but not positive, the error is
        // logged and the default is not tried, so the point ends up without a thrust.
        if (const auto own = p.thrust_factor()) {
            if (own->value() > 0.0)
                factor = own->value();
            else
                utility::log_error("If thrust factor is initialized, it must be positive.", __FILE__, __LINE__);
        } else if (default_factor_) {
            if (*default_factor_ > 0.0)
                factor = default_factor_;
            else
                utility::log_error("If default thrust factor is initialized, it must be positive.", __FILE__,
                                   __LINE__);
        }
        // Clearing also removes a thrust left from an earlier pass, which would no longer fit the
        // head. A head of 0 is still calculated.
        if (!factor || p.head().value() < 0.0) {
            p.set_hydraulic_thrust(boost::none);
            continue;
        }
        p.set_hydraulic_thrust(force_quantity::from_value(
            vertical_turbine::calcs::hydraulic_thrust(*factor, p.head().value(), density_)));
    }
}

std::shared_ptr<transform_pump> make_hydraulic_thrust_transform(double density,
                                                                boost::optional<double> default_thrust_factor)
{
    return std::make_shared<hydraulic_thrust_transform>(density, default_thrust_factor);
}

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

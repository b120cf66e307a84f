#pragma once
// Curves of a pump published with its test motor, rebuilt for another motor: an induction motor
// slows under load, so each point settles at the speed where the new motor carries the pump's
// power, and is rescaled there by the affinity laws.

#include <tdr/pumpcatalog/calcs/motor_curve.h>
#include <tdr/pumpcatalog/calcs/transforms/transform_pump.h>

#include <boost/optional.hpp>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {

class adjust_pump_curve_transform : public transform_pump {
public:
    // The density is kept with the motors but does not enter the adjustment.
    adjust_pump_curve_transform(const motor_curve& from, const motor_curve& to, density_quantity density,
                                double npsh_exponent, int mode);

protected:
    void transform_curve(performance_curve& curve) override;

private:
    motor_curve from_;
    motor_curve to_;
    density_quantity density_;
    double npsh_exponent_;
    int mode_;
};

// The curve's points at the speeds where the motor "to" settles under their powers, found by
// repeating the affinity step until no power changes by more than tolerance percent (at most 50
// steps). Efficiencies and thrusts are left out; the configuration derives efficiencies again. A
// point whose power lies beyond the new motor's data is left out.
performance_curve::point_vector adjust_curve_for_motor_slip(const performance_curve& curve, const motor_curve& from,
                                                            const motor_curve& to, double npsh_exponent,
                                                            double tolerance);

// A new curve of the points that carry both powers, with efficiencies from those powers at the
// density (998.2060929 kg/m³ when none is given).
performance_curve efficiencies_at_density(const performance_curve& curve,
                                          boost::optional<density_quantity> density = boost::none);

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

/*
 * Computes the pressure drop and its slope on plain SI doubles and puts the units back on the
 * results. Arguments are checked before any arithmetic, and the first one that fails decides the
 * error.
 */
#include "tdr/fluid_mechanics/flow_coefficient.h"

#include <cmath>
#include <stdexcept>

#include <boost/throw_exception.hpp>

namespace tdr {
namespace fluid_mechanics {

std::pair<si_pressure, si_pressure_per_mass_flow> dP_liquid_from_Kv_si(si_mass_flow mass_flow,
                                                                       si_flow_coefficient Kv,
                                                                       si_density density, double F)
{
    const double m = mass_flow.value();
    const double kv = Kv.value();
    const double rho = density.value();
    if (m < 0.0)
        BOOST_THROW_EXCEPTION(std::range_error("mass_flow must be greater than or equal to 0."));
    if (kv <= 0.0)
        BOOST_THROW_EXCEPTION(std::range_error("Kv must be greater than or equal to 0."));
    if (rho <= 0.0)
        BOOST_THROW_EXCEPTION(std::range_error("density must be greater than 0."));
    if (std::isinf(F) && F > 0.0)
        BOOST_THROW_EXCEPTION(std::range_error("F must be finite."));
    if (F <= 0.0)
        BOOST_THROW_EXCEPTION(std::range_error("F must be greater than 0."));

    // For m = 10, kv = 0.001, rho = 1000 and F = 1, c is 0.9991, giving 100.09 Pa. The slope uses
    // 2m/c, not 2dP/m, so zero flow needs no division by m.
    const double c = rho * (kv * kv) * reference_water_density * (F * F);
    return {(m * m / c) * pascals, (2.0 * m / c) * pascals_per_kilogram_per_second};
}

}  // namespace fluid_mechanics
}  // namespace tdr

/*
 * Converts between mass flow, mean velocity, diameter and area of round pipes, working on raw SI
 * values and attaching the unit at the end. The conversions all rest on m = rho v A, with A = D^2
 * pi / 4 where a diameter is involved.
 */
#include "tdr/pipe/pipe_geometry.h"

#include <cmath>
#include <stdexcept>

#include <boost/throw_exception.hpp>

namespace tdr {
namespace pipe {

si_mass_flow flow_from_area_velocity_density_calc(si_area area, si_velocity velocity, si_density density)
{
    if (area.value() <= 0.0) BOOST_THROW_EXCEPTION(std::range_error("flow area must be greater than 0."));
    if (velocity.value() <= 0.0) BOOST_THROW_EXCEPTION(std::range_error("velocity must be greater than 0."));
    if (density.value() <= 0.0) BOOST_THROW_EXCEPTION(std::range_error("density must be greater than 0."));
    return velocity.value() * area.value() * density.value() * kilograms_per_second;
}

si_velocity velocity_from_mass_flow(si_density density, si_length inner_diameter, si_mass_flow mass_flow)
{
    const double D = inner_diameter.value();
    // 10 kg/s at 1000 kg/m^3 through 0.1 m gives about 1.273 m/s. A zero density or diameter is
    // not caught here.
    return 4.0 * mass_flow.value() / (density.value() * D * D * pi) * metres_per_second;
}

si_length diameter_from_mass_flow(si_density density, si_velocity velocity, si_mass_flow mass_flow)
{
    // A negative quotient makes the root NaN instead of throwing.
    return std::sqrt(4.0 * mass_flow.value() / (density.value() * velocity.value() * pi)) * metres;
}

si_velocity velocity_from_area(si_density density, si_area area, si_mass_flow mass_flow)
{
    return mass_flow.value() / (density.value() * area.value()) * metres_per_second;
}

si_area calculate_area_of_circle(si_length diameter)
{
    const double D = diameter.value();
    if (D <= 0.0) BOOST_THROW_EXCEPTION(std::range_error("diameter must be greater than 0."));
    return D * D * pi * 0.25 * square_metres;
}

si_length calculate_diameter_of_circle(si_area area)
{
    // Zero is allowed and gives a zero diameter, although calculate_area_of_circle refuses that
    // diameter on the way back.
    if (area.value() < 0.0) BOOST_THROW_EXCEPTION(std::range_error("area must be greater than or equal to 0."));
    return std::sqrt(4.0 * area.value() / pi) * metres;
}

}  // namespace pipe
}  // namespace tdr

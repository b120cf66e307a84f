#pragma once

// Velocities and circle geometry of pipes. Functions that check their input throw
// std::range_error (with the throw location); the others divide by what they are given.

#include "tdr/pipe/quantities.h"

namespace tdr {
namespace pipe {

// v * A * rho; A, v and rho must be positive.
si_mass_flow flow_from_area_velocity_density_calc(si_area area, si_velocity velocity, si_density density);
// Mean velocity 4 m / (rho D^2 pi).
si_velocity velocity_from_mass_flow(si_density density, si_length inner_diameter, si_mass_flow mass_flow);
// Diameter sqrt(4 m / (rho v pi)).
si_length diameter_from_mass_flow(si_density density, si_velocity velocity, si_mass_flow mass_flow);
// Mean velocity m / (rho A).
si_velocity velocity_from_area(si_density density, si_area area, si_mass_flow mass_flow);

// D^2 pi / 4; D must be positive.
si_area calculate_area_of_circle(si_length diameter);
// sqrt(4 A / pi); A must not be negative.
si_length calculate_diameter_of_circle(si_area area);

}  // namespace pipe
}  // namespace tdr

#pragma once

#include "tdr/fluid_mechanics/si_quantities.h"

namespace tdr {
namespace fluid_mechanics {

// Valves and fittings are rated against clean commercial steel (0.00015 ft), whatever the
// roughness of the pipe they sit in.
constexpr double valve_fitting_roughness_m = 4.572e-5;

// Fully turbulent friction factor f_T = 0.25 / log10(eps_v / (3.7 D))^2 for valves and fittings.
// A diameter at or below the valve roughness has no meaningful factor: it is logged and
// std::range_error is thrown with "Valve fitting friction factor calculation requires that
// roughness < diameter.".
double valve_fitting_friction_factor(si_length inner_diameter);

}  // namespace fluid_mechanics
}  // namespace tdr

#pragma once

#include <utility>

#include "tdr/fluid_mechanics/si_quantities.h"

namespace tdr {
namespace fluid_mechanics {

// Density of the water that defines specific gravity 1 for a flow coefficient, kg/m^3.
constexpr double reference_water_density = 999.1011137;

// Pressure drop of a liquid through a device of flow coefficient Kv (SI form) scaled by F,
// and its derivative with respect to mass flow: dP = m^2 / (rho * Kv^2 * 999.1011137 * F^2).
// Throws std::range_error for a negative mass flow, Kv <= 0, rho <= 0 or F not finite and positive.
std::pair<si_pressure, si_pressure_per_mass_flow> dP_liquid_from_Kv_si(si_mass_flow mass_flow,
                                                                       si_flow_coefficient Kv,
                                                                       si_density density, double F);

}  // namespace fluid_mechanics
}  // namespace tdr

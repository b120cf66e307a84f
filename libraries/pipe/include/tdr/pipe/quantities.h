#pragma once

// The pipe library computes in SI quantities; the types come from the fluid mechanics library.

#include <utility>

#include "tdr/fluid_mechanics/si_quantities.h"

namespace tdr {
namespace pipe {

using fluid_mechanics::si_area;
using fluid_mechanics::si_density;
using fluid_mechanics::si_length;
using fluid_mechanics::si_mass_flow;
using fluid_mechanics::si_pressure;
using fluid_mechanics::si_pressure_per_mass_flow;
using fluid_mechanics::si_velocity;
using fluid_mechanics::si_viscosity;

using fluid_mechanics::kilograms_per_cubic_metre;
using fluid_mechanics::kilograms_per_second;
using fluid_mechanics::metres;
using fluid_mechanics::metres_per_second;
using fluid_mechanics::pascal_seconds;
using fluid_mechanics::pascals;
using fluid_mechanics::pascals_per_kilogram_per_second;
using fluid_mechanics::square_metres;

// A pressure drop and its derivative with respect to mass flow.
using pressure_drop = std::pair<si_pressure, si_pressure_per_mass_flow>;

constexpr double standard_gravity = 9.80665;  // m/s^2
constexpr double pi = 3.141592653589793;

}  // namespace pipe
}  // namespace tdr

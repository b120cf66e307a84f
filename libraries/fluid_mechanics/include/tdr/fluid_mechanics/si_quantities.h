#pragma once

// Dimensioned SI values shared by the friction and flow-coefficient calculations.
// A pressure drop and its derivative with respect to mass flow travel together, so
// the derivative gets a type of its own (1/(m*s)).

#include <boost/units/quantity.hpp>
#include <boost/units/cmath.hpp>
#include <boost/units/static_rational.hpp>
#include <boost/units/systems/si/area.hpp>
#include <boost/units/systems/si/dynamic_viscosity.hpp>
#include <boost/units/systems/si/length.hpp>
#include <boost/units/systems/si/mass.hpp>
#include <boost/units/systems/si/mass_density.hpp>
#include <boost/units/systems/si/pressure.hpp>
#include <boost/units/systems/si/time.hpp>
#include <boost/units/systems/si/velocity.hpp>
#include <boost/units/systems/si/volume.hpp>

namespace tdr {
namespace fluid_mechanics {

namespace bu = boost::units;

using mass_flow_unit = bu::divide_typeof_helper<bu::si::mass, bu::si::time>::type;
using pressure_per_mass_flow_unit = bu::divide_typeof_helper<bu::si::pressure, mass_flow_unit>::type;
using volumetric_flow_unit = bu::divide_typeof_helper<bu::si::volume, bu::si::time>::type;
// Kv in SI form: m^3/s per square root of Pa, that is m^3.5 / kg^0.5.
using flow_coefficient_unit = bu::divide_typeof_helper<
    volumetric_flow_unit, bu::root_typeof_helper<bu::si::pressure, bu::static_rational<2>>::type>::type;

using si_length = bu::quantity<bu::si::length>;
using si_area = bu::quantity<bu::si::area>;
using si_velocity = bu::quantity<bu::si::velocity>;
using si_density = bu::quantity<bu::si::mass_density>;
using si_viscosity = bu::quantity<bu::si::dynamic_viscosity>;
using si_pressure = bu::quantity<bu::si::pressure>;
using si_mass_flow = bu::quantity<mass_flow_unit>;
using si_pressure_per_mass_flow = bu::quantity<pressure_per_mass_flow_unit>;
using si_flow_coefficient = bu::quantity<flow_coefficient_unit>;

// Unit constants for building values: 2.0 * metres, 10.0 * kilograms_per_second, ...
static const bu::si::length metres{};
static const bu::si::area square_metres{};
static const bu::si::velocity metres_per_second{};
static const bu::si::mass_density kilograms_per_cubic_metre{};
static const bu::si::dynamic_viscosity pascal_seconds{};
static const bu::si::pressure pascals{};
static const mass_flow_unit kilograms_per_second{};
static const pressure_per_mass_flow_unit pascals_per_kilogram_per_second{};
static const flow_coefficient_unit kv_si_unit{};

}  // namespace fluid_mechanics
}  // namespace tdr

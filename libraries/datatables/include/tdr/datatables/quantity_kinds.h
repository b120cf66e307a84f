#pragma once

// Quantity kinds of the run-time unit system. A kind is a tag type; its base unit is the
// coherent SI unit of its dimension, and its base quantity is a Boost.Units quantity in that
// unit, so numbers converted to base units can be handed straight to the SI pump model.

#include <boost/units/base_dimension.hpp>
#include <boost/units/base_unit.hpp>
#include <boost/units/quantity.hpp>
#include <boost/units/static_rational.hpp>
#include <boost/units/systems/si.hpp>

namespace tdr {
namespace units {

namespace detail {

namespace bu = boost::units;
namespace si = boost::units::si;

template <class A, class B>
using per = typename bu::divide_typeof_helper<A, B>::type;
template <class A, class B>
using times = typename bu::multiply_typeof_helper<A, B>::type;
template <class A>
using square_root = typename bu::root_typeof_helper<A, bu::static_rational<2>>::type;

// Standard (gas) volume is a dimension of its own, so a standard flow can never be taken for
// a volumetric flow even though both are "cubic metres per second".
struct standard_volume_base_dimension
    : bu::base_dimension<standard_volume_base_dimension, 9301> {};
struct standard_cubic_meter_base_unit
    : bu::base_unit<standard_cubic_meter_base_unit,
                    standard_volume_base_dimension::dimension_type, 9301> {
    static const char* name() { return "standard cubic meter"; }
    static const char* symbol() { return "sm^3"; }
};

using volumetric_flow_unit = per<si::volume, si::time>;
using mass_flow_unit = per<si::mass, si::time>;

}  // namespace detail

#define TDR_QUANTITY_KIND(kind, ...) \
    struct kind {                      \
        using base_unit = __VA_ARGS__; \
    }

TDR_QUANTITY_KIND(force, detail::si::force);
TDR_QUANTITY_KIND(velocity, detail::si::velocity);
TDR_QUANTITY_KIND(length, detail::si::length);
TDR_QUANTITY_KIND(energy, detail::si::energy);
TDR_QUANTITY_KIND(thermal_conductance, detail::per<detail::si::power, detail::si::temperature>);
TDR_QUANTITY_KIND(power, detail::si::power);
TDR_QUANTITY_KIND(kinematic_viscosity, detail::si::kinematic_viscosity);
TDR_QUANTITY_KIND(specific_heat_capacity,
                  detail::per<detail::si::energy,
                              detail::times<detail::si::mass, detail::si::temperature>>);
TDR_QUANTITY_KIND(area, detail::si::area);
TDR_QUANTITY_KIND(specific_volume, detail::per<detail::si::volume, detail::si::mass>);
TDR_QUANTITY_KIND(volumetric_flow, detail::volumetric_flow_unit);
TDR_QUANTITY_KIND(standard_flow,
                  detail::per<detail::standard_cubic_meter_base_unit::unit_type,
                              detail::si::time>);
TDR_QUANTITY_KIND(volume, detail::si::volume);
TDR_QUANTITY_KIND(flow_coefficient,
                  detail::per<detail::volumetric_flow_unit,
                              detail::square_root<detail::si::pressure>>);
TDR_QUANTITY_KIND(dynamic_viscosity, detail::si::dynamic_viscosity);
TDR_QUANTITY_KIND(pressure, detail::si::pressure);
TDR_QUANTITY_KIND(
    gas_coefficient,
    detail::per<detail::square_root<detail::times<detail::si::temperature, detail::si::mass>>,
                detail::times<detail::si::area,
                              detail::times<detail::si::time, detail::si::pressure>>>);
TDR_QUANTITY_KIND(pressure_per_mass_flow,
                  detail::per<detail::si::pressure, detail::mass_flow_unit>);
TDR_QUANTITY_KIND(pressure_gradient, detail::per<detail::si::pressure, detail::si::length>);
TDR_QUANTITY_KIND(thermal_resistance, detail::per<detail::si::temperature, detail::si::power>);
TDR_QUANTITY_KIND(density, detail::si::mass_density);
TDR_QUANTITY_KIND(head_gradient, detail::si::dimensionless);
TDR_QUANTITY_KIND(molar_mass, detail::per<detail::si::mass, detail::si::amount>);
TDR_QUANTITY_KIND(mass_flow, detail::mass_flow_unit);
TDR_QUANTITY_KIND(force_per_length, detail::per<detail::si::force, detail::si::length>);
TDR_QUANTITY_KIND(heat_transfer_coefficient,
                  detail::per<detail::si::power,
                              detail::times<detail::si::area, detail::si::temperature>>);
TDR_QUANTITY_KIND(mass, detail::si::mass);
TDR_QUANTITY_KIND(thermal_insulance,
                  detail::per<detail::times<detail::si::area, detail::si::temperature>,
                              detail::si::power>);
TDR_QUANTITY_KIND(plane_angle, detail::si::plane_angle);
TDR_QUANTITY_KIND(temperature, detail::si::temperature);
TDR_QUANTITY_KIND(time, detail::si::time);
TDR_QUANTITY_KIND(frequency, detail::si::frequency);

#undef TDR_QUANTITY_KIND

// A number of type T in the base unit of kind K.
template <class K, class T = double>
using base_quantity = boost::units::quantity<typename K::base_unit, T>;

}  // namespace units
}  // namespace tdr

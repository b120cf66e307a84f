#pragma once
// The SI quantities of the pump model and their stored form: a class with the one member
// "value" in SI base units.

#include <tdr/datatables/quantity_kinds.h>
#include <tdr/pumpcatalog/archive/address_ordered_type_info.h>

#include <boost/optional.hpp>
#include <boost/serialization/nvp.hpp>
// optional.hpp needs version.hpp first.
#include <boost/serialization/version.hpp>
#include <boost/serialization/optional.hpp>
#include <boost/serialization/split_free.hpp>
#include <boost/serialization/type_info_implementation.hpp>
#include <boost/units/quantity.hpp>

namespace tdr {
namespace pump_catalog {

using flow_quantity = units::base_quantity<units::volumetric_flow>;
using length_quantity = units::base_quantity<units::length>;
using force_quantity = units::base_quantity<units::force>;
using thrust_factor_quantity = units::base_quantity<units::force_per_length>;
// Revolutions per second.
using speed_quantity = units::base_quantity<units::frequency>;
using power_quantity = units::base_quantity<units::power>;
using density_quantity = units::base_quantity<units::density>;
using mass_quantity = units::base_quantity<units::mass>;

template <class Q>
Q si(double value)
{
    return Q::from_value(value);
}

} // namespace pump_catalog
} // namespace tdr

namespace boost {
namespace serialization {

template <class Archive, class Unit>
void save(Archive& ar, const boost::units::quantity<Unit, double>& q, const unsigned int)
{
    const double value = q.value();
    ar << make_nvp("value", value);
}

template <class Archive, class Unit>
void load(Archive& ar, boost::units::quantity<Unit, double>& q, const unsigned int)
{
    double value = 0.0;
    ar >> make_nvp("value", value);
    q = boost::units::quantity<Unit, double>::from_value(value);
}

template <class Archive, class Unit>
void serialize(Archive& ar, boost::units::quantity<Unit, double>& q, const unsigned int version)
{
    split_free(ar, q, version);
}

// The quantities and their optional forms are most of a catalog's objects (see the identity's
// header for why they are not told apart by their names).
template <class Unit>
struct type_info_implementation<boost::units::quantity<Unit, double>> {
    using type = tdr::pump_catalog::catalog::address_ordered_type_info<boost::units::quantity<Unit, double>>;
};

template <class Unit>
struct type_info_implementation<boost::optional<boost::units::quantity<Unit, double>>> {
    using type =
        tdr::pump_catalog::catalog::address_ordered_type_info<boost::optional<boost::units::quantity<Unit, double>>>;
};

} // namespace serialization
} // namespace boost

/*
 * A well's depth and suction pressure travel together through comparison, visiting and
 * serialization.
 */
#pragma once
// The well of a vertical-turbine configuration: setting depth and suction pressure.

#include <tdr/pumpcatalog/quantities.h>
#include <tdr/pumpcatalog/visitor.h>

namespace tdr {
namespace pump_catalog {
namespace configuration {

using pressure_quantity = units::base_quantity<units::pressure>;

struct well_settings {
    length_quantity setting_depth = length_quantity::from_value(0.0);
    pressure_quantity suction_pressure = pressure_quantity::from_value(0.0);

    bool operator==(const well_settings& o) const
    {
        // Compared exactly, without tolerance: depths that differ only by the rounding of a unit
        // conversion count as different.
        return setting_depth.value() == o.setting_depth.value() &&
               suction_pressure.value() == o.suction_pressure.value();
    }
    bool operator!=(const well_settings& o) const { return !(*this == o); }

    // The result of the offer is dropped, so a visitor that does not derive from visitor_of<const
    // well_settings> passes without effect; one for the non-const type is not found.
    void accept(utility::visitor& v) const { utility::offer<const well_settings>(v, *this); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        // Text archives restore by position, so this order is part of the stored form.
        ar& boost::serialization::make_nvp("setting_depth", setting_depth);
        ar& boost::serialization::make_nvp("suction_pressure", suction_pressure);
    }
};

} // namespace configuration
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::configuration::well_settings, 0)

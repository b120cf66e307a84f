#pragma once
// A specific-speed figure of a catalog pump with the unit system it is stated in and the
// factor to the other system.

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>

namespace tdr {
namespace pump_catalog {
namespace pumps {

class specific_speed {
public:
    specific_speed() = default;
    // A conversion of 0 takes the catalogs' default for the unit type.
    specific_speed(double value, double conversion, std::int32_t unit_type);

    double get_value() const { return value_; }
    double get_conversion() const { return conversion_; }
    std::int32_t get_unit_type() const { return unit_type_; }
    void set_conversion(double conversion) { conversion_ = conversion; }

    // 0 US, anything else metric.
    double value_in(std::int32_t unit_system) const;

    bool operator==(const specific_speed& o) const
    {
        return value_ == o.value_ && conversion_ == o.conversion_ && unit_type_ == o.unit_type_;
    }
    bool operator!=(const specific_speed& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("value", value_);
        ar& make_nvp("conversion", conversion_);
        ar& make_nvp("unit_type", unit_type_);
    }

private:
    double value_ = 0.0;
    double conversion_ = 0.0;
    std::int32_t unit_type_ = 0;
};

} // namespace pumps
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::pumps::specific_speed, 0)

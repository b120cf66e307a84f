#pragma once
// The curves of a legacy pump record as the pump's curve container: the type code of the first
// curve record chooses the container and how every curve record of the pump is read.

#include <tdr/pumpcatalog/catalog/legacy_records.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>

#include <boost/optional.hpp>

#include <memory>

namespace tdr {
namespace pump_catalog {
namespace catalog {

// What the conversion needs beside the record.
struct legacy_curve_settings {
    // rpm; the minimum and maximum already replaced by the test speed when 0.
    unsigned test_rpm = 0;
    unsigned min_rpm = 0;
    unsigned max_rpm = 0;
    boost::optional<length_quantity> cut_increment_us;
    boost::optional<length_quantity> cut_increment_metric;
    bool aodd_catalog = false;
    bool speed_as_hz = false;
};

// The container with one curve per curve record, in record order. A first curve record of an
// unknown type code is logged and thrown as std::invalid_argument.
std::shared_ptr<pumps::pump_curve_container> make_legacy_curve_container(const legacy_pump_record& record,
                                                                         const legacy_curve_settings& settings);

// Empty for 0; positive in pounds-force per foot, negative in kilograms-force per metre.
boost::optional<thrust_factor_quantity> make_point_thrust_factor(double record_value);

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

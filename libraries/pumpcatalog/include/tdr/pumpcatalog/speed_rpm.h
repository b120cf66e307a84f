#pragma once
// Whole revolutions per minute of a rotational speed, as the graphs and curve texts show it.

#include <tdr/pumpcatalog/quantities.h>

#include <boost/optional.hpp>

#include <cstdint>
#include <string>

namespace tdr {
namespace pump_catalog {

// Rounded half up to a whole number.
unsigned speed_to_rpm(const speed_quantity& speed);
boost::optional<unsigned> optional_speed_to_rpm(const boost::optional<speed_quantity>& speed);
// Not rounded.
double speed_in_rpm(const speed_quantity& speed);
speed_quantity rpm_to_speed(unsigned rpm);
// rpm -> truncated toward zero; values a rounding step short of a whole rpm count as it.
std::uint32_t whole_rpm(double rpm);
boost::optional<speed_quantity> optional_rpm_to_speed(const boost::optional<unsigned>& rpm);

// Four significant digits from 10 Hz up, three below; no trailing zeros.
std::string format_hz(double hz);
std::string format_rpm_as_hz(unsigned rpm);

} // namespace pump_catalog
} // namespace tdr

#pragma once
// The lowest whole speed at which a configuration of a pump meets a duty point: binary search
// over whole rpm, configuring the pump at each trial speed.

#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/calcs/design_point.h>

#include <boost/optional.hpp>

#include <cstdint>

namespace tdr {
namespace pump_catalog {
class CPump;
namespace configuration {
struct options;

// The highest speed a search may try: the test speed raised by the overspeed percentage, or
// the maximum speed when the percentage is 0.
std::uint32_t speed_search_upper_limit(const CPump& pump, int overspeed_percentage);

// The configured curve reaches the duty head at the duty flow. A lower speed of 0 means the
// pump's minimum speed. Empty when the basis has no speed, a limit is 0 or no speed passes.
boost::optional<std::uint32_t> find_best_speed(const options& o, const search::design_point& duty, const CPump& pump,
                                               int overspeed_percentage, std::uint32_t lower_speed,
                                               bool without_corrections);

// The configured curve meets the system curve through the duty point at or above the duty head.
boost::optional<std::uint32_t> find_best_speed_curve(const options& o, const search::design_point& duty,
                                                     const CPump& pump, UnitValue<HEAD> static_head,
                                                     int overspeed_percentage);

} // namespace configuration
} // namespace pump_catalog
} // namespace tdr

#pragma once
// Whole revolutions per minute of a rotational speed, as the graphs and curve texts show it.

#include <tdr/pumpcatalog/quantities.h>

namespace tdr {
namespace pump_catalog {

// Rounded half up to a whole number.
unsigned speed_to_rpm(const speed_quantity& speed);
speed_quantity rpm_to_speed(unsigned rpm);

} // namespace pump_catalog
} // namespace tdr

#pragma once
// The air consumption an air-operated pump's catalog data treat as its range.

#include <tdr/pumpcatalog/calcs/pump_hydraulics.h>

#include <utility>

namespace tdr {
namespace pump_catalog {
namespace calcs {

// (low, high): the smallest and largest consumption, rounded to tens, that occurs more than once
// among the efficiency column of the points with positive flow and the iso-work values. Both 0
// when there is none, or when the first point of the first curve carries no value.
std::pair<double, double> air_consumption_range(const pump_hydraulics& hydraulics);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

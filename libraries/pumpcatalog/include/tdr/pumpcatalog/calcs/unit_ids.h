#pragma once
// Ids in the unit table of the units the pump model computes in; each belongs to one unit type.

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace unit_ids {

constexpr int us_gpm = 0;                   // flow
constexpr int cubic_metres_per_second = 10; // flow
constexpr int millimetre = 3;               // length
constexpr int inch = 4;                     // length
constexpr int feet = 8;                     // head
constexpr int metres = 9;                   // head

} // namespace unit_ids
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

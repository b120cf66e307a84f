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
constexpr int length_feet = 5;              // length
constexpr int feet = 8;                     // head
constexpr int metres = 9;                   // head
constexpr int psi = 0;                      // pressure
constexpr int lb_per_ft3 = 0;               // density
constexpr int kg_per_m3 = 1;                // density
constexpr int pascal_seconds = 2;           // viscosity
constexpr int kilowatts = 0;                // power
constexpr int horsepower = 1;               // power

} // namespace unit_ids
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

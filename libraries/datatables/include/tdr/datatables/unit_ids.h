#pragma once
// Ids of rows in the unit table that code computes in. An id means something only together
// with its unit type: 0 is US gpm as a flow, psi as a pressure, lb/ft³ as a density.

namespace tdr {
namespace datatables {
namespace unit_ids {

// FLOW
constexpr int us_gpm = 0;
constexpr int cubic_metres_per_second = 10;
constexpr int standard_m3_per_minute = 22;
// LENGTH
constexpr int length_metres = 0;
constexpr int millimetre = 3;
constexpr int inch = 4;
constexpr int length_feet = 5;
// HEAD and NPSH (the pressure table, with a fluid for the column units)
constexpr int feet = 8;
constexpr int metres = 9;
// PRESSURE
constexpr int psi = 0;
constexpr int kilopascals = 1;
// DENSITY
constexpr int lb_per_ft3 = 0;
constexpr int kg_per_m3 = 1;
constexpr int specific_gravity = 2;
// VISCOSITY
constexpr int centipoise = 0;
constexpr int centistokes = 1;
constexpr int pascal_seconds = 2;
// POWER
constexpr int kilowatts = 0;
constexpr int horsepower = 1;
constexpr int watts = 2;
// TEMPERATURE
constexpr int fahrenheit = 0;
constexpr int celsius = 2;
constexpr int kelvin = 3;

} // namespace unit_ids
} // namespace datatables
} // namespace tdr

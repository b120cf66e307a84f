#pragma once
// The one horsepower of the program: the mechanical horsepower, 550 ft*lbf/s. The unit table's
// "hp" and the run-time unit `horsepower` are both made from it, so that a power converted one
// way and read back the other keeps its value.

namespace tdr {
namespace datatables {

constexpr double watts_per_horsepower = 745.69987;

} // namespace datatables
} // namespace tdr

#pragma once
// One line of constant pump power prepared for the pump graph, with its power in both unit
// systems so that either system's display limits can choose it.

namespace tdr {
namespace pump_catalog {
namespace graphing {

struct iso_power_line {
    double power_hp = 0.0; // horsepower of 746 W
    double power_kw = 0.0;
};

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

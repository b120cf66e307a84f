#pragma once
// Small shared calculations of the pump model in US customary units.

#include <tdr/datatables/unitvalue.h>

class CFluid;

namespace tdr {
namespace pump_catalog {

// Percent; 0 (logged) for a power of exactly 0. Not limited to 100.
double efficiency_from_power(const UnitValue<FLOW>& flow, const UnitValue<HEAD>& head, const UnitValue<POWER>& power,
                             const UnitValue<DENSITY>& density);

// Water at 20 °C from the fluid tables: its curves need no fluid correction.
bool is_standard_water(const CFluid& fluid);

} // namespace pump_catalog
} // namespace tdr

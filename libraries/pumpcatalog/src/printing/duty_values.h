#pragma once
// The duty-point values of the data sheet with a missing value told apart from a real 0, and
// the small roundings its tables share.

#include <boost/optional.hpp>

class CPumpSelection;
class Units;

namespace tdr {
namespace pump_catalog {
class CPump;
class CPumpCatalog;
struct configured_pump;

namespace printing {

// In the selection's units, rounded for display.
struct duty_values {
    boost::optional<double> flow, head, power, npshr, efficiency;
};

duty_values find_duty_values(const CPump& pump, const CPumpSelection& selection, const configured_pump& configured,
                             bool at_design_flow);
// The catalog's flag, unless the selection's rating option overrides it.
bool duty_at_design_flow(const CPumpCatalog* catalog, const CPumpSelection& selection);

const Units& selection_units(const CPumpSelection& selection);
// As the number formatter shows it.
double rounded(double value);
double rounded_efficiency(const CPump& pump, double efficiency);
bool air_operated(const CPump& pump);

} // namespace printing
} // namespace pump_catalog
} // namespace tdr

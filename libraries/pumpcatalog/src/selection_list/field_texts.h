#pragma once
// How result fields write numbers, and the conversions into the selection's units.

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/quantities.h>

#include <string>

class CFluid;

namespace tdr {
namespace pump_catalog {

class CPump;

namespace selection_list {

// Precision by magnitude, trailing zeros cut.
std::string number_text(double value);
// "---" for exactly 0.
std::string nonzero_text(double value);
// A material of the configuration: its product name and its generic correction factor, "---"
// for both without one.
std::string material_name(const configuration::material_choice& m);
std::string material_factor(const configuration::material_choice& m);
// As the pump's catalog rounds efficiencies.
std::string efficiency_text(const CPump& pump, double efficiency);

// SI values in the user's units of one unit set, through one fluid (which may be null).
class user_units {
public:
    user_units(const Units& units, const CFluid* fluid) : units(units), fluid(fluid) {}

    double head(length_quantity h) const;
    double npsh(length_quantity h) const;
    // A fluid column in the user's pressure unit.
    double pressure_of_head(length_quantity h) const;
    double flow(flow_quantity q) const;
    double power(power_quantity p) const;
    double force(force_quantity f) const;
    int power_unit() const { return units.GetUserUnit(POWER); }

    const Units& units;
    const CFluid* fluid;
};

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr

#pragma once
// Energy indicators of a configured pump: the wire-to-water efficiency of pump, motor and drive,
// the part-load values weighted by the loads the user gave the duty point and the system
// curves, and the energy per pumped volume. Efficiencies are percentages (78.4 is 78.4 %).

#include <tdr/pumpcatalog/calcs/curve_point.h>
#include <tdr/pumpcatalog/calcs/resistance_curve_set.h>
#include <tdr/pumpcatalog/motors/motor.h>

#include <boost/optional.hpp>

#include <memory>
#include <utility>
#include <vector>

class CFluid;
class Units;

namespace tdr {
namespace pump_catalog {
namespace selection_list {

using energy_density_quantity = units::base_quantity<units::pressure>;
// (load percentage, value) pairs.
using weighted_list = std::vector<std::pair<double, double>>;

// Without a drive its efficiency counts as 100 %.
double overall_efficiency(double pump, double motor, const boost::optional<double>& drive);

// 1 / Σ(weight / value) when the weights add up to 100, else 0: a fraction, 0.8 for 80 %.
boost::optional<double> weighted_harmonic_mean(const weighted_list& list);

// The system-curve entries weigh by their load (the entry's extra value); an entry without a
// point, an efficiency or a load is left out. None when a weighed efficiency is not above 0.
boost::optional<double> part_load_efficiency_value(const boost::optional<calcs::curve_point>& design,
                                                   double design_load,
                                                   const std::vector<calcs::resistance_curve_entry>& points);
// The same over the overall efficiencies of pump, motor and drive; none without a motor.
boost::optional<double> wire_to_water_part_load_value(int power_unit, const boost::optional<double>& drive,
                                                      const boost::optional<::Motor>& motor,
                                                      const std::vector<calcs::resistance_curve_entry>& points,
                                                      double design_load,
                                                      const boost::optional<calcs::curve_point>& design);

// kWh/ft³ in US units, else kWh/m³.
boost::optional<double> specific_energy(const boost::optional<calcs::curve_point>& point,
                                        const std::shared_ptr<CFluid>& fluid, const Units& units);
// ρ g H / η; none for a negative head, a density not above 0 or an efficiency outside (0, 1].
boost::optional<energy_density_quantity> specific_energy_density(length_quantity head, double kg_per_m3,
                                                                 double efficiency);

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr

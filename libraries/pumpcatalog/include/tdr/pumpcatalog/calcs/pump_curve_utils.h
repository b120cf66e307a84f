#pragma once
// Free functions over performance curves and their points: rounding, speed texts, the
// viscosity test and the columns of a curve as plain lists.

#include <tdr/pumpcatalog/calcs/performance_curve.h>

#include <string>
#include <vector>

class CLanguage;

namespace tdr {
namespace pump_catalog {
namespace calcs {

// Halves away from zero.
double round_to_decimals(double x, int n);
UnitValue<LENGTH> round_diameter(const UnitValue<LENGTH>& diameter);

std::string get_speed_unit_label(bool hz, const CLanguage* language);
std::string format_speed_quantity(speed_quantity speed, bool hz);
std::string format_speed_rpm(unsigned rpm, bool hz);

bool viscosity_correction_required(const UnitValue<VISCOSITY>& viscosity, bool air_operated);

// y0 at x0 and y1 at x1; x0 must differ from x1.
double interpolate_integer_x(int x0, int x1, int x, double y0, double y1);

// One entry per point; a missing value is 0. With us_units: gpm, ft, hp.
std::vector<double> get_flow_values(const performance_curve& curve, bool us_units);
std::vector<double> get_head_values(const performance_curve& curve, bool us_units);
std::vector<double> get_power_values(const performance_curve& curve, bool us_units);
std::vector<double> get_input_power_values(const performance_curve& curve, bool us_units);
std::vector<double> get_efficiency_values(const performance_curve& curve);
std::vector<double> get_overall_efficiency_values(const performance_curve& curve);
std::vector<double> get_npshr_values(const performance_curve& curve, bool us_units);
std::vector<double> get_thrust_factor_values(const performance_curve& curve);
// Restricted to the flow of the curve's last point; used together as one graph line.
std::vector<double> get_npsh_flow_values(const performance_curve& curve, bool us_units);
std::vector<double> get_npsh_head_values(const performance_curve& curve, bool us_units);

// --- whole curves for the loader, the graph's lines and the printouts ---

// All points brought to the highest point speed by the affinity laws (an exponent of 0 means
// 1.6); a curve with speeds on some points only is logged and returned as it is.
performance_curve get_normalized_curve_at_max_speed(const performance_curve& curve, double npsh_exponent);
// Crossings of the two (flow, head) polylines along A; every optional value empty.
std::vector<curve_point> find_curve_intersections(const performance_curve& A, const performance_curve& B);
// A's points before its first crossing with B, then that crossing; A itself when nothing is cut.
performance_curve cut_curve_at_intersection(const performance_curve& A, const performance_curve& B);
// The first point whose power lies within 1 W of the given one.
boost::optional<curve_point> find_point_at_power(const performance_curve& curve, power_quantity power);
// The leading points below the limit and the first one at or over it.
performance_curve cut_curve_at_power(const performance_curve& curve, power_quantity limit);
// The curve rescaled by the ratio, kept to the power the limit and the curve allow.
performance_curve scale_curve_to_speed_ratio(const performance_curve& curve, double ratio, power_quantity limit);
performance_curve curve_at_speed_up_to_power(const performance_curve& curve, unsigned rpm, power_quantity limit);
performance_curve derate_efficiencies(const performance_curve& curve, double percent);

// --- impeller trims ---
// The curves of a diameter pump are held largest diameter first; every curve carries a
// DiameterCurveType basis (a curve without one is refused with std::invalid_argument).

// False when the increment is in the requested system's unit but the catalog diameters are not:
// then only the increment grid is offered.
bool keep_catalog_diameters(int requested_unit, int catalog_unit, int increment_unit);
bool keep_catalog_npsha_values(bool flag, int unit_a, int unit_b);

// The valid trim for a request given in the unit of the curves' diameters, in that unit.
UnitValue<LENGTH> select_trim_diameter(const UnitValue<LENGTH>& requested, bool us_units,
                                       const UnitValue<LENGTH>& us_increment,
                                       const UnitValue<LENGTH>& metric_increment, int catalog_unit,
                                       const std::vector<performance_curve>& curves);

// Appends the selectable trims, smallest first, the published diameters taken as they read in
// the unit system asked for.
void get_diameter_trims(bool us_units, std::vector<UnitValue<LENGTH>>& trims,
                        const UnitValue<LENGTH>& us_increment, const UnitValue<LENGTH>& metric_increment,
                        int catalog_unit, const std::vector<performance_curve>& curves);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

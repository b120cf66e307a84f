#pragma once
// Small questions about one curve or a curve container that the graphs, reports, loaders and
// duty-point calculations share.

#include <tdr/pumpcatalog/calcs/iso_power_line.h>
#include <tdr/pumpcatalog/calcs/performance_curve.h>

#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
class CPump;
namespace pumps {
class pump_curve_container;
}
namespace calcs {

// The greatest head of the curve (the first of equal ones), in metres; 0 m for a curve without points.
UnitValue<HEAD> get_curve_end_point(const performance_curve& curve);

// The highest speed any point carries (the first of equal ones); empty when none carries one.
boost::optional<speed_quantity> get_curve_speed(const performance_curve& curve);

bool is_speed_curve_container(const pumps::pump_curve_container& container);

// Lets a limit that went through a unit conversion still admit a value of exactly that size.
double pad_upper_limit(double limit);

// Unit-system selectors of the iso-power functions.
enum iso_power_units { iso_power_no_limits = 0, iso_power_us = 1, iso_power_metric = 2 };

// The lines, in their order, whose power lies within the pump's iso-power display limits of the
// unit system: horsepower for the US limits (the upper one padded), kilowatts for the metric
// ones. Without limits, or for another selector, every line stays; with only a lower limit the
// upper one is default_upper_power_limit.
std::vector<graphing::iso_power_line> clip_points_to_pump_limits(const std::vector<graphing::iso_power_line>& lines,
                                                                 const CPump& pump, int unit_system);
std::vector<graphing::iso_power_line> clip_points_to_pump_limits_copy(std::vector<graphing::iso_power_line> lines,
                                                                      const CPump& pump, int unit_system);

// 1.5 times the strongest line's power in the unit system's unit; 0 without lines or for
// another selector.
double default_upper_power_limit(const std::vector<graphing::iso_power_line>& lines, int unit_system);

// "No Circulator", "Constant Pressure", "Proportional Pressure" or "Fixed Speed"; a mode
// outside 0 to 3 counts as 0.
std::string get_circulator_mode_name(int mode);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

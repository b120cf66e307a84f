#pragma once
// Small questions about one curve or a curve container that the graphs, reports, loaders and
// duty-point calculations share.

#include <tdr/pumpcatalog/calcs/performance_curve.h>

#include <string>

namespace tdr {
namespace pump_catalog {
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

// "No Circulator", "Constant Pressure", "Proportional Pressure" or "Fixed Speed"; a mode
// outside 0 to 3 counts as 0.
std::string get_circulator_mode_name(int mode);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

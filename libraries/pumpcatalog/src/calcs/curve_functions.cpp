/*
 * Reads summary values off a performance curve and cuts a list of iso power lines down to what a
 * pump may display. Both public clipping functions end in one in-place filter, which runs on a
 * copy so the caller's list stays as it was. The filter takes its bounds from the pump's
 * properties and compares in hp or kW according to the unit system. Where the pump gives no
 * maximum, a default worked out from the lines themselves stands in.
 */
#include <tdr/pumpcatalog/calcs/curve_functions.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>

#include <algorithm>
#include <limits>

namespace tdr {
namespace pump_catalog {
namespace calcs {

// The highest head over all points, not the head of the last one, so a curve that rises before it
// falls gives its peak. An empty curve gives 0.
UnitValue<HEAD> get_curve_end_point(const performance_curve& curve)
{
    const auto& pts = curve.points();
    double top = 0.0;
    // The first point replaces the starting 0 whatever its sign, so a curve with only negative
    // heads still reports its own maximum.
    for (std::size_t i = 0; i < pts.size(); ++i)
        if (i == 0 || pts[i].head().value() > top) top = pts[i].head().value();
    return UnitValue<HEAD>(9, top);
}

// Points without a speed are skipped, and the result is empty when no point has one.
boost::optional<speed_quantity> get_curve_speed(const performance_curve& curve)
{
    boost::optional<speed_quantity> fastest;
    for (const auto& p : curve.points()) {
        const auto s = p.speed();
        if (s && (!fastest || s->value() > fastest->value())) fastest = s;
    }
    return fastest;
}

bool is_speed_curve_container(const pumps::pump_curve_container& container)
{
    return container.is_single_speed() || container.is_variable_speed();
}

// A limit of 100 becomes 100.041, so a line a little over the stated maximum is still kept.
double pad_upper_limit(double limit) { return limit * 1.00041; }

namespace {

double line_power(const graphing::iso_power_line& line, int unit_system)
{
    return unit_system == iso_power_us ? line.power_hp : line.power_kw;
}

// Keeps, in place, the lines within the pump's limits.
void clip_to_pump_limits(std::vector<graphing::iso_power_line>& lines, const CPump& pump, int unit_system)
{
    const PumpProperties& p = pump.props;
    // Zero stands for "no limit given" in both bounds from here on.
    double lower = 0.0;
    double upper = 0.0;
    if (unit_system == iso_power_us) {
        if (p.min_iso_power_display_hp) lower = units::hp_elec.from_base(p.min_iso_power_display_hp->value());
        if (p.max_iso_power_display_hp)
            upper = pad_upper_limit(units::hp_elec.from_base(p.max_iso_power_display_hp->value()));
    } else if (unit_system == iso_power_metric) {
        // The kW limits are stored in watts: 15000 becomes 15, which compares directly with
        // power_kw.
        if (p.min_iso_power_display_kw) lower = p.min_iso_power_display_kw->value() / 1000.0;
        if (p.max_iso_power_display_kw) upper = p.max_iso_power_display_kw->value() / 1000.0;
    } else {
        // Any other unit system leaves the list unclipped.
        return;
    }
    if (lower == 0.0 && upper == 0.0) return;
    // With only a minimum given, the default is 1.5 times the strongest line, so the upper test
    // then removes nothing.
    if (upper == 0.0) upper = default_upper_power_limit(lines, unit_system);
    // A line exactly at a limit stays.
    const double eps = std::numeric_limits<double>::epsilon();
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const graphing::iso_power_line& line) {
                                   const double v = line_power(line, unit_system);
                                   // Negating the in-range test also drops a line whose power is
                                   // NaN, since NaN fails both comparisons.
                                   return !(v >= lower - eps && v <= upper + eps);
                               }),
                lines.end());
}

} // namespace

std::vector<graphing::iso_power_line> clip_points_to_pump_limits(const std::vector<graphing::iso_power_line>& lines,
                                                                 const CPump& pump, int unit_system)
{
    return clip_points_to_pump_limits_copy(lines, pump, unit_system);
}

std::vector<graphing::iso_power_line> clip_points_to_pump_limits_copy(std::vector<graphing::iso_power_line> lines,
                                                                      const CPump& pump, int unit_system)
{
    clip_to_pump_limits(lines, pump, unit_system);
    return lines;
}

// Lines of 10 and 40 hp give 60. An empty list or an unknown unit system gives 0.
double default_upper_power_limit(const std::vector<graphing::iso_power_line>& lines, int unit_system)
{
    if (unit_system != iso_power_us && unit_system != iso_power_metric) return 0.0;
    double strongest = 0.0;
    for (const auto& line : lines) strongest = std::max(strongest, line_power(line, unit_system));
    return 1.5 * strongest;
}

// Modes outside 0 to 3, such as -1 or 4, fall back to the first name instead of reading past the
// table.
std::string get_circulator_mode_name(int mode)
{
    static const char* const names[] = {"No Circulator", "Constant Pressure", "Proportional Pressure", "Fixed Speed"};
    return names[mode < 0 || mode > 3 ? 0 : mode];
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

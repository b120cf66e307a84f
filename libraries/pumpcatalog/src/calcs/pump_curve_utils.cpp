/*
 * Offers small helpers around pump curves: rounding, speed text, a viscosity test, interpolation,
 * and getters that turn one field of the points into a column of plain numbers. Most getters share
 * the column template, which yields one number per point, with 0.0 for an unset value, so columns
 * line up by index. The two NPSH getters filter by flow and can return fewer numbers. With the US
 * flag set, values are converted from base units to gpm, feet or horsepower.
 */
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/language_source.h>
#include <tdr/utility/numbers.h>

#include <cmath>
#include <sstream>

namespace tdr {
namespace pump_catalog {
namespace calcs {

using datatables::unit_ids::centipoise;
using datatables::unit_ids::centistokes;

double round_to_decimals(double x, int n)
{
    // For n = 3 the multiplier is 1000, so 12.34567 becomes 12346 / 1000 = 12.346. n must not be
    // negative: the cast would cut the multiplier to 0, which is then a divisor.
    const double m = static_cast<double>(static_cast<long long>(std::pow(10.0, n)));
    return std::round(x * m) / m;
}

UnitValue<LENGTH> round_diameter(const UnitValue<LENGTH>& diameter)
{
    return UnitValue<LENGTH>(diameter.unit(), round_to_decimals(diameter.value(), 3));
}

// Falls back to a fixed label when no language is given or its text is empty.
std::string get_speed_unit_label(bool hz, const CLanguage* language)
{
    if (language != nullptr) {
        // Empty only when no language source is registered.
        std::string text = utility::language_text(*language, hz ? 704 : 582);
        if (!text.empty()) return text;
    }
    return hz ? "Hz" : "rpm";
}

std::string format_speed_quantity(speed_quantity speed, bool hz)
{
    if (!hz) return std::to_string(speed_to_rpm(speed));
    const double value = speed.value();
    std::ostringstream text;
    // Precision here counts significant digits, not decimals: 9.876 gives 9.88 and 59.987 gives
    // 59.99. Trailing zeros are dropped, so 50 prints as 50.
    text.precision(value < 10.0 ? 3 : 4);
    text << value;
    return text.str();
}

std::string format_speed_rpm(unsigned rpm, bool hz)
{
    if (!hz) return std::to_string(rpm);
    // Going through the quantity version keeps the digits the same for both kinds of input.
    return format_speed_quantity(rpm_to_speed(rpm), true);
}

bool viscosity_correction_required(const UnitValue<VISCOSITY>& viscosity, bool air_operated)
{
    // For air-operated pumps this is an extra trigger; below it they still face the kinematic test
    // that applies to the rest.
    if (air_operated && viscosity.value_in(centipoise) > 284.0) return true;
    // The value is cut to one decimal before the comparison, so 4.26 counts as 4.3 and needs
    // correction.
    return FormatFixed(viscosity.value_in(centistokes), 1) >= 4.3;
}

double interpolate_integer_x(int x0, int x1, int x, double y0, double y1)
{
    // The casts prevent integer division. x0 and x1 must differ, and an x outside them
    // extrapolates. For x0 = 10, x1 = 20, x = 15, y0 = 100, y1 = 200: t = -5 / -10 = 0.5 and the
    // result is 100 + 50 = 150.
    const double t = static_cast<double>(x0 - x) / static_cast<double>(x0 - x1);
    return y0 - (y0 - y1) * t;
}

namespace {

// Has the same signature as the converters, so column can take either through one function
// pointer.
double identity(double v) { return v; }
double to_gpm(double v) { return units::gpm.from_base(v); }
double to_feet(double v) { return units::ft.from_base(v); }
double to_hp(double v) { return units::hp_elec.from_base(v); }

// Get may return a plain number, an optional number or an optional quantity. The choice is made at
// compile time because value() would not compile on a double.
template <class Get>
std::vector<double> column(const performance_curve& curve, Get get, double (*convert)(double))
{
    std::vector<double> values;
    values.reserve(curve.size());
    for (const auto& p : curve.points()) {
        const auto v = get(p);
        double number = 0.0;
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(v)>>)
            number = convert(v);
        else if (v) {
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(*v)>>)
                number = convert(*v);
            else
                number = convert(v->value());
        }
        values.push_back(number);
    }
    return values;
}

} // namespace

std::vector<double> get_flow_values(const performance_curve& c, bool us)
{
    return column(c, [](const curve_point& p) { return p.flow().value(); }, us ? to_gpm : identity);
}
std::vector<double> get_head_values(const performance_curve& c, bool us)
{
    return column(c, [](const curve_point& p) { return p.head().value(); }, us ? to_feet : identity);
}
std::vector<double> get_power_values(const performance_curve& c, bool us)
{
    return column(c, [](const curve_point& p) { return p.power(); }, us ? to_hp : identity);
}
std::vector<double> get_input_power_values(const performance_curve& c, bool us)
{
    return column(c, [](const curve_point& p) { return p.input_power(); }, us ? to_hp : identity);
}
// There is no unit flag because an efficiency reads the same in both unit systems.
std::vector<double> get_efficiency_values(const performance_curve& c)
{
    return column(c, [](const curve_point& p) { return p.efficiency(); }, identity);
}
std::vector<double> get_overall_efficiency_values(const performance_curve& c)
{
    return column(c, [](const curve_point& p) { return p.overall_efficiency(); }, identity);
}
std::vector<double> get_npshr_values(const performance_curve& c, bool us)
{
    return column(c, [](const curve_point& p) { return p.npshr(); }, us ? to_feet : identity);
}
std::vector<double> get_thrust_factor_values(const performance_curve& c)
{
    return column(c, [](const curve_point& p) { return p.thrust_factor(); }, identity);
}

std::vector<double> get_npsh_flow_values(const performance_curve& c, bool us)
{
    std::vector<double> values;
    // last() needs at least one point, so an empty curve leaves early.
    if (c.size() == 0) return values;
    const double limit = c.last().flow().value();
    for (const auto& p : c.points()) {
        const auto flow = p.npsh_flow();
        if (!flow)
            values.push_back(0.0);
        else if (flow->value() <= limit)
            values.push_back(us ? to_gpm(flow->value()) : flow->value());
    }
    return values;
}

std::vector<double> get_npsh_head_values(const performance_curve& c, bool us)
{
    std::vector<double> values;
    if (c.size() == 0) return values;
    // Heads are limited by the NPSH flow of their point, not by their own size.
    const double limit = c.last().flow().value();
    for (const auto& p : c.points()) {
        const auto head = p.npsh_head();
        const auto flow = p.npsh_flow();
        if (!head)
            values.push_back(0.0);
        else if (flow && flow->value() <= limit)
            values.push_back(us ? to_feet(head->value()) : head->value());
    }
    return values;
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

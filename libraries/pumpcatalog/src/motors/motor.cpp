/*
 * Turns a tab-separated row into a motor and answers questions about its power, efficiency, speed
 * and fitness for a pump. parse_motor_line reads the ratings, builds a four-point curve of output
 * against input power and attaches it to the motor. The power and speed queries interpolate on
 * that curve, so they depend on its having been set; the constructors do not build it. The
 * suitability checks use the ratings, margin and temperature limit instead and return a status
 * code. Power is held in watts inside quantities, while hp and kW keep the figures of the row.
 */
#include <tdr/pumpcatalog/motors/motor.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/math/curve_utils.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/lexical_cast.hpp>

#include <cmath>
#include <stdexcept>

using tdr::pump_catalog::power_quantity;
using tdr::pump_catalog::speed_quantity;
using namespace tdr::pump_catalog::motors;
using tdr::datatables::unit_ids::fahrenheit;
using tdr::datatables::unit_ids::watts;

namespace tdr {
namespace pump_catalog {
namespace motors {

namespace {

const double watts_per_hp = tdr::units::watts_per_horsepower;
const double watts_per_kw = 1000.0;

} // namespace

// Points run from quarter load to full load, so output rises along the curve and the last point is
// the full-load one, as input_power_at expects.
std::vector<motor_curve_point> make_motor_curve(power_quantity rated, double eff100, double eff75, double eff50,
                                                double eff25)
{
    const double fractions[] = {0.25, 0.5, 0.75, 1.0};
    const double efficiencies[] = {eff25, eff50, eff75, eff100};
    std::vector<motor_curve_point> curve;
    curve.reserve(4);
    for (int i = 0; i < 4; ++i) {
        motor_curve_point p;
        p.output = power_quantity::from_value(rated.value() * fractions[i]);
        const double e = efficiencies[i];
        // Input is output divided by efficiency: 10,000 W rated at half load and 80 percent gives
        // 10,000 * 100 * 0.5 / 80 = 6,250 W. An efficiency of zero or less gives zero input, which
        // callers read as no usable figure.
        p.input = power_quantity::from_value(e > 0 ? rated.value() * 100.0 * fractions[i] / e : 0.0);
        curve.push_back(p);
    }
    return curve;
}

power_quantity rated_curve_power(double hp, double kW)
{
    const double from_hp = hp * watts_per_hp;
    const double from_kw = kW * watts_per_kw;
    // A row that states one rating only must not have its curve built on half of it.
    if (hp == 0.0) return power_quantity::from_value(from_kw);
    if (kW == 0.0) return power_quantity::from_value(from_hp);
    // The two ratings of a row are rounded figures that seldom agree exactly, so the curve is
    // built on their mean.
    return power_quantity::from_value((from_hp + from_kw) / 2.0);
}

} // namespace motors
} // namespace pump_catalog
} // namespace tdr

Motor::Motor(std::uint32_t speed, double hp, double kW, std::string frame, double motor_margin, std::string standard,
             std::string enclosure, double max_temperature)
    : speed(speed),
      hp(hp),
      kW(kW),
      frame(std::move(frame)),
      max_temperature(max_temperature),
      motor_margin(motor_margin),
      standard(std::move(standard)),
      enclosure(std::move(enclosure))
{
}

// A delegating constructor cannot initialize members itself, so the efficiencies are assigned in
// the body. They are only stored; the curve has to be set separately.
Motor::Motor(std::uint32_t speed, double hp, double kW, std::string frame, double motor_margin, std::string standard,
             std::string enclosure, double eff100, double eff75, double eff50, double eff25, double max_temperature)
    : Motor(speed, hp, kW, std::move(frame), motor_margin, std::move(standard), std::move(enclosure), max_temperature)
{
    this->eff100 = eff100;
    this->eff75 = eff75;
    this->eff50 = eff50;
    this->eff25 = eff25;
}

speed_quantity Motor::get_speed_quantity() const
{
    return tdr::pump_catalog::rpm_to_speed(speed);
}

tdr::units::dynamic_quantity<tdr::units::power> Motor::get_power(bool hp_wanted) const
{
    if (hp_wanted) return {hp, tdr::units::hp_elec};
    return {kW, tdr::units::kw};
}

power_quantity Motor::get_power_in(int unit_system, double factor) const
{
    // Any system other than 1 is read as kilowatts. A 7.5 kW motor with a factor of 1.15 gives
    // 8,625 W.
    const double watts = unit_system == 1 ? hp * watts_per_hp : kW * watts_per_kw;
    return power_quantity::from_value(watts * factor);
}

UnitValue<TEMPERATURE> Motor::get_max_temperature() const
{
    return UnitValue<TEMPERATURE>(0, max_temperature);
}

void Motor::set_max_temperature(const UnitValue<TEMPERATURE>& limit)
{
    // The limit is kept in degrees Fahrenheit because is_suitable compares it in that unit.
    max_temperature = limit.value_in(fahrenheit);
}

power_quantity Motor::input_power_at(int unit_system, power_quantity output) const
{
    const double p = output.value();
    // Without a curve the motor is treated as free of loss. This comes first, so even a negative
    // output is handed back unchanged.
    if (motor_curve.empty()) return output;
    if (p < 0) return power_quantity::from_value(0.0);
    if (p > get_power_in(unit_system, 1.0).value()) {
        // Beyond the rating the full-load efficiency carries on.
        const motor_curve_point& last = motor_curve.back();
        if (!(last.input.value() > 0)) return power_quantity::from_value(0.0);
        // The full-load efficiency as a fraction. With a last point of 10,000 W out and 11,000 W
        // in, an output of 12,000 W needs 12,000 * 11,000 / 10,000 = 13,200 W.
        const double r = last.output.value() / last.input.value();
        if (r == 0) return power_quantity::from_value(0.0);
        return power_quantity::from_value(p / r);
    }
    tdr::math::curve c;
    c.reserve(motor_curve.size());
    for (const auto& point : motor_curve) c.emplace_back(point.output.value(), point.input.value());
    using tdr::math::extrapolation_method;
    return power_quantity::from_value(
        tdr::math::checked_curve_lookup(c, p, extrapolation_method::constant, extrapolation_method::constant, true)
            .first);
}

// Returns a percentage. Zero, negative or NaN output gives 0, and so does an input of zero; a
// motor without a curve gives 100, since input_power_at then returns the output itself.
double Motor::efficiency_at_power(int unit_system, power_quantity output) const
{
    if (!(output.value() > 0)) return 0.0;
    const double input = input_power_at(unit_system, output).value();
    return input > 0 ? 100.0 * output.value() / input : 0.0;
}

boost::optional<speed_quantity> Motor::speed_at_power(power_quantity output) const
{
    // Only the first point is asked whether the curve has speeds, and make_motor_curve assigns
    // none. A later point without a speed enters the lookup as 0.
    if (motor_curve.empty() || !motor_curve.front().speed) return boost::none;
    tdr::math::curve c;
    c.reserve(motor_curve.size() + 1);
    // The motor's own speed serves as the no-load point, so outputs below the first curve point
    // are interpolated too.
    c.emplace_back(0.0, get_speed_quantity().value());
    for (const auto& point : motor_curve)
        c.emplace_back(point.output.value(), point.speed ? point.speed->value() : 0.0);
    using tdr::math::extrapolation_method;
    const double s =
        tdr::math::checked_curve_lookup(c, output.value(), extrapolation_method::none, extrapolation_method::linear, true)
            .first;
    // Linear extrapolation past the last point can run below zero, so the speed is held at
    // standstill.
    return speed_quantity::from_value(s < 0 ? 0.0 : s);
}

// Compares the rating with the pump's limits in the units of the chosen system. An unknown system
// checks nothing and reports a fit.
int Motor::check_power_range(const optional_power& min_power_hp, const optional_power& max_power_hp,
                             const optional_power& min_power_kw, const optional_power& max_power_kw,
                             int unit_system) const
{
    double rating = 0;
    const optional_power* low = nullptr;
    const optional_power* high = nullptr;
    double per_unit = 0;
    double high_allowance = 1.0;
    if (unit_system == 1) {
        rating = hp;
        low = &min_power_hp;
        high = &max_power_hp;
        per_unit = watts_per_hp;
        // Listed horsepower is rounded; a motor a hair above the limit still fits.
        high_allowance = 1.00041;
    } else if (unit_system == 2) {
        rating = kW;
        low = &min_power_kw;
        high = &max_power_kw;
        per_unit = watts_per_kw;
    } else {
        return motor_fits;
    }
    const double eps = std::numeric_limits<double>::epsilon();
    // Converts a limit from watts to the unit of the rating. An absent, zero or negative limit
    // becomes 0, which the tests below take as no limit.
    auto limit_of = [per_unit](const optional_power& limit) {
        return limit && limit->value() > 0 ? limit->value() / per_unit : 0.0;
    };
    int status = motor_fits;
    const double lower = limit_of(*low);
    if (lower > 0 && rating < lower && std::fabs(lower - rating) >= eps) status = motor_below_pump_minimum;
    const double upper = limit_of(*high) * high_allowance;
    // Tested second, so if contradictory limits fail both ways, the maximum is the one reported.
    if (upper > 0 && rating > upper && std::fabs(rating - upper) >= eps) status = motor_above_pump_maximum;
    return status;
}

// Checks run in the order speed, power, pump limits, temperature, and the first failure is
// returned, so a motor with several faults reports only the earliest. A wrong speed shares its
// code with insufficient power.
int Motor::is_suitable(unsigned requested_speed, const boost::optional<UnitValue<POWER>>& required_power,
                       const UnitValue<TEMPERATURE>& fluid_temperature, bool ignore_speed,
                       const optional_power& min_power_hp, const optional_power& max_power_hp,
                       const optional_power& min_power_kw, const optional_power& max_power_kw, int unit_system,
                       double service_factor) const
{
    if (!ignore_speed && speed != requested_speed) return motor_too_small;
    if (required_power) {
        // A system other than 2 is taken as horsepower here, whereas get_power_in on its own would
        // take it as kilowatts.
        const double rated = get_power_in(unit_system == 2 ? 2 : 1, service_factor).value();
        // The margin raises the demand and the service factor raises the rating. A 7.5 kW motor at
        // factor 1.15 offers 8,625 W: a demand of 8,000 W fits at margin 1.0, but at 1.1 it
        // becomes 8,800 W and is too small.
        if (required_power->value_in(watts) * motor_margin > rated) return motor_too_small;
    }
    const int range = check_power_range(min_power_hp, max_power_hp, min_power_kw, max_power_kw, unit_system);
    if (range != motor_fits) return range;
    // An infinite limit means none was given. A fluid exactly at the limit is already too hot.
    if (std::isfinite(max_temperature) && fluid_temperature.value_in(fahrenheit) >= max_temperature)
        return motor_too_hot;
    return motor_fits;
}

int Motor::is_suitable_for(const motor_sizing_request& r) const
{
    return is_suitable(r.speed, r.required_power, r.fluid_temperature, r.ignore_speed, r.min_power_hp,
                       r.max_power_hp, r.min_power_kw, r.max_power_kw, r.unit_system, r.service_factor);
}

int Motor::is_suitable_without_limits(unsigned requested_speed, const boost::optional<UnitValue<POWER>>& required_power,
                                      const UnitValue<TEMPERATURE>& fluid_temperature, bool ignore_speed,
                                      int unit_system, double service_factor) const
{
    // With all four limits absent, check_power_range can only report a fit.
    return is_suitable(requested_speed, required_power, fluid_temperature, ignore_speed, boost::none, boost::none,
                       boost::none, boost::none, unit_system, service_factor);
}

bool Motor::operator==(const Motor& o) const
{
    // Curve sizes are compared here so that the loop below can index both curves.
    if (speed != o.speed || hp != o.hp || kW != o.kW || max_temperature != o.max_temperature || frame != o.frame ||
        standard != o.standard || enclosure != o.enclosure || vendor_id != o.vendor_id ||
        motor_curve.size() != o.motor_curve.size())
        return false;
    for (std::size_t i = 0; i < motor_curve.size(); ++i)
        if (motor_curve[i].input != o.motor_curve[i].input || motor_curve[i].output != o.motor_curve[i].output)
            return false;
    return true;
}

namespace {

double number_field(const std::string& field)
{
    // The whole field must be a number once its surrounding blanks are gone; an empty field or one
    // such as "7.5 kW" throws boost::bad_lexical_cast.
    return boost::lexical_cast<double>(boost::algorithm::trim_copy(field));
}

std::uint32_t whole_number_field(const std::string& field)
{
    const std::string text = boost::algorithm::trim_copy(field);
    // The conversion would wrap a negative number round to a large speed.
    if (!text.empty() && text[0] == '-') throw boost::bad_lexical_cast(typeid(std::string), typeid(std::uint32_t));
    return boost::lexical_cast<std::uint32_t>(text);
}

// A column that is absent, blank or holds "*" counts as not given, and the caller keeps its
// default.
bool optional_field_given(const std::vector<std::string>& fields, std::size_t index)
{
    if (fields.size() <= index) return false;
    const std::string text = boost::algorithm::trim_copy(fields[index]);
    return !text.empty() && text != "*";
}

} // namespace

Motor parse_motor_line(const std::string& row, const std::string& standard, const std::string& enclosure)
{
    std::vector<std::string> fields;
    // Adjacent tabs are not merged, so an empty field keeps its place and the later columns do not
    // shift.
    boost::algorithm::split(fields, row, boost::algorithm::is_any_of("\t"));
    if (fields.size() < 8) throw std::invalid_argument("A motor row needs at least 8 fields.");
    const double hp = number_field(fields[0]);
    const double kW = number_field(fields[1]);
    const std::uint32_t speed = whole_number_field(fields[2]);
    const double eff100 = number_field(fields[4]);
    const double eff75 = number_field(fields[5]);
    const double eff50 = number_field(fields[6]);
    const double eff25 = number_field(fields[7]);
    // Infinity makes is_suitable skip the temperature check.
    double max_temperature = std::numeric_limits<double>::infinity();
    if (optional_field_given(fields, 8)) max_temperature = number_field(fields[8]);
    double margin = 1.0;
    if (optional_field_given(fields, 9)) margin = number_field(fields[9]);
    Motor motor(speed, hp, kW, fields[3], margin, standard, enclosure, eff100, eff75, eff50, eff25, max_temperature);
    // The power and efficiency queries need this curve; without it the motor would appear to have
    // no losses.
    motor.set_motor_curve(make_motor_curve(rated_curve_power(hp, kW), eff100, eff75, eff50, eff25));
    return motor;
}

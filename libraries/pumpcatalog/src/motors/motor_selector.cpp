/*
 * Chooses a motor for a pump from what a selector has gathered about it. visit copies the pump's
 * speed, flags and limits, record_hydraulics supplies the configured hydraulics, and
 * selected_motor then works from both, returning nothing while is_ready is false. The list-based
 * selectors differ in where their motors come from and share choose, which ends in
 * CMotorList::find_motor. The fire pump selector goes its own way, comparing a list of hp ratings
 * with a power table. Recorded hydraulics are often only borrowed, so the caller's object must
 * outlive their use here.
 */
#include <tdr/pumpcatalog/motors/motor_selector.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/design_point.h>
#include <tdr/pumpcatalog/calcs/motor_sizing.h>
#include <tdr/pumpcatalog/calcs/operating_point.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace motors {

using datatables::unit_ids::horsepower;
using datatables::unit_ids::kilowatts;
using datatables::unit_ids::psi;
using datatables::unit_ids::watts;

// Takes copies, so the choice can be made later without the pump. The limits are kept in both hp
// and kW, and both pairs are handed on to the list search.
void dynamic_motor_selector::visit(const CPump& pump)
{
    synchronous_speed = pump.get_curves().synch_speed();
    pump_flags = pump.get_pump_flags();
    speed_curves = pump.has_speed_curves();
    min_motor_power_hp = pump.props.min_motor_power_hp;
    max_motor_power_hp = pump.props.max_motor_power_hp;
    min_motor_power_kw = pump.props.min_motor_power_kw;
    max_motor_power_kw = pump.props.max_motor_power_kw;
    circulator_mode = pump.circulator_mode;
}

namespace {

unsigned rpm_of(const boost::optional<speed_quantity>& speed)
{
    // Goes from the stored base unit to a whole rpm, because the motor list takes speed as an
    // unsigned integer.
    return speed ? whole_rpm(units::rpm.from_base(speed->value())) : 9999u;
}

// The caller's hydraulics without a copy: a copy of every curve per candidate was most of what
// choosing its motor cost.
std::shared_ptr<const calcs::configured_hydraulics> borrowed(const calcs::configured_hydraulics& h)
{
    // Uses the aliasing constructor with an empty owner: the pointer refers to h but owns nothing
    // and never deletes it. It dangles once h is gone.
    return std::shared_ptr<const calcs::configured_hydraulics>(std::shared_ptr<void>(), &h);
}

// Speeds reached by different conversions of the same rpm differ in the last bits.
bool same_speed(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b)); }

} // namespace

// Records the hydraulics the motor is sized on. They are the caller's own, unless sizing at test
// speed is asked for and the curve runs at another speed; then the pump is configured again at
// test speed.
void dynamic_motor_selector::record_hydraulics(const CPump& pump, const configuration::options& options,
                                               const calcs::configured_hydraulics& h)
{
    const speed_quantity test_speed = pump.get_test_speed();
    if (!settings.select_motor_at_test_speed || same_speed(test_speed.value(), h.curve.get_speed().value())) {
        hydraulics = borrowed(h);
        return;
    }
    // The caller's options are const, so the test speed is set on a clone. The change works only
    // if the curve part is a speed_basis; otherwise nothing is recorded.
    const std::unique_ptr<configuration::options> at_test_speed = options.clone();
    auto* speed = dynamic_cast<calcs::speed_basis*>(at_test_speed->curve.get());
    if (!speed) return;
    speed->set_rpm(whole_rpm(units::rpm.from_base(test_speed.value())));
    // This result is owned by the selector, unlike the borrowed one above, since no caller keeps
    // it alive.
    hydraulics = std::make_shared<const calcs::configured_hydraulics>(
        pump.configure(*pump.make_options(*at_test_speed)));
}

// Finds the operating point on the given curve and returns the power there, or nothing if no point
// is found. Without a design point, a duty of zero flow and zero head is used.
optional_power dynamic_motor_selector::sizing_power_for(const calcs::configured_hydraulics& h) const
{
    const search::design_point duty =
        settings.design_point.value_or(search::design_point(UnitValue<FLOW>(0, 0.0), UnitValue<HEAD>(8, 0.0)));
    const auto point = calcs::calculate_operating_point(
        circulator_mode, pump_flags.value_or(pumps::pump_flags()), h, h.curve, h.options ? h.options->fluid : nullptr,
        settings.criteria_calc_duty_point_at_design_point_flow, settings.static_head, duty.flow, duty.head,
        settings.catalog_flags);
    return point ? point->power() : boost::none;
}

optional_power dynamic_motor_selector::sizing_power() const
{
    return hydraulics ? sizing_power_for(*hydraulics) : boost::none;
}

// Dereferences hydraulics and pump_flags unchecked, so both must be set. The selected_motor
// methods that call it return first when is_ready is false.
boost::optional<Motor> dynamic_motor_selector::choose(const CMotorList& list, const optional_power& min_hp,
                                                      const optional_power& max_hp, const optional_power& min_kw,
                                                      const optional_power& max_kw, double service_factor) const
{
    const auto& fluid = hydraulics->options ? hydraulics->options->fluid : nullptr;
    // Without a fluid, the temperature is a default-constructed value.
    const UnitValue<TEMPERATURE> temperature = fluid ? fluid->GetTemperature() : UnitValue<TEMPERATURE>();
    return choose_listed_motor(list, *hydraulics, *pump_flags, rpm_of(synchronous_speed), settings.motor_method,
                               temperature, speed_curves, sizing_power(), min_hp, max_hp, min_kw, max_kw,
                               settings.unit_system, service_factor);
}

void keyed_motor_selector::visit(const CPump& pump)
{
    synchronous_speed = pump.get_curves().synch_speed();
    pump_flags = pump.get_pump_flags();
    speed_curves = pump.has_speed_curves();
    circulator_mode = pump.circulator_mode;
    // A pump without a key has none to look its motors up by.
    if (!pump.motor_key.empty()) motor_key = pump.motor_key;
}

// The base visit fills in the common data first. If the pump has a list of its own, selected_motor
// then uses it in place of the general one.
void mfg_motor_list_selector::visit(const CPump& pump)
{
    motor_list_selector::visit(pump);
    pump_motor_list = pump.get_mfg_motor_list();
}

// No key gives no list at all, while a key unknown to the map gives an empty list. selected_motor
// treats both as no motor.
boost::optional<CMotorList> keyed_motor_selector::motor_list() const
{
    if (!motor_key) return boost::none;
    std::vector<Motor> keyed;
    const auto range = motor_map.equal_range(*motor_key);
    for (auto it = range.first; it != range.second; ++it) keyed.push_back(it->second);
    return *make_motor_list(keyed);
}

boost::optional<Motor> keyed_motor_selector::selected_motor() const
{
    if (!is_ready()) return boost::none;
    const auto keyed = motor_list();
    if (!keyed || keyed->size() == 0) return boost::none;
    // The list search passes over a list's first element, the placeholder of a motor table;
    // the keyed list has none, so one is put in front to keep its first motor in the choice.
    std::vector<Motor> with_placeholder{Motor()};
    for (const Motor& m : keyed->motor_vector()) with_placeholder.push_back(m);
    // Keyed motors are chosen without the pump's power limits and with a service factor of 1.0.
    return choose(*make_motor_list(with_placeholder), boost::none, boost::none, boost::none, boost::none, 1.0);
}

boost::optional<Motor> motor_list_selector::selected_motor() const
{
    if (!is_ready()) return boost::none;
    return choose(pump_motor_list ? *pump_motor_list : motors, min_motor_power_hp, max_motor_power_hp,
                  min_motor_power_kw, max_motor_power_kw, settings.service_factor);
}

// Works out the power to size for by the given method and searches the list for it. There is no
// choice for pumps with speed curves, for zero power, or when the flags rule out motor sizing.
boost::optional<Motor> choose_listed_motor(const CMotorList& list, const calcs::configured_hydraulics& hydraulics,
                                           const pumps::pump_flags& flags, unsigned rpm, int method,
                                           const UnitValue<TEMPERATURE>& fluid_temperature, bool speed_curves,
                                           const optional_power& sizing_power, const optional_power& min_motor_power_hp,
                                           const optional_power& max_motor_power_hp,
                                           const optional_power& min_motor_power_kw,
                                           const optional_power& max_motor_power_kw, int unit_system,
                                           double service_factor)
{
    const power_quantity required = calcs::sizing_power_for_method(hydraulics, method, sizing_power);
    if (speed_curves || required.value() == 0.0 || flags.no_motor_sizing) return boost::none;
    // The quantity is in watts and the search gets thousands of them, so 7500 W is passed as 7.5.
    return list.find_motor(rpm, UnitValue<POWER>(0, required.value() / 1000.0), fluid_temperature, false,
                           min_motor_power_hp, max_motor_power_hp, min_motor_power_kw, max_motor_power_kw, unit_system,
                           service_factor);
}

// Builds a motor from its hp rating alone. The kW and watt figures are converted from that rating,
// so 10 hp also carries about 7.46 kW, and the speed is set to 0.
Motor fire_pump_motor(double hp)
{
    const UnitValue<POWER> rating(1, hp);
    Motor motor(0, hp, rating.value_in(kilowatts), "NA", 1.0, "NA", "NA", std::numeric_limits<double>::infinity());
    motor.set_motor_curve(make_motor_curve(power_quantity::from_value(rating.value_in(watts)), 100, 100, 100, 100));
    return motor;
}

// Lists the ratings in the order given and without a placeholder. The choice itself works on
// power_list, so the missing placeholder costs no motor there.
boost::optional<CMotorList> fire_pump_motor_selector::motor_list() const
{
    std::vector<Motor> motors;
    motors.reserve(power_list.size());
    for (double hp : power_list) motors.push_back(fire_pump_motor(hp));
    return *make_motor_list(motors);
}

// Test speed plays no part here. Besides the hydraulics, the stage count and specific gravity are
// kept for the power table lookup, with 1.0 when there is no fluid.
void fire_pump_motor_selector::record_hydraulics(const CPump&, const configuration::options& options,
                                                 const calcs::configured_hydraulics& h)
{
    hydraulics = borrowed(h);
    stages = options.stage_count();
    specific_gravity = options.fluid ? options.fluid->GetSpecificGravity() : 1.0;
}

void fire_pump_motor_selector::visit(const CPump& pump)
{
    nol_table = pump.nol_power_table;
    pump_flags = pump.get_pump_flags();
}

bool fire_pump_motor_selector::is_ready() const
{
    return hydraulics && pump_flags && !pump_flags->no_motor_sizing && !power_list.empty();
}

// With a design point, the power is looked up at its head; without one, the largest power in the
// table is used. A missing or zero power means no motor.
boost::optional<Motor> fire_pump_motor_selector::selected_motor() const
{
    if (!is_ready() || !stages) return boost::none;
    const double sg = specific_gravity ? *specific_gravity : 1.0;
    // The table is keyed by pressure in psi.
    const boost::optional<UnitValue<POWER>> power =
        design_point ? nol_table.power_at(design_point->head.value_in(psi), sg, *stages) : nol_table.largest_power(sg, *stages);
    const double required_hp = power ? power->value_in(horsepower) : 0.0;
    if (required_hp == 0) return boost::none;
    // Sorting a copy makes the first rating that passes the smallest one, whatever the order of
    // power_list.
    std::vector<double> sorted = power_list;
    std::sort(sorted.begin(), sorted.end());
    for (double hp : sorted) {
        const double carried = hp * service_factor;
        // The service factor raises what a rating may carry. For 28 hp and a factor of 1.15, 20 hp
        // carries 23 and fails, while 25 hp carries 28.75 and is returned as a 25 hp motor. The
        // tolerance accepts a rating that misses only by rounding.
        if (carried > required_hp || std::fabs(carried - required_hp) < 1e-4) return fire_pump_motor(hp);
    }
    return boost::none;
}

} // namespace motors
} // namespace pump_catalog
} // namespace tdr

#include <tdr/pumpcatalog/motors/motor_selector.h>

#include <tdr/datatables/fluid.h>
#include <tdr/pumpcatalog/configuration/options.h>
#include <tdr/pumpcatalog/pump.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace motors {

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

void keyed_motor_selector::visit(const CPump& pump)
{
    synchronous_speed = pump.get_curves().synch_speed();
    pump_flags = pump.get_pump_flags();
    speed_curves = pump.has_speed_curves();
    // A pump without a key has none to look its motors up by.
    if (!pump.motor_key.empty()) motor_key = pump.motor_key;
}

boost::optional<CMotorList> keyed_motor_selector::motor_list() const
{
    if (!motor_key) return boost::none;
    std::vector<Motor> keyed;
    const auto range = motor_map.equal_range(*motor_key);
    for (auto it = range.first; it != range.second; ++it) keyed.push_back(it->second);
    return *make_motor_list(keyed);
}

// Choosing needs the power at the duty point of the recorded hydraulics, which the pump
// model does not compute yet; until it does no motor is chosen.
boost::optional<Motor> keyed_motor_selector::selected_motor() const
{
    return boost::none;
}

boost::optional<Motor> motor_list_selector::selected_motor() const
{
    return boost::none;
}

Motor fire_pump_motor(double hp)
{
    const UnitValue<POWER> rating(1, hp);
    Motor motor(0, hp, rating.value_in(0), "NA", 1.0, "NA", "NA", std::numeric_limits<double>::infinity());
    motor.set_motor_curve(make_motor_curve(power_quantity::from_value(rating.value_in(2)), 100, 100, 100, 100));
    return motor;
}

boost::optional<CMotorList> fire_pump_motor_selector::motor_list() const
{
    std::vector<Motor> motors;
    motors.reserve(power_list.size());
    for (double hp : power_list) motors.push_back(fire_pump_motor(hp));
    return *make_motor_list(motors);
}

void fire_pump_motor_selector::record_hydraulics(const CPump&, const configuration::options& options,
                                                 const calcs::configured_hydraulics& h)
{
    hydraulics = h;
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

boost::optional<Motor> fire_pump_motor_selector::selected_motor() const
{
    if (!is_ready() || !stages) return boost::none;
    const double sg = specific_gravity ? *specific_gravity : 1.0;
    // The table is keyed by pressure in psi, the head unit 0.
    const boost::optional<UnitValue<POWER>> power = design_point
                                                        ? nol_table.power_at(design_point->head.value_in(0), sg, *stages)
                                                        : nol_table.largest_power(sg, *stages);
    const double required_hp = power ? power->value_in(1) : 0.0;
    if (required_hp == 0) return boost::none;
    std::vector<double> sorted = power_list;
    std::sort(sorted.begin(), sorted.end());
    for (double hp : sorted) {
        const double carried = hp * service_factor;
        if (carried > required_hp || std::fabs(carried - required_hp) < 1e-4) return fire_pump_motor(hp);
    }
    return boost::none;
}

} // namespace motors
} // namespace pump_catalog
} // namespace tdr

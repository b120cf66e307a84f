/*
 * Re-rates a pump curve for a change of motor, where the new motor turns at another speed under
 * the same load. The old motor gives the starting speed at each point's power, then repeated
 * affinity steps settle on a power and speed that suit both the pump and the new motor. Flow, head
 * and NPSH are scaled by the resulting speed ratio. The adjusted points carry no efficiencies;
 * efficiencies_at_density derives them from the two power columns, so it has to come afterwards.
 */
#include <tdr/pumpcatalog/calcs/transforms/adjust_pump_curve_transform.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {

namespace {

// Bounds the iteration for a motor curve on which the powers keep moving by more than the
// tolerance.
constexpr int max_slip_steps = 50;
constexpr double slip_tolerance_percent = 1e-12;
constexpr double standard_water_kg_m3 = 998.2060929;

// Power at the pump shaft (the motor's output) and the motor speed there.
struct load {
    double power = 0.0;
    double speed = 0.0;
};

double speed_at(const motor_curve& motor, double power)
{
    const auto s = motor.speed_at_output_power(power_quantity::from_value(power));
    // Zero stands for a motor with no speed at this power; the code below tests for it before
    // dividing.
    return s ? s->value() : 0.0;
}

// One affinity step towards the speed of the new motor; answers the largest change of power in
// percent.
double settle_step(std::vector<load>& loads, const motor_curve& to)
{
    double change = 0.0;
    for (load& l : loads) {
        const auto s = to.speed_at_output_power(power_quantity::from_value(l.power));
        if (!s) {
            l = load();
            continue;
        }
        // Power follows the cube of the speed: a drop from 1750 to 1715 rpm gives r = 0.98 and
        // takes 10 kW to 9.41 kW. The next step asks the motor again at that lower power. Without
        // an earlier speed the power stays as it was.
        const double r = l.speed > 0.0 ? s->value() / l.speed : 1.0;
        const double settled = l.power * r * r * r;
        if (l.power > 0.0) change = std::max(change, std::fabs(settled - l.power) * 100.0 / l.power);
        l.power = settled;
        l.speed = s->value();
    }
    return change;
}

} // namespace

adjust_pump_curve_transform::adjust_pump_curve_transform(const motor_curve& from, const motor_curve& to,
                                                         density_quantity density, double npsh_exponent, int mode)
    : from_(from), to_(to), density_(density), npsh_exponent_(npsh_exponent), mode_(mode)
{
}

void adjust_pump_curve_transform::transform_curve(performance_curve& curve)
{
    curve.points() = adjust_curve_for_motor_slip(curve, from_, to_, npsh_exponent_, slip_tolerance_percent);
}

performance_curve::point_vector adjust_curve_for_motor_slip(const performance_curve& curve, const motor_curve& from,
                                                            const motor_curve& to, double npsh_exponent,
                                                            double tolerance)
{
    // An exponent outside 1.5 to 2.0, such as 0, is replaced by 1.6.
    const double n = (npsh_exponent >= 1.5 && npsh_exponent <= 2.0) ? npsh_exponent : 1.6;

    std::vector<load> initial;
    initial.reserve(curve.size());
    for (const curve_point& p : curve.points()) {
        load l;
        l.power = p.power() ? p.power()->value() : 0.0;
        l.speed = speed_at(from, l.power);
        initial.push_back(l);
    }
    // The starting loads are kept because the final ratio spans the whole change, not just the
    // last step.
    std::vector<load> settled = initial;
    double change = settle_step(settled, to);
    for (int steps = 1; steps < max_slip_steps && change > tolerance; ++steps) change = settle_step(settled, to);

    performance_curve::point_vector result;
    result.reserve(curve.size());
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const curve_point& p = curve.get_pt(i);
        const load& l0 = initial[i];
        const load& lf = settled[i];
        // Collapsing it to (0, 0) would break the flow order of the curve.
        if (l0.speed > 0.0 && lf.speed <= 0.0) continue;
        // A point with no starting speed keeps its flow, head and NPSH values.
        const double ratio = l0.speed > 0.0 ? lf.speed / l0.speed : 1.0;
        const double npsh_ratio = std::pow(ratio, n);
        curve_point q;
        q.set_flow(p.flow() * ratio);
        q.set_head(p.head() * (ratio * ratio));
        if (p.npshr()) q.set_npshr(*p.npshr() * npsh_ratio);
        q.set_power(power_quantity::from_value(lf.power));
        q.set_input_power(to.input_power_at_output_power(power_quantity::from_value(lf.power)));
        if (p.npsh_flow()) q.set_npsh_flow(*p.npsh_flow() * ratio);
        if (p.npsh_head()) q.set_npsh_head(*p.npsh_head() * npsh_ratio);
        q.set_speed(speed_quantity::from_value(lf.speed));
        result.push_back(q);
    }
    return result;
}

performance_curve efficiencies_at_density(const performance_curve& curve, boost::optional<density_quantity> density)
{
    const double rho = density ? density->value() : standard_water_kg_m3;
    performance_curve result;
    for (const curve_point& p : curve.points()) {
        // Points lacking either power are dropped, so the result can be shorter than the input.
        if (!p.power() || !p.input_power()) continue;
        // Hydraulic power in watts: 1000 kg/m3, 0.01 m3/s and 20 m give about 1961 W, which is 78
        // % of a shaft power of 2500 W.
        const double hydraulic = rho * standard_gravity * p.flow().value() * p.head().value();
        curve_point q;
        q.set_flow(p.flow());
        q.set_head(p.head());
        q.set_efficiency(hydraulic / p.power()->value() * 100.0);
        q.set_power(p.power());
        q.set_input_power(p.input_power());
        q.set_npshr(p.npshr());
        q.set_npsh_flow(p.npsh_flow());
        q.set_npsh_head(p.npsh_head());
        q.set_overall_efficiency(hydraulic / p.input_power()->value() * 100.0);
        result.push_back(q);
    }
    return result;
}

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

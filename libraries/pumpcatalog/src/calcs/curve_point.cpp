/*
 * Holds one point of a pump curve in base units, with flow and head required and the other values
 * optional. The paired setters store one of efficiency or power and work out the other from the
 * water power, so flow and head must be right before they are called; a later change to either
 * does not update the pair. Scaling to another speed changes the stored values in place. The view
 * functions at the end convert to catalog units on the way out and leave the stored values alone.
 */
#include <tdr/pumpcatalog/calcs/curve_point.h>

#include <tdr/datatables/unit_catalogue.h>

#include <cmath>

namespace tdr {
namespace pump_catalog {
namespace calcs {

// Arguments are stored as given: an efficiency passed without a power does not produce one, and an
// empty argument stays empty.
curve_point::curve_point(flow_quantity flow, length_quantity head, boost::optional<double> efficiency,
                         boost::optional<power_quantity> power, boost::optional<length_quantity> npshr,
                         boost::optional<thrust_factor_quantity> thrust_factor,
                         boost::optional<force_quantity> hydraulic_thrust,
                         boost::optional<force_quantity> total_thrust, boost::optional<speed_quantity> speed,
                         boost::optional<power_quantity> input_power, boost::optional<flow_quantity> npsh_flow,
                         boost::optional<length_quantity> npsh_head, boost::optional<double> overall_efficiency)
    : flow_(flow),
      head_(head),
      npshr_(npshr),
      thrust_factor_(thrust_factor),
      hydraulic_thrust_(hydraulic_thrust),
      total_thrust_(total_thrust),
      speed_(speed),
      npsh_flow_(npsh_flow),
      npsh_head_(npsh_head),
      efficiency_(efficiency),
      power_(power),
      input_power_(input_power),
      overall_efficiency_(overall_efficiency)
{
}

// A value present on one side and missing on the other makes the points unequal, even if that
// value is zero.
bool curve_point::operator==(const curve_point& o) const
{
    return flow_ == o.flow_ && head_ == o.head_ && efficiency_ == o.efficiency_ && power_ == o.power_ &&
           npshr_ == o.npshr_ && thrust_factor_ == o.thrust_factor_ && hydraulic_thrust_ == o.hydraulic_thrust_ &&
           total_thrust_ == o.total_thrust_ && speed_ == o.speed_ && input_power_ == o.input_power_ &&
           npsh_flow_ == o.npsh_flow_ && npsh_head_ == o.npsh_head_ && overall_efficiency_ == o.overall_efficiency_;
}

// Flow times head times density times gravity, all in SI: 0.1 m³/s at 10 m with 1000 kg/m³ gives
// about 9.8 kW.
power_quantity curve_point::water_power(density_quantity density) const
{
    return power_quantity::from_value(flow_.value() * head_.value() * density.value() * standard_gravity);
}

namespace {

// A missing value counts as not positive, which lets the coupling functions below divide without a
// separate check.
bool positive(const boost::optional<double>& v) { return v && *v > 0.0; }
bool positive(const boost::optional<power_quantity>& v) { return v && v->value() > 0.0; }

// The power that gives `efficiency` percent at the water power, and the reverse.
void couple_power(const curve_point& p, const boost::optional<double>& efficiency,
                  boost::optional<power_quantity>& power, density_quantity density)
{
    // A water power of 8 kW at 80 percent gives 10 kW. Without a positive efficiency and flow, the
    // power keeps the value it had.
    if (positive(efficiency) && p.flow().value() > 0.0)
        power = power_quantity::from_value(p.water_power(density).value() / (*efficiency / 100.0));
}

// The inverse of couple_power: 8 kW of water power from 10 kW gives 80 percent. When the power is
// missing or not positive, or the flow is zero as at shutoff, the efficiency becomes 0 rather than
// empty.
void couple_efficiency(const curve_point& p, const boost::optional<power_quantity>& power,
                       boost::optional<double>& efficiency, density_quantity density)
{
    if (positive(power) && p.flow().value() > 0.0)
        efficiency = p.water_power(density).value() / power->value() * 100.0;
    else
        efficiency = 0.0;
}

} // namespace

// Uses the flow and head held at the time of the call, so set those first.
void curve_point::set_efficiency_and_power(boost::optional<double> efficiency, density_quantity density)
{
    efficiency_ = efficiency;
    couple_power(*this, efficiency_, power_, density);
}

void curve_point::set_power_and_efficiency(boost::optional<power_quantity> power, density_quantity density)
{
    power_ = power;
    couple_efficiency(*this, power_, efficiency_, density);
}

// Same coupling as set_efficiency_and_power, but on the overall efficiency and input power; the
// pump's own pair is not touched.
void curve_point::set_overall_efficiency_and_input_power(boost::optional<double> efficiency,
                                                         density_quantity density)
{
    overall_efficiency_ = efficiency;
    couple_power(*this, overall_efficiency_, input_power_, density);
}

// The overall efficiency holds a number after this call, 0 if the power or flow cannot give one.
void curve_point::set_input_power_and_overall_efficiency(boost::optional<power_quantity> power,
                                                         density_quantity density)
{
    input_power_ = power;
    couple_efficiency(*this, input_power_, overall_efficiency_, density);
}

// Applies the affinity laws: at a ratio of 0.5 the flow halves, the head falls to a quarter and
// the power to an eighth. The water power also follows the cube of the ratio, so the pump
// efficiency needs no change. The exponent for NPSHr is the caller's choice, and missing values
// stay missing.
void curve_point::scale_by_speed_ratio(double ratio, double npsh_exponent)
{
    const double ratio2 = ratio * ratio;
    flow_ = flow_quantity::from_value(flow_.value() * ratio);
    head_ = length_quantity::from_value(head_.value() * ratio2);
    if (npshr_) npshr_ = length_quantity::from_value(npshr_->value() * std::pow(ratio, npsh_exponent));
    if (power_) power_ = power_quantity::from_value(power_->value() * ratio2 * ratio);
    if (hydraulic_thrust_) hydraulic_thrust_ = force_quantity::from_value(hydraulic_thrust_->value() * ratio2);
}

namespace {

// Converts a stored base value and labels it with the unit id. Nothing checks that the id and the
// converter belong together, so change them as a pair.
template <class V, class Q, class F>
boost::optional<V> view(const boost::optional<Q>& q, int unit, F convert)
{
    if (!q) return boost::none;
    return V(unit, convert(q->value()));
}

double to_feet(double m) { return units::ft.from_base(m); }
double to_gpm(double q) { return units::gpm.from_base(q); }
double to_hp(double w) { return units::hp_elec.from_base(w); }

} // namespace

// Ids 10 and 9 label the base values of flow and head, which is why these two need no conversion.
UnitValue<FLOW> curve_point::flow_value() const { return UnitValue<FLOW>(10, flow_.value()); }
UnitValue<HEAD> curve_point::head_value() const { return UnitValue<HEAD>(9, head_.value()); }
boost::optional<UnitValue<HEAD>> curve_point::npshr_value() const { return view<UnitValue<HEAD>>(npshr_, 8, to_feet); }
boost::optional<UnitValue<FLOW>> curve_point::npsh_flow_value() const
{
    return view<UnitValue<FLOW>>(npsh_flow_, 0, to_gpm);
}
boost::optional<UnitValue<POWER>> curve_point::power_value() const { return view<UnitValue<POWER>>(power_, 1, to_hp); }
// The stored speed is in base units, so it is converted here, while speed_si returns it
// unconverted.
boost::optional<double> curve_point::speed_rpm() const
{
    if (!speed_) return boost::none;
    return units::rpm.from_base(speed_->value());
}
boost::optional<double> curve_point::speed_si() const
{
    if (!speed_) return boost::none;
    return speed_->value();
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

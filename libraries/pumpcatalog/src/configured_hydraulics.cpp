/*
 * Answers questions about one pump's hydraulics: which flows are allowed, what the curve gives at
 * a flow, and where it takes the most power. The flow limits come from compute_minimum_flow and
 * compute_lower_flow_limit, fed with the settings in hydraulics. get_point forwards to
 * get_point_at_flow, which checks the lower limit, then reads head, thrust, NPSH, efficiency and
 * power from the curve and packs them into one curve_point. get_max_power_point compares the
 * stored curve points with the power read at minimum flow.
 */
#include <tdr/pumpcatalog/configured_hydraulics.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/minimum_flow.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/logging.h>

namespace tdr {
namespace pump_catalog {
namespace calcs {

using datatables::unit_ids::feet;
using datatables::unit_ids::horsepower;
using datatables::unit_ids::us_gpm;

namespace {

// The value passes through US gpm, whatever unit it came in, to reach the SI base value; head_of
// and power_of do the same through feet and electrical horsepower.
flow_quantity flow_of(const UnitValue<FLOW>& flow)
{
    return si<flow_quantity>(units::gpm.to_base(flow.value_in(us_gpm)));
}
length_quantity head_of(const UnitValue<HEAD>& head)
{
    return si<length_quantity>(units::ft.to_base(head.value_in(feet)));
}
power_quantity power_of(const UnitValue<POWER>& power)
{
    return si<power_quantity>(units::hp_elec.to_base(power.value_in(horsepower)));
}

} // namespace

// Swaps the members, so the other object ends up with this one's former content rather than empty.
configured_hydraulics& configured_hydraulics::operator=(configured_hydraulics&& other)
{
    if (this == &other) {
        utility::log_error("configured_hydraulics object already equal to target for move assignment",
                           "configured_hydraulics", 490);
        return *this;
    }
    std::swap(curve, other.curve);
    std::swap(hydraulics, other.hydraulics);
    std::swap(viscosity_corrections, other.viscosity_corrections);
    std::swap(options, other.options);
    std::swap(flag, other.flag);
    return *this;
}

void configured_hydraulics::accept(utility::visitor& v) const
{
    if (options) options->accept(v);
    utility::offer<const configured_hydraulics>(v, *this);
}

UnitValue<FLOW> configured_hydraulics::get_min_flow(const performance_curve& on_curve) const
{
    return compute_minimum_flow(on_curve, hydraulics.MinFlow);
}

UnitValue<FLOW> configured_hydraulics::get_lower_flow_limit(const performance_curve& on_curve,
                                                            const pumps::pump_flags& flags) const
{
    return compute_lower_flow_limit(on_curve, hydraulics.MinFlow, hydraulics.SelCurve, flags);
}

boost::optional<curve_point> configured_hydraulics::get_point(const UnitValue<FLOW>& flow,
                                                             const pumps::pump_flags& flags, int* status) const
{
    return get_point_at_flow(nullptr, flow, flags, status);
}

// A null on_curve means the object's own curve. The result is empty below the lower limit or where
// the curve gives no head; status, if not null, tells which, and it is set on each path out.
boost::optional<curve_point> configured_hydraulics::get_point_at_flow(const performance_curve* on_curve,
                                                                      const UnitValue<FLOW>& flow,
                                                                      const pumps::pump_flags& flags,
                                                                      int* status) const
{
    const performance_curve& c = on_curve ? *on_curve : curve;
    auto report = [status](int code) {
        if (status) *status = code;
    };
    // Exactly zero flow returns the first stored point as it is. This comes ahead of the limit
    // check, so it is answered even when the lower limit is above zero.
    if (flow.value() == 0.0) {
        report(point_found);
        return c.get_pt(0);
    }
    // The comparison is strict: a flow equal to the limit is still accepted.
    if (get_lower_flow_limit(c, flags).value_in(us_gpm) > flow.value_in(us_gpm)) {
        report(below_lower_limit);
        return boost::none;
    }
    const auto head = c.head_at(flow, true, false);
    if (!head) {
        report(no_head);
        return boost::none;
    }
    const flow_quantity q = flow_of(flow);
    const auto hydraulic_thrust = c.hydraulic_thrust_at_flow(q, false, false);
    const auto total_thrust = c.total_thrust_at_flow(q, false, false);

    const performance_curve& npsh_curve =
        flags.show_top_npshr_only && !hydraulics.Curves.empty() ? hydraulics.Curves.front() : c;
    const auto npshr = npsh_curve.npshr_at(flow, true, true);
    // A missing NPSH value is stored as 0, not as absent.
    const length_quantity npshr_value = npshr ? head_of(*npshr) : si<length_quantity>(0.0);

    const auto e = c.efficiency_at(flow, true, true);
    const auto o = c.overall_efficiency_at(flow, true, true);
    const auto p = c.power_at(flow, true, true);
    const auto pi = c.input_power_at(flow, true, true);

    // An efficiency of exactly 0 inside a curve that has efficiencies marks a gap, not a value.
    const auto second_efficiency = c.get_pt(1).efficiency();
    auto invalid = [&](double v) { return v < 0.0 || (v == 0.0 && second_efficiency && *second_efficiency != 0.0); };
    double efficiency = 0.0, overall = 0.0;
    power_quantity power = si<power_quantity>(0.0), input_power = si<power_quantity>(0.0);
    // Power goes with its efficiency: in a gap both stay 0. An absent efficiency is no gap, so
    // efficiency then reads 0 while the power is still taken.
    if (!(e && invalid(*e))) {
        efficiency = e.value_or(0.0);
        if (p) power = power_of(*p);
    }
    if (!(o && invalid(*o))) {
        overall = o.value_or(0.0);
        if (pi) input_power = power_of(*pi);
    }

    curve_point point(q, head_of(*head), efficiency, power, npshr_value, boost::none, hydraulic_thrust, total_thrust,
                      boost::none, input_power, boost::none, boost::none, overall);
    if (const auto* speed = dynamic_cast<const speed_basis*>(curve.get_basis().get()))
        point.set_speed(rpm_to_speed(speed->rpm()));
    report(point_found);
    return point;
}

// Needs at least two points and a power on the second one. With 10, 14 and 12 hp at 100, 200 and
// 300 gpm and a minimum flow of 150 gpm, the search starts at 12 hp, moves to 14 hp and passes
// over the 100 gpm point. If the curve gives 15 hp at 150 gpm, a new point at 150 gpm is returned
// instead.
boost::optional<curve_point> configured_hydraulics::get_max_power_point(const performance_curve& on_curve) const
{
    if (on_curve.size() <= 1 || !on_curve.get_pt(1).power()) return boost::none;
    const UnitValue<FLOW> min_flow = get_min_flow(on_curve);
    const flow_quantity v = flow_of(min_flow);

    const curve_point* best = nullptr;
    for (std::size_t i = on_curve.size() - 1; i >= 1; --i) {
        const curve_point& p = on_curve.get_pt(i);
        // The last point is taken even if it lies below minimum flow, so best is set after the
        // first pass; the size check above guarantees that pass.
        if (best == nullptr) {
            best = &p;
        } else if (p.flow() >= v) {
            const bool best_reaches = best->flow() >= v;
            const bool more_power = p.power() && (!best->power() || *p.power() > *best->power());
            if (!best_reaches || more_power) best = &p;
        }
    }

    const auto at_min = on_curve.power_at(min_flow, false, false);
    if (at_min) {
        const power_quantity pm = power_of(*at_min);
        // A found point without power counts as the smaller one.
        if (!best->power() || pm > *best->power()) {
            // The new point carries flow, head and power and nothing else. Without a head at
            // minimum flow the best stored point is returned.
            if (const auto head = on_curve.head_at_flow(v, false, false)) {
                curve_point point;
                point.set_flow(v);
                point.set_head(*head);
                point.set_power(pm);
                return point;
            }
        }
    }
    return *best;
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

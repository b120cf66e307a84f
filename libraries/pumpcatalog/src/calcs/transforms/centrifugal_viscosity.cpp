/*
 * Corrects pump curves and the selection window for a viscous liquid, with factors derived from a
 * parameter B at each curve's best-efficiency point. The formulas work in gpm, feet, rpm and
 * horsepower, so values are converted from base units on the way in and back on the way out.
 * Applying the transform corrects the window first, then the configured curve, then the curves of
 * the hydraulics. Along the way state_ gathers the smallest factors and the union of the limit
 * flags, which viscosity_corrections turns into the report.
 */
#include <tdr/pumpcatalog/calcs/transforms/viscosity_corrections.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/utility/logging.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {

namespace {

constexpr int centistokes_id = 1;

double to_gpm(flow_quantity q) { return units::gpm.from_base(q.value()); }
double to_ft(length_quantity h) { return units::ft.from_base(h.value()); }
double to_rpm(speed_quantity n) { return units::rpm.from_base(n.value()); }

double rounded(double value, double scale) { return std::round(value * scale) / scale; }

// The method needs a positive best-efficiency flow, head and speed; a curve without an
// efficiency column or a pump without a speed has none of them to offer.
bool usable(double flow_gpm, double head_ft, double speed_rpm)
{
    // Zero flow or speed would divide by zero in parameter B, and negative values would give NaN
    // from the fractional powers.
    return flow_gpm > 0.0 && head_ft > 0.0 && speed_rpm > 0.0;
}

double window_flow_factor(double viscosity_cst, flow_quantity q, length_quantity h, speed_quantity n)
{
    // A factor of 1 means no correction, and the caller then leaves its window points alone.
    if (!usable(to_gpm(q), to_ft(h), to_rpm(n))) return 1.0;
    return viscosity_correction_factor(viscosity_parameter_b(viscosity_cst, to_ft(h), to_gpm(q), to_rpm(n)));
}

void correct_window_point(selection_window_point& p, double factor, flow_quantity bep_flow)
{
    // Head goes first, because its factor needs the water flow that the next line overwrites.
    p.head = p.head * head_correction_factor(factor, p.flow.value(), bep_flow.value());
    p.flow = p.flow * factor;
}

// Corrects one point with the curve's factors; a head that would turn negative keeps the water
// values. A point without efficiency has no power to give.
void correct_point(curve_point& p, double flow_factor, double efficiency_factor, double bep_flow_gpm)
{
    // The water flow is kept aside since the head factor is defined on it, not on the corrected
    // flow.
    const double q_w = to_gpm(p.flow());
    const double h_vis = to_ft(p.head()) * head_correction_factor(flow_factor, q_w, bep_flow_gpm);
    if (units::ft.to_base(h_vis) < 0.0) return;
    // A missing efficiency counts as zero here, which leads to the branch below that clears the
    // power and avoids a division by zero.
    const double eta_vis = p.efficiency().value_or(0.0) * efficiency_factor;
    const double q_vis = q_w * flow_factor;
    p.set_flow(flow_quantity::from_value(units::gpm.to_base(q_vis)));
    p.set_head(length_quantity::from_value(units::ft.to_base(h_vis)));
    if (eta_vis > 0.0)
        p.set_power(power_quantity::from_value(units::hp_elec.to_base(water_power(q_vis, h_vis, eta_vis))));
    else
        p.set_power(boost::none);
    if (p.efficiency()) p.set_efficiency(eta_vis);
}

void or_flags(viscosity_correction_info& into, const viscosity_correction_info& from)
{
    // Flags are only ever added, so one curve beyond a limit marks the whole result.
    into.correction_required |= from.correction_required;
    into.correction_applied |= from.correction_applied;
    into.flow_below_13_gpm |= from.flow_below_13_gpm;
    into.flow_above_1800_gpm |= from.flow_above_1800_gpm;
    into.flow_above_10000_gpm |= from.flow_above_10000_gpm;
    into.head_below_20_ft |= from.head_below_20_ft;
    into.head_above_430_ft |= from.head_above_430_ft;
    into.specific_speed_above_3000 |= from.specific_speed_above_3000;
    into.viscosity_above_3000_cst |= from.viscosity_above_3000_cst;
    into.viscosity_above_4000_cst |= from.viscosity_above_4000_cst;
    into.parameter_b_at_most_1 |= from.parameter_b_at_most_1;
    into.parameter_b_at_least_40 |= from.parameter_b_at_least_40;
    into.extra_limit |= from.extra_limit;
}

// An empty curve gives a point at zero flow, which the method refuses.
curve_point bep_of(const performance_curve& curve)
{
    return curve.size() ? curve.get_pt(curve.get_bep_index()) : curve_point();
}

boost::optional<double> unless_one(double factor)
{
    return factor != 1.0 ? boost::optional<double>(factor) : boost::none;
}

} // namespace

double viscosity_parameter_b(double viscosity_cst, double head_ft, double flow_gpm, double speed_rpm)
{
    // For 100 cSt, 100 ft, 400 gpm and 1750 rpm this gives about 5.8. Thicker liquid raises B;
    // more flow or speed lowers it.
    return 26.6 * std::sqrt(viscosity_cst) * std::pow(head_ft, 0.0625) /
           (std::pow(flow_gpm, 0.375) * std::pow(speed_rpm, 0.25));
}

// At b = 5.8 the factor is about 0.93. Below 1 the logarithm is negative and its fractional power
// would be NaN, hence the fixed 1.0.
double viscosity_correction_factor(double b)
{
    // The method's own base of 2.71, not e.
    return b > 1.0 ? std::pow(2.71, -0.165 * std::pow(std::log10(b), 3.15)) : 1.0;
}

// At b = 5.8 this gives about 0.72. Nothing guards b here, and below 1 the result would exceed 1,
// so correct() returns before calling it in that range.
double efficiency_correction_factor(double b) { return std::pow(b, -(0.0547 * std::pow(b, 0.69))); }

double head_correction_factor(double flow_factor, double flow_gpm, double bep_flow_gpm)
{
    // The loss grows with flow: the factor is 1 at zero flow and equals flow_factor at the
    // best-efficiency flow. With a flow factor of 0.93, half that flow gives about 0.96.
    return 1.0 - (1.0 - flow_factor) * std::pow(flow_gpm / bep_flow_gpm, 0.75);
}

double specific_speed(double speed_rpm, double flow_gpm, double head_ft)
{
    return speed_rpm * std::sqrt(flow_gpm) / std::pow(head_ft, 0.75);
}

double water_power(double flow_gpm, double head_ft, double efficiency_percent)
{
    // 3960 turns gpm times feet into horsepower for water: 100 gpm at 100 ft and 50 % takes about
    // 5.05 hp. The efficiency must not be zero.
    return flow_gpm * head_ft / (3960.0 * efficiency_percent / 100.0);
}

void centrifugal_viscosity_corrections(std::vector<selection_window_point>& window, flow_quantity first_bep_flow,
                                       length_quantity first_bep_head, flow_quantity last_bep_flow,
                                       length_quantity last_bep_head, const UnitValue<VISCOSITY>& viscosity,
                                       speed_quantity first_speed, speed_quantity last_speed)
{
    // The points have fixed roles: the first two follow the first curve, the next two the last
    // curve, and the fifth whichever side it lies on. A window of any other size is left as it is.
    if (window.size() != 5) return;
    const double nu = viscosity.value_in(centistokes_id);
    const double c1 = window_flow_factor(nu, first_bep_flow, first_bep_head, first_speed);
    const double c2 = window_flow_factor(nu, last_bep_flow, last_bep_head, last_speed);
    if (c1 < 1.0) {
        correct_window_point(window[0], c1, first_bep_flow);
        correct_window_point(window[1], c1, first_bep_flow);
    }
    if (c2 < 1.0) {
        correct_window_point(window[2], c2, last_bep_flow);
        correct_window_point(window[3], c2, last_bep_flow);
    }
    selection_window_point& last = window[4];
    if (last.flow.value() == 0.0) return;
    // The fourth point may already be corrected here, so the fifth is compared with its present
    // head. If it lies higher, it takes the first curve's factor and best-efficiency flow.
    const bool first_side = last.head > window[3].head;
    const double c = first_side ? c1 : c2;
    if (c < 1.0) correct_window_point(last, c, first_side ? first_bep_flow : last_bep_flow);
}

centrifugal_viscosity_transform::centrifugal_viscosity_transform(UnitValue<VISCOSITY> viscosity,
                                                                 speed_quantity test_speed)
    : viscosity_(std::move(viscosity)), test_speed_(test_speed), viscosity_cst_(viscosity_.value_in(centistokes_id))
{
    // Rounding to three decimals keeps conversion noise from crossing a limit: 4000.0004 counts as
    // 4000. Above 4000 only the higher of the two flags is set.
    const double nu = rounded(viscosity_cst_, 1000.0);
    state_.flags.viscosity_above_4000_cst = nu > 4000.0;
    state_.flags.viscosity_above_3000_cst = !state_.flags.viscosity_above_4000_cst && nu > 3000.0;
    // Rounded to one decimal first, so 4.26 cSt requires a correction and 4.24 does not.
    state_.flags.correction_required = rounded(viscosity_cst_, 10.0) >= 4.3;
}

void centrifugal_viscosity_transform::correction_state::merge(const correction_state& other)
{
    // A smaller factor is a stronger correction, so the worst case is kept. Each factor is taken
    // on its own, and the three may come from different curves.
    efficiency_factor = std::min(efficiency_factor, other.efficiency_factor);
    flow_factor = std::min(flow_factor, other.flow_factor);
    head_factor = std::min(head_factor, other.head_factor);
    or_flags(flags, other.flags);
}

speed_quantity centrifugal_viscosity_transform::speed_of(const performance_curve& curve) const
{
    // The curve's own speed wins; the test speed stands in when the basis has no speed or a speed
    // that is not positive.
    const auto* basis = speed_face(curve.get_basis().get());
    if (basis && basis->get_speed().value() > 0.0) return basis->get_speed();
    return test_speed_;
}

centrifugal_viscosity_transform::correction_state centrifugal_viscosity_transform::correct(
    performance_curve& curve) const
{
    correction_state s;
    const curve_point bep = bep_of(curve);
    const double q_bep = to_gpm(bep.flow());
    const double h_bep = to_ft(bep.head());
    const double n = to_rpm(speed_of(curve));
    // The curve stays untouched and the returned state carries no flags.
    if (!usable(q_bep, h_bep, n)) return s;

    const double b = viscosity_parameter_b(viscosity_cst_, h_bep, q_bep, n);
    viscosity_correction_info& f = s.flags;
    f.parameter_b_at_most_1 = b <= 1.0;
    f.parameter_b_at_least_40 = !f.parameter_b_at_most_1 && b >= 40.0;
    f.specific_speed_above_3000 = specific_speed(n, q_bep, h_bep) > 3000.0;
    // Paired limits exclude each other: 12000 gpm sets only the flag for 10000, not the one for
    // 1800.
    f.flow_above_10000_gpm = q_bep > 10000.0;
    f.flow_above_1800_gpm = !f.flow_above_10000_gpm && q_bep > 1800.0;
    f.flow_below_13_gpm = q_bep < 13.0;
    f.head_above_430_ft = h_bep > 430.0;
    f.head_below_20_ft = !f.head_above_430_ft && h_bep < 20.0;
    // The limit flags set so far are still returned, but the curve keeps its water values.
    if (f.parameter_b_at_most_1) return s;

    f.correction_applied = true;
    s.flow_factor = viscosity_correction_factor(b);
    s.efficiency_factor = efficiency_correction_factor(b);
    // Taken at the best-efficiency flow itself, so the reported head factor equals the flow
    // factor.
    s.head_factor = head_correction_factor(s.flow_factor, q_bep, q_bep);

    performance_curve::point_vector points = curve.points();
    // A leading point at zero flow is skipped and keeps its water values, including its power.
    std::size_t i = (!points.empty() && points.front().flow().value() <= 0.0) ? 1 : 0;
    for (; i < points.size(); ++i) {
        curve_point& p = points[i];
        if (p.head().value() == 0.0) break;
        correct_point(p, s.flow_factor, s.efficiency_factor, q_bep);
        // correct_point never stores a negative head, so this stops only where the water head was
        // negative already.
        if (p.head().value() < 0.0) break;
    }
    // The index where the loop stopped marks the cut: a zero head at index 3 leaves points 0 to 2.
    // If the loop ran to the end, nothing is erased.
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(i), points.end());
    curve.points() = std::move(points);
    return s;
}

void centrifugal_viscosity_transform::transform_curve(performance_curve& curve) { state_.merge(correct(curve)); }

void centrifugal_viscosity_transform::apply(pump_hydraulics& hydraulics, performance_curve& curve)
{
    if (!enabled()) return;
    auto& curves = hydraulics.Curves;
    if (!curves.empty() && (curves.front().size() < 2 || !curves.front().get_pt(1).efficiency()))
        utility::throw_logged<std::runtime_error>("Trying to apply viscosity corrections to a curve with no efficiency.",
                                                  __FILE__, __LINE__);

    // The window must be done before any curve, because its factors come from the best-efficiency
    // points of the uncorrected first and last curves.
    if (!curves.empty()) {
        const performance_curve& first = curves.front();
        const performance_curve& last = curves.back();
        const curve_point bep1 = bep_of(first);
        const curve_point bep2 = bep_of(last);
        centrifugal_viscosity_corrections(hydraulics.SelCurve, bep1.flow(), bep1.head(), bep2.flow(), bep2.head(),
                                          viscosity_, speed_of(first), speed_of(last));
    }

    // A configured curve with a basis alone decides the reported factors and flags. Without one,
    // the report merges the results of all the curves in the loop below.
    const bool configured_merges = static_cast<bool>(curve.get_basis());
    if (configured_merges) {
        transform_curve(curve);
        // When B is at most 1 for the configured curve, the other curves are left uncorrected too.
        if (state_.flags.parameter_b_at_most_1) return;
    }
    for (performance_curve& c : curves) {
        const correction_state s = correct(c);
        if (!configured_merges) state_.merge(s);
    }
}

viscosity_correction_info centrifugal_viscosity_transform::viscosity_corrections() const
{
    // Works on a copy, so the report can be asked for repeatedly without changing the gathered
    // state. Factors of exactly 1 are reported as absent.
    viscosity_correction_info r = state_.flags;
    r.flow_factor = unless_one(state_.flow_factor);
    r.efficiency_factor = unless_one(state_.efficiency_factor);
    r.head_factor = unless_one(state_.head_factor);
    // With B at most 1 no limit counts as exceeded, since the correction is then not applied;
    // otherwise one flag is enough.
    r.outside_limits = !r.parameter_b_at_most_1 &&
                       (r.parameter_b_at_least_40 || r.flow_above_1800_gpm || r.flow_below_13_gpm ||
                        r.flow_above_10000_gpm || r.head_above_430_ft || r.head_below_20_ft ||
                        r.specific_speed_above_3000 || r.viscosity_above_3000_cst || r.extra_limit ||
                        r.viscosity_above_4000_cst);
    return r;
}

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

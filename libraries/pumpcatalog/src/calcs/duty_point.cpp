/*
 * Finds where a pump curve meets the system curve, a parabola of head over flow that starts at the
 * static head and passes through the design point. The quick route joins neighbouring curve points
 * with straight lines and solves a quadratic. The motor slip route lays a cubic spline through the
 * points, solves a cubic and reads power, efficiency and NPSH at the same flow. Both find the
 * segment by comparing each point's coefficient with that of the system curve. Where no usable
 * crossing exists, the result is empty, in some cases with a log entry.
 */
#include <tdr/pumpcatalog/calcs/duty_point.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/cubic_spline.h>
#include <tdr/pumpcatalog/calcs/curve_functions.h>
#include <tdr/pumpcatalog/calcs/resistance_curve.h>
#include <tdr/tdrgraph/spline.h>
#include <tdr/utility/logging.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tdr {
namespace pump_catalog {
namespace calcs {

namespace {

using datatables::unit_ids::us_gpm;
using datatables::unit_ids::feet;

// The calculations below run in gpm and feet throughout. Coefficients are only comparable when
// flow and head share the same units, so convert at the edges and not in between.
double in_gpm(const UnitValue<FLOW>& flow, const CFluid* fluid) { return flow.value_in_fluid(us_gpm, fluid); }
double in_feet(const UnitValue<HEAD>& head, const CFluid* fluid) { return head.value_in_fluid(feet, fluid); }
double gpm_of(flow_quantity q) { return units::gpm.from_base(q.value()); }
double feet_of(length_quantity h) { return units::ft.from_base(h.value()); }

design_point make_design_point(double gpm, double ft)
{
    return design_point(UnitValue<FLOW>(us_gpm, gpm), UnitValue<HEAD>(feet, ft));
}

// A design head at or below the static head gives no rising system curve.
bool system_curve_rises(double q, double d, double s)
{
    // The negated comparison also refuses a NaN head. Zero flow passes here, because the callers
    // have already turned it away.
    if (q > 0.0 && !(d > s)) {
        utility::log_error("Can't calculate a duty point. Returning null design point.", __FILE__, __LINE__);
        return false;
    }
    return true;
}

// A zero static head is zero in any unit, so the conversion is skipped.
double static_feet(const UnitValue<HEAD>& static_head, const CFluid* fluid)
{
    return static_head.value() == 0.0 ? 0.0 : in_feet(static_head, fluid);
}

// The system curve through the design point from the static head, up to the pump's top head,
// as the graph draws it.
boost::optional<resistance_curve> system_curve_of(const UnitValue<FLOW>& design_flow,
                                                            const UnitValue<HEAD>& design_head,
                                                            const UnitValue<HEAD>& static_head,
                                                            const performance_curve& curve, const CFluid* fluid)
{
    const double q = in_gpm(design_flow, fluid);
    const double d = in_feet(design_head, fluid);
    if (!system_curve_rises(q, d, static_feet(static_head, fluid))) return boost::none;
    return make_src_curve_points(UnitValue<HEAD>(feet, d), feet, UnitValue<FLOW>(us_gpm, q), us_gpm,
                                 get_curve_end_point(curve), static_head, fluid);
}

// The static head must not exceed what the pump gives at shutoff.
bool static_head_reachable(const UnitValue<HEAD>& static_head, const performance_curve& curve, const CFluid* fluid)
{
    // The limit is the highest head on the curve, wherever it lies, and a static head equal to it
    // still passes.
    return !(in_feet(static_head, fluid) > in_feet(get_curve_end_point(curve), fluid));
}

} // namespace

// The k in h = h0 + k * q * q. A head of 100 ft at 200 gpm over a static head of 20 gives 80 /
// 40000 = 0.002. Zero flow gives 0 instead of a division by zero, and intersect_system_curve
// rejects that value.
double system_curve_coefficient(double h, double q, double h0) { return q > 0.0 ? (h - h0) / (q * q) : 0.0; }

// At the design flow the static head plays no part; otherwise the duty point may lie at a
// different flow from the design point.
boost::optional<design_point> calculate_duty_point(const std::shared_ptr<CFluid>& fluid,
                                                   const UnitValue<FLOW>& design_flow,
                                                   const UnitValue<HEAD>& design_head,
                                                   const UnitValue<HEAD>& static_head, const performance_curve& curve,
                                                   bool at_design_flow)
{
    if (at_design_flow) return duty_point_at_design_flow(fluid, design_flow, design_head, curve);
    return duty_point_from_system_curve(fluid, design_flow, design_head, static_head, curve);
}

// Reads the pump's head straight off the curve at the design flow. No system curve is involved, so
// the design head has no effect. The result is empty when the curve has no head to give at that
// flow.
boost::optional<design_point> duty_point_at_design_flow(const std::shared_ptr<CFluid>& fluid,
                                                        const UnitValue<FLOW>& design_flow,
                                                        const UnitValue<HEAD>& /*design_head*/,
                                                        const performance_curve& curve)
{
    if (design_flow.value() == 0.0) return boost::none;
    const double q = in_gpm(design_flow, fluid.get());
    const auto h = curve.head_at(UnitValue<FLOW>(us_gpm, q), true, false);
    if (!h) return boost::none;
    return make_design_point(q, h->value_in(feet));
}

boost::optional<design_point> duty_point_from_system_curve(const std::shared_ptr<CFluid>& fluid,
                                                           const UnitValue<FLOW>& design_flow,
                                                           const UnitValue<HEAD>& design_head,
                                                           const UnitValue<HEAD>& static_head,
                                                           const performance_curve& curve)
{
    // Zero in either value means there is no design point to aim for.
    if (design_flow.value() == 0.0 || design_head.value() == 0.0) return boost::none;
    const CFluid* f = fluid.get();
    if (!static_head_reachable(static_head, curve, f)) return boost::none;
    // Only the zero-flow point and the design point decide the parabola; the drawable curve
    // would cost several times the rest of the calculation.
    const double q = in_gpm(design_flow, f);
    const double d = in_feet(design_head, f);
    const double s = static_feet(static_head, f);
    if (!system_curve_rises(q, d, s)) return boost::none;
    // intersect_system_curve reads only entries 0 and 3, the start of the parabola and the design
    // point. The others stay at zero and must not be relied on.
    system_curve_points points(5, Point{0.0, 0.0});
    points[0] = Point{0.0, s};
    points[3] = Point{q, d};
    return intersect_system_curve(points, curve);
}

// Expects x in gpm and y in feet, with the zero-flow point at index 0 and a point that fixes the
// parabola at index 3. The curve's points must be in order of rising flow for the segment search
// to make sense.
boost::optional<design_point> intersect_system_curve(const system_curve_points& points,
                                                     const performance_curve& curve)
{
    if (points.size() < 4) return boost::none;
    const double h0 = points[0].y;
    const double qs = points[3].x;
    const double hs = points[3].y;
    const double k = system_curve_coefficient(hs, qs, h0);

    if (hs == 0.0) {
        utility::log_error("Source point head is zero. Returning null design point.", __FILE__, __LINE__);
        return boost::none;
    }
    // A parabola that does not rise has no usable coefficient. Past this check k is positive, or
    // zero when the source flow is not positive.
    if (!(h0 < hs)) {
        utility::log_error("Can't calculate a duty point. Returning null design point.", __FILE__, __LINE__);
        return boost::none;
    }

    // The first point under the parabola; the crossing lies between it and the point before.
    const auto& pts = curve.points();
    // The size serves as "not found", which the check after the loop relies on.
    std::size_t e = pts.size();
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const double q = gpm_of(pts[i].flow());
        // Same as asking whether the head is below h0 + k * q * q. With h0 = 20 and k = 0.002, a
        // point at 200 gpm and 155 ft gives 0.003375 and lies above; one at 300 gpm and 135 ft
        // gives 0.00128 and ends the search. Points at zero flow are passed over, as they have no
        // coefficient.
        if (q > 0.0 && (feet_of(pts[i].head()) - h0) / (q * q) < k) {
            e = i;
            break;
        }
    }
    // Either the curve ends before it drops under the parabola, or its first point is already
    // under it and there is no earlier point to bracket the crossing.
    if (e == pts.size() || e == 0) return boost::none;

    const double qf = gpm_of(pts[e - 1].flow()), hf = feet_of(pts[e - 1].head());
    const double qe = gpm_of(pts[e].flow()), he = feet_of(pts[e].head());
    // The slope divides by this difference.
    if (!(std::fabs(qe - qf) > std::numeric_limits<double>::epsilon())) {
        utility::log_error("Adjacent duty point flows must be distinct values. Returning null design point.",
                           __FILE__, __LINE__);
        return boost::none;
    }
    const double m = (he - hf) / (qe - qf);
    // The root below divides by 2k.
    if (k == 0.0) {
        utility::log_error("Duty point SRC coefficient must be non-zero. Returning null design point.", __FILE__,
                           __LINE__);
        return boost::none;
    }
    // Line and parabola are set equal: k * q * q - m * q + (h0 - c) = 0. For the points (200, 155)
    // and (300, 135), m = -0.2 and c = 195, so with h0 = 20 and k = 0.002 the discriminant is
    // 1.44.
    const double c = hf - m * qf;
    const double discriminant = m * m - 4.0 * k * (h0 - c);
    if (!(discriminant >= 0.0)) return boost::none;
    // As k is positive, the plus sign gives the larger root, where the line passes from above the
    // parabola to below it. The example gives (-0.2 + 1.2) / 0.004 = 250 gpm, and the line gives
    // 145 ft there, the same as 20 + 0.002 * 250 * 250.
    const double q = (m + std::sqrt(discriminant)) / (2.0 * k);
    return make_design_point(q, m * q + c);
}

// Finds the real roots of a3 x³ + a2 x² + a1 x + a0. Roots are appended without clearing the
// vector, and the return value is the number added. They come in no sorted order: coefficients 1,
// -6, 11, -6 give 1, 3, 2.
int solve_cubic(double a3, double a2, double a1, double a0, std::vector<double>& roots)
{
    if (a3 == 0.0) {
        // A segment that is straight or a parabola leaves no cubic term.
        if (a2 == 0.0) {
            // Nothing but a constant is left, so there is no single root to report even if that
            // constant is zero.
            if (a1 == 0.0) return 0;
            roots.push_back(-a0 / a1);
            return 1;
        }
        const double d = a1 * a1 - 4.0 * a2 * a0;
        // Also true for NaN, which then gives no roots.
        if (!(d >= 0.0)) return 0;
        if (d == 0.0) {
            roots.push_back(-a1 / (2.0 * a2));
            return 1;
        }
        const double r = std::sqrt(d);
        roots.push_back((-a1 - r) / (2.0 * a2));
        roots.push_back((-a1 + r) / (2.0 * a2));
        return 2;
    }

    // The discriminant of the cubic: positive for three distinct real roots, zero for a repeated
    // one, negative for a single real root.
    const double delta = 18.0 * a3 * a2 * a1 * a0 - 4.0 * a2 * a2 * a2 * a0 + a2 * a2 * a1 * a1 -
                         4.0 * a3 * a1 * a1 * a1 - 27.0 * a3 * a3 * a0 * a0;
    // NaN would fail the test below and slip into the single-root branch, adding a NaN root.
    if (std::isnan(delta)) return 0;

    // Dividing by a3 and shifting x by b / 3 removes the square term. That is why each root below
    // subtracts b / 3 at the end.
    const double b = a2 / a3;
    const double qc = (b * b - 3.0 * a1 / a3) / 9.0;
    const double r = ((2.0 * b * b - 9.0 * a1 / a3) * b + 27.0 * a0 / a3) / 54.0;
    constexpr double pi = 3.141592653589793;

    if (delta >= 0.0) {
        if (!(qc > 0.0)) {
            // Triple root.
            roots.push_back(-b / 3.0);
            return 1;
        }
        // A zero discriminant is a tangent: the trigonometric form gives the double root twice.
        const double t = std::max(-1.0, std::min(1.0, r / std::sqrt(qc * qc * qc)));
        const double theta = std::acos(t);
        const double scale = -2.0 * std::sqrt(qc);
        roots.push_back(scale * std::cos(theta / 3.0) - b / 3.0);
        roots.push_back(scale * std::cos((theta + 2.0 * pi) / 3.0) - b / 3.0);
        roots.push_back(scale * std::cos((theta - 2.0 * pi) / 3.0) - b / 3.0);
        return 3;
    }

    // For a negative discriminant r * r exceeds qc cubed, so the square root is real. For x³ - 8,
    // qc is 0 and r is -4, which gives a = 2 and the root 2.
    double a = std::cbrt(std::fabs(r) + std::sqrt(r * r - qc * qc * qc));
    // Giving a the sign opposite to r makes it the larger of the two terms, so no digits are lost
    // in a subtraction under the cube root.
    if (r >= 0.0) a = -a;
    // The test for zero avoids dividing qc by a.
    roots.push_back(a == 0.0 ? -b / 3.0 : a + qc / a - b / 3.0);
    return 1;
}

namespace {

// Splits the curve into one column per quantity, in gpm, feet, hp and percent, since the spline
// needs plain arrays. All columns have one entry per curve point, so the same index means the same
// point in each. A missing value is stored as 0 to keep that alignment, and the flags tell whether
// a column holds any given value.
struct curve_columns {
    std::vector<double> flows, heads, input_powers, powers, efficiencies, overall_efficiencies, npsh_flows,
        npsh_heads, npshrs;
    bool has_input_power = false, has_power = false, has_efficiency = false, has_overall_efficiency = false,
         has_npshr = false;

    explicit curve_columns(const performance_curve& curve)
    {
        for (const auto& p : curve.points()) {
            flows.push_back(gpm_of(p.flow()));
            heads.push_back(feet_of(p.head()));
            take(input_powers, has_input_power, p.input_power(), [](power_quantity v) { return hp(v); });
            take(powers, has_power, p.power(), [](power_quantity v) { return hp(v); });
            take(efficiencies, has_efficiency, p.efficiency(), [](double v) { return v; });
            take(overall_efficiencies, has_overall_efficiency, p.overall_efficiency(), [](double v) { return v; });
            take(npshrs, has_npshr, p.npshr(), [](length_quantity v) { return feet_of(v); });
            // No flag is kept here. If no point has an NPSH flow, the column is all zeros, fails
            // the strictly increasing check later and is left out.
            npsh_flows.push_back(p.npsh_flow() ? gpm_of(*p.npsh_flow()) : 0.0);
            npsh_heads.push_back(p.npsh_head() ? feet_of(*p.npsh_head()) : 0.0);
        }
    }

    static double hp(power_quantity p) { return units::hp_elec.from_base(p.value()); }

    template <class T, class F>
    static void take(std::vector<double>& column, bool& any, const boost::optional<T>& v, F convert)
    {
        column.push_back(v ? convert(*v) : 0.0);
        any = any || v.has_value();
    }
};

// Builds a new spline on each call. The flows must be strictly increasing, which the caller checks
// beforehand.
double spline_value(const std::vector<double>& xs, const std::vector<double>& ys, double t, int segment)
{
    cubic_spline s;
    s.build(xs, ys);
    return s.value_at(t, segment);
}

} // namespace

// Gives a whole curve point at the crossing, not only flow and head. It checks that a crossing can
// exist, picks the segment, solves for the flow there, and then evaluates the available columns at
// that flow.
boost::optional<curve_point> motor_slip_duty_point(const std::shared_ptr<CFluid>& fluid,
                                                   const UnitValue<FLOW>& design_flow,
                                                   const UnitValue<HEAD>& design_head,
                                                   const UnitValue<HEAD>& static_head, const performance_curve& curve)
{
    if (design_flow.value() == 0.0 || design_head.value() == 0.0) return boost::none;
    // The code below reads the last element of the columns, which an empty curve would not have.
    if (curve.size() == 0) return boost::none;
    const curve_columns col(curve);

    const auto system = system_curve_of(design_flow, design_head, static_head, curve, fluid.get());
    if (!system) return boost::none;
    // The curve must end under the system curve to cross it.
    const auto control = system->GetControlPoints();
    // Read off the spline the graph draws through the curve's points.
    CSpline drawn(10);
    drawn.SetPointVector(&control);
    if (col.heads.back() > drawn.GetY(col.flows.back())) return boost::none;
    if (control.size() < 4) return boost::none;
    const double h0 = control[0].y;
    // Uses the same two entries as intersect_system_curve, so the coefficient has the same meaning
    // in both routes.
    const double k = system_curve_coefficient(control[3].y, control[3].x, h0);

    // Flows that repeat leave no spline through the points.
    if (!knots_strictly_increasing(col.flows)) return boost::none;

    // The segment runs from point s to s + 1: if point 3 is the first under the system curve, s is
    // 2. It stays 0 when no point is found, and the range check on the roots then decides.
    std::size_t s = 0;
    for (std::size_t i = 1; i < col.flows.size(); ++i) {
        const double coefficient = col.flows[i] > 0.0 ? (col.heads[i] - h0) / (col.flows[i] * col.flows[i]) : 0.0;
        if (coefficient < k) {
            s = i - 1;
            break;
        }
    }

    cubic_spline head_spline;
    head_spline.build(col.flows, col.heads);
    const spline_set segment = head_spline.get_spline_set(s);
    // The segment's cubic less the system parabola h0 + k * q * q, so its roots are the flows
    // where the two heads are equal.
    const cubic_coefficients c = spline_set_cubic_coefficients(segment, h0, k);
    std::vector<double> roots;
    solve_cubic(c.a3, c.a2, c.a1, c.a0, roots);

    // Only a crossing inside the segment is a crossing of the curve.
    const double low = col.flows[s], high = col.flows[s + 1];
    bool found = false;
    double crossing = 0.0;
    for (double r : roots) {
        // Both ends of the segment count as inside. Of several crossings the largest flow wins, in
        // line with the larger root in the straight-line route.
        if (r > 0.0 && r >= low && r <= high && (!found || r > crossing)) {
            crossing = r;
            found = true;
        }
    }
    if (!found) return boost::none;
    const double q = crossing;

    // The crossing was solved on this segment's cubic, so the head must be read from the same one;
    // the other columns share the flows and thus the segment number.
    const int seg = static_cast<int>(s);
    curve_point point;
    // The point stores base units, so each result is converted back from gpm, feet or hp.
    point.set_flow(si<flow_quantity>(units::gpm.to_base(q)));
    point.set_head(si<length_quantity>(units::ft.to_base(head_spline.value_at(q, seg))));
    auto power_at = [&](const std::vector<double>& column) {
        return si<power_quantity>(units::hp_elec.to_base(spline_value(col.flows, column, q, seg)));
    };
    // Each column is interpolated on its own with the plain setters. Efficiency and power are not
    // derived from each other here, and a column without data leaves its value unset.
    if (col.has_efficiency) point.set_efficiency(spline_value(col.flows, col.efficiencies, q, seg));
    if (col.has_overall_efficiency)
        point.set_overall_efficiency(spline_value(col.flows, col.overall_efficiencies, q, seg));
    if (col.has_power) point.set_power(power_at(col.powers));
    if (col.has_input_power) point.set_input_power(power_at(col.input_powers));
    if (col.has_npshr)
        point.set_npshr(si<length_quantity>(units::ft.to_base(spline_value(col.flows, col.npshrs, q, seg))));

    // NPSH test points have flows of their own; without them there is no NPSH head.
    if (col.npsh_flows.size() >= 2 && knots_strictly_increasing(col.npsh_flows)) {
        // With NPSH flows of 0, 100 and 200 and a crossing at 150, the segment is 1. It stays -1
        // when the crossing is at or past the last NPSH flow.
        int npsh_segment = -1;
        for (std::size_t i = 1; i < col.npsh_flows.size(); ++i) {
            if (col.npsh_flows[i] > q) {
                npsh_segment = static_cast<int>(i - 1);
                break;
            }
        }
        const double npsh_head = spline_value(col.npsh_flows, col.npsh_heads, q, npsh_segment);
        point.set_npsh_head(si<length_quantity>(units::ft.to_base(npsh_head)));
    }
    return point;
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

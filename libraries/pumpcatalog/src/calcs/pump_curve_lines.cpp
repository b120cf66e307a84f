/*
 * Reshapes pump performance curves point by point: brings them to one speed, finds where two of
 * them cross, and cuts them at a crossing, a power limit or a new speed. Inputs are taken by const
 * reference and results are new curves, so calls share no state. The cutting functions start from
 * without_points and append points in curve order until a stop condition is met, so they rely on
 * points being ordered along the curve. The two speed-scaling cuts go through rescaled, then
 * compare given and scaled points index by index.
 */
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/curve_functions.h>
#include <tdr/utility/logging.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tdr {
namespace pump_catalog {
namespace calcs {

namespace {

// Also stands in for an npsh_exponent of 0.0, so zero cannot be requested as a real exponent.
constexpr double standard_npsh_exponent = 1.6;
// Powers closer than this count as equal.
constexpr double power_tolerance_watts = 1.0;

// Copying and then clearing keeps what the curve carries besides its points.
performance_curve without_points(const performance_curve& curve)
{
    performance_curve copy(curve);
    copy.points().clear();
    return copy;
}

// Sets flow and head only; a caller that needs power or efficiency on the point must add them, as
// scale_curve_to_speed_ratio does.
curve_point flow_head_point(double flow, double head)
{
    curve_point p;
    p.set_flow(si<flow_quantity>(flow));
    p.set_head(si<length_quantity>(head));
    return p;
}

// The normalised curve with every point scaled once more by the ratio.
performance_curve rescaled(const performance_curve& curve, double ratio)
{
    // Normalising first puts all points at one speed, so the ratio means the same for each. A
    // curve without speeds comes back unchanged and is scaled as given.
    performance_curve s = get_normalized_curve_at_max_speed(curve, standard_npsh_exponent);
    for (auto& p : s.points()) p.scale_by_speed_ratio(ratio, standard_npsh_exponent);
    return s;
}

// Where the line through a0, a1 meets the line through b0, b1, each fitted in (flow, head);
// none for parallel lines or repeated flows.
boost::optional<std::pair<double, double>> line_crossing(const curve_point& a0, const curve_point& a1,
                                                         const curve_point& b0, const curve_point& b1)
{
    const double da = a1.flow().value() - a0.flow().value();
    const double db = b1.flow().value() - b0.flow().value();
    if (da == 0.0 || db == 0.0) return boost::none;
    const double m1 = (a1.head().value() - a0.head().value()) / da;
    const double m2 = (b1.head().value() - b0.head().value()) / db;
    if (m1 == m2) return boost::none;
    // The lines are unbounded, so the crossing may lie outside both point pairs. Through (0,10),
    // (10,0) and (0,0), (10,10): m1 = -1, m2 = 1, c1 = 10, c2 = 0, giving flow -10 / -2 = 5 and
    // head -10 / -2 = 5.
    const double c1 = a1.head().value() - m1 * a1.flow().value();
    const double c2 = b1.head().value() - m2 * b1.flow().value();
    return std::make_pair((c2 - c1) / (m1 - m2), (m1 * c2 - c1 * m2) / (m1 - m2));
}

} // namespace

// Scales each point by the curve speed over the point's own speed. With a curve speed of 3000 rpm,
// a point taken at 1500 rpm is scaled by 2 and one at 3000 rpm by 1. The input is returned as it
// is when no point, or only some, has a positive speed.
performance_curve get_normalized_curve_at_max_speed(const performance_curve& curve, double npsh_exponent)
{
    const auto& pts = curve.points();
    // A speed that is set but zero counts as missing, because the speed is a divisor further down.
    const auto with_speed = std::count_if(pts.begin(), pts.end(), [](const curve_point& p) {
        return p.speed() && p.speed()->value() > 0.0;
    });
    if (with_speed == 0) return curve;
    if (static_cast<std::size_t>(with_speed) < pts.size()) {
        utility::log_error("get_normalized_curve_at_max_speed() called with speeds missing for all points on input "
                           "curve. Returning original curve.",
                           __FILE__, 1739);
        return curve;
    }
    const double exponent = npsh_exponent == 0.0 ? standard_npsh_exponent : npsh_exponent;
    const speed_quantity top = *get_curve_speed(curve);
    const double top_rpm = units::rpm.from_base(top.value());
    performance_curve result;
    for (auto p : pts) {
        p.scale_by_speed_ratio(top_rpm / *p.speed_rpm(), exponent);
        // Must follow the scaling, which still reads the point's own speed to form the ratio.
        p.set_speed(top);
        result.push_back(p);
    }
    return result;
}

// Tests each segment of A against each segment of B, end points included. Results run along A: by
// segment, then by position within the segment. cut_curve_at_intersection depends on this order
// when it takes the front one. A curve with fewer than two points has no segments and gives no
// crossings.
std::vector<curve_point> find_curve_intersections(const performance_curve& A, const performance_curve& B)
{
    const auto& a = A.points();
    const auto& b = B.points();
    std::vector<curve_point> found;
    auto known = [&found](double x, double y) {
        return std::any_of(found.begin(), found.end(), [&](const curve_point& p) {
            return p.flow().value() == x && p.head().value() == y;
        });
    };
    // Written as i + 1 < size because size - 1 would wrap round on an empty curve.
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        const double ax = a[i].flow().value(), ay = a[i].head().value();
        const double adx = a[i + 1].flow().value() - ax, ady = a[i + 1].head().value() - ay;
        std::vector<std::pair<double, curve_point>> on_segment;
        for (std::size_t j = 0; j + 1 < b.size(); ++j) {
            const double bx = b[j].flow().value(), by = b[j].head().value();
            const double bdx = b[j + 1].flow().value() - bx, bdy = b[j + 1].head().value() - by;
            const double den = adx * bdy - ady * bdx;
            if (den == 0.0) continue; // parallel or overlapping: no single crossing
            // t is the position along A's segment and u along B's, each 0 at the start and 1 at
            // the end. For A from (0,10) to (10,0) and B from (0,0) to (10,10), den = 200, t = 100
            // / 200 = 0.5 and u = 0.5, so they cross at (5,5).
            const double t = ((bx - ax) * bdy - (by - ay) * bdx) / den;
            const double u = ((bx - ax) * ady - (by - ay) * adx) / den;
            if (t < 0.0 || t > 1.0 || u < 0.0 || u > 1.0) continue;
            on_segment.emplace_back(t, flow_head_point(ax + t * adx, ay + t * ady));
        }
        // Crossings were collected in B's order, which need not be the order along A.
        std::stable_sort(on_segment.begin(), on_segment.end(),
                         [](const auto& l, const auto& r) { return l.first < r.first; });
        // A crossing at a shared vertex is found on both segments.
        for (const auto& c : on_segment)
            if (!known(c.second.flow().value(), c.second.head().value())) found.push_back(c.second);
    }
    return found;
}

performance_curve cut_curve_at_intersection(const performance_curve& A, const performance_curve& B)
{
    const auto crossings = find_curve_intersections(A, B);
    if (crossings.empty()) return A;
    const curve_point& first = crossings.front();
    performance_curve result = without_points(A);
    for (const auto& p : A.points()) {
        // Strictly below, so a point of A at the crossing's own flow is not kept beside the
        // crossing appended last.
        if (!(p.flow() < first.flow())) break;
        result.push_back(p);
    }
    // With no point before the crossing, the cut would leave a single point, so A is returned
    // whole.
    if (result.size() == 0) return A;
    result.push_back(first);
    return result;
}

// Returns the first match in curve order, not the nearest. Points without a power are passed over,
// and a zero power finds nothing.
boost::optional<curve_point> find_point_at_power(const performance_curve& curve, power_quantity power)
{
    if (power.value() == 0.0) return boost::none;
    for (const auto& p : curve.points())
        if (p.power() && std::abs(p.power()->value() - power.value()) < power_tolerance_watts) return p;
    return boost::none;
}

performance_curve cut_curve_at_power(const performance_curve& curve, power_quantity limit)
{
    performance_curve result = without_points(curve);
    if (limit.value() == 0.0) return result;
    for (const auto& p : curve.points()) {
        // Points more than the tolerance under the limit are kept, then one more so that the curve
        // reaches the limit. With a limit of 1000 W and powers 600, 900, 1100 and 1300, the first
        // three remain. If the very first point fails this test, the result is empty.
        if (p.power() && limit.value() - p.power()->value() > power_tolerance_watts) {
            result.push_back(p);
            continue;
        }
        if (result.size() > 0) result.push_back(p);
        break;
    }
    return result;
}

performance_curve scale_curve_to_speed_ratio(const performance_curve& curve, double ratio, power_quantity limit)
{
    // A zero limit turns off the scaling as well as the cut.
    if (limit.value() == 0.0) return curve;
    const performance_curve s = rescaled(curve, ratio);
    performance_curve result = without_points(s);
    const std::size_t n = std::min(curve.size(), s.size());
    for (std::size_t i = 0; i < n; ++i) {
        const curve_point& given = curve.get_pt(i);
        const curve_point& scaled = s.get_pt(i);
        if (!given.power() || !scaled.power()) continue;
        // The cap is the lower of the limit and the given point's power. With a limit of 1000,
        // given 800 and scaled 750 is kept; given 1200 and scaled 1100 exceeds the cap of 1000 and
        // ends the curve.
        const double m = std::min(limit.value(), given.power()->value());
        if (!(m < scaled.power()->value())) {
            result.push_back(scaled);
            continue;
        }
        // A kept point also proves that i is at least 1, so the i - 1 lookups stay in range. The
        // curve is then closed where the given and the scaled segment lines meet.
        if (result.size() > 0) {
            const auto at = line_crossing(curve.get_pt(i - 1), given, s.get_pt(i - 1), scaled);
            if (at) {
                curve_point p = flow_head_point(at->first, at->second);
                p.set_efficiency(0.0);
                p.set_power(curve.get_pt(i - 1).power());
                result.push_back(p);
            }
        }
        break;
    }
    return result;
}

performance_curve curve_at_speed_up_to_power(const performance_curve& curve, unsigned rpm, power_quantity limit)
{
    const auto speed = get_curve_speed(curve);
    const double s = speed ? units::rpm.from_base(speed->value()) : 0.0;
    // Rounded to whole rpm, so a curve at 2899.6 rpm counts as 2900 and is not rescaled for a
    // request of 2900.
    const auto whole = static_cast<unsigned>(s + 0.5);
    // Without a speed of its own the curve cannot be rescaled; it is taken as it is.
    const performance_curve scaled = rpm == whole || s <= 0.0 ? curve : rescaled(curve, rpm / s);
    const double eps = std::numeric_limits<double>::epsilon();
    performance_curve result = without_points(scaled);
    const std::size_t n = std::min(curve.size(), scaled.size());
    for (std::size_t i = 0; i < n; ++i) {
        const curve_point& given = curve.get_pt(i);
        const curve_point& p = scaled.get_pt(i);
        if (!given.power() || !p.power()) continue;
        const double d = std::min(limit.value(), given.power()->value()) - p.power()->value();
        // Stops at the first point whose power exceeds the cap. Unlike scale_curve_to_speed_ratio,
        // no closing point is added.
        if (!(d > eps || std::abs(d) < eps)) break;
        result.push_back(p);
    }
    return result;
}

performance_curve derate_efficiencies(const performance_curve& curve, double percent)
{
    performance_curve result(curve);
    // The loss is relative, not in percentage points: 5 percent turns an efficiency of 0.80 into
    // 0.76.
    const double factor = 1.0 - percent / 100.0;
    for (auto& p : result.points()) {
        if (p.flow().value() > 0.0) {
            if (p.efficiency()) p.set_efficiency(*p.efficiency() * factor);
            if (p.overall_efficiency()) p.set_overall_efficiency(*p.overall_efficiency() * factor);
        } else {
            // Without flow both efficiencies become zero, even where they were unset before.
            p.set_efficiency(0.0);
            p.set_overall_efficiency(0.0);
        }
    }
    return result;
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

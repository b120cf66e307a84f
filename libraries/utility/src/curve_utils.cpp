/*
 * Looks up, extends and builds curves given as lists of x and y points. checked_curve_lookup
 * validates the curve, interpolates inside its range and otherwise extends it by the method chosen
 * for that side, giving the value together with the slope. The two functions at the end instead
 * intersect the polyline with a horizontal or vertical segment, so they also work on curves whose
 * x does not increase. Invalid arguments are logged and thrown, while the functions that return a
 * bool or a count report a miss through their result.
 */
#include "tdr/math/curve_utils.h"

#include "tdr/math/interpolate_curve.h"
#include "tdr/utility/logging.h"

#include <boost/geometry/algorithms/intersection.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace tdr {
namespace math {

using utility::throw_logged;

namespace {

// The negated comparison refuses equal x values and NaN as well as falling ones, which keeps the
// divisors of the slopes above zero.
void verify_curve(const curve& c, bool verify_order)
{
    if (c.size() < 2)
        throw_logged<std::invalid_argument>("The curve must contain at least two points.", __FILE__, __LINE__);
    if (!verify_order) return;
    for (std::size_t i = 1; i < c.size(); ++i)
        if (!(c[i].first > c[i - 1].first))
            throw_logged<std::invalid_argument>("The curve's points are not sorted in order of increasing x.",
                                                __FILE__, __LINE__);
}

namespace bg = boost::geometry;
using geo_point = bg::model::d2::point_xy<double>;
using geo_line = bg::model::linestring<geo_point>;

struct curve_bounds {
    double min_x, max_x, min_y, max_y;
};

// Needs at least one point, since it starts from the first; the callers return early on an empty
// curve.
curve_bounds bounds_of(const curve& c)
{
    curve_bounds b{c.front().first, c.front().first, c.front().second, c.front().second};
    for (const auto& p : c) {
        b.min_x = std::min(b.min_x, p.first);
        b.max_x = std::max(b.max_x, p.first);
        b.min_y = std::min(b.min_y, p.second);
        b.max_y = std::max(b.max_y, p.second);
    }
    return b;
}

// Points where the polyline through the curve's points (in their stored order) meets the segment.
std::vector<geo_point> meeting_points(const curve& c, const geo_point& from, const geo_point& to)
{
    geo_line polyline;
    for (const auto& p : c) polyline.push_back(geo_point(p.first, p.second));
    geo_line segment{from, to};
    std::vector<geo_point> points;
    bg::intersection(segment, polyline, points);
    return points;
}

} // namespace

// Gives 1 for equal within the tolerance, 0 when b is greater and otherwise 2. The tolerance is
// relative to the larger magnitude: at 0.01, 100 and 100.5 are equal (1.005 exceeds 0.5), while
// 100 and 102 give 0.
int compare_with_tolerance(double a, double b, double tolerance)
{
    if (tolerance * std::max(std::fabs(a), std::fabs(b)) > std::fabs(a - b)) return 1;
    // Close to zero the relative margin shrinks along with the values, so 0 and 1e-12 are taken as
    // equal only by this absolute limit.
    if (std::fabs(a) < 1e-9 && std::fabs(b) < 1e-9) return 1;
    return b > a ? 0 : 2;
}

// Both ends belong to the range, and a NaN x fails the test. On false y stays as it was.
// Extrapolation is off on both sides, so the dereference relies on the range check before it.
bool interpolate_in_range(double x, double& y, const curve& c)
{
    if (c.empty() || !(c.front().first <= x && x <= c.back().first)) return false;
    y = *interpolate_curve(c.begin(), c.end(), x, curve_extrapolation::none, curve_extrapolation::none);
    return true;
}

curve_lookup_result checked_curve_lookup(const curve& c, double x, int below, int above, bool verify_order)
{
    verify_curve(c, verify_order);
    const double first_x = c.front().first;
    const double last_x = c.back().first;

    double y = 0;
    if (interpolate_in_range(x, y, c)) {
        // Numerical slope over a small step, kept inside the curve at its ends.
        const double h = std::fabs((last_x - first_x) * 0.001);
        // The step is a thousandth of the curve's width: on a curve from 0 to 10, x = 5 is sampled
        // at 4.99 and 5.01, but x = 0 at 0 and 0.01.
        double lo = x - h;
        double hi = x + h;
        // With so small a step x cannot be near both ends at once, so at most one sample moves to
        // x and the divisor hi - lo stays above zero.
        if (first_x > lo)
            lo = x;
        else if (last_x < hi)
            hi = x;
        double y_lo = 0, y_hi = 0;
        interpolate_in_range(lo, y_lo, c);
        interpolate_in_range(hi, y_hi, c);
        return {y, (y_hi - y_lo) / (hi - lo)};
    }
    if (x < first_x) {
        // A constant extension holds the end point's y, hence the slope of 0.
        if (below == extrapolation_method::constant) return {c.front().second, 0.0};
        if (below == extrapolation_method::linear) return extrapolate_curve_linearly(c, x);
        throw_logged<std::out_of_range>(
            "x is less than the minimum curve point and no extrapolation method was specified.", __FILE__, __LINE__);
    }
    if (x > last_x) {
        if (above == extrapolation_method::constant) return {c.back().second, 0.0};
        if (above == extrapolation_method::linear) return extrapolate_curve_linearly(c, x);
        throw_logged<std::out_of_range>(
            "x is greater than the maximum curve point and no extrapolation method was specified.", __FILE__,
            __LINE__);
    }
    // A NaN x ends up here, since it fails the range test and both comparisons.
    throw_logged<std::runtime_error>("No intersection found, but not out of range either.", __FILE__, __LINE__);
}

// Accepts x at or beyond either end and continues the line through the two nearest points. The
// order is checked here in any case, even when the caller skipped it.
curve_lookup_result extrapolate_curve_linearly(const curve& c, double x)
{
    verify_curve(c, true);
    if (x >= c.back().first) {
        const auto& a = c[c.size() - 2];
        const auto& b = c.back();
        const double slope = (b.second - a.second) / (b.first - a.first);
        // With last points (1, 2) and (2, 4) the slope is 2, and x = 3 gives (3 - 2) * 2 + 4 = 6.
        return {(x - b.first) * slope + b.second, slope};
    }
    if (x <= c.front().first) {
        const auto& a = c[0];
        const auto& b = c[1];
        const double slope = (b.second - a.second) / (b.first - a.first);
        return {a.second - (a.first - x) * slope, slope};
    }
    throw_logged<std::invalid_argument>("The given x value is within the range of the curve.", __FILE__, __LINE__);
}

// Samples the parabola with its vertex at (x0, y0) that passes through (x1, y1), at even steps
// from x0 to x_max. From (0, 0) through (2, 4) to x_max 4 with 5 points, k and the step are 1 and
// the y values 0, 1, 4, 9, 16.
curve parabola_points(double x0, double y0, double x1, double y1, double x_max, int n_points)
{
    if (x0 >= x1) {
        std::ostringstream text;
        text << "x1 must be greater than x0: x1 = " << x1 << ", x0 = " << x0;
        throw_logged<std::invalid_argument>(text.str(), __FILE__, __LINE__);
    }
    if (x1 > x_max) {
        std::ostringstream text;
        text << "x_max must be greater than or equal to x1: x_max = " << x_max << ", x1 = " << x1;
        throw_logged<std::invalid_argument>(text.str(), __FILE__, __LINE__);
    }
    if (n_points < 2) throw_logged<std::invalid_argument>("n_points must be at least 2.", __FILE__, __LINE__);

    const double k = (y1 - y0) / ((x1 - x0) * (x1 - x0));
    // n_points values have n_points - 1 gaps between them; fewer than two points would divide by
    // zero or less.
    const double step = (x_max - x0) / (n_points - 1);
    curve points;
    points.reserve(static_cast<std::size_t>(n_points));
    for (int i = 0; i < n_points; ++i) {
        const double u = i * step;
        points.emplace_back(u + x0, u * u * k + y0);
    }
    return points;
}

// Returns how many meeting points were found and puts the smallest x among them in x. For (0, 0),
// (1, 2), (2, 0) and y = 1 these are 0.5 and 1.5, so x becomes 0.5 and the result is 2. A y
// outside the curve's bounds leaves x untouched.
int curve_x_at_y(double& x, double y, const curve& c)
{
    if (c.empty()) return 0;
    const auto b = bounds_of(c);
    if (y < b.min_y || y > b.max_y) return 0;
    const auto points = meeting_points(c, geo_point(b.min_x, y), geo_point(b.max_x, y));
    double smallest = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (i == 0 || points[i].x() < smallest) smallest = points[i].x();
    x = smallest;
    return static_cast<int>(points.size());
}

// The counterpart for a given x, but here the largest y wins: a curve folding back through (0, 0),
// (2, 2), (0, 4) meets x = 1 at 1 and 3 and gives 3.
int curve_y_at_x(double x, double& y, const curve& c)
{
    if (c.empty()) return 0;
    const auto b = bounds_of(c);
    if (x < b.min_x || x > b.max_x) return 0;
    const auto points = meeting_points(c, geo_point(x, b.min_y), geo_point(x, b.max_y));
    double largest = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (i == 0 || points[i].y() > largest) largest = points[i].y();
    y = largest;
    return static_cast<int>(points.size());
}

} // namespace math
} // namespace tdr

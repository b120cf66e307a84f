#pragma once
// Plain curves of (x, y) number pairs: lookups with extrapolation, parabolas, meeting points
// with horizontal and vertical lines, and the relative tolerance comparison.

#include <utility>
#include <vector>

namespace tdr {
namespace math {

using curve = std::vector<std::pair<double, double>>;
// (y, slope dy/dx) at the x looked up.
using curve_lookup_result = std::pair<double, double>;

// Rule for one side outside a curve. The interpolation templates number theirs the other
// way round (curve_extrapolation); the two are not interchangeable.
struct extrapolation_method {
    enum : int { none = 0, constant = 1, linear = 2 };
};

// 1 when a and b are equal within tolerance times the larger magnitude (or both are below
// 1e-9), 0 when a is smaller, 2 when a is larger. Callers test for 1 and use 1e-5.
int compare_with_tolerance(double a, double b, double tolerance);

// y and slope at x; `below` applies before the first point, `above` beyond the last.
curve_lookup_result checked_curve_lookup(const curve& c, double x, int below, int above, bool verify_order);

// The line through the two end points of the side of x; x must lie outside the curve or on an end.
curve_lookup_result extrapolate_curve_linearly(const curve& c, double x);

// Writes y and returns true when first x <= x <= last x; y is untouched otherwise.
bool interpolate_in_range(double x, double& y, const curve& c);

// n_points points of the parabola through (x0, y0) with its vertex there and through (x1, y1),
// from x0 to x_max.
curve parabola_points(double x0, double y0, double x1, double y1, double x_max, int n_points);

// Meeting points of the polyline with the horizontal line at y: x is the smallest x among
// them; returns their number (0 and x untouched when y is outside the curve's y range).
int curve_x_at_y(double& x, double y, const curve& c);

// The same with the vertical line at x; y is the largest y among them.
int curve_y_at_x(double x, double& y, const curve& c);

} // namespace math
} // namespace tdr

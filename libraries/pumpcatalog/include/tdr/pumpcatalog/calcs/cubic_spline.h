#pragma once
// The natural cubic spline through the points of a curve, one cubic per interval, for
// evaluating a curve smoothly and intersecting it with a system parabola. Plain numbers.

#include <cstddef>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace calcs {

// S(t) = a + b(t - x) + c(t - x)^2 + d(t - x)^3 on the interval that starts at x.
struct spline_set {
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;
    double x = 0.0;

    bool operator==(const spline_set& o) const { return a == o.a && b == o.b && c == o.c && d == o.d && x == o.x; }
    bool operator!=(const spline_set& o) const { return !(*this == o); }
};

class cubic_spline {
public:
    // Appends one segment per interval between the knots (second derivative zero at both
    // ends). Throws std::invalid_argument when the x values do not strictly increase or
    // fewer y values than x values are given.
    void build(const std::vector<double>& xs, const std::vector<double>& ys);

    // Throws std::out_of_range past the last segment.
    spline_set get_spline_set(std::size_t index) const;
    std::size_t size() const { return sets_.size(); }
    bool empty() const { return sets_.empty(); }

    // segment -1: the segment whose interval holds t (the first or last one outside the knots).
    // Throws std::out_of_range for an empty spline or a segment past the last.
    double value_at(double t, int segment = -1) const;

    bool operator==(const cubic_spline& o) const { return sets_ == o.sets_; }
    bool operator!=(const cubic_spline& o) const { return !(*this == o); }

private:
    std::vector<spline_set> sets_;
};

// Whether build accepts these knots: strictly increasing x values, finite all.
bool knots_strictly_increasing(const std::vector<double>& xs);

struct cubic_coefficients {
    double a3, a2, a1, a0;
};

// S(t) - (p + q t^2) as a3 t^3 + a2 t^2 + a1 t + a0 in absolute t.
cubic_coefficients spline_set_cubic_coefficients(const spline_set& s, double p, double q);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

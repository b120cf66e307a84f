/*
 * Builds a smooth parametric curve through control points, splining x and y separately against the
 * point index. The point setters hand their input to CCurve and then rebuild two results together:
 * the polynomial coefficients of each segment and a finely sampled polyline. Drawing, the segment
 * accessors and InterpolateYAtX work on the sampled polyline, while SolveXAtY solves the
 * polynomials themselves. An empty sample list means there is no spline, and both queries then log
 * an error and add nothing.
 */
#include <tdr/tdrgraph/cubic_curve.h>

#include <tdr/tdrgraph/axes.h>
#include <tdr/utility/logging.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Natural cubic spline of one coordinate against the point index.
void solve_natural(const std::vector<double>& p, std::vector<double>& a, std::vector<double>& b,
                   std::vector<double>& c, std::vector<double>& d)
{
    // Needs at least two points, because the unsigned subtraction would wrap on an empty vector;
    // ComputeCoefficients checks this first. The unknowns D are the slopes at the points, found by
    // a forward sweep and a back substitution over a tridiagonal system. For p = 0, 1, 0 the
    // slopes are 1.5, 0 and -1.5, and the first segment is 1.5t - 0.5t^3.
    const std::size_t m = p.size() - 1;
    std::vector<double> g(m + 1), dd(m + 1), D(m + 1);
    g[0] = 0.5;
    dd[0] = 3.0 * (p[1] - p[0]) * 0.5;
    for (std::size_t i = 1; i < m; ++i) {
        g[i] = 1.0 / (4.0 - g[i - 1]);
        dd[i] = (3.0 * (p[i + 1] - p[i - 1]) - dd[i - 1]) * g[i];
    }
    // The first and last rows have 2 instead of 4 on the diagonal, which makes the second
    // derivative zero at both ends of the curve.
    g[m] = 1.0 / (2.0 - g[m - 1]);
    dd[m] = (3.0 * (p[m] - p[m - 1]) - dd[m - 1]) * g[m];
    D[m] = dd[m];
    for (std::size_t i = m; i-- > 0;) D[i] = dd[i] - g[i] * D[i + 1];
    a.resize(m);
    b.resize(m);
    c.resize(m);
    d.resize(m);
    for (std::size_t i = 0; i < m; ++i) {
        a[i] = p[i];
        b[i] = D[i];
        // With t running from 0 to 1, c and d make the segment end at p[i + 1] with slope D[i +
        // 1], so neighbouring segments join without a kink.
        c[i] = 3.0 * (p[i + 1] - p[i]) - 2.0 * D[i] - D[i + 1];
        d[i] = 2.0 * (p[i] - p[i + 1]) + D[i] + D[i + 1];
    }
}

double eval(double a, double b, double c, double d, double t) { return ((d * t + c) * t + b) * t + a; }

} // namespace

// Returns the distinct real roots in ascending order, falling back to a quadratic or linear
// equation when the leading coefficients vanish.
std::vector<double> SolveCubic(double a3, double a2, double a1, double a0)
{
    std::vector<double> roots;
    const double scale = std::max({std::fabs(a2), std::fabs(a1), std::fabs(a0)});
    // The limit is relative to the other coefficients, because dividing by a comparatively tiny a3
    // would swamp p, q and r with rounding error.
    if (a3 == 0.0 || std::fabs(a3) <= 1e-12 * scale) {
        if (a2 == 0.0 || std::fabs(a2) <= 1e-12 * std::max(std::fabs(a1), std::fabs(a0))) {
            // When a1 is zero as well, no root is reported, even if a0 is zero and every value
            // would satisfy the equation.
            if (a1 != 0.0) roots.push_back(-a0 / a1);
            return roots;
        }
        const double disc = a1 * a1 - 4.0 * a2 * a0;
        if (disc < 0.0) return roots;
        const double root = std::sqrt(disc);
        // The form without cancellation.
        const double q = -0.5 * (a1 + (a1 >= 0.0 ? root : -root));
        // For t^2 - 3t + 2, q is 2 and the roots are 2 / 1 and 2 / 2. A zero disc leaves just this
        // one root.
        roots.push_back(q / a2);
        if (q != 0.0 && disc > 0.0) roots.push_back(a0 / q);
        std::sort(roots.begin(), roots.end());
        return roots;
    }
    const double p = a2 / a3, q = a1 / a3, r = a0 / a3;
    const double Q = (3.0 * q - p * p) / 9.0;
    const double R = (9.0 * p * q - 27.0 * r - 2.0 * p * p * p) / 54.0;
    const double disc = Q * Q * Q + R * R;
    if (disc > 0.0) {
        const double s = std::sqrt(disc);
        roots.push_back(std::cbrt(R + s) + std::cbrt(R - s) - p / 3.0);
    } else if (Q == 0.0) {
        roots.push_back(-p / 3.0); // triple root
    } else {
        // Three real roots, two of them equal when disc is 0.
        const double theta = std::acos(std::max(-1.0, std::min(1.0, R / std::sqrt(-Q * Q * Q))));
        const double m = 2.0 * std::sqrt(-Q);
        // For the roots 1, 2 and 3, theta is pi / 2 and k = 0, 1, 2 yield 3, 1, 2, hence the sort.
        // It must come before unique, which removes only equal neighbours.
        for (int k = 0; k < 3; ++k) roots.push_back(m * std::cos((theta + 2.0 * kPi * k) / 3.0) - p / 3.0);
        std::sort(roots.begin(), roots.end());
        roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    }
    return roots;
}

// At least one step is kept, since the sampling divides by steps_.
CCubicCurve::CCubicCurve(int steps_per_segment) : steps_(std::max(1, steps_per_segment)) {}

CCubicCurve::~CCubicCurve() = default;

const std::vector<Point>& CCubicCurve::GetPoints() const { return generated_; }

void CCubicCurve::SetPoints(const Point* points, unsigned count)
{
    CCurve::SetPoints(points, count);
    ComputeCoefficients();
}

void CCubicCurve::SetPointVector(const std::vector<Point>* points)
{
    CCurve::SetPointVector(points);
    ComputeCoefficients();
}

void CCubicCurve::SetXY(const double* x, const double* y, int count)
{
    CCurve::SetXY(x, y, count);
    ComputeCoefficients();
}

bool CCubicCurve::GetSegment(int index, Point& start, Point& end) const
{
    return SegmentOf(generated_, index, start, end);
}

int CCubicCurve::GetSegmentCount() const { return SegmentCountOf(generated_); }

// Must run after each change of the control points, because the coefficients and the samples are
// both derived from them.
void CCubicCurve::ComputeCoefficients()
{
    const std::vector<Point>& control = GetDataPoints();
    if (control.size() < 2) {
        // What was generated from earlier points must not outlive them.
        coefficients_ = Coefficients();
        generated_.clear();
        return;
    }
    std::vector<double> xs, ys;
    for (const Point& p : control) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    std::vector<double> ax, bx, cx, dx, ay, by, cy, dy;
    solve_natural(xs, ax, bx, cx, dx);
    solve_natural(ys, ay, by, cy, dy);
    const std::size_t segments = control.size() - 1;
    Coefficients k;
    for (std::size_t i = 0; i < segments; ++i) {
        k.a.push_back(Point{ax[i], ay[i]});
        k.b.push_back(Point{bx[i], by[i]});
        k.c.push_back(Point{cx[i], cy[i]});
        k.d.push_back(Point{dx[i], dy[i]});
    }
    coefficients_ = std::move(k);
    generated_.clear();
    // Three control points with 4 steps give 2 * 4 + 1 = 9 samples.
    generated_.reserve(segments * steps_ + 1);
    generated_.push_back(control[0]);
    for (std::size_t i = 0; i < segments; ++i) {
        // Starting at 1 avoids storing a joint twice, as the previous segment already ended there.
        for (int j = 1; j <= steps_; ++j) {
            const double t = static_cast<double>(j) / steps_;
            generated_.push_back(Point{eval(ax[i], bx[i], cx[i], dx[i], t), eval(ay[i], by[i], cy[i], dy[i], t)});
        }
    }
}

void CCubicCurve::Draw(CAxes& pane)
{
    const std::vector<Point>& control = GetDataPoints();
    if (control.size() < 2) return;
    // Two points give a straight line, so only three or more are refitted here.
    if (control.size() >= 3 && (IsChanged() || coefficients_.a.empty())) ComputeCoefficients();
    if (generated_.empty()) return;
    pane.BeginPolyline(generated_[0], GetColor(), GetLineWidth(), 0);
    for (const Point& p : generated_) pane.AddPolylinePoint(p);
    const ModifierKeys keys = GetModifierKeys();
    // Ctrl marks the control points with small squares, and left shift marks the samples with
    // diamonds. The offsets are in pixels, so the marks keep their size whatever the axis scale.
    if (keys.ctrl) {
        for (const Point& p : control) {
            const DevicePoint c = pane.DataToDevice(p.x, p.y);
            pane.MoveToPixel({c.x - 2, c.y - 2}, 0, 1, 0);
            pane.LineToPixel({c.x + 2, c.y - 2});
            pane.LineToPixel({c.x + 2, c.y + 2});
            pane.LineToPixel({c.x - 2, c.y + 2});
            pane.LineToPixel({c.x - 2, c.y - 2});
        }
    }
    if (keys.left_shift) {
        for (const Point& p : generated_) {
            const DevicePoint c = pane.DataToDevice(p.x, p.y);
            pane.MoveToPixel({c.x, c.y - 2}, 0, 1, 0);
            pane.LineToPixel({c.x + 2, c.y});
            pane.LineToPixel({c.x, c.y + 2});
            pane.LineToPixel({c.x - 2, c.y});
            pane.LineToPixel({c.x, c.y - 2});
        }
    }
}

// Appends to result and returns its total size, so entries already present are counted too.
int CCubicCurve::SolveXAtY(std::vector<double>& result, double value) const
{
    if (generated_.empty()) {
        tdr::utility::log_error("Must have spline.", __FILE__, __LINE__);
        return static_cast<int>(result.size());
    }
    const Coefficients& k = coefficients_;
    for (std::size_t i = 0; i < k.a.size(); ++i) {
        // Subtracting value from the constant term turns "y equals value" into a root search; each
        // root t is then put into the x polynomial of the same segment.
        for (double t : SolveCubic(k.d[i].y, k.c[i].y, k.b[i].y, k.a[i].y - value)) {
            // Outside 0 to 1 the polynomial belongs to no part of this segment.
            if (std::isnan(t) || t < 0.0 || t > 1.0) continue;
            result.push_back(eval(k.a[i].x, k.b[i].x, k.c[i].x, k.d[i].x, t));
        }
    }
    return static_cast<int>(result.size());
}

int CCubicCurve::InterpolateYAtX(std::vector<double>& result, double x) const
{
    if (generated_.empty()) {
        tdr::utility::log_error("Must have spline.", __FILE__, __LINE__);
        return static_cast<int>(result.size());
    }
    for (std::size_t i = 0; i + 1 < generated_.size(); ++i) {
        const Point& a = generated_[i];
        const Point& b = generated_[i + 1];
        // The strict comparisons admit both directions of travel and guarantee that b.x - a.x is
        // not zero.
        if ((a.x < x && x < b.x) || (b.x < x && x < a.x)) result.push_back(a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x));
    }
    return static_cast<int>(result.size());
}

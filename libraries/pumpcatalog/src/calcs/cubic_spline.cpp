#include <tdr/pumpcatalog/calcs/cubic_spline.h>

#include <tdr/utility/logging.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace calcs {

bool knots_strictly_increasing(const std::vector<double>& xs)
{
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (!std::isfinite(xs[i])) return false;
        if (i > 0 && !(xs[i] > xs[i - 1])) return false;
    }
    return true;
}

void cubic_spline::build(const std::vector<double>& xs, const std::vector<double>& ys)
{
    // Equal knots would divide by a zero interval and leave NaNs in every later segment.
    if (!knots_strictly_increasing(xs))
        utility::throw_logged<std::invalid_argument>("cubic_spline knots must strictly increase.", __FILE__, __LINE__);
    if (ys.size() < xs.size())
        utility::throw_logged<std::invalid_argument>("cubic_spline needs a y value for every knot.", __FILE__,
                                                     __LINE__);
    if (xs.size() < 2) return;

    const std::size_t n = xs.size() - 1;
    const std::vector<double> a(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(n + 1));
    std::vector<double> h(n), alpha(n + 1, 0.0), l(n + 1), mu(n + 1), z(n + 1), b(n), c(n + 1), d(n);
    for (std::size_t i = 0; i < n; ++i) h[i] = xs[i + 1] - xs[i];
    for (std::size_t i = 1; i < n; ++i)
        alpha[i] = 3.0 / h[i] * (a[i + 1] - a[i]) - 3.0 / h[i - 1] * (a[i] - a[i - 1]);
    l[0] = 1.0;
    mu[0] = 0.0;
    z[0] = 0.0;
    for (std::size_t i = 1; i < n; ++i) {
        l[i] = 2.0 * (xs[i + 1] - xs[i - 1]) - h[i - 1] * mu[i - 1];
        mu[i] = h[i] / l[i];
        z[i] = (alpha[i] - h[i - 1] * z[i - 1]) / l[i];
    }
    l[n] = 1.0;
    z[n] = 0.0;
    c[n] = 0.0;
    for (std::size_t j = n; j-- > 0;) {
        c[j] = z[j] - mu[j] * c[j + 1];
        b[j] = (a[j + 1] - a[j]) / h[j] - h[j] * (c[j + 1] + 2.0 * c[j]) / 3.0;
        d[j] = (c[j + 1] - c[j]) / (3.0 * h[j]);
    }
    sets_.reserve(sets_.size() + n);
    for (std::size_t j = 0; j < n; ++j) sets_.push_back(spline_set{a[j], b[j], c[j], d[j], xs[j]});
}

spline_set cubic_spline::get_spline_set(std::size_t index) const
{
    if (index >= sets_.size())
        utility::throw_logged<std::out_of_range>("get_spline_set out of range: " + std::to_string(index), __FILE__,
                                                 __LINE__);
    return sets_[index];
}

double cubic_spline::value_at(double t, int segment) const
{
    std::size_t k = 0;
    if (segment < 0) {
        if (sets_.empty())
            utility::throw_logged<std::out_of_range>("cubic_spline has no segment to evaluate.", __FILE__, __LINE__);
        k = sets_.size() - 1;
        for (std::size_t i = 0; i < sets_.size(); ++i) {
            if (sets_[i].x > t) {
                k = i == 0 ? 0 : i - 1;
                break;
            }
        }
    } else {
        k = static_cast<std::size_t>(segment);
        if (k >= sets_.size())
            utility::throw_logged<std::out_of_range>("cubic_spline segment out of range: " + std::to_string(k),
                                                     __FILE__, __LINE__);
    }
    const spline_set& s = sets_[k];
    const double u = t - s.x;
    return s.b * u + s.a + s.c * std::pow(u, 2.0) + s.d * std::pow(u, 3.0);
}

cubic_coefficients spline_set_cubic_coefficients(const spline_set& s, double p, double q)
{
    const double x = s.x;
    return cubic_coefficients{s.d, s.c - 3.0 * s.d * x - q, s.b - 2.0 * s.c * x + 3.0 * s.d * x * x,
                              s.a - s.b * x + s.c * x * x - s.d * x * x * x - p};
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

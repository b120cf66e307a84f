#pragma once
// Linear interpolation through two points of any point type. A point type is read through an
// accessor: a type with static x(point) and y(point). Values may be plain numbers or
// quantities with value() / from_value(); the arithmetic is done on the plain numbers.

#include "tdr/utility/logging.h"

#include <stdexcept>
#include <type_traits>
#include <utility>

namespace tdr {
namespace math {

// Accessor of std::pair points: x is first, y is second.
struct pair_access {
    template <class Pair>
    static const auto& x(const Pair& p) { return p.first; }
    template <class Pair>
    static const auto& y(const Pair& p) { return p.second; }
};

namespace detail {

template <class T>
double numeric_value(const T& v)
{
    if constexpr (std::is_arithmetic_v<T>)
        return static_cast<double>(v);
    else
        return static_cast<double>(v.value());
}

template <class T>
T from_numeric_value(double v)
{
    if constexpr (std::is_arithmetic_v<T>)
        return static_cast<T>(v);
    else
        return T::from_value(v);
}

template <class Access, class Point>
using y_type_t = std::decay_t<decltype(Access::y(std::declval<const Point&>()))>;

} // namespace detail

// The value at x on the straight line through p1 and p2 (inside or outside the two points).
template <class Access = pair_access, class Point, class X>
detail::y_type_t<Access, Point> interpolate(const Point& p1, const Point& p2, const X& x)
{
    using Y = detail::y_type_t<Access, Point>;
    const double x1 = detail::numeric_value(Access::x(p1));
    const double y1 = detail::numeric_value(Access::y(p1));
    const double x2 = detail::numeric_value(Access::x(p2));
    const double y2 = detail::numeric_value(Access::y(p2));
    if (x1 != x2) {
        const double m = (y1 - y2) / (x1 - x2);
        // Intercept plus slope times x, in this order, so results match the stored curves.
        return detail::from_numeric_value<Y>((y1 - x1 * m) + m * detail::numeric_value(x));
    }
    if (y1 == y2) return Access::y(p1);
    utility::throw_logged<std::invalid_argument>("Can't interpolate between two points with the same X value.",
                                                 __FILE__, __LINE__);
}

} // namespace math
} // namespace tdr

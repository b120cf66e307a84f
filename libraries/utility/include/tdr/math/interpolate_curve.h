#pragma once
// Evaluation of a curve given as points ordered by increasing x, with a rule for each side
// outside the points.

#include "tdr/math/interpolate.h"
#include "tdr/utility/error.h"

#include <boost/optional.hpp>

#include <algorithm>
#include <iterator>

namespace tdr {
namespace math {

// Rule for one side outside the points. Note the curve utilities number their rules the
// other way round (extrapolation_method).
struct curve_extrapolation {
    enum : int { linear = 0, constant = 1, none = 2 };
};

// Where x fell, as reported by interpolate_curve.
struct curve_position {
    enum : int { below = 0, inside = 1, above = 2 };
};

// The value at x of the points [first, last). `above` applies beyond the last point,
// `below` before the first (the upper side comes first). Empty only where the rule is none.
// With a single point only its own x has a value; the position is then left unchanged.
template <class Access = pair_access, class Iterator, class X>
boost::optional<detail::y_type_t<Access, typename std::iterator_traits<Iterator>::value_type>>
interpolate_curve(Iterator first, Iterator last, const X& x, int& position, int above, int below)
{
    using Point = typename std::iterator_traits<Iterator>::value_type;
    using Y = detail::y_type_t<Access, Point>;
    const double xv = detail::numeric_value(x);
    const auto n = std::distance(first, last);
    if (n < 2) {
        if (n == 1 && detail::numeric_value(Access::x(*first)) == xv) return Access::y(*first);
        utility::throw_logged<std::invalid_argument>("interpolate_curve() must have at least 2 points.", __FILE__,
                                                     __LINE__);
    }

    const Iterator r = std::lower_bound(
        first, last, xv, [](const Point& p, double v) { return detail::numeric_value(Access::x(p)) < v; });

    // p and q are the two points of the side in the order the line is drawn through them.
    auto outside = [&](int rule, Iterator end_point, Iterator p, Iterator q) -> boost::optional<Y> {
        switch (rule) {
        case curve_extrapolation::linear:
            return interpolate<Access>(*p, *q, x);
        case curve_extrapolation::constant:
            return Access::y(*end_point);
        case curve_extrapolation::none:
            return boost::none;
        default:
            utility::throw_logged<utility::general_error>("interpolate_curve(): not implemented.", __FILE__, __LINE__);
        }
    };

    if (r == last) {
        position = curve_position::above;
        return outside(above, std::prev(last), std::prev(last, 2), std::prev(last));
    }
    if (r == first) {
        position = curve_position::below;
        if (detail::numeric_value(Access::x(*first)) == xv) return Access::y(*first);
        return outside(below, first, first, std::next(first));
    }
    position = curve_position::inside;
    return interpolate<Access>(*r, *std::prev(r), x);
}

// The same without the position.
template <class Access = pair_access, class Iterator, class X>
boost::optional<detail::y_type_t<Access, typename std::iterator_traits<Iterator>::value_type>>
interpolate_curve(Iterator first, Iterator last, const X& x, int above, int below)
{
    int position = curve_position::inside;
    return interpolate_curve<Access>(first, last, x, position, above, below);
}

} // namespace math
} // namespace tdr

/*
 * Treats a motor's data points as curves and reads speed from output power, or input power from
 * either speed or output power. Each query picks a key and a value accessor, and one shared lookup
 * copies the pairs, orders them by key and interpolates without extrapolating at either end. The
 * stored points are never reordered, so indexes given to get_pt stay valid whichever query runs.
 */
#include <tdr/pumpcatalog/calcs/motor_curve.h>

#include "optional_quantity.h"

#include <tdr/math/interpolate_curve.h>
#include <tdr/utility/logging.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace tdr {
namespace pump_catalog {
namespace calcs {

namespace {

// Key and value of each point in SI numbers, ordered by key; equal keys keep their stored order.
template <class Key, class Value>
boost::optional<double> lookup(const motor_curve::point_vector& points, double x, Key key, Value value)
{
    std::vector<std::pair<double, double>> xy;
    xy.reserve(points.size());
    for (const auto& p : points) xy.emplace_back(key(p), value(p));
    const auto by_key = [](const std::pair<double, double>& a, const std::pair<double, double>& b) {
        return a.first < b.first;
    };
    // A motor slows as its load rises, so points listed by rising output run backwards in speed,
    // while the interpolation is handed ascending keys. The stable sort keeps points of equal key
    // in stored order.
    if (!std::is_sorted(xy.begin(), xy.end(), by_key)) std::stable_sort(xy.begin(), xy.end(), by_key);
    return math::interpolate_curve(xy.begin(), xy.end(), x, math::curve_extrapolation::none,
                                   math::curve_extrapolation::none);
}

double output_of(const motor_data_point& p) { return p.power_output.value(); }
double input_of(const motor_data_point& p) { return p.power_input.value(); }
double speed_of(const motor_data_point& p) { return p.motor_speed.value(); }

} // namespace

const motor_data_point& motor_curve::get_pt(unsigned i) const
{
    // An index equal to the point count is already out of range, so an empty curve throws for
    // index 0 too.
    if (i >= points_.size())
        utility::throw_logged<std::out_of_range>("motor_curve::get_pt() out of range: " + std::to_string(i), __FILE__,
                                                 __LINE__);
    return points_[i];
}

boost::optional<speed_quantity> motor_curve::speed_at_output_power(power_quantity output) const
{
    return optional_quantity<speed_quantity>(lookup(points_, output.value(), output_of, speed_of));
}

boost::optional<power_quantity> motor_curve::input_power_at_speed(speed_quantity speed) const
{
    return optional_quantity<power_quantity>(lookup(points_, speed.value(), speed_of, input_of));
}

boost::optional<power_quantity> motor_curve::input_power_at_output_power(power_quantity output) const
{
    return optional_quantity<power_quantity>(lookup(points_, output.value(), output_of, input_of));
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

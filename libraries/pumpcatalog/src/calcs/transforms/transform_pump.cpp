/*
 * Runs corrections over one curve or over a pump's whole hydraulics. The base apply() fixes the
 * order: enabled check, preparation hook, then the curves, iso points and selection window. A
 * composite passes the same data through its members in turn, so each one sees what the earlier
 * ones left and their order matters. The zero-head cutoff drops the negative part of a curve and
 * then removes curves that have become too short.
 */
#include <tdr/pumpcatalog/calcs/transforms/transform_pump.h>

#include <tdr/utility/logging.h>

#include <algorithm>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {

void transform_pump::apply(performance_curve& curve)
{
    if (!enabled()) return;
    before_curve(curve);
    transform_curve(curve);
}

void transform_pump::apply(pump_hydraulics& hydraulics, performance_curve& curve)
{
    if (!enabled()) return;
    // Runs before any curve is changed, so a hook can inspect the uncorrected set, store what the
    // steps below need, or throw without leaving partial results.
    before_hydraulics(hydraulics, curve);
    for (performance_curve& c : hydraulics.Curves) transform_curve(c);
    // The chosen curve is corrected in addition to the set, so it must be a separate object; an
    // element of Curves would be corrected twice.
    transform_curve(curve);
    for (IsoPoint& p : hydraulics.IsoWork) transform_iso_work_point(p);
    for (IsoCurve& c : hydraulics.IsoEfficiencyCurves) transform_iso_efficiency_curve(c);
    for (selection_window_point& p : hydraulics.SelCurve) transform_selection_point(p);
}

void composite_transform::apply(performance_curve& curve)
{
    for (const auto& t : transforms) {
        // A null entry is logged and skipped, and the remaining transforms still run.
        if (!t) {
            utility::log_error("NULL transform_pump pointer for performance curve.", __FILE__, __LINE__);
            continue;
        }
        t->apply(curve);
    }
}

void composite_transform::apply(pump_hydraulics& hydraulics, performance_curve& curve)
{
    for (const auto& t : transforms) {
        if (!t) {
            utility::log_error("NULL transform_pump pointer for pump hydraulics.", __FILE__, __LINE__);
            continue;
        }
        t->apply(hydraulics, curve);
    }
}

// Disabled and null members don't count, so a composite whose only reader is switched off returns
// false.
bool composite_transform::reads_published_curves() const
{
    return std::any_of(transforms.begin(), transforms.end(),
                       [](const auto& t) { return t && t->enabled() && t->reads_published_curves(); });
}

void zero_head_cutoff_transform::transform_curve(performance_curve& curve)
{
    auto below_zero = [](const curve_point& p) { return p.head().value() < 0.0; };
    auto& points = curve.points();
    if (std::none_of(points.begin(), points.end(), below_zero)) return;
    // Taken on the curve as it was, before its negative part goes.
    const boost::optional<curve_point> zero = curve.point_at_head(length_quantity::from_value(0.0), false, false);
    performance_curve::point_vector kept;
    // One extra place for the point at head 0.
    kept.reserve(points.size() + 1);
    std::copy_if(points.begin(), points.end(), std::back_inserter(kept),
                 [&](const curve_point& p) { return !below_zero(p); });
    // A kept point at head 0 already ends the curve; a second one at its flow would break splines.
    const bool ends_at_zero =
        std::any_of(kept.begin(), kept.end(), [](const curve_point& p) { return p.head().value() == 0.0; });
    // Heads of 10, 4 and -2 become 10, 4 and 0, with the last point taken from the old curve.
    // Heads of 10, 0 and -2 just lose the -2.
    if (zero && !ends_at_zero) kept.push_back(*zero);
    points = std::move(kept);
}

void zero_head_cutoff_transform::apply(pump_hydraulics& hydraulics, performance_curve& curve)
{
    transform_pump::apply(hydraulics, curve);
    auto& curves = hydraulics.Curves;
    // Must follow the cutoff, which is what shortens the curves; fewer than two points cannot form
    // a line. This also runs when the transform is disabled, and it does not concern the
    // separately passed curve.
    curves.erase(std::remove_if(curves.begin(), curves.end(),
                                [](const performance_curve& c) { return c.size() < 2; }),
                 curves.end());
}

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

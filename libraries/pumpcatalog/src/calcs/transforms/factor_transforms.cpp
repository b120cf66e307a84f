/*
 * Corrects curve points by a material factor, by the pressure drop through a flow coefficient, and
 * by stage derates of efficiency or head. The material and head derate transforms also scale a
 * shut-off power along with the head, since that power cannot be worked out from flow and
 * efficiency when there is no flow. The derates are added as signed amounts, so a negative value
 * lowers the result.
 */
#include <tdr/pumpcatalog/calcs/transforms/factor_transforms.h>

#include <tdr/fluid_mechanics/flow_coefficient.h>

#include <algorithm>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {

namespace {

// A shut-off power set with density 0 leaves that point's efficiency at 0.
const density_quantity no_density = density_quantity::from_value(0.0);

} // namespace

void material_transform::transform_curve(performance_curve& curve)
{
    const double k = factors_.factor;
    // Works on a copy and moves it back at the end, so an exception on the way leaves the curve as
    // it was.
    performance_curve::point_vector points = curve.points();
    for (curve_point& p : points) {
        p.set_flow(p.flow() * k);
        p.set_head(p.head() * k);
        // The required suction head gets worse as the factor falls, so it is divided: 4 at a
        // factor of 0.8 becomes 5. The factor must not be 0 here.
        if (p.npshr()) p.set_npshr(*p.npshr() / k);
        if (p.efficiency()) p.set_efficiency(*p.efficiency() * k);
        if (p.overall_efficiency()) p.set_overall_efficiency(*p.overall_efficiency() * k);
        if (p.flow().value() <= 0.0 && p.power()) p.set_power_and_efficiency(*p.power() * k, no_density);
    }
    curve.points() = std::move(points);
}

void material_transform::transform_selection_point(selection_window_point& point)
{
    point.flow = point.flow * factors_.factor;
    point.head = point.head * factors_.factor;
}

void kv_si_transform::transform_curve(performance_curve& curve)
{
    namespace fm = fluid_mechanics;
    const double rho = density_.value();
    for (curve_point& p : curve.points()) {
        const double mass_flow = p.flow().value() * rho;
        const fm::si_pressure drop =
            fm::dP_liquid_from_Kv_si(mass_flow * fm::kilograms_per_second, kv_ * fm::kv_si_unit,
                                     rho * fm::kilograms_per_cubic_metre, 1.0)
                .first;
        // Dividing the pressure drop by density times gravity turns pascals into metres of head;
        // 98066.5 Pa at 1000 kg/m3 is 10 m.
        p.set_head(length_quantity::from_value(p.head().value() - drop.value() / (rho * standard_gravity)));
    }
}

void stage_efficiency_derate_transform::transform_curve(performance_curve& curve)
{
    auto& points = curve.points();
    std::size_t first = 0;
    // A first point at zero flow has efficiency 0 and is skipped below, where the floor of 1 would
    // otherwise lift it to 1.
    if (!points.empty() && points.front().flow().value() == 0.0) {
        points.front().set_efficiency(0.0);
        points.front().set_overall_efficiency(0.0);
        first = 1;
    }
    for (std::size_t i = first; i < points.size(); ++i) {
        curve_point& p = points[i];
        // With a derate of -2, an efficiency of 75 becomes 73, while 2 would reach 0 and is held
        // at 1.
        if (p.efficiency()) p.set_efficiency(std::max(*p.efficiency() + derate_, 1.0));
        if (p.overall_efficiency()) p.set_overall_efficiency(std::max(*p.overall_efficiency() + derate_, 1.0));
    }
}

void stage_efficiency_derate_transform::transform_iso_work_point(IsoPoint& point) { point.Eff += derate_; }

void stage_efficiency_derate_transform::transform_iso_efficiency_curve(IsoCurve& curve)
{
    // The curve's own value moves with its points, so that the label still matches the
    // efficiencies it joins.
    curve.iso_value += derate_;
    for (IsoPoint& p : curve.curve_points) p.Eff += derate_;
}

void stage_head_derate_transform::transform_curve(performance_curve& curve)
{
    for (curve_point& p : curve.points()) {
        const length_quantity derated = p.head() + p.head() * fraction_;
        // A shut-off power follows its head; at a head of 0 there is no ratio and it stays.
        const bool shut_off_power = p.flow().value() <= 0.0 && p.power() && p.power()->value() > 0.0;
        // Has to run before set_head, because the ratio needs the old head. A fraction of -0.1
        // takes a head of 50 to 45 and a shut-off power of 10 to 9.
        if (shut_off_power && p.head().value() != 0.0)
            p.set_power_and_efficiency(*p.power() * (derated.value() / p.head().value()), no_density);
        p.set_head(derated);
    }
}

void stage_head_derate_transform::transform_selection_point(selection_window_point& point)
{
    point.head = point.head + point.head * fraction_;
}

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

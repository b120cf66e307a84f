/*
 * Scales flow, head, suction head and efficiency by fixed correction factors, and separately adds
 * a fixed power. The two are distinct transforms, made by the functions at the end from the same
 * set of corrections; the scaling one does not use the power addend, so a full correction needs
 * both. Callers see them only as transform_pump.
 */
#include <tdr/pumpcatalog/calcs/transforms/hydraulic_transforms.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {
namespace detail {

using datatables::unit_ids::horsepower;

void hydraulic_transform::transform_curve(performance_curve& curve)
{
    const hydraulic_corrections& k = corrections_;
    for (curve_point& p : curve.points()) {
        // Stops at the first head of exactly 0, leaving that point and the rest of the curve
        // unscaled.
        if (p.head().value() == 0.0) break;
        p.set_flow(p.flow() * k.flo_factor);
        p.set_head(p.head() * k.head_factor);
        // A point without a required suction head leaves here with 0, not unset, so later code can
        // no longer tell the two apart.
        p.set_npshr(p.npshr() ? *p.npshr() * k.NPSHr_factor : length_quantity::from_value(0.0));
        if (p.efficiency()) p.set_efficiency(*p.efficiency() * k.eff_factor);
        if (p.overall_efficiency()) p.set_overall_efficiency(*p.overall_efficiency() * k.eff_factor);
        // Shutoff power follows the head; the efficiency there is 0 anyway.
        if (k.head_factor != 1.0 && p.flow().value() <= 0.0 && p.power() && p.power()->value() > 0.0)
            p.set_power_and_efficiency(*p.power() * k.head_factor, density_quantity::from_value(0.0));
    }
}

void hydraulic_transform::transform_iso_work_point(IsoPoint& point)
{
    // Points with an efficiency of 0 are left alone altogether, including their flow and head.
    if (point.Eff == 0.0) return;
    point.Flo = point.Flo * corrections_.flo_factor;
    point.Head = point.Head * corrections_.head_factor;
    point.Eff *= corrections_.eff_factor;
}

void hydraulic_transform::transform_selection_point(selection_window_point& point)
{
    point.flow = point.flow * corrections_.flo_factor;
    point.head = point.head * corrections_.head_factor;
}

void hydraulic_transform::transform_iso_efficiency_curve(IsoCurve& curve)
{
    for (IsoPoint& p : curve.curve_points) transform_iso_work_point(p);
}

// The addend arrives with its own unit and is converted once, through horsepower to the base unit,
// so that transform_curve can add it directly.
power_transform::power_transform(const UnitValue<POWER>& addend)
    : addend_w_(units::hp_elec.to_base(addend.value_in(horsepower)))
{
}

// Adds the same amount at every flow; points without a power stay without one instead of getting
// the addend alone.
void power_transform::transform_curve(performance_curve& curve)
{
    const power_quantity added = power_quantity::from_value(addend_w_);
    for (curve_point& p : curve.points())
        if (p.power()) p.set_power(*p.power() + added);
}

} // namespace detail

std::shared_ptr<transform_pump> make_hydraulic_transform(const hydraulic_corrections& corrections)
{
    return std::make_shared<detail::hydraulic_transform>(corrections);
}

std::shared_ptr<transform_pump> make_power_transform(const hydraulic_corrections& corrections)
{
    return std::make_shared<detail::power_transform>(corrections.power_addend);
}

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

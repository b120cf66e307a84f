/*
 * Applies speed, stage, power and diameter changes to a pump's performance curves and keeps the
 * selection window and iso points stored beside them in step. Speed and stage changes rescale
 * those points here and pass the same factor on to each curve; power, efficiency and diameter work
 * is left to the curves alone. The scaling methods work in place on the current values, so calling
 * one twice applies its factor twice.
 */
#include <tdr/pumpcatalog/calcs/pump_hydraulics.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/utility/logging.h>

namespace tdr {
namespace pump_catalog {
namespace calcs {

selection_window_point selection_window_point::from_us_values(const std::pair<double, double>& us)
{
    // The pair holds flow in US gpm first, then head in ft; to_us_values returns it in the same
    // order.
    return selection_window_point(units::gpm.to_base(us.first), units::ft.to_base(us.second));
}

std::pair<double, double> selection_window_point::to_us_values() const
{
    return {units::gpm.from_base(flow.value()), units::ft.from_base(head.value())};
}

pump_hydraulics::pump_hydraulics() { clear(); }

pump_hydraulics::pump_hydraulics(pump_hydraulics&& other) noexcept
    : Curves(std::move(other.Curves)),
      IsoWork(std::move(other.IsoWork)),
      SelCurve(std::move(other.SelCurve)),
      IsoEfficiencyCurves(std::move(other.IsoEfficiencyCurves)),
      MinFlow(std::move(other.MinFlow))
{
}

pump_hydraulics& pump_hydraulics::operator=(pump_hydraulics&& other)
{
    if (this == &other) {
        // A move onto itself is logged and leaves the data as it was, since moving the members
        // onto themselves could empty them.
        utility::log_error("pump_hydraulics object already equal to target for move assignment.", __FILE__, 71);
        return *this;
    }
    Curves = std::move(other.Curves);
    IsoWork = std::move(other.IsoWork);
    SelCurve = std::move(other.SelCurve);
    IsoEfficiencyCurves = std::move(other.IsoEfficiencyCurves);
    MinFlow = std::move(other.MinFlow);
    return *this;
}

void pump_hydraulics::clear()
{
    Curves.clear();
    IsoWork.clear();
    MinFlow.clear();
    // SelCurve is refilled with five default points rather than emptied, so a new or cleared
    // object can be indexed from 0 to 4.
    SelCurve.assign(5, selection_window_point());
    IsoEfficiencyCurves.clear();
}

void pump_hydraulics::assign(const pump_hydraulics& other)
{
    if (this == &other) return;
    clear();
    *this = other;
}

bool pump_hydraulics::operator==(const pump_hydraulics& o) const
{
    return Curves == o.Curves && IsoWork == o.IsoWork && SelCurve == o.SelCurve && MinFlow == o.MinFlow &&
           IsoEfficiencyCurves == o.IsoEfficiencyCurves;
}

namespace {

void scale_iso(IsoPoint& p, double r, double r2)
{
    // A point with zero head is left wholly alone, its flow included.
    if (p.Head.value() == 0.0) return;
    p.Flo = flow_quantity::from_value(p.Flo.value() * r);
    p.Head = length_quantity::from_value(p.Head.value() * r2);
}

} // namespace

void pump_hydraulics::scale_by_speed_ratio(double r, double e)
{
    // Flow follows the speed ratio and head its square: at r = 0.5 a point at flow 100 and head 80
    // moves to flow 50 and head 20.
    const double r2 = r * r;
    for (auto& p : SelCurve) {
        p.flow = flow_quantity::from_value(p.flow.value() * r);
        p.head = length_quantity::from_value(p.head.value() * r2);
    }
    for (auto& p : IsoWork) scale_iso(p, r, r2);
    for (auto& c : IsoEfficiencyCurves)
        for (auto& p : c.curve_points) scale_iso(p, r, r2);
    for (auto& c : Curves) c.scale_by_speed_ratio(r, e);
}

void pump_hydraulics::apply_stages(unsigned stages)
{
    // Zero stages means no change; multiplying by it would flatten each head to zero.
    if (stages == 0) return;
    const double n = static_cast<double>(stages);
    // Stages in series add head at the same flow, so only heads are multiplied: three stages turn
    // 50 into 150.
    for (auto& p : SelCurve) p.head = length_quantity::from_value(p.head.value() * n);
    for (auto& p : IsoWork) p.Head = length_quantity::from_value(p.Head.value() * n);
    for (auto& c : IsoEfficiencyCurves)
        for (auto& p : c.curve_points) p.Head = length_quantity::from_value(p.Head.value() * n);
    for (auto& c : Curves) c.apply_stages(stages);
}

void pump_hydraulics::power_from_efficiency(const UnitValue<DENSITY>& density)
{
    for (auto& c : Curves) c.power_from_efficiency(density);
}

void pump_hydraulics::efficiency_from_power(const UnitValue<DENSITY>& density)
{
    for (auto& c : Curves) c.efficiency_from_power(density);
}

void pump_hydraulics::settle_power_and_efficiency(const UnitValue<DENSITY>& density)
{
    for (auto& c : Curves) c.settle_power_and_efficiency(density);
}

void pump_hydraulics::set_curve_diameters(bool us_units, const UnitValue<LENGTH>& us_increment,
                                          const UnitValue<LENGTH>& metric_increment)
{
    for (auto& c : Curves)
        if (auto* d = diameter_face(c.get_basis().get()))
            d->adapt_diameter_units(us_units, us_increment, metric_increment);
}

void pump_hydraulics::accept(utility::visitor& v)
{
    // The bases of the curves are visited before the object itself is offered; a curve without a
    // basis is passed over.
    for (auto& c : Curves)
        if (const auto& basis = c.get_basis()) basis->accept(v);
    utility::offer<const pump_hydraulics>(v, *this);
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

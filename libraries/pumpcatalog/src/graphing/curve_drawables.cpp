/*
 * Creates the drawables for head curves, best-efficiency curves and efficiency lines. The two
 * head-curve functions choose a drawable class from the curve's spline type and basis, then load
 * the points and name the axes, so callers receive a complete object. Units may be null for these
 * two, in which case US units are assumed throughout; the efficiency line requires them.
 */
#include <tdr/pumpcatalog/graphing/curve_drawables.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/units.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/pump.h>

namespace tdr {
namespace pump_catalog {
namespace graphing {

namespace {

// Without units the labels are US gallons per minute and feet, in step with the US_UNITS system
// that the callers fall back to. A null label becomes an empty string.
void name_axes(CCurve& drawable, const Units* units)
{
    const char* flow = units != nullptr ? units->GetUserUnitLabel(FLOW)
                                        : Units::GetUnitLabel(FLOW, datatables::unit_ids::us_gpm);
    const char* head = units != nullptr ? units->GetUserUnitLabel(HEAD)
                                        : Units::GetUnitLabel(HEAD, datatables::unit_ids::feet);
    drawable.SetXUnit(flow != nullptr ? flow : "");
    drawable.SetYUnit(head != nullptr ? head : "");
}

} // namespace

std::shared_ptr<CCurve> make_curve_drawable(const calcs::performance_curve& curve, const Units* units,
                                            const CFluid* fluid, const CGraphSpec& spec, bool keep_close_points,
                                            bool dont_draw_to_shutoff, const pump_curve_labels& labels)
{
    std::shared_ptr<CCurve> drawable;
    const int system = units != nullptr ? units->GetUnitSystem() : US_UNITS;
    // Spline type 1 joins the points directly; every other value gets the smooth spline. Both take
    // the same arguments, so the remaining steps are shared.
    if (curve.get_spline_type() == 1)
        drawable = std::make_shared<PumpPointToPoint>(curve.get_basis(), units, fluid, system, spec, keep_close_points,
                                                      labels);
    else
        drawable = std::make_shared<PumpSpline>(curve.get_basis(), units, fluid, system, spec, keep_close_points, labels);
    set_curve_points(curve, *drawable, dont_draw_to_shutoff);
    name_axes(*drawable, units);
    return drawable;
}

// Prefers the pump efficiency and falls back to the overall one. With neither the text is empty.
std::string bep_label(const calcs::curve_point& bep)
{
    const pumps::CEffRounder tenths{1};
    if (bep.efficiency()) return tenths.round(*bep.efficiency());
    if (bep.overall_efficiency()) return tenths.round(*bep.overall_efficiency());
    return std::string();
}

// Builds a curve that also knows its best-efficiency point and the first and last curves beside
// it. It falls back to make_curve_drawable when there is no basis, the basis has no efficiency, or
// the spline type is 1.
std::shared_ptr<CCurve> make_bep_curve_drawable(const calcs::performance_curve& curve,
                                                const calcs::performance_curve& first,
                                                const calcs::performance_curve& last,
                                                const pumps::CEffRounder& /*rounder*/, COLORREF colour,
                                                const Units* units, const CFluid* fluid, const CGraphSpec& spec,
                                                bool keep_close_points, bool dont_draw_to_shutoff,
                                                const pump_curve_labels& labels)
{
    const auto basis = curve.get_basis();
    if (!basis || !basis->has_efficiency() || curve.get_spline_type() == 1)
        return make_curve_drawable(curve, units, fluid, spec, keep_close_points, dont_draw_to_shutoff, labels);
    // An empty curve has no point to index, so a default-constructed one is used in its place.
    const calcs::curve_point bep = curve.size() > 0 ? curve.get_pt(curve.get_bep_index()) : calcs::curve_point();
    // The two neighbouring curves use a copy of the labels with the end label removed, while the
    // main drawable keeps the caller's labels unchanged.
    pump_curve_labels companion = labels;
    companion.draw_end_label = false;
    companion.reserved = 0;
    companion.end_label.clear();
    const auto upper = make_curve_drawable(first, units, fluid, spec, keep_close_points, dont_draw_to_shutoff, companion);
    const auto lower = make_curve_drawable(last, units, fluid, spec, keep_close_points, dont_draw_to_shutoff, companion);
    const int system = units != nullptr ? units->GetUnitSystem() : US_UNITS;
    auto drawable = std::make_shared<BEPSpline>(upper, lower, bep_label(bep), bep, colour, basis, units, fluid, system,
                                                spec, keep_close_points, labels);
    // BEPSpline is constructed directly here, so the loading and naming steps of
    // make_curve_drawable have to be repeated.
    set_curve_points(curve, *drawable, dont_draw_to_shutoff);
    name_axes(*drawable, units);
    return drawable;
}

std::shared_ptr<CEffLine> make_efficiency_line(const CPump& pump, const Units& units, const CGraphSpec& spec)
{
    // Type 'A' pumps show air consumption on this axis, in a unit that depends on whether the
    // user's system is US; other pumps show percent.
    const int unit = pump.is_pump_type('A') ? pump.air_consumption_unit(units.IsUS()) : CEffLine::percent;
    const auto& flags = pump.get_pump_flags();
    return std::make_shared<CEffLine>(spec, flags.keep_close_points, flags.variable_increment_efficiency_scale, unit);
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

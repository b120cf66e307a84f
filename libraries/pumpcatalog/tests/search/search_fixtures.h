#pragma once
// Criteria and small pumps for the builder and search tests, in US units: water, a record
// with one design point, and pumps whose published curves hold a point at 200 gpm.

#include "../calcs/us_units.h"
#include "../test_curves.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <memory>
#include <utility>
#include <vector>

namespace search_fixtures {

using namespace pumpcatalog_test;

inline std::shared_ptr<CFluid> liquid(double kg_per_m3, const UnitValue<VISCOSITY>& viscosity)
{
    auto f = std::make_shared<CFluid>();
    f->SetUserFluidValues("test liquid", 3, UnitValue<TEMPERATURE>(0, 68.0), UnitValue<PRESSURE>(),
                          UnitValue<DENSITY>(1, kg_per_m3), viscosity, UnitValue<PRESSURE>(0, 0.3), 0.0);
    return f;
}

// 998.2 kg/m³ and 1.0 cP.
inline std::shared_ptr<CFluid> water() { return liquid(998.2, UnitValue<VISCOSITY>(0, 1.0)); }

// A design point in gpm and ft (none when either is 0), water, US or metric units.
inline std::shared_ptr<CPumpSelection> criteria(double flow, double head, bool us = true,
                                                std::shared_ptr<CFluid> fluid = water())
{
    auto c = std::make_shared<CPumpSelection>();
    c->reset(std::move(fluid), std::make_shared<Units>(us ? US_UNITS : METRIC_UNITS), nullptr, 0, 0);
    if (flow != 0 && head != 0) c->get_design_points().AddPointValues(UnitValue<FLOW>(0, flow), UnitValue<HEAD>(8, head));
    return c;
}

struct us_curve {
    double inches;
    std::vector<std::pair<double, double>> points; // gpm, ft
};

inline performance_curve published(std::shared_ptr<curve_basis> basis, const std::vector<std::pair<double, double>>& pts)
{
    performance_curve c(std::move(basis), 0, {});
    for (const auto& p : pts) {
        const double eff = p.first == 0 ? 0.0 : 40.0 + p.first / 20.0;
        c.push_back(point(tdr::units::gpm.to_base(p.first), tdr::units::ft.to_base(p.second), eff));
    }
    return c;
}

// Curves of 10, 9 and 8 in at 1750 rpm, largest first, heads 50, 40 and 30 ft at 200 gpm;
// trims in eighths of an inch.
inline const std::vector<us_curve>& three_diameters()
{
    static const std::vector<us_curve> curves = {
        {10, {{0, 60}, {100, 57}, {200, 50}, {300, 38}, {400, 20}}},
        {9, {{0, 49}, {100, 46}, {200, 40}, {300, 30}, {360, 20}}},
        {8, {{0, 39}, {100, 36}, {200, 30}, {300, 21}}},
    };
    return curves;
}

template <class Kind = CPump>
std::shared_ptr<Kind> diameter_pump(const std::vector<us_curve>& curves = three_diameters(), unsigned rpm = 1750)
{
    pumps::catalog_speeds speeds;
    speeds.synch = speeds.test = rpm_to_speed(rpm);
    auto container = std::make_shared<pumps::diameter_curve_container>(UnitValue<LENGTH>(4, 0.125),
                                                                       UnitValue<LENGTH>(3, 1.0), speeds);
    pump_hydraulics h;
    for (const auto& c : curves)
        h.Curves.push_back(published(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, c.inches), rpm, false, ""),
                                     c.points));
    container->set_hydraulics(h);
    auto pump = std::make_shared<Kind>();
    pump->set_curves(container);
    pump->props.cut_increment_us = si<length_quantity>(0.125 * 0.0254);
    pump->props.cut_increment_metric = si<length_quantity>(0.001);
    return pump;
}

// The same diameter curves with other catalog speeds.
inline void set_speeds(CPump& pump, const pumps::catalog_speeds& speeds)
{
    const auto& old = dynamic_cast<const pumps::diameter_curve_container&>(pump.get_curves());
    auto container = std::make_shared<pumps::diameter_curve_container>(old.get_us_cut_increment(),
                                                                       old.get_metric_cut_increment(), speeds);
    container->set_hydraulics(old.get_hydraulics());
    container->set_flags(old.flags());
    pump.set_curves(container);
}

inline pumps::catalog_speeds speeds_rpm(unsigned synch, unsigned test, unsigned min, unsigned max)
{
    pumps::catalog_speeds s;
    s.synch = rpm_to_speed(synch);
    s.test = rpm_to_speed(test);
    s.min = rpm_to_speed(min);
    s.max = rpm_to_speed(max);
    return s;
}

// Stage counts lo to hi, with head derates in percent by stage count.
inline void list_stages(CPump& pump, unsigned lo, unsigned hi, std::vector<std::pair<unsigned, double>> derates = {})
{
    pump.stages.clear();
    for (unsigned n = lo; n <= hi; ++n) pump.stages[n] = pumps::stage();
    for (const auto& d : derates) pump.stages[d.first].head_derate = d.second;
}

// An air-operated pump published at 100, 60 and 20 psi (highest first).
inline std::shared_ptr<AODD_Pump> air_pump()
{
    auto container = std::make_shared<pumps::air_pressure_curve_container>();
    pump_hydraulics h;
    for (double psi : {100.0, 60.0, 20.0}) {
        const double r = psi / 100.0;
        h.Curves.push_back(published(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, psi), ""),
                                     {{0, 230 * r}, {50 * r, 180 * r}, {100 * r, 100 * r}, {150 * r, 10 * r}}));
    }
    container->set_hydraulics(h);
    auto pump = std::make_shared<AODD_Pump>();
    pump->set_curves(container);
    return pump;
}

// The configured head in ft at a flow in gpm; negative when the curve has none there.
inline double head_ft(const performance_curve& c, double flow_gpm)
{
    const auto h = c.head_at_flow(Q(tdr::units::gpm.to_base(flow_gpm)), false, false);
    return h ? tdr::units::ft.from_base(h->value()) : -1.0;
}

} // namespace search_fixtures

#pragma once
// The energy and life-cycle cost model of the worked figures: a pump whose curve carries 10 hp
// (7460 W) at 100 gpm and 15 hp (11190 W) at 200 gpm, two loads on it and a set of finances.

#include "../search/speed_test_pumps.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>

#include <memory>

namespace worked_energy {

using namespace speed_test_pumps;

// One 10 in trim at 1750 rpm, powers in W: 7460 at 100 gpm, 11190 at 200 gpm and 13000 at
// 300 gpm, each times the scale.
inline std::shared_ptr<tdr::pump_catalog::pumps::pump_curve_container> fixed_speed_curves(double min_rpm,
                                                                                          double scale)
{
    tdr::pump_catalog::pumps::catalog_speeds speeds;
    speeds.synch = speeds.test = speeds.max = rpm_to_speed(1750);
    if (min_rpm > 0) speeds.min = rpm_to_speed(static_cast<unsigned>(min_rpm));
    auto container = std::make_shared<tdr::pump_catalog::pumps::diameter_curve_container>(speeds);
    performance_curve c(std::make_shared<DiameterCurveType>(inches(10), 1750u, false, ""), 0, {});
    // gpm, ft, W, NPSHr ft. No efficiencies: the powers are the catalog's own.
    const double pts[][4] = {{0, 120, 5000, 4}, {100, 110, 7460, 8}, {200, 95, 11190, 12}, {300, 70, 13000, 20}};
    for (const auto& p : pts)
        c.push_back(curve_point(Q(tdr::units::gpm.to_base(p[0])), H(tdr::units::ft.to_base(p[1])), boost::none,
                                P(p[2] * scale), H(tdr::units::ft.to_base(p[3])), boost::none, boost::none,
                                boost::none, boost::none, boost::none, boost::none, boost::none, boost::none));
    pump_hydraulics h;
    h.Curves.push_back(c);
    container->set_hydraulics(h);
    return container;
}

inline std::shared_ptr<CPump> fixed_speed_pump(double min_rpm = 0)
{
    auto pump = std::make_shared<CPump>();
    pump->set_curves(fixed_speed_curves(min_rpm, 1.0));
    return pump;
}

// The same pump object now draws twice the power: results computed before stay as they were
// until the model is asked again.
inline void double_the_power(CPump& pump) { pump.set_curves(fixed_speed_curves(0, 2.0)); }

inline std::shared_ptr<CPumpSelection> us_criteria()
{
    auto record = std::make_shared<CPumpSelection>();
    record->reset(std::make_shared<CFluid>(), std::make_shared<Units>(US_UNITS), nullptr, 2, 0);
    return record;
}

inline CEnergyLoad load(double flow, double hours, double price, double drive_efficiency = 0)
{
    CEnergyLoad l;
    l.flow = flow;
    l.hours = hours;
    l.cost_per_kwh = price;
    l.drive_efficiency = drive_efficiency;
    return l;
}

// Load A: 100 gpm, 4000 h at 0.12, no drive efficiency; load B: 200 gpm, 2000 h at 0.12 through
// a drive of 90 %.
inline CLifeCycleCost worked_model(std::shared_ptr<CPump> pump, const options& o,
                                   std::shared_ptr<CPumpSelection> criteria = us_criteria())
{
    CLifeCycleCost m;
    m.set_load(load(100, 4000, 0.12), 0);
    m.set_load(load(200, 2000, 0.12, 90), 1);
    m.set_selection(std::move(pump), std::move(criteria), &o);
    return m;
}

inline void set_worked_finances(CLifeCycleCost& m)
{
    m.term_years = 10;
    m.interest_rate = 8;
    m.inflation_rate = 3;
    m.maintenance = 500;
    m.operating = 200;
    m.downtime = 100;
    m.other_annual = 50;
    m.installation = 2000;
    m.initial_investment = 15000;
    m.decommissioning = 1000;
    m.other_one_time = 500;
}

} // namespace worked_energy

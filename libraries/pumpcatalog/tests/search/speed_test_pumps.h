#pragma once
// Pumps built in memory for the speed search and configuration tests: a variable-speed pump
// published at 3550, 2950 and 1750 rpm, and a one-trim pump tested at 1750 rpm.

#include "../calcs/us_units.h"
#include "../test_curves.h"

#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include <memory>

namespace speed_test_pumps {

using namespace pumpcatalog_test;
using namespace us_units;
using tdr::pump_catalog::configuration::options;

inline UnitValue<LENGTH> inches(double v) { return UnitValue<LENGTH>(4, v); }

struct us_row {
    double gpm, ft, eff, hp;
};
// At 3550 rpm; other speeds follow the affinity laws.
const us_row full_speed[] = {{0, 200, 0, 20},   {100, 195, 40, 24}, {200, 180, 60, 28},
                             {300, 155, 70, 32}, {400, 120, 68, 35}, {500, 75, 55, 36}};

inline performance_curve at_speed(std::shared_ptr<curve_basis> basis, double ratio, bool with_power)
{
    performance_curve c(std::move(basis), 0, {});
    for (const auto& r : full_speed) {
        const auto hp = with_power ? boost::optional<double>(tdr::units::hp_elec.to_base(r.hp * ratio * ratio * ratio))
                                   : boost::none;
        c.push_back(point(tdr::units::gpm.to_base(r.gpm * ratio), tdr::units::ft.to_base(r.ft * ratio * ratio),
                          r.eff, hp));
    }
    return c;
}

inline CPump variable_speed_pump()
{
    using tdr::pump_catalog::pumps::speed_curve_container;
    speed_curve_container container(rpm_to_speed(1750), rpm_to_speed(3550));
    pump_hydraulics h;
    for (unsigned rpm : {3550u, 2950u, 1750u})
        h.Curves.push_back(at_speed(std::make_shared<SpeedCurveType>(rpm, inches(10), false, ""), rpm / 3550.0, false));
    container.set_hydraulics(h);
    CPump pump;
    pump.set_curves(std::make_shared<speed_curve_container>(container));
    return pump;
}

// One 10 in trim at 1750 rpm; no minimum speed.
inline CPump one_trim_pump(bool with_power)
{
    tdr::pump_catalog::pumps::catalog_speeds speeds;
    speeds.synch = speeds.test = speeds.max = rpm_to_speed(1750);
    auto container = std::make_shared<tdr::pump_catalog::pumps::diameter_curve_container>(speeds);
    pump_hydraulics h;
    h.Curves.push_back(
        at_speed(std::make_shared<DiameterCurveType>(inches(10), 1750u, false, ""), 1750.0 / 3550.0, with_power));
    container->set_hydraulics(h);
    CPump pump;
    pump.set_curves(container);
    return pump;
}

inline options speed_options(unsigned rpm)
{
    options o;
    o.curve = std::make_shared<SpeedCurveType>(rpm, inches(10), false, "");
    return o;
}

inline options trim_options(unsigned rpm)
{
    options o;
    o.curve = std::make_shared<DiameterCurveType>(inches(10), rpm, false, "");
    return o;
}

// Head in ft of the pump configured at a speed, at a flow in US gpm; negative when none.
inline double configured_head(const CPump& pump, options o, unsigned rpm, double flow_gpm)
{
    dynamic_cast<speed_basis&>(*o.curve).set_rpm(rpm);
    const auto head = pump.configure(o).curve.head_at(gpm(flow_gpm), false, false);
    return head ? head->value_in(8) : -1.0;
}

} // namespace speed_test_pumps

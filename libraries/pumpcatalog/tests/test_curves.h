/*
 * Turns plain numbers into curve points, iso points and whole curves, so that tests can state
 * their data as short tables. Values are taken as SI and wrapped by Q, H and P; the US variant
 * converts to base units first and then takes the same path through point.
 */
#pragma once
// Small curves the tests share.

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/iso_point.h>
#include <tdr/pumpcatalog/calcs/performance_curve.h>

#include <initializer_list>

namespace pumpcatalog_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::calcs;

inline flow_quantity Q(double v) { return si<flow_quantity>(v); }
inline length_quantity H(double v) { return si<length_quantity>(v); }
inline power_quantity P(double v) { return si<power_quantity>(v); }

// An absent power is passed on as absent, because an empty optional must not be dereferenced.
inline curve_point point(double flow, double head, boost::optional<double> eff = boost::none,
                         boost::optional<double> power = boost::none)
{
    return curve_point(Q(flow), H(head), eff, power ? boost::optional<power_quantity>(P(*power)) : boost::none,
                       boost::none, boost::none, boost::none, boost::none, boost::none, boost::none, boost::none,
                       boost::none, boost::none);
}

inline IsoPoint iso(double eff, double flow, double head)
{
    IsoPoint p;
    p.Eff = eff;
    p.Flo = Q(flow);
    p.Head = H(head);
    return p;
}

// Trailing members may be left out: {0, 50} has neither efficiency nor power, while a power
// without an efficiency needs an explicit boost::none.
struct row {
    double flow, head;
    boost::optional<double> eff, power;
};

inline performance_curve curve_of(std::initializer_list<row> rows)
{
    performance_curve c;
    for (const auto& r : rows) c.push_back(point(r.flow, r.head, r.eff, r.power));
    return c;
}

// The same in US gpm, ft and percent.
inline performance_curve curve_in_us_units(std::initializer_list<row> rows)
{
    // Efficiency is a percentage in both systems and passes through unconverted.
    performance_curve c;
    for (const auto& r : rows)
        c.push_back(point(tdr::units::gpm.to_base(r.flow), tdr::units::ft.to_base(r.head), r.eff,
                          r.power ? boost::optional<double>(tdr::units::hp_elec.to_base(*r.power)) : boost::none));
    return c;
}

} // namespace pumpcatalog_test

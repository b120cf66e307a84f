#include "../search/speed_test_pumps.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace iso_configured_curve_test {

using namespace speed_test_pumps;

namespace {

constexpr double kRatio = 1750.0 / 3550.0;

// A published curve at 1750 rpm of a 10 in impeller cut to `diameter` inches.
performance_curve trim_curve(double diameter)
{
    const double d = diameter / 10.0;
    performance_curve c(std::make_shared<DiameterCurveType>(inches(diameter), 1750u, false, ""), 0, {});
    for (const auto& r : full_speed)
        c.push_back(point(tdr::units::gpm.to_base(r.gpm * kRatio * d), tdr::units::ft.to_base(r.ft * kRatio * kRatio * d * d),
                          r.eff));
    return c;
}

struct gpm_ft {
    double gpm, ft;
};

// A stored straight iso line through the points of one efficiency on both curves, lengthened by a
// quarter at either end.
tdr::pump_catalog::IsoCurve straight_line(double efficiency, gpm_ft small, gpm_ft large)
{
    tdr::pump_catalog::IsoCurve line;
    line.iso_value = efficiency;
    line.iso_curve_type = 0;
    for (double t : {-0.25, 1.25}) {
        tdr::pump_catalog::IsoPoint p;
        p.Eff = efficiency;
        p.Flo = Q(tdr::units::gpm.to_base(small.gpm + t * (large.gpm - small.gpm)));
        p.Head = H(tdr::units::ft.to_base(small.ft + t * (large.ft - small.ft)));
        line.curve_points.push_back(p);
    }
    return line;
}

gpm_ft at(double diameter, std::size_t index)
{
    const double d = diameter / 10.0;
    return {full_speed[index].gpm * kRatio * d, full_speed[index].ft * kRatio * kRatio * d * d};
}

// The large impeller's end of a stored line: off its published point, so that a plain blend of the
// two published points misses the line.
gpm_ft bent(gpm_ft p) { return {p.gpm + 10.0, p.ft - 3.0}; }

CPump two_trim_pump(bool allow_iso_efficiency)
{
    tdr::pump_catalog::pumps::catalog_speeds speeds;
    speeds.synch = speeds.test = speeds.max = rpm_to_speed(1750);
    auto container = std::make_shared<tdr::pump_catalog::pumps::diameter_curve_container>(speeds);
    pump_hydraulics h;
    h.Curves = {trim_curve(10), trim_curve(8)};
    // Lines from the 40 % and 60 % points of the published curves.
    h.IsoEfficiencyCurves = {straight_line(40, at(8, 1), bent(at(10, 1))),
                             straight_line(60, at(8, 2), bent(at(10, 2)))};
    container->set_hydraulics(h);
    CPump pump;
    pump.set_curves(container);
    auto flags = pump.get_pump_flags();
    flags.allow_iso_efficiency = allow_iso_efficiency;
    pump.set_pump_flags(flags);
    return pump;
}

// The configured curve's point of exactly this efficiency, in gpm and ft.
boost::optional<gpm_ft> point_of(const performance_curve& curve, double efficiency)
{
    const auto& pts = curve.points();
    const auto it = std::find_if(pts.begin(), pts.end(), [&](const curve_point& p) {
        return p.efficiency() && *p.efficiency() == efficiency;
    });
    if (it == pts.end()) return boost::none;
    return gpm_ft{to_gpm(it->flow()), to_ft(it->head())};
}

// Head of the straight line through the two points at a flow.
double line_head(gpm_ft a, gpm_ft b, double gpm) { return a.ft + (gpm - a.gpm) * (b.ft - a.ft) / (b.gpm - a.gpm); }

} // namespace

TEST(IsoConfiguredCurve, AnIntermediateTrimGetsPointsWhereItCrossesTheStoredLines)
{
    options o;
    o.curve = std::make_shared<DiameterCurveType>(inches(9), 1750u, false, "");
    const auto configured = two_trim_pump(true).configure(o).curve;
    for (std::size_t index : {1u, 2u}) {
        const double efficiency = full_speed[index].eff;
        const auto p = point_of(configured, efficiency);
        ASSERT_TRUE(p) << efficiency;
        // On the stored line, between the ends it has on the two published curves.
        EXPECT_NEAR(p->ft, line_head(at(8, index), bent(at(10, index)), p->gpm), 1e-6) << efficiency;
        EXPECT_GT(p->gpm, at(8, index).gpm) << efficiency;
        EXPECT_LT(p->gpm, bent(at(10, index)).gpm) << efficiency;
    }

    // Without the pump's permission, or without iso lines, the blend is a plain one whose points
    // keep the catalog's pairing and miss the lines.
    const auto plain = two_trim_pump(false).configure(o).curve;
    const auto without_iso = two_trim_pump(true).configure_without_transforms(o).curve;
    for (const auto* curve : {&plain, &without_iso}) {
        const auto p = point_of(*curve, 60.0);
        ASSERT_TRUE(p);
        EXPECT_GT(std::abs(p->ft - line_head(at(8, 2), bent(at(10, 2)), p->gpm)), 0.1);
    }
}

} // namespace iso_configured_curve_test

/*
 * Checks where a configured pump runs, and which rule decides it: the system curve crossing, the
 * curve at the design flow, the design point itself for circulators, or the spline crossing for
 * motor slip. Most cases call calculate_operating_point through a helper with a 20 ft static head;
 * the later ones enter through a pump or a selection, which supply the mode, flags and design
 * point. A small three-curve pump, built from one base table by the affinity laws, allows results
 * to be checked by independent arithmetic.
 */
#include "../test_curves.h"
#include "us_units.h"

#include <tdr/pumpcatalog/calcs/duty_point.h>
#include <tdr/pumpcatalog/calcs/operating_point.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/search/criteria_calcs.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include <gtest/gtest.h>

#include <cmath>

namespace operating_point_test {

using namespace pumpcatalog_test;
using namespace us_units;
using tdr::pump_catalog::catalog::catalog_flags;
using tdr::pump_catalog::pumps::pump_flags;

namespace {

// Heads fall from 80 to 20 ft; power and efficiency on every point.
const performance_curve falling = curve_in_us_units({{0, 80, 0.0, 2.0},
                                            {50, 78, 40.0, 2.5},
                                            {100, 70, 60.0, 3.0},
                                            {150, 50, 65.0, 3.4},
                                            {200, 20, 50.0, 3.6}});

// The curve serves both as the configured curve and as the only entry of the hydraulics list, so
// no scaling or trimming comes between the table and the result.
configured_hydraulics configured(const performance_curve& curve)
{
    pump_hydraulics h;
    h.Curves.push_back(curve);
    return configured_hydraulics(curve, h);
}

// Takes flow before head and fixes the static head at 20 ft. A zero flow or head means that
// coordinate is not given. The defaults stand for an ordinary pump without options, run on the
// falling curve.
boost::optional<curve_point> at(double flow, double head, int mode = 0, pump_flags flags = pump_flags(),
                                boost::optional<bool> option = boost::none, catalog_flags cf = catalog_flags(),
                                const performance_curve& curve = falling)
{
    return calculate_operating_point(mode, flags, configured(curve), curve, no_fluid, option, ft(20), gpm(flow),
                                     ft(head), cf);
}

// --- a three-curve pump published at 10, 9 and 8 in, 1750 rpm ---

struct base_row {
    double gpm, ft, eff;
};
const base_row base[] = {{0, 100, 0}, {100, 97, 45}, {200, 90, 68}, {300, 78, 78}, {400, 60, 74}, {500, 35, 60}};

// Affinity laws: flow with the ratio, head with its square.
double scaled_flow(const base_row& r, double ratio) { return r.gpm * ratio; }
double scaled_head(const base_row& r, double ratio) { return r.ft * ratio * ratio; }

// The base table is the 10 in curve. At 9 in the row (300, 78) becomes 270 gpm and 78 * 0.81 =
// 63.18 ft, with the efficiency kept as it is.
performance_curve published(double inches)
{
    performance_curve c(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, inches), 1750u, false, ""), 0, {});
    for (const auto& r : base) {
        const double d = inches / 10.0;
        c.push_back(point(tdr::units::gpm.to_base(scaled_flow(r, d)), tdr::units::ft.to_base(scaled_head(r, d)),
                          r.eff));
    }
    return c;
}

// All three catalog speeds are 1750 rpm, equal to the speed of the published curves. The container
// gets its hydraulics before the pump takes it over.
CPump three_curve_pump()
{
    tdr::pump_catalog::pumps::catalog_speeds speeds;
    speeds.synch = speeds.test = speeds.max = rpm_to_speed(1750);
    auto container = std::make_shared<tdr::pump_catalog::pumps::diameter_curve_container>(speeds);
    pump_hydraulics h;
    for (double d : {10.0, 9.0, 8.0}) h.Curves.push_back(published(d));
    container->set_hydraulics(h);
    CPump pump;
    pump.set_curves(container);
    return pump;
}

// The pump at a trim and speed, as configuring it builds the curve.
configured_hydraulics configure(const CPump& pump, double inches, unsigned rpm)
{
    const DiameterCurveType basis(UnitValue<LENGTH>(4, inches), rpm, false, "");
    const auto& container = pump.get_curves();
    // Scaling comes first because the new curve is generated from the scaled list, and the same
    // list goes into the result. h may therefore be moved from only in the return, once
    // generate_curve has read it.
    pump_hydraulics h = container.scaled_hydraulics(basis, pump.get_hydraulics(), 1.6);
    performance_curve curve = container.generate_curve(basis, h, {}, 1.6, false);
    return configured_hydraulics(std::move(curve), std::move(h));
}

} // namespace

// The configured trim and speed both lie off the published data, so speed scaling and trim
// interpolation are tested together with the crossing. The crossing falls between the rows of 300
// and 400 gpm, near 254 gpm and 46 ft.
TEST(OperatingPoint, TrimmedPumpRunsWhereItsCurveMeetsTheSystemCurve)
{
    const CPump pump = three_curve_pump();
    const configured_hydraulics ch = configure(pump, 9.5, 1450);

    const double static_ft = 15, design_gpm = 250, design_ft = 45;
    const auto p = calculate_operating_point(0, pump.get_pump_flags(), ch, ch.curve, no_fluid, boost::none,
                                             ft(static_ft), gpm(design_gpm), ft(design_ft), catalog_flags());
    ASSERT_TRUE(p);

    // Independently: the 10 and 9 in curves taken to 1450 rpm by the affinity laws, halfway
    // between them for 9.5 in, straight between points, crossed with the system parabola.
    const double s = 1450.0 / 1750.0;
    std::vector<double> qs, hs;
    // Halfway is taken between matching rows of the two curves, averaging flow and head
    // separately, not between heads at an equal flow.
    for (const auto& r : base) {
        qs.push_back((scaled_flow(r, 1.0 * s) + scaled_flow(r, 0.9 * s)) / 2);
        hs.push_back((scaled_head(r, 1.0 * s) + scaled_head(r, 0.9 * s)) / 2);
    }
    // Finds the first segment whose end is not below q and interpolates in it; the index stops at
    // the last point, so a flow at the very end still has a segment.
    auto curve_head = [&](double q) {
        std::size_t i = 1;
        while (i + 1 < qs.size() && qs[i] < q) ++i;
        return hs[i - 1] + (hs[i] - hs[i - 1]) * (q - qs[i - 1]) / (qs[i] - qs[i - 1]);
    };
    const double k = (design_ft - static_ft) / (design_gpm * design_gpm);
    auto excess = [&](double q) { return curve_head(q) - (static_ft + k * q * q); };
    double lo = 0, hi = qs.back();
    ASSERT_GT(excess(lo), 0);
    ASSERT_LT(excess(hi), 0);
    // Bisection: lo stays where the pump has head to spare and hi where it does not, as the two
    // assertions above establish. The conditional picks which bound the midpoint replaces, and 200
    // halvings exhaust double precision.
    for (int i = 0; i < 200; ++i) (excess((lo + hi) / 2) > 0 ? lo : hi) = (lo + hi) / 2;
    const double q = (lo + hi) / 2;

    EXPECT_NEAR(to_gpm(p->flow()) / q, 1.0, 1e-6);
    EXPECT_NEAR(to_ft(p->head()) / curve_head(q), 1.0, 1e-6);
    EXPECT_NEAR(to_ft(p->head()) / (static_ft + k * q * q), 1.0, 1e-6);
    ASSERT_TRUE(p->efficiency());
    EXPECT_GT(*p->efficiency(), 60);
}

TEST(OperatingPoint, MissingDesignCoordinateComesFromTheCurve)
{
    // 50 ft lies at 150 gpm: the system curve through (150, 50) from 20 ft meets the curve there.
    const auto from_head = at(0, 50);
    ASSERT_TRUE(from_head);
    // The unit table's gpm and the run-time one differ in the eighth digit.
    EXPECT_NEAR(to_gpm(from_head->flow()), 150, 1e-4);
    EXPECT_NEAR(to_ft(from_head->head()), 50, 1e-4);

    // The curve gives 70 ft at 100 gpm, so the system curve is drawn through a point already on
    // the pump curve and crosses it right there.
    const auto from_flow = at(100, 0);
    ASSERT_TRUE(from_flow);
    EXPECT_NEAR(to_gpm(from_flow->flow()), 100, 1e-4);
    EXPECT_NEAR(to_ft(from_flow->head()), 70, 1e-4);

    struct Case {
        const char* what;
        double flow, head;
    };
    // A missing coordinate cannot be filled in when the given one is off the curve: 90 ft exceeds
    // the 80 ft shutoff, and 250 gpm passes the end at 200.
    const Case none[] = {{"head above shutoff", 0, 90}, {"flow beyond the curve", 250, 0}, {"both zero", 0, 0}};
    for (const auto& c : none) EXPECT_FALSE(at(c.flow, c.head)) << c.what;
}

// The option has three states: unset defers to the catalog flag, while true or false decides
// alone. The crossing is on the segment 110 - 0.4q and comes to about 108.1 gpm, far enough from
// the design flow of 100 to tell the two rules apart.
TEST(OperatingPoint, DesignFlowOptionOverridesTheCatalogFlag)
{
    catalog_flags at_flow;
    at_flow.set_calc_duty_point_at_design_flow(true);
    struct Case {
        const char* what;
        boost::optional<bool> option;
        catalog_flags flags;
        double flow;
    };
    const double crossing = (-0.4 + std::sqrt(0.16 + 4 * 0.004 * 90)) / (2 * 0.004);
    const Case cases[] = {{"neither", boost::none, catalog_flags(), crossing},
                          {"catalog", boost::none, at_flow, 100},
                          {"option on", true, catalog_flags(), 100},
                          {"option off beats catalog", false, at_flow, crossing}};
    for (const auto& c : cases) {
        const auto p = at(100, 60, 0, pump_flags(), c.option, c.flags);
        ASSERT_TRUE(p) << c.what;
        EXPECT_NEAR(to_gpm(p->flow()), c.flow, 1e-6) << c.what;
    }
}

// The curve has 62 ft at 120 gpm, so getting 45 ft back shows that the design point is returned
// without consulting the curve's head.
TEST(OperatingPoint, CirculatorsRunAtTheDesignPoint)
{
    for (int mode : {1, 2, 3, 7}) {
        const auto p = at(120, 45, mode);
        ASSERT_TRUE(p) << mode;
        EXPECT_NEAR(to_gpm(p->flow()), 120, 1e-9) << mode;
        EXPECT_NEAR(to_ft(p->head()), 45, 1e-9) << mode;
        EXPECT_FALSE(p->npshr()) << mode;
        EXPECT_FALSE(p->speed()) << mode;
        // Only mode 3 reads the curve, at the design flow: efficiency 60 + 0.4 * 5 = 62 and power
        // 3.0 + 0.4 * 0.4 = 3.16 hp.
        if (mode == 3) {
            ASSERT_TRUE(p->power());
            ASSERT_TRUE(p->efficiency());
            EXPECT_NEAR(*p->efficiency(), 62, 1e-6);
            EXPECT_NEAR(tdr::units::hp_elec.from_base(p->power()->value()), 3.16, 1e-6);
        } else {
            EXPECT_FALSE(p->power()) << mode;
            EXPECT_FALSE(p->efficiency()) << mode;
        }
    }
    // Fixed speed beyond the curve: the point stays, without curve values.
    const auto beyond = at(260, 45, 3);
    ASSERT_TRUE(beyond);
    EXPECT_FALSE(beyond->power());
}

// The flag must lead to exactly the point motor_slip_duty_point returns. The second comparison
// matters because a flag without effect would still give a plausible point.
TEST(OperatingPoint, MotorSlipTakesTheSplineCrossing)
{
    pump_flags slip;
    slip.motor_slip = true;
    const auto p = at(100, 60, 0, slip);
    const auto expected = motor_slip_duty_point(no_fluid, gpm(100), ft(60), ft(20), falling);
    ASSERT_TRUE(p);
    ASSERT_TRUE(expected);
    EXPECT_EQ(*p, *expected);
    // Not the straight-segment crossing.
    EXPECT_NE(*p, *at(100, 60));
}

// The speed comes from the basis of the configured curve, here 1450 rpm, not from the pump's
// catalog speed of 1750. A curve without a basis therefore yields a point without speed, though
// the same pump is passed. A flow beyond the curve gives no point.
TEST(OperatingPoint, AtFlowCarriesTheSpeedOfASpeedBasis)
{
    const CPump pump = three_curve_pump();
    const configured_hydraulics ch = configure(pump, 9.5, 1450);
    const auto p = operating_point_at_flow(gpm(150), pump, no_fluid, ch);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->speed());
    EXPECT_EQ(speed_to_rpm(*p->speed()), 1450u);
    EXPECT_NEAR(to_gpm(p->flow()), 150, 1e-9);

    const auto plain = operating_point_at_flow(gpm(150), pump, no_fluid, configured(falling));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->speed());
    EXPECT_FALSE(operating_point_at_flow(gpm(400), pump, no_fluid, configured(falling)));
}

TEST(OperatingPoint, PumpAndCriteriaSupplyModeFlagsAndDesignPoint)
{
    CPump pump = three_curve_pump();
    const configured_hydraulics ch = configured(falling);
    const auto ordinary = get_operating_point(pump, ch, falling, no_fluid, boost::none, ft(20), gpm(100), ft(60),
                                              catalog_flags());
    ASSERT_TRUE(ordinary);
    EXPECT_NEAR(to_gpm(ordinary->flow()), (-0.4 + std::sqrt(0.16 + 4 * 0.004 * 90)) / (2 * 0.004), 1e-6);

    // The mode is read from the pump at the call, so the same curve and design point now return
    // (100, 60) unchanged instead of the crossing.
    pump.circulator_mode = CPump::constant_pressure;
    const auto circulator = get_operating_point(pump, ch, falling, no_fluid, boost::none, ft(20), gpm(100), ft(60),
                                                catalog_flags());
    ASSERT_TRUE(circulator);
    EXPECT_NEAR(to_gpm(circulator->flow()), 100, 1e-9);
    EXPECT_NEAR(to_ft(circulator->head()), 60, 1e-9);

    // The mode must be put back before the pump is used again, or the comparison with the ordinary
    // point below would fail.
    pump.circulator_mode = CPump::no_circulator;
    CPumpSelection criteria;
    criteria.set_design_point_criteria(100, 60, -1, 0, -1);
    criteria.set_static_head(ft(20));
    const auto selected = get_operating_point_for_selection(pump, ch, falling, criteria, catalog_flags());
    ASSERT_TRUE(selected);
    EXPECT_EQ(*selected, *ordinary);

    // Without a design point the criteria give zeros, and there is no point.
    CPumpSelection empty;
    EXPECT_FALSE(get_operating_point_for_selection(pump, ch, falling, empty, catalog_flags()));
}

} // namespace operating_point_test

/*
 * Tests how a pump curve measured with one motor is converted to the speed of another motor. For
 * each point the new speed depends on the load and the load on the speed, so the adjustment
 * repeats until the power settles within a tolerance, then rescales flow, head, NPSH and power by
 * the speed ratio. Small motor tables supply speed and input power against output power. The last
 * test covers the related step that rebuilds efficiencies from the powers at a given density.
 */
#include "../test_curves.h"

#include <tdr/pumpcatalog/calcs/transforms/adjust_pump_curve_transform.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace motor_slip_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::calcs::transforms;

namespace {

// Speeds are stored in revolutions per second, while the tables and hand values here are in rpm.
double rps(double rpm) { return rpm / 60.0; }

struct motor_row {
    double output_kw, input_kw, rpm;
};

// Rows are given in kW and rpm and stored in watts and revolutions per second; they are listed by
// rising output.
motor_curve motor(std::initializer_list<motor_row> rows)
{
    motor_curve m;
    for (const auto& r : rows) {
        motor_data_point p;
        p.power_output = P(r.output_kw * 1000);
        p.power_input = P(r.input_kw * 1000);
        p.motor_speed = si<speed_quantity>(rps(r.rpm));
        m.push_back(p);
    }
    return m;
}

// A motor that keeps one speed from 1 to 30 kW, taking 10 % more than it gives.
motor_curve steady(double rpm) { return motor({{1, 1.1, rpm}, {30, 33, rpm}}); }

// Test motor: 1750 rpm at 10 kW. New motor: 1760 rpm at 10 kW, losing 4 rpm per kW.
const motor_curve test_motor = motor({{5, 5.6, 1770}, {10, 11, 1750}, {15, 16.4, 1730}});
// The rows lie on the straight line S = 1800 - 4 P, for example 1800 - 4 x 15 = 1740, so a linear
// reading between rows agrees with the formula solved in the settling test.
const motor_curve new_motor = motor({{5, 5.5, 1780}, {10, 10.9, 1760}, {15, 16.3, 1740}, {20, 21.8, 1720}});

// Fills the optional columns as well, so that a test can tell a value that was cleared from one
// that was never there. The input power is 110 % of the output, the same ratio as in the steady
// motors.
curve_point full_point(double flow, double head, double kw)
{
    return curve_point(Q(flow), H(head), 70.0, P(kw * 1000), H(3.0), si<thrust_factor_quantity>(100.0),
                       si<force_quantity>(500.0), si<force_quantity>(800.0), si<speed_quantity>(rps(1750)),
                       P(kw * 1100), Q(flow), H(4.0), 65.0);
}

performance_curve one_point_curve(double kw)
{
    performance_curve c;
    c.push_back(full_point(0.01, 50, kw));
    return c;
}

} // namespace

TEST(MotorSlip, AffinityRescalingAtTheSettledSpeed)
{
    struct Case {
        double exponent, used;
    };
    // An NPSH exponent from 1.5 to 2.0 is used as given. One outside that range is replaced by
    // 1.6, not by the nearest limit: 2.5 becomes 1.6 and not 2.0.
    const Case cases[] = {{1.3, 1.6}, {2.5, 1.6}, {1.5, 1.5}, {2.0, 2.0}, {1.7, 1.7}};
    // The steady motors run at one speed whatever the load, so the ratio is fixed at about 1.0057
    // and the affinity laws can be checked without any settling.
    const double r = 1760.0 / 1750.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exponent);
        const auto points = adjust_curve_for_motor_slip(one_point_curve(10), steady(1750), steady(1760), c.exponent,
                                                        1e-12);
        ASSERT_EQ(points.size(), 1u);
        const curve_point& p = points.front();
        EXPECT_NEAR(p.flow().value(), 0.01 * r, 1e-15);
        EXPECT_NEAR(p.head().value(), 50 * r * r, 1e-12);
        EXPECT_NEAR(p.npshr()->value(), 3 * std::pow(r, c.used), 1e-12);
        EXPECT_NEAR(p.npsh_head()->value(), 4 * std::pow(r, c.used), 1e-12);
        EXPECT_NEAR(p.npsh_flow()->value(), 0.01 * r, 1e-15);
        EXPECT_NEAR(p.power()->value(), 10000 * r * r * r, 1e-9);
        EXPECT_NEAR(p.speed()->value(), rps(1760), 1e-12);
        // The new motor's input is 110 % of its output.
        ASSERT_TRUE(p.input_power());
        EXPECT_NEAR(p.input_power()->value(), 1.1 * 10000 * r * r * r, 1e-8);
        // The old efficiencies and thrusts do not hold at the new speed, so they are removed
        // rather than scaled.
        EXPECT_FALSE(p.efficiency() || p.overall_efficiency());
        EXPECT_FALSE(p.thrust_factor() || p.hydraulic_thrust() || p.total_thrust());
    }
}

TEST(MotorSlip, TheSameMotorKeepsTheCurve)
{
    performance_curve curve;
    curve.push_back(full_point(0, 60, 6));
    curve.push_back(full_point(0.01, 50, 10));
    curve.push_back(full_point(0.02, 35, 14));
    // With the same motor on both sides the ratio is exactly 1, which is why flow and head are
    // compared without a tolerance. The efficiencies are dropped even then. The loads of 6, 10 and
    // 14 kW lie within the 5 to 15 kW of the table.
    const auto points = adjust_curve_for_motor_slip(curve, test_motor, test_motor, 1.6, 1e-12);
    ASSERT_EQ(points.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(points[i].flow(), curve.get_pt(i).flow()) << i;
        EXPECT_EQ(points[i].head(), curve.get_pt(i).head()) << i;
        EXPECT_TRUE(points[i].power() == curve.get_pt(i).power()) << i;
        EXPECT_FALSE(points[i].efficiency()) << i;
    }
}

TEST(MotorSlip, SettlesWhereTheNewMotorCarriesTheLoad)
{
    // One step only: the power follows the cube of the speed ratio at the first power.
    const double r = 1760.0 / 1750.0;
    // The huge tolerance accepts the first result. The speed is therefore read at the original 10
    // kW, 1760 rpm, although the resulting 10.17 kW would already pull the motor a little lower.
    const auto first = adjust_curve_for_motor_slip(one_point_curve(10), test_motor, new_motor, 1.6,
                                                   std::numeric_limits<double>::max());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first.front().power()->value(), 10000 * r * r * r, 1e-9);
    EXPECT_NEAR(first.front().speed()->value(), rps(1760), 1e-12);

    // Settled: P = 10 kW x (S(P) / 1750)^3 with S(P) = 1800 - 4 P (P in kW), solved by bisection.
    double low = 10.0, high = 11.0;
    // The difference is negative at 10 kW and positive at 11 kW and rises in between, so there is
    // one root. It lies near 10.161 kW and 1759.36 rpm. Two hundred halvings go beyond the
    // precision of a double.
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (low + high);
        const double s = 1800.0 - 4.0 * mid;
        (mid - 10.0 * std::pow(s / 1750.0, 3) > 0 ? high : low) = mid;
    }
    const double settled_kw = 0.5 * (low + high);
    const double settled_rpm = 1800.0 - 4.0 * settled_kw;

    performance_curve curve = one_point_curve(10);
    // The transform must write the settled points back into the curve, and its own stopping
    // tolerance has to be tight enough for the 1e-11 kW check below.
    adjust_pump_curve_transform(test_motor, new_motor, density_quantity::from_value(998.2), 1.6, 1).apply(curve);
    ASSERT_EQ(curve.size(), 1u);
    const curve_point& p = curve.get_pt(0);
    EXPECT_NEAR(p.power()->value() / 1000, settled_kw, 1e-11);
    EXPECT_NEAR(p.speed()->value() * 60, settled_rpm, 1e-9);
    EXPECT_NEAR(p.flow().value(), 0.01 * settled_rpm / 1750, 1e-14);
}

TEST(MotorSlip, PointsOutsideTheMotorData)
{
    performance_curve curve;
    curve.push_back(point(0, 60));                 // no power
    curve.push_back(point(0.01, 50, 70.0, 8000));  // within both motors
    curve.push_back(point(0.02, 40, 70.0, 10000)); // within both motors
    // The test motor covers this load, as its table runs to 30 kW; the new motor's table ends at
    // 20 kW, and that alone removes the point.
    curve.push_back(point(0.03, 20, 70.0, 25000)); // beyond the new motor
    const auto points = adjust_curve_for_motor_slip(curve, steady(1750), motor({{1, 1.1, 1760}, {20, 22, 1760}}),
                                                    1.6, 1e-12);
    // The point the new motor cannot carry goes instead of falling back to zero flow.
    ASSERT_EQ(points.size(), 3u);
    // Neither motor runs at no load: the point keeps its place with power 0.
    EXPECT_EQ(points[0].flow().value(), 0.0);
    EXPECT_EQ(points[0].head().value(), 60.0);
    EXPECT_EQ(points[0].power()->value(), 0.0);
    EXPECT_NEAR(points[1].flow().value(), 0.01 * 1760 / 1750, 1e-15);
    EXPECT_NEAR(points[2].flow().value(), 0.02 * 1760 / 1750, 1e-15);
    // A point wrongly sent back to zero flow would break the rising order of flows.
    EXPECT_LT(points[1].flow(), points[2].flow());
}

TEST(MotorSlip, EfficienciesAtDensityFromBothPowers)
{
    performance_curve curve;
    curve.push_back(point(0.005, 55, 50.0, 5000)); // no input power: left out
    // The stored efficiency of 10 is deliberately wrong for these powers, so the result shows that
    // it is computed anew and not copied.
    curve_point full = point(0.01, 50, 10.0, 6000);
    full.set_input_power(P(7000));
    full.set_npshr(H(3));
    full.set_speed(si<speed_quantity>(rps(1750)));
    curve.push_back(full);
    // A basis is set so that its absence from the result means something: the derived curve keeps
    // powers and NPSHr but neither basis nor speed.
    curve.set_basis(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 10.0), 1750u, false, ""));

    const performance_curve water = efficiencies_at_density(curve);
    ASSERT_EQ(water.size(), 1u);
    EXPECT_FALSE(water.get_basis());
    const curve_point& p = water.get_pt(0);
    // Without a density argument the fluid is water at about 998.2 kg/m³. Its water power is 998.2
    // x 9.80665 x 0.01 x 50, about 4894.5 W, which is 81.575 % of 6000 W and 69.922 % of the 7000
    // W input.
    EXPECT_NEAR(*p.efficiency(), 81.575, 5e-4);
    EXPECT_NEAR(*p.overall_efficiency(), 69.922, 5e-4);
    EXPECT_TRUE(p.power() == full.power());
    EXPECT_TRUE(p.input_power() == full.input_power());
    EXPECT_TRUE(p.npshr() == full.npshr());
    EXPECT_FALSE(p.speed());

    // 1000 kg/m³: 4903.325 W of water power.
    const performance_curve heavy = efficiencies_at_density(curve, density_quantity::from_value(1000.0));
    ASSERT_EQ(heavy.size(), 1u);
    EXPECT_NEAR(*heavy.get_pt(0).efficiency(), 4903.325 / 6000 * 100, 1e-9);
    EXPECT_NEAR(*heavy.get_pt(0).overall_efficiency(), 4903.325 / 7000 * 100, 1e-9);
}

} // namespace motor_slip_test

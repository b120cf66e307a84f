/*
 * Checks the functions that derive one performance curve from another: scaling to another speed,
 * finding crossings, cutting at a power and derating efficiencies. Nearly all of them start from
 * the same four-point curve, whose power climbs from 10 to 40 kW, or from simple straight lines
 * whose crossings can be worked by hand. Scaling by a speed ratio r multiplies flow by r, head by
 * r² and power by r³. The source curve carries a basis, so a test can tell a curve handed back or
 * cut from the original from one newly made of scaled points.
 */
#include "../test_curves.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <cmath>

namespace curve_lines_test {

using namespace pumpcatalog_test;
namespace units = tdr::units;

namespace {

speed_quantity rpm(double v) { return si<speed_quantity>(units::rpm.to_base(v)); }

// Flows in m³/s, heads in m, powers in kW; every point at the given speed.
performance_curve powered(std::initializer_list<row> rows, boost::optional<double> speed_rpm = 2900.0)
{
    // The basis given here is what the get_basis checks look for in the results.
    performance_curve c(std::make_shared<SpeedCurveType>(2900u, UnitValue<LENGTH>(1, 10.0), false, ""), 0, {});
    for (const auto& r : rows) {
        // Powers are listed in kW but stored in watts; a row without a power leaves the point
        // without one.
        auto p = point(r.flow, r.head, r.eff, r.power ? boost::optional<double>(*r.power * 1000.0) : boost::none);
        if (speed_rpm) p.set_speed(rpm(*speed_rpm));
        c.push_back(p);
    }
    return c;
}

performance_curve four_points(boost::optional<double> speed_rpm = 2900.0)
{
    return powered({{0.0, 40, 0.0, 10.0}, {0.01, 38, 60.0, 20.0}, {0.02, 33, 75.0, 30.0}, {0.03, 25, 70.0, 40.0}},
                   speed_rpm);
}

// A point without power shows up as -1, which no real row uses, so gaps are visible in a
// comparison.
std::vector<double> powers_kw(const performance_curve& c)
{
    std::vector<double> v;
    for (const auto& p : c.points()) v.push_back(p.power() ? p.power()->value() / 1000.0 : -1.0);
    return v;
}

} // namespace

TEST(CurveNormalisation, SlowerPointsAreScaledToTheHighestSpeed)
{
    performance_curve c = four_points();
    // Only this point runs at half speed, so the ratio to the highest speed is 2: head 40 · 4 =
    // 160 m and power 10 · 8 = 80 kW.
    c.points()[0].set_speed(rpm(1450));
    c.points()[0].set_npshr(si<length_quantity>(2.0));
    // NPSHr is expected to grow by 2 to the power 1.6 for both arguments, so 0.0 must act like 1.6
    // here.
    for (const double exponent : {0.0, 1.6}) {
        const auto n = get_normalized_curve_at_max_speed(c, exponent);
        ASSERT_EQ(n.size(), 4u);
        const auto& p = n.get_pt(0);
        EXPECT_DOUBLE_EQ(p.head().value(), 160.0);
        EXPECT_DOUBLE_EQ(p.power()->value(), 80000.0);
        EXPECT_DOUBLE_EQ(p.npshr()->value(), 2.0 * std::pow(2.0, 1.6));
        EXPECT_NEAR(*p.speed_rpm(), 2900.0, 1e-9);
        EXPECT_EQ(n.get_pt(3), c.get_pt(3));
        // The new curve holds points only.
        EXPECT_FALSE(n.get_basis());
        EXPECT_EQ(n.get_spline_type(), 0);
    }
}

TEST(CurveNormalisation, CurvesWithoutSpeedsOnEveryPointComeBackUnchanged)
{
    // The capture has to exist before the calls whose messages it checks.
    tdr::testing::log_capture log;
    const auto none = four_points(boost::none);
    EXPECT_EQ(get_normalized_curve_at_max_speed(none, 1.6), none);
    EXPECT_FALSE(log.contains("speeds missing"));

    auto some = four_points();
    // One missing speed among four is enough to stop the scaling. Unlike a curve with no speeds at
    // all, this mixed case also logs a message.
    some.points()[2].set_speed(boost::none);
    const auto result = get_normalized_curve_at_max_speed(some, 1.6);
    EXPECT_EQ(result, some);
    ASSERT_TRUE(result.get_basis());
    const std::string text = log.text();
    const std::string message = "get_normalized_curve_at_max_speed() called with speeds missing for all points on "
                                "input curve. Returning original curve.";
    const auto at = text.find(message);
    ASSERT_NE(at, std::string::npos);
    // Searching again from just past the first match shows that the message was logged once only.
    EXPECT_EQ(text.find(message, at + 1), std::string::npos);
}

TEST(CurveIntersections, CrossingsAlongTheFirstCurveAndTheCutThere)
{
    const auto falling = curve_of({{0, 10}, {2, 8}, {4, 6}, {6, 4}, {8, 2}, {10, 0}});
    const auto rising = curve_of({{0, 0}, {10, 10}});
    // The lines h = 10 - q and h = q meet at (5, 5), between the knots at flows 4 and 6, so the
    // point has to be interpolated.
    const auto x = find_curve_intersections(falling, rising);
    ASSERT_EQ(x.size(), 1u);
    EXPECT_DOUBLE_EQ(x[0].flow().value(), 5.0);
    EXPECT_DOUBLE_EQ(x[0].head().value(), 5.0);
    EXPECT_FALSE(x[0].efficiency());

    // A zigzag crosses the falling line three times; listed along the zigzag.
    const auto zigzag = curve_of({{0, 4}, {4, 8}, {6, 2}, {9, 3}});
    // The crossings lie at flows 3, 5 and 7.5, one on each stretch of the zigzag.
    const auto along = find_curve_intersections(zigzag, falling);
    ASSERT_EQ(along.size(), 3u);
    EXPECT_LT(along[0].flow(), along[1].flow());
    EXPECT_LT(along[1].flow(), along[2].flow());
    EXPECT_DOUBLE_EQ(along[0].flow().value(), 3.0);

    // The points at flows 0, 2 and 4 remain and the crossing at 5 becomes the new last point.
    const auto cut = cut_curve_at_intersection(falling, rising);
    ASSERT_EQ(cut.size(), 4u);
    EXPECT_DOUBLE_EQ(cut.get_pt(2).flow().value(), 4.0);
    EXPECT_DOUBLE_EQ(cut.get_pt(3).flow().value(), 5.0);

    // No crossing, or a first point already at the crossing: A as it is.
    EXPECT_EQ(cut_curve_at_intersection(falling, curve_of({{0, 20}, {10, 20}})), falling);
    const auto late = curve_of({{5, 5}, {10, 0}});
    EXPECT_EQ(cut_curve_at_intersection(late, rising), late);
}

TEST(CurvePowerLimits, FindAndCutAtAPower)
{
    const auto c = four_points();
    EXPECT_FALSE(find_point_at_power(c, P(0)));
    // A point matches within a small tolerance: 0.5 W away from the 20 kW point is found, 1.5 W
    // away is not.
    ASSERT_TRUE(find_point_at_power(c, P(20000.5)));
    EXPECT_EQ(*find_point_at_power(c, P(20000.5)), c.get_pt(1));
    EXPECT_FALSE(find_point_at_power(c, P(20001.5)));

    struct Case {
        double limit_kw;
        std::vector<double> kept;
    };
    // The cut keeps the first point beyond the limit, so 25 kW still includes the 30 kW point. At
    // 20.0005 kW the 20 kW point counts as a match and ends the curve. A limit below the first
    // point's power gives an empty curve.
    const Case cases[] = {{25, {10, 20, 30}}, {0, {}}, {50, {10, 20, 30, 40}}, {5, {}}, {20.0005, {10, 20}}};
    for (const auto& k : cases) EXPECT_EQ(powers_kw(cut_curve_at_power(c, P(k.limit_kw * 1000))), k.kept) << k.limit_kw;
}

TEST(CurveSpeedLines, ControlLineEndsWhereTheScaledCurveReachesTheLimit)
{
    const auto c = four_points();
    // A power limit of 0 means no line is made and the given curve comes back.
    EXPECT_EQ(scale_curve_to_speed_ratio(c, 0.9, P(0)), c);

    const auto line = scale_curve_to_speed_ratio(c, 0.9, P(25000));
    ASSERT_EQ(line.size(), 4u);
    // Power scales by 0.9³ = 0.729, giving 7.29, 14.58 and 21.87 kW for the first three points.
    // The fourth would reach 29.16 kW, above the 25 kW limit, so a computed end point takes its
    // place.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(line.get_pt(i).flow().value(), c.get_pt(i).flow().value() * 0.9, 1e-12) << i;
        EXPECT_NEAR(line.get_pt(i).power()->value(), c.get_pt(i).power()->value() * 0.729, 1e-6) << i;
    }
    // The last point lies on both the given curve's and the scaled curve's last segments.
    const auto& end = line.get_pt(3);
    const double q = end.flow().value(), h = end.head().value();
    EXPECT_NEAR(h, 33 + (q - 0.02) * (25 - 33) / 0.01, 1e-9);
    EXPECT_NEAR(h, 33 * 0.81 + (q - 0.018) * (25 - 33) * 0.81 / 0.009, 1e-9);
    EXPECT_EQ(*end.efficiency(), 0.0);
    EXPECT_EQ(end.power()->value(), 30000.0);
    EXPECT_FALSE(end.npshr());

    // A pair without power is passed over.
    auto gap = c;
    gap.points()[1].set_power(boost::none);
    // The limit of 100 kW lies above every power on the curve, so the limit does not shorten this
    // line.
    EXPECT_EQ(scale_curve_to_speed_ratio(gap, 0.9, P(100000)).size(), 3u);
}

TEST(CurveSpeedLines, ConstantPowerLineAtTheCurvesOwnOrAnotherSpeed)
{
    // 2899.6 rpm counts as 2900, so asking for 2900 returns the points unscaled and with their
    // basis. Here the cut stops at the last point within the limit, 20 kW, unlike
    // cut_curve_at_power.
    const auto c = four_points(2899.6);
    const auto own = curve_at_speed_up_to_power(c, 2900, P(25000));
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own.get_pt(1), c.get_pt(1));
    EXPECT_TRUE(own.get_basis());

    const auto half = curve_at_speed_up_to_power(c, 1450, P(25000));
    ASSERT_EQ(half.size(), 4u);
    // The ratio uses the curve's actual 2899.6 rpm, not the rounded 2900. The highest power falls
    // to about 5 kW, so all four points stay under the limit.
    const double r = 1450 / 2899.6;
    EXPECT_NEAR(half.get_pt(3).flow().value(), 0.03 * r, 1e-12);
    EXPECT_NEAR(half.get_pt(3).power()->value(), 40000 * r * r * r, 1e-6);
    EXPECT_FALSE(half.get_basis());
}

TEST(CurveDerating, EfficienciesScaledAndShutoffZeroed)
{
    auto c = four_points();
    c.points()[0].set_efficiency(boost::none);
    c.points()[1].set_overall_efficiency(50.0);
    // A derating of 5 is in percent, a factor of 0.95: 60 becomes 57 and an overall 50 becomes
    // 47.5. The shutoff point gets 0 for both efficiencies even where none was set, while a later
    // point without an overall efficiency stays without one.
    const auto d = derate_efficiencies(c, 5);
    EXPECT_EQ(*d.get_pt(0).efficiency(), 0.0);
    EXPECT_EQ(*d.get_pt(0).overall_efficiency(), 0.0);
    EXPECT_DOUBLE_EQ(*d.get_pt(1).efficiency(), 57.0);
    EXPECT_DOUBLE_EQ(*d.get_pt(1).overall_efficiency(), 47.5);
    EXPECT_FALSE(d.get_pt(2).overall_efficiency());
    EXPECT_DOUBLE_EQ(*d.get_pt(3).efficiency(), 66.5);
    EXPECT_EQ(d.get_pt(1).power()->value(), c.get_pt(1).power()->value());
}

} // namespace curve_lines_test

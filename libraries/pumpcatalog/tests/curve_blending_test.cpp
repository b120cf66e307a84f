#include "test_curves.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/curve_blending.h>
#include <tdr/pumpcatalog/graphing/iso_line.h>
#include <tdr/tdrgraph/curve.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace curve_blending_test {

using namespace pumpcatalog_test;

namespace {

// Flow in gpm / 1000 so that scales near 1 weigh both columns alike.
performance_curve parabola(double shutoff_head, double end_flow, int points, double ratio = 1.0)
{
    performance_curve c(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 10.0 * ratio), 1750u, false, ""),
                        0, {});
    for (int i = 0; i < points; ++i) {
        const double q = end_flow * i / (points - 1);
        const double h = shutoff_head * (1.0 - 0.6 * (q / end_flow) * (q / end_flow));
        const double eff = 80.0 * 4.0 * (q / end_flow) * (1.0 - 0.8 * q / end_flow) / 1.25;
        c.push_back(point(q * ratio, h * ratio * ratio, eff));
    }
    return c;
}

double gpm_of(const performance_curve& c) { return tdr::units::gpm.from_base(c.get_pt(c.last_index()).flow().value()); }
double feet_of(const performance_curve& c) { return tdr::units::ft.from_base(c.get_pt(0).head().value()); }

} // namespace

TEST(CurveBlending, EndFractionsGiveTheSourceCurvesBack)
{
    const performance_curve a = parabola(50, 0.02, 6);
    const performance_curve b = parabola(50, 0.02, 6, 0.8);
    for (bool iso : {false, true}) {
        const auto at0 = generate_blended_curve(a, b, 0.0, gpm_of(a), feet_of(a), {}, iso, true, false, true);
        const auto at1 = generate_blended_curve(a, b, 1.0, gpm_of(a), feet_of(a), {}, iso, true, false, true);
        ASSERT_EQ(at0.size(), a.size());
        ASSERT_EQ(at1.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_NEAR(at0.get_pt(i).flow().value(), a.get_pt(i).flow().value(), 1e-12) << i;
            EXPECT_NEAR(at0.get_pt(i).head().value(), a.get_pt(i).head().value(), 1e-12) << i;
            EXPECT_NEAR(*at0.get_pt(i).efficiency(), *a.get_pt(i).efficiency(), 1e-9) << i;
            EXPECT_NEAR(at1.get_pt(i).flow().value(), b.get_pt(i).flow().value(), 1e-12) << i;
            EXPECT_NEAR(at1.get_pt(i).head().value(), b.get_pt(i).head().value(), 1e-12) << i;
        }
        // The basis is the second source's; the container stamps its own on the result.
        EXPECT_TRUE(at0.get_basis()->equals(*b.get_basis()));
    }
}

TEST(CurveBlending, GeneratedCurveLiesBetweenItsSourcesAtEveryFlow)
{
    std::mt19937 random(20261214);
    std::uniform_real_distribution<double> head(20.0, 300.0), flow(0.005, 0.2), ratio(0.6, 0.97), fraction(0.0, 1.0);
    std::uniform_int_distribution<int> count(4, 9);
    for (int round = 0; round < 200; ++round) {
        const performance_curve a = parabola(head(random), flow(random), count(random));
        const performance_curve b = parabola(a.get_pt(0).head().value(), a.get_pt(a.last_index()).flow().value(),
                                             count(random), ratio(random));
        const double t = fraction(random);
        const auto c = generate_blended_curve(a, b, t, gpm_of(a), feet_of(a), {}, false, true, false, true);
        ASSERT_GE(c.size(), 2u);
        const double common_end = std::min(a.get_pt(a.last_index()).flow(), b.get_pt(b.last_index()).flow()).value();
        for (const auto& p : c.points()) {
            if (p.flow().value() > common_end) continue;
            const double upper = a.head_at_flow(p.flow(), false, false)->value();
            const double lower = b.head_at_flow(p.flow(), false, false)->value();
            EXPECT_LE(p.head().value(), upper * (1 + 1e-9)) << "round " << round << " t " << t;
            EXPECT_GE(p.head().value(), lower * (1 - 1e-9)) << "round " << round << " t " << t;
        }
    }
}

TEST(CurveBlending, MiddleOfABlendByHand)
{
    // Two curves at the same flows, B 20 ft and 10 points of efficiency below A: each point pairs
    // with the one at its own flow, and a quarter of the way from A every value has moved a
    // quarter of the difference.
    const performance_curve a = curve_in_us_units({{0, 100, 0.0}, {100, 90, 70.0}, {200, 60, 60.0}, {300, 20, 40.0}});
    const performance_curve b = curve_in_us_units({{0, 80, 0.0}, {100, 70, 60.0}, {200, 40, 50.0}, {300, 0.5, 30.0}});
    struct Case {
        double t;
        double heads[4];
        double efficiencies[4];
    };
    const Case cases[] = {{0.5, {90, 80, 50, 10.25}, {0, 65, 55, 35}}, {0.25, {95, 85, 55, 15.125}, {0, 67.5, 57.5, 37.5}}};
    for (const Case& c : cases) {
        const auto blended = generate_blended_curve(a, b, c.t, 300, 100, {}, false, true, false, true);
        ASSERT_EQ(blended.size(), 4u) << c.t;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(tdr::units::gpm.from_base(blended.get_pt(i).flow().value()), 100.0 * i, 1e-9) << c.t;
            EXPECT_NEAR(tdr::units::ft.from_base(blended.get_pt(i).head().value()), c.heads[i], 1e-9) << c.t << " " << i;
            EXPECT_NEAR(*blended.get_pt(i).efficiency(), c.efficiencies[i], 1e-9) << c.t << " " << i;
        }
    }

    // Curves of different flows pair shutoff with shutoff and end with end: half way between
    // 50 m at no flow and 32 m, and between (0.02 m3/s, 20 m) and (0.016 m3/s, 12.8 m).
    const auto half = generate_blended_curve(parabola(50, 0.02, 6), parabola(50, 0.02, 6, 0.8), 0.5, 317, 164, {},
                                             false, true, false, true);
    EXPECT_NEAR(half.get_pt(0).head().value(), 41.0, 1e-9);
    EXPECT_NEAR(half.get_pt(half.last_index()).flow().value(), 0.018, 1e-12);
    EXPECT_NEAR(half.get_pt(half.last_index()).head().value(), 16.4, 1e-9);
}

TEST(CurveBlending, BlendedPointsCarryOnlyValuesBothSourcesHave)
{
    curve_point a = point(0.01, 40.0, 70.0, 1000.0);
    curve_point b = point(0.02, 20.0, boost::none, 2000.0);
    a.set_npshr(H(2.0));
    b.set_npshr(H(4.0));
    a.set_speed(si<speed_quantity>(30.0));
    b.set_speed(si<speed_quantity>(30.0));
    const curve_point p = blend_points(a, b, 0.25);
    EXPECT_DOUBLE_EQ(p.flow().value(), 0.0125);
    EXPECT_DOUBLE_EQ(p.head().value(), 35.0);
    EXPECT_DOUBLE_EQ(p.npshr()->value(), 2.5);
    EXPECT_DOUBLE_EQ(p.power()->value(), 1250.0);
    EXPECT_FALSE(p.efficiency());
    EXPECT_FALSE(p.speed());
}

TEST(CurveBlending, PairsByIndexByNearnessAndForTheLongerCurve)
{
    // Q has 7 points, P 5: the two extra points of Q pair with their nearest points of P.
    const performance_curve q = parabola(50, 0.03, 7);
    const performance_curve p = parabola(50, 0.03, 5, 0.9);
    const auto c = blend_curves(p, q, 0.5, gpm_of(q), feet_of(q), false, false, false);
    EXPECT_EQ(c.size(), 7u);
    EXPECT_TRUE(std::is_sorted(c.points().begin(), c.points().end(),
                               [](const curve_point& x, const curve_point& y) { return x.flow() < y.flow(); }));

    // Point 1 of Q lies nearest P's point 2; pair_first_two pairs it with P's point 1 instead.
    const performance_curve qc = curve_of({{0, 50, 0.0}, {0.021, 39, 60.0}, {0.025, 35, 80.0}, {0.03, 30, 70.0}});
    const performance_curve pc = curve_of({{0, 50, 0.0}, {0.019, 41, 10.0}, {0.021, 39, 80.0}, {0.03, 30, 70.0}});
    const auto forced = blend_curves(pc, qc, 1.0, 100.0, 100.0, false, true, false);
    EXPECT_DOUBLE_EQ(forced.get_pt(1).flow().value(), 0.019);
    // By nearness P's point 2 is taken twice (for Q's points 1 and 2, the latter as best efficiency).
    const auto nearest = blend_curves(pc, qc, 1.0, 100.0, 100.0, false, false, false);
    ASSERT_EQ(nearest.size(), 4u);
    EXPECT_DOUBLE_EQ(nearest.get_pt(1).flow().value(), 0.021);
    EXPECT_DOUBLE_EQ(nearest.get_pt(2).flow().value(), 0.021);
}

TEST(CurveBlending, UnmatchedPointsAreSkippedNotLookedUpAtMinusOne)
{
    // Q has no point with a positive flow: its later pairs have no partner.
    const performance_curve p = parabola(50, 0.02, 5);
    const performance_curve q = curve_of({{0, 45}});
    for (bool skip : {false, true}) {
        performance_curve c;
        ASSERT_NO_THROW(c = blend_curves(p, q, 0.5, 100.0, 100.0, skip, false, false)) << skip;
        EXPECT_GE(c.size(), 1u);
        EXPECT_DOUBLE_EQ(c.get_pt(0).head().value(), 47.5);
    }
}

TEST(CurveBlending, IsoLinesAddCrossingPointsOnlyForWaterPumps)
{
    const performance_curve a = parabola(50, 0.02, 6);
    const performance_curve b = parabola(50, 0.02, 6, 0.8);
    // A straight 60 % line through the middle of both curves, in gpm and feet.
    std::vector<tdr::pump_catalog::graphing::IsoPoint> ends(2);
    ends[1].x = 400.0;
    ends[1].y = 200.0;
    iso_line_list lines{std::make_shared<tdr::pump_catalog::graphing::IsoLine>(60.0, ends, 0, false)};

    const auto plain = generate_blended_curve(a, b, 0.5, gpm_of(a), feet_of(a), lines, true, false, false, true);
    const auto water = generate_blended_curve(a, b, 0.5, gpm_of(a), feet_of(a), lines, true, true, false, true);
    const auto blended = blend_curves(b, a, 0.5, gpm_of(a), feet_of(a), true, false, true);
    EXPECT_EQ(plain, blended);

    const auto& pts = water.points();
    const auto crossing = std::find_if(pts.begin(), pts.end(), [](const curve_point& p) {
        return p.efficiency() && *p.efficiency() == 60.0;
    });
    ASSERT_NE(crossing, pts.end());
    // On the chord line: head in feet is half the flow in gpm.
    EXPECT_NEAR(tdr::units::ft.from_base(crossing->head().value()), tdr::units::gpm.from_base(crossing->flow().value()) / 2, 0.05);
    EXPECT_TRUE(std::is_sorted(pts.begin(), pts.end(),
                               [](const curve_point& p, const curve_point& q) { return p.flow() < q.flow(); }));
}

TEST(CurveBlending, CleaningKeepsTheFirstOfEqualFlowsAndStopsAtZeroHead)
{
    performance_curve c = curve_of({{0.02, 30, 60.0}, {0, 50}, {0.01, 45, 50.0}, {0.02, 31, 61.0}, {0.03, 0}, {0.04, 10}});
    clean_curve_points(c);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_DOUBLE_EQ(c.get_pt(0).flow().value(), 0.0);
    EXPECT_DOUBLE_EQ(*c.get_pt(0).efficiency(), 0.0);
    EXPECT_DOUBLE_EQ(c.get_pt(0).power()->value(), 0.0);
    EXPECT_DOUBLE_EQ(c.get_pt(2).head().value(), 30.0);
}

} // namespace curve_blending_test

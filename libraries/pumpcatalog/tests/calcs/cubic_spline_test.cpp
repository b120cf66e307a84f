/*
 * Checks the cubic spline against hand-worked coefficients, the smoothness conditions at its
 * knots, and its errors for input it cannot use. Splines are built from knot lists through one
 * helper, then read back segment by segment or evaluated at a point. A segment is the cubic a +
 * b·u + c·u² + d·u³ with u measured from its left knot x, so n knots give n - 1 segments, numbered
 * from 0. The last test covers the step that subtracts a parabola from a segment.
 */
#include <tdr/pumpcatalog/calcs/cubic_spline.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace cubic_spline_test {

using namespace tdr::pump_catalog::calcs;

namespace {

cubic_spline spline_of(const std::vector<double>& xs, const std::vector<double>& ys)
{
    cubic_spline s;
    s.build(xs, ys);
    return s;
}

// Shared by several tests; being const, it cannot be rebuilt by one of them under the others.
const cubic_spline hump = spline_of({0, 1, 2}, {0, 1, 0});

} // namespace

TEST(CubicSpline, NaturalSplineThroughThreeKnots)
{
    ASSERT_EQ(hump.size(), 2u);
    // The fields run a, b, c, d, x. At u = 0.5 the first segment gives 1.5 · 0.5 - 0.5 · 0.125 =
    // 0.6875.
    const spline_set expected0{0, 1.5, 0, -0.5, 0};
    const spline_set expected1{1, 0, -1.5, 0.5, 1};
    EXPECT_EQ(hump.get_spline_set(0), expected0);
    EXPECT_EQ(hump.get_spline_set(1), expected1);
    EXPECT_DOUBLE_EQ(hump.value_at(0.5), 0.6875);
    for (double x : {0.0, 1.0, 2.0}) EXPECT_NEAR(hump.value_at(x), x == 1.0 ? 1.0 : 0.0, 1e-12) << x;
}

TEST(CubicSpline, InnerKnotsAreSmoothAndEndsAreNatural)
{
    const std::vector<double> xs{0, 0.5, 2, 3.5, 4};
    const auto s = spline_of(xs, {3, 1, 4, 1, 5});
    // Inner knot k joins segments k - 1 and k: value, slope and second derivative at the end of
    // the left one must equal those at u = 0 of the right one.
    for (std::size_t k = 1; k + 1 < xs.size(); ++k) {
        const auto left = s.get_spline_set(k - 1);
        const auto right = s.get_spline_set(k);
        const double h = xs[k] - xs[k - 1];
        EXPECT_NEAR(left.a + left.b * h + left.c * h * h + left.d * h * h * h, right.a, 1e-12) << k;
        EXPECT_NEAR(left.b + 2 * left.c * h + 3 * left.d * h * h, right.b, 1e-12) << k;
        EXPECT_NEAR(2 * left.c + 6 * left.d * h, 2 * right.c, 1e-12) << k;
    }
    EXPECT_EQ(s.get_spline_set(0).c, 0.0);
    const auto last = s.get_spline_set(3);
    EXPECT_NEAR(2 * last.c + 6 * last.d * (xs[4] - xs[3]), 0.0, 1e-12);
}

TEST(CubicSpline, StraightLineKnotsGiveLinearSegments)
{
    const auto s = spline_of({1, 2, 4, 7}, {10, 8, 4, -2});
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto seg = s.get_spline_set(i);
        EXPECT_NEAR(seg.b, -2.0, 1e-12) << i;
        EXPECT_NEAR(seg.c, 0.0, 1e-12) << i;
        EXPECT_NEAR(seg.d, 0.0, 1e-12) << i;
    }
}

TEST(CubicSpline, SearchPicksTheSegmentOfT)
{
    // Segments distinguished by evaluating each one's cubic far from its own interval.
    auto seg_value = [&](int k, double t) { return hump.value_at(t, k); };
    struct Case {
        double t;
        int segment;
    };
    const Case cases[] = {{-1.0, 0}, {0.0, 0}, {0.99, 0}, {1.0, 1}, {1.5, 1}, {2.0, 1}, {3.0, 1}};
    for (const auto& c : cases) EXPECT_EQ(hump.value_at(c.t), seg_value(c.segment, c.t)) << c.t;
    // At t = 3 the two cubics give -9 and -1, so picking the wrong segment there would change the
    // value.
    EXPECT_NE(seg_value(0, 3.0), seg_value(1, 3.0));
}

TEST(CubicSpline, RefusesWhatItCannotEvaluate)
{
    try {
        hump.get_spline_set(2);
        FAIL() << "no throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "get_spline_set out of range: 2");
    }
    EXPECT_THROW(cubic_spline().get_spline_set(0), std::out_of_range);
    EXPECT_THROW(cubic_spline().value_at(1.0), std::out_of_range);
    EXPECT_THROW(hump.value_at(1.0, 2), std::out_of_range);

    // Equal or falling knots would divide by a zero interval.
    cubic_spline s;
    EXPECT_THROW(s.build({0, 1, 1, 2}, {0, 1, 2, 3}), std::invalid_argument);
    EXPECT_THROW(s.build({0, 2, 1}, {0, 1, 2}), std::invalid_argument);
    EXPECT_THROW(s.build({0, 1, 2}, {0, 1}), std::invalid_argument);
    EXPECT_TRUE(s.empty());
    // A single knot is accepted without a throw, but it spans no interval and so yields no
    // segment.
    s.build({5}, {1});
    EXPECT_TRUE(s.empty());
}

TEST(CubicSpline, CubicCoefficientsMatchSegmentMinusParabola)
{
    const spline_set at_zero{2, 3, 5, 7, 0};
    const auto z = spline_set_cubic_coefficients(at_zero, 11, 13);
    EXPECT_EQ(z.a3, 7);
    EXPECT_EQ(z.a2, 5 - 13);
    EXPECT_EQ(z.a1, 3);
    EXPECT_EQ(z.a0, 2 - 11);

    // With x = 1.5 the powers of t - x have to be expanded: a2 = c - 3·d·x - q = 0.5 - 1.125 - 0.3
    // = -0.925.
    const spline_set shifted{2, -3, 0.5, 0.25, 1.5};
    const double p = 4, q = 0.3;
    const auto c = spline_set_cubic_coefficients(shifted, p, q);
    for (double t : {-1.0, 0.0, 1.5, 2.7, 6.0}) {
        const double u = t - shifted.x;
        const double direct = shifted.a + shifted.b * u + shifted.c * u * u + shifted.d * u * u * u - (p + q * t * t);
        EXPECT_NEAR(((c.a3 * t + c.a2) * t + c.a1) * t + c.a0, direct, 1e-12) << t;
    }
}

} // namespace cubic_spline_test

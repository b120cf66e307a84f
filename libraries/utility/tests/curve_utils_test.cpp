/*
 * Checks the functions on curves, which are lists of (x, y) points joined by straight lines:
 * lookup with slope, extrapolation past the ends, meeting points with horizontal and vertical
 * lines, and points sampled from a parabola. Each test works on small curves whose results can be
 * found by hand. Lookups return a pair of value and slope, while the interpolation and meeting
 * functions write through a reference and leave it alone when they find nothing. Failures are
 * checked by exception type and exact message through thrown_text.
 */
#include "tdr/math/curve_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace curve_utils_test {

using namespace tdr::math;

namespace {

// Rises by 10 for each unit of x, so every value inside is 10 * x.
const curve line = {{0, 0}, {10, 100}};
const int none = extrapolation_method::none;
const int constant = extrapolation_method::constant;
const int linear = extrapolation_method::linear;

// Runs f and returns the message of the named exception type, or of one derived from it. Any other
// type gives a marker text, so a comparison with the expected message checks the type as well.
template <class Exception, class F>
std::string thrown_text(F&& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.what();
    } catch (...) {
        return "<other exception>";
    }
    return "<nothing thrown>";
}

} // namespace

TEST(CompareWithTolerance, RelativeToTheLargerMagnitude)
{
    struct Case {
        double a, b, tolerance;
        int expected;
    };
    // The result is 0 for a smaller, 1 for equal, 2 for a larger. The allowed difference grows
    // with the values: 1000 and 1000.02 differ by 0.02, more than 1000.02 * 1e-5 = 0.01, so they
    // are not equal. Near zero a small absolute difference counts as equal even with tolerance 0:
    // 5e-10 does, 1e-9 no longer does.
    const Case cases[] = {
        {1.0, 1.000001, 1e-5, 1},
        {1.0, 2.0, 1e-5, 0},
        {2.0, 1.0, 1e-5, 2},
        {0.0, 5e-10, 0.0, 1},
        {3.0, 3.0, 0.0, 2},  // equal non-zero values with no tolerance: "larger"
        {-1.0, -1.000001, 1e-5, 1},
        {1000.0, 1000.02, 1e-5, 0},
        {1e-9, 0.0, 0.0, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compare_with_tolerance(c.a, c.b, c.tolerance), c.expected) << c.a << " vs " << c.b;
}

TEST(CheckedCurveLookup, InsideGivesValueAndNumericalSlope)
{
    struct Case {
        double x, y, slope;
    };
    // At the ends the step stays inside: lo = 0, hi = 0.01 at 0; lo = 9.99, hi = 10 at 10.
    const Case cases[] = {{5, 50, 10}, {0, 0, 10}, {10, 100, 10}};
    for (const auto& c : cases) {
        const auto r = checked_curve_lookup(line, c.x, none, none, true);
        EXPECT_DOUBLE_EQ(r.first, c.y) << c.x;
        // The slope is a quotient of differences and carries rounding errors, hence the margin.
        EXPECT_NEAR(r.second, c.slope, 1e-9) << c.x;
    }
    // A kink: the slope straddles it.
    const curve kink = {{0, 0}, {10, 10}, {20, 30}};
    // The slope is 1 before the point and 2 after it; a step of equal length to both sides gives
    // their mean, 1.5.
    EXPECT_NEAR(checked_curve_lookup(kink, 10, none, none, true).second, 1.5, 1e-9);
}

TEST(CheckedCurveLookup, ExtrapolationMethodsOutside)
{
    struct Case {
        double x;
        int below, above;
        double y, slope;
    };
    // Linear carries on the end segment: 100 + 2 * 10 = 120 at 12, and 0 - 1 * 10 = -10 at -1.
    // Constant holds the end value with slope 0. The method for the other side is none each time,
    // so it must not be asked for.
    const Case cases[] = {
        {12, none, constant, 100, 0}, {12, none, linear, 120, 10}, {-1, linear, none, -10, 10},
        {-1, constant, none, 0, 0},
    };
    for (const auto& c : cases) {
        const auto r = checked_curve_lookup(line, c.x, c.below, c.above, true);
        EXPECT_DOUBLE_EQ(r.first, c.y) << c.x;
        EXPECT_DOUBLE_EQ(r.second, c.slope) << c.x;
    }
}

TEST(CheckedCurveLookup, Errors)
{
    // A method for the lower side does not help above the curve.
    EXPECT_EQ(thrown_text<std::out_of_range>([] { checked_curve_lookup(line, 12, linear, none, true); }),
              "x is greater than the maximum curve point and no extrapolation method was specified.");
    // A number that is no known method counts as none.
    EXPECT_EQ(thrown_text<std::out_of_range>([] { checked_curve_lookup(line, 12, linear, 7, true); }),
              "x is greater than the maximum curve point and no extrapolation method was specified.");
    EXPECT_EQ(thrown_text<std::out_of_range>([] { checked_curve_lookup(line, -1, none, linear, true); }),
              "x is less than the minimum curve point and no extrapolation method was specified.");
    // One point is too few even when x falls exactly on it.
    EXPECT_EQ(thrown_text<std::invalid_argument>([] { checked_curve_lookup({{1, 1}}, 1, linear, linear, true); }),
              "The curve must contain at least two points.");
    // Two points with the same x count as unsorted: x must grow strictly.
    EXPECT_EQ(thrown_text<std::invalid_argument>(
                  [] { checked_curve_lookup({{0, 0}, {5, 1}, {5, 2}}, 1, linear, linear, true); }),
              "The curve's points are not sorted in order of increasing x.");
    EXPECT_EQ(thrown_text<std::runtime_error>([] {
                  // NaN compares false with both ends, so it is not taken for out of range and is
                  // reported by an error of its own.
                  checked_curve_lookup(line, std::numeric_limits<double>::quiet_NaN(), linear, linear, true);
              }),
              "No intersection found, but not out of range either.");
}

TEST(CheckedCurveLookup, UnorderedCurvePassesWithoutVerification)
{
    const curve unordered = {{0, 0}, {8, 80}, {4, 40}, {10, 100}};
    // With false as the last argument the order of the points is not checked. Only the absence of
    // an exception is tested here, not the value.
    EXPECT_NO_THROW(checked_curve_lookup(unordered, 5, none, none, false));
    EXPECT_THROW(checked_curve_lookup(unordered, 5, none, none, true), std::invalid_argument);
}

TEST(ExtrapolateCurveLinearly, EndsAndOutsideOnly)
{
    // The end point itself is allowed; only an x strictly between the ends is refused.
    const auto at_end = extrapolate_curve_linearly(line, 10);
    EXPECT_DOUBLE_EQ(at_end.first, 100);
    EXPECT_DOUBLE_EQ(at_end.second, 10);
    const curve bent = {{0, 0}, {10, 100}, {20, 150}};
    // Each side follows its own end segment: 150 + 10 * 5 = 200 to the right, 0 - 10 * 10 = -100
    // to the left.
    EXPECT_DOUBLE_EQ(extrapolate_curve_linearly(bent, 30).first, 200);
    EXPECT_DOUBLE_EQ(extrapolate_curve_linearly(bent, -10).first, -100);
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { extrapolate_curve_linearly(bent, 5); }),
              "The given x value is within the range of the curve.");
    EXPECT_EQ(thrown_text<std::invalid_argument>([] { extrapolate_curve_linearly({{0, 0}, {0, 1}}, 5); }),
              "The curve's points are not sorted in order of increasing x.");
}

TEST(InterpolateInRange, WritesOnlyInsideTheCurve)
{
    double y = -1;
    EXPECT_TRUE(interpolate_in_range(2.5, y, line));
    EXPECT_DOUBLE_EQ(y, 25);
    // No point of the curve has a y of -1, so finding it afterwards shows that nothing was
    // written.
    y = -1;
    EXPECT_FALSE(interpolate_in_range(10.5, y, line));
    EXPECT_FALSE(interpolate_in_range(-0.5, y, line));
    EXPECT_EQ(y, -1);
}

TEST(ParabolaPoints, ThroughVertexAndSecondPoint)
{
    const curve expected = {{0, 0}, {2, 4}, {4, 16}};
    // The arguments are the vertex, a second point, the last x and the number of points. Here the
    // factor is 4 / 2² = 1, and x runs over 0, 2, 4.
    EXPECT_EQ(parabola_points(0, 0, 2, 4, 4, 3), expected);
    const auto shifted = parabola_points(1, 10, 3, 18, 5, 5);
    // Stops the test on a wrong size, because the lines below index the fifth point.
    ASSERT_EQ(shifted.size(), 5u);
    EXPECT_DOUBLE_EQ(shifted[4].first, 5);
    // The factor is (18 - 10) / (3 - 1)² = 2, so at x = 5 the value is 10 + 2 * 4² = 42.
    EXPECT_DOUBLE_EQ(shifted[4].second, 42);
}

TEST(ParabolaPoints, ErrorsNameTheValues)
{
    EXPECT_EQ(thrown_text<std::invalid_argument>([] { parabola_points(2, 0, 1.5, 4, 4, 3); }),
              "x1 must be greater than x0: x1 = 1.5, x0 = 2");
    // Values appear in messages with six significant digits, so 1.2345678 reads 1.23457.
    EXPECT_EQ(thrown_text<std::invalid_argument>([] { parabola_points(0, 0, 2, 4, 1.2345678, 3); }),
              "x_max must be greater than or equal to x1: x_max = 1.23457, x1 = 2");
    EXPECT_EQ(thrown_text<std::invalid_argument>([] { parabola_points(0, 0, 2, 4, 4, 1); }),
              "n_points must be at least 2.");
}

TEST(CurveMeetingPoints, HorizontalAndVerticalLines)
{
    // A hump: y = 5 is met twice, at x = 2.5 and x = 17.5.
    const curve hump = {{0, 0}, {10, 20}, {20, 0}};
    double x = -1;
    // Returns the number of meetings; of the two, x receives the smaller.
    EXPECT_EQ(curve_x_at_y(x, 5, hump), 2);
    EXPECT_DOUBLE_EQ(x, 2.5);
    x = -1;
    EXPECT_EQ(curve_x_at_y(x, 25, hump), 0);
    EXPECT_EQ(x, -1);

    double y = -1;
    // On the falling side: 20 - 5 * 2 = 10.
    EXPECT_EQ(curve_y_at_x(15, y, hump), 1);
    EXPECT_DOUBLE_EQ(y, 10);
    y = -1;
    EXPECT_EQ(curve_y_at_x(21, y, hump), 0);
    EXPECT_EQ(y, -1);

    // A curve that turns back in x meets a vertical line twice; the larger y wins.
    const curve hook = {{0, 0}, {10, 10}, {0, 20}};
    // The line x = 5 meets the curve at y = 5 on the way out and at y = 15 on the way back.
    EXPECT_EQ(curve_y_at_x(5, y, hook), 2);
    EXPECT_DOUBLE_EQ(y, 15);
}

} // namespace curve_utils_test

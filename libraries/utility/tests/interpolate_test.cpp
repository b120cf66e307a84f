/*
 * Pins down straight-line interpolation between two points and along a curve whose points run
 * upwards in x. The two-point function does the arithmetic, and the curve function picks which
 * pair to hand it, in which order, and answers with an optional that is empty where the rule for
 * that side is none. One overload also reports through a reference on which side of the curve x
 * lay. Some checks compare doubles exactly on purpose, because the order of the operands shows in
 * the last bits.
 */
#include "tdr/math/interpolate_curve.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace interpolate_test {

using namespace tdr::math;

namespace {

using pt = std::pair<double, double>;
const std::vector<pt> line = {{0, 0}, {10, 100}};
// The slope changes from 10 to 5 at x = 10, so a wrong choice of segment shows: at x = 15 the
// second segment gives 125, the first one carried on would give 150.
const std::vector<pt> three = {{0, 0}, {10, 100}, {20, 150}};

// Rules are plain ints, which lets the tests also pass numbers that are no rule, such as 3, 7 and
// -1.
const int lin = curve_extrapolation::linear;
const int cst = curve_extrapolation::constant;
const int non = curve_extrapolation::none;

// A point type with its own field names and a quantity-like y, as the model's curves have.
struct power {
    double v;
    double value() const { return v; }
    static power from_value(double d) { return {d}; }
};
struct motor_point {
    double speed;
    power input;
};
struct speed_input {
    static double x(const motor_point& p) { return p.speed; }
    static const power& y(const motor_point& p) { return p.input; }
};

// Gives the message of a std::exception, or an empty string if nothing was thrown, so comparing
// with an expected text also fails when the call does not throw. An exception of another kind
// passes through to the test framework.
template <class F>
std::string thrown_text(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(Interpolate, LineThroughTwoPointsInsideAndOutside)
{
    EXPECT_DOUBLE_EQ(interpolate(pt{0, 0}, pt{10, 100}, 5.0), 50.0);
    EXPECT_DOUBLE_EQ(interpolate(pt{0, 0}, pt{10, 100}, 15.0), 150.0);
    EXPECT_DOUBLE_EQ(interpolate(pt{0, 0}, pt{10, 100}, -5.0), -50.0);
    // Two identical points have no slope, yet this is not an error: their common y is the answer
    // for an x anywhere, here 7 at x = 9.
    EXPECT_DOUBLE_EQ(interpolate(pt{4, 7}, pt{4, 7}, 9.0), 7.0);
}

TEST(Interpolate, SameXWithDifferentYIsRejected)
{
    EXPECT_THROW(interpolate(pt{4, 7}, pt{4, 8}, 4.0), std::invalid_argument);
    EXPECT_EQ(thrown_text([] { interpolate(pt{4, 7}, pt{4, 8}, 4.0); }),
              "Can't interpolate between two points with the same X value.");
}

TEST(Interpolate, RoundsAsTheInterceptFormOfTheFirstPoint)
{
    // (y1 - x1*m) + m*x, with the first argument's point, is what the stored curves were made with;
    // other forms or the other point order differ in the last bits.
    const pt a{0.99, 0.86}, b{1.12, 0.33};
    EXPECT_EQ(interpolate(a, b, 1.08), 0.49307692307692363);
    EXPECT_EQ(interpolate(b, a, 1.08), 0.49307692307692275);
}

TEST(InterpolateCurve, PassesPointsInTheDefinedOrder)
{
    // Inside: the point at or after x first; below: p0 then p1; above: p(n-2) then p(n-1).
    const std::vector<pt> c = {{0.99, 0.86}, {1.12, 0.33}};
    // Same points and x as in the test above, and the expected value is the one for (b, a), not
    // (a, b): the later point goes first.
    EXPECT_EQ(*interpolate_curve(c.begin(), c.end(), 1.08, non, non), 0.49307692307692275);
    EXPECT_EQ(*interpolate_curve(c.begin(), c.end(), 0.9, non, lin), 1.226923076923077);
    EXPECT_EQ(*interpolate_curve(c.begin(), c.end(), 1.2, lin, non), 0.003846153846155609);
}

// The inside range leaves out the first x and takes in the last: on this line x = 0 reports below
// and x = 10 reports inside. That is why x = 10 needs no rule to give 100.
TEST(InterpolateCurve, RulesOnEachSide)
{
    struct Case {
        double x;
        int above, below;
        boost::optional<double> y;
        int position;
    };
    const Case cases[] = {
        {15, lin, non, 150.0, curve_position::above},
        {-5, non, lin, -50.0, curve_position::below},
        {15, cst, non, 100.0, curve_position::above},
        {-5, non, cst, 0.0, curve_position::below},
        {15, non, lin, boost::none, curve_position::above},
        {-5, lin, non, boost::none, curve_position::below},
        {5, 3, 3, 50.0, curve_position::inside},   // invalid rules are not looked at inside
        {0, lin, non, 0.0, curve_position::below},  // the first x itself is y0 whatever the rule
        {0, lin, 7, 0.0, curve_position::below},
        {10, non, non, 100.0, curve_position::inside},
    };
    for (const auto& c : cases) {
        // Set anew for each case, so that a position left by the case before cannot pass for an
        // answer.
        int position = -1;
        const auto y = interpolate_curve(line.begin(), line.end(), c.x, position, c.above, c.below);
        EXPECT_EQ(y, c.y) << c.x << " " << c.above << "/" << c.below;
        EXPECT_EQ(position, c.position) << c.x;
    }
}

TEST(InterpolateCurve, InsideUsesTheSegmentAroundX)
{
    EXPECT_DOUBLE_EQ(*interpolate_curve(three.begin(), three.end(), 15.0, non, non), 125.0);
    EXPECT_DOUBLE_EQ(*interpolate_curve(three.begin(), three.end(), 25.0, lin, non), 175.0);
    // The last x belongs to the last segment, so it has a value even with no extrapolation on
    // either side.
    EXPECT_DOUBLE_EQ(*interpolate_curve(three.begin(), three.end(), 20.0, non, non), 150.0);
}

TEST(InterpolateCurve, InvalidRuleOnTheSideOfXThrows)
{
    // Only the rule for the side where x lies is checked: 15 is above the line and meets the 3,
    // while -1 below is stopped by its own rule of -1.
    EXPECT_EQ(thrown_text([] { interpolate_curve(line.begin(), line.end(), 15.0, 3, non); }),
              "interpolate_curve(): not implemented.");
    EXPECT_EQ(thrown_text([] { interpolate_curve(line.begin(), line.end(), -1.0, non, -1); }),
              "interpolate_curve(): not implemented.");
    EXPECT_THROW(interpolate_curve(line.begin(), line.end(), 15.0, 3, non), tdr::utility::general_error);
}

TEST(InterpolateCurve, FewerThanTwoPoints)
{
    const std::vector<pt> one = {{2, 9}};
    const std::vector<pt> none;
    int position = 42;
    // A single point answers for exactly its own x and leaves the position untouched, so a caller
    // cannot rely on the position being set here. Another x throws, even though the rules are
    // none.
    EXPECT_EQ(interpolate_curve(one.begin(), one.end(), 2.0, position, non, non), 9.0);
    EXPECT_EQ(position, 42);
    EXPECT_THROW(interpolate_curve(one.begin(), one.end(), 3.0, non, non), std::invalid_argument);
    EXPECT_EQ(thrown_text([&] { interpolate_curve(none.begin(), none.end(), 0.0, non, non); }),
              "interpolate_curve() must have at least 2 points.");
}

TEST(InterpolateCurve, EqualXAtAnEndMakesLinearExtrapolationFail)
{
    const std::vector<pt> steep = {{0, 0}, {10, 100}, {10, 120}};
    const std::vector<pt> flat = {{0, 0}, {10, 100}, {10, 100}};
    // Linear extrapolation above takes the last two points, (10, 100) and (10, 120), which have no
    // slope between them. In the flat curve those two are the same point, so its y of 100 is
    // returned.
    EXPECT_THROW(interpolate_curve(steep.begin(), steep.end(), 12.0, lin, non), std::invalid_argument);
    EXPECT_EQ(interpolate_curve(flat.begin(), flat.end(), 12.0, lin, non), 100.0);
}

TEST(InterpolateCurve, WorksOnOtherPointTypesThroughAnAccessor)
{
    const std::vector<motor_point> motor = {{1000, {5}}, {1800, {9}}};
    // The accessor is the only link to the point type: it supplies x as a double and y as a power.
    // Halfway between 1000 and 1800 the value is 5 + 400 * 4 / 800 = 7, and it comes back as a
    // power, not as a bare double.
    const auto y = interpolate_curve<speed_input>(motor.begin(), motor.end(), 1400.0, non, non);
    ASSERT_TRUE(y);
    EXPECT_DOUBLE_EQ(y->value(), 7.0);
    EXPECT_FALSE(interpolate_curve<speed_input>(motor.begin(), motor.end(), 2000.0, non, non));
}

} // namespace interpolate_test

/*
 * The spline is checked against curves whose values are known exactly, mainly the parabola y = x².
 * Setting points cleans them first, by sorting, merging and thinning, and discards what was
 * generated. GetPoints then generates the intermediate points on demand, while
 * GetInterpolatedPoints and GetSegmentCount report only what already exists. Queries such as GetY
 * and GetXForY work on the straight pieces between the generated points.
 */
#include <tdr/tdrgraph/spline.h>

#include <gtest/gtest.h>

#include <cmath>

namespace spline_test {

namespace {

// Takes the points by value so that a test can pass a braced list, while SetPointVector needs the
// address of a real vector.
void set(CSpline& s, std::vector<Point> points) { s.SetPointVector(&points); }

} // namespace

// A Bessel slope is that of the parabola through three neighbouring points. For data on y = x² it
// is therefore exact, at the ends too, and the cubic pieces must fall on the parabola itself.
TEST(Spline, BesselSlopesReproduceAParabolaAtEveryGeneratedPoint)
{
    CSpline s;
    set(s, {{0, 0}, {1, 1}, {2, 4}, {3, 9}});
    const std::vector<Point>& p = s.GetPoints();
    // Three intervals of five steps each, both ends included, no point repeated.
    ASSERT_EQ(p.size(), 16u);
    for (std::size_t k = 0; k < p.size(); ++k) {
        EXPECT_NEAR(p[k].x, 0.2 * k, 1e-12) << k;
        EXPECT_NEAR(p[k].y, p[k].x * p[k].x, 1e-12) << k;
    }
    EXPECT_EQ(p.back().x, 3);
    EXPECT_EQ(p.back().y, 9);
    // The last interval is generated in full: 2.6 and 2.8 are there.
    EXPECT_NEAR(p[13].x, 2.6, 1e-12);
    EXPECT_NEAR(p[14].y, 2.8 * 2.8, 1e-12);
    EXPECT_EQ(s.GetSegmentCount(), 15);
}

TEST(Spline, TwoPointsMakeAStraightLine)
{
    CSpline s;
    set(s, {{0, 0}, {10, 20}});
    EXPECT_TRUE(s.HasPoints());
    // Two points are passed on unchanged, without steps in between.
    ASSERT_EQ(s.GetPoints().size(), 2u);
    EXPECT_DOUBLE_EQ(s.GetY(2.5), 5);
    EXPECT_DOUBLE_EQ(s.GetXForY(5, 0), 2.5);
}

TEST(Spline, EqualPointsGenerateNothing)
{
    CSpline s;
    set(s, {{2, 3}, {2, 3}, {2, 3}});
    // Merging leaves a single point, which makes no curve. GetY then answers 0, which cannot be
    // told from a real value, whereas GetYValues returns an empty list.
    EXPECT_FALSE(s.HasPoints());
    EXPECT_TRUE(s.GetPoints().empty());
    EXPECT_EQ(s.GetY(2), 0);
    EXPECT_TRUE(s.GetYValues(2, 0).empty());
}

TEST(Spline, ClosePointsAreRemovedUnlessKept)
{
    CSpline s;
    set(s, {{0, 0}, {0.5, 1}, {100, 2}});
    // Unlike two points given directly, two that remain after thinning generate no curve. Here x =
    // 0.5 is dropped for being too close to 0.
    EXPECT_FALSE(s.HasPoints()); // two points left after thinning: the threshold is 1
    EXPECT_EQ(s.GetPointCount(), 2);

    CSpline kept;
    kept.SetKeepClosePoints(true);
    EXPECT_TRUE(kept.KeepsClosePoints());
    set(kept, {{0, 0}, {0.5, 1}, {100, 2}});
    EXPECT_TRUE(kept.HasPoints());
    EXPECT_EQ(kept.GetPointCount(), 3);
    // Two intervals of five steps give 2 × 5 + 1 points.
    EXPECT_EQ(kept.GetPoints().size(), 11u);
}

TEST(Spline, UnsortedPointsAreSortedAndRepeatedXMerged)
{
    // With one step per interval the generated points are the data points, so sorting and merging
    // can be read off directly.
    CSpline s(1);
    set(s, {{2, 4}, {0, 0}, {3, 9}, {1, 1}});
    const std::vector<Point>& p = s.GetPoints();
    ASSERT_EQ(p.size(), 4u);
    for (std::size_t i = 0; i < p.size(); ++i) EXPECT_EQ(p[i].x, static_cast<double>(i));
    // Halfway between (1, 1) and (2, 4) on the straight piece.
    EXPECT_NEAR(s.GetY(1.5), 2.5, 1e-12);

    CSpline merged(1);
    set(merged, {{0, 0}, {1, 5}, {2, 4}, {1, 1}, {3, 9}, {std::nan(""), 7}});
    // Of six points the one with a NaN is dropped and the two at x = 1 become one, which leaves
    // four.
    ASSERT_EQ(merged.GetPoints().size(), 4u);
    EXPECT_EQ(merged.GetDataPoints()[1].y, 1); // the later point with x 1 wins
}

TEST(Spline, YAtXAndItsEnds)
{
    CSpline s;
    set(s, {{0, 0}, {1, 1}, {2, 4}, {3, 9}});
    struct Case {
        double x, y;
    };
    // Straight between the generated points, extended along the end segments.
    const Case cases[] = {{0, 0}, {0.2, 0.04}, {1.5, 2.26}, {3, 9}, {3.2, 10.16}, {-0.2, -0.04}};
    for (const Case& c : cases) EXPECT_NEAR(s.GetY(c.x), c.y, 1e-9) << c.x;
    const std::vector<double> one = s.GetYValues(1.5, 0);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0], 2.26, 1e-12);
    // CollectYValues works on the straight lines between the data points.
    std::vector<double> straight;
    EXPECT_EQ(s.CollectYValues(straight, 1.5, 0), 1);
    EXPECT_DOUBLE_EQ(straight[0], 2.5);
}

// The second argument of GetXForY selects a crossing, counted from 0 in ascending x. A missing
// crossing is answered with 0, the same value as a true hit at x = 0, so callers cannot tell the
// two apart from the result.
TEST(Spline, XForYCountsEveryCrossingIncludingTheFirstInterval)
{
    CSpline s(4);
    set(s, {{0, 0}, {1, 4}, {2, 5}, {3, 4}, {4, 0}});
    const double first = s.GetXForY(2, 0);
    const double second = s.GetXForY(2, 1);
    EXPECT_GT(first, 0.0);
    EXPECT_LT(first, 1.0);
    EXPECT_GT(second, 3.0);
    EXPECT_LT(second, 4.0);
    EXPECT_NEAR(s.GetY(first), 2, 1e-9);
    EXPECT_EQ(s.GetXForY(2, 2), 0); // no third crossing
    EXPECT_EQ(s.GetXForY(100, 0), 0);
    EXPECT_EQ(s.GetXForY(0, 0), 0);  // the first point is where y 0 is first reached
    std::vector<double> xs;
    // GetXValues delivers the first crossing alone, although y = 2 is crossed twice.
    EXPECT_EQ(s.GetXValues(xs, 2, 0), 1);
    EXPECT_DOUBLE_EQ(xs[0], first);
}

TEST(Spline, SettersDiscardGeneratedPointsAndCopiesShareTheStrategy)
{
    CSpline s;
    set(s, {{0, 0}, {1, 1}, {2, 4}});
    // This call generates the points, which gives the next set something to discard.
    EXPECT_EQ(s.GetPoints().size(), 11u);
    set(s, {{0, 0}, {1, 1}, {2, 4}, {3, 9}});
    EXPECT_TRUE(s.GetInterpolatedPoints().empty());
    EXPECT_EQ(s.GetSegmentCount(), 0); // segments do not generate
    s.Regenerate();
    EXPECT_EQ(s.GetSegmentCount(), 15);

    s.SetColor(0x0000FF);
    s.SetLineWidth(3);
    s.SetXUnit("gpm");
    s.AddDecoration(0.5, 1, 0, 0);
    const CSpline copy(s);
    // Colour and line width were set after Regenerate, and the 16 points are still there to be
    // copied. The copy also takes the colour, the width and the steps per interval, but neither
    // the unit nor the decorations.
    EXPECT_EQ(copy.GetInterpolatedPoints().size(), 16u);
    EXPECT_EQ(copy.GetColor(), 0x0000FFu);
    EXPECT_EQ(copy.GetLineWidth(), 3);
    EXPECT_EQ(copy.GetXUnit(), "");
    EXPECT_TRUE(copy.GetDecorations().empty());
    EXPECT_EQ(copy.GetSegmentsPerInterval(), 5);

    const double x[] = {0, 1, 2};
    const double y[] = {1, 2, 3};
    s.SetXY(x, y, 3);
    EXPECT_TRUE(s.IsChanged());
    EXPECT_TRUE(s.GetInterpolatedPoints().empty());
}

TEST(Spline, RangeIsThatOfTheDataPoints)
{
    CSpline s;
    set(s, {{0, 0}, {1, 5}, {2, 0}});
    EXPECT_EQ(s.GetRange("Y").max, 5);
    EXPECT_EQ(s.GetRange("X").max, 2);
}

} // namespace spline_test

/*
 * Checks the geometry a curve offers on its points: ranges, y values at an x, segments,
 * decorations, intersections, length and comparison. Most tests build curves through curve_of and
 * run a table of cases, each with its points and the results worked out by hand. Results come back
 * in vectors that the caller passes in or receives, so the tests compare the size first and index
 * afterwards. The tests share no state.
 */
#include <tdr/tdrgraph/curve.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace curve_test {

namespace {

CCurve curve_of(std::vector<Point> points)
{
    CCurve c;
    c.SetPoints(points.data(), static_cast<unsigned>(points.size()));
    // The vector ends with this function while the curve lives on, so the curve has to hold its
    // own copy of the points.
    return c;
}

} // namespace

TEST(Curve, EmptyCurveHasNoRangeAndNoValues)
{
    CCurve c;
    EXPECT_TRUE(c.GetRange("X").empty());
    // Infinity is the neutral start for a minimum: whatever finite value is merged in replaces it.
    EXPECT_EQ(c.GetRange("Y").min, std::numeric_limits<double>::infinity());
    EXPECT_FALSE(c.HasPoints());
    EXPECT_TRUE(c.GetYValues(1.0, kExtrapolateAbove | kExtrapolateBelow).empty());
    EXPECT_EQ(c.GetSegmentCount(), 0);
}

TEST(Curve, RangeAlongEachAxis)
{
    const CCurve c = curve_of({{3, -1}, {1, 4}, {2, 2}});
    EXPECT_EQ(c.GetRange("X").min, 1);
    EXPECT_EQ(c.GetRange("X").max, 3);
    EXPECT_EQ(c.GetRange("Y").min, -1);
    EXPECT_EQ(c.GetRange("Y").max, 4);
}

TEST(Curve, YValuesAtX)
{
    struct Case {
        std::vector<Point> points;
        double x;
        unsigned flags;
        std::vector<double> expected;
    };
    // A vertex shared by two segments counts once, as x 10 in the first case shows. Extrapolation
    // follows a line through the end point: at 25 the last segment falls by 1 per unit, so 0 - 5 =
    // -5. With equal x at the start, the line still begins at the very first point: (0, 0) to (10,
    // 15) has slope 1.5 and gives -15 at -10, where (0, 5) would give -5. Points that all share
    // one x have no slope and yield nothing.
    const Case cases[] = {
        {{{0, 0}, {10, 10}, {20, 0}}, 10, 0, {10}},
        {{{0, 0}, {10, 10}, {20, 0}}, 5, 0, {5}},
        {{{0, 0}, {10, 10}, {20, 0}}, 15, 0, {5}},
        {{{0, 0}, {10, 10}, {20, 0}}, 25, 0, {}},
        {{{0, 0}, {10, 10}, {20, 0}}, 25, kExtrapolateAbove, {-5}},
        {{{0, 0}, {10, 20}}, -5, kExtrapolateBelow, {-10}},
        {{{0, 0}, {10, 20}}, -5, 0, {}},
        {{{3, 4}}, 3, 0, {4}},
        {{{3, 4}}, 2, kExtrapolateBelow, {}},
        // A curve that turns back yields one value per pass, in point order.
        {{{0, 0}, {10, 10}, {0, 20}}, 5, 0, {5, 15}},
        // The first later point with another x makes the lower extrapolation, whatever its y.
        {{{1, 0}, {3, 3}, {5, 5}}, -1, kExtrapolateBelow, {-3}},
        // Equal x at either end extrapolates through the nearest point with another x.
        {{{0, 0}, {0, 5}, {10, 15}}, -10, kExtrapolateBelow, {-15}},
        {{{0, 0}, {10, 10}, {10, 20}}, 20, kExtrapolateAbove, {40}},
        {{{5, 1}, {5, 2}}, 6, kExtrapolateAbove | kExtrapolateBelow, {}},
        {{{5, 1}, {5, 2}}, 4, kExtrapolateAbove | kExtrapolateBelow, {}},
    };
    for (const Case& c : cases) {
        const CCurve curve = curve_of(c.points);
        const std::vector<double> got = curve.GetYValues(c.x, c.flags);
        ASSERT_EQ(got.size(), c.expected.size()) << "x " << c.x << " first point " << c.points[0].x;
        for (std::size_t i = 0; i < got.size(); ++i) {
            // A division by a zero x difference would show up here as infinity or NaN.
            EXPECT_TRUE(std::isfinite(got[i]));
            EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << "x " << c.x;
        }
        // The vector starts with one entry to show that values are appended and that the return
        // value is the total size, not the number added.
        std::vector<double> collected{99};
        EXPECT_EQ(curve.CollectYValues(collected, c.x, c.flags), static_cast<int>(c.expected.size() + 1));
    }
}

TEST(Curve, PlainCurveHasNoXAtY)
{
    const CCurve c = curve_of({{0, 0}, {1, 1}});
    std::vector<double> xs;
    EXPECT_THROW(c.GetXValues(xs, 0.5, 0), std::domain_error);
    // EXPECT_THROW checks the type but drops the exception, so a second call is needed to read its
    // message.
    try {
        c.GetXValues(xs, 0.5, 0);
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "CCurve::GetX is not implemented.");
    }
}

TEST(Curve, SegmentsAreCheckedByIndex)
{
    const CCurve c = curve_of({{0, 0}, {1, 1}, {2, 4}});
    Point a, b;
    EXPECT_EQ(c.GetSegmentCount(), 2);
    // The end points mean something only after a successful call, so the test stops here
    // otherwise. Segment i joins points i and i + 1: index 1 runs from (1, 1) to (2, 4), and index
    // 2, equal to the count, is refused.
    ASSERT_TRUE(c.GetSegment(1, a, b));
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(b.y, 4);
    EXPECT_FALSE(c.GetSegment(2, a, b));
    EXPECT_FALSE(c.GetSegment(-1, a, b));
    EXPECT_EQ(curve_of({{3, 4}}).GetSegmentCount(), 0);
}

TEST(Curve, SettersReplaceThePointsAndOnlySetXYMarksAChange)
{
    CCurve c;
    const double x[] = {1, 2, 3};
    const double y[] = {4, 5, 6};
    c.SetXY(x, y, 3);
    EXPECT_TRUE(c.IsChanged());
    EXPECT_EQ(c.GetPointCount(), 3);
    EXPECT_EQ(c.GetDataPoints()[2].y, 6);

    // Cleared so that the check further down can tell whether SetPointVector sets the flag again.
    c.SetChanged(false);
    const std::vector<Point> one{{7, 7}};
    // SetPoints differs here: it accepts a single point, as the one-point cases of YValuesAtX
    // need.
    c.SetPointVector(&one); // fewer than two points change nothing
    EXPECT_EQ(c.GetPointCount(), 3);
    const std::vector<Point> two{{7, 7}, {8, 8}};
    c.SetPointVector(&two);
    EXPECT_EQ(c.GetPointCount(), 2);
    c.SetPointVector(nullptr);
    EXPECT_EQ(c.GetPointCount(), 2);
    EXPECT_FALSE(c.IsChanged());
    c.ClearPoints();
    EXPECT_FALSE(c.HasPoints());
}

TEST(Curve, DecorationsStaySortedAndMergeNearbyPositions)
{
    CCurve c;
    // Positions are fractions of the curve's length, so values outside 0..1 are refused and
    // nothing is stored.
    EXPECT_FALSE(c.AddDecoration(1.2, 2, 0xFF, 0));
    EXPECT_FALSE(c.AddDecoration(-0.1, 2, 0xFF, 0));
    EXPECT_TRUE(c.GetDecorations().empty());
    EXPECT_TRUE(c.AddDecoration(0.5, 2, 0xFF, 0));
    // Only 0.0004 away from the entry at 0.5, so it is merged: the old position stays, while the
    // width and dash style are those of the later call.
    EXPECT_TRUE(c.AddDecoration(0.5004, 3, 0xFF00, 1));
    ASSERT_EQ(c.GetDecorations().size(), 1u);
    EXPECT_EQ(c.GetDecorations()[0].position, 0.5);
    EXPECT_EQ(c.GetDecorations()[0].pen_width, 3);
    EXPECT_EQ(c.GetDecorations()[0].dash_style, 1);
    // Added out of order on purpose; drawing walks the decorations along the curve and relies on
    // ascending positions.
    EXPECT_TRUE(c.AddDecoration(0.8, 1, 0, 0));
    EXPECT_TRUE(c.AddDecoration(0.2, 1, 0, 0));
    ASSERT_EQ(c.GetDecorations().size(), 3u);
    EXPECT_EQ(c.GetDecorations()[0].position, 0.2);
    EXPECT_EQ(c.GetDecorations()[1].position, 0.5);
    EXPECT_EQ(c.GetDecorations()[2].position, 0.8);
    c.ClearDecorations();
    EXPECT_TRUE(c.GetDecorations().empty());
}

TEST(Curve, Intersections)
{
    struct Case {
        std::vector<Point> a, b;
        std::vector<Point> expected;
    };
    // In the third case the lines meet at (10, 10), which is the end of the first curve, but the
    // second stops at x 12, so nothing is found. In the fourth, both bounding boxes have no extent
    // in one direction, and an overlap test that demanded a positive area would miss the crossing.
    // The zigzag passes height 1 halfway along each of its eight segments.
    const Case cases[] = {
        {{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, {{5, 5}}},
        {{{0, 0}, {10, 10}}, {{0, 1}, {10, 11}}, {}},         // parallel
        {{{0, 0}, {10, 10}}, {{20, 0}, {12, 8}}, {}},         // meet only on an extension
        {{{0, 5}, {10, 5}}, {{5, 0}, {5, 10}}, {{5, 5}}},     // zero-width boxes
        // A long zigzag crossed by a horizontal line, found through the halving search.
        {{{0, 0}, {1, 2}, {2, 0}, {3, 2}, {4, 0}, {5, 2}, {6, 0}, {7, 2}, {8, 0}},
         {{-1, 1}, {9, 1}},
         {{0.5, 1}, {1.5, 1}, {2.5, 1}, {3.5, 1}, {4.5, 1}, {5.5, 1}, {6.5, 1}, {7.5, 1}}},
    };
    for (const Case& c : cases) {
        const CCurve a = curve_of(c.a);
        const CCurve b = curve_of(c.b);
        std::vector<Point> found;
        EXPECT_EQ(a.GetIntersections(b, found), static_cast<int>(c.expected.size()));
        // Sorted so that the test does not depend on the order of the search. Comparing x is
        // enough, as no case expects two points with the same x.
        std::sort(found.begin(), found.end(), [](const Point& p, const Point& q) { return p.x < q.x; });
        ASSERT_EQ(found.size(), c.expected.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i].x, c.expected[i].x, 1e-12);
            EXPECT_NEAR(found[i].y, c.expected[i].y, 1e-12);
        }
    }
}

TEST(Curve, CrossingAtASharedVertexIsReportedOnce)
{
    // Both curves have a vertex at (5, 5), so four pairs of segments meet there; the repeats must
    // be dropped.
    const CCurve a = curve_of({{0, 0}, {5, 5}, {10, 10}});
    const CCurve b = curve_of({{0, 10}, {5, 5}, {10, 0}});
    std::vector<Point> found;
    EXPECT_EQ(a.GetIntersections(b, found), 1);
}

TEST(Curve, PolylineLengthAndSamePoints)
{
    const Point p[] = {{0, 0}, {3, 4}, {3, 10}};
    // 5 for the 3-4-5 step plus 6 straight up. Fewer than two points, or a null pointer whatever
    // the count, give 0.
    EXPECT_DOUBLE_EQ(PolylineLength(p, 3), 11);
    EXPECT_EQ(PolylineLength(p, 1), 0);
    EXPECT_EQ(PolylineLength(nullptr, 3), 0);
    EXPECT_TRUE(curve_of({{1, 2}, {3, 4}}).HasSamePoints(curve_of({{1, 2}, {3, 4}})));
    EXPECT_FALSE(curve_of({{1, 2}, {3, 4}}).HasSamePoints(curve_of({{1, 2}, {3, 5}})));
    // The shorter curve matches as far as it goes, so the point counts have to be compared as
    // well.
    EXPECT_FALSE(curve_of({{1, 2}}).HasSamePoints(curve_of({{1, 2}, {3, 4}})));
    EXPECT_TRUE(CCurve().HasSamePoints(CCurve()));
}

} // namespace curve_test

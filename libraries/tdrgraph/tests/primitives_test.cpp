/*
 * The simple drawables are tested in two ways: by the numbers they compute, such as ranges, areas,
 * roots and crossings, and by the pixels they leave on a small bitmap. The numeric tests need no
 * drawing surface and mostly run through tables of cases. The drawing tests share the
 * MarkerDrawing fixture, draw into its pane, flush and then look at device points obtained from
 * DataToDevice.
 */
#include "graph_fixture.h"
#include <tdr/tdrgraph/testing/render_target.h>

#include <tdr/tdrgraph/cubic_curve.h>
#include <tdr/tdrgraph/point_to_point.h>

#include <cmath>

namespace primitives_test {

TEST(Polygon, RangeAndAreaNeedThreeVertices)
{
    CPolygon p;
    p.AddVertex({0, 0});
    p.AddVertex({4, 0});
    // With two vertices the polygon has neither a range nor an area. The third vertex gives half
    // of 4 × 3, which is 6.
    EXPECT_TRUE(p.GetRange("X").empty());
    EXPECT_EQ(p.GetArea(), 0);
    p.AddVertex({4, 3});
    EXPECT_EQ(p.GetRange("X").max, 4);
    EXPECT_EQ(p.GetRange("Y").max, 3);
    EXPECT_EQ(p.GetArea(), 6);
    // A bow tie: the two halves of opposite orientation cancel.
    CPolygon bow;
    const Point v[] = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    bow.SetVertices(v, 4);
    EXPECT_EQ(bow.GetArea(), 0);
    EXPECT_TRUE(p.HasLargerArea(bow));
    // The setter returns the previous colour. The first call shows that -1 is the initial value,
    // the second restores it.
    EXPECT_EQ(p.SetOutlineColor(0xFF), -1);
    EXPECT_EQ(p.SetOutlineColor(-1), 0xFF);
}

// GetXValues empties the vector it is given and returns how many values it stored. Extrapolation
// needs the flag for its side: on the line through (0, 0) and (10, 10), y = 15 gives x = 15 with
// kExtrapolateAbove and nothing without it. A single point answers for its own y.
TEST(PointToPoint, XValuesAtY)
{
    struct Case {
        std::vector<Point> points;
        double y;
        unsigned flags;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 10}, {20, 20}}, 10, 0, {10}},         // an inner point once
        {{{0, 0}, {10, 10}, {20, 0}}, 5, 0, {5, 15}},
        {{{0, 0}, {10, 10}}, -5, kExtrapolateBelow, {-5}},
        {{{0, 0}, {10, 10}}, 15, kExtrapolateAbove, {15}},
        {{{0, 0}, {10, 10}}, 15, 0, {}},
        {{{3, 4}}, 4, 0, {3}},
        {{}, 4, 0, {}},
    };
    for (const Case& c : cases) {
        PointToPoint line;
        line.SetPoints(c.points.data(), static_cast<unsigned>(c.points.size()));
        std::vector<double> xs{42}; // emptied first
        EXPECT_EQ(line.GetXValues(xs, c.y, c.flags), static_cast<int>(c.expected.size()));
        EXPECT_EQ(xs, c.expected) << c.y;
    }
}

TEST(CubicCurve, TwoControlPointsGiveAStraightLine)
{
    // The argument is the number of steps between two control points, so one interval yields 4 + 1
    // = 5 points, spaced 8 / 4 = 2 in x and 1 in y.
    CCubicCurve c(4);
    const std::vector<Point> points{{0, 0}, {8, 4}};
    c.SetPointVector(&points);
    const std::vector<Point>& g = c.GetPoints();
    ASSERT_EQ(g.size(), 5u);
    for (std::size_t i = 0; i < g.size(); ++i) {
        EXPECT_NEAR(g[i].x, 2.0 * i, 1e-12);
        EXPECT_NEAR(g[i].y, 1.0 * i, 1e-12);
    }
    EXPECT_EQ(c.GetSegmentCount(), 4);
    Point a, b;
    // Four segments have the indices 0 to 3. An index outside them is refused by the return value,
    // and the last segment ends at the last control point.
    EXPECT_FALSE(c.GetSegment(4, a, b));
    EXPECT_FALSE(c.GetSegment(-1, a, b));
    EXPECT_TRUE(c.GetSegment(3, a, b));
    EXPECT_NEAR(b.x, 8, 1e-12);
}

TEST(CubicCurve, PassesThroughItsControlPointsAndAnswersBothWays)
{
    CCubicCurve c(10);
    const std::vector<Point> points{{0, 0}, {1, 3}, {2, 4}, {3, 3}, {4, 0}};
    c.SetPointVector(&points);
    // Four intervals of ten steps share their inner ends, so there are 4 × 10 + 1 = 41 points and
    // control point i is found at index 10 i.
    ASSERT_EQ(c.GetPoints().size(), 41u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(c.GetPoints()[i * 10].x, points[i].x, 1e-12);
        EXPECT_NEAR(c.GetPoints()[i * 10].y, points[i].y, 1e-12);
    }
    // The arch is crossed twice at y = 2, once on each side.
    std::vector<double> xs;
    // The solutions come in ascending x. The curve rises from 0 to 3 between x = 0 and 1 and falls
    // back between 3 and 4, so y = 2 is met in the first and the last interval.
    ASSERT_EQ(c.SolveXAtY(xs, 2), 2);
    EXPECT_GT(xs[0], 0);
    EXPECT_LT(xs[0], 1);
    EXPECT_GT(xs[1], 3);
    EXPECT_LT(xs[1], 4);
    std::vector<double> ys;
    ASSERT_EQ(c.InterpolateYAtX(ys, 2.05), 1);
    EXPECT_NEAR(ys[0], 4, 0.05);

    // One control point makes no curve, and the 41 points generated before must not survive the
    // change.
    const std::vector<Point> one{{1, 1}};
    c.SetPoints(one.data(), 1);
    EXPECT_TRUE(c.GetPoints().empty());

    CCubicCurve empty(5);
    std::vector<double> none;
    EXPECT_EQ(empty.SolveXAtY(none, 1), 0);
    EXPECT_EQ(empty.InterpolateYAtX(none, 1), 0);
}

TEST(CubicCurve, SolverFindsEveryRealRoot)
{
    struct Case {
        double a3, a2, a1, a0;
        std::vector<double> roots;
    };
    const Case cases[] = {
        {1, -6, 11, -6, {1, 2, 3}},      // three real roots
        {1, 0, 0, -8, {2}},              // one real root
        {0, 1, -3, 2, {1, 2}},           // a3 = 0: a quadratic
        {0, 0, 2, -1, {0.5}},            // a linear equation
        {0, 0, 0, 1, {}},                // no equation at all
        {0, 1, 0, 1, {}},                // no real root
        {2, -3, 0, 1, {-0.5, 1}},        // a double root at 1
    };
    for (const Case& c : cases) {
        const std::vector<double> got = SolveCubic(c.a3, c.a2, c.a1, c.a0);
        // The sizes must agree before the loop below indexes both vectors.
        ASSERT_EQ(got.size(), c.roots.size()) << c.a3 << " " << c.a2 << " " << c.a1 << " " << c.a0;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.roots[i], 1e-6);
    }
}

TEST(CubicCurve, ASegmentWithThreeCrossingsReportsThemAll)
{
    // An S through its control points: y = x³ - x around 0 is crossed three times at y = 0.
    CCubicCurve c(20);
    const std::vector<Point> points{{-1.2, -0.528}, {-0.6, 0.384}, {0, 0}, {0.6, -0.384}, {1.2, 0.528}};
    c.SetPointVector(&points);
    std::vector<double> xs;
    // The crossing at x = 0 is a control point shared by two intervals and still counts once. The
    // other two lie near -1 and 1, inside the first and last intervals.
    EXPECT_EQ(c.SolveXAtY(xs, 0), 3);
}

TEST(Ellipse, IsPlacedAnywhereOnceItHasACentre)
{
    CEllipse e;
    EXPECT_EQ(e.GetRange("X").max, 0);
    e.SetCenter(0, 5);
    // A centre coordinate of 0 is a real position and not a sign that the centre is missing.
    EXPECT_EQ(e.GetRange("X").min, 0);
    EXPECT_EQ(e.GetRange("Y").min, 5);
    CEllipse same;
    same.SetCenter(0, 9);
    // Compare ignores the centre, 5 against 9, but takes the width into account.
    EXPECT_TRUE(e.Compare(same));
    same.SetWidth(12);
    EXPECT_FALSE(e.Compare(same));
}

// An arrow's length is in pixels, so the room it needs in data units depends on the range: 40
// pixels of a 400 pixel width are a tenth of the x range. Directions 0 and 2 take room along x, 1
// and 3 along y. AdjustRange widens a range only when the arrow would leave it.
TEST(Arrow, RangesAndRoomFollowTheDirection)
{
    CArrow a;
    a.SetPoint(50, 20);
    a.SetLength(40);
    CAxes pane("X", "Y", "", "");
    const GraphDisplaySettings settings(96);
    const PixelRect rect{0, 0, 400, 200};
    struct Case {
        int direction;
        Range x, y;          // ranges it reports
        Range adjusted_x;    // x range 0..100 adjusted
        Range adjusted_y;    // y range 0..40 adjusted
    };
    const Case cases[] = {
        {0, {50, 50}, {0, 0}, {0, 100}, {0, 40}},   // 50 + 40 × 100 / 400 = 60 is inside
        {1, {0, 0}, {20, 20}, {0, 100}, {0, 40}},   // 20 + 40 × 40 / 200 = 28 is inside
        {2, {50, 50}, {0, 0}, {0, 100}, {0, 40}},
        {3, {0, 0}, {20, 20}, {0, 100}, {0, 40}},
    };
    for (const Case& c : cases) {
        a.SetDirection(c.direction);
        EXPECT_EQ(a.GetRange("X").min, c.x.min) << c.direction;
        EXPECT_EQ(a.GetRange("Y").max, c.y.max) << c.direction;
        const Range ax = a.AdjustRange(pane, "X", Range{0, 100}, rect, settings);
        EXPECT_DOUBLE_EQ(ax.max, c.adjusted_x.max) << c.direction;
        EXPECT_DOUBLE_EQ(ax.min, c.adjusted_x.min) << c.direction;
        const Range ay = a.AdjustRange(pane, "Y", Range{0, 40}, rect, settings);
        EXPECT_DOUBLE_EQ(ay.max, c.adjusted_y.max) << c.direction;
    }
    a.SetDirection(0);
    a.SetPoint(95, 20);
    // The arrow needs 40 × 100 / 400 = 10 units above its point, so 95 pushes the maximum to 105.
    EXPECT_DOUBLE_EQ(a.AdjustRange(pane, "X", Range{0, 100}, rect, settings).max, 105);
    // Pointing right from near the axis never takes the range below 0.
    a.SetDirection(2);
    a.SetPoint(5, 20);
    // Without the limit the minimum would be 5 - 40 × 98 / 400 = -4.8.
    EXPECT_EQ(a.AdjustRange(pane, "X", Range{2, 100}, rect, settings).min, 0);
    a.SetPoint(50, 20);
    // The range spans 55, so the arrow reaches 5.5 units down to 44.5, just below the old minimum
    // of 45.
    EXPECT_EQ(a.AdjustRange(pane, "X", Range{45, 100}, rect, settings).min, 50 - 40 * 55 / 400.0);
    a.SetDirection(1);
    // In y the height of 200 pixels counts: 20 + 4.2 = 24.2 exceeds 21.
    EXPECT_DOUBLE_EQ(a.AdjustRange(pane, "Y", Range{0, 21}, rect, settings).max, 20 + 40 * 21 / 200.0);
}

class MarkerDrawing : public PaneOnBitmap {
protected:
    // Ten pixels off each side leave 180 by 80, the same as the data ranges, so one data unit is
    // one pixel and distances in the tests can be read either way.
    MarkerDrawing() : PaneOnBitmap(200, 100, 10, Range{0, 180}, Range{0, 80}) {}
};

TEST_F(MarkerDrawing, EllipseOnTheYAxisIsDrawn)
{
    CEllipse e;
    e.SetColor(RGB(200, 0, 0));
    e.SetCenter(0, 40);
    e.SetWidth(20);
    e.SetHeight(20);
    e.Draw(pane);
    graphics.Flush();
    const DevicePoint c = pane.DataToDevice(0, 40);
    // Half the width of 20 to the right of the centre lies on the outline.
    EXPECT_TRUE(target.Near(RGB(200, 0, 0), c.x + 10, c.y, 2));
    EXPECT_FALSE(target.Near(RGB(200, 0, 0), c.x, c.y, 2)); // outlined, not filled
}

TEST_F(MarkerDrawing, PolygonOutlineIsClosed)
{
    CPolygon p;
    const Point v[] = {{20, 20}, {100, 20}, {100, 60}};
    p.SetVertices(v, 3);
    p.SetColor(RGB(0, 200, 0));
    p.SetOutlineColor(RGB(0, 0, 200));
    p.Draw(pane);
    pane.FlushPolyline();
    graphics.Flush();
    // The closing edge from the last vertex back to the first.
    const DevicePoint mid = pane.DataToDevice(60, 40);
    EXPECT_TRUE(target.Near(RGB(0, 0, 200), mid.x, mid.y, 1));
    // At x = 85 the closing edge runs at y = 52.5 and the bottom edge at 20, so y = 30 is well
    // within the fill.
    const DevicePoint inside = pane.DataToDevice(85, 30);
    EXPECT_EQ(target.At(inside.x, inside.y), RGB(0, 200, 0));
}

TEST_F(MarkerDrawing, ArrowStrokesStartAtTheGap)
{
    CArrow a;
    a.SetColor(RGB(0, 0, 0));
    a.SetPoint(90, 40);
    a.SetDirection(1); // above the point, pointing down
    a.SetGap(5);
    a.SetLength(20);
    a.Draw(pane);
    pane.FlushPolyline();
    graphics.Flush();
    const DevicePoint p = pane.DataToDevice(90, 40);
    // The shaft covers 5 to 25 pixels above the point, gap first and then the length of 20. Twelve
    // is inside it and 2 is in the gap.
    EXPECT_EQ(target.At(p.x, p.y - 12), RGB(0, 0, 0));   // the shaft
    EXPECT_NE(target.At(p.x, p.y - 2), RGB(0, 0, 0));    // the gap
    EXPECT_EQ(target.At(p.x - 4, p.y - 5 - 4), RGB(0, 0, 0)); // a barb: round(0.5 × 0.5 × 20) = 5 off
}

TEST_F(MarkerDrawing, OverlayInsetsReplaceOffsets)
{
    CTextOverlay o;
    o.SetAnchor(90, 40);
    o.SetOffsetX(7);
    o.SetOffsetY(-3);
    const DevicePoint base = pane.DataToDevice(90, 40);
    // Offsets are pixels in device direction, so -3 moves the anchor up.
    EXPECT_EQ(o.GetAnchorPixel(pane).x, base.x + 7);
    EXPECT_EQ(o.GetAnchorPixel(pane).y, base.y - 3);
    o.SetTopInset(4.4);
    o.SetRightInset(20);
    // The inset of 4.4 is rounded to 4 and counted from the pane's edge, 10 pixels into the
    // bitmap. The anchor at 40 and the offset of -3 no longer matter.
    EXPECT_EQ(o.GetAnchorPixel(pane).y, 4 + 0 + 10);
    EXPECT_EQ(o.GetAnchorPixel(pane).x, 200 - 20 - 10);
    // An overlay does not influence the axis range, although its anchor is at x = 90.
    EXPECT_EQ(o.GetRange("X").max, 0);
}

} // namespace primitives_test

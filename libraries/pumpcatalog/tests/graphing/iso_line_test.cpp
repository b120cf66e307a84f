/*
 * Checks efficiency and air consumption lines on a pump graph: how control points become a spline,
 * what is painted, how labels read and where they stand, and how lines are made from pump data.
 * Painting tests build an IsoGraph, add lines, paint, and then count or search pixels at positions
 * converted from data to device coordinates. Adding has to come before painting, and the pane is
 * queried after it. The remaining tests work on the line objects alone, comparing control points,
 * generated points, kinds and values. Flows and heads are stored in m³/s and m and appear on the
 * lines in US gpm and ft.
 */
#include "../test_curves.h"
#include "pump_graph_fixture.h"

#include <tdr/pumpcatalog/graphing/iso_line.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace iso_line_test {

using namespace pumpcatalog_test;
namespace graphing = tdr::pump_catalog::graphing;
using graphing::IsoLine;

namespace {

// A pure colour that the pixel checks use to tell the line itself from its label text.
constexpr COLORREF kLine = RGB(255, 0, 0);

std::vector<graphing::IsoPoint> iso_points(std::initializer_list<Point> list)
{
    std::vector<graphing::IsoPoint> points;
    for (const Point& p : list) {
        graphing::IsoPoint q;
        q.x = p.x;
        q.y = p.y;
        points.push_back(q);
    }
    return points;
}

// Exact comparison is intended: given points have to be passed on unchanged, not recomputed.
bool same(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }

// A US graph of 0..200 gpm and 0..100 ft, grid off, with one iso line drawn in red.
struct UsUnits {
    // Kept in a base class of its own because bases are built in order: the units must exist
    // before PumpGraph's constructor receives them. As a member of IsoGraph they would be built
    // too late. Destruction runs in reverse, so they also outlive the graph that refers to them.
    Units us{US_UNITS};
};

struct IsoGraph : UsUnits, PumpGraph {
    explicit IsoGraph(int height = 400) : PumpGraph(us, 500, height)
    {
        // Grid lines would be counted as pixels by the label checks.
        graph.GetDisplaySettings().old_settings |= kGraphNoGrid;
        // Iso lines do not widen an axis, so this drawable has to set the ranges; without it the
        // pane would have nothing to take its scale from.
        graph.AddDrawable(range_keeper(us, 200, 100));
    }
    // Kind 0 is an open line and kind 1 a closed one. The line is shared with the graph, so a test
    // can still inspect it after painting.
    std::shared_ptr<IsoLine> Add(std::initializer_list<Point> points, int kind, int width = 4)
    {
        auto line = std::make_shared<IsoLine>(65.0, iso_points(points), kind, false);
        line->SetColor(kLine);
        line->SetLineWidth(width);
        line->SetLabelContext(&us, nullptr, nullptr, 0, tdr::pump_catalog::pumps::CEffRounder{0});
        graph.AddDrawable(line);
        return line;
    }
};

} // namespace

// For points p0 to p3 the control points are p3, p0, p1, p2, p3, p0, p1. The repeats give every
// drawn segment a neighbour on both sides, so the loop can pass smoothly through p0.
TEST(IsoLine, AClosedLineRepeatsItsEndsAndIsDrawnWithoutItsClosingSegments)
{
    IsoGraph g;
    const auto loop = g.Add({{60, 20}, {100, 70}, {140, 20}, {100, 35}}, 1, 1);
    const auto& control = loop->GetDataPoints();
    ASSERT_EQ(control.size(), 4u + 3u);
    EXPECT_TRUE(same(control[0], Point{100, 35}));
    EXPECT_TRUE(same(control[1], Point{60, 20}));
    EXPECT_TRUE(same(control[5], Point{60, 20}));
    EXPECT_TRUE(same(control[6], Point{100, 70}));
    const auto& generated = loop->GetPoints();
    // Seven control points make six segments of ten steps each, plus the final point: 61.
    ASSERT_EQ(generated.size(), 6u * 10u + 1u);
    g.Paint("iso_line_closed");

    // Every given point lies on the drawn loop.
    for (const Point& p : {Point{60, 20}, Point{100, 70}, Point{140, 20}, Point{100, 35}})
        EXPECT_TRUE(g.ColourNear(kLine, p.x, p.y)) << p.x << " " << p.y;
    // The first generated segment only closes the spline: where it strays more than four pixels
    // from the drawn part, nothing is drawn.
    int strays = 0;
    // Indices 1 to 9 lie inside the first segment, from p3 to p0, which is not drawn.
    for (std::size_t i = 1; i < 10; ++i) {
        const DevicePoint s = g.pane().DataToDevice(generated[i].x, generated[i].y);
        double nearest = 1e9;
        // The drawn part runs from index 10 (p0) to index 50 (p0 again), leaving out the ten steps
        // at either end.
        for (std::size_t j = 10; j + 11 <= generated.size(); ++j) {
            const DevicePoint d = g.pane().DataToDevice(generated[j].x, generated[j].y);
            nearest = std::min(nearest, std::hypot(d.x - s.x, d.y - s.y));
        }
        // This close to the loop, red pixels may belong to the drawn part and would prove nothing.
        if (nearest <= 4.0) continue;
        ++strays;
        EXPECT_FALSE(g.target.Near(kLine, s.x, s.y, 1)) << i;
    }
    // If every sample were skipped, the loop above would pass without having checked a single
    // pixel.
    EXPECT_GT(strays, 0) << "the closing segment should leave the loop for this shape";
}

TEST(IsoLine, NeverWidensAnAxis)
{
    // Both the flow of 500 and the head of 400 lie far outside the 200 by 100 graph, so a line
    // that took part in scaling would show at once.
    const IsoLine line(70.0, iso_points({{10, 10}, {500, 400}}), 0, false);
    EXPECT_TRUE(line.GetRange("Flow").empty());
    EXPECT_TRUE(line.GetRange("Head").empty());
    IsoGraph g;
    g.Add({{10, 10}, {500, 400}}, 0);
    g.Paint("iso_line_range");
    // The limits leave room for an axis to be rounded up past 200 and 100, yet stay well below the
    // line's own 500 and 400.
    EXPECT_LE(g.pane().GetXRange().max, 250.0);
    EXPECT_LE(g.pane().GetYRange().max, 125.0);
}

TEST(IsoLine, EndLabelsStandAboveARisingEndBelowAFallingOneAndNotBesideAFlatOne)
{
    struct Case {
        const char* what;
        double end_head;
        bool above, below;
    };
    const Case cases[] = {{"rising", 70, true, false}, {"falling", 30, false, true}, {"flat", 50, false, false}};
    for (const Case& c : cases) {
        IsoGraph g;
        // The end looked at is the line's first point; its neighbour is at 50 ft.
        g.Add({{100, c.end_head}, {60, 50}}, 0, 4);
        g.Paint(std::string("iso_line_label_") + c.what);
        const DevicePoint end = g.pane().DataToDevice(100, c.end_head);
        const int shift = static_cast<int>(2.286 * 4); // 9 pixels
        // Text above: its lowest row at most `shift` above the end; below: its top row at least that below.
        const int above = CountOther(g.target, kLine, end.x - 30, end.y - shift - 30, end.x + 40, end.y - shift + 1);
        const int near_above = CountOther(g.target, kLine, end.x - 30, end.y - shift + 1, end.x + 40, end.y);
        const int below = CountOther(g.target, kLine, end.x - 30, end.y + shift, end.x + 40, end.y + shift + 30);
        const int near_below = CountOther(g.target, kLine, end.x - 30, end.y + 1, end.x + 40, end.y + shift);
        EXPECT_EQ(above > 0, c.above) << c.what;
        EXPECT_EQ(below > 0, c.below) << c.what;
        // The nine pixels next to the end must be free of text on both sides, whichever way the
        // line runs.
        EXPECT_EQ(near_above + near_below, 0) << c.what;
    }
}

TEST(IsoLine, NoLabelAndAHairlineInALowPane)
{
    struct Case {
        int height;
        bool labelled;
        int thickness;
    };
    for (const Case& c : {Case{400, true, 4}, Case{100, false, 1}}) {
        IsoGraph g(c.height);
        // A flat line gets no label and covers the same rows in each column, so counting one
        // column gives its thickness.
        g.Add({{20, 80}, {180, 80}}, 0, 4);
        // This line supplies the label: its first point, at 90 ft, is higher than its neighbour at
        // 60, so the text belongs above it.
        g.Add({{100, 90}, {140, 60}}, 0, 4);
        g.Paint("iso_line_height_" + std::to_string(c.height));
        // Makes sure the two window heights really fall on either side of the 101-pixel plot
        // height that separates labelled panes from low ones.
        ASSERT_EQ(g.pane().GetPlotRect().height() >= 101, c.labelled) << c.height;
        const DevicePoint mid = g.pane().DataToDevice(60, 80);
        // One column of 21 rows at 60 gpm, well left of the second line, which starts at 100 gpm.
        EXPECT_EQ(g.target.Count(kLine, mid.x, mid.y - 10, mid.x + 1, mid.y + 11), c.thickness) << c.height;
        const DevicePoint end = g.pane().DataToDevice(100, 90);
        EXPECT_EQ(CountOther(g.target, kLine, end.x - 5, end.y - 40, end.x + 40, end.y) > 0, c.labelled);
    }
}

TEST(IsoLine, LabelsShowTheValueRoundedOrAnAirConsumptionInThePumpsUnit)
{
    IsoLine line(72.46, iso_points({{0, 0}, {1, 1}}), 0, false);
    Units us(US_UNITS);
    line.SetLabelContext(&us, nullptr, nullptr, 0, tdr::pump_catalog::pumps::CEffRounder{1});
    EXPECT_EQ(line.GetLabelText(), "72.5");
    line.SetLabelContext(&us, nullptr, nullptr, 0, tdr::pump_catalog::pumps::CEffRounder{0});
    EXPECT_EQ(line.GetLabelText(), "72");
    IsoLine whole(70.0, iso_points({{0, 0}, {1, 1}}), 0, false);
    whole.SetLabelContext(&us, nullptr, nullptr, 0, tdr::pump_catalog::pumps::CEffRounder{1});
    // One decimal is allowed, but a whole number is written without ".0".
    EXPECT_EQ(whole.GetLabelText(), "70");

    // 100 scfm: 100 ft³ of 0.0283168 m³ each per minute, 169.9 m³ an hour.
    IsoLine air(100.0, iso_points({{0, 0}, {1, 1}}), 0, false);
    // The fourth argument is 20 here instead of 0, which turns the value into a converted
    // consumption with a unit, even though the units object is a US one.
    air.SetLabelContext(&us, nullptr, nullptr, 20, tdr::pump_catalog::pumps::CEffRounder{1});
    const std::string text = air.GetLabelText();
    EXPECT_NEAR(std::stod(text), 169.9, 0.1) << text;
    // The byte B3 is the superscript three in Latin-1, so the label is not UTF-8. The escape ends
    // at the slash because that is not a hex digit.
    EXPECT_EQ(text.substr(text.find(' ')), " sm\xB3/hr");
}

TEST(IsoLine, ThinningKeepsOnlyTheEndsOfAFallingLine)
{
    IsoLine falling(60.0, iso_points({{0, 100}, {50, 60}, {100, 20}}), 0, false);
    const std::size_t all = falling.GetPoints().size();
    // Three points make two segments of ten steps plus the last point.
    EXPECT_EQ(all, 21u);
    falling.SetThinning(true);
    ASSERT_EQ(falling.GetPoints().size(), 2u);
    EXPECT_TRUE(same(falling.GetPoints().front(), Point{0, 100}));
    EXPECT_TRUE(same(falling.GetPoints().back(), Point{100, 20}));
    // Switching thinning off must bring all 21 points back, so thinning may not discard the
    // control points.
    falling.SetThinning(false);
    EXPECT_EQ(falling.GetPoints().size(), all);

    IsoLine rising(60.0, iso_points({{0, 20}, {50, 60}, {100, 100}}), 0, false);
    rising.SetThinning(true);
    // The same shape turned upwards is not cut to its two ends.
    EXPECT_GT(rising.GetPoints().size(), 10u);
}

TEST(IsoLine, AClosedLineOfFewerThanTwoPointsDrawsNothing)
{
    IsoGraph plain;
    plain.Paint("iso_line_none");
    IsoGraph g;
    const auto line = g.Add({{100, 50}}, 1);
    EXPECT_TRUE(line->GetDataPoints().empty());
    g.Paint("iso_line_one_point");
    // Compared with an identical graph that has no line, so a stray dot or label would count as a
    // difference too.
    EXPECT_EQ(g.target.CountDiffering(plain.target), 0);
}

TEST(IsoLine, StoredCurvesOfTypeTwoGiveClosedLines)
{
    // The line called closed below relies on this default, as it never sets its type.
    EXPECT_EQ(tdr::pump_catalog::IsoCurve().iso_curve_type, 2);
    pump_hydraulics h;
    tdr::pump_catalog::IsoCurve closed;
    closed.iso_value = 75.0;
    for (const auto& p : {std::make_pair(0.01, 10.0), std::make_pair(0.02, 20.0), std::make_pair(0.03, 10.0)}) {
        tdr::pump_catalog::IsoPoint q;
        q.Flo = Q(p.first);
        q.Head = H(p.second);
        closed.curve_points.push_back(q);
    }
    // Copied with its points, so the two lines differ just in type and value.
    tdr::pump_catalog::IsoCurve open = closed;
    open.iso_curve_type = 0;
    open.iso_value = 70.0;
    h.IsoEfficiencyCurves = {closed, open};
    // Head curves are there too, but stored lines win.
    h.Curves = {curve_of({{0, 50, 0.0}, {0.01, 45, 50.0}, {0.02, 40, 60.0}})};
    graphing::iso_line_vector lines;
    graphing::make_iso_lines(lines, h, false);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->GetKind(), 1);
    EXPECT_EQ(lines[0]->GetValue(), 75.0);
    // Three points plus the three repeats of a closed line. The open line has no repeats, so its
    // index 0 is the first stored point.
    EXPECT_EQ(lines[0]->GetDataPoints().size(), 6u);
    EXPECT_EQ(lines[1]->GetKind(), 0);
    // 0.01 m³/s is 158.503 US gpm; 10 m are 32.808 ft.
    EXPECT_NEAR(lines[1]->GetDataPoints()[0].x, 158.503, 1e-3);
    EXPECT_NEAR(lines[1]->GetDataPoints()[0].y, 32.808, 1e-3);
}

TEST(IsoLine, MadeFromAnAssembledLineOfTheSpeedGraph)
{
    tdr::pump_catalog::iso::iso_efficiency_line assembled;
    assembled.value = 68.0;
    assembled.closed = true;
    for (double f : {0.01, 0.02, 0.03}) {
        tdr::pump_catalog::iso::iso_point p;
        p.flow = f;
        p.head = 10.0;
        assembled.points.push_back(p);
    }
    const auto line = graphing::make_iso_line(assembled);
    EXPECT_EQ(line->GetKind(), 1);
    EXPECT_EQ(line->GetValue(), 68.0);
    ASSERT_EQ(line->GetDataPoints().size(), 6u);
    // Index 1 is the first given point; index 0 repeats the last one.
    EXPECT_NEAR(line->GetDataPoints()[1].x, 158.503, 1e-3);
    EXPECT_NEAR(line->GetDataPoints()[1].y, 32.808, 1e-3);
    assembled.closed = false;
    EXPECT_EQ(graphing::make_iso_line(assembled)->GetKind(), 0);
}

TEST(IsoLine, LinesFromTheIsoWorkTurnAtTheirControlPoint)
{
    // Three speeds of one pump; the levels between 45 % and 68 % are 51, 57, 61, 63, 65, 66 and 67.
    pump_hydraulics h;
    // Affinity laws: flow scales with the speed ratio, head with its square, and efficiency stays.
    // At 0.7 the best point moves from 0.03 m³/s and 40 m to 0.021 m³/s and 19.6 m, still at 68 %.
    for (double r : {1.0, 0.85, 0.7})
        h.Curves.push_back(curve_of({{0, 60 * r * r, 0.0},
                                     {0.01 * r, 57 * r * r, 45.0},
                                     {0.02 * r, 50 * r * r, 63.0},
                                     {0.03 * r, 40 * r * r, 68.0},
                                     {0.04 * r, 26 * r * r, 61.5}}));
    graphing::iso_line_vector lines;
    graphing::make_iso_lines(lines, h, true);
    EXPECT_TRUE(lines.empty()) << "without control points no level has a line";

    // The 65 % line turns at its control point beyond the curves' best efficiency.
    tdr::pump_catalog::IsoPoint turn;
    // The control point belongs to the 65 % level, so that level gains a line while the others
    // still have none.
    turn.Eff = 65.0;
    turn.Type = 0;
    turn.Flo = Q(0.02);
    turn.Head = H(70.0);
    h.IsoWork = {turn};
    graphing::make_iso_lines(lines, h, true);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->GetValue(), 65.0);
    EXPECT_EQ(lines[0]->GetKind(), 3);
    // Three curves cross 65 % on both sides of their peak; the turn stands between the sides.
    const auto& points = lines[0]->GetDataPoints();
    // Three crossings on the rising side, the turn at index 3, and three on the falling side.
    // Nothing is repeated, unlike in a line of kind 1.
    ASSERT_EQ(points.size(), 7u);
    EXPECT_NEAR(points[3].x, 317.006, 1e-3); // 0.02 m³/s
    EXPECT_NEAR(points[3].y, 229.659, 1e-3); // 70 m
    // The rising side runs from the largest curve (the first) to the smallest.
    EXPECT_GT(points[0].x, points[1].x);
    EXPECT_GT(points[1].x, points[2].x);
}

} // namespace iso_line_test

/*
 * Tests a whole TDRGraph: first how panes share the height, are ordered and stacked, then what a
 * paint puts on a bitmap. Most painting tests take SampleGraph, paint it into a RenderTarget, ask
 * a pane where a data point lies and look for the drawable's colour there. That order matters,
 * because margins and axis ranges are settled by the paint. Other tests compare two paints pixel
 * by pixel, to show that a drawing method changes nothing or that a language changes only labels.
 */
#include "graph_fixture.h"
#include <tdr/tdrgraph/testing/render_target.h>

#include <tdr/gui/language.h>

#include <cmath>
#include <limits>

namespace graph_test {

namespace {

// Builds one pane per pair and returns the shares after NormalisePercentages. The results follow
// the graph's pane order, so the cases number their panes in ascending order to keep input and
// output aligned.
std::vector<double> percentages_after_layout(std::vector<std::pair<unsigned, double>> panes)
{
    TDRGraph graph;
    for (const auto& p : panes) graph.AddAxes(std::make_unique<CAxes>("X", "Y", "", "", p.first, 0, p.second));
    graph.NormalisePercentages();
    std::vector<double> result;
    for (const auto& pane : graph.GetPanes()) result.push_back(pane->GetHeightPercentage());
    return result;
}

} // namespace

TEST(GraphLayout, PercentagesAreCompletedOrScaled)
{
    struct Case {
        std::vector<std::pair<unsigned, double>> panes; // order number, percentage
        std::vector<double> expected;
    };
    // 0 means no share was given. Beside a 50, two such panes halve the rest into 25 each; 60 and
    // 60 exceed 100 and shrink to 50 each; beside 120, three unset panes still get 20 each and
    // leave 40. With no shares at all, the first of two panes takes 80 and five panes are equal,
    // but the first of six takes 30 and the others split 70 into 14 each. Each result adds up to
    // 100.
    const Case cases[] = {
        {{{1, 50}, {2, 0}, {3, 0}}, {50, 25, 25}},
        {{{1, 60}, {2, 60}}, {50, 50}},
        {{{1, 120}, {2, 0}, {3, 0}, {4, 0}}, {40, 20, 20, 20}},
        {{{1, 0}}, {100}},
        {{{1, 0}, {2, 0}}, {80, 20}},
        {{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, {20, 20, 20, 20, 20}},
        {{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}, {30, 14, 14, 14, 14, 14}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = percentages_after_layout(c.panes);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-9) << i;
    }
}

TEST(GraphLayout, PanesAreOrderedByOrderThenPaneNumberThenName)
{
    TDRGraph graph;
    graph.AddAxes(std::make_unique<CAxes>("X", "A", "", "", 2, 0, 0));
    graph.AddAxes(std::make_unique<CAxes>("X", "B", "", "", 0, 0, 0));
    graph.AddAxes(std::make_unique<CAxes>("X", "C", "", "", 1, 0, 0));
    graph.AddAxes(std::make_unique<CAxes>("X", "E", "", "", 1, 3, 0));
    graph.AddAxes(std::make_unique<CAxes>("X", "Dd", "", "", 1, 3, 0));
    graph.AddAxes(std::make_unique<CAxes>("X", "D", "", "", 1, 3, 0));
    graph.NormalisePercentages();
    std::string order;
    for (const auto& pane : graph.GetPanes()) order += pane->GetYAxisName() + " ";
    // A 0 sorts last in both numbers: B with order number 0 follows A with 2, and C with pane
    // number 0 follows the panes numbered 3. Names decide between D, Dd and E, a shorter name
    // coming before its extension.
    EXPECT_EQ(order, "D Dd E C A B ");
}

TEST(GraphLayout, PanesAreStackedFromTheTop)
{
    TDRGraph graph;
    // Three times 33.3 is only 99.9, yet each pane must come out at a full 100 of the 300 pixels,
    // with no gap between them.
    for (int i = 0; i < 3; ++i) graph.AddAxes(std::make_unique<CAxes>("X", "Y", "", "", i + 1, 0, 33.3));
    graph.SetRect(PixelRect{10, 20, 210, 320});
    int top = 20;
    for (std::size_t i = 0; i < 3; ++i) {
        const CAxes& pane = *graph.GetPanes()[i];
        EXPECT_EQ(pane.GetTop(), top);
        EXPECT_EQ(pane.GetHeight(), 100);
        EXPECT_EQ(pane.GetLeft(), 10);
        EXPECT_EQ(pane.GetRight(), 210);
        EXPECT_EQ(pane.IsFirstPane(), i == 0);
        EXPECT_EQ(pane.IsLastPane(), i == 2);
        top += 100;
    }
    // A window can report an empty rectangle, for instance while minimised; the layout of the last
    // real one is kept.
    graph.SetRect(PixelRect{0, 0, 0, 0}); // empty: nothing happens
    EXPECT_EQ(graph.GetRect().bottom, 320);
}

TEST(GraphPaint, RepeatingTheRectangleBeforeAPaintStillRegeneratesTheTicks)
{
    SampleGraph s;
    RenderTarget target(600, 400);
    s.graph.SetRect(PixelRect{0, 0, 600, 400});
    // The second call brings no new size. If it cleared the mark set by the first, the paint would
    // find nothing changed and leave the axes without ticks.
    s.graph.SetRect(PixelRect{0, 0, 600, 400});
    EXPECT_TRUE(s.graph.LayoutChanged());
    s.graph.Paint(target.dc());
    EXPECT_FALSE(s.graph.LayoutChanged());
    const CAxis& flow = *s.graph.GetAxes()[0];
    EXPECT_GT(flow.GetTickCount(), 2);
    EXPECT_EQ(flow.GetRange().min, 0);
    // The flow data run from 0 to 400, and the generated range must contain them.
    EXPECT_GE(flow.GetRange().max, 400);
    // A different size after a paint sets the mark again.
    s.graph.SetRect(PixelRect{0, 0, 300, 200});
    EXPECT_TRUE(s.graph.LayoutChanged());
}

TEST(GraphPaint, PaneWithoutDrawablesIsDropped)
{
    SampleGraph s;
    s.graph.AddAxis(std::make_unique<CAxis>("Speed", "rpm", true, 1));
    s.graph.AddAxes(std::make_unique<CAxes>("Flow", "Speed", "gpm", "rpm", 1, 3, 0));
    // A null drawable must be tolerated, and attaching it does not remove the empty pane: that
    // happens in the paint.
    s.graph.AttachDrawable(nullptr);
    EXPECT_EQ(s.graph.GetPanes().size(), 3u);
    RenderTarget target(200, 200);
    s.graph.PaintInRect(target.dc(), PixelRect{0, 0, 200, 200});
    EXPECT_EQ(s.graph.GetPanes().size(), 2u);
    // Dropping one pane must not detach drawables from the others.
    EXPECT_TRUE(s.graph.IsAttached(s.head.get()));
}

TEST(GraphPaint, DrawsPanesAxesAndDrawablesWhereTheyBelong)
{
    SampleGraph s;
    RenderTarget target(600, 400);
    s.graph.PaintInRect(target.dc(), PixelRect{0, 0, 600, 400});
    ASSERT_TRUE(target.SavePng(std::string(VORTANO_TEST_OUTPUT) + "/sample_graph.png"));

    CAxes& top = s.top();
    CAxes& bottom = s.bottom();
    // 60 % of 400 pixels; the second pane starts where the first ends.
    EXPECT_EQ(top.GetHeight(), 240);
    EXPECT_EQ(bottom.GetTop(), 240);
    // The plot areas of both panes line up.
    EXPECT_EQ(top.GetLeftMargin(), bottom.GetLeftMargin());
    EXPECT_GT(top.GetLeftMargin(), 20);
    // Margins are read after the paint, when the widths of labels and captions have gone into
    // them.
    const int plot_left = top.GetLeftMargin();
    const int plot_right = 600 - top.GetRightMargin();

    // The polygon is filled in its own colour, and only inside its outline.
    const DevicePoint area_centre = top.DataToDevice(200, 40);
    EXPECT_EQ(target.At(area_centre.x, area_centre.y), kAreaColour);
    const DevicePoint area_corner = top.DataToDevice(150, 60);
    EXPECT_NE(target.At(area_corner.x - 3, area_corner.y - 3), kAreaColour);
    EXPECT_EQ(target.Count(kAreaColour, 0, 240, 600, 400), 0);

    // The spline passes through its data points and stays in its pane and plot area.
    for (double x : {50.0, 150.0, 350.0}) {
        const DevicePoint p = top.DataToDevice(x, s.head->GetY(x));
        EXPECT_TRUE(target.Near(kHeadColour, p.x, p.y, 2)) << x;
    }
    EXPECT_EQ(target.Count(kHeadColour, 0, 240, 600, 400), 0);
    // No curve pixel may spill into the label area left of the plot.
    EXPECT_EQ(target.Count(kHeadColour, 0, 0, plot_left - 1, 240), 0);

    const DevicePoint p = bottom.DataToDevice(200, 18);
    EXPECT_TRUE(target.Near(kPowerColour, p.x, p.y, 2));
    EXPECT_EQ(target.Count(kPowerColour, 0, 0, 600, 240), 0);

    // The text block: its background at its anchor corner, dark text inside it.
    const DevicePoint note = top.DataToDevice(300, 110);
    // Two lines of 12 pixels make the block 24 high. The fill has to show in 300 of the 2160
    // pixels, which leaves room for the text over it.
    EXPECT_GT(target.Count(kNoteFill, note.x, note.y, note.x + 90, note.y + 24), 300);
    EXPECT_TRUE(target.Shows(RGB(0, 0, 0), note.x, note.y, note.x + 90, note.y + 24, 10));

    // Grid lines at the labelled y ticks run across the plot; tick labels sit left of it.
    const CAxis& head_axis = *s.graph.GetAxes()[1];
    ASSERT_GT(head_axis.GetTickCount(), 2);
    // The second tick is used because the first may fall on the border of the plot. Curves and the
    // polygon may hide parts of the grid line, so grey in half of the row is enough.
    const int grid_y = static_cast<int>(std::lround(top.YToDevice(head_axis.GetTicks()[1])));
    EXPECT_GT(target.Count(RGB(0xC0, 0xC0, 0xC0), plot_left, grid_y, plot_right, grid_y + 1),
              (plot_right - plot_left) / 2);
    EXPECT_GT(target.CountNotWhite(0, grid_y - 6, plot_left - 1, grid_y + 6), 5);
    // The y caption reads upwards in the leftmost strip: its ink is far taller than wide.
    int ink_top = 400, ink_bottom = -1, ink_left = 600, ink_right = -1;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 20; ++x)
            if (target.At(x, y) != RGB(255, 255, 255)) {
                ink_top = std::min(ink_top, y);
                ink_bottom = std::max(ink_bottom, y);
                ink_left = std::min(ink_left, x);
                ink_right = std::max(ink_right, x);
            }
    ASSERT_GE(ink_bottom, 0);
    EXPECT_GT(ink_bottom - ink_top, 3 * (ink_right - ink_left));
    // 120 is half of the pane's 240 pixels.
    EXPECT_LT(std::abs((ink_top + ink_bottom) / 2 - 120), 30); // centred on the pane

    // The flow axis is labelled under the bottom pane only.
    EXPECT_GT(target.CountNotWhite(plot_left, 400 - bottom.GetBottomMargin() + 2, plot_right, 400), 20);
}

// Painted into a 32-bit section the graph draws in small calls: grid lines one by one, labels
// unbatched and hairlines in short runs, with the pixels of the usual calls.
TEST(GraphPaint, SmallCallsOnASectionPaintTheSamePixels)
{
    SampleGraph s;
    auto hairline = std::make_shared<OnAxes<CCurve>>("Flow", "Head");
    // A smooth arc of 201 points, falling from 110 to 30, gives the hairline code a long line to
    // split into runs.
    std::vector<Point> points;
    for (int i = 0; i <= 200; ++i) points.push_back(Point{i * 2.0, 110 - 0.0005 * (i * 2.0) * (i * 2.0)});
    hairline->SetPointVector(&points);
    hairline->SetColor(RGB(0, 0, 0));
    hairline->SetLineWidth(1);
    s.graph.AddDrawable(hairline);
    RenderTarget usual(600, 400), small(600, 400);
    // The same graph is painted twice with only this setting changed, so any differing pixel comes
    // from the way of drawing.
    s.graph.SetSmallCallsOnSections(false);
    s.graph.PaintInRect(usual.dc(), PixelRect{0, 0, 600, 400});
    s.graph.SetSmallCallsOnSections(true);
    s.graph.PaintInRect(small.dc(), PixelRect{0, 0, 600, 400});
    // Two blank bitmaps would also be equal, so the picture must first be shown to have content.
    ASSERT_GT(usual.CountNotWhite(0, 0, 600, 400), 5000);
    EXPECT_EQ(small.CountDiffering(usual), 0);
}

// Into a 32-bit section, of either line order, the graph draws its lines through a GDI+ bitmap over
// the section's pixels: smoothed text drawn over and under them, the filled areas and every line
// kind come out as through the device context.
TEST(GraphPaint, LinesThroughTheSectionsBitmapPaintTheSamePixels)
{
    // Overrides the line style alone, so that one of the curves takes the path for dashed lines.
    struct DashedCurve : OnAxes<CCurve> {
        using OnAxes<CCurve>::OnAxes;
        int GetLineStyle() const override { return 1; }
    };
    SampleGraph s;
    std::vector<Point> hairline_points, dashed_points;
    for (int i = 0; i <= 200; ++i) {
        hairline_points.push_back(Point{i * 2.0, 110 - 0.0005 * (i * 2.0) * (i * 2.0)});
        // This curve rises from 30 to 94. It passes through the filled polygon, at 39 for flow 150
        // and 55 for 250, and crosses the falling hairline near flow 298, so lines are drawn over
        // areas and over each other.
        dashed_points.push_back(Point{i * 2.0, 30 + 0.0004 * (i * 2.0) * (i * 2.0)});
    }
    auto hairline = std::make_shared<OnAxes<CCurve>>("Flow", "Head");
    hairline->SetPointVector(&hairline_points);
    hairline->SetColor(RGB(0x20, 0x60, 0xA0));
    hairline->SetLineWidth(1);
    s.graph.AddDrawable(hairline);
    auto dashed = std::make_shared<DashedCurve>("Flow", "Head");
    dashed->SetPointVector(&dashed_points);
    dashed->SetColor(RGB(0x80, 0x40, 0x10));
    dashed->SetLineWidth(1);
    s.graph.AddDrawable(dashed);

    RenderTarget usual(600, 400);
    // With both settings off, this is the reference for the four combinations below.
    s.graph.SetLinesThroughSectionBitmap(false);
    s.graph.SetSmallCallsOnSections(false);
    s.graph.PaintInRect(usual.dc(), PixelRect{0, 0, 600, 400});
    ASSERT_GT(usual.CountNotWhite(0, 0, 600, 400), 5000);
    // Makes sure that the dashed line is in the reference at all; otherwise its path would be
    // compared with nothing.
    EXPECT_GT(usual.Count(RGB(0x80, 0x40, 0x10), 0, 0, 600, 400), 100);
    s.graph.SetLinesThroughSectionBitmap(true);
    for (bool small : {false, true})
        for (bool bottom_up : {false, true}) {
            RenderTarget through_bitmap(600, 400, bottom_up);
            s.graph.SetSmallCallsOnSections(small);
            s.graph.PaintInRect(through_bitmap.dc(), PixelRect{0, 0, 600, 400});
            EXPECT_EQ(through_bitmap.CountDiffering(usual), 0)
                << "small calls " << small << ", bottom-up " << bottom_up;
        }
}

TEST(GraphPaint, DeviceToDataFindsThePaneUnderThePoint)
{
    SampleGraph s;
    RenderTarget target(600, 400);
    // The paint comes first because the conversion both ways needs the ranges and margins it sets.
    s.graph.PaintInRect(target.dc(), PixelRect{0, 0, 600, 400});
    const DevicePoint in_bottom = s.bottom().DataToDevice(100, 15);
    const Point data = s.graph.DeviceToData(in_bottom);
    // Going through whole pixels loses the fraction, so the point comes back only to within about
    // a pixel.
    EXPECT_NEAR(data.x, 100, 1);
    EXPECT_NEAR(data.y, 15, 0.5);
    std::string x_caption, y_caption;
    s.graph.DeviceToData(in_bottom, &x_caption, &y_caption, 64);
    EXPECT_EQ(x_caption, "Flow - gpm");
    EXPECT_EQ(y_caption, "Power - hp");

    const double inf = std::numeric_limits<double>::infinity();
    // (2, 100) lies in the label margin of the top pane and (700, 100) outside the 600 pixel
    // graph. Neither belongs to a plot area, and infinity says so.
    const Point margin = s.graph.DeviceToData(DevicePoint{2, 100});
    EXPECT_EQ(margin.x, inf);
    EXPECT_EQ(margin.y, inf);
    EXPECT_EQ(s.graph.DeviceToData(DevicePoint{700, 100}).x, inf);
}

TEST(GraphPaint, TickLabelsTakeTheDecimalSeparatorOfTheLanguage)
{
    // Returns the bottom-left corner of the plot area.
    auto paint = [](const CLanguage* language, RenderTarget& target) {
        TDRGraph graph;
        graph.AddAxis(std::make_unique<CAxis>("X", "", true, 1));
        graph.AddAxis(std::make_unique<CAxis>("Y", "", true, 1));
        graph.AddAxes(std::make_unique<CAxes>("X", "Y", "", ""));
        auto line = std::make_shared<CCurve>();
        // Values between 0 and 1 force ticks with decimals, without which the separator would not
        // appear.
        const std::vector<Point> points{{0, 0.1}, {1, 0.9}};
        line->SetPointVector(&points);
        graph.AddDrawable(line);
        graph.SetLanguage(language);
        graph.PaintInRect(target.dc(), PixelRect{0, 0, 300, 200});
        const CAxes& pane = *graph.GetPanes()[0];
        return DevicePoint{pane.GetLeftMargin(), 200 - pane.GetBottomMargin()};
    };
    const CLanguage german(1031);
    RenderTarget plain(300, 200), localised(300, 200);
    const DevicePoint corner = paint(nullptr, plain);
    // Both plot areas must have the same corner. A shift of one pixel would move the grid and the
    // curve, and the comparison would then tell nothing about the labels.
    ASSERT_TRUE(paint(&german, localised) == corner);
    int differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (plain.At(x, y) != localised.At(x, y)) {
                ++differing;
                EXPECT_TRUE(x < corner.x || y > corner.y) << "only tick labels (0.2 against 0,2) may differ";
            }
    // Without this the test would also pass if the language were ignored.
    EXPECT_GT(differing, 0);
}

TEST(GraphPaint, OwnAxisDrawableWithoutItsAxisDrawsInThePaneRange)
{
    // Asks for a y axis of its own through the binding, in place of the pane's main one.
    struct OwnAxisCurve : OnAxes<CCurve> {
        using OnAxes<CCurve>::OnAxes;
        int GetYAxisBinding() const override { return 1; }
    };
    SampleGraph s;
    auto stray = std::make_shared<OwnAxisCurve>("Flow", "Head");
    const std::vector<Point> points{{0, 50}, {400, 50}};
    stray->SetPointVector(&points);
    stray->SetYUnit("m"); // no Head axis is in metres
    stray->SetColor(RGB(255, 0, 255));
    s.graph.AddDrawable(stray);
    RenderTarget target(600, 400);
    s.graph.PaintInRect(target.dc(), PixelRect{0, 0, 600, 400});
    // No axis matches the unit, so none is found, and the curve falls back to the pane's own range
    // instead of vanishing. Its 50 is placed as 50 on the Head scale.
    EXPECT_EQ(s.top().FindYAxisOf(stray.get()), nullptr);
    const DevicePoint p = s.top().DataToDevice(200, 50);
    // At flow 200 the line runs across the green polygon, so its colour must show on top of that
    // fill.
    EXPECT_TRUE(target.Near(RGB(255, 0, 255), p.x, p.y, 1));
}

TEST(GraphPaint, JoinedPanesShareOneTurnedCaptionForAxesOfOneName)
{
    SampleGraph s;
    s.graph.ClearAxes(); // the same Drawables on axes in two units each
    s.graph.AddAxis(std::make_unique<CAxis>("Flow", "gpm", true, BRACKETED_UNIT));
    s.graph.AddAxis(std::make_unique<CAxis>("Head", "ft", true, BRACKETED_UNIT));
    s.graph.AddAxis(std::make_unique<CAxis>("Head", "m", true, BRACKETED_UNIT));
    s.graph.AddAxis(std::make_unique<CAxis>("Power", "hp", true, BRACKETED_UNIT));
    s.graph.AddAxis(std::make_unique<CAxis>("Power", "kW", true, BRACKETED_UNIT));
    s.graph.AddAxes(std::make_unique<CAxes>("Flow", "Head", "gpm", "ft", 1, 1, 60));
    s.graph.AddAxes(std::make_unique<CAxes>("Flow", "Power", "gpm", "hp", 1, 2, 40));
    // The drawables survived ClearAxes but lost their panes, so each has to be attached to the new
    // ones.
    for (const auto& d : s.graph.GetDrawables()) s.graph.AttachDrawable(d.get());
    s.graph.GetDisplaySettings().remove_space_between_graphs = true;

    RenderTarget target(600, 400);
    s.graph.PaintInRect(target.dc(), PixelRect{0, 0, 600, 400});
    target.SavePng(std::string(VORTANO_TEST_OUTPUT) + "/joined_graph.png");
    // Taken only now, since ClearAxes removed the panes that existed before.
    CAxes& top = s.top();
    CAxes& bottom = s.bottom();
    EXPECT_TRUE(top.GetSharedCaption());
    // The margins that meet are both 0, which lets the two plot areas touch.
    EXPECT_EQ(top.GetBottomMargin(), 0);
    EXPECT_EQ(bottom.GetTopMargin(), 0);
    EXPECT_EQ(top.GetLeftMargin(), bottom.GetLeftMargin());
    // Two columns of labels and the turned caption need more room than one column.
    EXPECT_GT(top.GetLeftMargin(), 2 * 14);
    // The curves still land where their data says.
    const DevicePoint p = top.DataToDevice(200, s.head->GetY(200));
    EXPECT_TRUE(target.Near(kHeadColour, p.x, p.y, 2));
    // The shared caption has to leave ink in the strip at the far left of the upper pane.
    EXPECT_GT(target.CountNotWhite(0, 0, 20, 240), 20);
}

} // namespace graph_test

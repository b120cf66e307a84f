#include <tdr/tdrgraph/testing/render_target.h>

#include <tdr/tdrgraph/axes.h>
#include <tdr/tdrgraph/axis.h>
#include <tdr/tdrgraph/curve.h>
#include <tdr/tdrgraph/display_settings.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace axes_test {

namespace {

// The pane of the worked example: (0, 0)-(400, 300), margins 50/10/40/20, x 0..100, y 0..50.
void set_example(CAxes& pane)
{
    pane.SetRect(PixelRect{0, 0, 400, 300});
    pane.SetMargins(50, 10, 40, 20);
    pane.SetXRange(Range{0, 100});
    pane.SetYRange(Range{0, 50});
}

} // namespace

TEST(PaneTransform, DataAndDevicePointsMapBothWays)
{
    CAxes pane("X", "Y", "", "");
    set_example(pane);
    const DevicePoint d = pane.DataToDevice(50, 25);
    EXPECT_EQ(d.x, 220);
    EXPECT_EQ(d.y, 140);
    const Point back = pane.DeviceToData(DevicePoint{220, 140});
    EXPECT_DOUBLE_EQ(back.x, 50);
    EXPECT_DOUBLE_EQ(back.y, 25);
    EXPECT_DOUBLE_EQ(pane.XToDevice(0), 50);
    EXPECT_DOUBLE_EQ(pane.YToDevice(50), 20);
    EXPECT_DOUBLE_EQ(pane.XToDeviceInRange(10, 0, 20), 220);
    EXPECT_DOUBLE_EQ(pane.YToDeviceInRange(0, -50, 50), 140);
}

TEST(PaneTransform, HitTestNeedsThePaneAndThePlotRanges)
{
    CAxes pane("X", "Y", "", "");
    set_example(pane);
    Point data;
    EXPECT_TRUE(pane.HitTest(DevicePoint{20, 100}));          // inside the pane, no output asked
    EXPECT_FALSE(pane.HitTest(DevicePoint{20, 100}, &data));  // left of the plot area
    EXPECT_TRUE(pane.HitTest(DevicePoint{220, 140}, &data));
    EXPECT_DOUBLE_EQ(data.x, 50);
    EXPECT_FALSE(pane.HitTest(DevicePoint{500, 140}, &data));
}

TEST(PaneBinding, AxesBindByNameAndPrimaryByUnit)
{
    CAxis flow_gpm("Flow", "gpm", true, 1), flow_m3h("Flow", "m3/h", false, 1), head("Head", "ft", true, 1),
        npsh("NPSHr", "ft", false, 1), power("Power", "hp", true, 1);
    CAxes pane("Flow", "Head", "gpm", "ft", 0, 0, 0, "NPSHr");
    pane.BindAxes({&flow_gpm, &flow_m3h, &head, &npsh, &power});
    EXPECT_EQ(pane.GetPrimaryXAxis(), &flow_gpm);
    EXPECT_EQ(pane.GetPrimaryYAxis(), &head);
    EXPECT_EQ(pane.GetXAxes().size(), 2u);
    EXPECT_EQ(pane.GetYAxes().size(), 2u);
    EXPECT_TRUE(pane.HasEmptyList());

    // Drawables attach only where both of their axis names are present.
    struct Named : CCurve {
        std::string x, y;
        std::string GetAxisName(int axis) const override { return axis == 1 ? x : y; }
    } on_npsh, on_power;
    on_npsh.x = "Flow";
    on_npsh.y = "NPSHr";
    on_npsh.SetYUnit("ft");
    on_power.x = "Flow";
    on_power.y = "Power";
    pane.AttachDrawable(&on_npsh);
    pane.AttachDrawable(&on_power);
    EXPECT_TRUE(pane.Contains(&on_npsh));
    EXPECT_FALSE(pane.Contains(&on_power));
    EXPECT_TRUE(npsh.HasDrawable(&on_npsh));
    EXPECT_TRUE(flow_m3h.HasDrawable(&on_npsh));
    EXPECT_EQ(pane.FindYAxisOf(&on_npsh), &npsh);
    EXPECT_EQ(pane.FindYAxisOf(&on_power), nullptr);
    EXPECT_EQ(pane.FindYAxisOf(nullptr), nullptr);

    // Binding again changes nothing once the pane holds axes.
    CAxis other("Flow", "gpm", true, 1);
    pane.BindAxes({&other});
    EXPECT_EQ(pane.GetPrimaryXAxis(), &flow_gpm);

    pane.DropUnusedAxes();
    EXPECT_EQ(pane.GetYAxes().size(), 1u); // Head carries nothing
    EXPECT_EQ(pane.GetPrimaryYAxis(), nullptr);
}

TEST(PaneMargins, JoinedPanesKeepOnlyTheOuterMargins)
{
    GraphDisplaySettings settings(96);
    settings.remove_space_between_graphs = true;
    CAxis x("X", "", true, 1), top("X", "top", false, 1);
    CAxes pane("X", "Y", "", "");
    pane.BindAxes({&x, &top});
    pane.SetFirstPane(false);
    pane.SetLastPane(false);
    EXPECT_EQ(pane.ComputeBottomMargin(settings), 0);
    EXPECT_EQ(pane.ComputeTopMargin(settings), 0);
    pane.SetLastPane(true);
    EXPECT_EQ(pane.ComputeBottomMargin(settings), 14 + 12); // captioned primary x axis
    settings.remove_space_between_graphs = false;
    pane.SetFirstPane(true);
    // The top axis of the first pane: caption and labels, then a tick and a gap as it is not primary.
    EXPECT_EQ(pane.ComputeTopMargin(settings), 14 + 12 + 6 + 3);
}

// Device y equals data y.
class PaneDrawing : public PaneOnBitmap {
protected:
    PaneDrawing() : PaneOnBitmap(120, 80, 0, Range{0, 120}, Range{80, 0}) {}

    // Paints twice into white targets of the pane's size, `draw(false)` and `draw(true)`; the
    // number of pixels the two set differently, or -1 when the first paint set fewer than `ink`.
    template <class Draw>
    int DifferingBetweenPaints(Draw draw, int ink)
    {
        RenderTarget first(120, 80), second(120, 80);
        for (RenderTarget* target : {&first, &second}) {
            TargetGraphics on_target(*target);
            pane.SetGraphics(on_target.get(), 96);
            draw(target == &second);
            pane.FlushPolyline();
            on_target.Flush();
            pane.SetGraphics(graphics.get(), 96);
        }
        return first.CountNotWhite(0, 0, 120, 80) < ink ? -1 : second.CountDiffering(first);
    }
};

TEST_F(PaneDrawing, PolylineOfOnePointDrawsNothing)
{
    pane.BeginPolyline(Point{10, 10}, RGB(255, 0, 0), 1, 0);
    EXPECT_EQ(pane.PendingPoints(), 1u);
    pane.FlushPolyline();
    EXPECT_EQ(pane.PendingPoints(), 0u);
    graphics.Flush();
    EXPECT_EQ(target.Count(RGB(255, 0, 0), 0, 0, 120, 80), 0);

    pane.BeginPolyline(Point{10, 10}, RGB(255, 0, 0), 1, 0);
    pane.AddPolylinePoint(Point{100, 10});
    pane.FlushPolyline();
    graphics.Flush();
    EXPECT_TRUE(target.Near(RGB(255, 0, 0), 50, 10));
    EXPECT_FALSE(target.Near(RGB(255, 0, 0), 50, 30));
}

TEST_F(PaneDrawing, PenIsReusedForTheSameColourWidthAndStyle)
{
    pane.SetPen(RGB(1, 2, 3), 2, 0);
    const int made = pane.PenCreations();
    pane.SetPen(RGB(1, 2, 3), -2, 0);
    EXPECT_EQ(pane.PenCreations(), made);
    pane.SetPen(RGB(1, 2, 3), 2, 1);
    EXPECT_EQ(pane.PenCreations(), made + 1);
    pane.SetPen(RGB(9, 2, 3), 2, 1);
    EXPECT_EQ(pane.PenCreations(), made + 2);
}

TEST_F(PaneDrawing, TextIsPlacedByItsAlignmentFlags)
{
    pane.SetFont(12, 400);
    EXPECT_EQ(pane.GetFontSize(), 12);
    EXPECT_EQ(pane.GetFontWeight(), 400);
    float w = 0, h = 0;
    pane.MeasureText("1250", w, h);
    ASSERT_GT(w, 10);
    ASSERT_GT(h, 5);
    const Point anchor{60, 40};
    const Point right_centred = pane.GetTextOrigin("1250", anchor, 0x18000000u);
    EXPECT_FLOAT_EQ(static_cast<float>(right_centred.x), 60 - w);
    EXPECT_FLOAT_EQ(static_cast<float>(right_centred.y), 40 - h / 2);
    const Point above = pane.GetTextOrigin("1250", anchor, kAlignCentredAbove);
    EXPECT_FLOAT_EQ(static_cast<float>(above.x), 60 - w / 2);
    EXPECT_FLOAT_EQ(static_cast<float>(above.y), 40 - h);
    const Point plain = pane.GetTextOrigin("1250", anchor, 0);
    EXPECT_EQ(plain.x, 60);
    EXPECT_EQ(plain.y, 40);

    pane.SetTextColor(RGB(0, 0, 200));
    pane.DrawText(DevicePoint{60, 40}, "1250", -1, 0x18000000u);
    graphics.Flush();
    // Ink left of the anchor, around its height, none to the right.
    EXPECT_GT(target.CountNotWhite(0, 30, 60, 50), 0);
    EXPECT_EQ(target.CountNotWhite(62, 0, 120, 80), 0);
}

// Texts skip the string layout where they can; the ink must be where the layout puts it.
TEST_F(PaneDrawing, TextInkMatchesTheLaidOutString)
{
    struct Case {
        const char* text;
        double size;
        int weight;
        unsigned flags;
    };
    const Case cases[] = {
        {"1250", 12, 400, 0x18000000u},  {"-0.75", 11, 400, kAlignCentredAbove}, {"gpm", 13, 400, 0},
        {"Head (ft)", 14, 800, kAlignCentredAbove}, {"1.5E+06", 9, 400, 0x18000000u}, {"two\nlines", 12, 400, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        RenderTarget drawn(120, 80), expected(120, 80);
        TargetGraphics on_drawn(drawn), on_expected(expected);
        pane.SetGraphics(on_drawn.get(), 96);
        pane.SetFont(k.size, k.weight);
        pane.SetTextColor(RGB(0, 0, 0));
        pane.DrawText(DevicePoint{60, 40}, k.text, -1, k.flags);
        on_drawn.Flush();
        const Point o = pane.GetTextOrigin(k.text, Point{60, 40}, k.flags);

        LOGFONTA lf = {};
        lf.lfHeight = static_cast<LONG>(std::lround(k.size));
        lf.lfWeight = k.weight;
        lstrcpynA(lf.lfFaceName, "Arial", LF_FACESIZE);
        Gdiplus::GpFont* font = nullptr;
        Gdiplus::GpSolidFill* brush = nullptr;
        HDC dc = nullptr;
        ASSERT_EQ(Gdiplus::DllExports::GdipGetDC(on_expected.get(), &dc), Gdiplus::Ok);
        ASSERT_EQ(Gdiplus::DllExports::GdipCreateFontFromLogfontA(dc, &lf, &font), Gdiplus::Ok);
        Gdiplus::DllExports::GdipReleaseDC(on_expected.get(), dc);
        ASSERT_EQ(Gdiplus::DllExports::GdipCreateSolidFill(0xFF000000u, &brush), Gdiplus::Ok);
        const std::wstring wide(k.text, k.text + std::strlen(k.text));
        const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(o.x), static_cast<Gdiplus::REAL>(o.y), 0, 0);
        Gdiplus::DllExports::GdipDrawString(on_expected.get(), wide.c_str(), static_cast<INT>(wide.size()), font,
                                            &layout, nullptr, brush);
        Gdiplus::DllExports::GdipDeleteBrush(brush);
        Gdiplus::DllExports::GdipDeleteFont(font);
        on_expected.Flush();

        ASSERT_GT(expected.CountNotWhite(0, 0, 120, 80), 0);
        EXPECT_EQ(drawn.CountDiffering(expected), 0);
    }
    pane.SetGraphics(graphics.get(), 96);
}

// Collected labels go out in one call; each must land exactly where a call of its own puts it,
// through font and colour changes and a line drawn in between.
TEST_F(PaneDrawing, BatchedTextsMatchTextsDrawnOneByOne)
{
    struct Label {
        DevicePoint at;
        const char* text;
        double size;
        COLORREF colour;
        unsigned flags;
    };
    const Label labels[] = {
        {{10, 12}, "0", 11, RGB(0, 0, 0), 0},           {{118, 4}, "1,250.75", 11, RGB(0, 0, 0), kAlignRight},
        {{60, 30}, "-12.5", 11, RGB(0, 0, 0), 0x18000000u}, {{60, 30}, "x10^3", 13, RGB(0, 0, 0), kAlignCentredAbove},
        {{5, 60}, "Wi|ji", 13, RGB(200, 0, 0), 0},      {{70, 70}, "two\nlines", 12, RGB(0, 0, 0), 0},
        {{90, 75}, "%@~", 9, RGB(0, 0, 0), 0},
    };
    EXPECT_EQ(DifferingBetweenPaints(
                  [&](bool batched) {
                      if (batched) pane.BeginTextBatch();
                      for (const Label& l : labels) {
                          pane.SetFont(l.size, 400);
                          pane.SetTextColor(l.colour);
                          pane.DrawText(l.at, l.text, -1, l.flags);
                          if (l.at.y == 30) {
                              pane.MoveToPixel(DevicePoint{0, 32}, RGB(0, 160, 0), 1, 0);
                              pane.LineToPixel(DevicePoint{119, 32});
                          }
                      }
                      if (batched) pane.EndTextBatch();
                  },
                  200),
              0);
}

// A target where every call costs by the rectangle it covers gets long hairlines in short runs;
// labels batched and labels one by one: the pixels must be those of the usual calls.
TEST_F(PaneDrawing, SmallCallsSetTheSamePixels)
{
    const int differing = DifferingBetweenPaints(
        [&](bool small) {
            pane.SetSmallDrawingCalls(small);
            // Batched texts the first time, each text a call of its own the second.
            if (!small) pane.BeginTextBatch();
            pane.SetFont(11, 400);
            pane.SetTextColor(RGB(0, 0, 0));
            pane.DrawText(DevicePoint{4, 4}, "1500", -1, 0);
            pane.DrawText(DevicePoint{60, 4}, "12.25 in", -1, 0);
            // A wave over the whole width, a hairline crossing itself, dashed and wider lines.
            pane.BeginPolyline(Point{0, 40}, RGB(0, 0, 0), 1, 0);
            for (int x = 1; x < 120; ++x) pane.AddPolylinePoint(Point{x + 0.3, 40 + 30 * std::sin(x / 9.0)});
            pane.MoveToPixel(DevicePoint{2, 78}, RGB(0, 128, 0), 1, 0);
            for (const DevicePoint p :
                 {DevicePoint{117, 20}, DevicePoint{117, 78}, DevicePoint{2, 20}, DevicePoint{2, 78}})
                pane.LineToPixel(p);
            pane.BeginPolyline(Point{0, 70}, RGB(128, 64, 0), 1, 1);
            for (int x = 5; x < 120; x += 5) pane.AddPolylinePoint(Point{static_cast<double>(x), 70 - x * 0.4});
            // Dashed lines walked back up and left, out of the picture and in again, and in steps
            // shorter than a pixel with a custom pattern.
            pane.BeginPolyline(Point{110, 75}, RGB(0, 0, 160), 1, 1);
            for (int i = 1; i <= 30; ++i) pane.AddPolylinePoint(Point{110 - i * 1.03, 75 - i * 3.57});
            for (int i = 1; i <= 30; ++i) pane.AddPolylinePoint(Point{79.1 - i * 3.37, -32.1 + i * 0.71});
            for (int i = 1; i <= 30; ++i) pane.AddPolylinePoint(Point{-22 + i * 2.9, -10.8 + i * 2.77});
            pane.BeginPolyline(Point{5, 75}, RGB(0, 100, 100), 1, 3);
            for (int i = 1; i < 200; ++i) pane.AddPolylinePoint(Point{5 + i * 0.55, 75 - i * 0.31 + 0.4 * std::sin(i)});
            pane.BeginPolyline(Point{0, 10}, RGB(200, 0, 0), 2, 0);
            for (int x = 5; x < 120; x += 5) pane.AddPolylinePoint(Point{static_cast<double>(x), 10 + x * 0.5});
            pane.DrawText(DevicePoint{30, 60}, "20 hp", -1, 0);
            pane.EndTextBatch();
            pane.FlushPolyline();
            pane.SetSmallDrawingCalls(false);
        },
        600);
    EXPECT_EQ(differing, 0);
}

TEST_F(PaneDrawing, BoxesAreKeptInsideThePlot)
{
    pane.SetMargins(10, 10, 10, 10);
    const std::vector<Point> box{{0, 0}, {30, 0}, {30, 20}, {0, 20}};
    const DevicePoint right = pane.KeepBoxInPlot(DevicePoint{100, 30}, box);
    EXPECT_EQ(right.x, 110 - 30 - 1);
    const DevicePoint left = pane.KeepBoxInPlot(DevicePoint{2, 2}, box);
    EXPECT_EQ(left.x, 11);
    EXPECT_EQ(left.y, 11);
    const DevicePoint low = pane.KeepBoxInPlot(DevicePoint{20, 65}, box);
    EXPECT_EQ(low.y, 70 - 20 - 1);
}

TEST_F(PaneDrawing, EveryDecorationOfASegmentChangesThePen)
{
    CCurve c;
    const std::vector<Point> line{{10, 40}, {110, 40}};
    c.SetPointVector(&line);
    c.SetColor(RGB(0, 0, 0));
    c.AddDecoration(0.3, 1, RGB(255, 0, 0), 0);
    c.AddDecoration(0.6, 1, RGB(0, 0, 255), 0);
    c.Draw(pane);
    pane.FlushPolyline();
    graphics.Flush();
    EXPECT_EQ(target.At(25, 40), RGB(0, 0, 0));
    EXPECT_EQ(target.At(55, 40), RGB(255, 0, 0));
    EXPECT_EQ(target.At(90, 40), RGB(0, 0, 255));

    // A curve shorter than a thousandth of a pixel draws nothing.
    CCurve dot;
    const std::vector<Point> tiny{{60, 60}, {60.0001, 60}};
    dot.SetPointVector(&tiny);
    dot.AddDecoration(0.5, 3, RGB(0, 255, 0), 0);
    dot.Draw(pane);
    pane.FlushPolyline();
    graphics.Flush();
    EXPECT_EQ(target.Count(RGB(0, 255, 0), 50, 50, 70, 70), 0);
}

} // namespace axes_test

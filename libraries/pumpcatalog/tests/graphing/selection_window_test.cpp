/*
 * Paints a CSelectionWindow over two known pump curves and looks for its colour at chosen flows
 * and heads, or counts its pixels in a part of the image. WindowGraph sets up graph, spec and
 * window; a test then sets points or band, adds the window and calls Paint, in that order. The
 * chosen places lie between edges that can be worked out by hand from the straight curves. Two
 * tests go another way: one paints the region outside the envelope through EnvelopeCutout, and the
 * last asks GetRange without painting.
 */
#include "pump_graph_fixture.h"

#include "../test_curves.h"

#include <tdr/pumpcatalog/graphing/selection_window.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

namespace graphing_selection_window_test {

using namespace pumpcatalog_test;
using tdr::pump_catalog::graphing::with_head_n_flow;

namespace {

const COLORREF window_colour = RGB(120, 200, 120);

performance_curve straight(std::initializer_list<row> rows)
{
    // Spline type 1 joins the rows by straight lines, so a head can be worked out by hand: at 180
    // gpm the first curve has 95 - 0.8 * 15 = 83 ft.
    performance_curve c = curve_in_us_units(rows);
    c.set_spline_type(1);
    return c;
}

// Shut-off heads 100 and 60 ft, run-out at 300 and 250 gpm.
std::vector<performance_curve> pump_curves()
{
    return {straight({{0, 100}, {100, 95}, {200, 80}, {300, 50}}),
            straight({{0, 60}, {100, 55}, {200, 40}, {250, 20}})};
}

// Catalog order: P0 upper left, P1 upper right, P2 lower left, P3 lower right, P4 a further upper point.
std::vector<selection_window_point> window_points(std::initializer_list<std::pair<double, double>> us)
{
    // Order gives the points their role, so a list must be written in catalog order. A fifth point
    // of 0, 0 counts as not given, as the four-point case below relies on.
    std::vector<selection_window_point> points;
    for (const auto& p : us) points.push_back(selection_window_point::from_us_values(p));
    return points;
}

struct WindowGraph {
    explicit WindowGraph(const std::vector<performance_curve>& curves, double max_flow = 300, double max_head = 110)
        : spec(scratch_graph_spec()), g(us), window(std::make_shared<CSelectionWindow>(curves))
    {
        // The grid is switched off so that its lines do not cross the places where the tests read
        // colours.
        g.graph.GetDisplaySettings().old_settings |= kGraphNoGrid;
        g.graph.AddDrawable(range_keeper(us, max_flow, max_head));
        // The colour goes into the spec before ApplySpec hands the spec to the window, or the
        // window would not have the colour the tests look for.
        spec.SetColor(1, window_colour);
        window->SetUnits(&us, nullptr, nullptr);
        window->ApplySpec(spec);
    }
    int WindowPixels(int left = 0, int top = 0, int right = -1, int bottom = -1) const
    {
        return g.target.Count(window_colour, left, top, right < 0 ? g.target.width() : right,
                              bottom < 0 ? g.target.height() : bottom);
    }

    // The window is given the address of us, so us is declared first: members are destroyed in
    // reverse order, and it outlives graph and window.
    const Units us{US_UNITS};
    CGraphSpec spec;
    PumpGraph g;
    std::shared_ptr<CSelectionWindow> window;
};

} // namespace

TEST(SelectionWindowPaint, FillsBeneathTheCurvesAndInsideTheEnvelope)
{
    WindowGraph w(pump_curves());
    // A line across the window, added before it: the window still lies beneath it.
    auto line = std::make_shared<with_head_n_flow<CCurve>>();
    const std::vector<Point> across{{60, 70}, {200, 70}};
    line->SetPointVector(&across);
    line->SetColor(RGB(200, 0, 0));
    line->SetLineWidth(3);
    line->SetUnits(&w.us, nullptr, nullptr);
    w.g.graph.AddDrawable(line);
    // The upper right corner at 90 ft stands above the first curve (83 ft at 180 gpm).
    w.window->SetPoints(window_points({{80, 85}, {180, 90}, {80, 55}, {180, 45}, {0, 0}}));
    w.g.graph.AddDrawable(w.window);
    w.g.Paint("selection_window");

    EXPECT_TRUE(w.g.ColourNear(window_colour, 130, 60, 0));
    const DevicePoint on_line = w.g.pane().DataToDevice(130, 70);
    EXPECT_EQ(w.g.target.At(on_line.x, on_line.y), RGB(200, 0, 0));
    // At 175 gpm the window's upper edge stands at 89.75 ft and the first curve at 83.75 ft. 80 ft
    // is beneath both; 87 ft is inside the window's edge but above the curve, so the curve alone
    // keeps it unpainted.
    EXPECT_TRUE(w.g.ColourNear(window_colour, 175, 80, 0));
    EXPECT_FALSE(w.g.ColourNear(window_colour, 175, 87, 1)) << "above the first curve";
    EXPECT_FALSE(w.g.ColourNear(window_colour, 130, 45, 1)) << "below the window";
}

TEST(SelectionWindowPaint, FourAndFivePointsWidenDifferentEdges)
{
    struct Case {
        const char* what;
        std::pair<double, double> p4;
        bool filled_at_150_78;
    };
    // Raised 10 ft, the edge P1-P4 passes 87.5 ft at 150 gpm; without P4 the right side P1-P3
    // passes 71 ft there.
    for (const Case& c : {Case{"five", {180, 70}, true}, Case{"four", {0, 0}, false}}) {
        // The first curve has 87.5 ft at 150 gpm, so it does not cut 78 ft away; the fifth point
        // alone makes the difference.
        WindowGraph w(pump_curves());
        w.window->SetPoints(window_points({{80, 85}, {140, 80}, {80, 55}, {180, 45}, c.p4}));
        w.window->SetHasLowerBuffer(true);
        w.window->SetNearMissPercent(10);
        w.g.graph.AddDrawable(w.window);
        w.g.Paint(std::string("selection_window_") + c.what);
        EXPECT_EQ(w.g.ColourNear(window_colour, 150, 78, 0), c.filled_at_150_78) << c.what;
        EXPECT_TRUE(w.g.ColourNear(window_colour, 150, 60, 0)) << c.what;
        // Unraised, the upper edge has 83.3 ft at 100 gpm; paint at 89 ft shows the raise, still
        // below the first curve's 95 ft.
        EXPECT_TRUE(w.g.ColourNear(window_colour, 100, 89, 0)) << c.what << ": raised upper edge";
    }
}

TEST(SelectionWindowPaint, WidenedBelowZeroHeadIsClippedToTheAxis)
{
    // The lower edge, 20 to 10 ft, lowered by 50 % of the last curve's 60 ft, ends at -10 to -20 ft.
    WindowGraph w(pump_curves());
    w.window->SetPoints(window_points({{80, 85}, {180, 75}, {80, 20}, {180, 10}, {0, 0}}));
    w.window->SetHasLowerBuffer(true);
    w.window->SetLowerBufferPercent(50);
    w.g.graph.AddDrawable(w.window);
    w.g.Paint("selection_window_below_zero");

    const DevicePoint origin = w.g.pane().DataToDevice(0, 0);
    const int left = w.g.pane().DataToDevice(80, 0).x, right = w.g.pane().DataToDevice(180, 0).x;
    // Device rows grow downward. The count above the axis shows that a window was painted at all;
    // without it the zero below would also hold for an empty picture.
    EXPECT_GT(w.WindowPixels(left, 0, right, origin.y), 1000);
    EXPECT_EQ(w.WindowPixels(left, origin.y + 2, right, w.g.target.height()), 0);
}

TEST(SelectionWindowPaint, CurveBandFillsBetweenFirstAndLastCurve)
{
    WindowGraph w(pump_curves());
    w.window->SetCurveBand(true);
    w.window->SetHasLowerBuffer(true);
    w.g.graph.AddDrawable(w.window);
    w.g.Paint("selection_window_band");
    // At 100 gpm the curves have 95 and 55 ft, at 220 gpm 74 and 32 ft. No window points are set,
    // and the lower buffer does not carry the fill down to 50 ft.
    EXPECT_TRUE(w.g.ColourNear(window_colour, 100, 75, 0));
    EXPECT_TRUE(w.g.ColourNear(window_colour, 220, 50, 0));
    EXPECT_FALSE(w.g.ColourNear(window_colour, 100, 99, 1));
    EXPECT_FALSE(w.g.ColourNear(window_colour, 100, 50, 1));
}

// The area outside the envelope, as the family outline cuts it away, painted on the pane.
class EnvelopeCutout : public with_head_n_flow<Drawable> {
public:
    explicit EnvelopeCutout(std::vector<performance_curve> curves) : curves_(std::move(curves)) {}
    Range GetRange(const std::string&) const override { return Range(); }
    void Draw(CAxes&) override {}
    void DrawBackground(CAxes& pane) override
    {
        const point_converter convert = [&](const Point& p) { return pane.DataToDevice(p.x, p.y); };
        pane.FillRegion(envelope_cutout_region(curves_, convert, {}).get(), window_colour, 0, 0);
    }

private:
    std::vector<performance_curve> curves_;
};

TEST(SelectionWindowPaint, WithoutWindowPointsTheFrameReachesTenTimesTheRunOutFlow)
{
    WindowGraph w(pump_curves(), 3000, 1100);
    auto cutout = std::make_shared<EnvelopeCutout>(pump_curves());
    cutout->SetUnits(&w.us, nullptr, nullptr);
    w.g.graph.AddDrawable(cutout);
    w.g.Paint("envelope_cutout");
    EXPECT_TRUE(w.g.ColourNear(window_colour, 2400, 500, 0));
    EXPECT_TRUE(w.g.ColourNear(window_colour, 100, 300, 0));
    EXPECT_FALSE(w.g.ColourNear(window_colour, 100, 40, 0)) << "inside the envelope";
    // The frame ends at 2500 gpm, ten times the last curve's 250 and not the first's 300. The
    // strips start two pixels from the edge on either side, so rounding to a pixel cannot tip the
    // count.
    const int edge = w.g.pane().DataToDevice(2500, 0).x;
    EXPECT_GT(w.WindowPixels(edge - 10, 0, edge - 2, w.g.target.height()), 100);
    EXPECT_EQ(w.WindowPixels(edge + 2, 0, w.g.target.width(), w.g.target.height()), 0);
}

TEST(SelectionWindowPaint, PaintsNothingWithoutUsablePointsOrCurves)
{
    const auto five = window_points({{80, 85}, {180, 75}, {80, 55}, {180, 45}, {0, 0}});
    auto six = five;
    six.push_back(six.front());
    struct Case {
        const char* what;
        std::vector<performance_curve> curves;
        std::vector<selection_window_point> points;
        bool band;
    };
    const Case cases[] = {{"six points", pump_curves(), six, false},
                          {"no points", pump_curves(), {}, false},
                          {"no curves", {}, five, false},
                          {"no curves, band", {}, five, true},
                          {"an empty curve", {pump_curves()[0], performance_curve()}, five, false},
                          {"an empty curve, band", {pump_curves()[0], performance_curve()}, five, true}};
    for (const Case& c : cases) {
        WindowGraph w(c.curves);
        // Valid points go in first, outside the log capture. Painting nothing after a list of six
        // or none therefore shows that the new call discards the earlier five instead of leaving
        // them in force.
        w.window->SetPoints(five);
        tdr::testing::log_capture log;
        w.window->SetPoints(c.points);
        w.window->SetCurveBand(c.band);
        w.g.graph.AddDrawable(w.window);
        w.g.Paint("selection_window_nothing");
        EXPECT_EQ(w.WindowPixels(), 0) << c.what;
        EXPECT_EQ(log.contains("Cannot have more than five (5) selection window points."), c.points.size() > 5)
            << c.what;
    }
}

TEST(SelectionWindowPaint, RangesInTheUsersUnits)
{
    const auto points = window_points({{80, 85}, {180, 75}, {80, 55}, {180, 45}, {0, 0}});
    CSelectionWindow window(pump_curves());
    window.SetPoints(points);
    EXPECT_TRUE(window.GetRange("Flow").empty()) << "no unit set";

    const Units us(US_UNITS), metric(METRIC_UNITS);
    window.SetUnits(&us, nullptr, nullptr);
    // The unit set came after the first question; the empty answer was not kept.
    EXPECT_NEAR(window.GetRange("Flow").min, 80, 1e-9);
    EXPECT_NEAR(window.GetRange("Flow").max, 180, 1e-9);
    EXPECT_NEAR(window.GetRange("Head").min, 45, 1e-9);
    EXPECT_NEAR(window.GetRange("Head").max, 85, 1e-9);

    // The lower buffer lowers the head range by its share of the last curve's shut-off head.
    window.SetLowerBufferPercent(10);
    window.SetPoints(points);
    // 10 % of 60 ft is 6 ft, and 45 - 6 = 39.
    EXPECT_NEAR(window.GetRange("Head").min, 39, 1e-9);
    window.SetLowerBufferPercent(100);
    window.SetPoints(points);
    // 45 - 60 would be -15 ft; the range stops at zero head, as the painted window does.
    EXPECT_EQ(window.GetRange("Head").min, 0.0);

    window.SetLowerBufferPercent(0);
    window.SetPoints(points);
    window.SetUnits(&metric, nullptr, nullptr);
    EXPECT_NEAR(window.GetRange("Head").max, 85 * 0.3048, 1e-6) << metric.GetUserUnitLabel(HEAD);

    // The band spans its curves, whatever the points.
    window.SetUnits(&us, nullptr, nullptr);
    window.SetCurveBand(true);
    // The ends come from different curves: 300 gpm and 100 ft from the first, 20 ft from the
    // run-out of the last.
    EXPECT_NEAR(window.GetRange("Flow").max, 300, 1e-9);
    EXPECT_NEAR(window.GetRange("Head").min, 20, 1e-9);
    EXPECT_NEAR(window.GetRange("Head").max, 100, 1e-9);
}

} // namespace graphing_selection_window_test

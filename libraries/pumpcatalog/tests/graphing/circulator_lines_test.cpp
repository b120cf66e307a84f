/*
 * Paints circulator lines, circulator curves and constant power lines on a fixture graph and
 * counts the pixels that come out in the drawable's colour. A painting test builds a PumpGraph,
 * turns the grid off, adds a keeper drawable that gives the axes their range, then adds the
 * drawable under test and calls Paint. Only after Paint are data points turned into device
 * positions and the target's pixels counted there. The keeper is needed because these drawables
 * report ranges that widen no axis. The other tests read point counts and captions straight from
 * the objects, without a graph.
 */
#include "pump_graph_fixture.h"

#include <tdr/pumpcatalog/graphing/graph_objects.h>
#include <tdr/pumpcatalog/graphing/pump_curves.h>

#include <gtest/gtest.h>

namespace circulator_lines_test {

using namespace tdr::pump_catalog::graphing;

namespace {

// Counting matches this colour exactly, so nothing else painted near a measured line may use it.
constexpr COLORREF kLine = RGB(0, 128, 0);

// Line pixels in the column through x = 50 gpm, within 8 pixels of a head.
int thickness_at(const PumpGraph& g, double head)
{
    const DevicePoint p = g.pane().DataToDevice(50, head);
    // The right and bottom bounds are exclusive: one column wide and 17 rows high, from 8 above
    // the head to 8 below it.
    return g.target.Count(kLine, p.x, p.y - 8, p.x + 1, p.y + 9);
}

} // namespace

TEST(CirculatorLine, DrawsTheSegmentOfItsModeOnly)
{
    const Units us(US_UNITS);
    struct Case {
        int mode;
        int constant, proportional, fixed; // line thickness at each segment
    };
    // Mode 0 draws no segment. Modes 1 and 2 show the full width of 5 set below, while the fixed
    // speed segment of mode 3 stays 1 pixel thick whatever the width.
    const Case cases[] = {{0, 0, 0, 0}, {1, 5, 0, 0}, {2, 0, 5, 0}, {3, 0, 0, 1}};
    for (const Case& c : cases) {
        PumpGraph g(us);
        g.graph.GetDisplaySettings().old_settings |= kGraphNoGrid;
        g.graph.AddDrawable(range_keeper(us, 100, 100));
        auto line = std::make_shared<CCirculatorLine>(c.mode);
        // All three segments are set in every case, so a zero count comes from the mode and not
        // from missing data. Their heads of 50, 30 and 70 lie far enough apart that the window
        // around one does not reach the next.
        line->SetConstantPressureLine(Point{10, 50}, Point{90, 50});
        line->SetProportionalPressureLine(Point{10, 30}, Point{90, 30});
        line->SetFixedSpeedLine(Point{10, 70}, Point{90, 70});
        line->SetColor(kLine);
        line->SetLineWidth(5);
        line->SetUnits(&us, nullptr, nullptr);
        EXPECT_TRUE(line->GetRange("Flow").empty());
        EXPECT_TRUE(line->GetRange("Head").empty());
        g.graph.AddDrawable(line);
        g.Paint("circulator_mode_" + std::to_string(c.mode));
        EXPECT_EQ(thickness_at(g, 50), c.constant) << c.mode;
        EXPECT_EQ(thickness_at(g, 30), c.proportional) << c.mode;
        EXPECT_EQ(thickness_at(g, 70), c.fixed) << c.mode;
    }
}

TEST(CirculatorCurve, DrawsDottedUnlessToldOtherwise)
{
    const Units us(US_UNITS);
    EXPECT_EQ(CCirculatorCurve().GetLineStyle(), 2);
    struct Case {
        int style;
        bool gaps;
    };
    for (const Case& c : {Case{2, true}, Case{0, false}}) {
        PumpGraph g(us);
        g.graph.GetDisplaySettings().old_settings |= kGraphNoGrid;
        g.graph.AddDrawable(range_keeper(us, 100, 100));
        auto curve = std::make_shared<CCirculatorCurve>(c.style);
        // A level curve keeps its pixels within a few rows, so a thin band around one head is
        // enough to count them.
        const std::vector<Point> points{{10, 50}, {50, 50}, {90, 50}};
        curve->SetPointVector(&points);
        curve->SetColor(kLine);
        curve->SetUnits(&us, nullptr, nullptr);
        // Like a system curve it can lower the head axis and widens nothing.
        EXPECT_TRUE(curve->GetRange("Flow").empty());
        // Only the minimum is filled in from the points; the negative maximum marks that end as
        // not set.
        EXPECT_EQ(curve->GetRange("Head").min, 50.0);
        EXPECT_TRUE(curve->GetRange("Head").max < 0);
        g.graph.AddDrawable(curve);
        g.Paint("circulator_curve_" + std::to_string(c.style));
        const DevicePoint from = g.pane().DataToDevice(20, 50), to = g.pane().DataToDevice(80, 50);
        const int span = to.x - from.x;
        const int drawn = g.target.Count(kLine, from.x, from.y - 1, to.x, from.y + 2);
        EXPECT_GT(drawn, 0) << c.style;
        // Less than nine tenths of the span counts as gaps: of 300 pixels, 269 would be dotted and
        // 270 solid. The ends at 20 and 80 gpm lie inside the curve, so its own ends add no gap.
        EXPECT_EQ(drawn < span * 9 / 10, c.gaps) << c.style << ": " << drawn << " of " << span;
    }
}

TEST(CirculatorCurve, FewerThanTwoPointsLeaveNoneOfTheEarlierOnes)
{
    CCirculatorCurve curve;
    const std::vector<Point> points{{10, 50}, {50, 40}};
    curve.SetPointVector(&points);
    EXPECT_EQ(curve.GetPointCount(), 2);
    // Two points go in, but both are at zero flow and neither is kept. The count must fall to 0
    // instead of staying at the 2 points set before.
    const std::vector<Point> shut_off_only{{0, 60}, {0, 55}};
    curve.SetPointVector(&shut_off_only);
    EXPECT_EQ(curve.GetPointCount(), 0);
    CResistanceCurve system;
    system.SetPointVector(&points);
    system.SetPointVector(&shut_off_only);
    EXPECT_EQ(system.GetPointCount(), 0);
}

TEST(ConstantPowerLine, DrawsBetweenItsEndsOnThePowerAxis)
{
    const Units us(US_UNITS);
    const CGraphSpec spec = scratch_graph_spec();
    PumpGraph g(us, 640, 480, "Power", POWER);
    g.graph.GetDisplaySettings().old_settings |= kGraphNoGrid;
    auto keeper = std::make_shared<CPowerLine>(&us, nullptr, nullptr, spec, false);
    // These corners stretch the axes to 100 gpm and 20 hp, as the constant power line reports no
    // power range of its own. White keeps the keeper out of the count.
    const std::vector<Point> corners{{0, 0}, {100, 20}};
    keeper->SetPointVector(&corners);
    keeper->SetColor(RGB(255, 255, 255));
    g.graph.AddDrawable(keeper);
    auto line = std::make_shared<CConstantPowerLine>(1);
    line->SetUnits(&us, nullptr, nullptr);
    line->SetEnds(Point{20, 10}, Point{80, 10});
    line->SetColor(kLine);
    line->SetLineWidth(3);
    EXPECT_TRUE(line->GetRange("Power").empty());
    g.graph.AddDrawable(line);
    g.Paint("constant_power_line");
    const DevicePoint mid = g.pane().DataToDevice(50, 10);
    EXPECT_EQ(g.target.Count(kLine, mid.x, mid.y - 6, mid.x + 1, mid.y + 7), 3);
    // The line starts at 20 gpm, so everything left of 15 gpm must be free of its colour over the
    // full height of 480.
    EXPECT_EQ(g.target.Count(kLine, 0, 0, g.pane().DataToDevice(15, 10).x, 480), 0);

    // Axis 1 is the flow and axis 0 the power; an index beyond these, such as 2, has no value
    // labels.
    EXPECT_EQ(line->GetAxisName(1), "Flow");
    EXPECT_EQ(line->GetAxisName(0), "Power");
    EXPECT_EQ(line->GetAxisUnitLabel(0), "hp");
    EXPECT_NEAR(line->ConvertValue(0, 10.0, "kW"), 7.46, 1e-9);  // 10 hp of 746 W
    ASSERT_EQ(line->GetValueLabels(0).size(), 1u);
    EXPECT_EQ(line->GetValueLabels(0)[0].text, "kW");
    EXPECT_EQ(line->GetValueLabels(1)[0].tag, 1);
    EXPECT_TRUE(line->GetValueLabels(2).empty());
}

TEST(ConstantPowerLine, TakesThePowerCaptionsWhenSet)
{
    CGraphSpec spec = scratch_graph_spec();
    CConstantPowerLine line;
    line.ApplySpec(spec);
    EXPECT_EQ(line.GetPowerCaption(), "");
    spec.power_axis_custom_name = "Shaft Power";
    spec.input_power_axis_custom_name = "Motor Input";
    line.ApplySpec(spec);
    EXPECT_EQ(line.GetPowerCaption(), "Shaft Power");
    EXPECT_EQ(line.GetInputPowerCaption(), "Motor Input");
    // An empty custom name leaves the caption as it was, so applying a spec can replace a caption
    // but not clear it.
    spec.power_axis_custom_name.clear();
    line.ApplySpec(spec);
    EXPECT_EQ(line.GetPowerCaption(), "Shaft Power");
}

} // namespace circulator_lines_test

/*
 * Checks how an axis turns the points of its curves into a range, ticks, labels, a unit text and
 * grid segments, with no graphics target involved. The tick tests build an AxisFixture, which
 * hands curves to one y axis; Regen then picks the ticks and the test reads them back from the
 * axis. Regen and the later label calls read the same settings object, so a test changes it before
 * Regen. The caption and segment order tests work on bare objects, while the last test also gives
 * the pane its geometry, since segments are in device coordinates.
 */
#include <tdr/tdrgraph/axes.h>
#include <tdr/tdrgraph/axis.h>
#include <tdr/tdrgraph/curve.h>
#include <tdr/tdrgraph/display_settings.h>

#include <gtest/gtest.h>

#include <memory>

namespace axis_test {

namespace {

// One y axis with curves on it, regenerated without any drawing.
struct AxisFixture {
    explicit AxisFixture(std::vector<std::vector<Point>> curves, unsigned flags = 0) : axis("Y", "ft", true, 0)
    {
        settings.old_settings = flags;
        for (auto& points : curves) {
            auto c = std::make_unique<CCurve>();
            c->SetPoints(points.data(), static_cast<unsigned>(points.size()));
            // The axis must get the raw pointer before the move below, which leaves c null. The
            // curve keeps its address when the vector grows, so the pointer stays good.
            axis.AddDrawable(c.get());
            owned.push_back(std::move(c));
        }
    }
    void Regen(int divisions, bool exact = false) { axis.RegenRangeFree(pane, divisions, exact, settings, rect); }

    GraphDisplaySettings settings{96};
    CAxes pane{"X", "Y", "", "ft"};
    PixelRect rect{0, 0, 400, 300};
    std::vector<std::unique_ptr<CCurve>> owned;
    // Declared after the curves, so it is destroyed before them and does not outlive the pointers
    // it was given.
    CAxis axis;
};

// The count is of ticks, not divisions: (0, 25, 6) gives 0, 25 .. 125. Multiplying by the index
// keeps rounding errors from adding up.
std::vector<double> ticks_from(double first, double step, int count)
{
    std::vector<double> t;
    for (int i = 0; i < count; ++i) t.push_back(first + i * step);
    return t;
}

void expect_ticks(const std::vector<double>& got, const std::vector<double>& want)
{
    // A failed ASSERT leaves just this helper, and the calling test goes on. It keeps the loop
    // from indexing past the shorter vector.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

} // namespace

TEST(AxisTicks, ChoosesNiceStepsThatCoverTheData)
{
    struct Case {
        std::vector<Point> data;
        int divisions;
        std::vector<double> ticks;
    };
    // The top of the data must lie below the last tick: for 0..100 in five divisions, 20-steps
    // would end exactly on 100, so 25-steps up to 125 are taken. A minimum of 0 may sit on the
    // first tick, but -10 may not, hence the start at -12.5. The count asked for is a guide: 3..97
    // asks for ten divisions and gets six.
    const Case cases[] = {
        {{{0, 0}, {1, 100}}, 5, ticks_from(0, 25, 6)},
        {{{0, -10}, {1, -2}}, 5, ticks_from(-12.5, 2.5, 6)},
        {{{0, 10}, {1, 10}}, 5, ticks_from(9, 0.5, 5)},   // equal data is widened to 9.5..10.5 first
        {{{0, 3}, {1, 97}}, 10, ticks_from(0, 20, 7)},    // ten 10-steps leave no room above 97
        {{{0, 0.013}, {1, 0.087}}, 5, ticks_from(0, 0.02, 6)},
    };
    for (const Case& c : cases) {
        AxisFixture f({c.data});
        f.Regen(c.divisions);
        expect_ticks(f.axis.GetTicks(), c.ticks);
        EXPECT_NEAR(f.axis.GetRange().min, c.ticks.front(), 1e-9);
        EXPECT_NEAR(f.axis.GetRange().max, c.ticks.back(), 1e-9);
    }
}

TEST(AxisTicks, AxisWithoutDataWorksOnZeroToOne)
{
    AxisFixture f(std::vector<std::vector<Point>>{{}});
    f.Regen(5);
    expect_ticks(f.axis.GetTicks(), ticks_from(0, 0.25, 6));
}

TEST(AxisTicks, ExactAskTriesOnlyTheRequestedDivisions)
{
    AxisFixture f({{{0, 0}, {1, 100}}});
    f.Regen(4, true);
    // Four divisions cannot hold 25-steps past 100 with room, so a larger step is taken.
    EXPECT_EQ(f.axis.GetTickCount(), 5);
    // The 50-steps run from 0 to 200, which is four divisions and five ticks.
    EXPECT_NEAR(f.axis.GetTicks()[1] - f.axis.GetTicks()[0], 50, 1e-9);
}

TEST(AxisTicks, FixedRangeKeepsItsEndsAndFiltersTicks)
{
    AxisFixture f({{{0, 0}, {1, 100}}});
    // Left free, the same data would get a range up to 125, as in the first case of the table
    // above; the given range wins here.
    f.axis.RegenRange(f.pane, 5, false, f.settings, f.rect, Range{0, 100}, "ft");
    EXPECT_EQ(f.axis.GetRange().min, 0);
    EXPECT_EQ(f.axis.GetRange().max, 100);
    for (double t : f.axis.GetTicks()) EXPECT_LE(t, 100);
}

TEST(AxisTicks, ScaleDivisorShortensLargeLabels)
{
    struct Case {
        double top;
        int divisor;
        std::string unit_text;
    };
    // The divisor also shows up in the unit text, so that a reader can scale the labels back. A
    // divisor of 0 means no scaling and leaves the unit bare.
    const Case cases[] = {{24000, 10, "ft x10"}, {1400000, 1000, "ft x10^3"}, {9000, 0, "ft"}};
    for (const Case& c : cases) {
        AxisFixture f({{{0, 0}, {1, c.top}}}, kGraphScaleDivisor);
        f.Regen(5);
        EXPECT_EQ(f.axis.GetScaleDivisor(), c.divisor) << c.top;
        EXPECT_EQ(f.axis.GetUnitText(DASH_DELIMITED), c.unit_text) << c.top;
    }
    AxisFixture f({{{0, 0}, {1, 24000}}}, kGraphScaleDivisor);
    f.Regen(5);
    // 25000 / 10, the divisor found for 24000. Without the flag the same value is written in full.
    EXPECT_EQ(f.axis.GetTickLabel(25000, f.settings), "2500");
    AxisFixture off({{{0, 0}, {1, 24000}}});
    off.Regen(5);
    EXPECT_EQ(off.axis.GetScaleDivisor(), 0);
    EXPECT_EQ(off.axis.GetTickLabel(25000, off.settings), "25000");
}

TEST(AxisTicks, FineGridLabelsEveryMajorTick)
{
    AxisFixture f({{{0, 0}, {1, 38}}}, kGraphFineGrid);
    f.settings.minor_gridlines_per_major = 4;
    f.Regen(2); // asks for 8 divisions on a fine grid
    expect_ticks(f.axis.GetTicks(), ticks_from(0, 5, 9));
    int offset = 0;
    // A tick is labelled when its index plus the offset is a multiple of the period. With 5-steps
    // and a period of 4, indices 0, 4 and 8 carry 0, 20 and 40.
    const int period = f.axis.GetLabelPeriod(offset, f.settings);
    EXPECT_EQ(period, 4);
    std::vector<int> labelled;
    for (int i = 0; i < f.axis.GetTickCount(); ++i)
        if ((i + offset) % period == 0) labelled.push_back(static_cast<int>(f.axis.GetTicks()[i]));
    EXPECT_EQ(labelled, (std::vector<int>{0, 20, 40}));
}

TEST(AxisTicks, IntegerIncrementsRefuseFractionalMinorSteps)
{
    AxisFixture f({{{0, 0}, {1, 1}}});
    f.settings.grid_force_integer_increments = true;
    f.settings.minor_gridlines_per_major = 1;
    f.Regen(5);
    // 0.25 and 0.5 steps are struck out, so the unit step is the finest left.
    ASSERT_GE(f.axis.GetTickCount(), 2);
    // The same 0..1 span gets 0.25-steps when fractions are allowed, as the axis without data
    // shows.
    EXPECT_EQ(f.axis.GetTicks()[1] - f.axis.GetTicks()[0], 1);
}

TEST(AxisCaption, TextsByStyle)
{
    struct Case {
        int style;
        std::string caption, unit_first;
    };
    // Styles 0 and 1 read alike. The unit-first caption ignores the order a style asks for but
    // keeps the brackets of style 3, and it brings back the name that style 4 leaves out.
    const Case cases[] = {{0, "Head - ft", "ft - Head"},
                          {1, "Head - ft", "ft - Head"},
                          {2, "ft - Head", "ft - Head"},
                          {3, "Head [ft]", "[ft] - Head"},
                          {4, "ft", "ft - Head"}};
    for (const Case& c : cases) {
        CAxis axis("Head", "ft", true, c.style);
        GraphDisplaySettings settings(96);
        EXPECT_EQ(axis.GetCaptionText(settings), c.caption) << c.style;
        EXPECT_EQ(axis.GetUnitFirstCaption(settings), c.unit_first) << c.style;
    }
    // The settings' style overrides the axis's own; a caption replaces the name.
    CAxis axis("Head", "ft", true, 2, "Total head");
    GraphDisplaySettings settings(96);
    settings.axis_label_type = BRACKETED_UNIT;
    EXPECT_EQ(axis.GetCaptionText(settings), "Total head [ft]");
    // Seven characters for a size of 8, as for a buffer that keeps one place for the terminator.
    // The unit is not part of this text, and a size of 0 gives an empty string.
    EXPECT_EQ(axis.CopyCaptionText(8), "Total h");
    EXPECT_EQ(axis.CopyCaptionText(0), "");
}

TEST(AxisSegments, OrderByKindThenByPositionDescending)
{
    GridSegment frame, major, minor_a, minor_b;
    frame.kind = kFrameLine;
    major.kind = kMajorGridLine;
    minor_a.kind = kMinorGridLine;
    minor_a.start = {10, 10};
    minor_b.kind = kMinorGridLine;
    minor_b.start = {30, 5};
    std::vector<GridSegment> s{frame, minor_a, major, minor_b};
    // Minor lines come first and the frame last, so the frame is painted over the grid. Between
    // the two minor lines x decides before y: (30, 5) precedes (10, 10).
    std::sort(s.begin(), s.end(), GridSegmentDrawsBefore);
    EXPECT_EQ(s[0].start.x, 30);
    EXPECT_EQ(s[1].start.x, 10);
    EXPECT_EQ(s[2].kind, kMajorGridLine);
    EXPECT_EQ(s[3].kind, kFrameLine);
    GridSegment label;
    label.SetLabel(std::string(300, 'a'));
    EXPECT_EQ(label.label.size(), 127u);
    label.SetLabel(static_cast<const char*>(nullptr));
    EXPECT_TRUE(label.label.empty());
}

TEST(AxisSegments, PrimaryYAxisGivesGridLinesAndAFrame)
{
    AxisFixture f({{{0, 0}, {1, 100}}});
    f.Regen(5);
    f.pane.SetRect(PixelRect{0, 0, 400, 300});
    f.pane.SetMargins(50, 10, 40, 20);
    // The pane must have the range of the axis, here 0..125, or the end ticks would miss the plot
    // edges. With margins of 40 below and 20 above, 0 maps to 300 - 40 = 260 and 125 to 20.
    f.pane.SetYRange(f.axis.GetRange());
    std::vector<GridSegment> segments;
    f.axis.AddYSegments(f.pane, 50, 50, segments, true, false, f.settings);
    // One segment per tick, 0 to 125 in 25-steps. The two ticks on the plot edges become frame
    // lines, the four between them grid lines.
    ASSERT_EQ(segments.size(), 6u);
    EXPECT_EQ(segments[0].kind, kFrameLine); // the bottom of the plot
    EXPECT_EQ(segments[0].start.y, 260);
    EXPECT_EQ(segments[0].end.x, 390);
    EXPECT_EQ(segments[1].kind, kMajorGridLine);
    EXPECT_EQ(segments[1].colour, f.settings.major_grid_color);
    EXPECT_EQ(segments[1].label, "25");
    EXPECT_EQ(segments[1].label_alignment, kAlignRight | kAlignCentre);
    EXPECT_EQ(segments[5].kind, kFrameLine); // the top of the plot
    EXPECT_EQ(segments[5].start.y, 20);

    f.settings.old_settings = kGraphNoGrid;
    // Emptied so that the indices below refer to the second call.
    segments.clear();
    f.axis.AddYSegments(f.pane, 50, 50, segments, true, false, f.settings);
    EXPECT_FALSE(segments[0].start == segments[0].end);
    // Without a grid, the entry of tick 50 is still there but has shrunk to a point, while the
    // frame line keeps its length.
    EXPECT_TRUE(segments[2].start == segments[2].end);
}

} // namespace axis_test

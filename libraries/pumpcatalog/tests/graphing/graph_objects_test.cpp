/*
 * Exercises the graph objects without painting them: what they answer about axes, units, captions
 * and ranges, and how they keep and compare their points. Curves and design points are asked
 * through their drawable and axis interfaces, first without units and then with them. The
 * remaining tests fix which points are kept, replaced or dropped, and when two guides or cross
 * flow lines count as different.
 */
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/graphing/graph_objects.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <cmath>

namespace graph_objects_test {

using namespace tdr::pump_catalog::graphing;

namespace {

std::vector<Point> points_of(std::initializer_list<Point> list) { return std::vector<Point>(list); }

// Compares the coordinates exactly and in order. That is sound here because the points are whole
// numbers that are stored, not calculated.
bool same(const std::vector<Point>& a, const std::vector<Point>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

} // namespace

// Axis 1 is the flow and axis 0 the head. Without units, names still answer, the unit label is a
// plain X, values pass through unconverted and there are no labels for another unit system.
TEST(HeadNFlow, RawValuesWithoutUnitsAndOtherSystemLabelsWithThem)
{
    CResistanceCurve curve;
    const Drawable& drawable = curve;
    const HeadNFlow& axes = curve;
    EXPECT_EQ(drawable.GetAxisName(1), "Flow");
    EXPECT_EQ(drawable.GetAxisName(0), "Head");
    // An axis number that is neither 0 nor 1 answers as the head axis.
    EXPECT_EQ(axes.GetAxisName(2), "Head");
    EXPECT_EQ(drawable.GetAxisUnitLabel(1), "X");
    EXPECT_EQ(drawable.ConvertValue(1, 100.0, Units::GetUnitLabel(FLOW, 9)), 100.0);
    EXPECT_TRUE(drawable.GetValueLabels(1).empty());

    Units us(US_UNITS);
    curve.SetUnits(&us, nullptr, nullptr);
    EXPECT_EQ(drawable.GetAxisUnitLabel(1), "US gpm");
    EXPECT_EQ(drawable.ConvertValue(1, 100.0, "US gpm"), 100.0);
    // 100 US gpm times 0.2271247 gives 22.71 in flow unit 9, the unit the other-system label below
    // is expected to name.
    EXPECT_NEAR(drawable.ConvertValue(1, 100.0, Units::GetUnitLabel(FLOW, 9)), 22.712470906744297, 1e-9);
    const auto flow_labels = drawable.GetValueLabels(1);
    // Fatal, since the label is read by index. The tags differ by axis: 2 for the flow and 1 for
    // the head.
    ASSERT_EQ(flow_labels.size(), 1u);
    EXPECT_EQ(flow_labels[0].tag, 2);
    EXPECT_EQ(flow_labels[0].text, Units::GetUnitLabel(FLOW, 9));
    const auto head_labels = axes.GetValueLabels(0);
    ASSERT_EQ(head_labels.size(), 1u);
    EXPECT_EQ(head_labels[0].tag, 1);
    EXPECT_EQ(head_labels[0].text, "m");
    EXPECT_EQ(axes.GetCaptionStyle(1), 4);
    EXPECT_EQ(axes.GetCaptionStyle(0), 0);
}

TEST(HeadNFlow, ApplySpecTakesCustomCaptionsAndTheDischargePressureSwitch)
{
    // A CGraphSpec reads the user ini file: a scratch one keeps the real one out.
    tdr::testing::scratch_folder profile;
    OverrideIniFilePath(profile.file("Orva.ini").c_str());
    CGraphSpec options;
    // The options have read their values by now, so the override can be lifted before the rest of
    // the test.
    OverrideIniFilePath(nullptr);

    CDesignPoint point;
    HeadNFlow& axes = point;
    axes.Caption().SetCaption(1, "Capacity");
    axes.Caption().SetCaption(0, "TDH");

    // Empty custom captions keep the earlier ones.
    axes.ApplySpec(options);
    EXPECT_EQ(axes.Caption().GetXCaption(), "Capacity");
    EXPECT_EQ(axes.Caption().GetYCaption(), "TDH");
    EXPECT_FALSE(axes.Caption().GetHeadAsDischargePressure());

    // The head name is still empty here, so this pass replaces the flow caption alone and TDH
    // stays. The discharge pressure switch has no such rule: it follows the options each time, on
    // here and off again below.
    options.flow_axis_custom_name = "Flow Rate";
    options.show_head_as_discharge_pressure = true;
    axes.ApplySpec(options);
    EXPECT_EQ(axes.Caption().GetXCaption(), "Flow Rate");
    EXPECT_EQ(axes.Caption().GetYCaption(), "TDH");
    EXPECT_TRUE(axes.Caption().GetHeadAsDischargePressure());

    options.head_axis_custom_name = "Discharge Pressure";
    options.show_head_as_discharge_pressure = false;
    // A new curve of another class takes the same captions, which shows that the behaviour belongs
    // to the shared axes and not to the design point.
    CResistanceCurve curve;
    curve.ApplySpec(options);
    EXPECT_EQ(curve.Caption().GetXCaption(), "Flow Rate");
    EXPECT_EQ(curve.Caption().GetYCaption(), "Discharge Pressure");
    axes.ApplySpec(options);
    EXPECT_EQ(axes.Caption().GetYCaption(), "Discharge Pressure");
    EXPECT_FALSE(axes.Caption().GetHeadAsDischargePressure());
}

TEST(ResistanceCurve, KeepsTheFirstPointAndLaterNonZeroPoints)
{
    struct Case {
        std::vector<Point> given, kept;
    };
    // In the first case {0, 30} is dropped for its zero flow, while {0, 20} stays as the first
    // point. In the second {80, 0} is dropped for its zero head. A single point makes no curve, so
    // nothing is kept.
    const Case cases[] = {
        {points_of({{0, 20}, {0, 30}, {100, 50}}), points_of({{0, 20}, {100, 50}})},
        {points_of({{0, 0}, {50, 25}, {80, 0}, {100, 50}}), points_of({{0, 0}, {50, 25}, {100, 50}})},
        {points_of({{10, 20}}), {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        CResistanceCurve curve;
        curve.SetPointVector(&c.given);
        EXPECT_TRUE(same(curve.GetControlPoints(), c.kept)) << c.given.size();
    }
}

// A resistance curve may run far above the pump curves, so its range must not stretch the graph.
// Its head range gives the lowest head, 20, but minus infinity as the maximum, which cannot raise
// another maximum when ranges are merged.
TEST(ResistanceCurve, NeverWidensAnAxisAndLogsMoreThanFivePoints)
{
    CResistanceCurve curve;
    const auto pts = points_of({{0, 20}, {100, 50}, {200, 110}});
    curve.SetPointVector(&pts);
    const Range flow = curve.GetRange("Flow");
    EXPECT_TRUE(flow.empty());
    const Range head = curve.GetRange("Head");
    EXPECT_EQ(head.min, 20.0);
    EXPECT_TRUE(std::isinf(head.max) && head.max < 0);

    tdr::testing::log_capture log;
    CResistanceCurve many;
    const auto six = points_of({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}});
    // The qualified name calls the spline's own version directly. All six points are kept: going
    // over five is logged but does not shorten the list.
    many.CSpline::SetPointVector(&six);
    EXPECT_EQ(many.GetControlPoints().size(), 6u);
    EXPECT_TRUE(log.contains("CResistanceCurve point vector size > 5."));
    EXPECT_EQ(curve.GetControlPoints().size(), 3u);
    // The first and the last find agree only if the message stands in the log once, so the
    // three-point curve has added none.
    EXPECT_FALSE(log.text().find("size > 5.") != log.text().rfind("size > 5."));
}

TEST(DesignPoint, PointListIsACopyTakenAtTheCall)
{
    CDesignPoint set;
    set.AddPoint(100, 60);
    set.AddPoint(80, 57);
    // The reference binds to the returned copy and keeps it alive. Had the method returned its own
    // list, the Clear below would show up in taken.
    const auto& taken = set.GetPointList();
    set.Clear();
    set.AddPoint(1, 1);
    EXPECT_EQ(taken, (std::vector<CDesignPoint::point>{{100, 60}, {80, 57}}));
    EXPECT_EQ(set.GetPointList(), (std::vector<CDesignPoint::point>{{1, 1}}));
}

// One method does three jobs, chosen by index and flow: an index past the end appends, an existing
// index replaces, and a zero flow removes.
TEST(DesignPoint, SetPointAppendsReplacesAndRemoves)
{
    CDesignPoint set;
    // On an empty list index 0 appends, even with a zero flow. The point is stored but does not
    // count as valid.
    set.SetPoint(0, 0, 50);
    ASSERT_EQ(set.GetPointCount(), 1u);
    EXPECT_EQ(set.GetPointList()[0], CDesignPoint::point(0, 50));
    EXPECT_FALSE(set.HasValidPoints());
    // A zero flow on an existing point removes it.
    EXPECT_EQ(set.SetPoint(0, 0, 50), CDesignPoint::point(0, 50));
    EXPECT_EQ(set.GetPointCount(), 0u);

    set.SetPoint(0, 100, 60);
    // Index 3 is past the end of a one-point list, so the point lands at index 1 and no gap is
    // left.
    set.SetPoint(3, 10, 10);
    ASSERT_EQ(set.GetPointCount(), 2u);
    EXPECT_EQ(set.GetPointList()[1], CDesignPoint::point(10, 10));
    // A point with neither flow nor head is not appended, so the count stays at 2.
    set.SetPoint(5, 0, 0);
    EXPECT_EQ(set.GetPointCount(), 2u);
    EXPECT_TRUE(set.HasValidPoints());
    CDesignPoint::point p;
    // Index 2 equals the count and is therefore out of range. The call fails and p reads as zero.
    EXPECT_FALSE(set.GetPoint(2, p));
    EXPECT_EQ(p, CDesignPoint::point(0, 0));
}

TEST(DesignPoint, DisplayUnitsRangesAndSameness)
{
    Units metric(METRIC_UNITS);
    metric.SetUserUnit(FLOW, 9);
    metric.SetUserUnit(HEAD, 9);
    CDesignPoint set;
    EXPECT_TRUE(set.GetRange("Flow").empty());
    set.SetUnits(&metric, nullptr, nullptr);
    // 22.7125 divided by 0.2271247 is 100 US gpm, and 30.48 m is 100 ft. GetPointInDisplayUnits
    // gives these figures, while the text and the ranges keep the numbers as they were entered.
    set.SetPoint(0, 22.712470906744297, 30.48);
    set.SetPoint(1, 11.0, 20.0);
    CDesignPoint::point us;
    ASSERT_TRUE(set.GetPointInDisplayUnits(0, us));
    EXPECT_NEAR(us.first, 100.0, 1e-9);
    EXPECT_NEAR(us.second, 100.0, 1e-9);
    const auto text = set.GetDesignPointText();
    EXPECT_EQ(text.first.unit(), 9);
    EXPECT_EQ(text.second.value(), 30.48);

    EXPECT_EQ(set.GetRange("Flow").min, 11.0);
    EXPECT_EQ(set.GetRange("Head").max, 30.48);

    CDesignPoint one, two;
    one.AddPoint(10, 20);
    two.AddPoint(10, 20);
    two.AddPoint(30, 40);
    // The comparison runs one way: the point of one is found in two, but two has a further point
    // that one lacks.
    EXPECT_TRUE(one.HasSamePoints(two));
    EXPECT_FALSE(two.HasSamePoints(one));
}

TEST(DesignGuide, AnswersForItselfWithoutAReference)
{
    CDesignGuide guide;
    // Without a reference the guide gives its own value, 120, for a conversion, whatever value and
    // unit are passed. With a reference it hands the question on, and a curve without units
    // returns the 5 unchanged.
    guide.SetGuide(nullptr, 120.0, true);
    EXPECT_EQ(guide.GetAxisName(1), "X");
    EXPECT_EQ(guide.GetAxisUnitLabel(1), "");
    EXPECT_EQ(guide.ConvertValue(1, 5.0, "US gpm"), 120.0);
    EXPECT_EQ(guide.GetValueAxisName(), "Y");
    EXPECT_TRUE(guide.GetRange("Flow").empty());

    auto reference = std::make_shared<CResistanceCurve>();
    guide.SetGuide(reference, 120.0, true);
    EXPECT_EQ(guide.GetAxisName(1), "Flow");
    EXPECT_EQ(guide.ConvertValue(1, 5.0, "US gpm"), 5.0);

    // A copy compares equal until its percentage changes, so the percentage takes part in the
    // comparison.
    CDesignGuide other = guide;
    EXPECT_FALSE(other != guide);
    other.SetPercent(110);
    EXPECT_TRUE(other != guide);
}

TEST(CrossFlowLine, DrawnOnlyWithAValueAndComparedByValueAndSwitch)
{
    CCrossFlowLine a, b;
    EXPECT_FALSE(a.HasPoints());
    EXPECT_TRUE(a.GetRange("Flow").empty());
    // No curves are given at all: the value of 70 alone makes the line count as having points.
    a.SetCurves(nullptr, nullptr, nullptr, nullptr, 70.0, true);
    EXPECT_TRUE(a.HasPoints());
    EXPECT_TRUE(a != b);
    // Same value but the other switch setting, so the two lines must still differ.
    b.SetCurves(nullptr, nullptr, nullptr, nullptr, 70.0, false);
    EXPECT_TRUE(a != b);
    b.SetCurves(nullptr, nullptr, nullptr, nullptr, 70.0, true);
    EXPECT_FALSE(a != b);
}

} // namespace graph_objects_test

/*
 * Checks the curves of a pump graph: the head curve spline, the spline that marks a best
 * efficiency point, and the NPSH, power and efficiency lines. Points go in as US gallons per
 * minute, feet and horsepower, and the tests compare what comes out in the user's units, as
 * painted pixels, ranges or axis texts. Drawing tests often paint two graphs that differ in one
 * setting, so any differing pixel belongs to that setting. The value line tests need no picture;
 * they feed points and read back the count, range and labels. Units are passed to the curves by
 * address, so each test keeps its unit sets alive longer than its curves.
 */
#include "pump_graph_fixture.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/graphing/pump_curves.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace pump_curves_test {

using namespace tdr::pump_catalog::graphing;
using tdr::pump_catalog::calcs::DiameterCurveType;

namespace {

constexpr COLORREF kCurve = RGB(0, 0, 255);
constexpr COLORREF kMark = RGB(255, 0, 255);

std::shared_ptr<DiameterCurveType> ten_inch()
{
    return std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 10.0), 1750u, false, "");
}

// Picks each user unit by index, so the expected figures, such as 22.712 for 100 US gpm, don't
// depend on which units the metric set starts with.
Units metric_units()
{
    Units u(METRIC_UNITS);
    u.SetUserUnit(FLOW, 9);  // m³/hr
    u.SetUserUnit(HEAD, 9);  // m
    u.SetUserUnit(NPSH, 9);  // m
    u.SetUserUnit(POWER, 0); // kW
    return u;
}

// Stored in US gpm and feet. Other tests rely on two of these points: (100, 50) is the foot of the
// efficiency mark, and (200, 30) is the end of the curve where a tick is looked for.
std::vector<Point> head_curve() { return {{0, 60}, {100, 50}, {200, 30}}; }

// Builds a spline in the curve colour with its points already set. The caller's units must outlive
// the result, which is handed their address.
std::shared_ptr<PumpSpline> spline_on(const Units& units, const CGraphSpec& spec, const std::vector<Point>& points,
                                      const pump_curve_labels& labels = pump_curve_labels())
{
    auto s = std::make_shared<PumpSpline>(ten_inch(), &units, nullptr, units.GetUnitSystem(), spec, false, labels);
    s->SetPointVector(&points);
    s->SetColor(kCurve);
    return s;
}

// Places the values at flows 0, 100, 200 and so on, so a test gives only the Y values: four of
// them reach flow 300. An empty list passes a count of 0.
void set_xy(CCurve& curve, const std::vector<double>& y)
{
    std::vector<double> x;
    for (std::size_t i = 0; i < y.size(); ++i) x.push_back(100.0 * static_cast<double>(i));
    curve.SetXY(x.data(), y.data(), static_cast<int>(y.size()));
}

} // namespace

TEST(PumpSpline, DrawsStoredGallonsAndFeetInTheUsersUnits)
{
    const CGraphSpec spec = scratch_graph_spec();
    struct Case {
        const char* what;
        Units units;
        double x, y; // where 100 US gpm and 50 ft stand
    };
    // 100 US gpm are 22.712 m³/hr; 50 ft are 15.24 m.
    const Case cases[] = {{"us", Units(US_UNITS), 100.0, 50.0}, {"metric", metric_units(), 22.712, 15.24}};
    // The same stored points are painted twice. In metric units the middle point must appear at
    // 22.712 and 15.24, and the flow axis must reach 45.424, the converted 200 gpm.
    for (const Case& c : cases) {
        PumpGraph g(c.units);
        auto curve = spline_on(c.units, spec, head_curve());
        curve->SetLineWidth(2);
        g.graph.AddDrawable(curve);
        g.Paint(std::string("pump_spline_") + c.what);
        EXPECT_TRUE(g.ColourNear(kCurve, c.x, c.y)) << c.what;
        EXPECT_GE(g.pane().GetXRange().max, 2 * c.x) << c.what;
        // The curve never rises above 60 ft, so no curve pixel may lie near twice the head of its
        // middle point. This keeps the colour check above from passing on a picture flooded with
        // the curve colour.
        EXPECT_FALSE(g.ColourNear(kCurve, c.x, 2 * c.y, 4)) << c.what;
    }
}

TEST(PumpSpline, FlowRangeLeavesRoomForTheBasisLabel)
{
    const CGraphSpec spec = scratch_graph_spec();
    const Units us(US_UNITS);
    struct Case {
        std::vector<Point> points;
        double min, max; // an empty range when min > max
    };
    // In the first case the low end moves 26 below the first flow, from 100 to 74. A curve that
    // starts at 10 or 0 keeps its own start, so the range doesn't go negative. Points that are all
    // zero, or no points, give an empty range, written here as 1 to 0.
    const Case cases[] = {
        {{{100, 50}, {300, 40}, {500, 20}}, 74, 500},
        {{{10, 50}, {300, 40}, {500, 20}}, 10, 500},
        {{{0, 50}, {500, 20}}, 0, 500},
        {{{0, 0}, {0, 0}}, 1, 0},
        {{}, 1, 0},
    };
    for (const Case& c : cases) {
        auto curve = spline_on(us, spec, c.points);
        const Range r = curve->GetRange("Flow");
        if (c.min > c.max) {
            EXPECT_TRUE(r.empty()) << c.points.size();
        } else {
            EXPECT_NEAR(r.min, c.min, 1e-9) << c.points.size();
            EXPECT_NEAR(r.max, c.max, 1e-9);
        }
    }
    // The head range is left as the points give it; without a unit set nothing takes part.
    auto curve = spline_on(us, spec, {{100, 50}, {300, 40}, {500, 20}});
    EXPECT_EQ(curve->GetRange("Head").min, 20.0);
    // Without a unit set even valid points yield an empty range, so such a curve has no influence
    // on the axes.
    PumpSpline raw(ten_inch(), nullptr, nullptr, 0, spec, false);
    const std::vector<Point> points{{100, 50}, {500, 20}};
    raw.SetPointVector(&points);
    EXPECT_TRUE(raw.GetRange("Flow").empty());
}

TEST(PumpSpline, NoBasisLabelInALowPane)
{
    const CGraphSpec spec = scratch_graph_spec();
    const Units us(US_UNITS);
    struct Case {
        int height;
        bool labelled;
    };
    // The two graphs of a case are alike except for the basis label, so the pixels in which they
    // differ are the label's.
    for (const Case& c : {Case{480, true}, Case{100, false}}) {
        pump_curve_labels without;
        without.draw_basis_label = false;
        PumpGraph plain(us, 640, c.height), labelled(us, 640, c.height);
        plain.graph.AddDrawable(spline_on(us, spec, head_curve(), without));
        labelled.graph.AddDrawable(spline_on(us, spec, head_curve()));
        plain.Paint("pump_spline_unlabelled_" + std::to_string(c.height));
        labelled.Paint("pump_spline_labelled_" + std::to_string(c.height));
        // Confirms that the two picture heights fall on either side of a plot height of 101
        // pixels. It is an ASSERT because the pixel comparison says nothing about the limit if
        // they don't.
        ASSERT_EQ(labelled.pane().GetPlotRect().height() >= 101, c.labelled);
        EXPECT_EQ(labelled.target.CountDiffering(plain.target) > 0, c.labelled) << c.height;
    }
    // An empty basis text draws no label either.
    auto unnamed = std::make_shared<PumpSpline>(std::make_shared<tdr::pump_catalog::calcs::LabelCurveType>(), &us,
                                                nullptr, 0, spec, false);
    EXPECT_EQ(unnamed->GetBasisText(), "");
    // A suffix is appended to the basis text after " / ", so the expected text is built from the
    // unsuffixed curve and doesn't repeat the basis wording.
    pump_curve_labels suffixed;
    suffixed.suffix = "2 stages";
    EXPECT_EQ(spline_on(us, spec, head_curve(), suffixed)->GetBasisText(),
              spline_on(us, spec, head_curve())->GetBasisText() + " / 2 stages");
}

TEST(PumpSpline, ShiftAddsTicksAtTheDataPoints)
{
    const CGraphSpec spec = scratch_graph_spec();
    const Units us(US_UNITS);
    pump_curve_labels quiet;
    // With the label off, the ticks are the only thing that the shift key can add to the picture.
    quiet.draw_basis_label = false;
    PumpGraph plain(us), shifted(us);
    plain.graph.AddDrawable(spline_on(us, spec, head_curve(), quiet));
    shifted.graph.AddDrawable(spline_on(us, spec, head_curve(), quiet));
    ModifierKeys shift;
    shift.left_shift = true;
    plain.Paint("pump_spline_plain");
    shifted.Paint("pump_spline_shift", shift);
    // A tick hangs six line widths below the last data point.
    const DevicePoint end = shifted.pane().DataToDevice(200, 30);
    // The curve ends at this point, and 4 pixels down is within the length of the tick, so the
    // pixel has the curve colour only when shift is held.
    EXPECT_EQ(shifted.target.At(end.x, end.y + 4), kCurve);
    EXPECT_NE(plain.target.At(end.x, end.y + 4), kCurve);
    EXPECT_GT(shifted.target.Count(kCurve, 0, 0, 640, 480), plain.target.Count(kCurve, 0, 0, 640, 480));
}

TEST(BEPSpline, MarksTheBestEfficiencyPointOnlyWhenItHasAnEfficiency)
{
    const CGraphSpec spec = scratch_graph_spec();
    const Units us(US_UNITS);
    using tdr::pump_catalog::calcs::curve_point;
    struct Case {
        boost::optional<double> efficiency, overall;
        bool marked;
    };
    // Either efficiency is enough for a mark. A stored 0.0 counts as no efficiency, just like an
    // absent value.
    const Case cases[] = {{70.0, boost::none, true}, {boost::none, 65.0, true}, {boost::none, boost::none, false},
                          {0.0, boost::none, false}};
    for (const Case& c : cases) {
        curve_point bep;
        bep.set_flow(tdr::pump_catalog::flow_quantity::from_value(tdr::units::gpm.to_base(100.0)));
        bep.set_efficiency(c.efficiency);
        bep.set_overall_efficiency(c.overall);
        // The two bound curves are null here: the spline is drawn from its own points, and the
        // mark depends only on the best efficiency point passed in.
        auto line = std::make_shared<BEPSpline>(nullptr, nullptr, "BEP", bep, kMark, ten_inch(), &us, nullptr, 0,
                                                spec, false);
        const auto points = head_curve();
        line->SetPointVector(&points);
        line->SetColor(kCurve);
        PumpGraph g(us);
        g.graph.AddDrawable(line);
        g.Paint(c.marked ? "bep_spline_marked" : "bep_spline_unmarked");
        EXPECT_TRUE(g.ColourNear(kCurve, 200, 30)) << "the curve is drawn";
        // The mark rises from the curve at 100 gpm, where the curve passes 50 ft.
        const DevicePoint foot = g.pane().DataToDevice(100, 50);
        // The box is three pixels wide and starts above the curve, because the curve's own line
        // may cover the foot of the mark. The next check covers the whole bitmap, so an unwanted
        // mark is found wherever it is drawn.
        EXPECT_EQ(g.target.Count(kMark, foot.x - 1, foot.y - 8, foot.x + 2, foot.y - 2) > 0, c.marked);
        EXPECT_EQ(g.target.Count(kMark, 0, 0, 640, 480) > 0, c.marked);
    }
}

TEST(BEPSpline, RangeSpansItsBoundCurves)
{
    const CGraphSpec spec = scratch_graph_spec();
    const Units us(US_UNITS);
    auto upper = spline_on(us, spec, {{0, 90}, {400, 40}});
    auto lower = spline_on(us, spec, {{0, 30}, {250, 10}});
    auto line = std::make_shared<BEPSpline>(upper, lower, "", tdr::pump_catalog::calcs::curve_point(), kMark,
                                            ten_inch(), &us, nullptr, 0, spec, false);
    const std::vector<Point> beps{{150, 60}, {200, 45}, {260, 25}};
    line->SetPointVector(&beps);
    // The spline's own heads run only from 25 to 60, so 10 can come only from the lower curve and
    // 90 only from the upper one.
    const Range head = line->GetRange("Head");
    EXPECT_EQ(head.min, 10.0);
    EXPECT_EQ(head.max, 90.0);
    auto alone = std::make_shared<BEPSpline>(upper, nullptr, "", tdr::pump_catalog::calcs::curve_point(), kMark,
                                             ten_inch(), &us, nullptr, 0, spec, false);
    alone->SetPointVector(&beps);
    // With one bound missing the range falls back to the spline's own points: 60, although the
    // upper curve reaches 90.
    EXPECT_EQ(alone->GetRange("Head").max, 60.0);
}

TEST(PumpValueLines, PointListsEndAtTheFirstZero)
{
    const CGraphSpec spec = scratch_graph_spec();
    const Units us(US_UNITS);
    struct Case {
        const char* what;
        std::vector<double> y;
        int kept;
    };
    // A zero ends the list and whatever follows it is dropped: {3, 4, 0, 5} keeps 2 points. A zero
    // at the start therefore leaves nothing.
    const Case npsh[] = {{"zero first", {0, 5, 6}, 0}, {"zero third", {3, 4, 0, 5}, 2}, {"none", {3, 4, 5}, 3}};
    for (const Case& c : npsh) {
        CNPSHLine line(&us, nullptr, nullptr, spec, false, false);
        set_xy(line, c.y);
        EXPECT_EQ(line.GetPointCount(), c.kept) << c.what;
    }
    // Here a zero in first place is kept, as efficiency is zero at no flow, and the list ends at
    // the next one: {0, 40, 60, 0, 55} keeps 3 points.
    const Case efficiency[] = {{"shut-off zero", {0, 40, 60, 0, 55}, 3}, {"nothing", {}, 0}};
    for (const Case& c : efficiency) {
        CEffLine line(spec, false, false, CEffLine::percent);
        set_xy(line, c.y);
        EXPECT_EQ(line.GetPointCount(), c.kept) << c.what;
    }
    CSeparateEffLine separate(&us, nullptr, nullptr, spec, false);
    set_xy(separate, {0, 40, 60});
    // Unlike the line above, this one gives a leading zero no exception.
    EXPECT_EQ(separate.GetPointCount(), 0);

    CPowerLine power(&us, nullptr, nullptr, spec, false);
    // Three points go in first, so the count of 2 after the next call shows that the list was
    // replaced and not left alone.
    set_xy(power, {5, 6, 7});
    set_xy(power, {0, 10, 0, 12});
    EXPECT_EQ(power.GetPointCount(), 2) << "a zero first power is kept";
    // The zero in second place leaves one usable point, too few to replace the list. The count
    // stays at 2 from the call before, where taking the new list would give 1.
    set_xy(power, {5, 0, 7});
    EXPECT_EQ(power.GetPointCount(), 2) << "one point left: the earlier points stay";
}

TEST(PumpValueLines, RangesAndAxisValues)
{
    const CGraphSpec spec = scratch_graph_spec();
    const Units us(US_UNITS);
    const Units metric = metric_units();

    CSeparateEffLine separate(&us, nullptr, nullptr, spec, false);
    // With no points this line reports 0 to 0, while the overlay efficiency line further down
    // reports an empty range.
    const Range none = separate.GetRange("SeparateEfficiency");
    EXPECT_EQ(none.min, 0.0);
    EXPECT_EQ(none.max, 0.0);
    set_xy(separate, {10, 40, 60});
    EXPECT_EQ(separate.GetRange("SeparateEfficiency").max, 60.0);

    CNPSHLine npsh(&metric, nullptr, nullptr, spec, false, false);
    set_xy(npsh, {10, 12, 20});
    // The range starts at 0 although the smallest value is 10 ft, and its top is already converted
    // to metres.
    const Range npsh_range = npsh.GetRange("NPSHr");
    EXPECT_EQ(npsh_range.min, 0.0);
    EXPECT_NEAR(npsh_range.max, 6.096, 1e-3); // 20 ft
    // 100 US gpm are 22.712 m³/hr; 10 ft are 3.048 m; 10 hp are 7.46 kW.
    EXPECT_NEAR(npsh.TransformPoint(Point{100, 10}).x, 22.712, 1e-3);
    EXPECT_NEAR(npsh.TransformPoint(Point{100, 10}).y, 3.048, 1e-3);
    CPowerLine power(&metric, nullptr, nullptr, spec, false);
    // The tight tolerance fixes the factor at 0.746 kW per hp; 0.7457 would give 7.457 and fail.
    EXPECT_NEAR(power.TransformPoint(Point{100, 10}).y, 7.46, 1e-9);
    set_xy(power, {10, 12, 20});
    EXPECT_EQ(power.GetRange("Power").min, 0.0);

    CEffLine efficiency(spec, false, false, CEffLine::percent);
    EXPECT_TRUE(efficiency.GetRange("OverlayEfficiency").empty()) << "no points";
    set_xy(efficiency, {0, 40, 60, 55});
    EXPECT_TRUE(efficiency.GetRange("OverlayEfficiency").empty()) << "no units";
    // The points are already there, so the range goes from empty to filled through the units
    // alone.
    efficiency.SetUnits(&metric, nullptr, nullptr);
    const Range eff_range = efficiency.GetRange("OverlayEfficiency");
    EXPECT_EQ(eff_range.min, 0.0);
    // The top of 95 doesn't come from the data, whose highest value is 60.
    EXPECT_EQ(eff_range.max, 95.0);
    EXPECT_NEAR(efficiency.GetRange("Flow").max, 3 * 22.712, 1e-2);
    // On the percent axis a tick at 105 gets no text, while 95 is printed as usual.
    EXPECT_EQ(efficiency.FormatAxisValue("OverlayEfficiency", 105.0), "");
    EXPECT_EQ(efficiency.FormatAxisValue("OverlayEfficiency", 95.0), "95");
    EXPECT_EQ(efficiency.FormatValue("OverlayEfficiency", 105.0), "");
    EXPECT_EQ(efficiency.GetPreferredDivisions(), 10);
    EXPECT_TRUE(efficiency.AcceptsExactDivisions());
    EXPECT_EQ(efficiency.GetValueAxisName(), "Head");

    // In this mode the values are no percentages: the range follows the data up to 160, 105 is
    // printed, and the axis has a unit label. The fixed ten divisions are gone too, with -1 in
    // their place.
    CEffLine air(spec, false, true, 19);
    set_xy(air, {0, 40, 160});
    air.SetUnits(&us, nullptr, nullptr);
    EXPECT_EQ(air.GetRange("OverlayEfficiency").max, 160.0);
    EXPECT_EQ(air.FormatAxisValue("OverlayEfficiency", 105.0), "105");
    EXPECT_EQ(air.GetAxisUnitLabel(0), "scfm");
    EXPECT_EQ(air.GetPreferredDivisions(), -1);
    EXPECT_FALSE(air.AcceptsExactDivisions());
}

TEST(PumpValueLines, SecondAxesOfferTheOtherUnitSystem)
{
    const CGraphSpec spec = scratch_graph_spec();
    const Units us(US_UNITS);
    const Units metric = metric_units();
    struct Case {
        const char* what;
        std::shared_ptr<pump_value_line> line;
        const char* flow_label;
        const char* value_label; // null: no entry
    };
    // Each line must offer labels in the system opposite to its own units. The escape \xB3 is the
    // superscript three as a single Latin-1 byte, so a UTF-8 label would not compare equal.
    const Case cases[] = {
        {"npsh us", std::make_shared<CNPSHLine>(&us, nullptr, nullptr, spec, false, false), "m\xB3/hr", "m"},
        {"npsh metric", std::make_shared<CNPSHLine>(&metric, nullptr, nullptr, spec, false, false), "US gpm", "ft"},
        {"power us", std::make_shared<CPowerLine>(&us, nullptr, nullptr, spec, false), "m\xB3/hr", "kW"},
        {"power metric", std::make_shared<CPowerLine>(&metric, nullptr, nullptr, spec, false), "US gpm", "hp"},
        {"efficiency", std::make_shared<CSeparateEffLine>(&us, nullptr, nullptr, spec, false), "m\xB3/hr", nullptr},
    };
    for (const Case& c : cases) {
        // Argument 1 asks for the flow axis and 0 for the value axis. The size is asserted before
        // the first entry is read, since indexing an empty list is undefined.
        const auto flow = c.line->GetValueLabels(1);
        ASSERT_EQ(flow.size(), 1u) << c.what;
        EXPECT_EQ(flow[0].text, c.flow_label) << c.what;
        EXPECT_EQ(flow[0].tag, 1) << c.what;
        const auto value = c.line->GetValueLabels(0);
        // Efficiency has no counterpart in the other unit system, so its value axis offers no
        // entry at all, while its flow axis still does.
        if (c.value_label == nullptr) {
            EXPECT_TRUE(value.empty()) << c.what;
        } else {
            ASSERT_EQ(value.size(), 1u) << c.what;
            EXPECT_EQ(value[0].text, c.value_label) << c.what;
        }
    }
    // A new line takes its colour from the spec without a SetColor call: entry 4 for NPSH and
    // entry 5 for power.
    EXPECT_EQ(CNPSHLine(&us, nullptr, nullptr, spec, false, false).GetColor(), spec.GetColor(4));
    EXPECT_EQ(CPowerLine(&us, nullptr, nullptr, spec, false).GetColor(), spec.GetColor(5));
}

} // namespace pump_curves_test

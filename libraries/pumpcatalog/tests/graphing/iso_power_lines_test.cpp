/*
 * Tests the lines of constant motor power drawn over a set of impeller trims. A synthetic
 * five-trim pump and a list of motors go into the line builder, and the lines that come back are
 * checked by label, by traced points and by their number. The first group covers motor choice,
 * units, fitting flags and input that must give no lines. The second builds single lines from
 * hand-made points and checks their fitting, outlier removal, ranges and spacing, and, from
 * painted pixels, where the label lands. Settings that a case changes must be set before Build,
 * which reads them at the call.
 */
#include "../search/speed_test_pumps.h"
#include "pump_graph_fixture.h"

#include <tdr/pumpcatalog/graphing/iso_power_lines.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace iso_power_lines_test {

using namespace speed_test_pumps;
namespace graphing = tdr::pump_catalog::graphing;
using graphing::IsoHPLine;

namespace {

// Five trims of one impeller at 1750 rpm; powers from the efficiencies, in hp of 746 W.
pump_hydraulics five_trims(std::initializer_list<double> diameters = {10.0, 9.5, 9.0, 8.5, 8.0})
{
    // The rows describe the full 10 in impeller; the loop below derives the other trims from them.
    struct row {
        double gpm, ft, eff;
    };
    const row full[] = {{0, 100, 0}, {100, 98, 40}, {200, 90, 60}, {300, 78, 70}, {400, 60, 68}, {500, 38, 55}};
    pump_hydraulics h;
    for (double d : diameters) {
        // Flow scales with r, head with r² and, at unchanged efficiency, power with r³. At 8 in, r
        // is 0.8, so the 100 gpm, 98 ft row becomes 80 gpm at 62.72 ft.
        const double r = d / 10.0;
        performance_curve c(std::make_shared<DiameterCurveType>(inches(d), 1750u, false, ""), 0, {});
        for (const row& p : full) {
            const double q = p.gpm * r, ft = p.ft * r * r;
            // At zero efficiency the quotient would divide by zero, so the shut-off point takes a
            // fixed 2 hp scaled by r³. Elsewhere 400 gpm at 60 ft and 68 % gives 24000 / 2692.8 =
            // 8.913 hp.
            const double hp = p.eff > 0 ? q * ft / (3960.0 * p.eff / 100.0) : 2.0 * r * r * r;
            c.push_back(point(tdr::units::gpm.to_base(q), tdr::units::ft.to_base(ft), p.eff,
                              tdr::units::hp_elec.to_base(hp)));
        }
        h.Curves.push_back(c);
    }
    return h;
}

// Takes the first curve as the configured one. Hydraulics without curves leave the curve as
// default-constructed, which the test of missing lines relies on.
calcs::configured_hydraulics configured(const pump_hydraulics& h)
{
    calcs::configured_hydraulics c;
    c.hydraulics = h;
    if (!h.Curves.empty()) c.curve = h.Curves.front();
    return c;
}

// A kw of 0 means "derive it from hp", so 7.5 hp becomes 5.595 kW. Passing both gives a motor
// whose two ratings disagree slightly, as nameplate sizes do.
Motor motor(unsigned rpm, double hp, double kw = 0.0)
{
    return Motor(rpm, hp, kw != 0.0 ? kw : hp * 0.746, "", 1.15, "NEMA", "TEFC", 40.0);
}

// Label values are in the user's power unit and keep the order of the lines, so comparisons with
// this list check the order too.
std::vector<double> ratings(const graphing::iso_hp_line_list& lines)
{
    std::vector<double> values;
    for (const auto& line : lines) values.push_back(line->GetLabelValue());
    return values;
}

// One set of inputs for the builder. The units are held by pointer and the flags are public, so a
// test can change either between two calls of Build.
struct IsoPowerCase {
    explicit IsoPowerCase(int system = US_UNITS) : units(std::make_shared<Units>(system)) {}
    // Without a speed the builder falls back on the one that goes with the unit system; the trims'
    // own 1750 rpm does not decide which motors count.
    graphing::iso_hp_line_list Build(const std::vector<Motor>& motors, bool speed_pump = false,
                                     boost::optional<tdr::pump_catalog::speed_quantity> speed = boost::none) const
    {
        return graphing::build_iso_power_lines(configured(five_trims()), units, nullptr, spec, nullptr, corrections,
                                               motors, speed, flags, speed_pump);
    }
    std::shared_ptr<Units> units;
    CGraphSpec spec = scratch_graph_spec();
    tdr::pump_catalog::pumps::pump_flags flags;
    calcs::transforms::hydraulic_corrections corrections;
};

// Adds the points in the order given, with null for the first three constructor arguments. The
// tests using it check geometry only and paint nothing.
std::unique_ptr<IsoHPLine> line_of(std::initializer_list<std::pair<double, double>> points,
                                   const CGraphSpec& spec, bool affects_range = false)
{
    auto line = std::make_unique<IsoHPLine>(nullptr, nullptr, nullptr, spec, affects_range);
    for (const auto& p : points) line->AddPoint(p.first, p.second);
    return line;
}

} // namespace

TEST(IsoPowerLines, OnlyTheFirstMotorAboveTheLargestPowerGetsALine)
{
    // The trims need 3.17 hp (8 in at 80 gpm) to 8.91 hp (10 in at 400 gpm).
    const auto limits = graphing::get_curve_set_limits(five_trims().Curves);
    // Shut-off points do not count towards these limits. The 8 in trim has 2 · 0.512 = 1.02 hp at
    // zero flow, yet the minimum is 3.168, and the 100 ft shut-off head gives way to 98 ft at 100
    // gpm.
    EXPECT_NEAR(limits.max_power_hp, 8.913, 1e-3);
    EXPECT_NEAR(limits.min_power_hp, 3.168, 1e-3);
    EXPECT_NEAR(limits.max_flow_gpm, 500, 1e-9);
    EXPECT_NEAR(limits.max_head_ft, 98, 1e-9);

    const IsoPowerCase c;
    // 3 hp lies below the smallest power, 10 hp is the first rating above 8.913 and 15 hp the
    // second, so 10 stays and 15 goes. The repeated 7.5 hp must give one line, and the 6 hp motor
    // fails on its speed.
    const std::vector<Motor> motors{motor(1800, 3), motor(1800, 5), motor(1800, 7.5), motor(1800, 10),
                                    motor(1800, 15), motor(1800, 7.5), motor(3600, 6)};
    const auto lines = c.Build(motors);
    EXPECT_EQ(ratings(lines), (std::vector<double>{5, 7.5, 10}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0]->GetLabelText(), "5 hp");
    // This includes the 10 hp line, whose power lies above that of every curve point.
    for (const auto& line : lines) EXPECT_GE(line->GetPointCount(), 2) << line->GetLabelValue();
}

TEST(IsoPowerLines, MotorsOfOtherSpeedsCountOnlyForSpeedCurvePumps)
{
    const auto curves = five_trims().Curves;
    const std::vector<Motor> motors{motor(1800, 5), motor(1500, 5.5), motor(3600, 6)};
    struct Case {
        unsigned rpm;
        bool speed_pump;
        std::vector<double> hp;
    };
    // An ordinary pump keeps the motors of the requested speed; a speed-curve pump keeps all
    // three, whatever their speed.
    const Case cases[] = {{1800, false, {5}}, {1500, false, {5.5}}, {3600, false, {6}}, {1800, true, {5, 5.5, 6}}};
    for (const Case& c : cases) {
        std::vector<double> got;
        for (const Motor& m : graphing::select_iso_power_motors(curves, motors, c.rpm, true, c.speed_pump))
            got.push_back(m.get_hp());
        EXPECT_EQ(got, c.hp) << c.rpm << " " << c.speed_pump;
    }
    // Without a graph speed a US graph filters at 1800 rpm and a metric one at 1500 rpm.
    EXPECT_EQ(ratings(IsoPowerCase(US_UNITS).Build(motors)), std::vector<double>{5});
    IsoPowerCase metric(METRIC_UNITS);
    metric.units->SetUserUnit(POWER, 1); // hp ratings, so that the two filters compare alike
    EXPECT_EQ(ratings(metric.Build(motors)), std::vector<double>{5.5});
    // A speed passed in replaces the default of the unit system, so the 3600 rpm motor is chosen
    // on a US graph.
    EXPECT_EQ(ratings(IsoPowerCase().Build(motors, false, rpm_to_speed(3600))), std::vector<double>{6});
}

// The motor carries 7.5 hp and 5.5 kW, which are not equal: 7.5 hp would be 5.595 kW. An exact
// label of 5.5 therefore shows that the kW rating was used and not a conversion from hp.
TEST(IsoPowerLines, LabelledInTheUsersPowerUnitButTracedInHorsepower)
{
    // 5.5 kW are 7.3727 hp of 746 W.
    IsoPowerCase metric(METRIC_UNITS);
    // The index picks the user's power unit: the labels below show kW for 0 and W for 2.
    metric.units->SetUserUnit(POWER, 0);
    const auto kw = metric.Build({motor(1500, 7.5, 5.5)});
    ASSERT_EQ(kw.size(), 1u);
    EXPECT_EQ(kw[0]->GetLabelValue(), 5.5);
    EXPECT_EQ(kw[0]->GetLabelText(), "5.5 kW");
    // In watts the same motor reads 5500 W.
    metric.units->SetUserUnit(POWER, 2);
    const auto watts = metric.Build({motor(1500, 7.5, 5.5)});
    ASSERT_EQ(watts.size(), 1u);
    EXPECT_EQ(watts[0]->GetLabelText(), "5500 W");

    IsoPowerCase us;
    // The same 5500 W given as an hp rating must trace the same line. Speeds differ, 1800 against
    // 1500 rpm, because each unit system filters at its own; the speed does not move the line.
    const auto hp = us.Build({motor(1800, tdr::units::hp_elec.from_base(5500.0))});
    ASSERT_EQ(hp.size(), 1u);
    // The loop indexes both lists by one counter, so unequal lengths have to stop the test here.
    ASSERT_EQ(hp[0]->PointCount(), kw[0]->PointCount());
    for (std::size_t i = 0; i < hp[0]->PointCount(); ++i) {
        EXPECT_NEAR(hp[0]->GetTracedPoints()[i].first, kw[0]->GetTracedPoints()[i].first, 1e-9);
        EXPECT_NEAR(hp[0]->GetTracedPoints()[i].second, kw[0]->GetTracedPoints()[i].second, 1e-9);
    }
}

TEST(IsoPowerLines, BestFitStraightensNaturalKeepsWeedingSparesTwoLines)
{
    const std::vector<Motor> motors{motor(1800, 5), motor(1800, 7.5)};
    IsoPowerCase natural;
    natural.flags.iso_power_natural = true;
    const auto traced = natural.Build(motors);
    ASSERT_EQ(traced.size(), 2u);
    // More than two points shows that the natural line was not replaced by a straight one; its end
    // flows serve as the reference for the fitted lines below.
    EXPECT_GT(traced[0]->PointCount(), 2u);

    IsoPowerCase best;
    // With both flags set best fit wins, since the lines come back with two points.
    best.flags.iso_power_best_fit = true;
    best.flags.iso_power_natural = true;
    const auto straight = best.Build(motors);
    ASSERT_EQ(straight.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(straight[i]->PointCount(), 2u);
        // From the smallest to the largest traced flow.
        EXPECT_EQ(straight[i]->GetTracedPoints().front().first, traced[i]->GetTracedPoints().front().first);
        EXPECT_EQ(straight[i]->GetTracedPoints().back().first, traced[i]->GetTracedPoints().back().first);
    }

    IsoPowerCase weeding;
    weeding.flags.iso_power_motor_weeding = true;
    // Weeding may drop lines that crowd each other, but with just two lines both must remain.
    EXPECT_EQ(weeding.Build(motors).size(), 2u);
}

TEST(IsoPowerLines, NoLinesWithoutPowerMotorsOrASecondPoint)
{
    const IsoPowerCase c;
    EXPECT_TRUE(c.Build({}).empty());
    pump_hydraulics short_curve;
    short_curve.Curves = {five_trims().Curves.front()};
    // What remains is the shut-off point, and one point gives no segment to trace along.
    short_curve.Curves.front().points().resize(1);
    EXPECT_FALSE(graphing::should_draw_iso_power(configured(short_curve), {motor(1800, 5)}));
    EXPECT_FALSE(graphing::should_draw_iso_power(configured(pump_hydraulics()), {motor(1800, 5)}));
    pump_hydraulics no_power = five_trims();
    // The other four trims keep their powers. Losing them on the first one, which is also the
    // configured curve, is enough to rule the lines out.
    for (auto& p : no_power.Curves.front().points()) p.set_power(boost::none);
    EXPECT_FALSE(graphing::should_draw_iso_power(configured(no_power), {motor(1800, 5)}));
}

// Interpolating between two trims divides by the difference of their values, which is zero for
// equal trims. Such pairs must leave finite table entries and finite line points.
TEST(IsoPowerLines, EqualCurveValuesNeverDivide)
{
    const IsoPowerCase c;
    struct Case {
        const char* what;
        pump_hydraulics h;
        bool lines;
    };
    // In the second set 5 hp lies within the 9 in curve's range of 4.51 to 6.50 hp. The lines are
    // missing because the trims give nothing to interpolate between, not because no motor fits.
    const Case cases[] = {{"two equal trims among others", five_trims({10.0, 9.5, 9.5, 8.0}), true},
                          {"all trims equal", five_trims({9.0, 9.0}), false}};
    for (const Case& k : cases) {
        const auto tables = graphing::build_power_tables(k.h.Curves, nullptr, c.corrections, c.flags);
        // A head of 0 marks a table entry that was not filled. An entry counts as finite when its
        // head, flow and power all are.
        int finite = 0, written = 0;
        for (const auto& t : tables)
            for (int j = 0; j < graphing::power_table::size; ++j) {
                finite += std::isfinite(t.head[j]) && std::isfinite(t.flow[j]) && std::isfinite(t.power[j]);
                written += t.head[j] != 0.0;
            }
        // The total also fixes the number of tables: there are as many as each has entries.
        EXPECT_EQ(finite, graphing::power_table::size * graphing::power_table::size) << k.what;
        EXPECT_EQ(written > 0, k.lines) << k.what;
        const auto lines = graphing::build_iso_power_lines(configured(k.h), c.units, nullptr, c.spec, nullptr,
                                                           c.corrections, {motor(1800, 5), motor(1800, 7.5)},
                                                           boost::none, c.flags, false);
        EXPECT_EQ(!lines.empty(), k.lines) << k.what;
        for (const auto& line : lines)
            for (const Point& p : line->GetDataPoints()) {
                EXPECT_TRUE(std::isfinite(p.x)) << k.what;
                EXPECT_TRUE(std::isfinite(p.y)) << k.what;
            }
    }
}

// A failed fit is seen as slope and intercept both 0. Three points at flow 100 give a
// least-squares denominator of 3 · 30000 - 300² = 0, so no slope exists.
TEST(IsoHPLine, StraightLineFitStopsAtAZeroHead)
{
    const CGraphSpec spec = scratch_graph_spec();
    struct Case {
        std::initializer_list<std::pair<double, double>> points;
        double slope, intercept;
    };
    // y = 100 - 0.1 x, then a zero head that ends the fit, then one that would spoil it.
    const Case cases[] = {
        {{{0, 100}, {100, 90}, {200, 80}, {300, 0}, {400, 500}}, -0.1, 100},
        {{{100, 50}, {100, 60}, {100, 70}}, 0, 0},  // one flow: no slope, nothing stored
        {{{100, 50}}, 0, 0},
    };
    for (const Case& c : cases) {
        auto line = line_of(c.points, spec);
        line->FitLine();
        EXPECT_NEAR(line->GetSlope(), c.slope, 1e-12);
        EXPECT_NEAR(line->GetIntercept(), c.intercept, 1e-9);
    }
}

// Removal compares slopes along the line, scaled by the flow and head ranges passed in. It has to
// tell a stray point from a real bend.
TEST(IsoHPLine, OutliersLeaveAndCoincidentEndsEmptyTheLine)
{
    const CGraphSpec spec = scratch_graph_spec();
    // The point (150, 140) stands about 55 above the line through its neighbours. Without it the
    // rest falls by 10 per 100 again, and the slope of -0.1 shows that the fit was renewed after
    // the removal.
    auto bumpy = line_of({{0, 100}, {100, 90}, {150, 140}, {200, 80}, {300, 70}}, spec);
    bumpy->RemoveOutliers(300, 100);
    ASSERT_EQ(bumpy->PointCount(), 4u);
    EXPECT_EQ(bumpy->GetTracedPoints()[2].first, 200.0);
    EXPECT_NEAR(bumpy->GetSlope(), -0.1, 1e-12);

    // A line of constant power bends: every point of Q·H = 3960 · 10 hp · 0.75 is right and stays.
    auto bent = line_of({}, spec);
    // Between neighbours the slope eases from -0.99 at 150 to -0.09 at 600, elevenfold, and still
    // none of the ten points may go.
    for (double q = 150; q <= 600; q += 50) bent->AddPoint(q, 29700.0 / q);
    bent->RemoveOutliers(600, 200);
    EXPECT_EQ(bent->PointCount(), 10u);

    // Two coincident points span no flow, so no slope can be formed. The line is emptied and its
    // label value reset from 10 to 0.
    auto twice = line_of({{50, 20}, {50, 20}}, spec);
    twice->SetLabelValue(10);
    twice->RemoveOutliers(300, 100);
    EXPECT_EQ(twice->PointCount(), 0u);
    EXPECT_EQ(twice->GetLabelValue(), 0.0);

    auto flat = line_of({{0, 100}, {100, 90}, {150, 140}, {200, 80}}, spec);
    flat->RemoveOutliers(300, 0);
    EXPECT_EQ(flat->PointCount(), 4u) << "no head range: nothing to compare slopes with";
}

TEST(IsoHPLine, RangeCrossingsAndTheWeedingTest)
{
    const CGraphSpec spec = scratch_graph_spec();
    // A line that does not affect the range reports an empty one, so it cannot widen the axes,
    // while its full range still gives the true extent.
    auto passive = line_of({{100, 50}, {300, 20}}, spec, false);
    EXPECT_TRUE(passive->GetRange("Flow").empty());
    EXPECT_TRUE(passive->GetRange("Head").empty());
    EXPECT_EQ(passive->GetFullRange("Flow").max, 300.0);
    EXPECT_EQ(passive->GetFullRange("Head").min, 20.0);
    auto active = line_of({{100, 50}, {300, 20}}, spec, true);
    EXPECT_EQ(active->GetRange("Flow").min, 100.0);

    auto line = line_of({{100, 50}, {200, 40}, {300, 20}}, spec);
    // Halfway between (200, 40) and (300, 20) the value is 30.
    EXPECT_EQ(line->GetYValuesAt(250), std::vector<double>{30});
    EXPECT_TRUE(line->GetYValuesAt(100).empty()) << "only strictly inside a segment";

    // Shut-off head 90 ft: lines closer than 3 ft at an end are too close.
    auto below = line_of({{100, 30}, {300, 10}}, spec);
    // At flow 300 this line stands at 12 - 200 / 250 = 11.2, only 1.2 ft from the lower line's 10.
    // The far line is at 44 there and 30 ft off at flow 100, so it passes.
    auto near_above = line_of({{100, 12}, {350, 11}}, spec);
    auto far_above = line_of({{100, 60}, {350, 40}}, spec);
    EXPECT_TRUE(below->IsTooCloseTo(*near_above, 90));
    EXPECT_FALSE(below->IsTooCloseTo(*far_above, 90));
    // A line of one point counts as too close whatever the distance; here the other line is 30 ft
    // away.
    EXPECT_TRUE(line_of({{100, 30}}, spec)->IsTooCloseTo(*far_above, 90));
}

TEST(IsoHPLine, ALabelThatWouldPassTheRightEdgeStandsInsideIt)
{
    const auto shared_us = std::make_shared<const Units>(US_UNITS);
    const Units& us = *shared_us;
    const CGraphSpec spec = scratch_graph_spec();
    // Must equal the colour the line is drawn in, or the scan below would count the line's pixels
    // as text.
    constexpr COLORREF kLine = RGB(128, 64, 0);
    struct Case {
        const char* what;
        double end_flow;
        bool at_edge;
    };
    for (const Case& c : {Case{"inside", 100, false}, Case{"edge", 195, true}}) {
        PumpGraph g(us, 500, 400);
        // Grid lines would be counted as text pixels too.
        g.graph.GetDisplaySettings().old_settings |= kGraphNoGrid;
        // The line itself does not affect the range, so this drawable holds the axes at 200 by 100
        // and puts a flow of 195 close to the right edge.
        g.graph.AddDrawable(range_keeper(us, 200, 100));
        auto line = std::make_shared<IsoHPLine>(shared_us, nullptr, nullptr, spec, false);
        line->AddPoint(40, 80);
        line->AddPoint(c.end_flow, 50);
        line->SetLabelValue(7.5);
        line->CopyTracedPoints();
        g.graph.AddDrawable(line);
        g.Paint(std::string("iso_power_label_") + c.what);
        const PixelRect rect = g.pane().GetPlotRect();
        const int right = rect.right - g.pane().GetRightMargin();
        const int top = g.pane().GetTopMargin() + rect.top;
        const int bottom = rect.bottom - g.pane().GetBottomMargin();
        // Text pixels inside the plot, other than the line's.
        int leftmost = right, rightmost = 0, count = 0;
        // The inset of two pixels keeps the frame of the plot out of the count.
        for (int y = top + 2; y < bottom - 2; ++y)
            for (int x = g.pane().GetLeftMargin() + 2; x < right; ++x) {
                const COLORREF p = g.target.At(x, y);
                if (p == RGB(255, 255, 255) || p == kLine) continue;
                ++count;
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        ASSERT_GT(count, 10) << c.what;
        const DevicePoint end = g.pane().DataToDevice(c.end_flow, 50);
        if (c.at_edge) {
            // 1.1 text widths in from the edge: the text ends a tenth of its width before it.
            const int width = rightmost - leftmost;
            // A text 30 pixels wide should start 33 pixels before the edge, give or take 6.
            EXPECT_NEAR(right - leftmost, 1.1 * width, 0.1 * width + 3) << c.what;
        } else {
            // With room to spare the text starts to the right of the line's end, more than 24
            // pixels away from it.
            EXPECT_GT(leftmost, end.x + 24) << c.what;
        }
    }
}

TEST(IsoPowerLines, MotorsAndLinesStayWithinThePumpsLimits)
{
    tdr::pump_catalog::CPump pump;
    const std::vector<Motor> motors{motor(1800, 3), motor(1800, 5), motor(1800, 7.5), motor(1800, 10),
                                    motor(1800, 15)};
    const auto hp_of = [](const std::vector<Motor>& list) {
        std::vector<double> hp;
        for (const Motor& m : list) hp.push_back(m.get_hp());
        return hp;
    };
    // A pump without limits set lets all motors through.
    EXPECT_EQ(hp_of(graphing::filter_motors_to_pump_power_range(motors, pump, 1)).size(), 5u) << "no limits";
    pump.props.min_motor_power_hp = tdr::pump_catalog::power_quantity::from_value(tdr::units::hp_elec.to_base(5));
    pump.props.max_motor_power_hp = tdr::pump_catalog::power_quantity::from_value(tdr::units::hp_elec.to_base(10));
    // Both limits are inclusive: the 5 and 10 hp motors sit exactly on them and stay.
    EXPECT_EQ(hp_of(graphing::filter_motors_to_pump_power_range(motors, pump, 1)), (std::vector<double>{5, 7.5, 10}));

    const IsoPowerCase c;
    const auto lines = c.Build({motor(1800, 5), motor(1800, 7.5), motor(1800, 10)});
    ASSERT_EQ(lines.size(), 3u);
    // The display limits are separate from the motor limits, which are still set on the pump. The
    // 5 and 10 hp lines satisfy those, yet fall outside 6 to 9 hp and are dropped.
    pump.props.min_iso_power_display_hp =
        tdr::pump_catalog::power_quantity::from_value(tdr::units::hp_elec.to_base(6));
    pump.props.max_iso_power_display_hp =
        tdr::pump_catalog::power_quantity::from_value(tdr::units::hp_elec.to_base(9));
    EXPECT_EQ(ratings(graphing::keep_lines_within_pump_limits(lines, pump, 1)), std::vector<double>{7.5});
}

} // namespace iso_power_lines_test

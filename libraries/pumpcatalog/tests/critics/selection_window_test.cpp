#include "critic_fixtures.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/critics/critic_factories.h>
#include <tdr/pumpcatalog/critics/selection_window.h>
#include <tdr/pumpcatalog/pumps/nol_power_table.h>

#include <gtest/gtest.h>

namespace critics_selection_window_test {

using namespace critic_fixtures;
namespace units = tdr::units;

namespace {

double gpm_base(double v) { return units::gpm.to_base(v); }
double ft_base(double v) { return units::ft.to_base(v); }

performance_curve us_curve(std::initializer_list<std::pair<double, double>> points)
{
    performance_curve c;
    for (const auto& [q, h] : points) c.push_back(point(gpm_base(q), ft_base(h)));
    return c;
}

// Two curves from 0 to 600 gpm, 450 to 400 ft and 300 to 240 ft: one pixel per gpm and per ft.
curve_list two_curves(double second_runout = 600)
{
    return {us_curve({{0, 450}, {200, 440}, {400, 420}, {600, 400}}),
            us_curve({{0, 300}, {200, 290}, {400, 270}, {second_runout, 240}})};
}

// Corners in the order 0 upper left, 1 upper right, 2 lower left, 3 lower right, 4 (gpm, ft).
window_points window(std::initializer_list<std::pair<double, double>> corners)
{
    window_points w;
    for (const auto& [q, h] : corners) w.emplace_back(gpm_base(q), ft_base(h));
    return w;
}

} // namespace

TEST(SelectionWindow, PixelScaleFollowsTheLargestValue)
{
    const std::pair<double, double> cases[] = {{9.99, 100}, {10, 10}, {999, 1}, {2500, 1.0 / 3}};
    for (const auto& [v, scale] : cases) EXPECT_DOUBLE_EQ(window_pixel_scale(v), scale) << v;
}

TEST(SelectionWindow, PointFourWithoutHeadLeavesAFourCornerWindow)
{
    // With point 4 at (500 gpm, 0 ft) taken as a corner, the outline would run 1, 4, 3 and
    // enclose (350 gpm, 40 ft); the four corners 0, 1, 3, 2 end at 300 gpm.
    const auto curves = curve_list{us_curve({{0, 150}, {200, 140}, {400, 120}, {600, 90}}),
                                   us_curve({{0, 60}, {200, 55}, {400, 45}, {600, 30}})};
    const auto four = window({{100, 100}, {300, 80}, {100, 30}, {300, 20}, {500, 0}});
    const auto five = window({{100, 100}, {300, 80}, {100, 30}, {300, 20}, {500, 10}});
    EXPECT_FALSE(in_selection_window(four, curves, gpm_base(350), ft_base(40), false, 0, 0, false));
    EXPECT_TRUE(in_selection_window(five, curves, gpm_base(350), ft_base(40), false, 0, 0, false));
    EXPECT_TRUE(in_selection_window(four, curves, gpm_base(200), ft_base(60), false, 0, 0, false));
}

TEST(SelectionWindow, WithoutNearMissTheRegionStillTriesOnePercent)
{
    const auto curves = two_curves();
    // The upper edge at 390 ft is raised by 1 % of 450 ft to 394.5 ft.
    const auto w = window({{100, 390}, {300, 390}, {100, 320}, {300, 320}, {0, 0}});
    // 396 ft is above it; 1 % lower, 392 ft, is inside.
    EXPECT_TRUE(selection_window_contains(w, curves, gpm_base(200), ft_base(396), false, 0, 0, false));
    EXPECT_FALSE(selection_window_contains(w, curves, gpm_base(200), ft_base(400), false, 0, 0, false));

    // A window reaching above the pump: 442 ft lies under the raised curve (444.4 ft at
    // 200 gpm) but over the curve's 440 ft, which without a margin fails the covering curve.
    const auto tall = window({{100, 600}, {300, 600}, {100, 300}, {300, 300}, {0, 0}});
    EXPECT_TRUE(selection_window_contains(tall, curves, gpm_base(200), ft_base(442), false, 0, 0, false));
    EXPECT_FALSE(in_selection_window(tall, curves, gpm_base(200), ft_base(442), false, 0, 0, false));
    EXPECT_TRUE(in_selection_window(tall, curves, gpm_base(200), ft_base(442), false, 1, 0, false));
    // Above every head of the window and the curves: the bounds refuse it whatever the margin.
    EXPECT_FALSE(selection_window_contains(tall, curves, gpm_base(200), ft_base(700), false, 5, 0, false));
}

TEST(SelectionWindow, LargestFlowNeedsALaterCurveReachingFurther)
{
    const auto w = window({{100, 430}, {650, 380}, {100, 250}, {650, 200}, {0, 0}});
    // Both curves end at 600 gpm: none reaches past it.
    EXPECT_FALSE(in_selection_window(w, two_curves(), gpm_base(600), ft_base(300), false, 0, 0, false));
    // The second runs to 700 gpm and covers 600 gpm.
    EXPECT_TRUE(selection_window_contains(w, two_curves(700), gpm_base(600), ft_base(300), false, 0, 0, false));
    EXPECT_TRUE(in_selection_window(w, two_curves(700), gpm_base(600), ft_base(300), false, 0, 0, false));
    // Beyond every flow.
    EXPECT_FALSE(in_selection_window(w, two_curves(700), gpm_base(701), ft_base(300), false, 0, 0, false));
}

TEST(SelectionWindow, WithoutAWindowTheBandOfTheCurvesIsTheRegion)
{
    // Without five corners, or with none of them set (a pump without a window has five points
    // at 0), the band between the first curve and the last curve's chord (300 ft at 0 gpm to
    // 240 ft at 600 gpm) is the region.
    for (const auto& w : {window_points{}, window({{100, 390}, {300, 390}, {100, 320}}), window_points(5)}) {
        EXPECT_TRUE(in_selection_window(w, two_curves(), gpm_base(200), ft_base(350), false, 0, 0, false)) << w.size();
        EXPECT_FALSE(in_selection_window(w, two_curves(), gpm_base(200), ft_base(200), false, 0, 0, false)) << w.size();
    }
    // And so is a low-NPSH stage's, whatever its window.
    const auto w = window({{100, 390}, {300, 390}, {100, 320}, {300, 320}, {0, 0}});
    EXPECT_FALSE(in_selection_window(w, two_curves(), gpm_base(200), ft_base(420), false, 0, 0, false));
    EXPECT_TRUE(in_selection_window(w, two_curves(), gpm_base(200), ft_base(420), false, 0, 0, true));
    // No curves: nothing to test against.
    EXPECT_FALSE(in_selection_window(w, {}, gpm_base(200), ft_base(350), false, 0, 0, false));
}

TEST(SelectionWindow, NearMissCriticJudgesTheDesignPoint)
{
    const auto curves = two_curves();
    auto pump = pump_of(curves);
    auto h = pump->get_hydraulics();
    h.SelCurve = window({{100, 390}, {300, 390}, {100, 320}, {300, 320}, {0, 0}});
    auto container = std::make_shared<pumps::diameter_curve_container>();
    container->set_hydraulics(h);
    pump->set_curves(container);
    const auto cp = configured_on(*pump, curves.front());
    const in_selection_window_near_miss_critic_factory factory;
    using F = std::vector<finding>;
    // Criteria in m³/s and m.
    EXPECT_EQ(findings(factory, cp, *pump, *criteria(gpm_base(200), ft_base(350))), F{});
    EXPECT_EQ(findings(factory, cp, *pump, *criteria(gpm_base(500), ft_base(350))), (F{{301, 0, 2}}));
    // A near miss of 10 % brings 420 ft down to 378 ft.
    auto near_miss = criteria(gpm_base(200), ft_base(420));
    EXPECT_EQ(findings(factory, cp, *pump, *near_miss), (F{{301, 0, 2}}));
    near_miss->set_design_point_criteria(0, 0, -1, 10, -1);
    EXPECT_EQ(findings(factory, cp, *pump, *near_miss), F{});

    // A fire pump (a non-overloading table for one stage and a rated flow) is never judged.
    pump->props.rated_flow = Q(gpm_base(200));
    pump->nol_power_table = NOLPowerTable(1, {{1.0, UnitValue<POWER>(1, 1.0)}});
    EXPECT_EQ(findings(factory, cp, *pump, *criteria(gpm_base(500), ft_base(350))), F{});
    // Either alone is no fire pump.
    pump->props.rated_flow = boost::none;
    EXPECT_EQ(findings(factory, cp, *pump, *criteria(gpm_base(500), ft_base(350))), (F{{301, 0, 2}}));
}

TEST(SelectionWindow, FixedSpeedCirculatorWithOneCatalogCurve)
{
    // The circulator's own curve stands in the curve list; without a second catalog curve it
    // stands alone. No window: the band under it and over its chord (433.3 ft at 200 gpm).
    auto pump = pump_of({us_curve({{0, 100}, {300, 80}, {600, 50}})});
    pump->circulator_mode = CPump::fixed_speed;
    pump->circulator_curve = two_curves().front();
    const auto cp = configured_on(*pump, *pump->circulator_curve);
    const in_selection_window_near_miss_critic_factory factory;
    using F = std::vector<finding>;
    EXPECT_EQ(findings(factory, cp, *pump, *criteria(gpm_base(200), ft_base(437))), F{});
    EXPECT_EQ(findings(factory, cp, *pump, *criteria(gpm_base(200), ft_base(90))), (F{{301, 0, 2}}));
}

} // namespace critics_selection_window_test

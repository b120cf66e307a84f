#include "speed_test_pumps.h"

#include <tdr/pumpcatalog/calcs/operating_point.h>
#include <tdr/pumpcatalog/calcs/resistance_curve_set.h>
#include <tdr/pumpcatalog/calcs/speed_search.h>

#include <boost/optional/optional_io.hpp>

#include <gtest/gtest.h>

namespace speed_search_test {

using namespace speed_test_pumps;
using tdr::pump_catalog::configuration::find_best_speed;
using tdr::pump_catalog::configuration::find_best_speed_curve;
using tdr::pump_catalog::configuration::speed_search_upper_limit;
using tdr::pump_catalog::search::design_point;
using tdr::pump_catalog::catalog::catalog_flags;

TEST(SpeedSearch, FindsTheLowestWholeSpeedThatReachesTheDutyHead)
{
    const CPump pump = variable_speed_pump();
    const options o = speed_options(3550);
    struct duty {
        double gpm, ft;
    };
    // Between the 2950 and 1750 rpm curves, between 2950 and 3550, and on the slowest curve.
    for (const duty d : {duty{200, 100}, duty{300, 140}, duty{50, 40}}) {
        SCOPED_TRACE(d.gpm);
        const auto s = find_best_speed(o, design_point(gpm(d.gpm), ft(d.ft)), pump, 0, 0, false);
        ASSERT_TRUE(s);
        EXPECT_GE(configured_head(pump, o, *s, d.gpm), d.ft);
        if (*s > 1750) EXPECT_LT(configured_head(pump, o, *s - 1, d.gpm), d.ft);
    }
}

TEST(SpeedSearch, ADutyOnAPublishedCurveNeedsThatCurvesSpeed)
{
    // Solved by hand: the 200 gpm, 180 ft point at 3550 rpm lies, by the affinity laws the
    // fixture was built with, at 200 x 2950 / 3550 = 166.197 gpm and 180 x (2950 / 3550)^2 =
    // 124.297 ft on the 2950 rpm curve, and at 98.592 gpm and 43.741 ft on the 1750 rpm curve.
    // A duty a hair below such a point needs exactly that speed: one rpm less is a blend
    // toward the slower curve and falls short.
    const CPump pump = variable_speed_pump();
    struct Case {
        double gpm, ft;
        std::uint32_t rpm;
    };
    const Case cases[] = {{200, 180, 3550}, {166.197183, 124.296767, 2950}, {98.591549, 43.741321, 1750}};
    for (const Case& c : cases) {
        const design_point duty(gpm(c.gpm), ft(c.ft - 1e-4));
        EXPECT_EQ(find_best_speed(speed_options(3550), duty, pump, 0, 0, false), c.rpm) << c.gpm;
        if (c.rpm != 1750) EXPECT_EQ(find_best_speed_curve(speed_options(3550), duty, pump, ft(40), 0), c.rpm) << c.gpm;
    }
}

TEST(SpeedSearch, AHeadMetExactlyPassesAtThatSpeed)
{
    const CPump pump = variable_speed_pump();
    options o = speed_options(2500);
    const auto head = pump.configure(o).curve.head_at(gpm(250), false, false);
    ASSERT_TRUE(head);
    EXPECT_EQ(find_best_speed(o, design_point(gpm(250), *head), pump, 0, 0, false), 2500u);
}

TEST(SpeedSearch, EmptyOrBoundedResults)
{
    const CPump speed_pump = variable_speed_pump();
    const CPump trim_pump = one_trim_pump(false);
    options air;
    air.curve = std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 80.0), "");
    struct row {
        const char* name;
        const CPump& pump;
        options o;
        double gpm, ft;
        unsigned lower;
        boost::optional<std::uint32_t> expected;
    };
    const row rows[] = {
        {"head above the fastest curve", speed_pump, speed_options(3550), 200, 300, 0, boost::none},
        {"flow beyond every curve", speed_pump, speed_options(3550), 700, 10, 0, boost::none},
        {"basis without speed", speed_pump, air, 200, 100, 0, boost::none},
        // The limits are exchanged: 3550 to 4000, and 3550 already passes.
        {"lower speed above the limit", speed_pump, speed_options(3550), 200, 100, 4000, 3550u},
        {"no minimum speed and no lower speed", trim_pump, trim_options(1750), 50, 10, 0, boost::none},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(find_best_speed(r.o, design_point(gpm(r.gpm), ft(r.ft)), r.pump, 0, r.lower, false), r.expected);
    }

    // With a lower speed the trim pump is searched too, up to its test speed.
    const auto s = find_best_speed(trim_options(1750), design_point(gpm(50), ft(30)), trim_pump, 0, 1000, false);
    ASSERT_TRUE(s);
    EXPECT_GT(*s, 1000u);
    EXPECT_LT(*s, 1750u);
}

TEST(SpeedSearch, UpperLimitIsTheRaisedTestSpeedOrTheMaximumSpeed)
{
    EXPECT_EQ(speed_search_upper_limit(one_trim_pump(false), 10), 1925u);
    EXPECT_EQ(speed_search_upper_limit(one_trim_pump(false), 0), 1750u);
    EXPECT_EQ(speed_search_upper_limit(variable_speed_pump(), 0), 3550u);
}

TEST(SpeedSearch, SystemCurveSearchMeetsTheSystemCurveAtOrAboveTheDutyHead)
{
    const CPump pump = variable_speed_pump();
    const options o = speed_options(3550);
    const design_point duty(gpm(200), ft(100));
    const auto s = find_best_speed_curve(o, duty, pump, ft(40), 0);
    ASSERT_TRUE(s);
    // Where the curve meets the system curve through the duty point, the head is the
    // system's; at or above the duty head the crossing lies at or beyond the duty flow.
    EXPECT_GE(configured_head(pump, o, *s, 200), 100 - 1e-6);
    EXPECT_LT(configured_head(pump, o, *s - 1, 200), 100);

    options air;
    air.curve = std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 80.0), "");
    EXPECT_FALSE(find_best_speed_curve(air, duty, pump, ft(40), 0));
}

TEST(OperatingPointAtBestSpeed, VariableSpeedPumpRunsOnTheDesignPoint)
{
    const CPump pump = variable_speed_pump();
    const options o = speed_options(3550);
    const double q = 220, h = 110;
    const auto p = operating_point_at_best_speed(gpm(q), ft(h), pump, no_fluid, o, false);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->speed());
    const unsigned s = speed_to_rpm(*p->speed());

    EXPECT_NEAR(to_gpm(p->flow()) / q, 1.0, 1e-9);
    // Within one rpm step above the design head: 1 rpm near 2800 rpm moves the head by < 0.1 %.
    EXPECT_GE(to_ft(p->head()), h - 1e-9);
    EXPECT_LT(to_ft(p->head()) / h - 1.0, 1e-3);
    EXPECT_LT(configured_head(pump, o, s - 1, q), h);
    EXPECT_NEAR(to_ft(p->head()), configured_head(pump, o, s, q), 1e-9);
    ASSERT_TRUE(p->efficiency());
    EXPECT_GT(*p->efficiency(), 50);

    EXPECT_FALSE(operating_point_at_best_speed(gpm(q), ft(400), pump, no_fluid, o, false));
}

TEST(ResistanceCurves, SpeedAdjustedEntriesRunAtTheirBestSpeed)
{
    const CPump pump = variable_speed_pump();
    configured_hydraulics ch = pump.configure(speed_options(3550));
    ch.options = std::make_shared<options>(speed_options(3550));

    resistance_curve_set set;
    set.method = 1;
    set.speed_adjusted = true;
    resistance_curve_entry reachable, unreachable;
    reachable.flow = gpm(220);
    reachable.head = ft(110);
    unreachable.flow = gpm(220);
    unreachable.head = ft(400);
    unreachable.speed = 1234.0;
    set.entries = {reachable, unreachable};

    const auto result = set.calculate_operating_points(pump, ft(20), boost::none, ch, no_fluid, false, boost::none,
                                                       catalog_flags(), false);
    ASSERT_EQ(result.size(), 2u);
    ASSERT_TRUE(result[0].operating_point);
    const auto direct = operating_point_at_best_speed(gpm(220), ft(110), pump, no_fluid, speed_options(3550), false);
    ASSERT_TRUE(direct);
    EXPECT_EQ(result[0].speed, static_cast<double>(speed_to_rpm(*direct->speed())));
    EXPECT_NEAR(to_ft(result[0].operating_point->head()), to_ft(direct->head()), 1e-9);
    EXPECT_FALSE(result[1].operating_point);
    EXPECT_EQ(result[1].speed, 1234.0);

    const auto curves = set.calculate_curves(pump, ft(20), boost::none, ch, no_fluid, false);
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_FALSE(curves[0].operating_point);
    EXPECT_EQ(curves[0].speed, result[0].speed);
}

} // namespace speed_search_test

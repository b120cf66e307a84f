/*
 * Checks the small helpers that read a whole performance curve (greatest head, highest speed),
 * classify curve containers, name circulator modes and clip iso power lines to a pump's display
 * limits. Most tests run a table of inputs with expected results. The clipping test is the
 * largest: it sets the four optional limits on a new pump for each row and runs both clipping
 * functions on the same lines. The limits are held in watts, while the lines carry horsepower and
 * kilowatts, so the unit selector decides which limits and which field are compared.
 */
#include "../test_curves.h"

#include <tdr/pumpcatalog/calcs/curve_functions.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pumps/single_speed_curve_container.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>

#include <gtest/gtest.h>

namespace curve_functions_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::pumps;

namespace {

// Flow rises by 0.01 and head falls by 1 m per point; a none entry leaves that point without a
// speed, so curves with gaps can be built.
performance_curve with_speeds(std::initializer_list<boost::optional<double>> speeds)
{
    performance_curve c;
    double flow = 0.0;
    for (const auto& s : speeds) {
        auto p = point(flow, 30.0 - flow * 100.0);
        if (s) p.set_speed(si<speed_quantity>(*s));
        c.push_back(p);
        flow += 0.01;
    }
    return c;
}

} // namespace

TEST(CurveFunctions, EndPointIsTheGreatestHeadInMetres)
{
    struct Case {
        performance_curve curve;
        double head;
    };
    const Case cases[] = {
        {curve_of({{0, 30}, {0.01, 28}, {0.02, 25}}), 30},
        // A rising start: the top lies after the shutoff point.
        {curve_of({{0, 30}, {0.01, 31.5}, {0.02, 25}}), 31.5},
        {performance_curve(), 0},
    };
    // The empty curve must still give a value in unit 9, namely 0, and not fail.
    for (const auto& c : cases) {
        const auto end = get_curve_end_point(c.curve);
        EXPECT_EQ(end.unit(), 9);
        EXPECT_EQ(end.value(), c.head);
    }
}

TEST(CurveFunctions, CurveSpeedIsTheHighestPointSpeed)
{
    EXPECT_FALSE(get_curve_speed(with_speeds({boost::none, boost::none})));
    EXPECT_FALSE(get_curve_speed(performance_curve()));
    // The highest speed stands between lower ones and after a gap, so taking the first or last
    // point, or stopping at a missing speed, would give another result.
    const auto speed = get_curve_speed(with_speeds({29.1, boost::none, 59.1, 40.0}));
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->value(), 59.1);
}

TEST(CurveFunctions, SpeedContainersPaddingAndCirculatorNames)
{
    EXPECT_TRUE(is_speed_curve_container(speed_curve_container()));
    EXPECT_TRUE(is_speed_curve_container(single_speed_curve_container()));
    EXPECT_FALSE(is_speed_curve_container(diameter_curve_container()));
    EXPECT_FALSE(is_speed_curve_container(air_pressure_curve_container()));

    // The padded limit for 10 lies from 10.004 up to but not including 10.005, which is why the
    // clipping test has one line at each of these powers.
    EXPECT_GE(pad_upper_limit(10.0), 10.004);
    EXPECT_LT(pad_upper_limit(10.0), 10.005);

    // Numbers outside 1 to 3, negative ones included, fall back to the name of mode 0.
    const std::pair<int, const char*> names[] = {{0, "No Circulator"}, {1, "Constant Pressure"},
                                                 {2, "Proportional Pressure"}, {3, "Fixed Speed"},
                                                 {7, "No Circulator"}, {-1, "No Circulator"}};
    for (const auto& n : names) EXPECT_EQ(get_circulator_mode_name(n.first), n.second) << n.first;
}

TEST(CurveFunctions, IsoPowerLinesAreClippedToThePumpsDisplayLimits)
{
    using tdr::pump_catalog::graphing::iso_power_line;
    // Kilowatt fields differ from hp x 0.746 where a case must show which field is read.
    const std::vector<iso_power_line> lines = {{5, 3.73},     {7.5, 5.0},     {10, 7.46},
                                               {10.004, 7.5}, {10.005, 7.503}, {15, 11.19}};
    using limit = boost::optional<double>; // watts
    // One row: limits in watts, the unit selector (1 reads the hp limits, 2 the kW limits) and the
    // lines that must remain, identified by their horsepower even when the clipping is by
    // kilowatts.
    struct Case {
        limit min_hp, max_hp, min_kw, max_kw;
        int units;
        std::vector<double> kept_hp;
    };
    const limit none;
    const std::vector<double> all = {5, 7.5, 10, 10.004, 10.005, 15};
    const Case cases[] = {
        {none, none, none, none, 1, all},
        {none, none, none, none, 2, all},
        // The upper limit of 10 hp is padded so that 10.004 hp stays; a line at a limit stays.
        {7.5 * 746, 10 * 746, none, none, 1, {7.5, 10, 10.004}},
        {none, 10 * 746, none, none, 1, {5, 7.5, 10, 10.004}},
        // Only a lower limit: the upper one is 1.5 x the strongest line.
        {7.5 * 746, none, none, none, 1, {7.5, 10, 10.004, 10.005, 15}},
        // Metric limits read the kilowatt field, unpadded.
        {none, none, 5000, 7500, 2, {7.5, 10, 10.004}},
        {7.5 * 746, 10 * 746, 5000, 7500, 2, {7.5, 10, 10.004}},
        {none, none, 5000, 7500, 1, all},
        // No selector, or an unknown one, reads no limits.
        {7.5 * 746, 10 * 746, 5000, 7500, 0, all},
        {7.5 * 746, 10 * 746, 5000, 7500, 3, all},
    };
    const auto set = [](const limit& watts) {
        return watts ? boost::optional<power_quantity>(P(*watts)) : boost::none;
    };
    for (const auto& c : cases) {
        // A new pump for each row keeps limits set by an earlier row from leaking into this one.
        tdr::pump_catalog::CPump pump;
        pump.props.min_iso_power_display_hp = set(c.min_hp);
        pump.props.max_iso_power_display_hp = set(c.max_hp);
        pump.props.min_iso_power_display_kw = set(c.min_kw);
        pump.props.max_iso_power_display_kw = set(c.max_kw);
        // The row number comes from the element's address, so the loop variable must stay a
        // reference into the array.
        const int row = static_cast<int>(&c - cases);
        for (const auto& kept : {clip_points_to_pump_limits(lines, pump, c.units),
                                 clip_points_to_pump_limits_copy(lines, pump, c.units)}) {
            std::vector<double> hp;
            for (const auto& line : kept) hp.push_back(line.power_hp);
            EXPECT_EQ(hp, c.kept_hp) << "case " << row;
        }
    }

    // The strongest line sets the default: 1.5 · 15 hp = 22.5, or 1.5 · 11.19 kW with selector 2.
    // An unknown selector or an empty list gives 0.
    EXPECT_DOUBLE_EQ(default_upper_power_limit(lines, 1), 22.5);
    EXPECT_DOUBLE_EQ(default_upper_power_limit(lines, 2), 1.5 * 11.19);
    EXPECT_EQ(default_upper_power_limit(lines, 0), 0.0);
    EXPECT_EQ(default_upper_power_limit({}, 1), 0.0);
}

} // namespace curve_functions_test

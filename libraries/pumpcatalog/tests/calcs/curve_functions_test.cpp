#include "../test_curves.h"

#include <tdr/pumpcatalog/calcs/curve_functions.h>
#include <tdr/pumpcatalog/pumps/single_speed_curve_container.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>

#include <gtest/gtest.h>

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::pumps;

namespace {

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

    EXPECT_GE(pad_upper_limit(10.0), 10.004);
    EXPECT_LT(pad_upper_limit(10.0), 10.005);

    const std::pair<int, const char*> names[] = {{0, "No Circulator"}, {1, "Constant Pressure"},
                                                 {2, "Proportional Pressure"}, {3, "Fixed Speed"},
                                                 {7, "No Circulator"}, {-1, "No Circulator"}};
    for (const auto& n : names) EXPECT_EQ(get_circulator_mode_name(n.first), n.second) << n.first;
}

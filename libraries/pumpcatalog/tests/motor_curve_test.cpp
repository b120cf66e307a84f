/*
 * Checks interpolation on a motor curve between output power, input power and speed, along with
 * its index and size limits, its equality and its stored forms. The curves are built from points
 * made by mp, which takes kW and revolutions per second and stores watts.
 */
#include "archive_helpers.h"

#include <tdr/pumpcatalog/calcs/motor_curve.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace motor_curve_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::calcs;
using namespace pumpcatalog_test;

namespace {

motor_data_point mp(double out_kw, double in_kw, double hz, int key = 0)
{
    motor_data_point p;
    p.power_output = power_quantity::from_value(out_kw * 1000);
    p.power_input = power_quantity::from_value(in_kw * 1000);
    p.motor_speed = speed_quantity::from_value(hz);
    p.motor_key_num = key;
    p.motor_eff = 90.0;
    return p;
}

} // namespace

TEST(MotorCurve, LooksUpOnASortedCopyAndLeavesTheStoredOrder)
{
    const motor_curve c({mp(10, 11, 29.5), mp(5, 6, 29.8), mp(20, 22, 29.0)});
    struct Case {
        double output_w;
        boost::optional<double> speed;
    };
    // Both end points belong to the range, and 1 W beyond either gives no value. 7500 W lies
    // halfway between 5 and 10 kW, so the speed is (29.8 + 29.5) / 2 = 29.65.
    const Case cases[] = {
        {5000, 29.8}, {4999, boost::none}, {7500, 29.65}, {15000, 29.25}, {20000, 29.0}, {20001, boost::none},
    };
    for (const auto& k : cases) {
        const auto s = c.speed_at_output_power(power_quantity::from_value(k.output_w));
        ASSERT_EQ(static_cast<bool>(s), static_cast<bool>(k.speed)) << k.output_w;
        if (s) EXPECT_NEAR(s->value(), *k.speed, 1e-12) << k.output_w;
    }
    EXPECT_DOUBLE_EQ(c.points()[0].power_output.value(), 10000.0);
    EXPECT_DOUBLE_EQ(c.points()[1].power_output.value(), 5000.0);
    // Halfway between 10 and 20 kW of output, the input is (11 + 22) / 2 = 16.5 kW. The speed
    // 29.25 lies halfway between the same two points, so it gives the same input.
    EXPECT_NEAR(c.input_power_at_output_power(power_quantity::from_value(15000))->value(), 16500.0, 1e-9);
    EXPECT_NEAR(c.input_power_at_speed(speed_quantity::from_value(29.25))->value(), 16500.0, 1e-9);
}

TEST(MotorCurve, EqualKeysInterpolateFromTheLowerBoundPoint)
{
    const motor_curve c({mp(5, 6, 30.0), mp(10, 11, 29.0), mp(10, 11, 28.0), mp(20, 22, 27.0)});
    // Below 10 kW the first of the equal points ends the segment: 30 - 4999 / 5000 = 29.0002.
    EXPECT_NEAR(c.speed_at_output_power(power_quantity::from_value(9999.0))->value(), 29.0002, 1e-9);
    // Above 10 kW the second one starts it: 28 - 1 / 10000 = 27.9999.
    EXPECT_NEAR(c.speed_at_output_power(power_quantity::from_value(10001.0))->value(), 27.9999, 1e-9);
}

TEST(MotorCurve, RefusesBadIndexesAndTooFewPoints)
{
    const motor_curve c({mp(5, 6, 30.0), mp(10, 11, 29.0)});
    try {
        c.get_pt(2);
        ADD_FAILURE() << "no throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "motor_curve::get_pt() out of range: 2");
    }
    // A single point answers for its own power only; another power throws, where a longer curve
    // returns an empty result.
    const motor_curve single({mp(5, 6, 30.0)});
    EXPECT_DOUBLE_EQ(single.speed_at_output_power(power_quantity::from_value(5000))->value(), 30.0);
    EXPECT_THROW(single.speed_at_output_power(power_quantity::from_value(5001)), std::invalid_argument);
}

TEST(MotorCurve, EqualityIgnoresDescriptiveValuesAndStoredFormRoundTrips)
{
    const motor_curve a({mp(5, 6, 30.0, 1), mp(10, 11, 29.0, 1)});
    const motor_curve b({mp(5, 6, 30.0, 7), mp(10, 11, 29.0, 8)});
    EXPECT_EQ(a, b);
    EXPECT_NE(a, motor_curve({mp(5, 6, 30.0)}));

    const std::string xml = to_xml(a, "curve");
    EXPECT_LT(xml.find("<motor_key_num>"), xml.find("<power_input"));
    const auto loaded = xml_round_trip(a);
    EXPECT_EQ(loaded, a);
    // Equality ignores the motor key, so equal curves do not prove that it was stored.
    EXPECT_EQ(loaded.get_pt(1).motor_key_num, 1);
    EXPECT_DOUBLE_EQ(loaded.get_pt(1).motor_eff, 90.0);
    EXPECT_EQ(text_round_trip(a), a);
}

} // namespace motor_curve_test

/*
 * Checks the conversions between speeds in hertz and in rpm, at 60 rpm to the hertz, together with
 * the text form and the optional variants.
 */
#include <tdr/pumpcatalog/speed_rpm.h>

#include <gtest/gtest.h>

namespace speed_rpm_test {

TEST(SpeedText, RpmAndHertz)
{
    using namespace tdr::pump_catalog;
    struct ToRpm {
        double hz;
        unsigned rpm;
    };
    // The product is rounded to the nearest rpm: 29.175 * 60 = 1750.5 gives 1751, 29.158 * 60 =
    // 1749.48 gives 1749.
    for (const ToRpm& c : {ToRpm{29.1667, 1750}, ToRpm{29.175, 1751}, ToRpm{29.158, 1749}})
        EXPECT_EQ(speed_to_rpm(speed_quantity::from_value(c.hz)), c.rpm) << c.hz;
    struct AsHz {
        unsigned rpm;
        const char* text;
    };
    for (const AsHz& c : {AsHz{1750, "29.17"}, AsHz{3600, "60"}, AsHz{300, "5"}, AsHz{450, "7.5"}, AsHz{1, "0.0167"}})
        EXPECT_EQ(format_rpm_as_hz(c.rpm), c.text) << c.rpm;
    EXPECT_NEAR(speed_in_rpm(speed_quantity::from_value(29.175)), 1750.5, 1e-9);
    EXPECT_FALSE(optional_speed_to_rpm(boost::none));
    EXPECT_FALSE(optional_rpm_to_speed(boost::none));
    EXPECT_EQ(*optional_speed_to_rpm(speed_quantity::from_value(60.0)), 3600u);
    EXPECT_DOUBLE_EQ(optional_rpm_to_speed(3600u)->value(), 60.0);
}

} // namespace speed_rpm_test

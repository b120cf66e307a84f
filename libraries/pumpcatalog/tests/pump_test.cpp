/*
 * Checks how CPump holds its curve container: a new pump starts with diameter curves, set_curves
 * shares the container it is given, and copying a pump makes a separate container.
 */
#include "test_curves.h"

#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>

#include <gtest/gtest.h>

namespace pump_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::pumps;
using tdr::pump_catalog::CPump;

TEST(Pump, OwnsItsOwnCopyOfTheCurveContainer)
{
    CPump pump;
    EXPECT_NE(dynamic_cast<const diameter_curve_container*>(&pump.get_curves()), nullptr);
    EXPECT_FALSE(pump.has_speed_curves());

    auto speeds = std::make_shared<speed_curve_container>(boost::none, boost::none);
    pump_hydraulics h;
    performance_curve c(std::make_shared<SpeedCurveType>(1750u, UnitValue<LENGTH>(4, 10), false, ""), 0, {});
    c.push_back(point(0, 50));
    c.push_back(point(0.01, 40));
    h.Curves.push_back(c);
    speeds->set_hydraulics(h);
    pump.set_curves(speeds);
    EXPECT_TRUE(pump.has_speed_curves());
    EXPECT_EQ(pump.get_curve_type(), 'S');
    // A pump with speed curves reports a test speed of 0, since the speed, here 1750, belongs to
    // the single curve.
    EXPECT_DOUBLE_EQ(pump.get_test_speed().value(), 0.0);

    const CPump copy(pump);
    EXPECT_NE(&copy.get_curves(), &pump.get_curves());
    EXPECT_TRUE(copy.equals(pump));
    pump_hydraulics changed = h;
    changed.Curves[0].points()[1].set_head(H(41));
    // The change goes in through the caller's pointer and reaches the pump, which shares that
    // container. The copy must keep the old head of 40, otherwise editing one pump would alter
    // another.
    speeds->set_hydraulics(changed);
    EXPECT_FALSE(copy.equals(pump));
    EXPECT_EQ(copy.get_hydraulics(), h);
}

} // namespace pump_test

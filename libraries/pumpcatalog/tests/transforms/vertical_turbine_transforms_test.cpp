/*
 * Tests two transforms for vertical turbine pumps that are meant to run one after the other. The
 * first adds up the total thrust of each point from hydraulic thrust, pressures and the weights of
 * the rotating parts. The second uses that total thrust for the bearing loss and adds it, with the
 * lineshaft loss, to the power. Expected values are worked out by hand from the constants below,
 * and missing data must leave a curve unchanged.
 */
#include "../test_curves.h"
#include "../vertical_turbine/vt_fixtures.h"

#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/calcs/transforms/vertical_turbine_transforms.h>
#include <tdr/utility/testing/scratch_folder.h>
#include <tdr/vertical_turbine_calculations/exceptions.h>

#include <gtest/gtest.h>

#include <functional>

namespace vertical_turbine_transforms_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::calcs::transforms;
using pumpcatalog_test::shaft;
using pumpcatalog_test::steel;

namespace {

const double pi = 3.141592653589793;
const double g = 9.80665;

// Hand values for a 1 in steel lineshaft in a 28.5 m column (30 m setting, 1.5 m bowls),
// 200 kg bowls on a 50 kg shaft of 40 mm, 2 bar suction:
const double bowl_shaft_end = pi / 4 * 0.04 * 0.04 * 2e5;                  // 251.327 N
const double rotating_assembly = 2451.6625;                                // 250 kg x g
const double line_shaft = 0.0254 * 0.0254 * pi / 4 * 28.5 * 7850 * g;     // 1111.713 N
const double couplings = 28.5 * 1.5 * g;                                   // 1.5 kg/m
// Bearing and lineshaft losses are worked out with the speed in revolutions per second, here about
// 29.17.
const double rev_per_s = 1750.0 / 60.0;

curve_point thrust_point(double flow, double head, boost::optional<double> hydraulic, boost::optional<double> power)
{
    // Efficiencies that the powers do not match: nothing may recompute them.
    curve_point p = point(flow, head, flow > 0 ? 60.0 : 0.0, power);
    if (hydraulic) p.set_hydraulic_thrust(tdr::pump_catalog::force_quantity::from_value(*hydraulic));
    return p;
}

// The geometry carries the weights and sizes that the thrust needs. The third point has no
// hydraulic thrust, and no point starts with a total thrust. Passing another basis gives a curve
// without a speed; by default it runs at 1750 rpm.
performance_curve bowl_curve(std::shared_ptr<curve_basis> basis = nullptr)
{
    curve_basis_geometry geometry;
    geometry.mass = tdr::pump_catalog::mass_quantity::from_value(200.0);
    geometry.shaft_mass = tdr::pump_catalog::mass_quantity::from_value(50.0);
    geometry.shaft_diameter = H(0.04);
    geometry.bowl_height = H(1.5);
    performance_curve c(basis ? basis : std::make_shared<SpeedCurveType>(1750u, UnitValue<LENGTH>(4, 8.0), false, ""),
                        0, geometry);
    c.push_back(thrust_point(0.0, 60, 7000.0, 6000.0));
    c.push_back(thrust_point(0.01, 40, 5000.0, 10000.0));
    c.push_back(thrust_point(0.02, 30, boost::none, 12000.0));
    return c;
}

// Without a sleeve area the sleeve term drops out. The lineshaft is a shared pointer and may be
// null, which one of the tests relies on.
total_thrust_transform thrust(boost::optional<double> sleeve_area, double suction = 2e5,
                              std::shared_ptr<const tdr::pump_catalog::vertical_turbine::lineshaft> s = shaft(1.0, steel()))
{
    return total_thrust_transform(pressure_quantity::from_value(101325), density_quantity::from_value(998.0),
                                  pressure_quantity::from_value(suction), H(30.0), std::move(s),
                                  sleeve_area ? boost::optional<area_quantity>(area_quantity::from_value(*sleeve_area))
                                              : boost::none);
}

double total_thrust_of(const performance_curve& c, std::size_t i) { return c.get_pt(i).total_thrust()->value(); }

} // namespace

TEST(VerticalTurbineThrust, HydraulicThrustLessPressuresPlusWeights)
{
    // The weights come to 2451.66 + 1111.71 + 419.23 = 3982.61 N. With 5000 N of hydraulic thrust
    // less 251.33 N on the shaft end, the total is 8731.28 N.
    const double weights = rotating_assembly + line_shaft + couplings;
    performance_curve c = bowl_curve();
    thrust(boost::none).apply(c);
    EXPECT_NEAR(total_thrust_of(c, 1), 5000 - bowl_shaft_end + weights, 1e-9);
    EXPECT_NEAR(total_thrust_of(c, 1), 8731.281921491036, 1e-9);
    EXPECT_NEAR(total_thrust_of(c, 0), 7000 - bowl_shaft_end + weights, 1e-9);
    // No hydraulic thrust, no total thrust.
    EXPECT_EQ(total_thrust_of(c, 2), 0.0);

    // The sleeve carries the pressure the pump develops plus suction less atmosphere.
    performance_curve sealed = bowl_curve();
    thrust(0.002).apply(sealed);
    // The pressure is 391481 Pa from 40 m of head plus 98675 Pa of suction above atmosphere. On
    // 0.002 m² that takes 980.31 N off the total. The point without hydraulic thrust must stay at
    // 0 and not go negative.
    const double sleeve = (998.0 * g * 40 + 2e5 - 101325) * 0.002;
    EXPECT_NEAR(total_thrust_of(sealed, 1), 8731.281921491036 - sleeve, 1e-9);
    EXPECT_EQ(total_thrust_of(sealed, 2), 0.0);
}

TEST(VerticalTurbineThrust, IncompleteDataLeavesTheCurveAlone)
{
    struct Case {
        const char* what;
        std::function<void(performance_curve&)> change;
        bool without_material;
    };
    // Each row takes away one input. The transform must then give up before it writes to any
    // point, because a total that lacks a weight would look like a valid figure.
    const Case cases[] = {
        {"no bowl mass", [](performance_curve& c) { c.get_geometry().mass = boost::none; }, false},
        {"no shaft mass", [](performance_curve& c) { c.get_geometry().shaft_mass = boost::none; }, false},
        {"no bowl shaft diameter", [](performance_curve& c) { c.get_geometry().shaft_diameter = boost::none; }, false},
        {"no bowl height", [](performance_curve& c) { c.get_geometry().bowl_height = boost::none; }, false},
        {"lineshaft without material", [](performance_curve&) {}, true},
    };
    for (const Case& k : cases) {
        performance_curve c = bowl_curve();
        k.change(c);
        const performance_curve before = c;
        thrust(boost::none, 2e5, shaft(1.0, k.without_material ? nullptr : steel())).apply(c);
        EXPECT_EQ(c, before) << k.what;
    }
    performance_curve c = bowl_curve();
    const performance_curve before = c;
    thrust(boost::none, 2e5, nullptr).apply(c);
    EXPECT_EQ(c, before) << "no lineshaft";
}

TEST(VerticalTurbineThrust, NoSuctionPressureIsARangeError)
{
    tdr::testing::log_capture log;
    performance_curve c = bowl_curve();
    // A try block is used instead of EXPECT_THROW so that the message can be checked too;
    // ADD_FAILURE catches the case where nothing is thrown.
    try {
        thrust(boost::none, 0.0).apply(c);
        ADD_FAILURE() << "not refused";
    } catch (const tdr::vertical_turbine::calcs::exceptions::pressure_range_exception& e) {
        EXPECT_STREQ(e.what(), "suction_pressure must be positive");
    }
    // The pressure is checked before any point is written, so a refused curve holds no partial
    // results.
    for (const curve_point& p : c.points()) EXPECT_FALSE(p.total_thrust());
}

TEST(VerticalTurbinePower, LineshaftAndBearingLossesAdded)
{
    performance_curve c = bowl_curve();
    // The thrust has to come first, since the power transform passes over points without a total
    // thrust.
    thrust(boost::none).apply(c);
    vertical_turbine_power_transform(H(0.0254), H(30.0)).apply(c);

    // 1 in lineshaft, 28.5 m, 1750 rpm: d^1.89 x 463.819 x n x L.
    const double lineshaft = 372.5768940573371;
    // The bearing loss is 0.00078 x 8731.28 x 29.17, about 198.6 W, so the 10000 W grow to about
    // 10571.2 W.
    EXPECT_NEAR(c.get_pt(1).power()->value(), 10000 + lineshaft + 0.00078 * 8731.281921491036 * rev_per_s, 1e-9);
    // Total thrust 0: the lineshaft loss alone.
    EXPECT_NEAR(c.get_pt(2).power()->value(), 12000 + lineshaft, 1e-9);
    // Efficiencies are not recomputed.
    EXPECT_EQ(*c.get_pt(1).efficiency(), 60.0);

    // A point without a total thrust is left alone.
    performance_curve no_thrusts = bowl_curve();
    vertical_turbine_power_transform(H(0.0254), H(30.0)).apply(no_thrusts);
    // The two curves are built separately, each with its own basis object, so equality cannot rest
    // on the identity of that pointer.
    EXPECT_EQ(no_thrusts, bowl_curve());
}

TEST(VerticalTurbinePower, NoSpeedOrNoBowlHeightKeepsThePowers)
{
    // A curve type based on air pressure has no shaft speed, and neither loss can be found without
    // one. The thrust does not need a speed, so it is still applied and the points do carry a
    // total thrust.
    performance_curve without_speed = bowl_curve(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 60.0), ""));
    thrust(boost::none).apply(without_speed);
    const performance_curve before = without_speed;
    vertical_turbine_power_transform(H(0.0254), H(30.0)).apply(without_speed);
    EXPECT_EQ(without_speed, before);

    tdr::testing::log_capture log;
    performance_curve without_bowl_height = bowl_curve();
    thrust(boost::none).apply(without_bowl_height);
    // The bowl height is removed only after the thrust step, which would otherwise leave the curve
    // without total thrusts; the power step would then skip the points for that reason and hide
    // the case under test.
    without_bowl_height.get_geometry().bowl_height = boost::none;
    const performance_curve unchanged = without_bowl_height;
    vertical_turbine_power_transform(H(0.0254), H(30.0)).apply(without_bowl_height);
    EXPECT_EQ(without_bowl_height, unchanged);
    EXPECT_TRUE(log.contains("Must have a bowl height so that we can use an accurate shaft length."));
}

} // namespace vertical_turbine_transforms_test

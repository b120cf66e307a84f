#include "../test_curves.h"
#include "vt_fixtures.h"

#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>
#include <tdr/pumpcatalog/vertical_turbine/calculate_elongation.h>
#include <tdr/vertical_turbine_calculations/exceptions.h>

#include <gtest/gtest.h>

namespace calculate_elongation_test {

using namespace pumpcatalog_test;
using tdr::pump_catalog::coupling::vertical_turbine_coupling;
using tdr::pump_catalog::vertical_turbine::calculate_elongation;

namespace {

// A 1 in steel lineshaft in the 6 in column pipe (0.154 m bore, 7 mm wall), set at 30 m.
vertical_turbine_coupling six_inch_column(const vt_fixture& f)
{
    return vertical_turbine_coupling(length_quantity::from_value(30.0), f.data.lineshafts[0], nullptr,
                                     column_pipes().schedules[0].size_table[0], length_quantity::from_value(4.6e-5));
}

// Bowls 1.5 m high; the largest impeller thrust 10 kN.
performance_curve thrust_curve(bool with_thrusts, double bowl_height = 1.5)
{
    performance_curve c = curve_of({{0, 60}, {0.01, 50}, {0.02, 40}});
    c.get_geometry().bowl_height = H(bowl_height);
    if (with_thrusts) {
        const double thrusts[] = {8000, 10000, 9000};
        for (std::size_t i = 0; i < c.size(); ++i)
            c.points()[i].set_hydraulic_thrust(force_quantity::from_value(thrusts[i]));
    }
    return c;
}

} // namespace

TEST(CalculateElongation, NetStretchOfLineshaftAgainstColumn)
{
    vt_fixture f;
    calculate_elongation e;
    six_inch_column(f).accept(e);
    // The shaft diameter in metres: 1 in is 0.0254 m. Shaft area pi/4 x 0.0254², column area
    // pi/4 x (0.168² - 0.154²), both 200 GPa: 10 kN over 28.5 m.
    const auto result = e.calculate(thrust_curve(true));
    ASSERT_TRUE(result);
    EXPECT_NEAR(result->value(), 0.002409796461161828, 1e-15);
    EXPECT_DOUBLE_EQ(e.shaft_diameter->value(), 0.0254);
    EXPECT_DOUBLE_EQ(e.column_height->value(), 28.5);
}

TEST(CalculateElongation, NothingVisitedNothingThrustlessZero)
{
    calculate_elongation unvisited;
    EXPECT_FALSE(unvisited.calculate(thrust_curve(true)));

    vt_fixture f;
    calculate_elongation e;
    six_inch_column(f).accept(e);
    const auto result = e.calculate(thrust_curve(false));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->value(), 0.0);

    // A coupling without a lineshaft gives nothing and is not dereferenced.
    vertical_turbine_coupling shaftless = six_inch_column(f);
    shaftless.shaft = nullptr;
    calculate_elongation without_shaft;
    shaftless.accept(without_shaft);
    EXPECT_FALSE(without_shaft.calculate(thrust_curve(true)));
}

TEST(CalculateElongation, BowlsAboveTheSettingDepthAreARangeError)
{
    vt_fixture f;
    calculate_elongation e;
    six_inch_column(f).accept(e);
    try {
        e.calculate(thrust_curve(true, 31.0));
        ADD_FAILURE() << "not refused";
    } catch (const tdr::vertical_turbine::calcs::exceptions::length_range_exception& x) {
        EXPECT_STREQ(x.what(), "column_height must be greater than or equal to 0");
    }
}

} // namespace calculate_elongation_test

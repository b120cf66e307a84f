/*
 * Compares the flow-coefficient pressure drop and the valve friction factor with fixed reference
 * numbers, then feeds both functions arguments they must refuse. Refusals are checked by message,
 * which also pins down the order of the argument checks.
 */
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "tdr/fluid_mechanics/flow_coefficient.h"
#include "tdr/fluid_mechanics/valve_fitting.h"
#include "tdr/utility/testing/scratch_folder.h"

using namespace tdr::fluid_mechanics;

TEST(FlowCoefficient, ReferenceValues)
{
    struct Case {
        double mass_flow, Kv, density, F, drop, derivative;
    };
    // An F of 0.9 divides drop and derivative by 0.81, so 100.09 becomes 123.57. Zero flow must
    // give zero for both.
    const Case cases[] = {
        {10.0, 0.001, 1000.0, 1.0, 100.08996950235307, 20.017993900470614},
        {10.0, 0.001, 1000.0, 0.9, 123.56786358315193, 24.713572716630384},
        {0.0, 0.001, 1000.0, 1.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        const auto r = dP_liquid_from_Kv_si(c.mass_flow * kilograms_per_second, c.Kv * kv_si_unit,
                                            c.density * kilograms_per_cubic_metre, c.F);
        // Exact equality is intended, so regrouping the multiplications in the function can fail
        // this through a changed last digit.
        EXPECT_EQ(r.first.value(), c.drop) << "F = " << c.F;
        EXPECT_EQ(r.second.value(), c.derivative) << "F = " << c.F;
    }
}

TEST(FlowCoefficient, RefusesArgumentsOutOfRangeInOrder)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double mass_flow, Kv, density, F;
        const char* text;
    };
    // The first rows break several arguments at once, so the text shows which check comes first.
    // Negative infinity is reported as not positive, not as infinite.
    const Case cases[] = {
        {-0.001, 0.0, 0.0, 0.0, "mass_flow must be greater than or equal to 0."},
        {1.0, 0.0, 0.0, 0.0, "Kv must be greater than or equal to 0."},
        {1.0, -1.0, 1000.0, 1.0, "Kv must be greater than or equal to 0."},
        {1.0, 0.001, 0.0, 0.0, "density must be greater than 0."},
        {1.0, 0.001, 1000.0, inf, "F must be finite."},
        {1.0, 0.001, 1000.0, 0.0, "F must be greater than 0."},
        {1.0, 0.001, 1000.0, -inf, "F must be greater than 0."},
    };
    for (const auto& c : cases) {
        try {
            dP_liquid_from_Kv_si(c.mass_flow * kilograms_per_second, c.Kv * kv_si_unit,
                                 c.density * kilograms_per_cubic_metre, c.F);
            ADD_FAILURE() << "no error, expected " << c.text;
        } catch (const std::range_error& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
}

TEST(ValveFittingFrictionFactor, FullyTurbulentFactorAndItsLowerLimit)
{
    EXPECT_EQ(valve_fitting_friction_factor(0.1 * metres), 0.016368529768472098);
    // Just above the rating roughness the factor is the formula's, below 0.7743457416378442.
    const double just_above = valve_fitting_friction_factor(4.5721e-5 * metres);
    EXPECT_LT(just_above, 0.7743457416378442);
    EXPECT_GT(just_above, 0.77);

    // Must exist before the failing calls to catch what they log.
    tdr::testing::log_capture log;
    // The limit itself is refused, not only smaller diameters, and so is NaN.
    for (double D : {4.572e-5, 1e-6, 0.0, std::numeric_limits<double>::quiet_NaN()}) {
        try {
            valve_fitting_friction_factor(D * metres);
            ADD_FAILURE() << "no error for D = " << D;
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), "Valve fitting friction factor calculation requires that roughness < diameter.");
        }
    }
    EXPECT_TRUE(log.contains("Valve fitting friction factor calculation requires that roughness < diameter."));
}

/*
 * Checks NPSHa worked out from suction conditions and its comparison with a required NPSH. The
 * pressures less the vapour pressure become a column of the pumped liquid, the elevation
 * difference is added and the friction loss subtracted. An NpshAvailable object keeps the last
 * value set or computed, and npsh_insufficient judges against that value and the margin ratio.
 */
#include <tdr/pumpcatalog/calcs/npsh_available.h>

#include <gtest/gtest.h>

namespace npsh_available_test {

using tdr::pump_catalog::calcs::NpshAvailable;

namespace {

const UnitValue<DENSITY> water_density(0, 62.4);
UnitValue<PRESSURE> psi(double v) { return UnitValue<PRESSURE>(0, v); }
UnitValue<LENGTH> length_ft(double v) { return UnitValue<LENGTH>(5, v); }
UnitValue<HEAD> head_ft(double v) { return UnitValue<HEAD>(8, v); }

// A pressure as a column of a liquid, through SI units: h = p / (rho g).
double feet_of_liquid(double psi, double lb_per_ft3)
{
    return psi * 6894.757293168 / (lb_per_ft3 * 16.01846337396 * 9.80665) / 0.3048;
}

} // namespace

// 0 + 14.7 - 0.5 = 14.2 psi is about 32.8 ft of water; plus 10 ft and less 2 ft gives 40.8 ft.
TEST(NpshAvailable, ComputesFromSuctionConditions)
{
    NpshAvailable n(water_density, psi(0.5));
    const auto a = n.compute_npsha(psi(0.0), psi(14.7), length_ft(10), length_ft(0), head_ft(2));
    EXPECT_EQ(a.unit(), 8);
    EXPECT_NEAR(a.value(), feet_of_liquid(14.2, 62.4) + 10.0 - 2.0, 1e-6);
    EXPECT_NEAR(a.value(), 40.8, 0.05);

    // A light hydrocarbon (44.9 lb/ft3, 8 psi vapour pressure): 6.7 psi is 21.49 ft of it.
    NpshAvailable light(UnitValue<DENSITY>(0, 44.9), psi(8.0));
    const auto b = light.compute_npsha(psi(0.0), psi(14.7), length_ft(10), length_ft(0), head_ft(2));
    EXPECT_NEAR(b.value(), feet_of_liquid(6.7, 44.9) + 10.0 - 2.0, 1e-6);
    EXPECT_NEAR(b.value(), 29.49, 0.01);
    EXPECT_DOUBLE_EQ(n.get_npsha().value(), a.value());

    // The elevations count only by their difference, in any length unit.
    const auto lower = n.compute_npsha(psi(0.0), psi(14.7), UnitValue<LENGTH>(4, 60.0), length_ft(-5), head_ft(2));
    // Unit 4 is inches: 60 in is 5 ft, and 5 - (-5) is again 10 ft.
    EXPECT_NEAR(lower.value(), a.value(), 1e-9);
}

TEST(NpshAvailable, MissingFluidDataGivesNoNpsha)
{
    NpshAvailable n(water_density, psi(0.5));
    n.set_npsha(head_ft(25), 1.0);
    const NpshAvailable no_vapour(water_density, psi(0.0));
    const NpshAvailable no_density(UnitValue<DENSITY>(0, 0.0), psi(0.5));
    // Copies are needed because set_npsha changes the object. A failed computation returns 0 yet
    // leaves the stored 25 ft untouched.
    for (NpshAvailable m : {no_vapour, no_density}) {
        m.set_npsha(head_ft(25), 1.0);
        EXPECT_EQ(m.compute_npsha(psi(5), psi(14.7), length_ft(10), length_ft(0), head_ft(2)).value(), 0.0);
        EXPECT_EQ(m.get_npsha().value(), 25.0);
    }
}

// A ratio below 1 is raised to 1, so a margin can only tighten the check. Against 10 ft available,
// 8 ft required passes at 1.0 but fails at 1.3 (10.4 ft), and 7 ft passes (9.1 ft).
TEST(NpshAvailable, MarginAndInsufficientNpsh)
{
    NpshAvailable n;
    EXPECT_EQ(n.get_margin_ratio(), 1.0);
    n.set_npsha(head_ft(10), 0.9);
    EXPECT_EQ(n.get_margin_ratio(), 1.0);
    EXPECT_EQ(n.get_npsha().value(), 10.0);
    EXPECT_FALSE(n.npsh_insufficient(head_ft(8)));
    n.set_npsha(head_ft(10), 1.3);
    EXPECT_EQ(n.get_margin_ratio(), 1.3);
    EXPECT_TRUE(n.npsh_insufficient(head_ft(8)));
    // NPSHr in another unit is compared in the NPSHa's.
    EXPECT_FALSE(n.npsh_insufficient(UnitValue<HEAD>(9, 7.0 * 0.3048)));

    // An available NPSH of 0 counts as not known, so no requirement is reported as insufficient.
    n.set_npsha(head_ft(0), 1.3);
    EXPECT_FALSE(n.npsh_insufficient(head_ft(1000)));
}

} // namespace npsh_available_test

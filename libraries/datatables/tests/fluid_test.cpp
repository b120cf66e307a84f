/*
 * Exercises CFluid from its two sources: values handed over by the user, and tables read from the
 * fixture folder. A user fluid fills in density or specific gravity from the other, while a loaded
 * table takes its state from the temperature and works its properties out from formulas. The
 * getters return values with a unit number, and some carry a pointer to the fluid so that
 * conversions needing its density can work. Copying, equality and failed loads are checked for
 * leaving other fluids, or the old contents, intact.
 */
#include "tdr/datatables/fluid.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace fluid_test {

namespace {

const std::string fluids = test_data("fluids");

UnitValue<TEMPERATURE> kelvin(double k) { return UnitValue<TEMPERATURE>(3, k); }

// Builds a fluid with fixed viscosity (2.0 in unit 0) and vapour pressure (3.5 in unit 1), which
// the tests below look for. A density or specific gravity of 0 stands for not given; the defaults
// are 300 K and one atmosphere.
CFluid user_fluid(int state, UnitValue<DENSITY> density, double sg, double mw = 0,
                  UnitValue<TEMPERATURE> t = UnitValue<TEMPERATURE>(3, 300),
                  UnitValue<PRESSURE> p = UnitValue<PRESSURE>(1, 101.325))
{
    CFluid fluid;
    fluid.SetUserFluid("User", state, t, p, density, UnitValue<VISCOSITY>(0, 2.0), UnitValue<PRESSURE>(1, 3.5), sg,
                       UnitValue<PRESSURE>(0, 0), UnitValue<TEMPERATURE>(0, 0), mw);
    return fluid;
}

} // namespace

TEST(Fluid, DefaultFluidHasNoProperties)
{
    const CFluid fluid;
    EXPECT_EQ(fluid.GetState(), Undefined);
    EXPECT_EQ(fluid.GetDensity().unit(), 1);
    EXPECT_EQ(fluid.GetDensity().value(), 0.0);
    EXPECT_EQ(fluid.GetSpecificGravity(), 0.0);
    for (const UnitValue<VISCOSITY>& v : {fluid.GetViscosity()}) {
        EXPECT_EQ(v.unit(), 0);
        EXPECT_EQ(v.value(), 0.0);
        // No fluid is attached to an empty value, so code that converts through fluid() has to
        // allow for null.
        EXPECT_EQ(v.fluid(), nullptr);
    }
    const UnitValue<PRESSURE> pv = fluid.GetVaporPressure();
    EXPECT_EQ(pv.unit(), 0);
    EXPECT_EQ(pv.value(), 0.0);
    EXPECT_EQ(pv.fluid(), nullptr);
}

TEST(Fluid, UserLiquidCompletesDensityAndSpecificGravity)
{
    const CFluid fromSg = user_fluid(User_Liquid, UnitValue<DENSITY>(1, 0), 0.9);
    EXPECT_EQ(fromSg.GetDensity().unit(), 1);
    // Specific gravity is relative to water at about 998.206 kg/m3: 0.9 * 998.206 = 898.385. The
    // same reference gives 1000 / 998.206 = 1.001797 for the other direction below.
    EXPECT_DOUBLE_EQ(fromSg.GetDensity().value(), 898.3854830957652);
    EXPECT_EQ(fromSg.GetSpecificGravity(), 0.9);

    const CFluid fromDensity = user_fluid(User_Liquid, UnitValue<DENSITY>(1, 1000), 0);
    EXPECT_DOUBLE_EQ(fromDensity.GetSpecificGravity(), 1.001797131559463);
    EXPECT_DOUBLE_EQ(fromDensity.GetDensitySI().value(), 1000.0);

    const UnitValue<VISCOSITY> viscosity = fromDensity.GetViscosity();
    EXPECT_EQ(viscosity.value(), 2.0);
    // Going from cP to cSt divides by density, which the number alone does not know; without the
    // fluid there would be nothing to divide by.
    ASSERT_NE(viscosity.fluid(), nullptr);
    // cP to cSt through the fluid that the value carries.
    EXPECT_DOUBLE_EQ(viscosity.value_in(1), 2.0 / 1000 * 999.93656);
    EXPECT_EQ(fromDensity.GetVaporPressure().value(), 3.5);
}

TEST(Fluid, UserVaporWithNegativeDensityFollowsTheIdealGasLaw)
{
    const CFluid vapor = user_fluid(User_Vapor, UnitValue<DENSITY>(1, -1), 0.5, 28.97);
    // A density below 0 asks for the gas law, P * MW / (R * T): 101.325 * 28.97 / (8.3144 * 300)
    // is about 1.177 kg/m3. The specific gravity of 0.5 that was passed in is dropped for a
    // vapour.
    EXPECT_DOUBLE_EQ(vapor.GetDensity().value(), 101.325 * 28.97 / (8.3144 * 300));
    EXPECT_EQ(vapor.GetSpecificGravity(), 0.0);
    // A user vapour keeps the vapour pressure it was given.
    EXPECT_EQ(vapor.GetVaporPressure().value(), 3.5);
    EXPECT_EQ(vapor.GetVaporPressure().unit(), 1);

    const CFluid given = user_fluid(User_Vapor, UnitValue<DENSITY>(1, 1.2), 0);
    EXPECT_EQ(given.GetDensity().value(), 1.2);
}

// In state Vapor the density comes from the table formula, and the 1.2 given here is not used as a
// fallback. Setting up such a fluid succeeds; the exception comes from the getter, with the
// missing formula's code 0 in its text.
TEST(Fluid, StateTwoWithoutFormulasRaisesTheZError)
{
    const CFluid vapor = user_fluid(Vapor, UnitValue<DENSITY>(1, 1.2), 0);
    try {
        vapor.GetDensity();
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Invalid FormulaCode for Z Calculation: 0");
    }
}

TEST(Fluid, UserNamesAreCutTo62Characters)
{
    CFluid fluid;
    fluid.SetUserFluidValues(std::string(70, 'n'), User_Liquid, kelvin(300), UnitValue<PRESSURE>(1, 0),
                             UnitValue<DENSITY>(1, 1000), UnitValue<VISCOSITY>(0, 1), UnitValue<PRESSURE>(1, 0), 0);
    EXPECT_EQ(std::string(fluid.GetName()), std::string(62, 'n'));
}

TEST(Fluid, EqualityIgnoresStateAndCopiesAreIndependent)
{
    CFluid a = user_fluid(User_Liquid, UnitValue<DENSITY>(1, 1000), 0);
    CFluidData data = a.Data();
    // Only the state differs between the two, and it does not count for ==. Code that cares about
    // the state has to compare it separately.
    data.state = Liquid;
    const CFluid c(data);
    EXPECT_TRUE(a == c);

    CFluid copy(a);
    copy.SetUserFluidValues("Other", User_Liquid, kelvin(300), UnitValue<PRESSURE>(1, 0),
                            UnitValue<DENSITY>(1, 900), UnitValue<VISCOSITY>(0, 1), UnitValue<PRESSURE>(1, 0), 0);
    EXPECT_STREQ(a.GetName(), "User");
    EXPECT_EQ(a.GetDensity().value(), 1000.0);
    EXPECT_TRUE(a != copy);

    // Reading a table into a copy leaves the original as it was.
    CFluid read(a);
    ASSERT_EQ(read.ReadTable(fluids, "Water", 0, 0), 1);
    EXPECT_EQ(read.GetMolecularWeight(), 18.015);
    EXPECT_EQ(a.GetMolecularWeight(), 0.0);

    // Same data in another unit is still the same fluid.
    CFluid f = user_fluid(User_Liquid, UnitValue<DENSITY>(1, 1000), 0);
    // 1000 in unit 1 and 1 in unit 3 are the same density, so comparing the raw numbers would
    // wrongly tell these fluids apart.
    CFluid g = user_fluid(User_Liquid, UnitValue<DENSITY>(3, 1), 0);
    EXPECT_TRUE(f == g);
    // Self-assignment must leave the contents in place.
    a = a;
    EXPECT_STREQ(a.GetName(), "User");
}

TEST(Fluid, LoadsATableAsALiquid)
{
    CFluid water;
    ASSERT_EQ(water.LoadTable(fluids, "Water", kelvin(293.15)), 0);
    EXPECT_EQ(water.GetState(), Liquid);
    EXPECT_STREQ(water.GetName(), "Water");
    EXPECT_EQ(water.GetMolecularWeight(), 18.015);
    EXPECT_EQ(water.GetCriticalTemperature().value_in(3), 647.13);
    EXPECT_EQ(water.GetCriticalPressure().value_in(1), 22055);
    EXPECT_EQ(water.GetDensity().unit(), 1);
    EXPECT_EQ(water.GetViscosity().unit(), 0);
    ASSERT_NE(water.GetViscosity().fluid(), nullptr);
    // 1 asks for the liquid formulas and 2 for the vapour ones; the water table has the liquid
    // group alone.
    EXPECT_TRUE(water.HasFormulaFor(1));
    EXPECT_FALSE(water.HasFormulaFor(2));
    EXPECT_FALSE(water.HasFormulaFor(3));
}

TEST(Fluid, VaporPressureAsAColumnOfTheFluidItself)
{
    CFluid water;
    ASSERT_EQ(water.LoadTable(fluids, "Water", UnitValue<TEMPERATURE>(2, 100)), 0);
    const UnitValue<PRESSURE> pv = water.GetVaporPressure();
    EXPECT_EQ(pv.unit(), 1);
    ASSERT_NE(pv.fluid(), nullptr);
    // h = p / (rho g); the unit table's psi is 6.8966 kPa where SI has 6.8948, a 0.03 % rounding.
    const double rho = water.GetDensity().value_in(1);
    // The factor 1000 turns kPa into Pa. At 100 C this is about 101325 / (958.4 * 9.80665) = 10.8
    // m of water, or 35.4 ft in unit 8. A column height depends on density, which is why the value
    // must carry its fluid.
    const double metres = pv.value_in(1) * 1000 / (rho * 9.80665);
    EXPECT_NEAR(pv.value_in(9), metres, 0.001 * metres);
    EXPECT_NEAR(pv.value_in(8), metres / 0.3048, 0.001 * metres / 0.3048);
}

TEST(Fluid, TemperatureOutsideTheLiquidRangeLeavesNoState)
{
    CFluid water;
    // 700 K lies above the table's liquid limit of 633.15 K. The return value 0 says that the
    // table was read, not that the fluid is usable, so callers must look at GetState as well.
    EXPECT_EQ(water.LoadTable(fluids, "Water", kelvin(700)), 0);
    EXPECT_EQ(water.GetState(), Undefined);
    EXPECT_EQ(water.GetDensity().value(), 0.0);

    CFluid nitrogen;
    // Nitrogen has vapour formulas, but loading with a temperature alone does not put it in the
    // vapour state.
    EXPECT_EQ(nitrogen.LoadTable(fluids, "Nitrogen", kelvin(300)), 0);
    EXPECT_EQ(nitrogen.GetState(), Undefined);
    EXPECT_TRUE(nitrogen.HasFormulaFor(2));
}

TEST(Fluid, IsValidAtLeavesTheFluidAlone)
{
    CFluid water;
    ASSERT_EQ(water.LoadTable(fluids, "Water", kelvin(293.15)), 0);
    EXPECT_FALSE(water.IsValidAt(kelvin(650), UnitValue<PRESSURE>(1, 101)));
    EXPECT_TRUE(water.IsValidAt(UnitValue<TEMPERATURE>(0, 100), UnitValue<PRESSURE>(1, 101)));
    EXPECT_EQ(water.GetState(), Liquid);
    EXPECT_EQ(water.GetTemperature().value(), 293.15);
    // Still 0, as the load was given no pressure; 101 here would mean that IsValidAt had stored
    // its arguments.
    EXPECT_EQ(water.GetPressure().value(), 0.0);
}

TEST(Fluid, AFailedLoadLeavesTheFluidUnchanged)
{
    const CFluid before = user_fluid(User_Liquid, UnitValue<DENSITY>(1, 1000), 0);
    // Besides a missing and a damaged table, names that are empty or contain a path separator are
    // refused, even where the path would lead back to a real table.
    const char* names[] = {"Missing", "Broken", "..\\fluids\\Water", "fluids/Water", "", "Water.FTBL\\..\\Water"};
    for (const char* name : names) {
        CFluid fluid(before);
        EXPECT_EQ(fluid.LoadTable(fluids, name, kelvin(300)), 1) << name;
        EXPECT_TRUE(fluid == before) << name;
        // Equality ignores the state, so a load that had reset it would slip past the comparison
        // above.
        EXPECT_EQ(fluid.GetState(), User_Liquid) << name;
        EXPECT_STREQ(fluid.GetName(), "User") << name;
    }
    CFluid fluid(before);
    // An overlong name fails like the others instead of being cut, unlike the names of user
    // fluids.
    EXPECT_EQ(fluid.LoadTable(fluids, std::string(64, 'w'), kelvin(300)), 1);
    EXPECT_STREQ(fluid.GetName(), "User");
}

} // namespace fluid_test

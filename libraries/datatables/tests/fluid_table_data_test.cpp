// Every fluid table in the source tree, fixtures included, must give a usable fluid: water its
// handbook values, any other fluid finite, positive properties over its stated ranges.

#include "tdr/datatables/fluid.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <boost/algorithm/string/predicate.hpp>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fluid_table_data_test {

namespace fs = std::filesystem;

namespace {

// Fixtures that are damaged on purpose, relative to the source root.
const char* const damaged_on_purpose[] = {"libraries/datatables/tests/data/fluids/Broken.FTBL"};

// Compares the whole path below the root, with forward slashes and without regard to case, so a
// table of the same name in another folder is still checked. The relative path is worked out from
// the text alone, which suits paths that the walk built from this same root.
bool damaged(const fs::path& root, const fs::path& table)
{
    const std::string relative = table.lexically_relative(root).generic_string();
    for (const char* name : damaged_on_purpose)
        if (boost::iequals(relative, name)) return true;
    return false;
}

std::vector<fs::path> fluid_tables(const fs::path& root)
{
    std::vector<fs::path> tables;
    // The iterator is kept by name, not hidden in a range-for, because depth() and
    // disable_recursion_pending() belong to it. A folder has to be closed off while the iterator
    // still stands on it, before the next ++. Names starting with build count at the top level
    // alone, .git at any depth.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory()) {
            // Build trees and the repository's own store hold no sources.
            if (name == ".git" || (it.depth() == 0 && (boost::istarts_with(name, "build") || name == "out")))
                it.disable_recursion_pending();
            // Folders end here, so one whose name ends in .FTBL is not taken for a table.
            continue;
        }
        if (boost::iequals(it->path().extension().string(), ".FTBL") && !damaged(root, it->path()))
            tables.push_back(it->path());
    }
    return tables;
}

// n + 1 temperatures from low to high.
std::vector<double> temperatures(double low, double high, int n = 20)
{
    std::vector<double> t;
    // The product is formed in double before the division, so i / n is never an integer division.
    // From 273.16 to 633.15 with n = 20 the step is about 18 K, and both ends are among the 21
    // points.
    for (int i = 0; i <= n; ++i) t.push_back(low + (high - low) * i / n);
    return t;
}

// Evaluate takes plain numbers in kelvin and kPa, so T and P must come in those units already; the
// critical constants are converted here with temperature unit 3 and pressure unit 1. The property
// is the index into formulas.
double evaluate(const CFluidData& d, int property, double T, double P)
{
    return d.formulas[property].Evaluate(T, P, d.molecularWeight, d.criticalTemperature.value_in(3),
                                         d.criticalPressure.value_in(1));
}

// A named function, so that EXPECT_PRED1 can print the offending value. Infinity passes v > 0 and
// needs the isfinite test.
bool finite_positive(double v) { return std::isfinite(v) && v > 0; }

// Steps through the liquid range from cold to hot, an order the viscosity comparison depends on.
// The pressure argument is 0, so these formulas have to give their result from temperature alone.
void check_liquid(const CFluidData& d, const std::string& table)
{
    const double low = d.liquidMinTemperature.value_in(3), high = d.liquidMaxTemperature.value_in(3);
    // Infinity lets the first point pass with any finite viscosity. After that each value must be
    // strictly below the one before, so a table with a constant viscosity fails.
    double previous_viscosity = INFINITY;
    for (double T : temperatures(low, high)) {
        EXPECT_PRED1(finite_positive, evaluate(d, FluidFormula::LIQUID_DENSITY, T, 0)) << table << " at " << T << " K";
        EXPECT_PRED1(finite_positive, evaluate(d, FluidFormula::VAPOR_PRESSURE, T, 0)) << table << " at " << T << " K";
        const double viscosity = evaluate(d, FluidFormula::LIQUID_VISCOSITY, T, 0);
        EXPECT_PRED1(finite_positive, viscosity) << table << " at " << T << " K";
        EXPECT_LT(viscosity, previous_viscosity) << table << ": a liquid thins as it warms (" << T << " K)";
        previous_viscosity = viscosity;
    }
}

void check_vapour(const CFluidData& d, const std::string& table)
{
    const double low = d.vaporMinTemperature.value_in(3), high = d.vaporMaxTemperature.value_in(3);
    // One atmosphere and the highest pressure the table states, both in kPa.
    const double pressures[] = {101.325, d.maxPressure.value_in(1)};
    for (double T : temperatures(low, high)) {
        for (double P : pressures) {
            EXPECT_PRED1(finite_positive, evaluate(d, FluidFormula::VAPOR_DENSITY, T, P))
                << table << " at " << T << " K, " << P << " kPa";
            EXPECT_PRED1(finite_positive, evaluate(d, FluidFormula::VAPOR_VISCOSITY, T, P))
                << table << " at " << T << " K, " << P << " kPa";
            // Code 0 means the table has no such formula. A gas table may leave vapour pressure
            // out, so it is checked where present.
            if (d.formulas[FluidFormula::VAPOR_PRESSURE].code != 0) {
                EXPECT_PRED1(finite_positive, evaluate(d, FluidFormula::VAPOR_PRESSURE, T, P)) << table << " at " << T;
            }
        }
    }
}

// Handbook values of water at saturation. The viscosity fit of the handbook lies 2.4 % above
// water at 20 C, so it gets 3 %.
void check_water(const std::string& folder, const std::string& name)
{
    // Goes through LoadTable and the getters instead of evaluate, so the choice of state and the
    // units of the results are covered too.
    struct Case {
        double kelvin, density_kg_m3, vapor_pressure_kpa, viscosity_cp;
    };
    const Case cases[] = {{293.15, 998.2, 2.339, 1.002}, {373.15, 958.4, 101.325, 0.282}};
    for (const Case& c : cases) {
        CFluid water;
        // LoadTable returns 0 for success, whereas ReadTable returns 1. A failed ASSERT leaves
        // this helper but not the test that called it.
        ASSERT_EQ(water.LoadTable(folder, name, UnitValue<TEMPERATURE>(3, c.kelvin)), 0) << folder << " " << name;
        // A load can succeed and still leave the fluid without a state when the temperature is out
        // of range, so the return value alone is not enough.
        ASSERT_EQ(water.GetState(), Liquid) << name << " at " << c.kelvin;
        EXPECT_NEAR(water.GetDensity().value_in(1), c.density_kg_m3, 0.01 * c.density_kg_m3) << name << " at " << c.kelvin;
        EXPECT_NEAR(water.GetVaporPressure().value_in(1), c.vapor_pressure_kpa, 0.01 * c.vapor_pressure_kpa)
            << name << " at " << c.kelvin;
        // At 20 C the allowance is 0.03 * 1.002 = 0.030 cP, and the fit's 2.4 % uses 0.024 of it.
        EXPECT_NEAR(water.GetViscosity().value_in(0), c.viscosity_cp, 0.03 * c.viscosity_cp) << name << " at " << c.kelvin;
    }
}

} // namespace

TEST(FluidTableData, EveryTableInTheTreeGivesAPhysicalFluid)
{
    const fs::path root(VORTANO_SOURCE_ROOT);
    const std::vector<fs::path> tables = fluid_tables(root);
    // At least the water and nitrogen fixtures: an empty list would mean the walk went wrong.
    ASSERT_GE(tables.size(), 2u);
    for (const fs::path& path : tables) {
        const std::string table = path.lexically_relative(root).generic_string();
        // ReadTable wants the folder and the bare name apart, without the extension.
        const std::string folder = path.parent_path().string();
        const std::string name = path.stem().string();
        CFluidData data;
        // The two zeros switch off the limits on program and format level, so a table is judged by
        // its contents. The first unreadable table ends the test.
        ASSERT_EQ(data.ReadTable(folder, name, 0, 0), 1) << table;
        const bool liquid = data.formulas[FluidFormula::LIQUID_DENSITY].code != 0;
        const bool vapour = data.formulas[FluidFormula::VAPOR_DENSITY].code != 0;
        EXPECT_TRUE(liquid || vapour) << table;
        // A table with both groups of formulas goes through both checks, each over its own
        // temperature range.
        if (liquid) check_liquid(data, table);
        if (vapour) check_vapour(data, table);
        if (boost::iequals(name, "Water")) check_water(folder, name);
    }
}

// Needs no walk through the tree, so a failure here points at the table or the reader and not at
// the search.
TEST(FluidTableData, WaterFixtureGivesRealWater) { check_water(test_data("fluids"), "Water"); }

// The water tables that ship with both programs: saturated liquid density from the steam tables
// (IAPWS-95), 4 to 300 C. A pump's power follows it; their first fit gave 996.4 kg/m3 at 68 F.
TEST(FluidTableData, ShippedWaterHasTheSteamTablesDensity)
{
    struct Point {
        double celsius, kg_m3;
    };
    const Point steam_table[] = {{4, 999.97},    {10, 999.65}, {20, 998.16},  {40, 992.18},  {60, 983.16},
                                 {80, 971.77},   {100, 958.35}, {150, 917.01}, {200, 864.66}, {250, 799.07},
                                 {300, 712.14}};
    const fs::path root(VORTANO_SOURCE_ROOT);
    for (const fs::path folder : {root / "app" / "data" / "Samples", root / "gridsmith" / "samples"}) {
        for (const Point& p : steam_table) {
            CFluid water;
            ASSERT_EQ(water.LoadTable(folder.string(), "Water", UnitValue<TEMPERATURE>(2, p.celsius)), 0) << folder;
            // At 20 C (68 F) the earlier 996.4 is 1.76 below 998.16 and would fail the 0.4 limit.
            // A temperature outside the table's range fails here too, since a fluid without a
            // state has density 0.
            EXPECT_NEAR(water.GetDensity().value_in(1), p.kg_m3, 0.4) << folder << " at " << p.celsius << " C";
        }
    }
}

} // namespace fluid_table_data_test

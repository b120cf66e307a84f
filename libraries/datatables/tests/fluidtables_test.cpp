/*
 * Follows a fluid table from its text to numbers: reading the lines, checking them, evaluating the
 * formulas, and listing the tables that are installed. Most reader tests start from a TableText
 * that is usable as it stands, change one part, and pass it through read_table, which writes it to
 * a scratch folder and calls ReadTable. The formula tests skip the disk and build a FluidFormula
 * directly or with Parse. The last test works on a list shared by the whole process, so the order
 * of its steps matters.
 */
#include "tdr/datatables/fluid.h"

#include "test_support.h"

#include "tdr/utility/folders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace fluidtables_test {

namespace {

const std::string fluids = test_data("fluids");

// A table in the layout Gridsmith writes, reduced to what the reader looks at.
struct TableText {
    std::string v = "V\t1.0 \tProgCtrl\t7\t1";
    std::string d = "Data\t18.015\t647.13\t22055\t273.16\t633.15\t1\t1\t1";
    std::string p[7] = {"P1\t3\t16.373\t-2818.6\t-1.6908\t-5.7546\t4.0073",
                        "P2\t0\t0\t0\t0\t0\t0",
                        "P3\t1\t765.33\t1.8142\t-0.0035\t0\t0",
                        "P4\t3\t-10.2158\t1792.5\t1.773\t-12.631\t0",
                        "P5\t0\t0\t0\t0\t0\t0",
                        "P6\t0\t0\t0\t0\t0\t0",
                        "P7\t0\t0\t0\t0\t0\t0"};
    std::string end = "\r\n*\r\n";

    std::string text() const
    {
        std::string t = "S\tnotes\r\n" + v + "\r\n* comment\r\n" + d + "\r\n";
        // The last P line gets no line end here, so a test can clear the member end and have the
        // text stop right after the final coefficient.
        for (int i = 0; i < 7; ++i) t += "*\r\n" + p[i] + (i < 6 ? "\r\n" : "");
        return t + end;
    }
};

// Returns what ReadTable returns, 1 for usable and 0 for not. out is filled in both cases, so a
// test can see how much of a refused table was read.
int read_table(const TableText& table, double highest = 0, double lowest = 0, CFluidData* out = nullptr)
{
    scratch_folder folder;
    folder.write("T.FTBL", table.text());
    CFluidData data;
    const int usable = data.ReadTable(folder.str(), "T", highest, lowest);
    if (out != nullptr) *out = data;
    return usable;
}

// index counts from 0, one below the number in the file, so P1 is index 0. The index selects the
// property and the code the equation, so code 3 stands for a different equation at index 0 than at
// index 2.
FluidFormula formula(int index, int code, double a, double b = 0, double c = 0, double d = 0, double e = 0)
{
    FluidFormula f;
    f.index = index;
    f.code = static_cast<std::int16_t>(code);
    f.A = a;
    f.B = b;
    f.C = c;
    f.D = d;
    f.E = e;
    return f;
}

} // namespace

TEST(FluidTables, ReadsTheFixtureTables)
{
    struct Case {
        const char* name;
        int usable;
        bool liquid, vapor;
    };
    const Case cases[] = {{"Water", 1, true, false}, {"Nitrogen", 1, false, true}, {"Broken", 0, false, false},
                          {"Missing", 0, false, false}};
    for (const Case& c : cases) {
        CFluid fluid;
        EXPECT_EQ(fluid.ReadTable(fluids, c.name, 0, 0), c.usable) << c.name;
        // A refused table promises nothing about its formulas, so they are not looked at.
        if (c.usable == 0) continue;
        EXPECT_EQ(fluid.HasFormulaFor(1), c.liquid) << c.name;
        EXPECT_EQ(fluid.HasFormulaFor(2), c.vapor) << c.name;
    }
    CFluidData water;
    ASSERT_EQ(water.ReadTable(fluids, "Water", 0, 0), 1);
    EXPECT_EQ(water.molecularWeight, 18.015);
    EXPECT_EQ(water.liquidMinTemperature.unit(), 3);
    EXPECT_EQ(water.liquidMaxTemperature.value(), 633.15);
    EXPECT_EQ(water.maxPressure.unit(), 1);
    EXPECT_EQ(water.maxPressure.value(), 1);
    EXPECT_TRUE(water.formulas[0] == formula(0, 3, 16.373, -2818.6, -1.6908, -5.7546, 4.0073));
}

TEST(FluidTables, ChecksTheLevelsOfTheVersionLine)
{
    struct Case {
        const char* program;
        const char* format;
        double highest, lowest;
        int usable;
    };
    // A highest or lowest of 0 means no limit. Program level 11 is above 10.7 and refused, while 7
    // passes; compared as text, 7 would come after 10.7. Format level 0.5 is refused when the
    // lowest is 1.0, whatever the other limit.
    const Case cases[] = {
        {"7", "1", 0, 0, 1},     {"7", "1", 10.7, 1.0, 1}, {"11", "1", 10.7, 1.0, 0},
        {"11", "1", 0, 0, 1},    {"7", "0.5", 0, 1.0, 0},  {"7", "0.5", 10.7, 0, 1},
    };
    for (const Case& c : cases) {
        TableText table;
        table.v = std::string("V\t1.0 \tProgCtrl\t") + c.program + "\t" + c.format;
        CFluidData data;
        EXPECT_EQ(read_table(table, c.highest, c.lowest, &data), c.usable) << c.program << "/" << c.format;
        // The D line is read whatever the levels say.
        EXPECT_EQ(data.criticalPressure.value(), 22055);
    }
}

TEST(FluidTables, RefusesIncompleteOrMisplacedLines)
{
    struct Case {
        const char* what;
        TableText table;
    };
    std::vector<Case> cases;
    {
        TableText t;
        // Complete in number of fields, but the liquid range is 0 to 0.
        t.d = "Data\t28.013\t126.2\t3400\t0\t0\t80\t1000\t10000";
        cases.push_back({"a 0 in the D line", t});
    }
    {
        TableText t;
        // The line is valid in itself. The reader goes by position, so it must notice that the
        // number does not fit the place.
        t.p[1] = "P3\t1\t765.33\t1.8142\t-0.0035\t0\t0";
        cases.push_back({"P3 in the place of P2", t});
    }
    {
        TableText t;
        t.v = "X";
        cases.push_back({"no V line", t});
    }
    {
        TableText t;
        t.p[0] = "P1\t0\t0\t0\t0\t0\t0";
        cases.push_back({"no vapour pressure", t});
    }
    {
        TableText t;
        // P3 still offers a liquid density, so the liquid group is begun but has no viscosity.
        // Half a group makes the table unusable.
        t.p[3] = "P4\t0";
        cases.push_back({"liquid group incomplete", t});
    }
    for (const Case& c : cases) EXPECT_EQ(read_table(c.table), 0) << c.what;
}

TEST(FluidTables, MalformedNumbersMakeATableUnusable)
{
    struct Case {
        int line; // -2 V, -1 D, 0..6 P
        const char* text;
    };
    // Partly numeric text counts as malformed: 1e, a decimal comma, a blank after the digits. So
    // do a missing field, the word nan, and 99999, which is too large for the 16-bit code. The
    // blank after 1.0 in the default V line does no harm, as that field is not read as a number.
    const Case cases[] = {
        {-2, "V\t1.0\tProgCtrl\tseven\t1"}, {-2, "V\t1.0\tProgCtrl\t7"},
        {-1, "Data\t18.015\t647.13\t1e"},    {-1, "Data\t18.015\t647.13\t22055\t273.16\t633.15\t1\t1\tx"},
        {0, "P\t3\t16.373"},                 {0, "Px\t3\t16.373"},
        {2, "P3\tabc\t765.33"},              {2, "P3\t1\t765,33"},
        {2, "P3\t1\t765.33 \t1.8"},          {3, "P4\t99999\t1"},
        {3, "P4\t1\tnan"},
    };
    for (const Case& c : cases) {
        TableText table;
        if (c.line == -2)
            table.v = c.text;
        else if (c.line == -1)
            table.d = c.text;
        else
            table.p[c.line] = c.text;
        // Must exist before the table is read. A new one for each case keeps a message from an
        // earlier case from satisfying the check.
        log_capture log;
        EXPECT_EQ(read_table(table), 0) << c.text;
        EXPECT_TRUE(log.contains("is not a number")) << c.text;
    }
}

TEST(FluidTables, ReadsLinesTheWayGridsmithWritesThem)
{
    CFluidData data;
    TableText shifted;
    // Two TABs count as one separator: the numbers move up a place.
    shifted.p[2] = "P3\t\t1\t765.33\t\t1.8142\t-0.0035";
    // The number after the P may have a sign, so +4 counts as 4.
    shifted.p[3] = "P+4\t3\t-10.2158\t1792.5\t1.773\t-12.631\t0";
    ASSERT_EQ(read_table(shifted, 0, 0, &data), 1);
    EXPECT_TRUE(data.formulas[2] == formula(2, 1, 765.33, 1.8142, -0.0035));
    EXPECT_TRUE(data.formulas[3] == formula(3, 3, -10.2158, 1792.5, 1.773, -12.631));

    // Coefficients missing at the end are 0, a code is truncated, and the last line counts
    // even without its line end.
    TableText vapour;
    // A gas table: the liquid lines P3 and P4 have code 0, and P5 to P7 supply the vapour group.
    vapour.d = "Data\t28.013\t126.2\t3400\t63.15\t120\t80\t1000\t10000";
    vapour.p[2] = "P3\t0";
    vapour.p[3] = "P4\t0";
    vapour.p[4] = "P5\t1.9\t0.04";
    vapour.p[5] = "P6\t3\t42.606\t47.5\t-98.8";
    vapour.p[6] = "P7\t3\t7.44\t-3.24\t6.4\t-2.79";
    vapour.end = "";
    ASSERT_EQ(read_table(vapour, 0, 0, &data), 1);
    // The file says 1.9.
    EXPECT_EQ(data.formulas[4].code, 1);
    EXPECT_TRUE(data.formulas[6] == formula(6, 3, 7.44, -3.24, 6.4, -2.79, 0));
    // The table before left code 1 in this place; none of it may survive the second read.
    EXPECT_EQ(data.formulas[2].code, 0);
}

TEST(FluidTables, EvaluatesThePropertyFormulas)
{
    // Handbook coefficients of water and nitrogen against handbook properties, so that a wrong
    // scale, unit or formula number shows; tolerances are the fits' own deviation.
    struct Case {
        const char* what;
        FluidFormula f;
        double T, P, MW, Tc;
        double expected, tolerance;
    };
    const FluidFormula yaws_water_pv = formula(0, 3, 16.373, -2818.6, -1.6908, -5.7546, 4.0073);
    // A tolerance of 0 demands the exact value, as in the polynomial 1 + 4 + 12 + 32 + 80 = 129. A
    // power of ten too large for a double has to come out as 0, not infinity. An unknown liquid
    // viscosity code gives 0 as well, whereas vapour density and heat capacity ratio throw.
    const Case cases[] = {
        {"Yaws vapour pressure, water at 20 C (kPa)", yaws_water_pv, 293.15, 0, 18.015, 647.13, 2.339, 0.01 * 2.339},
        {"Yaws vapour pressure, water at 100 C (kPa)", yaws_water_pv, 373.15, 0, 18.015, 647.13, 101.325, 0.01 * 101.325},
        {"Yaws dew point, water at 100 C (kPa)", formula(1, 3, 16.373, -2818.6, -1.6908, -5.7546, 4.0073), 373.15, 0,
         18.015, 647.13, 101.325, 0.01 * 101.325},
        {"DIPPR vapour pressure, water at 100 C (kPa)", formula(0, 2, 73.649, -7258.2, -7.3037, 4.1653e-6, 2), 373.15, 0,
         18.015, 647.13, 101.325, 0.01 * 101.325},
        {"Yaws vapour pressure beyond 10^308", formula(0, 3, 400), 300, 0, 0, 0, 0, 0},
        {"Yaws dew point beyond 10^308", formula(1, 3, 400), 300, 0, 0, 0, 0, 0},
        {"polynomial 1 + 2T + 3T^2 + 4T^3 + 5T^4 at T = 2", formula(0, 1, 1, 2, 3, 4, 5), 2, 0, 0, 0, 129, 0},
        {"DIPPR liquid density, water at 300 K (kg/m3)", formula(2, 2, 5.459, 0.30542, 647.13, 0.081), 300, 0, 18.015,
         647.13, 996.5, 0.01 * 996.5},
        {"Yaws liquid density, water at 100 C (kg/m3)", formula(2, 3, 0.3471, 0.274), 373.15, 0, 0, 647.13, 958.4,
         0.01 * 958.4},
        {"Yaws liquid viscosity, water at 100 C (cP)", formula(3, 3, -10.2158, 1792.5, 1.773, -12.631), 373.15, 0, 0, 0,
         0.282, 0.02 * 0.282},
        {"DIPPR liquid viscosity, water at 100 C (cP)", formula(3, 2, -52.843, 3703.6, 5.866, -5.879e-29, 10), 373.15, 0,
         0, 0, 0.282, 0.02 * 0.282},
        // 101.325 kPa x 28.97 kg/kmol / (8.314462618 kJ/(kmol K) x 300 K), with the CODATA gas constant.
        {"ideal gas, air at 300 K and 1 atm (kg/m3)", formula(4, 1, 0), 300, 101.325, 28.97, 0, 1.176819, 2e-5},
        {"Yaws vapour viscosity, nitrogen at 600 K (cP)", formula(5, 3, 42.606, 47.5, -98.8), 600, 0, 0, 0, 0.02908,
         0.02 * 0.02908},
        // cp = 29.1 kJ/(kmol K): 29.1 / (29.1 - 8.314462618).
        {"heat capacity ratio from a polynomial cp", formula(6, 1, 29.1), 300, 0, 0, 0, 1.400012, 1e-5},
        {"heat capacity ratio, nitrogen at 300 K (Yaws, cal/(mol K))", formula(6, 3, 7.44, -3.24, 6.4, -2.79), 300, 0, 0,
         0, 1.400, 0.005},
        {"unknown liquid viscosity formula", formula(3, 7, 1), 300, 0, 0, 0, 0, 0},
    };
    // The critical pressure is 0 because none of these equations needs it; the cubic equations
    // that do are tested separately below.
    for (const Case& c : cases) EXPECT_NEAR(c.f.Evaluate(c.T, c.P, c.MW, c.Tc, 0), c.expected, c.tolerance) << c.what;
}

TEST(FluidTables, CubicEquationsOfStateGiveARealGas)
{
    // Nitrogen at 150 K and 5 MPa, well away from an ideal gas. Z solved from each textbook
    // cubic (critical constants 126.2 K, 3400 kPa, acentric factor 0.04, R = 8.314462618) by
    // bisection outside this program.
    struct Case {
        int code;
        double z;
    };
    const Case cases[] = {{2, 0.640097}, {3, 0.662889}, {4, 0.673882}};
    for (const Case& c : cases) {
        FluidFormula f;
        // Parse needs the critical constants along with the line, as the cubic equations depend on
        // them, and returns 0 on success. The single coefficient 0.04 is the acentric factor.
        ASSERT_EQ(f.Parse(4, "P5\t" + std::to_string(c.code) + "\t0.04", 126.2, 3400), 0);
        EXPECT_NEAR(f.CompressibilityZ(150, 5000, 126.2), c.z, 2e-4) << c.code;
        // Density is P * MW / (Z * R * T). For code 2 that is 140065 / (0.640097 * 1247.17), about
        // 175.5 kg/m3, against 112.3 for an ideal gas, so a Z that was left out would show
        // plainly.
        EXPECT_NEAR(f.Evaluate(150, 5000, 28.013, 126.2, 3400), 5000 * 28.013 / (c.z * 8.314462618 * 150), 0.05)
            << c.code;
    }
    // Nitrogen at 300 K and one atmosphere is nearly ideal: 1.1384 kg/m3.
    FluidFormula pr;
    ASSERT_EQ(pr.Parse(4, "P5\t2\t0.04", 126.2, 3400), 0);
    EXPECT_NEAR(pr.CompressibilityZ(300, 101.325, 126.2), 0.999572, 2e-5);
    EXPECT_NEAR(pr.Evaluate(300, 101.325, 28.013, 126.2, 3400), 1.13843, 1e-4);
}

TEST(FluidTables, ReportsFormulasThatCannotBeEvaluated)
{
    struct Case {
        FluidFormula f;
        const char* message;
    };
    const Case cases[] = {
        {formula(4, 5, 0), "Invalid FormulaCode for Z Calculation: 5"},
        {formula(4, 0, 0), "Invalid FormulaCode for Z Calculation: 0"},
        {formula(6, 4, 1), "Invalid FormulaCode for Specific Heat: 4"},
    };
    for (const Case& c : cases) {
        // The exact text is compared because it names both the calculation and the offending code.
        try {
            c.f.Evaluate(300, 100, 28, 126, 3400);
            ADD_FAILURE() << c.message;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    log_capture log;
    // Asking a liquid density formula for Z is not an exception: it logs a message and returns 1,
    // the value of an ideal gas.
    EXPECT_EQ(formula(2, 1, 0).CompressibilityZ(300, 100, 126), 1.0);
    EXPECT_TRUE(log.contains("FormulaType for Z calcuation != VD (vapor density)."));

    // At 0 K the iteration has nothing to work with; it stops instead of returning NaN.
    FluidFormula pr;
    pr.Parse(4, "P5\t2\t0.04", 126.2, 3400);
    EXPECT_TRUE(std::isfinite(pr.CompressibilityZ(0, 101.325, 126.2)));
}

TEST(FluidTables, ListsTheUsableTablesOnce)
{
    scratch_folder empty;
    CFluid fluid;
    // The list belongs to the process and not to the fluid passed in. A search that finds nothing
    // must not count as having built it, or the preload further down could no longer fill it.
    ListInstalledFluidTables(fluid, empty.str(), 0, 0, 0);
    EXPECT_EQ(GetInstalledFluidTableList(), "");

    scratch_folder folder;
    // The smallest usable tables: coefficients left out at the end of a line read as 0.
    const std::string water = "V\t1\tProgCtrl\t7\t1\r\nData\t18\t647\t22055\t273\t633\t1\t1\t1\r\n"
                              "P1\t1\t1\r\nP2\t0\r\nP3\t1\t1000\r\nP4\t1\t1\r\nP5\t0\r\nP6\t0\r\nP7\t0\r\n";
    const std::string gas = "V\t1\tProgCtrl\t7\t1\r\nData\t28\t126\t3400\t63\t120\t80\t1000\t10000\r\n"
                            "P1\t1\t1\r\nP2\t0\r\nP3\t0\r\nP4\t0\r\nP5\t1\r\nP6\t1\t1\r\nP7\t1\t29\r\n";
    folder.write("Water.FTBL", water);
    // Of the five files written here, Water.FTBL alone may appear in the list. Gas is well formed
    // but has no liquid formulas, Broken has a level that is not a number, the next has a name of
    // 31 characters, and the last has the wrong extension.
    folder.write("Gas.FTBL", gas);
    folder.write("Broken.FTBL", "V\t1\tProgCtrl\tx\t1\r\n");
    folder.write(std::string(31, 'L') + ".FTBL", water);
    folder.write("Water.txt", water);
    // The start-up worker reads the tables folder from the ini file: a scratch one here.
    scratch_folder profile;
    profile.write("Orva.ini", "[ID]\r\nTables=" + folder.str() + "\r\n");
    // Has to come before the worker starts, since that is where the worker looks for the folder.
    OverrideIniFilePath(profile.file("Orva.ini").c_str());
    StartFluidTablePreload(1);
    // Without the wait, the override below could be withdrawn while the worker still needs it, and
    // the list could be read half built.
    WaitForFluidTablePreload();
    OverrideIniFilePath(nullptr);
    // A TAB follows the name even when it is the last one.
    EXPECT_EQ(GetInstalledFluidTableList(), "Water\t");

    // Built once: later calls, whatever they ask, keep it.
    ListInstalledFluidTables(fluid, folder.str(), 0, 0, 0);
    EXPECT_EQ(GetInstalledFluidTableList(), "Water\t");
    // The fixture folder holds a nitrogen table with the vapour formulas that 2 asks for, so a
    // rebuilt list would differ from the old one.
    ListInstalledFluidTables(fluid, fluids, 2, 0, 0);
    EXPECT_EQ(GetInstalledFluidTableList(), "Water\t");
}

} // namespace fluidtables_test

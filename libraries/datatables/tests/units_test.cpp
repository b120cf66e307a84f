/*
 * Exercises the static unit tables and the Units objects that convert between their rows by type
 * and id, with a CFluid where a density is needed. Bad input ends in one of several ways, and the
 * tests pin down which: a log entry with a result of 0, an exception, the value unchanged, or a
 * fallback row. A custom unit is written into a table shared by all Units objects, so it outlives
 * the test that defines it. The last test compares every conversion bit by bit with a stored file
 * and therefore leaves the custom rows out.
 */
#include "tdr/datatables/fluid.h"
#include "tdr/datatables/units.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace units_test {

namespace {

// A user liquid of the given density in lb/ft3 (or kg/m3) and specific gravity.
CFluid user_liquid(double density, int densityUnit, double sg)
{
    // Density and specific gravity are the only values that vary; 60 F, 0 psi and a viscosity of 1
    // cP are fixed. A density of 0 is accepted here and gives the weightless liquid used for the
    // failing conversions.
    CFluid fluid;
    fluid.SetUserFluidValues("Test", User_Liquid, UnitValue<TEMPERATURE>(0, 60), UnitValue<PRESSURE>(0, 0),
                             UnitValue<DENSITY>(densityUnit, density), UnitValue<VISCOSITY>(0, 1),
                             UnitValue<PRESSURE>(0, 0), sg);
    return fluid;
}

// Turns a missing label into visible text, since a std::string must not be built from a null
// pointer.
std::string label_of(int type, int id)
{
    const char* label = Units::GetUnitLabel(type, id);
    return label != nullptr ? label : "<none>";
}

} // namespace

TEST(UnitTables, TablesHaveTheirRowCounts)
{
    // One count per type, in the order of the type numbers. FLOW has 42 rows, the ids 0 to 41,
    // with the custom unit last. A count is not a limit for the ids: FORCE has 5 rows but uses id
    // 5 and skips 4.
    const int counts[UNIT_TYPE_COUNT] = {4, 17, 42, 5, 4, 3, 4, 9, 17, 5, 2, 17, 5};
    for (int type = 0; type < UNIT_TYPE_COUNT; ++type) EXPECT_EQ(Units::GetUnitTable(type).size(), counts[type]) << type;
    // 13 is one past the last type and gives an empty table instead of a read beyond the end.
    EXPECT_TRUE(Units::GetUnitTable(13).empty());
}

TEST(UnitTables, EveryRowIsFoundAgainByItsLabel)
{
    for (int type = 0; type < UNIT_TYPE_COUNT; ++type)
        for (const UnitElement& row : Units::GetUnitTable(type)) {
            // Holds only while labels within a table are distinct without regard to case; of two
            // equal ones the search could return just one id.
            EXPECT_EQ(Units::FindUnitByLabel(row.label, type), row.id) << type << " " << row.label;
            EXPECT_EQ(label_of(type, row.id), row.label) << type << " " << row.id;
        }
}

TEST(UnitTables, FindsLabelsIgnoringCaseWithinItsOwnTable)
{
    struct Case {
        const char* label;
        int type;
        int id;
    };
    // Case is ignored but blanks count: the kelvin label begins with a blank, so K misses and " K"
    // is found, and a trailing blank makes psi unknown. The type decides between equal labels: in
    // is 10 as a pressure and 4 as a length. A miss gives -1.
    const Case cases[] = {
        {"PSI", PRESSURE, 0},          {"psi", HEAD, 0},          {"K", TEMPERATURE, -1},
        {" K", TEMPERATURE, 3},        {"\xB0" "c", TEMPERATURE, 2}, {"ft", PRESSURE, 8},
        {"ft H2O", PRESSURE, 12},      {"lb/ft", AREA, -1},       {"in", PRESSURE, 10},
        {"in", LENGTH, 4},             {"M\xB3/HR", FLOW, 9},     {"us gpm", FLOW, 0},
        {"Kg/M", THRUST_FACTOR, 1},    {"kip", FORCE, 5},         {"psi ", PRESSURE, -1},
        {"", PRESSURE, -1},            {"psi", 13, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Units::FindUnitByLabel(c.label, c.type), c.id) << c.label << " in " << c.type;
}

TEST(UnitTables, FactorsAgreeWithTheSIDefinitionsWithinTheirRounding)
{
    // From the definitions: 1 psi = 6894.757293 Pa, 1 atm = 14.695949 psi, 1 lb = 0.45359237 kg,
    // 1 ft = 0.3048 m, 1 US gal = 3.785411784 l, 1 imperial gal = 4.54609 l, 1 electrical hp = 746 W
    // (the one horsepower of the programs), g = 9.80665 m/s2; water at 20 C 998.207 kg/m3.
    const double psi_kpa = 6.894757293168;
    // About 16.0185 kg/m3.
    const double lb_per_ft3 = 0.45359237 / (0.3048 * 0.3048 * 0.3048);
    // The direction of a factor depends on the type. A PRESSURE factor says how many of the unit
    // make one psi, a FLOW factor how many US gpm one of the unit makes. what spells it out for
    // each row, and rounding is the relative error allowed to the table's figure.
    struct Case {
        const char* what;
        int type, id;
        double si, rounding;
    };
    // The fluid column is worked out for a density of 1 lb/ft3: 144 ft of it weigh 1 psi, which is
    // 144 * 304.8 = 43891.2 mm. Dividing by the real density gives the head. The loose 1e-3 for
    // water allows for a table figure rounded more coarsely than the rest.
    const Case cases[] = {
        {"MPa per psi", PRESSURE, 14, psi_kpa / 1000, 1e-7},
        {"mbar per psi", PRESSURE, 16, psi_kpa * 10, 1e-7},
        {"atm per psi", PRESSURE, 15, 1 / 14.6959488, 1e-7},
        {"mm of a 1 lb/ft3 column per psi", PRESSURE, 11, 144 * 304.8, 1e-12},
        {"ft of water per psi", PRESSURE, 12, psi_kpa * 1000 / (998.207 * 9.80665) / 0.3048, 1e-3},
        {"kW per hp", POWER, 1, 0.746, 1e-12},
        {"kg/m3 per specific gravity", DENSITY, 2, 998.207, 1e-5},
        {"kg/m3 per lb/ft3", DENSITY, 0, lb_per_ft3, 1e-12},
        {"US gpm per m3/h", FLOW, 9, 1000 / 3.785411784 / 60, 1e-7},
        {"US gpm per imperial gpm", FLOW, 25, 4.54609 / 3.785411784, 1e-7},
        {"lbf per N", FORCE, 2, 1 / (0.45359237 * 9.80665), 1e-5},
        {"lb/ft per kg/m", THRUST_FACTOR, 1, 0.3048 / 0.45359237, 5e-4},
        {"m2 per in2", AREA, 2, 0.0254 * 0.0254, 1e-12},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Units::GetUnitElement(c.type, c.id).factor, c.si, c.rounding * c.si) << c.what;

    // kPa, Pa and bar take a psi as 1 / 0.145 kPa, 0.026 % above the SI psi, on purpose: stored
    // values depend on it. MPa and mbar take the SI psi. Both conventions stay.
    const double kpa = Units::GetUnitElement(PRESSURE, 1).factor;
    EXPECT_NEAR(kpa * 0.145, 1.0, 1e-12);
    // 1 / 0.145 is 6.896552 against 6.894757, a ratio of 1.00026. Replacing the factor by the SI
    // one would fail here.
    EXPECT_NEAR(kpa / psi_kpa - 1, 2.6e-4, 1e-5);
    EXPECT_NEAR(Units::GetUnitElement(PRESSURE, 7).factor, 1000 * kpa, 1e-9);
    EXPECT_NEAR(Units::GetUnitElement(PRESSURE, 2).factor, kpa / 100, 1e-15);
    // So 1 MPa is 1000 kPa only within the 0.026 % between the two.
    const double one_mpa_in_kpa = Units::Default().Convert(PRESSURE, 1.0, 14, 1, nullptr);
    // 1 MPa is 145.0377 psi by its own row, and times 6.896552 that makes about 1000.26 kPa:
    // within 0.3, but not 1000.
    EXPECT_NEAR(one_mpa_in_kpa, 1000, 0.3);
    EXPECT_NE(one_mpa_in_kpa, 1000);
}

TEST(UnitTables, UnknownIdsGiveNoLabelOrTheFirstRow)
{
    // Captures for the whole test, so the counts below include all calls made up to that point.
    log_capture log;
    // FORCE has no row 4, although row 5 exists; the gap is reported like an id beyond the end.
    EXPECT_EQ(Units::GetUnitLabel(FORCE, 4), nullptr);
    EXPECT_EQ(Units::GetUnitLabel(FLOW, 42), nullptr);
    EXPECT_EQ(count_logged(log, "Requested unit exceeds maximum count of units available."), 2u);
    // USER_UNIT stands for the unit chosen in a Units object, which a static function can't know.
    EXPECT_EQ(Units::GetUnitLabel(PRESSURE, USER_UNIT), nullptr);
    EXPECT_TRUE(log.contains("Static function, no user units available - call GetUserUnit instead."));
    EXPECT_EQ(Units::GetUnitLabel(PRESSURE, NO_UNIT), nullptr);
    EXPECT_TRUE(log.contains("Invalid unit type received: -1."));
    EXPECT_EQ(Units::GetUnitLabel(13, 0), nullptr);
    EXPECT_EQ(count_logged(log, "No unit type found."), 2u);
    // Five rows and an id of 5: a plain check of the id against the row count would wrongly refuse
    // it.
    EXPECT_EQ(label_of(FORCE, 5), "kip");

    // Unlike the label lookup this one returns a row in any case. The first row of VISCOSITY is
    // Pa*s with id 2, which shows that rows need not be sorted by id.
    const UnitElement row = Units::GetUnitElement(VISCOSITY, 7);
    EXPECT_EQ(row.id, 2);
    EXPECT_STREQ(row.label, "Pa*s");
    EXPECT_TRUE(log.contains("Unit element was not found for unit type = 4 unit enum = 7."));
}

TEST(UnitTables, CustomFlowUnitConvertsWithItsFactor)
{
    Units units;
    // The last argument says what the factor is based on: false means US gpm, true means kg/h.
    ASSERT_TRUE(units.AddCustomUnit(FLOW, 2.5, "bucket/min", false));
    const char* first = Units::GetUnitLabel(FLOW, 41);
    EXPECT_STREQ(first, "bucket/min");
    EXPECT_EQ(Units::FindUnitByLabel("BUCKET/MIN", FLOW), 41);
    // 4 buckets a minute at 2.5 gpm each are 10 gpm; the reverse divides, 10 / 2.5 = 4.
    EXPECT_DOUBLE_EQ(units.Convert(FLOW, 4, 41, 0), 10.0);
    EXPECT_DOUBLE_EQ(units.Convert(FLOW, 10, 0, 41), 4.0);

    // A label handed out earlier survives the next definition.
    ASSERT_TRUE(units.AddCustomUnit(FLOW, 3.0, "barrow/min", false));
    // The old pointer is still read after the redefinition, so the new label must not overwrite or
    // free the old text.
    EXPECT_STREQ(first, "bucket/min");
    EXPECT_STREQ(Units::GetUnitLabel(FLOW, 41), "barrow/min");

    // A factor in kg/hr converts through the fluid's density.
    ASSERT_TRUE(units.AddCustomUnit(FLOW, 2.0, "sack/hr", true));
    // 1000 kg/m3, as density unit 1 is kg/m3.
    const CFluid water = user_liquid(1000, 1, 0);
    EXPECT_NEAR(units.Convert(FLOW, 1, 41, 13, &water), 2.0, 1e-12);
    // 2 kg/h at 1000 kg/m3 are 0.002 m3/h, and 4.4028675 gpm per m3/h make that about 0.0088 gpm.
    EXPECT_DOUBLE_EQ(units.Convert(FLOW, 1, 41, 0, &water), 2.0 * 4.4028675 / 1000);

    log_capture log;
    // A factor of 0 could not be divided by on the way back. The refusal leaves the previous
    // definition in place, as the label shows.
    EXPECT_FALSE(units.AddCustomUnit(FLOW, 0.0, "gone", false));
    EXPECT_TRUE(log.contains("No conversion factor for custom unit."));
    EXPECT_STREQ(Units::GetUnitLabel(FLOW, 41), "sack/hr");
    // A label that is missing is merely logged; the unit is defined all the same, with the factor
    // 1.5.
    EXPECT_TRUE(units.AddCustomUnit(FLOW, 1.5, "", false));
    EXPECT_TRUE(log.contains("No label passed in for custom unit."));
    EXPECT_STREQ(Units::GetUnitLabel(FLOW, 41), "");
    EXPECT_EQ(Units::GetUnitElement(FLOW, 41).factor, 1.5);
}

TEST(UnitTables, CustomUnitsAreRefusedWhereTheyCannotBe)
{
    Units units;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int type;
        double factor;
    };
    // The first four fail because of the type: three have no custom row and 13 does not exist.
    // LENGTH does have one, so its four fail because of the factor, which must be positive and
    // finite.
    const Case refused[] = {{PRESSURE, 2.0}, {TEMPERATURE, 2.0}, {FORCE, 2.0}, {13, 2.0},
                            {LENGTH, 0.0},   {LENGTH, -1.0},     {LENGTH, inf}, {LENGTH, nan}};
    for (const Case& c : refused) {
        EXPECT_FALSE(units.AddCustomUnit(c.type, c.factor, "x", false)) << c.type << " " << c.factor;
    }
    // Refused calls must leave no trace: psi keeps its label and factor, and the custom length row
    // has not taken the label x.
    EXPECT_EQ(label_of(PRESSURE, 0), "psi");
    EXPECT_EQ(Units::GetUnitElement(PRESSURE, 0).factor, 1.0);
    EXPECT_EQ(label_of(LENGTH, 8), "OTHER");

    // An undefined custom row converts to nothing rather than to infinity.
    EXPECT_EQ(units.Convert(LENGTH, 2, 0, 8), 0.0);
    ASSERT_TRUE(units.AddCustomUnit(LENGTH, 0.5, "span", false));
    // 2 spans of 0.5 m are 1 m.
    EXPECT_DOUBLE_EQ(units.Convert(LENGTH, 2, 8, 0), 1.0);
}

TEST(Units, ConvertsBetweenUnitsOfAType)
{
    // 62.4 lb/ft3 makes a foot of head 62.4 / 144 = 0.4333 psi, the figure used in the HEAD and
    // NPSH rows.
    const CFluid water62 = user_liquid(62.4, 0, 1.0);
    // The density at which 1 cSt comes out as 1 cP.
    const CFluid cst = user_liquid(999.93656, 1, 0);
    struct Case {
        int type, from, to;
        double x;
        const CFluid* fluid;
        double expected;
    };
    // Temperatures need offsets, so 0 is used as an input there. ft H2O means water and converts
    // without a fluid, while ft does not. Equal units return the number as it is, which is why
    // FORCE, refused between different units, passes here. USER_UNIT is replaced by the chosen
    // unit, psi for a new object, so 14.7 gives the same kPa as in the first row.
    const Case cases[] = {
        {PRESSURE, 0, 1, 14.7, nullptr, 101.37931034482757},
        {PRESSURE, 1, 0, 101.37931034482757, nullptr, 14.7},
        {HEAD, 8, 9, 10, nullptr, 3.048},
        {HEAD, 8, 0, 1, &water62, 0.43333333333333335},
        {NPSH, 0, 8, 0.43333333333333335, &water62, 1.0},
        {PRESSURE, 12, 0, 2.310633333333333, nullptr, 1.0},
        {TEMPERATURE, 0, 2, 212, nullptr, 100},
        {TEMPERATURE, 3, 2, 0, nullptr, -273.15},
        {TEMPERATURE, 2, 1, 0, nullptr, 491.67},
        {TEMPERATURE, 1, 3, 491.67, nullptr, 273.15},
        {FLOW, 0, 9, 100, nullptr, 22.712470906744297},
        {FLOW, 19, 13, 0, nullptr, 0},
        {FLOW, 19, 0, 1, &water62, 0.009158841794871796},
        {FLOW, 13, 9, 1000, &water62, 1000 * 4.4028675 / (62.4 * 16.0184633739601) / 4.4028675},
        {VISCOSITY, 1, 0, 1, &cst, 1},
        {VISCOSITY, 0, 2, 1000, nullptr, 1},
        {POWER, 1, 0, 1, nullptr, 0.746},
        {LENGTH, 5, 4, 1, nullptr, 12},
        {FORCE, 3, 3, 7, nullptr, 7},
        {FORCE, USER_UNIT, USER_UNIT, 7, nullptr, 7},
        {PRESSURE, USER_UNIT, 1, 14.7, nullptr, 101.37931034482757},
    };
    const Units units;
    // The tolerance covers a few roundings of a double. The absolute part keeps it above zero when
    // the expected value is 0.
    for (const Case& c : cases)
        EXPECT_NEAR(units.Convert(c.type, c.x, c.from, c.to, c.fluid), c.expected, std::fabs(c.expected) * 2e-15 + 1e-15)
            << c.type << ": " << c.from << "->" << c.to;
}

TEST(Units, ConversionsWithoutTheirFluidGiveZero)
{
    // A fluid is present but has neither density nor specific gravity. Checking the pointer alone
    // would let it through to a division by zero.
    const CFluid weightless = user_liquid(0, 1, 0);
    struct Case {
        int type, from, to;
        const CFluid* fluid;
        const char* message;
    };
    const Case cases[] = {
        {HEAD, 8, 0, nullptr, "Must have a fluid for converting x_FLUID pressure( head )"},
        {PRESSURE, 0, 10, &weightless, "Must have a fluid for converting x_FLUID pressure( head )"},
        {FLOW, 13, 0, nullptr, "Must have density to convert mass flow rate."},
        {FLOW, 0, 13, &weightless, "Must have density to convert mass flow rate."},
        {FLOW, 19, 0, nullptr, "Must have fluid to convert standard flow rate."},
        {FLOW, 0, 19, nullptr, "Must have fluid to convert standard flow rate."},
        {FLOW, 19, 13, &weightless, "Must have density to convert mass flow rate."},
        {FLOW, 0, 19, &weightless, "Must have fluid to convert standard flow rate."},
        {VISCOSITY, 1, 0, nullptr, "Viscosity conversion to/from cSt must have a fluid."},
        {VISCOSITY, 0, 1, &weightless, "Viscosity conversion to/from cSt must have density."},
    };
    const Units units;
    for (const Case& c : cases) {
        // A new capture for each case, so that a message from an earlier one can't satisfy the
        // check.
        log_capture log;
        // The input is 5, so a 0 can't be the converted value of a plain scaling; it marks the
        // refusal.
        const double result = units.Convert(c.type, 5, c.from, c.to, c.fluid);
        EXPECT_EQ(result, 0.0) << c.type << ": " << c.from << "->" << c.to;
        EXPECT_TRUE(log.contains(c.message)) << c.message;
    }
}

// Unknown types and ids throw, in contrast to a missing fluid, which gives 0. FORCE 0 to 2 is
// refused even though both rows exist.
TEST(Units, RefusesWhatItCannotConvert)
{
    const Units units;
    struct Case {
        int type, from, to;
        const char* message;
    };
    const Case cases[] = {
        {FORCE, 0, 2, "Invalid unit type."},
        {13, 0, 2, "Invalid unit type."},
        {TEMPERATURE, 2, 4, "Invalid toUnit for fromUnit degC: 4"},
        {TEMPERATURE, 3, -1, "Invalid toUnit for fromUnit degK: -1"},
        {TEMPERATURE, 5, 0, "Invalid fromUnit: 5"},
        {VISCOSITY, 7, 0, "Viscosity unit not found."},
    };
    for (const Case& c : cases) {
        try {
            units.Convert(c.type, 1, c.from, c.to);
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    log_capture log;
    // FLOW is the exception: an unknown id is logged and gives 0 without a throw. 42 is the first
    // id past the table.
    EXPECT_EQ(units.Convert(FLOW, 1, 0, 42), 0.0);
    EXPECT_TRUE(log.contains("Flow unit not found."));
}

TEST(Units, UnitSystemsSetTheirDefaults)
{
    // Unit ids in the order of the type numbers. For PRESSURE, the second entry, the US default is
    // 0 or psi and the metric one 2 or bar.
    const int us[UNIT_TYPE_COUNT] = {0, 0, 0, 0, 0, 1, 1, 4, 8, 2, 0, 8, 0};
    const int metric[UNIT_TYPE_COUNT] = {2, 2, 9, 1, 0, 0, 0, 3, 9, 4, 1, 9, 2};
    Units units;
    EXPECT_TRUE(units.IsUS());
    for (int type = 0; type < UNIT_TYPE_COUNT; ++type) EXPECT_EQ(units.GetUserUnit(type), us[type]) << type;
    // With true the chosen units are replaced by the defaults of the new system.
    units.SetUnitSystem(METRIC_UNITS, true);
    EXPECT_FALSE(units.IsUS());
    for (int type = 0; type < UNIT_TYPE_COUNT; ++type) EXPECT_EQ(units.GetUserUnit(type), metric[type]) << type;
    EXPECT_EQ(units.current_unit<PRESSURE>(), 2);
    EXPECT_STREQ(units.GetUserUnitLabel(FLOW), "m\xB3/hr");

    // With false only the system changes. The pressure unit stays bar, so the next conversion
    // gives 14.7 / 14.5, about 1.0138 bar, and not psi.
    units.SetUnitSystem(US_UNITS, false);
    EXPECT_TRUE(units.IsUS());
    EXPECT_EQ(units.GetUserUnit(PRESSURE), 2);
    EXPECT_DOUBLE_EQ(units.ConvertToUser(PRESSURE, 14.7, 0), 14.7 * 0.06896551724137931);
    // Changes to one object must not reach the shared default.
    EXPECT_EQ(Units::Default().GetUserUnit(PRESSURE), 0);
}

TEST(Units, SetUserUnitAcceptsOnlyUnitsOfTheType)
{
    Units units;
    log_capture log;
    EXPECT_EQ(units.SetUserUnit(FLOW, 9), 0);
    // Refusals return NO_UNIT: an id past the table, an id in a gap, USER_UNIT, which would refer
    // to itself, and an unknown type.
    EXPECT_EQ(units.SetUserUnit(FLOW, 42), NO_UNIT);
    EXPECT_EQ(units.SetUserUnit(FORCE, 4), NO_UNIT);
    EXPECT_EQ(units.SetUserUnit(PRESSURE, USER_UNIT), NO_UNIT);
    EXPECT_EQ(units.SetUserUnit(13, 0), NO_UNIT);
    EXPECT_TRUE(log.contains("Unit type not found: 13"));
    // The refused calls have left the accepted 9 in place.
    EXPECT_EQ(units.GetUserUnit(FLOW), 9);
    EXPECT_EQ(units.GetUserUnit(FORCE), 0);
    EXPECT_EQ(units.GetUserUnit(-1), NO_UNIT);
    // An unknown type has no user unit to convert to, so the number comes back unchanged.
    EXPECT_EQ(units.ConvertToUser(13, 4.5, 0), 4.5);
}

TEST(Units, ConvertsByLabels)
{
    const Units units;
    EXPECT_DOUBLE_EQ(units.ConvertByLabels(PRESSURE, 14.7, "psi", "KPA"), 101.37931034482757);
    log_capture log;
    // With an unknown label the number is returned as it was, not 0. A caller learns of the
    // failure from the log alone.
    EXPECT_EQ(units.ConvertByLabels(PRESSURE, 14.7, "psi", "furlong"), 14.7);
    EXPECT_TRUE(log.contains("Unit string not recognized: From = psi, To = furlong"));
}

TEST(Units, CopiesShareTheAtmosphere)
{
    Units original;
    Units copy(original);
    copy.SetAtmosphericPressure(100, 1);
    // Set through the copy and read through the original: 100 kPa times 0.145 is 14.5 psi.
    EXPECT_EQ(original.GetAtmosphericPressure(0, true), 14.5);

    Units assigned(METRIC_UNITS);
    // Assignment takes over the US system in place of the metric one and joins the shared
    // atmosphere, as the value set next through assigned shows up in copy.
    assigned = original;
    EXPECT_TRUE(assigned.IsUS());
    assigned.SetAtmosphericPressure(14.7, 0);
    // 14.7 / 0.145 is 101.379, which arrives as 101.4 with the second argument true.
    EXPECT_EQ(copy.GetAtmosphericPressure(1, true), 101.4);
}

TEST(Units, PresLengthMapsFluidColumnsToLengths)
{
    // Each pair is a pressure id and the length id wanted for it: 8 to 5 is ft, 9 to 0 meters. The
    // last, 3, is inH2O and no fluid column, and falls back to feet.
    const int expected[][2] = {{8, 5}, {9, 0}, {10, 4}, {11, 3}, {3, 5}};
    for (const auto& c : expected) EXPECT_EQ(presLength(c[0]), c[1]) << c[0];
}

namespace {

// Every conversion between two units of a type, once with a liquid and once without, as the
// bits of the double (or "throws"). Ids outside the tables are mixed in for their fallbacks.
// The custom rows are left out: other tests redefine them.
std::vector<std::string> every_conversion()
{
    const CFluid liquid = user_liquid(61.83, 0, 0.9911);
    // Indexed by type. -9 is no row's id, so nothing is skipped for the types without a custom
    // unit.
    const int custom_ids[UNIT_TYPE_COUNT] = {-9, -9, 41, 4, -9, 2, 3, 8, -9, -9, -9, -9, -9};
    const Units units;
    auto bits = [&](int type, double x, int from, int to, const CFluid* fluid) -> std::string {
        try {
            const double y = units.Convert(type, x, from, to, fluid);
            // The bits are copied out and compared instead of a printed decimal, which could hide
            // a change in the last place or in the sign of a zero.
            std::uint64_t b;
            std::memcpy(&b, &y, sizeof b);
            std::ostringstream text;
            text << std::hex << b;
            return text.str();
        } catch (const std::invalid_argument&) {
            return "throws";
        }
    };
    std::vector<std::string> lines;
    // Takes in the messages of the many conversions that fail on purpose; their text is not
    // checked here.
    log_capture quiet;
    for (int type = 0; type < UNIT_TYPE_COUNT; ++type) {
        std::vector<int> ids;
        for (const UnitElement& row : Units::GetUnitTable(type))
            if (row.id != custom_ids[type]) ids.push_back(row.id);
        // The first row of the table, not the lowest id. It is the partner for the unknown ids.
        const int first = ids.front();
        std::vector<std::pair<int, int>> pairs;
        for (int from : ids)
            for (int to : ids) pairs.emplace_back(from, to);
        // -3 lies below every id, and 42 and 99 lie above them, the highest being 41 in FLOW. Each
        // is tried as source and as target, adding six pairs to a type.
        for (int odd : {-3, 42, 99}) {
            pairs.emplace_back(odd, first);
            pairs.emplace_back(first, odd);
        }
        // The order of types, rows and pairs is the order of the stored lines. Moving a table row
        // or a loop would shift them, even with all numbers unchanged.
        for (const auto& p : pairs)
            lines.push_back(std::to_string(type) + " " + std::to_string(p.first) + " " + std::to_string(p.second) + " " +
                            bits(type, 1234.5678, p.first, p.second, &liquid) + " " +
                            bits(type, 0.0123, p.first, p.second, nullptr));
    }
    return lines;
}

} // namespace

// The fixture was written by the conversions as they were before the tables got their index
// (linear search per lookup): every number must come out bit for bit as it did then. Only the
// four horsepower rows (power 0-1, 1-0, 1-2, 2-1) were written again when the unit set's
// horsepower became 746 W, checked by hand: 1234.5678 kW are 1654.9166 hp.
TEST(Units, EveryConversionGivesTheBitsItAlwaysGave)
{
    const std::vector<std::string> lines = every_conversion();
    // When the variable is set, its value is the path the new lines are written to. This happens
    // before the comparison, so the file is there even if the test then fails, and the stored
    // fixture is still the one compared.
    if (const char* out = std::getenv("VORTANO_WRITE_CONVERSIONS")) {
        std::ofstream file(out, std::ios::binary);
        for (const std::string& line : lines) file << line << '\n';
    }
    // Binary on both sides: line ends are neither translated when written nor when read, so the
    // text compares byte for byte.
    std::ifstream file(test_data("units/conversions.txt"), std::ios::binary);
    ASSERT_TRUE(file.good());
    std::vector<std::string> stored;
    for (std::string line; std::getline(file, line);) stored.push_back(line);
    // Must stop the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(lines.size(), stored.size());
    int reported = 0;
    // Stops after 20 differences, since one changed factor can alter a whole block of lines.
    for (std::size_t i = 0; i < lines.size() && reported < 20; ++i)
        if (lines[i] != stored[i]) {
            ADD_FAILURE() << "type from to, with and without a fluid: got " << lines[i] << ", stored " << stored[i];
            ++reported;
        }
}

} // namespace units_test

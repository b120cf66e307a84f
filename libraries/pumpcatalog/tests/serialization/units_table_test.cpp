/*
 * Checks how a user's unit choices are turned into a table row and come back as text. The fixture
 * tests start from a freshly created table, hand a Units object to write_units_row, and use the
 * key it returns to read the row again. The labels are compared byte for byte, since the table
 * stores the spelling and not a unit id. The one test outside the fixture compares the generated
 * statement alone.
 */
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/serialization/units_table.h>

#include "custom_print_test_support.h"

namespace units_table_test {

using namespace tdr::pump_catalog::serialization;
using namespace custom_print_test;

namespace {

class UnitsTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The drop has to come first: creating over an existing table is accepted, so rows left in
        // it could shift the keys and counts that the tests expect.
        drop_custom_print_tables();
        create_units_table(dsn());
    }

    // The select fixes the order of the result: system is at index 0 and the twelve labels follow,
    // so Velocity is at index 6. Expected lists must keep this order.
    static std::vector<std::string> stored(std::int32_t key)
    {
        return first_row("SELECT system, Temperature, Pressure, Flow, Density, Viscosity, Velocity, Power, Length, "
                         "Head, Area, ThrustPerLength, NPSH FROM units_table WHERE id = " +
                         std::to_string(key));
    }
};

} // namespace

TEST(UnitsTableStatement, IsBuiltFromItsPairTable)
{
    EXPECT_EQ(units_table_create_statement(),
              "CREATE TABLE units_table ( id     INTEGER PRIMARY KEY AUTO_INCREMENT\n"
              "                         , system VARCHAR(64), Temperature VARCHAR(64)\n"
              ", Pressure VARCHAR(64)\n, Flow VARCHAR(64)\n, Density VARCHAR(64)\n, Viscosity VARCHAR(64)\n"
              ", Velocity VARCHAR(64)\n, Power VARCHAR(64)\n, Length VARCHAR(64)\n, Head VARCHAR(64)\n"
              ", Area VARCHAR(64)\n, ThrustPerLength VARCHAR(64)\n, NPSH VARCHAR(64)\n)\n");
}

TEST_F(UnitsTable, IsCreatedOnSqliteWithThirteenTextColumns)
{
    // The stored form differs from the generated statement: AUTO_INCREMENT is gone and the text is
    // in upper case. SQLite numbers an INTEGER PRIMARY KEY column by itself, so inserts still get
    // a key.
    EXPECT_EQ(stored_schema("UNITS_TABLE"),
              "CREATE TABLE UNITS_TABLE ( ID     INTEGER PRIMARY KEY \n"
              "                         , SYSTEM VARCHAR(64), TEMPERATURE VARCHAR(64)\n"
              ", PRESSURE VARCHAR(64)\n, FLOW VARCHAR(64)\n, DENSITY VARCHAR(64)\n, VISCOSITY VARCHAR(64)\n"
              ", VELOCITY VARCHAR(64)\n, POWER VARCHAR(64)\n, LENGTH VARCHAR(64)\n, HEAD VARCHAR(64)\n"
              ", AREA VARCHAR(64)\n, THRUSTPERLENGTH VARCHAR(64)\n, NPSH VARCHAR(64)\n)");
    // Creating the table a second time must be harmless.
    create_units_table(dsn());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM units_table"), "0");
}

TEST_F(UnitsTable, RowHoldsTheUsersLabelsAsTheyAreSpelled)
{
    struct Case {
        const char* what;
        int system;
        std::vector<std::pair<int, int>> user_units; // (unit type, unit id)
        std::vector<std::string> expected;
    };
    // The degree labels are split into two literals because F and C are hex digits and would
    // otherwise be read as part of the \xB0 escape.
    const Case cases[] = {
        {"US defaults",
         US_UNITS,
         {},
         {"US",
          "\xB0"
          "F",
          "psi", "US gpm", "lb/ft\xB3", "cP", "ft/s", "hp", "in", "ft", "in\xB2", "lb/ft", "ft"}},
        {"metric labels whatever the system",
         METRIC_UNITS,
         {{TEMPERATURE, 2},
          {PRESSURE, 1},
          {FLOW, 9},
          {DENSITY, 1},
          {VISCOSITY, 2},
          {VELOCITY, 0},
          {POWER, 0},
          {LENGTH, 0},
          {HEAD, 9},
          {AREA, 0},
          {THRUST_FACTOR, 1},
          {NPSH, 9}},
         {"Metric",
          "\xB0"
          "C",
          "kPa", "m\xB3/hr", "kg/m\xB3", "Pa*s", "m/s", "kW", "m", "m", "m\xB2", "kg/m", "m"}},
        {"a US system with metric flow",
         US_UNITS,
         {{FLOW, 12}, {PRESSURE, 2}},
         {"US",
          "\xB0"
          "F",
          "bar", "l/s", "lb/ft\xB3", "cP", "ft/s", "hp", "in", "ft", "in\xB2", "lb/ft", "ft"}},
    };
    std::vector<std::int32_t> keys;
    for (const Case& c : cases) {
        // The system is chosen first and single units are then set on top. In the last case only
        // flow and pressure become "l/s" and "bar"; the other labels stay those of the US system.
        Units units(US_UNITS);
        units.SetUnitSystem(c.system, false);
        for (const auto& u : c.user_units)
            ASSERT_GE(units.SetUserUnit(u.first, u.second), 0) << c.what;
        const std::int32_t key = write_units_row(dsn(), units);
        EXPECT_EQ(stored(key), c.expected) << c.what;
        keys.push_back(key);
    }
    // All cases write to the same table, so the keys run on from one case to the next.
    EXPECT_EQ(keys, std::vector<std::int32_t>({1, 2, 3})) << "a new key for every row";
}

TEST_F(UnitsTable, QuotesInALabelAreData)
{
    // A custom unit's label is typed by the user; spliced into the statement it would end it.
    ASSERT_TRUE(Units(US_UNITS).AddCustomUnit(VELOCITY, 2.0, "ft\"/s', x"));
    // The custom unit was added through a temporary Units object, and this new object must still
    // find it, as id 2 of VELOCITY.
    Units units(US_UNITS);
    ASSERT_GE(units.SetUserUnit(VELOCITY, 2), 0);
    const std::int32_t key = write_units_row(dsn(), units);
    EXPECT_EQ(stored(key)[6], "ft\"/s', x");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM units_table"), "1");
}

TEST_F(UnitsTable, RefusedInsertIsAnError)
{
    // With the table gone the insert must fail, and the caller must get an exception instead of a
    // key.
    exec("DROP TABLE units_table");
    EXPECT_THROW(write_units_row(dsn(), Units(US_UNITS)), dtl::DBException);
}

} // namespace units_table_test

/*
 * Writes fluids to the fluid_state table and reads them back, with plain SQL in between to inspect
 * or change the stored row. A user fluid is rebuilt from its stored columns, while a table fluid
 * is loaded again from the fluid folder by its name and temperature, so the two kinds need
 * different checks. The fixture starts each of its tests from a new, empty table, which also lets
 * keys be predicted. The last tests cover a fluid that cannot be loaded, a missing row and a NULL
 * column.
 */
#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/serialization/fluid_serializer.h>

#include "custom_print_test_support.h"

#include <algorithm>

namespace fluid_serializer_test {

using namespace tdr::pump_catalog::serialization;
using namespace custom_print_test;

namespace {

// The folder given both to LoadTable when a fluid is made and to read_fluid_state when it is read
// back; the two have to agree for a table fluid to be found again.
const std::string tables = std::string(VORTANO_TEST_DATA) + "/fluids";

// Dropping comes before creating, because creating a table that exists already is accepted without
// an error and would leave old rows in place.
class FluidStateTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        drop_custom_print_tables();
        create_fluid_state_table(dsn());
    }
};

// Loads water from its table at a temperature in degrees Celsius, which is unit 2 here. LoadTable
// returns 0 on success. EXPECT is used because the fatal ASSERT macros cannot stand in a function
// that returns a value.
CFluid table_water(double celsius)
{
    CFluid fluid;
    EXPECT_EQ(fluid.LoadTable(tables, "Water", UnitValue<TEMPERATURE>(2, celsius)), 0);
    return fluid;
}

// Compares the unit as well as the number, so a value that came back correctly converted but in
// another unit still fails.
template <int Type>
void expect_same(const UnitValue<Type>& read, const UnitValue<Type>& written, const std::string& what)
{
    EXPECT_EQ(read.unit(), written.unit()) << what;
    EXPECT_DOUBLE_EQ(read.value(), written.value()) << what;
}

} // namespace

TEST(FluidStateStatement, GoldenText)
{
    EXPECT_EQ(fluid_state_create_statement(),
              "CREATE TABLE fluid_state ( id INTEGER PRIMARY KEY AUTO_INCREMENT, name VARCHAR(128), Temperature "
              "DOUBLE, Temperature_unit VARCHAR(32), material_state INTEGER, Density DOUBLE, Density_unit VARCHAR(32), "
              "SG DOUBLE, Viscosity DOUBLE, Viscosity_unit VARCHAR(32), VaporPres DOUBLE, VaporPres_unit VARCHAR(32), "
              "Pressure DOUBLE, Pressure_unit VARCHAR(32) )");
    EXPECT_FALSE(density_unit_needs_fluid(0) || density_unit_needs_fluid(4) || viscosity_unit_needs_fluid(1));
}

TEST_F(FluidStateTable, IsCreatedOnSqliteOnce)
{
    // SQLite does not know AUTO_INCREMENT, so the word is gone from the stored text; the blank
    // left before the first comma is where it stood. SQLite numbers an INTEGER PRIMARY KEY by
    // itself.
    EXPECT_EQ(stored_schema("FLUID_STATE"),
              "CREATE TABLE FLUID_STATE ( ID INTEGER PRIMARY KEY , NAME VARCHAR(128), TEMPERATURE DOUBLE, "
              "TEMPERATURE_UNIT VARCHAR(32), MATERIAL_STATE INTEGER, DENSITY DOUBLE, DENSITY_UNIT VARCHAR(32), SG "
              "DOUBLE, VISCOSITY DOUBLE, VISCOSITY_UNIT VARCHAR(32), VAPORPRES DOUBLE, VAPORPRES_UNIT VARCHAR(32), "
              "PRESSURE DOUBLE, PRESSURE_UNIT VARCHAR(32) )");
    // Creating the table a second time must leave it as it is and not fail.
    EXPECT_NO_THROW(create_fluid_state_table(dsn()));
}

TEST_F(FluidStateTable, UserFluidComesBackInItsOwnUnits)
{
    // The quantities are given as {unit, value}, so {2, 25} is 25 in unit 2. vapor_label is the
    // text expected in the VaporPres_unit column, which stores a label and not the unit's number.
    struct Case {
        const char* name;
        int state;
        UnitValue<TEMPERATURE> temperature;
        UnitValue<PRESSURE> pressure;
        UnitValue<DENSITY> density;
        UnitValue<VISCOSITY> viscosity;
        UnitValue<PRESSURE> vapor_pressure;
        double sg;
        const char* vapor_label;
    };
    const Case cases[] = {
        {"Brine", User_Liquid, {2, 25}, {1, 101.3}, {1, 1025}, {0, 1.2}, {1, 3.1}, 1.025, "kPa"},
        {"Flue gas", User_Vapor, {0, 300}, {0, 30}, {0, 0.07}, {2, 2e-5}, {2, 5}, 0.0011, "bar"},
        // A fluid-column unit names its fluid in the label, and is found again by its unit part.
        {"Light oil", User_Liquid, {1, 560}, {3, 400}, {3, 0.88}, {3, 0.3}, {10, 40}, 0.88, "in Light oil"},
    };
    std::vector<std::int32_t> keys;
    for (const Case& c : cases) {
        CFluid fluid;
        fluid.SetUserFluidValues(c.name, c.state, c.temperature, c.pressure, c.density, c.viscosity, c.vapor_pressure,
                                 c.sg);
        const std::int32_t key = write_fluid_state(dsn(), fluid);
        keys.push_back(key);
        // Looks at the stored label directly, since a label written and read with the same mistake
        // would still survive the round trip below.
        EXPECT_EQ(scalar("SELECT VaporPres_unit FROM fluid_state WHERE id = " + std::to_string(key)), c.vapor_label);

        const CFluid read = read_fluid_state(dsn(), key, tables);
        EXPECT_STREQ(read.GetName(), c.name);
        EXPECT_EQ(read.GetState(), c.state) << c.name;
        expect_same(read.GetTemperature(), c.temperature, c.name);
        expect_same(read.GetPressure(), c.pressure, c.name);
        expect_same(read.GetDensity(), c.density, c.name);
        expect_same(read.GetViscosity(), c.viscosity, c.name);
        expect_same(read.GetVaporPressure(), c.vapor_pressure, c.name);
        EXPECT_DOUBLE_EQ(read.GetSpecificGravity(), c.sg) << c.name;
    }
    // The table was empty, so SQLite counts up from 1 and each write adds a row.
    EXPECT_EQ(keys, std::vector<std::int32_t>({1, 2, 3}));
}

TEST_F(FluidStateTable, TableFluidIsSelectedAgainFromItsTable)
{
    const CFluid written = table_water(60);
    const std::int32_t key = write_fluid_state(dsn(), written);
    // Only the name and temperature count: a changed density does not come back.
    exec("UPDATE fluid_state SET Density = 1234, SG = 5 WHERE id = " + std::to_string(key));

    const CFluid read = read_fluid_state(dsn(), key, tables);
    EXPECT_STREQ(read.GetName(), "Water");
    EXPECT_EQ(read.GetState(), Liquid);
    expect_same(read.GetTemperature(), UnitValue<TEMPERATURE>(2, 60), "temperature");
    // The row now says 1234, but the value expected is that of the fluid as written, which shows
    // that the density came from the fluid table.
    expect_same(read.GetDensity(), written.GetDensity(), "density");
    // Water at 60 degC is 983.2 kg/m3; the table's fit is within 0.3 %, not near 998 at 20 degC.
    EXPECT_NEAR(read.GetDensity().value_in(1), 983.2, 3);
    EXPECT_DOUBLE_EQ(read.GetSpecificGravity(), written.GetSpecificGravity());
}

TEST_F(FluidStateTable, TableThatCannotBeLoadedIsAnError)
{
    struct Case {
        const char* name;
        std::string folder;
    };
    // Used as a path, the third name would lead out of the folder and back into it to the real
    // Water table, so a load that followed it would succeed where an error is expected.
    const Case cases[] = {
        {"No such fluid", tables},
        {"Water", tables + "/missing"},
        {"..\\fluids\\Water", tables}, // the stored name is a file name inside the folder, nothing else
    };
    for (const Case& c : cases) {
        // The row is written from a valid fluid and its name changed afterwards, because a fluid
        // that cannot be loaded could not be written in the first place.
        const std::int32_t key = write_fluid_state(dsn(), table_water(20));
        exec("UPDATE fluid_state SET name = '" + std::string(c.name) + "' WHERE id = " + std::to_string(key));
        try {
            read_fluid_state(dsn(), key, c.folder);
            ADD_FAILURE() << c.name;
        } catch (const std::runtime_error& ex) {
            const std::string text = "Unable to load the requested fluid data. The required fluid tables may be "
                                     "missing or inaccessible: ";
            std::string message = ex.what();
            // ASSERT ends the test on a different message; the substr below would throw if the
            // message were shorter than the expected text.
            ASSERT_EQ(message.substr(0, text.size()), text) << c.name;
            // The folder may come back with backslashes; they are turned into slashes to compare
            // with the folder as it is spelled above.
            std::replace(message.begin(), message.end(), '\\', '/');
            EXPECT_EQ(message.substr(text.size()), c.folder) << c.name;
        }
    }
}

TEST_F(FluidStateTable, MissingRowOrNullColumnIsAnError)
{
    const std::int32_t key = write_fluid_state(dsn(), table_water(20));
    // The table holds a single row, so the next key has none. A missing row and a NULL in a number
    // column are told apart by the type of the exception.
    EXPECT_THROW(read_fluid_state(dsn(), key + 1, tables), no_row_error);
    exec("UPDATE fluid_state SET SG = NULL WHERE id = " + std::to_string(key));
    EXPECT_THROW(read_fluid_state(dsn(), key, tables), dtl::DBException);
}

} // namespace fluid_serializer_test

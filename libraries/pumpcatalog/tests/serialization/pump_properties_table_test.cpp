// The catalog data of a pump as the pump_properties row of the custom-print data source.

#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/serialization/pump_properties_table.h>

#include "custom_print_test_support.h"
#include "search/search_fixtures.h"

#include <cstdlib>
#include <limits>

namespace pump_properties_table_test {

using namespace tdr::pump_catalog::serialization;
using namespace custom_print_test;
using namespace search_fixtures;
using tdr::pump_catalog::si;

namespace {

// Compared as one text, so names, order and widths are all fixed. The order matters to the tests
// as well: the one for a pump without optional values addresses columns by their position after
// the key, with Size at 1 and NPSHAffinityExponent at 40.
const char* const golden_properties_create =
    "CREATE TABLE pump_properties ( id INTEGER PRIMARY KEY AUTO_INCREMENT, Size VARCHAR(128)"
    ", Type VARCHAR(128), TestSpeed VARCHAR(128), SynchronousSpeed VARCHAR(128)"
    ", MinimumSpeed VARCHAR(128), MaximumSpeed VARCHAR(128), CutIncrementUS VARCHAR(128)"
    ", CutIncrementMetric VARCHAR(128), PumpSpecificSpeedUS VARCHAR(128)"
    ", SuctionSpecificSpeedUS VARCHAR(128), PumpSpecificSpeedMetric VARCHAR(128)"
    ", SuctionSpecificSpeedMetric VARCHAR(128), SpecificSpeedConvert VARCHAR(128)"
    ", SphereSize VARCHAR(128), PowerLimit VARCHAR(128), EyeArea VARCHAR(128)"
    ", MaxTemperature VARCHAR(128), MaxPressure VARCHAR(128), MinMotorPowerHP VARCHAR(128)"
    ", MaxMotorPowerHP VARCHAR(128), MinMotorPowerKW VARCHAR(128), MaxMotorPowerKW VARCHAR(128)"
    ", MinIsoPowerDisplayHP VARCHAR(128), MaxIsoPowerDisplayHP VARCHAR(128)"
    ", MinIsoPowerDisplayKW VARCHAR(128), MaxIsoPowerDisplayKW VARCHAR(128), BowlSize VARCHAR(128)"
    ", MaxLateral VARCHAR(128), ThrustFactor VARCHAR(128), SuctionUS VARCHAR(128)"
    ", SuctionMetric VARCHAR(128), DischargeUS VARCHAR(128), DischargeMetric VARCHAR(128)"
    ", VendorID VARCHAR(128), ImpellerID VARCHAR(128), Company VARCHAR(128), Note VARCHAR(128)"
    ", MinimumStages VARCHAR(128), MaximumStages VARCHAR(128), NPSHAffinityExponent VARCHAR(128)"
    ", Catalog VARCHAR(128), CatalogVersion VARCHAR(128), RatedFlow VARCHAR(128)"
    ", SelectableAreaLowerBufferPercentage VARCHAR(128), RatedShaftPowerHp VARCHAR(128)"
    ", RatedShaftPowerKw VARCHAR(128), NumberOfPoles VARCHAR(128), ImpellerMaterial VARCHAR(128)"
    ", EnergyIndexConstantLoad VARCHAR(128), EnergyRatingConstantLoad VARCHAR(128)"
    ", EnergyIndexVariableLoad VARCHAR(128), EnergyRatingVariableLoad VARCHAR(128) )";

// Starts each test with a fresh pump_properties table and offers written(), which most tests use
// to go from a pump to the stored texts in one step.
class PumpPropertiesTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        drop_custom_print_tables();
        create_pump_properties_table(dsn());
    }

    // The named columns of the row written for the pump.
    static std::vector<std::string> written(const std::shared_ptr<CPump>& pump, bool us, const std::string& columns)
    {
        // The last argument of criteria() chooses the unit system of the texts. Reading back by
        // the returned key lets a test write several rows and still look at its own.
        const auto key = write_pump_properties_row(dsn(), pump, *criteria(0, 0, us));
        return row_texts("pump_properties", key, columns);
    }
};

// The quantity is held per second, so 1750.9 rpm goes in divided by 60 and has to be multiplied
// back when the row is written.
speed_quantity speed_rpm(double value)
{
    return speed_quantity::from_value(value / 60.0);
}

// Number and unit of a "number unit" text.
std::pair<double, std::string> split(const std::string& text)
{
    // Splits at the first blank only: "50 mm" gives 50 and "mm". A text without a blank is taken
    // as a number with an empty unit, because substr() with npos as its length takes the whole
    // text.
    const std::size_t blank = text.find(' ');
    return {std::strtod(text.substr(0, blank).c_str(), nullptr),
            blank == std::string::npos ? std::string() : text.substr(blank + 1)};
}

} // namespace

TEST(PumpPropertiesStatement, FiftyTwoTextColumnsAfterTheKey)
{
    EXPECT_EQ(pump_properties_create_statement(), golden_properties_create);
}

TEST(PumpPropertiesNumbers, SeventeenSignificantDigitsAndNamedSpecialValues)
{
    // Seventeen significant digits are enough to get the same double back, which is why 0.1 shows
    // its last digit as 0.10000000000000001 while 2.5, being exact in binary, stays short. A NaN
    // keeps its sign, so both forms are listed. Texts are compared because a NaN never equals
    // itself.
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.1, "0.10000000000000001"},
                 {2.5, "2.5"},
                 {1.6, "1.6000000000000001"},
                 {-3, "-3"},
                 {std::numeric_limits<double>::quiet_NaN(), "nan"},
                 {-std::numeric_limits<double>::quiet_NaN(), "-nan"},
                 {std::numeric_limits<double>::infinity(), "infinity"},
                 {-std::numeric_limits<double>::infinity(), "-infinity"}};
    for (const auto& c : cases)
        EXPECT_EQ(number_text(c.value), c.text) << c.text;
    EXPECT_EQ(format_value("%f", 0.025), "0.025000");
    // The nearest double to this number is 123456789012345680, as doubles of this size are 16
    // apart. The text has 25 characters, and none may be cut off.
    EXPECT_EQ(format_value("%f", 123456789012345678.0), "123456789012345680.000000") << "longer than any buffer guess";
}

TEST_F(PumpPropertiesTable, IsCreatedOnSqliteOnceWithEveryColumn)
{
    EXPECT_EQ(stored_schema("PUMP_PROPERTIES"), as_sent_to_sqlite(golden_properties_create));
    // The key and the 52 text columns.
    EXPECT_EQ(column_count("pump_properties"), 53);
    // A second creation fails silently and the table keeps its rows.
    write_pump_properties_row(dsn(), air_pump(), *criteria(0, 0));
    create_pump_properties_table(dsn());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pump_properties"), "1");
}

TEST_F(PumpPropertiesTable, PumpWithoutOptionalValuesWritesEmptyTextsAndTheStandIns)
{
    const auto pump = air_pump();
    const auto key = write_pump_properties_row(dsn(), pump, *criteria(0, 0));
    EXPECT_GT(key, 0);
    const auto row = row_texts("pump_properties", key, "*");
    ASSERT_EQ(row.size(), 53u);
    // Positions count from the key at 0. Without data the test, minimum and maximum speeds are
    // written as 0, the synchronous speed (column 4) as 9999, both stage counts (38 and 39) as 1,
    // and the NPSH exponent (40) as 1.6 with seventeen digits.
    const std::map<std::size_t, std::string> set = {
        {3, "0"}, {4, "9999"}, {5, "0"}, {6, "0"}, {38, "1"}, {39, "1"}, {40, "1.6000000000000001"}};
    for (std::size_t column = 1; column < row.size(); ++column) {
        const auto expected = set.find(column);
        EXPECT_EQ(row[column], expected == set.end() ? "" : expected->second) << "column " << column;
    }
}

TEST_F(PumpPropertiesTable, SpeedsAreCutOrRoundedAsEachColumnSays)
{
    auto pump = diameter_pump();
    pumps::catalog_speeds speeds;
    // Only the synchronous speed is rounded, 1799.5 to 1800. The others are cut: 1750.9 becomes
    // 1750 and 899.99 becomes 899, where rounding would give 1751 and 900.
    speeds.synch = speed_rpm(1799.5);
    speeds.test = speed_rpm(1750.9);
    speeds.min = speed_rpm(899.99);
    speeds.max = speed_rpm(3600);
    set_speeds(*pump, speeds);
    EXPECT_EQ(written(pump, true, "TestSpeed, SynchronousSpeed, MinimumSpeed, MaximumSpeed"),
              (std::vector<std::string>{"1750", "1800", "899", "3600"}));
}

TEST_F(PumpPropertiesTable, LengthsPowersAndLimitsFollowTheUnitSystem)
{
    auto pump = diameter_pump();
    auto& p = pump->props;
    // All values go in as SI base units: metres, square metres, watts, kelvins and pascals. So 0.1
    // is 100 mm or 3.937 in, 7460 W is 10 hp or 7.46 kW, and 373.15 K is 100 degrees Celsius or
    // 212 Fahrenheit.
    p.sphere_size = si<length_quantity>(0.1);
    p.bowl_size = si<length_quantity>(0.2032);
    p.max_lateral = si<length_quantity>(-0.00635);
    p.eye_area = si<tdr::pump_catalog::area_quantity>(0.01);
    p.power_limit = si<power_quantity>(7460);
    p.max_temperature = si<tdr::pump_catalog::temperature_quantity>(373.15);
    p.max_pressure = si<tdr::pump_catalog::pressure_quantity>(689475.7);
    p.thrust_factor = si<tdr::pump_catalog::thrust_factor_quantity>(9.80665);
    // The two suction diameters are separate properties, each with its own fixed unit. Both tables
    // below therefore expect 2 in and 50 mm, whichever unit system is chosen.
    p.suction_diameter_us = si<length_quantity>(0.0508);
    p.suction_diameter_metric = si<length_quantity>(0.05);

    const std::string columns =
        "SphereSize, BowlSize, MaxLateral, EyeArea, PowerLimit, MaxTemperature, MaxPressure, ThrustFactor, SuctionUS, "
        "SuctionMetric";
    struct expected {
        double number;
        const char* unit;
    };
    // By hand: 1 in = 25.4 mm, 1 hp = 746 W, 1 psi = 6894.757 Pa, 1 kgf = 9.80665 N, 1 lbf = 4.4482216152605 N.
    const expected us[] = {{3.937007874015748, "in"},     {8, "in"},        {-0.25, "in"},
                           {15.500031000062, "in\xB2"},   {10, "hp"},       {212, "\xB0" "F"},
                           {100, "psi"},                  {0.6719689751, "lbf/ft"}, {2, "in"},
                           {50, "mm"}};
    // The degree sign and its letter are separate literals because a hex escape takes in every hex
    // digit that follows; written together, C would become part of the escape. The same holds for
    // F in the table above.
    const expected metric[] = {{100, "mm"},   {203.2, "mm"}, {-6.35, "mm"},  {10000, "mm\xB2"},  {7.46, "kW"},
                               {100, "\xB0" "C"}, {689.4757, "kPa"}, {1, "kgf/m"}, {2, "in"}, {50, "mm"}};
    // Each pass writes a row of its own from the same pump, so the two unit systems differ only in
    // how the texts are made.
    for (const bool is_us : {true, false}) {
        const auto row = written(pump, is_us, columns);
        ASSERT_EQ(row.size(), 10u);
        for (std::size_t i = 0; i < row.size(); ++i) {
            const expected& e = is_us ? us[i] : metric[i];
            const auto got = split(row[i]);
            // The tolerance is relative because the figures run from 0.25 to 10000, and abs()
            // keeps it positive for the negative lateral. The units are compared exactly.
            EXPECT_NEAR(got.first, e.number, std::abs(e.number) * 1e-6) << row[i] << (is_us ? " US" : " metric");
            EXPECT_EQ(got.second, e.unit) << row[i];
        }
    }
    // Exactly representable in millimetres: nothing but the digits of 100.
    EXPECT_EQ(written(pump, false, "SphereSize")[0], "100 mm");
}

TEST_F(PumpPropertiesTable, ZeroLateralIsLeftEmptyAndFixedPointColumnsHaveSixDecimals)
{
    auto pump = diameter_pump();
    // A lateral of zero counts as no lateral and leaves the column empty, unlike the negative
    // value in the test above, which is written.
    pump->props.max_lateral = si<length_quantity>(0.0);
    // The flow is written in m\xB3/s even though the row is asked for in US units. The power goes
    // in as 15000 W and comes out as 15.000000 kW; the energy index, also with six decimals, has
    // no unit.
    pump->props.rated_flow = si<flow_quantity>(0.025);
    pump->props.rated_shaft_power_kw = si<power_quantity>(15000);
    pump->props.energy_index_variable_load = 0.35;
    // The number of poles is written without decimals or unit. EnergyIndexConstantLoad is never
    // set here and stays empty, next to its variable-load neighbour that is.
    pump->props.number_of_poles = 4;
    pump->props.impeller_material = std::string("Bronze");
    EXPECT_EQ(written(pump, true, "MaxLateral, RatedFlow, RatedShaftPowerKw, EnergyIndexVariableLoad, NumberOfPoles, "
                                  "ImpellerMaterial, EnergyIndexConstantLoad"),
              (std::vector<std::string>{"", "0.025000 m\xB3/s", "15.000000 kW", "0.350000", "4", "Bronze", ""}));
}

TEST_F(PumpPropertiesTable, ConversionFactorComesFromWhicheverSpecificSpeedThePumpHas)
{
    using pumps::specific_speed;
    // The last constructor argument tells which system the figure is in: 0 for US, 1 for metric.
    // The factor converts between them, so 2000 US with 51.655 gives 2000 / 51.655 = 38.718
    // metric, and 100 metric with 50 gives 100 * 50 = 5000 US.
    const struct {
        const char* what;
        boost::optional<specific_speed> ns, nss;
        std::vector<std::string> texts; // "~" marks the metric pump figure, checked as a number
    } cases[] = {
        {"neither", boost::none, boost::none, {"", "", "", "", ""}},
        {"pump figure only", specific_speed(2000, 51.655, 0), boost::none,
         {"2000", "~", "", "", "51.655000000000001"}},
        {"suction figure only", boost::none, specific_speed(100, 50, 1), {"", "", "5000", "100", "50"}},
        {"both: the suction factor", specific_speed(2000, 51.655, 0), specific_speed(100, 50, 1),
         {"2000", "~", "5000", "100", "50"}},
    };
    for (const auto& c : cases) {
        // A fresh pump for every case, so that no figure set by the case before remains. With both
        // figures present, SpecificSpeedConvert shows 50 from the suction figure, while the pump's
        // metric figure is still worked out with its own 51.655.
        auto pump = diameter_pump();
        pump->pump_specific_speed = c.ns;
        pump->suction_specific_speed = c.nss;
        const auto row = written(pump, true,
                                 "PumpSpecificSpeedUS, PumpSpecificSpeedMetric, SuctionSpecificSpeedUS, "
                                 "SuctionSpecificSpeedMetric, SpecificSpeedConvert");
        // The loop below indexes five columns, so a shorter row must end the test first.
        ASSERT_EQ(row.size(), 5u) << c.what;
        for (std::size_t i = 0; i < 5; ++i) {
            // The quotient has no short decimal form, so it is compared as a number within 1e-9
            // and not digit by digit. The other columns are compared as texts.
            if (c.texts[i] == "~")
                EXPECT_NEAR(std::strtod(row[i].c_str(), nullptr), 38.718420288452, 1e-9) << c.what;
            else
                EXPECT_EQ(row[i], c.texts[i]) << c.what << ", column " << i;
        }
    }
}

TEST_F(PumpPropertiesTable, TextsAndStagesAreWrittenAsTheCatalogHasThem)
{
    auto pump = diameter_pump();
    pump->props.size = "3x2-10";
    pump->props.mfg_type = "End Suction";
    // Apostrophes, double quotes and semicolons have a meaning in SQL, so these texts come back
    // unchanged only if they reach the table as values and not as part of the statement.
    pump->props.company = "O'Brien \"Pumps\"";
    pump->props.note_language_map.set_default("Note with ; and '");
    // The lowest and highest stage listed, 2 and 5, become MinimumStages and MaximumStages.
    list_stages(*pump, 2, 5);
    EXPECT_EQ(written(pump, false, "Size, Type, Company, Note, MinimumStages, MaximumStages"),
              (std::vector<std::string>{"3x2-10", "End Suction", "O'Brien \"Pumps\"", "Note with ; and '", "2", "5"}));
}

TEST_F(PumpPropertiesTable, ATableMissingAColumnFailsTheWrite)
{
    // The replacement table has only the key and Size, so the first column beyond Size is already
    // missing.
    exec("DROP TABLE pump_properties");
    exec("CREATE TABLE pump_properties (id INTEGER PRIMARY KEY, Size VARCHAR(128))");
    EXPECT_THROW(write_pump_properties_row(dsn(), diameter_pump(), *criteria(0, 0)), std::exception);
    // The failed write must leave no row behind, not even one holding the Size it could have
    // stored. This is stricter than the pump_results table, which takes a row without the columns
    // it lacks.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pump_properties"), "0");
}

} // namespace pump_properties_table_test

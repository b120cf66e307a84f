/*
 * Writes motors to the motors table and reads them back. The table keeps no curve points, just the
 * ratings and four efficiencies, from which reading rebuilds the curve; an infinite temperature
 * limit is stored as a finite number and turned back. Besides the round trip, the tests change
 * stored rows by plain SQL to see how other units and NULLs are read, and check that curves of the
 * wrong length are refused. The fixture makes a new table for each of its tests.
 */
#include <tdr/pumpcatalog/serialization/motor_serializer.h>
#include <tdr/utility/testing/scratch_folder.h>

#include "custom_print_test_support.h"

#include <limits>

namespace motor_serializer_test {

using namespace tdr::pump_catalog::serialization;
using namespace custom_print_test;
using tdr::pump_catalog::power_quantity;
using tdr::pump_catalog::motors::motor_curve_point;

namespace {

// No temperature limit is infinity in a Motor and 999999 in the table.
const double no_limit = std::numeric_limits<double>::infinity();

motor_curve_point point(double input_w, double output_w)
{
    motor_curve_point p;
    p.input = power_quantity::from_value(input_w);
    p.output = power_quantity::from_value(output_w);
    return p;
}

// 10 hp and 7.5 kW: 7480 W rated, 85, 89, 90.2 and 91 % at 1/4 ... full load.
Motor ten_hp(double max_temperature = no_limit)
{
    Motor motor(1800, 10, 7.5, "215T", 1.15, "NEMA", "TEFC", max_temperature);
    // Each input is the output divided by the efficiency, for example 1870 / 0.85 = 2200 W at
    // quarter load. The points run from quarter to full load.
    motor.set_motor_curve(
        {point(2200, 1870), point(3740 / 0.89, 3740), point(5610 / 0.902, 5610), point(7480 / 0.91, 7480)});
    return motor;
}

// An earlier table is dropped first, since create_motors_table accepts one that exists and its
// rows would upset the counts.
class Motors : public ::testing::Test {
protected:
    void SetUp() override
    {
        drop_custom_print_tables();
        create_motors_table(dsn());
    }
};

} // namespace

// The blanks are part of the text: two after TABLE, and each column name filled up to 22
// characters.
const char* const golden_create =
    "CREATE TABLE  motors (  id                    INTEGER PRIMARY KEY AUTO_INCREMENT, standard              "
    "VARCHAR(64), enclosure             VARCHAR(64), speed                 INTEGER, power_hp              "
    "DOUBLE, power_hp_units        VARCHAR(32), power_kw              DOUBLE, power_kw_units        "
    "VARCHAR(32), frame                 VARCHAR(64), eff100                DOUBLE, eff75                 "
    "DOUBLE, eff50                 DOUBLE, eff25                 DOUBLE, max_temperature       DOUBLE, "
    "max_temperature_units VARCHAR(32), motor_margin          DOUBLE )";

TEST(MotorsStatement, ColumnNamesPaddedToTwentyTwo)
{
    EXPECT_EQ(motors_create_statement(), golden_create);
}

TEST_F(Motors, IsCreatedOnSqliteOnce)
{
    std::string sent = as_sent_to_sqlite(golden_create);
    // The golden text has two blanks before the table name. SQLite puts its own "CREATE TABLE " in
    // front of the name, which leaves one, so one is taken out here.
    sent.erase(sent.find("  MOTORS"), 1);
    EXPECT_EQ(stored_schema("MOTORS"), sent);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pragma_table_info('motors')"), "16");
    EXPECT_NO_THROW(create_motors_table(dsn()));
}

TEST_F(Motors, CurveComesBackRebuiltFromRatedPowerAndEfficiencies)
{
    const std::int32_t key = write_motor(dsn(), ten_hp());
    const auto stored = row_numbers("motors", key,
                                    "speed, power_hp, power_kw, eff100, eff75, eff50, eff25, max_temperature, "
                                    "motor_margin");
    // In the order of the columns asked for: the efficiencies go from full load down to quarter
    // load, and 999999 stands for the missing limit.
    const double expected[] = {1800, 10, 7.5, 91, 90.2, 89, 85, 999999, 1.15};
    ASSERT_EQ(stored.size(), 9u);
    for (std::size_t i = 0; i < stored.size(); ++i)
        EXPECT_NEAR(stored[i], expected[i], 1e-9) << i;
    // The unit label is split into two literals because F is a hexadecimal digit and would
    // otherwise be read as part of the escape.
    EXPECT_EQ(
        row_texts("motors", key, "standard, enclosure, frame, power_hp_units, power_kw_units, max_temperature_units"),
        std::vector<std::string>({"NEMA", "TEFC", "215T", "hp", "kW",
                                  "\xB0"
                                  "F"}));

    const Motor read = read_motor(dsn(), key);
    EXPECT_EQ(read.get_speed(), 1800u);
    EXPECT_EQ(read.get_frame(), "215T");
    EXPECT_DOUBLE_EQ(read.get_motor_margin(), 1.15);
    EXPECT_EQ(read.get_max_temperature().value(), no_limit);
    const auto& curve = read.get_motor_curve();
    ASSERT_EQ(curve.size(), 4u);
    // Output over efficiency again: 1870 / 0.85, 3740 / 0.89, 5610 / 0.902 and 7480 / 0.91. The
    // tolerance of 1e-3 matches the three decimals given here.
    const double inputs[] = {2200, 4202.247, 6219.512, 8219.780};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(curve[i].output.value(), 7480 * (i + 1) / 4.0, 1e-9) << i;
        EXPECT_NEAR(curve[i].input.value(), inputs[i], 1e-3) << i;
    }
}

TEST_F(Motors, CurveOfOtherThanFourPointsIsRefused)
{
    // A curve of no points is missing from these counts because it is allowed: it is stored as
    // four efficiencies of 0.
    for (std::size_t points : {2u, 3u, 5u}) {
        Motor motor = ten_hp();
        std::vector<motor_curve_point> curve(points, point(1000, 900));
        motor.set_motor_curve(curve);
        tdr::testing::log_capture log;
        try {
            write_motor(dsn(), motor);
            ADD_FAILURE() << points;
        } catch (const std::runtime_error& ex) {
            const std::string text =
                "Motor curve should have exactly 4 points. Number of points = " + std::to_string(points);
            EXPECT_EQ(ex.what(), text);
            EXPECT_TRUE(log.contains(text));
        }
    }
    // The length is checked before the insert, so a refused motor leaves no row behind.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM motors"), "0");
}

TEST_F(Motors, TemperatureLimitAndRatings)
{
    struct Case {
        const char* what;
        Motor motor;
        double stored_limit;
        double read_limit;
        std::size_t read_points;
    };
    Motor no_curve(3600, 5, 3.7, "184T", 1.0, "IEC", "ODP", 250);
    // With a kW rating of 0 the curve set below is written but not rebuilt: reading needs both
    // ratings and gives back no points.
    Motor hp_only(1200, 20, 0, "256T", 1.0, "NEMA", "TEFC", no_limit);
    hp_only.set_motor_curve(ten_hp().get_motor_curve());
    Motor dead_point = ten_hp(180);
    auto curve = dead_point.get_motor_curve();
    // The first point is quarter load, so it is the last of the four efficiencies that becomes 0.
    curve[0].input = power_quantity::from_value(0);
    dead_point.set_motor_curve(curve);
    const Case cases[] = {
        {"no limit", ten_hp(), 999999, no_limit, 4},
        {"limit in degF", ten_hp(180), 180, 180, 4},
        {"no curve, both ratings: a curve without input powers", no_curve, 250, 250, 4},
        {"one rating: no curve", hp_only, 999999, no_limit, 0},
        {"a point without input power", dead_point, 180, 180, 4},
    };
    for (const Case& c : cases) {
        const std::int32_t key = write_motor(dsn(), c.motor);
        EXPECT_EQ(row_numbers("motors", key, "max_temperature")[0], c.stored_limit) << c.what;
        const Motor read = read_motor(dsn(), key);
        EXPECT_EQ(read.get_max_temperature().value(), c.read_limit) << c.what;
        EXPECT_EQ(read.get_motor_curve().size(), c.read_points) << c.what;
    }
    // Without input power there is no efficiency: stored as 0, not as an infinite one.
    const auto efficiencies = motor_curve_efficiencies(dead_point);
    // The efficiencies run opposite to the curve: index 3 is quarter load, the point without
    // input, and index 0 is full load.
    EXPECT_EQ(efficiencies[3], 0.0);
    EXPECT_NEAR(efficiencies[0], 91, 1e-9);
    // The same conversion without the database. Point 3 is full load, and its efficiency of 0 has
    // to give an input of 0 and not a division by zero.
    const Motor zero = make_motor(make_motor_db_row(no_curve));
    EXPECT_EQ(zero.get_motor_curve()[3].input.value(), 0.0);
}

TEST_F(Motors, LimitStoredInAnotherUnitIsConverted)
{
    const std::int32_t key = write_motor(dsn(), ten_hp(180));
    // 100 degrees Celsius is 100 * 9 / 5 + 32 = 212 degrees Fahrenheit, the unit a Motor holds its
    // limit in. The label is split because C, too, would be read as a hexadecimal digit.
    exec("UPDATE motors SET max_temperature = 100, max_temperature_units = '\xB0"
         "C' WHERE id = " +
         std::to_string(key));
    EXPECT_NEAR(read_motor(dsn(), key).get_max_temperature().value(), 212, 1e-9);
    exec("UPDATE motors SET max_temperature_units = 'K' WHERE id = " + std::to_string(key));
    EXPECT_THROW(read_motor(dsn(), key), custom_print_error) << "\"K\" names no unit: the table's is \" K\"";
}

TEST_F(Motors, EveryWriteIsANewRowAndMissingRowsAreErrors)
{
    const std::int32_t first = write_motor(dsn(), ten_hp());
    const std::int32_t second = write_motor(dsn(), ten_hp());
    // The same motor written twice gives two rows; this layer does not look for an equal one.
    EXPECT_EQ(second, first + 1);
    EXPECT_THROW(read_motor(dsn(), second + 1), no_row_error);
    // NULL is treated by column type: in a number column it is an error, in a text column it is
    // read as empty, as the frame below shows.
    exec("UPDATE motors SET speed = NULL WHERE id = " + std::to_string(first));
    EXPECT_THROW(read_motor(dsn(), first), dtl::DBException) << "a NULL fails the reading by id";
    // The data access layer reads a NULL text as an empty one.
    exec("UPDATE motors SET frame = NULL WHERE id = " + std::to_string(second));
    EXPECT_EQ(read_motor(dsn(), second).get_frame(), "");
}

} // namespace motor_serializer_test

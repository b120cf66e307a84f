// What a printed curve stands for, as a PumpCurveType row and back.

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/serialization/pump_curve_type_table.h>

#include "custom_print_test_support.h"

#include <tuple>
#include <typeinfo>

namespace pump_curve_type_table_test {

using namespace tdr::pump_catalog::serialization;
using namespace tdr::pump_catalog::calcs;
using namespace custom_print_test;
using tdr::pump_catalog::speed_quantity;

namespace {

// The whole statement is compared as one text, so a changed order, width or blank counts as a
// difference. It has one key, the kind's name and then a group of columns for each kind, prefixed
// diameter_, speed_, label_, npsh_ or airpressure_: 24 columns together. The three label texts
// take 64 characters where the others take 32.
const char* const golden_curve_types_create =
    "CREATE TABLE PumpCurveType ( PumpCurveTypeID INTEGER PRIMARY KEY AUTO_INCREMENT, pump_curve_type VARCHAR(32), "
    "diameter_trim DOUBLE, diameter_trim_unit VARCHAR(32), diameter_speed INTEGER, diameter_speed_unit VARCHAR(32), "
    "diameter_trim_id VARCHAR(32), speed_speed INTEGER, speed_speed_unit VARCHAR(32), speed_diameter DOUBLE, "
    "speed_diameter_unit VARCHAR(32), speed_trim_id VARCHAR(32), label_label VARCHAR(64), label_speed INTEGER, "
    "label_speed_unit VARCHAR(64), label_trim_id VARCHAR(64), npsh_npsh DOUBLE, npsh_npsh_unit VARCHAR(32), "
    "npsh_speed INTEGER, npsh_speed_unit VARCHAR(32), npsh_trim_id VARCHAR(32), airpressure_airpressure DOUBLE, "
    "airpressure_airpressure_unit VARCHAR(32), airpressure_trim_id VARCHAR(32) )";

// Divides by 60 because the quantity is held per second: 1800 rpm goes in as 30. Unlike the
// whole-number constructor arguments used elsewhere here, this lets a test pass a fraction of a
// revolution.
speed_quantity rpm(double value)
{
    return speed_quantity::from_value(value / 60.0);
}

// Gives each test an empty PumpCurveType table. Tests that only build or read a row in memory use
// plain TEST and skip the database.
class CurveTypes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dropping comes first because a second creation keeps the rows already there; without it
        // the counts below would include rows saved by an earlier test.
        drop_custom_print_tables();
        create_pump_curve_type_table(dsn());
    }
};

// Passes only if the call throws Expected, or a type derived from it, with exactly this text. An
// exception of another type is not caught here and reaches the test framework, which reports it as
// a failure of the test.
template <class Expected, class Call>
void expect_failure(Call call, const std::string& text)
{
    try {
        call();
        ADD_FAILURE() << "no failure, expected: " << text;
    } catch (const Expected& e) {
        EXPECT_EQ(std::string(e.what()), text);
    }
}

} // namespace

TEST(CurveTypeStatement, TwentyFourColumnsWithTheLabelTextsWider)
{
    EXPECT_EQ(pump_curve_type_create_statement(), golden_curve_types_create);
}

TEST_F(CurveTypes, TableIsCreatedOnSqliteOnce)
{
    EXPECT_EQ(stored_schema("PUMPCURVETYPE"), as_sent_to_sqlite(golden_curve_types_create));
    // The row is saved before the second creation, so the count of 1 shows that creating again
    // neither fails nor replaces the table. The shared pointer is a temporary that lives until the
    // end of this statement, long enough for the raw pointer passed to the save.
    save_curve_type(dsn(), std::make_shared<LabelCurveType>("A", 1800, false, "").get());
    create_pump_curve_type_table(dsn());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PumpCurveType"), "1");
}

TEST_F(CurveTypes, ADiameterCurveFillsOnlyItsOwnColumns)
{
    // Length unit 4 is stored as the text "in", and the whole speed 1750 with false for Hz becomes
    // 1750 and "rpm".
    const DiameterCurveType curve(UnitValue<LENGTH>(4, 9.5), 1750, false, "T2");
    const auto key = save_curve_type(dsn(), &curve);
    EXPECT_GT(key, 0);
    // Only the name and the five diameter fields are filled and compared; the query further down
    // covers columns of the other kinds.
    pump_curve_type_row expected;
    expected.pump_curve_type = "DiameterCurveType";
    expected.diameter_trim = 9.5;
    expected.diameter_trim_unit = "in";
    expected.diameter_speed = 1750;
    expected.diameter_speed_unit = "rpm";
    expected.diameter_trim_id = "T2";
    const auto row = load_pump_curve_type_row(dsn(), key);
    EXPECT_EQ(std::tie(row.pump_curve_type, row.diameter_trim, row.diameter_trim_unit, row.diameter_speed,
                       row.diameter_speed_unit, row.diameter_trim_id),
              std::tie(expected.pump_curve_type, expected.diameter_trim, expected.diameter_trim_unit,
                       expected.diameter_speed, expected.diameter_speed_unit, expected.diameter_trim_id));
    // The other kinds' columns hold empty texts and zeros, never NULL.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PumpCurveType WHERE speed_speed = 0 AND speed_speed_unit = '' AND "
                     "speed_diameter = 0 AND label_label = '' AND npsh_npsh = 0 AND npsh_npsh_unit = '' AND "
                     "airpressure_airpressure = 0 AND airpressure_trim_id = ''"),
              "1");
}

TEST(CurveTypeRows, SpeedsAreRoundedHalfUpAndHzIsOnlyALabel)
{
    // 1799.5 is the edge case and goes up to 1800, while 1799.4 goes down to 1799. The Hz flag
    // changes only the unit text: 3550 rpm shown as Hz is still stored as 3550, not divided by 60.
    const struct {
        double rpm;
        bool hz;
        int stored;
        const char* unit;
    } cases[] = {{1799.6, false, 1800, "rpm"}, {1799.4, false, 1799, "rpm"}, {1799.5, true, 1800, "Hz"},
                 {3550, true, 3550, "Hz"}};
    for (const auto& c : cases) {
        const DiameterCurveType diameter(UnitValue<LENGTH>(4, 10), rpm(c.rpm), c.hz, "");
        // The label curve starts at speed 0 and gets its fractional speed through set_speed(),
        // whereas the diameter curve takes the quantity in its constructor. Both ways must lead to
        // the same stored number and unit.
        LabelCurveType label("L", 0, c.hz, "");
        label.set_speed(rpm(c.rpm));
        const auto d = make_pump_curve_type_row(&diameter);
        const auto l = make_pump_curve_type_row(&label);
        EXPECT_EQ(d.diameter_speed, c.stored) << c.rpm;
        EXPECT_EQ(d.diameter_speed_unit, c.unit) << c.rpm;
        EXPECT_EQ(l.label_speed, c.stored) << c.rpm;
        EXPECT_EQ(l.label_speed_unit, c.unit) << c.rpm;
    }
}

TEST(CurveTypeRows, OnlyHzSpelledExactlyReadsAsHz)
{
    // The comparison is case-sensitive, so "hz", "HZ" and an empty unit all read as rpm. The speed
    // is 1500 rpm for each spelling, because the unit never scales the number.
    for (const char* unit : {"Hz", "hz", "HZ", "rpm", ""}) {
        pump_curve_type_row row;
        row.pump_curve_type = "SpeedCurveType";
        row.speed_speed = 1500;
        row.speed_speed_unit = unit;
        row.speed_diameter = 250;
        row.speed_diameter_unit = "mm";
        const auto basis = std::dynamic_pointer_cast<SpeedCurveType>(load_curve_type(row));
        // Stops here if the row gave another kind of curve, since the cast is then null and the
        // next lines would dereference it.
        ASSERT_TRUE(basis);
        EXPECT_EQ(basis->get_display_speed_as_hz(), std::string(unit) == "Hz") << unit;
        EXPECT_EQ(basis->rpm(), 1500u);
    }
}

TEST_F(CurveTypes, EveryKindComesBackFromItsRow)
{
    // The NPSH kind is left out because loading it by key alone is refused, as the next test
    // shows. The three air pressures differ in unit: 2, 10 and 11 are stored as "bar", "in Fluid"
    // and "mm Fluid".
    const std::shared_ptr<curve_basis> curves[] = {
        std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(3, 254), 2900, true, "D-1"),
        std::make_shared<SpeedCurveType>(1450, UnitValue<LENGTH>(4, 8.25), false, "S-1"),
        std::make_shared<LabelCurveType>("High head", 3500, false, "L-1"),
        std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(2, 6.5), "A-1"),
        std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(10, 120), ""),
        std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(11, 3000), ""),
    };
    for (const auto& curve : curves) {
        const auto key = save_curve_type(dsn(), curve.get());
        const auto back = load_curve_type(dsn(), key);
        ASSERT_TRUE(back);
        EXPECT_TRUE(back->equals(*curve)) << curve->type_code() << " " << key;
        // The exact class is checked apart from the values, so a curve rebuilt as another class is
        // noticed whatever equals() compares.
        EXPECT_EQ(typeid(*back), typeid(*curve));
    }
    // A fluid column is named as one; a diameter never is.
    EXPECT_EQ(scalar("SELECT group_concat(airpressure_airpressure_unit, '|') FROM PumpCurveType WHERE "
                     "pump_curve_type = 'AirPressureCurveType'"),
              "bar|in Fluid|mm Fluid");
    EXPECT_EQ(scalar("SELECT diameter_trim_unit FROM PumpCurveType WHERE pump_curve_type = 'DiameterCurveType'"),
              "mm");
    // Saves the 120 "in Fluid" curve again under a new key. The unit must come back as number 10
    // from its text, and the value must stay 120 without being converted.
    const auto pressure = std::dynamic_pointer_cast<AirPressureCurveType>(
        load_curve_type(dsn(), save_curve_type(dsn(), curves[4].get())));
    ASSERT_TRUE(pressure);
    EXPECT_EQ(pressure->get_air_pressure().unit(), 10);
    EXPECT_EQ(pressure->get_air_pressure().value(), 120);
}

TEST_F(CurveTypes, NpshRowsLoadOnlyIntoAnExistingCurve)
{
    const NPSHCurveType curve(UnitValue<NPSH>(8, 12.5), 1780, true, "N-1");
    const auto key = save_curve_type(dsn(), &curve);
    // Without a target the loader would have to build the NPSH curve itself, which it refuses; the
    // row is there all the same, and the overload with a target reads it below.
    expect_failure<custom_print_error>([&] { load_curve_type(dsn(), key); },
                                       "Loading NPSH curves from the database is not supported at this time.");
    // Every starting value differs from the stored one (unit 0 against 8, 1 against 12.5, speed 0
    // against 1780), so each check below shows that the load has set that field.
    NPSHCurveType target(UnitValue<NPSH>(0, 1), 0, false, "");
    load_curve_type(dsn(), key, target);
    EXPECT_EQ(target.get_NPSHa().unit(), 8);
    EXPECT_EQ(target.get_NPSHa().value(), 12.5);
    EXPECT_EQ(target.rpm(), 1780u);
    EXPECT_TRUE(target.get_display_speed_as_hz());
    EXPECT_EQ(target.get_trim_id(), "N-1");
}

TEST_F(CurveTypes, LoadingIntoAnExistingCurveSetsEveryField)
{
    const SpeedCurveType stored(1180, UnitValue<LENGTH>(4, 11), true, "X");
    const auto key = save_curve_type(dsn(), &stored);
    // All fields differ from the stored curve, including the length unit, so a field the load left
    // alone would show. The Hz flag and trim id are also checked on their own, which keeps the
    // test independent of whether equals() looks at them.
    SpeedCurveType target(3600, UnitValue<LENGTH>(3, 200), false, "old");
    load_curve_type(dsn(), key, target);
    EXPECT_TRUE(target.equals(stored));
    EXPECT_TRUE(target.get_display_speed_as_hz());
    EXPECT_EQ(target.get_trim_id(), "X");
}

TEST_F(CurveTypes, RefusalsNameWhatWasWrong)
{
    expect_failure<custom_print_error>([] { save_curve_type(dsn(), nullptr); },
                                       "save_curve_type(): Unknown PumpCurveType");
    // The null curve is refused before anything is inserted, so no half-filled row remains.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PumpCurveType"), "0");

    const auto key = save_curve_type(dsn(), std::make_shared<SpeedCurveType>(1450, UnitValue<LENGTH>(4, 8), false, "")
                                                 .get());
    // The message names the kind found in the row, with its full namespace, and not the kind of
    // the target that was passed in.
    DiameterCurveType wrong;
    expect_failure<custom_print_error>(
        [&] { load_curve_type(dsn(), key, wrong); },
        "load_curve_type(): attempt to load tdr::pump_catalog::calcs::SpeedCurveType into wrong CurveType.");

    pump_curve_type_row unknown;
    // Kinds are matched with their case, so the lower-case name is unknown. Both overloads give
    // the same message, and the one with a target fails on the name before it compares kinds.
    unknown.pump_curve_type = "diametercurvetype";
    expect_failure<custom_print_error>([&] { load_curve_type(unknown); },
                                       "load_curve_type(): could not recognize pump curve type: diametercurvetype");
    expect_failure<custom_print_error>([&] { load_curve_type(unknown, wrong); },
                                       "load_curve_type(): could not recognize pump curve type: diametercurvetype");
    // Only one row has been saved in this test, so a key 100 higher has none; that is reported
    // with an error type of its own.
    EXPECT_THROW(load_curve_type(dsn(), key + 100), no_row_error);
}

} // namespace pump_curve_type_table_test

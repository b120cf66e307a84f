/*
 * Pins down how a set of pump selection criteria is stored as one row of criteria_state and
 * rebuilt from it. The fixture gives each database test a fresh table; a test then builds criteria
 * with the helpers, writes them, and uses the returned key either to look at the raw columns or to
 * read the criteria back. Some tests damage the row with plain SQL between write and read, to fix
 * which defects are tolerated, which are logged and which throw. Column order matters as well as
 * content, because the round trip compares whole rows by position.
 */
#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/serialization/criteria_serializer.h>
#include <tdr/utility/testing/scratch_folder.h>

#include "custom_print_test_support.h"

namespace criteria_serializer_test {

using namespace tdr::pump_catalog::serialization;
using namespace custom_print_test;
using tdr::testing::log_capture;

namespace {

// The expected statement, compared character by character, so the blanks at the ends of the joined
// pieces count. It holds the form with AUTO_INCREMENT; the test on the stored schema passes it
// through as_sent_to_sqlite first. A column added, moved or renamed has to be changed here too,
// and the count of 61 and the positions erased in the round trip test move with it.
const char* const golden_create =
    "CREATE TABLE criteria_state ( id INTEGER PRIMARY KEY AUTO_INCREMENT, DesignPoint_Flow DOUBLE, "
    "DesignPoint_Flow_unit VARCHAR(32), DesignPoint_Head DOUBLE, DesignPoint_Head_unit VARCHAR(32), "
    "SecondaryDesignPoint_Flow DOUBLE, SecondaryDesignPoint_Flow_unit VARCHAR(32), SecondaryDesignPoint_Head DOUBLE, "
    "SecondaryDesignPoint_Head_unit VARCHAR(32), MaxPower DOUBLE, MaxPower_unit VARCHAR(32), MaxSphereSize DOUBLE, "
    "MaxSphereSize_unit VARCHAR(32), MaxTemperature DOUBLE, MaxTemperature_unit VARCHAR(32), MaxSuctionPressure "
    "DOUBLE, MaxSuctionPressure_unit VARCHAR(32), MaxSuctionSpecificSpeed DOUBLE, MaxSuctionSpecificSpeed_unit "
    "VARCHAR(32), MinTrimAsPercentMaxDiameter DOUBLE, MinHeadRisePercentShutoff DOUBLE, POA_AfterBEP DOUBLE, "
    "POA_BeforeBEP DOUBLE, DPtoBEP INTEGER, MotorSizingMethod INTEGER, MotorStandard VARCHAR(32), MotorEnclosure "
    "VARCHAR(32), MotorServiceFactor DOUBLE, NearMissPercent DOUBLE, VFDEfficiencyPercent DOUBLE, NPSHa DOUBLE, "
    "NPSHa_unit VARCHAR(32), NPSHMarginRatio DOUBLE, StaticHead DOUBLE, StaticHead_unit VARCHAR(32), AutoSRC INTEGER, "
    "SealKey VARCHAR(32) NULL, Discharge_CV DOUBLE NULL, Discharge_CV_set BOOL, SuctionPressure DOUBLE NULL, "
    "SuctionPressure_unit VARCHAR(32) NULL, SuctionPressure_set BOOL, SettingDepth DOUBLE NULL, SettingDepth_unit "
    "VARCHAR(32) NULL, SettingDepth_set BOOL, ColumnPipeSchedule VARCHAR(32) NULL, ColumnPipeSize VARCHAR(32) NULL, "
    "LineshaftMaterial VARCHAR(32) NULL, LineshaftDiameter DOUBLE NULL, LineshaftDiameter_unit VARCHAR(32) NULL, "
    "LineshaftDiameter_set BOOL, CasingMaterial VARCHAR(32) NULL, ImpellerMaterial VARCHAR(32) NULL, CalculatePLEV "
    "BOOL, SpeedAdjustedSearch BOOL, DesignPointLoad DOUBLE, MaxWorkingPressure DOUBLE, MaxWorkingPressure_unit "
    "VARCHAR(32) NULL, OverSpeedPercentage INTEGER, ImpellerConstraints INTEGER, MaxPercentOfRunout DOUBLE )";

// A fluid for the criteria that need one: the NPSH available is written from the criteria only
// when they have a fluid.
std::shared_ptr<CFluid> water()
{
    auto fluid = std::make_shared<CFluid>();
    // In a UnitValue the first argument is the index of the unit and the second the number in that
    // unit, so the density is 998.2 in unit 1 of DENSITY, not a value in the default unit 0.
    fluid->SetUserFluidValues("Water", User_Liquid, UnitValue<TEMPERATURE>(0, 68.0), UnitValue<PRESSURE>(0, 14.7),
                              UnitValue<DENSITY>(1, 998.2), UnitValue<VISCOSITY>(0, 1.0), UnitValue<PRESSURE>(0, 0.34),
                              1.0);
    return fluid;
}

// Criteria with no design point and no limits yet. The unit system decides the labels written even
// for absent values: US_UNITS gives "US gpm" and "ft", METRIC_UNITS gives "m\xB3/hr" and "m". The
// fluid may be null, in which case the NPSH available is written as 0.
std::shared_ptr<CPumpSelection> blank_criteria(int system, std::shared_ptr<CFluid> fluid)
{
    auto criteria = std::make_shared<CPumpSelection>();
    criteria->reset(std::move(fluid), std::make_shared<Units>(system), nullptr, 0, 0);
    return criteria;
}

// Every criterion given, several in units other than the user's.
std::shared_ptr<CPumpSelection> full_criteria()
{
    auto c = blank_criteria(US_UNITS, water());
    // The first two numbers are flow and head in the user's units, here 500 US gpm and 120 ft. The
    // 2 is stored as DPtoBEP and the 5 as NearMissPercent.
    c->set_design_point_criteria(500, 120, 2, 5, 0);
    // In column terms: POA_AfterBEP 110, POA_BeforeBEP 70, the secondary design point 300 and 140,
    // MinTrimAsPercentMaxDiameter 80 and MinHeadRisePercentShutoff 10. The numbers differ from one
    // another, so two arguments swapped on the way to the row would show.
    c->set_advanced_criteria(110, 70, 300, 140, 80, 10);
    // The unit indexes reappear as labels in the row: 75 kW, 12 mm, 90 \xB0C, 6 bar of suction
    // pressure and 2000 kPa of working pressure. The two pressures use different units on purpose
    // of the check, so a label taken from the wrong one is noticed. The last number is the suction
    // specific speed, which has no unit index.
    c->set_limits(UnitValue<POWER>(0, 75), UnitValue<LENGTH>(3, 12), UnitValue<TEMPERATURE>(2, 90),
                  UnitValue<PRESSURE>(2, 6), UnitValue<PRESSURE>(1, 2000), 11000);
    c->set_motor_sizing_method(2);
    c->set_motor_standard("NEMA");
    c->set_motor_enclosure("TEFC");
    c->set_motor_service_factor(1.15);
    c->set_vfd_efficiency_percent(97);
    // Unit 9 of HEAD is the metre, although these criteria use US units; the row must say 6.5 with
    // "m". The 1.3 is the margin ratio.
    c->get_npsh_available().set_npsha(UnitValue<HEAD>(9, 6.5), 1.3);
    c->set_static_head(UnitValue<HEAD>(9, 12));
    c->set_auto_system_curve(true);
    c->seal_key = "SK-1";
    c->discharge_cv = 0.8;
    // The optional quantities carry a unit object instead of an index. They stay unset until
    // assigned, and the row records that in a separate _set column beside the value and its label.
    c->suction_pressure = CPumpSelection::pressure_quantity(2.5, tdr::units::bar);
    c->setting_depth = CPumpSelection::length_quantity(12, tdr::units::meters);
    c->column_pipe_schedule = "40";
    c->column_pipe_size = "6";
    c->lineshaft_material = "416 SS";
    c->lineshaft_diameter = CPumpSelection::length_quantity(1.5, tdr::units::in);
    c->casing_material = "Cast iron";
    c->impeller_material = "Bronze";
    c->set_calculate_plev(true);
    c->set_design_point_load(75);
    c->set_speed_adjusted_search(7);
    c->set_overspeed_percentage(10);
    c->set_impeller_constraints(2);
    c->set_max_percent_of_runout(120);
    return c;
}

class CriteriaState : public ::testing::Test {
protected:
    // The drop comes first so that a table left by an earlier test, perhaps altered or with rows
    // in it, cannot leak into this one. Creating an existing table is silent, so without the drop
    // the old rows would simply stay.
    void SetUp() override
    {
        drop_custom_print_tables();
        create_criteria_state_table(dsn());
    }
};

} // namespace

// Needs no database, hence a plain TEST without the fixture.
TEST(CriteriaStateStatement, NamesSixtyOneColumns)
{
    EXPECT_EQ(criteria_state_create_statement(), golden_create);
}

TEST_F(CriteriaState, IsCreatedOnSqliteOnce)
{
    // Asks SQLite itself how many columns it made, which catches a statement that is accepted but
    // understood differently.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM pragma_table_info('criteria_state')"), "61");
    EXPECT_EQ(stored_schema("CRITERIA_STATE"), as_sent_to_sqlite(golden_create));
    // SetUp has already created the table, so this is the second creation; it has to pass without
    // an exception.
    EXPECT_NO_THROW(create_criteria_state_table(dsn()));
}

// Numbers and labels are checked in two queries because the helpers return one type each. No value
// is converted on the way in: 6 bar is stored as 6 beside "bar", not as pascals or psi. Flags read
// as numbers come out as 1.
TEST_F(CriteriaState, StoresEveryNumberAsHeldBesideItsLabel)
{
    const std::int32_t key = write_criteria_state(dsn(), full_criteria());
    EXPECT_EQ(
        row_numbers("criteria_state", key,
                    "DesignPoint_Flow, DesignPoint_Head, SecondaryDesignPoint_Flow, SecondaryDesignPoint_Head, "
                    "MaxPower, MaxSphereSize, MaxTemperature, MaxSuctionPressure, MaxSuctionSpecificSpeed, "
                    "MinTrimAsPercentMaxDiameter, MinHeadRisePercentShutoff, POA_AfterBEP, POA_BeforeBEP, "
                    "DPtoBEP, MotorSizingMethod, MotorServiceFactor, NearMissPercent, VFDEfficiencyPercent, "
                    "NPSHa, NPSHMarginRatio, StaticHead, AutoSRC, Discharge_CV, Discharge_CV_set, "
                    "SuctionPressure, SuctionPressure_set, SettingDepth, SettingDepth_set, LineshaftDiameter, "
                    "LineshaftDiameter_set, CalculatePLEV, SpeedAdjustedSearch, DesignPointLoad, "
                    "MaxWorkingPressure, OverSpeedPercentage, ImpellerConstraints, MaxPercentOfRunout"),
        std::vector<double>({500, 120, 300, 140, 75, 12,  90, 6,  11000, 80,  10, 110, 70, 2,  2,    1.15, 5, 97, 6.5,
                             1.3, 12,  1,   0.8, 1,  2.5, 1,  12, 1,     1.5, 1,  1,   7,  75, 2000, 10,   2, 120}));
    // The degree sign and the C are separate literals because a hex escape takes in every hex
    // digit that follows: "\xB0C" would be one escape, B0C, instead of two characters. The label
    // "Nss" belongs to US units; metric criteria write "S" in that column.
    EXPECT_EQ(row_texts("criteria_state", key,
                        "DesignPoint_Flow_unit, DesignPoint_Head_unit, SecondaryDesignPoint_Flow_unit, "
                        "SecondaryDesignPoint_Head_unit, MaxPower_unit, MaxSphereSize_unit, MaxTemperature_unit, "
                        "MaxSuctionPressure_unit, MaxSuctionSpecificSpeed_unit, MotorStandard, MotorEnclosure, "
                        "NPSHa_unit, StaticHead_unit, SealKey, SuctionPressure_unit, SettingDepth_unit, "
                        "ColumnPipeSchedule, ColumnPipeSize, LineshaftMaterial, LineshaftDiameter_unit, "
                        "CasingMaterial, ImpellerMaterial, MaxWorkingPressure_unit"),
              std::vector<std::string>({"US gpm",
                                        "ft",
                                        "US gpm",
                                        "ft",
                                        "kW",
                                        "mm",
                                        "\xB0"
                                        "C",
                                        "bar",
                                        "Nss",
                                        "NEMA",
                                        "TEFC",
                                        "m",
                                        "m",
                                        "SK-1",
                                        "bar",
                                        "m",
                                        "40",
                                        "6",
                                        "416 SS",
                                        "in",
                                        "Cast iron",
                                        "Bronze",
                                        "kPa"}));
}

TEST_F(CriteriaState, ReadsBackWhatItWrote)
{
    // Two checks complement each other here: comparing the rows covers nearly every column at
    // once, and the getters below cover what a second write cannot show.
    const auto original = full_criteria();
    const std::int32_t key = write_criteria_state(dsn(), original);
    const auto read = read_criteria_state(dsn(), key);

    // Written again, the criteria read back give the same row; without a fluid of their own
    // they cannot say their NPSH available, which they hold.
    const std::int32_t again = write_criteria_state(dsn(), read);
    // A write inserts a new row each time; it does not look for an equal one or overwrite it.
    EXPECT_NE(again, key);
    auto first = row_texts("criteria_state", key, "*");
    auto second = row_texts("criteria_state", again, "*");
    // Must hold before the erasures below, which use fixed positions; ASSERT stops the test rather
    // than letting an erase run past the end.
    ASSERT_EQ(first.size(), 61u);
    ASSERT_EQ(second.size(), 61u);
    // From the highest position down, so that an erasure does not shift the positions still to
    // come. The id differs by design. The three NPSH columns differ because the second write has
    // no fluid to go by: it puts 0 where the first row has 6.5 and 1.3.
    for (std::size_t column : {32u, 31u, 30u, 0u}) { // NPSHMarginRatio, NPSHa_unit, NPSHa, id
        first.erase(first.begin() + long(column));
        second.erase(second.begin() + long(column));
    }
    EXPECT_EQ(first, second);
    // Unit 9 is the metre given in full_criteria, so the unit survives along with the number.
    EXPECT_EQ(read->get_npsh_available().get_npsha().unit(), 9);
    EXPECT_DOUBLE_EQ(read->get_npsh_available().get_npsha().value(), 6.5);
    EXPECT_DOUBLE_EQ(read->get_npsh_available().get_margin_ratio(), 1.3);
    ASSERT_TRUE(read->suction_pressure);
    EXPECT_DOUBLE_EQ(read->suction_pressure->value(), 2.5);
    // The base value proves that the label "bar" was turned back into the right unit and not
    // merely kept as text: 2.5 times 100000 Pa is 250000.
    EXPECT_DOUBLE_EQ(read->suction_pressure->base_value().value(), 250000.0) << "2.5 bar";
    ASSERT_TRUE(read->lineshaft_diameter);
    // 1.5 times 0.0254 m is 0.0381. The tolerance allows for rounding, as these fractions have no
    // exact binary form.
    EXPECT_NEAR(read->lineshaft_diameter->base_value().value(), 0.0381, 1e-12) << "1.5 in";
    EXPECT_EQ(read->get_max_temperature().unit(), 2);
    EXPECT_TRUE(read->get_auto_system_curve());
    EXPECT_EQ(read->get_speed_adjusted_search(), 7);
}

TEST_F(CriteriaState, AbsentValuesAreWrittenAsZeroAndEmpty)
{
    // Both vectors follow the column lists of the queries in the loop, position by position: 17
    // numbers and 9 labels.
    struct Case {
        const char* what;
        std::shared_ptr<CPumpSelection> criteria;
        std::vector<double> numbers;     // design points, NPSHa, margin, service factor, near miss, VFD, optionals
        std::vector<std::string> labels; // design-point labels, Nss label, NPSHa label, optional labels
    };
    // With no fluid, the NPSHa label falls back to the head unit of the system, "ft" here and "m"
    // in the metric cases, while the number is 0.
    auto one_point = blank_criteria(US_UNITS, nullptr);
    one_point->set_design_point_criteria(250, 80, 0, 0, 0);
    auto metric = blank_criteria(METRIC_UNITS, nullptr);
    metric->set_design_point_criteria(50, 30, 0, 0, 0);
    auto metric_with_fluid = blank_criteria(METRIC_UNITS, water());
    // Unit 8 of HEAD is the foot, chosen against the metric system: the row must show 20 with
    // "ft", not the system's "m" and not a converted 6.096.
    metric_with_fluid->get_npsh_available().set_npsha(UnitValue<HEAD>(8, 20), 1.2);
    const Case cases[] = {
        {"no secondary design point, no fluid",
         one_point,
         {250, 80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {"US gpm", "ft", "US gpm", "ft", "Nss", "ft", "", "", ""}},
        {"no design point at all, metric",
         blank_criteria(METRIC_UNITS, nullptr),
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {"m\xB3/hr", "m", "m\xB3/hr", "m", "S", "m", "", "", ""}},
        {"metric with one point",
         metric,
         {50, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {"m\xB3/hr", "m", "m\xB3/hr", "m", "S", "m", "", "", ""}},
        {"a fluid gives the NPSH available in its own unit",
         metric_with_fluid,
         {0, 0, 0, 0, 20, 1.2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {"m\xB3/hr", "m", "m\xB3/hr", "m", "S", "ft", "", "", ""}},
    };
    // The cases share one table, so each row is found by the key its own write returned.
    for (const Case& c : cases) {
        const std::int32_t key = write_criteria_state(dsn(), c.criteria);
        EXPECT_EQ(row_numbers("criteria_state", key,
                              "DesignPoint_Flow, DesignPoint_Head, SecondaryDesignPoint_Flow, "
                              "SecondaryDesignPoint_Head, NPSHa, NPSHMarginRatio, MotorServiceFactor, "
                              "NearMissPercent, VFDEfficiencyPercent, Discharge_CV, Discharge_CV_set, "
                              "SuctionPressure, SuctionPressure_set, SettingDepth, SettingDepth_set, "
                              "LineshaftDiameter, LineshaftDiameter_set"),
                  c.numbers)
            << c.what;
        // An absent design point still gets its unit label, whereas an absent optional quantity
        // gets an empty one.
        EXPECT_EQ(row_texts("criteria_state", key,
                            "DesignPoint_Flow_unit, DesignPoint_Head_unit, SecondaryDesignPoint_Flow_unit, "
                            "SecondaryDesignPoint_Head_unit, MaxSuctionSpecificSpeed_unit, NPSHa_unit, "
                            "SuctionPressure_unit, SettingDepth_unit, LineshaftDiameter_unit"),
                  c.labels)
            << c.what;

        // Service factor, near miss and VFD efficiency have no _set column, so a stored 0 alone
        // has to read back as absent. The optional quantities must come back unset too, not as
        // quantities of 0.
        const auto read = read_criteria_state(dsn(), key);
        EXPECT_FALSE(read->get_near_miss_percent()) << c.what;
        EXPECT_FALSE(read->get_motor_service_factor()) << c.what;
        EXPECT_FALSE(read->get_vfd_efficiency_percent()) << c.what;
        EXPECT_FALSE(read->suction_pressure || read->setting_depth || read->lineshaft_diameter || read->discharge_cv)
            << c.what;
    }
}

TEST_F(CriteriaState, NullOptionalTextsAreAccepted)
{
    const std::int32_t key = write_criteria_state(dsn(), full_criteria());
    // A write puts texts in these columns, so the NULLs are made by hand. The row is otherwise
    // complete, which shows that a NULL does not disturb the columns after it.
    exec("UPDATE criteria_state SET SealKey = NULL, ColumnPipeSchedule = NULL, ColumnPipeSize = NULL, "
         "LineshaftMaterial = NULL, CasingMaterial = NULL, ImpellerMaterial = NULL WHERE id = " +
         std::to_string(key));
    const auto read = read_criteria_state(dsn(), key);
    // Four of the texts come back unset, but the casing material compares equal to an empty text;
    // code using it cannot tell NULL from empty.
    EXPECT_FALSE(read->seal_key || read->column_pipe_schedule || read->column_pipe_size || read->lineshaft_material);
    EXPECT_EQ(read->casing_material, "");
    EXPECT_EQ(read->get_motor_standard(), "NEMA") << "the other columns are read as usual";
}

// Each case blanks the label of one quantity while its _set column stays 1, so the row claims a
// value whose unit is unknown. The reader drops that value and logs it instead of guessing a unit
// or failing the whole read.
TEST_F(CriteriaState, SetValueWithoutLabelIsLoggedAndLeftUnset)
{
    struct Case {
        const char* column;
        const char* logged;
    };
    const Case cases[] = {
        {"SuctionPressure", "SuctionPressure is set but has no unit label."},
        {"SettingDepth", "SettingDepth is set but has no unit label."},
        {"LineshaftDiameter", "LineshaftDiameter is set but has no unit label."},
    };
    for (const Case& c : cases) {
        const std::int32_t key = write_criteria_state(dsn(), full_criteria());
        exec(std::string("UPDATE criteria_state SET ") + c.column + "_unit = '' WHERE id = " + std::to_string(key));
        // Opened after the write and before the read, so that the message found comes from
        // reading.
        log_capture log;
        const auto read = read_criteria_state(dsn(), key);
        EXPECT_TRUE(log.contains(c.logged)) << c.column;
        const std::string column = c.column;
        // Only the quantity named by the case may be missing; the other two must survive the same
        // read.
        EXPECT_EQ(bool(read->suction_pressure), column != "SuctionPressure");
        EXPECT_EQ(bool(read->setting_depth), column != "SettingDepth");
        EXPECT_EQ(bool(read->lineshaft_diameter), column != "LineshaftDiameter");
    }
}

TEST_F(CriteriaState, UnknownLabelOrKeyIsAnError)
{
    // The table is new and holds this one row, so key + 1 is certain to have no row.
    const std::int32_t key = write_criteria_state(dsn(), full_criteria());
    EXPECT_THROW(read_criteria_state(dsn(), key + 1), no_row_error);
    // A label that is present but names no power unit throws, unlike the blank label of an
    // optional quantity, which is only logged.
    exec("UPDATE criteria_state SET MaxPower_unit = 'furlongs' WHERE id = " + std::to_string(key));
    EXPECT_THROW(read_criteria_state(dsn(), key), custom_print_error);
}

TEST_F(CriteriaState, RefusedInsertIsAnError)
{
    // Takes away the table that SetUp made, so the INSERT itself is refused. The failure must
    // reach the caller as an exception, not as a key that points to no row.
    exec("DROP TABLE criteria_state");
    EXPECT_THROW(write_criteria_state(dsn(), full_criteria()), dtl::DBException);
}

} // namespace criteria_serializer_test

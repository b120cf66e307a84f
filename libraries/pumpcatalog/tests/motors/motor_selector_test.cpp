/*
 * Checks how motor selectors behave once they are given a pump and its hydraulics. Keyed and list
 * selectors become ready after both have been recorded, and the keyed one also needs a motor key
 * from the pump. The fire-pump selector reads the required power from the pump's table and takes
 * the smallest listed power that carries it, allowing for the service factor. The last test covers
 * what the fire-pump factory compares, clones and stores.
 */
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/motors/motor_selector.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/pump.h>

#include "../archive_helpers.h"

#include <boost/serialization/shared_ptr.hpp>
#include <gtest/gtest.h>

namespace motor_selector_test {

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::motors;

namespace {

Motor row_motor(const char* row)
{
    return parse_motor_line(row, "NEMA", "TEFC");
}

const char* const row_10 = "10\t7.5\t1800\t215T\t89.8\t90.3\t89.5\t81.7";
const char* const row_15 = "15\t11.2\t1800\t254T\t91\t91.2\t90.6\t85";

// K1 has two motors and K2 one, so the size of the resulting list tells which key was used. There
// is no design point, as these tests check readiness and lists, not sizing.
keyed_motor_selector_factory keyed_factory()
{
    keyed_motor_selector_factory::motor_map_type map{{"K1", row_motor(row_10)}, {"K1", row_motor(row_15)},
                                                     {"K2", row_motor(row_15)}};
    return keyed_motor_selector_factory(map, size_to_design_point, boost::none, UnitValue<HEAD>(), 1,
                                        catalog::catalog_flags(), true, false, 1.0);
}

CPump pump_with_key(const std::string& key)
{
    CPump pump;
    pump.motor_key = key;
    // 20 x 746 = 14920, which is 20 hp expressed in watts.
    pump.props.max_motor_power_hp = power_quantity::from_value(20 * 746.0);
    return pump;
}

// The non-overloading power of a one-stage fire pump: 11.5 hp up to 100 psi, 11.6 hp up to
// 120 psi.
NOLPowerTable fire_pump_table(double low_hp = 11.5, double high_hp = 11.6)
{
    // Rows are keyed by head in psi, and the whole table belongs to a pump of one stage. Each key
    // is the upper limit of its row.
    NOLPowerTable::rows_type rows;
    rows.emplace(100.0, UnitValue<POWER>(1, low_hp));
    rows.emplace(120.0, UnitValue<POWER>(1, high_hp));
    return NOLPowerTable(1, rows);
}

// The flow is the same 500 in all cases, so the head alone decides which row is used.
boost::optional<search::design_point> head_psi(double psi)
{
    return search::design_point(UnitValue<FLOW>(0, 500), UnitValue<HEAD>(0, psi));
}

// A fire-pump selector made by its factory and given a pump and its configuration.
boost::optional<Motor> fire_pump_choice(const std::vector<double>& power_list, double service_factor,
                                        const boost::optional<search::design_point>& design_point,
                                        const NOLPowerTable& table, bool no_motor_sizing = false)
{
    fire_pump_motor_selector_factory factory(service_factor);
    factory.set_power_list(power_list);
    factory.set_design_point(design_point);
    const auto selector = factory.make_selector();
    CPump pump;
    pump.nol_power_table = table;
    pumps::pump_flags flags;
    flags.no_motor_sizing = no_motor_sizing;
    pump.set_pump_flags(flags);
    // The pump goes first and the hydraulics after it. Table and flags must be set on the pump
    // before this call, because the selector gets them from here.
    pump.accept(*selector);
    selector->record_hydraulics(pump, configuration::options(), calcs::configured_hydraulics());
    return selector->selected_motor();
}

} // namespace

// Makes a new selector for each key, so nothing recorded for one pump carries over to the next.
TEST(KeyedMotorSelector, TakesTheMotorsOfThePumpsKey)
{
    struct Case {
        const char* key;
        bool ready;
        int motors; // -1: no list
    };
    // An unknown key, K9, still makes the selector ready but with an empty list. An empty key
    // never makes it ready, and then there is no list at all.
    const Case cases[] = {{"K1", true, 2}, {"K2", true, 1}, {"K9", true, 0}, {"", false, -1}};
    for (const auto& c : cases) {
        const auto selector = keyed_factory().make_selector();
        auto& keyed_selector = dynamic_cast<keyed_motor_selector&>(*selector);
        CPump pump = pump_with_key(c.key);
        pump.accept(*selector);
        EXPECT_FALSE(keyed_selector.is_ready()) << c.key; // no hydraulics yet
        calcs::configured_hydraulics hydraulics;
        hydraulics.accept(*selector);
        EXPECT_EQ(keyed_selector.is_ready(), c.ready) << c.key;
        const auto list = selector->motor_list();
        EXPECT_EQ(list ? static_cast<int>(list->size()) : -1, c.motors) << c.key;
        // Motors under the same key must come out in the order in which they were put into the
        // map.
        if (c.motors == 2) {
            EXPECT_EQ(list->motor_at(0), row_motor(row_10));
            EXPECT_EQ(list->motor_at(1), row_motor(row_15));
        }
    }
}

// Records the hydraulics before the pump, the reverse of the keyed test, so readiness must not
// depend on the order. The pump's empty key does not matter to this selector.
TEST(MotorListSelector, IsReadyOnceThePumpAndItsHydraulicsAreRecorded)
{
    const CMotorList motors = *make_motor_list({Motor(), row_motor(row_10)});
    motor_list_selector_factory factory(motors, size_to_design_point, boost::none, UnitValue<HEAD>(), 1,
                                        catalog::catalog_flags(), true, false, 1.0);
    const auto selector = factory.make_selector();
    auto& list_selector = dynamic_cast<dynamic_motor_selector&>(*selector);
    calcs::configured_hydraulics hydraulics;
    hydraulics.accept(*selector);
    EXPECT_FALSE(list_selector.is_ready());
    CPump pump = pump_with_key("");
    pump.accept(*selector);
    EXPECT_TRUE(list_selector.is_ready());
    EXPECT_TRUE(selector->motor_list() == motors);
}

TEST(FirePumpMotorSelector, TakesTheSmallestListedPowerThatCarriesTheLoad)
{
    // Left unsorted so that taking the first power that fits would give 20 and fail.
    const std::vector<double> powers = {20, 10, 15};
    struct Case {
        std::vector<double> powers;
        double service_factor;
        boost::optional<search::design_point> design_point;
        NOLPowerTable table;
        double hp; // 0: no motor
    };
    // At 110 psi the 120 row applies: 10 x 1.15 = 11.5 is short of 11.6, while 15 x 1.15 = 17.25
    // carries it. A load of 20.00005 still passes for 20 because the excess of 0.00005 is below
    // 0.0001, but 20.001 is 0.001 over and leaves no motor.
    const Case cases[] = {
        {powers, 1.15, head_psi(100), fire_pump_table(), 10},  // 10 x 1.15 = 11.5 within 1e-4
        {powers, 1.15, head_psi(110), fire_pump_table(), 15},  // between keys: the larger key's 11.6 hp
        {powers, 1.15, head_psi(130), fire_pump_table(), 0},   // above every key
        {powers, 1.15, boost::none, fire_pump_table(), 15},    // without a design point: the largest key
        {powers, 1.0, head_psi(90), fire_pump_table(20.00005), 20},
        {powers, 1.0, head_psi(90), fire_pump_table(20.001), 0},
        {{}, 1.0, head_psi(90), fire_pump_table(), 0},
        {powers, 1.15, head_psi(100), NOLPowerTable(), 0}, // no rows for one stage
    };
    for (const auto& c : cases) {
        const auto chosen = fire_pump_choice(c.powers, c.service_factor, c.design_point, c.table);
        EXPECT_EQ(chosen ? chosen->get_hp() : 0.0, c.hp) << c.service_factor;
    }
    // The first case again, which gives 10 hp; with no_motor_sizing set on the pump no motor is
    // chosen.
    EXPECT_FALSE(fire_pump_choice(powers, 1.15, head_psi(100), fire_pump_table(), true));
}

TEST(FirePumpMotorSelector, ListsOneMotorPerPowerInTheCatalogsOrder)
{
    // The powers are given in descending order and the list must keep it, even though the choice
    // of a motor goes by size. The list is available before any pump is recorded.
    fire_pump_motor_selector_factory factory(std::vector<double>{20, 10}, 1.0);
    const auto list = factory.make_selector()->motor_list();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    const Motor first = list->motor_at(0);
    EXPECT_EQ(first.get_hp(), 20.0);
    EXPECT_NEAR(first.get_kW(), 14.92, 1e-9);  // 20 hp of 746 W
    EXPECT_EQ(first.get_frame(), "NA");
    EXPECT_EQ(first.get_standard(), "NA");
    EXPECT_EQ(first.get_speed(), 0u);
    EXPECT_EQ(list->standard(), "NA");
    // Without losses: input equals output at every load.
    for (const auto& point : first.get_motor_curve()) EXPECT_DOUBLE_EQ(point.input.value(), point.output.value());
    EXPECT_EQ(list->motor_at(1).get_hp(), 10.0);
}

TEST(FirePumpMotorSelectorFactory, OnlyTheServiceFactorIsComparedAndStored)
{
    // a has powers and a design point and b has neither, yet they are equal because both use 1.15.
    // c has the same powers as a and differs through its factor of 1.0.
    fire_pump_motor_selector_factory a(std::vector<double>{10, 15}, 1.15);
    a.set_design_point(head_psi(100));
    const fire_pump_motor_selector_factory b(1.15);
    const fire_pump_motor_selector_factory c(std::vector<double>{10, 15}, 1.0);
    EXPECT_TRUE(a.equals(b));
    EXPECT_FALSE(a.equals(c));
    EXPECT_FALSE(a.equals(keyed_factory()));
    EXPECT_FALSE(a.motors_empty());
    EXPECT_TRUE(b.motors_empty());
    // A clone keeps the powers and the design point. Since equals ignores both, they have to be
    // checked one by one.
    const auto copy = std::static_pointer_cast<fire_pump_motor_selector_factory>(a.clone());
    EXPECT_EQ(copy->power_list(), a.power_list());
    EXPECT_TRUE(copy->design_point());

    // Held as a base pointer so that the archive writes the class name and can restore the
    // concrete type.
    const std::shared_ptr<motor_selector_factory> stored = a.clone();
    const std::string xml = pumpcatalog_test::to_xml(stored, "factory");
    EXPECT_NE(xml.find("class_name=\"tdr::pump_catalog::motors::fire_pump_motor_selector_factory\" tracking_level=\"1\" "
                       "version=\"1\""),
              std::string::npos);
    // Both formats bring back just the service factor. Powers and design point must be set again
    // after loading, before the factory can offer a motor.
    for (const auto& loaded : {pumpcatalog_test::xml_round_trip(stored), pumpcatalog_test::text_round_trip(stored)}) {
        const auto& f = dynamic_cast<const fire_pump_motor_selector_factory&>(*loaded);
        EXPECT_EQ(f.service_factor(), 1.15);
        EXPECT_TRUE(f.power_list().empty());
        EXPECT_FALSE(f.design_point());
    }
}

} // namespace motor_selector_test

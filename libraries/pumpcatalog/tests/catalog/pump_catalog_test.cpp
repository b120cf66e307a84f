/*
 * Checks the catalog in memory: queries over its pumps, the choice and binding of motor selector
 * factories, equality, and the texts it gives out. Small builders make pumps that each have one
 * trait, such as a motor that slips or a fire pump's data, and the tests add them to a catalog
 * step by step. The factory tests depend on the order of their steps, because one catalog is
 * changed between the checks to show which source of motors wins. The text tests mostly run tables
 * of cases through one lookup or formatter.
 */
#include "test_curves.h"

#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pump_kinds.h>

#include <boost/optional/optional_io.hpp>
#include <boost/uuid/string_generator.hpp>

#include <gtest/gtest.h>

#include <sstream>

namespace pump_catalog_test {

using namespace pumpcatalog_test;
using tdr::pump_catalog::CPump;
using tdr::pump_catalog::CPumpCatalog;
namespace motors = tdr::pump_catalog::motors;

namespace {

// Gives a pump with a synchronous speed but no curves, which is enough for the speed and type
// queries. The rpm is divided by 60 because speeds are held per second.
std::shared_ptr<CPump> pump_at(double synch_rpm, const char* type = "ANSI")
{
    auto pump = std::make_shared<CPump>();
    pumps::catalog_speeds speeds;
    speeds.synch = si<speed_quantity>(synch_rpm / 60.0);
    pump->set_curves(std::make_shared<pumps::diameter_curve_container>(speeds));
    pump->props.mfg_type = type;
    return pump;
}

// Its curve is based on an air pressure and its container has no synchronous speed.
std::shared_ptr<CPump> air_pump()
{
    auto pump = std::make_shared<tdr::pump_catalog::AODD_Pump>();
    auto container = std::make_shared<pumps::air_pressure_curve_container>();
    pump_hydraulics h;
    performance_curve c(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 60.0), ""), 0, {});
    c.push_back(point(0.0, 50.0));
    h.Curves.push_back(c);
    container->set_hydraulics(h);
    pump->set_curves(container);
    return pump;
}

// A pump counts as a fire pump only with both a power table and a rated flow, so both are set
// here.
std::shared_ptr<CPump> fire_pump()
{
    auto pump = pump_at(1750);
    pump->nol_power_table.insert(1, {{100.0, UnitValue<POWER>(1, 12.5)}});
    pump->props.rated_flow = Q(0.03);
    return pump;
}

std::shared_ptr<CPump> slip_pump()
{
    auto pump = pump_at(1750);
    // The flags are changed in a copy and take effect only once they are handed back to the pump.
    auto flags = pump->get_pump_flags();
    flags.motor_slip = true;
    pump->set_pump_flags(flags);
    return pump;
}

// Two standards with motors, one empty list, and a default list for each unit system.
std::shared_ptr<const CMotorTable> motor_table()
{
    std::istringstream text(built_in_motor_table_text());
    auto table = std::make_shared<CMotorTable>();
    // An EXPECT is needed here, since the ASSERT macros return without a value and so can't stand
    // in a function that returns one. A result of 0 means the text was parsed.
    EXPECT_EQ(table->parse(text), 0);
    return table;
}

CPumpCatalog::units_ptr units(int system) { return std::make_shared<Units>(system); }

// Fixes the arguments that don't matter to the choice, so the tests vary only the standard, the
// enclosure and the unit system. The last argument, 1.15, is the service factor that the tests
// look for in the result.
CPumpCatalog::factory_ptr factory_of(const CPumpCatalog& c, const std::string& standard, const std::string& enclosure,
                                     int system = US_UNITS)
{
    return c.make_motor_selector_factory(standard, enclosure, units(system), motors::size_to_design_point,
                                         boost::none, UnitValue<HEAD>(8, 10.0), true, false, 1.15);
}

} // namespace

TEST(PumpCatalog, ANewCatalogIsEmptyAndGivesNoFactory)
{
    const CPumpCatalog c;
    EXPECT_TRUE(c.get_pump_types().empty());
    EXPECT_TRUE(c.get_speeds().empty());
    EXPECT_FALSE(c.has_air_pressure_pumps() || c.has_mfg_motor_lists() || c.has_motor_slip_pumps() ||
                 c.has_fire_pumps());
    // These are the values of a catalog that was never read from an archive. Loading sets the
    // format to 2 and the version to the stored one, which starts at 0, so -1 can't be mistaken
    // for it.
    EXPECT_EQ(c.get_file_format(), 1);
    EXPECT_EQ(c.get_archive_version(), -1);
    EXPECT_TRUE(c.system_resistance_curve_available());
    EXPECT_FALSE(c.system_resistance_curve_default());
    // With neither pumps nor a motor table there is nothing to choose from, and the answer is a
    // null pointer and not an exception.
    EXPECT_EQ(factory_of(c, "", ""), nullptr);
    EXPECT_EQ(c.get_default_motor_list(true), nullptr);
    EXPECT_EQ(c.get_pump(0), nullptr);
}

TEST(PumpCatalog, TypesAndSpeedsAreDistinctAndAscending)
{
    CPumpCatalog c;
    auto no_speed = std::make_shared<CPump>();
    no_speed->set_curves(std::make_shared<pumps::air_pressure_curve_container>());
    // Speeds and types are out of order, and one pump is like another, so both sorting and the
    // removal of repeats are needed to get the expected lists.
    c.pumps = {pump_at(3550, "Split case"), pump_at(1750, "ANSI"), no_speed, pump_at(1750, "ANSI")};
    // Setting the type after the pump was added still works, because the catalog holds a pointer
    // to the same pump.
    no_speed->props.mfg_type = "AODD";
    EXPECT_EQ(c.get_pump_types(), (std::vector<std::string>{"ANSI", "AODD", "Split case"}));
    // The pump without a synchronous speed appears as 9999 and so sorts last.
    EXPECT_EQ(c.get_speeds(), (std::vector<std::uint16_t>{1750, 3550, 9999}));
    EXPECT_EQ(c.get_pump(3), c.pumps[3]);
    // One past the last pump: an index out of range gives null.
    EXPECT_EQ(c.get_pump(4), nullptr);
    EXPECT_EQ(c.index_of(*c.pumps[2]), boost::optional<std::size_t>(2));
    EXPECT_EQ(c.index_of(CPump(*c.pumps[2])), boost::none) << "found by identity, not by value";
}

TEST(PumpCatalog, PumpTestsLookForTheirKindOfPump)
{
    CPumpCatalog c;
    // Pumps are added one at a time. Each query is seen to be false before the pump that turns it
    // true goes in, so no other pump can be the cause.
    c.pumps = {pump_at(1750)};
    auto rated_only = pump_at(1750);
    rated_only->props.rated_flow = Q(0.03);
    c.pumps.push_back(rated_only);
    EXPECT_FALSE(c.has_fire_pumps()) << "a rated flow without a power table";
    c.pumps.push_back(fire_pump());
    EXPECT_TRUE(c.has_fire_pumps());
    EXPECT_FALSE(c.has_air_pressure_pumps());
    c.pumps.push_back(air_pump());
    EXPECT_TRUE(c.has_air_pressure_pumps());
    EXPECT_FALSE(c.has_motor_slip_pumps());
    c.pumps.push_back(slip_pump());
    EXPECT_TRUE(c.has_motor_slip_pumps());
    EXPECT_FALSE(c.has_mfg_motor_lists());
    // An empty list is enough: the query asks whether a pump has a list, not whether there are
    // motors in it.
    c.pumps[0]->set_mfg_motor_list(std::make_shared<CMotorList>());
    EXPECT_TRUE(c.has_mfg_motor_lists());
}

TEST(PumpCatalog, FindsPumpsByIdAndNolPowerBySpeed)
{
    CPumpCatalog c;
    c.pumps = {pump_at(1750), pump_at(3550)};
    const auto id = boost::uuids::string_generator()("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    c.pumps[1]->set_id(id);
    EXPECT_EQ(c.find_pump(id), c.pumps[1]);
    // Text ids are parsed, so the case of the digits doesn't matter. Empty text finds nothing, but
    // text that isn't an id throws, as the last call shows.
    EXPECT_EQ(c.find_pump("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"), c.pumps[1]);
    EXPECT_EQ(c.find_pump(std::string()), nullptr);
    EXPECT_EQ(c.find_pump(boost::uuids::string_generator()("11111111-2222-3333-4444-555555555555")), nullptr);
    EXPECT_THROW(c.find_pump(std::string("pump 7")), std::runtime_error);

    c.maximum_nol_power_map[1750.5] = P(20000.0);
    // The map is keyed by the exact speed. 1750.0 doesn't pick up the entry for 1750.5, and no
    // nearest speed is tried.
    EXPECT_FALSE(c.get_maximum_nol_power(1750.0));
    EXPECT_DOUBLE_EQ(c.get_maximum_nol_power(1750.5)->value(), 20000.0);
}

TEST(PumpCatalog, ChoosesTheMotorSelectorFactory)
{
    CPumpCatalog c;
    // The table stays set almost to the end of the test, so each other factory that comes out has
    // won over it.
    c.set_motor_table(motor_table());
    c.pumps = {fire_pump()};
    c.set_motor_map({{"TEFC-1800", Motor(1750, 10.0, 7.5, "215T", 1.15, "NEMA", "TEFC", 40.0)}});
    auto keyed = std::dynamic_pointer_cast<motors::keyed_motor_selector_factory>(factory_of(c, "", ""));
    ASSERT_NE(keyed, nullptr) << "a motor map wins over fire pumps and the motor table";
    EXPECT_EQ(keyed->motor_map().size(), 1u);
    // US units appear in the settings as 1 and metric units as 2.
    EXPECT_EQ(keyed->settings().unit_system, 1);
    EXPECT_DOUBLE_EQ(keyed->settings().service_factor, 1.15);

    // The motor map is still set at this point, so a single pump whose motor slips overrides even
    // the strongest source.
    c.pumps.push_back(slip_pump());
    EXPECT_EQ(factory_of(c, "", ""), nullptr) << "pumps whose motor slips";

    c.pumps = {fire_pump()};
    // With the map emptied and the slipping pump gone, the fire pump decides. The power list set
    // next is handed on to its factory.
    c.set_motor_map({});
    c.set_motor_power_list({10.0, 15.0});
    auto fire = std::dynamic_pointer_cast<motors::fire_pump_motor_selector_factory>(factory_of(c, "", ""));
    ASSERT_NE(fire, nullptr) << "fire pumps win over the motor table";
    EXPECT_EQ(fire->power_list(), (std::vector<double>{10.0, 15.0}));
    EXPECT_DOUBLE_EQ(fire->service_factor(), 1.15);

    // An ordinary pump leaves only the motor table as a source.
    c.pumps = {pump_at(1750)};
    c.set_motor_map({});
    auto list = std::dynamic_pointer_cast<motors::motor_list_selector_factory>(factory_of(c, "none", "none", METRIC_UNITS));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->settings().unit_system, 2);
    EXPECT_EQ(list->motors(), *c.get_default_motor_list(false)) << "an unknown list falls back to the metric default";

    // A pump with its own motor list changes the kind of factory, although the table is still
    // there. The standard and the enclosure are passed on as given.
    c.pumps[0]->set_mfg_motor_list(c.get_default_motor_list(true));
    auto mfg = std::dynamic_pointer_cast<motors::mfg_motor_list_selector_factory>(factory_of(c, "Std X", "Encl Y"));
    ASSERT_NE(mfg, nullptr);
    EXPECT_EQ(mfg->standard(), "Std X");
    EXPECT_EQ(mfg->enclosure(), "Encl Y");

    c.set_motor_table(nullptr);
    // Without a motor table there is no factory, even though the pump still has its own list.
    EXPECT_EQ(factory_of(c, "", ""), nullptr);
}

TEST(PumpCatalog, MotorListsFallBackToTheDefaultOfTheUnitSystem)
{
    CPumpCatalog c;
    const auto table = motor_table();
    c.set_motor_table(table);
    // Indexing with at makes an empty table fail here with an exception.
    const auto first = table->lists().at(0);
    EXPECT_EQ(c.find_motor_list(first->standard(), first->enclosure()), first);
    // A list that exists but has no motors counts as not found and gives way to the default, so
    // the expected value depends on the size of the first list.
    EXPECT_EQ(c.motor_list_for(first->standard(), first->enclosure(), true), first->size() ? first : table->default_list(true));
    EXPECT_EQ(c.motor_list_for("none", "none", units(US_UNITS)), table->default_list(true));
    EXPECT_EQ(c.motor_list_for("none", "none", units(METRIC_UNITS)), table->default_list(false));

    // A null list is allowed and means the default list of the given unit system, here the metric
    // one.
    const auto by_list = c.motor_selector_for(nullptr, units(METRIC_UNITS), 1, boost::none, UnitValue<HEAD>(), true,
                                              false, 1.0);
    auto list = std::dynamic_pointer_cast<motors::motor_list_selector_factory>(by_list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->motors(), *table->default_list(false));
}

TEST(PumpCatalog, BindsAStoredFactoryToItsMotors)
{
    CPumpCatalog c;
    const auto table = motor_table();
    c.set_motor_table(table);
    // A new factory has no motors or design point of its own yet. The update has to supply both,
    // along with the unit system.
    motors::motor_list_selector_factory list;
    const search::design_point duty(UnitValue<FLOW>(0, 100.0), UnitValue<HEAD>(8, 50.0));
    c.update_motor_selector_factory(list, duty, units(METRIC_UNITS));
    EXPECT_EQ(list.settings().unit_system, 2);
    ASSERT_TRUE(list.settings().design_point);
    EXPECT_EQ(list.motors(), *table->default_list(false));

    motors::fire_pump_motor_selector_factory fire(1.25);
    c.set_motor_power_list({20.0});
    // A fire pump factory takes the catalog's power list instead of a motor list, and the design
    // point as well.
    c.update_motor_selector_factory(fire, duty, units(US_UNITS));
    EXPECT_EQ(fire.power_list(), (std::vector<double>{20.0}));
    EXPECT_TRUE(fire.design_point());

    // The motor's standard and enclosure match no list, so the US default list is bound to the
    // factory. The design point may be left out.
    motors::fixed_motor_selector_factory fixed(Motor(1750, 10.0, 7.5, "215T", 1.15, "none", "none", 40.0));
    c.update_motor_selector_factory(fixed, boost::none, units(US_UNITS));
    EXPECT_TRUE(fixed.equals(motors::fixed_motor_selector_factory(
        Motor(1750, 10.0, 7.5, "215T", 1.15, "none", "none", 40.0), *table->default_list(true))));
}

TEST(PumpCatalog, EqualityIgnoresWhereAndHowTheCatalogWasRead)
{
    CPumpCatalog a, b;
    a.pumps = {pump_at(1750)};
    b.pumps = {pump_at(1750)};
    // Only b gets a path, a file format and an archive version, and the two catalogs must still be
    // equal.
    b.catalog_path = "C:/Catalogs/x.pmp";
    b.file_format = 2;
    b.archive_version = 9;
    EXPECT_EQ(a, b);
    b.pumps[0]->props.size = "2x3";
    EXPECT_NE(a, b);
    // Sharing the pump makes the catalogs equal again, so the motor table set next is the only
    // difference left.
    b.pumps[0] = a.pumps[0];
    b.set_motor_table(motor_table());
    EXPECT_NE(a, b);
    // This table is parsed anew and is a different object from b's, so the two can only be equal
    // by their contents.
    a.set_motor_table(motor_table());
    EXPECT_EQ(a, b) << "motor tables compare by value";
}

TEST(PumpCatalogTexts, ResultAliasesJoinWithTabs)
{
    CPumpCatalog c;
    // Each alias exists in one language only, so the cases below also show what happens when a
    // language has none.
    c.result_aliases_resource_map.set("en", "curve", "Pump Curve");
    c.result_aliases_resource_map.set("de", "Speed", "Drehzahl");
    struct Case { const char* keys; const char* language; const char* aliases; };
    // "Speed" has no English alias and stays as the key itself. "Curve" has no German one and
    // falls back to the English text. Empty parts between, before or after the tabs are dropped,
    // so no double tab reaches the result.
    const Case cases[] = {{"Curve\tSpeed", "en", "Pump Curve\tSpeed"},
                          {"Curve\t\tSpeed", "en", "Pump Curve\tSpeed"},
                          {"\tCurve\t", "en", "Pump Curve"},
                          {"", "en", ""},
                          {"Curve\tSpeed", "de", "Pump Curve\tDrehzahl"}};
    for (const auto& k : cases) EXPECT_EQ(c.get_result_aliases(k.keys, k.language), k.aliases) << k.keys;
    EXPECT_EQ(c.get_result_alias("CURVE"), "Pump Curve");
    EXPECT_EQ(c.get_result_alias("Flow", "fallback"), "fallback");

    c.pump_type_notes_resource_map.set("ANSI", "Chemical duty");
    EXPECT_EQ(c.get_pump_type_note("ANSI"), "Chemical duty");
    // Type notes are looked up with their case, unlike the result aliases above.
    EXPECT_EQ(c.get_pump_type_note("ansi"), "");
    // Pump notes are stored under the number written as text, and negative numbers are valid keys.
    c.pump_notes_resource_map.set("fr", "-3", "Note trois");
    EXPECT_EQ(c.get_pump_note("fr", -3), "Note trois");
    EXPECT_EQ(c.get_pump_note_entry(-3).get("fr"), "Note trois");
    c.power_settings_resource_map.set("Magnet", "on");
    EXPECT_EQ(c.get_power_settings(), (CPumpCatalog::text_table{{"Magnet", "on"}}));
}

TEST(PumpCatalogTexts, CustomHeaderUsesLinesOneToSix)
{
    CPumpCatalog c;
    for (const char* line : {"a", "b", "", "c", "", "", "d", "e"}) c.print_data.header_lines.emplace_back("", line);
    EXPECT_EQ(c.get_custom_header_text(), "b\nc\nd");
    EXPECT_EQ(c.get_header_line(10, "x"), "x");
    EXPECT_EQ(c.get_header_line(3, "x"), "c");
    c.print_data.header_lines[1].second.clear();
    EXPECT_EQ(c.get_custom_header_text(), "");
}

TEST(PumpCatalogTexts, CatalogNameAndLogos)
{
    CPumpCatalog c;
    struct Case { const char* file; const char* name; };
    // The folder is removed with either kind of slash, and the .PMP ending goes with it. An inner
    // ".old" stays, a dot in a folder name plays no part, and ".." and the empty name are returned
    // as they are.
    const Case cases[] = {{"C:\\Catalogs\\ABC.PMP", "ABC"}, {"ABC.old.PMP", "ABC.old"}, {"ABC", "ABC"},
                          {"dir/sub.d/ABC", "ABC"}, {"..", ".."}, {"", ""}};
    for (const auto& k : cases) {
        c.file_name = k.file;
        EXPECT_EQ(c.get_catalog_name(), k.name) << k.file;
    }
    EXPECT_TRUE(c.get_logo_paths().empty());
    c.logos["Path"] = {1, 2};
    c.logos["Print"] = {3};
    EXPECT_EQ(c.get_logo_paths(), (CPumpCatalog::byte_vector{1, 2}));
    EXPECT_EQ(c.get_logo_paths("Print"), (CPumpCatalog::byte_vector{3}));
    // A name without a logo of its own falls back to the one under "Path", the same one that a
    // call without a name gives.
    EXPECT_EQ(c.get_logo_paths("Screen"), (CPumpCatalog::byte_vector{1, 2}));
}

TEST(PumpCatalogTexts, SpeedsInHertzOrRpm)
{
    CPumpCatalog c;
    EXPECT_EQ(c.format_speed_value(1750), "1750");
    EXPECT_EQ(c.speed_unit_text(nullptr), "rpm");
    c.flags.set_speed_as_hz(true);
    struct Case { int rpm; const char* text; };
    // Divided by 60 and rounded to at most two decimals: 1800 gives 30 with no trailing zeros,
    // 1750 gives 29.1666... and so 29.17, and 500 gives 8.333... and so 8.33.
    const Case cases[] = {{1800, "30"}, {1750, "29.17"}, {500, "8.33"}};
    for (const auto& k : cases) EXPECT_EQ(c.format_speed_value(k.rpm), k.text) << k.rpm;
    // A speed quantity is already in revolutions per second, yet it must give the same text as
    // 1750 rpm does.
    EXPECT_EQ(c.format_speed(si<speed_quantity>(1750.0 / 60.0)), "29.17");
    EXPECT_EQ(c.speed_unit_text(nullptr), "Hz");
}

TEST(PumpCatalogTexts, SpeedUnitTextsOfTheLanguage)
{
    // English rpm and Hz; German U/min and Hertz.
    CLanguage english, german;
    // Both objects load the same table, and they differ only once the German one is switched to
    // its language below. A failed load ends the test, since the expected texts come from that
    // file.
    for (CLanguage* l : {&english, &german})
        ASSERT_TRUE(l->LoadTableFrom(std::string(VORTANO_TEST_DATA) + "/curves/speed_units.dat"));
    german.SetLanguage(7, 1);
    struct Case {
        const CLanguage* language;
        bool hz;
        const char* text;
    };
    // Without a language object the built-in texts are used. They are the same as the English
    // ones, so only the German cases show that the table is really consulted.
    const Case cases[] = {{nullptr, false, "rpm"}, {nullptr, true, "Hz"},       {&english, false, "rpm"},
                          {&english, true, "Hz"},  {&german, false, "U/min"}, {&german, true, "Hertz"}};
    for (const auto& k : cases) {
        // Names the case in a failure message. The check for null is needed because two of the
        // cases have no language.
        const std::string which = std::string(k.language ? k.language->GetCurrentLanguageName() : "none") +
                                  (k.hz ? " Hz" : " rpm");
        // The free function and the catalog's own method must give the same label. The first gets
        // the unit as an argument, the second takes it from the catalog's flag.
        EXPECT_EQ(tdr::pump_catalog::calcs::get_speed_unit_label(k.hz, k.language), k.text) << which;
        CPumpCatalog c;
        c.flags.set_speed_as_hz(k.hz);
        EXPECT_EQ(c.speed_unit_text(k.language), k.text) << which;
    }
}

} // namespace pump_catalog_test

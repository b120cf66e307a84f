// Speeds, construction limits, the low-NPSH first stage and the catalog properties of a result.

#include "result_fixtures.h"

#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/selection_list/pump_fields.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace pump_fields_test {

using namespace result_fixtures;
using tdr::pump_catalog::configuration::low_npsh_multi_stage_options;

namespace {

// This text is parsed as the key of the pump's links, stored as the guid in the option set and
// expected back in low_npsh_pump_id, so it must stay a well-formed UUID with lower-case hex
// digits; string_generator throws on anything else.
const char low_npsh_id[] = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";

// Stored lengths are metres: in(12) gives 12 * 0.0254 = 0.3048, which the fields turn back into 12
// in or 304.8 mm.
length_quantity in(double inches) { return si<length_quantity>(inches * 0.0254); }

// These are looked up with count(), since a set whose pump cannot be found leaves the names out
// altogether rather than showing them as "---".
const std::vector<std::string> low_npsh_fields = {
    "low_npsh_pump_id",          "low_npsh_diameter",         "low_npsh_thrust_k_factor",
    "low_npsh_casing_material_name", "low_npsh_casing_material_factor", "low_npsh_impeller_material_name",
    "low_npsh_impeller_material_factor"};

// Pairs the material with its correction factor, the form the option set takes for both the casing
// and the impeller.
configuration::material_choice material(const char* name, double factor)
{
    // One name fills the three texts of the material, so the expected text is the same whichever
    // of them the field shows.
    return std::make_pair(materials::material{name, name, name}, materials::correction_factors{factor});
}

// The pump configured on its 10 in curve, its option set replaced by a low-NPSH set that names
// the low-NPSH pump; the pump holds that pump when `low` is given.
configured_pump low_npsh_configuration(CPump& pump, const std::shared_ptr<CPump>& low, bool impeller_curve = true)
{
    // A null `low` leaves the links alone, while the option set below still names the id. That
    // makes the case of a set whose pump cannot be found.
    if (low) pump.low_npsh_pumps[boost::uuids::string_generator()(low_npsh_id)] = low;
    // The pump is configured with the ordinary options first and the option set is swapped
    // afterwards, so the hydraulics are those of the plain 10 in configuration and only the
    // options speak of a low-NPSH stage.
    configured_pump cp = configure_on(pump);
    auto o = std::make_shared<low_npsh_multi_stage_options>();
    o->fluid = water();
    // Two added stages on top of the first make the 3 expected in the "stages" field.
    o->number_of_add_stages = 2;
    o->low_npsh_pump_guid = low_npsh_id;
    // Without this curve the pointer stays null, and the diameter field then has to come out as
    // "---" with a log message. With it the field shows 9.5.
    if (impeller_curve) o->low_npsh_impeller_curve = std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 9.5), 1750u, false, "");
    o->low_npsh_casing_material = material("Ductile iron", 1.0);
    o->low_npsh_impeller_material = material("Bronze", 0.97);
    // The new set takes the place of the one configure_on made, so whatever the walk needs from
    // the options, such as the fluid, has to be set on it again above.
    cp.hydraulics.options = o;
    return cp;
}

// Runs the speed group alone into a fresh map, so a test can change the pump between calls and
// compare texts without the rest of the walk. The low-NPSH pump is handed in directly here; null
// stands for a pump without such a stage.
field_map speed_fields(const CPump& pump, const configured_pump& cp, bool us, bool hz,
                       const std::shared_ptr<const CPump>& low = nullptr)
{
    field_map f;
    map_field_collector<field_map> sink(f);
    catalog::catalog_flags flags;
    flags.set_speed_as_hz(hz);
    // The criteria are a temporary that lives to the end of this statement, so nothing collected
    // may refer to them afterwards; the map keeps its own strings.
    collect_speed_fields(pump, cp, *criteria(200, 40, us), sink, flags, low);
    return f;
}

// The counterpart of speed_fields for the construction limits. It takes no flags, as the unit
// system of the criteria is what decides between inches and millimetres.
field_map construction_fields(const CPump& pump, const configured_pump& cp, bool us,
                              const std::shared_ptr<const CPump>& low = nullptr)
{
    field_map f;
    map_field_collector<field_map> sink(f);
    collect_construction_fields(pump, cp, *criteria(200, 40, us), sink, low);
    return f;
}

} // namespace

TEST(PumpFields, CurveSpeedOnlyForPumpsRunningAtOneSpeed)
{
    auto pump = diameter_pump();
    // Configured once, before the modes change: the loop below alters the pump alone, so the
    // different results must come from the pump's circulator mode.
    const auto cp = configure_on(*pump);
    // 1750 rpm is 29.1667 Hz, written with four digits.
    const struct {
        std::int32_t mode;
        const char* rpm;
        const char* hz;
    } cases[] = {{CPump::no_circulator, "1750", "29.17"},
                 {CPump::constant_pressure, "---", "---"},
                 {CPump::proportional_pressure, "---", "---"},
                 {CPump::fixed_speed, "1750", "29.17"}};
    // A circulator that follows a constant or proportional pressure has no one speed to show, so
    // the field is missing in rpm and in hertz alike, while a fixed-speed one shows its curve
    // speed like an ordinary pump.
    for (const auto& c : cases) {
        pump->circulator_mode = c.mode;
        EXPECT_EQ(speed_fields(*pump, cp, true, false).at("speed"), c.rpm) << c.mode;
        EXPECT_EQ(speed_fields(*pump, cp, true, true).at("speed"), c.hz) << c.mode;
    }
}

TEST(PumpFields, SpeedRangeInRpmAndInHertz)
{
    auto pump = diameter_pump();
    // The range comes from the slowest and fastest catalog speeds, 900 and 3600, and the test
    // speed of 1750 is shown on its own.
    set_speeds(*pump, speeds_rpm(3600, 1750, 900, 3600));
    const auto cp = configure_on(*pump);
    auto f = speed_fields(*pump, cp, true, false);
    EXPECT_EQ(f.at("min_speed"), "900");
    EXPECT_EQ(f.at("max_speed"), "3600");
    EXPECT_EQ(f.at("test_speed"), "1750");

    // Both pumps of a low-NPSH set must be able to run: the narrower range.
    auto low = diameter_pump();
    // The set starts at the higher minimum and ends at the lower maximum: the larger of 900 and
    // 1200 is 1200, the smaller of 3600 and 1800 is 1800. Each limit comes from the low-NPSH pump
    // here.
    set_speeds(*low, speeds_rpm(1800, 1750, 1200, 1800));
    f = speed_fields(*pump, cp, true, false, low);
    EXPECT_EQ(f.at("min_speed"), "1200");
    EXPECT_EQ(f.at("max_speed"), "1800");

    // Hertz as the catalog gives them; four digits from 10 Hz up, three below.
    pumps::catalog_speeds hz;
    // Below 10 Hz three digits are kept, so 9.876 becomes 9.88.
    hz.min = speed_quantity::from_value(9.876);
    // Four digits would allow 29.50; the trailing zero is dropped.
    hz.max = speed_quantity::from_value(29.5);
    // The new speeds replace the whole earlier set, so the test speed of 1750 does not linger and
    // its field must turn to "---".
    set_speeds(*pump, hz);
    f = speed_fields(*pump, cp, true, true);
    EXPECT_EQ(f.at("min_speed"), "9.88");
    EXPECT_EQ(f.at("max_speed"), "29.5");
    EXPECT_EQ(f.at("test_speed"), "---");
    // Without speeds the rpm fields are missing too.
    set_speeds(*pump, pumps::catalog_speeds());
    f = speed_fields(*pump, cp, true, false);
    for (const char* n : {"min_speed", "max_speed", "test_speed"}) EXPECT_EQ(f.at(n), "---") << n;
}

TEST(PumpFields, SpecificSpeedsInTheSelectionsUnitSystem)
{
    // A new pump has no specific speeds, and the first check expects the missing marker for that,
    // not a zero.
    auto pump = diameter_pump();
    const auto cp = configure_on(*pump);
    EXPECT_EQ(speed_fields(*pump, cp, true, false).at("PumpSpecificSpeed"), "---");
    // Stored in US units; metric is the value over the conversion.
    pump->pump_specific_speed = pumps::specific_speed(2000, 2.0, 0);
    // The value 2.0 is the conversion, chosen round so that metric texts can be read off: 2000 / 2
    // = 1000 and 8000 / 2 = 4000.
    pump->suction_specific_speed = pumps::specific_speed(8000, 2.0, 0);
    EXPECT_EQ(speed_fields(*pump, cp, true, false).at("PumpSpecificSpeed"), "2000");
    EXPECT_EQ(speed_fields(*pump, cp, false, false).at("PumpSpecificSpeed"), "1000");
    EXPECT_EQ(speed_fields(*pump, cp, true, false).at("SuctionSpecificSpeed"), "8000");
    // The first stage takes the suction: the low-NPSH pump's value wins where it has one.
    auto low = diameter_pump();
    // The low-NPSH pump has no value yet, so the pump's own 8000 must stay rather than give way to
    // "---".
    EXPECT_EQ(speed_fields(*pump, cp, true, false, low).at("SuctionSpecificSpeed"), "8000");
    low->suction_specific_speed = pumps::specific_speed(12000, 2.0, 0);
    // 12000 / 2 = 6000. The pump's own value would show 4000 here, so the text tells which pump it
    // was taken from.
    EXPECT_EQ(speed_fields(*pump, cp, false, false, low).at("SuctionSpecificSpeed"), "6000");
}

TEST(PumpFields, ConstructionLimitsInUsAndMetricUnits)
{
    auto pump = diameter_pump();
    const auto cp = configure_on(*pump);
    // Limits that were never set are missing in both unit systems, which shows that no unit
    // conversion turns an absent value into a zero.
    for (bool us : {true, false})
        for (const char* n : {"thrust_k_factor", "sphere", "max_lateral", "BowlSize"})
            EXPECT_EQ(construction_fields(*pump, cp, us).at(n), "---") << n;

    // 5 lbf/ft is 72.97 N/m, 7.44 kgf/m; 12 in is 304.8 mm.
    pump->props.thrust_factor = si<thrust_factor_quantity>(5 * 4.4482216152605 / 0.3048);
    // 1.5 in is 38.1 mm and 0.25 in is 6.35 mm, both short enough to show unrounded.
    pump->props.sphere_size = in(1.5);
    pump->props.max_lateral = in(0.25);
    // 304.8 mm shows as 305, because a single bowl size is written with three digits. The pair of
    // sizes for a low-NPSH set keeps 304.8.
    pump->props.bowl_size = in(12);
    const struct {
        const char* field;
        const char *us, *metric;
    } cases[] = {{"thrust_k_factor", "5", "7.44"}, {"sphere", "1.5", "38.1"}, {"max_lateral", "0.25", "6.35"},
                 {"BowlSize", "12", "305"}};
    // The configuration is older than the limits, which are set on the pump afterwards, so the
    // collector has to read them from the pump at the time of the call.
    for (const auto& c : cases) {
        EXPECT_EQ(construction_fields(*pump, cp, true).at(c.field), c.us) << c.field;
        EXPECT_EQ(construction_fields(*pump, cp, false).at(c.field), c.metric) << c.field;
    }
    // A stored zero is no limit.
    pump->props.sphere_size = in(0);
    EXPECT_EQ(construction_fields(*pump, cp, true).at("sphere"), "---");
}

TEST(PumpFields, LowNpshStageNarrowsTheLimitsAndNamesItsBowl)
{
    auto pump = diameter_pump();
    auto low = diameter_pump();
    // A solid must pass both stages, so the smaller of 1.5 and 1.25 counts.
    pump->props.sphere_size = in(1.5);
    low->props.sphere_size = in(1.25);
    pump->props.bowl_size = in(12);
    low->props.bowl_size = in(10);
    pump->props.max_lateral = in(0.25);
    // Built once for the whole test. Later changes to either pump's bowl still show, since both
    // pumps are passed to construction_fields again on each call.
    const auto cp = low_npsh_configuration(*pump, low);

    auto f = construction_fields(*pump, cp, true, low);
    // Sphere sizes merge into one limit, whereas bowl sizes are both named, the low-NPSH stage
    // first as it is the first stage.
    EXPECT_EQ(f.at("sphere"), "1.25");
    EXPECT_EQ(f.at("BowlSize"), "10 / 12");
    // The low-NPSH pump without one leaves the pump's own.
    EXPECT_EQ(f.at("max_lateral"), "0.25");
    // 10 in is 254 mm and 12 in is 304.8 mm; the unit system applies to both halves of the pair.
    EXPECT_EQ(construction_fields(*pump, cp, false, low).at("BowlSize"), "254 / 304.8");
    // With one bowl known, the text is that size alone, without the slash or a marker for the
    // other.
    low->props.bowl_size.reset();
    EXPECT_EQ(construction_fields(*pump, cp, true, low).at("BowlSize"), "12");
    // Only the low-NPSH pump's bowl is known.
    low->props.bowl_size = in(10);
    pump->props.bowl_size.reset();
    EXPECT_EQ(construction_fields(*pump, cp, true, low).at("BowlSize"), "10");
}

TEST(PumpFields, LowNpshStageFieldsFromItsPumpAndOptionSet)
{
    auto pump = diameter_pump();
    auto low = diameter_pump();
    // The pump's own id must match the key it is linked under, as the id field is compared with
    // the same text.
    low->set_id(boost::uuids::string_generator()(low_npsh_id));
    // 2 lbf/ft expressed in N/m, so the US field gives back 2.
    low->props.thrust_factor = si<thrust_factor_quantity>(2 * 4.4482216152605 / 0.3048);
    const auto cp = low_npsh_configuration(*pump, low);

    // Through the whole walk, which finds the low-NPSH pump in the pump's links.
    const auto f = fields_of(*pump, cp, *criteria(200, 40));
    EXPECT_EQ(f.at("low_npsh_pump_id"), low_npsh_id);
    EXPECT_EQ(f.at("low_npsh_diameter"), "9.5");
    EXPECT_EQ(f.at("low_npsh_thrust_k_factor"), "2");
    EXPECT_EQ(f.at("low_npsh_casing_material_name"), "Ductile iron");
    EXPECT_EQ(f.at("low_npsh_casing_material_factor"), "1");
    EXPECT_EQ(f.at("low_npsh_impeller_material_name"), "Bronze");
    EXPECT_EQ(f.at("low_npsh_impeller_material_factor"), "0.97");
    // Two added stages and the first one.
    EXPECT_EQ(f.at("stages"), "3");

    // A set whose low-NPSH pump the catalog does not hold writes none of the seven.
    auto alone = diameter_pump();
    // The link list of this pump stays empty, so the option set's id leads nowhere.
    const auto unlinked = fields_of(*alone, low_npsh_configuration(*alone, nullptr), *criteria(200, 40));
    for (const auto& n : low_npsh_fields) EXPECT_EQ(unlinked.count(n), 0u) << n;
    // The walk goes on past the stage it could not find and still writes the ordinary fields.
    EXPECT_EQ(unlinked.at("Size"), alone->props.size);

    // Without its impeller curve the diameter is missing, logged, and the other fields stay.
    tdr::testing::log_capture log;
    auto other = diameter_pump();
    // The arguments are complete before fields_of starts, so the link that low_npsh_configuration
    // puts on `other` is in place when the walk looks for it. The `false` leaves the impeller
    // curve out.
    const auto no_curve = fields_of(*other, low_npsh_configuration(*other, low, false), *criteria(200, 40));
    EXPECT_EQ(no_curve.at("low_npsh_diameter"), "---");
    EXPECT_EQ(no_curve.at("low_npsh_impeller_material_name"), "Bronze");
    EXPECT_EQ(no_curve.at("low_npsh_pump_id"), low_npsh_id);
    EXPECT_TRUE(log.contains("no impeller curve")) << log.text();
}

TEST(PumpFields, EveryPropertyInUsAndMetricUnits)
{
    auto pump = diameter_pump();
    // The pump is captured by reference, so every call reads the properties as they are at that
    // moment: unset at first, then filled, then emptied again.
    auto fields = [&](bool us) {
        field_map f;
        map_field_collector<field_map> sink(f);
        collect_property_fields(*pump, sink, *criteria(200, 40, us)->get_units());
        return f;
    };
    // Fields that carry a unit in their name show the same number in both systems, as with 0.1 m,
    // which is 100 in suction_diameter_mm either way. The others follow the selection: 373.15 K is
    // 212 °F or 100 °C, and 7460 W is 10 hp or 7.46 kW.
    const struct {
        const char* field;
        // Setters are kept in the table so that the pump can first be checked with nothing set.
        std::function<void(PumpProperties&)> set;
        const char *us, *metric;
    } cases[] = {
        // 2 in² is 1290.32 mm².
        {"eye_area", [](PumpProperties& p) { p.eye_area = si<area_quantity>(2 * 0.0254 * 0.0254); }, "2", "1290"},
        // Horsepower of 746 W.
        {"PowerLimit", [](PumpProperties& p) { p.power_limit = si<power_quantity>(7460); }, "10", "7.46"},
        {"temperature_limit", [](PumpProperties& p) { p.max_temperature = si<temperature_quantity>(373.15); }, "212", "100"},
        // 150 psi is 1034.2 kPa.
        {"pressure_limit", [](PumpProperties& p) { p.max_pressure = si<pressure_quantity>(150 * 6894.757293168); }, "150",
         "1034"},
        {"suction_diameter_mm", [](PumpProperties& p) { p.suction_diameter_metric = si<length_quantity>(0.1); }, "100", "100"},
        {"discharge_diameter_mm", [](PumpProperties& p) { p.discharge_diameter_metric = si<length_quantity>(0.08); }, "80",
         "80"},
        {"suction_diameter_in", [](PumpProperties& p) { p.suction_diameter_us = in(4); }, "4", "4"},
        {"discharge_diameter_in", [](PumpProperties& p) { p.discharge_diameter_us = in(3); }, "3", "3"},
        {"rated_shaft_power_hp", [](PumpProperties& p) { p.rated_shaft_power_hp = si<power_quantity>(7.5 * 746); }, "7.5",
         "7.5"},
        {"rated_shaft_power_kw", [](PumpProperties& p) { p.rated_shaft_power_kw = si<power_quantity>(5500); }, "5.5", "5.5"},
        {"number_of_poles", [](PumpProperties& p) { p.number_of_poles = 4; }, "4", "4"},
        {"impeller_material", [](PumpProperties& p) { p.impeller_material = std::string("Bronze"); }, "Bronze", "Bronze"},
        {"energy_index_constant_load", [](PumpProperties& p) { p.energy_index_constant_load = 0.45; }, "0.45", "0.45"},
        {"energy_rating_constant_load", [](PumpProperties& p) { p.energy_rating_constant_load = 3; }, "3", "3"},
        {"energy_index_variable_load", [](PumpProperties& p) { p.energy_index_variable_load = 0.38; }, "0.38", "0.38"},
        {"energy_rating_variable_load", [](PumpProperties& p) { p.energy_rating_variable_load = 12.5; }, "12.5", "12.5"},
    };
    for (bool us : {true, false}) {
        const auto none = fields(us);
        // Ties the table to the collector: a property field added or dropped there changes the
        // size, and the table must follow.
        EXPECT_EQ(none.size(), std::size(cases));
        for (const auto& c : cases) EXPECT_EQ(none.at(c.field), "---") << c.field;
    }
    // All properties are set together before reading, so a field that showed its neighbour's value
    // would differ from its own row.
    for (const auto& c : cases) c.set(pump->props);
    const auto us = fields(true), metric = fields(false);
    for (const auto& c : cases) {
        EXPECT_EQ(us.at(c.field), c.us) << c.field;
        EXPECT_EQ(metric.at(c.field), c.metric) << c.field;
    }

    // Zero poles, an empty material text and a stored zero are no values.
    pump->props.number_of_poles = 0;
    pump->props.impeller_material = std::string();
    // Taken as a real temperature, 0 K would show as about -460 °F or -273 °C; the marker must
    // appear instead.
    pump->props.max_temperature = si<temperature_quantity>(0);
    for (bool system : {true, false}) {
        const auto f = fields(system);
        for (const char* n : {"number_of_poles", "impeller_material", "temperature_limit"}) EXPECT_EQ(f.at(n), "---") << n;
    }
}

TEST(PumpFields, TheWalkWritesThemAfterTheSynchronousSpeedAndBeforeTheCustomFields)
{
    auto pump = diameter_pump();
    // The custom field bears the name of a computed one on purpose, to bring about two writes of
    // the same name.
    pump->custom_fields = {{"BowlSize", "by the catalog"}};
    pump->props.bowl_size = in(12);
    // A map would hold one text per name; the recording sink keeps both BowlSize writes and their
    // order.
    recording_sink sink;
    collect_fields(*pump, configure_on(*pump), *criteria(200, 40), sink, {}, false);
    std::vector<std::string> names;
    for (const auto& c : sink.calls) names.push_back(c.first);
    // Gives the first place a name was written, which for BowlSize is the computed value and not
    // the later custom one.
    const auto at = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    // Neighbouring groups are compared pairwise, so together the checks fix the order: synchronous
    // speed, speeds, construction limits, properties, then specific energy.
    EXPECT_LT(at("synch_speed"), at("speed"));
    EXPECT_LT(at("SuctionSpecificSpeed"), at("thrust_k_factor"));
    EXPECT_LT(at("BowlSize"), at("eye_area"));
    EXPECT_LT(at("energy_rating_variable_load"), at("specific_energy"));
    // The catalog's custom field replaces the computed one.
    EXPECT_EQ(sink.texts_of("BowlSize"), (std::vector<std::string>{"12", "by the catalog"}));
}

} // namespace pump_fields_test

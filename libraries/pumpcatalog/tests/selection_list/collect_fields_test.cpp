/*
 * Runs collect_fields on pumps built in memory or taken from the demo catalog, and checks the
 * names, texts and order of the fields that reach the sink. Most tests build a pump, configure it
 * with configure_on, make a selection with criteria and read the result as a map through
 * fields_of. Tests that need the order or repeated writes hand a recording_sink to collect_fields
 * directly, since a map keeps one text per name. A value that cannot be had is written as "---",
 * which is not the same as a field left unwritten, so the tests check the two cases differently.
 */
#include "result_fixtures.h"
#include "../../samples/demo_catalog.h"

#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace collect_fields_test {

using namespace result_fixtures;

namespace {

// SI factors, so that a flow in gpm and a head in ft give watts before the division to hp. With
// 746 W to the hp, not the mechanical 745.7, results differ by 0.04 %, well inside the tolerances
// used below.
constexpr double rho = 998.2, g = 9.80665, m3s_per_gpm = 6.30901964e-5, m_per_ft = 0.3048, w_per_hp = 746.0;

// The shaft power of a point of the published curves in hp: water power over efficiency.
double shaft_hp(double gpm, double ft, double efficiency)
{
    // For 200 gpm at 50 ft and 50 %: 0.012618 m³/s against 15.24 m is 1882 W of water power, 3765
    // W at the shaft, 5.05 hp. The efficiency is in percent and must not be zero.
    return rho * g * gpm * m3s_per_gpm * ft * m_per_ft / (efficiency / 100.0) / w_per_hp;
}

// The fields that are all "---" together when the configuration has no motor.
const std::vector<std::string> motor_fields = {"MotorPower",  "motorpower_hp",  "motorpower_kw",  "Frame",
                                               "motor_speed", "motor_standard", "motor_enclosure"};

} // namespace

// Pins the order of the groups, which matters because a later write of the same name replaces an
// earlier one in a map. The pump gets a motor, a custom field and the part-load calculation so
// that the optional groups are written too.
TEST(ResultFields, TheWalkWritesItsGroupsInTheirOrder)
{
    auto pump = diameter_pump();
    pump->custom_fields = {{"zz_note", "custom"}};
    const auto cp = configure_on(*pump, 0, motor_at_90());
    auto s = criteria(200, 40);
    s->set_calculate_plev(true);
    recording_sink sink;
    collect_fields(*pump, cp, *s, sink, {}, true);

    // A sample of names from the walk, in order of first appearance. Other fields may come between
    // two neighbours, so a new field does not break the test unless it changes this order.
    const std::vector<std::string> order = {
        "head",          "percent_runout", "total_thrust",   "BestEfficiency",    "BEP_head",
        "runout_head",   "runout_total_thrust", "shutoff_head", "shutoff_total_thrust", "head_at_design",
        "impeller_diameter", "FLAGCOUNT",  "Type",           "Impeller",          "stages",
        "Diameter",      "air_pressure",   "shutoff_dp",     "MotorPower",        "motor_enclosure",
        "max_curve_label", "NOL_power",    "max_rated_pressure", "NOL_test",      "NOL_test_flow",
        "MinFlow",       "CASING_MATERIAL_NAME", "IMPELLER_MATERIAL_FACTOR", "PLEV", "WWE_IPLV",
        "circulator_mode", "synch_speed",  "zz_note",        "specific_energy"};
    std::vector<std::size_t> first_call;
    // The search stops at the first call, so a name written twice, such as shutoff_head, is placed
    // by its first write. The assertion ends the test before an end iterator could be turned into
    // a position.
    for (const auto& name : order) {
        const auto at = std::find_if(sink.calls.begin(), sink.calls.end(), [&](const auto& c) { return c.first == name; });
        ASSERT_NE(at, sink.calls.end()) << name;
        first_call.push_back(static_cast<std::size_t>(at - sink.calls.begin()));
    }
    for (std::size_t i = 1; i < order.size(); ++i) EXPECT_LT(first_call[i - 1], first_call[i]) << order[i];
    // The list compares first writes only; this check also rules out a write after
    // specific_energy, custom fields included.
    EXPECT_EQ(sink.calls.back().first, "specific_energy");

    // Written as the shut-off point of the curve, then again as the explicit shut-off head.
    EXPECT_EQ(sink.texts_of("shutoff_head"), (std::vector<std::string>{"60", "60"}));

    // With the part-load calculation off, PLEV, WWE_IPLV and BEP_head are not written at all,
    // hence count and not "---". head_at_design is still written, but as missing, because
    // fields_of is called here without its last flag.
    s->set_calculate_plev(false);
    const auto without = fields_of(*pump, cp, *s);
    EXPECT_EQ(without.count("PLEV"), 0u);
    EXPECT_EQ(without.count("WWE_IPLV"), 0u);
    EXPECT_EQ(without.count("BEP_head"), 0u);
    EXPECT_EQ(without.at("head_at_design"), "---");
}

TEST(ResultFields, ExplicitShutoffHeadReplacesTheEmptyShutoffPoint)
{
    // The curves start at 50 gpm, so the shut-off group describes an empty point.
    const auto pump = diameter_pump({{10, {{50, 59}, {100, 57}, {200, 50}, {300, 38}, {400, 20}}}});
    recording_sink sink;
    collect_fields(*pump, configure_on(*pump), *criteria(200, 40), sink, {}, false);
    // The empty point writes its head as "0"; the explicit write then gives 59 ft, the head of the
    // curve's first point at 50 gpm. Both texts are visible only because the sink records every
    // call.
    EXPECT_EQ(sink.texts_of("shutoff_head"), (std::vector<std::string>{"0", "59"}));
    EXPECT_EQ(sink.texts_of("shutoff_flow"), std::vector<std::string>{"---"});
    EXPECT_EQ(sink.texts_of("shutoff_dp"), std::vector<std::string>{"25.5"}); // 59 ft of water at 998.2 kg/m³
}

TEST(ResultFields, OperatingPointAndHeadAtDesign)
{
    const auto pump = diameter_pump();
    const auto cp = configure_on(*pump);
    // 200 gpm at 50 ft lies on the 10 in curve, where the efficiency is 50 %.
    const auto f = fields_of(*pump, cp, *criteria(200, 50), true);
    EXPECT_EQ(f.at("flow"), "200");
    EXPECT_EQ(f.at("head"), "50");
    EXPECT_EQ(f.at("efficiency"), "50");
    EXPECT_NEAR(number(f, "power"), shaft_hp(200, 50, 50), 0.01);
    // The duty flow as a share of the runout flow: 200 of 400 gpm.
    EXPECT_EQ(f.at("percent_runout"), "50");
    // The head of the curve at the design flow, whatever head the design point asks.
    EXPECT_EQ(fields_of(*pump, cp, *criteria(200, 40), true).at("head_at_design"), "50");
    // Same pump and duty as the line above; only the last argument differs, and it decides whether
    // the head at the design flow is given.
    EXPECT_EQ(fields_of(*pump, cp, *criteria(200, 40), false).at("head_at_design"), "---");
    EXPECT_EQ(f.at("runout_flow"), "400");
    EXPECT_EQ(f.at("runout_head"), "20");
    EXPECT_EQ(f.at("shutoff_flow"), "---");

    // Without a design point there is no operating point.
    const auto none = fields_of(*pump, cp, *criteria(0, 0), true);
    // A selection of 0 gpm at 0 ft counts as having no design point. The operating point's fields
    // are still written, each as missing, so a reader of the map can rely on the names being
    // there.
    for (const auto& n : point_field_names("")) EXPECT_EQ(none.at(n), "---") << n;
    EXPECT_EQ(none.at("head_at_design"), "---");
    EXPECT_EQ(none.at("specific_energy"), "---");
}

TEST(ResultFields, MotorFieldsInTheUsersPowerUnit)
{
    const auto pump = diameter_pump();
    const auto without = fields_of(*pump, configure_on(*pump), *criteria(200, 40));
    for (const auto& n : motor_fields) EXPECT_EQ(without.at(n), "---") << n;

    // Only MotorPower follows the unit system of the selection; the _hp and _kw fields must read
    // the same in both rounds. 20 hp converts to 14.92 kW, yet the expected text is the rating 15.
    struct Case {
        bool us;
        const char* power;
    };
    for (const Case c : {Case{true, "20"}, Case{false, "15"}}) {
        const auto f = fields_of(*pump, configure_on(*pump, 0, motor_at_90()), *criteria(200, 40, c.us));
        EXPECT_EQ(f.at("MotorPower"), c.power);
        EXPECT_EQ(f.at("motorpower_hp"), "20");
        EXPECT_EQ(f.at("motorpower_kw"), "15");
        EXPECT_EQ(f.at("Frame"), "256T");
        EXPECT_EQ(f.at("motor_speed"), "1800");
        EXPECT_EQ(f.at("motor_standard"), "NEMA");
        EXPECT_EQ(f.at("motor_enclosure"), "TEFC");
    }
}

TEST(ResultFields, CatalogIdentityDiameterAndAirPressure)
{
    auto pump = diameter_pump();
    pump->props.size = "4x6";
    pump->props.impeller_id = "B";
    const auto f = fields_of(*pump, configure_on(*pump), *criteria(200, 40));
    // An empty type is written as empty text, while an empty curve name is written as "---"; code
    // that reads the fields has to expect both.
    EXPECT_EQ(f.at("Type"), "");
    EXPECT_EQ(f.at("Size"), "4x6");
    EXPECT_EQ(f.at("Curve"), "---");
    EXPECT_EQ(f.at("Impeller"), "B");
    EXPECT_EQ(f.at("stages"), "1");
    EXPECT_EQ(f.at("Diameter"), "10 in");
    EXPECT_EQ(f.at("air_pressure"), "---");

    const auto air = air_pump();
    const auto a = fields_of(*air, configure_on(*air, 1), *criteria(50, 60));
    EXPECT_EQ(a.at("Diameter"), "---");
    // Looks only for the number, so the wording and unit of the label stay free. The next check
    // ties impeller_diameter to the same label, as an air-driven pump has no diameter to show.
    EXPECT_NE(a.at("air_pressure").find("60"), std::string::npos) << a.at("air_pressure");
    EXPECT_EQ(a.at("air_pressure"), a.at("impeller_diameter"));
}

TEST(ResultFields, LargestCurveAndNonOverloadingPowerFromTheCurves)
{
    // Configured on the 9 in curve: its greatest power is at 300 gpm and 30 ft (55 %); the
    // 10 in curve's at 300 gpm and 38 ft (55 %).
    const auto pump = diameter_pump();
    // Index 1 picks the 9 in curve, so the two groups must differ: NOL_power is 4.13 hp from the
    // configured curve, max_curve_power 5.23 hp from the 10 in curve. On index 0 the test could
    // not tell them apart.
    const auto f = fields_of(*pump, configure_on(*pump, 1), *criteria(200, 35));
    EXPECT_NEAR(number(f, "NOL_power"), shaft_hp(300, 30, 55), 0.01);
    EXPECT_EQ(f.at("NOL_power_flow"), "300");
    EXPECT_NEAR(number(f, "max_curve_power"), shaft_hp(300, 38, 55), 0.01);
    EXPECT_EQ(f.at("max_curve_power_flow"), "300");
    EXPECT_EQ(f.at("max_curve_label"), "10 in");
    EXPECT_NE(f.at("max_curve_label"), "---");
    EXPECT_EQ(f.at("min_rated_pressure"), "---");
    EXPECT_EQ(f.at("max_rated_pressure"), "---");

    // With a single curve there is no larger one to report, so the max_curve fields are missing,
    // while the non-overloading power still comes from the configured curve.
    const auto single = diameter_pump({three_diameters().front()});
    const auto one = fields_of(*single, configure_on(*single), *criteria(200, 35));
    EXPECT_EQ(one.at("max_curve_label"), "---");
    EXPECT_EQ(one.at("max_curve_power"), "---");
    EXPECT_EQ(one.at("max_curve_power_flow"), "---");
    EXPECT_NEAR(number(one, "NOL_power"), shaft_hp(300, 38, 55), 0.01);
}

TEST(ResultFields, NonOverloadingPowerFromThePumpsTable)
{
    auto pump = diameter_pump();
    list_stages(*pump, 1, 2);
    // Keyed by stage count, each with rows of rated pressure and power. The two entries differ in
    // every pressure and power, so a value read from the wrong entry shows up: 100 to 200 psi for
    // one stage, 150 to 300 for two.
    pump->nol_power_table = NOLPowerTable(NOLPowerTable::table_type{
        {1, {{100.0, UnitValue<POWER>(1, 5.0)}, {200.0, UnitValue<POWER>(1, 8.0)}}},
        {2, {{150.0, UnitValue<POWER>(1, 9.0)}, {300.0, UnitValue<POWER>(1, 12.0)}}}});
    // The stage count comes from the option set, not from the pump, so the two-stage cases need
    // the multi-stage kind of options.
    const auto two_stage = [&] {
        auto o = std::make_shared<configuration::simple_multi_stage_options>();
        o->set_stages(2);
        o->fluid = rated_water();
        return configure_on(*pump, 0, boost::none, o);
    };
    // The table is read at the duty's pressure, so without a design point the power is missing
    // whatever the stage count. In metric units the 5 hp row reads 5 x 0.746 = 3.73 kW.
    struct Case {
        bool two_stages, design_point, us;
        const char* power;
    };
    // 40 ft of water are 17.3 psi: the first row of each stage count; specific gravity 1.
    const Case cases[] = {
        {false, false, true, "---"}, {true, false, true, "---"}, {false, true, true, "5"},
        {false, true, false, "3.73"}, {true, true, true, "9"},
    };
    for (const auto& c : cases) {
        auto o = std::make_shared<configuration::options>();
        o->fluid = rated_water();
        const auto cp = c.two_stages ? two_stage() : configure_on(*pump, 0, boost::none, o);
        // Stops here if the options did not take the stage count; otherwise a two-stage case would
        // be judged on single-stage results.
        ASSERT_EQ(cp.hydraulics.options->stage_count(), c.two_stages ? 2 : 1);
        const auto f = fields_of(*pump, cp, *criteria(c.design_point ? 200 : 0, 40, c.us, rated_water()));
        const std::string at = std::string(c.two_stages ? "two stages" : "one stage") +
                               (c.design_point ? ", design point" : "") + (c.us ? ", US" : ", metric");
        EXPECT_EQ(f.at("stages"), c.two_stages ? "2" : "1") << at;
        EXPECT_EQ(f.at("NOL_power"), c.power) << at;
        // The table gives a power but no flow, and with a table the power of the largest curve is
        // not reported either.
        EXPECT_EQ(f.at("NOL_power_flow"), "---") << at;
        EXPECT_EQ(f.at("max_curve_power"), "---") << at;
        EXPECT_EQ(f.at("max_curve_power_flow"), "---") << at;
        // Always the single-stage entry's pressures, in psi.
        EXPECT_EQ(f.at("min_rated_pressure"), "100") << at;
        EXPECT_EQ(f.at("max_rated_pressure"), "200") << at;
    }
}

TEST(ResultFields, PowerAtTheTestSpeed)
{
    // Published at 1750 rpm; rated at a test speed of 3500 rpm the curve doubles its flows and
    // takes eight times the power.
    auto pump = diameter_pump();
    const auto at_1750 = fields_of(*pump, configure_on(*pump), *criteria(200, 40));
    EXPECT_NEAR(number(at_1750, "NOL_test"), shaft_hp(300, 38, 55), 0.01);
    EXPECT_EQ(at_1750.at("NOL_test_flow"), "300");

    // The pump must be configured again after this change, because the new speeds are to be seen
    // by the configuration as well as by the walk.
    set_speeds(*pump, speeds_rpm(1800, 3500, 0, 0));
    const auto rated = fields_of(*pump, configure_on(*pump), *criteria(200, 40));
    // The speed ratio is 3500 / 1750 = 2, so flow goes from 300 to 600 gpm and power by 2³ from
    // 5.23 to 41.84 hp. The tolerance is wider because the text is rounded: 41.8 would already
    // miss by 0.04.
    EXPECT_NEAR(number(rated, "NOL_test"), 8 * shaft_hp(300, 38, 55), 0.1);
    EXPECT_EQ(rated.at("NOL_test_flow"), "600");
    // The non-overloading power stays that of the configuration itself.
    EXPECT_EQ(rated.at("NOL_power"), at_1750.at("NOL_power"));

    // Speed curves: none, even when the configured speed is not the test speed.
    const auto catalog = tdr::pump_catalog::samples::make_demo_catalog();
    const auto vs = *std::find_if(catalog->pumps.begin(), catalog->pumps.end(),
                                  [](const auto& p) { return p->props.size == "VS-50"; });
    ASSERT_TRUE(vs->has_speed_curves());
    const auto cp = configure_on(*vs, 2);
    // Makes sure the case is the one intended: the configured speed differs from the test speed,
    // so the missing NOL_test below is due to the speed curves.
    ASSERT_NE(speed_to_rpm(cp.hydraulics.curve.get_speed()), speed_to_rpm(vs->get_test_speed()));
    const auto f = fields_of(*vs, cp, *criteria(100, 40));
    EXPECT_EQ(f.at("NOL_test"), "---");
    EXPECT_EQ(f.at("NOL_test_flow"), "---");
    EXPECT_NE(f.at("NOL_power"), "---");
}

TEST(ResultFields, MinimumFlowInTheUsersFlowUnit)
{
    const auto pump = diameter_pump();
    auto cp = configure_on(*pump);
    EXPECT_EQ(fields_of(*pump, cp, *criteria(200, 40)).at("MinFlow"), "---");
    cp.hydraulics.hydraulics.MinFlow = minimum_flow(Q(tdr::units::gpm.to_base(50.0)));
    EXPECT_EQ(fields_of(*pump, cp, *criteria(200, 40, true)).at("MinFlow"), "50");
    // 50 gpm are 11.36 m³/h.
    EXPECT_EQ(fields_of(*pump, cp, *criteria(200, 40, false)).at("MinFlow"), "11.4");
    // A minimum flow of zero reads as missing, just like one that was never set.
    cp.hydraulics.hydraulics.MinFlow = minimum_flow(Q(0.0));
    EXPECT_EQ(fields_of(*pump, cp, *criteria(200, 40)).at("MinFlow"), "---");
}

TEST(ResultFields, WarningCount)
{
    // 100 gpm at 70 ft: the demonstration 1.5x2-6 draws no warning; 80-200 two (the duty lies
    // above its curve, and the head misses the design point), and a sphere size the pump does
    // not state makes three.
    const auto catalog = tdr::pump_catalog::samples::make_demo_catalog();
    const auto pump_named = [&](const char* size) {
        return *std::find_if(catalog->pumps.begin(), catalog->pumps.end(),
                             [&](const auto& p) { return p->props.size == size; });
    };
    auto s = criteria(100, 70);
    const auto small = pump_named("1.5x2-6");
    // No warnings is written as "---", not "0". This check has to come before set_limits, because
    // the same selection is changed for the next pump.
    EXPECT_EQ(fields_of(*small, configure_on(*small), *s).at("FLAGCOUNT"), "---");
    // Only the second argument, the sphere size of 2 in, carries a value; the empty ones set no
    // limit that could add to the count.
    s->set_limits(UnitValue<POWER>(), UnitValue<LENGTH>(4, 2), UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(),
                  UnitValue<PRESSURE>(), 0);
    const auto inline_pump = pump_named("80-200");
    EXPECT_EQ(fields_of(*inline_pump, configure_on(*inline_pump), *s).at("FLAGCOUNT"), "3");
}

TEST(ResultFields, MaterialsCirculatorModeSynchronousSpeedAndCustomFields)
{
    auto pump = diameter_pump();
    // The second entry uses the name of a built-in field on purpose, to show which of the two
    // texts wins.
    pump->custom_fields = {{"Warranty", "2 years"}, {"Type", "from the catalog"}};
    auto o = std::make_shared<configuration::options>();
    // The field shows the third text of the material, its full name, and the factor beside it. No
    // impeller material is set, so both of its fields must be missing.
    o->casing_material = std::make_pair(materials::material{"DI", "Ductile iron", "Ductile Iron 65-45-12"},
                                        materials::correction_factors{0.95});
    auto f = fields_of(*pump, configure_on(*pump, 0, boost::none, o), *criteria(200, 40));
    EXPECT_EQ(f.at("CASING_MATERIAL_NAME"), "Ductile Iron 65-45-12");
    EXPECT_EQ(f.at("CASING_MATERIAL_FACTOR"), "0.95");
    EXPECT_EQ(f.at("IMPELLER_MATERIAL_NAME"), "---");
    EXPECT_EQ(f.at("IMPELLER_MATERIAL_FACTOR"), "---");
    EXPECT_EQ(f.at("circulator_mode"), "---");
    EXPECT_EQ(f.at("synch_speed"), "1750");
    EXPECT_EQ(f.at("Warranty"), "2 years");
    // A custom field comes late and replaces a field of the same name.
    EXPECT_EQ(f.at("Type"), "from the catalog");

    // 7 lies beyond the three named modes and still gets a text, whereas the pump above, whose
    // mode was not set, gives "---".
    const std::pair<int, const char*> modes[] = {
        {1, "Constant Pressure"}, {2, "Proportional Pressure"}, {3, "Fixed Speed"}, {7, "No Circulator"}};
    for (const auto& m : modes) {
        pump->circulator_mode = m.first;
        EXPECT_EQ(fields_of(*pump, configure_on(*pump), *criteria(200, 40)).at("circulator_mode"), m.second);
    }
}

TEST(ResultFields, PartLoadValuesAndSpecificEnergy)
{
    // 200 gpm at 50 ft is a point of the 10 in curve at 50 %: the whole load runs there.
    const auto pump = diameter_pump();
    auto s = criteria(200, 50);
    s->set_calculate_plev(true);
    // The whole load sits on the design point, so PLEV is 1 / (100 / 50) = 0.5, the efficiency
    // there. WWE_IPLV needs a motor: with the one at 90 % it becomes 0.5 x 0.9 = 0.45.
    s->set_design_point_load(100);
    auto f = fields_of(*pump, configure_on(*pump), *s);
    EXPECT_EQ(f.at("PLEV"), "0.5");
    EXPECT_EQ(f.at("WWE_IPLV"), "---");
    // 998.2 x 9.80665 x 15.24 m / 0.5 = 298 370 J/m³: 0.002347 kWh/ft³.
    EXPECT_NEAR(number(f, "specific_energy"), 0.002347, 1e-4);
    f = fields_of(*pump, configure_on(*pump, 0, motor_at_90()), *s);
    EXPECT_EQ(f.at("WWE_IPLV"), "0.45");

    // 60 % at the design point with no other load leaves 40 % unassigned, and no value is given
    // for an incomplete load.
    s->set_design_point_load(60);
    EXPECT_EQ(fields_of(*pump, configure_on(*pump), *s).at("PLEV"), "---");

    // The user's system curves through points of the curve carry the rest of the load:
    // 1 / (25/45 + 50/50 + 25/55) with the design point's 0 %.
    s->set_design_point_load(0);
    // Flow in gpm, head in ft and share of the load in percent; the shares add up to 100. The sum
    // is 0.5556 + 1 + 0.4545 = 2.0101, whose inverse is 0.4975, written as 0.497.
    for (const auto& load : {std::make_tuple(100.0, 57.0, 25.0), std::make_tuple(200.0, 50.0, 50.0),
                             std::make_tuple(300.0, 38.0, 25.0)}) {
        resistance_curve_entry e;
        e.flow = UnitValue<FLOW>(0, std::get<0>(load));
        e.head = UnitValue<HEAD>(8, std::get<1>(load));
        e.extra_value = std::get<2>(load);
        s->get_resistance_set().entries.push_back(e);
    }
    EXPECT_EQ(fields_of(*pump, configure_on(*pump), *s).at("PLEV"), "0.497");

    // The same 298 370 J/m³ divided by 3.6 million J/kWh is 0.0829 kWh per m³; the metric
    // selection changes the volume from ft³ to m³.
    const auto metric = criteria(200, 50, false);
    EXPECT_EQ(fields_of(*pump, configure_on(*pump), *metric).at("specific_energy"), "0.0829");
}

TEST(ResultFields, AGroupThatFailsIsMissingAndTheWalkGoesOn)
{
    // Must exist before the walk runs, so that the messages of the failing groups are captured for
    // the check on the log.
    tdr::testing::log_capture log;
    auto pump = diameter_pump();
    pump->props.size = "4x6";
    pump->custom_fields = {{"Warranty", "2 years"}};
    auto cp = configure_on(*pump);
    // A configured curve without points fails every evaluation on it.
    cp.hydraulics.curve.points().clear();
    auto s = criteria(200, 40);
    s->set_calculate_plev(true);
    const auto f = fields_of(*pump, cp, *s, true);
    // The three point groups fail one by one, yet each still writes its names as missing. Size,
    // Diameter and Warranty below do not need the curve's points and keep their values.
    for (const auto& prefix : {"", "runout", "shutoff"})
        for (const auto& n : point_field_names(prefix)) EXPECT_EQ(f.at(n), "---") << n;
    EXPECT_EQ(f.at("BestEfficiency"), "---");
    EXPECT_EQ(f.at("BEP_head"), "---");
    EXPECT_EQ(f.at("shutoff_dp"), "---");
    EXPECT_EQ(f.at("Size"), "4x6");
    EXPECT_EQ(f.at("Diameter"), "10 in");
    EXPECT_EQ(f.at("Warranty"), "2 years");
    EXPECT_EQ(f.at("specific_energy"), "---");
    EXPECT_TRUE(log.contains("could not be evaluated")) << log.text();

    // An option set missing costs only the fields that need it.
    auto bare = configure_on(*pump);
    // Stage count and materials are read from the option set, so they go missing, while the
    // operating point comes from the configured curve and is still found.
    bare.hydraulics.options.reset();
    const auto b = fields_of(*pump, bare, *criteria(200, 50));
    EXPECT_EQ(b.at("stages"), "---");
    EXPECT_EQ(b.at("CASING_MATERIAL_NAME"), "---");
    EXPECT_EQ(b.at("flow"), "200");
}

// The counterpart of the test above: an error while a group is evaluated is absorbed, but an
// exception thrown by the sink itself must reach the caller.
TEST(ResultFields, ASinkThatFailsEndsTheWalk)
{
    struct refusing_sink final : field_collector {
        void set_field(const std::string& name, const std::string& text) override
        {
            // Throws in the middle of the walk; fields accepted before it stay in the map.
            // set_field_or_missing forwards here, so the refusal works whichever of the two calls
            // writes the name.
            if (name == "stages") throw std::out_of_range("no such column");
            fields[name] = text;
        }
        void set_field_or_missing(const std::string& name, const std::string& text) override { set_field(name, text); }
        field_map fields;
    } sink;
    const auto pump = diameter_pump();
    EXPECT_THROW(collect_fields(*pump, configure_on(*pump), *criteria(200, 40), sink, {}, false), std::out_of_range);
    // Type is written before stages and Diameter after it, so the pair shows that the walk stopped
    // at the refused field.
    EXPECT_EQ(sink.fields.count("Type"), 1u);
    EXPECT_EQ(sink.fields.count("Diameter"), 0u);
}

} // namespace collect_fields_test

/*
 * Tests how one point on a pump curve becomes display text, and how the best efficiency point is
 * reported. Helpers build a curve, wrap it in a configured pump, make a point from gpm, feet and
 * kW, and run the collector into a map from field name to text. Each test then compares those
 * strings, where "---" stands for a value that is missing or does not apply. The expectations fix
 * the rounding, the unit system taken from the criteria, and the rules that depend on the kind of
 * pump.
 */
#include "result_fixtures.h"

#include <tdr/pumpcatalog/selection_list/point_fields.h>

#include <gtest/gtest.h>

namespace point_fields_test {

using namespace result_fixtures;

namespace {

// 0 to 400 gpm, best efficiency 75 % at 200 gpm and 50 ft.
performance_curve peaked_curve()
{
    // Each triple is flow in gpm, head in ft and efficiency in percent. The last flow, 400 gpm, is
    // the run-out that the percent_runout expectations divide by, so changing it changes those
    // numbers.
    auto c = curve_in_us_units({{0, 60, 0.0}, {100, 57, 60.0}, {200, 50, 75.0}, {300, 38, 70.0}, {400, 20, 55.0}});
    c.set_basis(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 10.0), 1750u, false, ""));
    return c;
}

// The curve is both the selected one and the only entry in the hydraulics. Its basis is copied
// into the options, so it has to be set on the curve before this call. Leaving the motor out gives
// a pump with nothing to estimate input power from.
configured_pump on_curve(const performance_curve& c, boost::optional<Motor> motor = boost::none)
{
    pump_hydraulics h;
    h.Curves = {c};
    configured_hydraulics configured(c, h);
    configured.options = std::make_shared<configuration::options>();
    configured.options->curve = c.get_basis();
    return configured_pump(configured, std::move(motor));
}

// The sink writes into the local map, which is returned once the collector is done, so every call
// starts empty. Note that the flag and the point stand in the opposite order in the collector's
// own parameter list.
field_map point_fields(const CPump& pump, const configured_pump& cp, const CPumpSelection& s,
                       const boost::optional<curve_point>& p, const std::string& prefix = "", bool aodd = false)
{
    field_map fields;
    map_field_collector<field_map> sink(fields);
    collect_point_fields(pump, cp, s, sink, aodd, p, prefix);
    return fields;
}

// A point with its optional values in kW, percent and SI.
curve_point rich_point(double gpm, double ft, boost::optional<double> efficiency, boost::optional<double> overall,
                       boost::optional<double> kw, boost::optional<double> input_kw)
{
    // Flow and head are converted to base units and kW to W. An absent power stays absent and does
    // not become 0, because the tests treat the two as separate inputs.
    curve_point p = point(tdr::units::gpm.to_base(gpm), tdr::units::ft.to_base(ft), efficiency,
                          kw ? boost::optional<double>(*kw * 1000.0) : boost::none);
    p.set_overall_efficiency(overall);
    if (input_kw) p.set_input_power(P(*input_kw * 1000.0));
    return p;
}

} // namespace

TEST(PointFields, NamesTakeTheGroupPrefix)
{
    EXPECT_EQ(field_name("head", ""), "head");
    EXPECT_EQ(field_name("head", "runout"), "runout_head");
    const std::vector<std::string> names = point_field_names("shutoff");
    // Comparing whole vectors fixes the order of the names as well as their spelling.
    EXPECT_EQ(names, (std::vector<std::string>{"shutoff_head", "shutoff_flow", "shutoff_percent_runout",
                                               "shutoff_air_consumption", "shutoff_efficiency",
                                               "shutoff_wire_water_eff", "shutoff_power", "shutoff_input_power",
                                               "shutoff_NPSHr", "shutoff_hydraulic_thrust", "shutoff_total_thrust"}));
}

TEST(PointFields, WithoutAPointEveryFieldIsMissing)
{
    const auto pump = diameter_pump();
    const auto cp = on_curve(peaked_curve());
    field_map expected;
    for (const auto& n : point_field_names("")) expected[n] = "---";
    // Whole maps are compared, so a field the collector leaves out, or one it adds beyond
    // point_field_names, fails here too.
    EXPECT_EQ(point_fields(*pump, cp, *criteria(200, 40), boost::none), expected);
}

TEST(PointFields, HeadFlowAndShareOfRunOut)
{
    const auto cp = on_curve(peaked_curve());
    // A pump published against NPSH available reads flow 0 as a value and head 0 as none.
    auto npsh_pump = std::make_shared<CPump>();
    auto npsh_container = std::make_shared<pumps::NPSH_curve_container>(speeds_rpm(1800, 1750, 0, 0));
    pump_hydraulics h;
    h.Curves = {peaked_curve()};
    // Only the copy inside h gets the NPSH basis; peaked_curve builds a new curve on each call.
    h.Curves.front().set_basis(std::make_shared<NPSHCurveType>(UnitValue<NPSH>(8, 20.0), 1750u, false, ""));
    npsh_container->set_hydraulics(h);
    npsh_pump->set_curves(npsh_container);
    // The rows using this pump mean nothing unless it is of type 'N', so the test stops here if it
    // is not.
    ASSERT_EQ(npsh_pump->get_curve_type(), 'N');
    const auto plain = diameter_pump();

    struct Case {
        const CPump* pump;
        double gpm, ft;
        bool us;
        const char *head, *flow, *percent;
    };
    // The share of run-out is flow over 400 gpm: 100 / 400 gives 25 and 300 / 400 gives 75. At
    // zero flow it is missing for both pumps, even where the flow itself reads "0".
    const Case cases[] = {
        {plain.get(), 100, 57, true, "57", "100", "25"},
        {plain.get(), 300, 38, false, "11.6", "68.1", "75"},  // 11.58 m, 68.14 m³/h
        {plain.get(), 0, 60, true, "60", "---", "---"},
        {npsh_pump.get(), 0, 60, true, "60", "0", "---"},
        {plain.get(), 400, 0, true, "0", "400", "100"},
        {npsh_pump.get(), 400, 0, true, "---", "400", "100"},
    };
    for (const auto& c : cases) {
        // The configured pump is the same for every row, so the differing treatment of zero comes
        // from the pump argument alone.
        const auto f = point_fields(*c.pump, cp, *criteria(200, 40, c.us), rich_point(c.gpm, c.ft, 70.0, {}, {}, {}));
        EXPECT_EQ(f.at("head"), c.head) << c.gpm << " gpm";
        EXPECT_EQ(f.at("flow"), c.flow) << c.gpm << " gpm";
        EXPECT_EQ(f.at("percent_runout"), c.percent) << c.gpm << " gpm";
    }
}

TEST(PointFields, EfficienciesAndPowersByWhatThePointCarries)
{
    const auto cp = on_curve(peaked_curve());
    const auto s = criteria(200, 40, false); // kW
    struct Case {
        int circulator_mode;
        boost::optional<double> efficiency, overall, kw, input_kw;
        const char *eff, *wire_water, *power, *input;
    };
    // In the mode 1 row the point has no overall efficiency or input power, so its 30 % and 0.5 kW
    // appear as wire_water_eff and input_power, while efficiency and power are blank. The mode 2
    // row carries all four values and shows each under its own name. Zeros read as missing, just
    // like absent values.
    const Case cases[] = {
        {0, 80.0, 70.0, 10.0, 12.0, "80", "70", "10", "12"},
        // No motor to estimate from.
        {0, 80.0, {}, 10.0, {}, "80", "---", "10", "---"},
        // A circulator's curves carry its wire-to-water efficiency and input power.
        {1, 30.0, {}, 0.5, {}, "---", "30", "---", "0.5"},
        {2, 30.0, 25.0, 0.5, 0.6, "30", "25", "0.5", "0.6"},
        {0, {}, 70.0, {}, 12.0, "---", "70", "---", "12"},
        {0, 0.0, 0.0, 0.0, 0.0, "---", "---", "---", "---"},
        {0, {}, {}, {}, {}, "---", "---", "---", "---"},
    };
    for (const auto& c : cases) {
        auto pump = diameter_pump();
        pump->circulator_mode = c.circulator_mode;
        const auto f = point_fields(*pump, cp, *s, rich_point(200, 50, c.efficiency, c.overall, c.kw, c.input_kw));
        // In the failure message, -1 marks a row without an efficiency.
        const std::string at = "mode " + std::to_string(c.circulator_mode) + ", efficiency " +
                               std::to_string(c.efficiency.value_or(-1));
        EXPECT_EQ(f.at("air_consumption"), "---") << at;
        EXPECT_EQ(f.at("efficiency"), c.eff) << at;
        EXPECT_EQ(f.at("wire_water_eff"), c.wire_water) << at;
        EXPECT_EQ(f.at("power"), c.power) << at;
        EXPECT_EQ(f.at("input_power"), c.input) << at;
    }

    // In US units the circulator's 0.5 kW are 0.5 / 0.746 = 0.6702 hp.
    auto circulator = diameter_pump();
    circulator->circulator_mode = 1;
    const auto us = point_fields(*circulator, cp, *criteria(200, 40, true), rich_point(200, 50, 30.0, {}, 0.5, {}));
    EXPECT_EQ(us.at("input_power"), "0.67");
}

TEST(PointFields, MotorAndDriveEstimateWhatThePointLacks)
{
    const auto cp = on_curve(peaked_curve(), motor_at_90());
    const auto pump = diameter_pump();
    // 78.4 % x 90 % x 97 % = 68.44 %; 10 kW of shaft power take 10 / (0.9 x 0.97) = 11.45 kW,
    // which are 15.35 hp.
    for (bool us : {false, true}) {
        // The drive's 97 % is set on the criteria, not on the motor or the point, so the estimates
        // draw on three sources.
        auto s = criteria(200, 40, us);
        s->set_vfd_efficiency_percent(97.0);
        const auto f = point_fields(*pump, cp, *s, rich_point(200, 50, 78.4, {}, 10.0, {}));
        EXPECT_EQ(f.at("efficiency"), "78.4");
        EXPECT_EQ(f.at("wire_water_eff"), "68.4");
        EXPECT_EQ(f.at("input_power"), us ? "15.4" : "11.5");
        // Shaft power is not estimated: the point's 10 kW are only converted, 10 / 0.746 = 13.4
        // hp.
        EXPECT_EQ(f.at("power"), us ? "13.4" : "10");
    }
    const boost::optional<curve_point> p = rich_point(200, 50, 78.4, {}, 10.0, {});
    EXPECT_NEAR(input_power_estimate(p, motor_at_90(), 97.0, 0)->value(), 10000.0 / (0.9 * 0.97), 1e-6);
    // Without a drive efficiency its factor drops out, leaving 78.4 x 0.9 = 70.56 %.
    EXPECT_NEAR(*wire_to_water_estimate(p, motor_at_90(), boost::none, 0), 78.4 * 0.9, 1e-9);
    // Without shaft power the motor's efficiency is unknown; without a pump efficiency there is
    // nothing to start from.
    EXPECT_FALSE(wire_to_water_estimate(rich_point(200, 50, 78.4, {}, {}, {}), motor_at_90(), 97.0, 0));
    // Shaft power and motor are both given here, so the missing pump efficiency alone prevents the
    // estimate.
    EXPECT_FALSE(input_power_estimate(rich_point(200, 50, {}, {}, 10.0, {}), motor_at_90(), 97.0, 0));
    EXPECT_FALSE(input_power_estimate(p, boost::none, 97.0, 0));
}

TEST(PointFields, AirOperatedPumpsReportAirConsumption)
{
    const auto pump = air_pump();
    const auto cp = on_curve(peaked_curve());
    // With the flag set, the point's efficiency slot is read as air consumption, so 12.5 moves to
    // that field. Efficiency and wire_water_eff stay blank although the point has an overall value
    // of 60.
    const auto f = point_fields(*pump, cp, *criteria(200, 40), rich_point(200, 50, 12.5, 60.0, 1.0, 1.2), "", true);
    EXPECT_EQ(f.at("air_consumption"), "12.5");
    EXPECT_EQ(f.at("efficiency"), "---");
    EXPECT_EQ(f.at("wire_water_eff"), "---");
    EXPECT_EQ(point_fields(*pump, cp, *criteria(200, 40), rich_point(200, 50, {}, {}, {}, {}), "", true)
                  .at("air_consumption"),
              "---");
}

TEST(PointFields, NpshrAndThrustsInTheUsersUnits)
{
    const auto pump = diameter_pump();
    const auto cp = on_curve(peaked_curve());
    curve_point p = rich_point(200, 50, 75.0, {}, {}, {});
    p.set_npshr(H(3.0));
    p.set_hydraulic_thrust(tdr::pump_catalog::force_quantity::from_value(1000.0));
    p.set_total_thrust(tdr::pump_catalog::force_quantity::from_value(0.0));
    // 3 m are 9.84 ft; 1000 N are 224.8 lbf.
    const auto us = point_fields(*pump, cp, *criteria(200, 40, true), p);
    EXPECT_EQ(us.at("NPSHr"), "9.84");
    EXPECT_EQ(us.at("hydraulic_thrust"), "225");
    // A thrust of zero is a real value and is printed, unlike an NPSHr of zero, which reads as
    // missing below.
    EXPECT_EQ(us.at("total_thrust"), "0");
    const auto metric = point_fields(*pump, cp, *criteria(200, 40, false), p);
    EXPECT_EQ(metric.at("NPSHr"), "3");
    EXPECT_EQ(metric.at("hydraulic_thrust"), "1000");
    // This changes the shared point, so it has to follow the checks that expect 3 m.
    p.set_npshr(H(0.0));
    EXPECT_EQ(point_fields(*pump, cp, *criteria(200, 40, true), p).at("NPSHr"), "---");
}

TEST(PointFields, BestEfficiencyPointAndWhichSideOfItThePumpRuns)
{
    const auto pump = diameter_pump();
    const auto cp = on_curve(peaked_curve());
    const auto s = criteria(200, 40);
    struct Case {
        boost::optional<double> operating_gpm;
        bool head_at_design;
        const char* best;
    };
    // The extra byte after 75 appears once the operating flow is beyond the best efficiency flow
    // of 200 gpm: 150 leaves it off, 201 and 250 add it. Without an operating point there is no
    // side to mark.
    const Case cases[] = {
        {150.0, true, "75"}, {250.0, true, "75 \xAC"}, {201.0, false, "75 \xAC"}, {boost::none, false, "75"}};
    for (const auto& c : cases) {
        // A new map for each case keeps a BEP_head written by an earlier one from upsetting the
        // count below.
        field_map f;
        map_field_collector<field_map> sink(f);
        boost::optional<curve_point> op;
        if (c.operating_gpm) op = rich_point(*c.operating_gpm, 45, 70.0, {}, {}, {});
        collect_bep_fields(*pump, cp, *s, sink, c.head_at_design, op);
        EXPECT_EQ(f.at("BestEfficiency"), c.best) << c.operating_gpm.value_or(0);
        EXPECT_EQ(f.at("BEP_flow"), "200");
        // The key is absent, not "---", when the head is not asked for, so it is counted before
        // at() reads it.
        EXPECT_EQ(f.count("BEP_head"), c.head_at_design ? 1u : 0u);
        if (c.head_at_design) {
            EXPECT_EQ(f.at("BEP_head"), "50");
        }
    }

    // A circulator has none.
    auto circulator = diameter_pump();
    circulator->circulator_mode = 3;
    field_map f;
    map_field_collector<field_map> sink(f);
    collect_bep_fields(*circulator, cp, *s, sink, true, boost::none);
    // The head is asked for here, so its key is present, but blank like the other two.
    EXPECT_EQ(f, (field_map{{"BestEfficiency", "---"}, {"BEP_flow", "---"}, {"BEP_head", "---"}}));
}

} // namespace point_fields_test

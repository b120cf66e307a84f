/*
 * Checks the value rules of the pump model: flag sets, minimum flow, specific speed, efficiency
 * from power, the standard water test and the curve helpers. Many tests run a table of cases and
 * stream the failing row into the message. Curves come from curve_of, whose points give flow, head
 * and optionally efficiency and power in base units. Types that are stored are also sent through
 * the text and XML archives and compared by value, and hand-made XML covers stored forms that the
 * current writer does not produce.
 */
#include "archive_helpers.h"
#include "test_curves.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/calcs/pump_hydraulics.h>
#include <tdr/pumpcatalog/equations.h>
#include <tdr/pumpcatalog/minimum_flow.h>
#include <tdr/pumpcatalog/pumps/pump_flags_utils.h>
#include <tdr/pumpcatalog/pumps/specific_speed.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

namespace pump_model_test {

using namespace pumpcatalog_test;
using tdr::pump_catalog::pumps::pump_flags;
using tdr::pump_catalog::pumps::specific_speed;

namespace {
// Curve points hold base units, while the flow limits below are compared in gpm, so inputs are
// converted here and the expected values stay plain gpm numbers.
double gpm(double v) { return tdr::units::gpm.to_base(v); }
} // namespace

TEST(PumpFlags, LegacyBitsSetTheirFields)
{
    pump_flags low;
    // 0x7 sets the lowest three bits, which together lead to the three fields named below.
    // Comparing whole objects also shows that no other compared field was touched.
    tdr::pump_catalog::pumps::flags_from_bits(0x00000007u, low);
    pump_flags expected;
    expected.show_top_npshr_only = expected.keep_close_points = expected.staging_precalculated = true;
    EXPECT_EQ(low, expected);

    pump_flags all;
    tdr::pump_catalog::pumps::flags_from_bits(0xFFFFFFFFu, all);
    EXPECT_TRUE(all.allow_iso_efficiency && all.iso_power_natural && all.variable_increment_efficiency_scale);
    // Even with every bit on, these two fields stay false: no legacy bit leads to them.
    EXPECT_FALSE(all.motor_slip);
    EXPECT_FALSE(all.disallow_auto_iso_efficiency);

    tdr::testing::log_capture log;
    bool field = false;
    // 0x3 holds two bits, which is refused: the field stays false although the lowest bit is in
    // both numbers, and the refusal goes to the log. The log_capture must exist before this call
    // to see the message.
    tdr::pump_catalog::pumps::test_bit(0x1u, 0x3u, field);
    EXPECT_FALSE(field);
    EXPECT_TRUE(log.contains("Trying to test more than one bit."));
}

TEST(PumpFlags, StoredFormAcrossVersions)
{
    pump_flags f;
    f.disallow_auto_iso_efficiency = true;
    f.motor_slip = true;
    EXPECT_EQ(text_round_trip(f), f);
    EXPECT_EQ(xml_round_trip(f), f);
    // Without this check the round trips above would prove little: if equality ignored both
    // fields, a loader that dropped them would still pass.
    EXPECT_NE(f, pump_flags());
    const std::string xml = to_xml(f, "f");
    EXPECT_EQ(xml.find("adjustable_speed"), std::string::npos);

    // Version 0 with "adjustable_speed" first; version 1 without the two newest keys.
    const char* keys[] = {"allow_iso_efficiency", "convert_power_to_efficiency", "dont_draw_to_shutoff",
                          "efficiency_show_tenths", "iso_power_affects_graph_range", "iso_power_best_fit",
                          "iso_power_motor_weeding", "iso_power_natural", "keep_close_points",
                          "metric_air_consumption_in_hours", "no_iso_power", "no_motor_sizing",
                          "show_top_efficiency_only", "show_top_npshr_only", "show_top_power_only",
                          "staging_precalculated", "variable_increment_efficiency_scale"};
    // Both old versions must load to the same flags: the value of adjustable_speed leaves no
    // trace, and the two fields absent from the list keep their defaults. Boost XML archives read
    // elements in sequence, so the extra element has to come first and the keys must keep the
    // order in which the loader asks for them.
    for (int version : {0, 1}) {
        std::string body = "<f class_id=\"0\" tracking_level=\"0\" version=\"" + std::to_string(version) + "\">";
        if (version == 0) body += "<adjustable_speed>1</adjustable_speed>";
        for (const char* key : keys)
            body += std::string("<") + key + ">" + (std::string(key) == "no_iso_power" ? "1" : "0") + "</" + key + ">";
        body += "</f>";
        const pump_flags loaded = from_xml<pump_flags>(xml_archive(body), "f");
        pump_flags expected;
        expected.no_iso_power = true;
        EXPECT_EQ(loaded, expected) << version;
    }
}

TEST(MinimumFlow, RuleAndComputedFlow)
{
    // The highest efficiency is 80 at 400 gpm, so a 70 percent rule gives 0.7 * 400 = 280 gpm. The
    // fixed flow of 150 gpm comes back as it is, independent of that best point.
    const performance_curve c = curve_of({{0, 50, 0.0}, {gpm(200), 45, 60.0}, {gpm(400), 40, 80.0}, {gpm(500), 30, 70.0}});
    EXPECT_NEAR(compute_minimum_flow(c, minimum_flow(70.0)).value(), 280.0, 1e-9);
    EXPECT_EQ(compute_minimum_flow(c, minimum_flow(70.0)).unit(), 0);
    EXPECT_NEAR(compute_minimum_flow(c, minimum_flow(Q(gpm(150)))).value(), 150.0, 1e-9);

    struct Case {
        minimum_flow rule;
        bool unset;
        double flow;
    };
    // Filled from edited XML below, because the constructors used here take a percentage or a flow
    // and so cannot give a fixed rule that lacks its flow.
    minimum_flow fixed_without_flow;
    {
        // Type 2 loaded without its flow.
        std::string xml = to_xml(minimum_flow(Q(1.0)), "m");
        // The search for the flag starts at the fixed_flow element so that an earlier element with
        // the same text is not hit. The replacement runs up to the closing tag, so the stored
        // value goes away together with the flag.
        const auto at = xml.find("<initialized>1</initialized>", xml.find("<fixed_flow"));
        xml.replace(at, xml.find("</fixed_flow>") - at, "<initialized>0</initialized>");
        fixed_without_flow = from_xml<minimum_flow>(xml, "m");
    }
    const Case cases[] = {
        {minimum_flow(), true, 0.0},
        {minimum_flow(0.0), true, 0.0},
        {fixed_without_flow, true, 0.0},
        {minimum_flow(70.0), false, 280.0},
    };
    // Three different states count as unset and give a flow of 0: no rule, a percentage of 0, and
    // a fixed rule without its flow. The last still reports type 2, so flow_type() alone does not
    // tell whether there is a limit.
    for (const auto& k : cases) {
        EXPECT_EQ(k.rule.is_unset(), k.unset) << k.rule.flow_type();
        EXPECT_NEAR(compute_minimum_flow(c, k.rule).value(), k.flow, 1e-9);
    }
    EXPECT_EQ(fixed_without_flow.flow_type(), 2);
    EXPECT_EQ(xml_round_trip(minimum_flow(70.0)), minimum_flow(70.0));
    EXPECT_EQ(text_round_trip(minimum_flow(Q(0.5))), minimum_flow(Q(0.5)));
    EXPECT_NE(minimum_flow(70.0), minimum_flow(Q(0.5)));
}

TEST(MinimumFlow, LowerFlowLimit)
{
    struct Case {
        double second_point, window0, window2;
        bool dont_draw_to_shutoff;
        double limit;
    };
    // A window start above zero in SelCurve[0] gives the limit: 30. When it is 0, the results fit
    // the smaller of 1 gpm and a tenth of the second point's flow: 50 gives 1, and 5 gives 0.5.
    // The 40 in SelCurve[2] does not step in. With dont_draw_to_shutoff the second point's flow,
    // 50, wins over the window start of 30.
    const Case cases[] = {
        {50, 30, 40, false, 30}, {50, 0, 40, false, 1}, {5, 0, 0, false, 0.5}, {50, 30, 40, true, 50},
    };
    for (const auto& k : cases) {
        const performance_curve c = curve_of({{0, 50}, {gpm(k.second_point), 45}, {gpm(600), 30}});
        pump_hydraulics h;
        h.SelCurve[0] = selection_window_point(gpm(k.window0), 10);
        h.SelCurve[2] = selection_window_point(gpm(k.window2), 10);
        pump_flags flags;
        flags.dont_draw_to_shutoff = k.dont_draw_to_shutoff;
        const auto limit = compute_lower_flow_limit(c, h.MinFlow, h.SelCurve, flags);
        EXPECT_NEAR(limit.value(), k.limit, 1e-9) << k.second_point << " " << k.window0;
    }
}

TEST(SpecificSpeed, ConvertsBetweenUnitSystems)
{
    // The arguments are value, conversion and unit system; a conversion of 0 selects the factor
    // that belongs to the system. Going from system 1 to 0 multiplies: 2000 * 51.654998779296875 =
    // 103309.99755859375. EXPECT_EQ compares exactly, so shortening the factor to 51.655 would
    // fail.
    const specific_speed us1(2000, 0, 1);
    EXPECT_EQ(us1.get_conversion(), 51.654998779296875);
    EXPECT_EQ(us1.value_in(0), 103309.99755859375);
    EXPECT_EQ(us1.value_in(1), 2000.0);
    // System 2 has a factor of its own and reaches system 1 by division: 1500 / 0.8609166741371155
    // is about 1742.33.
    const specific_speed metric(1500, 0, 2);
    EXPECT_EQ(metric.get_conversion(), 0.8609166741371155);
    EXPECT_EQ(metric.value_in(1), 1500 / 0.8609166741371155);
    const specific_speed us0(1500, 0, 0);
    EXPECT_EQ(us0.get_conversion(), 51.654998779296875);
    EXPECT_EQ(us0.value_in(0), 1500.0);
    // Rounded to 7 digits only when converted.
    const specific_speed fine(1234.5678, 2.0, 1);
    EXPECT_EQ(fine.value_in(1), 1234.5678);
    // 1234.5678 is first rounded to 1234.568; the factor 2.0 given to the constructor then
    // replaces the usual one and yields 2469.136.
    EXPECT_DOUBLE_EQ(fine.value_in(0), 1234.568 * 2.0);
    EXPECT_EQ(xml_round_trip(metric), metric);
    EXPECT_EQ(text_round_trip(us1), us1);
    EXPECT_EQ(specific_speed().get_conversion(), 0.0);
}

TEST(Equations, EfficiencyFromPowerInUsUnits)
{
    // In gpm and feet the water power is 100 * 39.6 / 3960 = 1 hp, and 1 / 1.25 is 80 percent.
    // Twice the density doubles the result to 160, which shows that it is not capped at 100.
    const UnitValue<FLOW> flow(0, 100);
    const UnitValue<HEAD> head(8, 39.6);
    EXPECT_NEAR(tdr::pump_catalog::efficiency_from_power(flow, head, UnitValue<POWER>(1, 1.25),
                                                         UnitValue<DENSITY>(0, 62.3159837)),
                80.0, 1e-9);
    EXPECT_NEAR(tdr::pump_catalog::efficiency_from_power(flow, head, UnitValue<POWER>(1, 1.25),
                                                         UnitValue<DENSITY>(0, 2 * 62.3159837)),
                160.0, 1e-9);
    tdr::testing::log_capture log;
    // Zero power would mean a division by zero, so the answer is 0 with a log message instead of
    // an infinite value or an exception.
    EXPECT_EQ(tdr::pump_catalog::efficiency_from_power(flow, head, UnitValue<POWER>(1, 0),
                                                       UnitValue<DENSITY>(0, 62.3159837)),
              0.0);
    EXPECT_TRUE(log.contains("Cannot calculate efficiency with zero power."));
}

TEST(Equations, StandardWater)
{
    struct Case {
        const char* name;
        int state;
        double celsius;
        bool standard;
    };
    // The name is compared without regard to case but in full, so a longer or shorter name fails.
    // The state must match as well, and the temperature has a small tolerance: 0.0001 degrees off
    // passes, 0.001 does not.
    const Case cases[] = {
        {"WaTeR", 1, 20.0, true},   {"water", 1, 20.0001, true}, {"water", 1, 20.001, false},
        {"waterx", 1, 20.0, false}, {"water", 3, 20.0, false},   {"wate", 1, 20.0, false},
    };
    for (const auto& k : cases) {
        CFluidData data;
        data.name = k.name;
        data.state = k.state;
        data.temperature = UnitValue<TEMPERATURE>(2, k.celsius);
        EXPECT_EQ(tdr::pump_catalog::is_standard_water(CFluid(data)), k.standard) << k.name << " " << k.celsius;
    }
}

TEST(PumpCurveUtils, RoundingAndSpeedTexts)
{
    // Halves round away from zero, so a value and its negative keep the same magnitude.
    EXPECT_DOUBLE_EQ(round_to_decimals(2.0005, 3), 2.001);
    EXPECT_DOUBLE_EQ(round_to_decimals(-2.0005, 3), -2.001);
    EXPECT_EQ(round_diameter(UnitValue<LENGTH>(3, 254.00049)).value(), 254.0);
    EXPECT_EQ(get_speed_unit_label(true, nullptr), "Hz");
    EXPECT_EQ(get_speed_unit_label(false, nullptr), "rpm");
    EXPECT_EQ(format_speed_rpm(2900, false), "2900");
    // In Hz the speed is divided by 60 and cut to two decimals: 2900 / 60 = 48.33.
    EXPECT_EQ(format_speed_rpm(2900, true), "48.33");
    EXPECT_EQ(format_speed_quantity(si<speed_quantity>(9.5), true), "9.5");
    // 2900 lies 1150 of 1750 along the interval, giving 10 + 19.71 = 29.71. Dividing the integers
    // first would turn 1150 / 1750 into 0 and return 10.
    EXPECT_DOUBLE_EQ(interpolate_integer_x(1750, 3500, 2900, 10, 40), 10 + 30.0 * 1150 / 1750);
}

TEST(PumpCurveUtils, ViscosityTest)
{
    struct Case {
        int unit;
        double value;
        bool air;
        bool required;
    };
    // Centistokes need a fluid; a cP value above 284 on an air pump is decided without one.
    CFluidData data;
    data.name = "water";
    data.state = 3;
    data.userLiquidDensity = UnitValue<DENSITY>(1, 999.93656);
    const CFluid fluid(data);
    // The limit for the first two rows lies between 4.24 and 4.26 cSt. For an air pump 284 cP
    // itself is still allowed, and only more requires a correction.
    const Case cases[] = {{1, 4.26, false, true}, {1, 4.24, false, false}, {0, 300, true, true}, {0, 284, true, false}};
    for (const auto& k : cases) {
        const UnitValue<VISCOSITY> v = k.unit == 1 ? UnitValue<VISCOSITY>(1, fluid, k.value)
                                                   : UnitValue<VISCOSITY>(0, k.value);
        EXPECT_EQ(viscosity_correction_required(v, k.air), k.required) << k.value;
    }
}

TEST(PumpCurveUtils, ValueListsKeepOneEntryPerPoint)
{
    performance_curve c = curve_of({{0, 30.48, 0.0, 746.0}, {0.01, 20, 50.0}, {0.02, 10, 60.0, 1492.0}});
    // The middle point has no power and still gets an entry, 0.0, so index i means the same point
    // in each of these lists. 746 W and 1492 W come out as 1 and 2 hp.
    EXPECT_EQ(get_power_values(c, true), (std::vector<double>{1.0, 0.0, 2.0}));
    EXPECT_EQ(get_efficiency_values(c), (std::vector<double>{0.0, 50.0, 60.0}));
    EXPECT_NEAR(get_head_values(c, true)[0], 100.0, 1e-9);
    EXPECT_EQ(get_flow_values(c, false)[2], 0.02);

    performance_curve n = curve_of({{0, 50}, {0.004, 45}, {0.01, 30}});
    const double flows[] = {0.002, 0.008, 0.012};
    for (std::size_t i = 0; i < 3; ++i) {
        n.points()[i].set_npsh_flow(Q(flows[i]));
        n.points()[i].set_npsh_head(H(i + 1.0));
    }
    // NPSH lists are the exception to one entry per point: the flow 0.012 lies beyond the curve's
    // last flow of 0.01, so the third pair is dropped. The head list must drop the same entry, or
    // flows and heads would no longer pair up.
    EXPECT_EQ(get_npsh_flow_values(n, false), (std::vector<double>{0.002, 0.008}));
    EXPECT_EQ(get_npsh_head_values(n, false), (std::vector<double>{1.0, 2.0}));
}

} // namespace pump_model_test

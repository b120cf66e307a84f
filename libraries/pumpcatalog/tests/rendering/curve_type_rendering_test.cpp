/*
 * Checks the texts drawn on pump graphs: axis captions and the labels of the curve types. A
 * caption is taken from the custom name in the graph spec if there is one, then from the language
 * table, then from built-in English. Efficiency and power captions also depend on the kind of pump
 * and on whether its first curve carries data. Labels depend on the type of the curve, and an
 * unknown type is refused with an exception.
 */
#include "../graphing/pump_graph_fixture.h"
#include "../test_curves.h"

#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/rendering/curve_type_rendering.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace curve_type_rendering_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::rendering;

namespace {

// A curve type of a kind the labels do not know.
struct OddBasis : calcs::curve_basis {
    std::string to_string(const CLanguage*) const override { return "odd"; }
    bool less_than(const curve_basis&) const override { return false; }
    bool equals(const curve_basis&) const override { return true; }
    OddBasis* clone() const override { return new OddBasis(*this); }
    char type_code() const override { return 'X'; }
    bool has_efficiency() const override { return false; }
};

// German texts for every caption but 739 (discharge pressure), which falls back to English.
struct German {
    German()
    {
        // EXPECT_TRUE rather than ASSERT_TRUE, because the fatal form returns from the function
        // and cannot be used in a constructor. After a failed load the test goes on and its
        // caption checks fail too.
        EXPECT_TRUE(language.LoadTableFrom(std::string(VORTANO_TEST_DATA) + "/rendering/captions.dat"));
        language.SetLanguage(7, 1);
    }
    CLanguage language;
};

// The given values go to the second point, at flow 0.01. The first point always has efficiency 0
// and no power, and that zero alone must not count as efficiency data.
calcs::configured_hydraulics first_point_with(boost::optional<double> efficiency, boost::optional<double> power)
{
    calcs::configured_hydraulics h;
    h.hydraulics.Curves = {curve_of({{0, 30, 0.0}, {0.01, 28, efficiency, power}})};
    return h;
}

} // namespace

TEST(AxisCaptions, CustomCaptionsWinThenLanguageTextsThenEnglish)
{
    German german;
    CGraphSpec spec = scratch_graph_spec();
    EXPECT_EQ(flow_axis_caption(spec, nullptr), "Flow");
    // The captions are single-byte Latin-1 text, not UTF-8. A hex escape runs on over following
    // hex digits; here it ends because the next letters, r and h, are not among them.
    EXPECT_EQ(flow_axis_caption(spec, &german.language), "F\xf6rderstrom");
    EXPECT_EQ(head_axis_caption(spec, &german.language), "F\xf6rderh\xf6he");
    EXPECT_EQ(npshr_axis_caption(spec, &german.language), "NPSH erf.");
    EXPECT_EQ(speed_axis_caption(spec, &german.language), "Speed");
    EXPECT_EQ(air_consumption_axis_caption(spec, &german.language), "Luftverbrauch");
    // Text 739 names a discharge pressure; this table lacks it.
    spec.show_head_as_discharge_pressure = true;
    // The discharge pressure caption is missing from the table, so the plain English "Head"
    // appears and not the German head caption seen above.
    EXPECT_EQ(head_axis_caption(spec, &german.language), "Head");
    spec.head_axis_custom_name = "TDH";
    spec.flow_axis_custom_name = "Capacity";
    EXPECT_EQ(head_axis_caption(spec, &german.language), "TDH");
    EXPECT_EQ(flow_axis_caption(spec, nullptr), "Capacity");
}

TEST(AxisCaptions, EfficiencyAndPowerFollowThePumpAndItsData)
{
    German german;
    CGraphSpec spec = scratch_graph_spec();
    const tdr::pump_catalog::CPump water;
    tdr::pump_catalog::CPump circulator;
    circulator.circulator_mode = 1;
    const tdr::pump_catalog::AODD_Pump air;
    struct Case {
        const char* what;
        // Held by pointer so that the air-operated pump keeps its own type; storing it as a CPump
        // value would cut it down to the base class.
        const tdr::pump_catalog::CPump* pump;
        boost::optional<double> efficiency, power;
        const char *efficiency_caption, *power_caption;
    };
    // Either efficiency or power data is enough to change both captions; with neither, they name
    // overall efficiency and input power. A circulator keeps the input power caption even with
    // data, and an air-operated pump shows air consumption on the efficiency axis.
    const Case cases[] = {
        {"efficiency data", &water, 60.0, boost::none, "Wirkungsgrad", "Leistung"},
        {"power data", &water, boost::none, 500.0, "Wirkungsgrad", "Leistung"},
        {"neither", &water, boost::none, boost::none, "Gesamtwirkungsgrad", "Aufn. Leist."},
        {"circulator", &circulator, 60.0, boost::none, "Wirkungsgrad", "Aufn. Leist."},
        {"air operated", &air, 60.0, boost::none, "Luftverbrauch", "Leistung"},
    };
    for (const Case& c : cases) {
        const auto h = first_point_with(c.efficiency, c.power);
        EXPECT_EQ(efficiency_axis_caption(*c.pump, h, spec, &german.language), c.efficiency_caption) << c.what;
        EXPECT_EQ(power_axis_caption(*c.pump, h, spec, &german.language), c.power_caption) << c.what;
    }
    const auto h = first_point_with(boost::none, boost::none);
    EXPECT_EQ(power_axis_caption(water, h, spec, nullptr), "In. Pwr");
    spec.efficiency_axis_custom_name = "Eta";
    spec.input_power_axis_custom_name = "Input";
    // The custom name also wins for the air-operated pump, ahead of its air consumption caption.
    EXPECT_EQ(efficiency_axis_caption(air, h, spec, nullptr), "Eta");
    EXPECT_EQ(power_axis_caption(water, h, spec, nullptr), "Input");
}

TEST(CurveTypeLabels, DiameterSpeedAndUnitOfEachCurveType)
{
    German german;
    const calcs::DiameterCurveType diameter(UnitValue<LENGTH>(4, 9.5), 1750u, false, "");
    const calcs::SpeedCurveType speed(2950u, UnitValue<LENGTH>(3, 250.0), false, "");
    const calcs::SpeedCurveType bare_speed(2950u, UnitValue<LENGTH>(), false, "");
    const calcs::LabelCurveType label("Curve A", 1750u, false, "");
    EXPECT_EQ(diameter_text(diameter), "9.5 in");
    // A speed curve is labelled with its diameter; the speed itself comes from speed_label(),
    // whose unit follows the language.
    EXPECT_EQ(curve_type_label(speed, nullptr), "250 mm");
    EXPECT_EQ(curve_type_label(label, nullptr), "Curve A");
    EXPECT_EQ(diameter_text(label), "");
    EXPECT_EQ(speed_label(diameter, nullptr), "1750 rpm");
    EXPECT_EQ(speed_label(speed, &german.language), "2950 U/min");
    EXPECT_EQ(speed_text(calcs::AirPressureCurveType()), "");

    EXPECT_EQ(diameter_or_main_label_unit(diameter, nullptr), "in");
    EXPECT_EQ(diameter_or_main_label_unit(speed, nullptr), "mm");
    // A text label has no diameter, so an empty unit is the normal answer. A speed curve without a
    // diameter is unexpected and gives "None" with a log message.
    EXPECT_EQ(diameter_or_main_label_unit(label, nullptr), "");

    tdr::testing::log_capture log;
    EXPECT_EQ(diameter_or_main_label_unit(bare_speed, nullptr), "None");
    EXPECT_TRUE(log.contains("Expected to get a diameter but didn't."));
    EXPECT_EQ(curve_type_label(bare_speed, nullptr), bare_speed.to_string(nullptr));
    // Written out instead of using EXPECT_THROW, which checks the type but not the message.
    // ADD_FAILURE catches the case where nothing is thrown.
    try {
        diameter_or_main_label_unit(OddBasis(), nullptr);
        ADD_FAILURE() << "an unknown curve type must be refused";
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "diameter_or_main_label_unit(): Unknown curve type: X");
    }
}

TEST(CurveTypeLabels, RunOutFlowsInOrder)
{
    struct Case {
        std::vector<double> run_out;
        bool ascending;
    };
    // Equal neighbours still count as ascending, and so does an empty list. The run-out flow is
    // the flow of a curve's last point, the second one here.
    const Case cases[] = {{{0.01, 0.02, 0.03}, true}, {{0.02, 0.02}, true}, {{0.03, 0.02}, false}, {{}, true}};
    for (const Case& c : cases) {
        std::vector<performance_curve> curves;
        for (double q : c.run_out) curves.push_back(curve_of({{0, 30}, {q, 10}}));
        EXPECT_EQ(run_out_flows_ascending(curves), c.ascending) << c.run_out.size();
    }
    EXPECT_DOUBLE_EQ(curve_head_tolerance().value(), 0.0002);
}

TEST(AxisCaptions, AFirstCurveOfFewerThanTwoPointsCountsAsNoData)
{
    German german;
    const CGraphSpec spec = scratch_graph_spec();
    const tdr::pump_catalog::CPump water;
    calcs::configured_hydraulics none, one_point;
    // The single point has both efficiency and power, yet the captions match those of a pump
    // without curves: data is looked for only when the first curve has at least two points.
    one_point.hydraulics.Curves = {curve_of({{0.01, 28, 60.0, 500.0}})};
    for (const auto* h : {&none, &one_point}) {
        EXPECT_EQ(efficiency_axis_caption(water, *h, spec, &german.language), "Gesamtwirkungsgrad");
        EXPECT_EQ(power_axis_caption(water, *h, spec, &german.language), "Aufn. Leist.");
    }
}

} // namespace curve_type_rendering_test

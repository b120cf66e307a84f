#include "result_fixtures.h"

#include <tdr/pumpcatalog/selection_list/energy_indicators.h>

#include <gtest/gtest.h>

namespace energy_indicators_test {

using namespace result_fixtures;

namespace {

boost::optional<curve_point> at(double efficiency) { return point(0.01, 30.0, efficiency, 5000.0); }

resistance_curve_entry loaded(boost::optional<double> load, boost::optional<curve_point> p)
{
    resistance_curve_entry e;
    e.extra_value = load;
    e.operating_point = p;
    return e;
}

std::vector<resistance_curve_entry> entries(const std::vector<std::pair<double, double>>& loads_and_efficiencies)
{
    std::vector<resistance_curve_entry> list;
    for (const auto& l : loads_and_efficiencies) list.push_back(loaded(l.first, at(l.second)));
    return list;
}

} // namespace

TEST(EnergyIndicators, OverallEfficiencyOfPumpMotorAndDrive)
{
    EXPECT_NEAR(overall_efficiency(78.4, 90, 97.0), 68.4432, 1e-9);
    // No drive counts as a perfect one.
    EXPECT_NEAR(overall_efficiency(80, 90, boost::none), 72.0, 1e-9);
}

TEST(EnergyIndicators, PartLoadEfficiencyValueIsTheLoadWeightedHarmonicMean)
{
    struct Case {
        const char* what;
        boost::optional<curve_point> design;
        double design_load;
        std::vector<resistance_curve_entry> curves;
        boost::optional<double> plev;
    };
    const Case cases[] = {
        // 1 / (25/70 + 50/80 + 25/75)
        {"three loaded system curves", boost::none, 0, entries({{25, 70}, {50, 80}, {25, 75}}), 0.7601810},
        {"loads adding up to 99.5", boost::none, 0, entries({{25, 70}, {50, 80}, {24.5, 75}}), 0.0},
        {"the design point alone", at(80), 100, {}, 0.8},
        {"the design point with its share", at(80), 50, entries({{50, 80}}), 0.8},
        // Typed with one decimal, these add up to 99.99999999999999 in binary.
        {"one-decimal loads", boost::none, 0, entries({{0.1, 80}, {64.1, 80}, {35.8, 80}}), 0.8},
        {"a design point without efficiency", point(0.01, 30.0), 50, entries({{50, 80}}), boost::none},
        {"a system curve at 0 %", boost::none, 0, entries({{50, 80}, {50, 0}}), boost::none},
        {"nothing weighed", boost::none, 0, {}, 0.0},
        // Entries without a point, an efficiency or a load are left out, not counted as failures.
        {"incomplete entries",
         at(80),
         100,
         {loaded(boost::none, at(10)), loaded(30.0, boost::none), loaded(30.0, point(0.01, 30.0))},
         0.8},
    };
    for (const auto& c : cases) {
        const auto plev = part_load_efficiency_value(c.design, c.design_load, c.curves);
        ASSERT_EQ(bool(plev), bool(c.plev)) << c.what;
        if (plev) {
            EXPECT_NEAR(*plev, *c.plev, 1e-6) << c.what;
        }
    }
}

TEST(EnergyIndicators, WireToWaterPartLoadValueGoesThroughMotorAndDrive)
{
    const boost::optional<Motor> motor = motor_at_90();
    // 5 kW shaft power at 80 %: the motor gives 90 %, the drive 97 %.
    EXPECT_NEAR(*wire_to_water_part_load_value(0, 97.0, motor, entries({{50, 80}}), 50, at(80)), 0.8 * 0.9 * 0.97,
                1e-9);
    EXPECT_NEAR(*wire_to_water_part_load_value(1, boost::none, motor, {}, 100, at(80)), 0.72, 1e-9);
    // Without a motor every overall efficiency is 0.
    EXPECT_FALSE(wire_to_water_part_load_value(0, 97.0, boost::none, entries({{50, 80}}), 50, at(80)));
    // A point without power leaves the motor unknown.
    EXPECT_FALSE(wire_to_water_part_load_value(0, boost::none, motor, {}, 100, point(0.01, 30.0, 80.0)));
    EXPECT_FALSE(wire_to_water_part_load_value(0, boost::none, motor, {}, 100, point(0.01, 30.0)));
}

TEST(EnergyIndicators, SpecificEnergyPerPumpedVolume)
{
    const auto fluid = water();
    const Units us(US_UNITS), metric(METRIC_UNITS);
    // 998.2 kg/m³ x 9.80665 m/s² x 30 m / 0.75 = 391 560 J/m³.
    const auto p = point(0.01, 30.0, 75.0);
    EXPECT_NEAR(*specific_energy(p, fluid, metric), 0.1087666, 1e-6);
    EXPECT_NEAR(*specific_energy(p, fluid, us), 0.0030799, 1e-7);

    // Without an efficiency, the water power over the shaft power: 998.2 x g x 0.01 x 30 W
    // over 5 kW is 58.73 %, and the energy is then ρ g H / η = P / Q.
    EXPECT_NEAR(*specific_energy(point(0.01, 30.0, 0.0, 5000.0), fluid, metric), 5000.0 / 0.01 / 3.6e6, 1e-9);
    // No flow, no efficiency to be had.
    EXPECT_FALSE(specific_energy(point(0.0, 30.0, 0.0, 10000.0), fluid, metric));
    EXPECT_FALSE(specific_energy(boost::none, fluid, metric));
    EXPECT_FALSE(specific_energy(p, nullptr, metric));

    EXPECT_FALSE(specific_energy_density(H(-1), 998.2, 0.5));
    EXPECT_FALSE(specific_energy_density(H(30), 0.0, 0.5));
    EXPECT_FALSE(specific_energy_density(H(30), 998.2, 1.01));
    EXPECT_FALSE(specific_energy_density(H(30), 998.2, 0.0));
    EXPECT_NEAR(specific_energy_density(H(0), 998.2, 1.0)->value(), 0.0, 1e-12);
}

TEST(ResultFieldSinks, TheMapSinkReplacesAndMarksEmptyTexts)
{
    field_map target{{"kept", "1"}};
    map_field_collector<field_map> sink(target);
    sink.set_field("head", "150");
    sink.set_field("head", "");
    sink.set_field_or_missing("Curve", "");
    sink.set_field_or_missing("Impeller", "B");
    EXPECT_EQ(target, (field_map{{"kept", "1"}, {"head", ""}, {"Curve", "---"}, {"Impeller", "B"}}));
}

TEST(ResultFieldSinks, PropertyColumnsWriteSixDecimals)
{
    const std::pair<double, const char*> cases[] = {
        {1.5, "1.500000"}, {2.0 / 3.0, "0.666667"}, {-0.0000004, "-0.000000"}, {1e20, "100000000000000000000.000000"}};
    for (const auto& c : cases) EXPECT_EQ(format_double_field(c.first), c.second);
}

} // namespace energy_indicators_test

/*
 * Checks the operations that turn one pump curve into another: scaling to a new speed, multiplying
 * by stages, deriving power from efficiency and back, and adding curves in series. The hand-made
 * curves are rows of flow, head, efficiency and power in SI units, so expected values can be
 * worked out by hand. The combined power and efficiency step is compared instead with a reference
 * built here, which runs the conversions point by point in a fixed order. Most transforms shown
 * change the curve in place, so a test that needs the starting state copies it first, while series
 * addition returns a new curve.
 */
#include "test_curves.h"

#include "../samples/demo_catalog.h"

#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace transforms_test {

using namespace pumpcatalog_test;

namespace {

const UnitValue<DENSITY> water_kg(1, 1000.0);

performance_curve stage_curve(unsigned rpm)
{
    performance_curve c(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 10.0), rpm, false, ""), 0, {});
    c.push_back(point(0.0, 50, 0.0));
    c.push_back(point(0.01, 45, 60.0));
    c.push_back(point(0.02, 38, 75.0));
    c.push_back(point(0.03, 25, 70.0));
    return c;
}

} // namespace

// Exponent 0 does not mean a factor of 1: NPSH then grows with the ratio to the power 1.6, while a
// given exponent is used as it stands. With exponent 2 the 3 m become 3 x 1.44 = 4.32 m. Head
// follows the square of the ratio either way, 40 x 1.44 = 57.6 m.
TEST(CurveTransforms, AffinityScalingSubstitutesTheDefaultNpshExponent)
{
    struct Case {
        double exponent, npsh_factor;
    };
    for (const Case& k : {Case{0.0, std::pow(1.2, 1.6)}, Case{2.0, 1.44}}) {
        performance_curve c = curve_of({{0, 50}, {0.01, 40}});
        c.points()[1].set_npshr(H(3.0));
        c.scale_by_speed_ratio(1.2, k.exponent);
        EXPECT_DOUBLE_EQ(c.points()[1].npshr()->value(), 3.0 * k.npsh_factor);
        EXPECT_DOUBLE_EQ(c.points()[1].head().value(), 40 * 1.44);
    }
}

TEST(CurveTransforms, InfiniteAffinityFactorIsRefused)
{
    tdr::testing::log_capture log;
    // The largest double is itself finite, but its square overflows to infinity, so checking the
    // ratio alone would let it through. A refused ratio must leave the curve as it was, with no
    // point half scaled.
    for (double ratio : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::quiet_NaN()}) {
        performance_curve c = curve_of({{0, 50, 0.0, 100.0}, {0.01, 40, 50.0, 200.0}});
        const performance_curve before = c;
        c.scale_by_speed_ratio(ratio, 0.0);
        EXPECT_EQ(c, before) << ratio;
    }
    EXPECT_TRUE(log.contains("Infinite affinity factor."));
}

// The stages pass the same flow one after another, so head, power and thrust add up while flow and
// required NPSH stay those of one stage. Three stages turn 40 m, 200 W and 10 N into 120 m, 600 W
// and 30 N.
TEST(CurveTransforms, StagesMultiplyHeadsPowersThrustsAndGeometry)
{
    performance_curve c = curve_of({{0, 50, 0.0, 100.0}, {0.01, 40, 50.0, 200.0}});
    c.points()[1].set_hydraulic_thrust(si<force_quantity>(10.0));
    c.points()[1].set_npshr(H(2.0));
    c.get_geometry().mass = si<mass_quantity>(5.0);
    c.get_geometry().shaft_diameter = H(0.05);
    c.get_geometry().bowl_height = H(0.3);
    const performance_curve one = c;
    c.apply_stages(1);
    EXPECT_EQ(c, one);
    c.apply_stages(3);
    EXPECT_DOUBLE_EQ(c.points()[1].head().value(), 120.0);
    EXPECT_DOUBLE_EQ(c.points()[1].power()->value(), 600.0);
    EXPECT_DOUBLE_EQ(c.points()[1].hydraulic_thrust()->value(), 30.0);
    EXPECT_DOUBLE_EQ(c.points()[1].npshr()->value(), 2.0);
    EXPECT_DOUBLE_EQ(c.points()[1].flow().value(), 0.01);
    // Mass and bowl height grow with the stages, 5 to 15 kg and 0.3 to 0.9 m, but the shaft keeps
    // its diameter. The shaft mass was not set and must stay unset.
    EXPECT_DOUBLE_EQ(c.geometry().mass->value(), 15.0);
    EXPECT_DOUBLE_EQ(c.geometry().bowl_height->value(), 0.9);
    EXPECT_DOUBLE_EQ(c.geometry().shaft_diameter->value(), 0.05);
    EXPECT_FALSE(c.geometry().shaft_mass);
}

// Power is density x 9.80665 x flow x head / efficiency, with the efficiency in percent: 1000 x
// 9.80665 x 0.01 x 50 / 0.8 = 6129.15625 W. The shutoff efficiency of 0 cannot be divided by, so
// that point keeps its 3000 W.
TEST(CurveTransforms, PowerAndEfficiencyForAFluid)
{
    performance_curve c = curve_of({{0, 50, 0.0, 3000.0}, {0.01, 50, 80.0}, {0.02, 40, 75.0}});
    c.power_from_efficiency(water_kg);
    EXPECT_DOUBLE_EQ(c.points()[1].power()->value(), 6129.15625);
    EXPECT_EQ(c.points()[0].power()->value(), 3000.0);

    // Efficiency 0 at point 1: powers stay.
    performance_curve zero = curve_of({{0, 50, 0.0, 3000.0}, {0.01, 50, 0.0, 10.0}});
    zero.power_from_efficiency(water_kg);
    EXPECT_EQ(zero.points()[1].power()->value(), 10.0);

    performance_curve back = curve_of({{0, 50, boost::none, 3000.0}, {0.01, 50, boost::none, 6129.15625}});
    back.efficiency_from_power(water_kg);
    EXPECT_DOUBLE_EQ(*back.points()[1].efficiency(), 80.0);
    EXPECT_FALSE(back.points()[0].efficiency()); // the shutoff point is skipped

    performance_curve dense = curve_of({{0, 50, boost::none, 3000.0}, {0.01, 50, boost::none, 1000.0}});
    // The density is twice 62.3159837 in unit 0, and the powers double. The shutoff point is
    // scaled here as well, although the conversion to efficiency skips it.
    dense.scale_power_to_density(UnitValue<DENSITY>(0, 2 * 62.3159837));
    EXPECT_DOUBLE_EQ(dense.points()[1].power()->value(), 2000.0);
    EXPECT_DOUBLE_EQ(dense.points()[0].power()->value(), 6000.0);
}

namespace {

// The steps point by point through curve_point's own conversions, as the curve did them before
// they shared a pass.
bool nonzero_value(const boost::optional<double>& v) { return v && *v != 0.0; }
bool nonzero_value(const boost::optional<power_quantity>& v) { return v && v->value() != 0.0; }

// Reference for power_from_efficiency. Point 1 decides for the whole curve: if its efficiency is
// missing or 0, the stored powers stay even where later points have an efficiency. Input power is
// decided separately, by the overall efficiency.
void powers_by_point(performance_curve& c, const UnitValue<DENSITY>& density)
{
    // The decision reads points[1], so this return also covers an empty curve and one with a
    // single point.
    if (c.valid_point_count() < 2) return;
    const auto rho = si<density_quantity>(density.value_in(tdr::datatables::unit_ids::kg_per_m3));
    auto& points = c.points();
    if (nonzero_value(points[1].efficiency()))
        for (auto& p : points) p.set_efficiency_and_power(p.efficiency(), rho);
    if (nonzero_value(points[1].overall_efficiency()))
        for (auto& p : points) p.set_overall_efficiency_and_input_power(p.overall_efficiency(), rho);
}

void efficiencies_by_point(performance_curve& c, const UnitValue<DENSITY>& density)
{
    if (c.valid_point_count() < 2) return;
    const auto rho = si<density_quantity>(density.value_in(tdr::datatables::unit_ids::kg_per_m3));
    auto& points = c.points();
    // At zero flow the useful power is 0 whatever the pump draws, so a computed efficiency would
    // say nothing about it. A curve that begins at 0.004 m3/s has no such point and is converted
    // from index 0.
    const std::size_t start = points[0].flow().value() == 0.0 ? 1 : 0;
    if (nonzero_value(points[1].power()))
        for (std::size_t i = start; i < points.size(); ++i)
            points[i].set_power_and_efficiency(points[i].power(), rho);
    if (nonzero_value(points[1].input_power()))
        for (std::size_t i = start; i < points.size(); ++i)
            points[i].set_input_power_and_overall_efficiency(points[i].input_power(), rho);
}

// The order matters: efficiencies fill the powers, powers fill the efficiencies, and the last step
// brings the powers in line with those. On a curve with powers only, the first step does nothing
// but the third runs, because point 1 has an efficiency by then: 6129.15625 W gives 80 %, which
// gives the power again.
performance_curve settled_step_by_step(performance_curve c, const UnitValue<DENSITY>& density)
{
    powers_by_point(c, density);
    efficiencies_by_point(c, density);
    powers_by_point(c, density);
    return c;
}

performance_curve powers_of(performance_curve c, const UnitValue<DENSITY>& density)
{
    c.power_from_efficiency(density);
    return c;
}

performance_curve powers_by_point_of(performance_curve c, const UnitValue<DENSITY>& density)
{
    powers_by_point(c, density);
    return c;
}

performance_curve settled_in_one_pass(performance_curve c, const UnitValue<DENSITY>& density)
{
    c.settle_power_and_efficiency(density);
    return c;
}

// A list shorter than the curve leaves the remaining points as they are, while boost::none inside
// a list is passed on as a missing value.
performance_curve with_overall(performance_curve c, std::initializer_list<boost::optional<double>> overall,
                               std::initializer_list<boost::optional<double>> input)
{
    auto o = overall.begin();
    auto i = input.begin();
    for (auto& p : c.points()) {
        if (o != overall.end()) p.set_overall_efficiency(*o++);
        // The condition already moves i on, so the entry just tested is at i - 1. The first star
        // reads the entry, the second the number inside it.
        if (i != input.end()) p.set_input_power(*i++ ? boost::optional<power_quantity>(P(**(i - 1))) : boost::none);
    }
    return c;
}

} // namespace

TEST(CurveTransforms, PowerAndEfficiencyInOnePassEqualTheStepsPointByPoint)
{
    const UnitValue<DENSITY> oil(1, 870.0);
    const performance_curve cases[] = {
        curve_of({{0, 50, 0.0, 3000.0}, {0.01, 50, 80.0}, {0.02, 40, 75.0}, {0.03, 25, 61.3, 9.0}}),
        // Powers only, and a shutoff point that efficiency_from_power passes over.
        curve_of({{0, 50, boost::none, 3000.0}, {0.01, 50, boost::none, 6129.15625}, {0.02, 41, boost::none, 9876.5}}),
        // No shutoff point: the first point is converted too.
        curve_of({{0.004, 52, 33.0, 2500.0}, {0.01, 50, 71.0}, {0.02, 40, 0.0, 77.0}, {0.025, 33, boost::none, 0.0}}),
        // Efficiency 0 at point 1 leaves the powers; a power of 0 there leaves the efficiencies.
        curve_of({{0, 50, 0.0, 3000.0}, {0.01, 50, 0.0, 10.0}, {0.02, 45, 70.0, 4000.0}}),
        curve_of({{0, 50, 0.0, 0.0}, {0.01, 50, 55.0, 0.0}, {0.02, 45, 70.0}}),
        // Negative and missing values, and a (0, 0) point that ends the valid ones.
        curve_of({{0, 50, 0.0, -1.0}, {0.01, 48, 64.5, -5.0}, {0.02, 45, -3.0}, {0, 0, 50.0, 1.0}}),
        curve_of({{0, 50, 0.0, 3000.0}, {0, 0, 80.0}, {0.02, 40, 75.0}}),
        curve_of({{0, 50, 10.0}}),
        curve_of({}),
        with_overall(curve_of({{0, 50, 0.0}, {0.01, 50, 80.0}, {0.02, 40, 75.0}}), {0.0, 71.5, 66.25},
                     {2900.0, boost::none, 7000.0}),
        with_overall(curve_of({{0, 50}, {0.01, 50}, {0.02, 40}}), {boost::none, boost::none, 12.0},
                     {2900.0, 8123.0, 9001.0}),
    };
    for (const auto& density : {water_kg, oil, UnitValue<DENSITY>(0, 62.3159837)}) {
        for (std::size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
            EXPECT_EQ(settled_in_one_pass(cases[k], density), settled_step_by_step(cases[k], density)) << "case " << k;
            // The last reference step rewrites the powers and could hide a difference made in the
            // first, so the power step is also compared by itself.
            EXPECT_EQ(powers_of(cases[k], density), powers_by_point_of(cases[k], density)) << "case " << k;
        }
    }

    // Every published curve of the generated catalog, as published and at another speed.
    const auto catalog = tdr::pump_catalog::samples::make_demo_catalog(1000);
    std::size_t compared = 0;
    for (const auto& pump : catalog->pumps) {
        if (!pump || !pump->has_curve_container()) continue;
        // A copy, because the scaling below must not change the catalog's own curve.
        for (performance_curve c : pump->get_curves().get_hydraulics().Curves) {
            for (int round = 0; round < 2; ++round) {
                ASSERT_EQ(settled_in_one_pass(c, oil), settled_step_by_step(c, oil)) << pump->get_id_text();
                ASSERT_EQ(powers_of(c, oil), powers_by_point_of(c, oil)) << pump->get_id_text();
                ++compared;
                c.scale_by_speed_ratio(0.83, 0.0);
            }
        }
    }
    // Each curve counts twice, so this asks for more than 1000 curves and fails if the loop finds
    // none.
    EXPECT_GT(compared, 2000u);
}

// Head and power double together, so the pair has the efficiency of one stage: 75 at 0.02 m3/s
// stays 75. The shutoff point comes out without an efficiency although the stages store 0 there.
TEST(CurveTransforms, IdenticalStagesInSeriesDoubleHeadsAndPowers)
{
    const performance_curve a = stage_curve(1750);
    const performance_curve sum = a.add_in_series(a, water_kg, false, 0.0);
    ASSERT_EQ(sum.size(), a.size());
    EXPECT_FALSE(sum.points()[0].efficiency());
    for (std::size_t i = 1; i < a.size(); ++i) {
        EXPECT_DOUBLE_EQ(sum.points()[i].flow().value(), a.points()[i].flow().value());
        EXPECT_DOUBLE_EQ(sum.points()[i].head().value(), 2 * a.points()[i].head().value());
        EXPECT_NEAR(*sum.points()[i].efficiency(), *a.points()[i].efficiency(), 1e-9);
    }
    EXPECT_EQ(sum.curve_type(), 'D');
}

// The added stage is first brought to the speed of the curve it joins. The ratio 3000 / 2900
// raises its heads by about 7 %, so adding its unscaled 38 m would fall short by more than 2 m.
TEST(CurveTransforms, SeriesRescalesTheOtherStageToThisSpeed)
{
    const performance_curve a = stage_curve(3000);
    const performance_curve b = stage_curve(2900);
    const performance_curve sum = a.add_in_series(b, water_kg, false, 0.0);
    performance_curve scaled = b;
    scaled.scale_by_speed_ratio(a.get_speed().value() / b.get_speed().value(), 0.0);
    const auto at = scaled.head_at_flow(Q(0.02), false, false);
    EXPECT_NEAR(sum.head_at_flow(Q(0.02), false, false)->value(), 38 + at->value(), 1e-9);
}

TEST(CurveTransforms, SeriesWithATwoPointStageCombinesOverTheSharedFlows)
{
    // Heads added by hand: the straight stage (0, 40 m) to (0.04, 20 m) gives 35, 30 and 25 m
    // at 0.01, 0.02 and 0.03 m3/s.
    const performance_curve stage = curve_of({{0, 40, 0.0}, {0.04, 20, 60.0}});
    const performance_curve first = curve_of({{0, 50, 0.0}, {0.01, 48, 50.0}, {0.02, 42, 65.0}, {0.03, 32, 60.0}});
    const struct {
        double flow, head;
    } expected[] = {{0, 90}, {0.01, 83}, {0.02, 72}, {0.03, 57}};
    // Both orders must give the same four points, at the flows of the curve that has more of them.
    // The sum ends at 0.03, the last flow both curves reach, so the stage's end at 0.04 does not
    // appear.
    for (const performance_curve& sum :
         {first.add_in_series(stage, water_kg, false, 0.0), stage.add_in_series(first, water_kg, false, 0.0)}) {
        ASSERT_EQ(sum.size(), 4u);
        for (std::size_t i = 0; i < sum.size(); ++i) {
            EXPECT_DOUBLE_EQ(sum.points()[i].flow().value(), expected[i].flow) << i;
            EXPECT_DOUBLE_EQ(sum.points()[i].head().value(), expected[i].head) << i;
        }
    }
    // A two-point curve shorter than the other's second point: the two share 0 to 0.001 m3/s.
    const performance_curve short_stage = curve_of({{0, 50, 0.0}, {0.001, 40, 50.0}});
    // At 0.001 this curve has gone a tenth of the way from 50 to 45 m, which gives 49.5 m. Its
    // points at 0.01 and 0.02 lie past the shared range.
    const performance_curve b = curve_of({{0, 50, 0.0}, {0.01, 45, 50.0}, {0.02, 30, 60.0}});
    const performance_curve sum = short_stage.add_in_series(b, water_kg, false, 0.0);
    ASSERT_EQ(sum.size(), 2u);
    EXPECT_DOUBLE_EQ(sum.points()[1].head().value(), 40 + 49.5);
}

// The first curve stops at 0.01 and the second starts at 0.05, so they share no flow. An empty
// curve on the left is refused the same way.
TEST(CurveTransforms, SeriesWithoutOverlapRaises)
{
    tdr::testing::log_capture log;
    const performance_curve a = curve_of({{0, 50, 0.0}, {0.01, 40, 50.0}});
    const performance_curve b = curve_of({{0.05, 45, 50.0}, {0.06, 30, 60.0}});
    EXPECT_THROW(a.add_in_series(b, water_kg, false, 0.0), curve_combining_results_in_no_curve);
    EXPECT_THROW(performance_curve().add_in_series(b, water_kg, false, 0.0), curve_combining_results_in_no_curve);
    EXPECT_TRUE(log.contains("New curve has less than two points."));
}

// The basis decides what a curve reports. A speed curve gives its diameter as trim and its speed
// as curve value, an air pressure curve gives 80 for both, and a label curve has trim -1 but
// throws for the curve value. Without a basis, type and speed are 0 and Trim() throws.
TEST(CurveTransforms, CurveTypeDispatch)
{
    tdr::testing::log_capture log;
    performance_curve label(std::make_shared<LabelCurveType>("Curve 1", 2900u, true, ""), 0, {});
    performance_curve air(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 80), ""), 0, {});
    performance_curve speed(std::make_shared<SpeedCurveType>(1750u, UnitValue<LENGTH>(4, 9.5), false, ""), 0, {});
    EXPECT_EQ(label.Trim(), -1.0);
    EXPECT_EQ(label.Speed(), 2900u);
    EXPECT_TRUE(label.get_display_speed_as_hz());
    EXPECT_EQ(air.Speed(), 0u);
    EXPECT_EQ(air.Trim(), 80.0);
    EXPECT_EQ(air.getCurveValue(), 80.0);
    EXPECT_EQ(speed.Trim(), 9.5);
    EXPECT_EQ(speed.getCurveValue(), 1750.0);
    EXPECT_EQ(performance_curve().curve_type(), 0);
    EXPECT_EQ(performance_curve().Speed(), 0u);
    try {
        label.getCurveValue();
        ADD_FAILURE() << "no exception";
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "Pump curve type is invalid, getCurveValue has been deprecated: L");
    }
    try {
        performance_curve().Trim();
        ADD_FAILURE() << "no exception";
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "Trim(): Unknown curve type: ");
    }
    EXPECT_EQ(label.get_label(nullptr), "Curve 1");
    EXPECT_EQ(performance_curve().get_label(nullptr), "");
}

TEST(CurveTransforms, CacheLargerFlowKeepsTheLargerInSi)
{
    performance_curve c;
    c.cache_larger_flow(UnitValue<FLOW>(0, 100.0), UnitValue<FLOW>(9, 10.0));
    EXPECT_NEAR(c.get_cached_flow()->value(), 100 * 6.30901964e-5, 1e-9);
    // The numbers are equal, but 10 in unit 0 is about 0.00063 m3/s and 10 in unit 9 about
    // 0.00278, so the second wins. It replaces the larger flow cached before: the choice is
    // between the two arguments alone.
    c.cache_larger_flow(UnitValue<FLOW>(0, 10.0), UnitValue<FLOW>(9, 10.0));
    EXPECT_NEAR(c.get_cached_flow()->value(), 10.0 / 3600, 1e-9);
}

} // namespace transforms_test

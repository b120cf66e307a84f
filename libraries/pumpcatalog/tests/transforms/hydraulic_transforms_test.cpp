/*
 * Tests the two transforms driven by a set of hydraulic corrections: one scales flow, head,
 * efficiency and NPSHr by factors, the other adds a constant to the power. Both work on a single
 * curve or on a whole pump set together with its configured curve. The scaling also reaches iso
 * points and the selection window, and it stops along a curve at the first point with zero head.
 * Neutral corrections must leave everything as it was.
 */
#include "../test_curves.h"

#include <tdr/pumpcatalog/calcs/transforms/hydraulic_transforms.h>

#include <gtest/gtest.h>

#include <limits>

namespace hydraulic_transforms_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::calcs::transforms;

namespace {

// The order is flow, head, efficiency, NPSHr; the power addend keeps its default, so these records
// concern the scaling transform alone.
hydraulic_corrections factors(double flow, double head, double eff, double npshr)
{
    hydraulic_corrections k;
    k.flo_factor = flow;
    k.head_factor = head;
    k.eff_factor = eff;
    k.NPSHr_factor = npshr;
    return k;
}

} // namespace

TEST(HydraulicTransform, EnabledByAnyFactorOtherThanOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        hydraulic_corrections k;
        bool enabled;
    };
    const Case cases[] = {
        {factors(1, 1, 1, 1), false},  {factors(1.1, 1, 1, 1), true}, {factors(1, 0.9, 1, 1), true},
        {factors(1, 1, 0.95, 1), true}, {factors(1, 1, 1, 1.2), true}, {factors(1, nan, 1, 1), true},
    };
    for (const Case& c : cases) EXPECT_EQ(detail::hydraulic_transform(c.k).enabled(), c.enabled);

    // Nothing at all is changed by neutral corrections, not even a missing NPSHr.
    performance_curve curve = curve_of({{0, 50, 0.0, 10000.0}, {0.01, 40, 70.0, 12000.0}});
    // The points carry no NPSHr, which an enabled transform would fill with 0, so comparing whole
    // objects also proves that the pass did not run.
    pump_hydraulics set;
    set.Curves = {curve};
    const performance_curve before = curve;
    const pump_hydraulics set_before = set;
    make_hydraulic_transform(hydraulic_corrections())->apply(set, curve);
    make_power_transform(hydraulic_corrections())->apply(set, curve);
    EXPECT_EQ(curve, before);
    EXPECT_EQ(set, set_before);
}

TEST(HydraulicTransform, ScalesPointsUpToTheFirstZeroHead)
{
    struct Case {
        const char* what;
        hydraulic_corrections k;
        std::vector<row> in;
        std::vector<row> out;
        std::vector<boost::optional<double>> npshr; // after, per point
    };
    // In the first row the point at flow 10 has zero head and ends the pass, so flow 20 is not
    // doubled although its head is 30. In the second row flow 0.01 x 1.5 = 0.015, head 40 x 0.5 =
    // 20 and efficiency 60 x 0.9 = 54. A missing NPSHr becomes 0 on the points the pass reaches
    // and stays missing from the zero head onwards.
    const Case cases[] = {
        {"flow factor; zero head ends the pass",
         factors(2, 1, 1, 1),
         {{0, 50}, {10, 0}, {20, 30}},
         {{0, 50}, {10, 0}, {20, 30}},
         {0.0, boost::none, boost::none}},
        {"all factors",
         factors(1.5, 0.5, 0.9, 2),
         {{0, 50, 0.0}, {0.01, 40, 60.0}, {0.02, 20, 50.0}},
         {{0, 25, 0.0}, {0.015, 20, 54.0}, {0.03, 10, 45.0}},
         {0.0, 0.0, 0.0}},
        {"only NPSHr: a missing NPSHr becomes 0 before the first zero head",
         factors(1, 1, 1, 1.5),
         {{0, 50}, {0.01, 0}, {0.02, -5}},
         {{0, 50}, {0.01, 0}, {0.02, -5}},
         {0.0, boost::none, boost::none}},
    };
    for (const Case& c : cases) {
        performance_curve curve;
        for (const row& r : c.in) curve.push_back(point(r.flow, r.head, r.eff, r.power));
        detail::hydraulic_transform(c.k).apply(curve);
        for (std::size_t i = 0; i < c.out.size(); ++i) {
            const curve_point& p = curve.points()[i];
            EXPECT_DOUBLE_EQ(p.flow().value(), c.out[i].flow) << c.what << " " << i;
            EXPECT_DOUBLE_EQ(p.head().value(), c.out[i].head) << c.what << " " << i;
            // Presence is compared first because a missing efficiency must stay missing and not
            // turn into 0.
            EXPECT_EQ(p.efficiency().is_initialized(), c.out[i].eff.is_initialized()) << c.what << " " << i;
            if (p.efficiency()) {
                EXPECT_NEAR(*p.efficiency(), *c.out[i].eff, 1e-12) << c.what << " " << i;
            }
            EXPECT_EQ(p.npshr().is_initialized(), c.npshr[i].is_initialized()) << c.what << " " << i;
            if (p.npshr()) {
                EXPECT_DOUBLE_EQ(p.npshr()->value(), *c.npshr[i]) << c.what << " " << i;
            }
        }
    }
}

TEST(HydraulicTransform, ScalesPresentNpshrAndOverallEfficiency)
{
    performance_curve curve = curve_of({{0, 50}, {0.01, 40, 70.0, 9000.0}});
    // A value that is present is multiplied, 3 x 2 = 6 m, unlike the missing ones that are set to
    // 0. The efficiency factor 0.5 acts on both the pump and the overall efficiency, 70 to 35 and
    // 60 to 30.
    curve.points()[1].set_npshr(H(3.0));
    curve.points()[1].set_overall_efficiency(60.0);
    curve.points()[1].set_input_power(P(11000.0));
    detail::hydraulic_transform(factors(1, 1, 0.5, 2)).apply(curve);
    const curve_point& p = curve.points()[1];
    EXPECT_DOUBLE_EQ(p.npshr()->value(), 6.0);
    EXPECT_DOUBLE_EQ(*p.efficiency(), 35.0);
    EXPECT_DOUBLE_EQ(*p.overall_efficiency(), 30.0);
    // Powers stay where the efficiencies are scaled.
    EXPECT_DOUBLE_EQ(p.power()->value(), 9000.0);
    EXPECT_DOUBLE_EQ(p.input_power()->value(), 11000.0);
}

TEST(HydraulicTransform, ShutoffPowerFollowsTheHeadFactor)
{
    struct Case {
        double flow, head_factor;
        double power_after;
        boost::optional<double> eff_after;
    };
    // At zero flow the power follows the head, 10000 x 1.1 = 11000 W, and the efficiency is set to
    // 0 because no flow means no useful output.
    const Case cases[] = {
        {0.0, 1.1, 11000.0, 0.0},   // shutoff: scaled, efficiency 0
        {0.005, 1.1, 10000.0, 50.0}, // beyond shutoff: power kept
        {0.0, 1.0, 10000.0, 50.0},  // head factor 1: nothing to follow
    };
    for (const Case& c : cases) {
        performance_curve curve = curve_of({{c.flow, 50, 50.0, 10000.0}, {0.02, 40, 70.0, 12000.0}});
        // The NPSHr factor of 1.01 keeps the transform enabled in the row with head factor 1; with
        // four neutral factors it would be skipped as a whole and the row would say nothing about
        // shutoff.
        detail::hydraulic_transform(factors(1, c.head_factor, 1, 1.01)).apply(curve);
        const curve_point& p = curve.points()[0];
        EXPECT_NEAR(p.power()->value(), c.power_after, 1e-9) << c.flow << " " << c.head_factor;
        EXPECT_EQ(*p.efficiency(), *c.eff_after) << c.flow << " " << c.head_factor;
    }
}

TEST(HydraulicTransform, IsoPointsAndSelectionWindow)
{
    pump_hydraulics set;
    // The point with efficiency 0 must come through untouched, in the work points as well as
    // inside an iso-efficiency curve: its flow stays 0.02 and its head 30 although the factors are
    // 2 and 0.5.
    set.IsoWork = {iso(70, 0.01, 40), iso(0, 0.02, 30)};
    IsoCurve c;
    c.curve_points = {iso(65, 0.01, 42), iso(0, 0.03, 10)};
    set.IsoEfficiencyCurves = {c};
    set.SelCurve = {selection_window_point(0.01, 40)};
    performance_curve configured = curve_of({{0, 50}});
    detail::hydraulic_transform(factors(2, 0.5, 0.9, 1)).apply(set, configured);

    EXPECT_EQ(set.IsoWork[0], iso(70 * 0.9, 0.02, 20));
    EXPECT_EQ(set.IsoWork[1], iso(0, 0.02, 30)); // efficiency 0: unchanged
    EXPECT_EQ(set.IsoEfficiencyCurves[0].curve_points[0], iso(65 * 0.9, 0.02, 21));
    EXPECT_EQ(set.IsoEfficiencyCurves[0].curve_points[1], iso(0, 0.03, 10));
    EXPECT_DOUBLE_EQ(set.SelCurve[0].flow.value(), 0.02);
    EXPECT_DOUBLE_EQ(set.SelCurve[0].head.value(), 20.0);
    // The configured curve goes through the same pass as the set, so its head is halved from 50 to
    // 25.
    EXPECT_DOUBLE_EQ(configured.points()[0].head().value(), 25.0);
}

TEST(PowerTransform, AddsTheAddendInWattsOfElectricalHorsepower)
{
    struct Case {
        int unit;
        double addend;
        double watts;
    };
    // The horsepower here is the electrical one: 2 x 746 = 1492 W. The mechanical horsepower of
    // about 745.7 W would give roughly 1491.4 W and miss the tolerance. A negative addend lowers
    // the power.
    const Case cases[] = {
        {1, 2.0, 1492.0},            // hp
        {0, 1.0, 1000.0},            // kW: read in horsepower of 746 W and back, nothing gained
        {2, 746.0, 746.0},           // W
        {1, -1.0, -746.0},
    };
    for (const Case& c : cases) {
        hydraulic_corrections k;
        k.power_addend = UnitValue<POWER>(c.unit, c.addend);
        // The middle point has no power, so adding to it must not create one. The points around it
        // do have one, which shows that the gap does not end the pass.
        performance_curve curve = curve_of({{0, 50, 0.0, 5000.0}, {0.01, 40, 70.0}, {0.02, 30, 60.0, 7000.0}});
        make_power_transform(k)->apply(curve);
        EXPECT_NEAR(curve.points()[0].power()->value(), 5000.0 + c.watts, 1e-6) << c.unit << " " << c.addend;
        EXPECT_NEAR(curve.points()[2].power()->value(), 7000.0 + c.watts, 1e-6) << c.unit << " " << c.addend;
        EXPECT_FALSE(curve.points()[1].power()) << "a point without power stays without";
        EXPECT_DOUBLE_EQ(*curve.points()[2].efficiency(), 60.0) << "efficiency kept";
    }
}

} // namespace hydraulic_transforms_test

/*
 * Checks transforms that scale or shift curve points: a material factor, a pressure drop by Kv,
 * and derates of stage efficiency and stage head. Shut-off points get special attention, because
 * their power follows the head and their efficiency is expected to be 0. Where a set is passed
 * with the curve, the tests also pin which parts follow: the material factor and the head derate
 * move the selection window, while the efficiency derate moves the iso data and leaves the window.
 */
#include "../test_curves.h"

#include <tdr/pumpcatalog/calcs/transforms/factor_transforms.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace factor_transforms_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::calcs::transforms;

namespace {

curve_point with_npshr(curve_point p, double npshr)
{
    p.set_npshr(H(npshr));
    return p;
}

} // namespace

TEST(MaterialTransform, ScalesFlowHeadAndEfficiencyAndDividesNpshr)
{
    performance_curve curve;
    curve.push_back(point(0, 60, 0.0, 10000));
    curve_point p = with_npshr(point(0.01, 50, 70.0, 7000), 3);
    // Set apart from the pump efficiency, so that the scaling of each can be seen: 70 becomes 66.5
    // and 60 becomes 57.
    p.set_overall_efficiency(60.0);
    curve.push_back(p);
    pump_hydraulics set;
    set.SelCurve = {selection_window_point(0.01, 40)};
    set.IsoWork = {iso(60, 0.01, 40)};
    const auto iso_before = set.IsoWork;

    materials::correction_factors k;
    k.factor = 0.95;
    material_transform(k).apply(set, curve);

    const curve_point& shutoff = curve.get_pt(0);
    EXPECT_NEAR(shutoff.head().value(), 57, 1e-12);
    // Shut-off power follows the head ratio: 10000 x 57 / 60 = 9500.
    EXPECT_NEAR(shutoff.power()->value(), 9500, 1e-9);
    EXPECT_EQ(*shutoff.efficiency(), 0.0);
    const curve_point& q = curve.get_pt(1);
    EXPECT_NEAR(q.flow().value(), 0.0095, 1e-15);
    EXPECT_NEAR(q.head().value(), 47.5, 1e-12);
    // Here the factor divides: 3 / 0.95 is about 3.158, so a factor below 1 raises the required
    // head.
    EXPECT_NEAR(q.npshr()->value(), 3.1578947368, 1e-9);
    EXPECT_NEAR(*q.efficiency(), 66.5, 1e-12);
    EXPECT_NEAR(*q.overall_efficiency(), 57, 1e-12);
    // A power at a positive flow is the motor's business, not the material's.
    EXPECT_EQ(q.power()->value(), 7000);
    EXPECT_NEAR(set.SelCurve[0].flow.value(), 0.0095, 1e-15);
    EXPECT_NEAR(set.SelCurve[0].head.value(), 38, 1e-12);
    // Unlike the window, the iso points are not corrected by the material factor.
    EXPECT_EQ(set.IsoWork, iso_before);
}

TEST(KvTransform, HeadsLoseTheSquareLawPressureDrop)
{
    // Kv = 1e-4 (SI): the loss in m is Q² / (Kv² x 999.1011137 x 9.80665), whatever the density.
    const double loss_at_001 = 0.01 * 0.01 / (1e-8 * 999.1011137 * 9.80665);
    for (double rho : {998.2060929, 850.0}) {
        SCOPED_TRACE(rho);
        performance_curve curve = curve_of({{0, 60, 0.0, 9000.0}, {0.01, 50, 60.0}, {0.02, 30, 70.0}});
        const performance_curve before = curve;
        kv_si_transform(1e-4, density_quantity::from_value(rho)).apply(curve);
        // Without flow there is no pressure drop, so the shut-off point stays equal as a whole,
        // power included.
        EXPECT_EQ(curve.get_pt(0), before.get_pt(0));
        EXPECT_NEAR(curve.get_pt(1).head().value(), 50 - loss_at_001, 1e-9);
        // Twice the flow costs four times the head: about 1.02 m at 0.01 and 4.08 m at 0.02.
        EXPECT_NEAR(curve.get_pt(2).head().value(), 30 - 4 * loss_at_001, 1e-9);
        EXPECT_TRUE(curve.get_pt(2).efficiency() == before.get_pt(2).efficiency());
        EXPECT_EQ(curve.get_pt(2).flow(), before.get_pt(2).flow());
    }
    performance_curve backwards = curve_of({{-0.01, 50}});
    // Squaring would lose the sign and give a loss as if the flow ran forward, so a negative flow
    // has to be refused.
    EXPECT_THROW(kv_si_transform(1e-4, density_quantity::from_value(998.2)).apply(backwards), std::range_error);
}

TEST(StageEfficiencyDerate, MovesEfficienciesDownToOnePercent)
{
    performance_curve curve;
    curve.push_back(point(0, 60, 5.0));
    curve_point p = point(0.01, 50, 70.0);
    p.set_overall_efficiency(2.5);
    curve.push_back(p);
    curve.push_back(point(0.02, 40, 2.5));
    curve.push_back(point(0.03, 30));
    pump_hydraulics set;
    set.IsoWork = {iso(60, 0.01, 40)};
    IsoCurve line;
    line.iso_value = 60;
    line.curve_points = {iso(60, 0.01, 40), iso(60, 0.02, 30)};
    set.IsoEfficiencyCurves = {line};
    set.SelCurve = {selection_window_point(0.01, 40)};
    const auto window_before = set.SelCurve;

    stage_efficiency_derate_transform(-2).apply(set, curve);
    // A plain shift would give 5 - 2 = 3, but at shut-off the efficiency is expected to be 0,
    // below the floor of 1 that holds for the other points.
    EXPECT_EQ(*curve.get_pt(0).efficiency(), 0.0);
    EXPECT_EQ(*curve.get_pt(0).overall_efficiency(), 0.0);
    EXPECT_EQ(*curve.get_pt(1).efficiency(), 68.0);
    // 2.5 - 2 = 0.5 is raised to the floor of 1.
    EXPECT_EQ(*curve.get_pt(1).overall_efficiency(), 1.0);
    EXPECT_EQ(*curve.get_pt(2).efficiency(), 1.0);
    // An absent efficiency stays absent and is not filled with the floor.
    EXPECT_FALSE(curve.get_pt(3).efficiency());
    EXPECT_EQ(set.IsoWork[0].Eff, 58.0);
    // The value of the line moves along with its points, so the two still agree.
    EXPECT_EQ(set.IsoEfficiencyCurves[0].iso_value, 58.0);
    EXPECT_EQ(set.IsoEfficiencyCurves[0].curve_points[1].Eff, 58.0);
    EXPECT_EQ(set.SelCurve, window_before);

    // Without a shut-off point the first point is derated like the others.
    performance_curve open = curve_of({{0.01, 50, 70.0}});
    stage_efficiency_derate_transform(-2).apply(open);
    EXPECT_EQ(*open.get_pt(0).efficiency(), 68.0);
}

TEST(StageHeadDerate, ScalesHeadsAndTheShutOffPower)
{
    struct Case {
        double derate;
        double shutoff_head, shutoff_kw, head_2;
    };
    // Heads are multiplied by 1 + derate / 100: -5 gives 0.95, so 100 becomes 95, 20 kW becomes 19
    // and 50 becomes 47.5. At -150 the factor would be -0.5; it is held at 0, with the same result
    // as -100. A positive derate raises the heads.
    const Case cases[] = {{-5, 95, 19, 47.5}, {-150, 0, 0, 0}, {-100, 0, 0, 0}, {10, 110, 22, 55}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.derate);
        performance_curve curve = curve_of({{0, 100, 0.0, 20000.0}, {0.01, 50, 70.0, 7000.0}});
        pump_hydraulics set;
        set.SelCurve = {selection_window_point(0.01, 40)};
        stage_head_derate_transform(c.derate).apply(set, curve);
        EXPECT_NEAR(curve.get_pt(0).head().value(), c.shutoff_head, 1e-12);
        EXPECT_NEAR(curve.get_pt(0).power()->value(), c.shutoff_kw * 1000, 1e-9);
        EXPECT_EQ(*curve.get_pt(0).efficiency(), 0.0);
        EXPECT_NEAR(curve.get_pt(1).head().value(), c.head_2, 1e-12);
        EXPECT_EQ(curve.get_pt(1).power()->value(), 7000.0);
        EXPECT_EQ(*curve.get_pt(1).efficiency(), 70.0);
        // The window head is scaled by the same factor as the curve, for example 40 x 47.5 / 50 =
        // 38.
        EXPECT_NEAR(set.SelCurve[0].head.value(), 40 * c.head_2 / 50, 1e-12);
    }

    // A shut-off point at head 0 has no ratio to scale its power by: the power stays.
    performance_curve flat = curve_of({{0, 0, 0.0, 20000.0}, {0.01, 50, 70.0}});
    stage_head_derate_transform(-5).apply(flat);
    EXPECT_EQ(flat.get_pt(0).power()->value(), 20000.0);
    EXPECT_EQ(flat.get_pt(0).head().value(), 0.0);
}

} // namespace factor_transforms_test

/*
 * Checks how viscosity transforms turn pump data measured on water into data for a thicker fluid,
 * for centrifugal, air-operated and disc pumps. The centrifugal transform reads a curve's
 * best-efficiency point, derives the parameter B from it, turns B into flow, head and efficiency
 * factors and rewrites the points in place, so its factors and point flags exist only after apply.
 * The other two know their factors as soon as they are built and use one fixture and one
 * comparison helper. Tests go from bare formulas through single curves to whole hydraulics, and
 * copy the data before apply to compare afterwards.
 */
#include "../test_curves.h"

#include <tdr/pumpcatalog/calcs/transforms/viscosity_corrections.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace viscosity_corrections_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::calcs::transforms;

namespace {

// The first constructor argument selects the unit of the number. The centrifugal tests give their
// viscosity through cst, the air-operated and disc tests through cp, so the two helpers are not
// interchangeable.
UnitValue<VISCOSITY> cst(double v) { return UnitValue<VISCOSITY>(1, v); }
UnitValue<VISCOSITY> cp(double v) { return UnitValue<VISCOSITY>(0, v); }
speed_quantity rpm(double v) { return si<speed_quantity>(tdr::units::rpm.to_base(v)); }
double gpm_of(flow_quantity q) { return tdr::units::gpm.from_base(q.value()); }
double ft_of(length_quantity h) { return tdr::units::ft.from_base(h.value()); }
// This must be the same horsepower that the transform works with. Electrical and mechanical
// horsepower differ by about 0.04 percent, which at 21.38 hp is about 0.009 hp, far beyond the
// 1e-5 allowed in the comparisons.
double hp_of(power_quantity p) { return tdr::units::hp_elec.from_base(p.value()); }

// A curve whose best efficiency lies at its second point (q gpm, h ft).
performance_curve bep_curve(double q, double h)
{
    // The efficiencies 0, 70 and 60 make the middle point the best one whatever q and h are, so a
    // test sets the inputs of B directly. With q = 500 and h = 100 the points are 0 gpm at 120 ft,
    // 500 at 100 and 650 at 70.
    return curve_in_us_units({{0, 1.2 * h, 0.0}, {q, h, 70.0}, {1.3 * q, 0.7 * h, 60.0}});
}

selection_window_point window_point(double gpm, double ft)
{
    return selection_window_point(tdr::units::gpm.to_base(gpm), tdr::units::ft.to_base(ft));
}

// Hand values of the method at 100 cSt, 500 gpm, 100 ft, 1750 rpm.
constexpr double b_100 = 5.3335;
// Also the head factor at the best-efficiency point: 500 gpm becomes 470.76 gpm and 100 ft becomes
// 94.15 ft.
constexpr double cq_100 = 0.941523;
// Multiplies the efficiency of a point at any flow on the curve: 70 percent becomes 52.34 percent.
constexpr double ceta_100 = 0.747773;

} // namespace

TEST(ViscosityMethod, FormulasGiveTheMethodsHandValues)
{
    // Flow comes third and speed fourth. By hand, B = 26.6 x sqrt(100) x 100^0.0625 / (500^0.375 x
    // 1750^0.25) = 354.72 / 66.51 = 5.3335.
    const double b = viscosity_parameter_b(100, 100, 500, 1750);
    EXPECT_NEAR(b, b_100, 1e-4);
    EXPECT_NEAR(viscosity_correction_factor(b), cq_100, 1e-5);
    EXPECT_NEAR(efficiency_correction_factor(b), ceta_100, 1e-5);
    // At the best-efficiency flow the head factor is the flow factor; at shut-off it is 1.
    EXPECT_NEAR(head_correction_factor(0.9, 500, 500), 0.9, 1e-15);
    // Compared exactly: with zero flow the ratio to the best-efficiency flow is 0, so the
    // reduction vanishes and nothing is left to round.
    EXPECT_EQ(head_correction_factor(0.9, 0, 500), 1.0);
    // (1 - 0.9) x 16^0.75 = 0.8
    EXPECT_NEAR(head_correction_factor(0.9, 8000, 500), 0.2, 1e-12);
    // 1750 x sqrt(500) / 100^0.75 = 1750 x 22.3607 / 31.6228.
    EXPECT_NEAR(specific_speed(1750, 500, 100), 1237.43687, 1e-4);
    // In US units, gpm x ft / (3960 x efficiency): 500 x 100 / (3960 x 0.70) = 18.0375 hp. The
    // efficiency is passed in percent.
    EXPECT_NEAR(water_power(500, 100, 70), 18.037518, 1e-6);
    // No correction at or below B = 1.
    EXPECT_EQ(viscosity_correction_factor(1.0), 1.0);
    EXPECT_EQ(viscosity_correction_factor(0.5), 1.0);
    EXPECT_EQ(efficiency_correction_factor(1.0), 1.0);
}

// The need for a correction is decided from the viscosity alone, when the transform is built and
// before it sees a curve. The switch lies between 4.24 and 4.25 cSt, and 4.25 itself already
// counts as needing one.
TEST(CentrifugalViscosity, ThinFluidsNeedNoCorrection)
{
    struct Case {
        double cst;
        bool required;
    };
    const Case cases[] = {{1.0, false}, {4.24, false}, {4.25, true}, {4.3, true}, {100.0, true}};
    for (const Case& c : cases) {
        centrifugal_viscosity_transform t(cst(c.cst), rpm(1750));
        EXPECT_EQ(t.enabled(), c.required) << c.cst;
        EXPECT_EQ(t.viscosity_corrections().correction_required, c.required) << c.cst;
    }

    centrifugal_viscosity_transform water(cst(1.0), rpm(1750));
    pump_hydraulics set;
    set.Curves = {bep_curve(500, 100)};
    // The window has five points because a window of another length is left alone in any case.
    // Only with five does an unchanged window show that the thin fluid was the reason.
    set.SelCurve = {window_point(100, 110), window_point(200, 105), window_point(600, 90), window_point(700, 80),
                    window_point(400, 100)};
    performance_curve configured = bep_curve(500, 100);
    const pump_hydraulics set_before = set;
    const performance_curve configured_before = configured;
    // Both forms of apply must leave the data alone: the one for a whole set with its configured
    // curve, and the one for a single curve.
    water.apply(set, configured);
    water.apply(configured);
    EXPECT_EQ(set, set_before);
    EXPECT_EQ(configured, configured_before);
    // A default record also means that no limit flags were gathered, although two curves went
    // through apply.
    EXPECT_EQ(water.viscosity_corrections(), viscosity_correction_info());
}

TEST(CentrifugalViscosity, ViscosityLimitsAreReadRoundedToThousandths)
{
    struct Case {
        double cst;
        bool above_3000, above_4000;
    };
    // 3000.0004 rounds to 3000.000 and is not above the limit, while 3000.001 is. The two flags
    // exclude each other: above 4000 cSt the 3000 flag is clear again, so code that asks for
    // "above 3000" has to test both.
    const Case cases[] = {{3000.0, false, false},   {3000.0004, false, false}, {3000.001, true, false},
                          {4000.0, true, false},    {4000.0004, true, false},  {4000.001, false, true},
                          {150000.0, false, true}};
    for (const Case& c : cases) {
        // The transform is a temporary that ends with this statement; auto makes r a copy of the
        // record, so it can be read afterwards.
        const auto r = centrifugal_viscosity_transform(cst(c.cst), rpm(1750)).viscosity_corrections();
        EXPECT_EQ(r.viscosity_above_3000_cst, c.above_3000) << c.cst;
        EXPECT_EQ(r.viscosity_above_4000_cst, c.above_4000) << c.cst;
        // Nothing corrected yet, so B is unknown and the limit alone counts.
        EXPECT_EQ(r.outside_limits, c.above_3000 || c.above_4000) << c.cst;
    }
}

TEST(CentrifugalViscosity, LimitFlagsOfTheBestEfficiencyPoint)
{
    using flag = bool viscosity_correction_info::*;
    struct Case {
        const char* what;
        double cst, q, h, n;
        flag set;     // expected set; null for none of the curve's flags
        flag cleared; // expected clear
    };
    // A typed null member pointer, which lets a case leave out either expectation. It must be
    // tested before use, since applying a null member pointer to a record is undefined.
    const flag none = nullptr;
    // With 256 gpm, 1 ft and 256 rpm, B = 26.6 x sqrt(nu) / 32, so B = 40 at this viscosity.
    const double nu_b40 = (40.0 * 32.0 / 26.6) * (40.0 * 32.0 / 26.6);
    // The values stay a little off the limits because flow and head pass through a unit
    // conversion, whose rounding could tip a value lying exactly on one. For B, a change of 1e-6
    // in viscosity moves B by half as much in relation, from 40 to about 40.00002 or 39.99998.
    const Case cases[] = {
        {"flow just below 13 gpm", 100, 12.99, 100, 1750, &viscosity_correction_info::flow_below_13_gpm, none},
        {"flow at 13 gpm", 100, 13.01, 100, 1750, none, &viscosity_correction_info::flow_below_13_gpm},
        {"flow above 1800 gpm", 100, 1800.1, 100, 1750, &viscosity_correction_info::flow_above_1800_gpm,
         &viscosity_correction_info::flow_above_10000_gpm},
        {"flow at 1800 gpm", 100, 1799.9, 100, 1750, none, &viscosity_correction_info::flow_above_1800_gpm},
        {"flow above 10000 gpm", 100, 10000.5, 100, 1750, &viscosity_correction_info::flow_above_10000_gpm,
         &viscosity_correction_info::flow_above_1800_gpm},
        {"flow at 10000 gpm", 100, 9999.5, 100, 1750, &viscosity_correction_info::flow_above_1800_gpm,
         &viscosity_correction_info::flow_above_10000_gpm},
        {"head below 20 ft", 100, 500, 19.99, 1750, &viscosity_correction_info::head_below_20_ft, none},
        {"head at 20 ft", 100, 500, 20.01, 1750, none, &viscosity_correction_info::head_below_20_ft},
        {"head above 430 ft", 100, 500, 430.1, 1750, &viscosity_correction_info::head_above_430_ft, none},
        {"head at 430 ft", 100, 500, 429.9, 1750, none, &viscosity_correction_info::head_above_430_ft},
        // 1000 gpm at 100 ft: Ns is the speed in rpm.
        {"specific speed above 3000", 100, 1000, 100, 3001, &viscosity_correction_info::specific_speed_above_3000,
         none},
        {"specific speed at 3000", 100, 1000, 100, 2999, none, &viscosity_correction_info::specific_speed_above_3000},
        {"B at 40", nu_b40 * (1 + 1e-6), 256, 1, 256, &viscosity_correction_info::parameter_b_at_least_40,
         &viscosity_correction_info::parameter_b_at_most_1},
        {"B just below 40", nu_b40 * (1 - 1e-6), 256, 1, 256, none, &viscosity_correction_info::parameter_b_at_least_40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        centrifugal_viscosity_transform t(cst(c.cst), rpm(c.n));
        performance_curve curve = bep_curve(c.q, c.h);
        t.apply(curve);
        const auto r = t.viscosity_corrections();
        if (c.set) {
            EXPECT_TRUE(r.*c.set);
            // Any one of these flags is enough to put the record outside the limits.
            EXPECT_TRUE(r.outside_limits);
        }
        if (c.cleared) {
            EXPECT_FALSE(r.*c.cleared);
        }
        // Being outside the limits is only reported. The curve is corrected all the same, so
        // callers have to look at outside_limits themselves.
        EXPECT_TRUE(r.correction_applied);
    }
}

// B at or below 1 overrides the range checks. The flow and head flags are still recorded, but
// outside_limits stays clear, the curve keeps its points and the factors stay empty, which a
// reader must not take for factors of 1.
TEST(CentrifugalViscosity, BAtMostOneNeedsNoCorrectionWhateverTheLimits)
{
    // 4.3 cSt at 2000 gpm and 15 ft gives B of about 0.6: beyond two limits, yet within the method.
    centrifugal_viscosity_transform t(cst(4.3), rpm(1750));
    performance_curve curve = bep_curve(2000, 15);
    const performance_curve before = curve;
    t.apply(curve);
    EXPECT_EQ(curve, before);
    const auto r = t.viscosity_corrections();
    EXPECT_TRUE(r.parameter_b_at_most_1);
    EXPECT_TRUE(r.flow_above_1800_gpm);
    EXPECT_TRUE(r.head_below_20_ft);
    EXPECT_FALSE(r.outside_limits);
    EXPECT_FALSE(r.correction_applied);
    EXPECT_FALSE(r.flow_factor);
    EXPECT_FALSE(r.efficiency_factor);
    EXPECT_FALSE(r.head_factor);
}

// Flow and efficiency take one factor along the whole curve, while the head factor falls as flow
// grows. Power is then computed anew from the corrected values rather than scaled from the
// published power.
TEST(CentrifugalViscosity, CorrectsEachPointOfACurve)
{
    centrifugal_viscosity_transform t(cst(100), rpm(1750));
    performance_curve curve = curve_in_us_units({{0, 120, 0.0, 9.0}, {250, 115, 55.0}, {500, 100, 70.0}, {700, 80, 65.0}});
    t.apply(curve);
    ASSERT_EQ(curve.size(), 4u);
    // The shut-off point stays as published.
    EXPECT_EQ(curve.get_pt(0), curve_in_us_units({{0, 120, 0.0, 9.0}}).get_pt(0));
    // gpm, ft, percent, hp from the method's formulas, worked out apart from the code.
    struct Expected {
        double gpm, ft, eff, hp;
    };
    // First row: 250 x 0.941523 = 235.38 gpm. The head factor is 1 - 0.058477 x (250 / 500)^0.75 =
    // 0.965229, so 115 ft becomes 111.00 ft. Efficiency is 55 x 0.747773 = 41.13, and power is
    // 235.38 x 111.00 / (3960 x 0.4113) = 16.04 hp.
    const Expected expected[] = {{235.380686, 111.001360, 41.127538, 16.042470},
                                 {470.761372, 94.152274, 52.344139, 21.382988},
                                 {659.065921, 73.978939, 48.605272, 25.331353}};
    for (std::size_t i = 0; i < 3; ++i) {
        const curve_point& p = curve.get_pt(i + 1);
        EXPECT_NEAR(gpm_of(p.flow()), expected[i].gpm, 1e-5) << i;
        EXPECT_NEAR(ft_of(p.head()), expected[i].ft, 1e-5) << i;
        ASSERT_TRUE(p.efficiency());
        EXPECT_NEAR(*p.efficiency(), expected[i].eff, 1e-5) << i;
        ASSERT_TRUE(p.power());
        EXPECT_NEAR(hp_of(*p.power()), expected[i].hp, 1e-5) << i;
    }
    const auto r = t.viscosity_corrections();
    ASSERT_TRUE(r.flow_factor && r.efficiency_factor && r.head_factor);
    EXPECT_NEAR(*r.flow_factor, cq_100, 1e-5);
    EXPECT_NEAR(*r.efficiency_factor, ceta_100, 1e-5);
    // The head factor varies from point to point; the record holds the one at the best-efficiency
    // flow, which equals the flow factor.
    EXPECT_NEAR(*r.head_factor, cq_100, 1e-5);
    EXPECT_TRUE(r.correction_required && r.correction_applied);
    EXPECT_FALSE(r.outside_limits);
}

// Shows which points are corrected, kept or dropped. A water head of 0 or less removes that point
// and those after it, even if a later head is positive again. A corrected head below 0 removes
// nothing: at 30000 gpm the factor is 1 - 0.058477 x 60^0.75, about -0.26, so that point keeps its
// water values.
TEST(CentrifugalViscosity, PointRulesOfTheCurveLoop)
{
    struct Case {
        const char* what;
        performance_curve in;
        std::size_t kept;
        std::vector<std::size_t> unchanged; // indices that keep their water values
    };
    // The best efficiency lies at 500 gpm in every case, so the factors are those at 100 cSt.
    const Case cases[] = {
        {"a head of exactly 0 ends the curve there",
         curve_in_us_units({{0, 120, 0.0}, {500, 100, 70.0}, {700, 0, 50.0}, {800, 10, 40.0}}),
         2,
         {0}},
        {"a negative head ends the curve there",
         curve_in_us_units({{0, 120, 0.0}, {500, 100, 70.0}, {700, -5, 50.0}, {800, 10, 40.0}}),
         2,
         {0}},
        {"a point whose corrected head would be negative keeps its water values",
         curve_in_us_units({{0, 120, 0.0}, {500, 100, 70.0}, {30000, 5, 10.0}, {30100, 4, 9.0}}),
         4,
         {0, 2, 3}},
        {"a curve without a shut-off point starts with its first point",
         curve_in_us_units({{250, 115, 55.0}, {500, 100, 70.0}}),
         2,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        centrifugal_viscosity_transform t(cst(100), rpm(1750));
        performance_curve curve = c.in;
        t.apply(curve);
        ASSERT_EQ(curve.size(), c.kept);
        for (std::size_t i = 0; i < c.kept; ++i) {
            const bool same = std::find(c.unchanged.begin(), c.unchanged.end(), i) != c.unchanged.end();
            // Works in both directions: a listed point must equal its input and an unlisted one
            // must differ from it, so a point skipped by mistake also fails.
            EXPECT_EQ(curve.get_pt(i) == c.in.get_pt(i), same) << i;
        }
        // In each case index 1 is the 500 gpm point, so this shows that the dropped or skipped
        // points did not disturb the factors.
        EXPECT_NEAR(gpm_of(curve.get_pt(1).flow()), 470.761372, 1e-5);
    }
}

// Without efficiencies there is no best-efficiency point, and without a speed there is no B. The
// single-curve apply then does nothing and throws nothing, unlike the apply for whole hydraulics,
// which throws when the first curve has no efficiencies.
TEST(CentrifugalViscosity, CurvesTheMethodCannotReadStayAsTheyAre)
{
    struct Case {
        const char* what;
        performance_curve curve;
        double speed_rpm;
    };
    const Case cases[] = {
        {"no efficiency column", curve_in_us_units({{0, 120}, {500, 100}, {700, 80}}), 1750},
        {"no speed", bep_curve(500, 100), 0},
        {"no points", performance_curve(), 1750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        centrifugal_viscosity_transform t(cst(100), rpm(c.speed_rpm));
        performance_curve curve = c.curve;
        t.apply(curve);
        EXPECT_EQ(curve, c.curve);
        const auto r = t.viscosity_corrections();
        EXPECT_FALSE(r.flow_factor);
        EXPECT_FALSE(r.correction_applied);
    }
}

TEST(CentrifugalViscosity, APointWithoutEfficiencyGetsNoPower)
{
    centrifugal_viscosity_transform t(cst(100), rpm(1750));
    performance_curve curve = curve_in_us_units({{0, 120, 0.0}, {500, 100, 70.0}, {600, 90, boost::none, 25.0}});
    t.apply(curve);
    ASSERT_EQ(curve.size(), 3u);
    const curve_point& p = curve.get_pt(2);
    EXPECT_FALSE(p.efficiency());
    EXPECT_FALSE(p.power());
    EXPECT_NEAR(gpm_of(p.flow()), 600 * cq_100, 1e-3);
}

TEST(CentrifugalViscosity, TheCurveOwnSpeedComesBeforeTheTestSpeed)
{
    // The basis says 1750 rpm; the pump's test speed of 3500 would give another B.
    performance_curve curve = curve_in_us_units({{0, 120, 0.0}, {500, 100, 70.0}});
    // B falls with the fourth root of speed: 3500 rpm would give 5.3335 / 2^0.25 = 4.485 and a
    // factor nearer to 1, so the check below tells the two speeds apart.
    curve.set_basis(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 10.0), 1750u, false, ""));
    centrifugal_viscosity_transform t(cst(100), rpm(3500));
    t.apply(curve);
    ASSERT_TRUE(t.viscosity_corrections().flow_factor);
    EXPECT_NEAR(*t.viscosity_corrections().flow_factor, cq_100, 1e-5);
}

// The refusal has to come before anything is changed. The second curve, the window and the
// configured curve could all be corrected, yet they must come back untouched, so a caller that
// catches the exception still holds consistent water data.
TEST(CentrifugalViscosity, RefusesHydraulicsWhoseFirstCurveHasNoEfficiency)
{
    // Must exist before apply runs, because the message is expected in the log as well as in the
    // exception.
    tdr::testing::log_capture capture;
    centrifugal_viscosity_transform t(cst(100), rpm(1750));
    pump_hydraulics set;
    set.Curves = {curve_in_us_units({{0, 120}, {500, 100}}), bep_curve(500, 100)};
    set.SelCurve = {window_point(100, 110), window_point(200, 105), window_point(600, 90), window_point(700, 80),
                    window_point(400, 100)};
    performance_curve configured = bep_curve(500, 100);
    const pump_hydraulics set_before = set;
    const performance_curve configured_before = configured;
    try {
        t.apply(set, configured);
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "Trying to apply viscosity corrections to a curve with no efficiency.");
    }
    EXPECT_TRUE(capture.contains("Trying to apply viscosity corrections to a curve with no efficiency."));
    EXPECT_EQ(set, set_before);
    EXPECT_EQ(configured, configured_before);
}

// The first two window points take the factor of the first curve and the next two that of the last
// curve. The fifth closes the window and is assigned by comparing its head with that of the
// fourth.
TEST(CentrifugalViscosity, SelectionWindowTakesTheFactorsOfTheOuterCurves)
{
    // At 5 cSt and 1750 rpm: the first curve's best point (50 gpm, 100 ft) gives C = 0.98665268,
    // the last one's (80 gpm, 60 ft) C = 0.99337515.
    const double c1 = 0.98665268, c2 = 0.99337515;
    struct Case {
        const char* what;
        double last_gpm, last_ft;
        double factor, bep_gpm; // what corrects the fifth point; factor 1 for none
    };
    const Case cases[] = {
        {"a fifth point above the fourth follows the first curve", 30, 100, c1, 50},
        {"a fifth point below the fourth follows the last curve", 90, 40, c2, 80},
        {"a fifth point at zero flow stays", 0, 100, 1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<selection_window_point> w = {window_point(20, 110), window_point(60, 95), window_point(70, 70),
                                                 window_point(100, 50), window_point(c.last_gpm, c.last_ft)};
        // Both speeds and the viscosity are the same for the two curves, so the difference between
        // c1 and c2 comes from their best-efficiency points alone.
        centrifugal_viscosity_corrections(w, Q(tdr::units::gpm.to_base(50.0)), H(tdr::units::ft.to_base(100.0)),
                                          Q(tdr::units::gpm.to_base(80.0)), H(tdr::units::ft.to_base(60.0)), cst(5),
                                          rpm(1750), rpm(1750));
        struct Expected {
            double gpm, ft;
        };
        // Same formulas as for curve points. For the first point, 20 gpm x 0.98665268 = 19.733
        // gpm, and 110 ft x (1 - 0.01334732 x (20 / 50)^0.75) = 109.26 ft.
        auto corrected = [](double gpm, double ft, double k, double bep) {
            return Expected{gpm * k, ft * (1 - (1 - k) * std::pow(gpm / bep, 0.75))};
        };
        const Expected expected[] = {corrected(20, 110, c1, 50), corrected(60, 95, c1, 50), corrected(70, 70, c2, 80),
                                     corrected(100, 50, c2, 80), corrected(c.last_gpm, c.last_ft, c.factor, c.bep_gpm)};
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(gpm_of(w[i].flow), expected[i].gpm, 1e-5) << i;
            EXPECT_NEAR(ft_of(w[i].head), expected[i].ft, 1e-5) << i;
        }
    }

    // A window that is not five points long is left as it is.
    std::vector<selection_window_point> short_window = {window_point(20, 110), window_point(60, 95)};
    const auto before = short_window;
    centrifugal_viscosity_corrections(short_window, Q(tdr::units::gpm.to_base(50.0)), H(tdr::units::ft.to_base(100.0)),
                                      Q(tdr::units::gpm.to_base(80.0)), H(tdr::units::ft.to_base(60.0)), cst(5), rpm(1750),
                                      rpm(1750));
    EXPECT_EQ(short_window, before);
}

// The configured curve steers the whole call. If it has a basis and needs no correction, the
// published curves stay as they are while the window is still corrected. If it has a basis and
// needs one, the published curves are corrected too, but the record describes the configured
// curve. Without a basis it is left alone and the record is gathered from the published curves.
TEST(CentrifugalViscosity, HydraulicsFollowTheConfiguredCurve)
{
    // 5 cSt: the published curves (best point 50 gpm, 100 ft) need a correction; a configured curve
    // with its best point at 5000 gpm and 10 ft has B of about 0.44 and needs none.
    auto set_of = [] {
        pump_hydraulics set;
        set.Curves = {curve_in_us_units({{0, 120, 0.0}, {50, 100, 60.0}, {70, 80, 50.0}}),
                      curve_in_us_units({{0, 80, 0.0}, {80, 60, 65.0}, {100, 40, 55.0}})};
        set.SelCurve = {window_point(20, 110), window_point(60, 95), window_point(70, 70), window_point(100, 50),
                        window_point(30, 100)};
        return set;
    };
    auto with_basis = [](performance_curve c) {
        // The basis marks the curve as one with its own speed, and its presence decides which
        // record apply keeps.
        c.set_basis(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 10.0), 1750u, false, ""));
        return c;
    };

    {
        SCOPED_TRACE("configured curve without correction: only the window changes");
        pump_hydraulics set = set_of();
        performance_curve configured = with_basis(curve_in_us_units({{0, 12, 0.0}, {5000, 10, 80.0}}));
        const pump_hydraulics before = set;
        const performance_curve configured_before = configured;
        centrifugal_viscosity_transform t(cst(5), rpm(1750));
        t.apply(set, configured);
        EXPECT_EQ(configured, configured_before);
        EXPECT_EQ(set.Curves, before.Curves);
        EXPECT_NEAR(gpm_of(set.SelCurve[0].flow), 20 * 0.98665268, 1e-5);
        EXPECT_NEAR(gpm_of(set.SelCurve[3].flow), 100 * 0.99337515, 1e-5);
        EXPECT_TRUE(t.viscosity_corrections().parameter_b_at_most_1);
        EXPECT_FALSE(t.viscosity_corrections().outside_limits);
    }
    {
        SCOPED_TRACE("configured curve with a basis: the record is its own");
        pump_hydraulics set = set_of();
        // This curve lies beyond the flow and head limits on purpose. If published curves leaked
        // into the record, the two flags checked at the end of this block would be set.
        set.Curves.push_back(curve_in_us_units({{0, 20, 0.0}, {2000, 15, 80.0}, {2500, 10, 70.0}}));
        performance_curve configured = with_basis(curve_in_us_units({{0, 120, 0.0}, {500, 100, 70.0}}));
        centrifugal_viscosity_transform t(cst(100), rpm(1750));
        t.apply(set, configured);
        EXPECT_NEAR(gpm_of(configured.get_pt(1).flow()), 470.761372, 1e-5);
        // The published curves are corrected too, with their own, smaller factors.
        EXPECT_LT(gpm_of(set.Curves[0].get_pt(1).flow()), 50 * cq_100);
        const auto r = t.viscosity_corrections();
        ASSERT_TRUE(r.flow_factor);
        EXPECT_NEAR(*r.flow_factor, cq_100, 1e-5);
        EXPECT_FALSE(r.head_below_20_ft || r.flow_above_1800_gpm);
    }
    {
        SCOPED_TRACE("configured curve without a basis: the published curves merge");
        pump_hydraulics set = set_of();
        set.Curves.push_back(curve_in_us_units({{0, 20, 0.0}, {2000, 15, 80.0}, {2500, 10, 70.0}}));
        performance_curve configured = curve_in_us_units({{0, 120, 0.0}, {500, 100, 70.0}});
        const performance_curve configured_before = configured;
        centrifugal_viscosity_transform t(cst(100), rpm(1750));
        t.apply(set, configured);
        EXPECT_EQ(configured, configured_before);
        const auto r = t.viscosity_corrections();
        // The smallest factors are those of the first curve, B = 26.6 x 10 x 100^0.0625 / (50^0.375 x 1750^0.25).
        ASSERT_TRUE(r.flow_factor && r.efficiency_factor);
        // B is about 12.65 for the first curve but only about 2.8 for the 2000 gpm curve, whose
        // factor is therefore nearer to 1. The record keeps the smallest factor, although each
        // curve is corrected with its own.
        EXPECT_NEAR(*r.flow_factor, 0.799813, 1e-6);
        EXPECT_NEAR(gpm_of(set.Curves[0].get_pt(1).flow()), 50 * *r.flow_factor, 1e-9);
        EXPECT_GT(gpm_of(set.Curves[2].get_pt(1).flow()), 2000 * *r.flow_factor);
        // Flags of the last curve join the record.
        EXPECT_TRUE(r.flow_above_1800_gpm);
        EXPECT_TRUE(r.head_below_20_ft);
        EXPECT_TRUE(r.outside_limits);
    }
}

TEST(AirOperatedViscosity, FlowFactorByViscosity)
{
    struct Case {
        double cp;
        double factor;
        bool enabled;
    };
    // Up to 284 cP the factor is 1 and the transform is off. Above 20000 cP it stays at 0.2; 20000
    // itself still gives 0.20131, so there is a small step at that end.
    const Case cases[] = {{1, 1.0, false},          {284, 1.0, false},      {1000, 0.93557, true},
                          {10000, 0.43548, true},   {20000, 0.20131, true}, {20001, 0.2, true},
                          {500000, 0.2, true}};
    for (const Case& c : cases) {
        aodd_viscosity_transform t(cp(c.cp));
        EXPECT_NEAR(t.flow_factor(), c.factor, 5e-6) << c.cp;
        EXPECT_EQ(t.enabled(), c.enabled) << c.cp;
        const auto r = t.viscosity_corrections();
        if (!c.enabled) {
            EXPECT_EQ(r, viscosity_correction_info()) << c.cp;
        } else {
            ASSERT_TRUE(r.flow_factor) << c.cp;
            EXPECT_EQ(*r.flow_factor, t.flow_factor());
            EXPECT_TRUE(r.correction_required);
            // The factor is on record from construction, so its presence does not mean that data
            // were changed; only correction_applied tells that.
            EXPECT_FALSE(r.correction_applied);
            EXPECT_FALSE(r.head_factor || r.efficiency_factor);
        }
    }
}

namespace {

// Puts data in each container a transform has to visit. The first curve ends at zero head, the
// point that the air-operated and disc transforms treat differently. Values are in base units, not
// gpm and ft.
pump_hydraulics full_set()
{
    pump_hydraulics set;
    set.Curves = {curve_of({{0, 60, 0.0, 500.0}, {0.002, 50, 8.0, 600.0}, {0.004, 0, 12.0, 700.0}}),
                  curve_of({{0, 40, 0.0}, {0.003, 30, 9.0}})};
    IsoPoint iso;
    iso.Eff = 10;
    iso.Flo = Q(0.002);
    iso.Head = H(40);
    set.IsoWork = {iso};
    IsoCurve line;
    line.iso_value = 10;
    line.curve_points = {iso, iso};
    set.IsoEfficiencyCurves = {line};
    set.SelCurve = {selection_window_point(0.001, 50), selection_window_point(0.003, 20)};
    return set;
}

// Every flow and head of the set and the curve, in visiting order.
std::vector<double> flows_and_heads(const pump_hydraulics& set, const performance_curve& curve)
{
    // Flow and head alternate, so even indices hold flows and odd ones heads. For full_set with
    // its first curve as the configured one, this gives 13 points or 26 numbers.
    std::vector<double> v;
    auto add_curve = [&v](const performance_curve& c) {
        for (const auto& p : c.points()) {
            v.push_back(p.flow().value());
            v.push_back(p.head().value());
        }
    };
    for (const auto& c : set.Curves) add_curve(c);
    add_curve(curve);
    for (const auto& p : set.IsoWork) {
        v.push_back(p.Flo.value());
        v.push_back(p.Head.value());
    }
    for (const auto& l : set.IsoEfficiencyCurves)
        for (const auto& p : l.curve_points) {
            v.push_back(p.Flo.value());
            v.push_back(p.Head.value());
        }
    for (const auto& p : set.SelCurve) {
        v.push_back(p.flow.value());
        v.push_back(p.head.value());
    }
    return v;
}

// The same set with every flow and head replaced from a list of flows and heads.
void check_scaled(const pump_hydraulics& set, const performance_curve& curve, const pump_hydraulics& before,
                  const performance_curve& curve_before, double flow_div, double head_div, bool zero_head_stops)
{
    const auto after = flows_and_heads(set, curve);
    const auto was = flows_and_heads(before, curve_before);
    // Equal lengths keep the index pairs aligned and show that no point was dropped, not even one
    // at zero head.
    ASSERT_EQ(after.size(), was.size());
    for (std::size_t i = 0; i < after.size(); i += 2) {
        // The head of the pair decides for both values: at zero head the flow stays as well.
        const bool stays = zero_head_stops && was[i + 1] == 0.0;
        EXPECT_DOUBLE_EQ(after[i], stays ? was[i] : was[i] / flow_div) << i;
        EXPECT_DOUBLE_EQ(after[i + 1], stays ? was[i + 1] : was[i + 1] / head_div) << i;
    }
    // Efficiencies (the air consumption of air-operated pumps) and powers are not touched.
    for (std::size_t c = 0; c < set.Curves.size(); ++c)
        for (std::size_t i = 0; i < set.Curves[c].size(); ++i) {
            EXPECT_TRUE(set.Curves[c].get_pt(i).efficiency() == before.Curves[c].get_pt(i).efficiency());
            EXPECT_TRUE(set.Curves[c].get_pt(i).power() == before.Curves[c].get_pt(i).power());
        }
    EXPECT_EQ(set.IsoWork.front().Eff, before.IsoWork.front().Eff);
}

} // namespace

// The zero-head point gets no exception here: its flow is scaled like the others, from 0.004 to
// about 0.00374 at a factor of 0.93557.
TEST(AirOperatedViscosity, OnlyFlowsChangeEverywhere)
{
    pump_hydraulics set = full_set();
    performance_curve configured = set.Curves.front();
    const pump_hydraulics before = set;
    const performance_curve configured_before = configured;
    aodd_viscosity_transform t(cp(1000));
    t.apply(set, configured);
    // The helper divides, while this transform multiplies by its factor, so the reciprocal is
    // passed. The comparison allows a few units in the last place, which covers the extra
    // rounding.
    check_scaled(set, configured, before, configured_before, 1.0 / t.flow_factor(), 1.0, false);
    EXPECT_TRUE(t.viscosity_corrections().correction_applied);
}

// The divisors grow with viscosity, stop at their values for 100000 cP, and anything thicker is
// marked as outside the limits. The transform counts as enabled even at 0.5 cP, where both
// divisors are 1.
TEST(DiscViscosity, DivisorsFromTheTable)
{
    struct Case {
        double cp;
        double flow, head;
        bool outside;
    };
    const Case cases[] = {{0.5, 1.0, 1.0, false},     {1, 1.0, 1.0, false},       {500, 1.1, 1.05, false},
                          {1750, 1.175, 1.125, false}, {100000, 1.35, 1.3, false}, {150000, 1.35, 1.3, true},
                          {55000, 1.325, 1.275, false}};
    for (const Case& c : cases) {
        disc_viscosity_transform t(cp(c.cp));
        EXPECT_NEAR(t.flow_divisor(), c.flow, 1e-12) << c.cp;
        EXPECT_NEAR(t.head_divisor(), c.head, 1e-12) << c.cp;
        EXPECT_TRUE(t.enabled());
        const auto r = t.viscosity_corrections();
        ASSERT_TRUE(r.flow_factor && r.head_factor && r.efficiency_factor);
        // For disc pumps the record holds divisors, so 1.1 means a flow reduced to 1 / 1.1.
        // Centrifugal and air-operated records hold multipliers of at most 1, so a reader must
        // know the pump type before using the number.
        EXPECT_EQ(*r.flow_factor, t.flow_divisor());
        EXPECT_EQ(*r.head_factor, t.head_divisor());
        EXPECT_EQ(*r.efficiency_factor, 1.0);
        EXPECT_EQ(r.outside_limits, c.outside) << c.cp;
        EXPECT_TRUE(r.correction_required);
    }
}

// At 1750 cP a point of 0.003 at head 30 becomes 0.003 / 1.175 = 0.002553 at 30 / 1.125 = 26.67,
// while the zero-head end of the first curve keeps its flow of 0.004.
TEST(DiscViscosity, DividesFlowsAndHeadsUpToAZeroHead)
{
    struct Case {
        double cp, flow_div, head_div;
    };
    for (const Case& c : {Case{1750, 1.175, 1.125}, Case{0.5, 1.0, 1.0}}) {
        SCOPED_TRACE(c.cp);
        pump_hydraulics set = full_set();
        performance_curve configured = set.Curves.front();
        const pump_hydraulics before = set;
        const performance_curve configured_before = configured;
        disc_viscosity_transform(cp(c.cp)).apply(set, configured);
        check_scaled(set, configured, before, configured_before, c.flow_div, c.head_div, true);
        if (c.flow_div == 1.0) {
            // Division by 1 is exact, so full equality can be asked for. This also covers members
            // that the flow and head list does not read.
            EXPECT_EQ(set, before);
            EXPECT_EQ(configured, configured_before);
        }
    }
}

} // namespace viscosity_corrections_test

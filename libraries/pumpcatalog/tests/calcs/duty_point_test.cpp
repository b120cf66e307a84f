/*
 * Checks how a pump curve is crossed with a system parabola, head = static head + k * flow^2,
 * where k makes the parabola pass through the design point. duty_point_from_system_curve works on
 * the straight segments between curve points, while motor_slip_duty_point crosses a cubic spline
 * and reads the remaining columns from splines of their own. Expected values come from closed-form
 * roots or from a spline built in the test itself. Inputs without a crossing give an empty
 * optional, but a one-point curve on the spline route throws.
 */
#include "../test_curves.h"
#include "us_units.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/cubic_spline.h>
#include <tdr/pumpcatalog/calcs/duty_point.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace duty_point_test {

using namespace pumpcatalog_test;
using namespace us_units;

namespace {

const performance_curve falling = curve_in_us_units({{0, 80}, {100, 70}, {150, 50}});

} // namespace

// k = (60 - 20) / 100^2 = 0.004. At 100 gpm the curve (70 ft) is above the system (60 ft), at 150
// gpm it is below (50 against 110), so the second segment is crossed: 110 - 0.4q = 20 + 0.004q^2
// gives q = 108.114 and 66.754 ft.
TEST(DutyPoint, CrossingOfCurveSegmentsWithSystemParabola)
{
    const auto d = duty_point_from_system_curve(no_fluid, gpm(100), ft(60), ft(20), falling);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->flow.unit(), 0);
    EXPECT_EQ(d->head.unit(), 8);
    EXPECT_NEAR(d->flow.value(), 108.114, 5e-4);
    EXPECT_NEAR(d->head.value(), 66.754, 5e-4);
    // On both curves.
    EXPECT_NEAR(d->head.value(), 20 + 0.004 * d->flow.value() * d->flow.value(), 1e-9);
    EXPECT_NEAR(d->head.value(), 70 - 0.4 * (d->flow.value() - 100), 1e-9);

    // With the last argument false the general entry point must take the same route, hence the
    // exact comparison instead of a tolerance.
    const auto same = calculate_duty_point(no_fluid, gpm(100), ft(60), ft(20), falling, false);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->flow.value(), d->flow.value());
}

TEST(DutyPoint, NoCrossingGivesNoPoint)
{
    struct Case {
        const char* what;
        double flow, head, static_head;
        performance_curve curve;
    };
    // The rows fail for different reasons. With design point (200, 25), k is 0.000125 and the
    // system reaches only 22.8 ft at 150 gpm, where the curve still has 50. For the curve starting
    // at 50 gpm the system already needs 30 ft against 25. The repeated flow makes a vertical
    // segment at 100 gpm, from 70 down to 50 ft, and the system's 60 ft there is not taken as a
    // crossing.
    const Case cases[] = {
        {"design head equals static head", 100, 20, 20, falling},
        {"zero design flow", 0, 60, 20, falling},
        {"zero design head", 100, 0, 20, falling},
        {"static head above shutoff", 100, 90, 85, falling},
        {"curve above the system curve throughout", 200, 25, 20, falling},
        {"first point already below", 100, 60, 20, curve_in_us_units({{50, 25}, {100, 20}})},
        {"repeated flow at the crossing", 100, 60, 20, curve_in_us_units({{0, 80}, {100, 70}, {100, 50}})},
        {"zero design flow but static below design", 100, 60, 20, performance_curve()},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(duty_point_from_system_curve(no_fluid, gpm(c.flow), ft(c.head), ft(c.static_head), c.curve))
            << c.what;

    // Control points with a zero design head or the design point at zero flow.
    EXPECT_FALSE(intersect_system_curve({{0, 20}, {0, 0}, {0, 0}, {100, 0}, {0, 0}}, falling));
    // This curve drops from 80 to 10 ft, through the 20 ft static head, so the empty result is due
    // to the design point's zero flow and not to a curve that stays too high.
    EXPECT_FALSE(intersect_system_curve({{0, 20}, {0, 0}, {0, 0}, {0, 60}, {0, 0}}, curve_in_us_units({{0, 80}, {10, 10}})));
}

// At the design flow the head is interpolated on the curve: 70 - 0.4 * 20 = 62 ft at 120 gpm. The
// design head of 5 and static head of 200 are deliberately impossible for a crossing, which shows
// that neither is used. A flow past the last point (160 against 150) or of zero gives no point.
TEST(DutyPoint, AtDesignFlowTakesTheCurveHead)
{
    const auto d = calculate_duty_point(no_fluid, gpm(120), ft(5), ft(200), falling, true);
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->flow.value(), 120);
    EXPECT_NEAR(d->head.value(), 62, 1e-4);
    EXPECT_FALSE(calculate_duty_point(no_fluid, gpm(160), ft(60), ft(20), falling, true));
    EXPECT_FALSE(calculate_duty_point(no_fluid, gpm(0), ft(60), ft(20), falling, true));
    EXPECT_FALSE(motor_slip_duty_point(no_fluid, gpm(0), ft(60), ft(20), falling));
}

// (60 - 20) / 100^2 = 0.004; a zero or negative flow gives 0 instead of a division by zero or a
// meaningless coefficient.
TEST(DutyPoint, SystemCurveCoefficient)
{
    EXPECT_DOUBLE_EQ(system_curve_coefficient(60, 100, 20), 0.004);
    EXPECT_EQ(system_curve_coefficient(60, 0, 20), 0.0);
    EXPECT_EQ(system_curve_coefficient(60, -5, 20), 0.0);
}

TEST(SolveCubic, RealRootsInOrder)
{
    struct Case {
        const char* what;
        double a3, a2, a1, a0;
        std::vector<double> roots;
    };
    // Coefficients run from the cubic term down, and leading zeros reduce the equation to a
    // quadratic or a line. Three distinct roots come as 1, 3, 2, not ascending, so callers must
    // not assume sorted roots. A double root is listed twice, a triple root once.
    const Case cases[] = {
        {"three distinct", 1, -6, 11, -6, {1, 3, 2}},
        {"one real", 1, 0, 1, 1, {-0.6823278038280193}},
        {"scaled", -2, 12, -22, 12, {1, 3, 2}},
        {"tangent: double root twice", 1, -4, 5, -2, {2, 1, 1}},
        {"triple root", 1, -3, 3, -1, {1}},
        {"quadratic", 0, 1, -3, 2, {1, 2}},
        {"line", 0, 0, 2, -3, {1.5}},
        {"constant", 0, 0, 0, 4, {}},
        {"no number", 1, std::nan(""), 1, 1, {}},
    };
    for (const auto& c : cases) {
        // The 42 already in the vector shows that solve_cubic appends: earlier content survives
        // and the returned count covers the new roots only.
        std::vector<double> roots{42.0};
        const int n = solve_cubic(c.a3, c.a2, c.a1, c.a0, roots);
        ASSERT_EQ(n, static_cast<int>(c.roots.size())) << c.what;
        ASSERT_EQ(roots.size(), c.roots.size() + 1) << c.what;
        EXPECT_EQ(roots[0], 42.0);
        std::vector<double> found(roots.begin() + 1, roots.end()), expected = c.roots;
        // The order of the three distinct roots is kept; equal roots may come in any place.
        if (std::string(c.what).find("tangent") != std::string::npos) {
            std::sort(found.begin(), found.end());
            std::sort(expected.begin(), expected.end());
        }
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(found[i], expected[i], 1e-7) << c.what << i;
    }
}

// The four points lie on head = 100 - 0.2q, which the spline reproduces, so the crossing has a
// closed form: 0.004q^2 + 0.2q - 80 = 0 gives q of about 118.6 gpm. The efficiencies are not on a
// line and need a separately built spline for comparison.
TEST(MotorSlipDutyPoint, StraightCurveCrossesWhereTheQuadraticSays)
{
    const auto c = curve_in_us_units({{0, 100, 0.0}, {50, 90, 40.0}, {150, 70, 70.0}, {200, 60, 60.0}});
    const auto p = motor_slip_duty_point(no_fluid, gpm(100), ft(60), ft(20), c);
    ASSERT_TRUE(p);
    const double q = (-0.2 + std::sqrt(0.04 + 4 * 0.004 * 80)) / 0.008;
    EXPECT_NEAR(to_gpm(p->flow()), q, 1e-9);
    EXPECT_NEAR(to_ft(p->head()), 100 - 0.2 * q, 1e-9);

    cubic_spline eff;
    eff.build({0, 50, 150, 200}, {0, 40, 70, 60});
    ASSERT_TRUE(p->efficiency());
    EXPECT_NEAR(*p->efficiency(), eff.value_at(q), 1e-9);
    // Columns the curve does not carry stay empty.
    EXPECT_FALSE(p->power());
    EXPECT_FALSE(p->input_power());
    EXPECT_FALSE(p->npshr());
    EXPECT_FALSE(p->npsh_head());
    EXPECT_FALSE(p->speed());
}

// At 60 gpm the curve has 76 ft against the system's 34.4, at 120 gpm 62 against 77.6, so the
// crossing lies between them. The point is checked against both the parabola and a spline through
// the same points, since lying on one alone would not prove a crossing.
TEST(MotorSlipDutyPoint, CurvedCurveMeetsTheSystemParabolaInsideItsSegment)
{
    const auto c = curve_in_us_units({{0, 80}, {60, 76}, {120, 62}, {180, 40}, {220, 18}});
    const auto p = motor_slip_duty_point(no_fluid, gpm(100), ft(60), ft(20), c);
    ASSERT_TRUE(p);
    const double q = to_gpm(p->flow());
    EXPECT_GT(q, 60);
    EXPECT_LT(q, 120);
    EXPECT_NEAR(to_ft(p->head()), 20 + 0.004 * q * q, 1e-9);
    cubic_spline head;
    head.build({0, 60, 120, 180, 220}, {80, 76, 62, 40, 18});
    EXPECT_NEAR(to_ft(p->head()), head.value_at(q), 1e-9);
}

TEST(MotorSlipDutyPoint, NoPointWithoutACrossing)
{
    // Ends above the system curve.
    EXPECT_FALSE(motor_slip_duty_point(no_fluid, gpm(100), ft(60), ft(20), curve_in_us_units({{0, 100}, {100, 95}})));
    // Repeated flows leave no spline.
    EXPECT_FALSE(motor_slip_duty_point(no_fluid, gpm(100), ft(60), ft(20),
                                       curve_in_us_units({{0, 80}, {100, 70}, {100, 60}, {150, 30}})));
    // One point: no segment to cross.
    EXPECT_THROW(motor_slip_duty_point(no_fluid, gpm(100), ft(60), ft(20), curve_in_us_units({{150, 30}})), std::out_of_range);
}

TEST(MotorSlipDutyPoint, EveryColumnFromItsOwnSpline)
{
    // NPSH test points end at 80 gpm, before the crossing: their last segment carries on.
    const double flows[] = {0, 50, 100, 150, 200};
    const double heads[] = {100, 90, 80, 70, 60};
    const double powers[] = {2, 3, 3.8, 4.4, 4.8};
    const double npsh_flows[] = {0, 25, 50, 75, 80};
    const double npsh_heads[] = {4, 5, 7, 10, 10.5};
    // Each point carries two abscissas: power belongs to the pump flow, NPSH head to its own test
    // flow. The loop and spline_at both count on five entries per array.
    performance_curve c;
    for (int i = 0; i < 5; ++i) {
        auto p = point(tdr::units::gpm.to_base(flows[i]), tdr::units::ft.to_base(heads[i]), 10.0 * i,
                       tdr::units::hp_elec.to_base(powers[i]));
        p.set_npsh_flow(si<flow_quantity>(tdr::units::gpm.to_base(npsh_flows[i])));
        p.set_npsh_head(si<length_quantity>(tdr::units::ft.to_base(npsh_heads[i])));
        c.push_back(p);
    }
    const auto p = motor_slip_duty_point(no_fluid, gpm(100), ft(60), ft(20), c);
    ASSERT_TRUE(p);
    const double q = to_gpm(p->flow());
    // Guards the premise of the test: the crossing, near 118.6 gpm, must lie past the last NPSH
    // flow, or the extension of the last segment would go untested.
    EXPECT_GT(q, 80);

    auto spline_at = [&](const double* xs, const double* ys) {
        cubic_spline s;
        s.build(std::vector<double>(xs, xs + 5), std::vector<double>(ys, ys + 5));
        return s.value_at(q);
    };
    ASSERT_TRUE(p->power());
    EXPECT_NEAR(tdr::units::hp_elec.from_base(p->power()->value()), spline_at(flows, powers), 1e-9);
    ASSERT_TRUE(p->npsh_head());
    EXPECT_NEAR(to_ft(*p->npsh_head()), spline_at(npsh_flows, npsh_heads), 1e-9);
    EXPECT_FALSE(p->npsh_flow());
}

} // namespace duty_point_test

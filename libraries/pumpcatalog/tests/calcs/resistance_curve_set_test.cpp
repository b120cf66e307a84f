/*
 * Checks how a set of stored system-curve entries is turned into heads, speeds and operating
 * points for a pump, depending on the set's method and automatic mode. The helpers build one small
 * pump curve, two pumps that differ only in the type of their curve container, and a set of three
 * entries. They run with a system static head of 20 ft while the entries store 10 ft, so a result
 * shows which of the two was used. The tests compare the returned entries, in stored order, with
 * heads worked out by hand or with the stored values.
 */
#include "../test_curves.h"
#include "us_units.h"

#include <tdr/pumpcatalog/calcs/operating_point.h>
#include <tdr/pumpcatalog/calcs/resistance_curve.h>
#include <tdr/pumpcatalog/calcs/resistance_curve_set.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pumps/speed_curve_container.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include <gtest/gtest.h>

namespace resistance_curve_set_test {

using namespace pumpcatalog_test;
using namespace us_units;
using tdr::pump_catalog::catalog::catalog_flags;
using tdr::pump_catalog::search::design_point;

namespace {

// 1750 rpm, heads from 80 ft down to 20 ft at 200 gpm.
performance_curve pump_curve()
{
    performance_curve c = curve_in_us_units(
        {{0, 80, 0.0, 2.0}, {50, 78, 40.0, 2.5}, {100, 70, 60.0, 3.0}, {150, 50, 65.0, 3.4}, {200, 20, 50.0, 3.6}});
    c.set_basis(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 10.0), 1750u, false, ""));
    return c;
}

configured_hydraulics configured()
{
    pump_hydraulics h;
    // pump_curve() runs once here and once below, so the hydraulics and the configuration hold
    // separate curve objects with equal values.
    h.Curves.push_back(pump_curve());
    return configured_hydraulics(pump_curve(), h);
}

CPump pump_of(std::shared_ptr<tdr::pump_catalog::pumps::pump_curve_container> container)
{
    CPump p;
    p.set_curves(std::move(container));
    return p;
}

// Both containers stay empty: only their type tells the two pumps apart, and the curve used in the
// calculations comes from configured().
const CPump fixed_speed_pump = pump_of(std::make_shared<tdr::pump_catalog::pumps::diameter_curve_container>());
const CPump speed_pump = pump_of(std::make_shared<tdr::pump_catalog::pumps::speed_curve_container>());

resistance_curve_entry entry(double flow, double head, double speed = 0.0)
{
    resistance_curve_entry e;
    e.static_head = ft(10);
    e.head = ft(head);
    e.flow = gpm(flow);
    e.extra_value = 0.5;
    e.speed = speed;
    return e;
}

resistance_curve_set set_of(int method, int automatic = 0)
{
    resistance_curve_set s;
    s.method = method;
    s.automatic_mode = automatic;
    // 100 and 160 gpm lie on the pump curve and 260 gpm lies past its 200 gpm end, so one set
    // covers both outcomes. Only the middle entry stores a speed, which shows whether a stored
    // speed is kept.
    s.entries = {entry(100, 50), entry(160, 65, 1200), entry(260, 40)};
    return s;
}

std::vector<resistance_curve_entry> run(const resistance_curve_set& s, const CPump& pump,
                                        const boost::optional<design_point>& design, bool speed = false)
{
    return s.calculate_operating_points(pump, ft(20), design, configured(), no_fluid, speed, boost::none,
                                        catalog_flags(), true);
}

void expect_unchanged(const std::vector<resistance_curve_entry>& result, const resistance_curve_set& s)
{
    // A failed ASSERT leaves only this helper, which is enough to keep the loop from indexing past
    // the shorter vector.
    ASSERT_EQ(result.size(), s.entries.size());
    for (std::size_t i = 0; i < result.size(); ++i) {
        EXPECT_EQ(result[i].head.value(), s.entries[i].head.value()) << i;
        EXPECT_EQ(result[i].flow.value(), s.entries[i].flow.value()) << i;
        EXPECT_EQ(result[i].speed, s.entries[i].speed) << i;
        EXPECT_TRUE(result[i].extra_value == s.entries[i].extra_value) << i;
        EXPECT_FALSE(result[i].operating_point) << i;
    }
}

} // namespace

TEST(ResistanceCurveSet, AutomaticModeChoosesTheMethod)
{
    struct Case {
        int method, automatic;
        const CPump* pump;
        int effective;
    };
    // Automatic mode 0 keeps the stored method and mode 3 gives 1 for either pump. Mode 1 depends
    // on the pump: 3 with the speed container, 2 with the diameter container.
    const Case cases[] = {{0, 0, &fixed_speed_pump, 0}, {2, 0, &speed_pump, 2},  {3, 0, &fixed_speed_pump, 3},
                          {0, 3, &speed_pump, 1},       {2, 3, &fixed_speed_pump, 1}, {0, 1, &speed_pump, 3},
                          {0, 1, &fixed_speed_pump, 2}, {1, 2, &fixed_speed_pump, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(set_of(c.method, c.automatic).effective_method(*c.pump), c.effective)
            << c.method << " " << c.automatic;
}

TEST(ResistanceCurveSet, FixedFlowsTakeThePumpCurveHead)
{
    // Stored method 0 is overridden by automatic mode 1, which resolves to method 2 for this pump:
    // the flow stays and the head is read off the pump curve.
    const auto s = set_of(0, 1);
    const auto r = run(s, fixed_speed_pump, boost::none);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[0].head.value(), 70, 1e-4);
    EXPECT_EQ(r[0].head.unit(), 8);
    ASSERT_TRUE(r[0].operating_point);
    EXPECT_NEAR(to_gpm(r[0].operating_point->flow()), 100, 1e-4);
    // The speed of the configured curve's basis.
    EXPECT_EQ(r[0].speed, 1750.0);
    // Between 150 gpm at 50 ft and 200 gpm at 20 ft the curve falls 0.6 ft per gpm, so 160 gpm
    // gives 50 - 10 * 0.6 = 44, not the stored 65.
    EXPECT_NEAR(r[1].head.value(), 44, 1e-4);
    // Beyond the curve's last flow: as stored.
    EXPECT_EQ(r[2].head.value(), 40);
    EXPECT_FALSE(r[2].operating_point);
    EXPECT_EQ(r[2].speed, 0.0);

    // A head unit of the entry's own is kept.
    auto metric = s;
    metric.entries[0].head = UnitValue<HEAD>(9, 15.0);
    EXPECT_NEAR(run(metric, fixed_speed_pump, boost::none)[0].head.value(), 70 * 0.3048, 1e-4);
}

TEST(ResistanceCurveSet, OperatingPointsOnTheCurvesAsGiven)
{
    const auto s = set_of(1);
    const auto r = run(s, fixed_speed_pump, boost::none);
    ASSERT_EQ(r.size(), 3u);
    for (std::size_t i = 0; i < r.size(); ++i) {
        // The expected point comes from a direct call with the same 20 ft static head and the
        // entry's own flow and head, so this checks what the set passes on; the duty point is
        // checked by hand below.
        const auto expected = calculate_operating_point(0, fixed_speed_pump.get_pump_flags(), configured(),
                                                        configured().curve, no_fluid, boost::none, ft(20),
                                                        s.entries[i].flow, s.entries[i].head, catalog_flags());
        EXPECT_TRUE(r[i].operating_point == expected) << i;
        EXPECT_EQ(r[i].head.value(), s.entries[i].head.value()) << i;
    }
    // The system's static head, not the entry's own: 100 gpm at 50 ft from 20 ft.
    ASSERT_TRUE(r[0].operating_point);
    // k = (50 - 20) / 100² = 0.003. Starting from the entry's own 10 ft would give 0.004 and fail
    // here.
    const double q = to_gpm(r[0].operating_point->flow());
    EXPECT_NEAR(to_ft(r[0].operating_point->head()), 20 + 0.003 * q * q, 1e-3);
}

TEST(ResistanceCurveSet, ThroughTheDesignPoint)
{
    auto s = set_of(3);
    s.entries[1].flow = gpm(120);
    // No design point, zero flow, zero head, and a head of 15 ft below the 20 ft static head: none
    // of these defines a rising system curve, so the entries must come back as stored.
    for (const auto& missing : {boost::optional<design_point>(), boost::optional<design_point>(design_point(gpm(0), ft(60))),
                                boost::optional<design_point>(design_point(gpm(100), ft(0))),
                                boost::optional<design_point>(design_point(gpm(100), ft(15)))})
        expect_unchanged(run(s, fixed_speed_pump, missing), s);

    // The design system curve from 20 ft through (100 gpm, 60 ft): k = 0.004.
    const auto r = run(s, fixed_speed_pump, design_point(gpm(100), ft(60)));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[0].head.value(), 60, 1e-6);
    EXPECT_NEAR(r[1].head.value(), 20 + 0.004 * 120 * 120, 1e-6);
    // Both entries lie on the one system curve, so both points are its duty point.
    for (int i : {0, 1}) {
        ASSERT_TRUE(r[i].operating_point) << i;
        // Between 100 and 150 gpm the pump curve is 110 - 0.4q. Setting it equal to 20 + 0.004q²
        // gives q² + 100q - 22500 = 0, so q = -50 + √25000 = 108.11388.
        EXPECT_NEAR(to_gpm(r[i].operating_point->flow()), 108.11388, 1e-4) << i;
    }
    // Past the drawn end of the system curve the head is 0, and 260 gpm is off the pump curve.
    EXPECT_EQ(r[2].head.value(), 0.0);
    EXPECT_FALSE(r[2].operating_point);
}

TEST(ResistanceCurveSet, SpeedAdjustedEntryWithoutSpeedKeepsItsSpeed)
{
    const auto s = set_of(1);
    // With the speed flag set, no entry gets an operating point on this pump, not even the one
    // that stores 1200, and the stored speeds come back untouched.
    const auto r = run(s, fixed_speed_pump, boost::none, true);
    ASSERT_EQ(r.size(), 3u);
    for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_FALSE(r[i].operating_point) << i;
        EXPECT_EQ(r[i].speed, s.entries[i].speed) << i;
    }
}

TEST(ResistanceCurveSet, CurvesCarryNoOperatingPoints)
{
    const auto s = set_of(0, 1);
    // The same set and pump as in the fixed-flow test, so head and speed must match the values
    // there; only the operating points are left out.
    const auto r = s.calculate_curves(fixed_speed_pump, ft(20), boost::none, configured(), no_fluid, false);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_NEAR(r[0].head.value(), 70, 1e-4);
    EXPECT_EQ(r[0].speed, 1750.0);
    for (const auto& e : r) EXPECT_FALSE(e.operating_point);
}

TEST(ResistanceCurveSet, DrawableCurveThroughTheEntry)
{
    // The curve starts at the entry's own static head of 10 ft and passes through the entry as its
    // fourth control point, so the coefficient is (50 - 10) / 100² = 0.004.
    const auto curve = make_entry_resistance_curve(entry(100, 50), ft(80), nullptr);
    const auto points = curve.GetControlPoints();
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0].y, 10);
    EXPECT_EQ(points[3].x, 100);
    EXPECT_EQ(points[3].y, 50);
    EXPECT_NEAR(curve.GetCoefficient(), 0.004, 1e-12);
    EXPECT_NEAR(head_from_metres(8, nullptr, 0.3048), 1.0, 1e-9);
}

} // namespace resistance_curve_set_test

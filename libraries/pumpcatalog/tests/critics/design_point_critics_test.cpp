/*
 * Judges a design point against pump curves: head, flow, best efficiency, run-out, air consumption
 * and speed. Each test builds a pump and a configured pump from small curves, then passes them
 * with the criteria and a factory to findings(), which returns what the critic raised. A finding
 * starts with the code and the action, where 0 excludes and 1 only reports. A critic needs several
 * visits before it can judge, and one test leaves out a visit to show that it then stays silent.
 * Many flows are binary fractions, so that limits can be hit exactly.
 */
#include "critic_fixtures.h"

#include <tdr/pumpcatalog/critics/critic_factories.h>
#include <tdr/pumpcatalog/critics/design_point_critics.h>
#include <tdr/pumpcatalog/critics/operating_range_critics.h>

#include <gtest/gtest.h>

namespace design_point_critics_test {

using namespace critic_fixtures;
using tdr::pump_catalog::catalog::catalog_flags;

namespace {

using F = std::vector<finding>;

// Heads 64 m at shutoff falling to 16 m; the middle point at 0.01953125 m³/s and 32 m.
performance_curve falling(std::shared_ptr<curve_basis> basis = diameter(10))
{
    // The points are the same whatever the basis, so tests can vary the basis alone. Without an
    // argument each call makes a new basis; tests that care about the pump's first curve pass one
    // shared object to both sides.
    return with_basis(curve_of({{0, 64}, {0.01953125, 32}, {0.0390625, 16}}), std::move(basis));
}

catalog_flags tolerance(std::uint32_t percent)
{
    catalog_flags f;
    // With 0 the flag is left unset and not stored as zero.
    if (percent) f.set_head_tolerance(percent);
    return f;
}

} // namespace

// A regenerative turbine is judged by flow and not by head: the curve's flow at the design head
// must lie between Q and (1 + range) times Q.
TEST(DesignPointCritic, RegenerativeTurbineFlowAtDesignHeadWithinTheRange)
{
    const auto pump = pump_of<pumps::regenerative_turbine>({falling()});
    const auto cp = configured_on(*pump, falling());
    // Range 0.25: at 32 m the curve gives 0.01953125 m³/s, which is Q and 1.25 Q for these Q.
    const design_point_critic_factory factory(0.25, {});
    struct Case {
        double q, h;
        F expected;
    };
    // Both limits are allowed, and the binary fractions hit them without rounding: 1.25 x 0.015625
    // = 0.01953125. For 0.0156 the upper limit is 0.0195, just below the curve's flow.
    const Case cases[] = {
        {0.01953125, 32, {}},
        {0.015625, 32, {}},
        {0.0196, 32, {{322, 0, 2}}},   // the curve's flow is below Q
        {0.0156, 32, {{322, 0, 2}}},   // more than a quarter above Q
        {0.015625, 70, {{322, 0, 2}}}, // no flow at a head above shutoff
    };
    for (const auto& c : cases)
        EXPECT_EQ(findings(factory, cp, *pump, *criteria(c.q, c.h)), c.expected) << c.q << " " << c.h;
}

// Covers the ways in which a head above the curve is forgiven. They depend on whether the
// configured curve is the pump's first one, on the tolerance flag and on the near miss of the
// criteria.
TEST(DesignPointCritic, HeadAgainstTheCurveAtTheDesignFlow)
{
    const auto first = diameter(10);
    const auto pump = pump_of({falling(first), falling(diameter(9))});
    const auto on_first = configured_on(*pump, falling(first));
    // A basis of 9.5 matches neither curve of the pump, though the points are the same. Any
    // difference in the result thus comes from the curve not being the first.
    const auto on_trim = configured_on(*pump, falling(diameter(9.5)));
    const double q = 0.01953125; // 32 m on the curve
    struct Case {
        const char* what;
        // Holds a reference, so the configured pumps have to outlive the table.
        const configured_pump& cp;
        std::uint32_t tolerance;
        double head, near_miss;
        F expected;
    };
    // 33.28 is 1.04 x 32. A tolerance of 5 % reaches 33.6, which turns the exclusion 325 into the
    // report 345, while 3 % reaches only 32.96. The first curve has a small slack of its own,
    // between 0.1 and 0.3 mm; another curve has none.
    const Case cases[] = {
        {"below the curve", on_first, 0, 31, 0, {}},
        {"4 % over, tolerance 5: reported only", on_first, 5, 33.28, 0, {{345, 1, 2}}},
        {"4 % over, no tolerance", on_first, 0, 33.28, 0, {{325, 0, 2}}},
        {"4 % over, tolerance 3", on_first, 3, 33.28, 0, {{325, 0, 2}}},
        {"0.1 mm over the first curve", on_first, 0, 32.0001, 0, {}},
        {"0.3 mm over the first curve", on_first, 0, 32.0003, 0, {{325, 0, 2}}},
        {"4 % over, near miss 5", on_first, 0, 33.28, 5, {}},
        {"4 % over, near miss 3", on_first, 0, 33.28, 3, {{325, 0, 2}}},
        {"0.1 mm over another curve", on_trim, 0, 32.0001, 0, {{325, 0, 2}}},
        {"10 % over another curve, near miss 1", on_trim, 0, 35.2, 1, {}},
        {"beyond the last point", on_first, 0, 4, 0, {{349, 0, 2}}},
    };
    for (const auto& c : cases) {
        const design_point_critic_factory factory(0.1, tolerance(c.tolerance));
        // The label also selects the flow: this row alone uses 0.05 m³/s, past the last point at
        // 0.0390625. Changing the label in the table without changing it here would silently test
        // the wrong flow.
        auto s = criteria(c.what == std::string("beyond the last point") ? 0.05 : q, c.head);
        // The near miss is the fourth argument. Rows without one leave the criteria as the fixture
        // made them.
        if (c.near_miss > 0) s->set_design_point_criteria(0, 0, -1, c.near_miss, -1);
        EXPECT_EQ(findings(factory, c.cp, *pump, *s), c.expected) << c.what;
    }
}

// A design flow of 0.004 m³/s lies left of the first published point. For a pump that is not drawn
// to shutoff this has a code of its own, 346.
TEST(DesignPointCritic, ShutoffNotDrawnAndSpeedAdjustedSearch)
{
    // Published from 0.0078125 m³/s on.
    const auto basis = diameter(10);
    const auto curve = with_basis(curve_of({{0.0078125, 60}, {0.01953125, 32}, {0.0390625, 16}}), basis);
    auto pump = pump_of({curve});
    // This is a copy, so the changed flags have to be set on the pump again.
    auto flags = pump->get_pump_flags();
    flags.dont_draw_to_shutoff = true;
    pump->set_pump_flags(flags);
    const auto cp = configured_on(*pump, curve);
    const design_point_critic_factory factory;

    // The system curve through (0.004, 62) crosses the pump curve to the right of its start.
    EXPECT_EQ(findings(factory, cp, *pump, *criteria(0.004, 62)), (F{{346, 0, 2}}));

    // A speed-adjusted search judges no design point, however far off it is.
    auto far_off = criteria(0.004, 200);
    far_off->set_speed_adjusted_search(1);
    EXPECT_EQ(findings(factory, cp, *pump, *far_off), F{});
}

// Visits by hand, leaving out the pump once and the configured pump once. The 40 m asked for lie
// well above the 32 m of the curve, so silence can only come from the missing visit.
TEST(DesignPointCritic, MissingPumpOrCurveRaisesNothing)
{
    const auto pump = pump_of({falling()});
    const auto cp = configured_on(*pump, falling());
    const auto s = criteria(0.01953125, 40);
    const design_point_critic_factory factory;
    auto c = factory.create();
    cp.accept(*c);
    s->accept(*c);
    EXPECT_TRUE(c->check().empty()) << "without the pump visit";
    auto d = factory.create();
    pump->accept(*d);
    s->accept(*d);
    EXPECT_TRUE(d->check().empty()) << "without the configured curve";

    // Options without a curve basis: the curve counts as another one than the pump's first.
    auto bare = configured_on(*pump, falling());
    // 0.1 mm over would be forgiven on the first curve, so the critique proves that the curve is
    // not taken for it.
    bare.hydraulics.options->curve = nullptr;
    EXPECT_EQ(findings(factory, bare, *pump, *criteria(0.01953125, 32.0001)), (F{{325, 0, 2}}));
}

// The design head must reach the given share of the curve's head: 0.75 x 32 = 24 m still passes,
// 23.5 m does not.
TEST(HeadDistanceCritic, CurveTooFarAboveTheDesignHead)
{
    const auto pump = pump_of({falling()});
    const auto cp = configured_on(*pump, falling());
    // 32 m on the curve at that flow, three quarters of it 24 m.
    const head_distance_from_design_head_critic_factory factory(0.75);
    EXPECT_EQ(findings(factory, cp, *pump, *criteria(0.01953125, 23.5)), (F{{320, 0, 2}}));
    EXPECT_EQ(findings(factory, cp, *pump, *criteria(0.01953125, 24)), F{});
    EXPECT_EQ(findings(factory, cp, *pump, *criteria(0.05, 1)), F{}) << "no point at that flow";
}

// Mode 1 objects to a design flow at the best efficiency, mode 2 to one below it, and mode 0 to
// neither. The best efficiency flow itself passes in mode 2, and a curve without efficiencies is
// not judged.
TEST(BEPPositionCritic, DesignFlowOnTheChosenSide)
{
    // Best efficiency at 0.03125 m³/s.
    const auto with_bep =
        with_basis(curve_of({{0, 64, 0.0}, {0.015625, 48, 70.0}, {0.03125, 32, 80.0}, {0.046875, 16, 60.0}}),
                   diameter(10));
    const auto without_bep = falling();
    const auto pump = pump_of({with_bep});
    struct Case {
        const performance_curve& curve;
        double q;
        int mode;
        F expected;
    };
    const Case cases[] = {
        {with_bep, 0.03125, 1, {{306, 0, 3}}}, {with_bep, 0.03125, 2, {}},  {with_bep, 0.015625, 2, {{306, 0, 3}}},
        {with_bep, 0.015625, 1, {}},           {with_bep, 0.046875, 0, {}}, {without_bep, 0.03125, 1, {}},
        {without_bep, 0.015625, 2, {}},
    };
    for (const auto& c : cases) {
        auto s = criteria(c.q, 30);
        // The mode is the third argument; the near miss after it is switched off with 0.
        s->set_design_point_criteria(0, 0, c.mode, 0, -1);
        EXPECT_EQ(findings(BEP_position_critic_factory(), configured_on(*pump, c.curve), *pump, *s), c.expected)
            << c.q << " mode " << c.mode;
    }
}

// The limit is written straight into the configured pump's results. A flow of 0 is below it too,
// but means that there is no design point to judge.
TEST(FlowLimitCritic, DesignFlowBelowTheMinimumFlow)
{
    const auto pump = pump_of({falling()});
    auto cp = configured_on(*pump, falling());
    cp.hydraulics.hydraulics.MinFlow = calcs::minimum_flow(Q(0.01));
    EXPECT_EQ(findings(flow_limit_critic_factory(), cp, *pump, *criteria(0.005, 40)), (F{{344, 0, 2}}));
    EXPECT_EQ(findings(flow_limit_critic_factory(), cp, *pump, *criteria(0.015, 40)), F{});
    EXPECT_EQ(findings(flow_limit_critic_factory(), cp, *pump, *criteria(0, 0)), F{}) << "no design point";
}

// The flag makes the duty flow equal to the design flow, which gives an exact share: 0.01953125 /
// 0.0390625 = 50 %. A limit of 50 is kept, 49 is exceeded, and 0 switches the check off.
TEST(RunOutCritic, DutyFlowAgainstAPercentOfTheRunOut)
{
    const auto pump = pump_of({falling()});
    const auto cp = configured_on(*pump, falling());
    catalog_flags at_design_flow;
    at_design_flow.set_calc_duty_point_at_design_flow(true);
    const max_percent_of_runout_critic_factory factory(at_design_flow);
    // The duty flow is the design flow, half the last point's 0.0390625 m³/s.
    struct Case {
        double percent;
        F expected;
    };
    const Case cases[] = {{50, {}}, {49, {{369, 1, 1}}}, {0, {}}};
    for (const auto& c : cases) {
        auto s = criteria(0.01953125, 30);
        s->set_max_percent_of_runout(c.percent);
        EXPECT_EQ(findings(factory, cp, *pump, *s), c.expected) << c.percent;
    }
    // A design point off the end of the curve has no duty point at the design flow.
    auto off = criteria(0.05, 30);
    // A limit of 10 % would be far exceeded, so the empty result shows that the missing duty point
    // ends the check.
    off->set_max_percent_of_runout(10);
    EXPECT_EQ(findings(factory, cp, *pump, *off), F{});
}

// For this kind of pump the third number of a point is the air consumption, interpolated between
// points: 40 halfway from 30 to 50, 25 halfway from 20 to 30. The 20 at zero flow also occurs on
// both curves but does not widen the range, or 25 would pass.
TEST(AirConsumptionCritic, ConsumptionAtTheDesignFlowWithinTheRepeatedValues)
{
    // Consumptions 30 and 50 occur on both curves: the range is 30 to 50.
    const auto top = with_basis(curve_of({{0, 64, 20.0}, {0.01, 48, 30.0}, {0.02, 32, 50.0}}), diameter(10));
    const auto low = with_basis(curve_of({{0, 40, 20.0}, {0.01, 30, 30.0}, {0.02, 20, 50.0}}), diameter(9));
    const auto pump = pump_of<AODD_Pump>({top, low});
    const auto cp = configured_on(*pump, top);
    const aod_air_consumption_range_critic_factory factory;
    EXPECT_EQ(findings(factory, cp, *pump, *criteria(0.015, 40)), F{}) << "40 at that flow";
    EXPECT_EQ(findings(factory, cp, *pump, *criteria(0.005, 40)), (F{{367, 1, 1}})) << "25 at that flow";
    EXPECT_EQ(findings(factory, cp, *pump, *criteria(0, 0)), (F{{367, 1, 1}})) << "no design point";

    // Without values that repeat there is no range to leave.
    const auto plain = with_basis(curve_of({{0, 64, 20.0}, {0.01, 48, 30.0}}), diameter(10));
    const auto unranged = pump_of<AODD_Pump>({plain});
    EXPECT_EQ(findings(factory, configured_on(*unranged, plain), *unranged, *criteria(0.005, 40)), F{});
    // Other kinds are not judged.
    const auto centrifugal = pump_of({top, low});
    // Same curves and same design point as the reported case, so only the kind of pump differs.
    EXPECT_EQ(findings(factory, configured_on(*centrifugal, top), *centrifugal, *criteria(0.005, 40)), F{});
}

// With no speed selected nothing is judged. Otherwise the pump's speed has to be among the
// selected ones, and a pump without a speed passes only in the row that selects 9999.
TEST(SyncSpeedMatch, PumpSpeedAmongTheSelectedSpeeds)
{
    const auto at_1750 = pump_of({falling()});
    // Air-pressure curves carry no synchronous speed.
    auto no_speed = pump_of({falling()});
    auto speedless = std::make_shared<pumps::air_pressure_curve_container>();
    // The new container takes over the hydraulics of the old one before replacing it, so the pump
    // keeps its curves and loses only the speed.
    speedless->set_hydraulics(no_speed->get_hydraulics());
    no_speed->set_curves(speedless);
    const auto air = pump_of<AODD_Pump>({falling()});
    struct Case {
        const CPump& pump;
        std::vector<int> speeds;
        F expected;
    };
    const Case cases[] = {
        {*at_1750, {}, {}},         {*at_1750, {1750}, {}},         {*at_1750, {3550}, {{321, 0, 3}}},
        {*no_speed, {}, {}},        {*no_speed, {1750}, {{321, 0, 3}}}, {*no_speed, {9999}, {}},
        {*air, {3550}, {}},
    };
    for (const auto& c : cases) {
        auto s = criteria(0.01, 40);
        for (int speed : c.speeds) s->select_speed(speed, true);
        EXPECT_EQ(findings(sync_speed_match_factory(), configured_on(c.pump, falling()), c.pump, *s), c.expected)
            << c.speeds.size();
    }
}

} // namespace design_point_critics_test

/*
 * Builds small pump curves by hand and checks what a configured_hydraulics answers about them: the
 * point at a flow, the source of the NPSHr, the point of greatest power, and how moves, copies and
 * visitors treat the object. The tests get their objects from one helper, which puts the same
 * curve in the published set and in the object itself, or they build the two apart when the
 * difference matters. Expected values are stored points or straight-line midpoints between two of
 * them, so they can be worked out from the curve literals.
 */
#include "test_curves.h"

#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>

#include <gtest/gtest.h>

namespace configured_hydraulics_test {

using namespace pumpcatalog_test;
using tdr::pump_catalog::pumps::pump_flags;

namespace {

UnitValue<FLOW> m3s(double v) { return UnitValue<FLOW>(10, v); }

// The curve ends up in two places: push_back copies it into the published set before std::move
// hands it over as the object's own curve, so that order has to stay. Without a second argument
// MinFlow keeps its default.
configured_hydraulics configured(performance_curve curve, boost::optional<double> fixed_min_flow = boost::none)
{
    pump_hydraulics h;
    h.Curves.push_back(curve);
    if (fixed_min_flow) h.MinFlow = minimum_flow(Q(*fixed_min_flow));
    return configured_hydraulics(std::move(curve), h);
}

// Power rises by 1000 for each 0.01 of flow, which makes interpolated values easy to predict. The
// zero efficiency at 0.02 sits between 40 and 50 on purpose for the dropped-power test.
const performance_curve with_power = curve_of({{0.0, 50, 0.0, 1000.0},
                                                {0.01, 45, 40.0, 2000.0},
                                                {0.02, 40, 0.0, 3000.0},
                                                {0.03, 30, 50.0, 4000.0}});

} // namespace

TEST(ConfiguredHydraulics, PointAtFlowReportsWhyThereIsNone)
{
    const auto ch = configured(with_power, 0.012);
    struct Case {
        double flow;
        int status;
        bool point;
    };
    // The minimum flow is 0.012 and the curve ends at 0.03. Zero flow is answered although it lies
    // below the minimum, 0.0119 gives -1, the bound itself is allowed, and 0.031 is past the end
    // and gives 1.
    const Case cases[] = {{0.0, 0, true}, {0.0119, -1, false}, {0.012, 0, true}, {0.025, 0, true}, {0.031, 1, false}};
    for (const auto& c : cases) {
        // 99 is none of the expected codes, so a call that leaves the status unwritten fails the
        // test.
        int status = 99;
        const auto p = ch.get_point(m3s(c.flow), pump_flags(), &status);
        EXPECT_EQ(status, c.status) << c.flow;
        EXPECT_EQ(static_cast<bool>(p), c.point) << c.flow;
    }
    // At zero flow the stored first point comes back as it is.
    EXPECT_EQ(*ch.get_point(m3s(0.0), pump_flags(), nullptr), with_power.get_pt(0));
}

TEST(ConfiguredHydraulics, ZeroEfficiencyInsideACurveWithEfficienciesDropsThePower)
{
    // The stored power at 0.02 is 3000, yet 0 is expected because the efficiency there is 0 while
    // neighbouring points have one.
    const auto p = configured(with_power).get_point(m3s(0.02), pump_flags(), nullptr);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(*p->efficiency(), 0.0);
    EXPECT_DOUBLE_EQ(p->power()->value(), 0.0);
    EXPECT_NEAR(p->head().value(), 40.0, 1e-9);
    ASSERT_TRUE(p->npshr());
    EXPECT_DOUBLE_EQ(p->npshr()->value(), 0.0);

    // With zero efficiency at all three points the power is kept and interpolated: 0.015 lies
    // halfway between 2000 and 3000, giving 2500.
    const auto no_efficiency = curve_of({{0.0, 50, 0.0, 1000.0}, {0.01, 45, 0.0, 2000.0}, {0.02, 40, 0.0, 3000.0}});
    const auto q = configured(no_efficiency).get_point(m3s(0.015), pump_flags(), nullptr);
    ASSERT_TRUE(q);
    EXPECT_NEAR(q->power()->value(), 2500.0, 1e-6);
}

TEST(ConfiguredHydraulics, TopNpshrOnlyReadsTheFirstPublishedCurve)
{
    performance_curve top = with_power, own = with_power;
    // The two curves differ only in NPSHr, 3 for the published one and 1 for the object's own, so
    // the value returned tells which curve was read.
    for (auto& p : top.points()) p.set_npshr(H(3.0));
    for (auto& p : own.points()) p.set_npshr(H(1.0));
    pump_hydraulics h;
    h.Curves = {top};
    const configured_hydraulics ch(own, h);
    pump_flags flags;
    EXPECT_NEAR(ch.get_point(m3s(0.025), flags, nullptr)->npshr()->value(), 1.0, 1e-9);
    flags.show_top_npshr_only = true;
    EXPECT_NEAR(ch.get_point(m3s(0.025), flags, nullptr)->npshr()->value(), 3.0, 1e-9);
}

TEST(ConfiguredHydraulics, MaximumPowerPointWithinTheAllowedFlows)
{
    const performance_curve c = curve_of(
        {{0.0, 60, 0.0, 0.0}, {0.01, 55, 50.0, 5000.0}, {0.02, 50, 60.0, 9000.0}, {0.03, 40, 70.0, 12000.0},
         {0.04, 30, 65.0, 11000.0}});
    // The stored peak of 12000 at 0.03 lies above the minimum flow of 0.015, so that point comes
    // back unchanged.
    const auto at15 = configured(c, 0.015).get_max_power_point();
    ASSERT_TRUE(at15);
    EXPECT_EQ(*at15, c.get_pt(3));

    // A minimum of 0.035 shuts out the peak at 0.03. The point interpolated at the bound, (12000 +
    // 11000) / 2 = 11500 with head (40 + 30) / 2 = 35, beats the stored 11000 at 0.04. It carries
    // no efficiency.
    const auto at35 = configured(c, 0.035).get_max_power_point();
    ASSERT_TRUE(at35);
    EXPECT_NEAR(at35->flow().value(), 0.035, 1e-9);
    EXPECT_NEAR(at35->power()->value(), 11500.0, 0.5);
    EXPECT_NEAR(at35->head().value(), 35.0, 1e-6);
    EXPECT_FALSE(at35->efficiency());

    EXPECT_FALSE(configured(curve_of({{0.0, 60}, {0.01, 50}})).get_max_power_point());
}

TEST(ConfiguredHydraulics, MoveAssignmentSwapsAndSelfMoveKeepsTheObject)
{
    auto a = configured(with_power, 0.012);
    auto b = configured(curve_of({{0.0, 10}, {0.01, 5}}));
    b.flag = true;
    b.viscosity_corrections.flow_factor = 0.9;
    b.options = std::make_shared<tdr::pump_catalog::configuration::options>();
    const auto b_options = b.options;
    a = std::move(b);
    EXPECT_TRUE(a.flag);
    EXPECT_EQ(a.curve.size(), 2u);
    EXPECT_EQ(*a.viscosity_corrections.flow_factor, 0.9);
    EXPECT_EQ(a.options, b_options);
    // The assignment swaps, so b now holds what a had: the four-point curve, with no flow factor
    // and no options.
    EXPECT_EQ(b.curve.size(), 4u);
    EXPECT_FALSE(b.viscosity_corrections.flow_factor);
    EXPECT_FALSE(b.options);
    auto& self = a;
    a = std::move(self);
    EXPECT_EQ(a.curve.size(), 2u);
}

TEST(ConfiguredHydraulics, CopiesShareTheOptionsAndVisitorsSeeThemFirst)
{
    using tdr::pump_catalog::configuration::options;
    // Records the order of the visits. It implements visitor_of for both types because accept
    // offers the options, when set, before the hydraulics.
    struct order_visitor : tdr::utility::visitor,
                           tdr::utility::visitor_of<const options>,
                           tdr::utility::visitor_of<const configured_hydraulics> {
        void visit(const options&) override { seen += "options "; }
        void visit(const configured_hydraulics&) override { seen += "hydraulics"; }
        std::string seen;
    };
    auto h = configured(with_power);
    h.viscosity_corrections.correction_required = true;
    order_visitor without;
    h.accept(without);
    EXPECT_EQ(without.seen, "hydraulics");

    h.options = std::make_shared<options>();
    const configured_hydraulics copy = h;
    // Compares pointers, not contents: a copy refers to the same options object, so a change made
    // through one is seen through the other.
    EXPECT_EQ(copy.options, h.options);
    EXPECT_EQ(copy.viscosity_corrections, h.viscosity_corrections);
    order_visitor with;
    h.accept(with);
    EXPECT_EQ(with.seen, "options hydraulics");
}

} // namespace configured_hydraulics_test

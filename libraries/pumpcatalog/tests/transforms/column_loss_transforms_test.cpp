/*
 * Checks two transforms that lower the heads of a pump curve: friction in the column and static
 * lift. Both work with a length, the depth or elevation less the bowl height, which friction
 * multiplies by a loss per metre and static lift subtracts directly. They can be applied to one
 * curve, or to a pump_hydraulics set together with a configured curve, in which case the bowl
 * heights must agree. Most friction results are compared with the laminar loss that hf computes.
 */
#include "../test_curves.h"
#include "vt_loss_fixtures.h"

#include <tdr/pumpcatalog/calcs/transforms/column_loss_transforms.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace column_loss_transforms_test {

using namespace pumpcatalog_test;
using namespace vt_loss_fixtures;
using namespace tdr::pump_catalog::calcs::transforms;

namespace {

// Works on its own copy, so the caller's curve stays as it was. With boost::none the geometry is
// not touched.
performance_curve with_bowl_height(performance_curve c, boost::optional<double> bowl_height)
{
    if (bowl_height) c.get_geometry().bowl_height = H(*bowl_height);
    return c;
}

// Thick enough to keep every test flow laminar.
const double mu = 1.0;
const double rho = 1000.0;

// Loss in metres of head per metre of column, to be multiplied by the column length. At a flow of
// 0.01 it is about 0.0492, so 28.5 m of column costs about 1.40 m of head.
double hf(double flow) { return laminar_loss_per_metre(flow, mu, rho); }

dynamic_loss_transform column_friction(double setting_depth = 30.0)
{
    return dynamic_loss_transform(annulus(mu, rho), H(setting_depth));
}

// Two curves of one bowl height, iso points, an iso-efficiency line and a window.
pump_hydraulics bowl_hydraulics(boost::optional<double> bowl_height)
{
    pump_hydraulics h;
    // Both curves get the same bowl height, so a mismatch can only come from the configured curve
    // that a test passes along.
    h.Curves = {with_bowl_height(curve_of({{0, 60}, {0.02, 50}}), bowl_height),
                with_bowl_height(curve_of({{0, 50}, {0.02, 40}}), bowl_height)};
    h.IsoWork = {iso(70, 0.01, 55)};
    IsoCurve line;
    line.iso_value = 70;
    line.curve_points = {iso(70, 0.01, 55), iso(70, 0.03, 45)};
    h.IsoEfficiencyCurves = {line};
    h.SelCurve = {selection_window_point(0.01, 52)};
    return h;
}

} // namespace

TEST(ColumnLosses, ColumnLengthIsSettingDepthLessBowlHeight)
{
    struct Case {
        const char* what;
        boost::optional<double> bowl_height;
        double length;
        bool logged;
    };
    // With a depth of 30, a bowl height of 1.5 leaves 28.5, a missing one counts as 0, and 30
    // leaves nothing. A bowl height of 31 would give -1; the full 30 is used instead and a message
    // is logged.
    const Case cases[] = {
        {"bowl height 1.5 m", 1.5, 28.5, false},
        {"no bowl height", boost::none, 30.0, false},
        {"bowls at the discharge", 30.0, 0.0, false},
        {"bowls above the setting depth", 31.0, 30.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps a message logged by one case from counting in the
        // next.
        tdr::testing::log_capture log;
        const performance_curve bowl = with_bowl_height(curve_of({{0.01, 50}}), c.bowl_height);

        // The transform changes its curve in place, so it gets a copy, and calculate_head_loss
        // below still sees the original bowl curve.
        performance_curve friction = bowl;
        column_friction().apply(friction);
        EXPECT_NEAR(friction.get_pt(0).head().value(), 50 - c.length * hf(0.01), 1e-12);
        EXPECT_NEAR(column_friction().calculate_head_loss(bowl, Q(0.01)).value(), c.length * hf(0.01), 1e-12);
        // Each transform has its own wording, so this check and the one after the static lift
        // cannot be satisfied by each other's message.
        EXPECT_EQ(log.contains("Bowl height > setting depth."), c.logged);

        performance_curve lift = bowl;
        static_loss_transform(H(30.0)).apply(lift);
        EXPECT_DOUBLE_EQ(lift.get_pt(0).head().value(), 50 - c.length);
        EXPECT_EQ(log.contains("Bowl height > elevation delta."), c.logged);
    }
}

TEST(ColumnLosses, FrictionLowersHeadsOnlyAndNotAtZeroFlow)
{
    performance_curve c = with_bowl_height(curve_of({{0, 60, 0.0, 20000}, {0.01, 50, 70.0, 9000}, {0.05, 30, 75.0, 25000}}),
                                           1.5);
    const performance_curve before = c;
    column_friction().apply(c);
    // There is no friction without flow, so the whole shut-off point stays equal, including its
    // power of 20000. Static lift differs here: it lowers the shut-off head and scales that power.
    EXPECT_EQ(c.get_pt(0), before.get_pt(0));
    for (std::size_t i = 1; i < c.size(); ++i) {
        const double flow = before.get_pt(i).flow().value();
        EXPECT_NEAR(c.get_pt(i).head().value(), before.get_pt(i).head().value() - 28.5 * hf(flow), 1e-12);
        EXPECT_EQ(c.get_pt(i).efficiency(), before.get_pt(i).efficiency());
        EXPECT_TRUE(c.get_pt(i).power() == before.get_pt(i).power());
    }
}

TEST(ColumnLosses, LossAtOneFlow)
{
    tdr::testing::log_capture log;
    const dynamic_loss_transform t = column_friction();
    EXPECT_EQ(t.calculate_head_loss_per_length(Q(0)), 0.0);
    // A fixed number ties the loss to something other than hf, which the other friction checks
    // rely on.
    EXPECT_NEAR(t.calculate_head_loss_per_length(Q(0.01)), 0.049240860701243984, 1e-15);
    EXPECT_NEAR(t.calculate_head_loss_per_length(Q(0.03)), hf(0.03), 1e-15);

    struct Case {
        std::function<void()> call;
        const char* message;
    };
    const performance_curve bowl = with_bowl_height(curve_of({{0.01, 50}}), 1.5);
    const Case cases[] = {
        {[&] { t.calculate_head_loss_per_length(Q(-0.001)); },
         "calculate_head_loss_per_length(): Flow rate may not be negative."},
        {[&] { t.calculate_head_loss(bowl, Q(-0.001)); }, "calculate_head_loss(): Flow rate may not be negative."},
    };
    for (const Case& c : cases) {
        try {
            c.call();
            // Reached only if the call returned normally; without it a missing exception would
            // pass unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        // The refusal must be logged as well as thrown. The two messages begin with different
        // function names, so the first cannot stand in for the second in the shared capture.
        EXPECT_TRUE(log.contains(c.message));
    }
}

TEST(ColumnLosses, CurveSetsAndIsoLinesUseTheConfiguredBowlHeight)
{
    struct Case {
        const char* what;
        std::function<void(pump_hydraulics&, performance_curve&)> apply;
        std::function<double(double)> loss;
    };
    // Friction depends on the flow of each point, while static lift takes the same 28.5 m
    // everywhere, hence the ignored argument.
    const Case cases[] = {
        {"friction", [](pump_hydraulics& h, performance_curve& c) { column_friction().apply(h, c); },
         [](double flow) { return 28.5 * hf(flow); }},
        {"static", [](pump_hydraulics& h, performance_curve& c) { static_loss_transform(H(30)).apply(h, c); },
         [](double) { return 28.5; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const pump_hydraulics before = bowl_hydraulics(1.5);
        pump_hydraulics h = before;
        performance_curve configured = with_bowl_height(curve_of({{0, 60}, {0.02, 50}}), 1.5);
        k.apply(h, configured);
        EXPECT_NEAR(configured.get_pt(1).head().value(), 50 - k.loss(0.02), 1e-12);
        EXPECT_NEAR(h.Curves[1].get_pt(1).head().value(), 40 - k.loss(0.02), 1e-12);
        // Iso points are built without a bowl height of their own, yet they lose head over the
        // same 28.5 m. Under static lift this one goes from 55 to 26.5.
        EXPECT_NEAR(h.IsoWork[0].Head.value(), 55 - k.loss(0.01), 1e-12);
        EXPECT_NEAR(h.IsoEfficiencyCurves[0].curve_points[1].Head.value(), 45 - k.loss(0.03), 1e-12);
        EXPECT_EQ(h.IsoWork[0].Flo, before.IsoWork[0].Flo);
        // The selection window is left alone by both transforms.
        EXPECT_EQ(h.SelCurve, before.SelCurve);
    }
}

TEST(ColumnLosses, MixedBowlHeightsAreRefusedBeforeAnythingChanges)
{
    struct Case {
        const char* what;
        std::function<void(pump_hydraulics&, performance_curve&)> apply;
        const char* message;
    };
    const Case cases[] = {
        {"friction", [](pump_hydraulics& h, performance_curve& c) { column_friction().apply(h, c); },
         "Curves have varying bowl_height."},
        {"static", [](pump_hydraulics& h, performance_curve& c) { static_loss_transform(H(30)).apply(h, c); },
         "Curves have varying bowl_height"},
    };
    const boost::optional<double> none;
    // The first value goes to the configured curve, the second to the set. A missing height
    // against 1.5 must be refused too, although a missing height alone counts as 0.
    const std::pair<boost::optional<double>, boost::optional<double>> mixes[] = {{none, 1.5}, {1.5, none}, {1.5, 2.0}};
    for (const Case& k : cases) {
        for (const auto& mix : mixes) {
            SCOPED_TRACE(k.what);
            tdr::testing::log_capture log;
            const pump_hydraulics before = bowl_hydraulics(mix.second);
            const performance_curve configured = with_bowl_height(curve_of({{0, 60}, {0.02, 50}}), mix.first);
            pump_hydraulics h = before;
            performance_curve c = configured;
            try {
                k.apply(h, c);
                ADD_FAILURE() << "not refused";
            } catch (const std::invalid_argument& e) {
                // The comparison is exact, and the two messages differ by the final full stop.
                EXPECT_STREQ(e.what(), k.message);
            }
            EXPECT_TRUE(log.contains(k.message));
            // Both arguments must equal their copies, so the heights have to be checked before the
            // first head is changed.
            EXPECT_EQ(h, before);
            EXPECT_EQ(c, configured);
        }
    }
}

TEST(ColumnLosses, StaticLiftScalesOnlyShutOffPowers)
{
    struct Case {
        const char* what;
        row in;
        double head;
        boost::optional<double> eff, power;
    };
    // The length is 30 - 20 = 10 throughout. In the first case the head falls from 50 to 40, so
    // the power is scaled by 0.8 from 20000 to 16000, and the missing efficiency becomes 0. In the
    // last case the head goes from 5 to -5; the ratio would be -1, and the power is held at 0
    // instead of turning negative.
    const Case cases[] = {
        {"shut-off power follows the head", {0, 50, boost::none, 20000.0}, 40, 0.0, 16000.0},
        {"positive flow keeps power and efficiency", {0.01, 50, 70.0, 20000.0}, 40, 70.0, 20000.0},
        {"no power, nothing to scale", {0, 50}, 40, boost::none, boost::none},
        // A head of exactly 0 gives no ratio: the power stays.
        {"shut-off at head 0 keeps its power", {0, 0, 30.0, 20000.0}, -10, 30.0, 20000.0},
        // Set 30 m deep with 20 m of bowls, the pump lifts 5 m at shut-off: 5 m short of the top.
        {"a column above the shut-off head leaves no power", {0, 5, boost::none, 20000.0}, -5, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        performance_curve curve = with_bowl_height(curve_of({c.in}), 20.0);
        static_loss_transform(H(30.0)).apply(curve);
        const curve_point& p = curve.get_pt(0);
        EXPECT_DOUBLE_EQ(p.head().value(), c.head);
        EXPECT_EQ(p.efficiency(), c.eff);
        // Stops the test if only one side has a power, so that both can be dereferenced below.
        ASSERT_EQ(bool(p.power()), bool(c.power));
        if (c.power) {
            EXPECT_DOUBLE_EQ(p.power()->value(), *c.power);
        }
    }
}

} // namespace column_loss_transforms_test

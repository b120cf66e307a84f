/*
 * Exercises performance_curve: interpolating head, power and efficiency from a flow, finding the
 * flow for a head or power, locating the best efficiency point, and copying, moving and archiving
 * whole curves. Every test builds its own curves, mostly from rows of flow, head, efficiency and
 * power, so the tests share no state. Expected numbers come from straight lines between
 * neighbouring points and can be checked by hand. Where a logged message is checked, the log
 * capture is created before the call that logs it.
 */
#include "archive_helpers.h"
#include "test_curves.h"

#include <tdr/pumpcatalog/calcs/curve_point_adapter.h>
#include <tdr/pumpcatalog/calcs/curve_visitors.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace performance_curve_test {

using namespace pumpcatalog_test;

namespace {

double value_or(const boost::optional<length_quantity>& h, double missing) { return h ? h->value() : missing; }

std::shared_ptr<curve_basis> diameter(double inches, const char* trim = "")
{
    return std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, inches), 1750u, false, trim);
}

} // namespace

TEST(PerformanceCurve, EmptyCurveGivesNothing)
{
    tdr::testing::log_capture log;
    const performance_curve c;
    EXPECT_FALSE(c.head_at_flow(Q(1.0), true, true));
    EXPECT_FALSE(c.point_at_flow(Q(1.0), true, true));
    EXPECT_EQ(c.get_flow_range().first.value(), 0.0);
    EXPECT_EQ(c.get_flow_range().second.value(), 0.0);
    EXPECT_EQ(c.get_bep_index(), 0u);
    EXPECT_EQ(c.valid_point_count(), 0u);
    // A last index of 0 does not prove that a point exists: the empty curve reports it too, and
    // get_pt(0) below still throws.
    EXPECT_EQ(c.last_index(), 0u);
    try {
        c.get_pt(0);
        ADD_FAILURE() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "performance_curve::get_pt() out of range: 0");
    }
    EXPECT_TRUE(log.contains("performance_curve::get_pt() out of range: 0"));
}

TEST(PerformanceCurve, CopyOntoACurveLeavesABasisItSharesAlone)
{
    // The cast is to a reference, so a basis of another kind throws std::bad_cast and fails the
    // test instead of being read as a diameter.
    const auto diameter_of = [](const performance_curve& c) {
        return dynamic_cast<const DiameterCurveType&>(*c.get_basis()).get_diameter().value();
    };
    const auto trim = [](double inches) {
        return performance_curve(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, inches), 1750u, false, ""),
                                 0, {});
    };
    performance_curve a = trim(10), sharing;
    // Both curves now refer to the same basis. If the assignment below wrote 8 into that object
    // instead of giving a its own, the curve named sharing would change from 10 to 8 as well.
    sharing.set_basis(a.get_basis());
    a = trim(8);
    EXPECT_EQ(diameter_of(sharing), 10.0);
    EXPECT_EQ(diameter_of(a), 8.0);

    // A curve of another kind brings its own kind of basis.
    const performance_curve speed(std::make_shared<SpeedCurveType>(2900u, UnitValue<LENGTH>(3, 250), false, ""), 0, {});
    a = speed;
    EXPECT_EQ(a.get_basis()->type_code(), 'S');
    EXPECT_NE(a.get_basis(), speed.get_basis());
    EXPECT_TRUE(a.get_basis()->equals(*speed.get_basis()));
    const performance_curve nine = trim(9);
    // The way back, from a speed basis to a diameter basis: the kind has to follow the source, yet
    // the object must still be a separate one.
    a = nine;
    EXPECT_EQ(a.get_basis()->type_code(), 'D');
    EXPECT_EQ(diameter_of(a), 9.0);
    EXPECT_NE(a.get_basis(), nine.get_basis());
}

TEST(PerformanceCurve, HeadAtFlowFollowsExtrapolationFlags)
{
    const performance_curve c = curve_of({{0, 50}, {10, 40}, {20, 20}});
    struct Case {
        double flow;
        bool low, high;
        double head; // -1: none
    };
    // The end points belong to the range, so flows 0 and 20 need no flag. Outside it the nearest
    // segment is prolonged: the last falls 2 per unit of flow, so flow 25 gives 20 - 2 x 5 = 10;
    // the first falls 1 per unit, so flow -5 gives 55.
    const Case cases[] = {
        {25, false, false, -1}, {25, false, true, 10}, {5, false, false, 45}, {0, false, false, 50},
        {20, false, false, 20}, {-5, false, false, -1}, {-5, true, false, 55},
    };
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(value_or(c.head_at_flow(Q(k.flow), k.low, k.high), -1), k.head) << k.flow;
}

TEST(PerformanceCurve, FlowAtHeadUsesOnlyTheFallingPart)
{
    // Head rises from 40 to 42 before it falls, so 41 occurs twice: at flow 2.5 on the rising part
    // and at 5 + 1/12 x 5 = 5.4167 on the falling part. Only the second is wanted.
    const performance_curve c = curve_of({{0, 40}, {5, 42}, {10, 30}, {15, 10}});
    const auto q = c.flow_at_head(H(41), false, false);
    ASSERT_TRUE(q);
    EXPECT_NEAR(q->value(), 5 + 1.0 / 12 * 5, 1e-12);
    EXPECT_NEAR(q->value(), 5.4167, 1e-4);
    EXPECT_FALSE(c.flow_at_head(H(5), false, false));
    // The first flag here admits heads below the lowest, which lie beyond the last flow. The last
    // segment loses 4 of head per unit of flow, so head 5 is 1.25 past flow 15.
    EXPECT_NEAR(c.flow_at_head(H(5), true, false)->value(), 16.25, 1e-12);
    EXPECT_FALSE(c.flow_at_head(H(50), false, false));

    const auto p = c.point_at_head(H(20), false, false);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->flow().value(), 12.5);
    EXPECT_EQ(p->head().value(), 20.0);
}

TEST(PerformanceCurve, BestEfficiencyIndex)
{
    struct Case {
        std::vector<boost::optional<double>> eff;
        std::vector<boost::optional<double>> overall;
        std::vector<double> flows;
        std::size_t bep;
    };
    const auto none = boost::none;
    // On equal best efficiencies the lower index wins: 75 at points 2 and 3 gives 2. In the fourth
    // row the overall efficiency peaks at point 2, which overrides the efficiency peak at point 3.
    const Case cases[] = {
        {{0.0, 60.0, 75.0, 75.0, 70.0}, {}, {0, 10, 20, 30, 40}, 2},
        // A point without efficiency is passed over, and the best after it still found.
        {{0.0, 60.0, none, 80.0, 70.0}, {}, {0, 10, 20, 30, 40}, 3},
        // Point 1 without efficiency: overall efficiency decides, else 0.
        {{none, none, 70.0, 80.0, 60.0}, {}, {0, 10, 20, 30, 40}, 0},
        {{none, none, 70.0, 80.0, 60.0}, {none, 50.0, 60.0, 55.0, 40.0}, {0, 10, 20, 30, 40}, 2},
        // A best point at flow 0 gives the one before it.
        {{0.0, 60.0, 75.0}, {}, {0, 0, 0}, 1},
    };
    for (const auto& k : cases) {
        performance_curve c;
        for (std::size_t i = 0; i < k.eff.size(); ++i) {
            // The subtraction is unsigned because i is a size_t; it stays positive as the rows
            // hold at most five points.
            curve_point p = point(k.flows[i], 50 - i);
            p.set_efficiency(k.eff[i]);
            // An empty list means that no point has an overall efficiency; indexing it would read
            // past its end.
            if (!k.overall.empty()) p.set_overall_efficiency(k.overall[i]);
            c.push_back(p);
        }
        EXPECT_EQ(c.get_bep_index(), k.bep);
    }
    // Curves whose basis carries no efficiency.
    performance_curve air = curve_of({{0, 50, 0.0}, {10, 40, 60.0}, {20, 20, 70.0}});
    EXPECT_EQ(air.get_bep_index(), 2u);
    // Only the basis changes and the points keep their efficiencies, so the index has to follow
    // the current basis and not an earlier answer.
    air.set_basis(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 80), ""));
    EXPECT_EQ(air.get_bep_index(), 0u);
}

TEST(PerformanceCurve, PowerFromTheFirstPositivePower)
{
    // The zero power at flow 0 is left out, so the power range starts at flow 10. Flow 5 is
    // therefore outside it, and prolonging the 10 to 12 segment gives 10 - 0.2 x 5 = 9, where
    // interpolating from the zero would give 5.
    const performance_curve c = curve_of({{0, 50, boost::none, 0.0}, {10, 45, boost::none, 10.0},
                                          {20, 40, boost::none, 12.0}, {30, 30, boost::none, 14.0}});
    EXPECT_DOUBLE_EQ(c.power_at_flow(Q(15), false, false)->value(), 11.0);
    EXPECT_FALSE(c.power_at_flow(Q(5), false, false));
    EXPECT_DOUBLE_EQ(c.power_at_flow(Q(5), true, false)->value(), 9.0);
    // The last point without power: no power at all.
    performance_curve short_of_power = c;
    short_of_power.points().back().set_power(boost::none);
    EXPECT_FALSE(short_of_power.power_at_flow(Q(15), false, false));
}

TEST(PerformanceCurve, MissingValueInsideTheRangeIsAnError)
{
    tdr::testing::log_capture log;
    // The gap at flow 20 lies between points that do have an efficiency, and flow 15 needs it as a
    // neighbour. That throws, whereas a missing last power in the test above merely gives no
    // result.
    performance_curve c = curve_of({{0, 50, 0.0}, {10, 45, 60.0}, {20, 40}, {30, 30, 70.0}});
    EXPECT_THROW(c.efficiency_at_flow(Q(15), false, false), invalid_curve_point);
    EXPECT_TRUE(log.contains("Efficiency not initialized."));
}

TEST(PerformanceCurve, FlowAtPowerNeedsPowerOnEveryPointButShutoff)
{
    performance_curve c = curve_of({{0, 50, boost::none, boost::none}, {10, 45, boost::none, 10.0},
                                    {20, 40, boost::none, 12.0}, {30, 30, boost::none, 14.0}});
    // 13 is halfway between the powers 12 and 14, hence flow 25. A missing power at shutoff does
    // no harm, but one at a later point removes the answer altogether.
    EXPECT_DOUBLE_EQ(c.flow_at_power(P(13), false, false)->value(), 25.0);
    EXPECT_FALSE(c.flow_at_power(P(20), false, false));
    c.points()[2].set_power(boost::none);
    EXPECT_FALSE(c.flow_at_power(P(13), false, false));
    // A single point with power leaves no segment to interpolate or prolong, so even both flags
    // give nothing.
    EXPECT_FALSE(curve_of({{0, 50}, {10, 40, boost::none, 10.0}}).flow_at_power(P(10), true, true));
}

TEST(PerformanceCurve, PointAtFlowCarriesInterpolatedColumnsAndLeavesOthersAbsent)
{
    performance_curve c = curve_of({{0, 50, 0.0, 5000.0}, {10, 40, 60.0, 8000.0}, {20, 20, 70.0, 9000.0}});
    for (auto& p : c.points()) {
        // NPSHR is made linear in flow, so the value at flow 15 is exactly 2 + 1.5 = 3.5.
        p.set_npshr(H(2.0 + p.flow().value() / 10));
        p.set_input_power(P(10000.0));
        p.set_overall_efficiency(50.0);
    }
    const auto p = c.point_at_flow(Q(15), false, false);
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->head().value(), 30.0);
    EXPECT_DOUBLE_EQ(*p->efficiency(), 65.0);
    EXPECT_DOUBLE_EQ(p->power()->value(), 8500.0);
    EXPECT_DOUBLE_EQ(p->npshr()->value(), 3.5);
    EXPECT_FALSE(p->thrust_factor());
    // Input power and overall efficiency were set on every point, yet the interpolated point omits
    // them; input power has to be asked for through its own method, as below.
    EXPECT_FALSE(p->input_power());
    EXPECT_FALSE(p->overall_efficiency());
    EXPECT_FALSE(p->speed());
    EXPECT_DOUBLE_EQ(c.input_power_at_flow(Q(15), false, false)->value(), 10000.0);
}

TEST(PerformanceCurve, ValidPointsEndAtTheFirstZeroPoint)
{
    // The first point also has flow 0 but counts as valid because its head is 50; only flow and
    // head both zero end the valid points. The size still includes the zero points.
    const performance_curve c = curve_of({{0, 50}, {10, 40}, {20, 30}, {0, 0}, {0, 0}, {0, 0}});
    EXPECT_EQ(c.valid_point_count(), 3u);
    EXPECT_EQ(c.size(), 6u);
}

TEST(PerformanceCurve, UnitValueEvaluatorsConvertToFixedUnits)
{
    // The heads are 100 and 10 once divided by 0.3048, so halfway along gives 55; the last power
    // is 1492 / 746 = 2.
    const performance_curve c = curve_of({{0, 30.48, 0.0, 746.0}, {0.01, 3.048, 50.0, 1492.0}});
    const auto head = c.head_at(UnitValue<FLOW>(10, 0.005), false, false);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->unit(), 8);
    EXPECT_NEAR(head->value(), 55.0, 1e-9);
    const auto power = c.power_at(UnitValue<FLOW>(10, 0.01), false, false);
    EXPECT_EQ(power->unit(), 1);
    EXPECT_DOUBLE_EQ(power->value(), 2.0);
}

TEST(PerformanceCurve, NearestPointIndexSkipsZeroFlow)
{
    const performance_curve c = curve_of({{0, 30}, {0.01, 25}, {0.02, 15}});
    const double gpm = 0.01 / 6.30901964e-5;
    // The target matches point 0 exactly, but that point has zero flow, so the answer is point 1.
    // With no other point the result is -1, so callers must check before using it as an index.
    EXPECT_EQ(c.nearest_point_index(0.0, 30 / 0.3048, 1.0, 1.0), 1);
    EXPECT_EQ(c.nearest_point_index(2 * gpm, 15 / 0.3048, 1.0, 1.0), 2);
    EXPECT_EQ(curve_of({{0, 30}}).nearest_point_index(0, 0, 1, 1), -1);
}

TEST(PerformanceCurve, CopiesCloneTheBasisAndCompareByValue)
{
    performance_curve a(diameter(10.0, "A"), 3, {});
    a.push_back(point(0, 50));
    performance_curve b = a;
    EXPECT_EQ(a, b);
    EXPECT_NE(a.get_basis().get(), b.get_basis().get());
    // Changes the copy's basis in place; were it shared, a would change too and the curves would
    // still compare equal.
    static_cast<DiameterCurveType&>(*b.get_basis()).set_diameter_value(9.0);
    EXPECT_NE(a, b);
    performance_curve no_basis = a;
    no_basis.set_basis(nullptr);
    EXPECT_NE(a, no_basis);

    // Moving a curve exchanges the spline types.
    performance_curve target;
    target.set_spline_type(7);
    target = std::move(b);
    EXPECT_EQ(target.get_spline_type(), 3);
    // Reads the moved-from curve on purpose: it must now hold the target's former 7.
    EXPECT_EQ(b.get_spline_type(), 7);
}

TEST(PerformanceCurve, SelfMoveIsLoggedAndIgnored)
{
    tdr::testing::log_capture log;
    performance_curve a = curve_of({{0, 50}, {10, 40}});
    // A second name for a, so that the move below has the same object as source and target; the
    // points must survive it.
    performance_curve& same = a;
    a = std::move(same);
    EXPECT_EQ(a.size(), 2u);
    EXPECT_TRUE(log.contains("performance_curve object already equal to target for move assignment."));
}

TEST(PerformanceCurveArchive, RoundTripsWithPolymorphicBasis)
{
    performance_curve c(diameter(10.5, "B"), 2, {});
    c.get_geometry().mass = si<mass_quantity>(120.0);
    c.get_geometry().bowl_height = H(0.4);
    c.push_back(point(0, 50, 0.0, 1000.0));
    c.push_back(point(0.01, 40, 70.0, 6000.0));
    for (const auto& loaded : {text_round_trip(c), xml_round_trip(c)}) {
        EXPECT_EQ(loaded, c);
        EXPECT_EQ(loaded.curve_type(), 'D');
    }
    // The basis is held through a base pointer, so the archive names the concrete class; a change
    // to that name in the output fails here.
    EXPECT_NE(to_xml(c, "c").find("class_name=\"tdr::pump_catalog::calcs::DiameterCurveType\""), std::string::npos);
    const performance_curve bare = curve_of({{0, 50}, {1, 40}});
    EXPECT_EQ(xml_round_trip(bare), bare);
}

TEST(PerformanceCurve, PointOnAnAirPressureCurveKeepsItsAirConsumption)
{
    // The efficiency column of an air-operated pump's curve holds the air consumption: halfway
    // between 20 and 35 scfm is 27.5.
    performance_curve air(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 80), ""), 0, {});
    for (const curve_point& p : {point(0.0, 50, 5.0), point(0.002, 40, 20.0), point(0.004, 20, 35.0)}) air.push_back(p);
    // The column is interpolated even though get_bep_index ignores it for this kind of basis.
    const auto p = air.point_at_flow(Q(0.003), false, false);
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->efficiency());
    EXPECT_DOUBLE_EQ(*p->efficiency(), 27.5);
    EXPECT_DOUBLE_EQ(p->head().value(), 30.0);
}

} // namespace performance_curve_test

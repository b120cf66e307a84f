#include "../test_curves.h"

#include <tdr/pumpcatalog/iso/iso_curve_inflection_point_generator.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace iso_curve_inflection_point_generator_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::iso;

namespace {

std::shared_ptr<curve_basis> diameter(double inches)
{
    return std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(1, inches), 1750u, false, "");
}

// A shut-off point (unless left out), then three points around the best efficiency `e` at
// `flow`: the low-flow end at half the flow and the high-flow end at 1.5 times, both 10 points lower.
performance_curve bep_curve(double e, double flow, double head, bool with_shutoff = true)
{
    performance_curve c;
    if (with_shutoff) c.push_back(point(0.0, head + 10.0, 0.0));
    c.push_back(point(flow / 2, head + 5.0, e - 10.0));
    c.push_back(point(flow, head, e));
    c.push_back(point(flow * 1.5, head - 10.0, e - 10.0));
    c.set_basis(diameter(10.0));
    return c;
}

struct expected_point {
    double efficiency;
    std::int32_t kind, curve_index;
};

void expect_points(const std::vector<iso_point>& got, const std::vector<expected_point>& expected, const char* what)
{
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].efficiency, expected[i].efficiency) << what << " " << i;
        EXPECT_EQ(got[i].kind, expected[i].kind) << what << " " << i;
        EXPECT_EQ(got[i].curve_index, expected[i].curve_index) << what << " " << i;
    }
}

} // namespace

TEST(IsoInflectionPoints, InterpolatesOnTheSegmentBetweenTheReferencePoints)
{
    const auto v = point(2.0, 25.0, 65.0);
    const auto w = point(4.0, 20.0, 78.0);
    const auto p = interpolate_iso_point(v, w, 70.0, bep_rising, "10 in", 3);
    EXPECT_DOUBLE_EQ(p.flow, 2.0 + 2.0 * 5.0 / 13.0);
    EXPECT_DOUBLE_EQ(p.head, 25.0 - 5.0 * 5.0 / 13.0);
    EXPECT_EQ(p.efficiency, 70.0);
    EXPECT_EQ(p.kind, bep_rising);
    EXPECT_EQ(p.label, "10 in");
    EXPECT_EQ(p.curve_index, 3);

    // Equal efficiencies leave no fraction to take: the point stays at the first end.
    const auto flat = interpolate_iso_point(v, point(4.0, 20.0, 65.0), 70.0, bep_rising, "", 0);
    EXPECT_EQ(flat.flow, 2.0);
    EXPECT_EQ(flat.head, 25.0);
}

TEST(IsoInflectionPoints, WalksTheLevelsBetweenNeighbouringBestEfficiencies)
{
    const std::vector<double> levels{60, 70, 80};
    // Only 70 lies between 65 and 78; nothing lies between 78 and 72; then 80 between 72 and 85.
    const std::vector<performance_curve> curves{bep_curve(65, 2, 25), bep_curve(78, 4, 20), bep_curve(72, 6, 15),
                                                bep_curve(85, 8, 10)};
    const auto points = generate_inflection_points(curves, levels, bep_falling);
    expect_points(points, {{70, bep_rising, 0}, {80, bep_rising, 2}}, "rising");
    EXPECT_DOUBLE_EQ(points[0].flow, 2.0 + 2.0 * 5.0 / 13.0);
    EXPECT_DOUBLE_EQ(points[0].head, 25.0 - 5.0 * 5.0 / 13.0);
    EXPECT_EQ(points[0].label, curves[0].get_label(nullptr));
    EXPECT_DOUBLE_EQ(points[1].flow, 6.0 + 2.0 * 8.0 / 13.0);

    // Falling efficiencies give the levels downwards.
    expect_points(generate_inflection_points({bep_curve(85, 2, 25), bep_curve(62, 4, 20)}, levels, bep_falling),
                  {{80, bep_falling, 0}, {70, bep_falling, 0}}, "falling");

    // A level equal to either reference efficiency gives no point.
    const std::vector<double> fine{70, 75, 80};
    expect_points(generate_inflection_points({bep_curve(70, 2, 25), bep_curve(80, 4, 20)}, fine, bep_falling),
                  {{75, bep_rising, 0}}, "up to a level");
    expect_points(generate_inflection_points({bep_curve(80, 2, 25), bep_curve(70, 4, 20)}, fine, bep_falling),
                  {{75, bep_falling, 0}}, "down to a level");

    // The levels need not come sorted; a NaN among them is ignored.
    expect_points(generate_inflection_points(curves, {80, std::nan(""), 60, 70}, bep_falling),
                  {{70, bep_rising, 0}, {80, bep_rising, 2}}, "unsorted");
}

TEST(IsoInflectionPoints, CurveEndsUseTheFirstPointWithFlowAndTheLastPoint)
{
    // Low-flow ends 65 (the second point, after the shut-off) and 80 (the first point); high-flow
    // ends 65 and 80; only 70 lies strictly between.
    const std::vector<performance_curve> curves{bep_curve(75, 2, 25), bep_curve(90, 4, 20, false)};
    const std::vector<double> levels{60, 70, 80};

    const auto low = generate_inflection_points(curves, levels, low_flow_end);
    expect_points(low, {{70, low_flow_end, 0}}, "low-flow end");
    EXPECT_DOUBLE_EQ(low[0].flow, 1.0 + 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(low[0].head, 30.0 - 5.0 / 3.0);

    const auto high = generate_inflection_points(curves, levels, high_flow_end);
    expect_points(high, {{70, high_flow_end, 0}}, "high-flow end");
    EXPECT_DOUBLE_EQ(high[0].flow, 3.0 + 3.0 / 3.0);
    EXPECT_DOUBLE_EQ(high[0].head, 15.0 - 5.0 / 3.0);
}

TEST(IsoInflectionPoints, AnUnusablePairIsSkippedAndTheWalkPicksUpAtTheNextPair)
{
    performance_curve one_point;
    one_point.push_back(point(1.0, 10.0, 70.0));
    performance_curve ends_early; // a (0, 0) point ends its defined points
    for (const auto& p : {point(1.0, 10.0, 70.0), point(0.0, 0.0, 0.0), point(3.0, 5.0, 60.0)})
        ends_early.push_back(p);
    performance_curve no_efficiency;
    for (const auto& p : {point(0.0, 12.0), point(1.0, 10.0), point(2.0, 5.0)}) no_efficiency.push_back(p);

    const std::vector<double> levels{60, 70, 80};
    for (auto middle : {one_point, ends_early, no_efficiency}) {
        middle.set_basis(diameter(9.0));
        // Were the walk left where the first pair put it, it would emit 60 here.
        expect_points(generate_inflection_points(
                          {bep_curve(65, 2, 25), middle, bep_curve(78, 4, 20), bep_curve(62, 6, 15)}, levels,
                          bep_falling),
                      {{70, bep_falling, 2}}, "falling after a gap");
        // ... and here it would read past the last level.
        expect_points(generate_inflection_points(
                          {bep_curve(85, 2, 25), middle, bep_curve(62, 4, 20), bep_curve(79, 6, 15)}, levels,
                          bep_falling),
                      {{70, bep_rising, 2}}, "rising after a gap");
    }
}

TEST(IsoInflectionPoints, UnusableInputGivesNoPoints)
{
    const std::vector<double> levels{60, 70, 80};
    const auto a = bep_curve(65, 2, 25);
    const auto b = bep_curve(78, 4, 20);

    for (const std::int32_t kind : std::initializer_list<std::int32_t>{rising, peak, falling, 4, bep_rising, 8})
        EXPECT_TRUE(generate_inflection_points({a, b}, levels, kind).empty()) << kind;

    auto no_basis = b;
    no_basis.set_basis(nullptr);
    auto air = b;
    air.set_basis(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(1, 40.0), ""));
    EXPECT_TRUE(generate_inflection_points({a, no_basis}, levels, bep_falling).empty());
    EXPECT_TRUE(generate_inflection_points({a, air}, levels, bep_falling).empty());
    EXPECT_TRUE(generate_inflection_points({}, levels, bep_falling).empty());
    EXPECT_TRUE(generate_inflection_points({a}, levels, bep_falling).empty());
    EXPECT_TRUE(generate_inflection_points({a, b}, {}, bep_falling).empty());

    // Label and speed curves are used like diameter curves.
    auto label = a;
    label.set_basis(std::make_shared<LabelCurveType>("Impeller A", 1750u, false, ""));
    auto speed = b;
    speed.set_basis(std::make_shared<SpeedCurveType>(1450u, UnitValue<LENGTH>(1, 10.0), false, ""));
    expect_points(generate_inflection_points({label, speed}, levels, bep_falling), {{70, bep_rising, 0}}, "L and S");
}

} // namespace iso_curve_inflection_point_generator_test

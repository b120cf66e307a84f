#include "../test_curves.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/iso/curveutilities.h>
#include <tdr/pumpcatalog/iso/iso_efficiency.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace iso_efficiency_test {

using namespace pumpcatalog_test;
namespace units = tdr::units;

namespace {

double gpm(flow_quantity q) { return units::gpm.from_base(q.value()); }
double ft(length_quantity h) { return units::ft.from_base(h.value()); }

// Flows in US gpm, heads in ft, efficiencies in percent; the first point is the shutoff point.
performance_curve us_curve(std::initializer_list<row> rows, bool with_npshr = false)
{
    performance_curve c;
    for (const auto& r : rows) {
        auto p = point(units::gpm.to_base(r.flow), units::ft.to_base(r.head), r.eff);
        if (with_npshr) p.set_npshr(si<length_quantity>(units::ft.to_base(5.0 + r.flow / 100.0)));
        c.push_back(p);
    }
    return c;
}

// A parabolic efficiency with its peak of 80 % at 200 gpm, 0 at shutoff and at 400 gpm.
performance_curve parabola(bool with_npshr = false)
{
    return us_curve({{0, 100, 0.0},
                     {50, 99.25, 35.0},
                     {100, 97, 60.0},
                     {150, 93.25, 75.0},
                     {200, 88, 80.0},
                     {250, 81.25, 75.0},
                     {300, 73, 60.0},
                     {350, 63.25, 35.0},
                     {400, 52, 0.0}},
                    with_npshr);
}

} // namespace

TEST(IsoEfficiencyLevels, FractionsOfTheWholeNumberedSpan)
{
    struct Case {
        double lowest, highest;
        std::vector<double> levels;
    };
    const Case cases[] = {
        // 73.5 rounds away from zero; 0.98 gives 84, which is not below the top.
        {62.3, 84.7, {68, 74, 78, 80, 81, 82, 83}},
        {80.2, 81.4, {}},
        {50.0, 60.0, {53, 55, 57, 58, 59}},
        // The empty range.
        {std::numeric_limits<double>::max(), std::numeric_limits<double>::min(), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(iso_efficiency_levels(c.lowest, c.highest), c.levels) << c.lowest;
}

TEST(IsoEfficiencyLevels, RangesCountOnlyPresentEfficienciesAboveTheFloor)
{
    const auto curve = curve_of({{0, 30, 0.0}, {0.01, 28, 62.3}, {0.02, 25, 84.7}, {0.03, 20, boost::none}});
    EXPECT_EQ(efficiency_range(curve), std::make_pair(62.3, 84.7));
    EXPECT_EQ(iso_efficiency_levels_for_curve(curve), (std::vector<double>{68, 74, 78, 80, 81, 82, 83, 84.7}));

    const auto narrow = curve_of({{0.01, 28, 80.2}, {0.02, 25, 81.4}});
    EXPECT_EQ(iso_efficiency_levels_for_curve(narrow), std::vector<double>{81.4});
    // Over several curves the range spans all of them.
    EXPECT_EQ(iso_efficiency_levels_for_curves({narrow, curve_of({{0.01, 28, 50.0}, {0.02, 25, 60.0}})}),
              (std::vector<double>{58, 66, 72, 75, 76, 78, 79, 80}));

    const auto none = curve_of({{0.0, 30, 0.0}, {0.01, 28, 1e-6}});
    const auto empty = efficiency_range(none);
    EXPECT_EQ(empty.first, std::numeric_limits<double>::max());
    EXPECT_EQ(empty.second, std::numeric_limits<double>::min());
    EXPECT_EQ(iso_efficiency_levels_for_curve(none), std::vector<double>{std::numeric_limits<double>::min()});
}

TEST(IsoEfficiencyCrossings, BothSidesOfThePeakInFlowOrderFromTheSecondPoint)
{
    // The shutoff point's efficiency of 0 would end the stretch at once if it were counted.
    const auto crossings = iso_efficiency_crossings({parabola(true)}, {60, 75, 80, 85}, true, true);
    ASSERT_EQ(crossings.size(), 1u);
    const auto& c = crossings.front();
    struct Expected {
        double flow, head, level, npshr;
    };
    // The level equal to the peak and the one above it give nothing.
    const Expected expected[] = {{100, 97, 60, 6}, {150, 93.25, 75, 6.5}, {250, 81.25, 75, 7.5}, {300, 73, 60, 8}};
    ASSERT_EQ(c.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& p = c.get_pt(i);
        EXPECT_NEAR(gpm(p.flow()), expected[i].flow, 1e-6) << i;
        EXPECT_NEAR(ft(p.head()), expected[i].head, 1e-6) << i;
        EXPECT_EQ(*p.efficiency(), expected[i].level) << i;
        ASSERT_TRUE(p.npshr()) << i;
        EXPECT_NEAR(ft(*p.npshr()), expected[i].npshr, 1e-6) << i;
        EXPECT_FALSE(p.power()) << i;
    }
    // Without the NPSHr flag, or without a published NPSHr, the crossings carry none.
    EXPECT_FALSE(iso_efficiency_crossings({parabola(true)}, {60}, true, false).front().get_pt(0).npshr());
    EXPECT_FALSE(iso_efficiency_crossings({parabola(false)}, {60}, true, true).front().get_pt(0).npshr());
}

TEST(IsoEfficiencyCrossings, DuplicatesOnOneSideAreSkippedOnlyWhenAsked)
{
    // The efficiency falls past the peak, rises again and falls: level 62 is reached twice on
    // the falling side; level 75 once on each side.
    const auto curve = us_curve({{50, 99, 70.0}, {100, 97, 80.0}, {150, 93, 60.0}, {200, 88, 65.0}, {250, 81, 50.0}});
    auto levels_of = [](const performance_curve& c) {
        std::vector<double> v;
        for (const auto& p : c.points()) v.push_back(*p.efficiency());
        return v;
    };
    const auto skipped = iso_efficiency_crossings({curve}, {62, 75}, true, false).front();
    EXPECT_EQ(levels_of(skipped), (std::vector<double>{75, 75, 62}));
    const auto all = iso_efficiency_crossings({curve}, {62, 75}, false, false).front();
    EXPECT_EQ(levels_of(all), (std::vector<double>{75, 75, 62, 62}));
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LE(all.get_pt(i - 1).flow(), all.get_pt(i).flow());
}

TEST(IsoEfficiencyCrossings, OneResultPerCurveKeepingItsBasis)
{
    auto with_basis = parabola();
    with_basis.set_basis(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(1, 10.0), 1750u, false, ""));
    const auto flat = us_curve({{0, 50, 0.0}, {100, 45, 40.0}, {200, 30, 40.0}});
    const auto result = iso_efficiency_crossings({with_basis, flat, performance_curve()}, {60}, true, false);
    ASSERT_EQ(result.size(), 3u);
    ASSERT_TRUE(result[0].get_basis());
    EXPECT_EQ(result[0].Trim(), 10.0);
    EXPECT_EQ(result[0].size(), 2u);
    EXPECT_EQ(result[1].size(), 0u);
    EXPECT_EQ(result[2].size(), 0u);
}

namespace {

// A diameter curve of a 1750 rpm pump from (flow gpm, efficiency %) points after a shut-off
// point; heads follow h0 - Q^2 / 4000 ft.
double pump_head(double h0, double flow) { return h0 - flow * flow / 4000.0; }

performance_curve diameter_curve(double inches, double h0, std::initializer_list<std::pair<double, double>> points)
{
    performance_curve c;
    c.push_back(point(0.0, units::ft.to_base(h0), 0.0));
    for (const auto& p : points)
        c.push_back(point(units::gpm.to_base(p.first), units::ft.to_base(pump_head(h0, p.first)), p.second));
    c.set_basis(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(1, inches), 1750u, false, ""));
    return c;
}

// Efficiency rises and falls by 0.05 % per gpm on either side of each peak, so the curves cross
// the whole-numbered levels at the listed points or halfway between neighbours.
const double h10 = 150.0, h9 = 121.5, h8 = 96.0;
std::vector<performance_curve> three_diameter_pump()
{
    return {diameter_curve(10.0, h10,
                           {{100, 60}, {160, 63}, {200, 65}, {240, 67}, {260, 68}, {280, 69}, {300, 70}, {320, 69},
                            {340, 68}, {360, 67}, {400, 65}, {440, 63}, {500, 60}}),
            diameter_curve(9.0, h9,
                           {{90, 60}, {150, 63}, {190, 65}, {230, 67}, {240, 67.5}, {250, 67}, {290, 65}, {330, 63},
                            {390, 60}}),
            diameter_curve(8.0, h8, {{80, 60}, {140, 63}, {180, 65}, {190, 65.5}, {200, 65}, {240, 63}, {300, 60}})};
}

std::vector<double> line_flows(const iso::iso_efficiency_line& line)
{
    std::vector<double> flows;
    for (const auto& p : line.points) flows.push_back(units::gpm.from_base(p.flow));
    return flows;
}

void expect_flows(const std::vector<iso::iso_efficiency_line>& lines, const std::vector<double>& values,
                  const std::vector<std::vector<double>>& flows)
{
    ASSERT_EQ(lines.size(), flows.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].value, values[i]) << i;
        EXPECT_FALSE(lines[i].closed) << i;
        const auto got = line_flows(lines[i]);
        ASSERT_EQ(got.size(), flows[i].size()) << "line " << i;
        for (std::size_t j = 0; j < got.size(); ++j) EXPECT_NEAR(got[j], flows[i][j], 1e-6) << i << "/" << j;
    }
}

} // namespace

TEST(IsoEfficiencyLines, JoinTheCrossingsOfAThreeDiameterPump)
{
    const auto curves = three_diameter_pump();
    // Efficiencies span 60 to 70 %.
    ASSERT_EQ(iso_efficiency_levels_for_curves(curves), (std::vector<double>{63, 65, 67, 68, 69}));
    const auto lines = iso_efficiency_lines_for_curves(curves);

    // Level 63 reaches all three curves on both sides and stays open; 65 turns at the 8 in
    // curve's peak, 67 at the 9 in curve's; 68 turns between the 10 in and 9 in curves, at the
    // crossing halfway between their best points (69 % at 280 gpm, 67 % at 230 gpm); 69 meets
    // only the 10 in curve. The multiple-curve form keeps the line order.
    expect_flows(lines, {63, 63, 65, 67, 68, 69},
                 {{160, 150, 140},
                  {440, 330, 240},
                  {200, 190, 180, 200, 290, 400},
                  {240, 230, 250, 360},
                  {260, 255, 340},
                  {280, 320}});

    struct on_curve {
        std::int32_t curve, kind;
    };
    using namespace iso;
    const std::vector<std::vector<on_curve>> where{
        {{0, rising}, {1, rising}, {2, rising}},
        {{0, falling}, {1, falling}, {2, falling}},
        {{0, rising}, {1, rising}, {2, rising}, {2, peak}, {1, falling}, {0, falling}},
        {{0, rising}, {1, rising}, {1, peak}, {0, falling}},
        {{0, rising}, {0, bep_falling}, {0, falling}},
        {{0, rising}, {0, peak}}};
    const double h0[] = {h10, h9, h8};
    ASSERT_EQ(lines.size(), where.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i].points.size(), where[i].size()) << i;
        for (std::size_t j = 0; j < where[i].size(); ++j) {
            const auto& p = lines[i].points[j];
            EXPECT_EQ(p.curve_index, where[i][j].curve) << i << "/" << j;
            EXPECT_EQ(p.kind, where[i][j].kind) << i << "/" << j;
            EXPECT_EQ(p.efficiency, lines[i].value) << i << "/" << j;
            EXPECT_EQ(p.label, curves[static_cast<std::size_t>(p.curve_index)].get_label(nullptr)) << i << "/" << j;
            const double flow = units::gpm.from_base(p.flow);
            // On a curve the point has the curve's head; the turning point lies on the chord.
            const double head = p.kind == bep_falling ? (pump_head(h10, 280) + pump_head(h9, 230)) / 2
                                                      : pump_head(h0[p.curve_index], flow);
            EXPECT_NEAR(units::ft.from_base(p.head), head, 1e-9) << i << "/" << j;
        }
    }
}

TEST(IsoEfficiencyLines, OnlyTheSingleCurveFormSortsAndOnlyWhenNoLineTurnsBetweenCurves)
{
    const auto curves = three_diameter_pump();
    // The 9 in curve's levels, its highest efficiency of 67.5 % last.
    ASSERT_EQ(iso_efficiency_levels_for_curve(curves[1]), (std::vector<double>{62, 64, 65, 66, 67.5}));
    const auto unsorted = assemble_iso_efficiency_lines(curves, {62, 64, 65, 66, 67.5}, false);
    expect_flows(unsorted, {62, 62, 64, 64, 65, 66, 67.5},
                 {{140, 130, 120},
                  {460, 350, 260},
                  {180, 170, 160},
                  {420, 310, 220},
                  {200, 190, 180, 200, 290, 400},
                  {220, 210, 270, 380},
                  {250, 350}});
    // No line is closed or turns between curves, so the single-curve form sorts every line by flow.
    expect_flows(iso_efficiency_lines_for_curve(curves, curves[1]), {62, 62, 64, 64, 65, 66, 67.5},
                 {{120, 130, 140},
                  {260, 350, 460},
                  {160, 170, 180},
                  {220, 310, 420},
                  {180, 190, 200, 200, 290, 400},
                  {210, 220, 270, 380},
                  {250, 350}});

    // At the 10 in curve's levels the 68 % line turns between curves: nothing is sorted.
    const auto turning = iso_efficiency_lines_for_curve(curves, curves[0]);
    const auto all = iso_efficiency_lines_for_curves(curves);
    ASSERT_EQ(turning.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(line_flows(turning[i]), line_flows(all[i])) << i;
}

TEST(IsoEfficiencyLines, PointsAtTheSamePlaceAreKeptOnce)
{
    // The 9 in curve twice (as if published under two labels): their crossings coincide.
    auto curves = three_diameter_pump();
    curves[0] = curves[1];
    const auto lines = assemble_iso_efficiency_lines(curves, {63, 65}, false);
    ASSERT_GE(lines.size(), 2u);
    expect_flows({lines[0], lines[1]}, {63, 63}, {{150, 140}, {330, 240}});
    EXPECT_EQ(lines[0].points[0].curve_index, 0);
    EXPECT_EQ(lines[0].points[1].curve_index, 2);
    for (const auto& line : lines) {
        for (std::size_t i = 1; i < line.points.size(); ++i) {
            const auto &p = line.points[i - 1], &q = line.points[i];
            EXPECT_FALSE(std::abs(p.flow - q.flow) <= 1e-9 && std::abs(p.head - q.head) <= 1e-9) << line.value;
        }
    }
}

TEST(IsoEfficiencyLines, ARepeatedCurvePointChangesNothing)
{
    auto curves = three_diameter_pump();
    const auto before = iso_efficiency_lines_for_curves(curves);
    auto& pts = curves[1].points();
    pts.insert(pts.begin() + 4, pts[4]); // 230 gpm twice
    const auto after = iso_efficiency_lines_for_curves(curves);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        ASSERT_EQ(after[i].points.size(), before[i].points.size()) << i;
        for (std::size_t j = 0; j < after[i].points.size(); ++j) {
            EXPECT_DOUBLE_EQ(after[i].points[j].flow, before[i].points[j].flow) << i << "/" << j;
            EXPECT_DOUBLE_EQ(after[i].points[j].head, before[i].points[j].head) << i << "/" << j;
        }
    }
}

TEST(IsoEfficiencyLines, UnusableCurvesGiveNoLines)
{
    // No curves, a curve without efficiencies, and a kind of curve the lines are not drawn for.
    EXPECT_TRUE(iso_efficiency_lines_for_curves({}).empty());
    auto no_efficiency = us_curve({{0, 100, boost::none}, {100, 90, boost::none}, {200, 70, boost::none}});
    no_efficiency.set_basis(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(1, 10.0), 1750u, false, ""));
    EXPECT_TRUE(iso_efficiency_lines_for_curves({no_efficiency, no_efficiency}).empty());
    EXPECT_TRUE(iso_efficiency_lines_for_curve({no_efficiency}, no_efficiency).empty());
}

} // namespace iso_efficiency_test

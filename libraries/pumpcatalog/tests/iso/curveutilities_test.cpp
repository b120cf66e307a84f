#include "../test_curves.h"

#include <tdr/pumpcatalog/iso/curveutilities.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace curveutilities_test {

using namespace pumpcatalog_test;
using namespace tdr::pump_catalog::iso;

namespace {

iso_point at(std::int32_t kind, std::int32_t curve_index, double flow = 0.0, double efficiency = 70.0)
{
    iso_point p;
    p.flow = flow;
    p.head = 10.0;
    p.efficiency = efficiency;
    p.kind = kind;
    p.curve_index = curve_index;
    return p;
}

std::vector<std::int32_t> kinds_of(const iso_efficiency_assembler::chain& c)
{
    std::vector<std::int32_t> kinds;
    for (const auto& p : c) kinds.push_back(p.kind);
    return kinds;
}

template <class Points>
std::vector<double> flows_of(const Points& points)
{
    std::vector<double> flows;
    for (const auto& p : points) flows.push_back(p.flow);
    return flows;
}

} // namespace

TEST(IsoCurveUtilities, RoundsToDigitsAndMatchesLevelsWithinOneBillionth)
{
    struct Case {
        double x;
        int n;
        double rounded;
    };
    const Case cases[] = {
        {74.99999999999, 10, 75.0},          {75.00000000004, 10, 75.0},
        {75.00000000006, 10, 75.0000000001}, {2.375, 2, 2.38},
        {-2.5, 0, -2.0},                     {1234.5, -2, 1200.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(round_to_digits(c.x, c.n), c.rounded) << c.x << " " << c.n;

    EXPECT_TRUE(matches_level(80.0, 80.0 + 0.9e-9));
    EXPECT_TRUE(matches_level(80.0, 80.0 - 0.9e-9));
    EXPECT_FALSE(matches_level(80.0, 80.0 + 2e-9));
    EXPECT_FALSE(matches_level(80.0, std::nan("")));
}

TEST(IsoCurveUtilities, SortsByAscendingFlow)
{
    EXPECT_TRUE(flow_less(at(rising, 0, 1.0), at(rising, 0, 2.0)));
    EXPECT_FALSE(flow_less(at(rising, 0, 2.0), at(rising, 0, 2.0)));

    struct sample {
        double flow, head, level, npshr;
        int tag;
    };
    std::vector<sample> samples{{3, 0, 0, 0, 1}, {1, 0, 0, 0, 2}, {2, 0, 0, 0, 3}, {1, 0, 0, 0, 4}};
    sort_samples_by_flow(samples);
    std::vector<double> flows;
    for (const auto& s : samples) flows.push_back(s.flow);
    EXPECT_EQ(flows, (std::vector<double>{1, 1, 2, 3}));
}

TEST(IsoCurveUtilities, BetweenCurveKindsAreAllButTheFirstThree)
{
    for (std::int32_t kind : {rising, peak, falling}) EXPECT_FALSE(is_between_curve_kind(kind)) << kind;
    const std::int32_t between[] = {bep_falling, 4, bep_rising, low_flow_end, high_flow_end};
    for (std::int32_t kind : between) EXPECT_TRUE(is_between_curve_kind(kind)) << kind;
}

TEST(IsoEfficiencyAssembler, JoinsNeighboursByKindAndCurveIndex)
{
    struct Case {
        std::int32_t end_kind, end_index, kind, index;
        bool joins;
    };
    const Case cases[] = {
        // Pairs from opposite sides of the peak never join, whatever their order.
        {rising, 1, falling, 1, false},
        {falling, 1, rising, 1, false},
        {rising, 1, high_flow_end, 1, false},
        {high_flow_end, 1, rising, 1, false},
        {falling, 1, low_flow_end, 1, false},
        {low_flow_end, 1, falling, 1, false},
        {peak, 1, bep_falling, 1, false},
        {bep_rising, 1, peak, 1, false},
        {bep_falling, 1, bep_rising, 1, false},
        {bep_rising, 1, bep_falling, 2, false},
        // Two curve-end crossings never join.
        {low_flow_end, 1, low_flow_end, 1, false},
        {low_flow_end, 1, low_flow_end, 2, false},
        {low_flow_end, 1, high_flow_end, 1, false},
        {high_flow_end, 1, high_flow_end, 2, false},
        // On-curve ends take points of the same and the neighbouring curves.
        {rising, 1, rising, 0, true},
        {rising, 1, rising, 1, true},
        {rising, 1, peak, 2, true},
        {rising, 1, rising, 3, false},
        {falling, 1, peak, 1, true},
        {rising, 1, low_flow_end, 1, true},
        {falling, 1, high_flow_end, 1, true},
        // An on-curve point of curve k takes crossings of the pairs k - 1 and k, not k + 1.
        {rising, 2, bep_rising, 1, true},
        {rising, 2, bep_falling, 2, true},
        {rising, 2, bep_rising, 3, false},
        // A crossing of pair i takes points of curves i and i + 1 only.
        {bep_rising, 1, rising, 1, true},
        {bep_rising, 1, rising, 2, true},
        {bep_rising, 1, rising, 0, false},
        {bep_falling, 1, low_flow_end, 2, true},
        {low_flow_end, 2, bep_falling, 1, false},
        // Extreme indices do not wrap around.
        {rising, std::numeric_limits<std::int32_t>::min(), rising, std::numeric_limits<std::int32_t>::max(), false},
        {bep_rising, std::numeric_limits<std::int32_t>::max(), rising, std::numeric_limits<std::int32_t>::min(),
         false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iso_efficiency_assembler::can_join(at(c.end_kind, c.end_index), at(c.kind, c.index)), c.joins)
            << c.end_kind << "/" << c.end_index << " with " << c.kind << "/" << c.index;
}

TEST(IsoEfficiencyAssembler, AttachesToTheFirstChainThatTakesThePointAtEitherEnd)
{
    iso_efficiency_assembler a;
    EXPECT_EQ(a.value(), 0.0);
    a.add_point(at(rising, 1, 1.0, 70.0));
    a.add_point(at(rising, 2, 2.0, 70.0));   // after the end
    a.add_point(at(rising, 0, 3.0, 70.0));   // before the start: the end refuses curve 0
    a.add_point(at(rising, 5, 4.0, 70.5));   // no neighbour: a chain of its own
    a.add_point(at(rising, 4, 5.0, 70.0));   // the new chain's neighbour
    a.add_point(at(rising, 3, 6.0, 70.0));   // both chains' ends could take it: the first does
    ASSERT_EQ(a.chains().size(), 2u);
    EXPECT_EQ(flows_of(a.chains()[0]), (std::vector<double>{3, 1, 2, 6}));
    EXPECT_EQ(flows_of(a.chains()[1]), (std::vector<double>{4, 5}));
    // The value follows the point that opened the latest chain.
    EXPECT_EQ(a.value(), 70.5);

    // A copy keeps its own chains.
    iso_efficiency_assembler copy(a);
    copy.add_point(at(rising, 9, 7.0, 71.0));
    EXPECT_EQ(copy.chains().size(), 3u);
    EXPECT_EQ(a.chains().size(), 2u);
    EXPECT_EQ(a.value(), 70.5);
}

TEST(IsoEfficiencyAssembler, MergesChainsWhoseEndsMeet)
{
    struct Case {
        const char* what;
        std::vector<std::int32_t> indices; // rising points of these curves, added in order
        std::vector<std::vector<std::int32_t>> lines; // curve indices of each line
    };
    const Case cases[] = {
        {"the first chain's start meets the second's end", {3, 4, 0, 1, 2}, {{0, 1, 2, 3, 4}}},
        {"both starts meet", {3, 4, 1, 0, 2}, {{0, 1, 2, 3, 4}}},
        {"the first's end meets the second's start", {0, 1, 3, 4, 2}, {{0, 1, 2, 3, 4}}},
        {"both ends meet", {0, 1, 4, 3, 2}, {{0, 1, 2, 3, 4}}},
        // After a merge the chain that moves up is tried against the grown chain.
        {"a merge is followed by the next chain", {0, 2, 4, 1, 3}, {{0, 1, 2, 3, 4}}},
        {"chains apart stay apart", {0, 3, 1, 4}, {{0, 1}, {3, 4}}},
    };
    for (const auto& c : cases) {
        iso_efficiency_assembler a;
        for (std::size_t i = 0; i < c.indices.size(); ++i) a.add_point(at(rising, c.indices[i], double(i)));
        const auto lines = a.get_lines();
        std::vector<std::vector<std::int32_t>> got;
        for (const auto& line : lines) {
            got.emplace_back();
            for (const auto& p : line.points) got.back().push_back(p.curve_index);
            EXPECT_FALSE(line.closed) << c.what;
            EXPECT_EQ(line.value, 70.0) << c.what;
        }
        EXPECT_EQ(got, c.lines) << c.what;
        // The chains stay merged.
        EXPECT_EQ(a.chains().size(), c.lines.size()) << c.what;
    }
}

TEST(IsoEfficiencyAssembler, ChainsBeforeAMergeAreNotRetriedAgainstTheNewEnds)
{
    iso_efficiency_assembler a;
    a.add_point(at(rising, 0, 1.0));
    a.add_point(at(falling, 5, 2.0));
    a.add_point(at(rising, 2, 3.0));
    a.add_point(at(peak, 3, 4.0));    // joins the rising point of curve 2
    a.add_point(at(falling, 4, 5.0)); // joins the falling point of curve 5
    a.add_point(at(rising, 1, 6.0));  // bridges curves 0 and 2
    const auto lines = a.get_lines();
    // The peak of curve 3 could now meet the falling point of curve 4, but that chain came first.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(flows_of(lines[0].points), (std::vector<double>{1, 6, 3, 4}));
    EXPECT_EQ(flows_of(lines[1].points), (std::vector<double>{2, 5}));
}

TEST(IsoEfficiencyAssembler, ALineIsClosedFromFourPointsWhoseEndsJoin)
{
    struct Case {
        std::vector<std::int32_t> indices;
        std::size_t lines;
        bool closed;
    };
    const Case cases[] = {
        {{0}, 0, false},
        {{0, 1}, 1, false},
        {{0, 1, 0}, 1, false},
        {{0, 1, 1, 0}, 1, true},
        {{0, 1, 2, 3}, 1, false},
    };
    for (const auto& c : cases) {
        iso_efficiency_assembler a;
        for (const auto k : c.indices) a.add_point(at(rising, k));
        const auto lines = a.get_lines();
        ASSERT_EQ(lines.size(), c.lines) << c.indices.size();
        if (!lines.empty()) EXPECT_EQ(lines[0].closed, c.closed) << c.indices.size();
    }
}

namespace {

// Flows in m3/s, efficiencies in percent; heads fall with flow.
performance_curve efficiency_curve(std::initializer_list<std::pair<double, boost::optional<double>>> points)
{
    performance_curve c;
    for (const auto& p : points) c.push_back(point(p.first, 50.0 - p.first, p.second));
    c.set_basis(std::make_shared<LabelCurveType>("Curve", 1750u, false, ""));
    return c;
}

} // namespace

TEST(IsoEfficiencyPoints, ClassifiesEachCurveAgainstItsPeak)
{
    // Rises, stays at 80 for three points, falls, rises again and ends at 0.
    const auto curve =
        efficiency_curve({{0, 0.0}, {1, 50.0}, {2, 70.0}, {3, 80.0}, {4, 80.0}, {5, 80.0}, {6, 70.0}, {7, 75.0},
                          {8, 50.0}, {9, 0.0}});
    auto groups = assemble_iso_efficiency_points({curve}, {}, {}, {});

    std::vector<double> keys;
    for (const auto& g : groups) keys.push_back(g.first);
    // The shut-off point and the point of efficiency 0 are never grouped.
    EXPECT_EQ(keys, (std::vector<double>{50, 70, 75, 80}));

    // The first two flat points still rise; the one followed by a lower point is the peak.
    ASSERT_EQ(groups[80].chains().size(), 1u);
    EXPECT_EQ(kinds_of(groups[80].chains()[0]), (std::vector<std::int32_t>{rising, rising, peak}));
    EXPECT_EQ(groups[80].chains()[0].front().flow, 3.0);
    // Rising and falling points of a level stay apart; once fallen the state never rises again.
    ASSERT_EQ(groups[70].chains().size(), 2u);
    EXPECT_EQ(kinds_of(groups[70].chains()[0]), std::vector<std::int32_t>{rising});
    EXPECT_EQ(kinds_of(groups[70].chains()[1]), std::vector<std::int32_t>{falling});
    EXPECT_EQ(kinds_of(groups[75].chains()[0]), std::vector<std::int32_t>{falling});

    const auto& p = groups[50].chains()[0].front();
    EXPECT_EQ(p.flow, 1.0);
    EXPECT_EQ(p.head, 49.0);
    EXPECT_EQ(p.label, "Curve");
    EXPECT_EQ(p.curve_index, 0);
}

TEST(IsoEfficiencyPoints, GroupsByEfficiencyRoundedToTenDecimals)
{
    const auto curve = efficiency_curve(
        {{1, 74.99999999999}, {2, 75.00000000001}, {3, 80.0}, {4, 75.00000000004}, {5, 75.00000000006}});
    const auto groups = assemble_iso_efficiency_points({curve}, {}, {}, {});
    std::vector<double> keys;
    for (const auto& g : groups) keys.push_back(g.first);
    EXPECT_EQ(keys, (std::vector<double>{75.0, 75.0000000001, 80.0}));
    std::size_t at_75 = 0;
    for (const auto& c : groups.at(75.0).chains()) at_75 += c.size();
    EXPECT_EQ(at_75, 3u);
}

TEST(IsoEfficiencyPoints, FeedsCurvePointsBeforeTheCrossingsInTheirListOrder)
{
    const auto first = efficiency_curve({{1, 60.0}, {2, 70.0}, {3, 80.0}, {4, 70.0}});
    const auto second = efficiency_curve({{1, 60.0}, {2, 70.0}, {3, 75.0}, {4, 70.0}});
    const auto bep = at(bep_falling, 0, 3.5, 78.0);
    auto low = at(low_flow_end, 5, 0.5, 70.0);
    auto high = at(high_flow_end, 7, 4.5, 70.0);
    const auto zero = at(bep_rising, 0, 9.0, 0.0);
    auto groups = assemble_iso_efficiency_points({first, second}, {bep, zero}, {low}, {high});

    // Rising points of both curves, then the falling ones, then the crossings: the points of
    // level 70 form the rising chain, the falling chain and one chain per curve-end crossing.
    const auto& chains = groups.at(70.0).chains();
    ASSERT_EQ(chains.size(), 4u);
    EXPECT_EQ(kinds_of(chains[0]), (std::vector<std::int32_t>{rising, rising}));
    EXPECT_EQ(kinds_of(chains[1]), (std::vector<std::int32_t>{falling, falling}));
    EXPECT_EQ(chains[2].front().flow, 0.5);
    EXPECT_EQ(chains[3].front().flow, 4.5);
    ASSERT_EQ(groups.count(78.0), 1u);
    EXPECT_EQ(groups.count(0.0), 0u);
}

TEST(IsoEfficiencyPoints, UnusableInputGivesNoGroups)
{
    const auto usable = efficiency_curve({{1, 60.0}, {2, 70.0}});
    struct Case {
        const char* what;
        std::vector<performance_curve> curves;
    };
    const Case cases[] = {
        {"no curves", {}},
        {"a first curve of one point", {efficiency_curve({{1, 60.0}}), usable}},
        {"no efficiency at the second point", {efficiency_curve({{1, 60.0}, {2, boost::none}}), usable}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(assemble_iso_efficiency_points(c.curves, {at(bep_rising, 0)}, {}, {}).empty()) << c.what;

    // A non-finite efficiency counts as none rather than spoiling the map's order.
    const auto nan = efficiency_curve({{1, 60.0}, {2, std::nan("")}, {3, 70.0}});
    const auto groups = assemble_iso_efficiency_points({nan}, {at(bep_rising, 0, 1.0, std::nan(""))}, {}, {});
    std::vector<double> keys;
    for (const auto& g : groups) keys.push_back(g.first);
    EXPECT_EQ(keys, (std::vector<double>{60.0, 70.0}));
}

} // namespace curveutilities_test

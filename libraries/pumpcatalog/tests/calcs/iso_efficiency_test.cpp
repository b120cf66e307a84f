#include "../test_curves.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/iso_efficiency.h>

#include <gtest/gtest.h>

#include <limits>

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

/*
 * Checks which impeller trims are offered for a set of catalog curves and which trim a requested
 * diameter becomes. Both results draw on the same material: the smallest and largest catalog
 * diameter, a grid of increment steps between them, and the catalog diameters in between where the
 * unit rules keep them. The US flag picks which of the two increments applies, and the results
 * come in the matching unit.
 */
#include "test_curves.h"

#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace trim_selection_test {

using namespace pumpcatalog_test;

namespace {

constexpr int mm = 3;
constexpr int inch = 4;

UnitValue<LENGTH> in(double v) { return UnitValue<LENGTH>(inch, v); }

std::vector<performance_curve> diameter_curves(std::initializer_list<double> diameters)
{
    std::vector<performance_curve> curves;
    for (double d : diameters) {
        performance_curve c(std::make_shared<DiameterCurveType>(in(d), 1750u, false, ""), 0, {});
        c.push_back(point(0.0, 30.0 * d));
        c.push_back(point(0.01 * d, 20.0 * d));
        curves.push_back(c);
    }
    return curves;
}

std::vector<double> trim_numbers(bool us, double us_inc, double metric_inc, std::vector<performance_curve> curves)
{
    std::vector<UnitValue<LENGTH>> trims;
    get_diameter_trims(us, trims, in(us_inc), UnitValue<LENGTH>(mm, metric_inc), inch, curves);
    std::vector<double> numbers;
    for (const auto& t : trims) numbers.push_back(t.value());
    return numbers;
}

} // namespace

// A request goes up to the next allowed diameter, not to the nearest: 8.3 lies closer to 8.25 but
// becomes 8.375. Requests outside the catalog end at its extremes, 7 at 8 and 11 at 10. A catalog
// diameter that comes before the next grid step wins, so 8.6 with step 0.5 gives 8.75 and not 9.
// With increment 0 there is no grid, and 8.3 goes up to the catalog's 9.
TEST(TrimSelection, SnapsRequestsToTheIncrementGridOrTheCatalogDiameters)
{
    struct Case {
        std::vector<double> catalog;
        double increment, requested, expected;
    };
    const Case cases[] = {
        {{10, 9, 8}, 0.125, 8.3, 8.375}, {{10, 9, 8}, 0.125, 8.95, 9.0}, {{10, 9, 8}, 0.125, 9.0, 9.0},
        {{10, 9, 8}, 0.125, 7.0, 8.0},   {{10, 9, 8}, 0.125, 11.0, 10.0}, {{10, 8.75, 8}, 0.5, 8.6, 8.75},
        {{10, 9, 8}, 0.0, 8.3, 9.0},     {{10, 9, 8}, 0.0, 9.0, 9.0},     {{10, 9, 8}, 0.125, 8.375, 8.375},
    };
    for (const auto& c : cases) {
        std::vector<performance_curve> curves;
        for (double d : c.catalog) curves.push_back(diameter_curves({d}).front());
        const auto r = select_trim_diameter(in(c.requested), true, in(c.increment), UnitValue<LENGTH>(mm, 0.0),
                                            inch, curves);
        EXPECT_DOUBLE_EQ(r.value(), c.expected) << c.requested << " with step " << c.increment;
        EXPECT_EQ(r.unit(), inch);
    }
}

TEST(TrimSelection, ForeignCatalogDiametersAreNotKeptWhenTheGridIsInTheRequestedUnit)
{
    // Catalog in inches, metric request with a millimetre step: the converted catalog
    // diameters are neither kept nor listed, only the extremes and the grid.
    auto curves = diameter_curves({10, 9, 8});
    const UnitValue<LENGTH> us_inc = in(0.125), metric_inc(mm, 5.0);
    EXPECT_FALSE(keep_catalog_diameters(mm, inch, mm));

    std::vector<UnitValue<LENGTH>> trims;
    get_diameter_trims(false, trims, us_inc, metric_inc, inch, curves);
    std::vector<double> numbers;
    for (const auto& t : trims) {
        EXPECT_EQ(t.unit(), mm);
        numbers.push_back(t.value());
    }
    // The ends are 8 in and 10 in converted, 203.2 and 254 mm, which need not be multiples of 5.
    // The 9 in curve would be 228.6 mm and is absent.
    const std::vector<double> expected = {203.2, 205, 210, 215, 220, 225, 230, 235, 240, 245, 250, 254};
    ASSERT_EQ(numbers.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(numbers[i], expected[i], 1e-9) << i;

    // Listing the trims leaves the curves as published; configuring adapts them to millimetres
    // before a trim is chosen. 228.6 is the converted 9 in.
    EXPECT_EQ(dynamic_cast<const DiameterCurveType&>(*curves[1].get_basis()).get_diameter().unit(), inch);
    for (auto& c : curves)
        dynamic_cast<DiameterCurveType&>(*c.get_basis()).adapt_diameter_units(false, us_inc, metric_inc);
    // The request equals the converted 9 in exactly. Were that diameter kept it would be returned
    // unchanged, so 230, the next multiple of 5, shows that the grid alone decided.
    const auto r = select_trim_diameter(UnitValue<LENGTH>(mm, 228.6), false, us_inc, metric_inc, inch, curves);
    EXPECT_DOUBLE_EQ(r.value(), 230.0);
    EXPECT_EQ(r.unit(), mm);
}

// The list rises although the curves are given largest first. With step 0.5 the 9 is both a grid
// step and a catalog diameter but appears once. A largest diameter off the grid, 10.1, follows the
// last step at 10.
TEST(TrimSelection, TrimListHoldsExtremesGridAndCatalogDiametersOnce)
{
    struct Case {
        std::vector<performance_curve> curves;
        double increment;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {diameter_curves({10, 9, 8}), 0.5, {8, 8.5, 9, 9.5, 10}},
        {diameter_curves({10, 9, 8}), 0.25, {8, 8.25, 8.5, 8.75, 9, 9.25, 9.5, 9.75, 10}},
        {diameter_curves({10.1, 9, 8}), 0.25, {8, 8.25, 8.5, 8.75, 9, 9.25, 9.5, 9.75, 10, 10.1}},
        {diameter_curves({10, 8.6, 8}), 0.0, {8, 8.6, 10}},
    };
    for (const auto& c : cases) {
        const auto numbers = trim_numbers(true, c.increment, 0.0, c.curves);
        ASSERT_EQ(numbers.size(), c.expected.size()) << c.increment;
        for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_NEAR(numbers[i], c.expected[i], 1e-9) << i;
    }
}

TEST(TrimSelection, KeepRulesFollowTheUnitsOfIncrementAndCatalog)
{
    // In these three calls the catalog diameters are kept exactly where the second and third units
    // agree. The NPSHA rule below is not symmetric: with the flag set, 3 and 8 refuse while 8 and
    // 3 keep.
    EXPECT_TRUE(keep_catalog_diameters(inch, inch, inch));
    EXPECT_TRUE(keep_catalog_diameters(mm, inch, inch));
    EXPECT_FALSE(keep_catalog_diameters(inch, mm, inch));
    EXPECT_FALSE(keep_catalog_npsha_values(true, 3, 8));
    EXPECT_TRUE(keep_catalog_npsha_values(false, 3, 8));
    EXPECT_TRUE(keep_catalog_npsha_values(true, 8, 8));
    EXPECT_TRUE(keep_catalog_npsha_values(true, 8, 3));
}

TEST(TrimSelection, RefusesCurvesWithoutDiameters)
{
    std::vector<performance_curve> none;
    EXPECT_THROW(select_trim_diameter(in(9), true, in(0.125), UnitValue<LENGTH>(mm, 0), inch, none),
                 std::invalid_argument);
    // This basis carries a diameter of 9 in too, but its curves are told apart by speed, so it
    // does not count as a diameter curve.
    std::vector<performance_curve> speed_curves(1, performance_curve(std::make_shared<SpeedCurveType>(1750u, in(9), false, ""), 0, {}));
    std::vector<UnitValue<LENGTH>> trims;
    EXPECT_THROW(get_diameter_trims(true, trims, in(0.125), UnitValue<LENGTH>(mm, 0), inch, speed_curves),
                 std::invalid_argument);
}

} // namespace trim_selection_test

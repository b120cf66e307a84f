#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/selection_window_points.h>
#include <tdr/pumpcatalog/search/criteria_calcs.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <gtest/gtest.h>

namespace selection_window_points_test {

using namespace tdr::pump_catalog::calcs;
namespace units = tdr::units;

namespace {

// A window that holds flows up to 0.02 m³/s and heads up to 30 m, and records what it was asked.
struct recording_window {
    std::vector<std::pair<double, double>> asked;
    // The returned function holds a pointer to this object, so the window must outlive it and stay
    // in place. A query is recorded before it is judged, so a rejected point counts in asked too.
    selection_window_test test()
    {
        return [this](double flow, double head, bool near_miss, double allowance) {
            EXPECT_FALSE(near_miss);
            EXPECT_EQ(allowance, 0.0);
            asked.emplace_back(flow, head);
            return flow <= 0.02 && head <= 30.0;
        };
    }
};

std::shared_ptr<CPumpSelection> criteria()
{
    auto fluid = std::make_shared<CFluid>();
    // The density of 1000 is what lets a mass flow be converted to a volume flow in the last test.
    fluid->SetUserFluidValues("water", User_Liquid, UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(),
                              UnitValue<DENSITY>(1, 1000.0), UnitValue<VISCOSITY>(), UnitValue<PRESSURE>(), 1.0);
    auto record = std::make_shared<CPumpSelection>();
    record->reset(fluid, std::make_shared<Units>(US_UNITS), nullptr, 2, 0);
    record->set_design_point_criteria(200, 60, 0, 0, 0);
    return record;
}

resistance_curve_entry unit_entry(int flow_unit, double flow, double head_ft)
{
    resistance_curve_entry e;
    e.flow = UnitValue<FLOW>(flow_unit, flow);
    e.head = UnitValue<HEAD>(8, head_ft);
    return e;
}

} // namespace

TEST(SelectionWindowPoints, NothingFurtherToTestIsInside)
{
    recording_window window;
    auto record = criteria();
    EXPECT_TRUE(all_points_in_selection_window(window.test(), {}, *record));
    // A secondary point with flow 0 is no point at all, whatever its head.
    record->set_advanced_criteria(0, 0, 0, 500, 0, 0);
    EXPECT_TRUE(all_points_in_selection_window(window.test(), {}, *record));
    // The primary design point set in criteria() is not asked about either.
    EXPECT_TRUE(window.asked.empty());
}

TEST(SelectionWindowPoints, SecondaryDesignPointInSiUnits)
{
    recording_window window;
    auto record = criteria();
    record->set_advanced_criteria(0, 0, 300, 90, 0, 0);
    EXPECT_TRUE(all_points_in_selection_window(window.test(), {unit_entry(0, 100, 50)}, *record));
    // 300 gpm is about 0.0189 m³/s and 90 ft is 27.4 m, both within the limits, so the entry is
    // asked about next.
    ASSERT_EQ(window.asked.size(), 2u);
    EXPECT_NEAR(window.asked[0].first, units::gpm.to_base(300.0), 1e-12);
    EXPECT_NEAR(window.asked[0].second, 90 * 0.3048, 1e-12);

    // Outside: the system curves are not looked at.
    window.asked.clear();
    // 400 gpm is about 0.0252 m³/s, over the 0.02 limit.
    record->set_advanced_criteria(0, 0, 400, 90, 0, 0);
    EXPECT_FALSE(all_points_in_selection_window(window.test(), {unit_entry(0, 100, 50)}, *record));
    EXPECT_EQ(window.asked.size(), 1u);
}

TEST(SelectionWindowPoints, OperatingPointsStopAtTheFirstOutside)
{
    recording_window window;
    const auto record = criteria();
    EXPECT_FALSE(all_points_in_selection_window(
        window.test(), {unit_entry(0, 100, 50), unit_entry(0, 100, 200), unit_entry(0, 100, 50)}, *record));
    // 200 ft is 60.96 m, over the 30 m limit, so the third entry is never asked about.
    EXPECT_EQ(window.asked.size(), 2u);
    EXPECT_NEAR(window.asked[1].second, 200 * 0.3048, 1e-12);

    // 36 000 kg/hr of a fluid of 1000 kg/m³ is 0.01 m³/s.
    window.asked.clear();
    EXPECT_TRUE(all_points_in_selection_window(window.test(), {unit_entry(13, 36000, 50)}, *record));
    ASSERT_EQ(window.asked.size(), 1u);
    EXPECT_NEAR(window.asked[0].first, 0.01, 1e-9);
}

} // namespace selection_window_points_test

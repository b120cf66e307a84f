/*
 * Exercises a CPumpSelection record through its public calls: what an unset record answers, which
 * arguments the setters treat as "leave as is", when a setter reports a change, and what clearing,
 * cloning and copying for a thread carry over. Each test builds its own records, mostly through
 * started(), because reset must supply fluid, units and language before criteria mean anything.
 * Setters that return a bool are called repeatedly on one record, so each expectation depends on
 * the state left by the calls before it.
 */
#include "../test_curves.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/motors/motor_table.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <gtest/gtest.h>

namespace pump_selection_test {

using namespace pumpcatalog_test;

namespace {

// A record as start-up leaves it: US units, a fluid, sizing method 2.
std::shared_ptr<CPumpSelection> started(std::int32_t language_id = 0)
{
    auto record = std::make_shared<CPumpSelection>();
    // Language id 0 gives the record the shared GetLanguage() object, while 1031 gives it one of
    // its own; the clone and thread copy tests pass 1031 to compare those objects by address.
    record->reset(std::make_shared<CFluid>(), std::make_shared<Units>(US_UNITS), nullptr, 2, language_id);
    return record;
}

// Needs both bases: accept takes a plain visitor, and visitor_of adds the overload for the const
// record. A plain visitor without the second base is the case that must be ignored.
struct counting_visitor : tdr::utility::visitor, tdr::utility::visitor_of<const CPumpSelection> {
    int visits = 0;
    void visit(const CPumpSelection&) override { ++visits; }
};

} // namespace

TEST(PumpSelection, NewRecordHasNoDesignPointAndNoServiceFactor)
{
    // Built without reset, so the getters have to cope with absent fluid, units and language,
    // answering with zero, null or empty.
    const CPumpSelection record;
    EXPECT_FALSE(record.get_design_point());
    EXPECT_EQ(record.get_rated_flow().value(), 0.0);
    EXPECT_EQ(record.get_rated_head().value(), 0.0);
    EXPECT_EQ(record.get_design_flow_value(), 0.0);
    EXPECT_FALSE(record.get_motor_service_factor());
    EXPECT_TRUE(record.get_motor_selection_flag());
    EXPECT_FALSE(record.get_rating_options());
    EXPECT_EQ(record.get_language(), nullptr);
    EXPECT_EQ(record.get_poa_from_percent(), 0.0);
    // With no design point and an empty curve the result is empty rather than an error.
    EXPECT_FALSE(record.find_operating_point(performance_curve()));
}

TEST(PumpSelection, DesignPointCriteriaKeepWhatIsNotGiven)
{
    auto record = started();
    record->set_design_point_criteria(300, 60, 2, 5, 3);
    ASSERT_TRUE(record->get_design_point());
    EXPECT_EQ(record->get_design_point()->flow.value(), 300.0);
    EXPECT_EQ(record->get_design_point()->flow.unit(), 0);
    EXPECT_EQ(record->get_rated_head().value(), 60.0);
    EXPECT_EQ(*record->get_near_miss_percent(), 5.0);

    // "Not given" differs by argument: 0 keeps flow and head, and -1 keeps the BEP setting and
    // sort column. A near-miss of 0 is a real value that clears the earlier 5 percent.
    record->set_design_point_criteria(0, 0, -1, 0, -1);
    EXPECT_EQ(record->get_design_flow_value(), 300.0);
    EXPECT_EQ(record->get_design_head_value(), 60.0);
    EXPECT_EQ(record->get_dp_to_bep(), 2);
    EXPECT_EQ(record->get_sort_column(), 3);
    EXPECT_FALSE(record->get_near_miss_percent());

    // A head of 0 leaves no design point to offer.
    auto flow_only = started();
    // The raw design flow is stored at once, but rated flow comes from the design point, which
    // needs both flow and head, so it stays 0.
    flow_only->set_design_point_criteria(300, 0, 0, 0, 0);
    EXPECT_EQ(flow_only->get_design_flow_value(), 300.0);
    EXPECT_FALSE(flow_only->get_design_point());
    EXPECT_EQ(flow_only->get_rated_flow().value(), 0.0);
}

TEST(PumpSelection, AdvancedCriteriaCompareRegionWithToleranceAndTheRestExactly)
{
    auto record = started();
    record->set_design_point_criteria(300, 60, 0, 0, 0);
    EXPECT_TRUE(record->set_advanced_criteria(70, 120, 150, 40, 80, 10));
    EXPECT_EQ(record->get_poa_from_percent(), 70.0);
    EXPECT_EQ(record->get_poa_to_percent(), 120.0);
    tdr::pump_catalog::search::design_point_list::point secondary;
    // Index 1 is the secondary point (150, 40), behind the main 300/60 point.
    ASSERT_TRUE(record->get_design_points().GetPoint(1, secondary));
    EXPECT_EQ(secondary, std::make_pair(150.0, 40.0));

    // 70.000035 and 119.99994 fall within the region's relative tolerance, so nothing is reported
    // and the stored 70 is not nudged.
    EXPECT_FALSE(record->set_advanced_criteria(70 * (1 + 5e-7), 120 * (1 - 5e-7), 150, 40, 80, 10));
    EXPECT_EQ(record->get_poa_from_percent(), 70.0);
    // Here a shift of only 1e-9 in the secondary flow counts as a change. The next call repeats
    // the shifted flow so that only the head rise, 10 to 11, can cause its true.
    EXPECT_TRUE(record->set_advanced_criteria(70, 120, 150 + 1e-9, 40, 80, 10));
    EXPECT_TRUE(record->set_advanced_criteria(70, 120, 150 + 1e-9, 40, 80, 11));
    EXPECT_EQ(record->get_min_head_rise_percent(), 11.0);
}

TEST(PumpSelection, LimitsReportChangesByConvertedValue)
{
    auto record = started();
    const UnitValue<POWER> hp(1, 10.0);
    const UnitValue<LENGTH> inch(4, 1.0);
    const UnitValue<TEMPERATURE> temp(1, 80.0);
    const UnitValue<PRESSURE> psi(0, 100.0);
    EXPECT_TRUE(record->set_limits(hp, inch, temp, psi, psi, 8000));
    EXPECT_FALSE(record->set_limits(hp, inch, temp, psi, psi, 8000));
    // The same power in another unit is no change; another power is.
    EXPECT_FALSE(record->set_limits(UnitValue<POWER>(1, 10.0 + 1e-9), inch, temp, psi, psi, 8000));
    // The number is still 10, but unit 0 instead of 1 makes it a different power, so the change is
    // reported and the new unit is stored. The 1e-9 difference just above was absorbed.
    EXPECT_TRUE(record->set_limits(UnitValue<POWER>(0, 10.0), inch, temp, psi, psi, 8000));
    EXPECT_EQ(record->get_max_power().unit(), 0);
    // Passes the power in its newly stored unit, leaving 8000 to 8001 as the sole difference.
    EXPECT_TRUE(record->set_limits(UnitValue<POWER>(0, 10.0), inch, temp, psi, psi, 8001));

    EXPECT_TRUE(record->set_air_criteria(psi, UnitValue<FLOW>(0, 5.0), inch));
    EXPECT_FALSE(record->set_air_criteria(psi, UnitValue<FLOW>(0, 5.0), inch));
    EXPECT_TRUE(record->set_air_criteria(UnitValue<PRESSURE>(1, 100.0), UnitValue<FLOW>(0, 5.0), inch));

    // Clearing keeps the units of the limits but not their numbers.
    record->set_static_head(UnitValue<HEAD>(9, 12.0));
    record->clear_values();
    EXPECT_EQ(record->get_max_power().unit(), 0);
    EXPECT_EQ(record->get_max_power().value(), 0.0);
    EXPECT_EQ(record->get_max_air_pressure().unit(), 1);
    // Unlike the limits, static head loses its unit too, going from 9 back to 0.
    EXPECT_EQ(record->get_static_head().unit(), 0);
    EXPECT_EQ(record->get_static_head().value(), 0.0);
}

TEST(PumpSelection, FiltersAndMotorListsReportChanges)
{
    auto record = started();
    EXPECT_TRUE(record->select_speed(1750, true));
    EXPECT_FALSE(record->select_speed(1750, true));
    EXPECT_TRUE(record->select_speed(3550, true));
    // Deselecting a speed that was never selected changes nothing, hence false.
    EXPECT_FALSE(record->select_speed(9999, false));
    EXPECT_EQ(record->get_speeds(), (std::vector<std::int32_t>{1750, 3550}));
    EXPECT_TRUE(record->select_pump_type("End suction", true));
    EXPECT_TRUE(record->has_pump_type("End suction"));
    EXPECT_TRUE(record->select_pump_type("End suction", false));
    EXPECT_FALSE(record->select_pump_type("End suction", false));

    // The return value concerns the motor list, not the method: without a table it is false, yet
    // the sizing method still moves from the 2 set by reset to 1.
    EXPECT_FALSE(record->set_motor_criteria(nullptr, "NEMA", "ODP", 1));
    EXPECT_EQ(record->get_motor_sizing_method(), 1);
    EXPECT_FALSE(record->set_motor_criteria(std::make_shared<CMotorTable>(), "No such", "pair", 3));
    EXPECT_FALSE(record->get_catalog_list());
    EXPECT_TRUE(record->set_catalog_list(std::make_shared<CMotorList>()));
    // clear_values leaves the motor list alone; it takes clear_filters to drop it, along with the
    // speeds.
    record->clear_values();
    EXPECT_TRUE(record->get_catalog_list());
    record->clear_filters();
    EXPECT_FALSE(record->get_catalog_list());
    EXPECT_TRUE(record->get_speeds().empty());
}

TEST(PumpSelection, ResetChoosesTheLanguageAndHandsUnitsToTheDesignPoints)
{
    auto shared = started(0);
    EXPECT_EQ(shared->get_language(), &GetLanguage());
    auto own = started(1031);
    ASSERT_NE(own->get_language(), nullptr);
    EXPECT_NE(own->get_language(), &GetLanguage());
    EXPECT_EQ(own->get_language()->GetLangId(), 1031);
    // Compared by address: the design points must convert through the very objects the record
    // holds.
    EXPECT_EQ(own->get_design_points().GetUnits(), own->get_units().get());
    EXPECT_EQ(own->get_design_points().GetFluid(), own->get_fluid().get());
    EXPECT_EQ(own->get_motor_sizing_method(), 2);
}

TEST(PumpSelection, CloneSharesNothingThatOneSideCouldChange)
{
    auto original = started(1031);
    original->set_design_point_criteria(300, 60, 1, 0, 0);
    original->set_advanced_criteria(70, 120, 150, 40, 0, 0);
    original->select_speed(1750, true);
    original->get_corrections().head_factor = 0.9;
    original->seal_key = std::string("S1");
    // Set to a non-default value to show that clone does not carry the resistance set; the copy
    // reads 0.
    original->get_resistance_set().method = 2;

    auto copy = original->clone();
    EXPECT_EQ(copy->get_design_flow_value(), 300.0);
    EXPECT_EQ(copy->get_poa_from_percent(), 70.0);
    EXPECT_TRUE(copy->has_speed(1750));
    EXPECT_EQ(copy->get_corrections().head_factor, 0.9);
    EXPECT_EQ(*copy->seal_key, "S1");
    // The units object itself is shared between the two records, where thread_copy makes a
    // separate one.
    EXPECT_EQ(copy->get_units(), original->get_units());
    EXPECT_EQ(copy->get_resistance_set().method, 0);

    // Changes are made on the copy and then on the original, since sharing could leak either way.
    copy->set_advanced_criteria(60, 110, 150, 40, 0, 0);
    EXPECT_EQ(original->get_poa_from_percent(), 70.0);
    EXPECT_EQ(original->get_poa_to_percent(), 120.0);
    original->set_advanced_criteria(80, 130, 150, 40, 0, 0);
    EXPECT_EQ(copy->get_poa_from_percent(), 60.0);
    copy->set_design_point_criteria(500, 90, 1, 0, 0);
    EXPECT_EQ(original->get_design_flow_value(), 300.0);

    // The copy's language is its own, of the same id.
    ASSERT_NE(copy->get_language(), nullptr);
    EXPECT_NE(copy->get_language(), original->get_language());
    EXPECT_EQ(copy->get_language()->GetLangId(), 1031);
}

TEST(PumpSelection, ThreadCopyReadsTheSameCriteriaThroughAFluidAndUnitsOfItsOwn)
{
    auto original = started(1031);
    original->get_units()->SetUserUnit(FLOW, 2);
    // Distinctive values, such as gravity 1.3, tell a copied fluid from a freshly constructed one.
    original->get_fluid()->SetUserFluidValues("brine", 3, UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(),
                                              UnitValue<DENSITY>(), UnitValue<VISCOSITY>(1, 100.0),
                                              UnitValue<PRESSURE>(0, 0.5), 1.3);
    original->set_design_point_criteria(300, 60, 1, 5, 0);
    original->select_speed(1750, true);
    original->get_corrections().head_factor = 0.9;
    original->get_resistance_set().method = 2;

    const auto copy = original->thread_copy();
    ASSERT_NE(copy->get_fluid(), nullptr);
    EXPECT_NE(copy->get_fluid(), original->get_fluid());
    EXPECT_EQ(copy->get_fluid()->GetSpecificGravity(), 1.3);
    EXPECT_EQ(copy->get_fluid()->GetViscosity().value_in(1), 100.0);
    ASSERT_NE(copy->get_units(), nullptr);
    EXPECT_NE(copy->get_units(), original->get_units());
    EXPECT_EQ(copy->get_units()->GetUserUnit(FLOW), 2);
    // The design points convert through the copy's own objects.
    EXPECT_EQ(copy->get_design_points().GetUnits(), copy->get_units().get());
    EXPECT_EQ(copy->get_design_points().GetFluid(), copy->get_fluid().get());
    ASSERT_TRUE(copy->get_design_point());
    EXPECT_EQ(copy->get_design_point()->head.value_in(8), original->get_design_point()->head.value_in(8));
    // What clone leaves out, a search still reads.
    EXPECT_EQ(copy->get_language(), original->get_language());
    EXPECT_EQ(copy->get_resistance_set().method, 2);
    EXPECT_EQ(*copy->get_near_miss_percent(), 5.0);
    EXPECT_TRUE(copy->has_speed(1750));
    EXPECT_EQ(copy->get_corrections().head_factor, 0.9);
}

TEST(PumpSelection, VisitorsThatDoNotHandleTheRecordAreIgnored)
{
    const auto record = started();
    counting_visitor handles;
    record->accept(handles);
    EXPECT_EQ(handles.visits, 1);
    // Nothing to assert: the test passes if accept returns normally.
    tdr::utility::visitor other;
    record->accept(other);
}

TEST(PumpSelection, SystemCurveFromStaticHeadThroughTheRatedPoint)
{
    auto record = started();
    record->set_design_point_criteria(300, 60, 0, 0, 0);
    record->set_static_head(UnitValue<HEAD>(8, 20));
    // The pump curve tops out at 100 ft.
    const auto curve = curve_of({{0, 30.48}, {0.02, 25}});
    // Head follows 20 + 40 * (Q / 300)^2 ft, which passes through 60 ft at 300 gpm. It reaches the
    // pump curve's top, 30.48 m or 100 ft, at 300 * sqrt(2), about 424.26 gpm, and the last
    // control point holds that flow as a whole number, 424.
    const auto system = record->make_resistance_curve(curve);
    const auto points = system.GetControlPoints();
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0].y, 20.0);
    EXPECT_EQ(points[3].x, 300.0);
    EXPECT_EQ(points[4].x, 424.0);
    EXPECT_EQ(points[4].y, 100.0);
}

} // namespace pump_selection_test

// The Advanced Criteria page, the second page of the Design Point Search sheet, opened for real
// and driven through its tab.
#include "modal_driver.h"
#include "program.h"
#include "program_fixture.h"
#include "search_sheet.h"
#include "search_sheet_fixture.h"
#include "search_sheet_ids.h"

#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <gtest/gtest.h>

namespace advanced_criteria_page_test {


using app_test::criteria;
using app_test::modal_driver;
using app_test::number_in;
using app_test::text_of;

namespace {

// Gives each test its own program window and criteria complete enough to search with, so that a
// refusal or an outcome can be put down to what the test types on the page.
class AdvancedCriteriaPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The catalog has to be in place first, because the types and speeds selected below are
        // read from it.
        program().catalog = window_.demo_catalog();
        for (const auto& type : program().catalog->get_pump_types()) criteria().select_pump_type(type, true);
        for (const auto speed : program().catalog->get_speeds()) criteria().select_speed(speed, true);
        // This design point takes index 0 of the criteria's point list, which is why the secondary
        // point is later read at index 1.
        criteria().set_design_point_criteria(100, 50, 0, 0, 1);
    }

    SheetData run(std::function<void(modal_driver&)> script) { return window_.run_search_sheet(std::move(script)); }

    // Opens the sheet, turns to the page, and hands it to the script.
    SheetData on_page(std::function<void(modal_driver&, HWND sheet, HWND page)> script)
    {
        // A failed ASSERT returns from this lambda only, so the script is never called with a
        // missing sheet or page, while on_page itself still returns what the sheet reported.
        return run([&](modal_driver& d) {
            const HWND sheet = d.sheet();
            ASSERT_NE(sheet, nullptr);
            // Tabs count from 0, so 1 is the second page. Finding IDC_REGION_FROM below proves
            // that the turn really brought up this page.
            d.turn_to(sheet, 1);
            const HWND page = d.page(sheet);
            ASSERT_NE(GetDlgItem(page, IDC_REGION_FROM), nullptr);
            script(d, sheet, page);
        });
    }

    app_test::ProgramWindow window_;
};

} // namespace

// Runs each row through a freshly opened sheet: fill five fields, press OK, then expect either a
// closed sheet or exactly one message. A region needs both ends above zero and in rising order, a
// secondary flow needs its head, and the trim must stay below 100, so 99.9 passes and 100 does
// not.
TEST_F(AdvancedCriteriaPage, ChecksTheRegionTheSecondaryPointAndTheTrim)
{
    struct Case {
        const char *from, *to, *flow, *head, *trim;
        int message; // 0: accepted
    };
    const Case cases[] = {
        {"", "", "", "", "", 0},
        {"70", "120", "", "", "", 0},
        {"120", "70", "", "", "", 529},
        {"0", "120", "", "", "", 529},
        {"70", "0", "", "", "", 529},
        {"", "", "50", "", "", 589},
        {"", "", "50", "40", "", 0},
        {"", "", "", "", "99.9", 0},
        {"", "", "", "", "100", 459},
        // Only the last failing check speaks.
        {"80", "110", "", "", "100", 459},
        {"120", "70", "50", "", "", 589},
    };
    for (const Case& c : cases) {
        // Clears what an accepted row stored. Without this the 99.9 taken by one row would still
        // be there when the next row, refused for 100, expects a trim of 0.
        criteria().set_advanced_criteria(0, 0, 0, 0, 0, 0);
        const SheetData data = on_page([&](modal_driver& d, HWND sheet, HWND page) {
            // Every field is typed, the empty ones too, so the row alone decides what the page
            // holds. In the last row both the region (120 to 70) and the lone flow of 50 are
            // wrong, and 589 for the flow is the message expected, not 529.
            d.type(page, IDC_REGION_FROM, c.from);
            d.type(page, IDC_REGION_TO, c.to);
            d.type(page, IDC_SECOND_FLOW, c.flow);
            d.type(page, IDC_SECOND_HEAD, c.head);
            d.type(page, IDC_MIN_TRIM, c.trim);
            d.press_ok(sheet);
            if (c.message == 0) {
                EXPECT_TRUE(d.closed(sheet)) << c.from << " " << c.to << " " << c.flow << " " << c.trim;
                // Leaves the script only; the loop goes on with the next row.
                return;
            }
            const auto box = d.wait_for_message();
            EXPECT_EQ(box.text, text_of(c.message)) << c.from << " " << c.to << " " << c.flow << " " << c.trim;
            // The box must be answered before looking for another one, since a second failing
            // check could speak only after the first box has closed.
            d.answer(box, IDOK);
            EXPECT_TRUE(d.no_message()) << "one message only";
            EXPECT_FALSE(d.closed(sheet, 200));
            // The refused sheet is still open, so the script ends it through Cancel, which must
            // store nothing either.
            d.press_cancel(sheet);
        });
        if (c.message != 0) {
            EXPECT_EQ(criteria().get_min_trim_percent(), 0) << "nothing stored";
        }
    }
    EXPECT_EQ(criteria().get_min_trim_percent(), 0);
}

// 4e38 fits a double but lies above the largest float, about 3.4e38. Each field is tried alone,
// and the refusal has to name that field and the text typed.
TEST_F(AdvancedCriteriaPage, ANumberBeyondSinglePrecisionInAnyFieldIsRefusedAndNamed)
{
    const int fields[] = {IDC_REGION_FROM, IDC_REGION_TO, IDC_SECOND_FLOW, IDC_SECOND_HEAD,
                          IDC_MAX_POWER,   IDC_MAX_SPHERE, IDC_MAX_SUCTION_PRESSURE, IDC_MAX_NSS,
                          IDC_MAX_TEMPERATURE, IDC_MIN_TRIM, IDC_MIN_HEAD_RISE};
    on_page([&](modal_driver& d, HWND sheet, HWND page) {
        for (const int field : fields) {
            d.type(page, field, "4e38");
            app_test::expect_ok_refuses_number(d, sheet, page, field, "4e38");
            // Empties the field again, so that on the next pass only one field is out of range and
            // the message can be tied to it.
            d.type(page, field, "");
        }
        d.press_cancel(sheet);
    });
    EXPECT_EQ(criteria().get_min_trim_percent(), 0) << "nothing stored";
}

TEST_F(AdvancedCriteriaPage, StoresWhatItShowsAndAsksForASearch)
{
    const SheetData data = on_page([](modal_driver& d, HWND sheet, HWND page) {
        EXPECT_EQ(d.text(page, IDC_SECOND_FLOW_UNIT), "US gpm");
        EXPECT_EQ(d.text(page, IDC_SECOND_HEAD_UNIT), "ft");
        // The literal is split because a hex escape takes in every hex digit that follows: in
        // "\xB0F" the F would become part of the number.
        EXPECT_EQ(d.text(page, IDC_MAX_TEMPERATURE_UNIT), "\xB0" "F");
        EXPECT_EQ(d.text(page, IDC_SUCTION_PRESSURE_UNIT), "psi g");
        EXPECT_EQ(d.text(page, IDC_SPHERE_UNIT), "in");
        EXPECT_EQ(d.text(page, IDC_POWER_UNIT), "hp");
        EXPECT_EQ(d.text(page, IDC_NSS_UNIT), "(Nss)");
        d.type(page, IDC_REGION_FROM, "70");
        d.type(page, IDC_REGION_TO, "120");
        d.type(page, IDC_SECOND_FLOW, "60");
        d.type(page, IDC_SECOND_HEAD, "65");
        d.type(page, IDC_MIN_TRIM, "85");
        d.type(page, IDC_MIN_HEAD_RISE, "10");
        d.type(page, IDC_MAX_POWER, "25");
        d.type(page, IDC_MAX_TEMPERATURE, "180");
        d.type(page, IDC_MAX_NSS, "11000");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    // No list is shown in this test, so OK leads straight to a search without a question first.
    EXPECT_EQ(data.outcome, OUTCOME_SEARCH);
    EXPECT_EQ(criteria().get_poa_from_percent(), 70);
    EXPECT_EQ(criteria().get_poa_to_percent(), 120);
    tdr::pump_catalog::search::design_point_list::point secondary;
    // Index 0 holds the 100 and 50 from SetUp; index 1 exists only if the page added its second
    // point.
    ASSERT_TRUE(criteria().get_design_points().GetPoint(1, secondary));
    EXPECT_EQ(secondary, std::make_pair(60.0, 65.0));
    EXPECT_EQ(criteria().get_min_trim_percent(), 85);
    EXPECT_EQ(criteria().get_min_head_rise_percent(), 10);
    EXPECT_EQ(criteria().get_max_power().value(), 25);
    // The limit is stored in the unit the page shows: 1 is hp, while 0 is kW, as the test with
    // other units uses them.
    EXPECT_EQ(criteria().get_max_power().unit(), 1);
    EXPECT_EQ(criteria().get_max_temperature().value(), 180);
    EXPECT_EQ(criteria().get_max_suction_specific_speed(), 11000);
}

// The ini value is the two ends with a space between them. The steps build on one another: a
// preset default fills the fields, the button overwrites it, a zero end clears it, and an end too
// large for a float is refused while the key stays empty.
TEST_F(AdvancedCriteriaPage, TheDefaultRegionComesFromAndGoesToTheIniFile)
{
    window_.set_ini("POA", "70 120");
    on_page([&](modal_driver& d, HWND sheet, HWND page) {
        EXPECT_EQ(d.text(page, IDC_REGION_FROM), "70");
        EXPECT_EQ(d.text(page, IDC_REGION_TO), "120");
        EXPECT_TRUE(d.screenshot(sheet, "advanced_criteria_page.png"));
        d.type(page, IDC_REGION_FROM, "65.5");
        d.type(page, IDC_REGION_TO, "115");
        d.click(page, IDC_REGION_DEFAULT);
        EXPECT_EQ(window_.ini("POA"), "65.5 115");
        // The upper end still holds 115, so a single zero end is enough to make the button clear
        // the stored default.
        d.type(page, IDC_REGION_FROM, "0");
        d.click(page, IDC_REGION_DEFAULT);
        EXPECT_EQ(window_.ini("POA"), "");
        // A region no field can hold never reaches the ini file: it is named.
        d.type(page, IDC_REGION_FROM, "70");
        d.type(page, IDC_REGION_TO, "1e39");
        d.press(page, IDC_REGION_DEFAULT);
        const auto box = d.wait_for_message();
        EXPECT_EQ(box.text, app_test::text_of(753) + " 1e39");
        d.answer(box, IDOK);
        // Still empty from the zero step before, which shows that the refused region was not
        // written even in part.
        EXPECT_EQ(window_.ini("POA"), "");
        d.press_cancel(sheet);
    });

    // One stored by an earlier version is no default.
    window_.set_ini("POA", "inf inf");
    on_page([](modal_driver& d, HWND sheet, HWND page) {
        EXPECT_EQ(d.text(page, IDC_REGION_FROM), "");
        EXPECT_EQ(d.text(page, IDC_REGION_TO), "");
        d.press_cancel(sheet);
    });

    // A region in the criteria wins over the default.
    window_.set_ini("POA", "70 120");
    // 80 and 110 differ from both ends of the ini default, so the fields show without doubt which
    // source filled them.
    criteria().set_advanced_criteria(80, 110, 0, 0, 0, 0);
    on_page([](modal_driver& d, HWND sheet, HWND page) {
        EXPECT_EQ(d.text(page, IDC_REGION_FROM), "80");
        EXPECT_EQ(d.text(page, IDC_REGION_TO), "110");
        d.press_cancel(sheet);
    });
}

TEST_F(AdvancedCriteriaPage, ASheetConfirmedWithoutVisitingTheTabChangesNothing)
{
    // Visiting the page would take the default region into the criteria.
    window_.set_ini("POA", "70 120");
    criteria().set_limits(UnitValue<POWER>(1, 30), UnitValue<LENGTH>(4, 0), UnitValue<TEMPERATURE>(0, 0),
                          UnitValue<PRESSURE>(0, 0), UnitValue<PRESSURE>(0, 150), 0);
    // Uses run and not on_page, because on_page would turn to the tab and so spoil what is being
    // checked.
    run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    // Zero here means that the 70 and 120 waiting in the ini file were not taken over by OK.
    EXPECT_EQ(criteria().get_poa_from_percent(), 0);
    EXPECT_EQ(criteria().get_poa_to_percent(), 0);
    EXPECT_EQ(criteria().get_max_power().value(), 30);
    EXPECT_EQ(criteria().get_max_working_pressure().value(), 150);
}

// Guards against a round trip through the page's units: limits shown converted must not be written
// back converted when nobody edited them. The second half changes only the trim and checks that
// the working pressure, set through set_limits and not typed here, keeps its value and unit.
TEST_F(AdvancedCriteriaPage, LimitsInOtherUnitsShowInThePagesUnitsAndTheWorkingPressureStays)
{
    // 10 kW, 25.4 mm, 100 °C and 689.655 kPa are 13.405 hp of 746 W, 1 in, 212 °F and 100 psi
    // (the unit table takes 1 kPa as 0.145 psi).
    criteria().set_limits(UnitValue<POWER>(0, 10), UnitValue<LENGTH>(3, 25.4), UnitValue<TEMPERATURE>(2, 100),
                          UnitValue<PRESSURE>(1, 689.6551724), UnitValue<PRESSURE>(0, 150), 9000);
    // With a list standing, changed criteria bring up a question. The absence of a message after
    // OK below therefore shows that the sheet saw no change.
    window_.show_list();
    SheetData data = on_page([](modal_driver& d, HWND sheet, HWND page) {
        EXPECT_NEAR(number_in(d.text(page, IDC_MAX_POWER)), 13.4048, 1e-3);
        EXPECT_NEAR(number_in(d.text(page, IDC_MAX_SPHERE)), 1, 1e-6);
        EXPECT_NEAR(number_in(d.text(page, IDC_MAX_TEMPERATURE)), 212, 1e-6);
        EXPECT_NEAR(number_in(d.text(page, IDC_MAX_SUCTION_PRESSURE)), 100, 1e-4);
        EXPECT_EQ(d.text(page, IDC_MAX_NSS), "9000");
        d.press_ok(sheet);
        EXPECT_TRUE(d.no_message()) << "nothing changed";
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data.outcome, OUTCOME_NOTHING);
    // Still 100 in unit 2 (°C), not the 212 °F that the page displayed.
    EXPECT_EQ(criteria().get_max_temperature().unit(), 2);
    EXPECT_EQ(criteria().get_max_temperature().value(), 100);

    data = on_page([](modal_driver& d, HWND sheet, HWND page) {
        d.type(page, IDC_MIN_TRIM, "80");
        // A real edit this time, so the question about the list comes up; IDOK accepts it and lets
        // the sheet close.
        app_test::press_ok_through_question(d, sheet, IDOK);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data.outcome, OUTCOME_SEARCH);
    EXPECT_EQ(criteria().get_min_trim_percent(), 80);
    EXPECT_EQ(criteria().get_max_working_pressure().value(), 150);
    EXPECT_EQ(criteria().get_max_working_pressure().unit(), 0);
}

// Cancel at the question goes back to the open sheet, not out of it. Both edits, trim 80 and power
// 40, are then dropped together, leaving the trim of 50 set here and the power limit at 0.
TEST_F(AdvancedCriteriaPage, CancellingTheQuestionLeavesTheCriteriaAsTheyWere)
{
    criteria().set_advanced_criteria(70, 120, 0, 0, 50, 0);
    window_.show_list();
    const SheetData data = on_page([](modal_driver& d, HWND sheet, HWND page) {
        d.type(page, IDC_MIN_TRIM, "80");
        d.type(page, IDC_MAX_POWER, "40");
        app_test::press_ok_through_question(d, sheet, IDCANCEL);
        EXPECT_FALSE(d.closed(sheet, 300));
        d.press_cancel(sheet);
    });
    EXPECT_EQ(data.outcome, OUTCOME_NOTHING);
    EXPECT_EQ(criteria().get_min_trim_percent(), 50);
    EXPECT_EQ(criteria().get_max_power().value(), 0);
}

} // namespace advanced_criteria_page_test

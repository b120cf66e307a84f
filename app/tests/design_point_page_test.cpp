// The Design Point Search sheet opened for real over the main window and driven as a user drives
// it: the design point page on its ordinary and its air-operated template.
#include "catalog_ids.h"
#include "modal_driver.h"
#include "multi_pump_ids.h"
#include "program.h"
#include "program_fixture.h"
#include "resource.h"
#include "search_sheet.h"
#include "search_sheet_fixture.h"
#include "search_sheet_ids.h"

#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <commctrl.h>
#include <htmlhelp.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace design_point_page_test {

using app_test::criteria;
using app_test::modal_driver;
using app_test::number_in;
using app_test::text_of;
using tdr::pump_catalog::CPumpCatalog;

namespace {

// Opens the Design Point Search sheet over a real main window and checks what it shows, refuses
// and stores. A test puts a catalog, criteria and ini values into the program, then hands run() a
// script that works the sheet through modal_driver while the sheet is open. The script has to
// close the sheet, by OK, by Cancel or by a button that ends it, before run() can return.
// Afterwards the test compares the outcome in SheetData with the stored criteria: a search is
// asked for by OUTCOME_SEARCH, and a cancelled or unchanged sheet gives OUTCOME_NOTHING.
class DesignPointPage : public ::testing::Test {
protected:
    // Returns the sheet's data and leaves its return value in result_ for the tests that look at
    // it.
    SheetData run(std::function<void(modal_driver&)> script) { return window_.run_search_sheet(std::move(script), &result_); }

    // Every type and speed of the catalog selected and a design point: what a search leaves.
    void select_everything()
    {
        for (const auto& type : program().catalog->get_pump_types()) criteria().select_pump_type(type, true);
        for (const auto speed : program().catalog->get_speeds()) criteria().select_speed(speed, true);
        // The last argument is the sort column. With a design point set, the page takes its sort
        // column from here and not from the ini file.
        criteria().set_design_point_criteria(100, 50, 0, 0, 1);
    }

    app_test::ProgramWindow window_;
    // Starts at -1, so a run that never set it cannot pass for the 1 of an accepted sheet.
    INT_PTR result_ = -1;
};

std::shared_ptr<tdr::pump_catalog::CPump> pump_at(double rpm, const char* type)
{
    namespace pumps = tdr::pump_catalog::pumps;
    auto pump = std::make_shared<tdr::pump_catalog::CPump>();
    pumps::catalog_speeds speeds;
    // Speeds are held in revolutions per second: 2900 rpm is stored as 48.33. The container has
    // speeds but no curves, which is enough for the lists of types and speeds.
    speeds.synch = tdr::pump_catalog::speed_quantity::from_value(rpm / 60.0);
    pump->set_curves(std::make_shared<pumps::diameter_curve_container>(speeds));
    pump->props.mfg_type = type;
    return pump;
}

} // namespace

TEST_F(DesignPointPage, WithoutACatalogSaysSoAndRefusesOk)
{
    const SheetData data = run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        // Inside a script a failed ASSERT leaves the script only. The test body goes on after
        // run() and its own checks still execute.
        ASSERT_NE(sheet, nullptr);
        const HWND page = d.page(sheet);
        EXPECT_EQ(d.text(page, IDC_CATALOG_NAME), "no catalog is selected");
        EXPECT_TRUE(d.items(page, IDC_TYPES).empty());
        EXPECT_TRUE(d.items(page, IDC_SPEEDS).empty());
        d.type(page, IDC_FLOW, "100");
        d.type(page, IDC_HEAD, "50");
        d.press_ok(sheet);
        const auto box = d.wait_for_message();
        // Text 490 is the refusal for a missing catalog. Flow and head are filled in first, so
        // that the missing catalog is the only reason to refuse.
        EXPECT_EQ(box.text, text_of(490));
        d.answer(box, IDOK);
        EXPECT_FALSE(d.closed(sheet, 300)) << "a refused page keeps the sheet open";
        d.press_cancel(sheet);
    });
    EXPECT_EQ(data.outcome, OUTCOME_NOTHING);
    EXPECT_EQ(criteria().get_design_flow_value(), 0) << "nothing stored";
}

TEST_F(DesignPointPage, AZeroFlowOrHeadIsRefusedWithTheFocusOnIt)
{
    program().catalog = window_.demo_catalog();
    struct Case {
        const char* flow;
        const char* head;
        int focus;
    };
    // With both fields empty the flow is reported first. The text is the same in each case, so the
    // focus is what tells the user which field is meant.
    const Case cases[] = {{"100", "", IDC_HEAD}, {"", "50", IDC_FLOW}, {"", "", IDC_FLOW}};
    run([&](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        const HWND page = d.page(sheet);
        for (const Case& c : cases) {
            d.type(page, IDC_FLOW, c.flow);
            d.type(page, IDC_HEAD, c.head);
            d.press_ok(sheet);
            const auto box = d.wait_for_message();
            EXPECT_EQ(box.text, text_of(388)) << c.flow << "/" << c.head;
            d.answer(box, IDOK);
            // Waited for and not read once, since the script may look before the page has moved
            // the focus.
            EXPECT_EQ(d.focus_awaiting(GetDlgItem(page, c.focus)), GetDlgItem(page, c.focus)) << c.flow << "/" << c.head;
        }
        d.press_cancel(sheet);
    });
    // An accepted page without a selection would have stored every type, so an empty list shows
    // that no refused OK stored anything.
    EXPECT_TRUE(criteria().get_pump_types().empty());
}

TEST_F(DesignPointPage, ANumberBeyondSinglePrecisionIsRefusedNamedAndKeptAsTyped)
{
    program().catalog = window_.demo_catalog();
    // Single precision ends near 3.4e38 and 1.2e-38; each field takes six characters.
    struct Case {
        const char* flow;
        const char* head;
        const char* near_miss;
        int refused;
    };
    // One case for each way out of range: too large for single precision in the head and in the
    // flow, too close to zero in the near miss, and 1e999, which does not fit double precision
    // either. The near miss may be left blank, as the other cases show.
    const Case cases[] = {
        {"100", "3e49", "", IDC_HEAD},
        {"4e38", "50", "", IDC_FLOW},
        {"100", "50", "1e-45", IDC_NEAR_MISS},
        {"100", "1e999", "", IDC_HEAD},
    };
    run([&](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        const HWND page = d.page(sheet);
        for (const Case& c : cases) {
            d.type(page, IDC_FLOW, c.flow);
            d.type(page, IDC_HEAD, c.head);
            d.type(page, IDC_NEAR_MISS, c.near_miss);
            SCOPED_TRACE(std::string(c.flow) + "/" + c.head);
            // The field's text is read back from the control, so the check uses what the edit
            // really holds.
            app_test::expect_ok_refuses_number(d, sheet, page, c.refused, d.text(page, c.refused));
        }
        // The largest numbers single precision holds are taken as they are.
        d.type(page, IDC_FLOW, "3e38");
        d.type(page, IDC_HEAD, "2e-38");
        d.type(page, IDC_NEAR_MISS, "");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    // Exact comparison with the double values: a number that had passed through a float on its way
    // would differ in its last digits. Single precision limits what is accepted, not how it is
    // stored.
    EXPECT_EQ(criteria().get_design_flow_value(), 3e38);
    EXPECT_EQ(criteria().get_design_head_value(), 2e-38);
}

TEST_F(DesignPointPage, NothingSelectedTakesEveryTypeAndSpeed)
{
    program().catalog = window_.demo_catalog();
    // Columns count from 1 and the items of the box from 0, so "3" in the ini file selects item 2
    // below and is stored as column 3 again on OK.
    window_.set_ini("SORT", "3");
    const SheetData data = run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        const HWND page = d.page(sheet);
        EXPECT_EQ(d.text(page, IDC_CATALOG_NAME), "DEMO");
        EXPECT_EQ(d.text(page, IDC_DESIGN_FLOW_UNIT), "US gpm");
        EXPECT_EQ(d.text(page, IDC_DESIGN_HEAD_UNIT), "ft");
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_SPARE_BUTTON)));
        // Without a design point the sort column comes from the ini file.
        EXPECT_EQ(d.combo_selection(page, IDC_SORT), 2);
        EXPECT_EQ(d.combo_items(page, IDC_BEP),
                  (std::vector<std::string>{text_of(479), text_of(428), text_of(581)}));
        EXPECT_EQ(d.combo_selection(page, IDC_BEP), 0);
        // The lists open with nothing highlighted; OK then takes that to mean everything.
        EXPECT_TRUE(d.selected_items(page, IDC_TYPES).empty());
        d.type(page, IDC_FLOW, "120");
        d.type(page, IDC_HEAD, "75.5");
        EXPECT_TRUE(d.screenshot(sheet, "design_point_page.png"));
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    const auto types = program().catalog->get_pump_types();
    EXPECT_EQ(criteria().get_pump_types(), types);
    // Copied into the element type the criteria use, so that the two lists can be compared as a
    // whole.
    std::vector<std::int32_t> speeds;
    for (const auto speed : program().catalog->get_speeds()) speeds.push_back(speed);
    EXPECT_EQ(criteria().get_speeds(), speeds);
    // Guards the test itself: with a single type, "every type" could not be told from "the first
    // type".
    EXPECT_GT(types.size(), 1u);
    EXPECT_EQ(criteria().get_design_flow_value(), 120);
    EXPECT_EQ(criteria().get_design_head_value(), 75.5);
    EXPECT_EQ(criteria().get_sort_column(), 3);
    EXPECT_EQ(window_.ini("SORT"), "3");
    EXPECT_EQ(data.outcome, OUTCOME_SEARCH) << "no list is shown";
    EXPECT_EQ(result_, 1);
}

TEST_F(DesignPointPage, SpeedsListHighestFirstAndPumpsWithoutSpeedAsText203)
{
    auto catalog = window_.air_catalog();
    // Added lowest first, so the expected order, highest first, cannot come from the order of the
    // pumps.
    catalog->pumps.push_back(pump_at(1450, "Plain"));
    catalog->pumps.push_back(pump_at(2900, "Plain"));
    program().catalog = catalog;
    criteria().select_speed(2900, true);
    run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        const HWND page = d.page(sheet);
        EXPECT_EQ(d.items(page, IDC_SPEEDS), (std::vector<std::string>{text_of(203), "2900", "1450"}));
        EXPECT_EQ(d.selected_items(page, IDC_SPEEDS), (std::vector<std::string>{"2900"}));
        // Item 0 is the entry for pumps without a speed. It is added to the 2900 already selected
        // from the criteria.
        d.select(page, IDC_SPEEDS, 0, true);
        d.type(page, IDC_FLOW, "10");
        d.type(page, IDC_HEAD, "40");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    // Pumps without a speed are stored under the speed 9999, which comes after the real one here
    // although the page lists that entry first.
    EXPECT_EQ(criteria().get_speeds(), (std::vector<std::int32_t>{2900, 9999}));
}

TEST_F(DesignPointPage, UnchangedValuesSearchOnlyWhenAskedOrWithoutAList)
{
    program().catalog = window_.demo_catalog();
    select_everything();
    window_.show_list();
    // Both rounds use the same criteria and the same shown list. The first must therefore leave
    // them untouched, or the second would no longer start from unchanged values.
    for (const bool again : {false, true}) {
        const SheetData data = run([&](modal_driver& d) {
            const HWND sheet = d.sheet();
            ASSERT_NE(sheet, nullptr);
            const HWND page = d.page(sheet);
            EXPECT_EQ(number_in(d.text(page, IDC_FLOW)), 100);
            EXPECT_EQ(number_in(d.text(page, IDC_HEAD)), 50);
            // Search Again asks for a new search without a change, and so without the question
            // that a change brings up.
            if (again) d.click(page, IDC_SEARCH_AGAIN);
            d.press_ok(sheet);
            EXPECT_TRUE(d.no_message()) << "nothing changed: no question";
            EXPECT_TRUE(d.closed(sheet));
        });
        EXPECT_EQ(data.outcome, again ? OUTCOME_SEARCH : OUTCOME_NOTHING) << again;
    }
}

TEST_F(DesignPointPage, AChangeWhileAListIsShownAsksFirstAndCancelStoresNothing)
{
    program().catalog = window_.demo_catalog();
    // One type and one speed only, so that Select All in the script really changes the selection.
    const std::string first_type = program().catalog->get_pump_types().front();
    criteria().select_pump_type(first_type, true);
    criteria().select_speed(program().catalog->get_speeds().front(), true);
    criteria().set_design_point_criteria(100, 50, 0, 0, 1);
    window_.show_list();
    SheetData data = run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        const HWND page = d.page(sheet);
        d.click(page, IDC_SELECT_ALL);
        d.choose(page, IDC_BEP, 2);
        d.type(page, IDC_FLOW, "120");
        // Cancel in the question returns to the sheet and does not end it, so the script still has
        // to cancel the sheet itself.
        app_test::press_ok_through_question(d, sheet, IDCANCEL);
        EXPECT_FALSE(d.closed(sheet, 300));
        d.press_cancel(sheet);
    });
    EXPECT_EQ(data.outcome, OUTCOME_NOTHING);
    // Types, speeds, the BEP choice and the flow were all changed on the page; each must still
    // have its value from before the sheet.
    EXPECT_EQ(criteria().get_pump_types(), std::vector<std::string>{first_type});
    EXPECT_EQ(criteria().get_speeds().size(), 1u);
    EXPECT_EQ(criteria().get_dp_to_bep(), 0);
    EXPECT_EQ(criteria().get_design_flow_value(), 100);

    // Starts from the criteria the cancelled run left alone, so the flow is the only change. This
    // time the question is answered with OK.
    data = run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        d.type(d.page(sheet), IDC_FLOW, "120");
        app_test::press_ok_through_question(d, sheet, IDOK);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data.outcome, OUTCOME_SEARCH);
    EXPECT_EQ(criteria().get_design_flow_value(), 120);
}

TEST_F(DesignPointPage, AirTemplateStoresNoBepChoiceSortsByColumnOneAndTakesTheAirLimits)
{
    program().catalog = window_.air_catalog();
    // The BEP choice 2 and the sort column 5, here and in the ini file, are there to be
    // overwritten: the air-operated page stores 0 and 1 in their place.
    criteria().set_design_point_criteria(10, 40, 2, 0, 5);
    window_.set_ini("SORT", "5");
    const SheetData data = run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        const HWND page = d.page(sheet);
        // The air-operated template lacks these controls altogether, so GetDlgItem gives null. The
        // speeds list does exist on it and is merely hidden.
        EXPECT_EQ(GetDlgItem(page, IDC_BEP), nullptr);
        EXPECT_EQ(GetDlgItem(page, IDC_SORT), nullptr);
        EXPECT_EQ(GetDlgItem(page, IDC_MULTI_PUMP), nullptr);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_SPEEDS)));
        EXPECT_EQ(TabCtrl_GetItemCount(PropSheet_GetTabControl(sheet)), 1) << "the air-operated page stands alone";
        EXPECT_EQ(d.text(page, IDC_CATALOG_NAME), "DIAPHRAGM");
        // The ampersand is doubled because a static control takes a single one as the mark of an
        // underlined letter.
        EXPECT_EQ(d.text(page, IDC_CATALOG_VENDOR), "Air && Fluid Works");
        EXPECT_EQ(d.text(page, IDC_CATALOG_VERSION), "2.1");
        EXPECT_EQ(d.text(page, IDC_AIR_PRESSURE_UNIT), "psi g");
        EXPECT_EQ(d.text(page, IDC_AIR_CONSUMPTION_UNIT), "scfm");
        EXPECT_EQ(d.text(page, IDC_SPHERE_UNIT), "in");
        d.type(page, IDC_MAX_AIR_PRESSURE, "80");
        d.type(page, IDC_MAX_AIR_CONSUMPTION, "30");
        d.type(page, IDC_MAX_SPHERE, "0.25");
        EXPECT_TRUE(d.screenshot(sheet, "design_point_page_air.png"));
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data.outcome, OUTCOME_SEARCH);
    EXPECT_EQ(criteria().get_dp_to_bep(), 0);
    EXPECT_EQ(criteria().get_sort_column(), 1);
    EXPECT_EQ(window_.ini("SORT"), "1");
    EXPECT_EQ(criteria().get_max_air_pressure().value(), 80);
    // A limit is stored together with the index of the unit the page shows for it: the 30 typed
    // beside "scfm" is kept as value 30 in unit 19.
    EXPECT_EQ(criteria().get_max_air_pressure().unit(), 0);
    EXPECT_EQ(criteria().get_max_air_consumption().value(), 30);
    EXPECT_EQ(criteria().get_max_air_consumption().unit(), 19);
    EXPECT_EQ(criteria().get_max_sphere_size().value(), 0.25);
    EXPECT_EQ(criteria().get_max_sphere_size().unit(), 4);
}

TEST_F(DesignPointPage, AirLimitsStoredInOtherUnitsShowInThePagesUnitsAndStayUnchanged)
{
    program().catalog = window_.air_catalog();
    select_everything();
    // 100 psi (the unit table takes 1 kPa as 0.145 psi), 1 in and 10 standard m³/min (353.1 scfm),
    // stored in metric units.
    criteria().set_air_criteria(UnitValue<PRESSURE>(1, 689.6551724), UnitValue<FLOW>(22, 10.0),
                                UnitValue<LENGTH>(3, 25.4));
    window_.show_list();
    const SheetData data = run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        const HWND page = d.page(sheet);
        // The page shows converted and rounded numbers, hence the tolerances: 689.6551724 x 0.145
        // = 100, and 25.4 mm is 1 in.
        EXPECT_NEAR(number_in(d.text(page, IDC_MAX_AIR_PRESSURE)), 100, 1e-4);
        EXPECT_NEAR(number_in(d.text(page, IDC_MAX_AIR_CONSUMPTION)), 353.147, 0.01);
        EXPECT_NEAR(number_in(d.text(page, IDC_MAX_SPHERE)), 1, 1e-6);
        d.press_ok(sheet);
        EXPECT_TRUE(d.no_message());
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data.outcome, OUTCOME_NOTHING);
    // The stored values must come back exactly and in their metric units. Writing the page's
    // numbers back would replace 689.6551724 in unit 1 by about 100 in unit 0.
    EXPECT_EQ(criteria().get_max_air_pressure().unit(), 1);
    EXPECT_EQ(criteria().get_max_air_pressure().value(), 689.6551724);
    EXPECT_EQ(criteria().get_max_air_consumption().unit(), 22);
    EXPECT_EQ(criteria().get_max_sphere_size().value(), 25.4);
}

TEST_F(DesignPointPage, ClearingTheStaticHeadIsAChangeRetypingItIsNot)
{
    program().catalog = window_.demo_catalog();
    select_everything();
    // Stored in the user's own unit, so the page shows 20 without a conversion.
    const int feet = program().units->GetUserUnit(HEAD);
    criteria().set_static_head(UnitValue<HEAD>(feet, 20));
    criteria().set_auto_system_curve(true);
    window_.show_list();

    SheetData data = run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        const HWND page = d.page(sheet);
        EXPECT_EQ(d.text(page, IDC_STATIC_HEAD), "20");
        EXPECT_EQ(d.text(page, IDC_STATIC_HEAD_UNIT), "ft");
        // Typing the same number again touches the field but not the value; the values are
        // compared, not the keystrokes.
        d.type(page, IDC_STATIC_HEAD, "20");
        d.press_ok(sheet);
        EXPECT_TRUE(d.no_message());
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data.outcome, OUTCOME_NOTHING);
    EXPECT_TRUE(criteria().get_auto_system_curve());

    data = run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        d.type(d.page(sheet), IDC_STATIC_HEAD, "");
        app_test::press_ok_through_question(d, sheet, IDOK);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data.outcome, OUTCOME_SEARCH);
    // Clearing the static head also switches the automatic system curve off, which the first run
    // had left on.
    EXPECT_FALSE(criteria().get_auto_system_curve());
    EXPECT_EQ(criteria().get_static_head().value(), 0);
}

TEST_F(DesignPointPage, SortColumnNSelectsItemNMinusOne)
{
    program().catalog = window_.demo_catalog();
    struct Case {
        int column;
        int item;
    };
    // 28 columns can be sorted by (grid columns 2 to 29); 0 sorts by the first.
    for (const Case c : {Case{1, 0}, Case{3, 2}, Case{28, 27}, Case{29, -1}, Case{40, -1}, Case{0, 0}}) {
        // The design point is not zero on purpose: without one the page would take the sort column
        // from the ini file and not from here. Column 28 is the last with an item, 27; 29 and 40
        // select nothing, which the box reports as -1.
        criteria().set_design_point_criteria(100, 50, 0, 0, c.column);
        run([&](modal_driver& d) {
            const HWND sheet = d.sheet();
            ASSERT_NE(sheet, nullptr);
            const HWND page = d.page(sheet);
            EXPECT_EQ(d.combo_items(page, IDC_SORT).size(), 28u);
            EXPECT_EQ(d.combo_selection(page, IDC_SORT), c.item) << c.column;
            // Cancelled, so the page stores no sort column of its own between the cases.
            d.press_cancel(sheet);
        });
    }
}

TEST_F(DesignPointPage, ASortTextWithoutATabGivesAnEmptySortList)
{
    // The language table with text 261 reduced to its leading field.
    std::ifstream in(std::string(VORTANO_PROGRAM_DIR) + "\\LANGUAGE_c.DAT", std::ios::binary);
    // Read in binary, so each line keeps its carriage return and loses only the line feed, which
    // is put back on output. The replacement for text 261 therefore ends in a carriage return as
    // well.
    std::ostringstream table;
    std::string line;
    while (std::getline(in, line)) table << (line.rfind("261\t", 0) == 0 ? std::string("261\tSort list by\r") : line) << "\n";
    const std::string path = window_.folder.file("LANGUAGE_c.DAT");
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // the table is loaded from it.
    std::ofstream(path, std::ios::binary) << table.str();
    ASSERT_TRUE(GetLanguage().LoadTableFrom(path));

    program().catalog = window_.demo_catalog();
    const SheetData data = run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        const HWND page = d.page(sheet);
        // The sort names are the fields after the first tab of text 261; with no tab there are
        // none. The page must still accept OK.
        EXPECT_TRUE(d.combo_items(page, IDC_SORT).empty());
        d.type(page, IDC_FLOW, "100");
        d.type(page, IDC_HEAD, "50");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data.outcome, OUTCOME_SEARCH);
    // With nothing selected the box stands at -1, and item + 1 gives column 0.
    EXPECT_EQ(criteria().get_sort_column(), 0);
}

namespace {

std::vector<DWORD_PTR> help_topics;
HWND WINAPI record_help(HWND, const char*, UINT command, DWORD_PTR data)
{
    // Other help commands are let through without a record, so the list holds topics only.
    if (command == HH_HELP_CONTEXT) help_topics.push_back(data);
    // A handle that is not null, as a help window that opened would give. It belongs to no window
    // and is good only for a test against null.
    return reinterpret_cast<HWND>(1);
}
// Stands in for the pause of the help system, so that the test does not wait.
void no_pause(unsigned) {}

} // namespace

TEST_F(DesignPointPage, HelpOpensTheTopicOfThePageShown)
{
    // Replaces the help calls for the whole process, so it is set before the first sheet opens and
    // reset before the checks.
    tdr::gui::detail::set_help_platform(record_help, no_pause);
    help_topics.clear();
    program().catalog = window_.demo_catalog();
    run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        d.click(sheet, IDHELP);
        // Page 1 is the second tab. The same Help button must now give the topic of that page.
        d.turn_to(sheet, 1);
        d.click(sheet, IDHELP);
        d.press_cancel(sheet);
    });
    program().catalog = window_.air_catalog();
    run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        d.click(sheet, IDHELP);
        d.press_cancel(sheet);
    });
    tdr::gui::detail::set_help_platform(nullptr, nullptr);
    // In order: the ordinary design point page, the second page of the same sheet, and the
    // air-operated page.
    EXPECT_EQ(help_topics, (std::vector<DWORD_PTR>{900, 825, 2903}));
}

TEST_F(DesignPointPage, OpenCatalogEndsTheSheetAndLeavesItsCommandsToTheMainWindow)
{
    program().catalog = window_.demo_catalog();
    SheetData data;
    // The sheet is run directly here and not through run(), so that the test itself reads the main
    // window's messages right after the sheet has returned.
    modal_driver driver([&](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        d.click(d.page(sheet), IDC_OPEN_CATALOG);
        EXPECT_TRUE(d.closed(sheet));
    });
    RunDesignPointSheet(program().main_window, data);
    // Taken from the queue before anything dispatches them.
    std::vector<WPARAM> posted;
    MSG message;
    // Takes only commands addressed to the main window, in the order they were posted. That order
    // matters: the catalog is chosen first, and the design point command then opens the sheet
    // again.
    while (PeekMessageA(&message, program().main_window, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        posted.push_back(message.wParam);
    // The script captures nothing that goes away earlier, but the sheet is open only while
    // RunDesignPointSheet runs, so the driver is joined after it.
    driver.join();
    EXPECT_EQ(posted, (std::vector<WPARAM>{IDM_CHOOSE_CATALOG, IDM_DESIGN_POINT}));
    EXPECT_EQ(data.outcome, OUTCOME_NOTHING);
}

TEST_F(DesignPointPage, UnitsOpenOverTheSheetAndCancelGivesBackWhatWasTyped)
{
    program().catalog = window_.demo_catalog();
    select_everything();
    const SheetData data = run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        const HWND page = d.page(sheet);
        d.type(page, IDC_FLOW, "68.14");
        d.type(page, IDC_HEAD, "31.5");
        d.press(page, IDC_UNITS);
        const auto units = d.wait_for_message();
        ASSERT_NE(units.window, nullptr);
        // The owner is the window a modal dialog disables while it is open; here that has to be
        // the sheet, not the main window below it.
        EXPECT_EQ(GetWindow(units.window, GW_OWNER), sheet);
        d.answer(units, IDCANCEL);
        // The units dialog must be gone before the sheet is looked at, or the next check could
        // pass merely because the sheet was still waiting.
        ASSERT_TRUE(d.closed(units.window));
        EXPECT_FALSE(d.closed(sheet, 500));
        // Compared as text, so that a conversion to other units and back, with its rounding, would
        // show.
        EXPECT_EQ(d.text(page, IDC_FLOW), "68.14");
        EXPECT_EQ(d.text(page, IDC_HEAD), "31.5");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(criteria().get_design_flow_value(), 68.14);
    EXPECT_EQ(criteria().get_design_head_value(), 31.5);
    EXPECT_EQ(data.outcome, OUTCOME_SEARCH);
}

// The total-head wizard started from the sheet closes a modified list: the question whether to
// save it and the Save box belong to the sheet, so that neither enables the main window.
TEST_F(DesignPointPage, TheWizardsSaveQuestionAndSaveBoxBelongToTheSheet)
{
    program().catalog = window_.demo_catalog();
    select_everything();
    window_.show_list();
    // Makes closing the list raise the question whether to save it.
    program().list_modified = true;
    const HWND main = program().main_window;
    // Declared outside the script because they are filled in while the windows exist and compared
    // after the sheet is gone.
    HWND sheet = nullptr, question_owner = nullptr, save_box_owner = nullptr;
    bool main_enabled = true;
    run([&](modal_driver& d) {
        sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        d.press(d.page(sheet), IDC_TOTAL_HEAD);
        const auto closing = d.wait_for_message();
        ASSERT_EQ(closing.text, text_of(474));
        // Three boxes follow one another: the notice that the list will be closed, the question
        // whether to save it, and the Save box. Each has to be answered before the next appears.
        d.answer(closing, IDOK);
        const auto question = d.wait_for_message();
        ASSERT_NE(question.window, nullptr) << "no question about the modified list";
        question_owner = GetWindow(question.window, GW_OWNER);
        d.answer(question, IDYES);
        const auto save = d.wait_for_message();
        ASSERT_NE(save.window, nullptr) << "no Save box";
        save_box_owner = GetWindow(save.window, GW_OWNER);
        d.answer(save, IDCANCEL);
        EXPECT_FALSE(d.closed(sheet, 300)) << "the wizard did not start and the sheet stays";
        // Read while the sheet is still open, when the main window has to be disabled. A box owned
        // by the main window would have enabled it again on closing.
        main_enabled = IsWindowEnabled(main) != FALSE;
        d.press_cancel(sheet);
    });
    EXPECT_EQ(question_owner, sheet);
    EXPECT_EQ(save_box_owner, sheet);
    EXPECT_FALSE(main_enabled);
    EXPECT_TRUE(program().list_modified) << "the unsaved list is kept";
    // Reset so that nothing after this test asks about a modified list.
    program().list_modified = false;
}

TEST_F(DesignPointPage, UnitsChangedOverTheSheetEndItAsCancelled)
{
    program().catalog = window_.demo_catalog();
    select_everything();
    const SheetData data = run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        d.type(d.page(sheet), IDC_FLOW, "68.14");
        d.press(d.page(sheet), IDC_UNITS);
        const auto units = d.wait_for_message();
        ASSERT_NE(units.window, nullptr);
        d.answer(units, IDOK);
        EXPECT_TRUE(d.closed(sheet));
    });
    // The flow typed before the units changed is given up together with the sheet, and no search
    // is asked for.
    EXPECT_EQ(data.outcome, OUTCOME_NOTHING);
    MSG message;
    // Unlike Open Catalog, this way out leaves no command for the main window, so the sheet does
    // not come back by itself.
    EXPECT_FALSE(PeekMessageA(&message, program().main_window, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
}

TEST_F(DesignPointPage, RangeChartsOpenOverTheSheetWithTheCatalogsTypes)
{
    program().catalog = window_.demo_catalog();
    run([](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        d.press(d.page(sheet), IDC_RANGE_CHARTS);
        const auto charts = d.wait_for_message();
        ASSERT_NE(charts.window, nullptr);
        char caption[64] = "";
        GetWindowTextA(charts.window, caption, sizeof caption);
        EXPECT_STREQ(caption, "Range Charts");
        EXPECT_EQ(GetWindow(charts.window, GW_OWNER), sheet);
        EXPECT_EQ(d.combo_items(charts.window, IDC_RANGE_TYPE),
                  (std::vector<std::string>{"Disc", "End Suction", "Inline", "Regenerative Turbine", "Split Case",
                                            "Variable Speed"}));
        // OK closes the charts only; the sheet below needs its own Cancel.
        d.answer(charts, IDOK);
        EXPECT_FALSE(d.closed(sheet, 300)) << "the sheet stays open under the charts";
        d.press_cancel(sheet);
    });
}

TEST_F(DesignPointPage, MultiplePumpCalculatorFillsTheDutyPerPump)
{
    program().catalog = window_.demo_catalog();
    struct Case {
        const char *count, *flow, *head;
        int position;
        bool confirm;
        const char *shown_flow, *shown_head;
    };
    // Parallel pumps share the flow, 300 / 3 = 100, and series pumps share the head, 100 / 4 = 25;
    // the other number is passed on whole. In the two cases with an empty field, 55 and 22 are the
    // page's own numbers and stay. The last case cancels the calculator and changes neither.
    const Case cases[] = {
        {"3", "300", "100", IDC_PARALLEL, true, "100", "100"},
        {"4", "300", "100", IDC_SERIES, true, "300", "25"},
        // A duty the calculator leaves at 0 keeps the field's own number.
        {"2", "", "80", IDC_PARALLEL, true, "55", "80"},
        {"2", "300", "", IDC_SERIES, true, "300", "22"},
        {"3", "300", "100", IDC_PARALLEL, false, "55", "22"},
    };
    run([&](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        const HWND page = d.page(sheet);
        for (const Case& c : cases) {
            // Set anew for each case, so that a result of the case before cannot pass for the
            // present one.
            d.type(page, IDC_FLOW, "55");
            d.type(page, IDC_HEAD, "22");
            d.press(page, IDC_MULTI_PUMP);
            const auto calculator = d.wait_for_message();
            ASSERT_NE(calculator.window, nullptr);
            EXPECT_EQ(GetWindow(calculator.window, GW_OWNER), sheet);
            d.type(calculator.window, IDC_PUMP_COUNT, c.count);
            d.type(calculator.window, IDC_SYSTEM_FLOW, c.flow);
            d.type(calculator.window, IDC_SYSTEM_HEAD, c.head);
            d.click(calculator.window, c.position);
            // The calculator confirms with a button id of its own, not with IDOK.
            d.click(calculator.window, c.confirm ? IDC_MULTI_PUMP_OK : IDCANCEL);
            // Gone, not only hidden: the page writes the duty once the calculator's loop is over.
            for (int i = 0; i < 500 && IsWindow(calculator.window); ++i) Sleep(20);
            ASSERT_FALSE(IsWindow(calculator.window));
            EXPECT_EQ(d.text(page, IDC_FLOW), c.shown_flow) << c.count << " " << c.flow << " " << c.head;
            EXPECT_EQ(d.text(page, IDC_HEAD), c.shown_head) << c.count << " " << c.flow << " " << c.head;
        }
        d.press_cancel(sheet);
    });
}

} // namespace design_point_page_test

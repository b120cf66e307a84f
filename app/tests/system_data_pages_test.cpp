// The Curve Corrections and Losses page and the Motor page of the System Data sheet, opened for
// real over the main window and driven as a user drives them.
#include "modal_driver.h"
#include "program.h"
#include "program_fixture.h"
#include "search_sheet.h"
#include "search_sheet_fixture.h"
#include "selection_list.h"
#include "system_data_ids.h"
#include "total_head_ids.h"

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/motors/motor_list.h>
#include <tdr/pumpcatalog/motors/motor_table.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace system_data_pages_test {

using app_test::criteria;
using app_test::modal_driver;
using app_test::text_of;

namespace {

constexpr int MOTOR_PAGE = 1;
constexpr int CORRECTIONS_PAGE = 2;

// Three standards and three enclosures; IEC has no open drip-proof list and JIS none at all.
std::shared_ptr<CMotorTable> small_motor_table()
{
    std::string text = "STANDARD\tNEMA\tIEC\tJIS\nENCLOSURE\tTEFC\tODP\tXP\nUS\tNEMA\tODP\nMetric\tIEC\tXP\n";
    for (const char* key : {"NEMA\tTEFC", "NEMA\tODP", "NEMA\tXP", "IEC\tTEFC", "IEC\tXP"})
        text += std::string("DATA\t") + key + "\nHP\tkW\tFL Speed\tSize\tEff - FL\tEff - 3/4L\tEff - 1/2L\tEff - 1/4L\n"
                                              "10\t7.5\t1800\t215T\t91\t91\t90\t86\n";
    auto table = std::make_shared<CMotorTable>();
    std::istringstream in(text);
    EXPECT_EQ(table->parse(in), 0);
    return table;
}

class SystemDataPages : public ::testing::Test {
protected:
    SystemDataPages()
    {
        program().catalog = window_.demo_catalog();
        program().catalog->set_motor_table(small_motor_table());
    }
    ~SystemDataPages() override { CloseListWindow(); }

    SheetData run(int page_index, const std::function<void(modal_driver&, HWND sheet, HWND page)>& script)
    {
        return window_.run_system_data_sheet(page_index, script);
    }

    app_test::ProgramWindow window_;
};

TEST_F(SystemDataPages, FourPagesOrTwoForAnAirOperatedCatalog)
{
    struct Case {
        std::shared_ptr<tdr::pump_catalog::CPumpCatalog> catalog;
        int pages;
    };
    for (const Case& c : {Case{window_.demo_catalog(), 4}, Case{window_.air_catalog(), 2}}) {
        program().catalog = c.catalog;
        window_.run_system_data_sheet(0, [&](modal_driver& d, HWND sheet, HWND) {
            EXPECT_EQ(TabCtrl_GetItemCount(PropSheet_GetTabControl(sheet)), c.pages);
            d.press_cancel(sheet);
        });
    }
}

TEST_F(SystemDataPages, Corrections)
{
    auto& stored = criteria().get_corrections();
    struct Case {
        const char* what;
        double head_factor;  // before the sheet
        const char* note;    // before the sheet
        std::function<void(modal_driver&, HWND)> edit;
        int outcome;
        double expected_head_factor;
        const char* expected_note;
        double expected_power;
    };
    const Case cases[] = {
        {"an emptied factor is 1", 0.9, "slurry", [](modal_driver& d, HWND p) { d.type(p, IDC_HEAD_FACTOR, ""); },
         OUTCOME_SEARCH, 1.0, "", 0},
        {"a note without corrections is not kept", 1, "",
         [](modal_driver& d, HWND p) { d.type(p, IDC_CORRECTION_NOTE, "seal"); }, OUTCOME_SEARCH, 1.0, "", 0},
        {"a new note under a head factor is a change", 0.95, "bronze",
         [](modal_driver& d, HWND p) { d.type(p, IDC_CORRECTION_NOTE, "bronze impeller"); }, OUTCOME_SEARCH, 0.95,
         "bronze impeller", 0},
        {"an added power keeps the note", 1, "",
         [](modal_driver& d, HWND p) {
             d.type(p, IDC_ADDED_POWER, "0.5");
             d.type(p, IDC_CORRECTION_NOTE, "double seal");
         },
         OUTCOME_SEARCH, 1.0, "double seal", 0.5},
        {"untouched", 0.95, "bronze", [](modal_driver&, HWND) {}, OUTCOME_FLUID_UNCHANGED, 0.95, "bronze", 0},
    };
    for (const Case& c : cases) {
        stored.reset();
        stored.head_factor = c.head_factor;
        stored.note = c.note;
        const SheetData data = run(CORRECTIONS_PAGE, [&](modal_driver& d, HWND sheet, HWND page) {
            EXPECT_EQ(d.text(page, IDC_ADDED_POWER_UNIT), "hp") << c.what;
            c.edit(d, page);
            if (std::string(c.what) == "untouched") d.screenshot(sheet, "corrections_page.png");
            d.press_ok(sheet);
            EXPECT_TRUE(d.closed(sheet)) << c.what;
        });
        EXPECT_EQ(data.outcome, c.outcome) << c.what;
        EXPECT_EQ(stored.head_factor, c.expected_head_factor) << c.what;
        EXPECT_EQ(stored.flo_factor, 1.0) << c.what;
        EXPECT_EQ(stored.note, c.expected_note) << c.what;
        EXPECT_EQ(stored.power_addend.value(), c.expected_power) << c.what;
        if (c.expected_power != 0) EXPECT_EQ(stored.power_addend.unit(), program().units->GetUserUnit(POWER)) << c.what;
    }
}

// A comma typed is the decimal point, key by key as the user types: added power of "1,5" once
// stored 15, and the next search listed pumps of 19.5 for a duty needing 4.5. A second separator
// of either kind goes again.
TEST_F(SystemDataPages, ACommaTypedIntoTheAddedPowerIsTheDecimalPoint)
{
    auto& stored = criteria().get_corrections();
    const struct {
        const char* keys;
        const char* shown;
        double power;
    } cases[] = {
        {"1,5", "1.5", 1.5}, {",5", "0.5", 0.5}, {"1,5,2", "1.52", 1.52}, {"1.5,2", "1.52", 1.52}, {"1,5.2", "1.52", 1.52},
    };
    for (const auto& c : cases) {
        stored.reset();
        run(CORRECTIONS_PAGE, [&](modal_driver& d, HWND sheet, HWND page) {
            d.keys(page, IDC_ADDED_POWER, c.keys);
            EXPECT_EQ(d.text(page, IDC_ADDED_POWER), c.shown) << c.keys;
            d.press_ok(sheet);
            EXPECT_TRUE(d.closed(sheet)) << c.keys;
        });
        EXPECT_EQ(stored.power_addend.value(), c.power) << c.keys;
    }
    stored.reset();
}

// A number the System Data sheet cannot hold (single precision ends near 3.4e38 and 1.2e-38) is
// named on OK with the user put on its field, and nothing is stored: a head factor of 1e39 once
// had every search find no pump.
TEST_F(SystemDataPages, NumbersTheFieldsCannotHoldAreRefusedAndNothingIsStored)
{
    constexpr int FLUID_PAGE = 0;
    auto& stored = criteria().get_corrections();
    stored.reset();
    const double npsha = criteria().get_npsh_available().get_npsha().value();
    struct Case {
        int page, field;
        const char* typed;
    };
    const Case cases[] = {
        {CORRECTIONS_PAGE, IDC_HEAD_FACTOR, "1e39"}, {CORRECTIONS_PAGE, IDC_FLOW_FACTOR, "1e-39"},
        {CORRECTIONS_PAGE, IDC_ADDED_POWER, "4e38"}, {FLUID_PAGE, IDC_NPSHA, "1e39"},
        {FLUID_PAGE, IDC_MARGIN_RATIO, "1e-39"},     {FLUID_PAGE, IDC_NPSHA, "1e-39"},
    };
    for (const Case& c : cases) {
        const SheetData data = run(c.page, [&](modal_driver& d, HWND sheet, HWND page) {
            d.type(page, c.field, c.typed);
            app_test::expect_ok_refuses_number(d, sheet, page, c.field, c.typed);
            d.press_cancel(sheet);
        });
        EXPECT_NE(data.outcome, OUTCOME_SEARCH) << c.typed;
        EXPECT_FALSE(stored.has_factors()) << c.typed;
        EXPECT_EQ(stored.power_addend.value(), 0) << c.typed;
        EXPECT_EQ(criteria().get_npsh_available().get_npsha().value(), npsha) << c.typed;
    }

    // Factors near the largest and smallest numbers single precision holds, in the fields' five
    // characters, are taken.
    run(CORRECTIONS_PAGE, [&](modal_driver& d, HWND sheet, HWND page) {
        d.type(page, IDC_HEAD_FACTOR, "3e38");
        d.type(page, IDC_FLOW_FACTOR, "2e-38");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(stored.head_factor, 3e38);
    EXPECT_EQ(stored.flo_factor, 2e-38);
    stored.reset();
}

TEST_F(SystemDataPages, MotorFromTheDefaultListAndTheStandardsEnclosures)
{
    criteria().set_catalog_list(nullptr);
    SheetData data = run(MOTOR_PAGE, [](modal_driver& d, HWND sheet, HWND page) {
        EXPECT_EQ(d.items(page, IDC_MOTOR_STANDARDS), (std::vector<std::string>{"NEMA", "IEC", "JIS"}));
        EXPECT_EQ(d.selected_items(page, IDC_MOTOR_STANDARDS), std::vector<std::string>{"NEMA"}) << "the US default";
        EXPECT_EQ(d.selected_items(page, IDC_MOTOR_ENCLOSURES), std::vector<std::string>{"ODP"});
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, IDC_MOTOR_NOTE)));
        d.screenshot(sheet, "motor_page.png");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data.outcome, OUTCOME_SEARCH) << "the first OK stores the default list";
    ASSERT_NE(criteria().get_catalog_list(), nullptr);
    EXPECT_EQ(criteria().get_catalog_list()->key(), std::make_pair(std::string("NEMA"), std::string("ODP")));

    data = run(MOTOR_PAGE, [](modal_driver& d, HWND sheet, HWND page) {
        SendDlgItemMessageA(page, IDC_MOTOR_STANDARDS, LB_SETCURSEL, 1, 0);
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_MOTOR_STANDARDS, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_MOTOR_STANDARDS)));
        EXPECT_EQ(d.items(page, IDC_MOTOR_ENCLOSURES), (std::vector<std::string>{"TEFC", "XP"}))
            << "the enclosures IEC has, in table order; ODP went with the selection";
        d.select(page, IDC_MOTOR_ENCLOSURES, 1, true);
        SendDlgItemMessageA(page, IDC_MOTOR_ENCLOSURES, LB_SETCURSEL, 1, 0);
        SendDlgItemMessageA(page, IDC_SIZING_DESIGN_CURVE, BM_CLICK, 0, 0);
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    ASSERT_NE(criteria().get_catalog_list(), nullptr);
    EXPECT_EQ(criteria().get_catalog_list()->key(), std::make_pair(std::string("IEC"), std::string("XP")));
    EXPECT_EQ(criteria().get_motor_sizing_method(), 2);
}

TEST_F(SystemDataPages, ManufacturersMotorsAndNoMotorTable)
{
    auto pump = program().catalog->pumps.front();
    pump->set_mfg_motor_list(std::make_shared<CMotorList>());
    criteria().set_catalog_list(nullptr);
    window_.show_list();
    SheetData data = run(MOTOR_PAGE, [](modal_driver& d, HWND sheet, HWND page) {
        EXPECT_EQ(d.selected_items(page, IDC_MOTOR_STANDARDS), std::vector<std::string>{text_of(454)});
        EXPECT_EQ(d.selected_items(page, IDC_MOTOR_ENCLOSURES), std::vector<std::string>{text_of(454)});
        app_test::press_ok_through_question(d, sheet, IDOK);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data.outcome, OUTCOME_SEARCH) << "OK on the manufacturer's entry is a change";
    EXPECT_EQ(criteria().get_catalog_list(), nullptr);
    pump->set_mfg_motor_list(nullptr);

    program().catalog->set_motor_table(nullptr);
    program().catalog->motor_msg = "Motors are chosen by the factory.";
    const int method = criteria().get_motor_sizing_method();
    data = run(MOTOR_PAGE, [](modal_driver& d, HWND sheet, HWND page) {
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(page, IDC_MOTOR_NOTE)));
        EXPECT_EQ(d.text(page, IDC_MOTOR_NOTE), "Motors are chosen by the factory.");
        EXPECT_TRUE(d.items(page, IDC_MOTOR_STANDARDS).empty());
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data.outcome, OUTCOME_FLUID_UNCHANGED) << "nothing stored";
    EXPECT_EQ(criteria().get_motor_sizing_method(), method);
}

} // namespace

} // namespace system_data_pages_test

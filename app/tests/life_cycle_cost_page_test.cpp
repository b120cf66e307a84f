// The Life Cycle Cost page in the cost sheet of a selected pump, over the program's cost model,
// with the worked cases of a present-value table.
#include "modal_driver.h"
#include "program.h"
#include "program_fixture.h"
#include "search_sheet.h"
#include "search_sheet_fixture.h"
#include "system_data_ids.h"
#include "waiting.h"

#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace life_cycle_cost_page_test {

using app_test::modal_driver;

namespace {

// The digits of a currency text, "---" as it is.
std::string amount(const std::string& shown)
{
    if (shown == "---") return shown;
    std::string digits;
    for (char c : shown)
        if ((c >= '0' && c <= '9') || c == '-') digits += c;
    return digits;
}

class LifeCycleCostPage : public ::testing::Test {
protected:
    LifeCycleCostPage()
    {
        program().catalog = window_.demo_catalog();
        *program().life_cycle_cost = CLifeCycleCost();
    }
    // Runs the cost sheet of the demo catalog's pump, turned to this page, while the script drives it.
    static void on_page(const std::function<void(modal_driver&, HWND sheet, HWND page)>& script)
    {
        modal_driver driver([&](modal_driver& d) {
            const HWND sheet = d.sheet();
            ASSERT_NE(sheet, nullptr);
            d.turn_to(sheet, 1);
            script(d, sheet, d.page(sheet));
        });
        SheetData data;
        RunCostSheet(program().main_window, data);
        driver.join();
    }
    app_test::ProgramWindow window_;
};

TEST_F(LifeCycleCostPage, PresentValuesOfTheWorkedCases)
{
    struct Case {
        const char* what;
        const char* term;
        const char* interest;
        const char* inflation;
        const char* one_time[3];  // initial investment, installation, decommissioning
        const char* maintenance;
        const char* annual;
        const char* one_time_total;
        const char* total;
    };
    // Net rate 3 %: 1000 a year for three years is 970.87 + 942.60 + 915.14; 300 after three
    // years is 274.54.
    const Case cases[] = {
        {"annual costs only", "3", "5", "2", {"", "", ""}, "1000", "2828", "0", "2828"},
        {"with one-time costs", "3", "5", "2", {"2000", "500", "300"}, "1000", "2828", "2774", "5602"},
        {"a term of 0", "0", "5", "2", {"2000", "500", "300"}, "1000", "0", "2800", "2800"},
        {"a net rate of -100 %", "3", "0", "100", {"2000", "500", "300"}, "1000", "---", "---", "---"},
        // A comma is the decimal point in a whole amount too: the installation is 1501, paid at
        // the start, 1001 more than above; read as 15005 it made the totals 14504 more.
        {"a comma in a whole amount", "3", "5", "2", {"2000", "1500,5", "300"}, "1000", "2828", "3775", "6603"},
    };
    for (const Case& c : cases) {
        *program().life_cycle_cost = CLifeCycleCost();
        on_page([&](modal_driver& d, HWND sheet, HWND page) {
            ASSERT_NE(GetDlgItem(page, IDC_TERM), nullptr) << "the Life Cycle Cost page follows the Energy Cost page";
            const std::pair<int, const char*> entries[] = {
                {IDC_TERM, c.term},           {IDC_INTEREST_RATE, c.interest},     {IDC_INFLATION_RATE, c.inflation},
                {IDC_INITIAL_INVESTMENT, c.one_time[0]}, {IDC_INSTALLATION, c.one_time[1]},
                {IDC_DECOMMISSIONING, c.one_time[2]},    {IDC_MAINTENANCE, c.maintenance}};
            for (const auto& entry : entries) {
                d.type(page, entry.first, "");
                d.keys(page, entry.first, entry.second);
                SendMessageA(page, WM_COMMAND, MAKEWPARAM(entry.first, EN_KILLFOCUS),
                             reinterpret_cast<LPARAM>(GetDlgItem(page, entry.first)));
            }
            EXPECT_EQ(amount(d.text(page, IDC_ANNUAL_COSTS_VALUE)), c.annual) << c.what;
            EXPECT_EQ(amount(d.text(page, IDC_ONE_TIME_COSTS)), c.one_time_total) << c.what;
            EXPECT_EQ(amount(d.text(page, IDC_TOTAL_COST)), c.total) << c.what;
            EXPECT_EQ(amount(d.text(page, IDC_ANNUAL_ENERGY_COST)), "0") << c.what << ": no load";
            if (std::string(c.what) == "with one-time costs") d.screenshot(sheet, "life_cycle_cost_page.png");
            d.press_ok(sheet);
            EXPECT_TRUE(d.closed(sheet));
        });
        EXPECT_EQ(program().life_cycle_cost->maintenance, 1000) << c.what;
        if (std::string(c.one_time[1]) == "1500,5") EXPECT_EQ(program().life_cycle_cost->installation, 1501);
    }
}

TEST_F(LifeCycleCostPage, ZeroInputsLeaveTheirFieldsAsTyped)
{
    program().life_cycle_cost->term_years = 10;
    on_page([](modal_driver& d, HWND sheet, HWND page) {
        EXPECT_EQ(d.text(page, IDC_TERM), "10");
        EXPECT_EQ(d.text(page, IDC_INTEREST_RATE), "") << "a 0 input is not written";
        d.type(page, IDC_OTHER_ANNUAL, "0");
        SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_OTHER_ANNUAL, EN_KILLFOCUS),
                     reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_OTHER_ANNUAL)));
        EXPECT_EQ(d.text(page, IDC_OTHER_ANNUAL), "0");
        d.press_cancel(sheet);
    });
}

// Single precision ends near 3.4e38 and 1.2e-38. A number beyond it is not taken into the costs
// (where 1e39 showed as a 21-digit amount); leaving the page names it and keeps the user on it.
TEST_F(LifeCycleCostPage, NumbersTheFieldsCannotHoldAreRefusedAndNothingIsTaken)
{
    const int fields[] = {IDC_TERM,          IDC_INTEREST_RATE, IDC_INFLATION_RATE, IDC_INITIAL_INVESTMENT,
                          IDC_INSTALLATION,  IDC_DECOMMISSIONING, IDC_OTHER_ONE_TIME, IDC_MAINTENANCE,
                          IDC_OPERATING_COST, IDC_DOWNTIME_COST, IDC_OTHER_ANNUAL};
    on_page([&](modal_driver& d, HWND sheet, HWND page) {
        for (const int field : fields) {
            for (const char* typed : {"1e39", "1e-39"}) {
                d.type(page, field, typed);
                SendMessageA(page, WM_COMMAND, MAKEWPARAM(field, EN_KILLFOCUS),
                             reinterpret_cast<LPARAM>(GetDlgItem(page, field)));
                EXPECT_EQ(amount(d.text(page, IDC_TOTAL_COST)), "0") << field << " " << typed;
                app_test::expect_ok_refuses_number(d, sheet, page, field, typed);
            }
            d.type(page, field, "");
        }
        // The largest number single precision holds is taken.
        d.type(page, IDC_MAINTENANCE, "3.4e38");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    const CLifeCycleCost& cost = *program().life_cycle_cost;
    for (const double input : {cost.term_years, cost.interest_rate, cost.inflation_rate, cost.initial_investment,
                               cost.installation, cost.decommissioning, cost.other_one_time, cost.operating,
                               cost.downtime, cost.other_annual})
        EXPECT_EQ(input, 0) << "nothing taken";
    EXPECT_EQ(cost.maintenance, 3.4e38);
}

// The amounts are kept whole: the decimals of "1500.50" are rounded, where the refused point once
// made the amount 150050.
TEST_F(LifeCycleCostPage, DecimalsOfAWholeAmountAreRoundedNeverMoreDigits)
{
    on_page([](modal_driver& d, HWND sheet, HWND page) {
        const std::pair<int, const char*> typed[] = {
            {IDC_INITIAL_INVESTMENT, "1500.50"}, {IDC_MAINTENANCE, "99.4"}, {IDC_DECOMMISSIONING, "-20.6"}};
        for (const auto& t : typed) {
            d.keys(page, t.first, t.second);
            EXPECT_EQ(d.text(page, t.first), t.second) << "the decimals stay decimals";
            SendMessageA(page, WM_COMMAND, MAKEWPARAM(t.first, EN_KILLFOCUS),
                         reinterpret_cast<LPARAM>(GetDlgItem(page, t.first)));
        }
        EXPECT_EQ(d.text(page, IDC_INITIAL_INVESTMENT), "1501");
        EXPECT_EQ(d.text(page, IDC_MAINTENANCE), "99");
        EXPECT_EQ(d.text(page, IDC_DECOMMISSIONING), "-21");
        // Term 0: the one-time cost is the plain sum 1501 - 21.
        EXPECT_EQ(amount(d.text(page, IDC_ONE_TIME_COSTS)), "1480");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(program().life_cycle_cost->initial_investment, 1501);
    EXPECT_EQ(program().life_cycle_cost->maintenance, 99);
    EXPECT_EQ(program().life_cycle_cost->decommissioning, -21);
}

// Two seconds after the last key the totals follow what is typed, while the field keeps its text
// under the caret; once it is left it shows the rounded amount. It was once rewritten while the
// user was still typing in it.
TEST_F(LifeCycleCostPage, AWholeAmountIsRewrittenOnlyOnceTheFieldIsLeft)
{
    on_page([](modal_driver& d, HWND sheet, HWND page) {
        const auto click_into = [&](int item) {
            const HWND field = GetDlgItem(page, item);
            SendMessageA(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
            SendMessageA(field, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
            return d.focus_awaiting(field) == field;
        };
        ASSERT_TRUE(click_into(IDC_INITIAL_INVESTMENT));
        d.keys(page, IDC_INITIAL_INVESTMENT, "1500.5");
        // Term 0: the one-time costs are the plain sum.
        EXPECT_TRUE(app_test::poll(6000, [&] { return amount(d.text(page, IDC_ONE_TIME_COSTS)) == "1501"; }))
            << d.text(page, IDC_ONE_TIME_COSTS);
        EXPECT_EQ(d.text(page, IDC_INITIAL_INVESTMENT), "1500.5");
        ASSERT_TRUE(click_into(IDC_MAINTENANCE));
        EXPECT_EQ(d.text(page, IDC_INITIAL_INVESTMENT), "1501");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(program().life_cycle_cost->initial_investment, 1501);
}

} // namespace

} // namespace life_cycle_cost_page_test

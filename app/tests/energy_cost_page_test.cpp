// The Energy Cost page in the cost sheet of a selected demonstration pump: loads typed into its
// grid as a user types them, the checks of the rows, the totals and what Apply stores.
#include "modal_driver.h"
#include "program.h"
#include "program_fixture.h"
#include "search_sheet.h"
#include "search_sheet_fixture.h"
#include "selection_list.h"
#include "system_data_ids.h"

#include <tdr/datatables/units.h>
#include <tdr/gui/grid.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/srcfactory.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/motors/motor.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/printing/data_sheet_printout.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/testing/pixels.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace energy_cost_page_test {

namespace grid = tdr::gui::grid;
using app_test::criteria;
using app_test::modal_driver;
using app_test::text_of;
using app_test::ui_thread;
using tdr::pump_catalog::CPump;

namespace {

constexpr int COL_FLOW = 1, COL_HOURS = 2, COL_PRICE = 3, COL_EFFICIENCY = 4, COL_SPEED = 5, COL_POWER = 6, COL_CURVE = 7;

std::string digits(const std::string& shown)
{
    std::string kept;
    for (char c : shown)
        if ((c >= '0' && c <= '9') || c == '-') kept += c;
    return kept;
}

CEnergyLoad make_load(double flow, double hours, double price)
{
    CEnergyLoad load;
    load.flow = flow;
    load.hours = hours;
    load.cost_per_kwh = price;
    return load;
}

// 50 ft static, 150 ft at 400 gpm (or steeper): the speed pump meets it below its full speed.
tdr::pump_catalog::calcs::resistance_curve system_curve(double head_at_400 = 150.0)
{
    return tdr::pump_catalog::catalog::make_src_curve(UnitValue<HEAD>(8, head_at_400), UnitValue<FLOW>(0, 400.0),
                                                      UnitValue<HEAD>(8, 300.0), UnitValue<HEAD>(8, 50.0), nullptr);
}

// The dark pixels of a text drawn in a font, unclipped.
int ink_of(HFONT font, const std::string& text)
{
    const tdr::testing::picture p = app_test::drawn_text(font, text);
    int ink = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) ink += app_test::dark(p.at(x, y));
    return ink;
}

class EnergyCostPage : public ::testing::Test {
protected:
    EnergyCostPage()
    {
        program().catalog = window_.demo_catalog();
        for (const auto& p : program().catalog->pumps)
            if (p->props.size == "VS-80") pump_ = p;
        options_.curve = std::make_shared<tdr::pump_catalog::calcs::SpeedCurveType>(3500u, UnitValue<LENGTH>(4, 9.0),
                                                                                   false, "");
        Motor motor(3500, 40, 30, "", 1.0, "NEMA", "TEFC", 91, 90, 88, 84, std::numeric_limits<double>::infinity());
        namespace motors = tdr::pump_catalog::motors;
        motor.set_motor_curve(motors::make_motor_curve(motors::rated_curve_power(40, 30), 91, 90, 88, 84));
        options_.motor_selector = std::make_shared<tdr::pump_catalog::motors::fixed_motor_selector_factory>(motor);
        criteria().set_static_head(UnitValue<HEAD>(8, 50.0));
        criteria().get_resistance_curves() = {system_curve(), system_curve(200.0)};
        *program().life_cycle_cost = CLifeCycleCost();
    }
    ~EnergyCostPage() override { criteria().get_resistance_curves().clear(); }

    // Two loads on the record's first system curve, attached as the graph window attaches its
    // selected pump.
    void attach(const std::shared_ptr<CPump>& pump)
    {
        CLifeCycleCost& cost = *program().life_cycle_cost;
        for (const CEnergyLoad& given : {make_load(300, 4000, 0.12), make_load(200, 2000, 0.1)}) {
            CEnergyLoad load(given);
            load.set_resistance_curve(&criteria().get_resistance_curves()[0]);
            cost.set_load(load, static_cast<int>(cost.get_load_count()));
        }
        cost.set_selection(pump, program().criteria, &options_);
        data_.pump = pump;
    }

    void run(const std::function<void(modal_driver&, HWND, HWND, HWND)>& script)
    {
        modal_driver driver([&](modal_driver& d) {
            const HWND sheet = d.sheet();
            ASSERT_NE(sheet, nullptr);
            const HWND page = d.page(sheet);
            ASSERT_NE(GetDlgItem(page, IDC_ENERGY_LOADS), nullptr) << "the Energy Cost page leads";
            script(d, sheet, page, GetDlgItem(page, IDC_ENERGY_LOADS));
        });
        RunCostSheet(program().main_window, data_);
        driver.join();
    }

    // A click on the cell, as the user moves to it: the page recalculates at once.
    void click(HWND g, int column, int row) const
    {
        ui_.run([&] { app_test::click_grid_cell(g, column, row); });
    }

    // Typed into the cell and ended with Enter.
    void type(HWND g, int column, int row, const std::string& text) const
    {
        ui_.run([&] { app_test::type_into_grid_cell(g, column, row, text); });
    }

    // The cell's text selected with F2 and deleted, and the cell ended with Enter.
    void clear(HWND g, int column, int row) const
    {
        click(g, column, row);
        ui_.run([&] {
            SendMessageA(g, WM_KEYDOWN, VK_F2, 0);
            const HWND editor = app_test::visible_grid_child(g, "Edit");
            ASSERT_NE(editor, nullptr);
            SendMessageA(editor, WM_CHAR, VK_BACK, 0);
            SendMessageA(editor, WM_KEYDOWN, VK_RETURN, 0);
        });
        ASSERT_EQ(cell(g, column, row), "");
    }

    void choose_curve(HWND g, int row, int item) const
    {
        click(g, COL_CURVE, row);
        ui_.run([&] {
            SendMessageA(g, WM_CHAR, ' ', 0);
            const HWND list = app_test::visible_grid_child(g, "ComboBox");
            ASSERT_NE(list, nullptr);
            SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
            SendMessageA(g, WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
            SendMessageA(list, WM_KEYDOWN, VK_RETURN, 0);
        });
    }

    std::string cell(HWND g, int column, int row) const
    {
        std::string text;
        ui_.run([&] { text = grid::cell_text(g, column, row); });
        return text;
    }

    // OK says the message and the sheet stays, with the user put on the cell in that column of
    // the row; what was typed into the row's typed_column stays as typed.
    void expect_ok_refused(const modal_driver& d, HWND sheet, HWND g, const std::string& message, int column, int row,
                           int typed_column, const std::string& typed) const
    {
        d.press_ok(sheet);
        const auto box = d.wait_for_message();
        EXPECT_EQ(box.text, message);
        d.answer(box, IDOK);
        EXPECT_FALSE(d.closed(sheet, 500));
        int active_column = 0, active_row = 0;
        ui_.run([&] { grid::active_cell(g, active_column, active_row); });
        EXPECT_EQ(active_column, column);
        EXPECT_EQ(active_row, row);
        EXPECT_EQ(cell(g, typed_column, row), typed) << "what was typed stays";
    }

    int curve_item(HWND g, int row) const
    {
        int item = -2;
        ui_.run([&] { item = grid::drop_down_selection(g, COL_CURVE, row); });
        return item;
    }

    static bool shown(HWND page, int item) { return IsWindowVisible(GetDlgItem(page, item)) != FALSE; }

    app_test::ProgramWindow window_;
    ui_thread ui_;
    std::shared_ptr<CPump> pump_;
    tdr::pump_catalog::configuration::options options_;
    SheetData data_;
};

TEST_F(EnergyCostPage, ShowsTheLoadsMotorAndTotalsOfTheSelection)
{
    ASSERT_NE(pump_, nullptr);
    attach(pump_);
    // The same loads on the model alone: the page must show what the model gives.
    CLifeCycleCost direct(*program().life_cycle_cost);
    const double kwh = direct.get_annual_kwh();
    const double cost = direct.get_annual_energy_cost();
    ASSERT_GT(kwh, 0);
    ASSERT_FALSE(direct.any_load_out_of_range());
    const std::string flow_unit = program().units->GetUserUnitLabel(FLOW);
    run([&](modal_driver& d, HWND sheet, HWND page, HWND g) {
        EXPECT_EQ(d.text(page, IDC_ENERGY_MOTOR), "40 hp  -  3500 rpm");
        EXPECT_EQ(cell(g, COL_FLOW, 0), text_of(339) + "\n" + flow_unit);
        EXPECT_EQ(cell(g, COL_POWER, 0), text_of(541) + "\nhp");
        EXPECT_EQ(cell(g, COL_FLOW, 1), "300");
        EXPECT_EQ(cell(g, COL_HOURS, 1), "4000");
        EXPECT_EQ(cell(g, COL_PRICE, 2), "0.1");
        EXPECT_EQ(cell(g, COL_SPEED, 1), "3500");
        EXPECT_NE(cell(g, COL_POWER, 1), "---");
        EXPECT_EQ(curve_item(g, 1), 0) << "the record's first curve";
        EXPECT_EQ(cell(g, COL_FLOW, 3), "");
        // The motor's efficiency at each load stands in for a typed one.
        const double efficiency = std::atof(cell(g, COL_EFFICIENCY, 1).c_str());
        EXPECT_GT(efficiency, 84);
        EXPECT_LE(efficiency, 91);
        EXPECT_EQ(digits(d.text(page, IDC_ANNUAL_KWH)), std::to_string(static_cast<long>(kwh)));
        EXPECT_EQ(digits(d.text(page, IDC_ANNUAL_ENERGY)), std::to_string(static_cast<long>(cost)));
        EXPECT_EQ(d.text(page, IDC_HOURS_REMAINING), "2760");
        EXPECT_FALSE(shown(page, IDC_VFD_NOTE));
        EXPECT_FALSE(shown(page, IDC_LOAD_OUT_OF_RANGE));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, IDC_VARIABLE_SPEED)));
        d.screenshot(sheet, "energy_cost_page.png");

        // On a drive the pump slows down to meet the system curve and takes less energy.
        d.click(page, IDC_VARIABLE_SPEED);
        EXPECT_TRUE(program().life_cycle_cost->is_variable_speed());
        for (int row : {1, 2}) {
            const double rpm = std::atof(cell(g, COL_SPEED, row).c_str());
            EXPECT_GT(rpm, 1000) << row;
            EXPECT_LT(rpm, 3500) << row;
        }
        EXPECT_FALSE(shown(page, IDC_LOAD_OUT_OF_RANGE));
        EXPECT_LT(std::stol(digits(d.text(page, IDC_ANNUAL_KWH))), static_cast<long>(kwh));
        d.press_cancel(sheet);
    });
}

TEST_F(EnergyCostPage, AnUntouchedLoadWithASystemCurveIsNoChange)
{
    attach(pump_);
    run([&](modal_driver& d, HWND sheet, HWND, HWND) {
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data_.outcome, OUTCOME_NOTHING);
    ASSERT_EQ(program().life_cycle_cost->get_load_count(), 2u);
    EXPECT_EQ(program().life_cycle_cost->get_load(0)->drive_efficiency, 0) << "the motor's efficiency is not typed";
}

TEST_F(EnergyCostPage, AppliedLoadsAreSortedByFlowAndKeepTheirCurves)
{
    attach(pump_);
    run([&](modal_driver& d, HWND sheet, HWND page, HWND g) {
        type(g, COL_FLOW, 3, "350");
        type(g, COL_HOURS, 3, "1000.9");
        EXPECT_EQ(d.text(page, IDC_HOURS_REMAINING), "1759.1") << "the hours the costs count";
        type(g, COL_PRICE, 3, "0.15");
        choose_curve(g, 2, 1);
        click(g, COL_FLOW, 1);
        // While the sheet is open the rows keep their order.
        const CLifeCycleCost& cost = *program().life_cycle_cost;
        ASSERT_EQ(cost.get_load_count(), 3u);
        EXPECT_EQ(program().life_cycle_cost->get_load(2)->flow, 350);
        EXPECT_EQ(cell(g, COL_HOURS, 3), "1000.9");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data_.outcome, OUTCOME_SEARCH);
    CLifeCycleCost& cost = *program().life_cycle_cost;
    ASSERT_EQ(cost.get_load_count(), 3u);
    const double flows[] = {350, 300, 200};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(cost.get_load(i)->flow, flows[i]) << i;
    // A new row takes the primary curve; the second load took the curve chosen for it.
    const auto& curves = criteria().get_resistance_curves();
    const std::size_t expected_curve[] = {0, 0, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(cost.get_load(i)->has_resistance_curve()) << i;
        EXPECT_TRUE(cost.get_load(i)->get_resistance_curve()->HasSamePoints(curves[expected_curve[i]])) << i;
    }
}

TEST_F(EnergyCostPage, IncompleteRowsAreRefusedAndEmptyRowsDropped)
{
    attach(pump_);
    struct Case {
        const char* what;
        int column, row;
        const char* text;
        int refused_column;  // where OK puts the user
    };
    const Case cases[] = {
        {"only hours", COL_HOURS, 4, "500", COL_FLOW},
        {"only a price", COL_PRICE, 4, "0.2", COL_FLOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run([&](modal_driver& d, HWND sheet, HWND page, HWND g) {
            type(g, c.column, c.row, c.text);
            // The radio buttons recalculate at once and say what is wrong.
            d.press(page, IDC_FIXED_SPEED);
            const auto box = d.wait_for_message();
            EXPECT_EQ(box.text, text_of(390));
            d.answer(box, IDOK);
            click(g, COL_FLOW, 5);
            // OK is refused, says so again and goes to the cell to mend.
            expect_ok_refused(d, sheet, g, text_of(390), c.refused_column, c.row, c.column, c.text);
            d.press_cancel(sheet);
        });
    }
    EXPECT_EQ(data_.outcome, OUTCOME_NOTHING);

    // Zeros in every field of the first row: the row is empty, the second load moves up.
    run([&](modal_driver& d, HWND sheet, HWND page, HWND g) {
        for (int column : {COL_FLOW, COL_HOURS, COL_PRICE}) type(g, column, 1, "0");
        click(g, COL_FLOW, 3);
        EXPECT_TRUE(d.no_message());
        EXPECT_EQ(cell(g, COL_FLOW, 1), "200");
        EXPECT_EQ(cell(g, COL_FLOW, 2), "");
        EXPECT_EQ(d.text(page, IDC_HOURS_REMAINING), "6760");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    EXPECT_EQ(data_.outcome, OUTCOME_SEARCH);
    ASSERT_EQ(program().life_cycle_cost->get_load_count(), 1u);
    EXPECT_EQ(program().life_cycle_cost->get_load(0)->flow, 200);
}

TEST_F(EnergyCostPage, MoreHoursThanTheYearKeepTheUserOnThePage)
{
    attach(pump_);
    run([&](modal_driver& d, HWND sheet, HWND page, HWND g) {
        type(g, COL_HOURS, 1, "8000");
        EXPECT_EQ(d.text(page, IDC_HOURS_REMAINING), "-1240");
        PostMessageA(sheet, PSM_SETCURSEL, 1, 0);
        const auto box = d.wait_for_message();
        EXPECT_EQ(box.text, text_of(653));
        d.answer(box, IDOK);
        EXPECT_EQ(d.page(sheet), page) << "the page stays";
        type(g, COL_HOURS, 1, "6000");
        d.turn_to(sheet, 1);
        EXPECT_TRUE(d.no_message());
        EXPECT_NE(d.page(sheet), page);
        d.press_cancel(sheet);
    });
}

// The hours remaining are the hours the costs and the selection file hold, fractions and
// exponents as read: 3760, 2000.25 and 3000.25 hours are half an hour more than a year (the page
// once counted them as 0 remaining, and the file it saved could not be opened again), "1e4" is
// 10,000 hours (once counted as 1).
TEST_F(EnergyCostPage, HoursRemainingCountTheHoursTheCostsUse)
{
    attach(pump_);
    struct Case {
        const char* hours[3];
        const char* remaining;
        bool accepted;
    };
    const Case cases[] = {
        {{"3760", "2000.25", "3000.25"}, "-0.5", false},
        {{"1e4", "100", "100"}, "-1440", false},
        {{"3759.5", "2000.25", "3000.25"}, "0", true},
        {{"0.1", "0.2", "8759.7"}, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours[0]);
        *program().life_cycle_cost = CLifeCycleCost();
        attach(pump_);
        run([&](modal_driver& d, HWND sheet, HWND page, HWND g) {
            type(g, COL_FLOW, 3, "250");
            type(g, COL_PRICE, 3, "0.1");
            for (int row = 1; row <= 3; ++row) type(g, COL_HOURS, row, c.hours[row - 1]);
            click(g, COL_FLOW, 4);
            EXPECT_EQ(d.text(page, IDC_HOURS_REMAINING), c.remaining);
            d.press_ok(sheet);
            if (c.accepted) {
                EXPECT_TRUE(d.closed(sheet));
                return;
            }
            const auto box = d.wait_for_message();
            EXPECT_EQ(box.text, text_of(653));
            d.answer(box, IDOK);
            EXPECT_FALSE(d.closed(sheet, 300));
            d.press_cancel(sheet);
        });
        if (!c.accepted) continue;
        // Stored by flow, largest first: rows of 300, 250 and 200 gpm.
        CLifeCycleCost& cost = *program().life_cycle_cost;
        ASSERT_EQ(cost.get_load_count(), 3u);
        const int row_of_load[] = {0, 2, 1};
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(cost.get_load(i)->hours, std::strtod(c.hours[row_of_load[i]], nullptr)) << i;
    }
}

// Each grid of the cost sheet that a timer rewrites, typed into at a user's pace: the timer,
// started by the cell finished last, fires while the next one is being typed and every row is
// complete. What is being typed stays, and counts once the cell is ended (the loads kept "0.1"
// of a price typed as "0.12").
TEST_F(EnergyCostPage, NoTimerEndsACellBeingTyped)
{
    struct Case {
        const char* what;
        int page;
        std::function<HWND(HWND page)> grid, timer_window;
        UINT_PTR timer;
        int column, row;
        const char *before, *after, *typed;
        std::function<void()> stored;  // the typed value reached the model
    };
    const auto loads = [](HWND page) { return GetDlgItem(page, IDC_ENERGY_LOADS); };
    const auto points = [](HWND page) { return GetDlgItem(page, IDC_CURVE_POINTS); };
    const Case cases[] = {
        {"operating loads", 0, loads, [](HWND page) { return page; }, 128, COL_PRICE, 3, "0.1", "2", "0.12",
         [] {
             // Stored by flow, largest first: rows of 300, 250 and 200 gpm.
             ASSERT_EQ(program().life_cycle_cost->get_load_count(), 3u);
             EXPECT_EQ(program().life_cycle_cost->get_load(1)->cost_per_kwh, 0.12);
         }},
        {"system curve points", 2,
         [=](HWND page) { return FindWindowExA(points(page), nullptr, grid::class_name, nullptr); }, points, 911, 2, 3,
         "9", "5", "95",
         [] {
             const auto curve = criteria().get_resistance_curves()[0].GetControlPoints();
             ASSERT_GE(curve.size(), 3u);
             EXPECT_EQ(curve[2].y, 95);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *program().life_cycle_cost = CLifeCycleCost();
        criteria().get_resistance_curves() = {system_curve(), system_curve(200.0)};
        attach(pump_);
        run([&](modal_driver& d, HWND sheet, HWND page, HWND loads_grid) {
            type(loads_grid, COL_FLOW, 3, "250");
            type(loads_grid, COL_HOURS, 3, "1000");
            type(loads_grid, COL_PRICE, 3, "0.1");
            if (c.page != 0) d.turn_to(sheet, c.page);
            const HWND shown = d.page(sheet);
            const HWND g = c.grid(shown);
            ASSERT_NE(g, nullptr);
            ui_.run([&] {
                if (c.page != 0) {
                    grid::set_active_cell(g, c.column, c.row);
                    SetFocus(g);
                }
                for (const char ch : std::string(c.before)) {
                    const HWND editor = app_test::visible_grid_child(g, "Edit");
                    SendMessageA(editor != nullptr ? editor : g, WM_CHAR, static_cast<WPARAM>(ch), 0);
                }
                const HWND editor = app_test::visible_grid_child(g, "Edit");
                ASSERT_NE(editor, nullptr);
                SendMessageA(c.timer_window(shown), WM_TIMER, c.timer, 0);
                ASSERT_TRUE(IsWindowVisible(editor)) << "the timer ended the edit";
                for (const char ch : std::string(c.after)) SendMessageA(editor, WM_CHAR, static_cast<WPARAM>(ch), 0);
                SendMessageA(editor, WM_KEYDOWN, VK_RETURN, 0);
            });
            EXPECT_EQ(cell(g, c.column, c.row), c.typed);
            // The next firing rewrites the rows from what they now hold.
            ui_.run([&] { SendMessageA(c.timer_window(shown), WM_TIMER, c.timer, 0); });
            EXPECT_EQ(cell(g, c.column, c.row), c.typed);
            d.press_ok(sheet);
            EXPECT_TRUE(d.closed(sheet));
        });
        c.stored();
    }
}

// A cell of a complete row cleared leaves a half row: the loads keep the row's old speed, power
// and energy until the row is complete or empty again, so the page shows no totals and no figures
// for that row, and neither leaving the page nor OK takes it (the rows' rule, message 390).
TEST_F(EnergyCostPage, AClearedCellMakesAHalfRowThatCountsNothing)
{
    attach(pump_);
    CLifeCycleCost first_load_only(*program().life_cycle_cost);
    first_load_only.set_load(make_load(0, 0, 0), 1);
    const std::string kwh_of_first = std::to_string(static_cast<long>(first_load_only.get_annual_kwh()));
    for (const int cleared : {COL_FLOW, COL_HOURS, COL_PRICE}) {
        SCOPED_TRACE(cleared);
        *program().life_cycle_cost = CLifeCycleCost();
        attach(pump_);
        run([&](modal_driver& d, HWND sheet, HWND page, HWND g) {
            const std::string speed_of_first = cell(g, COL_SPEED, 1);
            const std::string kept = cell(g, cleared == COL_FLOW ? COL_HOURS : COL_FLOW, 2);
            clear(g, cleared, 2);
            click(g, COL_FLOW, 4);
            EXPECT_TRUE(d.no_message()) << "the user is not stopped while moving on";
            EXPECT_EQ(d.text(page, IDC_ANNUAL_KWH), "---");
            EXPECT_EQ(d.text(page, IDC_ANNUAL_ENERGY), "---");
            EXPECT_EQ(cell(g, COL_SPEED, 2), "---");
            EXPECT_EQ(cell(g, COL_POWER, 2), "---");
            EXPECT_EQ(cell(g, COL_SPEED, 1), speed_of_first) << "a complete row keeps its figures";

            PostMessageA(sheet, PSM_SETCURSEL, 1, 0);
            const auto box = d.wait_for_message();
            EXPECT_EQ(box.text, text_of(390));
            d.answer(box, IDOK);
            EXPECT_EQ(d.page(sheet), page) << "the Life Cycle Cost page would count the old load";
            expect_ok_refused(d, sheet, g, text_of(390), COL_FLOW, 2, cleared == COL_FLOW ? COL_HOURS : COL_FLOW,
                              kept);

            // The rest of the row cleared too: an empty row, and the first load alone counts.
            for (int column : {COL_FLOW, COL_HOURS, COL_PRICE})
                if (!cell(g, column, 2).empty()) clear(g, column, 2);
            click(g, COL_FLOW, 4);
            EXPECT_EQ(digits(d.text(page, IDC_ANNUAL_KWH)), kwh_of_first);
            d.press_cancel(sheet);
        });
    }
}

// One power by every road, in every power unit: a pump whose power is 6.938 hp at every flow,
// 6.938 x 746 W = 5175.748 W by hand. The page and the data sheet's duty point read the model's
// horsepower of 746 W through the unit set's 745.7 W and showed 5.17 kW (5174 W) where the list
// showed 5.18 (5176).
TEST_F(EnergyCostPage, ThePageTheListAndTheDataSheetShowOnePower)
{
    const auto flat = pump_->clone();
    auto curves = flat->get_curves().clone();
    auto hydraulics = curves->get_hydraulics();
    for (auto& curve : hydraulics.Curves)
        for (auto& point : curve.points()) point.set_power(tdr::pump_catalog::power_quantity::from_value(5175.748));
    curves->set_hydraulics(hydraulics);
    flat->set_curves(curves);
    criteria().set_design_point_criteria(300, 150, 0, 0, 0);
    Units& units = *program().units;
    const int user_power = units.GetUserUnit(POWER);
    const struct {
        int unit;
        const char* shown;
    } cases[] = {{0, "5.18"}, {2, "5176"}, {1, "6.94"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        units.SetUserUnit(POWER, c.unit);
        *program().life_cycle_cost = CLifeCycleCost();
        attach(flat);
        std::string page_power;
        run([&](modal_driver& d, HWND sheet, HWND, HWND g) {
            page_power = cell(g, COL_POWER, 1);
            d.press_cancel(sheet);
        });
        const auto configured = flat->make_configured_pump(options_);
        std::istringstream row(SelectionList().FormatRow(flat, 1, configured));
        std::vector<std::string> fields;
        for (std::string field; std::getline(row, field, '\t');) fields.push_back(field);
        double flow = 0, head = 0, power = 0, npshr = 0, efficiency = 0;
        compute_duty_values(flat, program().criteria, configured, true, flow, head, power, npshr, efficiency);
        EXPECT_EQ(flow, 300);
        EXPECT_EQ(page_power, c.shown) << "the Energy Cost page";
        ASSERT_GT(fields.size(), 16u);
        EXPECT_EQ(fields[16], c.shown) << "the selection list";
        EXPECT_EQ(FormatNumberText(power), c.shown) << "the data sheet";
    }
    units.SetUserUnit(POWER, user_power);
}

// A comma typed for the decimal point is the point: "2000,25" hours were no number, left out of
// the hours remaining and refused on OK as a row against the rules.
TEST_F(EnergyCostPage, ACommaTypedIsTheDecimalPoint)
{
    attach(pump_);
    run([&](modal_driver& d, HWND sheet, HWND page, HWND g) {
        type(g, COL_FLOW, 3, "250");
        type(g, COL_PRICE, 3, "0,1");
        const char* hours[] = {"3759,5", "2000,25", "3000,25"};
        for (int row = 1; row <= 3; ++row) type(g, COL_HOURS, row, hours[row - 1]);
        click(g, COL_FLOW, 4);
        EXPECT_EQ(cell(g, COL_HOURS, 1), "3759.5");
        EXPECT_EQ(cell(g, COL_PRICE, 3), "0.1");
        // 8760 - 3759.5 - 2000.25 - 3000.25
        EXPECT_EQ(d.text(page, IDC_HOURS_REMAINING), "0");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    // Stored by flow, largest first: rows of 300, 250 and 200 gpm.
    CLifeCycleCost& cost = *program().life_cycle_cost;
    ASSERT_EQ(cost.get_load_count(), 3u);
    EXPECT_EQ(cost.get_load(0)->hours, 3759.5);
    EXPECT_EQ(cost.get_load(1)->hours, 3000.25);
    EXPECT_EQ(cost.get_load(1)->cost_per_kwh, 0.1);
    EXPECT_EQ(cost.get_load(2)->hours, 2000.25);
}

// A number no load can keep (single precision ends near 3.4e38 and 1.2e-38) is named, with the
// user put on its cell, and nothing of it reaches the loads.
TEST_F(EnergyCostPage, ANumberNoLoadCanKeepIsNamedAndNotTaken)
{
    attach(pump_);
    // Named as the cell is left, the cell keeping what it had and the user put on it; a negative
    // number, which no load takes, never becomes the positive one.
    const struct {
        int column, row;
        const char* text;
    } cases[] = {
        {COL_PRICE, 1, "1e39"}, {COL_FLOW, 2, "1e-39"}, {COL_HOURS, 1, "-1e39"}, {COL_PRICE, 2, "1e400"},
        {COL_FLOW, 2, "-5"},    {COL_FLOW, 4, "-5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        run([&](modal_driver& d, HWND sheet, HWND, HWND g) {
            const std::string before = cell(g, c.column, c.row);
            type(g, c.column, c.row, c.text);
            const auto box = d.wait_for_message();
            EXPECT_EQ(box.text, text_of(753) + " " + c.text);
            d.answer(box, IDOK);
            EXPECT_EQ(cell(g, c.column, c.row), before);
            int active_column = 0, active_row = 0;
            ui_.run([&] { grid::active_cell(g, active_column, active_row); });
            EXPECT_EQ(active_column, c.column);
            EXPECT_EQ(active_row, c.row);
            d.press_cancel(sheet);
        });
    }
    // The largest and smallest numbers a load keeps are taken.
    run([&](modal_driver& d, HWND sheet, HWND, HWND g) {
        type(g, COL_PRICE, 1, "3.4e38");
        type(g, COL_PRICE, 2, "1.2e-38");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    CLifeCycleCost& cost = *program().life_cycle_cost;
    ASSERT_EQ(cost.get_load_count(), 2u);
    EXPECT_EQ(cost.get_load(0)->cost_per_kwh, 3.4e38);
    EXPECT_EQ(cost.get_load(1)->cost_per_kwh, 1.2e-38);
}

TEST_F(EnergyCostPage, ALoadOutOfRangeShowsDashesBesideTheWarning)
{
    attach(pump_);
    run([&](modal_driver& d, HWND sheet, HWND page, HWND g) {
        ASSERT_NE(d.text(page, IDC_ANNUAL_KWH), "---");
        type(g, COL_FLOW, 2, "5000");
        click(g, COL_FLOW, 1);
        EXPECT_TRUE(shown(page, IDC_LOAD_OUT_OF_RANGE));
        EXPECT_EQ(cell(g, COL_SPEED, 2), "---");
        EXPECT_EQ(cell(g, COL_POWER, 2), "---");
        EXPECT_EQ(d.text(page, IDC_ANNUAL_KWH), "---") << "not 0";
        EXPECT_EQ(d.text(page, IDC_ANNUAL_ENERGY), "---");
        type(g, COL_FLOW, 2, "200");
        click(g, COL_FLOW, 1);
        EXPECT_FALSE(shown(page, IDC_LOAD_OUT_OF_RANGE));
        EXPECT_NE(d.text(page, IDC_ANNUAL_KWH), "---");
        d.press_cancel(sheet);
    });
}

TEST_F(EnergyCostPage, VariableSpeedNeedsCurvesAndAPumpThatChangesSpeed)
{
    // No system curve in the record.
    criteria().get_resistance_curves().clear();
    program().life_cycle_cost->set_variable_speed(true);
    program().life_cycle_cost->set_selection(pump_, program().criteria, &options_);
    data_.pump = pump_;
    run([&](modal_driver& d, HWND sheet, HWND page, HWND) {
        EXPECT_TRUE(shown(page, IDC_VFD_NOTE));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_VARIABLE_SPEED)));
        EXPECT_EQ(IsDlgButtonChecked(page, IDC_FIXED_SPEED), BST_CHECKED);
        d.press_cancel(sheet);
    });

    // A pump of one speed, with curves in the record.
    criteria().get_resistance_curves().assign(1, system_curve());
    std::shared_ptr<CPump> fixed;
    for (const auto& p : program().catalog->pumps)
        if (p->props.size == "3x4-10") fixed = p;
    ASSERT_NE(fixed, nullptr);
    ASSERT_EQ(fixed->get_min_speed().value(), fixed->get_max_speed().value());
    program().life_cycle_cost->set_variable_speed(true);
    program().life_cycle_cost->set_selection(fixed, program().criteria, &options_);
    data_.pump = fixed;
    run([&](modal_driver& d, HWND sheet, HWND page, HWND) {
        EXPECT_FALSE(shown(page, IDC_VFD_NOTE));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, IDC_VARIABLE_SPEED)));
        EXPECT_FALSE(program().life_cycle_cost->is_variable_speed());
        d.press_cancel(sheet);
    });
}

} // namespace

// The grid draws each header whole: every word of it shows, nothing cut or ended with dots, at
// the columns' own widths. Measured in ink: the dark pixels of the header cell against those of
// its words drawn one by one, unclipped.
TEST_F(EnergyCostPage, HeadersShowWholeAtTheirColumnWidths)
{
    ASSERT_NE(pump_, nullptr);
    attach(pump_);
    run([&](modal_driver& d, HWND sheet, HWND, HWND g) {
        ui_.run([&] {
            const HFONT font = reinterpret_cast<HFONT>(SendMessageA(g, WM_GETFONT, 0, 0));
            const tdr::testing::picture shown = tdr::testing::picture::of_window(g);
            const int widths[] = {60, 60, 68, 69, 50, 50, 120};
            int left = 0;
            for (int c = COL_FLOW; c <= COL_CURVE; ++c) {
                const int width = grid::column_width_in_pixels(g, c);
                EXPECT_EQ(width, widths[c - 1]) << c;
                const std::string header = grid::cell_text(g, c, grid::header);
                int words = 0;
                std::string word;
                for (char ch : header + " ") {
                    if (ch != ' ' && ch != '\n') {
                        word += ch;
                        continue;
                    }
                    if (!word.empty()) words += ink_of(font, word);
                    word.clear();
                }
                int cell = 0;
                for (int y = 0; y < grid::row_height(g, grid::header); ++y)
                    for (int x = left; x < left + width; ++x) cell += app_test::dark(shown.at(x, y));
                EXPECT_EQ(cell, words) << "column " << c << ": \"" << header << "\"";
                left += width;
            }
        });
        d.screenshot(sheet, "energy_cost_headers.png");
        d.press_cancel(sheet);
    });
}

} // namespace energy_cost_page_test

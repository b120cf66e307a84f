// The multiple-pump calculator, run as the design-point page runs it and driven with the user's
// keys and clicks.
#include "dialog_fixture.h"
#include "multi_pump_dialog.h"
#include "program.h"
#include "tools_dialog_ids.h"

#include "search_sheet_fixture.h"
#include "toolkit_support.h"

#include <tdr/utility/testing/answered_boxes.h>

#include <tdr/datatables/units.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace multi_pump_dialog_test {

using namespace app_test;
using toolkit_test::click;
using toolkit_test::ui_steps;

namespace {

class MultiplePumps : public ProgramInProcess {
protected:
    // Runs the calculator over the main window with the work done on it; true when it was
    // confirmed.
    bool run(const std::function<void(HWND)>& work)
    {
        ui_steps steps({on_dialog("Multiple Pump Calculator", work)});
        const bool accepted = tdr::gui::DialogWrapper::run_modal(calculator, program().instance, program().main_window);
        EXPECT_FALSE(steps.timed_out());
        EXPECT_TRUE(steps.finished());
        return accepted;
    }

    // Count, flow and head typed, the position clicked, then OK.
    bool calculate(const std::string& count, const std::string& flow, const std::string& head, int position)
    {
        return run([&](HWND dialog) {
            type_into(GetDlgItem(dialog, IDC_PUMP_COUNT), count);
            type_into(GetDlgItem(dialog, IDC_SYSTEM_FLOW), flow);
            type_into(GetDlgItem(dialog, IDC_SYSTEM_HEAD), head);
            click(dialog, position);
            ASSERT_TRUE(is_enabled(dialog, IDC_MULTI_PUMP_OK));
            click(dialog, IDC_MULTI_PUMP_OK);
        });
    }

    std::shared_ptr<MultiCalcDialog> calculator = std::make_shared<MultiCalcDialog>();
};

} // namespace

TEST_F(MultiplePumps, DividesTheFlowInParallelAndTheHeadInSeries)
{
    const struct {
        const char *count, *flow, *head;
        int position;
        double pump_flow, pump_head;
    } cases[] = {
        {"3", "300", "100", IDC_PARALLEL, 100, 100},
        {"3", "300", "100", IDC_SERIES, 300, 33.3},
        // Rounded as shown: one decimal below 100, three below 1.
        {"7", "", "100", IDC_SERIES, 0, 14.3},
        {"7", "", "5", IDC_SERIES, 0, 0.714},
        // Only the head: the pump flow is 0, which the caller leaves alone.
        {"2", "", "80", IDC_PARALLEL, 0, 80},
    };
    for (const auto& c : cases) {
        calculator = std::make_shared<MultiCalcDialog>();
        ASSERT_TRUE(calculate(c.count, c.flow, c.head, c.position)) << c.count << " " << c.head;
        EXPECT_DOUBLE_EQ(calculator->pump_flow().value(), c.pump_flow) << c.count << " " << c.head;
        EXPECT_DOUBLE_EQ(calculator->pump_head().value(), c.pump_head) << c.count << " " << c.head;
        EXPECT_DOUBLE_EQ(calculator->system_head().value(), std::atof(c.head));
        EXPECT_DOUBLE_EQ(calculator->system_flow().value(), std::atof(c.flow));
        // In the user's units: US gallons per minute and feet.
        EXPECT_EQ(calculator->pump_flow().unit(), 0);
        EXPECT_EQ(calculator->pump_head().unit(), 8);
    }
}

TEST_F(MultiplePumps, ShowsAndTakesTheUsersUnits)
{
    program().units->SetUnitSystem(METRIC_UNITS, true);
    program().units->SetUserUnit(FLOW, 12);
    ASSERT_TRUE(run([&](HWND dialog) {
        EXPECT_EQ(toolkit_test::item_text(dialog, IDC_FLOW_UNIT_LABEL), "l/s");
        EXPECT_EQ(toolkit_test::item_text(dialog, IDC_HEAD_UNIT_LABEL), "m");
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PARALLEL), BST_CHECKED);
        type_into(GetDlgItem(dialog, IDC_PUMP_COUNT), "4");
        type_into(GetDlgItem(dialog, IDC_SYSTEM_FLOW), "50");
        type_into(GetDlgItem(dialog, IDC_SYSTEM_HEAD), "30");
        EXPECT_TRUE(toolkit_test::save_screenshot(dialog, toolkit_test::output_path("multi_pump_dialog.png")));
        click(dialog, IDC_MULTI_PUMP_OK);
    }));
    EXPECT_EQ(calculator->pump_flow().unit(), 12);
    EXPECT_EQ(calculator->pump_head().unit(), 9);
    EXPECT_DOUBLE_EQ(calculator->pump_flow().value(), 12.5);
    EXPECT_DOUBLE_EQ(calculator->pump_head().value(), 30);
}

TEST_F(MultiplePumps, OkWaitsForAPumpCountAboveZeroAndCancelConfirmsNothing)
{
    const bool accepted = run([&](HWND dialog) {
        const HWND count = GetDlgItem(dialog, IDC_PUMP_COUNT);
        EXPECT_FALSE(is_enabled(dialog, IDC_MULTI_PUMP_OK));
        type_into(count, "0");
        EXPECT_FALSE(is_enabled(dialog, IDC_MULTI_PUMP_OK));
        clear_field(count);
        type_into(count, "2");
        EXPECT_TRUE(is_enabled(dialog, IDC_MULTI_PUMP_OK));
        clear_field(count);
        EXPECT_FALSE(is_enabled(dialog, IDC_MULTI_PUMP_OK));
        // Letters do not reach a numbers-only field.
        type_into(count, "x");
        EXPECT_EQ(toolkit_test::item_text(dialog, IDC_PUMP_COUNT), "");
        type_into(count, "12345");
        EXPECT_EQ(toolkit_test::item_text(dialog, IDC_PUMP_COUNT), "123");
        type_into(GetDlgItem(dialog, IDC_SYSTEM_FLOW), "300");
        click(dialog, IDCANCEL);
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(calculator->pump_flow().value(), 0);
}

// OK follows the count as the calculation reads it, rounded: a pasted "0.6" is one pump, where OK
// once stayed greyed by the count cut to 0.
TEST_F(MultiplePumps, OkFollowsThePumpCountAsItIsRounded)
{
    const struct {
        const char* pasted;
        bool ok;
        double pump_flow;  // of 300 in parallel
    } cases[] = {{"0.6", true, 300}, {"0.4", false, 0}, {"1.5", true, 150}, {"2.4", true, 150}};
    for (const auto& c : cases) {
        calculator = std::make_shared<MultiCalcDialog>();
        bool enabled = false;
        const bool accepted = run([&](HWND dialog) {
            const HWND count = GetDlgItem(dialog, IDC_PUMP_COUNT);
            // Ctrl+V: the field takes digits only from the keyboard, a paste as it comes.
            SendMessageA(count, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(c.pasted));
            SendMessageA(count, WM_KEYUP, 'V', static_cast<LPARAM>(0xC0000001u));
            type_into(GetDlgItem(dialog, IDC_SYSTEM_FLOW), "300");
            enabled = is_enabled(dialog, IDC_MULTI_PUMP_OK);
            click(dialog, enabled ? IDC_MULTI_PUMP_OK : IDCANCEL);
        });
        EXPECT_EQ(enabled, c.ok) << c.pasted;
        EXPECT_EQ(accepted, c.ok) << c.pasted;
        EXPECT_DOUBLE_EQ(calculator->pump_flow().value(), c.pump_flow) << c.pasted;
    }
}

// A system flow or head the design point could not hold (single precision ends near 3.4e38 and
// 1.2e-38) is named on OK and the calculator stays open with nothing confirmed.
TEST_F(MultiplePumps, AFlowOrHeadTheFieldsCannotHoldIsNamedAndNothingConfirmed)
{
    for (const auto& c : {std::make_pair(IDC_SYSTEM_FLOW, "1e39"), std::make_pair(IDC_SYSTEM_HEAD, "1e-39")}) {
        calculator = std::make_shared<MultiCalcDialog>();
        tdr::testing::answered_boxes boxes(program().title);
        bool open_after = false;
        const bool accepted = run([&](HWND dialog) {
            type_into(GetDlgItem(dialog, IDC_PUMP_COUNT), "2");
            type_into(GetDlgItem(dialog, IDC_SYSTEM_FLOW), "300");
            type_into(GetDlgItem(dialog, IDC_SYSTEM_HEAD), "60");
            clear_field(GetDlgItem(dialog, c.first));
            type_into(GetDlgItem(dialog, c.first), c.second);
            click(dialog, IDC_MULTI_PUMP_OK);
            open_after = IsWindowVisible(dialog) != FALSE;
            click(dialog, IDCANCEL);
        });
        EXPECT_FALSE(accepted) << c.second;
        EXPECT_TRUE(open_after) << c.second;
        EXPECT_EQ(tdr::testing::answered_boxes::texts(), std::vector<std::string>{text_of(753) + " " + c.second});
        EXPECT_EQ(calculator->pump_flow().value(), 0) << c.second;
    }
}

} // namespace multi_pump_dialog_test

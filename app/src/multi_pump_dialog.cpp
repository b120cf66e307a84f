#include "multi_pump_dialog.h"

#include "program.h"
#include "tools_dialog_ids.h"

#include <tdr/datatables/units.h>
#include <tdr/gui/controls.h>
#include <tdr/gui/dialog_helpers.h>
#include <tdr/utility/numbers.h>

#include <cstdlib>
#include <string>

MultiCalcDialog::MultiCalcDialog()
    : Dialog(IDD_MULTI_PUMP),
      ok_(std::make_shared<tdr::gui::Button>(IDC_MULTI_PUMP_OK)),
      parallel_(std::make_shared<tdr::gui::RadioButton>(IDC_PARALLEL)),
      series_(std::make_shared<tdr::gui::RadioButton>(IDC_SERIES)),
      position_(std::make_shared<tdr::gui::RadioButtonGroup>()),
      flow_unit_(std::make_shared<tdr::gui::StaticControl>(IDC_FLOW_UNIT_LABEL)),
      head_unit_(std::make_shared<tdr::gui::StaticControl>(IDC_HEAD_UNIT_LABEL)),
      pump_count_(std::make_shared<tdr::gui::EditControl>(IDC_PUMP_COUNT))
{
    connect_default_buttons();
    position_->add(parallel_, true);
    position_->add(series_);
    position_->add_to(*this);
    pump_count_->connect_changed([this](tdr::gui::EditControl&) { update_ok(); });
    // Each of the three numbers is typed under the number rule, as every number field is.
    add_handler(
        [](UINT message, WPARAM wparam, LPARAM) {
            const int item = LOWORD(wparam);
            return message == WM_COMMAND && HIWORD(wparam) == EN_CHANGE &&
                   (item == IDC_PUMP_COUNT || item == IDC_SYSTEM_FLOW || item == IDC_SYSTEM_HEAD);
        },
        [this](UINT, WPARAM wparam, LPARAM) -> INT_PTR {
            const int item = LOWORD(wparam);
            ValidateNumericEdit(get_hwnd(), item, item != IDC_PUMP_COUNT, false, false);
            if (item == IDC_PUMP_COUNT) update_ok();
            return TRUE;
        });
    add_control(flow_unit_);
    add_control(head_unit_);
    add_control(pump_count_);
    add_control(ok_);
    ok_->connect_clicked([this](tdr::gui::Button&) {
        if (!calculate()) return;
        set_accepted();
        cancel();
    });
}

MultiCalcDialog::~MultiCalcDialog() = default;

void MultiCalcDialog::on_init()
{
    const HWND window = get_hwnd();
    const Units& units = *program().units;
    flow_unit_->set_text(units.GetUserUnitLabel(FLOW));
    head_unit_->set_text(units.GetUserUnitLabel(HEAD));
    pump_flow_.set_unit(units.GetUserUnit(FLOW));
    system_flow_.set_unit(units.GetUserUnit(FLOW));
    pump_head_.set_unit(units.GetUserUnit(HEAD));
    system_head_.set_unit(units.GetUserUnit(HEAD));
    LimitDlgItemText(window, IDC_PUMP_COUNT, 3);
    LimitDlgItemText(window, IDC_SYSTEM_HEAD, 6);
    LimitDlgItemText(window, IDC_SYSTEM_FLOW, 6);
}

void MultiCalcDialog::update_ok()
{
    // The count as the calculation reads it, rounded: "0.6" is one pump, "0.4" none.
    const bool usable = GetDlgItemWhole(get_hwnd(), IDC_PUMP_COUNT) != 0;
    if (usable)
        ok_->enable();
    else
        ok_->disable();
}

bool MultiCalcDialog::calculate()
{
    const HWND window = get_hwnd();
    // A flow or head the design point could not hold stays with the user, named.
    if (!DlgItemNumbersFit(window, {IDC_PUMP_COUNT, IDC_SYSTEM_FLOW, IDC_SYSTEM_HEAD}, program().title.c_str()))
        return false;
    if (!ValidateNumericEdit(window, IDC_PUMP_COUNT, false, false, false)) return true;
    const int count = static_cast<int>(GetDlgItemWhole(window, IDC_PUMP_COUNT));
    const auto read = [window](int id) {
        return ValidateNumericEdit(window, id, true, false, false) ? GetDlgItemDouble(window, id) : 0.0;
    };
    const double flow = read(IDC_SYSTEM_FLOW);
    const double head = read(IDC_SYSTEM_HEAD);
    system_flow_.set_value(flow);
    system_head_.set_value(head);
    const bool parallel = position_->selected() == parallel_;
    char shown[32];
    pump_flow_.set_value(FormatNumber(parallel ? flow / count : flow, shown));
    pump_head_.set_value(FormatNumber(parallel ? head : head / count, shown));
    return true;
}

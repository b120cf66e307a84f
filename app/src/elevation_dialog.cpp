#include "elevation_dialog.h"

#include "program.h"
#include "tools_dialog_ids.h"

#include <tdr/datatables/unitvalue.h>
#include <tdr/gui/controls.h>
#include <tdr/gui/dialog_helpers.h>
#include <tdr/gui/language.h>
#include <tdr/utility/numbers.h>

#include <cmath>
#include <string>

namespace {

constexpr int METERS = 0;
constexpr int FEET = 5;

} // namespace

Atmospheric_Pressure_From_Elevation_Dialog::Atmospheric_Pressure_From_Elevation_Dialog(
    int left, int top, int pressure_unit, int length_unit, HWND target_dialog, int target_item)
    : Dialog(IDD_ELEVATION),
      left_(left),
      top_(top),
      pressure_unit_(pressure_unit),
      // in, ft, yd and mi
      elevation_unit_(length_unit >= 4 && length_unit <= 7 ? FEET : METERS),
      unit_label_(std::make_shared<tdr::gui::StaticControl>(IDC_ELEVATION_UNIT)),
      elevation_(std::make_shared<tdr::gui::EditControl>(IDC_ELEVATION)),
      target_item_(target_item),
      target_dialog_(target_dialog)
{
    add_control(unit_label_);
    add_control(elevation_);
    elevation_->connect_changed([this](tdr::gui::EditControl&) { calculate(); });
    // Every change, a paste by the mouse too, meets the number rule, as in every number field.
    add_handler([](UINT message, WPARAM wparam,
                   LPARAM) { return message == WM_COMMAND && wparam == MAKEWPARAM(IDC_ELEVATION, EN_CHANGE); },
                [this](UINT, WPARAM, LPARAM) -> INT_PTR {
                    ValidateNumericEdit(get_hwnd(), IDC_ELEVATION, true, true, true);
                    return TRUE;
                });
    // No cancel handler: Escape leaves the calculator open, only OK closes it.
    connect_ok([this](Dialog&) {
        // An elevation the field cannot hold is named as the other fields name theirs, and the
        // calculator stays open on it.
        if (!DlgItemNumbersFit(get_hwnd(), {IDC_ELEVATION}, program().title.c_str())) return;
        calculate();
        set_accepted();
        cancel();
    });
}

Atmospheric_Pressure_From_Elevation_Dialog::~Atmospheric_Pressure_From_Elevation_Dialog() = default;

void Atmospheric_Pressure_From_Elevation_Dialog::on_init()
{
    const HWND window = get_hwnd();
    unit_label_->set_text(elevation_unit_ == FEET ? "feet" : "meters");
    SetWindowPos(window, nullptr, left_, top_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, TRUE);
    LimitDlgItemText(window, IDC_ELEVATION, 11);
}

void Atmospheric_Pressure_From_Elevation_Dialog::calculate()
{
    const HWND window = get_hwnd();
    if (!ValidateNumericEdit(window, IDC_ELEVATION, true, true, true)) return;
    const UnitValue<LENGTH> elevation(elevation_unit_, GetDlgItemDouble(window, IDC_ELEVATION));
    // An elevation the field cannot hold (1e-39 reads as sea level) gives no pressure, as one
    // beyond the formula's range gives none.
    const UnitValue<PRESSURE> pressure = DlgItemNumberFits(window, IDC_ELEVATION)
                                             ? AtmosphericPressureFromElevation(elevation)
                                             : UnitValue<PRESSURE>(0, std::nan(""));
    if (std::isnan(pressure.value())) {
        SetDlgItemTextA(target_dialog_, target_item_, "");
        return;
    }
    std::string text;
    FormatAxisNumber(text, pressure.value_in(pressure_unit_));
    SetDlgItemTextA(target_dialog_, target_item_, GetLanguage().LocalizeDecimal(text).c_str());
}

#include "units_dialog.h"

#include "elevation_dialog.h"
#include "program.h"
#include "resource.h"
#include "selection_list.h"
#include "tools_dialog_ids.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/controls.h>
#include <tdr/gui/dialog_helpers.h>
#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/equations.h>
#include <tdr/pumpcatalog/headcalculator.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/ini_file.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/text_utils.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int CUSTOM_FLOW = 41;
constexpr int SPECIFIC_GRAVITY = 2;
constexpr int CUSTOM_FLOW_TEXT = 512;
constexpr int STANDARD_FLUID_TEXT = 703;

// The units offered in each system, in list order.
struct unit_choices {
    std::vector<int> temperature, pressure, head, flow;
};
const unit_choices us_choices = {{0, 1}, {0}, {8, 0}, {0, 1, 4, 23, 2}};
const unit_choices metric_choices = {{2, 3}, {1, 2}, {9, 1, 2}, {9, 10, 24, 11, 12}};

HWND item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

void enable(HWND dialog, int id, bool on) { EnableWindow(item(dialog, id), on ? TRUE : FALSE); }

bool enabled(HWND dialog, int id) { return IsWindowEnabled(item(dialog, id)) != FALSE; }

void add_unit(HWND list, const char* text, int unit)
{
    const LRESULT index = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
    if (index >= 0) SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(index), unit);
}

void fill_list(HWND list, int unit_type, const std::vector<int>& units)
{
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (int unit : units) add_unit(list, Units::GetUnitLabel(unit_type, unit), unit);
}

// The unit of the list's current item; -1 without one.
int selected_unit(HWND list)
{
    const LRESULT index = SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return -1;
    return static_cast<int>(SendMessageA(list, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void select_label(HWND list, const char* label)
{
    if (label == nullptr) return;
    const LRESULT index = SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(label));
    if (index != CB_ERR) SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::string text_of(HWND dialog, int id)
{
    const HWND control = item(dialog, id);
    std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    return text.data();
}

std::string label_of(int unit_type, int unit)
{
    const char* label = Units::GetUnitLabel(unit_type, unit);
    return label != nullptr ? label : "";
}

std::string integer_text(int value) { return std::to_string(value); }

// Data that the units of flow and head, or of the whole system, would leave inconsistent.
struct locks {
    bool system = false;
    bool flow = false;
    bool results = false;
};

// Why choices are greyed: the list's pumps lock everything; otherwise each lock its own reason.
std::string lock_note(const locks& locked)
{
    const CLanguage& language = GetLanguage();
    if (locked.results) return language.GetStdString(750);
    std::string note;
    if (locked.system) note = language.GetStdString(751);
    if (locked.flow) note += (note.empty() ? "" : " ") + language.GetStdString(752);
    return note;
}

locks current_locks()
{
    ProgramState& state = program();
    const bool results = SelectionList().GetCount() > 0;
    CPumpSelection* criteria = state.criteria.get();
    const bool npsh = criteria != nullptr && criteria->get_npsh_available().get_npsha().value() != 0;
    const bool standard_fluid = state.fluid && tdr::pump_catalog::is_standard_water(*state.fluid);
    const bool design_flow = criteria != nullptr && criteria->get_design_flow_value() != 0;
    const bool system_curves = criteria != nullptr && !criteria->get_resistance_curves().empty();
    const bool loads = state.life_cycle_cost && state.life_cycle_cost->get_load_count() > 0;
    return {results || npsh || !standard_fluid, results || design_flow || system_curves || loads, results};
}

} // namespace

UnitsDialog::UnitsDialog() : Dialog(IDD_UNITS), head_list_(std::make_shared<tdr::gui::ComboBox>(IDC_HEAD_UNIT))
{
    add_control(head_list_);
    connect_default_buttons();
}

UnitsDialog::~UnitsDialog() = default;

void UnitsDialog::on_init()
{
    const HWND window = get_hwnd();
    const ProgramState& state = program();
    const Units& units = *state.units;
    CenterWindow(window, GetParent(window));
    LimitDlgItemText(window, IDC_ATMOSPHERE, 6);
    LimitDlgItemText(window, IDC_CUSTOM_NAME, 11);
    LimitDlgItemText(window, IDC_CUSTOM_FACTOR, 6);

    const int system_radio = units.IsUS() ? IDC_US : IDC_METRIC;
    CheckRadioButton(window, IDC_US, IDC_METRIC, system_radio);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(system_radio, BN_CLICKED),
                 reinterpret_cast<LPARAM>(item(window, system_radio)));

    select_label(item(window, IDC_TEMPERATURE_UNIT), units.GetUserUnitLabel(TEMPERATURE));
    select_label(item(window, IDC_PRESSURE_UNIT), units.GetUserUnitLabel(PRESSURE));
    const bool custom = units.GetUserUnit(FLOW) == CUSTOM_FLOW;
    const HWND flow_list = item(window, IDC_FLOW_UNIT);
    if (custom) {
        SendMessageA(flow_list, CB_SETCURSEL, SendMessageA(flow_list, CB_GETCOUNT, 0, 0) - 1, 0);
        SetDlgItemTextA(window, IDC_CUSTOM_NAME, label_of(FLOW, CUSTOM_FLOW).c_str());
        SetDlgItemDouble(window, IDC_CUSTOM_FACTOR, units.Convert(FLOW, 1, CUSTOM_FLOW, 0));
    } else {
        select_label(flow_list, units.GetUserUnitLabel(FLOW));
    }
    for (int id = IDC_CUSTOM_GROUP; id <= IDC_CUSTOM_FACTOR; ++id) enable(window, id, custom);

    const locks locked = current_locks();
    if (locked.system)
        for (int id : {IDC_US, IDC_METRIC, IDC_TEMPERATURE_UNIT, IDC_PRESSURE_UNIT, IDC_ATMOSPHERE})
            enable(window, id, false);
    if (locked.flow)
        for (int id : {IDC_FLOW_UNIT, IDC_CUSTOM_NAME, IDC_CUSTOM_FACTOR, IDC_HEAD_UNIT}) enable(window, id, false);
    SetDlgItemTextA(window, IDC_UNITS_LOCKED_NOTE, lock_note(locked).c_str());

    // Shown as the ini file has it; the unit set follows only on OK.
    SetDlgItemTextA(window, IDC_DENSITY, label_of(DENSITY, units.IsUS() ? 0 : 1).c_str());
    const bool specific_gravity =
        program_setting("Density", "", 39) == "SG" || units.GetUserUnit(DENSITY) == SPECIFIC_GRAVITY;
    CheckRadioButton(window, IDC_SPECIFIC_GRAVITY, IDC_DENSITY, specific_gravity ? IDC_SPECIFIC_GRAVITY : IDC_DENSITY);

    show_atmosphere(units.GetUserUnit(PRESSURE));

    std::string head = label_of(HEAD, units.GetUserUnit(HEAD));
    const std::string stored_head = program_setting("Head", "", 99);
    if (!locked.flow && Units::FindUnitByLabel(stored_head, HEAD) >= 0)
        head = label_of(HEAD, Units::FindUnitByLabel(stored_head, HEAD));
    select_label(head_list_->get_hwnd(), head.c_str());

    GetLanguage().TranslateWindow(window);
    const HANDLE picture = LoadImageA(program().instance, MAKEINTRESOURCEA(IDB_CALCULATOR), IMAGE_BITMAP, 24, 24,
                                      LR_SHARED | LR_LOADMAP3DCOLORS);
    SendDlgItemMessageA(window, IDC_ELEVATION_BUTTON, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
}

void UnitsDialog::fill_lists(bool us)
{
    const HWND window = get_hwnd();
    const unit_choices& choices = us ? us_choices : metric_choices;
    const HWND flow_list = item(window, IDC_FLOW_UNIT);
    fill_list(flow_list, FLOW, choices.flow);
    add_unit(flow_list, GetLanguage().GetStdString(CUSTOM_FLOW_TEXT).c_str(), CUSTOM_FLOW);
    fill_list(head_list_->get_hwnd(), HEAD, choices.head);
    SendMessageA(flow_list, CB_SETCURSEL, 0, 0);
    SendMessageA(head_list_->get_hwnd(), CB_SETCURSEL, 0, 0);
    SetDlgItemTextA(window, IDC_CUSTOM_NAME, "");
    SetDlgItemTextA(window, IDC_CUSTOM_FACTOR, "");
    for (int id = IDC_CUSTOM_GROUP; id <= IDC_CUSTOM_FACTOR; ++id) enable(window, id, false);

    fill_list(item(window, IDC_TEMPERATURE_UNIT), TEMPERATURE, choices.temperature);
    fill_list(item(window, IDC_PRESSURE_UNIT), PRESSURE, choices.pressure);
    SendDlgItemMessageA(window, IDC_TEMPERATURE_UNIT, CB_SETCURSEL, 0, 0);
    SendDlgItemMessageA(window, IDC_PRESSURE_UNIT, CB_SETCURSEL, 0, 0);
    // The atmosphere follows the new pressure unit once this command is done.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_PRESSURE_UNIT, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(item(window, IDC_PRESSURE_UNIT)));
    SetDlgItemTextA(window, IDC_DENSITY, label_of(DENSITY, us ? 0 : 1).c_str());
}

void UnitsDialog::show_atmosphere(int pressure_unit)
{
    const HWND window = get_hwnd();
    if (pressure_unit < 0) return;
    SetDlgItemDouble(window, IDC_ATMOSPHERE, program().units->GetAtmosphericPressure(pressure_unit, true));
    SetDlgItemTextA(window, IDC_ATMOSPHERE_UNIT, (label_of(PRESSURE, pressure_unit) + " a").c_str());
}

void UnitsDialog::flow_changed()
{
    const HWND window = get_hwnd();
    const bool custom = selected_unit(item(window, IDC_FLOW_UNIT)) == CUSTOM_FLOW;
    if (!custom) {
        SetDlgItemTextA(window, IDC_CUSTOM_NAME, "");
        SetDlgItemTextA(window, IDC_CUSTOM_FACTOR, "");
    }
    for (int id = IDC_CUSTOM_GROUP; id <= IDC_CUSTOM_FACTOR; ++id) enable(window, id, custom);
    update_ok();
}

void UnitsDialog::update_ok()
{
    const HWND window = get_hwnd();
    bool ok = GetWindowTextLengthA(item(window, IDC_ATMOSPHERE)) > 0;
    // A custom unit needs a name and a factor above 0: a unit of 0 US gpm converts nothing. A
    // factor the field cannot hold (a minus typed) leaves OK on, for OK to name it.
    if (selected_unit(item(window, IDC_FLOW_UNIT)) == CUSTOM_FLOW)
        ok = ok && GetWindowTextLengthA(item(window, IDC_CUSTOM_NAME)) > 0 &&
             (GetDlgItemDouble(window, IDC_CUSTOM_FACTOR) > 0 || !DlgItemNumberFits(window, IDC_CUSTOM_FACTOR));
    enable(window, IDOK, ok);
}

void UnitsDialog::open_elevation_calculator()
{
    const HWND window = get_hwnd();
    RECT button{};
    GetWindowRect(item(window, IDC_ELEVATION_BUTTON), &button);
    int pressure_unit = selected_unit(item(window, IDC_PRESSURE_UNIT));
    if (pressure_unit < 0) pressure_unit = program().units->GetUserUnit(PRESSURE);
    constexpr int FEET = 5, METERS = 0;
    const int length_unit = IsDlgButtonChecked(window, IDC_US) == BST_CHECKED ? FEET : METERS;
    const auto calculator = std::make_shared<Atmospheric_Pressure_From_Elevation_Dialog>(
        button.right, button.top, pressure_unit, length_unit, window, IDC_ATMOSPHERE);
    tdr::gui::DialogWrapper::run_modal(calculator, program().instance, window);
}

INT_PTR UnitsDialog::handle_message(UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COMMAND) {
        const int id = LOWORD(wparam);
        const int code = HIWORD(wparam);
        const HWND window = get_hwnd();
        switch (id) {
        case IDC_US:
        case IDC_METRIC:
            if (code == BN_CLICKED) fill_lists(id == IDC_US);
            break;
        case IDC_PRESSURE_UNIT:
            if (code == CBN_SELCHANGE) show_atmosphere(selected_unit(item(window, IDC_PRESSURE_UNIT)));
            break;
        case IDC_FLOW_UNIT:
            if (code == CBN_SELCHANGE) flow_changed();
            break;
        case IDC_CUSTOM_NAME:
            if (code == EN_CHANGE) update_ok();
            break;
        case IDC_CUSTOM_FACTOR:
        case IDC_ATMOSPHERE:
            if (code == EN_CHANGE) {
                ValidateNumericEdit(window, id, true, false, false);
                update_ok();
            }
            break;
        case IDC_ELEVATION_BUTTON:
            if (code == BN_CLICKED) open_elevation_calculator();
            break;
        case IDC_DIALOG_HELP:
            help_system().ShowContext("Dialog", IDD_UNITS);
            break;
        case IDOK:
            // A refused number keeps the dialog open on it.
            if (!numbers_accepted()) return TRUE;
            apply();
            break;
        default:
            break;
        }
    }
    return Dialog::handle_message(message, wparam, lparam);
}

bool UnitsDialog::numbers_accepted()
{
    const HWND window = get_hwnd();
    std::vector<int> items;
    const bool atmosphere = enabled(window, IDC_ATMOSPHERE);
    if (atmosphere) items.push_back(IDC_ATMOSPHERE);
    if (selected_unit(item(window, IDC_FLOW_UNIT)) == CUSTOM_FLOW) items.push_back(IDC_CUSTOM_FACTOR);
    if (!DlgItemNumbersFit(window, items, program().title.c_str())) return false;
    // The ini file keeps the pressure in seven units: each must hold it.
    int pressure = selected_unit(item(window, IDC_PRESSURE_UNIT));
    if (pressure < 0) pressure = program().units->GetUserUnit(PRESSURE);
    if (atmosphere && !CAtmPressure::Fits(GetDlgItemDouble(window, IDC_ATMOSPHERE), pressure)) {
        RefuseDlgItemNumber(window, IDC_ATMOSPHERE, program().title.c_str());
        return false;
    }
    return true;
}

void UnitsDialog::apply_head()
{
    const int head = selected_unit(head_list_->get_hwnd());
    if (head < 0) return;
    program().units->SetUserUnit(HEAD, head);
    write_program_setting("Head", label_of(HEAD, head));
}

void UnitsDialog::apply()
{
    const HWND window = get_hwnd();
    const tdr::utility::ini::notice_batch one_notice(window);
    ProgramState& state = program();
    Units& units = *state.units;

    const bool us = IsDlgButtonChecked(window, IDC_US) == BST_CHECKED;
    const bool specific_gravity = IsDlgButtonChecked(window, IDC_SPECIFIC_GRAVITY) == BST_CHECKED;
    const int density = specific_gravity ? SPECIFIC_GRAVITY : (us ? 0 : 1);
    units.SetUserUnit(DENSITY, density);
    write_program_setting("Density", specific_gravity ? "SG" : "DEN");

    if (!enabled(window, IDC_US)) {
        // The unit set and "Head" must not disagree, so a head choice that was open is kept too.
        if (enabled(window, IDC_HEAD_UNIT)) apply_head();
        return;
    }

    units.SetUnitSystem(us ? US_UNITS : METRIC_UNITS, true);
    units.SetUserUnit(DENSITY, density);
    write_program_setting("Units", units.IsUS() ? "U" : "M");
    const int temperature = selected_unit(item(window, IDC_TEMPERATURE_UNIT));
    if (temperature >= 0) {
        units.SetUserUnit(TEMPERATURE, temperature);
        write_program_setting("TUnits", integer_text(temperature));
    }
    const int pressure = selected_unit(item(window, IDC_PRESSURE_UNIT));
    if (pressure >= 0) {
        units.SetUserUnit(PRESSURE, pressure);
        write_program_setting("PUnits", integer_text(pressure));
    }

    // A standard fluid at the standard temperature of the new temperature unit.
    state.fluid = std::make_shared<CFluid>();
    const int temperature_unit = units.GetUserUnit(TEMPERATURE);
    state.fluid->LoadTable(GetDataFolder(TABLES_FOLDER), english_language().GetStdString(STANDARD_FLUID_TEXT),
                           UnitValue<TEMPERATURE>(temperature_unit, StandardTemperature(temperature_unit)));
    units.LoadAtmosphere(state.ini_path);

    // Compared as the field can hold it: a value typed as shown does not rewrite the stored one.
    const int atmosphere_unit = units.GetUserUnit(PRESSURE);
    const float entered = static_cast<float>(GetDlgItemDouble(window, IDC_ATMOSPHERE));
    if (entered != static_cast<float>(units.GetAtmosphericPressure(atmosphere_unit, true))) {
        units.SetAtmosphericPressure(entered, atmosphere_unit);
        units.SaveAtmosphere(state.ini_path);
    }

    apply_head();

    const int flow = selected_unit(item(window, IDC_FLOW_UNIT));
    if (flow == CUSTOM_FLOW) {
        const double factor = GetDlgItemDouble(window, IDC_CUSTOM_FACTOR);
        if (!(factor > 0)) return;
        if (!units.AddCustomUnit(FLOW, factor, text_of(window, IDC_CUSTOM_NAME).substr(0, 15).c_str())) return;
    }
    if (flow >= 0) {
        units.SetUserUnit(FLOW, flow);
        char line[64];
        std::snprintf(line, sizeof line, "%i %f ", flow, units.Convert(FLOW, 1, flow, 0));
        write_program_setting("Flow", line + label_of(FLOW, flow));
    }

    if (state.criteria)
        state.criteria->reset(state.fluid, state.units, state.life_cycle_cost.get(),
                              state.criteria->get_motor_sizing_method(), english_language().GetLangId());
    if (state.calculator) state.calculator->reset(units, state.fluid);
}

bool RunUnitsDialog(HWND parent)
{
    const auto dialog = std::make_shared<UnitsDialog>();
    return tdr::gui::DialogWrapper::run_modal(dialog, program().instance, parent);
}

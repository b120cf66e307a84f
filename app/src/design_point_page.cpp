#include "search_sheet.h"

#include "catalog_browsing.h"
#include "catalog_ids.h"
#include "dialog_texts.h"
#include "motor_size_dialog.h"
#include "multi_pump_dialog.h"
#include "program.h"
#include "resource.h"
#include "search_sheet_ids.h"
#include "search_sheet_pages.h"
#include "selection_commands.h"
#include "total_head_wizard.h"
#include "units_dialog.h"

#include <tdr/datatables/units.h>
#include <tdr/gui/dialog_helpers.h>
#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/ini_file.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/text_utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int SPEED_WITHOUT_SYNCHRONOUS = 9999;

struct DesignPointPage {
    SheetData* data = nullptr;
    bool air = false;
    bool changed = false;
};

DesignPointPage* state_of(HWND page) { return search_sheet::state_of<DesignPointPage>(page); }

bool air_catalog()
{
    return program().catalog && program().catalog->has_air_pressure_pumps();
}

int item_count(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }
bool is_selected(HWND list, int index) { return SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0; }

void select_all(HWND list)
{
    if (list != nullptr) SendMessageA(list, LB_SETSEL, TRUE, -1);
}

void select_all_when_none(HWND list)
{
    if (list != nullptr && SendMessageA(list, LB_GETSELCOUNT, 0, 0) == 0) select_all(list);
}

// The page's speed list item as a speed: text 203 stands for pumps without a synchronous speed.
int speed_of(const std::string& text, const std::string& no_speed)
{
    if (text == no_speed) return SPEED_WITHOUT_SYNCHRONOUS;
    int speed = 0;
    std::sscanf(text.c_str(), "%i", &speed);
    return speed;
}

// The flow unit of air consumption: scfm under the US system, sm³/min under the metric one.
int air_flow_unit(const Units& units) { return units.IsUS() ? 19 : 22; }

void fill_sort_list(HWND page, const Units& units)
{
    const HWND list = GetDlgItem(page, IDC_SORT);
    if (list == nullptr) return;
    std::string text = GetLanguage().GetStdString(units.IsUS() ? 261 : 260);
    if (text.size() > 511) text.resize(511);
    const std::string language = GetLanguage().GetCurrentLanguageCode();
    // The first field names the list, not a column; a text without a tab has no columns.
    std::size_t start = text.find('\t');
    while (start != std::string::npos) {
        const std::size_t end = text.find('\t', start + 1);
        const std::string key = text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        const std::string alias = program().catalog ? program().catalog->get_result_alias_in(language, key, key) : key;
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(alias.c_str()));
        start = end;
    }
}

int stored_sort_column(const CPumpSelection& criteria)
{
    if (criteria.get_design_flow_value() == 0) return std::atoi(program_setting("SORT", "1", 31).c_str());
    return criteria.get_sort_column() != 0 ? criteria.get_sort_column() : 1;
}

void write_air_values(HWND page, const CPumpSelection& criteria, const Units& units)
{
    // Shown in the units Apply stores them in, so that confirming the page never changes them.
    const auto pressure = criteria.get_max_air_pressure();
    if (pressure.value() != 0)
        SetDlgItemDouble(page, IDC_MAX_AIR_PRESSURE,
                         units.Convert(PRESSURE, pressure.value(), pressure.unit(), units.GetUserUnit(PRESSURE),
                                       pressure.fluid()));
    const auto consumption = criteria.get_max_air_consumption();
    if (consumption.value() != 0)
        SetDlgItemDouble(page, IDC_MAX_AIR_CONSUMPTION,
                         units.Convert(FLOW, consumption.value(), consumption.unit(), air_flow_unit(units),
                                       consumption.fluid()));
    const auto sphere = criteria.get_max_sphere_size();
    if (sphere.value() != 0)
        SetDlgItemDouble(page, IDC_MAX_SPHERE,
                         units.Convert(LENGTH, sphere.value(), sphere.unit(), search_sheet::sphere_unit(units), sphere.fluid()));
}

void write_design_unit_labels(HWND page, const Units& units)
{
    SetDlgItemTextA(page, IDC_DESIGN_FLOW_UNIT, units.GetUserUnitLabel(FLOW));
    SetDlgItemTextA(page, IDC_DESIGN_HEAD_UNIT, units.GetUserUnitLabel(HEAD));
    SetDlgItemTextA(page, IDC_AIR_PRESSURE_UNIT, (std::string(units.GetUserUnitLabel(PRESSURE)) + " g").c_str());
    SetDlgItemTextA(page, IDC_AIR_CONSUMPTION_UNIT, Units::GetUnitLabel(FLOW, air_flow_unit(units)));
    SetDlgItemTextA(page, IDC_SPHERE_UNIT, Units::GetUnitLabel(LENGTH, search_sheet::sphere_unit(units)));
}

void start_design_page(HWND page, const PROPSHEETPAGEA& record)
{
    const HWND sheet = GetParent(page);
    CenterWindow(sheet, GetParent(sheet));

    SetButtonBitmap(page, IDC_TOTAL_HEAD, IDB_CALCULATOR);
    SetButtonBitmap(page, IDC_SPARE_BUTTON, IDB_SPARE);
    SetButtonBitmap(page, IDC_SYSTEM_DATA, IDB_SYSTEM_DATA);
    SetButtonBitmap(page, IDC_MULTI_PUMP, IDB_MULTI_PUMP);

    auto* state = search_sheet::keep_state(page, new DesignPointPage);
    state->data = reinterpret_cast<SheetData*>(record.lParam);
    state->air = IS_INTRESOURCE(record.pszTemplate) &&
                 reinterpret_cast<ULONG_PTR>(record.pszTemplate) == IDD_DESIGN_POINT_AIR;
    ShowWindow(GetDlgItem(page, IDC_SPARE_BUTTON), SW_HIDE);

    const ProgramState& prog = program();
    if (prog.catalog && !prog.catalog->get_file_name().empty()) FillCatalogBox(page);

    const Units& units = *prog.units;
    const CPumpSelection& criteria = *prog.criteria;
    write_design_unit_labels(page, units);

    CLanguage& language = GetLanguage();
    language.SetLanguage(language.ReadLanguageSetting(prog.name));

    fill_sort_list(page, units);
    SendMessageA(GetDlgItem(page, IDC_SORT), CB_SETCURSEL, static_cast<WPARAM>(stored_sort_column(criteria) - 1), 0);

    for (int edit : {IDC_FLOW, IDC_HEAD, IDC_NEAR_MISS}) LimitDlgItemText(page, edit, 6);
    if (state->air) {
        for (int edit : {IDC_MAX_AIR_PRESSURE, IDC_MAX_AIR_CONSUMPTION, IDC_MAX_SPHERE}) LimitDlgItemText(page, edit, 6);
        write_air_values(page, criteria, units);
    }

    const HWND bep = GetDlgItem(page, IDC_BEP);
    if (bep != nullptr) {
        for (int text : {479, 428, 581}) {
            std::string item = language.GetStdString(text);
            if (item.size() > 511) item.resize(511);
            SendMessageA(bep, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        }
        SendMessageA(bep, CB_SETCURSEL, static_cast<WPARAM>(criteria.get_dp_to_bep()), 0);
    }

    const auto near_miss = criteria.get_near_miss_percent();
    if (near_miss && *near_miss != 0) SetDlgItemDouble(page, IDC_NEAR_MISS, *near_miss);

    if (criteria.get_design_flow_value() != 0) {
        SetDlgItemDouble(page, IDC_FLOW, RoundTo7Digits(criteria.get_design_flow_value()));
        SetDlgItemDouble(page, IDC_HEAD, RoundTo7Digits(criteria.get_design_head_value()));
    }

    LimitDlgItemText(page, IDC_STATIC_HEAD, 6);
    if (criteria.get_auto_system_curve()) {
        const auto head = criteria.get_static_head();
        SetDlgItemDouble(page, IDC_STATIC_HEAD, head.value());
        const char* label = Units::GetUnitLabel(HEAD, head.unit());
        SetDlgItemTextA(page, IDC_STATIC_HEAD_UNIT, label != nullptr ? label : "");
    } else {
        ClearDlgItemText(page, IDC_STATIC_HEAD);
        SetDlgItemTextA(page, IDC_STATIC_HEAD_UNIT, units.GetUserUnitLabel(HEAD));
    }

    // Filling the fields above sent their change notifications.
    state->changed = false;
    language.TranslateWindow(page);
}

void on_design_command(HWND page, int control, int notification)
{
    DesignPointPage* state = state_of(page);
    if (state == nullptr) return;
    const HWND sheet = GetParent(page);
    switch (control) {
    case IDC_FLOW:
    case IDC_HEAD:
    case IDC_NEAR_MISS:
    case IDC_MAX_SPHERE:
    case IDC_MAX_AIR_CONSUMPTION:
    case IDC_MAX_AIR_PRESSURE:
        if (notification == EN_CHANGE) {
            ValidateNumericEdit(page, control, true, false, false);
            state->changed = true;
        }
        break;
    case IDC_STATIC_HEAD:
        // Typed under the number rule of every field; Apply finds its change.
        if (notification == EN_CHANGE) ValidateNumericEdit(page, control, true, true, true);
        break;
    case IDC_OPEN_CATALOG:
        // The sheet ends first; the main window then opens a catalog and the sheet again. Both
        // are posted, so nothing here runs on after the page is gone.
        PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
        PostMessageA(program().main_window, WM_COMMAND, IDM_CHOOSE_CATALOG, 0);
        PostMessageA(program().main_window, WM_COMMAND, IDM_DESIGN_POINT, 0);
        break;
    case IDC_SELECT_ALL:
        if (notification == BN_CLICKED) {
            select_all(GetDlgItem(page, IDC_TYPES));
            select_all(GetDlgItem(page, IDC_SPEEDS));
        }
        break;
    case IDC_SYSTEM_DATA:
        if (notification == BN_CLICKED) {
            const int result = OnSelectionCommand(sheet, IDM_SYSTEM_DATA);
            SetFocus(GetDlgItem(page, IDC_FLOW));
            if (result != OUTCOME_FLUID_UNCHANGED && air_catalog()) FillCatalogBox(page);
        }
        break;
    case IDC_TOTAL_HEAD:
        if (notification == BN_CLICKED) {
            double flow = GetDlgItemDouble(page, IDC_FLOW);
            double head = 0;
            if (RunTotalHeadWizard(sheet, flow, &flow, &head) == 1) {
                if (flow != 0) SetDlgItemDouble(page, IDC_FLOW, flow);
                if (head != 0) SetDlgItemDouble(page, IDC_HEAD, head);
            }
            SetFocus(GetDlgItem(page, IDC_FLOW));
        }
        break;
    case IDC_UNITS:
        // Over the sheet, so that a cancelled Units dialog gives back the sheet with what was
        // typed. New units reset the criteria the sheet shows, which then ends as cancelled.
        if (notification == BN_CLICKED) {
            if (RunUnitsDialog(sheet))
                PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
            else
                SetFocus(GetDlgItem(page, IDC_FLOW));
        }
        break;
    case IDC_MULTI_PUMP:
        if (notification == BN_CLICKED) {
            const auto calculator = std::make_shared<MultiCalcDialog>();
            if (!tdr::gui::DialogWrapper::run_modal(calculator, program().instance, sheet)) break;
            // A duty the calculator left at 0 keeps what the field holds.
            if (calculator->pump_flow().value() != 0) SetDlgItemDouble(page, IDC_FLOW, calculator->pump_flow().value());
            if (calculator->pump_head().value() != 0) SetDlgItemDouble(page, IDC_HEAD, calculator->pump_head().value());
        }
        break;
    case IDC_RANGE_CHARTS:
        if (notification == BN_CLICKED) ShowDialog(page, RangeChartsDlgProc, IDD_RANGE_CHARTS, 0);
        break;
    default:
        break;
    }
}

struct ListChanges {
    std::vector<std::pair<std::string, bool>> types;
    std::vector<std::pair<int, bool>> speeds;
};

// What the two lists would change in the criteria.
ListChanges list_changes(HWND page, const CPumpSelection& criteria)
{
    ListChanges changes;
    const HWND types = GetDlgItem(page, IDC_TYPES);
    for (int i = 0; i < item_count(types); ++i) {
        const std::string name = list_box_text(types, i);
        const bool selected = is_selected(types, i);
        if (selected != criteria.has_pump_type(name)) changes.types.emplace_back(name, selected);
    }
    const HWND speeds = GetDlgItem(page, IDC_SPEEDS);
    if (speeds != nullptr) {
        const std::string no_speed = NoSpeedText();
        for (int i = 0; i < item_count(speeds); ++i) {
            const int speed = speed_of(list_box_text(speeds, i), no_speed);
            const bool selected = is_selected(speeds, i);
            if (selected != criteria.has_speed(speed)) changes.speeds.emplace_back(speed, selected);
        }
    }
    return changes;
}

// The static head the field asks for: with_curve false for an empty field.
struct StaticHeadEntry {
    bool with_curve;
    UnitValue<HEAD> head;
};

StaticHeadEntry static_head_entry(HWND page)
{
    const int user_unit = program().units->GetUserUnit(HEAD);
    char text[32] = "";
    GetDlgItemTextA(page, IDC_STATIC_HEAD, text, sizeof text);
    if (text[0] == '\0') return {false, UnitValue<HEAD>(user_unit, 0.0)};
    return {true, UnitValue<HEAD>(user_unit, GetDlgItemDouble(page, IDC_STATIC_HEAD))};
}

bool static_head_changes(const StaticHeadEntry& entry, const CPumpSelection& criteria)
{
    if (!entry.with_curve) return criteria.get_auto_system_curve();
    const auto stored = criteria.get_static_head();
    return entry.head.value() != stored.value() || entry.head.unit() != stored.unit() || !criteria.get_auto_system_curve();
}

void store_static_head(const StaticHeadEntry& entry, CPumpSelection& criteria)
{
    if (!entry.with_curve) {
        criteria.set_auto_system_curve(false);
        criteria.set_static_head(entry.head);
    } else if (static_head_changes(entry, criteria)) {
        criteria.set_static_head(entry.head);
        criteria.set_auto_system_curve(true);
    }
}

void store_air_criteria(HWND page, CPumpSelection& criteria, const Units& units)
{
    criteria.set_air_criteria(
        UnitValue<PRESSURE>(units.GetUserUnit(PRESSURE), GetDlgItemDouble(page, IDC_MAX_AIR_PRESSURE)),
        UnitValue<FLOW>(air_flow_unit(units), GetDlgItemDouble(page, IDC_MAX_AIR_CONSUMPTION)),
        UnitValue<LENGTH>(search_sheet::sphere_unit(units), GetDlgItemDouble(page, IDC_MAX_SPHERE)));
}

LONG_PTR apply(HWND page, DesignPointPage& state)
{
    const ProgramState& prog = program();
    CPumpSelection& criteria = *prog.criteria;
    const HWND types = GetDlgItem(page, IDC_TYPES);
    if (item_count(types) <= 0) {
        search_sheet::show_message(page, 490, MB_ICONWARNING | MB_OK);
        return PSNRET_INVALID_NOCHANGEPAGE;
    }
    select_all_when_none(types);
    select_all_when_none(GetDlgItem(page, IDC_SPEEDS));

    const double flow = GetDlgItemDouble(page, IDC_FLOW);
    const double head = GetDlgItemDouble(page, IDC_HEAD);
    if (flow == 0 || head == 0) {
        search_sheet::show_message(page, 388, MB_ICONWARNING | MB_OK);
        SetFocus(GetDlgItem(page, flow != 0 ? IDC_HEAD : IDC_FLOW));
        return PSNRET_INVALID_NOCHANGEPAGE;
    }
    // A number beyond single precision would be stored as another one.
    if (!search_sheet::numbers_fit(page, {IDC_FLOW, IDC_HEAD, IDC_NEAR_MISS, IDC_STATIC_HEAD}) ||
        (state.air && !search_sheet::numbers_fit(page, {IDC_MAX_AIR_PRESSURE, IDC_MAX_AIR_CONSUMPTION, IDC_MAX_SPHERE})))
        return PSNRET_INVALID_NOCHANGEPAGE;

    const ListChanges changes = list_changes(page, criteria);
    if (!changes.types.empty() || !changes.speeds.empty()) state.changed = true;

    const double near_miss = GetDlgItemDouble(page, IDC_NEAR_MISS);
    int bep = 0;
    int sort_column = 1;
    if (!state.air) {
        bep = static_cast<int>(SendDlgItemMessageA(page, IDC_BEP, CB_GETCURSEL, 0, 0));
        sort_column = static_cast<int>(SendDlgItemMessageA(page, IDC_SORT, CB_GETCURSEL, 0, 0)) + 1;
    }
    if (bep != criteria.get_dp_to_bep() || sort_column != criteria.get_sort_column()) state.changed = true;

    // The question comes before anything is stored, so that Cancel leaves the criteria as they were.
    const StaticHeadEntry static_head = static_head_entry(page);
    const bool static_head_changed = static_head_changes(static_head, criteria);
    if (!search_sheet::confirm_change(page, *state.data, state.changed || static_head_changed))
        return PSNRET_INVALID_NOCHANGEPAGE;

    for (const auto& type : changes.types) criteria.select_pump_type(type.first, type.second);
    for (const auto& speed : changes.speeds) criteria.select_speed(speed.first, speed.second);

    tdr::utility::ini::write(prog.name.c_str(), "SORT", std::to_string(sort_column).c_str(), prog.ini_path.c_str());
    if (air_catalog()) store_air_criteria(page, criteria, *prog.units);
    criteria.set_design_point_criteria(flow, head, bep, near_miss, sort_column);
    ApplyStaticHead(page, state.changed);

    if (state.changed || IsDlgButtonChecked(page, IDC_SEARCH_AGAIN) == BST_CHECKED || prog.selection_grid == nullptr)
        state.data->outcome = OUTCOME_SEARCH;
    return PSNRET_NOERROR;
}

LRESULT on_design_notify(HWND page, const NMHDR& header)
{
    DesignPointPage* state = state_of(page);
    if (state == nullptr) return FALSE;
    switch (header.code) {
    case PSN_APPLY:
        return search_sheet::answer(page, apply(page, *state));
    case PSN_RESET:
        state->data->outcome = OUTCOME_NOTHING;
        return search_sheet::answer(page, PSNRET_NOERROR);
    case PSN_HELP:
        help_system().ShowContext("Dialog", state->air ? IDD_DESIGN_POINT_AIR : IDD_DESIGN_POINT);
        return search_sheet::answer(page, PSNRET_NOERROR);
    case PSN_SETACTIVE:
    case PSN_KILLACTIVE:
        return search_sheet::answer(page, PSNRET_NOERROR);
    default:
        return FALSE;
    }
}

LRESULT handle_design_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam)
{
    static const search_sheet::PageHandlers handlers = {start_design_page, on_design_command, on_design_notify,
                                                        search_sheet::drop_state<DesignPointPage>};
    return search_sheet::page_message(handlers, page, message, wparam, lparam);
}

} // namespace

void SetButtonBitmap(HWND page, int button, int bitmap)
{
    const HWND control = GetDlgItem(page, button);
    if (control == nullptr) return;
    const HANDLE image = LoadImageA(program().instance, MAKEINTRESOURCEA(bitmap), IMAGE_BITMAP, 24, 24,
                                    LR_SHARED | LR_LOADMAP3DCOLORS);
    SendMessageA(control, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
}

std::string NoSpeedText()
{
    std::string text = GetLanguage().GetStdString(203);
    if (text.size() > 99) text.resize(99);
    return text;
}

void FillCatalogBox(HWND page)
{
    const ProgramState& prog = program();
    if (!prog.catalog) return;
    const auto& catalog = *prog.catalog;
    const CPumpSelection& criteria = *prog.criteria;
    SetDlgItemTextA(page, IDC_CATALOG_NAME, EscapeAmpersands(catalog.get_catalog_name()).c_str());
    SetDlgItemTextA(page, IDC_CATALOG_VENDOR, EscapeAmpersands(catalog.get_catalog_vendor()).c_str());
    SetDlgItemTextA(page, IDC_CATALOG_VERSION, EscapeAmpersands(catalog.get_catalog_version()).c_str());

    const HWND types = GetDlgItem(page, IDC_TYPES);
    SendMessageA(types, LB_RESETCONTENT, 0, 0);
    for (const std::string& type : catalog.get_pump_types()) {
        const LRESULT at = SendMessageA(types, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.c_str()));
        if (at >= 0 && criteria.has_pump_type(type)) SendMessageA(types, LB_SETSEL, TRUE, at);
    }

    const HWND speeds = GetDlgItem(page, IDC_SPEEDS);
    SendMessageA(speeds, LB_RESETCONTENT, 0, 0);
    std::vector<std::uint16_t> list = catalog.get_speeds();
    std::sort(list.rbegin(), list.rend());
    const std::string no_speed = NoSpeedText();
    for (const std::uint16_t speed : list) {
        const std::string text = speed == SPEED_WITHOUT_SYNCHRONOUS ? no_speed : std::to_string(speed);
        const LRESULT at = SendMessageA(speeds, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (at >= 0 && criteria.has_speed(speed)) SendMessageA(speeds, LB_SETSEL, TRUE, at);
    }
}

void ApplyStaticHead(HWND page, bool& changed)
{
    CPumpSelection& criteria = *program().criteria;
    const StaticHeadEntry entry = static_head_entry(page);
    if (static_head_changes(entry, criteria)) changed = true;
    store_static_head(entry, criteria);
}

INT_PTR CALLBACK DesignPointPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam)
{
    return guarded_message("design point page", handle_design_page, page, message, wparam, lparam);
}

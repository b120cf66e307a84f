// The Energy Cost page of a pump's cost sheet: five operating loads in a grid, each run on the
// selected pump at fixed speed or on a variable-speed drive, with the annual energy and its cost.
#include "program.h"
#include "search_sheet.h"
#include "search_sheet_pages.h"
#include "system_data_ids.h"
#include "system_data_pages.h"

#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/grid.h>
#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/calcs/curve_visitors.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/number_fits.h>
#include <tdr/utility/numbers.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace grid = tdr::gui::grid;
using tdr::pump_catalog::CPump;

namespace {

constexpr int ROWS = 5;
constexpr int COLUMNS = 7;
constexpr int COL_FLOW = 1;
constexpr int COL_HOURS = 2;
constexpr int COL_PRICE = 3;
constexpr int COL_EFFICIENCY = 4;
constexpr int COL_SPEED = 5;
constexpr int COL_POWER = 6;
constexpr int COL_CURVE = 7;
constexpr UINT_PTR RECALCULATION_TIMER = 128;
constexpr UINT RECALCULATION_DELAY = 2000;
// Row data: the efficiency the row shows was derived from the motor, not typed, and is derived
// again for every flow.
constexpr long DERIVED_EFFICIENCY = 1;

struct EnergyPage {
    SheetData* data = nullptr;
    // The loads as the sheet found them; Apply counts a change against these.
    CLifeCycleCost snapshot;
    std::shared_ptr<CPump> pump;
    bool timer_recalculation = false;
};

EnergyPage* state_of(HWND page) { return search_sheet::state_of<EnergyPage>(page); }

CLifeCycleCost* cost_model() { return program().life_cycle_cost.get(); }

std::vector<tdr::pump_catalog::calcs::resistance_curve>* record_curves()
{
    return program().criteria ? &program().criteria->get_resistance_curves() : nullptr;
}

bool record_has_curves()
{
    const auto* curves = record_curves();
    if (curves == nullptr) return false;
    return std::any_of(curves->begin(), curves->end(), [](const auto& c) { return !c.GetControlPoints().empty(); });
}

bool fixed_speed_pump(const EnergyPage& state)
{
    return state.pump && state.pump->get_min_speed().value() == state.pump->get_max_speed().value();
}

std::string curve_name(int index)
{
    if (index == 0) return GetLanguage().GetStdString(532);
    std::string name = GetLanguage().GetStdString(590);
    if (!name.empty()) name.back() = static_cast<char>('0' + index);
    return name;
}

// What a cell holds when it is wholly a number the loads can keep (an empty cell reads 0); "abc"
// or "12x" read as no number at all, never as 0 or 12, and neither does 1e39.
bool read_cell(HWND g, int column, int row, double& value)
{
    const std::string text = grid::cell_text(g, column, row);
    value = 0;
    if (text.find_first_not_of(' ') == std::string::npos) return true;
    int used = 0;
    if (std::sscanf(text.c_str(), "%lg%n", &value, &used) != 1) return false;
    if (!tdr::utility::number_text_fits(text)) {
        value = 0;
        return false;
    }
    return text.find_first_not_of(' ', static_cast<std::size_t>(used)) == std::string::npos;
}

// The first cell of the row whose text is no number, or 0.
int column_without_number(HWND g, int row, bool derived_efficiency)
{
    double unused = 0;
    for (int column : {COL_FLOW, COL_HOURS, COL_PRICE, COL_EFFICIENCY}) {
        if (column == COL_EFFICIENCY && derived_efficiency) continue;
        if (!read_cell(g, column, row, unused)) return column;
    }
    return 0;
}

double cell_number(HWND g, int column, int row)
{
    double value = 0;
    return read_cell(g, column, row, value) ? value : 0;
}

// The year's hours the rows leave, the rows' hours read as their loads read them.
double hours_remaining(HWND g)
{
    double hours = 0;
    for (int row = 1; row <= ROWS; ++row) hours += cell_number(g, COL_HOURS, row);
    return hours_left_in_year(hours);
}

// Why a row is refused: a number no load can keep is named, anything else gets the rows' rule.
void say_why_refused(HWND page, HWND g, int column, int row)
{
    const std::string text = column != 0 ? grid::cell_text(g, column, row) : std::string();
    if (!text.empty() && !tdr::utility::number_text_fits(text))
        search_sheet::show_message(page, 753, MB_ICONWARNING | MB_OK, text.c_str());
    else
        search_sheet::show_message(page, 390, MB_ICONERROR | MB_OK);
}

// The first row that is not acceptable, and in it the first cell that is no number (0 when its
// numbers break the rows' rule instead); false when every row is acceptable.
bool first_refused_row(HWND g, int& row, int& column)
{
    for (row = 1; row <= ROWS; ++row) {
        if (ReadEnergyLoadRow(g, row - 1, nullptr, false)) continue;
        column = column_without_number(g, row, (grid::row_data(g, row) & DERIVED_EFFICIENCY) != 0);
        return true;
    }
    return false;
}

// Row heights are given in dialog units so that the grid follows the page's font.
int dialog_units_high(HWND page, int units)
{
    RECT r = {0, 0, 0, units};
    MapDialogRect(page, &r);
    return r.bottom;
}

void set_up_grid(HWND page, HWND g)
{
    CLanguage& language = GetLanguage();
    const Units& units = *program().units;
    grid::set_mode(g, grid::edit_cells);
    grid::set_column_count(g, COLUMNS);
    grid::set_row_count(g, ROWS);
    grid::show_column(g, 0, false);
    grid::show_vertical_scroll_bar(g, false);
    grid::set_row_height(g, grid::header, dialog_units_high(page, 24));
    for (int r = 1; r <= ROWS; ++r) grid::set_row_height(g, r, dialog_units_high(page, 12));
    if (const auto font = reinterpret_cast<HFONT>(SendMessageA(page, WM_GETFONT, 0, 0))) grid::set_font(g, font, false);
    grid::set_colors(g, {}, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNTEXT));
    grid::set_grid_line_color(g, RGB(128, 128, 128));

    std::vector<std::string> curves;
    for (int i = 0; i < ROWS; ++i) curves.push_back(curve_name(i));
    for (int c = COL_FLOW; c <= COL_PRICE; ++c)
        grid::set_type(g, grid::column_block(c), grid::cell_type::number_text_cell(16, false));
    for (int c = COL_EFFICIENCY; c <= COL_POWER; ++c) {
        grid::set_type(g, grid::column_block(c), grid::cell_type::text_cell());
        grid::lock(g, grid::column_block(c), true);
        grid::set_colors(g, grid::column_block(c), GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT));
    }
    grid::set_type(g, grid::column_block(COL_CURVE), grid::cell_type::drop_down_cell(curves));
    grid::set_type(g, {grid::all, grid::header, grid::all, grid::header}, grid::cell_type::text_cell());

    const std::string headers[COLUMNS] = {
        language.GetStdString(339) + "\n" + units.GetUserUnitLabel(FLOW),
        language.GetStdString(274),
        language.GetStdString(273) + "kWh",
        language.GetStdString(462) + " % " + language.GetStdString(299),
        language.GetStdString(541) + "\n" + language.GetStdString(609),
        language.GetStdString(541) + "\n" + units.GetUserUnitLabel(POWER),
        language.GetStdString(579),
    };
    const int widths[COLUMNS] = {60, 60, 68, 69, 50, 50, 120};
    int width = 0;
    for (int c = 1; c <= COLUMNS; ++c) {
        grid::set_cell_text(g, c, grid::header, headers[c - 1]);
        grid::set_column_width_in_pixels(g, c, widths[c - 1]);
        width += widths[c - 1];
    }
    // The grid is made just large enough for its cells, so that it never scrolls.
    int height = 0;
    for (int r = grid::header; r <= ROWS; ++r) height += grid::row_height(g, r);
    RECT outer, inner;
    GetWindowRect(g, &outer);
    GetClientRect(g, &inner);
    const int frame_x = (outer.right - outer.left) - inner.right;
    const int frame_y = (outer.bottom - outer.top) - inner.bottom;
    SetWindowPos(g, nullptr, 0, 0, width + frame_x, height + frame_y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void set_efficiency(HWND g, int row, double shown, bool derived)
{
    grid::set_cell_text(g, COL_EFFICIENCY, row, shown != 0 ? FormatNumberText(shown) : std::string());
    grid::set_row_data(g, row, derived && shown != 0 ? DERIVED_EFFICIENCY : 0);
}

// The selection's motor and speed above the grid.
void show_motor(HWND page, const EnergyPage& state)
{
    const CLifeCycleCost* cost = cost_model();
    if (!state.pump || cost == nullptr || cost->get_options() == nullptr || !program().units) return;
    try {
        const auto options = cost->get_options()->clone();
        const auto configured = state.pump->make_configured_pump(*options);
        if (!configured.motor) return;
        const Units& units = *program().units;
        const bool hp = units.GetUserUnit(POWER) == tdr::datatables::unit_ids::horsepower;
        tdr::pump_catalog::calcs::get_speed_visitor speed_of;
        options->accept(speed_of);
        const unsigned rpm = speed_of.speed ? tdr::pump_catalog::speed_to_rpm(*speed_of.speed) : 9999u;
        char text[160];
        std::snprintf(text, sizeof text, "%lg %s  -  %u rpm", hp ? configured.motor->get_hp() : configured.motor->get_kW(),
                      units.GetUserUnitLabel(POWER), rpm);
        SetDlgItemTextA(page, IDC_ENERGY_MOTOR, text);
    } catch (const std::exception&) {
        // A selection that cannot be configured shows no motor.
    }
}

// The speed and power columns of a row: "---" for a load out of range, or none computed.
void show_figures(HWND g, int row, const CEnergyLoad* load)
{
    const bool shown = load != nullptr && !load->is_out_of_range();
    grid::set_cell_text(g, COL_SPEED, row, shown && load->get_speed() != 0 ? FormatNumberText(load->get_speed()) : "---");
    const double power = shown ? load->get_shaft_power() : 0;
    const double user_power =
        program().units ? program().units->Convert(POWER, power, tdr::datatables::unit_ids::horsepower, USER_UNIT) : power;
    grid::set_cell_text(g, COL_POWER, row, power != 0 ? FormatNumberText(user_power) : "---");
}

void show_totals(HWND page, CLifeCycleCost& cost)
{
    // While a load is out of range the model counts no energy at all: that is no figure to show.
    cost.recompute();
    if (cost.any_load_out_of_range()) {
        SetDlgItemTextA(page, IDC_ANNUAL_KWH, "---");
        SetDlgItemTextA(page, IDC_ANNUAL_ENERGY, "---");
        return;
    }
    char kwh[32];
    std::snprintf(kwh, sizeof kwh, "%li", static_cast<long>(cost.get_annual_kwh()));
    SetDlgItemTextA(page, IDC_ANNUAL_KWH, kwh);
    ShowWholeAmount(page, IDC_ANNUAL_ENERGY, cost.get_annual_energy_cost());
}

bool all_rows_acceptable(HWND g)
{
    bool acceptable = true;
    for (int i = 0; i < ROWS; ++i) acceptable = ReadEnergyLoadRow(g, i, nullptr, false) && acceptable;
    return acceptable;
}

// While a row breaks the rows' rule the loads keep what they held before (a flow cleared, its
// old speed and power and energy): no totals then, each acceptable row its own figures, and a
// refused one none. True when a shown row is out of range.
bool show_rows_on_their_own(HWND page, HWND g)
{
    bool out_of_range = false;
    const bool variable = IsDlgButtonChecked(page, IDC_VARIABLE_SPEED) == BST_CHECKED;
    for (int i = 0; i < ROWS; ++i) {
        const int row = i + 1;
        if (!ReadEnergyLoadRow(g, i, nullptr, false)) {
            show_figures(g, row, nullptr);
            continue;
        }
        if (cell_number(g, COL_FLOW, row) == 0) {
            for (int c : {COL_SPEED, COL_POWER}) grid::set_cell_text(g, c, row, "");
            continue;
        }
        CEnergyLoad load;
        RecomputeEnergyLoadRow(g, i, variable, &load);
        show_figures(g, row, &load);
        out_of_range = out_of_range || load.is_out_of_range();
    }
    SetDlgItemTextA(page, IDC_ANNUAL_KWH, "---");
    SetDlgItemTextA(page, IDC_ANNUAL_ENERGY, "---");
    return out_of_range;
}

void recalculate(HWND page)
{
    CLifeCycleCost* cost = cost_model();
    EnergyPage* state = state_of(page);
    if (cost == nullptr || state == nullptr) return;
    const HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const HWND g = GetDlgItem(page, IDC_ENERGY_LOADS);
    const bool acceptable = all_rows_acceptable(g);
    if (acceptable) {
        // Rows keep grid order while the sheet is open; an empty row closes its gap.
        int at = 0;
        for (int i = 0; i < ROWS; ++i) {
            CEnergyLoad load;
            ReadEnergyLoadRow(g, i, &load, false);
            cost->set_load(load, at);
            if (load.flow != 0) ++at;
        }
        cost->set_variable_speed(IsDlgButtonChecked(page, IDC_VARIABLE_SPEED) == BST_CHECKED);
    } else if (!state->timer_recalculation) {
        int row = 0, column = 0;
        if (first_refused_row(g, row, column)) say_why_refused(page, g, column, row);
    }
    bool out_of_range = false;
    if (acceptable) {
        show_totals(page, *cost);
        for (int i = 0; i < ROWS; ++i) ShowEnergyLoadRow(g, i);
        UpdateHoursRemaining(page);
        out_of_range = cost->any_load_out_of_range();
    } else {
        out_of_range = show_rows_on_their_own(page, g);
    }
    ShowWindow(GetDlgItem(page, IDC_LOAD_OUT_OF_RANGE), out_of_range ? SW_SHOW : SW_HIDE);
    SetCursor(cursor);
}

void timer_recalculation(HWND page, EnergyPage& state)
{
    KillTimer(page, RECALCULATION_TIMER);
    state.timer_recalculation = true;
    recalculate(page);
    state.timer_recalculation = false;
}

// Variable speed needs a system curve to run against and a pump whose speed can change.
void offer_speed_modes(HWND page, const EnergyPage& state)
{
    const bool curves = record_has_curves();
    ShowWindow(GetDlgItem(page, IDC_VFD_NOTE), curves ? SW_HIDE : SW_SHOW);
    EnableWindow(GetDlgItem(page, IDC_VARIABLE_SPEED), curves);
    bool fixed = !curves;
    if (fixed_speed_pump(state)) {
        EnableWindow(GetDlgItem(page, IDC_VARIABLE_SPEED), FALSE);
        if (CLifeCycleCost* cost = cost_model()) cost->set_variable_speed(false);
        fixed = true;
    }
    if (fixed) CheckRadioButton(page, IDC_FIXED_SPEED, IDC_VARIABLE_SPEED, IDC_FIXED_SPEED);
}

void start_page(HWND page, const PROPSHEETPAGEA& record)
{
    const HWND sheet = GetParent(page);
    CenterWindow(sheet, GetParent(sheet));
    auto* state = search_sheet::keep_state(page, new EnergyPage);
    state->data = reinterpret_cast<SheetData*>(record.lParam);
    CLifeCycleCost* cost = cost_model();
    if (cost != nullptr) state->snapshot = *cost;
    if (state->data != nullptr) state->pump = state->data->pump;

    const HWND g = GetDlgItem(page, IDC_ENERGY_LOADS);
    set_up_grid(page, g);
    for (int i = 0; i < ROWS; ++i) ShowEnergyLoadRow(g, i);
    const bool variable = cost != nullptr && cost->is_variable_speed();
    CheckRadioButton(page, IDC_FIXED_SPEED, IDC_VARIABLE_SPEED, variable ? IDC_VARIABLE_SPEED : IDC_FIXED_SPEED);
    offer_speed_modes(page, *state);
    show_motor(page, *state);
    recalculate(page);
    UpdateHoursRemaining(page);
    GetLanguage().TranslateWindow(page);
}

LRESULT on_grid(HWND page, EnergyPage& state, UINT message, LPARAM lparam)
{
    const HWND g = GetDlgItem(page, IDC_ENERGY_LOADS);
    if (!grid::is_notifying(g, message, lparam)) return FALSE;
    if (message == grid::GN_CHANGE || message == grid::GN_FINISHCELL) {
        const auto& cell = *reinterpret_cast<const grid::cell_event*>(lparam);
        if (state.timer_recalculation) return TRUE;
        SetTimer(page, RECALCULATION_TIMER, RECALCULATION_DELAY, nullptr);
        const bool variable = IsDlgButtonChecked(page, IDC_VARIABLE_SPEED) == BST_CHECKED;
        if (cell.row < 1 || cell.row > ROWS) return TRUE;
        if (message == grid::GN_FINISHCELL || cell.column == COL_FLOW) RecomputeEnergyLoadRow(g, cell.row - 1, variable);
        if (message == grid::GN_CHANGE && cell.column == COL_HOURS) UpdateHoursRemaining(page);
        return TRUE;
    }
    if (message == grid::GN_LEAVECELL) {
        timer_recalculation(page, state);
        return TRUE;
    }
    return FALSE;
}

void on_command(HWND page, int control, int notification)
{
    if (control == IDC_RECALCULATE) {
        recalculate(page);
        return;
    }
    if ((control != IDC_FIXED_SPEED && control != IDC_VARIABLE_SPEED) || notification != BN_CLICKED) return;
    const HWND g = GetDlgItem(page, IDC_ENERGY_LOADS);
    for (int i = 0; i < ROWS; ++i) RecomputeEnergyLoadRow(g, i, control == IDC_VARIABLE_SPEED);
    recalculate(page);
}

// A refused OK says why and puts the user on the row to mend: on its first cell that is no
// number, else on its flow.
LRESULT refuse_rows(HWND page, HWND g)
{
    int row = 0, column = 0;
    if (first_refused_row(g, row, column)) grid::set_active_cell(g, column != 0 ? column : COL_FLOW, row);
    say_why_refused(page, g, column, row);
    SetFocus(g);
    return search_sheet::answer(page, PSNRET_INVALID);
}

LRESULT apply(HWND page, EnergyPage& state)
{
    const HWND g = GetDlgItem(page, IDC_ENERGY_LOADS);
    if (!all_rows_acceptable(g)) return refuse_rows(page, g);
    std::array<CEnergyLoad, ROWS> loads;
    for (int i = 0; i < ROWS; ++i) ReadEnergyLoadRow(g, i, &loads[static_cast<std::size_t>(i)], false);
    // Stable, so that empty rows with flow 0 stay last.
    std::stable_sort(loads.begin(), loads.end(), [](const CEnergyLoad& a, const CEnergyLoad& b) { return a > b; });
    bool changed = false;
    for (std::size_t i = 0; i < loads.size(); ++i) {
        const CEnergyLoad* before = state.snapshot.get_load(i);
        changed = changed || (before != nullptr ? !loads[i].compare(*before) : loads[i].flow != 0);
    }
    CLifeCycleCost* cost = cost_model();
    if (changed && cost != nullptr) {
        cost->clear_loads();
        for (std::size_t i = 0; i < loads.size(); ++i) cost->set_load(loads[i], static_cast<int>(i));
        if (state.data != nullptr) state.data->outcome = OUTCOME_SEARCH;
    }
    return search_sheet::answer(page, PSNRET_NOERROR);
}

LRESULT on_notify(HWND page, const NMHDR& header)
{
    EnergyPage* state = state_of(page);
    if (state == nullptr) return FALSE;
    switch (header.code) {
    case PSN_SETACTIVE:
        offer_speed_modes(page, *state);
        recalculate(page);
        return search_sheet::answer(page, PSNRET_NOERROR);
    case PSN_KILLACTIVE: {
        const HWND g = GetDlgItem(page, IDC_ENERGY_LOADS);
        if (hours_remaining(g) < 0) {
            search_sheet::show_message(page, 653, MB_ICONERROR | MB_OK);
            return search_sheet::answer(page, PSNRET_INVALID);
        }
        // The other pages count the loads the rows last stored: a half row left behind would
        // leave its old energy in their figures.
        if (!all_rows_acceptable(g)) return refuse_rows(page, g);
        return search_sheet::answer(page, PSNRET_NOERROR);
    }
    case PSN_APPLY:
        return apply(page, *state);
    case PSN_RESET:
        return search_sheet::answer(page, PSNRET_NOERROR);
    case PSN_HELP:
        help_system().ShowContext("Dialog", IDD_ENERGY_COST);
        return search_sheet::answer(page, PSNRET_NOERROR);
    default:
        return FALSE;
    }
}

LRESULT handle(HWND page, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_TIMER:
        if (wparam != RECALCULATION_TIMER) return FALSE;
        // The user typing in a cell keeps the timer waiting: recalculating rewrites the rows and
        // moves them up over empty ones, and what is typed belongs to the row it is typed in.
        if (grid::editing(GetDlgItem(page, IDC_ENERGY_LOADS))) return TRUE;
        if (EnergyPage* state = state_of(page)) timer_recalculation(page, *state);
        return TRUE;
    case WM_NCDESTROY:
        KillTimer(page, RECALCULATION_TIMER);
        search_sheet::drop_state<EnergyPage>(page);
        return FALSE;
    case grid::GN_CHANGE:
    case grid::GN_FINISHCELL:
    case grid::GN_LEAVECELL:
        if (static_cast<int>(wparam) != IDC_ENERGY_LOADS) return FALSE;
        if (EnergyPage* state = state_of(page)) return on_grid(page, *state, message, lparam);
        return FALSE;
    default: {
        static const search_sheet::PageHandlers handlers = {start_page, on_command, on_notify};
        return search_sheet::page_message(handlers, page, message, wparam, lparam);
    }
    }
}

} // namespace

bool ReadEnergyLoadRow(HWND g, int index, CEnergyLoad* load, bool unchecked)
{
    const int row = index + 1;
    CEnergyLoad read;
    read.flow = cell_number(g, COL_FLOW, row);
    read.hours = cell_number(g, COL_HOURS, row);
    read.cost_per_kwh = cell_number(g, COL_PRICE, row);
    // An efficiency derived from the motor is no input of the user's.
    const bool derived = (grid::row_data(g, row) & DERIVED_EFFICIENCY) != 0;
    read.drive_efficiency = derived ? 0 : cell_number(g, COL_EFFICIENCY, row);
    const int curve = grid::drop_down_selection(g, COL_CURVE, row);

    const double values[] = {read.flow, read.hours, read.cost_per_kwh};
    const bool negative = std::any_of(std::begin(values), std::end(values), [](double v) { return v < 0; });
    const bool empty = read.flow == 0 && read.hours == 0 && read.cost_per_kwh == 0 && read.drive_efficiency == 0;
    const bool missing = std::any_of(std::begin(values), std::end(values), [](double v) { return v == 0; });
    const bool acceptable = column_without_number(g, row, derived) == 0 && !negative && read.drive_efficiency >= 0 &&
                            read.drive_efficiency <= 100 && (empty || !missing);

    if (load == nullptr || (!unchecked && (!acceptable || empty))) return acceptable;
    const auto* curves = record_curves();
    const bool chosen = curves != nullptr && curve >= 0 && curve < ROWS && static_cast<std::size_t>(curve) < curves->size();
    read.set_resistance_curve(chosen ? &(*curves)[static_cast<std::size_t>(curve)] : nullptr);
    *load = read;
    return acceptable;
}

void ShowEnergyLoadRow(HWND g, int index)
{
    CLifeCycleCost* cost = cost_model();
    const int row = index + 1;
    const CEnergyLoad* load = cost != nullptr ? cost->get_load(static_cast<std::size_t>(index)) : nullptr;
    if (load == nullptr) {
        for (int c = COL_FLOW; c <= COL_POWER; ++c) grid::set_cell_text(g, c, row, "");
        grid::set_row_data(g, row, 0);
        grid::set_drop_down_selection(g, COL_CURVE, row, 0);
        return;
    }
    grid::set_cell_text(g, COL_FLOW, row, FormatGeneral(load->flow));
    grid::set_cell_text(g, COL_HOURS, row, FormatGeneral(load->hours));
    grid::set_cell_text(g, COL_PRICE, row, FormatGeneral(load->cost_per_kwh));
    if (load->drive_efficiency != 0)
        set_efficiency(g, row, load->drive_efficiency, false);
    else
        set_efficiency(g, row, load->get_motor_drive_efficiency(), true);
    show_figures(g, row, load);

    // The load holds its own copy of the curve: the record's curve with its points is the one.
    int item = 0;
    const auto own = load->get_resistance_curve();
    const auto* curves = record_curves();
    if (own && curves != nullptr)
        for (std::size_t i = 0; i < curves->size() && i < static_cast<std::size_t>(ROWS); ++i)
            if ((*curves)[i].HasSamePoints(*own)) {
                item = static_cast<int>(i);
                break;
            }
    grid::set_drop_down_selection(g, COL_CURVE, row, item);
}

void RecomputeEnergyLoadRow(HWND g, int index, bool variable_speed, CEnergyLoad* computed)
{
    const HWND page = GetParent(g);
    const EnergyPage* state = state_of(page);
    const CLifeCycleCost* cost = cost_model();
    if (state == nullptr || cost == nullptr) return;
    CEnergyLoad own;
    CEnergyLoad& load = computed != nullptr ? *computed : own;
    ReadEnergyLoadRow(g, index, &load, true);
    load.compute(state->pump, program().criteria, variable_speed, cost->get_options());
    set_efficiency(g, index + 1, load.get_applied_drive_efficiency(), load.drive_efficiency == 0);
}

void UpdateHoursRemaining(HWND page)
{
    // The hours the loads are costed with, fractions and all: "2000.25" is not 2000 here and
    // "1e4" is 10000, so that what the page lets pass is what the costs and the file hold.
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", hours_remaining(GetDlgItem(page, IDC_ENERGY_LOADS)));
    std::string shown = text;
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    SetDlgItemTextA(page, IDC_HOURS_REMAINING, shown.c_str());
}

INT_PTR CALLBACK EnergyCostDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam)
{
    return guarded_message("energy cost page", handle, page, message, wparam, lparam);
}

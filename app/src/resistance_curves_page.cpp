// The Resistance Curves page: up to five system curves of the criteria, typed as points, built
// from two points or read from a system-curve file.
#include "catalog_ids.h"
#include "motor_size_dialog.h"
#include "program.h"
#include "resistance_curves_page.h"
#include "search_sheet.h"
#include "search_sheet_pages.h"

#include <tdr/datatables/units.h>
#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/catalog/srcfactory.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/tdrgraph/graph_edit.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/file_names.h>
#include <tdr/utility/folders.h>

#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

using tdr::pump_catalog::calcs::resistance_curve;

namespace {

constexpr int CURVE_COUNT = 5;
constexpr int MAX_ROWS = 5;
// Stands for a cell without a value in the arrays exchanged with the grid. It is negative, so the
// row count in GetGraphEditPoints stops at it.
constexpr double MISSING = -1.0;

// Messages from WM_USER up mean whatever the control's class makes of them, so these numbers have
// to agree with the grid's own.
constexpr UINT GE_ADD_COLUMN = WM_USER + 101;
constexpr UINT GE_READ_COLUMN = WM_USER + 104;
constexpr UINT GE_WRITE_COLUMN = WM_USER + 105;
constexpr UINT GE_ROW_LIMIT = WM_USER + 109;
constexpr UINT GE_STATISTICS = WM_USER + 110;

struct CurvesPage {
    SheetData* data = nullptr;
    // -1 until the first curve is selected; while it is negative, show_current, store_grid,
    // clearing and importing do nothing.
    int current = -1;
};

CurvesPage* state_of(HWND page) { return search_sheet::state_of<CurvesPage>(page); }

// The record's curves as the page found them; Cancel puts them back.
std::vector<resistance_curve>& backup()
{
    // One copy for the whole process: a second page started while the first is open would replace
    // what the first needs for its Cancel.
    static std::vector<resistance_curve> curves;
    return curves;
}

// The criteria's live curves, not a working copy: each edit stored by the page is in the criteria
// at once, which is why PSN_RESET has to put the backup back.
std::vector<resistance_curve>& curves() { return program().criteria->get_resistance_curves(); }

std::string curve_name(int index)
{
    if (index == 0) return GetLanguage().GetStdString(532);
    std::string name = GetLanguage().GetStdString(590);
    // Curves after the first share one text whose last character is replaced by the digit, so
    // index 3 ends in "3". The translated text has to end in a single-byte placeholder, and the
    // index must stay below 10.
    if (!name.empty()) name.back() = static_cast<char>('0' + index);
    return name;
}

void add_column(HWND grid, int text, int unit_type, bool flow)
{
    graph_edit_column column = {};
    std::string caption = GetLanguage().GetStdString(text);
    // The name is cut before the line break and the unit are added, so a long translation does not
    // push the unit out of the title.
    if (caption.size() > 63) caption.resize(63);
    caption += "\n";
    caption += program().units->GetUserUnitLabel(unit_type);
    std::snprintf(column.title, sizeof column.title, "%s", caption.c_str());
    // These rules go to the flow column alone. Its first row is fixed at zero, and
    // GetGraphEditPoints therefore counts that row without looking at its flow.
    column.fixed_zero_first_row = flow;
    column.sort_key = flow;
    column.positive_only = flow;
    SendMessageA(grid, GE_ADD_COLUMN, 0, reinterpret_cast<LPARAM>(&column));
}

int filled_cells(HWND page, int column)
{
    graph_edit_statistics statistics = {};
    SendDlgItemMessageA(page, IDC_CURVE_POINTS, GE_STATISTICS, static_cast<WPARAM>(column),
                        reinterpret_cast<LPARAM>(&statistics));
    return statistics.values;
}

void show_current(HWND page, const CurvesPage& state)
{
    if (state.current >= 0) SetGraphEditPoints(page, IDC_CURVE_POINTS, curves()[static_cast<std::size_t>(state.current)].GetControlPoints());
}

void store_grid(HWND page, const CurvesPage& state)
{
    if (state.current < 0) return;
    std::vector<Point> points = GetGraphEditPoints(page, IDC_CURVE_POINTS);
    curves()[static_cast<std::size_t>(state.current)].SetPointVector(&points);
}

void start_page(HWND page, const PROPSHEETPAGEA& record)
{
    auto* state = search_sheet::keep_state(page, new CurvesPage);
    state->data = reinterpret_cast<SheetData*>(record.lParam);
    // Copied before the resize, so Cancel also restores the former number of curves. From the
    // resize on, indexes 0 to 4 are valid throughout the page.
    backup() = curves();
    curves().resize(CURVE_COUNT);

    const HWND list = GetDlgItem(page, IDC_CURVE_LIST);
    for (int i = 0; i < CURVE_COUNT; ++i)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(curve_name(i).c_str()));
    // The first curve's setting stands for all of them; PSN_APPLY writes the choice back to every
    // curve.
    CheckRadioButton(page, IDC_SHOW_POINTS, IDC_SHOW_CURVES, curves()[0].GetMarkers() ? IDC_SHOW_POINTS : IDC_SHOW_CURVES);

    const HWND grid = GetDlgItem(page, IDC_CURVE_POINTS);
    add_column(grid, 339, FLOW, true);
    add_column(grid, 365, HEAD, false);
    // The limit equals the size of the arrays in GetGraphEditPoints and SetGraphEditPoints; the
    // three have to change together.
    SendMessageA(grid, GE_ROW_LIMIT, MAX_ROWS, 0);

    SendMessageA(list, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the page sends the notification itself. The current
    // index is still -1 then, so store_grid skips the empty grid instead of writing it over the
    // first curve.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_CURVE_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    GetLanguage().TranslateWindow(page);
}

void second_order_curve(HWND page, CurvesPage& state)
{
    const LRESULT selected = SendDlgItemMessageA(page, IDC_CURVE_LIST, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR) return;
    resistance_curve& curve = curves()[static_cast<std::size_t>(selected)];
    const std::vector<Point> points = GetGraphEditPoints(page, IDC_CURVE_POINTS);
    // Two points with the same head build nothing: the stored curve stays and is shown again
    // below, in place of what was typed.
    if (points.size() >= 2 && points[0].y != points[1].y) {
        const Units& units = *program().units;
        const int head_unit = units.GetUserUnit(HEAD);
        // The second point supplies the head and flow, the first the last head. For (0, 10) and
        // (100, 30) the call gets head 30, flow 100, head 0 and head 10, each with the user's
        // unit.
        const auto built = tdr::pump_catalog::catalog::make_src_curve(
            UnitValue<HEAD>(head_unit, points[1].y), UnitValue<FLOW>(units.GetUserUnit(FLOW), points[1].x),
            UnitValue<HEAD>(head_unit, 0.0), UnitValue<HEAD>(head_unit, points[0].y), nullptr);
        curve = built;
    }
    SetGraphEditPoints(page, IDC_CURVE_POINTS, curve.GetControlPoints());
    (void)state;
}

void import_file(HWND page, CurvesPage& state)
{
    if (state.current < 0) return;
    char title[64] = "";
    GetLanguage().LoadString(387, title, sizeof title);
    char filter[512] = "";
    LoadMultiString(program().instance, filter, 611, sizeof filter);
    char file[MAX_PATH] = "";
    const std::string& command_line = program().command_line;
    // Starts in the folder of the current selection file; a name without a folder, or none, leads
    // to the data folder instead.
    const std::string folder = tdr::utility::folder_of(command_line).empty()
                                   ? GetDataFolder(3)
                                   : tdr::utility::folder_without_separator(command_line);

    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = page;
    dialog.hInstance = program().instance;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file;
    dialog.nMaxFile = sizeof file;
    dialog.lpstrInitialDir = folder.c_str();
    dialog.lpstrTitle = title;
    dialog.lpstrDefExt = "SRC";
    dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                   OFN_SHOWHELP | OFN_NOREADONLYRETURN | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
    // The hook and the template add the preview to the dialog; the template is looked up in the
    // module given as hInstance, and lCustData reaches the hook through the dialog's structure.
    dialog.lpfnHook = SrcFilePreviewHook;
    dialog.lpTemplateName = MAKEINTRESOURCEA(IDD_SRC_PREVIEW);
    dialog.lCustData = IDC_IMPORT_CURVE;
    if (!GetOpenFileNameA(&dialog)) return;
    const char* extension = std::strrchr(file, '.');
    // The user can type a name of another type past the filter; such a file is dropped without a
    // message.
    if (extension == nullptr || lstrcmpiA(extension, ".SRC") != 0) return;
    try {
        // Read into a local first: when reading throws, the current curve keeps its points and
        // only the message appears.
        resistance_curve read = tdr::pump_catalog::catalog::read_src_file(file, *program().units, program().fluid.get());
        resistance_curve& curve = curves()[static_cast<std::size_t>(state.current)];
        curve = read;
        // The grid has to follow at once, because the next store_grid writes whatever it shows
        // back to this curve and would undo the import.
        show_current(page, state);
    } catch (const std::exception&) {
        ShowMessageBox(program().instance, program().title.c_str(), page, 311, MB_ICONERROR | MB_OK, file);
    }
}

void on_command(HWND page, int control, int notification)
{
    CurvesPage* state = state_of(page);
    if (state == nullptr) return;
    switch (control) {
    case IDC_CURVE_LIST: {
        if (notification != LBN_SELCHANGE) return;
        const int selected = static_cast<int>(SendDlgItemMessageA(page, IDC_CURVE_LIST, LB_GETCURSEL, 0, 0));
        if (selected == state->current || selected < 0) return;
        // Switching stores what the grid shows without checking it.
        store_grid(page, *state);
        // Moved on only after store_grid, which writes to the curve this index names; the other
        // way round the old points would land in the newly selected curve.
        state->current = selected;
        // Stays off until the grid next reports a committed entry and on_notify counts the cells
        // again.
        EnableWindow(GetDlgItem(page, IDC_SECOND_ORDER), FALSE);
        show_current(page, *state);
        return;
    }
    case IDC_SECOND_ORDER:
        if (notification == BN_CLICKED) second_order_curve(page, *state);
        return;
    case IDC_CLEAR_CURVE:
        if (notification == BN_CLICKED && state->current >= 0) {
            // An empty point list clears the curve; show_current then writes the single zero row
            // that stands for an empty curve.
            std::vector<Point> none;
            curves()[static_cast<std::size_t>(state->current)].SetPointVector(&none);
            show_current(page, *state);
        }
        return;
    case IDC_IMPORT_CURVE:
        if (notification == BN_CLICKED) import_file(page, *state);
        return;
    default:
        return;
    }
}

// Each load keeps a copy of the curve it runs on: a load on a curve the page changed takes the
// changed curve, as the list would give it once saved and opened again.
void follow_changed_curves(const std::vector<resistance_curve>& before)
{
    CLifeCycleCost* cost = program().life_cycle_cost.get();
    if (cost == nullptr) return;
    const auto& now = curves();
    for (std::size_t k = 0; k < cost->get_load_count(); ++k) {
        const CEnergyLoad* load = cost->get_load(k);
        const auto own = load != nullptr ? load->get_resistance_curve() : nullptr;
        if (!own) continue;
        for (std::size_t i = 0; i < before.size() && i < now.size(); ++i) {
            // A load does not say which curve it came from, so it is matched by points against the
            // old curves. The first match decides, also when two old curves have the same points,
            // and the search ends there whether that curve changed or not.
            if (!before[i].HasSamePoints(*own)) continue;
            if (!now[i].HasSamePoints(before[i])) {
                // The cost object gives out its loads read-only, so a copy takes the new curve and
                // replaces the load at the same index.
                CEnergyLoad moved(*load);
                moved.set_resistance_curve(&now[i]);
                cost->set_load(moved, static_cast<int>(k));
            }
            break;
        }
    }
}

bool same_points(const std::vector<resistance_curve>& now, std::vector<resistance_curve> before)
{
    // Works on its own copy, since the backup may hold fewer than five curves. With two curves
    // before, the three that start_page added are compared with empty ones and do not count as a
    // change by themselves.
    before.resize(CURVE_COUNT);
    for (std::size_t i = 0; i < CURVE_COUNT; ++i)
        if (!now[i].HasSamePoints(before[i])) return false;
    return true;
}

LRESULT on_notify(HWND page, const NMHDR& header)
{
    CurvesPage* state = state_of(page);
    if (state == nullptr) return FALSE;
    if (header.idFrom == IDC_CURVE_POINTS) {
        if (header.code == kGraphEditCommitted)
            EnableWindow(GetDlgItem(page, IDC_SECOND_ORDER), filled_cells(page, 0) == 2 && filled_cells(page, 1) == 2);
        return FALSE;
    }
    switch (header.code) {
    case PSN_KILLACTIVE: {
        const int flows = filled_cells(page, 0);
        const int heads = filled_cells(page, 1);
        // One flow and one head is the lone first row, which is also how an empty curve looks.
        // Otherwise it takes three or more full rows: 3 flows with 2 heads are refused, and so are
        // 2 with 2, which first have to go through the second-order button.
        const bool valid = (flows == 1 && heads == 1) || (flows >= 3 && flows == heads);
        if (!valid) {
            search_sheet::show_message(page, 233, MB_ICONERROR | MB_OK);
            return search_sheet::answer(page, PSNRET_INVALID);
        }
        // The property sheet sends PSN_KILLACTIVE to the active page before PSN_APPLY, so the
        // curves compared there already include the grid's last entries.
        store_grid(page, *state);
        // Done each time the page is left with valid input, even when no point changed.
        if (program().life_cycle_cost) program().life_cycle_cost->invalidate();
        return search_sheet::answer(page, PSNRET_NOERROR);
    }
    case PSN_APPLY: {
        const bool points = IsDlgButtonChecked(page, IDC_SHOW_POINTS) == BST_CHECKED;
        for (auto& curve : curves()) curve.SetMarkers(points);
        const bool changed = !same_points(curves(), backup());
        if (changed) {
            // Needs the backup as it was before the edits, since the loads are found by their old
            // points.
            follow_changed_curves(backup());
            // The outcome is shared through the sheet's data: a curve change on its own asks for
            // the smaller step, while an outcome that is already set is raised to a full
            // re-evaluation.
            state->data->outcome = state->data->outcome == OUTCOME_NOTHING ? OUTCOME_CURVES_ONLY : OUTCOME_REEVALUATE;
        }
        return search_sheet::answer(page, PSNRET_NOERROR);
    }
    case PSN_RESET:
        curves() = backup();
        return search_sheet::answer(page, PSNRET_NOERROR);
    case PSN_SETACTIVE:
        return search_sheet::answer(page, PSNRET_NOERROR);
    case PSN_HELP:
        help_system().ShowContext("Dialog", IDD_RESISTANCE_CURVES);
        return search_sheet::answer(page, PSNRET_NOERROR);
    default:
        return FALSE;
    }
}

LRESULT handle_resistance_page(HWND page, UINT message, WPARAM wparam, LPARAM lparam)
{
    static const search_sheet::PageHandlers handlers = {start_page, on_command, on_notify,
                                                        search_sheet::drop_state<CurvesPage>};
    return search_sheet::page_message(handlers, page, message, wparam, lparam);
}

} // namespace

std::vector<Point> GetGraphEditPoints(HWND page, int grid)
{
    double flows[MAX_ROWS];
    double heads[MAX_ROWS];
    graph_edit_values flow_values = {flows, MAX_ROWS, MISSING};
    graph_edit_values head_values = {heads, MAX_ROWS, MISSING};
    // Filled before the reads, so a cell the grid leaves alone counts as missing and not as a
    // random number.
    for (int i = 0; i < MAX_ROWS; ++i) flows[i] = heads[i] = MISSING;
    SendDlgItemMessageA(page, grid, GE_READ_COLUMN, 0, reinterpret_cast<LPARAM>(&flow_values));
    SendDlgItemMessageA(page, grid, GE_READ_COLUMN, 1, reinterpret_cast<LPARAM>(&head_values));
    // The first row always counts, and later rows count up to the first flow that is not above
    // zero. Flows of 0, 50, 80, -1, -1 give three rows.
    int rows = 1;
    while (rows < MAX_ROWS && flows[rows] > 0.0) ++rows;
    std::vector<Point> points;
    // A lone first row with head 0 is an empty grid and gives no points; a lone row with head 12
    // gives the one point (0, 12).
    if (rows > 1 || heads[0] != 0.0)
        for (int i = 0; i < rows; ++i) points.push_back(Point{flows[i], heads[i]});
    return points;
}

void SetGraphEditPoints(HWND page, int grid, const std::vector<Point>& points)
{
    double flows[MAX_ROWS] = {};
    double heads[MAX_ROWS] = {};
    // Points after the fifth are not shown, and a later store_grid would then keep only the first
    // five.
    const int count = static_cast<int>(std::min<std::size_t>(points.size(), MAX_ROWS));
    for (int i = 0; i < count; ++i) {
        flows[i] = points[static_cast<std::size_t>(i)].x;
        heads[i] = points[static_cast<std::size_t>(i)].y;
    }
    // At least one row is written: an empty curve becomes a single row of zeros, which
    // GetGraphEditPoints reads back as no points.
    graph_edit_values flow_values = {flows, std::max(count, 1), MISSING};
    graph_edit_values head_values = {heads, std::max(count, 1), MISSING};
    SendDlgItemMessageA(page, grid, GE_WRITE_COLUMN, 0, reinterpret_cast<LPARAM>(&flow_values));
    SendDlgItemMessageA(page, grid, GE_WRITE_COLUMN, 1, reinterpret_cast<LPARAM>(&head_values));
}

INT_PTR CALLBACK ResistanceCurvesPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam)
{
    return guarded_message("resistance curves page", handle_resistance_page, page, message, wparam, lparam);
}

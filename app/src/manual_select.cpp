/*
 * Runs the dialog in which a pump is picked by hand from the catalog and added to the selection
 * list. The lists of types and speeds are written into the shared search criteria, and
 * FillManualSelectionGrid then lists the pumps that pass them. Choosing a row sets up the stage
 * field and the Select button; select_pump checks the stage count and the fluid, builds a
 * configuration with motors and adds the result. A hidden grid column holds each pump's place in
 * the catalog, which ties a row to its pump however the rows are sorted. The dialog stays open
 * after a selection, so several pumps can be added in turn.
 */
#include "manual_select.h"

#include "catalog_browsing.h"
#include "catalog_ids.h"
#include "dialog_texts.h"
#include "manual_select_ids.h"
#include "motor_size_dialog.h"
#include "program.h"
#include "resource.h"
#include "search_sheet.h"
#include "selection_commands.h"
#include "selection_list.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/dialog_helpers.h>
#include <tdr/gui/grid.h>
#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/configuration_builder.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/text_utils.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace grid = tdr::gui::grid;
using tdr::pump_catalog::CPump;

namespace {

constexpr int COLUMNS = 7;
constexpr int COL_SPEED = 2;
constexpr int COL_CURVE = 4;
constexpr int COL_IMPELLER = 5;
constexpr int COL_STAGES = 6;
// Hidden column with the pump's position in the catalog's pump list. Being the last column, it
// also ends the block that is written for each row.
constexpr int COL_INDEX = 7;
// The grid is padded with empty rows up to this number, and more pumps than this make room for a
// scroll bar necessary.
constexpr int SHOWN_ROWS = 13;
// Stands in the speed filter for pumps without a synchronous speed. The grid and the speed list
// show it as the text from NoSpeedText, not as a number.
constexpr int NO_SPEED = 9999;
// A speed the filter keeps whatever the list says.
constexpr int ALWAYS_SELECTED_SPEED = 10000;

constexpr int TEXT_BAD_STAGES = 308;
constexpr int TEXT_CAPTION_KEYS = 438;
constexpr int TEXT_NO_VISCOSITY_DATA = 693;

// Without a catalog the answer is false, so the dialog then behaves as for other pumps.
bool air_catalog() { return program().catalog && program().catalog->has_air_pressure_pumps(); }

void show_message(HWND owner, int number)
{
    ShowMessageBoxText(program().title, owner, number, MB_OK | MB_ICONERROR, nullptr);
}

HWND grid_of(HWND dialog) { return GetDlgItem(dialog, IDC_MANUAL_GRID); }

void enable(HWND dialog, int id, bool on)
{
    if (const HWND control = GetDlgItem(dialog, id)) EnableWindow(control, on ? TRUE : FALSE);
}

bool enabled(HWND dialog, int id)
{
    // A missing control counts as disabled, so select_pump treats a dialog without a stage field
    // like a pump that needs no count.
    const HWND control = GetDlgItem(dialog, id);
    return control != nullptr && IsWindowEnabled(control);
}

int item_count(HWND list) { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }

// The synchronous speed in rpm, NO_SPEED for a pump whose curves carry none.
int pump_speed(const CPump& pump)
{
    if (!pump.has_curve_container()) return NO_SPEED;
    const auto synch = pump.get_curves().synch_speed();
    return synch ? static_cast<int>(tdr::pump_catalog::speed_to_rpm(*synch)) : NO_SPEED;
}

std::string stages_text(const CPump& pump)
{
    // Gives "---" for a pump that is not multistage, "3" when fewest and most are both 3, and "2 -
    // 8" for a range.
    if (!pump.is_multistage()) return "---";
    const unsigned fewest = pump.get_min_stages(), most = pump.get_max_stages();
    if (fewest == most) return std::to_string(fewest);
    return std::to_string(fewest) + " - " + std::to_string(most);
}

std::string or_dashes(const std::string& text) { return text.empty() ? "---" : text; }

// The catalog pump of a grid row; none for an empty row.
std::shared_ptr<CPump> pump_of_row(HWND g, int row)
{
    if (row < 1 || !program().catalog) return nullptr;
    // Read from the hidden column and not worked out from the row number, because a sort moves
    // rows. The padding rows have no text here and so give no pump.
    const std::string index = grid::cell_text(g, COL_INDEX, row);
    if (index.empty()) return nullptr;
    const auto& pumps = program().catalog->pumps;
    const unsigned long at = std::strtoul(index.c_str(), nullptr, 10);
    return at < pumps.size() ? pumps[at] : nullptr;
}

void set_stage_controls(HWND dialog, bool on)
{
    enable(dialog, IDC_STAGES, on);
    enable(dialog, IDC_STAGES_UNIT, on);
}

// The columns share the grid's width in proportion to what they had; the curve column takes
// the pixels that cutting the others to whole pixels leaves.
void share_column_widths(HWND g, bool impellers, bool multistage, int rows)
{
    RECT client = {};
    GetClientRect(g, &client);
    int width = client.right - client.left;
    // rows is the number of pumps listed, not the padded row count: 13 pumps need no scroll bar,
    // 14 do.
    if (rows > SHOWN_ROWS) width -= GetSystemMetrics(SM_CXVSCROLL);
    // The row numbers keep their own column.
    if (grid::column_shown(g, 0)) width -= grid::column_width_in_pixels(g, 0);
    // Both columns are shown or hidden before the loop, which asks the grid which columns are
    // visible.
    grid::show_column(g, COL_IMPELLER, impellers);
    grid::show_column(g, COL_STAGES, multistage);
    std::vector<int> taking;
    double total = 0;
    // The total is complete before a width is changed. Measuring and setting in one loop would mix
    // old and new widths in the proportions.
    for (int column = 1; column <= COL_STAGES; ++column) {
        if (column == COL_IMPELLER && !impellers) continue;
        if (column == COL_STAGES && !multistage) continue;
        if (!grid::column_shown(g, column)) continue;
        taking.push_back(column);
        total += grid::column_width_in_pixels(g, column);
    }
    if (total <= 0) return;
    int given = 0;
    for (const int column : taking) {
        if (column == COL_CURVE) continue;
        // With 500 pixels to share and old widths of 70, 70, 70 and 90 for the curve column, the
        // total is 300. Each 70 becomes 116, cut from 116.67, and the curve column takes the
        // remaining 152.
        const int share = static_cast<int>(width * grid::column_width_in_pixels(g, column) / total);
        grid::set_column_width_in_pixels(g, column, share);
        given += share;
    }
    grid::set_column_width_in_pixels(g, COL_CURVE, std::max(0, width - given));
}

void setup_grid(HWND dialog)
{
    const HWND g = grid_of(dialog);
    if (g == nullptr) return;
    grid::set_option(g, 3, true);
    grid::set_option(g, 4, false);
    grid::set_column_count(g, COLUMNS);
    // Hidden from the user, yet its cells can still be read, which is how pump_of_row finds the
    // pump.
    grid::show_column(g, COL_INDEX, false);
    if (air_catalog()) grid::show_column(g, COL_SPEED, false);
    grid::set_type(g, {grid::all, grid::header, grid::all, grid::header}, grid::cell_type::text_cell());
    grid::set_mode(g, grid::select_one_row);
    grid::set_option(g, 15, true);
    grid::set_user_column_action(g, grid::column_action_sort);
    if (const auto font = reinterpret_cast<HFONT>(SendDlgItemMessageA(dialog, IDC_CATALOG_NAME, WM_GETFONT, 0, 0)))
        grid::set_font(g, font, false);
    grid::set_colors(g, {}, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT));
}

void write_captions(HWND dialog)
{
    const HWND g = grid_of(dialog);
    CLanguage& language = GetLanguage();
    // The keys are copied out before the language is set anew. The captions are looked up after
    // that, because they depend on the language code then in force.
    const std::string keys = language.GetStdString(TEXT_CAPTION_KEYS);
    language.SetLanguage(language.ReadLanguageSetting(program().name));
    if (!program().catalog) return;
    const std::string captions = program().catalog->get_result_aliases(keys, language.GetCurrentLanguageCode());
    // Ends at the stages column: the hidden index column gets no caption.
    grid::set_block_text(g, {1, grid::header, COL_STAGES, grid::header}, captions);
}

// The filters as the lists now stand, then the grid again.
void apply_filters(HWND dialog)
{
    CPumpSelection& criteria = *program().criteria;
    const HWND types = GetDlgItem(dialog, IDC_TYPES);
    // Writes the state of each listed type, selected or not, so a type that was deselected is also
    // taken out of the criteria.
    for (int i = 0; i < item_count(types); ++i)
        criteria.select_pump_type(list_box_text(types, i), SendMessageA(types, LB_GETSEL, i, 0) > 0);
    if (const HWND speeds = GetDlgItem(dialog, IDC_SPEEDS)) {
        const std::string no_speed = NoSpeedText();
        for (int i = 0; i < item_count(speeds); ++i) {
            const std::string text = list_box_text(speeds, i);
            int speed = NO_SPEED;
            // The text for "no speed" stands for 9999. A line that neither matches it nor starts
            // with a number is skipped, and its speed in the criteria is left alone.
            if (text != no_speed && std::sscanf(text.c_str(), "%i", &speed) != 1) continue;
            const bool selected = speed == ALWAYS_SELECTED_SPEED || SendMessageA(speeds, LB_GETSEL, i, 0) > 0;
            criteria.select_speed(speed, selected);
        }
    }
    const HWND g = grid_of(dialog);
    // Refilling moves the pumps to other rows, so the selection is cleared and Select stays
    // disabled until a row is chosen again.
    FillManualSelectionGrid(g);
    grid::clear_selection(g);
    enable(dialog, IDOK, false);
}

void choose_row(HWND dialog, int row)
{
    const std::shared_ptr<CPump> pump = pump_of_row(grid_of(dialog), row);
    if (!pump) {
        enable(dialog, IDOK, false);
        return;
    }
    // Changing the field's text sends EN_CHANGE at once, and its handler also sets the Select
    // button. The button's state for the new pump is therefore set last.
    ClearDlgItemText(dialog, IDC_STAGES);
    const bool fixed = pump->get_min_stages() == pump->get_max_stages();
    if (pump->is_multistage()) {
        // A pump with one possible count has it filled in. Otherwise the field stays empty and
        // Select waits for a number.
        if (fixed) SetDlgItemTextA(dialog, IDC_STAGES, std::to_string(pump->get_max_stages()).c_str());
        set_stage_controls(dialog, true);
    } else {
        set_stage_controls(dialog, false);
    }
    // A range of stage counts waits for the user's count.
    enable(dialog, IDOK, fixed);
}

void select_pump(HWND dialog)
{
    ProgramState& prog = program();
    const HWND g = grid_of(dialog);
    // The row is looked up again from the grid, so nothing has to be remembered between choosing a
    // row and pressing Select.
    const std::shared_ptr<CPump> pump = pump_of_row(g, grid::first_selected_row(g));
    if (!pump || !prog.catalog || !prog.criteria) return;

    // Stays 1 if the field is disabled or empty. For a pump of 2 to 8 stages an empty field thus
    // fails the range test below and brings the message.
    unsigned stages = 1;
    // A stage count the field cannot hold (a minus typed before it) is named, never read as another.
    if (enabled(dialog, IDC_STAGES) && !DlgItemNumbersFit(dialog, {IDC_STAGES}, prog.title.c_str())) return;
    if (enabled(dialog, IDC_STAGES)) {
        BOOL read = FALSE;
        const UINT typed = GetDlgItemWholeInt(dialog, IDC_STAGES, &read);
        // Text that cannot be read as a number becomes 0, which the next test refuses.
        if (GetWindowTextLengthA(GetDlgItem(dialog, IDC_STAGES)) != 0) stages = read ? typed : 0;
    }
    if (stages == 0 || stages > pump->get_max_stages() || stages < pump->get_min_stages()) {
        show_message(dialog, TEXT_BAD_STAGES);
        return;
    }

    const auto& catalog = *prog.catalog;
    CPumpSelection& criteria = *prog.criteria;
    const auto fluid = criteria.get_fluid();
    // Applies when a fluid is set whose viscosity calls for a correction. A pump that fails the
    // curve data filter is then refused, the selection is cleared and the focus returns to the
    // grid for another choice.
    if (fluid && tdr::pump_catalog::calcs::viscosity_correction_required(fluid->GetViscosity(), air_catalog()) &&
        !tdr::pump_catalog::search::pump_curve_data_filter(*pump)) {
        show_message(dialog, TEXT_NO_VISCOSITY_DATA);
        grid::clear_selection(g);
        SetFocus(g);
        return;
    }

    // Without a unit setting the answer is false. It decides both the default motor list and the
    // unit system number, 1 for US and 2 otherwise.
    const bool us = prog.units && prog.units->IsUS();
    // A default list is stored in the criteria, so later selections find it there and a list
    // already set is kept.
    if (!criteria.get_catalog_list()) criteria.set_catalog_list(catalog.get_default_motor_list(us));
    const auto list = criteria.get_catalog_list();
    auto motors = make_manual_motor_selector(list ? *list : CMotorList(), criteria.get_motor_sizing_method(),
                                             criteria.get_design_point(), criteria.get_static_head(), us ? 1 : 2,
                                             catalog.flags);
    {
        // The pump is visited by the builder, which collects the possible configurations. The
        // first one is taken, and an empty collection adds no row.
        tdr::pump_catalog::configuration::configuration_builder_manual builder(
            criteria, catalog.coupling_selector, motors, static_cast<int>(catalog.flags.head_tolerance()), 1);
        pump->accept(builder);
        const auto configurations = builder.configurations();
        if (!configurations.empty()) {
            const auto& options = configurations.front();
            // The builder is not given the typed stage count, so it is written into the finished
            // options. The cast gives null for options of another type, and they stay as built.
            if (auto* multi = dynamic_cast<tdr::pump_catalog::configuration::simple_multi_stage_options*>(options.get()))
                multi->set_stages(static_cast<int>(stages));
            CSelectionListWindow& list_window = SelectionList();
            // AddResult gives the index of the new result, and SetRow needs it to fill the
            // matching row, so the two calls cannot change places.
            const int index = list_window.AddResult({pump, options});
            list_window.SetRow(index, pump);
        }
    }
    prog.list_modified = true;
    SetFocus(g);
}

void on_grid_notification(HWND dialog, UINT message, LPARAM lparam)
{
    const HWND g = grid_of(dialog);
    switch (message) {
    case grid::GN_CLICK: {
        const auto* cell = reinterpret_cast<const grid::cell_event*>(lparam);
        // Clicks on the header have no row above 0 and choose nothing. The pump comes from the
        // grid's selected row, not from the event's row.
        if (cell != nullptr && cell->row > 0) choose_row(dialog, grid::first_selected_row(g));
        break;
    }
    case grid::GN_SELCHANGE:
        choose_row(dialog, grid::first_selected_row(g));
        break;
    case grid::GN_KEYDOWN: {
        const int row = grid::first_selected_row(g);
        // The key arrives before the grid has moved its selection, so the row it is about to reach
        // is worked out: Down on row 4 prepares row 5.
        if (lparam == VK_UP) choose_row(dialog, row - 1);
        if (lparam == VK_DOWN) choose_row(dialog, row + 1);
        break;
    }
    case grid::GN_DBLCLK:
        // A double click on an empty row is ignored. On a pump whose Select button is disabled,
        // the stage count is what is lacking, so that message is shown; otherwise the command is
        // posted and runs after this notification has returned.
        if (!pump_of_row(g, grid::first_selected_row(g))) break;
        if (enabled(dialog, IDOK))
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        else
            show_message(dialog, TEXT_BAD_STAGES);
        break;
    default:
        break;
    }
}

void on_init(HWND dialog)
{
    CenterWindow(dialog, GetParent(dialog));
    SetButtonBitmap(dialog, IDC_SPARE_BUTTON, IDB_SPARE);
    SetButtonBitmap(dialog, IDC_SYSTEM_DATA, IDB_SYSTEM_DATA);
    // Three characters, so the largest count that can be typed is 999.
    LimitDlgItemText(dialog, IDC_STAGES, 3);
    // Holds the list index of the type last selected, or -1 for none. It has to be set before the
    // catalog box is filled, as the notification sent below may replace it.
    SetWindowLongPtrA(dialog, DWLP_USER, -1);
    ShowWindow(GetDlgItem(dialog, IDC_SPARE_BUTTON), SW_HIDE);

    setup_grid(dialog);
    write_captions(dialog);
    if (program().catalog) {
        FillCatalogBox(dialog);
        // With exactly one type selected, the notification of a user's click is imitated, so that
        // its index is stored and the filters are applied.
        if (SendDlgItemMessageA(dialog, IDC_TYPES, LB_GETSELCOUNT, 0, 0) == 1)
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_TYPES, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_TYPES)));
    }
    FillManualSelectionGrid(grid_of(dialog));
    set_stage_controls(dialog, false);
    enable(dialog, IDOK, false);
    GetLanguage().TranslateWindow(dialog);
}

void on_command(HWND dialog, int control, int notification)
{
    switch (control) {
    case IDC_TYPES:
        if (notification == LBN_SELCHANGE) {
            const HWND types = GetDlgItem(dialog, IDC_TYPES);
            // In a list with multiple selection the caret is on the item just clicked. That click
            // may have deselected it, which stores -1.
            const auto caret = static_cast<int>(SendMessageA(types, LB_GETCARETINDEX, 0, 0));
            SetWindowLongPtrA(dialog, DWLP_USER, SendMessageA(types, LB_GETSEL, caret, 0) > 0 ? caret : -1);
            // Posted, so that the grid is refilled after the list box has finished with the click.
            // Select All and the speed list use the same command.
            PostMessageA(dialog, WM_COMMAND, IDC_FILTER_CHANGED, 0);
        }
        break;
    case IDC_SPEEDS:
        if (notification == LBN_SELCHANGE) PostMessageA(dialog, WM_COMMAND, IDC_FILTER_CHANGED, 0);
        break;
    case IDC_SELECT_ALL:
        // An index of -1 addresses all items. LB_SETSEL sends no LBN_SELCHANGE, so the filter
        // command has to be posted here.
        SendDlgItemMessageA(dialog, IDC_TYPES, LB_SETSEL, TRUE, -1);
        SendDlgItemMessageA(dialog, IDC_SPEEDS, LB_SETSEL, TRUE, -1);
        PostMessageA(dialog, WM_COMMAND, IDC_FILTER_CHANGED, 0);
        break;
    case IDC_FILTER_CHANGED:
        apply_filters(dialog);
        break;
    case IDC_STAGES:
        if (notification == EN_CHANGE) {
            // A 0 is taken, so that Select can say why it is no stage count; so is a number the
            // field cannot hold, so that Select names it.
            const bool usable = ValidateNumericEdit(dialog, IDC_STAGES, false, true, false);
            enable(dialog, IDOK, usable || !DlgItemNumberFits(dialog, IDC_STAGES));
        }
        break;
    case IDOK:
        // Tested again because the command posted by a double click may arrive after the button
        // has been disabled.
        if (enabled(dialog, IDOK)) select_pump(dialog);
        break;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
    case IDC_OPEN_CATALOG: {
        // The parent is fetched first, since this dialog is on its way out after EndDialog.
        // Sending the catalog command waits until it is done; posting the other opens the dialog
        // anew on the catalog then loaded, once this one has returned.
        const HWND parent = GetParent(dialog);
        EndDialog(dialog, 0);
        SendMessageA(parent, WM_COMMAND, IDM_CHOOSE_CATALOG, 0);
        PostMessageA(parent, WM_COMMAND, IDM_MANUAL_SELECT, 0);
        break;
    }
    case IDC_SYSTEM_DATA:
        // The sheet belongs to this dialog, which it keeps disabled while it runs: over the main
        // window, which this dialog keeps disabled, it would enable that window when it ends.
        OnSelectionCommand(dialog, IDM_SYSTEM_DATA);
        SetFocus(grid_of(dialog));
        break;
    case IDC_RANGE_CHARTS:
        ShowDialog(dialog, RangeChartsDlgProc, IDD_RANGE_CHARTS, 0);
        break;
    case IDC_DIALOG_HELP:
        help_system().ShowContext("Dialog", air_catalog() ? IDD_MANUAL_SELECT_AIR : IDD_MANUAL_SELECT);
        break;
    default:
        break;
    }
}

LRESULT handle(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        on_init(dialog);
        return TRUE;
    case WM_COMMAND:
        on_command(dialog, LOWORD(wparam), HIWORD(wparam));
        return TRUE;
    case grid::GN_CLICK:
    case grid::GN_SELCHANGE:
    case grid::GN_KEYDOWN:
    case grid::GN_DBLCLK:
        // wparam carries the control's id, and lparam may point to an event record. Both are
        // checked before on_grid_notification reads through the pointer.
        if (static_cast<int>(wparam) != IDC_MANUAL_GRID || !grid::is_notifying(grid_of(dialog), message, lparam))
            return FALSE;
        on_grid_notification(dialog, message, lparam);
        // The grid goes on with the key itself.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK ManualSelectDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    return guarded_message("manual select dialog", handle, dialog, message, wparam, lparam);
}

void FillManualSelectionGrid(HWND g)
{
    const ProgramState& prog = program();
    if (g == nullptr) return;
    // Drawing is off while rows are written and sorted, and must be switched on again at the end.
    // The early return for a null grid comes before this.
    grid::set_option(g, grid::option_redraw, false);
    // Clears from row 1 down, so the captions in the header stay.
    grid::clear_block(g, {grid::all, 1, grid::all, grid::all});
    int row = 0;
    bool impellers = false, multistage = false;
    if (prog.catalog && prog.criteria) {
        const auto& pumps = prog.catalog->pumps;
        const CPumpSelection& criteria = *prog.criteria;
        // Room for the whole catalog is made first, since the number of pumps that pass is not
        // known yet. The count is cut back after the loop.
        grid::set_row_count(g, static_cast<int>(pumps.size()));
        const std::string no_speed = NoSpeedText();
        for (std::size_t i = 0; i < pumps.size(); ++i) {
            const auto& pump = pumps[i];
            if (!pump) continue;
            const int speed = pump_speed(*pump);
            // A pump must pass both filters. One without a speed is tested as 9999, the same
            // number apply_filters uses.
            if (!criteria.has_speed(speed) || !criteria.has_pump_type(pump->props.mfg_type)) continue;
            ++row;
            // The tabs separate the cells, so the order must match the COL_ constants. The last
            // cell is the catalog position and not the row: if just pumps 0 and 2 pass, rows 1 and
            // 2 hold 0 and 2.
            const std::string text = pump->props.mfg_type + "\t" + (speed == NO_SPEED ? no_speed : std::to_string(speed)) +
                                     "\t" + pump->props.size + "\t" + or_dashes(pump->props.vendor_id) + "\t" +
                                     or_dashes(pump->props.impeller_id) + "\t" + stages_text(*pump) + "\t" +
                                     std::to_string(i);
            grid::set_block_text(g, {1, row, COL_INDEX, row}, text);
            // One listed pump with an impeller id is enough to show that column, and the stages
            // column works the same way.
            if (!pump->props.impeller_id.empty()) impellers = true;
            if (pump->is_multistage()) multistage = true;
        }
    }
    // Five pumps still give 13 rows, the rest of them empty; 40 pumps give 40.
    grid::set_row_count(g, std::max(row, SHOWN_ROWS));
    share_column_widths(g, impellers, multistage, row);
    // The empty rows that fill the grid stay below the pumps.
    if (row > 1) grid::sort(g, 1, row, {{1, true}, {2, true}, {3, true}});
    // The catalog's order again: no column's arrow tells of an earlier header click.
    for (int column = 0; column < COL_INDEX; ++column) grid::set_sort_indicator(g, column, grid::indicator_none);
    // Drawing has to be on before the grid is invalidated, so that the repaint shows the finished
    // rows.
    grid::set_option(g, grid::option_redraw, true);
    InvalidateRect(g, nullptr, TRUE);
}

std::shared_ptr<tdr::pump_catalog::motors::motor_list_selector_factory>
make_manual_motor_selector(const CMotorList& motors, int sizing_method,
                           const boost::optional<tdr::pump_catalog::search::design_point>& design_point,
                           const UnitValue<HEAD>& static_head, int unit_system,
                           const tdr::pump_catalog::catalog::catalog_flags& settings)
{
    // Motors chosen at the test speed, without the duty point moved to the design flow, at a
    // service factor of 1.
    return std::make_shared<tdr::pump_catalog::motors::motor_list_selector_factory>(
        motors, sizing_method, design_point, static_head, unit_system, settings, true, false, 1.0);
}

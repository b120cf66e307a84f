/*
 * Stands between the selection grid and the selection list for messages that reach the main
 * window. HandleSelectionGridMessage answers row ranges and cell changes itself by putting row
 * text into the grid's window text, and passes the other grid notifications to the handler set by
 * SetGridNotificationHandler. The grid's handle is read from program() for each message, so a
 * closed grid is noticed at once.
 */
#include "main_window_grid.h"

#include "program.h"
#include "tool_window.h"

#include <tdr/gui/grid.h>

namespace grid = tdr::gui::grid;

namespace {

// While this is null, notifications are still claimed but answered with 0.
GridNotificationHandler list_handler = nullptr;

bool handed_to_list(UINT message)
{
    switch (message) {
    case grid::GN_LEAVEGRID_FORWARD:
    case grid::GN_LEAVEGRID_BACKWARD:
    case grid::GN_DBLCLK:
    case grid::GN_CLICK:
    case grid::GN_KEYDOWN:
    case grid::GN_RBUTTON:
    case grid::GN_COLWIDTH:
    case grid::GN_DRAWCELL:
        return true;
    default:
        return false;
    }
}

void select_rows(int first, int last)
{
    const HWND g = program().selection_grid;
    const int rows = grid::row_count(g);
    if (last == -1) last = first;
    // A range that does not fit is dropped whole, not cut: in a grid of 20 rows, 5 to 25 changes
    // nothing. The -1 has to be replaced by the first row before this test.
    if (first < 1 || first > rows || last < first || last > rows) return;
    grid::set_active_cell(g, 0, first);
    grid::clear_selection(g);
    grid::select_block(g, grid::row_block(first, last));
    ShowGridRowText(first, last);
}

} // namespace

void ShowGridRowText(int first_row, int last_row)
{
    const HWND g = program().selection_grid;
    if (g == nullptr) return;
    if (last_row == -1) last_row = first_row;
    SetWindowTextA(g, grid::block_text(g, {0, first_row, grid::all, last_row}).c_str());
}

void SetGridNotificationHandler(GridNotificationHandler handler) { list_handler = handler; }

bool HandleSelectionGridMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result)
{
    const HWND g = program().selection_grid;
    if (message == WM_SHOWGRIDROWS) {
        // Row numbers, whatever else the parameters might look like.
        if (g != nullptr) select_rows(static_cast<int>(wparam), static_cast<int>(lparam));
        result = 0;
        return true;
    }
    if (message == grid::GN_LEAVECELL) {
        // lparam is read as a pointer to the event record, so the check that the grid is sending
        // this message must come first.
        if (g != nullptr && grid::is_notifying(g, message, lparam))
            ShowGridRowText(reinterpret_cast<const grid::leave_cell_event*>(lparam)->new_row);
        result = 0;
        return true;
    }
    if (!handed_to_list(message)) return false;
    result = 0;
    // A dropped message still counts as handled, which keeps it from DefWindowProcA.
    if (g == nullptr || !grid::is_notifying(g, message, lparam)) return true;
    const LRESULT answer = list_handler != nullptr ? list_handler(window, message, wparam, lparam) : 0;
    // A key the list has dealt with is not acted on by the grid as well.
    if (message == grid::GN_KEYDOWN) result = answer;
    UpdateToolbarStates();
    return true;
}

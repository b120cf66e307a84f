/*
 * Runs a control in which the user edits columns of numbers in a child grid, and which its parent
 * fills and reads through WM_USER messages. The values live as text in the grid cells, so reading
 * parses and writing formats. Columns count from 0 in the messages and the columns vector but from
 * 1 in the grid, whose column 0 is hidden. A changed cell starts a timer; its expiry, leaving a
 * cell or losing the focus commits, which drops empty rows, sorts and notifies the parent.
 */
#include <tdr/tdrgraph/graph_edit.h>

#include "window_classes.h"

#include <tdr/gui/grid.h>
#include <tdr/utility/numbers.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

const char* const kGraphEditClass = "TDRGRAPH.GRAPHEDIT";

namespace grid = tdr::gui::grid;

namespace {

constexpr int kGridId = 10101;
constexpr UINT_PTR kEditTimer = 911;

struct graph_edit_state {
    HWND grid = nullptr;
    HWND window = nullptr;
    bool edit_pending = false;
    int fixed_rows = -1; // -1: one empty row is always kept at the end
    std::vector<graph_edit_column> columns;

    bool automatic() const { return fixed_rows < 0; }
    // The spare last row of automatic mode is not data: 4 grid rows give 3 here.
    int rows() const { return std::max(0, grid::row_count(grid) - (automatic() ? 1 : 0)); }
};

graph_edit_state* state_of(HWND window)
{
    return reinterpret_cast<graph_edit_state*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

bool has_value(const graph_edit_state& s, int column, int row)
{
    return grid::cell_text_length(s.grid, column + 1, row) > 0;
}

// Text that is no number reads as 0 through atof, so callers ask has_value first to tell an empty
// cell from a zero.
double read_cell(const graph_edit_state& s, int column, int row)
{
    const std::string text = grid::cell_text(s.grid, column + 1, row);
    return s.columns[static_cast<std::size_t>(column)].time_values ? ParseTimeValue(text.c_str())
                                                                    : std::atof(text.c_str());
}

// duration_format wins over number_format. With neither, eight significant digits remain, and a
// later read sees the rounded text: 1234567.891 becomes 1234567.9.
std::string format_cell(const graph_edit_column& c, double value)
{
    if (c.duration_format) {
        char text[64];
        return FormatDuration(value, text, false, 0);
    }
    if (c.number_format) {
        std::string text;
        FormatNumber(value, text);
        return text;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%1.8g", value);
    return text;
}

void write_cell(graph_edit_state& s, int column, int row, double value)
{
    grid::set_block_text(s.grid, grid::cell_block(column + 1, row),
                         format_cell(s.columns[static_cast<std::size_t>(column)], value));
}

void layout(graph_edit_state& s)
{
    RECT client;
    GetClientRect(s.window, &client);
    const int row_height = std::max(1, grid::row_height(s.grid, 1));
    const int header_height = grid::row_height(s.grid, grid::header);
    // Rounded down to whole rows: 205 pixels with rows of 20 give 200.
    const int height = client.bottom / row_height * row_height;
    const bool scroll = header_height + grid::row_count(s.grid) * row_height > height;
    grid::show_vertical_scroll_bar(s.grid, scroll);
    MoveWindow(s.grid, 0, 0, client.right, height, TRUE);
    const int n = static_cast<int>(s.columns.size());
    if (n == 0) return;
    const int width = client.right - (scroll ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    const int share = width / n;
    // The last column takes the rounding remainder: 100 pixels over 3 columns give 33, 33 and 34.
    for (int c = 1; c <= n; ++c)
        grid::set_column_width_in_pixels(s.grid, c, c == n ? width - share * (n - 1) : share);
}

// Puts a locked 0 in the first row of a column that asks for it. If that is the only row in
// automatic mode, a second is added for typing.
void apply_fixed_zero(graph_edit_state& s, int column)
{
    if (!s.columns[static_cast<std::size_t>(column)].fixed_zero_first_row) return;
    if (grid::row_count(s.grid) < 1) grid::set_row_count(s.grid, 1);
    grid::set_block_text(s.grid, grid::cell_block(column + 1, 1), "0");
    grid::lock(s.grid, grid::cell_block(column + 1, 1), true);
    if (s.automatic() && grid::row_count(s.grid) == 1) grid::set_row_count(s.grid, 2);
}

// Reads both cells of a column before writing either. Emptiness is carried apart from the value,
// so an empty cell doesn't arrive as 0.
void swap_rows(graph_edit_state& s, int a, int b)
{
    for (int c = 0; c < static_cast<int>(s.columns.size()); ++c) {
        const bool va = has_value(s, c, a), vb = has_value(s, c, b);
        const double xa = va ? read_cell(s, c, a) : 0.0, xb = vb ? read_cell(s, c, b) : 0.0;
        if (vb)
            write_cell(s, c, a, xb);
        else
            grid::clear_block(s.grid, grid::cell_block(c + 1, a));
        if (va)
            write_cell(s, c, b, xa);
        else
            grid::clear_block(s.grid, grid::cell_block(c + 1, b));
    }
}

// Smallest first, empty cells last; a fixed zero first row stays where it is.
void sort_by(graph_edit_state& s, int column)
{
    if (column < 0 || column >= static_cast<int>(s.columns.size())) return;
    const int first = s.columns[static_cast<std::size_t>(column)].fixed_zero_first_row ? 2 : 1;
    const int last = grid::row_count(s.grid);
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity puts empty cells, the spare row among them, behind finite numbers: 3, empty, 1
    // becomes 1, empty, 3 after one swap and 1, 3, empty after the next.
    auto key = [&](int row) { return has_value(s, column, row) ? read_cell(s, column, row) : inf; };
    int active_column = 0, active_row = 0;
    grid::active_cell(s.grid, active_column, active_row);
    for (int i = first; i < last; ++i) {
        int smallest = i;
        for (int j = i + 1; j <= last; ++j)
            if (key(j) < key(smallest)) smallest = j;
        if (smallest == i) continue;
        // Whole rows trade places, so values entered side by side stay together, and the active
        // cell follows its row.
        swap_rows(s, i, smallest);
        if (active_row == i)
            active_row = smallest;
        else if (active_row == smallest)
            active_row = i;
    }
    if (active_row > 0) grid::set_active_cell(s.grid, active_column, active_row);
}

// Drops the rows without any value and sorts by the last sort-key column.
void compact(graph_edit_state& s)
{
    // Runs upwards because a deletion moves the later rows up, while the rows still to be visited
    // keep their numbers.
    for (int row = grid::row_count(s.grid); row >= 1; --row) {
        bool any = false;
        for (int c = 0; c < static_cast<int>(s.columns.size()) && !any; ++c) any = has_value(s, c, row);
        if (!any) grid::delete_row(s.grid, row);
    }
    // Each row left holds a value, so automatic mode adds the spare one: 3 rows become 4. A fixed
    // count is restored with empty rows.
    if (s.automatic()) {
        int used = 0;
        for (int row = 1; row <= grid::row_count(s.grid); ++row) used = row;
        grid::set_row_count(s.grid, used + 1);
    } else {
        grid::set_row_count(s.grid, s.fixed_rows);
    }
    int key = -1;
    for (int c = 0; c < static_cast<int>(s.columns.size()); ++c)
        if (s.columns[static_cast<std::size_t>(c)].sort_key) key = c;
    if (key >= 0) sort_by(s, key);
}

// The parent's handler has run by the time SendMessageA returns, and may have changed or destroyed
// the control. commit therefore calls this last and touches no state afterwards.
void notify_parent(HWND window, UINT code)
{
    NMHDR n{};
    n.hwndFrom = window;
    n.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(window));
    n.code = code;
    SendMessageA(GetParent(window), WM_NOTIFY, n.idFrom, reinterpret_cast<LPARAM>(&n));
}

// keep_column and keep_row name the grid cell to activate after compacting; a keep_row of 0 skips
// that step. The parent is notified whether or not a value changed.
void commit(graph_edit_state& s, int keep_column, int keep_row)
{
    int column = 0, row = 0;
    grid::active_cell(s.grid, column, row);
    // A time typed into the active cell is read and written back so that it shows in the column's
    // own format.
    if (s.edit_pending && column >= 1 && column <= static_cast<int>(s.columns.size()) &&
        s.columns[static_cast<std::size_t>(column - 1)].time_values && has_value(s, column - 1, row))
        write_cell(s, column - 1, row, read_cell(s, column - 1, row));
    KillTimer(s.window, kEditTimer);
    s.edit_pending = false;
    compact(s);
    // Dropped rows can leave the wanted row beyond the end: row 9 becomes row 6 if 6 rows remain.
    if (keep_row > 0)
        grid::set_active_cell(s.grid, keep_column, std::min(keep_row, std::max(1, grid::row_count(s.grid))));
    notify_parent(s.window, kGraphEditCommitted);
}

// What a cell takes is the grid's number rule: a negative number in a column of positive ones, or
// one no point can keep (1e39 would reach the curve, the selection file and the graph as
// infinity), is refused by name there and never reaches the cell.
void cell_changed(graph_edit_state& s, int column, int row)
{
    if (s.automatic() && row == grid::row_count(s.grid)) {
        grid::set_row_count(s.grid, row + 1);
        layout(s);
    }
    // Setting a timer under the same id restarts it, so the commit waits until 2000 ms after the
    // last change.
    SetTimer(s.window, kEditTimer, 2000, nullptr);
    s.edit_pending = true;
}

void add_column(graph_edit_state& s, const graph_edit_column& description)
{
    graph_edit_column copy = description;
    // The title comes from the sender and may fill its array without the terminator that strchr
    // needs.
    copy.title[sizeof copy.title - 1] = '\0';
    s.columns.push_back(copy);
    const int c = static_cast<int>(s.columns.size());
    grid::set_column_count(s.grid, c);
    grid::set_type(s.grid, grid::column_block(c),
                   grid::cell_type::number_text_cell(128, !copy.positive_only, copy.time_values));
    grid::set_type(s.grid, grid::cell_block(c, grid::header), grid::cell_type::text_cell());
    grid::set_block_text(s.grid, grid::cell_block(c, grid::header), copy.title);
    if (std::strchr(copy.title, '\n') != nullptr)
        grid::set_row_height(s.grid, grid::header, 2 * grid::row_height(s.grid, 1));
    apply_fixed_zero(s, c - 1);
    if (copy.locked) grid::lock(s.grid, grid::column_block(c), true);
    layout(s);
}

// The grid gives up its last column, so the texts right of the removed one, titles included, first
// move one column left. Removing index 1 of 3 copies grid column 3 to 2, then sets the count to 2.
void remove_column(graph_edit_state& s, int column)
{
    const int n = static_cast<int>(s.columns.size());
    const int rows = grid::row_count(s.grid);
    for (int c = column + 1; c < n; ++c) {
        for (int row = grid::header; row <= rows; ++row)
            grid::set_block_text(s.grid, grid::cell_block(c, row), grid::cell_text(s.grid, c + 1, row));
    }
    s.columns.erase(s.columns.begin() + column);
    grid::set_column_count(s.grid, n - 1);
    compact(s);
    layout(s);
}

// Fills as many entries as both the array and the data rows allow and leaves the rest untouched: a
// count of 10 with 4 rows writes values[0] to values[3].
void read_column(const graph_edit_state& s, int column, graph_edit_values& v)
{
    const int rows = std::min(v.count, s.rows());
    for (int row = 1; row <= rows; ++row)
        v.values[row - 1] = has_value(s, column, row) ? read_cell(s, column, row) : v.empty;
}

// Adds rows if needed: 5 values in automatic mode want 6. compact then removes rows that no column
// fills and sorts by the sort-key column, so a caller writing several columns in turn must give
// them in sorted order, or later ones meet rows already moved.
void write_column(graph_edit_state& s, int column, const graph_edit_values& v)
{
    const int wanted = v.count + (s.automatic() ? 1 : 0);
    if (grid::row_count(s.grid) < wanted) grid::set_row_count(s.grid, wanted);
    grid::lock(s.grid, grid::column_block(column + 1), false);
    grid::clear_block(s.grid, grid::column_block(column + 1));
    if (s.columns[static_cast<std::size_t>(column)].locked) grid::lock(s.grid, grid::column_block(column + 1), true);
    apply_fixed_zero(s, column);
    for (int i = 0; i < v.count; ++i)
        if (v.values[i] != v.empty) write_cell(s, column, i + 1, v.values[i]);
    compact(s);
    layout(s);
}

// no_new_minimum stays true while no value falls below the first: 0, 2, 1 keeps it, though not
// ascending, and clears no_new_maximum at the 2. Without values both limits stay 0. With a fixed
// row count, unused rows at the end count as a gap.
void statistics(const graph_edit_state& s, int column, graph_edit_statistics& out)
{
    out = graph_edit_statistics{0.0, 0.0, s.rows(), 0, false, true, true, false};
    std::set<double> seen;
    for (int row = 1; row <= out.rows; ++row) {
        if (!has_value(s, column, row)) {
            out.gap = true;
            continue;
        }
        const double v = read_cell(s, column, row);
        if (out.values == 0) {
            out.minimum = out.maximum = v;
        } else {
            if (v < out.minimum) {
                out.no_new_minimum = false;
                out.minimum = v;
            }
            if (v > out.maximum) {
                out.no_new_maximum = false;
                out.maximum = v;
            }
        }
        if (!seen.insert(v).second) out.repeat = true;
        ++out.values;
    }
}

void move_focus(HWND window, bool previous)
{
    HWND parent = GetParent(window);
    if (HWND next = GetNextDlgTabItem(parent, window, previous ? TRUE : FALSE)) SetFocus(next);
}

LRESULT handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CREATE) {
        auto* s = new graph_edit_state;
        s->window = window;
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
        RECT client;
        GetClientRect(window, &client);
        const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
        // The grid takes over the general window styles in the high word, but not WS_TABSTOP, as
        // this window hands it the focus itself.
        s->grid = grid::create(window, kGridId, client, (style & ~WS_TABSTOP & 0xFFFF0000u) | WS_CHILD | WS_VISIBLE,
                               "GRID");
        grid::set_font(s->grid,
                       CreateFontA(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial"),
                       true);
        grid::set_mode(s->grid, grid::edit_cells);
        grid::set_column_count(s->grid, 0);
        grid::set_row_count(s->grid, 1);
        grid::show_column(s->grid, 0, false);
        grid::set_locked_colors(s->grid, GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_GRAYTEXT));
        grid::set_colors(s->grid, grid::row_block(grid::header, grid::header), GetSysColor(COLOR_BTNFACE),
                         GetSysColor(COLOR_BTNTEXT));
        layout(*s);
        return 0;
    }
    graph_edit_state* s = state_of(window);
    if (s == nullptr) return DefWindowProcA(window, message, wparam, lparam);
    const int columns = static_cast<int>(s->columns.size());
    const int column = static_cast<int>(wparam);
    // Checked by the messages that carry a column index in wparam; for the others the result means
    // nothing and is not used.
    const bool known = column >= 0 && column < columns;

    switch (message) {
    case WM_DESTROY:
        KillTimer(window, kEditTimer);
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete s;
        return 0;
    case WM_MOVE:
    case WM_SIZE:
        layout(*s);
        return 0;
    // The pointers in these WM_USER messages are used as they are, so the sender must be in this
    // process.
    case WM_USER + 101:
        if (lparam != 0) add_column(*s, *reinterpret_cast<const graph_edit_column*>(lparam));
        return 0;
    case WM_USER + 102:
        if (known) remove_column(*s, column);
        return 0;
    case WM_USER + 103:
        return s->rows();
    case WM_USER + 104:
        if (known && lparam != 0) read_column(*s, column, *reinterpret_cast<graph_edit_values*>(lparam));
        return 0;
    case WM_USER + 105:
        if (known && lparam != 0) write_column(*s, column, *reinterpret_cast<const graph_edit_values*>(lparam));
        return 0;
    case WM_USER + 108:
        if (known) sort_by(*s, column);
        return 0;
    case WM_USER + 109:
        // A negative count selects automatic mode. rows() already counts by the new mode: going
        // from 10 fixed rows it gives 9, and the grid keeps 10.
        s->fixed_rows = static_cast<int>(static_cast<INT_PTR>(wparam));
        grid::set_row_count(s->grid, s->automatic() ? s->rows() + 1 : s->fixed_rows);
        layout(*s);
        return 0;
    case WM_USER + 110:
        if (known && lparam != 0) statistics(*s, column, *reinterpret_cast<graph_edit_statistics*>(lparam));
        return 0;
    case WM_USER + 112:
        // Points into the columns vector, so adding or removing a column can leave the caller's
        // pointer dangling.
        return known ? reinterpret_cast<LRESULT>(&s->columns[static_cast<std::size_t>(column)]) : 0;
    case WM_TIMER:
        // The user typing in the next cell keeps the timer waiting: compacting the rows would end
        // the edit and drop what was typed. Ending the cell commits.
        if (!grid::editing(s->grid)) commit(*s, 0, 0);
        return 0;
    // Also arrives when WM_SETFOCUS hands the focus to the grid, so entering the control commits
    // and notifies too.
    case WM_KILLFOCUS:
        commit(*s, 0, 0);
        return 0;
    case WM_SETFOCUS:
        if (columns > 0) {
            SetFocus(s->grid);
        } else {
            // Without columns there is nothing to edit and the focus moves on. If the next control
            // is the one it came from, the user is going backwards, so the previous one is taken.
            HWND next = GetNextDlgTabItem(GetParent(window), window, FALSE);
            if (next == reinterpret_cast<HWND>(wparam)) next = GetNextDlgTabItem(GetParent(window), window, TRUE);
            if (next != nullptr && next != window) SetFocus(next);
        }
        return 0;
    case WM_NEXTDLGCTL:
        if (LOWORD(lparam) == 0) move_focus(window, wparam != 0);
        return 0;
    case grid::GN_CHANGE:
        if (grid::is_notifying(s->grid, message, lparam)) {
            const auto* e = reinterpret_cast<const grid::cell_event*>(lparam);
            cell_changed(*s, e->column, e->row);
        }
        return 0;
    case grid::GN_LEAVECELL:
        if (grid::is_notifying(s->grid, message, lparam)) {
            const auto* e = reinterpret_cast<const grid::leave_cell_event*>(lparam);
            // The cell being entered is passed on so that it is active again after the rows are
            // compacted.
            commit(*s, e->new_column, e->new_row);
        }
        return 0;
    case grid::GN_FINISHCELL:
        if (grid::is_notifying(s->grid, message, lparam)) {
            const auto* e = reinterpret_cast<const grid::cell_event*>(lparam);
            // Moves along the row, then to the start of the next: with 2 columns, (1, 4) leads to
            // (2, 4) and then (1, 5).
            if (e->column < columns)
                grid::set_active_cell(s->grid, e->column + 1, e->row);
            else
                grid::set_active_cell(s->grid, 1, e->row + 1);
        }
        return 0;
    case grid::GN_KEYDOWN:
        if (grid::is_notifying(s->grid, message, lparam)) {
            const UINT key = static_cast<UINT>(lparam);
            if (key == VK_RETURN || key == VK_UP || key == VK_DOWN || key == VK_TAB) {
                grid::key_action(s->grid, key);
                return 1;
            }
        }
        return 0;
    case grid::GN_LEAVEGRID_FORWARD:
    case grid::GN_LEAVEGRID_BACKWARD:
        // Searches from this window, not from the grid, since the parent's tab order holds this
        // window.
        if (grid::is_notifying(s->grid, message, lparam)) move_focus(window, message == grid::GN_LEAVEGRID_BACKWARD);
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

} // namespace

// Has to run before a window of this class is created; CS_GLOBALCLASS lets other modules of the
// process create one too.
void RegisterGraphEditClass()
{
    register_library_class(kGraphEditClass, CS_GLOBALCLASS, &guarded_procedure<handle>, IDC_ARROW, COLOR_BTNFACE);
}

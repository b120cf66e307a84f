#pragma once
// The toolkit's grid control: rows of text cells under a header row, with cell types (static
// text, edit, whole and decimal numbers, drop-down lists, owner-drawn), row selection, sorting
// and the notifications its owners act on. The selection list, the manual selection, the energy
// loads, the graph edit table and the wizard's fittings are built on it.
//
// Rows and columns count from 1. Row 0 is the header row and column 0 the row-header column
// (-32767 names them too); -1 stands for all rows or all columns. The grid is driven from the
// thread that created it, like any window.

#include <windows.h>

#include <string>
#include <vector>

namespace tdr {
namespace gui {
namespace grid {

constexpr char class_name[] = "TDR.GRID";

constexpr int header = 0;
constexpr int header_alias = -32767;
constexpr int all = -1;
// A colour that keeps the grid's default.
constexpr COLORREF no_color = CLR_INVALID;

// Notifications, sent to the parent with the grid's control id as wParam. Records passed by
// lParam live only while the message is being handled.
constexpr UINT GN_LEAVEGRID_FORWARD = 59;      // Tab from the last cell; lParam 0
constexpr UINT GN_LEAVEGRID_BACKWARD = 60;     // Shift+Tab from the first cell; lParam 0
constexpr UINT GN_DBLCLK = WM_USER + 257;      // cell_event
constexpr UINT GN_LEAVECELL = WM_USER + 265;   // leave_cell_event: the user moved the active cell
constexpr UINT GN_CLICK = WM_USER + 266;       // cell_event; row 0 is a header click
constexpr UINT GN_KEYDOWN = WM_USER + 267;     // lParam: the virtual key; a non-zero answer keeps
                                               // the grid from acting on the key itself
constexpr UINT GN_RBUTTON = WM_USER + 269;     // right_button_event
constexpr UINT GN_COLWIDTH = WM_USER + 271;    // cell_event: the user dragged a column's width
constexpr UINT GN_DRAWCELL = WM_USER + 273;    // draw_cell_event of an owner-drawn cell
constexpr UINT GN_FINISHCELL = WM_USER + 279;  // cell_event: Enter ended work on a cell
constexpr UINT GN_CHANGE = WM_USER + 289;      // cell_event: the user changed a cell's content
constexpr UINT GN_SELCHANGE = WM_USER + 291;   // cell_event (the active cell): the user changed
                                               // the selected rows

struct cell_event {
    int column;
    int row;
};
// Four 32-bit fields: the cell left, then the cell moved to.
struct leave_cell_event {
    int column;
    int row;
    int new_column;
    int new_row;
};
struct right_button_event {
    int column;
    int row;
    short x, y;  // client coordinates of the grid
    short kind;  // 0 button down, 1 button up
};
// The grid paints into dc, clipped to rect; the owner draws the cell's picture there.
struct draw_cell_event {
    int column;
    int row;
    HDC dc;
    RECT rect;
};

enum mode : int {
    edit_cells = 0,       // an active cell that moves and edits; no row selection by the mouse
    select_one_row = 3,   // clicks and arrows select one row
    select_rows = 5,      // clicks select rows, with Shift a range and with Ctrl one more
};

// Boolean options by number; 8 is redrawing. Other numbers are kept and answered only.
constexpr int option_redraw = 8;

struct block {
    int column = all;
    int row = all;
    int last_column = all;
    int last_row = all;
};
inline block cell_block(int column, int row) { return {column, row, column, row}; }
inline block row_block(int first, int last) { return {all, first, all, last}; }
inline block column_block(int column) { return {column, all, column, all}; }

// Integer and number cells, and edit cells made with number_text_cell, are typed under the
// number rule of every number field (tdr/utility/entry_filter.h): a comma is the decimal point
// and shows as the cell's decimal sign at once, a second one is refused, an integer cell takes
// decimals and rounds them. A number the cell cannot hold (beyond single precision, outside its
// range, negative where it takes no sign) is refused by name when the cell is left: message 753
// with the text, in a box owned by the grid's window, and the cell keeps what it held.
struct cell_type {
    enum kind_t : int { static_text, edit, integer, number, drop_down, owner_drawn };
    kind_t kind = edit;
    int max_length = 0;               // edit: characters at most, 0 for no limit
    double minimum = 0, maximum = 0;  // integer and number
    int decimals = 0;                 // number
    char decimal_sign = 0;            // number: 0 takes the grid's default
    std::vector<std::string> items;   // drop-down
    bool number_text = false;         // edit: holds a number kept as typed, with '.' for the point
    bool negative = false;            // edit with number_text: the number may be negative
    bool hours = false;               // edit with number_text: hours, "h:m" or "h:m:s" too

    static cell_type text_cell();
    static cell_type edit_cell(int max_length);
    static cell_type number_text_cell(int max_length, bool negative, bool hours = false);
    static cell_type integer_cell(long minimum, long maximum);
    static cell_type number_cell(int decimals, double minimum, double maximum, char decimal_sign = 0);
    static cell_type drop_down_cell(std::vector<std::string> items);
    static cell_type owner_drawn_cell();
    bool operator==(const cell_type& other) const;
};

struct sort_key {
    int column;
    bool ascending;
};

// What a click on a column header does besides its GN_CLICK: nothing, or sort the rows that hold
// text by that column, ascending and on the next click of the same column descending, with the
// order shown by the column's sort indicator and the other indicators cleared.
enum user_column_action : int {
    column_action_none = 0,
    column_action_sort = 1,
};

enum sort_indicator : int {
    indicator_none = 0,
    indicator_ascending = 1,
    indicator_descending = 2,
};

// Registers the window class (for dialog templates that name it); create() does it too.
void register_class();
// Creates the grid as a child of parent (style bits besides WS_CHILD may be given); not
// visible unless style holds WS_VISIBLE.
HWND create(HWND parent, int id, const RECT& rect, DWORD style, const char* caption = "");

// Each operation does nothing (or answers 0, -1, false or an empty text) on a window that is
// not a grid.
void set_mode(HWND grid, mode value);
void set_column_count(HWND grid, int columns);
int column_count(HWND grid);
void set_row_count(HWND grid, int rows);
int row_count(HWND grid);
void set_option(HWND grid, int option, bool on);
bool option(HWND grid, int option);

// The font of every cell; with owned the grid deletes it when it has done with it.
void set_font(HWND grid, HFONT font, bool owned);
// Decimal sign and thousands separator of number cells that name no sign of their own.
void set_number_format(HWND grid, char decimal_sign, char thousands_separator);
void set_type(HWND grid, const block& cells, const cell_type& type);

// Writing text into cells (the three below) leaves a cell the user is typing in open, with what
// is typed: the written text lies beneath it, and ending the edit puts the typed text over it
// (with GN_CHANGE when they differ) while Escape shows it. Changing the rows or columns, sorting
// and deleting rows end the edit.
//
// Tab-separated fields, rows separated by CR LF, from the block's first cell on; text that
// reaches beyond the block or the grid is dropped.
void set_block_text(HWND grid, const block& cells, const std::string& text);
std::string block_text(HWND grid, const block& cells);
void clear_block(HWND grid, const block& cells);
std::string cell_text(HWND grid, int column, int row);
// One cell's text as it is: a line break stays in the cell (two-line headers).
void set_cell_text(HWND grid, int column, int row, const std::string& text);
int cell_text_length(HWND grid, int column, int row);
// The item chosen in a drop-down cell, -1 when none.
int drop_down_selection(HWND grid, int column, int row);
void set_drop_down_selection(HWND grid, int column, int row, int item);

void set_row_data(HWND grid, int row, long value);
long row_data(HWND grid, int row);
void delete_row(HWND grid, int row);

void set_active_cell(HWND grid, int column, int row);
void active_cell(HWND grid, int& column, int& row);
// Whether the user is typing in a cell (its editor is open).
bool editing(HWND grid);

void clear_selection(HWND grid);
bool is_row_selected(HWND grid, int row);
int selected_row_count(HWND grid);
// -1 when no row is selected.
int first_selected_row(HWND grid);
// Selects the block's rows, adding to the selection.
void select_block(HWND grid, const block& rows);

// Sorts rows first_row..last_row (-1: to the last) by up to three keys; rows move whole, with
// their user data. Number cells compare by value, other cells by text without regard to case;
// equal rows keep their order.
void sort(HWND grid, int first_row, int last_row, const std::vector<sort_key>& keys);

void set_user_column_action(HWND grid, user_column_action action);
user_column_action column_action(HWND grid);
// The arrow a header cell shows; column -1 sets every column's.
void set_sort_indicator(HWND grid, int column, sort_indicator indicator);
sort_indicator column_sort_indicator(HWND grid, int column);

void show_column(HWND grid, int column, bool shown);
bool column_shown(HWND grid, int column);
// Widths in column units (average character widths of the grid's font) or in pixels.
void set_column_width(HWND grid, int column, double units);
double column_width(HWND grid, int column);
void set_column_width_in_pixels(HWND grid, int column, int pixels);
int column_width_in_pixels(HWND grid, int column);
void set_row_height(HWND grid, int row, int pixels);
int row_height(HWND grid, int row);

// The first scrollable column and row in view; scrolling puts a cell there.
void top_left(HWND grid, int& column, int& row);
void scroll_to_top_left(HWND grid, int column, int row);
// The vertical scroll bar follows the rows until it is switched on or off here.
void show_vertical_scroll_bar(HWND grid, bool shown);

void set_colors(HWND grid, const block& cells, COLORREF background, COLORREF text);
void set_grid_line_color(HWND grid, COLORREF color);
void lock(HWND grid, const block& cells, bool locked);
void set_locked_colors(HWND grid, COLORREF background, COLORREF text);

// What the grid does with Enter, Up, Down, Tab (and the other moving keys) when the owner
// leaves a key to it: owners that answer GN_KEYDOWN themselves hand keys on through here.
void key_action(HWND grid, UINT virtual_key);

// True while the grid is sending that notification with that lParam: owners check it so that
// a posted or forged message is not taken for one of the grid's.
bool is_notifying(HWND grid, UINT message, LPARAM lparam);

} // namespace grid
} // namespace gui
} // namespace tdr

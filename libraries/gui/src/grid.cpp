/*
 * Implements a Windows grid control as a window class of its own, together with the functions a
 * program calls on its handle. A grid_control keeps rows of text cells and resolves a cell's type,
 * colors and lock from the cell, then its column, then the grid's defaults. Window messages come
 * through grid_procedure to handle(), while the functions at the end find the object by its handle
 * in a shared registry. Editing puts one child window over the active cell, and end_edit brings
 * its text back into the cell. Events go synchronously to the parent window, whose handler may
 * destroy the grid, so code that goes on after one looks at window_ again.
 */
#include <tdr/gui/grid.h>

#include "boundary.h"

#include <tdr/utility/dialogs.h>
#include <tdr/utility/entry_filter.h>
#include <tdr/utility/win32_handles.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

namespace tdr {
namespace gui {
namespace grid {

cell_type cell_type::text_cell()
{
    cell_type t;
    t.kind = static_text;
    return t;
}

cell_type cell_type::edit_cell(int max_length)
{
    cell_type t;
    t.kind = edit;
    t.max_length = max_length;
    return t;
}

// Stays of the edit kind, so end_edit checks what is typed but stores it as written, without the
// rounding and reformatting that integer and number cells get. No range is tested either; negative
// alone decides about a minus sign.
cell_type cell_type::number_text_cell(int max_length, bool negative, bool hours)
{
    cell_type t = edit_cell(max_length);
    t.number_text = true;
    t.negative = negative;
    t.hours = hours;
    return t;
}

// Both bounds are inclusive. A minimum below zero is also what lets a minus sign be typed, since
// number_rule_of derives the sign rule from it.
cell_type cell_type::integer_cell(long minimum, long maximum)
{
    cell_type t;
    t.kind = integer;
    t.minimum = minimum;
    t.maximum = maximum;
    return t;
}

// A decimal_sign of 0 means the grid's own sign, see decimal_sign_of. With decimals 0 the cell
// behaves like an integer cell: typed decimals are taken and then rounded away.
cell_type cell_type::number_cell(int decimals, double minimum, double maximum, char decimal_sign)
{
    cell_type t;
    t.kind = number;
    t.decimals = decimals;
    t.minimum = minimum;
    t.maximum = maximum;
    t.decimal_sign = decimal_sign;
    return t;
}

cell_type cell_type::drop_down_cell(std::vector<std::string> items)
{
    cell_type t;
    t.kind = drop_down;
    t.items = std::move(items);
    return t;
}

cell_type cell_type::owner_drawn_cell()
{
    cell_type t;
    t.kind = owner_drawn;
    return t;
}

// intern relies on this to share one stored type among equal ones. A field added to cell_type has
// to be compared here too, or cells with different settings would end up sharing whichever type
// was stored first.
bool cell_type::operator==(const cell_type& o) const
{
    return kind == o.kind && max_length == o.max_length && minimum == o.minimum && maximum == o.maximum &&
           decimals == o.decimals && decimal_sign == o.decimal_sign && items == o.items &&
           number_text == o.number_text && negative == o.negative && hours == o.hours;
}

namespace {

// Messages the grid sends itself.
constexpr UINT GM_END_EDIT = WM_USER + 1;
// A number typed into a cell that the cell cannot hold, named once the edit has ended.
constexpr UINT GM_REFUSE_NUMBER = WM_USER + 2;

// Widths are kept in units of the font's average character width, so they follow a change of font.
// At 7 pixels a character, 9 units make 63 pixels.
constexpr int default_column_units = 9;
constexpr int row_header_units = 4;
// In pixels, to either side of a column's right edge: an edge at 100 is caught from 97 to 103.
constexpr int resize_margin = 3;

// Attributes a cell, a column or the grid may set; the most particular one that is set holds.
struct attributes {
    // An index into grid_control::types_; -1 leaves the choice to the next wider level.
    int type = -1;
    COLORREF back = no_color;
    COLORREF fore = no_color;
    // Three states: -1 not set, 0 unlocked, 1 locked. The explicit 0 lets a single cell stay open
    // to editing inside a locked column.
    signed char locked = -1;
};

struct cell {
    std::string text;
    // The position of the text in the type's items, or -1 when nothing is chosen or the text is
    // not in the list.
    int item = -1;  // drop-down cells
    attributes own;
};

struct row_t {
    std::vector<cell> cells;  // index 0 is the row-header column
    // -1 takes the grid's default height. 0 is a height of its own and makes paint skip the row.
    int height = -1;
    // A value the caller attaches through set_row_data. It is part of the row, so sorting and
    // deleting carry it along.
    long data = 0;
    bool selected = false;
};

struct column_t {
    double units = default_column_units;
    bool shown = true;
    attributes own;
    sort_indicator indicator = indicator_none;
};

// Leaves out edit cells with number_text on purpose: those are checked like numbers but keep their
// text as typed and are drawn and sorted as text.
bool is_numeric(cell_type::kind_t kind) { return kind == cell_type::integer || kind == cell_type::number; }

// Whether the number rule serves the cell's editor.
bool takes_number(const cell_type& type) { return is_numeric(type.kind) || (type.kind == cell_type::edit && type.number_text); }

// The text, its separator read as a point, wholly one number (a leading number with more after
// it is none): false otherwise.
bool wholly_number(const std::string& text, char separator, double& value)
{
    // Thousands separators are not removed here: with '.' as the separator "1,234" stops at the
    // comma and is refused. With ',' as the separator "2,5" becomes "2.5" and gives 2.5.
    std::string plain = text;
    for (char& c : plain)
        if (c == separator) c = '.';
    if (plain.empty()) return false;
    char* end = nullptr;
    value = std::strtod(plain.c_str(), &end);
    return end != plain.c_str() && *end == '\0';
}

// A number written with that decimal sign (a '.' always reads too when the sign is another),
// thousands separators left out; empty or stray text gives false.
bool parse_number(const std::string& text, char decimal_sign, char thousands, double& value)
{
    // Rebuilds the number in the form strtod reads. With ',' as decimal sign and '.' for
    // thousands, "1.234,5" loses its point, has its comma turned into a point and gives 1234.5.
    // The decimal sign is tested first, so it wins if both are set to the same character.
    std::string plain;
    plain.reserve(text.size());
    for (char ch : text) {
        if (ch == ' ') continue;
        if (ch == decimal_sign)
            plain += '.';
        else if (ch == thousands && thousands != decimal_sign && thousands != 0)
            continue;
        else
            plain += ch;
    }
    if (plain.empty()) return false;
    char* end = nullptr;
    value = std::strtod(plain.c_str(), &end);
    // The finite test turns away "nan", "inf" and overflowing input such as "1e999". The
    // comparison in sort() depends on it, because a NaN is neither less than, greater than nor
    // equal to anything and would break the ordering.
    return end != nullptr && *end == '\0' && std::isfinite(value);
}

// Compares byte by byte without regard to case, and a text that is the start of another comes
// first: "ab" is before "ABC". Texts that differ in case alone give 0, so the stable sort leaves
// them in their order. The casts to unsigned char are needed because tolower is undefined for
// negative values.
int compare_text(const std::string& a, const std::string& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(a[i])));
        const unsigned char cb = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(b[i])));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

class grid_control;

// Guards the map alone, not the grids in it.
std::mutex registry_lock;
std::map<HWND, grid_control*>& registry()
{
    // A local static is built on first use, so the map exists whenever the first grid is created,
    // whatever the order in which other static objects are set up.
    static std::map<HWND, grid_control*> grids;
    return grids;
}

// Gives null for a window that is no grid or whose grid has gone. The pointer owns nothing: the
// entry lasts until WM_NCDESTROY, so code that may set off notifications has to take a shared
// pointer from it first.
grid_control* find(HWND window)
{
    std::lock_guard<std::mutex> hold(registry_lock);
    const auto found = registry().find(window);
    return found == registry().end() ? nullptr : found->second;
}

LRESULT CALLBACK editor_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The editor's own procedure, kept on the editor window.
constexpr const char* editor_procedure_property = "TDR.GRID.EDITOR";

// Index 0 of rows_ and of columns_ is the header, so the caller's cells start at 1. Each row holds
// as many cells as there are columns, which at() takes for granted. The object is owned by a
// shared pointer kept with its window, and shared_from_this lets a running call outlive that
// window.
class grid_control : public std::enable_shared_from_this<grid_control> {
public:
    explicit grid_control(HWND window) : window_(window)
    {
        // The header row and header column exist from the start and are not counted by rows() and
        // columns(), so a new grid reports 0 of both.
        rows_.resize(1);
        columns_.resize(1);
        columns_[0].units = row_header_units;
        rows_[0].cells.resize(1);
        // The order matters: type_of falls back to entry 0 for a cell without a type and returns
        // entry 1 for headers.
        types_.push_back(cell_type::edit_cell(0));
        types_.push_back(cell_type::text_cell());
        measure_font();
    }

    HWND window() const { return window_; }
    // Called once the window is going. A call still on the stack, for instance one waiting for the
    // parent's answer, sees the null window_ afterwards and stops. The editor is a child window
    // and has been destroyed before its parent gets WM_NCDESTROY.
    void detach()
    {
        window_ = nullptr;
        editor_ = nullptr;
    }

    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);

    // --- structure ---------------------------------------------------------------------------
    int columns() const { return static_cast<int>(columns_.size()) - 1; }
    int rows() const { return static_cast<int>(rows_.size()) - 1; }

    // An open edit is dropped, since its cell may be about to disappear. The rows are resized
    // along with the columns to keep them equally long. Active and left column stay at 1 or more
    // even when n is 0: column 5 active with n = 3 becomes 3, with n = 0 it becomes 1. Code using
    // them must therefore still check that the column exists.
    void set_columns(int n)
    {
        end_edit(false);
        n = std::max(0, n);
        columns_.resize(static_cast<std::size_t>(n) + 1);
        for (row_t& r : rows_) r.cells.resize(columns_.size());
        active_column_ = std::min(std::max(active_column_, 1), std::max(n, 1));
        left_column_ = std::min(std::max(left_column_, 1), std::max(n, 1));
        changed_layout();
    }

    void set_rows(int n)
    {
        end_edit(false);
        n = std::max(0, n);
        // New rows are copies of a blank row that already has the right number of cells; rows that
        // remain keep their content.
        row_t fresh;
        fresh.cells.resize(columns_.size());
        rows_.resize(static_cast<std::size_t>(n) + 1, fresh);
        active_row_ = std::min(std::max(active_row_, 1), std::max(n, 1));
        top_row_ = std::min(std::max(top_row_, 1), std::max(n, 1));
        changed_layout();
    }

    void set_mode(mode m)
    {
        mode_ = m;
        invalidate();
    }

    // Only the redraw option has an effect here; other numbers are just remembered for option().
    // While redraw is off, invalidate() and changed_layout() do nothing, so switching it on has to
    // bring the scroll bars up to date and repaint once for everything changed in between.
    void set_option(int number, bool on)
    {
        options_[number] = on;
        if (number == option_redraw) {
            redraw_ = on;
            if (on) {
                update_scroll_bars();
                invalidate();
            }
        }
    }
    // An option that was never set reads as false, whereas redraw starts out true.
    bool option(int number) const
    {
        if (number == option_redraw) return redraw_;
        const auto found = options_.find(number);
        return found != options_.end() && found->second;
    }

    // When owned is false the grid merely uses the font, and the caller must keep it alive as long
    // as the grid does. Column widths change with it, as they are kept in character units.
    void set_font(HFONT font, bool owned)
    {
        owned_font_.reset(owned ? font : nullptr);
        font_ = font;
        measure_font();
        changed_layout();
    }
    HFONT font() const { return font_; }

    void set_number_format(char decimal_sign, char thousands)
    {
        decimal_sign_ = decimal_sign;
        thousands_ = thousands;
    }

    // --- cells -------------------------------------------------------------------------------
    struct span {
        // Inclusive bounds after resolve(). An empty block has its last index below its first, so
        // loops over it do not run.
        int c1, r1, c2, r2;
        bool whole_columns, whole_rows;
    };

    int normal(int n) const { return n == header_alias ? header : n; }

    // Turns a caller's block into real indices: `all` starts at 1 and so leaves the header out,
    // and what lies outside the grid is cut off. In a grid of 3 rows, rows 2 to 10 become 2 to 3,
    // and rows 5 to 6 become 5 to 3, which is empty. Reversed bounds are not swapped.
    span resolve(const block& b) const
    {
        span s;
        s.whole_rows = b.row == all;
        s.whole_columns = b.column == all;
        s.c1 = b.column == all ? 1 : normal(b.column);
        s.r1 = b.row == all ? 1 : normal(b.row);
        s.c2 = b.last_column == all ? columns() : normal(b.last_column);
        s.r2 = b.last_row == all ? rows() : normal(b.last_row);
        s.c1 = std::max(s.c1, 0);
        s.r1 = std::max(s.r1, 0);
        s.c2 = std::min(s.c2, columns());
        s.r2 = std::min(s.r2, rows());
        return s;
    }

    // Sets an attribute on the cells of a block; a block of whole columns or rows sets it where
    // rows added later find it too.
    template <class Set>
    void set_attribute(const block& b, Set set)
    {
        const span s = resolve(b);
        // Cells are asked before columns and columns before the defaults, so a wider setting has
        // to clear the narrower ones or it would stay hidden behind them. A cell made red and a
        // column then made blue gives a blue cell, because the cell's own color is reset.
        if (s.whole_rows && s.whole_columns) {
            set(defaults_);
            for (column_t& c : columns_) set(c.own, true);
            for (row_t& r : rows_)
                for (cell& c : r.cells) set(c.own, true);
        } else if (s.whole_rows) {
            for (int c = s.c1; c <= s.c2; ++c) {
                set(columns_[static_cast<std::size_t>(c)].own);
                // Starts at row 1, so the column's header cell keeps the attributes it was given
                // itself.
                for (int r = 1; r <= rows(); ++r) set(at(c, r).own, true);
            }
        } else {
            // Reached for single cells and for whole rows alike: the value is written into each
            // cell of the block, and nothing wider is touched.
            for (int r = s.r1; r <= s.r2; ++r)
                for (int c = s.c1; c <= s.c2; ++c) set(at(c, r).own);
        }
        invalidate();
    }

    void set_type(const block& b, const cell_type& type)
    {
        // types_ only grows, so the index stays right for the life of the grid. The lambda's
        // second argument is how set_attribute asks for the attribute to be unset rather than set.
        const int index = intern(type);
        set_attribute(b, [index](attributes& a, bool clear = false) { a.type = clear ? -1 : index; });
    }
    void set_colors(const block& b, COLORREF back, COLORREF fore)
    {
        set_attribute(b, [back, fore](attributes& a, bool clear = false) {
            a.back = clear ? no_color : back;
            a.fore = clear ? no_color : fore;
        });
    }
    void lock(const block& b, bool locked)
    {
        // What has been typed so far is taken into its cell before the lock changes.
        end_edit(true);
        const signed char value = locked ? 1 : 0;
        set_attribute(b, [value](attributes& a, bool clear = false) { a.locked = clear ? -1 : value; });
    }

    // Indices here include the headers, so 0 is valid for both. at() does no check of its own and
    // relies on callers having asked this or having gone through resolve().
    bool valid(int c, int r) const { return c >= 0 && r >= 0 && c <= columns() && r <= rows(); }
    cell& at(int c, int r) { return rows_[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(c)]; }
    const cell& at(int c, int r) const { return rows_[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(c)]; }

    // Headers are static text whatever type they were given. The reference points into types_, and
    // setting a new type can move that vector, so do not hold on to it across set_type.
    const cell_type& type_of(int c, int r) const
    {
        if (r == header || c == header) return types_[1];
        int t = at(c, r).own.type;
        if (t < 0) t = columns_[static_cast<std::size_t>(c)].own.type;
        if (t < 0) t = defaults_.type;
        return types_[static_cast<std::size_t>(t < 0 ? 0 : t)];
    }
    // The first level that is set decides: a cell holding 0 in a column holding 1 is open to
    // editing.
    bool locked(int c, int r) const
    {
        signed char l = at(c, r).own.locked;
        if (l < 0) l = columns_[static_cast<std::size_t>(c)].own.locked;
        if (l < 0) l = defaults_.locked;
        return l > 0;
    }
    // Returns no_color when no level sets one. draw_cell then puts in the locked color or the
    // system color, so the choice is made at drawing time.
    COLORREF back_of(int c, int r) const
    {
        COLORREF v = at(c, r).own.back;
        if (v == no_color) v = columns_[static_cast<std::size_t>(c)].own.back;
        if (v == no_color) v = defaults_.back;
        return v;
    }
    COLORREF fore_of(int c, int r) const
    {
        COLORREF v = at(c, r).own.fore;
        if (v == no_color) v = columns_[static_cast<std::size_t>(c)].own.fore;
        if (v == no_color) v = defaults_.fore;
        return v;
    }
    char decimal_sign_of(const cell_type& t) const { return t.decimal_sign != 0 ? t.decimal_sign : decimal_sign_; }

    // Writing cells leaves an edit the user has open as it is: a refresh or a timer of the
    // owner must not throw away what is being typed. The edited cell takes the text beneath its
    // editor; ending the edit puts the typed text over it, Escape shows it.
    void set_cell_text(int c, int r, const std::string& text)
    {
        put_text(c, r, text);
        invalidate();
    }

    // Stores the text unchecked, even in number cells. For a drop-down cell it also looks up the
    // matching entry, the first one if there are duplicates; a text not in the list is still
    // shown, with item -1. It does not repaint, so that set_block_text can do that once for the
    // whole block.
    void put_text(int c, int r, const std::string& text)
    {
        cell& target = at(c, r);
        target.text = text;
        const cell_type& t = type_of(c, r);
        if (t.kind == cell_type::drop_down) {
            const auto found = std::find(t.items.begin(), t.items.end(), text);
            target.item = found == t.items.end() ? -1 : static_cast<int>(found - t.items.begin());
        }
    }

    // Rows are split at line breaks and cells at tabs. "a\tb", a line break and "c" written to a
    // block of two by two puts a and b in its first row and c below a; the fourth cell keeps its
    // old text, since a short line leaves the rest alone. Fields and lines beyond the block are
    // dropped, and an empty text empties the first cell.
    void set_block_text(const block& b, const std::string& text)
    {
        const span s = resolve(b);
        std::size_t pos = 0;
        int r = s.r1;
        while (pos <= text.size() && r <= s.r2) {
            std::size_t end = text.find('\n', pos);
            const bool last = end == std::string::npos;
            if (last) end = text.size();
            std::size_t line_end = end;
            // Accepts "\r\n" as well as "\n". The test against pos keeps an empty line from
            // looking at the character before it.
            if (line_end > pos && text[line_end - 1] == '\r') --line_end;
            // A line break at the very end closes the last row; it opens none.
            if (last && pos == text.size() && r > s.r1) break;
            int c = s.c1;
            std::size_t field = pos;
            while (c <= s.c2) {
                std::size_t tab = text.find('\t', field);
                // A tab found past the end of this line belongs to a later row, so the field ends
                // at the line's end instead.
                if (tab == std::string::npos || tab > line_end) tab = line_end;
                put_text(c, r, text.substr(field, tab - field));
                ++c;
                if (tab >= line_end) break;
                field = tab + 1;
            }
            ++r;
            if (last) break;
            pos = end + 1;
        }
        invalidate();
    }

    // Writes the form set_block_text reads, with tabs between cells and line breaks between rows,
    // and none after the last row.
    std::string block_text(const block& b) const
    {
        const span s = resolve(b);
        std::string text;
        for (int r = s.r1; r <= s.r2; ++r) {
            if (r > s.r1) text += "\r\n";
            for (int c = s.c1; c <= s.c2; ++c) {
                if (c > s.c1) text += '\t';
                text += at(c, r).text;
            }
        }
        return text;
    }

    // Empties text and choice only; types, colors, locks and row data stay.
    void clear_block(const block& b)
    {
        const span s = resolve(b);
        for (int r = s.r1; r <= s.r2; ++r)
            for (int c = s.c1; c <= s.c2; ++c) {
                at(c, r).text.clear();
                at(c, r).item = -1;
            }
        invalidate();
    }

    // An index outside the list, such as the -1 a combo box gives for no choice, empties the cell.
    // Cells of another type are left alone. No GN_CHANGE is sent from here; on_editor_command does
    // that for a choice made by the user.
    void set_drop_down_selection(int c, int r, int item)
    {
        const cell_type& t = type_of(c, r);
        if (t.kind != cell_type::drop_down) return;
        cell& target = at(c, r);
        if (item >= 0 && item < static_cast<int>(t.items.size())) {
            target.item = item;
            target.text = t.items[static_cast<std::size_t>(item)];
        } else {
            target.item = -1;
            target.text.clear();
        }
        invalidate();
    }

    // --- rows --------------------------------------------------------------------------------
    std::vector<row_t>& row_list() { return rows_; }

    // The caller must have checked that r is between 1 and rows(), as 0 would take away the header
    // row. An open edit is dropped, because the rows below move up under it.
    void delete_row(int r)
    {
        end_edit(false);
        rows_.erase(rows_.begin() + r);
        active_row_ = std::min(std::max(active_row_, 1), std::max(rows(), 1));
        top_row_ = std::min(std::max(top_row_, 1), std::max(rows(), 1));
        changed_layout();
    }

    // Sorts the rows first to last, both included, by at most three keys; a negative last stands
    // for the end of the grid. An ordering of row indices is worked out first and the rows are
    // moved afterwards. The active cell keeps its row number, so a different row may be active
    // when it is done.
    void sort(int first, int last, std::vector<sort_key> keys)
    {
        end_edit(false);
        if (first < 1) first = 1;
        if (last < 0 || last > rows()) last = rows();
        if (keys.size() > 3) keys.resize(3);
        if (first >= last || keys.empty()) return;
        const std::size_t n = static_cast<std::size_t>(last - first + 1);
        const std::size_t k = keys.size();
        // Each cell's number is read once before sorting instead of at every comparison. The text
        // pointers lead into rows_, which is why no row may move until the order is settled.
        struct value {
            bool is_number;
            double number;
            const std::string* text;
        };
        std::vector<value> values(n * k);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < k; ++j) {
                const int c = keys[j].column;
                const int r = first + static_cast<int>(i);
                value& v = values[i * k + j];
                v.text = &at(c, r).text;
                const cell_type& t = type_of(c, r);
                v.is_number = is_numeric(t.kind) && parse_number(*v.text, decimal_sign_of(t), thousands_, v.number);
            }
        for (sort_key& key : keys)
            if (key.column < 0 || key.column > columns()) return;
        std::vector<std::size_t> order(n);
        for (std::size_t i = 0; i < n; ++i) order[i] = i;
        // Numbers are compared by value and stand before anything that is none. Integer cells
        // "10", "x", "9" come out as 9, 10, x, where a text comparison would put 10 before 9.
        // Descending turns the whole result round, giving x, 10, 9. Rows equal in all keys keep
        // their present order.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            for (std::size_t j = 0; j < k; ++j) {
                const value& x = values[a * k + j];
                const value& y = values[b * k + j];
                int d;
                if (x.is_number && y.is_number)
                    d = x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
                else if (x.is_number != y.is_number)
                    d = x.is_number ? -1 : 1;  // numbers before text
                else
                    d = compare_text(*x.text, *y.text);
                if (d != 0) return keys[j].ascending ? d < 0 : d > 0;
            }
            return false;
        });
        std::vector<row_t> sorted;
        sorted.reserve(n);
        // Whole rows are moved, so height, data, attributes and selection travel with the text.
        for (std::size_t i : order) sorted.push_back(std::move(rows_[static_cast<std::size_t>(first) + i]));
        std::move(sorted.begin(), sorted.end(), rows_.begin() + first);
        invalidate();
    }

    void set_column_action(user_column_action action) { column_action_ = action; }
    user_column_action column_action() const { return column_action_; }
    // Changes the drawn mark only; it does not sort.
    void set_indicator(int c, sort_indicator indicator)
    {
        if (c == all) {
            for (column_t& column : columns_) column.indicator = indicator;
        } else {
            columns_[static_cast<std::size_t>(c)].indicator = indicator;
        }
        invalidate();
    }
    sort_indicator indicator(int c) const { return columns_[static_cast<std::size_t>(c)].indicator; }

    // The header click of the user column action. Only the rows that hold text take part: the
    // empty rows a grid is filled up with stay below them.
    void user_sort(int c)
    {
        // Steps back over empty rows at the end: with 10 rows and the last text in row 7, rows 1
        // to 7 are sorted. An empty row between filled ones does take part. If no row holds text,
        // last gets to 0 and sort() returns at once.
        int last = rows();
        const auto empty = [this](int r) {
            for (const cell& content : rows_[static_cast<std::size_t>(r)].cells)
                if (!content.text.empty()) return false;
            return true;
        };
        while (last >= 1 && empty(last)) --last;
        // A column already marked ascending is turned to descending, and any other state gives
        // ascending. The other columns then lose their marks, so one column at a time shows the
        // order.
        const bool ascending = indicator(c) != indicator_ascending;
        sort(1, last, {{c, ascending}});
        for (column_t& column : columns_) column.indicator = indicator_none;
        set_indicator(c, ascending ? indicator_ascending : indicator_descending);
    }

    // --- selection ---------------------------------------------------------------------------
    void clear_selection()
    {
        for (row_t& r : rows_) r.selected = false;
        invalidate();
    }
    // Takes the bounds in either order and cuts them to the existing data rows. A remembered
    // anchor row that has since been deleted therefore cannot lead past the end. Rows outside the
    // range keep their state.
    void mark_rows(int first, int last, bool on = true)
    {
        if (first > last) std::swap(first, last);
        for (int r = std::max(first, 1); r <= std::min(last, rows()); ++r) rows_[static_cast<std::size_t>(r)].selected = on;
        invalidate();
    }
    // Index 0 stands for the header row, so whoever counts or searches the result starts at 1.
    std::vector<bool> selection() const
    {
        std::vector<bool> s(rows_.size());
        for (std::size_t i = 0; i < rows_.size(); ++i) s[i] = rows_[i].selected;
        return s;
    }

    // --- active cell and scrolling -----------------------------------------------------------
    bool editing() const { return editor_ != nullptr; }
    int active_column() const { return active_column_; }
    int active_row() const { return active_row_; }
    // The program's way to move the active cell: it sends neither GN_LEAVECELL nor GN_SELCHANGE
    // and leaves the selection as it is, unlike move_active, which serves the user's keys and
    // mouse.
    void set_active(int c, int r)
    {
        end_edit(true);
        active_column_ = c;
        active_row_ = r;
        ensure_visible(c, r);
        invalidate();
    }

    int top_row() const { return top_row_; }
    int left_column() const { return left_column_; }
    // The row is held to the last useful top row here, while the column is held only to the column
    // count; update_scroll_bars then pulls it back to last_left_column().
    void scroll_to(int c, int r)
    {
        end_edit(true);
        left_column_ = std::min(std::max(c, 1), std::max(columns(), 1));
        top_row_ = std::min(std::max(r, 1), last_top_row());
        update_scroll_bars();
        invalidate();
    }

    // From the first call on the bar no longer follows the number of rows, as nothing sets
    // vertical_bar_ back to -1.
    void show_vertical_scroll_bar(bool shown)
    {
        vertical_bar_ = shown ? 1 : 0;
        update_scroll_bars();
    }

    // --- columns and rows --------------------------------------------------------------------
    void show_column(int c, bool shown)
    {
        end_edit(true);
        columns_[static_cast<std::size_t>(c)].shown = shown;
        changed_layout();
    }
    bool column_shown(int c) const { return columns_[static_cast<std::size_t>(c)].shown; }
    void set_column_units(int c, double units)
    {
        end_edit(true);
        columns_[static_cast<std::size_t>(c)].units = std::max(0.0, units);
        changed_layout();
    }
    double column_units(int c) const { return columns_[static_cast<std::size_t>(c)].units; }
    // Rounds to the nearest pixel: 8.5 units at 7 pixels are 59.5 and give 60. A hidden column
    // still reports its width, so code adding up widths has to test `shown` itself.
    int column_pixels(int c) const
    {
        return static_cast<int>(std::lround(columns_[static_cast<std::size_t>(c)].units * char_width_));
    }
    // Stored as units again: 60 pixels at 7 a character are kept as about 8.57 and round back to
    // 60.
    void set_column_pixels(int c, int pixels) { set_column_units(c, static_cast<double>(pixels) / char_width_); }
    void set_row_pixels(int r, int pixels)
    {
        end_edit(true);
        // For `all` the default height changes too, so rows added later and a header row without
        // its own height follow it. row_height_set_ then keeps a later font change from replacing
        // it.
        if (r == all) {
            for (int i = 1; i <= rows(); ++i) rows_[static_cast<std::size_t>(i)].height = pixels;
            default_row_height_ = pixels;
            row_height_set_ = true;
        } else {
            rows_[static_cast<std::size_t>(r)].height = pixels;
        }
        changed_layout();
    }
    int row_pixels(int r) const
    {
        const int h = rows_[static_cast<std::size_t>(r)].height;
        return h >= 0 ? h : default_row_height_;
    }

    void set_grid_line_color(COLORREF color)
    {
        grid_lines_ = color;
        invalidate();
    }
    void set_locked_colors(COLORREF back, COLORREF fore)
    {
        locked_back_ = back;
        locked_fore_ = fore;
        invalidate();
    }

    // --- notifications -----------------------------------------------------------------------
    bool notifying(UINT message, LPARAM lparam) const
    {
        // Notifications can nest when a handler causes another one, so the whole stack is searched
        // and not just its top.
        for (const auto& n : notifying_)
            if (n.first == message && n.second == lparam) return true;
        return false;
    }

    // Sends to the parent and waits for its answer. The handler may destroy this grid: `keep`
    // holds the object until the entry is taken off notifying_ again, and the caller must test
    // window_ before it goes on. Without a window or parent the answer is 0, the same as from a
    // parent that does not handle the message.
    LRESULT notify(UINT message, LPARAM lparam)
    {
        if (window_ == nullptr) return 0;
        const HWND parent = GetParent(window_);
        if (parent == nullptr) return 0;
        const auto keep = shared_from_this();
        notifying_.emplace_back(message, lparam);
        const LRESULT answer = SendMessageA(parent, message, static_cast<WPARAM>(GetDlgCtrlID(window_)), lparam);
        notifying_.pop_back();
        return answer;
    }
    // The event lives on this stack frame, so a handler has to copy what it wants to keep beyond
    // its return.
    LRESULT notify_cell(UINT message, int c, int r)
    {
        cell_event e = {c, r};
        return notify(message, reinterpret_cast<LPARAM>(&e));
    }

    void key_action(UINT key);
    void end_edit(bool keep, bool refocus = true);
    LRESULT editor_message(HWND editor, WNDPROC previous, UINT message, WPARAM wparam, LPARAM lparam);

private:
    // Looks for an equal type first, so setting the same type on many cells again and again does
    // not make types_ grow.
    int intern(const cell_type& type)
    {
        for (std::size_t i = 0; i < types_.size(); ++i)
            if (types_[i] == type) return static_cast<int>(i);
        types_.push_back(type);
        return static_cast<int>(types_.size() - 1);
    }

    // Widths and heights are at least 1, since set_column_pixels divides by char_width_. The
    // default row is the text height plus 4, for example 13 + 4 = 17, unless a height was set for
    // all rows.
    void measure_font()
    {
        const tdr::utility::window_dc dc(window_);
        const tdr::utility::selection font(dc.get(), font_ != nullptr ? font_ : GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICA metrics = {};
        GetTextMetricsA(dc.get(), &metrics);
        char_width_ = std::max(1, static_cast<int>(metrics.tmAveCharWidth));
        text_height_ = std::max(1, static_cast<int>(metrics.tmHeight));
        if (!row_height_set_) default_row_height_ = text_height_ + 4;
    }

    // Asks for no background erase, because paint fills the whole view itself.
    void invalidate()
    {
        if (redraw_ && window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
    }
    // With redraw off this is left to set_option, which catches up when redraw comes on again.
    void changed_layout()
    {
        if (!redraw_) return;
        update_scroll_bars();
        invalidate();
    }

    RECT client() const
    {
        RECT r = {};
        GetClientRect(window_, &r);
        return r;
    }
    // Where the first data column starts; a hidden header column takes no room.
    int first_x() const { return columns_[0].shown ? column_pixels(0) : 0; }
    int first_y() const { return row_pixels(0); }

    // The last top row with which the rows below still fill the view.
    int last_top_row() const
    {
        // Adds up rows from the bottom until the next one no longer fits. With 12 rows of 20
        // pixels and 100 pixels of room, rows 12 to 8 fit and the answer is 8. A last row taller
        // than the view gives that row, and an empty grid gives 1.
        const int height = client().bottom - first_y();
        int used = 0;
        int r = rows();
        while (r >= 1 && used + row_pixels(r) <= height) {
            used += row_pixels(r);
            --r;
        }
        return std::max(1, std::min(rows(), r + 1));
    }
    // Works like last_top_row, except that hidden columns are passed over without using any width.
    int last_left_column() const
    {
        const int width = client().right - first_x();
        int used = 0;
        int c = columns();
        while (c >= 1 && (!columns_[static_cast<std::size_t>(c)].shown || used + column_pixels(c) <= width)) {
            if (columns_[static_cast<std::size_t>(c)].shown) used += column_pixels(c);
            --c;
        }
        return std::max(1, std::min(columns(), c + 1));
    }

    void update_scroll_bars();
    void ensure_visible(int c, int r);
    bool cell_rect(int c, int r, RECT& rect) const;
    bool hit(int x, int y, int& c, int& r) const;
    int border_at(int x, int y) const;
    void paint(HDC dc, const RECT& area);
    void draw_cell(HDC dc, int c, int r, const RECT& rect, bool focused);
    static void draw_indicator(HDC dc, const RECT& cell, int size, sort_indicator indicator, COLORREF color);
    void on_paint();
    void on_mouse_down(int x, int y, WPARAM keys);
    void on_mouse_move(int x, int y, WPARAM keys);
    void on_mouse_up();
    void on_key_down(UINT key);
    void on_char(char ch);
    // The in-place drop-down list's choice.
    void on_editor_command(WPARAM wparam, LPARAM lparam);
    void on_scroll(bool vertical, int request);
    void move_active(int c, int r, bool extend);
    // The bounds are tested first because the active cell stays at 1 even in a grid without rows
    // or columns, and type_of must not be asked about a cell that does not exist.
    bool editable(int c, int r) const
    {
        if (mode_ != edit_cells || c < 1 || r < 1 || c > columns() || r > rows()) return false;
        const cell_type::kind_t kind = type_of(c, r).kind;
        return kind != cell_type::static_text && kind != cell_type::owner_drawn && !locked(c, r);
    }
    void begin_edit(int c, int r, const std::string* typed, bool drop);
    bool accept_char(const cell_type& type, char ch) const;
    tdr::utility::number_rule number_rule_of(const cell_type& type) const;
    // Whether the typed text may stand in the cell: a text that is no number beeps, one the
    // cell cannot hold is named (GM_REFUSE_NUMBER). `value` gets the number.
    bool take_number(const cell_type& type, int c, int r, const std::string& text, double& value);
    void name_refused_number();
    // Returns 0 when there is no shown column that way. Starting from 0 or from columns() + 1
    // finds the first or the last shown one, as the Tab key does. step must be 1 or -1.
    int next_shown(int c, int step) const
    {
        for (int i = c + step; i >= 1 && i <= columns(); i += step)
            if (columns_[static_cast<std::size_t>(i)].shown) return i;
        return 0;
    }

    HWND window_;
    std::vector<column_t> columns_;
    std::vector<row_t> rows_;
    std::vector<cell_type> types_;  // 0 the default edit type, 1 static text
    attributes defaults_;
    mode mode_ = edit_cells;
    user_column_action column_action_ = column_action_none;
    std::map<int, bool> options_;
    bool redraw_ = true;
    HFONT font_ = nullptr;
    tdr::utility::gdi_object<HFONT> owned_font_;
    int char_width_ = 7;
    int text_height_ = 13;
    int default_row_height_ = 17;
    bool row_height_set_ = false;
    char decimal_sign_ = '.';
    char thousands_ = ',';
    // Set while the entry filter runs: a change it makes to the editor's text comes back as
    // another EN_CHANGE, which must not start the filter again.
    bool filtering_ = false;
    // Waits here from the moment a number is refused until the posted GM_REFUSE_NUMBER arrives;
    // empty when there is nothing to report.
    std::string refused_text_;
    int refused_column_ = 0, refused_row_ = 0;
    int active_column_ = 1, active_row_ = 1;
    int top_row_ = 1, left_column_ = 1;
    // The fixed end of a range selected with Shift or by dragging; the active row is the moving
    // end.
    int anchor_row_ = 1;
    int vertical_bar_ = -1;  // -1 as the rows need, 0 off, 1 on
    // Showing or hiding a bar changes the view's size, and the WM_SIZE that follows calls
    // update_scroll_bars once more. This ends that second call at once.
    bool in_scroll_update_ = false;
    COLORREF grid_lines_ = RGB(192, 192, 192);
    COLORREF locked_back_ = no_color, locked_fore_ = no_color;
    // Editing
    HWND editor_ = nullptr;
    // Meaningful only while editor_ is set; end_edit copies them before it sends anything.
    int edit_column_ = 0, edit_row_ = 0;
    bool edit_drop_down_ = false;
    // Mouse
    int resizing_ = 0;
    // Pointer position and column width when the button went down. The new width is worked out
    // from these two and not from the last move, so rounding does not add up over a drag.
    int resize_x_ = 0, resize_pixels_ = 0;
    bool selecting_ = false;
    std::vector<std::pair<UINT, LPARAM>> notifying_;
};

// Brings top row, left column and both bars in line with the current size and content. It is
// called after changes of layout, size or position.
void grid_control::update_scroll_bars()
{
    if (window_ == nullptr || in_scroll_update_) return;
    in_scroll_update_ = true;
    top_row_ = std::min(top_row_, last_top_row());
    left_column_ = std::min(left_column_, last_left_column());
    const bool vertical = vertical_bar_ < 0 ? last_top_row() > 1 : vertical_bar_ == 1;
    ShowScrollBar(window_, SB_VERT, vertical);
    const bool horizontal = last_left_column() > 1;
    ShowScrollBar(window_, SB_HORZ, horizontal);
    // Showing a bar narrows the view; settle once more.
    const bool vertical_now = vertical_bar_ < 0 ? last_top_row() > 1 : vertical_bar_ == 1;
    if (vertical_now != vertical) ShowScrollBar(window_, SB_VERT, vertical_now);
    top_row_ = std::min(top_row_, last_top_row());
    left_column_ = std::min(left_column_, last_left_column());
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | (vertical_bar_ == 1 ? SIF_DISABLENOSCROLL : 0);
    info.nMin = 1;
    info.nMax = std::max(1, rows());
    // Windows lets the thumb go as far as nMax - nPage + 1. With 12 rows and a last top row of 8
    // the page is 5, and 12 - 5 + 1 = 8, so the lowest thumb position is exactly the last top row.
    info.nPage = static_cast<UINT>(rows() - last_top_row() + 1);
    info.nPos = top_row_;
    SetScrollInfo(window_, SB_VERT, &info, TRUE);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = std::max(1, columns());
    info.nPage = static_cast<UINT>(columns() - last_left_column() + 1);
    info.nPos = left_column_;
    SetScrollInfo(window_, SB_HORZ, &info, TRUE);
    in_scroll_update_ = false;
}

// Scrolls no further than needed. A row above the view becomes the top row; for one below, rows
// leave at the top until it fits. With room for 100 pixels, rows of 20, top row 1 and target 7,
// the sum is 140, two rows go and the top row is 3. The target itself is never scrolled out, even
// if it is taller than the view.
void grid_control::ensure_visible(int c, int r)
{
    if (r >= 1 && r <= rows()) {
        if (r < top_row_) {
            top_row_ = r;
        } else {
            const int height = client().bottom - first_y();
            int used = 0;
            for (int i = top_row_; i <= r; ++i) used += row_pixels(i);
            while (used > height && top_row_ < r) {
                used -= row_pixels(top_row_);
                ++top_row_;
            }
        }
    }
    if (c >= 1 && c <= columns()) {
        if (c < left_column_) {
            left_column_ = c;
        } else {
            const int width = client().right - first_x();
            int used = 0;
            for (int i = left_column_; i <= c; ++i)
                if (columns_[static_cast<std::size_t>(i)].shown) used += column_pixels(i);
            while (used > width && left_column_ < c) {
                if (columns_[static_cast<std::size_t>(left_column_)].shown) used -= column_pixels(left_column_);
                ++left_column_;
            }
        }
    }
    // With redraw off the bars are left alone until it is switched on again.
    if (redraw_) update_scroll_bars();
}

// Gives the cell's place in the client area, its right and bottom pixel being the grid line. It is
// false for a hidden column and for a cell scrolled out to the left, above or below the view. A
// cell beyond the right edge still gets a rectangle, which is why begin_edit calls ensure_visible
// first.
bool grid_control::cell_rect(int c, int r, RECT& rect) const
{
    if (!valid(c, r) || !columns_[static_cast<std::size_t>(c)].shown) return false;
    if (c == 0) {
        rect.left = 0;
    } else {
        if (c < left_column_) return false;
        rect.left = first_x();
        for (int i = left_column_; i < c; ++i)
            if (columns_[static_cast<std::size_t>(i)].shown) rect.left += column_pixels(i);
    }
    rect.right = rect.left + column_pixels(c);
    if (r == 0) {
        rect.top = 0;
    } else {
        if (r < top_row_) return false;
        rect.top = first_y();
        const int bottom = client().bottom;
        for (int i = top_row_; i < r && rect.top < bottom; ++i) rect.top += row_pixels(i);
        if (rect.top >= bottom) return false;
    }
    rect.bottom = rect.top + row_pixels(r);
    return true;
}

// Walks the same layout as cell_rect and paint, so the three have to change together. It fails in
// the empty area right of the last column or below the last row; c or r may then be -1.
bool grid_control::hit(int x, int y, int& c, int& r) const
{
    c = -1;
    r = -1;
    if (y < first_y()) {
        r = 0;
    } else {
        int top = first_y();
        for (int i = top_row_; i <= rows(); ++i) {
            if (y < top + row_pixels(i)) {
                r = i;
                break;
            }
            top += row_pixels(i);
        }
    }
    if (x < first_x()) {
        c = 0;
    } else {
        int left = first_x();
        for (int i = left_column_; i <= columns(); ++i) {
            if (!columns_[static_cast<std::size_t>(i)].shown) continue;
            if (x < left + column_pixels(i)) {
                c = i;
                break;
            }
            left += column_pixels(i);
        }
    }
    return c >= 0 && r >= 0;
}

// The column whose right edge in the header row lies under x; 0 for none.
int grid_control::border_at(int x, int y) const
{
    // The header column's own edge is not offered. The first edge within reach wins, so among very
    // narrow columns the left one is taken, and the search stops once the edges lie beyond the
    // pointer.
    if (y >= first_y()) return 0;
    int left = first_x();
    for (int i = left_column_; i <= columns(); ++i) {
        if (!columns_[static_cast<std::size_t>(i)].shown) continue;
        left += column_pixels(i);
        if (std::abs(x - left) <= resize_margin) return i;
        if (left > x + resize_margin) break;
    }
    return 0;
}

// Colors are settled in steps: those of cell, column or grid first, then the locked colors for
// whatever is still open, then the system's. A selected row overrides them all, so even a cell
// with its own color shows the selection.
void grid_control::draw_cell(HDC dc, int c, int r, const RECT& rect, bool focused)
{
    const cell& content = at(c, r);
    const cell_type& type = type_of(c, r);
    const bool heading = c == 0 || r == 0;
    const bool selected = !heading && rows_[static_cast<std::size_t>(r)].selected;
    COLORREF back = back_of(c, r), fore = fore_of(c, r);
    if (!heading && locked(c, r)) {
        if (back == no_color) back = locked_back_;
        if (fore == no_color) fore = locked_fore_;
    }
    if (back == no_color) back = GetSysColor(heading ? COLOR_BTNFACE : COLOR_WINDOW);
    if (fore == no_color) fore = GetSysColor(heading ? COLOR_BTNTEXT : COLOR_WINDOWTEXT);
    if (selected) {
        back = GetSysColor(COLOR_HIGHLIGHT);
        fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    // Leaves the right and bottom pixel free for the grid lines that paint draws afterwards.
    RECT inner = rect;
    inner.right -= 1;
    inner.bottom -= 1;
    SetBkColor(dc, back);
    // With ETO_OPAQUE and no text this simply fills the rectangle with the background color,
    // without a brush having to be made.
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &inner, nullptr, 0, nullptr);
    if (type.kind == cell_type::owner_drawn && !heading) {
        // The parent draws into the same device context. The clip keeps it inside its cell, and
        // RestoreDC takes back the clip and any font or color it left selected.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
        draw_cell_event e = {c, r, dc, inner};
        notify(GN_DRAWCELL, reinterpret_cast<LPARAM>(&e));
        RestoreDC(dc, saved);
    } else {
        std::string text = content.text;
        // The row number is put in for display only; the stored text stays empty, and so does what
        // cell_text returns.
        if (c == 0 && r > 0 && text.empty()) text = std::to_string(r);
        RECT box = inner;
        InflateRect(&box, -2, 0);
        UINT format = DT_NOPREFIX | DT_END_ELLIPSIS;
        if (heading)
            format |= DT_CENTER;
        else if (is_numeric(type.kind))
            format |= DT_RIGHT;
        if (text.find('\n') == std::string::npos) {
            format |= DT_SINGLELINE | DT_VCENTER;
        } else {
            // Two-line headers: centred as a block. A header line wider than its column wraps at
            // its spaces rather than losing its end.
            if (heading) format |= DT_WORDBREAK;
            // DT_CALCRECT measures without drawing. Half of the spare height goes above the text:
            // 26 pixels of text in a box of 40 start 7 lower. Text taller than the box starts at
            // its top.
            RECT measure = box;
            DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &measure, format | DT_CALCRECT);
            const int h = measure.bottom - measure.top;
            box.top += std::max(0L, static_cast<long>((box.bottom - box.top - h) / 2));
        }
        if (r == 0 && c >= 1 && columns_[static_cast<std::size_t>(c)].indicator != indicator_none) {
            // A third of the text height, but no more than a quarter of the cell's width and at
            // least 3. Text 13 high gives 4, and the heading then gives up 2 * 4 + 4 = 12 pixels
            // at the right so that it does not run under the triangle.
            const int size = std::max(3, std::min(text_height_ / 3, static_cast<int>(inner.right - inner.left) / 4));
            box.right = std::max(box.left, static_cast<LONG>(inner.right - 2 * size - 4));
            draw_indicator(dc, inner, size, columns_[static_cast<std::size_t>(c)].indicator, fore);
        }
        if (type.kind == cell_type::drop_down && !heading) {
            RECT button = inner;
            // The button is as wide as the cell is high, but never reaches past the cell's left
            // edge in a narrow column.
            button.left = std::max(inner.left, inner.right - (inner.bottom - inner.top));
            DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
            box.right = button.left - 1;
        }
        SetTextColor(dc, fore);
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    }
    if (focused) {
        // Two frames, one inside the other, make a border two pixels thick.
        RECT frame = inner;
        FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        InflateRect(&frame, -1, -1);
        FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
}

// A small triangle at the cell's right edge: pointing up for ascending, down for descending.
void grid_control::draw_indicator(HDC dc, const RECT& cell, int size, sort_indicator indicator, COLORREF color)
{
    // For a cell ending at 100, centered on 10, with size 4 the base runs from 89 to 97. Ascending
    // puts the base at 12 and the tip at 7; descending mirrors that to 8 and 13.
    const int right = cell.right - 3;
    const int middle = (cell.top + cell.bottom) / 2;
    const int left = right - 2 * size;
    POINT points[3];
    if (indicator == indicator_ascending) {
        points[0] = {left, middle + size / 2};
        points[1] = {right, middle + size / 2};
        points[2] = {left + size, middle - size / 2 - 1};
    } else {
        points[0] = {left, middle - size / 2};
        points[1] = {right, middle - size / 2};
        points[2] = {left + size, middle + size / 2 + 1};
    }
    const tdr::utility::gdi_object<HBRUSH> brush(CreateSolidBrush(color));
    const tdr::utility::gdi_object<HPEN> pen(CreatePen(PS_SOLID, 1, color));
    // Declared after the brush and the pen and so ended before them: a GDI object must not be
    // deleted while it is still selected into a device context.
    const tdr::utility::selection brush_in(dc, brush.get());
    const tdr::utility::selection pen_in(dc, pen.get());
    Polygon(dc, points, 3);
}

// Draws into the off-screen context of on_paint: first the workspace color over the whole view,
// which remains visible beyond the last row and column, then the cells, then the lines.
void grid_control::paint(HDC dc, const RECT& area)
{
    const RECT view = client();
    SetBkColor(dc, GetSysColor(COLOR_APPWORKSPACE));
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &view, nullptr, 0, nullptr);
    const HGDIOBJ old_font = SelectObject(dc, font_ != nullptr ? font_ : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);

    // Visible columns and rows with their edges.
    std::vector<std::pair<int, int>> xs;  // column, left
    int x = 0;
    if (columns_[0].shown) {
        xs.emplace_back(0, 0);
        x = column_pixels(0);
    }
    for (int c = left_column_; c <= columns() && x < view.right; ++c) {
        if (!columns_[static_cast<std::size_t>(c)].shown) continue;
        xs.emplace_back(c, x);
        x += column_pixels(c);
    }
    const int right = x;
    std::vector<std::pair<int, int>> ys;  // row, top
    ys.emplace_back(0, 0);
    int y = first_y();
    for (int r = top_row_; r <= rows() && y < view.bottom; ++r) {
        ys.emplace_back(r, y);
        y += row_pixels(r);
    }
    const int bottom = y;
    // The frame around the active cell stays while its editor has the focus, as the user is still
    // working in the grid.
    const bool focused = GetFocus() == window_ || (editor_ != nullptr && GetFocus() == editor_);
    for (const auto& row : ys) {
        const int h = row_pixels(row.first);
        // Cells outside the area to repaint are skipped and stay workspace-colored in the bitmap.
        // That does not reach the screen, because the context from BeginPaint is clipped to the
        // region being updated.
        if (h <= 0 || row.second + h < area.top || row.second > area.bottom) continue;
        for (const auto& column : xs) {
            const int w = column_pixels(column.first);
            if (w <= 0 || column.second + w < area.left || column.second > area.right) continue;
            const RECT rect = {column.second, row.second, column.second + w, row.second + h};
            const bool active = mode_ == edit_cells && focused && column.first == active_column_ && row.first == active_row_;
            draw_cell(dc, column.first, row.first, rect, active);
        }
    }
    // Grid lines on the right and bottom edge of every cell.
    SetBkColor(dc, grid_lines_);
    // Drawn after the cells, on the pixel each of them left free, and only as far as the last
    // visible row and column.
    for (const auto& column : xs) {
        const RECT line = {column.second + column_pixels(column.first) - 1, 0, column.second + column_pixels(column.first), bottom};
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &line, nullptr, 0, nullptr);
    }
    for (const auto& row : ys) {
        const RECT line = {0, row.second + row_pixels(row.first) - 1, right, row.second + row_pixels(row.first)};
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &line, nullptr, 0, nullptr);
    }
    SelectObject(dc, old_font);
}

// The common path for arrow keys, Tab, clicks and dragging. It keeps the target inside the grid,
// ends the edit, moves, updates the selection and then tells the parent. The order lets a handler
// that asks for the active cell or the selection find the new state already in place.
void grid_control::move_active(int c, int r, bool extend)
{
    if (rows() < 1 || columns() < 1) return;
    r = std::min(std::max(r, 1), rows());
    c = std::min(std::max(c, 1), columns());
    const int old_c = active_column_, old_r = active_row_;
    const std::vector<bool> before = selection();
    end_edit(true);
    if (window_ == nullptr) return;
    active_column_ = c;
    active_row_ = r;
    // Without Shift, or when just one row may be selected, the new row is the whole selection and
    // becomes the anchor. With Shift everything from the anchor to the new row is selected, so
    // moving back toward the anchor shrinks the range.
    if (mode_ == select_one_row || (mode_ == select_rows && !extend)) {
        clear_selection();
        mark_rows(r, r);
        anchor_row_ = r;
    } else if (mode_ == select_rows) {
        clear_selection();
        mark_rows(anchor_row_, r);
    }
    ensure_visible(c, r);
    invalidate();
    if (c != old_c || r != old_r) {
        leave_cell_event e = {old_c, old_r, c, r};
        notify(GN_LEAVECELL, reinterpret_cast<LPARAM>(&e));
    }
    // The first notification may have ended the grid, hence the second look at window_. Comparing
    // whole selections means that moving along a row already selected sends no GN_SELCHANGE.
    if (window_ != nullptr && selection() != before) notify_cell(GN_SELCHANGE, active_column_, active_row_);
}

void grid_control::key_action(UINT key)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool extend = shift && mode_ == select_rows;
    switch (key) {
    case VK_UP:
        move_active(active_column_, active_row_ - 1, extend);
        break;
    case VK_DOWN:
        move_active(active_column_, active_row_ + 1, extend);
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        // Counts the rows wholly in view and moves by one less, so that a row of the old page
        // stays as context: 5 visible rows give a step of 4.
        int visible = 0, used = 0;
        const int height = client().bottom - first_y();
        for (int r = top_row_; r <= rows() && used + row_pixels(r) <= height; ++r, ++visible) used += row_pixels(r);
        const int step = std::max(1, visible - 1);
        move_active(active_column_, active_row_ + (key == VK_NEXT ? step : -step), extend);
        break;
    }
    case VK_LEFT:
    case VK_RIGHT:
        if (mode_ == edit_cells) {
            const int c = next_shown(active_column_, key == VK_RIGHT ? 1 : -1);
            if (c != 0) move_active(c, active_row_, false);
        }
        break;
    case VK_TAB: {
        end_edit(true);
        if (window_ == nullptr) break;
        const int step = shift ? -1 : 1;
        // Tab goes to the next shown column, then on to the next row's first one; with Shift it
        // goes back in the same way. Past the last or first cell the parent is told that the user
        // leaves the grid. In the row modes c stays 0, so Tab leaves at once.
        int c = mode_ == edit_cells ? next_shown(active_column_, step) : 0;
        int r = active_row_;
        if (c == 0 && mode_ == edit_cells) {
            r += step;
            c = step > 0 ? next_shown(0, 1) : next_shown(columns() + 1, -1);
        }
        if (c == 0 || r < 1 || r > rows())
            notify(shift ? GN_LEAVEGRID_BACKWARD : GN_LEAVEGRID_FORWARD, 0);
        else
            move_active(c, r, false);
        break;
    }
    case VK_RETURN:
        // The edit is ended first so that the parent reads the finished text when GN_FINISHCELL
        // arrives.
        end_edit(true);
        if (window_ != nullptr && mode_ == edit_cells) notify_cell(GN_FINISHCELL, active_column_, active_row_);
        break;
    case VK_F2:
        if (editable(active_column_, active_row_)) begin_edit(active_column_, active_row_, nullptr, false);
        break;
    default:
        break;
    }
}

// Serves keys typed in the grid and those an open editor passes on. The edit is ended before the
// parent hears of the key, so it sees the new text. An answer other than 0 means the parent has
// dealt with the key and the grid does nothing more.
void grid_control::on_key_down(UINT key)
{
    if (editor_ != nullptr && key != VK_ESCAPE) end_edit(true);
    if (window_ == nullptr) return;
    if (notify(GN_KEYDOWN, static_cast<LPARAM>(key)) != 0) return;
    if (window_ != nullptr) key_action(key);
}

void grid_control::on_mouse_down(int x, int y, WPARAM keys)
{
    // Taking the focus ends an edit in an editor that had it, through that editor's WM_KILLFOCUS;
    // the call below covers the case where the editor did not have the focus.
    SetFocus(window_);
    end_edit(true);
    if (window_ == nullptr) return;
    // Tested before the cell, so that a press on the edge of a heading starts resizing and does
    // not sort the column. The mouse is captured to follow the drag outside the window.
    const int border = border_at(x, y);
    if (border != 0) {
        resizing_ = border;
        resize_x_ = x;
        resize_pixels_ = column_pixels(border);
        SetCapture(window_);
        return;
    }
    int c, r;
    if (!hit(x, y, c, r)) return;
    if (r == 0 || c == 0) {
        // The column is sorted before GN_CLICK goes out, so the parent's handler already finds the
        // rows in their new order.
        if (r == 0 && c >= 1 && column_action_ == column_action_sort) user_sort(c);
        notify_cell(GN_CLICK, c, r);
        return;
    }
    // Remembered before the active cell moves: the first click on a cell only makes it active, and
    // a further click opens its editor.
    const bool was_active = c == active_column_ && r == active_row_;
    // Control turns a single row on or off and leaves the others, so it cannot go through
    // move_active, which would clear them. The row also becomes the anchor for a later Shift
    // click.
    if (mode_ == select_rows && (keys & MK_CONTROL)) {
        const std::vector<bool> before = selection();
        const int old_c = active_column_, old_r = active_row_;
        rows_[static_cast<std::size_t>(r)].selected = !rows_[static_cast<std::size_t>(r)].selected;
        active_column_ = c;
        active_row_ = r;
        anchor_row_ = r;
        invalidate();
        if (c != old_c || r != old_r) {
            leave_cell_event e = {old_c, old_r, c, r};
            notify(GN_LEAVECELL, reinterpret_cast<LPARAM>(&e));
        }
        if (window_ != nullptr && selection() != before) notify_cell(GN_SELCHANGE, c, r);
    } else {
        move_active(c, r, (keys & MK_SHIFT) != 0);
    }
    if (window_ == nullptr) return;
    if (mode_ == select_rows) {
        selecting_ = true;
        SetCapture(window_);
    }
    notify_cell(GN_CLICK, c, r);
    if (window_ != nullptr && was_active && editable(c, r)) begin_edit(c, r, nullptr, true);
}

// One rule serves the first key, the filter on every change and the check at the end, so these
// agree on what a number is. Text cells holding numbers use a point, number cells their decimal
// sign. In a whole-number cell "2.5" is taken and becomes 3.
tdr::utility::number_rule grid_control::number_rule_of(const cell_type& type) const
{
    tdr::utility::number_rule rule;
    rule.separator = is_numeric(type.kind) ? decimal_sign_of(type) : '.';
    // A whole-number cell takes the decimals typed and rounds them, so that they never become
    // more digits ("2.5" is no 25).
    rule.whole = type.kind == cell_type::integer || (type.kind == cell_type::number && type.decimals == 0);
    rule.sign = is_numeric(type.kind) ? type.minimum < 0 : type.negative;
    rule.hours = !is_numeric(type.kind) && type.hours;
    rule.exponent = !rule.hours;
    return rule;
}

// The key that opens the editor of a number cell: what the editor's filter would keep of it.
bool grid_control::accept_char(const cell_type& type, char ch) const
{
    if (static_cast<unsigned char>(ch) < ' ' || !takes_number(type)) return true;
    const tdr::utility::number_rule rule = number_rule_of(type);
    // These pass whatever the rule says of a single character; once the editor is open, its filter
    // judges the text.
    if (ch == ',' || ch == rule.separator) return true;
    return tdr::utility::first_refused_in_number(std::string(1, ch), rule) == std::string::npos;
}

// False leaves the cell as it was, either with a beep for text that is no number or with a message
// naming the refused text. The text must not be empty, because its first character is read;
// end_edit sees to that. For hours `value` is not set.
bool grid_control::take_number(const cell_type& type, int c, int r, const std::string& text, double& value)
{
    const tdr::utility::number_rule rule = number_rule_of(type);
    bool fits = true;
    if (rule.hours) {
        // Hours are their owner's to read; only a sign they do not take is named here.
        fits = rule.sign || text[0] != '-';
    } else if (!wholly_number(text, rule.separator, value)) {
        MessageBeep(MB_ICONWARNING);
        return false;
    } else {
        // The range is tested on what would be stored. With a maximum of 10, "10.4" in a
        // whole-number cell rounds to 10 and is taken, while "10.6" rounds to 11 and is refused.
        const double kept = rule.whole ? std::round(value) : value;
        const bool in_range = !is_numeric(type.kind) || (kept >= type.minimum && kept <= type.maximum);
        fits = in_range && tdr::utility::number_text_fits(text, rule);
    }
    if (fits) return true;
    refused_text_ = text;
    refused_column_ = c;
    refused_row_ = r;
    // Posted rather than shown here, because the edit may be ending in the middle of a focus
    // change, and a message box would move the focus again.
    PostMessageA(window_, GM_REFUSE_NUMBER, 0, 0);
    return false;
}

void grid_control::name_refused_number()
{
    if (refused_text_.empty()) return;
    // Copied and cleared before the box opens. The box runs its own message loop, in which another
    // number can be refused and stored, and a second message finds nothing left to report.
    const std::string text = refused_text_;
    refused_text_.clear();
    const HWND owner = GetAncestor(window_, GA_ROOT);
    std::vector<char> caption(static_cast<std::size_t>(GetWindowTextLengthA(owner)) + 1, '\0');
    GetWindowTextA(owner, caption.data(), static_cast<int>(caption.size()));
    const int c = refused_column_, r = refused_row_;
    ShowMessageBox(nullptr, caption.data(), owner, 753, MB_ICONWARNING | MB_OK, text.c_str());
    // While the box was open the window may have been destroyed or rows removed, so both are
    // checked before the cell is made active again.
    if (window_ == nullptr) return;
    if (valid(c, r)) set_active(c, r);
    SetFocus(window_);
}

// Opens the editor over a cell. With typed null it shows the cell's text, all selected; otherwise
// it starts with the typed characters in place of the old text. `drop` also opens the list of a
// drop-down cell. Any earlier edit is taken over first, and that may destroy the window or change
// the cell, hence the test after it.
void grid_control::begin_edit(int c, int r, const std::string* typed, bool drop)
{
    end_edit(true);
    if (window_ == nullptr || !editable(c, r)) return;
    ensure_visible(c, r);
    RECT rect;
    if (!cell_rect(c, r, rect)) return;
    const cell_type& type = type_of(c, r);
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window_, GWLP_HINSTANCE));
    edit_column_ = c;
    edit_row_ = r;
    edit_drop_down_ = type.kind == cell_type::drop_down;
    if (edit_drop_down_) {
        // A combo box is created with the height of its opened list included: one line for each
        // item up to 8, plus one. Three items with text 13 high give 17 * 4 = 68 pixels.
        const int list_height = (text_height_ + 4) * static_cast<int>(std::min<std::size_t>(type.items.size(), 8) + 1);
        editor_ = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VSCROLL | CBS_DROPDOWNLIST, rect.left, rect.top,
                                  rect.right - rect.left - 1, rect.bottom - rect.top + list_height, window_, nullptr,
                                  instance, nullptr);
        if (editor_ == nullptr) return;
        SendMessageA(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        for (const std::string& item : type.items) SendMessageA(editor_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        SendMessageA(editor_, CB_SETCURSEL, static_cast<WPARAM>(at(c, r).item), 0);
    } else {
        editor_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL | (is_numeric(type.kind) ? ES_RIGHT : 0),
                                  rect.left + 2, rect.top + 1, rect.right - rect.left - 4, rect.bottom - rect.top - 2,
                                  window_, nullptr, instance, nullptr);
        if (editor_ == nullptr) return;
        SendMessageA(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        // A max_length of 0 sets no limit of its own. Number cells are not limited by length but
        // by the number check.
        if (type.kind == cell_type::edit && type.max_length > 0) SendMessageA(editor_, EM_LIMITTEXT, static_cast<WPARAM>(type.max_length), 0);
    }
    // The editor keeps the grid's window handle and not a pointer to the object, so looking it up
    // after the grid has gone gives null instead of a dangling pointer.
    SetWindowLongPtrA(editor_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window_));
    // Each editor keeps its own class's procedure: an ended editor still waiting to be destroyed
    // may be of another class than the one that replaced it.
    SetPropA(editor_, editor_procedure_property,
             reinterpret_cast<HANDLE>(GetWindowLongPtrA(editor_, GWLP_WNDPROC)));
    // Comes after the property and the user data, since editor_procedure needs both from its first
    // message on.
    SetWindowLongPtrA(editor_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&editor_procedure));
    ShowWindow(editor_, SW_SHOW);
    SetFocus(editor_);
    if (!edit_drop_down_) {
        if (typed != nullptr) {
            // Sent as characters and not set as text, so they go through the length limit and the
            // filter just as if typed into the editor.
            for (char ch : *typed) SendMessageA(editor_, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 0);
        } else {
            SetWindowTextA(editor_, at(c, r).text.c_str());
            SendMessageA(editor_, EM_SETSEL, 0, -1);
        }
    } else if (drop) {
        SendMessageA(editor_, CB_SHOWDROPDOWN, TRUE, 0);
    }
}

// Takes the editor's text into its cell when keep is set and the text suits the cell's type;
// a refused text beeps and leaves the cell as it was.
void grid_control::end_edit(bool keep, bool refocus)
{
    // Returns at once when nothing is being edited, so callers need not ask first.
    if (editor_ == nullptr) return;
    const HWND editor = editor_;
    // Cleared before anything else: hiding the editor and moving the focus make it send
    // WM_KILLFOCUS, which would otherwise end the same edit a second time.
    editor_ = nullptr;
    const int c = edit_column_, r = edit_row_;
    bool changed = false;
    // A drop-down choice was already stored when it was made, so there is nothing to fetch, and
    // Escape does not take it back.
    if (keep && !edit_drop_down_ && valid(c, r)) {
        const int length = GetWindowTextLengthA(editor);
        std::string text(static_cast<std::size_t>(length) + 1, '\0');
        GetWindowTextA(editor, &text[0], length + 1);
        text.resize(static_cast<std::size_t>(length));
        const cell_type& type = type_of(c, r);
        bool accepted = true;
        // An empty text skips the number check, which is how a number cell is emptied.
        if (takes_number(type) && !text.empty()) {
            double value = 0;
            accepted = take_number(type, c, r, text, value);
            if (accepted && is_numeric(type.kind)) {
                const char sign = decimal_sign_of(type);
                // The stored text gets the cell's own form: with two decimals "3.14159" becomes
                // "3.14", and with ',' as the sign "3,14". Comparing after this means that typing
                // "3.140" over "3.14" is no change and sends no GN_CHANGE.
                const bool whole = number_rule_of(type).whole;
                char buffer[64];
                snprintf(buffer, sizeof buffer, "%.*f", whole ? 0 : type.decimals, whole ? std::round(value) : value);
                text = buffer;
                if (sign != '.') std::replace(text.begin(), text.end(), '.', sign);
            }
        }
        if (accepted && text != at(c, r).text) {
            at(c, r).text = text;
            changed = true;
        }
    }
    ShowWindow(editor, SW_HIDE);
    // The grid takes the focus only if the editor had it or nobody has; when the user has gone to
    // another window the focus stays there.
    if (refocus && (GetFocus() == nullptr || GetFocus() == editor)) SetFocus(window_);
    // The editor may be in the middle of one of its own messages that led here, so it is only
    // hidden now and destroyed when this posted message is handled.
    PostMessageA(window_, GM_END_EDIT, 0, reinterpret_cast<LPARAM>(editor));
    invalidate();
    // Kept last, because the handler may destroy the grid.
    if (changed) notify_cell(GN_CHANGE, c, r);
}

// Looks at messages of the editor before its class does. One that has been ended but not yet
// destroyed is no longer `current`, and its keys and focus changes must not affect the edit that
// replaced it.
LRESULT grid_control::editor_message(HWND editor, WNDPROC previous, UINT message, WPARAM wparam, LPARAM lparam)
{
    const bool current = editor == editor_;
    switch (message) {
    case WM_GETDLGCODE:
        // Claims Tab, Return and Escape from a dialog, which would otherwise use them to move on
        // or to close.
        return DLGC_WANTALLKEYS | CallWindowProcA(previous, editor, message, wparam, lparam);
    case WM_KEYDOWN:
        if (!current) break;
        if (wparam == VK_ESCAPE) {
            end_edit(false);
            return 0;
        }
        // These keys finish the edit and act on the grid. Up and Down are left to a drop-down
        // editor, where they choose an item.
        if (wparam == VK_RETURN || wparam == VK_TAB || ((wparam == VK_UP || wparam == VK_DOWN) && !edit_drop_down_)) {
            on_key_down(static_cast<UINT>(wparam));
            return 0;
        }
        break;
    case WM_CHAR:
        // What a number cell's editor takes is the filter's to say, on each change.
        if (wparam == '\r' || wparam == '\t' || wparam == 27) return 0;
        break;
    case WM_KILLFOCUS:
        if (current) {
            const LRESULT result = CallWindowProcA(previous, editor, message, wparam, lparam);
            // refocus is false because the focus is on its way to another window and must not be
            // pulled back.
            end_edit(true, false);
            return result;
        }
        break;
    default:
        break;
    }
    return CallWindowProcA(previous, editor, message, wparam, lparam);
}

void grid_control::on_paint()
{
    PAINTSTRUCT ps;
    const HDC screen = BeginPaint(window_, &ps);
    const RECT view = client();
    if (view.right > 0 && view.bottom > 0) {
        // Painted off screen first so that a repaint never flickers.
        const tdr::utility::gdi_object<HBITMAP> bitmap(CreateCompatibleBitmap(screen, view.right, view.bottom));
        // Declared between bitmap and selection so that they end in the right order: the bitmap is
        // deselected first, then the context goes, then the bitmap.
        const tdr::utility::memory_dc memory(CreateCompatibleDC(screen));
        const tdr::utility::selection selected(memory.get(), bitmap.get());
        guarded("grid paint", [&] { paint(memory.get(), ps.rcPaint); });
        BitBlt(screen, 0, 0, view.right, view.bottom, memory.get(), 0, 0, SRCCOPY);
    }
    EndPaint(window_, &ps);
}

void grid_control::on_mouse_move(int x, int y, WPARAM keys)
{
    if (resizing_ != 0) {
        // A column 60 wide, pressed at 200 and dragged to 180, becomes 40. It stays at least 1
        // wide, so a column cannot be dragged away altogether. Painting at once lets it follow the
        // pointer.
        set_column_pixels(resizing_, std::max(1, resize_pixels_ + x - resize_x_));
        UpdateWindow(window_);
    } else if (selecting_ && (keys & MK_LBUTTON)) {
        int c, r;
        // Acts only when the pointer reaches another data row, so moves within a row cost nothing.
        // The active column stays, and the range is drawn from the anchor.
        if (hit(x, y, c, r) && r >= 1 && r != active_row_) move_active(active_column_, r, true);
    }
}

void grid_control::on_mouse_up()
{
    if (resizing_ != 0) {
        // Copied because ReleaseCapture sends WM_CAPTURECHANGED, which resets resizing_. The
        // parent hears of the new width once, at the end of the drag, with row 0 in the event.
        const int column = resizing_;
        resizing_ = 0;
        ReleaseCapture();
        cell_event e = {column, 0};
        notify(GN_COLWIDTH, reinterpret_cast<LPARAM>(&e));
    } else if (selecting_) {
        selecting_ = false;
        ReleaseCapture();
    }
}

// Typing on the active cell opens its editor with that character in place of the old text. A
// drop-down cell just opens its list. Control characters and cells that cannot be edited are
// passed over without a beep.
void grid_control::on_char(char ch)
{
    if (static_cast<unsigned char>(ch) < ' ' || !editable(active_column_, active_row_)) return;
    const cell_type& type = type_of(active_column_, active_row_);
    if (type.kind == cell_type::drop_down) {
        begin_edit(active_column_, active_row_, nullptr, true);
    } else if (accept_char(type, ch)) {
        const std::string typed(1, ch);
        begin_edit(active_column_, active_row_, &typed, false);
    } else {
        MessageBeep(MB_OK);
    }
}

void grid_control::on_editor_command(WPARAM wparam, LPARAM lparam)
{
    // Notifications from an editor already ended, or from any other child window, are ignored.
    if (editor_ == nullptr || reinterpret_cast<HWND>(lparam) != editor_) return;
    if (!edit_drop_down_) {
        const cell_type& type = type_of(edit_column_, edit_row_);
        if (HIWORD(wparam) != EN_CHANGE || filtering_ || !takes_number(type)) return;
        filtering_ = true;
        const HWND editor = editor_;
        const tdr::utility::number_rule rule = number_rule_of(type);
        guarded("grid editor filter", [&] { tdr::utility::filter_number_entry(editor, rule); });
        filtering_ = false;
        return;
    }
    if (HIWORD(wparam) != CBN_SELCHANGE) return;
    const int item = static_cast<int>(SendMessageA(editor_, CB_GETCURSEL, 0, 0));
    const int c = edit_column_, r = edit_row_;
    // Choosing the same item again sends no GN_CHANGE. The editor stays open after a choice, until
    // a key, a click or the loss of focus ends it.
    if (item != at(c, r).item) {
        set_drop_down_selection(c, r, item);
        notify_cell(GN_CHANGE, c, r);
    }
}

void grid_control::on_scroll(bool vertical, int request)
{
    end_edit(true);
    int position = vertical ? top_row_ : left_column_;
    const int last = vertical ? last_top_row() : last_left_column();
    switch (request) {
    case SB_LINEUP: --position; break;
    case SB_LINEDOWN: ++position; break;
    // With 12 rows and a last top row of 8 a page is 4 rows, one less than the 5 in view, so a row
    // carries over.
    case SB_PAGEUP: position -= std::max(1, (vertical ? rows() : columns()) - last); break;
    case SB_PAGEDOWN: position += std::max(1, (vertical ? rows() : columns()) - last); break;
    case SB_TOP: position = 1; break;
    case SB_BOTTOM: position = last; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message itself carries only 16 bits of the position, so the full value is asked for.
        SCROLLINFO info = {};
        info.cbSize = sizeof info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(window_, vertical ? SB_VERT : SB_HORZ, &info);
        position = info.nTrackPos;
        break;
    }
    default: break;
    }
    // Values out of range are expected here, such as 0 after a line up at the top: scroll_to
    // limits the row, and the column is limited here.
    if (vertical)
        scroll_to(left_column_, position);
    else
        scroll_to(std::min(std::max(position, 1), last), top_row_);
}

// Called by grid_procedure with the object held alive, so a handler may lose its window on the
// way. What is not dealt with goes to DefWindowProcA.
LRESULT grid_control::handle(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_PAINT:
        on_paint();
        return 0;
    case WM_ERASEBKGND:
        // Says the background is done, as paint covers the whole view; erasing first would
        // flicker.
        return 1;
    case WM_SIZE:
        update_scroll_bars();
        InvalidateRect(window_, nullptr, FALSE);
        return 0;
    case WM_SETFONT:
        set_font(reinterpret_cast<HFONT>(wparam), false);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(window_, nullptr, FALSE);
        return 0;
    case WM_LBUTTONDOWN:
        // Through short, because the coordinates are signed: with the mouse captured the pointer
        // can be left of or above the window.
        on_mouse_down(static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)), wparam);
        return 0;
    case WM_MOUSEMOVE:
        on_mouse_move(static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)), wparam);
        return 0;
    case WM_LBUTTONUP:
        on_mouse_up();
        return 0;
    // Comes when the capture is given up and also when another window takes it, so an interrupted
    // drag does not go on at the next mouse move.
    case WM_CAPTURECHANGED:
        resizing_ = 0;
        selecting_ = false;
        return 0;
    case WM_LBUTTONDBLCLK: {
        int c, r;
        if (!hit(static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)), c, r)) return 0;
        // The parent is asked first; an answer other than 0 means it has used the double click,
        // and no editor is opened.
        if (notify_cell(GN_DBLCLK, c, r) == 0 && window_ != nullptr && editable(c, r)) begin_edit(c, r, nullptr, true);
        return 0;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        if (message == WM_RBUTTONDOWN) SetFocus(window_);
        right_button_event e = {};
        e.x = static_cast<short>(LOWORD(lparam));
        e.y = static_cast<short>(HIWORD(lparam));
        e.kind = message == WM_RBUTTONDOWN ? 0 : 1;
        if (!hit(e.x, e.y, e.column, e.row)) return 0;
        notify(GN_RBUTTON, reinterpret_cast<LPARAM>(&e));
        return 0;
    }
    case WM_KEYDOWN:
        on_key_down(static_cast<UINT>(wparam));
        return 0;
    case WM_CHAR:
        on_char(static_cast<char>(wparam));
        return 0;
    case WM_COMMAND:
        on_editor_command(wparam, lparam);
        return 0;
    case GM_REFUSE_NUMBER:
        name_refused_number();
        return 0;
    case GM_END_EDIT:
        // The handle was posted some time ago. It is destroyed only if it is not the current
        // editor, still exists and still belongs to this grid, because a window handle may be
        // reused after its window has gone.
        if (reinterpret_cast<HWND>(lparam) != editor_ && IsWindow(reinterpret_cast<HWND>(lparam)) &&
            GetParent(reinterpret_cast<HWND>(lparam)) == window_)
            DestroyWindow(reinterpret_cast<HWND>(lparam));
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        on_scroll(message == WM_VSCROLL, LOWORD(wparam));
        return 0;
    case WM_MOUSEWHEEL:
        // Three rows for each notch: a turn of +120 takes the top row from 10 to 7. The high word
        // is signed, negative when turning toward the user.
        scroll_to(left_column_, top_row_ - 3 * static_cast<short>(HIWORD(wparam)) / WHEEL_DELTA);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window_, message, wparam, lparam);
}

LRESULT CALLBACK grid_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        std::shared_ptr<grid_control> made;
        if (!guarded("grid creation", [&] { made = std::make_shared<grid_control>(window); })) return FALSE;
        // The window owns the grid through this shared pointer on the heap, kept in its extra
        // bytes and deleted at WM_NCDESTROY. If it cannot be made, FALSE stops the creation of the
        // window.
        auto* holder = new (std::nothrow) std::shared_ptr<grid_control>(made);
        if (holder == nullptr) return FALSE;
        SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(holder));
        {
            std::lock_guard<std::mutex> hold(registry_lock);
            registry()[window] = made.get();
        }
        return DefWindowProcA(window, message, wparam, lparam);
    }
    auto* holder = reinterpret_cast<std::shared_ptr<grid_control>*>(GetWindowLongPtrA(window, 0));
    // Messages before WM_NCCREATE, such as WM_GETMINMAXINFO, and those after WM_NCDESTROY find no
    // holder.
    if (holder == nullptr) return DefWindowProcA(window, message, wparam, lparam);
    // The grid stays alive while a handler of its notifications destroys its window.
    const std::shared_ptr<grid_control> self = *holder;
    if (message == WM_NCDESTROY) {
        {
            // Taken out of the registry before detach, so that find() no longer hands out a grid
            // that is about to lose its window. `self` keeps the object until this call returns.
            std::lock_guard<std::mutex> hold(registry_lock);
            registry().erase(window);
        }
        SetWindowLongPtrA(window, 0, 0);
        delete holder;
        self->detach();
        return DefWindowProcA(window, message, wparam, lparam);
    }
    if (self->window() == nullptr) return DefWindowProcA(window, message, wparam, lparam);
    LRESULT result = 0;
    if (!guarded("grid", [&] { result = self->handle(message, wparam, lparam); })) return 0;
    return result;
}

LRESULT CALLBACK editor_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // The class's own procedure was put on the window by begin_edit; messages this function does
    // not use up must go on to it.
    const auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, editor_procedure_property));
    if (previous == nullptr) return DefWindowProcA(window, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
        // The last message: the old procedure goes back, and the property is removed, as a
        // window's properties must be before it is gone.
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropA(window, editor_procedure_property);
        return CallWindowProcA(previous, window, message, wparam, lparam);
    }
    // An editor that outlives its grid is left to its own class.
    grid_control* owner = find(reinterpret_cast<HWND>(GetWindowLongPtrA(window, GWLP_USERDATA)));
    if (owner == nullptr) return CallWindowProcA(previous, window, message, wparam, lparam);
    // Ending the edit notifies the parent, which may destroy the grid; this holds it until the
    // message is finished.
    const std::shared_ptr<grid_control> self = owner->shared_from_this();
    LRESULT result = 0;
    if (!guarded("grid editor", [&] { result = self->editor_message(window, previous, message, wparam, lparam); })) return 0;
    return result;
}

// The grid of the window when it is one and its cell (column, row) exists.
grid_control* cell_of(HWND window, int& column, int& row)
{
    // Replaces a header alias in the caller's variables, so they can be used as indices
    // afterwards. Functions that concern a row alone pass column 0, those for a column pass row 0:
    // the headers exist in every grid, so just the other index is really tested.
    grid_control* g = find(window);
    if (g == nullptr) return nullptr;
    column = g->normal(column);
    row = g->normal(row);
    return g->valid(column, row) ? g : nullptr;
}

} // namespace

void register_class()
{
    static std::once_flag once;
    // The class is registered once in the process, at the first grid created or when a caller asks
    // earlier, for instance before loading a dialog that names the class.
    std::call_once(once, [] {
        WNDCLASSA wc = {};
        // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK.
        wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
        wc.lpfnWndProc = &grid_procedure;
        // Room for the pointer that grid_procedure stores at offset 0.
        wc.cbWndExtra = sizeof(void*);
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = class_name;
        RegisterClassA(&wc);
    });
}

// Adds WS_CHILD and WS_TABSTOP to the given style; WS_VISIBLE is up to the caller. The result is
// null when the window cannot be made.
HWND create(HWND parent, int id, const RECT& rect, DWORD style, const char* caption)
{
    register_class();
    return CreateWindowExA(0, class_name, caption != nullptr ? caption : "", style | WS_CHILD | WS_TABSTOP, rect.left,
                           rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}

// Like the functions below, does nothing when the handle is not that of a living grid; those that
// return something give 0, false, an empty text or a similar neutral value.
void set_mode(HWND grid, mode value)
{
    if (grid_control* g = find(grid)) g->set_mode(value);
}

void set_column_count(HWND grid, int columns)
{
    if (grid_control* g = find(grid)) g->set_columns(columns);
}

int column_count(HWND grid)
{
    const grid_control* g = find(grid);
    return g != nullptr ? g->columns() : 0;
}

void set_row_count(HWND grid, int rows)
{
    if (grid_control* g = find(grid)) g->set_rows(rows);
}

int row_count(HWND grid)
{
    const grid_control* g = find(grid);
    return g != nullptr ? g->rows() : 0;
}

void set_option(HWND grid, int number, bool on)
{
    if (grid_control* g = find(grid)) g->set_option(number, on);
}

bool option(HWND grid, int number)
{
    const grid_control* g = find(grid);
    return g != nullptr && g->option(number);
}

// An owned font passes to this function in any case: with no grid to take it, it is deleted here,
// so the caller must not use or delete it afterwards.
void set_font(HWND grid, HFONT font, bool owned)
{
    if (grid_control* g = find(grid))
        g->set_font(font, owned);
    else if (owned && font != nullptr)
        DeleteObject(font);
}

void set_number_format(HWND grid, char decimal_sign, char thousands_separator)
{
    if (grid_control* g = find(grid)) g->set_number_format(decimal_sign, thousands_separator);
}

void set_type(HWND grid, const block& cells, const cell_type& type)
{
    if (grid_control* g = find(grid)) g->set_type(cells, type);
}

void set_block_text(HWND grid, const block& cells, const std::string& text)
{
    if (grid_control* g = find(grid)) g->set_block_text(cells, text);
}

std::string block_text(HWND grid, const block& cells)
{
    const grid_control* g = find(grid);
    return g != nullptr ? g->block_text(cells) : std::string();
}

void clear_block(HWND grid, const block& cells)
{
    if (grid_control* g = find(grid)) g->clear_block(cells);
}

void set_cell_text(HWND grid, int column, int row, const std::string& text)
{
    if (grid_control* g = cell_of(grid, column, row)) {
        g->set_cell_text(column, row, text);
    }
}

// An empty result means either an empty cell or one that does not exist.
std::string cell_text(HWND grid, int column, int row)
{
    const grid_control* g = cell_of(grid, column, row);
    return g != nullptr ? g->at(column, row).text : std::string();
}

int cell_text_length(HWND grid, int column, int row) { return static_cast<int>(cell_text(grid, column, row).size()); }

int drop_down_selection(HWND grid, int column, int row)
{
    const grid_control* g = cell_of(grid, column, row);
    return g != nullptr ? g->at(column, row).item : -1;
}

void set_drop_down_selection(HWND grid, int column, int row, int item)
{
    if (grid_control* g = cell_of(grid, column, row)) g->set_drop_down_selection(column, row, item);
}

void set_row_data(HWND grid, int row, long value)
{
    int column = 0;
    if (grid_control* g = cell_of(grid, column, row)) g->row_list()[static_cast<std::size_t>(row)].data = value;
}

long row_data(HWND grid, int row)
{
    int column = 0;
    grid_control* g = cell_of(grid, column, row);
    return g != nullptr ? g->row_list()[static_cast<std::size_t>(row)].data : 0;
}

void delete_row(HWND grid, int row)
{
    int column = 0;
    grid_control* g = cell_of(grid, column, row);
    // Row 0 is valid to cell_of but must not be deleted, as the rest of the code relies on the
    // header row.
    if (g != nullptr && row >= 1) g->delete_row(row);
}

void set_active_cell(HWND grid, int column, int row)
{
    if (grid_control* g = cell_of(grid, column, row)) g->set_active(column, row);
}

bool editing(HWND grid)
{
    const grid_control* g = find(grid);
    return g != nullptr && g->editing();
}

void active_cell(HWND grid, int& column, int& row)
{
    const grid_control* g = find(grid);
    column = g != nullptr ? g->active_column() : 0;
    row = g != nullptr ? g->active_row() : 0;
}

void clear_selection(HWND grid)
{
    if (grid_control* g = find(grid)) g->clear_selection();
}

bool is_row_selected(HWND grid, int row)
{
    int column = 0;
    grid_control* g = cell_of(grid, column, row);
    return g != nullptr && row >= 1 && g->row_list()[static_cast<std::size_t>(row)].selected;
}

int selected_row_count(HWND grid)
{
    grid_control* g = find(grid);
    if (g == nullptr) return 0;
    const std::vector<bool> s = g->selection();
    // Skips index 0, the header row, which is not one of the caller's rows.
    return static_cast<int>(std::count(s.begin() + 1, s.end(), true));
}

// Gives the row number counted from 1, or -1 when none is selected.
int first_selected_row(HWND grid)
{
    grid_control* g = find(grid);
    if (g == nullptr) return -1;
    const std::vector<bool> s = g->selection();
    const auto found = std::find(s.begin() + 1, s.end(), true);
    return found == s.end() ? -1 : static_cast<int>(found - s.begin());
}

// Adds the rows to the selection already there; call clear_selection first to replace it. The
// block's columns are ignored, the active cell stays, and no GN_SELCHANGE is sent.
void select_block(HWND grid, const block& rows)
{
    grid_control* g = find(grid);
    if (g == nullptr) return;
    const int first = rows.row == all ? 1 : rows.row;
    const int last = rows.last_row == all ? g->rows() : rows.last_row;
    g->mark_rows(first, last);
}

void sort(HWND grid, int first_row, int last_row, const std::vector<sort_key>& keys)
{
    if (grid_control* g = find(grid)) g->sort(first_row, last_row, keys);
}

void set_user_column_action(HWND grid, user_column_action action)
{
    if (grid_control* g = find(grid)) g->set_column_action(action);
}

user_column_action column_action(HWND grid)
{
    const grid_control* g = find(grid);
    return g != nullptr ? g->column_action() : column_action_none;
}

void set_sort_indicator(HWND grid, int column, sort_indicator indicator)
{
    if (grid_control* g = find(grid)) {
        // Handled before cell_of, which accepts only a column that exists.
        if (column == all) {
            g->set_indicator(all, indicator);
            return;
        }
        int row = 0;
        if (cell_of(grid, column, row) != nullptr) g->set_indicator(column, indicator);
    }
}

sort_indicator column_sort_indicator(HWND grid, int column)
{
    int row = 0;
    const grid_control* g = cell_of(grid, column, row);
    return g != nullptr ? g->indicator(column) : indicator_none;
}

void show_column(HWND grid, int column, bool shown)
{
    int row = 0;
    if (grid_control* g = cell_of(grid, column, row)) g->show_column(column, shown);
}

bool column_shown(HWND grid, int column)
{
    int row = 0;
    const grid_control* g = cell_of(grid, column, row);
    return g != nullptr && g->column_shown(column);
}

void set_column_width(HWND grid, int column, double units)
{
    int row = 0;
    if (grid_control* g = cell_of(grid, column, row)) g->set_column_units(column, units);
}

double column_width(HWND grid, int column)
{
    int row = 0;
    const grid_control* g = cell_of(grid, column, row);
    return g != nullptr ? g->column_units(column) : 0.0;
}

void set_column_width_in_pixels(HWND grid, int column, int pixels)
{
    int row = 0;
    if (grid_control* g = cell_of(grid, column, row)) g->set_column_pixels(column, pixels);
}

int column_width_in_pixels(HWND grid, int column)
{
    int row = 0;
    const grid_control* g = cell_of(grid, column, row);
    return g != nullptr ? g->column_pixels(column) : 0;
}

void set_row_height(HWND grid, int row, int pixels)
{
    grid_control* g = find(grid);
    if (g == nullptr) return;
    if (row == all) {
        g->set_row_pixels(all, pixels);
        return;
    }
    int column = 0;
    if (cell_of(grid, column, row) != nullptr) g->set_row_pixels(row, pixels);
}

int row_height(HWND grid, int row)
{
    int column = 0;
    const grid_control* g = cell_of(grid, column, row);
    return g != nullptr ? g->row_pixels(row) : 0;
}

void top_left(HWND grid, int& column, int& row)
{
    const grid_control* g = find(grid);
    column = g != nullptr ? g->left_column() : 0;
    row = g != nullptr ? g->top_row() : 0;
}

void scroll_to_top_left(HWND grid, int column, int row)
{
    if (grid_control* g = find(grid)) g->scroll_to(column, row);
}

void show_vertical_scroll_bar(HWND grid, bool shown)
{
    if (grid_control* g = find(grid)) g->show_vertical_scroll_bar(shown);
}

void set_colors(HWND grid, const block& cells, COLORREF background, COLORREF text)
{
    if (grid_control* g = find(grid)) g->set_colors(cells, background, text);
}

void set_grid_line_color(HWND grid, COLORREF color)
{
    if (grid_control* g = find(grid)) g->set_grid_line_color(color);
}

void lock(HWND grid, const block& cells, bool locked)
{
    if (grid_control* g = find(grid)) g->lock(cells, locked);
}

void set_locked_colors(HWND grid, COLORREF background, COLORREF text)
{
    if (grid_control* g = find(grid)) g->set_locked_colors(background, text);
}

void key_action(HWND grid, UINT virtual_key)
{
    grid_control* g = find(grid);
    if (g == nullptr) return;
    // A key may set off notifications that destroy the window; this keeps the grid until the key
    // is fully handled.
    const std::shared_ptr<grid_control> keep = g->shared_from_this();
    guarded("grid key", [&] { keep->key_action(virtual_key); });
}

// True while the parent is still handling that very message from this grid, so a handler can tell
// a notification being sent now from the same number arriving some other way.
bool is_notifying(HWND grid, UINT message, LPARAM lparam)
{
    const grid_control* g = find(grid);
    return g != nullptr && g->notifying(message, lparam);
}

} // namespace grid
} // namespace gui
} // namespace tdr

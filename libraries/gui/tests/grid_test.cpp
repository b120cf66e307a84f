// The grid control, driven by the mouse and keyboard messages a user's actions send.
#include <tdr/gui/grid.h>

#include "window_testing.h"

#include <tdr/utility/testing/answered_boxes.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace grid_test {

namespace grid = tdr::gui::grid;

namespace {

// A notification as the owner saw it, copied while it was being handled.
struct note {
    UINT message;
    int column = 0, row = 0, new_column = 0, new_row = 0;
    short x = 0, y = 0, kind = 0;
    LPARAM key = 0;
    bool from_grid = false;  // the grid said it was sending it
};

bool is_notification(UINT m)
{
    switch (m) {
    case grid::GN_LEAVEGRID_FORWARD:
    case grid::GN_LEAVEGRID_BACKWARD:
    case grid::GN_DBLCLK:
    case grid::GN_LEAVECELL:
    case grid::GN_CLICK:
    case grid::GN_KEYDOWN:
    case grid::GN_RBUTTON:
    case grid::GN_COLWIDTH:
    case grid::GN_FINISHCELL:
    case grid::GN_CHANGE:
    case grid::GN_SELCHANGE:
        return true;
    default:
        return false;
    }
}

// The grid's parent: records notifications, answers key-downs as told and draws owner-drawn cells.
class grid_owner {
public:
    grid_owner(int width, int height)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = "GridTestOwner";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, "GridTestOwner", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 10, 10, width + 20,
                                  height + 20, window_testing::stage(), nullptr, GetModuleHandleA(nullptr), this);
        const RECT r = {10, 10, 10 + width, 10 + height};
        grid_ = grid::create(window_, 77, r, WS_VISIBLE | WS_BORDER);
        SetForegroundWindow(window_testing::stage());
        SetFocus(grid_);
    }
    ~grid_owner()
    {
        DestroyWindow(window_);
        window_testing::pump(10);
    }
    HWND grid() const { return grid_; }
    HWND window() const { return window_; }

    std::vector<note> notes;
    LRESULT key_answer = 0;
    std::function<void(const grid::draw_cell_event&)> on_draw;
    std::function<void(const note&)> on_note;  // after the note is recorded
    std::vector<grid::draw_cell_event> drawn;

    std::vector<note> all(UINT message) const
    {
        std::vector<note> found;
        for (const note& n : notes)
            if (n.message == message) found.push_back(n);
        return found;
    }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        if (message == WM_NCCREATE)
            SetWindowLongPtrA(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams));
        auto* self = reinterpret_cast<grid_owner*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self == nullptr) return DefWindowProcA(window, message, wparam, lparam);
        if (message == WM_NCDESTROY) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        if (message == grid::GN_DRAWCELL && grid::is_notifying(self->grid_, message, lparam)) {
            const auto* e = reinterpret_cast<const grid::draw_cell_event*>(lparam);
            self->drawn.push_back(*e);
            if (self->on_draw) self->on_draw(*e);
            return 0;
        }
        if (!is_notification(message)) return DefWindowProcA(window, message, wparam, lparam);
        note n;
        n.message = message;
        n.from_grid = grid::is_notifying(self->grid_, message, lparam);
        if (n.from_grid) {
            if (message == grid::GN_KEYDOWN) {
                n.key = lparam;
            } else if (message == grid::GN_LEAVECELL) {
                const auto* e = reinterpret_cast<const grid::leave_cell_event*>(lparam);
                n.column = e->column;
                n.row = e->row;
                n.new_column = e->new_column;
                n.new_row = e->new_row;
            } else if (message == grid::GN_RBUTTON) {
                const auto* e = reinterpret_cast<const grid::right_button_event*>(lparam);
                n.column = e->column;
                n.row = e->row;
                n.x = e->x;
                n.y = e->y;
                n.kind = e->kind;
            } else if (lparam != 0) {
                const auto* e = reinterpret_cast<const grid::cell_event*>(lparam);
                n.column = e->column;
                n.row = e->row;
            }
        }
        self->notes.push_back(n);
        if (self->on_note) self->on_note(n);
        return message == grid::GN_KEYDOWN ? self->key_answer : 0;
    }

    HWND window_ = nullptr;
    HWND grid_ = nullptr;
};

// The layout every test starts from, so that cell positions are known by hand: no row-header
// column, a header row of 20 pixels, rows of 18 and columns of 60.
constexpr int header_height = 20, row_height = 18, column_width = 60;

class Grid : public ::testing::Test {
protected:
    Grid() : owner_(500, 300) {}
    void SetUp() override { shape(4, 6); }
    HWND g() const { return owner_.grid(); }
    void shape(int columns, int rows)
    {
        grid::set_column_count(g(), columns);
        grid::set_row_count(g(), rows);
        grid::show_column(g(), 0, false);
        grid::set_row_height(g(), 0, header_height);
        grid::set_row_height(g(), grid::all, row_height);
        for (int c = 1; c <= columns; ++c) grid::set_column_width_in_pixels(g(), c, column_width);
    }
    // The middle of a cell with the first row and column in view.
    static LPARAM at(int column, int row)
    {
        const int x = (column - 1) * column_width + column_width / 2;
        const int y = row == 0 ? header_height / 2 : header_height + (row - 1) * row_height + row_height / 2;
        return MAKELPARAM(x, y);
    }
    void click(LPARAM where, WPARAM keys = 0)
    {
        SendMessageA(g(), WM_LBUTTONDOWN, MK_LBUTTON | keys, where);
        SendMessageA(g(), WM_LBUTTONUP, keys, where);
    }
    void key(UINT vk) { SendMessageA(GetFocus() != nullptr ? GetFocus() : g(), WM_KEYDOWN, vk, 0); }
    HWND editor() const
    {
        HWND child = FindWindowExA(g(), nullptr, "EDIT", nullptr);
        while (child != nullptr && !IsWindowVisible(child)) child = FindWindowExA(g(), child, "EDIT", nullptr);
        return child;
    }
    // Types into the active cell: the first character opens the cell's editor, the rest go to it.
    void type(const std::string& text)
    {
        for (char ch : text) {
            const HWND target = editor() != nullptr ? editor() : g();
            SendMessageA(target, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 0);
        }
    }
    void enter()
    {
        SendMessageA(editor() != nullptr ? editor() : g(), WM_KEYDOWN, VK_RETURN, 0);
        window_testing::pump(10);
    }
    COLORREF pixel(int x, int y)
    {
        return window_testing::window_pixel(g(), x, y);
    }
    std::string column_text(int column)
    {
        std::string joined;
        for (int r = 1; r <= grid::row_count(g()); ++r) joined += grid::cell_text(g(), column, r) + " ";
        return joined;
    }
    void with_shift(const std::function<void()>& work)
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        const BYTE before = keys[VK_SHIFT];
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        work();
        keys[VK_SHIFT] = before;
        SetKeyboardState(keys);
    }

    grid_owner owner_;
};

} // namespace

TEST_F(Grid, BlockTextComesOutAsItWentInWithTheRowHeaderField)
{
    const std::string rows = "\tPump A\t12.5\t3\t\r\n\tPump B\t\t4\tx";
    grid::set_block_text(g(), {0, 1, grid::all, 2}, rows);
    EXPECT_EQ(grid::block_text(g(), {0, 1, grid::all, 2}), rows);
    EXPECT_EQ(grid::cell_text(g(), 1, 2), "Pump B");
    EXPECT_EQ(grid::cell_text_length(g(), 1, 2), 6);
    EXPECT_EQ(grid::cell_text(g(), 2, 2), "");
    EXPECT_EQ(grid::block_text(g(), {0, 2, grid::all, 2}), "\tPump B\t\t4\tx");

    // Header captions go into row 0; -32767 names it too.
    grid::set_block_text(g(), {1, grid::header_alias, grid::all, grid::header_alias}, "Type\tSize\tDia\tHead");
    EXPECT_EQ(grid::cell_text(g(), 3, 0), "Dia");

    // What reaches beyond the block is dropped; a final line break opens no row.
    grid::set_block_text(g(), {1, 5, 2, 5}, "a\tb\tc\r\nd\r\n");
    EXPECT_EQ(grid::block_text(g(), {1, 5, grid::all, 6}), "a\tb\t\t\r\n\t\t\t");
    grid::set_block_text(g(), {3, 6, grid::all, grid::all}, "e\tf\tg\r\n");
    EXPECT_EQ(grid::block_text(g(), {1, 6, grid::all, 6}), "\t\te\tf");

    // One cell keeps a line break; a block would have taken it for the next row.
    grid::set_cell_text(g(), 2, grid::header, "Flow\ngpm");
    EXPECT_EQ(grid::cell_text(g(), 2, 0), "Flow\ngpm");
    EXPECT_EQ(grid::cell_text(g(), 2, 1), "12.5");

    grid::clear_block(g(), {grid::all, 1, grid::all, 1});
    EXPECT_EQ(grid::block_text(g(), {0, 1, grid::all, 1}), "\t\t\t\t");
    // Not a grid: nothing to read.
    EXPECT_EQ(grid::block_text(owner_.window(), {}), "");
    EXPECT_EQ(grid::row_count(owner_.window()), 0);
}

TEST_F(Grid, RowsKeepTheirDataWhenARowIsDeleted)
{
    for (int r = 1; r <= 6; ++r) {
        grid::set_row_data(g(), r, 100 + r);
        grid::set_block_text(g(), grid::cell_block(1, r), "r" + std::to_string(r));
    }
    grid::delete_row(g(), 2);
    EXPECT_EQ(grid::row_count(g()), 5);
    EXPECT_EQ(grid::row_data(g(), 2), 103);
    EXPECT_EQ(grid::cell_text(g(), 1, 2), "r3");
    EXPECT_EQ(column_text(1), "r1 r3 r4 r5 r6 ");

    grid::set_active_cell(g(), 3, 4);
    int c = 0, r = 0;
    grid::active_cell(g(), c, r);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(r, 4);
}

TEST_F(Grid, ScrollingPutsACellAtTheTopLeft)
{
    shape(12, 60);
    grid::scroll_to_top_left(g(), 2, 20);
    int c = 0, r = 0;
    grid::top_left(g(), c, r);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 20);
    // What is under the first data cell's place is now that cell.
    click(at(1, 1));
    const auto clicks = owner_.all(grid::GN_CLICK);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].column, 2);
    EXPECT_EQ(clicks[0].row, 20);
    // The last rows stay in view: scrolling past them stops with row 60 at the bottom.
    grid::scroll_to_top_left(g(), 1, 60);
    grid::top_left(g(), c, r);
    EXPECT_LT(r, 60);
    grid::set_active_cell(g(), 1, 2);
    grid::top_left(g(), c, r);
    EXPECT_EQ(r, 2) << "making a cell active brings it into view";
}

TEST_F(Grid, SelectionByClicksAndByCalls)
{
    grid::set_mode(g(), grid::select_rows);
    click(at(1, 2));
    click(at(1, 4), MK_SHIFT);
    EXPECT_EQ(grid::selected_row_count(g()), 3);
    EXPECT_EQ(grid::first_selected_row(g()), 2);
    EXPECT_TRUE(grid::is_row_selected(g(), 3));
    click(at(1, 3), MK_CONTROL);
    EXPECT_FALSE(grid::is_row_selected(g(), 3));
    EXPECT_EQ(grid::selected_row_count(g()), 2);
    EXPECT_EQ(owner_.all(grid::GN_SELCHANGE).size(), 3u);

    key(VK_DOWN);  // from the active row 3: the next row alone
    EXPECT_EQ(grid::selected_row_count(g()), 1);
    EXPECT_EQ(grid::first_selected_row(g()), 4);

    grid::clear_selection(g());
    EXPECT_EQ(grid::selected_row_count(g()), 0);
    EXPECT_EQ(grid::first_selected_row(g()), -1);
    grid::select_block(g(), grid::row_block(5, 6));
    EXPECT_EQ(grid::selected_row_count(g()), 2);
    EXPECT_EQ(grid::first_selected_row(g()), 5);

    // One row at a time: Shift adds nothing.
    grid::set_mode(g(), grid::select_one_row);
    click(at(1, 1));
    click(at(1, 3), MK_SHIFT);
    EXPECT_EQ(grid::selected_row_count(g()), 1);
    EXPECT_EQ(grid::first_selected_row(g()), 3);

    // A drag over rows selects the rows between.
    grid::set_mode(g(), grid::select_rows);
    SendMessageA(g(), WM_LBUTTONDOWN, MK_LBUTTON, at(2, 1));
    SendMessageA(g(), WM_MOUSEMOVE, MK_LBUTTON, at(2, 3));
    SendMessageA(g(), WM_LBUTTONUP, 0, at(2, 3));
    EXPECT_EQ(grid::selected_row_count(g()), 3);
    EXPECT_EQ(grid::first_selected_row(g()), 1);
}

TEST_F(Grid, SortsByUpToThreeKeysNumbersByValue)
{
    // Column 2 holds whole numbers, column 3 decimals, column 4 the same digits as plain text.
    grid::set_type(g(), grid::column_block(1), grid::cell_type::text_cell());
    grid::set_type(g(), grid::column_block(2), grid::cell_type::integer_cell(0, 1000));
    grid::set_type(g(), grid::column_block(3), grid::cell_type::number_cell(1, 0, 100));
    grid::set_type(g(), grid::column_block(4), grid::cell_type::text_cell());
    const std::string rows = "b\t10\t1.5\t10\r\nA\t9\t1.5\t9\r\nc\t100\t0.5\t100\r\na\t9\t2\t9";
    struct Case {
        std::vector<grid::sort_key> keys;
        const char* order;  // column 1 afterwards
    } cases[] = {
        {{{2, true}}, "A a b c "},                       // 9 9 10 100; equal rows keep their order
        {{{2, true}, {3, false}}, "a A b c "},           // the 9s by decimals, largest first
        {{{1, false}, {3, true}}, "c b A a "},           // text without regard to case
        {{{4, true}}, "b c A a "},                       // "10" "100" "9" "9" as text
        {{{3, true}, {2, false}, {1, true}}, "c b A a "},
        {{{2, false}}, "c b A a "},
    };
    for (const Case& c : cases) {
        grid::set_row_count(g(), 4);
        grid::set_block_text(g(), {1, 1, grid::all, grid::all}, rows);
        for (int r = 1; r <= 4; ++r) grid::set_row_data(g(), r, r);
        grid::sort(g(), 1, grid::all, c.keys);
        EXPECT_EQ(column_text(1), c.order);
        // User data travels with its row: "b" was row 1, "A" row 2, "c" row 3, "a" row 4.
        for (int r = 1; r <= 4; ++r) {
            const std::string name = grid::cell_text(g(), 1, r);
            const long expected = name == "b" ? 1 : name == "A" ? 2 : name == "c" ? 3 : 4;
            EXPECT_EQ(grid::row_data(g(), r), expected) << c.order << " row " << r;
        }
    }
    // Only a block of rows moves.
    grid::set_block_text(g(), {1, 1, grid::all, grid::all}, rows);
    grid::sort(g(), 2, 3, {{1, false}});
    EXPECT_EQ(column_text(1), "b c A a ");
}

// With the user column action a header click sorts the rows that hold text by that column, the
// other way on the next click, and shows the order by an arrow in that header alone; the owner is
// told of the click after the rows moved. Without it a header click only tells.
TEST_F(Grid, HeaderClickSortsWithTheUserColumnActionAndShowsTheOrder)
{
    grid::set_type(g(), grid::column_block(2), grid::cell_type::integer_cell(0, 1000));
    grid::set_block_text(g(), {1, 0, grid::all, 0}, "N\tQ\tX\tY");
    grid::set_block_text(g(), {1, 1, grid::all, grid::all}, "b\t10\r\nA\t9\r\nc\t100\r\na\t20");
    for (int r = 1; r <= 4; ++r) grid::set_row_data(g(), r, r);
    grid::set_mode(g(), grid::select_one_row);
    click(at(1, 3));  // "c" selected
    ASSERT_TRUE(grid::is_row_selected(g(), 3));
    std::vector<std::string> told;  // column 1 as the owner saw it at each header click
    owner_.on_note = [&](const note& n) {
        if (n.message == grid::GN_CLICK && n.row == 0) told.push_back(std::to_string(n.column) + ": " + column_text(1));
    };
    const auto indicators = [&] {
        std::string shown;
        for (int c = 0; c <= 4; ++c) shown += std::to_string(grid::column_sort_indicator(g(), c));
        return shown;
    };

    EXPECT_EQ(grid::column_action(g()), grid::column_action_none);
    click(at(2, 0));
    EXPECT_EQ(column_text(1), "b A c a   ");
    EXPECT_EQ(indicators(), "00000");

    grid::set_user_column_action(g(), grid::column_action_sort);
    const struct {
        int column;
        const char* order;  // column 1 afterwards; the two empty rows stay last
        const char* indicators;
    } clicks[] = {
        {2, "A b a c   ", "00100"},  // 9 10 20 100, by value
        {2, "c a b A   ", "00200"},  // the same column again: the other way
        {1, "a A b c   ", "01000"},  // another column starts ascending; the old arrow goes
        {1, "c b a A   ", "02000"},  // without regard to case, ties in their order
    };
    for (const auto& c : clicks) {
        click(at(c.column, 0));
        EXPECT_EQ(column_text(1), c.order) << c.column;
        EXPECT_EQ(indicators(), c.indicators) << c.column;
    }
    EXPECT_EQ(told, (std::vector<std::string>{"2: b A c a   ", "2: A b a c   ", "2: c a b A   ", "1: a A b c   ",
                                              "1: c b a A   "}));
    // Rows move whole: their data and the selection go with them.
    for (int r = 1; r <= 4; ++r) {
        const std::string name = grid::cell_text(g(), 1, r);
        const long expected = name == "b" ? 1 : name == "A" ? 2 : name == "c" ? 3 : 4;
        EXPECT_EQ(grid::row_data(g(), r), expected) << name;
    }
    EXPECT_EQ(grid::first_selected_row(g()), 1);
    EXPECT_EQ(grid::cell_text(g(), 1, 1), "c");

    // The arrow is drawn in the header's right part in the header's text colour, and goes
    // when the owner clears the indicators.
    const auto arrow_drawn = [&](int column) {
        RedrawWindow(g(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        window_testing::pump(10);
        for (int x = column * column_width - 16; x < column * column_width - 2; ++x)
            for (int y = header_height / 2 - 2; y <= header_height / 2; ++y)
                if (pixel(x, y) == GetSysColor(COLOR_BTNTEXT)) return true;
        return false;
    };
    EXPECT_TRUE(arrow_drawn(1));
    EXPECT_FALSE(arrow_drawn(2));
    RECT shot;
    GetWindowRect(g(), &shot);
    EXPECT_TRUE(window_testing::screenshot(shot, "grid_sort_indicator.png"));
    grid::set_sort_indicator(g(), grid::all, grid::indicator_none);
    EXPECT_EQ(indicators(), "00000");
    EXPECT_FALSE(arrow_drawn(1));
    grid::set_sort_indicator(g(), 3, grid::indicator_descending);
    EXPECT_EQ(indicators(), "00020");
    EXPECT_TRUE(arrow_drawn(3));
}

TEST_F(Grid, ColumnsAndRowsHaveTheirSizesAndColours)
{
    // A hidden column gives its place to the next one.
    grid::show_column(g(), 2, false);
    EXPECT_FALSE(grid::column_shown(g(), 2));
    click(at(2, 1));
    grid::show_column(g(), 2, true);
    click(at(2, 1));
    const auto clicks = owner_.all(grid::GN_CLICK);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].column, 3);
    EXPECT_EQ(clicks[1].column, 2);

    // Widths in column units come back as set; twice the units is twice the pixels.
    grid::set_column_width(g(), 1, 10.5);
    EXPECT_DOUBLE_EQ(grid::column_width(g(), 1), 10.5);
    grid::set_column_width(g(), 1, 5);
    const int five = grid::column_width_in_pixels(g(), 1);
    grid::set_column_width(g(), 1, 10);
    EXPECT_EQ(grid::column_width_in_pixels(g(), 1), 2 * five);
    EXPECT_GT(five, 5);
    grid::set_column_width_in_pixels(g(), 1, column_width);

    // A row 40 pixels high pushes the rows below it down.
    grid::set_row_height(g(), 2, 40);
    EXPECT_EQ(grid::row_height(g(), 2), 40);
    EXPECT_EQ(grid::row_height(g(), 3), row_height);
    owner_.notes.clear();
    click(MAKELPARAM(10, header_height + row_height + 35));
    click(MAKELPARAM(10, header_height + row_height + 45));
    const auto rows = owner_.all(grid::GN_CLICK);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].row, 2);
    EXPECT_EQ(rows[1].row, 3);
    grid::set_row_height(g(), 2, row_height);

    // Block colours; "no colour" gives the default background back.
    const int x = column_width + 3, y = header_height + row_height + 3;  // inside cell (2, 2)
    grid::set_colors(g(), {2, 2, 3, 3}, RGB(0, 128, 255), grid::no_color);
    EXPECT_EQ(pixel(x, y), RGB(0, 128, 255));
    EXPECT_EQ(pixel(x + column_width, y + row_height), RGB(0, 128, 255)) << "cell (3, 3)";
    EXPECT_EQ(pixel(3, y), GetSysColor(COLOR_WINDOW)) << "cell (1, 2)";
    grid::set_colors(g(), {2, 2, 3, 3}, grid::no_color, RGB(255, 0, 0));
    EXPECT_EQ(pixel(x, y), GetSysColor(COLOR_WINDOW));
    // Colours of whole columns reach rows added later.
    grid::set_colors(g(), grid::column_block(4), RGB(10, 200, 10), grid::no_color);
    grid::set_row_count(g(), 8);
    EXPECT_EQ(pixel(3 * column_width + 3, header_height + 7 * row_height + 3), RGB(10, 200, 10));
}

// Number cells are typed under the number rule of every number field: a comma is the decimal
// point at once, a second separator goes again, decimals in a whole number are rounded, and a
// number the cell cannot hold is refused by name, the cell keeping what it had.
TEST_F(Grid, NumberCellsTakeOnlyNumbersInTheirRange)
{
    grid::set_type(g(), grid::column_block(1), grid::cell_type::integer_cell(0, 134217727));
    grid::set_type(g(), grid::column_block(2), grid::cell_type::number_cell(2, 0, 134217727));
    grid::set_type(g(), grid::column_block(3), grid::cell_type::number_cell(2, -10, 10, ','));
    grid::set_type(g(), grid::column_block(4), grid::cell_type::number_text_cell(16, false));
    struct Case {
        int column;
        const char* typed;
        const char* kept;
        const char* named;  // the text the refusal names, or nothing
    } cases[] = {
        {1, "123", "123", nullptr},
        {1, "12a3", "123", nullptr},            // the letter is refused as it is typed
        {1, "-5", "7", "-5"},                   // no sign below 0: never 5
        {1, "134217727", "134217727", nullptr},
        {1, "134217728", "7", "134217728"},     // out of range
        {1, "2.5", "3", nullptr},               // decimals in a whole number are rounded, never more digits
        {1, "12.49", "12", nullptr},
        {1, "1,5", "2", nullptr},               // a comma too: never 15
        {1, "1e39", "7", "1e39"},
        {2, "3.14159", "3.14", nullptr},
        {2, "2", "2.00", nullptr},
        {2, "1x5", "15.00", nullptr},
        {2, "0,5", "0.50", nullptr},            // never 5.00
        {2, "1,5,2", "1.52", nullptr},          // the second separator goes again
        {2, ",5", "0.50", nullptr},
        {3, "-1,5", "-1,50", nullptr},          // the cell's own decimal sign
        {3, "0.5", "0,50", nullptr},            // a point is taken for it there
        {3, "11", "7", "11"},
        {4, "1,500", "1.500", nullptr},         // kept as typed, the point shown at once
        {4, "-3", "7", "-3"},
        {4, "1e-39", "7", "1e-39"},
        {4, "1e", "7", nullptr},                // no number: a beep
    };
    char caption[256] = "";
    GetWindowTextA(GetAncestor(g(), GA_ROOT), caption, sizeof caption);
    tdr::testing::answered_boxes boxes(caption);
    for (const Case& c : cases) {
        grid::set_block_text(g(), grid::cell_block(c.column, 1), "7");
        grid::set_active_cell(g(), c.column, 1);
        SetFocus(g());
        tdr::testing::answered_boxes::texts().clear();
        type(c.typed);
        enter();
        EXPECT_EQ(grid::cell_text(g(), c.column, 1), c.kept) << c.column << " " << c.typed;
        const auto& told = tdr::testing::answered_boxes::texts();
        if (c.named == nullptr) {
            EXPECT_TRUE(told.empty()) << c.column << " " << c.typed;
        } else {
            ASSERT_EQ(told.size(), 1u) << c.column << " " << c.typed;
            const std::string tail = std::string(" ") + c.named;
            EXPECT_TRUE(told[0].size() >= tail.size() && told[0].compare(told[0].size() - tail.size(), tail.size(), tail) == 0)
                << told[0];
        }
    }
    // A change the user made is told; one that was refused is not.
    const auto changes = owner_.all(grid::GN_CHANGE);
    EXPECT_EQ(changes.size(), 15u);
    EXPECT_EQ(changes[0].column, 1);
    EXPECT_EQ(changes[0].row, 1);
}

TEST_F(Grid, TextDropDownAndOwnerDrawnCells)
{
    grid::set_type(g(), grid::column_block(1), grid::cell_type::text_cell());
    grid::set_type(g(), grid::column_block(2), grid::cell_type::edit_cell(128));
    grid::set_type(g(), grid::column_block(3), grid::cell_type::drop_down_cell({"None", "Curve 1", "Curve 2"}));
    grid::set_type(g(), grid::column_block(4), grid::cell_type::owner_drawn_cell());

    // Static text cannot be typed over.
    grid::set_block_text(g(), grid::cell_block(1, 1), "Elbow");
    grid::set_active_cell(g(), 1, 1);
    type("x");
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(grid::cell_text(g(), 1, 1), "Elbow");

    // An edit cell holds 128 characters at most.
    grid::set_active_cell(g(), 2, 1);
    type(std::string(130, 'x'));
    enter();
    EXPECT_EQ(grid::cell_text_length(g(), 2, 1), 128);
    // Escape leaves the cell as it was.
    grid::set_active_cell(g(), 2, 2);
    type("abc");
    SendMessageA(editor(), WM_KEYDOWN, VK_ESCAPE, 0);
    window_testing::pump(10);
    EXPECT_EQ(grid::cell_text(g(), 2, 2), "");

    // A drop-down cell shows its chosen item.
    grid::set_drop_down_selection(g(), 3, 1, 0);
    EXPECT_EQ(grid::cell_text(g(), 3, 1), "None");
    grid::set_active_cell(g(), 3, 1);
    SetFocus(g());
    key(VK_F2);
    const HWND list = FindWindowExA(g(), nullptr, "COMBOBOX", nullptr);
    ASSERT_NE(list, nullptr);
    owner_.notes.clear();
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(grid::drop_down_selection(g(), 3, 1), 1);
    EXPECT_EQ(grid::cell_text(g(), 3, 1), "Curve 1");
    ASSERT_EQ(owner_.all(grid::GN_CHANGE).size(), 1u);
    EXPECT_EQ(owner_.all(grid::GN_CHANGE)[0].column, 3);
    grid::set_block_text(g(), grid::cell_block(3, 2), "Curve 2");
    EXPECT_EQ(grid::drop_down_selection(g(), 3, 2), 2);

    // Owner-drawn cells, in rows added after the column got its type too, are drawn by the owner
    // into the cell's rectangle inside the grid lines.
    grid::set_row_count(g(), 8);
    owner_.on_draw = [](const grid::draw_cell_event& e) {
        HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
        FillRect(e.dc, &e.rect, magenta);
        DeleteObject(magenta);
    };
    owner_.drawn.clear();
    const COLORREF seen = pixel(3 * column_width + column_width / 2, header_height + 7 * row_height + row_height / 2);
    EXPECT_EQ(seen, RGB(255, 0, 255));
    bool found = false;
    for (const auto& e : owner_.drawn) {
        EXPECT_EQ(e.column, 4);
        if (e.row != 8) continue;
        found = true;
        EXPECT_EQ(e.rect.left, 3 * column_width);
        EXPECT_EQ(e.rect.right, 4 * column_width - 1);
        EXPECT_EQ(e.rect.top, header_height + 7 * row_height);
        EXPECT_EQ(e.rect.bottom, header_height + 8 * row_height - 1);
        EXPECT_NE(e.dc, nullptr);
    }
    EXPECT_TRUE(found);
}

// The owner writes cells while the user types in one (a page recalculating on its timer): the
// edit stays open with what was typed, and ending it puts that over what was written beneath,
// as a change; Escape shows what was written.
TEST_F(Grid, WritingCellsLeavesACellBeingTypedOpen)
{
    grid::set_type(g(), grid::column_block(2), grid::cell_type::edit_cell(16));
    struct Case {
        const char* what;
        std::function<void(HWND)> write;
        const char* after_escape;  // the typed cell, (2, 3)
        const char* neighbour;     // the cell beside it, (3, 3)
    };
    const Case cases[] = {
        {"another cell", [](HWND w) { grid::set_cell_text(w, 3, 3, "1750"); }, "0.1", "1750"},
        {"the typed cell", [](HWND w) { grid::set_cell_text(w, 2, 3, "0.15"); }, "0.15", ""},
        {"a block over it",
         [](HWND w) { grid::set_block_text(w, {2, 1, 3, 4}, "a\tb\r\nc\td\r\ne\tf\r\ng\th"); }, "e", "f"},
        {"its column cleared", [](HWND w) { grid::clear_block(w, grid::column_block(2)); }, "", ""},
    };
    for (const Case& c : cases)
        for (const bool escape : {false, true}) {
            grid::clear_block(g(), grid::row_block(1, 6));
            grid::set_cell_text(g(), 2, 3, "0.1");
            grid::set_active_cell(g(), 2, 3);
            SetFocus(g());
            type("0.1");
            const HWND typing = editor();
            ASSERT_NE(typing, nullptr) << c.what;
            owner_.notes.clear();
            c.write(g());
            window_testing::pump(10);
            ASSERT_EQ(editor(), typing) << c.what << ": the write ended the edit";
            type("2");
            if (escape) {
                SendMessageA(editor(), WM_KEYDOWN, VK_ESCAPE, 0);
                window_testing::pump(10);
            } else {
                enter();
            }
            EXPECT_EQ(grid::cell_text(g(), 2, 3), escape ? c.after_escape : "0.12") << c.what << " " << escape;
            EXPECT_EQ(grid::cell_text(g(), 3, 3), c.neighbour) << c.what << " " << escape;
            const auto changes = owner_.all(grid::GN_CHANGE);
            ASSERT_EQ(changes.size(), escape ? 0u : 1u) << c.what << " " << escape;
            if (!escape) EXPECT_EQ(changes[0].row, 3) << c.what;
        }
}

TEST_F(Grid, AnEndedEditorKeepsItsOwnClassUntilItIsGone)
{
    // An editor ended with Enter is destroyed only when its posted message comes; a drop-down
    // editor opened before then must not take over the messages of the edit field still there.
    grid::set_type(g(), grid::column_block(1), grid::cell_type::edit_cell(20));
    grid::set_type(g(), grid::column_block(2), grid::cell_type::drop_down_cell({"None", "Curve 1"}));
    grid::set_active_cell(g(), 1, 1);
    SetFocus(g());
    type("ab");
    const HWND ended = editor();
    ASSERT_NE(ended, nullptr);
    SendMessageA(ended, EM_LIMITTEXT, 17, 0);
    SendMessageA(ended, WM_KEYDOWN, VK_RETURN, 0);  // no messages pumped: the field stays
    ASSERT_TRUE(IsWindow(ended));
    EXPECT_EQ(grid::cell_text(g(), 1, 1), "ab");
    grid::set_active_cell(g(), 2, 1);
    SetFocus(g());
    key(VK_F2);
    ASSERT_NE(FindWindowExA(g(), nullptr, "COMBOBOX", nullptr), nullptr);
    // Still an edit field: the limit it was given, its text.
    EXPECT_EQ(SendMessageA(ended, EM_GETLIMITTEXT, 0, 0), 17);
    char text[8] = "";
    GetWindowTextA(ended, text, sizeof text);
    EXPECT_STREQ(text, "ab");
    window_testing::pump(50);
    EXPECT_FALSE(IsWindow(ended));
}

TEST_F(Grid, MouseNotificationsCarryTheCell)
{
    click(at(2, 3));
    SendMessageA(g(), WM_LBUTTONDBLCLK, MK_LBUTTON, at(2, 3));
    click(at(3, 0));
    SendMessageA(g(), WM_RBUTTONDOWN, MK_RBUTTON, at(4, 5));
    SendMessageA(g(), WM_RBUTTONUP, 0, at(4, 5));

    struct Expected {
        UINT message;
        int column, row;
    } expected[] = {
        {grid::GN_LEAVECELL, 1, 1},  // the active cell moved from (1, 1)
        {grid::GN_CLICK, 2, 3},
        {grid::GN_DBLCLK, 2, 3},
        {grid::GN_CLICK, 3, 0},
        {grid::GN_RBUTTON, 4, 5},
        {grid::GN_RBUTTON, 4, 5},
    };
    const auto& notes = owner_.notes;
    ASSERT_EQ(notes.size(), sizeof expected / sizeof expected[0]);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].message, expected[i].message) << i;
        EXPECT_EQ(notes[i].column, expected[i].column) << i;
        EXPECT_EQ(notes[i].row, expected[i].row) << i;
        EXPECT_TRUE(notes[i].from_grid) << i;
    }
    EXPECT_EQ(notes[0].new_column, 2);
    EXPECT_EQ(notes[0].new_row, 3);
    EXPECT_EQ(notes[4].kind, 0);
    EXPECT_EQ(notes[5].kind, 1);
    EXPECT_EQ(notes[5].x, 3 * column_width + column_width / 2);
    EXPECT_EQ(notes[5].y, header_height + 4 * row_height + row_height / 2);

    // Dragging the right edge of column 2 in the header row widens it and is told once.
    owner_.notes.clear();
    const int edge = 2 * column_width;
    SendMessageA(g(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(edge - 1, 5));
    SendMessageA(g(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(edge + 20, 5));
    SendMessageA(g(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(edge + 29, 5));
    SendMessageA(g(), WM_LBUTTONUP, 0, MAKELPARAM(edge + 29, 5));
    ASSERT_EQ(owner_.notes.size(), 1u);
    EXPECT_EQ(owner_.notes[0].message, grid::GN_COLWIDTH);
    EXPECT_EQ(owner_.notes[0].column, 2);
    EXPECT_EQ(grid::column_width_in_pixels(g(), 2), column_width + 30);

    // A message the grid did not send is known as such.
    owner_.notes.clear();
    grid::cell_event forged = {1, 1};
    SendMessageA(owner_.window(), grid::GN_CLICK, 77, reinterpret_cast<LPARAM>(&forged));
    ASSERT_EQ(owner_.notes.size(), 1u);
    EXPECT_FALSE(owner_.notes[0].from_grid);
    EXPECT_FALSE(grid::is_notifying(g(), grid::GN_CLICK, reinterpret_cast<LPARAM>(&forged)));
}

TEST_F(Grid, KeysAreToldAndHandedOn)
{
    grid::set_active_cell(g(), 1, 1);
    SetFocus(g());
    for (UINT vk : {VK_RETURN, VK_UP, VK_DOWN, VK_DELETE}) {
        owner_.notes.clear();
        key(vk);
        ASSERT_FALSE(owner_.notes.empty()) << vk;
        EXPECT_EQ(owner_.notes[0].message, grid::GN_KEYDOWN) << vk;
        EXPECT_EQ(owner_.notes[0].key, static_cast<LPARAM>(vk));
    }
    // Enter ends work on the cell; Down moved the active cell to row 2.
    int c = 0, r = 0;
    grid::active_cell(g(), c, r);
    EXPECT_EQ(r, 2);

    // Arrows and Tab move the active cell and tell where from and where to.
    owner_.notes.clear();
    key(VK_RIGHT);
    key(VK_RETURN);
    auto left = owner_.all(grid::GN_LEAVECELL);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].column, 1);
    EXPECT_EQ(left[0].row, 2);
    EXPECT_EQ(left[0].new_column, 2);
    EXPECT_EQ(left[0].new_row, 2);
    auto finished = owner_.all(grid::GN_FINISHCELL);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].column, 2);
    EXPECT_EQ(finished[0].row, 2);

    // Tab runs along the row, then to the next row's start; past the last cell it leaves the grid.
    grid::set_active_cell(g(), 4, 5);
    key(VK_TAB);
    grid::active_cell(g(), c, r);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 6);
    grid::set_active_cell(g(), 4, 6);
    owner_.notes.clear();
    key(VK_TAB);
    EXPECT_EQ(owner_.all(grid::GN_LEAVEGRID_FORWARD).size(), 1u);
    grid::set_active_cell(g(), 1, 1);
    with_shift([&] { key(VK_TAB); });
    EXPECT_EQ(owner_.all(grid::GN_LEAVEGRID_BACKWARD).size(), 1u);

    // An owner that answers a key keeps the grid from acting on it, and may hand it on.
    owner_.key_answer = 1;
    grid::set_active_cell(g(), 1, 3);
    key(VK_DOWN);
    grid::active_cell(g(), c, r);
    EXPECT_EQ(r, 3);
    grid::key_action(g(), VK_DOWN);
    grid::active_cell(g(), c, r);
    EXPECT_EQ(r, 4);
    owner_.notes.clear();
    grid::key_action(g(), VK_RETURN);
    EXPECT_EQ(owner_.all(grid::GN_FINISHCELL).size(), 1u);
}

TEST_F(Grid, AnOwnerMayCloseTheGridWhileItIsBeingTold)
{
    // The list closes its grid from its handlers; the grid must not touch itself afterwards.
    const UINT closing[] = {grid::GN_LEAVECELL, grid::GN_CLICK, grid::GN_KEYDOWN, grid::GN_CHANGE};
    for (UINT message : closing) {
        grid_owner owner(300, 200);
        const HWND g = owner.grid();
        grid::set_column_count(g, 3);
        grid::set_row_count(g, 4);
        owner.on_note = [&](const note& n) {
            if (n.message == message) DestroyWindow(g);
        };
        grid::set_active_cell(g, 1, 1);
        SendMessageA(g, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grid::column_width_in_pixels(g, 0) + 5, 60));
        if (IsWindow(g)) SendMessageA(g, WM_KEYDOWN, VK_DOWN, 0);
        if (IsWindow(g)) {
            SendMessageA(g, WM_CHAR, 'x', 0);
            const HWND edit = FindWindowExA(g, nullptr, "EDIT", nullptr);
            if (edit != nullptr) SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
        }
        window_testing::pump(10);
        EXPECT_FALSE(IsWindow(g)) << message;
        EXPECT_EQ(grid::row_count(g), 0) << "a closed grid answers nothing";
    }
}

TEST(GridPictures, FilledGridWithASelectedBlockAndTheFittingsLayout)
{
    grid_owner list(560, 260);
    const HWND g = list.grid();
    grid::set_column_count(g, 6);
    grid::set_row_count(g, 12);
    grid::show_column(g, 0, false);
    grid::set_block_text(g, {1, 0, grid::all, 0}, "Type\tSize\tCurve\tSpeed\tDia\tEff");
    std::string text;
    for (int r = 1; r <= 12; ++r) {
        if (r > 1) text += "\r\n";
        text += "ANSI\t" + std::to_string(r) + "x" + std::to_string(r + 1) + "-8\tC" + std::to_string(100 + r) + "\t" +
                (r % 2 ? "3550" : "1750") + "\t" + std::to_string(6 + r % 4) + ".5\t" + std::to_string(60 + r);
    }
    grid::set_block_text(g, {1, 1, grid::all, grid::all}, text);
    grid::set_type(g, {4, grid::all, 6, grid::all}, grid::cell_type::number_cell(0, 0, 1e7));
    grid::set_mode(g, grid::select_rows);
    grid::select_block(g, grid::row_block(3, 5));
    grid::set_colors(g, grid::row_block(8, 8), grid::no_color, RGB(255, 0, 0));
    RECT shot;
    GetWindowRect(g, &shot);
    RedrawWindow(g, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    window_testing::pump(30);
    EXPECT_TRUE(window_testing::screenshot(shot, "grid_selected_block.png"));
    POINT inside = {grid::column_width_in_pixels(g, 1) - 4, grid::row_height(g, 0) + 2 * grid::row_height(g, 1) + 1};  // row 3, clear of its text
    EXPECT_EQ(window_testing::window_pixel(g, inside.x, inside.y), GetSysColor(COLOR_HIGHLIGHT));

    // The wizard's fittings: 12 rows by 2 columns, names as static text, counts as whole
    // numbers, the fixed K with 2 decimals; columns at 80 % and 20 % of the width.
    grid_owner wizard(300, 250);
    const HWND f = wizard.grid();
    grid::set_column_count(f, 2);
    grid::set_row_count(f, 12);
    grid::show_column(f, 0, false);
    RECT client;
    GetClientRect(f, &client);
    grid::set_column_width_in_pixels(f, 1, client.right * 8 / 10);
    grid::set_column_width_in_pixels(f, 2, client.right - client.right * 8 / 10);
    grid::set_block_text(f, {1, 0, 2, 0}, "Fitting\tCount");
    grid::set_type(f, grid::column_block(1), grid::cell_type::text_cell());
    grid::set_type(f, {2, 1, 2, 11}, grid::cell_type::integer_cell(0, 134217727));
    grid::set_type(f, grid::cell_block(2, 12), grid::cell_type::number_cell(2, 0, 134217727));
    const char* names[] = {"Gate valve", "Globe valve", "Check valve", "Ball valve",  "Butterfly valve", "Elbow 90",
                           "Elbow 45",   "Tee (line)",  "Tee (branch)", "Foot valve", "Strainer",        "Fixed K"};
    std::string fittings;
    for (int r = 0; r < 12; ++r) fittings += std::string(r ? "\r\n" : "") + names[r] + "\t" + (r < 11 ? "0" : "0.00");
    grid::set_block_text(f, {1, 1, 2, 12}, fittings);
    grid::set_active_cell(f, 2, 6);
    SetFocus(f);
    SendMessageA(f, WM_CHAR, '2', 0);
    SendMessageA(FindWindowExA(f, nullptr, "EDIT", nullptr), WM_KEYDOWN, VK_RETURN, 0);
    grid::set_active_cell(f, 2, 12);
    SendMessageA(f, WM_CHAR, '1', 0);
    HWND edit = nullptr;
    for (HWND child = FindWindowExA(f, nullptr, "EDIT", nullptr); child != nullptr;
         child = FindWindowExA(f, child, "EDIT", nullptr))
        if (IsWindowVisible(child)) edit = child;
    ASSERT_NE(edit, nullptr);
    SendMessageA(edit, WM_CHAR, '.', 0);
    SendMessageA(edit, WM_CHAR, '5', 0);
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    window_testing::pump(20);
    EXPECT_EQ(grid::cell_text(f, 2, 6), "2");
    EXPECT_EQ(grid::cell_text(f, 2, 12), "1.50");
    EXPECT_EQ(grid::column_width_in_pixels(f, 1) + grid::column_width_in_pixels(f, 2), client.right);
    GetWindowRect(f, &shot);
    RedrawWindow(f, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    window_testing::pump(30);
    EXPECT_TRUE(window_testing::screenshot(shot, "grid_fittings.png"));
}

} // namespace grid_test

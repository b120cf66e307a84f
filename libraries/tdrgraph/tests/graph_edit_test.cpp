/*
 * Drives the table control of the graph library through its window messages, as a dialog would,
 * and checks what its cells show, what it reads back and when it tells its parent. EditParent owns
 * a real parent window and the control in it, wraps the messages in small methods and counts the
 * commit notices. Values written by message are compacted and sorted at once, whereas typed ones
 * wait for the edit timer or a loss of focus, which the tests send themselves. The last test draws
 * the table's points in a graph window beside it.
 */
#include <tdr/tdrgraph/testing/render_target.h>

#include <tdr/gui/grid.h>
#include <tdr/utility/testing/answered_boxes.h>
#include <tdr/tdrgraph/graph_edit.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace graph_edit_test {

namespace grid = tdr::gui::grid;

namespace {

// Handles the messages already waiting and returns when the queue is empty, so it can't block a
// test. There is no TranslateMessage: characters reach the editor only as the WM_CHAR messages the
// tests send.
void pump_messages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

// A parent that counts the commits of its table.
struct EditParent {
    EditParent()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "GraphEditTestParent";
        // For a second EditParent in the same process this call fails because the name is taken,
        // and the class registered first serves again.
        RegisterClassA(&wc);
        window = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 360, 260, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        // The control's class has to exist before the window below can be created from it.
        RegisterGraphEditClass();
        edit = CreateWindowExA(0, kGraphEditClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 320, 200, window,
                               reinterpret_cast<HMENU>(1051), wc.hInstance, nullptr);
        // The counter outlives the object, so each parent starts it afresh, after any notices sent
        // during creation.
        commits() = 0;
    }
    // Destroying the parent destroys the control and its grid with it.
    ~EditParent() { DestroyWindow(window); }

    static LRESULT CALLBACK procedure(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
    {
        // The notice arrives as WM_NOTIFY with an NMHDR at the start of its data; its code tells a
        // commit from other notices.
        if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lparam)->code == kGraphEditCommitted) {
            ++commits();
            return 0;
        }
        return DefWindowProcA(w, message, wparam, lparam);
    }
    // The window procedure is static and has no object to count in, so the count is a
    // function-level static shared by all instances.
    static int& commits()
    {
        static int n = 0;
        return n;
    }

    // Adds a column after zeroing its description, so flags that the callback leaves alone are
    // off. The callback is a plain function pointer, which only a lambda without captures converts
    // to.
    void AddColumn(const char* title, void (*flags)(graph_edit_column&) = nullptr)
    {
        graph_edit_column c{};
        // Copying one byte less than the array holds leaves the last zero in place, so even a cut
        // title is terminated.
        std::strncpy(c.title, title, sizeof c.title - 1);
        if (flags != nullptr) flags(c);
        SendMessageA(edit, WM_USER + 101, 0, reinterpret_cast<LPARAM>(&c));
    }
    // Replaces a column's values from the first row down. A value equal to the empty marker, -1
    // unless another is given, makes an empty cell.
    void Write(int column, std::vector<double> values, double empty = -1.0)
    {
        graph_edit_values v{values.data(), static_cast<int>(values.size()), empty};
        SendMessageA(edit, WM_USER + 105, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&v));
    }
    // Returns one value per row the control filled, at most count of them. The buffer starts out
    // as -99 and the untouched tail is cut off, so the length shows the number of rows; a real -99
    // at the end would be cut off too.
    std::vector<double> Read(int column, int count = 6, double empty = -1.0) const
    {
        std::vector<double> values(static_cast<std::size_t>(count), -99.0);
        graph_edit_values v{values.data(), count, empty};
        SendMessageA(edit, WM_USER + 104, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&v));
        while (!values.empty() && values.back() == -99.0) values.pop_back();
        return values;
    }
    int Rows() const { return static_cast<int>(SendMessageA(edit, WM_USER + 103, 0, 0)); }
    HWND Grid() const { return GetDlgItem(edit, 10101); }
    // Columns count from 0 here and from 1 in the grid, hence the + 1. Rows count from 1 in both,
    // so row 1 here is element 0 of what Read returns.
    std::string Text(int column, int row) const { return grid::cell_text(Grid(), column + 1, row); }
    // Types into a cell as a user would and ends with Enter.
    void Type(int column, int row, const std::string& text)
    {
        grid::set_active_cell(Grid(), column + 1, row);
        SetFocus(Grid());
        for (char ch : text) {
            // The editor is looked up for each character because it may appear only after the
            // first one: until a visible EDIT exists, the grid itself gets the character. In a
            // locked cell that holds for the whole text.
            HWND editor = FindWindowExA(Grid(), nullptr, "EDIT", nullptr);
            while (editor != nullptr && !IsWindowVisible(editor)) editor = FindWindowExA(Grid(), editor, "EDIT", nullptr);
            // Going through unsigned char keeps a character above 127 from turning into a huge
            // WPARAM by sign extension.
            SendMessageA(editor != nullptr ? editor : Grid(), WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), 0);
        }
        // Looked up once more, since with a text of one character the editor may have opened just
        // now.
        HWND editor = FindWindowExA(Grid(), nullptr, "EDIT", nullptr);
        while (editor != nullptr && !IsWindowVisible(editor)) editor = FindWindowExA(Grid(), editor, "EDIT", nullptr);
        SendMessageA(editor != nullptr ? editor : Grid(), WM_KEYDOWN, VK_RETURN, 0);
        pump_messages();
    }

    HWND window = nullptr;
    HWND edit = nullptr;
};

} // namespace

TEST(GraphEditClass, ColumnsWrittenAndReadWithTheEmptyMarker)
{
    EditParent p;
    p.AddColumn("Flow\nUS gpm");
    p.AddColumn("Head");
    EXPECT_EQ(p.Rows(), 0);
    p.Write(0, {5, -1, 7});
    EXPECT_EQ(p.Rows(), 2) << "the empty row is compacted away";
    EXPECT_EQ(p.Read(0), (std::vector<double>{5, 7}));
    p.Write(1, {50});
    // Column 0 still has two rows, so the second row stays and its cell in this column reads as
    // the marker. The marker belongs to the call, not to the table: the next read asks for 0
    // instead.
    EXPECT_EQ(p.Read(1), (std::vector<double>{50, -1})) << "an empty cell reads as the empty value";
    EXPECT_EQ(p.Read(1, 6, 0.0), (std::vector<double>{50, 0}));
    EXPECT_EQ(grid::row_height(p.Grid(), grid::header), 2 * grid::row_height(p.Grid(), 1)) << "two-line header";

    // A fixed row count: no empty row is kept.
    SendMessageA(p.edit, WM_USER + 109, 4, 0);
    EXPECT_EQ(p.Rows(), 4);
    // -1 returns to a row count that follows the contents, with one empty row for entries after
    // the filled ones. The grid counts that row and Rows() does not.
    SendMessageA(p.edit, WM_USER + 109, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(grid::row_count(p.Grid()), p.Rows() + 1);

    // Removing the first column moves the second into its place.
    SendMessageA(p.edit, WM_USER + 102, 0, 0);
    // The row that held only the 7 of the removed column is now empty and goes as well.
    EXPECT_EQ(p.Read(0), (std::vector<double>{50}));
    const auto* d = reinterpret_cast<const graph_edit_column*>(SendMessageA(p.edit, WM_USER + 112, 0, 0));
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->title, "Head");
    EXPECT_EQ(SendMessageA(p.edit, WM_USER + 112, 1, 0), 0) << "no such column";
}

TEST(GraphEditClass, ColumnFlagsFormatsAndSorting)
{
    EditParent p;
    p.AddColumn("Speed", [](graph_edit_column& c) { c.sort_key = true; });
    p.AddColumn("Tag");
    p.AddColumn("Hours", [](graph_edit_column& c) {
        c.time_values = true;
        c.duration_format = true;
    });
    p.AddColumn("Number", [](graph_edit_column& c) { c.number_format = true; });
    // The sort key orders the rows; the other columns move with them.
    p.Write(1, {1, 2, 3});
    // Writing the key column sorts whole rows: 30, 10, 20 stand beside 1, 2, 3, and in the order
    // 10, 20, 30 the tags read 2, 3, 1. The tags must be written first to have something to move.
    p.Write(0, {30, 10, 20});
    EXPECT_EQ(p.Read(0), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(p.Read(1), (std::vector<double>{2, 3, 1}));

    struct Case {
        int column;
        double value;
        const char* text;
    };
    // A duration of 1.5 hours shows as "1:30", while a plain column writes a third with eight
    // decimals.
    for (const Case& c : {Case{1, 1.0 / 3.0, "0.33333333"}, Case{2, 1.5, "1:30"}, Case{3, 2.5, "2.5"}}) {
        p.Write(c.column, {c.value});
        EXPECT_EQ(p.Text(c.column, 1), c.text) << c.column;
    }
    // A time column reads "h:mm".
    grid::set_block_text(p.Grid(), grid::cell_block(3, 2), "2:15");
    EXPECT_DOUBLE_EQ(p.Read(2)[1], 2.25);

    // Empty cells sort last.
    SendMessageA(p.edit, WM_USER + 108, 2, 0);
    EXPECT_EQ(p.Read(2)[0], 1.5);
}

TEST(GraphEditClass, FixedZeroAndLockedColumns)
{
    EditParent p;
    p.AddColumn("Flow", [](graph_edit_column& c) {
        c.fixed_zero_first_row = true;
        c.sort_key = true;
    });
    p.AddColumn("Locked", [](graph_edit_column& c) { c.locked = true; });
    // The zero is there as soon as the column is added, before anything is written.
    EXPECT_EQ(p.Text(0, 1), "0");
    EXPECT_EQ(grid::row_count(p.Grid()), 2) << "a second row for entries";
    p.Write(0, {0, 40, 20});
    EXPECT_EQ(p.Read(0), (std::vector<double>{0, 20, 40})) << "the zero row stays first";
    // A locked cell takes no typing.
    p.Type(1, 1, "9");
    EXPECT_EQ(p.Text(1, 1), "");
    // The fixed zero refuses typing too, although its column is not locked.
    p.Type(0, 1, "5");
    EXPECT_EQ(p.Text(0, 1), "0");
}

TEST(GraphEditClass, StatisticsOfAColumn)
{
    EditParent p;
    p.AddColumn("A");
    p.AddColumn("B");
    struct Case {
        std::vector<double> values;
        graph_edit_statistics expected;
    };
    // The expected values run: minimum, maximum, rows, values, gap, no new minimum, no new
    // maximum, repeat. For 3, 2, 2 the second value goes below the first, nothing exceeds 3, and 2
    // occurs twice. For 4, empty, 6 there are 3 rows but 2 values, and the empty cell counts as a
    // gap and not as -1. Without values both extremes are 0.
    const Case cases[] = {
        {{1, 2, 3}, {1, 3, 3, 3, false, true, false, false}},
        {{3, 2, 2}, {2, 3, 3, 3, false, false, true, true}},
        {{4, -1, 6}, {4, 6, 3, 2, true, true, false, false}},
        {{}, {0, 0, 3, 0, true, true, true, false}},
    };
    for (const Case& c : cases) {
        // Column B keeps every row, so that A's empty cells stay.
        p.Write(1, {9, 9, 9});
        // An empty list clears what the case before left in the column.
        p.Write(0, c.values);
        graph_edit_statistics s{};
        SendMessageA(p.edit, WM_USER + 110, 0, reinterpret_cast<LPARAM>(&s));
        const auto& e = c.expected;
        EXPECT_EQ(s.minimum, e.minimum);
        EXPECT_EQ(s.maximum, e.maximum);
        EXPECT_EQ(s.rows, e.rows);
        EXPECT_EQ(s.values, e.values);
        EXPECT_EQ(s.gap, e.gap);
        EXPECT_EQ(s.no_new_minimum, e.no_new_minimum);
        EXPECT_EQ(s.no_new_maximum, e.no_new_maximum);
        EXPECT_EQ(s.repeat, e.repeat);
    }
}

TEST(GraphEditClass, TypedEntriesAreCommittedCompactedAndSorted)
{
    EditParent p;
    p.AddColumn("Flow", [](graph_edit_column& c) {
        c.sort_key = true;
        c.positive_only = true;
    });
    p.AddColumn("Time", [](graph_edit_column& c) { c.time_values = true; });
    p.Write(0, {10, 30});
    // Reset after the Write, so that only commits caused by typing are counted.
    EditParent::commits() = 0;
    // Typing into the empty row adds another.
    p.Type(0, 3, "20");
    // Enter ends the cell but does not sort yet: 20 still stands below 30.
    EXPECT_EQ(p.Text(0, 3), "20");
    EXPECT_EQ(grid::row_count(p.Grid()), 4);
    // The edit timer commits: rows sorted, empty row kept last, the parent told.
    SendMessageA(p.edit, WM_TIMER, 911, 0);
    EXPECT_EQ(p.Read(0), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(grid::row_count(p.Grid()), 4);
    EXPECT_GE(EditParent::commits(), 1);
    // "1:30" typed in a time column reads as 1.5 hours; losing the focus commits too.
    const int before = EditParent::commits();
    p.Type(1, 1, "1:30");
    SendMessageA(p.edit, WM_KILLFOCUS, 0, 0);
    EXPECT_DOUBLE_EQ(p.Read(1)[0], 1.5);
    EXPECT_GT(EditParent::commits(), before);
}

// The edit timer, which fires two seconds after the last cell the user finished, finds the user
// typing in the next one: what is being typed stays, and is committed once the cell is ended.
TEST(GraphEditClass, TheEditTimerLeavesACellBeingTyped)
{
    EditParent p;
    p.AddColumn("Flow", [](graph_edit_column& c) {
        c.sort_key = true;
        c.fixed_zero_first_row = true;
    });
    p.AddColumn("Head");
    // This finished cell in the zero row is the entry whose timer then comes due during the next
    // one.
    p.Type(1, 1, "13");
    grid::set_active_cell(p.Grid(), 1, 2);
    SetFocus(p.Grid());
    // The first character opens the editor, which the test then has to find to go on typing into
    // the same cell.
    SendMessageA(p.Grid(), WM_CHAR, '3', 0);
    HWND editor = FindWindowExA(p.Grid(), nullptr, "EDIT", nullptr);
    while (editor != nullptr && !IsWindowVisible(editor)) editor = FindWindowExA(p.Grid(), editor, "EDIT", nullptr);
    // The handle is used from here on, so the test stops if no editor opened.
    ASSERT_NE(editor, nullptr);
    SendMessageA(p.edit, WM_TIMER, 911, 0);
    pump_messages();
    ASSERT_TRUE(IsWindowVisible(editor)) << "the timer ended the edit";
    // Had the timer committed the 3, this 0 could not complete it to 30.
    SendMessageA(editor, WM_CHAR, '0', 0);
    SendMessageA(editor, WM_KEYDOWN, VK_RETURN, 0);
    pump_messages();
    // With the cell ended, the same timer message now commits it. The Head cell beside 30 was left
    // empty and reads as -1.
    SendMessageA(p.edit, WM_TIMER, 911, 0);
    EXPECT_EQ(p.Read(0), (std::vector<double>{0, 30}));
    EXPECT_EQ(p.Read(1), (std::vector<double>{13, -1}));
}

// A comma typed for the decimal point is the point, shown as one: "18,11" was read as 18.
TEST(GraphEditClass, ACommaTypedIsTheDecimalPoint)
{
    EditParent p;
    p.AddColumn("Flow", [](graph_edit_column& c) { c.sort_key = true; });
    p.AddColumn("Head");
    p.AddColumn("Time", [](graph_edit_column& c) { c.time_values = true; });
    const struct {
        int column;
        const char* typed;
        const char* shown;
        // Only the first comma becomes a point and a later one is dropped, so "1,5,2" gives 1.52.
        // A leading one gets a zero in front. In the time column "1,5:30" is 1.5 hours and 30
        // minutes, which makes 2.
        double value;
    } cases[] = {{1, "18,11", "18.11", 18.11}, {0, ",5", "0.5", 0.5}, {2, "1,25", "1.25", 1.25},
                 {1, "33.44", "33.44", 33.44}, {1, "1,5,2", "1.52", 1.52}, {2, "1,5:30", "1.5:30", 2}};
    for (const auto& c : cases) {
        p.Type(c.column, 1, c.typed);
        EXPECT_EQ(p.Text(c.column, 1), c.shown) << c.typed;
        EXPECT_DOUBLE_EQ(p.Read(c.column)[0], c.value) << c.typed;
    }
}

namespace {

using tdr::testing::answered_boxes;

bool ends_with(const std::string& text, const std::string& tail)
{
    // The length is tested first; otherwise the subtraction would wrap around for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// A number no point can keep (single precision ends near 3.4e38 and 1.2e-38) would reach the
// curve, the selection file and the graph as infinity or 0, and a negative one in a column of
// positive numbers would be another number: it is named and never reaches the cell.
TEST(GraphEditClass, ANumberNoPointCanKeepIsNamedAndTakenOut)
{
    EditParent p;
    p.AddColumn("Flow");
    p.AddColumn("Head");
    p.AddColumn("Speed", [](graph_edit_column& c) { c.positive_only = true; });
    p.Write(0, {10, 30});
    p.Write(1, {5, 6});
    p.Write(2, {1, 2});
    // The box carries the caption of the window the table stands in: none.
    answered_boxes boxes("");
    const struct {
        int column;
        const char* typed;
    } cases[] = {{0, "1e39"}, {1, "1e-39"}, {0, "-5e38"}, {1, "1e400"}, {2, "-20"}, {2, "-0.5"}};
    for (const auto& c : cases) {
        answered_boxes::texts().clear();
        p.Type(c.column, 3, c.typed);
        ASSERT_EQ(answered_boxes::texts().size(), 1u) << c.typed;
        EXPECT_TRUE(ends_with(answered_boxes::texts()[0], std::string(" ") + c.typed)) << answered_boxes::texts()[0];
        EXPECT_EQ(p.Text(c.column, 3), "") << c.typed;
        const std::vector<double> kept[] = {{10, 30}, {5, 6}, {1, 2}};
        // Row 3 is the entry row, so with the number taken out the column reads as it was written.
        EXPECT_EQ(p.Read(c.column), kept[c.column]) << c.typed;
    }
    // The largest and smallest numbers single precision holds are kept.
    answered_boxes::texts().clear();
    p.Type(0, 3, "3.4e38");
    p.Type(1, 3, "1.2e-38");
    EXPECT_TRUE(answered_boxes::texts().empty());
    // The comparison is exact: a value that had passed through a float on its way would no longer
    // equal the double 3.4e38.
    EXPECT_EQ(p.Read(0), (std::vector<double>{10, 30, 3.4e38}));
    EXPECT_EQ(p.Read(1), (std::vector<double>{5, 6, 1.2e-38}));
}

} // namespace graph_edit_test

#include <tdr/tdrgraph/axes.h>
#include <tdr/tdrgraph/axis.h>
#include <tdr/tdrgraph/curve.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/tdrgraph/graph_window.h>

namespace graph_edit_test {

// Both classes in one window, the table's points drawn in the graph: a picture for a person.
TEST(GraphEditClass, BesideAGraphWindow)
{
    EditParent p;
    // Widened from 360 pixels to make room for the graph to the right of the table.
    MoveWindow(p.window, 0, 0, 720, 260, TRUE);
    p.AddColumn("Flow\nUS gpm", [](graph_edit_column& c) { c.sort_key = true; });
    p.AddColumn("Head\nft");
    p.Write(0, {0, 100, 200, 300});
    p.Write(1, {20, 24, 33, 47});

    TDRGraph graph;
    graph.AddAxis(std::make_unique<CAxis>("X", "US gpm", true, 1));
    graph.AddAxis(std::make_unique<CAxis>("Y", "ft", true, 1));
    graph.AddAxes(std::make_unique<CAxes>("X", "Y", "US gpm", "ft"));
    // The curve gets what the table gives back, not the literals above, so the picture depends on
    // the whole way through the control.
    const std::vector<double> flow = p.Read(0), head = p.Read(1);
    // SetXY below is told to take four points from each array, so a shorter result must stop the
    // test here.
    ASSERT_EQ(flow.size(), 4u);
    auto line = std::make_shared<CCurve>();
    line->SetXY(flow.data(), head.data(), 4);
    line->SetColor(RGB(0, 0, 255));
    line->SetLineWidth(2);
    graph.AddDrawable(line);
    RegisterGraphWindowClass();
    HWND view = CreateWindowExA(0, kGraphWindowClass, "", WS_CHILD | WS_VISIBLE | 0x1000, 340, 10, 370, 240, p.window,
                                reinterpret_cast<HMENU>(1052), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(view, WM_USER + 100, 0, reinterpret_cast<LPARAM>(&graph));
    // RDW_UPDATENOW paints before the call returns, so the copy below finds both controls drawn.
    RedrawWindow(p.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump_messages();

    RenderTarget picture(720, 260);
    HDC dc = GetDC(p.window);
    // The copy is taken from the window on screen, for which the parent is visible and topmost.
    BitBlt(picture.dc(), 0, 0, 720, 260, dc, 0, 0, SRCCOPY);
    ReleaseDC(p.window, dc);
    EXPECT_TRUE(picture.SavePng(std::string(VORTANO_TEST_OUTPUT) + "/graph_edit_and_window.png"));
    // The counted rectangle is that of the graph window, 340 + 370 by 10 + 240, so the table can't
    // contribute.
    EXPECT_GT(picture.Count(RGB(0, 0, 255), 340, 10, 710, 250), 50) << "the table's points are drawn";
    // The view was handed the address of graph, which is destroyed before p, so the view has to go
    // first.
    DestroyWindow(view);
}

} // namespace graph_edit_test

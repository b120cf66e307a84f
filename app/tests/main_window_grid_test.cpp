// The main window and its selection grid: row texts, and the grid's notifications handed on to
// the selection list.
#include "main_window.h"
#include "main_window_grid.h"
#include "program.h"
#include "tool_window.h"
#include "waiting.h"

#include <tdr/gui/grid.h>
#include <tdr/gui/language.h>
#include <tdr/gui/toolbar_manager.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace main_window_grid_test {

namespace grid = tdr::gui::grid;

namespace {

// One notification as record() received it. Fields that the message does not carry stay zero, so a
// zero row can also mean that no cell came with it.
struct handed {
    UINT message;
    int column = 0, row = 0;
    LPARAM key = 0;
};
std::vector<handed> handed_on;
// What record() answers to a key-down. Nonzero tells the grid that the key has been dealt with;
// TearDown sets it back so that it cannot leak into the next test.
LRESULT key_answer = 0;

// Stands in for the selection list: keeps what it is handed while the record is valid.
LRESULT record(HWND, UINT message, WPARAM, LPARAM lparam)
{
    handed h;
    h.message = message;
    // The message decides how lparam is read. For a key-down it is the key code itself and must
    // not be followed as a pointer; a draw request has its own record type; the others bring a
    // cell_event, or zero when there is no cell.
    if (message == grid::GN_KEYDOWN) {
        h.key = lparam;
    } else if (message == grid::GN_DRAWCELL) {
        h.column = reinterpret_cast<const grid::draw_cell_event*>(lparam)->column;
        h.row = reinterpret_cast<const grid::draw_cell_event*>(lparam)->row;
    } else if (lparam != 0) {
        h.column = reinterpret_cast<const grid::cell_event*>(lparam)->column;
        h.row = reinterpret_cast<const grid::cell_event*>(lparam)->row;
    }
    handed_on.push_back(h);
    return message == grid::GN_KEYDOWN ? key_answer : 0;
}

constexpr int header_height = 20, row_height = 18, column_width = 60;

// The middle of a cell as a mouse position in the grid, with columns counted from 1 and row 0 as
// the header. For example at(2, 3) gives x = 60 + 30 = 90 and y = 20 + 2 * 18 + 9 = 65, while a
// row of 0 gives y = 10.
LPARAM at(int column, int row)
{
    return MAKELPARAM((column - 1) * column_width + column_width / 2,
                      row == 0 ? header_height / 2 : header_height + (row - 1) * row_height + row_height / 2);
}

// Runs the real MainWndProc on a bare popup with a grid of three columns and six rows, without the
// rest of start-up. The window and grid are entered in program() by hand, since that is where the
// code under test looks for them.
class MainWindowGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = MainWndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "VortanoGridTest";
        // The class outlives the test, so a later test in the same process fails to register it
        // again and simply uses the one already there. That is why the result is not checked.
        RegisterClassA(&wc);
        // A popup: a captioned top-level window makes Wine wait when it goes away.
        main_ = CreateWindowExA(0, "VortanoGridTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        program().main_window = main_;
        grid_ = make_grid();
        program().selection_grid = grid_;
        std::string text;
        for (int r = 1; r <= 6; ++r) {
            const std::string n = std::to_string(r);
            // Each row starts with a tab because column 0, which is hidden, is left empty. Row 1
            // becomes "\tr1a\tr1b\tr1c", and "\r\n" stands between rows but not after the last.
            text += (r > 1 ? "\r\n\tr" : "\tr") + n + "a\tr" + n + "b\tr" + n + "c";
        }
        grid::set_block_text(grid_, {0, 1, grid::all, grid::all}, text);
        // The record is emptied and the handler installed after the grid has been filled, so that
        // a test sees the notifications of its own actions and not those of the set-up.
        handed_on.clear();
        SetGridNotificationHandler(record);
        app_test::pump_messages();
    }
    void TearDown() override
    {
        // The handler goes before the window does, so nothing sent while the grid is being
        // destroyed reaches record().
        SetGridNotificationHandler(nullptr);
        key_answer = 0;
        DestroyWindow(main_);
        app_test::pump_messages();
        program().main_window = program().tool_window = nullptr;
        program().selection_grid = nullptr;
        // Just the tests that call toolbar_of_graph_button register this class; for the others the
        // call fails without effect.
        UnregisterClassA("TOOLWND", GetModuleHandleA(nullptr));
    }
    // The tool-bar window with the program's toolbars, made before the program knows the grid.
    HWND toolbar_of_graph_button()
    {
        ProgramState& state = program();
        state.instance = GetModuleHandleA(nullptr);
        state.name = "Vortano";
        state.ini_path = folder_.file("Orva.ini");
        state.folder = VORTANO_PROGRAM_DIR;
        state.catalog = std::make_shared<tdr::pump_catalog::CPumpCatalog>();
        GetLanguage().LoadTableFrom(std::string(VORTANO_PROGRAM_DIR) + "\\LANGUAGE_c.DAT");
        // The grid is hidden from the program while the toolbars are made, so Graph starts out
        // disabled. It is put back below without a refresh, which leaves the button out of date
        // until something updates it. Null is returned when the window or its toolbars could not
        // be made.
        state.selection_grid = nullptr;
        if (!RegisterToolWndClass() || CreateToolWnd() == nullptr) return nullptr;
        SendMessageA(state.tool_window, WM_SIZE, 0, 0);
        app_test::pump_messages();
        state.selection_grid = grid_;
        const CToolbarManager* toolbars = ToolbarManager();
        return toolbars != nullptr ? toolbars->GetEntry(toolbars->FindEntryById(1000)).toolbar : nullptr;
    }
    // Makes a grid with the sizes that at() reckons with; change them together. Each grid made
    // here gets the same id, 1.
    HWND make_grid()
    {
        const RECT area = {0, 0, 400, 200};
        const HWND g = grid::create(main_, 1, area, WS_VISIBLE);
        grid::set_mode(g, grid::select_rows);
        grid::set_column_count(g, 3);
        grid::set_row_count(g, 6);
        grid::show_column(g, 0, false);
        grid::set_row_height(g, 0, header_height);
        grid::set_row_height(g, grid::all, row_height);
        for (int c = 1; c <= 3; ++c) grid::set_column_width_in_pixels(g, c, column_width);
        return g;
    }
    // The grid's window text is the text of its selected rows. Even all six rows take only 6 * 12
    // + 5 * 2 = 82 characters, well within the buffer.
    std::string grid_text() const
    {
        char text[512] = {};
        GetWindowTextA(grid_, text, sizeof text);
        return text;
    }
    void click(HWND g, LPARAM where)
    {
        SendMessageA(g, WM_LBUTTONDOWN, MK_LBUTTON, where);
        SendMessageA(g, WM_LBUTTONUP, 0, where);
    }
    std::vector<UINT> messages(bool with_drawing = false) const
    {
        std::vector<UINT> found;
        // Draw requests (0x511) depend on when the grid is painted, not just on what the test did,
        // so they are left out unless asked for.
        for (const handed& h : handed_on)
            if (with_drawing || h.message != 0x511) found.push_back(h.message);
        return found;
    }

    HWND main_ = nullptr;
    HWND grid_ = nullptr;
    tdr::testing::scratch_folder folder_;
};

} // namespace

TEST_F(MainWindowGrid, RowRangeMessageSelectsTheRowsAndShowsTheirText)
{
    // wParam is the first row and lParam the last, both included: 2 to 4 selects three rows and
    // makes row 2 the active one.
    SendMessageA(main_, 55655, 2, 4);
    int column = -1, row = -1;
    grid::active_cell(grid_, column, row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(grid::selected_row_count(grid_), 3);
    EXPECT_EQ(grid::first_selected_row(grid_), 2);
    EXPECT_FALSE(grid::is_row_selected(grid_, 5));
    EXPECT_EQ(grid_text(), "\tr2a\tr2b\tr2c\r\n\tr3a\tr3b\tr3c\r\n\tr4a\tr4b\tr4c");

    // A last row of -1 stands for the first row alone.
    SendMessageA(main_, 55655, 5, static_cast<LPARAM>(-1));
    EXPECT_EQ(grid::selected_row_count(grid_), 1);
    EXPECT_EQ(grid::first_selected_row(grid_), 5);
    EXPECT_EQ(grid_text(), "\tr5a\tr5b\tr5c");

    // Rows the grid does not have change nothing.
    const struct {
        // In turn: the header row as first, a last row before the first, a last row beyond the
        // sixth, and a first row beyond the sixth. Row 5 has to stay selected through all of them.
        WPARAM first;
        LPARAM last;
    } outside[] = {{0, 2}, {4, 2}, {5, 99}, {7, -1}};
    for (const auto& o : outside) {
        SendMessageA(main_, 55655, o.first, o.last);
        EXPECT_EQ(grid::first_selected_row(grid_), 5) << o.first << "-" << o.last;
        EXPECT_EQ(grid_text(), "\tr5a\tr5b\tr5c") << o.first << "-" << o.last;
    }
    // A selection made by message is not reported to the selection list.
    EXPECT_TRUE(handed_on.empty());
}

TEST_F(MainWindowGrid, MovingToAnotherRowShowsItsText)
{
    click(grid_, at(2, 3));
    EXPECT_EQ(grid_text(), "\tr3a\tr3b\tr3c");
    SendMessageA(grid_, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(grid_text(), "\tr4a\tr4b\tr4c");

    // A key the list deals with is left alone by the grid.
    key_answer = 1;
    SendMessageA(grid_, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(grid::first_selected_row(grid_), 4);
    key_answer = 0;

    // The same message with a record that the grid is not sending is ignored.
    grid::leave_cell_event forged = {1, 1, 1, 6};
    // WM_USER + 265 is 0x509. The record ends in row 6 while row 4 is showing, so acting on it
    // would be seen in the text.
    SendMessageA(main_, WM_USER + 265, 1, reinterpret_cast<LPARAM>(&forged));
    EXPECT_EQ(grid_text(), "\tr4a\tr4b\tr4c");
}

TEST_F(MainWindowGrid, NotificationsOfItsOwnGridGoToTheSelectionList)
{
    click(grid_, at(2, 3));
    SendMessageA(grid_, WM_LBUTTONDBLCLK, MK_LBUTTON, at(2, 3));
    SendMessageA(grid_, WM_KEYDOWN, VK_DELETE, 0);
    SendMessageA(grid_, WM_RBUTTONDOWN, MK_RBUTTON, at(1, 2));
    SendMessageA(grid_, WM_RBUTTONUP, 0, at(1, 2));
    // Pressing on the right edge of column 1 (x = 60, y = 5 within the header) and dragging 15
    // pixels changes that column's width, which gives the 0x50F below.
    SendMessageA(grid_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(column_width, 5));
    SendMessageA(grid_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(column_width + 15, 5));
    SendMessageA(grid_, WM_LBUTTONUP, 0, MAKELPARAM(column_width + 15, 5));
    SendMessageA(grid_, WM_KEYDOWN, VK_TAB, 0);
    BYTE keys[256];
    GetKeyboardState(keys);
    // A sent key-down says nothing about Shift, so the thread's key table is changed instead; the
    // high bit 0x80 means held down. It is cleared again afterwards, or later keys would count as
    // shifted.
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    SendMessageA(grid_, WM_KEYDOWN, VK_TAB, 0);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);

    // Click 0x50A, double click 0x501, key down 0x50B, right button 0x50D, column width 0x50F,
    // leaving the grid forwards 59 and backwards 60 (after their key-downs).
    const std::vector<UINT> expected = {0x50A, 0x501, 0x50B, 0x50D, 0x50D, 0x50F, 0x50B, 59, 0x50B, 60};
    EXPECT_EQ(messages(), expected);
    // Stops the test on a wrong count, since the checks below index into the list.
    ASSERT_EQ(handed_on.size(), expected.size());
    EXPECT_EQ(handed_on[0].column, 2);
    EXPECT_EQ(handed_on[0].row, 3);
    EXPECT_EQ(handed_on[2].key, VK_DELETE);
    EXPECT_EQ(handed_on[5].column, 1);

    // Owner-drawn cells are drawn by the list.
    grid::set_type(grid_, grid::column_block(1), grid::cell_type::owner_drawn_cell());
    handed_on.clear();
    RedrawWindow(grid_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Column 1 has a cell in each of the six rows, so one repaint asks for six drawings.
    // RDW_UPDATENOW has the painting done before RedrawWindow returns.
    ASSERT_EQ(messages(true).size(), 6u);
    EXPECT_EQ(handed_on[0].message, 0x511u);
    EXPECT_EQ(handed_on[5].row, 6);

    // A posted copy, and the same notification from another grid of the window, go nowhere.
    handed_on.clear();
    grid::cell_event forged = {1, 1};
    PostMessageA(main_, 0x50A, 1, reinterpret_cast<LPARAM>(&forged));
    // The posted message holds the address of a local variable, so it has to be delivered while
    // that variable still exists.
    app_test::pump_messages();
    // This grid has the same parent and id as the first, so just its window handle tells the two
    // apart.
    const HWND other = make_grid();
    click(other, at(1, 1));
    EXPECT_TRUE(handed_on.empty());
}

TEST_F(MainWindowGrid, ToolbarStatesAreRefreshedAfterEachNotification)
{
    const HWND toolbar = toolbar_of_graph_button();
    ASSERT_NE(toolbar, nullptr);
    // 44 is the command of the Graph button, by which the toolbar finds it.
    auto graph_enabled = [&] { return SendMessageA(toolbar, TB_ISBUTTONENABLED, 44, 0) != 0; };
    // Graph follows the grid's existence; the toolbar has not been told of it yet.
    ASSERT_FALSE(graph_enabled());

    grid::cell_event forged = {1, 1};
    PostMessageA(main_, 0x50A, 1, reinterpret_cast<LPARAM>(&forged));
    app_test::pump_messages();
    EXPECT_FALSE(graph_enabled()) << "a message the grid did not send changes nothing";

    click(grid_, at(1, 2));
    EXPECT_TRUE(graph_enabled());

    // Every notification refreshes, not only the first.
    program().selection_grid = nullptr;
    // Brings the button back to disabled, so that the key-down below has something to change.
    // Setting the grid again does not touch the toolbar; the refresh after the notification does.
    UpdateToolbarStates();
    ASSERT_FALSE(graph_enabled());
    program().selection_grid = grid_;
    SendMessageA(grid_, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_TRUE(graph_enabled());
}

} // namespace main_window_grid_test

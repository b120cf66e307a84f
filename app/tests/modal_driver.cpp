#include "modal_driver.h"

#include "dialog_texts.h"
#include "program.h"
#include "program_fixture.h"
#include "waiting.h"

#include <tdr/gui/grid.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace app_test {
namespace {

std::string class_of(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

struct dialogs {
    std::vector<HWND> sheets;
    std::vector<HWND> boxes;
};

BOOL CALLBACK collect_thread_dialog(HWND window, LPARAM parameter)
{
    auto* found = reinterpret_cast<dialogs*>(parameter);
    if (!IsWindowVisible(window) || class_of(window) != "#32770") return TRUE;
    // A property sheet has its tab control; a message box has none.
    if (FindWindowExA(window, nullptr, WC_TABCONTROLA, nullptr) != nullptr)
        found->sheets.push_back(window);
    else
        found->boxes.push_back(window);
    return TRUE;
}

dialogs dialogs_of(DWORD thread)
{
    dialogs found;
    EnumThreadWindows(thread, collect_thread_dialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace

modal_driver::modal_driver(std::function<void(modal_driver&)> script)
    : test_thread_(GetCurrentThreadId()), thread_([this, script = std::move(script)] {
          script(*this);
          cancel_leftovers();
          done_ = true;
      })
{
}

modal_driver::~modal_driver() { join(); }

void modal_driver::join()
{
    while (!done_) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    }
    if (thread_.joinable()) thread_.join();
}

void modal_driver::cancel_leftovers() const
{
    poll(10000, [this] {
        const dialogs open = dialogs_of(test_thread_);
        for (HWND box : open.boxes) PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        if (open.boxes.empty())
            for (HWND sheet : open.sheets) PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
        if (open.boxes.empty() && open.sheets.empty()) return true;
        Sleep(200);
        return false;
    });
}

HWND modal_driver::sheet(int milliseconds) const
{
    HWND found = nullptr;
    poll(milliseconds, [&] {
        const dialogs open = dialogs_of(test_thread_);
        found = open.sheets.empty() ? nullptr : open.sheets.front();
        // The sheet is ready once its first page stands.
        return found != nullptr && SendMessageA(found, PSM_GETCURRENTPAGEHWND, 0, 0) != 0;
    });
    return found;
}

HWND modal_driver::page(HWND sheet) const
{
    return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

void modal_driver::turn_to(HWND sheet, int index) const { SendMessageA(sheet, PSM_SETCURSEL, index, 0); }

message_box modal_driver::wait_for_message(int milliseconds, HWND besides) const
{
    message_box box;
    poll(milliseconds, [&] {
        for (const HWND open : dialogs_of(test_thread_).boxes)
            if (open != besides) {
                box.window = open;
                return true;
            }
        return false;
    });
    if (box.window != nullptr) box.text = item_text(box.window, 0xFFFF);
    return box;
}

void modal_driver::answer(const message_box& box, int button) const
{
    PostMessageA(box.window, WM_COMMAND, static_cast<WPARAM>(button), 0);
    closed(box.window);
}

void modal_driver::press_ok(HWND sheet) const { PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0); }
void modal_driver::press_cancel(HWND sheet) const { PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); }

bool modal_driver::closed(HWND window, int milliseconds) const
{
    return poll(milliseconds, [&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

bool modal_driver::screenshot(HWND window, const std::string& name) const
{
    // The window belongs to the test thread, which paints it in its own time.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    Sleep(300);
    return save_screenshot(window, name);
}

HWND modal_driver::focus() const
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(test_thread_, &info);
    return info.hwndFocus;
}

HWND modal_driver::focus_awaiting(HWND expected, int milliseconds) const
{
    HWND found = nullptr;
    poll(milliseconds, [&] { return (found = focus()) == expected; });
    return found;
}

void modal_driver::type(HWND dialog, int item, const std::string& text) const
{
    SendMessageA(GetDlgItem(dialog, item), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void modal_driver::keys(HWND dialog, int item, const std::string& text) const
{
    const HWND edit = GetDlgItem(dialog, item);
    for (const char key : text) {
        const int end = GetWindowTextLengthA(edit);
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
        SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(key)), 1);
    }
}

std::string modal_driver::text(HWND dialog, int item) const { return item_text(dialog, item); }

void modal_driver::click(HWND dialog, int item) const
{
    SendMessageA(GetDlgItem(dialog, item), BM_CLICK, 0, 0);
}

void modal_driver::press(HWND dialog, int item) const
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, item)));
}

std::vector<std::string> modal_driver::items(HWND dialog, int item) const
{
    const HWND list = GetDlgItem(dialog, item);
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) texts.push_back(list_box_text(list, i));
    return texts;
}

std::vector<std::string> modal_driver::selected_items(HWND dialog, int item) const
{
    const HWND list = GetDlgItem(dialog, item);
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendMessageA(list, LB_GETSEL, i, 0) > 0) texts.push_back(list_box_text(list, i));
    return texts;
}

void modal_driver::select(HWND dialog, int item, int index, bool on) const
{
    SendMessageA(GetDlgItem(dialog, item), LB_SETSEL, on ? TRUE : FALSE, index);
}

int modal_driver::combo_selection(HWND dialog, int item) const
{
    return static_cast<int>(SendMessageA(GetDlgItem(dialog, item), CB_GETCURSEL, 0, 0));
}

std::vector<std::string> modal_driver::combo_items(HWND dialog, int item) const
{
    const HWND combo = GetDlgItem(dialog, item);
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) texts.push_back(combo_box_text(combo, i));
    return texts;
}

void modal_driver::choose(HWND dialog, int item, int index) const
{
    SendMessageA(GetDlgItem(dialog, item), CB_SETCURSEL, index, 0);
}

void run_command(int id, const std::function<void(modal_driver&)>& script)
{
    modal_driver driver(script);
    SendMessageA(program().main_window, WM_COMMAND, static_cast<WPARAM>(id), 0);
    driver.join();
}

namespace {

BOOL CALLBACK find_owned(HWND window, LPARAM parameter)
{
    auto* found = reinterpret_cast<std::pair<HWND, HWND>*>(parameter);
    if (!IsWindowVisible(window) || class_of(window) != "#32770" || GetWindow(window, GW_OWNER) != found->first)
        return TRUE;
    found->second = window;
    return FALSE;
}

} // namespace

HWND dialog_opened_by(const modal_driver& driver, HWND window, int button)
{
    std::pair<HWND, HWND> found(GetAncestor(window, GA_ROOT), nullptr);
    driver.press(window, button);
    poll(15000, [&] {
        EnumThreadWindows(GetWindowThreadProcessId(window, nullptr), find_owned, reinterpret_cast<LPARAM>(&found));
        return found.second != nullptr;
    });
    return found.second;
}

HWND visible_thread_window(DWORD thread, const char* class_name)
{
    HWND found = nullptr;
    poll(15000, [&] {
        for (HWND w = FindWindowExA(nullptr, nullptr, class_name, nullptr); w != nullptr;
             w = FindWindowExA(nullptr, w, class_name, nullptr))
            if (GetWindowThreadProcessId(w, nullptr) == thread && IsWindowVisible(w)) found = w;
        return found != nullptr;
    });
    return found;
}

std::string tab_text(HWND tabs, int index)
{
    char text[128] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

namespace {

LRESULT CALLBACK run_work(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_APP) {
        (*reinterpret_cast<const std::function<void()>*>(lparam))();
        return 0;
    }
    if (message == WM_APP + 1) {
        const std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lparam));
        (*work)();
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

} // namespace

ui_thread::ui_thread()
{
    WNDCLASSA type = {};
    type.lpfnWndProc = run_work;
    type.hInstance = GetModuleHandleA(nullptr);
    type.lpszClassName = "AppTestWorkRunner";
    RegisterClassA(&type);
    window_ = CreateWindowA("AppTestWorkRunner", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, type.hInstance, nullptr);
}

ui_thread::~ui_thread() { DestroyWindow(window_); }

void ui_thread::run(const std::function<void()>& work) const
{
    SendMessageA(window_, WM_APP, 0, reinterpret_cast<LPARAM>(&work));
}

void ui_thread::post(std::function<void()> work) const
{
    PostMessageA(window_, WM_APP + 1, 0, reinterpret_cast<LPARAM>(new std::function<void()>(std::move(work))));
}

namespace {

// The middle of a cell in the grid's client area (its row headers are hidden).
POINT cell_point(HWND g, int column, int row)
{
    int x = 0;
    for (int c = 1; c < column; ++c) x += tdr::gui::grid::column_width_in_pixels(g, c);
    int y = tdr::gui::grid::row_height(g, tdr::gui::grid::header);
    for (int r = 1; r < row; ++r) y += tdr::gui::grid::row_height(g, r);
    return {x + tdr::gui::grid::column_width_in_pixels(g, column) / 2, y + tdr::gui::grid::row_height(g, row) / 2};
}

} // namespace

HWND visible_grid_child(HWND grid, const char* class_name)
{
    for (HWND child = FindWindowExA(grid, nullptr, class_name, nullptr); child != nullptr;
         child = FindWindowExA(grid, child, class_name, nullptr))
        if (IsWindowVisible(child)) return child;
    return nullptr;
}

void click_grid_cell(HWND grid, int column, int row)
{
    const POINT at = cell_point(grid, column, row);
    SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageA(grid, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

void type_into_grid_cell(HWND grid, int column, int row, const std::string& text)
{
    click_grid_cell(grid, column, row);
    SendMessageA(grid, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(text[0])), 0);
    const HWND editor = visible_grid_child(grid, "Edit");
    ASSERT_NE(editor, nullptr) << "the cell's editor did not open";
    for (std::size_t i = 1; i < text.size(); ++i)
        SendMessageA(editor, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(text[i])), 0);
    SendMessageA(editor, WM_KEYDOWN, VK_RETURN, 0);
}

} // namespace app_test

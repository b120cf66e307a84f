/*
 * Creates live windows, drives them with messages, keys and mouse input, and reads back what they
 * did or drew. An owner window is normally a child of one shared stage window, and its window
 * procedure finds the C++ object through a pointer stored in the window, then logs and answers
 * messages on it. Message pumping lets this work proceed on the test thread. The window search and
 * menu functions instead sleep without dispatching, which suits a second thread while the first
 * sits in a modal loop.
 */
#include "window_testing.h"

#include "tdr/utility/testing/screenshot.h"

namespace window_testing {

namespace {

const char owner_class[] = "ToolbarTestOwner";
constexpr UINT get_command_state = WM_USER + 100;
constexpr UINT can_dock_query = WM_USER + 101;
constexpr UINT dock_request = WM_USER + 102;

} // namespace

HWND stage()
{
    // Created on the first call and owned by the calling thread, so only that thread can dispatch
    // its messages.
    static const HWND window = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        // A class brush given as a system colour is its index plus one, which keeps colour 0
        // distinct from a null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
        wc.lpszClassName = "ToolbarTestStage";
        RegisterClassA(&wc);
        return CreateWindowExA(0, "ToolbarTestStage", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1000, 700, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    }();
    return window;
}

owner_window::owner_window(int width, int height, int x, int y, bool top_level)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &procedure;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = owner_class;
    // Every instance registers the class again; once it exists the call fails harmlessly and the
    // first registration stays in use.
    RegisterClassA(&wc);
    const DWORD style = top_level ? WS_OVERLAPPEDWINDOW : WS_CHILD | WS_BORDER;
    // Messages arrive before this call returns, while window_ is still null, so the procedure
    // works from its own window argument and gets the object through the last parameter.
    window_ = CreateWindowExA(0, owner_class, "Toolbar owner", style | WS_CLIPCHILDREN | WS_VISIBLE, x, y, width, height,
                              top_level ? nullptr : stage(), nullptr, GetModuleHandleA(nullptr), this);
    pump(5);
}

owner_window::~owner_window()
{
    // The window may already be gone, for instance destroyed by the test. DestroyWindow must run
    // on the thread that created it.
    if (IsWindow(window_)) DestroyWindow(window_);
    pump(10);
}

int owner_window::count(UINT message) const
{
    int n = 0;
    for (const received& r : log)
        if (r.message == message) ++n;
    return n;
}

std::vector<received> owner_window::all(UINT message) const
{
    std::vector<received> found;
    for (const received& r : log)
        if (r.message == message) found.push_back(r);
    return found;
}

LRESULT CALLBACK owner_window::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<owner_window*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<owner_window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE or after WM_NCDESTROY have no object and get default
    // handling.
    if (self == nullptr) return DefWindowProcA(window, message, wparam, lparam);
    // Logged before the message is handled, so a dock callback already finds its own request in
    // the log. Pointers in the parameters are kept as raw values and may be stale when read later.
    if (message >= WM_USER || message == WM_COMMAND || message == WM_NCACTIVATE) self->log.push_back({message, wparam, lparam});
    switch (message) {
    case get_command_state: {
        const auto found = self->answers.find(static_cast<int>(wparam));
        return found == self->answers.end() ? 4 : found->second;
    }
    case WM_USER + 107:
        self->status_texts.push_back(reinterpret_cast<const char*>(wparam));
        return 0;
    case can_dock_query:
        return self->can_dock;
    case dock_request:
        if (self->on_dock_request) self->on_dock_request(wparam, lparam);
        return 0;
    case WM_NCDESTROY:
        // Detaches the object, so nothing sent to the window later can reach it.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

void pump(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The queue is emptied at least once, even for a time of 0. The clock is checked only between
    // rounds, so a slow handler can extend the wait.
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    } while (std::chrono::steady_clock::now() < end);
}

namespace {

struct window_search {
    const char* class_name;
    const char* caption;
    HWND found;
};

// Returning TRUE moves on to the next window; FALSE ends the enumeration with the match stored in
// found.
BOOL CALLBACK match_window(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<window_search*>(param);
    // Other test programs run beside this one on the same display.
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
    char text[256] = {};
    if (search->class_name != nullptr) {
        GetClassNameA(window, text, sizeof text);
        if (lstrcmpiA(text, search->class_name) != 0) return TRUE;
    }
    if (search->caption != nullptr) {
        // For a window of the same process this sends WM_GETTEXT, so the window's thread must be
        // handling messages or the search blocks.
        GetWindowTextA(window, text, sizeof text);
        if (lstrcmpA(text, search->caption) != 0) return TRUE;
    }
    search->found = window;
    return FALSE;
}

} // namespace

HWND wait_for_window(const char* class_name, const char* caption, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        window_search search = {class_name, caption, nullptr};
        EnumWindows(&match_window, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        // No messages are dispatched here, so a window that the calling thread would open from its
        // own queue cannot appear during the wait.
        Sleep(20);
    } while (std::chrono::steady_clock::now() < end);
    return nullptr;
}

HMENU menu_of(HWND menu_window)
{
    return reinterpret_cast<HMENU>(SendMessageA(menu_window, 0x01E1 /* MN_GETHMENU */, 0, 0));
}

std::vector<menu_item> items_of(HMENU menu)
{
    std::vector<menu_item> items;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
        info.dwTypeData = text;
        // The size includes the terminator, so longer texts are cut to 255 characters.
        info.cch = sizeof text;
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        const bool separator = (info.fType & MFT_SEPARATOR) != 0;
        items.push_back({separator ? std::string("-") : std::string(text), info.wID, info.fState});
    }
    return items;
}

void choose_menu_item(HWND menu_window, UINT id)
{
    if (id == 0) {
        PostMessageA(menu_window, WM_KEYDOWN, VK_ESCAPE, 0);
        return;
    }
    // Counts the Down presses from a menu with nothing selected. The keys skip separators, so in
    // A, separator, B the item B takes 2 presses. The id must be in the menu, as the count
    // otherwise runs to the last item.
    int steps = 0;
    for (const menu_item& item : items_of(menu_of(menu_window))) {
        if (item.text == "-") continue;
        ++steps;
        if (item.id == id) break;
    }
    for (int i = 0; i < steps; ++i) {
        // Posted, not sent, because the menu's modal loop takes its keys from the message queue.
        PostMessageA(menu_window, WM_KEYDOWN, VK_DOWN, 0);
        Sleep(20);
    }
    PostMessageA(menu_window, WM_KEYDOWN, VK_RETURN, 0);
}

namespace {

void send_mouse(int x, int y, DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    const int w = GetSystemMetrics(SM_CXSCREEN);
    const int h = GetSystemMetrics(SM_CYSCREEN);
    // Absolute input spans 0 to 65535 across the primary screen, so pixels are scaled and rounded
    // to nearest. With a width of 1000, x = 1 gives 66036 / 1000 = 66; plain truncation would give
    // 65, which maps back to pixel 0. The 64-bit product avoids overflow from x = 32768 up.
    input.mi.dx = static_cast<LONG>((x * 65536LL + w / 2) / w);
    input.mi.dy = static_cast<LONG>((y * 65536LL + h / 2) / h);
    input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof input);
}

} // namespace

void mouse_move(int x, int y) { send_mouse(x, y, 0); }
void mouse_down(int x, int y) { send_mouse(x, y, MOUSEEVENTF_LEFTDOWN); }
void mouse_up(int x, int y) { send_mouse(x, y, MOUSEEVENTF_LEFTUP); }

bool screenshot(const RECT& r, const std::string& name)
{
    return tdr::testing::save_screen_rect(r, std::string(VORTANO_TEST_OUTPUT) + "/" + name);
}

COLORREF window_pixel(HWND window, int x, int y)
{
    HWND root = GetAncestor(window, GA_ROOT);
    // Remembered so that a window that was already topmost is not demoted at the end.
    const bool was_topmost = (GetWindowLongA(root, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    if (!was_topmost) SetWindowPos(root, HWND_TOPMOST, 0, 0, 0, 0, flags);
    RedrawWindow(root, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    pump(30);
    POINT p = {x, y};
    ClientToScreen(window, &p);
    HDC screen = GetDC(nullptr);
    // Read from the screen, hence the conversion to screen coordinates; a point outside it yields
    // CLR_INVALID.
    const COLORREF colour = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    if (!was_topmost) SetWindowPos(root, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    return colour;
}

} // namespace window_testing

#include "program_fixture.h"

#include "waiting.h"

#include <tdr/utility/testing/layout_check.h>
#include <tdr/utility/testing/pixels.h>
#include <tdr/utility/testing/screenshot.h>
#include <tdr/utility/win32_handles.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

namespace app_test {
namespace {

const char* const shell_folders = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

std::string read_value(HKEY key, const char* name)
{
    char value[MAX_PATH] = "";
    DWORD size = sizeof value;
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS) return "";
    return value;
}

void write_value(HKEY key, const char* name, const std::string& value)
{
    RegSetValueExA(key, name, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
}

struct find_state {
    DWORD process;
    const char* class_name;
    std::vector<HWND> found;
};

BOOL CALLBACK collect_process_window(HWND window, LPARAM parameter)
{
    auto* state = reinterpret_cast<find_state*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != state->process) return TRUE;
    if (state->class_name != nullptr) {
        char name[64] = "";
        GetClassNameA(window, name, sizeof name);
        if (lstrcmpiA(name, state->class_name) != 0 || !IsWindowVisible(window)) return TRUE;
    }
    state->found.push_back(window);
    return TRUE;
}

BOOL CALLBACK collect_texts(HWND window, LPARAM parameter)
{
    reinterpret_cast<std::vector<std::string>*>(parameter)->push_back(window_text(window));
    return TRUE;
}

} // namespace

fresh_profile::fresh_profile()
{
    namespace fs = std::filesystem;
    fs::create_directories(root_.file("AppData"));
    fs::create_directories(root_.file("Documents"));
    fs::copy(std::string(VORTANO_PROGRAM_DIR), program_folder(), fs::copy_options::recursive);
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, shell_folders, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    for (const char* name : {"AppData", "Personal"}) saved_.emplace_back(name, read_value(key, name));
    write_value(key, "AppData", root_.file("AppData"));
    write_value(key, "Personal", root_.file("Documents"));
    RegCloseKey(key);
}

fresh_profile::~fresh_profile()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, shell_folders, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    for (const auto& saved : saved_) write_value(key, saved.first.c_str(), saved.second);
    RegCloseKey(key);
}

vortano_process::vortano_process(const fresh_profile& profile, const std::string& command_line)
{
    std::string line = "\"" + profile.program_file("Vortano.exe") + "\"";
    if (!command_line.empty()) line += " " + command_line;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    // Started in another folder than its own: the program finds its files by full path.
    CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, profile.documents().c_str(), &startup,
                   &info_);
}

vortano_process::~vortano_process()
{
    if (info_.hProcess == nullptr) return;
    if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

HWND vortano_process::wait_for_window(const char* class_name, std::chrono::milliseconds timeout) const
{
    find_state state{info_.dwProcessId, class_name, {}};
    poll(static_cast<int>(timeout.count()), [&] {
        state.found.clear();
        EnumWindows(collect_process_window, reinterpret_cast<LPARAM>(&state));
        return !state.found.empty();
    });
    return state.found.empty() ? nullptr : state.found.front();
}

dialog_info vortano_process::wait_for_message_box(std::chrono::milliseconds timeout) const
{
    dialog_info info;
    info.window = wait_for_window("#32770", timeout);
    if (info.window != nullptr) {
        // The message is the static control with the text; the icon's static has none.
        for (HWND child = GetWindow(info.window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            char name[32] = "";
            GetClassNameA(child, name, sizeof name);
            const std::string text = window_text(child);
            if (lstrcmpiA(name, "Static") == 0 && !text.empty()) info.text = text;
        }
    }
    return info;
}

DWORD vortano_process::wait_for_exit(std::chrono::milliseconds timeout) const
{
    if (info_.hProcess == nullptr) return STILL_ACTIVE;
    WaitForSingleObject(info_.hProcess, static_cast<DWORD>(timeout.count()));
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

std::string vortano_process::state() const
{
    const DWORD code = wait_for_exit(std::chrono::milliseconds(0));
    if (code != STILL_ACTIVE) return "the program ended with exit code " + std::to_string(code);
    std::string out = "the program runs";
    const std::vector<HWND> all = windows();
    if (all.empty()) return out + " with no window";
    out += "; its windows:";
    for (HWND window : all) {
        char name[64] = "";
        GetClassNameA(window, name, sizeof name);
        out += std::string(" [") + name + " \"" + window_text(window) + "\"" +
               (IsWindowVisible(window) ? "" : " hidden");
        if (lstrcmpiA(name, "#32770") == 0)
            for (const std::string& text : texts_of(window)) out += " | " + text;
        out += "]";
    }
    return out;
}

std::vector<HWND> vortano_process::windows() const
{
    find_state state{info_.dwProcessId, nullptr, {}};
    EnumWindows(collect_process_window, reinterpret_cast<LPARAM>(&state));
    return state.found;
}

std::string file_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string window_text(HWND window)
{
    char text[1024] = "";
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000,
                        nullptr);
    return text;
}

std::vector<std::string> texts_of(HWND window)
{
    std::vector<std::string> texts{window_text(window)};
    EnumChildWindows(window, collect_texts, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

std::vector<std::string> menu_texts(HMENU menu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = "";
        MENUITEMINFOA item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_STRING | MIIM_FTYPE;
        item.dwTypeData = text;
        item.cch = sizeof text;
        GetMenuItemInfoA(menu, i, TRUE, &item);
        texts.push_back((item.fType & MFT_SEPARATOR) ? "-" : text);
    }
    return texts;
}

bool text_fits(HWND control) { return tdr::testing::layout_detail::cut_text(control).empty(); }

bool save_screenshot(HWND window, const std::string& name)
{
    return tdr::testing::save_screenshot(window, std::string(VORTANO_TEST_OUTPUT) + "\\" + name);
}

tdr::testing::picture drawn_text(HFONT font, const std::string& text)
{
    const int width = 64 * (static_cast<int>(text.size()) + 2), height = 64;
    const HDC screen = GetDC(nullptr);
    const tdr::utility::memory_dc memory(CreateCompatibleDC(screen));
    const tdr::utility::gdi_object<HBITMAP> bitmap(CreateCompatibleBitmap(screen, width, height));
    ReleaseDC(nullptr, screen);
    if (!memory || !bitmap) return {};
    const tdr::utility::selection selected(memory.get(), bitmap.get());
    const tdr::utility::selection font_in(memory.get(), font);
    const RECT all = {0, 0, width, height};
    SetBkColor(memory.get(), RGB(255, 255, 255));
    ExtTextOutA(memory.get(), 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    SetTextColor(memory.get(), RGB(0, 0, 0));
    SetBkMode(memory.get(), TRANSPARENT);
    RECT box = all;
    DrawTextA(memory.get(), text.c_str(), static_cast<int>(text.size()), &box,
              DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    return tdr::testing::picture::of_dc(memory.get(), width, height);
}

bool dark(COLORREF c) { return GetRValue(c) < 128 || GetGValue(c) < 128 || GetBValue(c) < 128; }

int drawn_width(HFONT font, const std::string& text)
{
    const tdr::testing::picture p = drawn_text(font, text);
    if (p.empty()) return -1;
    int right = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = right; x < p.width(); ++x)
            if (dark(p.at(x, y))) right = x + 1;
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, font);
    SIZE extent = {};
    GetTextExtentPoint32A(screen, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return std::max(right, static_cast<int>(extent.cx));
}

} // namespace app_test

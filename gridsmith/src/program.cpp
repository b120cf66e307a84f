#include <gridsmith/program.h>

#include <gridsmith/tables_folder.h>

#include "diagnostics.h"
#include "start_window.h"

#include <shlobj.h>

#include <vector>

namespace gridsmith {

namespace {

constexpr UINT html_help_context = 0x000F;

void html_help(HWND owner, const std::string& file, int context)
{
    // The help library comes from the system folder only, never from the current folder.
    using html_help_fn = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);
    static html_help_fn call = [] {
        std::vector<char> folder(MAX_PATH + 1);
        const UINT n = GetSystemDirectoryA(folder.data(), static_cast<UINT>(folder.size()));
        if (!n || n >= folder.size()) return static_cast<html_help_fn>(nullptr);
        const std::string path = std::string(folder.data(), n) + "\\hhctrl.ocx";
        HMODULE library = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        if (!library) return static_cast<html_help_fn>(nullptr);
        return reinterpret_cast<html_help_fn>(reinterpret_cast<void*>(GetProcAddress(library, "HtmlHelpA")));
    }();
    if (call) call(owner, file.c_str(), html_help_context, static_cast<DWORD_PTR>(context));
}

std::string narrow(const wchar_t* text)
{
    const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, &out[0], n, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(n) - 1);
    return out;
}

struct handle_closer {
    HANDLE handle;
    ~handle_closer()
    {
        if (handle) CloseHandle(handle);
    }
};

}  // namespace

program_state& program()
{
    static program_state state;
    return state;
}

void ShowHelp(HWND owner, int context)
{
    auto& p = program();
    if (p.show_help) p.show_help(owner, p.HelpFile, context);
}

int ProgramMessage(HWND owner, const std::string& text, UINT flags)
{
    return MessageBoxA(owner, text.c_str(), "Grid Smith", flags);
}

start_environment DefaultStartEnvironment()
{
    start_environment e;
    std::vector<char> module(32768);
    const DWORD n = GetModuleFileNameA(nullptr, module.data(), static_cast<DWORD>(module.size()));
    std::string path(module.data(), n < module.size() ? n : 0);
    const auto cut = path.find_last_of('\\');
    e.program_folder = cut == std::string::npos ? path : path.substr(0, cut);

    PWSTR app_data = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &app_data)) && app_data)
        e.app_data_folder = narrow(app_data);
    CoTaskMemFree(app_data);

    const UINT need = GetWindowsDirectoryA(nullptr, 0);
    std::vector<char> windows(need + 1);
    const UINT got = GetWindowsDirectoryA(windows.data(), static_cast<UINT>(windows.size()));
    if (got && got < windows.size()) e.windows_folder.assign(windows.data(), got);

    // One copy per user session.
    e.one_copy_name = "Local\\Gridsmith.OneCopy";
    return e;
}

int Run(const start_environment& environment)
{
    auto& p = program();
    p.ProgramFolder = environment.program_folder;
    p.HelpFile = environment.program_folder + "\\gridsmith.chm";
    if (!p.show_help) p.show_help = html_help;
    p.editor = editor_state{};

    const tables_folder_result found =
        FindTablesFolder(environment.app_data_folder, environment.windows_folder, environment.program_folder);
    if (!found.ini_found) {
        ProgramMessage(nullptr, ini_missing_message, MB_OK);
        return 1;
    }
    p.TablesFolder = found.folder;
    p.CurrentTablesFolder = found.folder;

    handle_closer one_copy{CreateMutexA(nullptr, FALSE, environment.one_copy_name.c_str())};
    const bool another_copy = one_copy.handle && GetLastError() == ERROR_ALREADY_EXISTS;

    start_window start(another_copy);
    HWND window = start.Create(nullptr);
    if (!window) return 1;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (IsWindow(window) && IsDialogMessageA(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return start.ended_by_second_copy() ? 2 : 0;
}

}  // namespace gridsmith

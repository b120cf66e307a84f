// Launch: starts a program or opens a document, optionally waiting for its end.
#include <tdr/script/gss.h>

#include "paths.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

std::string windows_folder(UINT (WINAPI* get)(LPSTR, UINT))
{
    char buffer[MAX_PATH];
    const UINT n = get(buffer, MAX_PATH);
    return n && n < MAX_PATH ? std::string(buffer, n) : std::string();
}

std::string environment_text(const char* variable, const char* fallback)
{
    const DWORD n = GetEnvironmentVariableA(variable, nullptr, 0);
    if (!n) return fallback;
    std::vector<char> text(n);
    const DWORD got = GetEnvironmentVariableA(variable, text.data(), n);
    return got && got < n ? std::string(text.data(), got) : std::string(fallback);
}

// The entries of a list such as PATH, separated by semicolons; empty ones are left out.
std::vector<std::string> split_list(const std::string& list)
{
    std::vector<std::string> items;
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find(';', at), list.size());
        if (end > at) items.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return items;
}

// A drive or share path, or one from the root of the current drive: no folder search.
bool rooted(const std::string& name)
{
    return script_paths::IsAbsolute(name) || (!name.empty() && name[0] == '\\');
}

// A plain program name is looked up in the system folders and in the rooted folders of
// PATH, never in the current folder (nor in a PATH entry relative to it), whose content
// nobody vouches for.
std::string search_program(const std::string& name)
{
    std::string folders = windows_folder(GetSystemDirectoryA) + ';' + windows_folder(GetWindowsDirectoryA);
    for (const auto& folder : split_list(environment_text("PATH", "")))
        if (rooted(folder)) folders += ';' + folder;
    char found[MAX_PATH];
    const DWORD got = SearchPathA(folders.c_str(), name.c_str(), ".exe", MAX_PATH, found, nullptr);
    return got && got < MAX_PATH ? std::string(found, got) : std::string();
}

// True when the shell, handed this relative name, could take it from the current folder:
// the folder holds it as written or, without an extension, with one of the program
// extensions the shell tries.
bool in_current_folder(const std::string& name)
{
    const DWORD n = ExpandEnvironmentStringsA(name.c_str(), nullptr, 0);
    std::string expanded = name;
    if (n) {
        std::vector<char> text(n);
        if (ExpandEnvironmentStringsA(name.c_str(), text.data(), n) == n) expanded = text.data();
    }
    if (expanded.empty() || rooted(expanded)) return false;
    if (script_paths::Exists(expanded)) return true;
    if (script_paths::LastComponent(expanded).find('.') != std::string::npos) return false;
    for (const auto& extension : split_list(environment_text("PATHEXT", ".COM;.EXE;.BAT;.CMD")))
        if (script_paths::Exists(expanded + extension)) return true;
    return false;
}

// What the shell is handed: a rooted name as written; else the name in the source folder
// when it is there; else a program of that plain name in the system folders or on PATH;
// else the name as written, for the shell to find (a program registered with it, an
// address, a document). Empty when the current folder holds the name: the shell would
// start what lies there.
std::string resolve(const std::string& name, const std::string& source)
{
    if (name.empty()) return name;
    if (rooted(name)) return name;
    const std::string in_source = source + '\\' + name;
    if (script_paths::Exists(in_source)) return in_source;
    if (name.find_first_of("\\/:%") == std::string::npos) {
        const std::string found = search_program(name);
        if (!found.empty()) return found;
    }
    return in_current_folder(name) ? std::string() : name;
}

// Waits for the process while the calling program's windows keep answering.
void wait_for(HANDLE process)
{
    for (;;) {
        const DWORD r = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT);
        if (r != WAIT_OBJECT_0 + 1) break;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // Leave the quit for the program's own loop once the script is done.
                PostQuitMessage(static_cast<int>(msg.wParam));
                WaitForSingleObject(process, INFINITE);
                return;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

} // namespace

int GSS::DoLaunch()
{
    if (!CharCheck('(')) return 0;
    std::string name;
    if (!ReadTextOrIni(name)) return 0;
    const std::string program = resolve(name, source);

    bool closed = false;
    bool wait = false;
    std::string parameters;
    const long position = fp.GetPosition();
    NextToken();
    if (stopped) return 0;
    if (std::strcmp(token, ")") == 0) {
        closed = true;
    } else {
        fp.SetPosition(position);
        char value[field_size];
        EvaluateParameter(value);
        if (stopped) return 0;
        // The parameters text reaches the program as it stands: a command line kept in an
        // ini file, or a folder with blanks, splits into the arguments its text holds.
        parameters = value;
        NextToken();
        if (stopped) return 0;
        if (std::strcmp(token, ")") == 0)
            closed = true;
        else if (strcasecmp(token, "Wait") == 0)
            wait = true;
        else if (strcasecmp(token, "Run") != 0)
            return ParseError("Unknown launch type (must be Run or Wait):", token, fp.GetLineNumber());
    }

    bool started = false;
    HANDLE process = nullptr;
    if (!program.empty()) {
        SHELLEXECUTEINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_FLAG_DDEWAIT | SEE_MASK_DOENVSUBST | (wait ? SEE_MASK_NOCLOSEPROCESS : 0);
        info.lpFile = program.c_str();
        info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
        info.nShow = SW_SHOWNORMAL;
        started = ShellExecuteExA(&info) != FALSE;
        process = started && wait ? info.hProcess : nullptr;
    }
    if (!started) {
        if (!FileError("Error launching %s", program.empty() ? name.c_str() : program.c_str(), nullptr)) return 0;
    } else if (process) {
        wait_for(process);
        CloseHandle(process);
    }
    return closed ? 1 : CharCheck(')');
}

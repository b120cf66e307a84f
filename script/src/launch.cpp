// Launch: starts a program or opens a document, optionally waiting for its end.
#include <tdr/script/gss.h>

#include "paths.h"

#include <shellapi.h>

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

// A plain program name is looked up in the system folders and on PATH, never in the
// current folder, whose content nobody vouches for.
std::string search_program(const std::string& name)
{
    std::string folders = windows_folder(GetSystemDirectoryA) + ';' + windows_folder(GetWindowsDirectoryA);
    const DWORD n = GetEnvironmentVariableA("PATH", nullptr, 0);
    if (n) {
        std::vector<char> path(n);
        if (GetEnvironmentVariableA("PATH", path.data(), n) < n) folders += ';' + std::string(path.data());
    }
    char found[MAX_PATH];
    const DWORD got = SearchPathA(folders.c_str(), name.c_str(), ".exe", MAX_PATH, found, nullptr);
    return got && got < MAX_PATH ? std::string(found, got) : std::string();
}

// What the shell is handed: the name as written when it exists so, else the one in the
// source folder, else a program on the search path. Addresses and names with environment
// variables go to the shell unchanged; other relative names that are found nowhere give
// an empty result.
std::string resolve(const std::string& name, const std::string& source)
{
    if (name.empty()) return name;
    const bool rooted = script_paths::IsAbsolute(name) || name[0] == '\\';
    if (rooted) return name;
    const std::string in_source = source + '\\' + name;
    if (script_paths::Exists(in_source)) return in_source;
    if (name.find_first_of(":%") != std::string::npos) return name;
    if (name.find_first_of("\\/") == std::string::npos) return search_program(name);
    return std::string();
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
        NextToken();
        const bool literal = std::strcmp(token, "\"") == 0;
        fp.SetPosition(position);
        char value[field_size];
        EvaluateParameter(value);
        if (stopped) return 0;
        // Folders and ini values are single arguments, whatever blanks they hold.
        parameters = literal ? std::string(value) : script_paths::QuoteArgument(value);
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
        if (!FileError("Error launching %s", program.empty() ? name.c_str() : program.c_str(), nullptr)) {
            stopped = 1;
            return 0;
        }
    } else if (process) {
        wait_for(process);
        CloseHandle(process);
    }
    return closed ? 1 : CharCheck(')');
}

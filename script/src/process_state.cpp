#include "process_state.h"

#include <tdr/utility/folders.h>

namespace {
HMODULE module_handle = nullptr;
char ini_path[MAX_PATH] = "";
bool step_mode = false;
HWND debugger_window = nullptr;
int run_depth = 0;
} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        module_handle = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

namespace script_state {

HMODULE Module()
{
    return module_handle;
}

const char* IniPath()
{
    return ini_path;
}

void BuildIniPath()
{
    GetIniFilePath("TDR", "orva.ini", ini_path);
}

bool& StepMode()
{
    return step_mode;
}

HWND& DebuggerWindow()
{
    return debugger_window;
}

int& RunDepth()
{
    return run_depth;
}

} // namespace script_state

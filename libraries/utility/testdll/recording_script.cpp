// Stands in for the script library in the install-package tests: each RunGSS call appends
// "<script path>|<folder flag>" to the file that UTILITY_TEST_RUNGSS_LOG names.
#include <windows.h>

#include <fstream>
#include <string>

extern "C" __declspec(dllexport) void __cdecl RunGSS(HWND, const char* script_path, int folder_flag)
{
    char log[MAX_PATH + 1] = {};
    const DWORD n = GetEnvironmentVariableA("UTILITY_TEST_RUNGSS_LOG", log, sizeof log);
    if (n == 0 || n >= sizeof log) return;
    std::ofstream out(log, std::ios::binary | std::ios::app);
    out << (script_path != nullptr ? script_path : "<null>") << '|' << folder_flag << '\n';
}

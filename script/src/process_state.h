#pragma once
// State shared by every interpreter of the process, nested runs included.

#include <windows.h>

namespace script_state {

HMODULE Module();
// The user ini file's path, built once by the first interpreter.
const char* IniPath();
void BuildIniPath();
// Step mode of the debugger and its open window.
bool& StepMode();
HWND& DebuggerWindow();
// Scripts running at this moment through the entry point (nested runs counted).
int& RunDepth();

} // namespace script_state

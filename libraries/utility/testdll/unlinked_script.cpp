// A script library without the RunGSS export, for the install-package tests.
#include <windows.h>

extern "C" __declspec(dllexport) int __cdecl ScriptVersion() { return 1; }

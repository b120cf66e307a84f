#pragma once
// Import/export of the script library's public classes and functions.

#if defined(SCRIPT_BUILDING_DLL)
#define SCRIPT_API __declspec(dllexport)
#else
#define SCRIPT_API __declspec(dllimport)
#endif

#pragma once
// Pages of the System Data sheet besides the Fluid and NPSH page.

#include <windows.h>

INT_PTR CALLBACK CorrectionsPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK MotorPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);

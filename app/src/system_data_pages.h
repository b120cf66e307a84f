#pragma once
// Pages of the System Data sheet besides the Fluid and NPSH page.

#include <windows.h>

INT_PTR CALLBACK CorrectionsPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK MotorPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);

class CLifeCycleCost;

// The Life Cycle Cost page of a pump's cost sheet and its two halves: the fields into the cost
// model, and its inputs and present values onto the page.
INT_PTR CALLBACK LifeCycleCostDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
void ReadLifeCycleCostFields(HWND page, CLifeCycleCost& cost);
void ShowLifeCycleCostValues(HWND page, CLifeCycleCost& cost);

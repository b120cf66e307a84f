#pragma once
// The total-head wizard ("Total Head Calculator"): from the fluid, the installation, the pipes
// and both sides of a simple pumping system it works out the total head at a flow and the NPSH
// available, and hands them on as the design point.

#include <windows.h>

// Runs the wizard modally. 2 when the user keeps the shown list; otherwise 1 after Finish, 0
// after Cancel, negative when the wizard could not be shown. After Finish the flow and head go
// through the pointers, or, without them, into the criteria's design point.
int RunTotalHeadWizard(HWND parent, double flow, double* flow_out, double* head_out);

// Checks "Generate SRC" when the catalog offers a system curve; enabled only while the criteria
// hold none.
void InitSrcCheckBox(HWND page);

// The Fluid and NPSH page (templates 50300 and 106) and its NPSHa calculator (template 50500).
INT_PTR CALLBACK FluidNpshPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK NpshaCalculatorDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

#pragma once
// Control numbers that several dialogs share, defined once.

// The Help button.
#define IDC_DIALOG_HELP 57670

// Atmospheric pressure and its unit: the Units dialog and the NPSHa calculator.
#define IDC_ATMOSPHERE 1308
#define IDC_ATMOSPHERE_UNIT 1309

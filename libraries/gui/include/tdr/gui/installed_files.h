#pragma once
// The troubleshooting dialog that start-up opens when Shift and Ctrl are held: it resets the
// record of installed packages, deletes or opens the user ini file, and finds the recovery
// files the ini file names. Start-up registers it with SetInstalledFilesDialog (common helpers).

// Runs the dialog for the user ini file of that folder and file name; 1 Continue, 2 Exit.
int ShowInstalledFilesDialog(const char* folder, const char* file);

// The dialog's template and items.
constexpr int IDD_INSTALLED_FILES = 166;
constexpr int IDB_INSTALLED_FILES = 167;
constexpr int IDC_INSTALLED_FRAME = 104;
constexpr int IDC_RESET_PACKAGES = 1008;
constexpr int IDC_CLEAR_SETTINGS = 1009;
constexpr int IDC_APPLICATION_FILES = 1010;
constexpr int IDC_RECOVERY_FILES = 1011;
constexpr int IDC_EDIT_INI = 1012;

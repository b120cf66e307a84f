#pragma once
// The Preferences dialog: the data folders the user may move, whether deleting a pump from the
// list asks first, and the language of the user interface.

#include <windows.h>

INT_PTR CALLBACK PreferencesDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Runs the dialog over the parent; IDOK after OK, 0 after Cancel.
INT_PTR RunPreferencesDialog(HWND parent);

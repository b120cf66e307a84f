#pragma once
// The main window: menu, command dispatch and the host of the tool-bar and status window.

#include <windows.h>

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Carries out one command of the menu, the accelerators, the toolbars or another part of the
// program. Unknown commands are ignored.
void DispatchCommand(HWND window, WPARAM wparam, LPARAM lparam);

// Makes the window the help files' owner and registers the help sets "Basic", "Dialog" and
// "Tutorial".
void RegisterHelpSets(HWND window);

// Enables and grays the items of a popup of the menu bar by its position.
void SetMenuStates(HMENU popup, int position);

// The About box with the program's build and its files; modal over the main window.
void ShowAboutBox();

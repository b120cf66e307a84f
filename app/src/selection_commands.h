#pragma once
// The selection commands of the menu and tool bar: search again (31), Design Point Search (40),
// Specify System Data (41) and Manual Select (42).

#include <windows.h>

// The low word of the command selects it. 0 when no catalog could be opened; after the System
// Data sheet 2 when it ended with nothing to do and 8 when it was applied with the fluid
// unchanged; 1 otherwise, also for commands that are not selection commands.
int OnSelectionCommand(HWND window, WPARAM command);

// What the System Data command does once its sheet has ended with that outcome; returns the
// command's result.
int FinishSystemData(int outcome);

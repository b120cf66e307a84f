#pragma once
// Side-by-side docking with a sibling program of the product family.

#include <windows.h>

#include <string>
#include <vector>

// Where the two windows go: the main window's part and the sibling's part.
struct DockLayout {
    RECT main;    // left, top, width, height
    RECT sibling; // left, top, width, height
};
// From the maximised main window's rectangle and the sizing frame.
DockLayout ComputeDockLayout(const RECT& maximised, int frame_x, int frame_y);

// The rearmost visible, not minimised window in front of `main` whose title begins with one of
// the prefixes; null when none.
HWND FindSibling(HWND main, const std::vector<std::string>& prefixes);

// One tick of the docking timer.
void DockTimerStep();

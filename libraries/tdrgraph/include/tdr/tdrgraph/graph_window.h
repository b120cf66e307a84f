#pragma once
// The child window class that shows a TDRGraph with an optional cross-hair and reports the
// mouse to its parent. Style bit 0x1000 gives it a sunken edge.
//
// Messages: WM_USER+100 (lParam: TDRGraph*, not owned) shows a graph; WM_USER+102 (wParam:
// horizontal line, lParam: vertical line) switches the cross-hair; WM_USER+103 (lParam:
// MINMAXINFO*) stores the size limits answered to WM_GETMINMAXINFO.
// The parent gets WM_NOTIFY with a graph_window_notify: -3000 on a move, 750 / -2, 751 for the
// left button down / up, -3 for its double click, 752 / -5, 753 and -6 for the right button.

#include <windows.h>

extern const char* const kGraphWindowClass; // "TDRGRAPH.GRAPHWINDOW"

struct graph_window_notify {
    NMHDR header;
    int x; // client coordinates
    int y;
};

// Registers the class once; every creator calls it.
void RegisterGraphWindowClass();

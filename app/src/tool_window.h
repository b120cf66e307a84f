#pragma once
// The tool-bar and status window: the child that fills the main window, with the toolbars at
// the top, the selection grid and the button bar in the middle and the status band at the bottom.

#include <tdr/gui/toolbar_manager.h>

#include <windows.h>

#include <string>

class CButtonBar;

bool RegisterToolWndClass();
HWND CreateToolWnd();
LRESULT CALLBACK ToolWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The idle status text: the catalog, the list and the design point.
void UpdateStatusText();
// How many results the list holds, for the status text; the list hands it over when it is made,
// none counts 0.
using ListedCount = int (*)();
void SetListedCount(ListedCount count);
// Progress mode: the text with a bar of position / maximum.
void SetProgressText(unsigned int maximum, const char* text);
unsigned int SetProgressPos(unsigned int position);
// Back to text mode with an empty text.
void ClearStatusText();

// The program's toolbars; null while the window does not exist.
CToolbarManager* ToolbarManager();
// Sets every toolbar button from the command states.
void UpdateToolbarStates();
// The skinned button bar of the middle area; null while the window does not exist.
const CButtonBar* ButtonBar();

// 0 disabled, 4 enabled, 8 hidden: what the toolbars show for a command.
int ToolCommandState(int command);

// The status band: text with its markup, or the progress bar.
void PaintStatusBand(HWND window, HDC dc);
// The rectangle the status text is drawn in, for a client area of that size.
RECT StatusRectangle(int client_width, int client_height);
// The bar's right edge and the text shown for a progress position.
struct ProgressDrawing {
    int bar_right;
    std::string text;
};
ProgressDrawing ProgressLayout(const RECT& status, unsigned int position, unsigned int maximum, const std::string& text);

#pragma once
// The main window's side of the selection grid: the grid's notifications go on to the selection
// list, and the text of the rows the user is on becomes the grid's window text.

#include <windows.h>

// The row range message: the first row in wParam, the last in lParam.
constexpr UINT WM_SHOWGRIDROWS = 55655;

// Sets the grid's window text to the text of rows first..last (-1: first alone), from the
// row-header column to the last column.
void ShowGridRowText(int first_row, int last_row = -1);

// The selection list's handler of the grid's notifications; none until the list exists.
using GridNotificationHandler = LRESULT (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void SetGridNotificationHandler(GridNotificationHandler handler);

// Handles a message of the selection grid that reached the main window and sets its result;
// false for any other message. Messages that the program's own grid is not sending right then
// are dropped: their records could point anywhere. A key-down is answered with the list's
// answer, so that a key the list has dealt with is not acted on by the grid too.
bool HandleSelectionGridMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

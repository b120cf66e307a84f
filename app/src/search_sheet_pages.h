#pragma once
// What the pages of the search sheets share: their messages, their answers to the sheet and the
// question before a change throws the shown list away.

#include "search_sheet.h"

#include <windows.h>

class Units;

#include <vector>

namespace search_sheet {

// The length unit of sphere sizes: in under the US system, mm under the metric one.
int sphere_unit(const Units& units);

// Language text `number` in a message box with the program's title, owned by the page;
// `argument` is the text the message names, if any.
int show_message(HWND page, int number, UINT style, const char* argument = nullptr);

// The first of the fields whose number the program cannot hold is named in message 753 and
// gets the focus with its text selected; false then, and the page refuses.
bool numbers_fit(HWND page, const std::vector<int>& fields);

// Puts a notification's result where the sheet looks for it.
inline LRESULT answer(HWND page, LONG_PTR result)
{
    SetWindowLongPtrA(page, DWLP_MSGRESULT, result);
    return TRUE;
}

// False when the user cancels question 474: a change while a list is shown, unless another page
// of the sheet has already asked for a search.
bool confirm_change(HWND page, const SheetData& data, bool changed);

// The messages a page answers: its start with the page record, its controls' commands, the
// sheet's notifications (which return through `answer`) and, when it has one, the end of its
// window. Others are left to the dialog.
struct PageHandlers {
    void (*start)(HWND page, const PROPSHEETPAGEA& record);
    void (*command)(HWND page, int control, int notification);
    LRESULT (*notify)(HWND page, const NMHDR& header);
    void (*finish)(HWND page) = nullptr;
};

// A dialog's own state, kept in its user slot from its start until its window goes.
template <class State>
State* state_of(HWND dialog)
{
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, DWLP_USER));
}
template <class State>
State* keep_state(HWND dialog, State* state)
{
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    return state;
}
template <class State>
void drop_state(HWND dialog)
{
    delete state_of<State>(dialog);
    SetWindowLongPtrA(dialog, DWLP_USER, 0);
}

LRESULT page_message(const PageHandlers& handlers, HWND page, UINT message, WPARAM wparam, LPARAM lparam);

} // namespace search_sheet

/*
 * Copies control text into strings by asking for the length first and then fetching into a buffer
 * of that size; list and combo boxes share one helper that differs only in the message pair.
 */
#include "dialog_texts.h"

namespace {

std::string indexed_text(HWND control, UINT length_message, UINT text_message, int index)
{
    const LRESULT length = SendMessageA(control, length_message, static_cast<WPARAM>(index), 0);
    // LB_ERR and CB_ERR are negative, so a bad index ends here.
    if (length < 0) return "";
    // One extra character for the terminator: "abc" needs 4, then shrinks to 3.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    SendMessageA(control, text_message, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace

std::string item_text(HWND dialog, int item)
{
    const HWND control = GetDlgItem(dialog, item);
    if (control == nullptr) return "";
    const int length = GetWindowTextLengthA(control);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    GetWindowTextA(control, &text[0], length + 1);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string list_box_text(HWND list, int index) { return indexed_text(list, LB_GETTEXTLEN, LB_GETTEXT, index); }
std::string combo_box_text(HWND combo, int index) { return indexed_text(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, index); }

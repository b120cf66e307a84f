#pragma once
// The texts that dialog controls hold, read whole.

#include <windows.h>

#include <string>

// The text of a dialog item; empty when the item is missing.
std::string item_text(HWND dialog, int item);
// Item `index` of a list box or of a combo box's list; empty when there is none.
std::string list_box_text(HWND list, int index);
std::string combo_box_text(HWND combo, int index);

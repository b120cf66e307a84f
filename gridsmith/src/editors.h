#pragma once
#include <windows.h>

namespace gridsmith {

enum class editor_kind { pipe, valve, fluid };

// Whether the editor of a kind of table is part of the program; its start button follows.
bool EditorAvailable(editor_kind kind);
// Shows the editor modally over the start window.
void ShowEditor(editor_kind kind, HWND owner);

}  // namespace gridsmith

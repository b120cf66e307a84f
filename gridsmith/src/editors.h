#pragma once
#include <windows.h>

namespace gridsmith {

enum class editor_kind { pipe, valve, fluid };

// Shows the editor modally over the start window.
void ShowEditor(editor_kind kind, HWND owner);

}  // namespace gridsmith

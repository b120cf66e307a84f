#include "editors.h"

namespace gridsmith {

bool EditorAvailable(editor_kind) { return false; }

void ShowEditor(editor_kind, HWND) {}

}  // namespace gridsmith

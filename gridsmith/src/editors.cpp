/*
 * Runs the editor of the requested kind as a modal window. Each editor object lives for one
 * showing, so what it holds itself is gone afterwards.
 */
#include "editors.h"

#include "fluid_editor.h"
#include "pipe_editor.h"
#include "valve_editor.h"

namespace gridsmith {

void ShowEditor(editor_kind kind, HWND owner)
{
    if (kind == editor_kind::pipe) {
        pipe_editor editor;
        editor.ShowModal(owner);
    }
    if (kind == editor_kind::valve) {
        valve_editor editor;
        editor.ShowModal(owner);
    }
    if (kind == editor_kind::fluid) {
        fluid_editor editor;
        editor.ShowModal(owner);
    }
}

}  // namespace gridsmith

#include "list_commands.h"

#include "program.h"
#include "resource.h"
#include "selection_list.h"
#include "tool_window.h"

#include <tdr/gui/grid.h>
#include <tdr/utility/dialogs.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

namespace grid = tdr::gui::grid;

// Removes the selected rows and their results, asking first unless "AutoDelete" says not to.
void delete_selected_results()
{
    CSelectionListWindow& list = SelectionList();
    const HWND g = list.Grid();
    if (g == nullptr || list.Results().empty()) return;
    int column = 0, active = 0;
    grid::active_cell(g, column, active);
    if (active < 1) return;

    const std::string ask = program_setting("AutoDelete", "No", 3);
    if (!ask.empty() && (ask[0] == 'N' || ask[0] == 'n') &&
        ShowMessageBoxText(program().title, program().main_window, 2045, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2,
                           nullptr) != IDYES)
        return;

    list.SetRedraw(false);
    // The indices as the rows hold them before any row goes: each deletion renumbers the rows
    // that stay, as erasing that result will renumber the results.
    std::vector<int> indices(static_cast<std::size_t>(list.GetCount()) + 1, -1);
    for (int row = 1; row <= list.GetCount(); ++row) indices[static_cast<std::size_t>(row)] = list.GetRowIndex(row);
    std::vector<int> erased;
    for (int row = list.GetCount(); row >= 1; --row)
        if (list.DeleteRow(row)) erased.push_back(indices[static_cast<std::size_t>(row)]);
    // Highest first, so that each erasure leaves the indices still to go where they were.
    std::sort(erased.begin(), erased.end(), std::greater<int>());
    for (int index : erased) {
        if (index < 0 || static_cast<std::size_t>(index) >= list.Results().size()) continue;
        list.EraseResult(index);
        program().list_modified = true;
    }

    if (!list.Results().empty()) {
        list.Refresh(true);
        list.SelectRow(1);
    } else {
        CloseListWindow();
    }
    UpdateStatusText();
    list.SetRedraw(true);
}

} // namespace

int OnListGraphOrDelete(int command)
{
    if (command == IDM_DELETE) delete_selected_results();
    return 1;
}

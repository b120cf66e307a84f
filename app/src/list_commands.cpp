#include "list_commands.h"

#include "graph_owner.h"
#include "program.h"
#include "resource.h"
#include "selection_list.h"
#include "tool_window.h"

#include <tdr/gui/grid.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/utility/dialogs.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

namespace grid = tdr::gui::grid;

const int TEXT_CHANGES_NOT_KEPT = 778;

// Set while a graph window is open: the window shares the program's current pump, and a
// second one would take it from the first.
bool graph_window_open = false;

// Where the result now is in the list: rows deleted or sorted while its window was open move
// it, and a deleted one is gone (-1).
int index_of(const CSelectionListWindow& list, const SelectionResult& result)
{
    const auto& results = list.Results();
    for (std::size_t i = 0; i < results.size(); ++i)
        if (results[i].pump == result.pump && results[i].configuration == result.configuration)
            return static_cast<int>(i);
    return -1;
}

// Opens the graph window on the selected result and takes a changed configuration back.
void graph_selected_result()
{
    if (graph_window_open) return;
    CVortanoGraphOwner owner;
    ProgramState& state = program();
    CSelectionListWindow& list = SelectionList();
    const int index = list.GetSelectedIndex();
    state.current_result = index;
    if (index < 0 || static_cast<std::size_t>(index) >= list.Results().size()) return;
    const SelectionResult result = list.GetResult(index);
    if (!result.pump || !result.configuration || !state.catalog) return;
    const std::shared_ptr<tdr::pump_catalog::CPump> pump = result.pump->clone();
    state.current_pump = pump;
    if (state.life_cycle_cost) state.life_cycle_cost->set_selection(pump, state.criteria, result.configuration.get());

    owner.SetProgramContext();
    UpdateToolbarStates();
    int accepted = 2;
    {
        struct open_while_running {
            open_while_running() { graph_window_open = true; }
            ~open_while_running() { graph_window_open = false; }
        } open;
        accepted = owner.Run(*pump, *result.configuration, state.catalog, state.criteria);
    }
    const int now = index_of(list, result);
    if (accepted == 1 && now >= 0) {
        state.list_modified = true;
        list.ResultAt(now)->configuration = owner.GetCurrentOptions();
        list.ReplaceResult(now, pump);
        list.SetRow(now, pump);
    }
    if (state.life_cycle_cost) state.life_cycle_cost->set_selection(nullptr, state.criteria, nullptr);

    if (const HWND g = list.Grid()) {
        EnableWindow(g, TRUE);
        SetFocus(g);
    }
    if (owner.GetListUpdate() == 7) state.list_modified = true;
    if (owner.GetListUpdate() == 9) list.Refill();
    UpdateStatusText();
    UpdateToolbarStates();
    // Confirmed changes with no row left to take them are not dropped without a word.
    if (accepted == 1 && now < 0)
        ShowMessageBoxText(state.title, state.main_window, TEXT_CHANGES_NOT_KEPT, MB_OK | MB_ICONINFORMATION, nullptr);
}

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
    if (command == IDM_DELETE)
        delete_selected_results();
    else if (command == IDOK || command == IDM_GRAPH)
        graph_selected_result();
    return 1;
}

#include "selection_commands.h"

#include "manual_select.h"
#include "manual_select_ids.h"
#include "motor_size_dialog.h"
#include "program.h"
#include "resource.h"
#include "search_sheet.h"
#include "selection_list.h"
#include "tool_window.h"

#include <tdr/gui/grid.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

namespace {

bool catalog_open()
{
    return program().catalog && !program().catalog->get_file_name().empty();
}

bool air_catalog()
{
    return program().catalog->has_air_pressure_pumps();
}

bool list_shown() { return program().selection_grid != nullptr; }

int design_point_search(HWND window)
{
    // Shift searches again at once with the criteria as they stand, once they hold a design point.
    if (GetKeyState(VK_SHIFT) < 0 && program().criteria->get_design_flow_value() != 0) {
        SelectionList().RunSearch(window);
        return 1;
    }
    SheetData data;
    // An air-operated pump's fluid comes first; leaving that sheet leaves the command.
    if (air_catalog() && OnSelectionCommand(window, IDM_SYSTEM_DATA) == OUTCOME_NOTHING) return 1;
    if (RunDesignPointSheet(program().main_window, data) < 0) return 1;
    if (data.outcome == OUTCOME_NOTHING) return 1;
    program().list_modified = true;
    SelectionList().RunSearch(window);
    return 1;
}

int manual_select(HWND window)
{
    // An air-operated pump's fluid comes first; leaving that sheet leaves the command.
    int dialog = IDD_MANUAL_SELECT;
    if (air_catalog()) {
        if (OnSelectionCommand(window, IDM_SYSTEM_DATA) == OUTCOME_NOTHING) return 1;
        dialog = IDD_MANUAL_SELECT_AIR;
    }
    // The dialog's template names the grid's class.
    tdr::gui::grid::register_class();
    // Each pump selected marks the list itself; closing the dialog marks it only when the
    // type and speed choices, which a saved list keeps, changed.
    const auto types = program().criteria->get_pump_types();
    const auto speeds = program().criteria->get_speeds();
    if (ShowDialog(window, ManualSelectDlgProc, dialog, 0) == -1) return 1;
    UpdateStatusText();
    // Read again: another catalog opened from the dialog may have started new criteria.
    const CPumpSelection& criteria = *program().criteria;
    if (criteria.get_pump_types() != types || criteria.get_speeds() != speeds) program().list_modified = true;
    return 1;
}

int system_data(HWND window)
{
    SheetData data;
    data.npsh = program().criteria->get_npsh_available();
    if (RunSystemDataSheet(window, data) < 0) return 1;
    return FinishSystemData(data.outcome);
}

} // namespace

int FinishSystemData(int outcome)
{
    if (outcome == OUTCOME_NOTHING || outcome == OUTCOME_FLUID_UNCHANGED) return outcome;
    program().list_modified = true;
    if (outcome == OUTCOME_CURVES_ONLY) return 1;
    if (!list_shown()) return 1;
    if (outcome == OUTCOME_REEVALUATE)
        SelectionList().Refill();
    else
        CloseListWindow();
    return 1;
}

int OnSelectionCommand(HWND window, WPARAM command)
{
    const int number = LOWORD(command);
    if (number != IDM_SEARCH_AGAIN && (number < IDM_DESIGN_POINT || number > IDM_MANUAL_SELECT)) return 1;
    if (!catalog_open()) {
        SendMessageA(window, WM_COMMAND, IDM_CHOOSE_CATALOG, 0);
        if (!catalog_open()) return 0;
    }
    switch (number) {
    case IDM_SEARCH_AGAIN:
        SelectionList().RunSearch(window);
        return 1;
    case IDM_DESIGN_POINT:
        return design_point_search(window);
    case IDM_SYSTEM_DATA:
        return system_data(window);
    default:
        return manual_select(window);
    }
}

/*
 * Receives the main window's messages and sends each command on to the part of the program that
 * carries it out. handle_message deals with size, menus, closing and the docking timer itself,
 * passes WM_COMMAND to DispatchCommand and offers what is left to the selection grid's handler
 * before the system's default. Window handles and flags are shared through program(), where a null
 * tool window or grid means that it does not exist at the time. Commands that may change the list
 * are followed by a refresh of the toolbars.
 */
#include "main_window.h"

#include "catalog_command.h"
#include "list_commands.h"
#include "main_window_grid.h"
#include "preferences_dialog.h"
#include "print_report.h"
#include "program.h"
#include "resource.h"
#include "selection_list.h"
#include "selection_list_ids.h"
#include "docking.h"
#include "selection_commands.h"
#include "selection_file_commands.h"
#include "tool_window.h"
#include "total_head_wizard.h"
#include "units_dialog.h"
#include "web_links.h"

#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/logging.h>

#include <exception>
#include <string>

namespace {

// Identifies the timer in WM_TIMER and again in WM_DESTROY, where it is stopped, so both must use
// the same number.
constexpr int DOCKING_TIMER = 4;

void enable_item(HMENU popup, UINT command, bool enabled)
{
    EnableMenuItem(popup, command, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// Commands after which the toolbars may show other states.
bool changes_list(int command)
{
    // The range tests rely on the ids in resource.h staying in order: a command numbered between
    // two ends is taken in as well, and one moved outside no longer refreshes the toolbars.
    return (command >= IDM_RECENT_FIRST && command <= IDM_RECENT_LAST) ||
           (command >= IDM_NEW_LIST && command <= IDM_SAVE_AS) || command == IDM_FINISH_ROW ||
           command == IDM_OPEN_FILE || command == IDM_SEARCH_AGAIN ||
           (command >= IDM_DESIGN_POINT && command <= IDM_MANUAL_SELECT) || command == IDM_DELETE ||
           command == IDM_GRAPH;
}

LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    ProgramState& state = program();
    switch (message) {
    case WM_CREATE:
        RegisterHelpSets(window);
        return 0;
    case WM_SIZE:
        // The tool window fills the whole client area, so it follows each change of size.
        if (state.tool_window != nullptr)
            MoveWindow(state.tool_window, 0, 0, LOWORD(lparam), HIWORD(lparam), TRUE);
        return 0;
    case WM_INITMENUPOPUP:
        // The high word of lparam is set for the window's own system menu, which is left alone.
        // The first popup has its recent files renewed before its item states are set.
        if (!HIWORD(lparam) && LOWORD(lparam) == 0) UpdateRecentFiles(window, true);
        if (!HIWORD(lparam)) SetMenuStates(reinterpret_cast<HMENU>(wparam), LOWORD(lparam));
        return 0;
    case WM_MENUSELECT:
        if (state.tool_window != nullptr) SendMessageA(state.tool_window, WM_MENUSELECT, wparam, lparam);
        return 0;
    case WM_COMMAND:
        DispatchCommand(window, wparam, lparam);
        return 1;
    case WM_TIMER:
        // A tick that arrives while nothing is being docked does nothing.
        if (wparam == DOCKING_TIMER && state.docking) DockTimerStep();
        return 0;
    case WM_CLOSE:
        // Cancel in the save question keeps the window open. With another answer the window is
        // destroyed, and WM_DESTROY then ends the message loop.
        if (AskSaveModified(window) != IDCANCEL) DestroyWindow(window);
        return 0;
    case WM_QUERYENDSESSION:
        // Returning 0 asks Windows not to end the session, so Cancel works here as it does for
        // WM_CLOSE.
        return AskSaveModified(window) == IDCANCEL ? 0 : 1;
    case WM_USER + 2:
        // The selection grid has been created: the tool window lays it out.
        if (state.tool_window != nullptr) SendMessageA(state.tool_window, WM_USER + 2, 0, 0);
        return 0;
    case WM_DESTROY:
        // The timer goes first, so no docking step comes due while the list is being closed. The
        // list is closed while the main window still exists.
        KillTimer(window, DOCKING_TIMER);
        if (state.selection_grid != nullptr) CloseListWindow();
        PostQuitMessage(0);
        return 0;
    default: {
        LRESULT result = 0;
        // The grid's messages have numbers of their own, so they end up in this default branch.
        // Those it claims must not reach DefWindowProcA, since the result it set is the answer.
        if (HandleSelectionGridMessage(window, message, wparam, lparam, result)) return result;
        return DefWindowProcA(window, message, wparam, lparam);
    }
    }
}

} // namespace

void RegisterHelpSets(HWND window)
{
    CHelpSystem& help = help_system();
    help.SetOwner(window);
    const CLanguage* language = &GetLanguage();
    // "Basic" and "Dialog" open the same help file and differ in the last name given. Callers
    // choose a set by its first name, so a renamed set must be changed in the calls of
    // ShowContents, Search and ShowContext too.
    help.Register("Basic", "VORTANO.CHM", std::make_unique<LocalizedHelpFileFinder>(language), "Indexed_Help");
    help.Register("Dialog", "VORTANO.CHM", std::make_unique<LocalizedHelpFileFinder>(language), "Dialog_Help");
    help.Register("Tutorial", "TVORTANO.CHM", std::make_unique<LocalizedHelpFileFinder>(language), "Tutorial_Help");
}

void SetMenuStates(HMENU popup, int position)
{
    // The list's commands make sense just while its grid exists, so its handle decides whether
    // they are enabled.
    const bool list = program().selection_grid != nullptr;
    switch (position) {
    case 1:
        enable_item(popup, IDM_GRAPH, list);
        enable_item(popup, IDM_DELETE, list);
        break;
    case 2:
        enable_item(popup, IDM_WEBSITE, HasWebsite());
        enable_item(popup, IDM_CATALOG_INFO, false);
        break;
    case 3:
        enable_item(popup, IDM_LIST_OPTIONS, list);
        break;
    default:
        break;
    }
}

void DispatchCommand(HWND window, WPARAM wparam, LPARAM lparam)
{
    const int command = LOWORD(wparam);
    // Column commands go to the list as the whole message, and the toolbars are refreshed here
    // because the early return skips the test at the end.
    if ((command >= IDM_FIRST_COLUMN && command <= IDM_COLUMN_HELP) || command == IDM_LIST_OPTIONS) {
        SelectionList().OnMessage(window, WM_COMMAND, wparam, lparam);
        UpdateToolbarStates();
        return;
    }
    if (command >= IDM_RECENT_FIRST && command <= IDM_RECENT_LAST) {
        OnSelectionFileCommand(window, wparam, lparam);
        UpdateToolbarStates();
        return;
    }
    switch (command) {
    case IDM_HELP_CONTENTS:
        help_system().ShowContents("Basic");
        break;
    case IDM_HELP_INDEX:
        help_system().Search("Basic", "");
        break;
    case IDM_TUTORIAL:
        help_system().ShowContext("Tutorial", IDM_TUTORIAL);
        break;
    case IDM_PRINT_LIST:
        PrintPumpReport(window, command, lparam, nullptr);
        break;
    case IDM_PAGE_SETUP:
        print_job().LoadPageSetup(window, false, "DEF");
        break;
    case IDM_EXIT:
        // Posted as WM_CLOSE, so that leaving by the menu asks about unsaved changes exactly as
        // the close button does.
        PostMessageA(window, WM_CLOSE, 0, 0);
        break;
    case IDM_ABOUT:
        ShowAboutBox();
        break;
    case IDM_TOTAL_HEAD:
        // Finish hands the design point on to a search.
        if (RunTotalHeadWizard(window, program().criteria->get_design_flow_value(), nullptr, nullptr) == 1)
            PostMessageA(window, WM_COMMAND, IDM_DESIGN_POINT, 0);
        break;
    case IDM_SEARCH_AGAIN:
    case IDM_DESIGN_POINT:
    case IDM_SYSTEM_DATA:
    case IDM_MANUAL_SELECT:
        OnSelectionCommand(window, wparam);
        break;
    case IDM_UNITS:
        RunUnitsDialog(window);
        break;
    case IDM_PREFERENCES:
        RunPreferencesDialog(window);
        break;
    case IDM_WEBSITE:
    case IDM_CATALOGS_PAGE:
    case IDM_CATALOG_INFO:
    case IDM_UPDATES:
    case IDM_SUPPORT:
        RunWebCommand(LOWORD(wparam));
        break;
    case IDM_CHOOSE_CATALOG:
        OpenCatalogCommand(window);
        break;
    case IDM_NEW_LIST:
    case IDM_OPEN_LIST:
    case IDM_SAVE_LIST:
    case IDM_SAVE_AS:
    case IDM_FINISH_ROW:
    case IDM_OPEN_FILE:
        OnSelectionFileCommand(window, wparam, lparam);
        break;
    case IDM_GRAPH:
    case IDM_DELETE:
        OnListGraphOrDelete(command);
        break;
    default:
        break;
    }
    // Tested after the command has run, so that the toolbars show the state it left behind.
    if (changes_list(LOWORD(wparam))) UpdateToolbarStates();
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return guarded_message("main window", handle_message, window, message, wparam, lparam);
}

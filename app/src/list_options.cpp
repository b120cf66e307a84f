// The column chooser of the selection list ("List Options").
#include "program.h"
#include "selection_list.h"
#include "selection_list_ids.h"

#include <tdr/gui/grid.h>
#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/logging.h>

#include <exception>
#include <string>

namespace grid = tdr::gui::grid;

namespace {

constexpr int TEXT_ONE_COLUMN = 470;
constexpr std::size_t LONGEST_CAPTION = 1023;

// Box ids run on from IDC_COLUMN_BOX, so column 1 has that id itself and column 5 has
// IDC_COLUMN_BOX + 4. The result is null when the dialog has no box for the column.
HWND column_box(HWND dialog, int column) { return GetDlgItem(dialog, IDC_COLUMN_BOX + column - 1); }

void init_dialog(HWND dialog)
{
    CenterWindow(dialog, GetParent(dialog));
    CSelectionListWindow& list = SelectionList();
    const bool air = list.IsAirCatalog();
    for (int c = 1; c <= LIST_COLUMN_COUNT; ++c) {
        const HWND box = column_box(dialog, c);
        if (box == nullptr) continue;
        const std::string caption = list.Grid() != nullptr ? grid::cell_text(list.Grid(), c, grid::header) : "";
        // A header of more than 1023 characters gives way to a name numbered one below the column:
        // column 3 reads "column 2". An empty header, or no grid yet, leaves the text the template
        // gave the box.
        if (caption.size() > LONGEST_CAPTION)
            SetWindowTextA(box, ("column " + std::to_string(c - 1)).c_str());
        else if (!caption.empty())
            SetWindowTextA(box, caption.c_str());
        // Columns count from 1 in the grid and from 0 in Columns(). The air flag picks which shown
        // state is read, and accept writes back under the same flag.
        CheckDlgButton(dialog, IDC_COLUMN_BOX + c - 1,
                       list.Columns()[static_cast<std::size_t>(c - 1)].shown(air) ? BST_CHECKED : BST_UNCHECKED);
    }
    GetLanguage().TranslateWindow(dialog);
}

void check_all(HWND dialog, bool on)
{
    for (int id = IDC_COLUMN_BOX; id <= IDC_COLUMN_BOX_LAST; ++id)
        if (GetDlgItem(dialog, id) != nullptr) CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

// A column without a box counts as unchecked, so a missing control needs no test in accept.
bool checked(HWND dialog, int column)
{
    return column_box(dialog, column) != nullptr &&
           IsDlgButtonChecked(dialog, IDC_COLUMN_BOX + column - 1) == BST_CHECKED;
}

void accept(HWND dialog)
{
    bool any = false;
    for (int c = 1; c <= LIST_COLUMN_COUNT; ++c) any = any || checked(dialog, c);
    // At least one column must stay. With none checked the message appears, nothing is stored and
    // the dialog stays open for another try.
    if (!any) {
        ShowMessageBoxText(program().title, dialog, TEXT_ONE_COLUMN, MB_OK, nullptr);
        return;
    }
    CSelectionListWindow& list = SelectionList();
    const bool air = list.IsAirCatalog();
    for (int c = 1; c <= LIST_COLUMN_COUNT; ++c)
        list.Columns()[static_cast<std::size_t>(c - 1)].set_shown(air, checked(dialog, c));
    // Comes after the loop, so that the list is laid out once from the complete set of flags.
    list.ApplyColumns();
    EndDialog(dialog, IDOK);
}

INT_PTR handle(HWND dialog, UINT message, WPARAM wparam)
{
    switch (message) {
    case WM_INITDIALOG:
        init_dialog(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wparam)) {
        case IDC_CHECK_ALL:
            check_all(dialog, true);
            return TRUE;
        case IDC_UNCHECK_ALL:
            check_all(dialog, false);
            return TRUE;
        case IDC_DIALOG_HELP:
            help_system().ShowContext("Dialog", SelectionList().IsAirCatalog() ? IDD_LIST_COLUMNS_AIR : IDD_LIST_COLUMNS);
            return TRUE;
        case IDOK:
            accept(dialog);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR CALLBACK ListColumnsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM)
{
    // A C++ exception must not pass through the system code that calls a dialog procedure. It is
    // logged here, and the message counts as not handled.
    try {
        return handle(dialog, message, wparam);
    } catch (const std::exception& e) {
        tdr::utility::log_error(std::string("List Options: ") + e.what(), __FILE__, __LINE__);
        return FALSE;
    }
}

INT_PTR ShowListOptions(HWND owner)
{
    // The same test decides which shown flags init_dialog and accept use, so the template and the
    // flags belong to the same kind of catalog.
    const int number = SelectionList().IsAirCatalog() ? IDD_LIST_COLUMNS_AIR : IDD_LIST_COLUMNS;
    return RunDialogOrReport(program().instance, owner, ListColumnsDlgProc, number, 0);
}

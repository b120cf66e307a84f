#pragma once
// The one file dialog the table editors choose their files with.

#include <windows.h>

#include <string>

namespace gridsmith {

struct table_dialog_request {
    std::string title;
    std::string filter;     // "Text (*.x)|*.x|All Files (*.*)|*.*"
    int filter_index = 1;
    bool new_file = false;  // a Save dialog that names a new file, else an Open dialog
};

// Shows the dialog in CurrentTablesFolder with an empty file name. On a choice, the chosen
// file's folder becomes CurrentTablesFolder and the process's current folder; returns the
// chosen path, or an empty text when the dialog was cancelled.
std::string ChooseTableFile(HWND owner, const table_dialog_request& request);

}  // namespace gridsmith

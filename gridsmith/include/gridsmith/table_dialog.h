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

struct chosen_table {
    std::string path;  // with the extension appended when the name lacks it
    std::string name;  // the file name without folder and extension
};

// Shows the dialog until the user chooses an acceptable file or cancels (false). The extension
// (".PTBL", ".VTBL") is appended to a path that lacks it; a name longer than longest_name is
// refused with its message; a new file that exists is taken only after "File exists. Overwrite?".
bool ChooseTable(HWND owner, const table_dialog_request& request, const std::string& extension,
                 std::size_t longest_name, chosen_table& chosen,
                 const std::string& too_long = "Table name must be less than 30 characters.");

// A path whose last characters are the extension, letter case ignored.
bool HasExtension(const std::string& path, const std::string& extension);

}  // namespace gridsmith

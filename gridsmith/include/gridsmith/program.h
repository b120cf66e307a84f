#pragma once
// Program-wide state of Gridsmith and its entry: the tables folder, the editor state the three
// table editors share, help, and the run of the start window.

#include <windows.h>

#include <functional>
#include <string>

namespace gridsmith {

// Outcome of the last table write.
enum class save_status {
    none,      // nothing tried yet, or the state was reset
    declined,  // the user declined to overwrite an existing file
    refused,   // a check stopped the save, after its message
    failed,    // the file could not be written; the old one is untouched
    saved,     // the whole table was written
};

// Shared by the pipe, valve/fitting and fluid editors; they are modal, so one uses it at a time.
struct editor_state {
    std::string CurrentTablePath;  // full path of the table open in an editor
    bool NewTableMode = false;     // the file dialog names a new file instead of opening one
    bool UnsavedChanges = false;
    int EditRecordIndex = 0;       // 0: the record fields hold a new record; else list index + 1
    save_status SaveStatus = save_status::none;
};

struct program_state {
    std::string ProgramFolder;        // without a trailing separator
    std::string TablesFolder;         // ends in one separator
    std::string CurrentTablesFolder;  // where the editors' file dialog opens
    std::string HelpFile;
    editor_state editor;
    // Opens the help file at a context number; tests replace it.
    std::function<void(HWND owner, const std::string& file, int context)> show_help;
};

program_state& program();

// Opens the program's help at a context number, through program().show_help.
void ShowHelp(HWND owner, int context);

// Everything the start depends on outside the program, so a test can give a fresh profile.
struct start_environment {
    std::string program_folder;   // the folder of the program file
    std::string app_data_folder;  // the user's application-data folder; empty if unknown
    std::string windows_folder;
    std::string one_copy_name;    // the name of the mutex that marks a running copy
};

start_environment DefaultStartEnvironment();

// Runs Gridsmith until its start window closes; returns the exit code.
int Run(const start_environment& environment);

// Message boxes of the program: the title "Grid Smith".
int ProgramMessage(HWND owner, const std::string& text, UINT flags = MB_OK);

}  // namespace gridsmith

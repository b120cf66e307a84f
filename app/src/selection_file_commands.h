#pragma once
// The File menu's list commands: New, Open, Save and Save As List, the recent files at the end
// of the menu, the file named on the command line and finishing with the chosen result; the
// question before a changed list is thrown away and the boxes that list selection files.

#include <tdr/gui/browse_box.h>

#include <windows.h>

#include <string>

// Commands 10 to 13, 20 to 23, 28 and 29; `second` is the command line for 29. Always 1.
int OnSelectionFileCommand(HWND main_window, WPARAM command, LPARAM second);
// IDNO when the list has no changes; otherwise the user's answer to message 586. Yes saves the
// list first and answers IDYES only when it was saved; a cancelled or failed save answers
// IDCANCEL, so that nothing goes on to throw the list away.
int AskSaveModified(HWND main_window);
// Records the current file first in the recent-file list of the ini file, or with `rebuild`
// only writes the list into the File menu; 0 when the menu has no Exit item.
int UpdateRecentFiles(HWND main_window, bool rebuild);

// Line 1 and line 2 of a selection file: its catalog, description, date and result count. Each
// output may be null. False when the file is empty, unreadable or lacks those fields.
bool ReadSelectionFileInfo(const std::string& path, std::string* catalog, std::string* description,
                           std::string* date, int* count);
// Whether the boxes list the file (a selection file whose catalog this program may open), and
// its text: the description, a tab, the count of results.
bool DescribeSelectionFile(const std::string& path, std::string* text);
// The system Open dialog's hook: only selection files that pass are shown.
UINT_PTR CALLBACK SelectionFileHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The open box (save = false) and the save box of selection files.
class CBrowseSelection : public CBrowseBox {
public:
    CBrowseSelection(bool save, const char* folder) : CBrowseBox(folder, "*.UFS"), save_(save) {}
    ~CBrowseSelection() override;

    bool DescribeFile(const char* path, std::string& description, std::string& column, std::string& format) override;
    void ShowHelp() override;
    bool ValidateChoice(HWND owner, const char* path) override;
    bool GetFileText(const char* path, std::string& text) override;
    void BrowseFolder(HWND dialog) override;

private:
    bool save_;
};

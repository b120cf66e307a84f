#pragma once
// The "Installed pipe tables" tree of a dialog page: the pipe tables of a folder with their
// schedules, the table and schedule the user picks, and the list of that schedule's sizes in
// inches or millimetres.

#include <tdr/datatables/pipetable.h>

#include <windows.h>

#include <commctrl.h>

#include <string>

class CPipeTablePage : public CPipeTable {
public:
    // Sizes in mm when metric.
    explicit CPipeTablePage(bool metric);

    // Lists the usable tables of the folder whose format number lies in the bounds (0: not
    // checked). Returns 1.
    int FillTree(HWND page, const std::string& folder, double highest_level, double lowest_level);
    // Selects a table and schedule (an empty table clears the selection) and, when the size is
    // not 0, the first listed size that begins with it.
    void SelectPipe(const std::string& table, const std::string& schedule, double size);
    // The tree's selection change (item 10101, TVN_SELCHANGED) and a size chosen in the size
    // list (item 10104, code 1).
    void OnNotify(int item, int code);
    void SetSizeSystem(bool metric);

private:
    void fill_sizes(bool from_table_change);
    void size_selected();
    void show_text(int number, const std::string& argument);

    HIMAGELIST images_ = nullptr;
    int reserved_ = 0;
    HWND page_ = nullptr;
    std::string folder_;
};

// The first two lines of a table file, its standard and version, in the dialog's item.
void ShowTableFileInfo(const std::string& path, HWND dialog, int item);

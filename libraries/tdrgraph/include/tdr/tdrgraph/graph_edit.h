#pragma once
// The child window class of a small editable table of number columns (the system-curve points,
// the speeds of the speed view). Columns count from 0 in its messages.
//
// WM_USER+101 (lParam: graph_edit_column*) appends a column; WM_USER+102 (wParam: column)
// removes one; WM_USER+103 answers the rows without the empty row kept for new entries;
// WM_USER+104 / +105 (wParam: column, lParam: graph_edit_values*) read / write a column;
// WM_USER+108 sorts by a column; WM_USER+109 (wParam: rows, -1 for the automatic empty row)
// fixes the row count; WM_USER+110 (lParam: graph_edit_statistics*) fills a column's statistics;
// WM_USER+112 answers the column's stored description. A committed edit sends the parent
// WM_NOTIFY with code 1135.

#include <windows.h>

#include <cstdint>

extern const char* const kGraphEditClass; // "TDRGRAPH.GRAPHEDIT"

// The layout the parent dialogs hand over.
struct graph_edit_column {
    char title[128];           // a line feed makes a two-line header
    bool fixed_zero_first_row; // row 1 shows 0 and is locked
    bool sort_key;             // the rows are ordered by this column after an edit
    bool positive_only;        // a negative entry is refused by name
    bool time_values;          // cells read as hours, "h:m" or "h:m:s"
    bool duration_format;      // cells written as "h:mm"
    bool locked;
    bool number_format;        // cells written in the program's number format
};

struct graph_edit_values {
    double* values;
    int count;
    double empty; // the value of an empty cell
};

struct graph_edit_statistics {
    double minimum;
    double maximum;
    std::int32_t rows;
    std::int32_t values;
    bool gap;
    bool no_new_minimum;
    bool no_new_maximum;
    bool repeat;
};

constexpr UINT kGraphEditCommitted = WM_USER + 111; // 1135, the WM_NOTIFY code of a commit

void RegisterGraphEditClass();

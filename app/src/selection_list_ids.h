#pragma once
// Resource numbers of the selection list: its context menu, list commands and the column
// chooser dialogs.

#include "shared_ids.h"

#define IDM_FLOW_COLUMN 297
#define IDM_FIRST_COLUMN 297
#define IDM_LAST_COLUMN 325
#define IDM_HIDE_COLUMN 326
#define IDM_COLUMN_HELP 327
// IDM_LIST_OPTIONS (329) is the main menu's.

#define IDD_LIST_COLUMNS_AIR 2847
#define IDD_LIST_COLUMNS 2848
// Check box of grid column c: IDC_COLUMN_BOX + c - 1.
#define IDC_COLUMN_BOX 2849
#define IDC_COLUMN_BOX_LAST 2877
#define IDC_CHECK_ALL 2878
#define IDC_UNCHECK_ALL 2879

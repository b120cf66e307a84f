#pragma once
// Resource numbers of Vortano. Menu commands are the program's command numbers.

#define IDM_RECENT_FIRST 10
#define IDM_RECENT_LAST 13
#define IDM_NEW_LIST 20
#define IDM_OPEN_LIST 21
#define IDM_SAVE_LIST 22
#define IDM_SAVE_AS 23
#define IDM_PRINT_LIST 25
#define IDM_PAGE_SETUP 26
#define IDM_EXIT 27
#define IDM_FINISH_ROW 28
#define IDM_OPEN_FILE 29
#define IDM_TOTAL_HEAD 30
#define IDM_SEARCH_AGAIN 31
#define IDM_DESIGN_POINT 40
#define IDM_SYSTEM_DATA 41
#define IDM_MANUAL_SELECT 42
#define IDM_GRAPH 44
#define IDM_DELETE 45
#define IDM_UNITS 50
#define IDM_PREFERENCES 51
#define IDM_WEBSITE 55
#define IDM_CATALOGS_PAGE 56
#define IDM_CATALOG_INFO 57
#define IDM_HELP_CONTENTS 80
#define IDM_HELP_INDEX 81
#define IDM_UPDATES 82
#define IDM_TUTORIAL 83
#define IDM_SUPPORT 84
#define IDM_ABOUT 86
#define IDM_LIST_OPTIONS 329
#define IDM_CHOOSE_CATALOG 909

#define IDS_BUILD_SUFFIX 14
#define IDS_SIBLING_PREFIXES 114

#define IDR_TOOLBAR_LAYOUT 104
#define IDB_TOOLBAR 1013
// The calculator picture of the total-head wizard, elevation and NPSHa calculator buttons.
#define IDB_CALCULATOR 1004
#define IDD_ABOUT 1001

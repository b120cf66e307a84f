#pragma once
// Resource numbers of the Manual Select dialog, beside the catalog box numbers it shares with
// the design point page.

#include "search_sheet_ids.h"
#include "shared_ids.h"

#define IDD_MANUAL_SELECT 51000
#define IDD_MANUAL_SELECT_AIR 2901

#define IDC_MANUAL_GRID 1001
#define IDC_STAGES_LABEL 1002
#define IDC_STAGES 1007
#define IDC_STAGES_UNIT 1008

// Posted to the dialog after a change of the type or speed choice.
#define IDC_FILTER_CHANGED 1010

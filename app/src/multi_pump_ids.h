#pragma once
// Resource numbers of the multiple-pump calculator, apart so that the design point page's
// users can take them beside the sheet's own.

#define IDD_MULTI_PUMP 336

// Multiple pumps
#define IDC_PUMP_COUNT 1020
#define IDC_SYSTEM_HEAD 1021
#define IDC_SYSTEM_FLOW 1022
#define IDC_PARALLEL 1428
#define IDC_SERIES 1439
#define IDC_SYSTEM_GROUP 1440
#define IDC_HEAD_UNIT_LABEL 1446
#define IDC_FLOW_UNIT_LABEL 1447
#define IDC_POSITION_GROUP 1448
#define IDC_MULTI_PUMP_OK 1449

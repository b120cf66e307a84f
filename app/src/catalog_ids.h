#pragma once
// Resource numbers of the catalog browse box, the Range Charts and Motor Size dialogs and the
// preview of system-curve files.

#include "shared_ids.h"

#define IDD_RANGE_CHARTS 331
#define IDC_RANGE_TYPE 2851
#define IDC_RANGE_LIST 1429
#define IDC_RANGE_NOTE 1430
#define IDC_RANGE_DOCUMENT 907
#define IDB_DOCUMENT 51011

#define IDD_MOTOR_SIZE 2800
#define IDC_MOTOR_LIST 2801
#define IDC_MOTOR_STANDARD 2802
#define IDC_MOTOR_ENCLOSURE 2803
#define IDC_MOTOR_SIZING 2804
#define IDC_MOTOR_POWER_UNIT 2807

#define IDD_SRC_PREVIEW 2300
#define IDC_SRC_NOTES 2301
#define IDC_SRC_DATE 2302


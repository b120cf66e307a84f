#pragma once
// The Print Report dialogs: 1800 for the list and the data sheet, 2200 for the full-page graph.
// The resource script includes this file too, so it holds plain definitions only.

#define IDD_PRINT_REPORT 1800
#define IDD_PRINT_REPORT_GRAPH 2200

#define IDC_REPORT_COMPANY 1236
#define IDC_REPORT_NAME 1237
#define IDC_REPORT_INFORMATION 1804
#define IDC_REPORT_PUMP_GRAPH 1435
#define IDC_REPORT_LIFE_CYCLE_COST 1436
#define IDC_REPORT_COLOR 1807
#define IDC_REPORT_LANDSCAPE 1809
#define IDC_REPORT_PDF 1810
#define IDC_REPORT_SETUP 1811
#define IDC_REPORT_HELP 57670

// The commands that print a report, besides the list's (25).
#define IDM_REPORT_NONE 113
#define IDM_PRINT_DATA_SHEET 200
#define IDM_PRINT_GRAPH 201
#define IDM_MAIL_DATA_SHEET 214
#define IDM_MAIL_GRAPH 215

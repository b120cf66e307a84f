#pragma once
// Numbers of the analysis views' panel templates, their controls and bitmaps; the resource
// script includes this file too, so it holds plain definitions only.

#define IDD_SINGLE_PUMP_PANEL 262
#define IDD_AIR_PUMP_PANEL 807
#define IDD_SPEED_PANEL 269
#define IDD_MULTI_PUMP_PANEL 806

#define IDB_VIEW_DOCUMENTS 107
#define IDB_VIEW_WARNINGS 108

// Single-pump panel.
#define IDC_VIEW_TRIM_UNIT 244
#define IDC_VIEW_CURVE_LABEL 245
#define IDC_VIEW_CURVE_LABEL_FRAME 246
#define IDC_VIEW_FLOW_UNIT 248
#define IDC_VIEW_HEAD_UNIT 250
#define IDC_VIEW_NPSHR_UNIT 251
#define IDC_VIEW_POWER_UNIT 253
#define IDC_VIEW_STAGES_CAPTION 254
#define IDC_VIEW_CONFIGURE 59
#define IDC_VIEW_GRAPH_SETTINGS 203
#define IDC_VIEW_AIR_UNIT 1030
#define IDC_VIEW_TRIM_CAPTION 1045
#define IDC_VIEW_RESET_SPEED 1201
#define IDC_VIEW_SPEED_SPIN 1203
#define IDC_VIEW_DIA_BUTTON 1204
#define IDC_VIEW_TRIM_SPIN 1206
#define IDC_VIEW_FLOW 1207
#define IDC_VIEW_HEAD 1208
#define IDC_VIEW_NPSHR 1209
#define IDC_VIEW_EFFICIENCY 1210
#define IDC_VIEW_POWER 1211
#define IDC_VIEW_MOTOR_SIZE 1223
#define IDC_VIEW_MOTOR_UNIT 1224
#define IDC_VIEW_WARNINGS 1227
#define IDC_VIEW_DOCUMENTS 1228
// No panel holds a button of this number; the command opens the pump information sheet on its
// catalog page, as the two above open it on its warnings page.
#define IDC_VIEW_CATALOG_PAGE 1039
#define IDC_VIEW_MOTOR_CAPTION 1229
#define IDC_VIEW_MOTOR_FRAME 1230
#define IDC_VIEW_SPEED 1234
#define IDC_VIEW_TRIM 1235
#define IDC_VIEW_STAGES 1236
#define IDC_VIEW_POINT_FRAME 1237

// Speed and multiple-pump panels.
#define IDC_VIEW_MIN_SPEED 1011
#define IDC_VIEW_MAX_SPEED 1012
#define IDC_VIEW_SPEED_GRID 1051
#define IDC_VIEW_LAYER_DP 1907
#define IDC_VIEW_LAYER_NPSH 1908
#define IDC_VIEW_LAYER_POWER 1909
#define IDC_VIEW_LAYER_EFF 1912
#define IDC_VIEW_LAYER_SRC 1915
#define IDC_VIEW_PARALLEL 2112
#define IDC_VIEW_SERIES 2113
#define IDC_VIEW_PUMP_COUNT 2115

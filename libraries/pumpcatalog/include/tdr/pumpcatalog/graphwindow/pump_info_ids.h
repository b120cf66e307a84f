#pragma once
// Numbers of the pump information sheet's page templates and their controls; the resource
// script includes this file too, so it holds plain definitions only.

#define IDD_PUMP_CURVE_DATA 803
#define IDD_AIR_PUMP_DATA 805
#define IDD_PUMP_CATALOG_DATA 102
#define IDD_MATERIAL_COMPATIBILITY 141
#define IDD_NOTES_AND_WARNINGS 103

// Every page's header.
#define IDC_INFO_PUMP_CAPTION 1035
#define IDC_INFO_CURVE_CAPTION 1036
#define IDC_INFO_PUMP 1015
#define IDC_INFO_CURVE 340
#define IDC_INFO_IMPELLER_CAPTION 1037
#define IDC_INFO_IMPELLER 346
#define IDC_INFO_IMPELLER_FRAME 1051

// Curve data and air data.
#define IDC_INFO_WARNINGS 1227
#define IDC_INFO_DESIGN_GROUP 1013
#define IDC_INFO_SHUTOFF_HEAD 307
#define IDC_INFO_SHUTOFF_PRESSURE 309
#define IDC_INFO_MIN_FLOW 311
#define IDC_INFO_BEP 313
#define IDC_INFO_NOL_POWER 316
#define IDC_INFO_MAX_GROUP 1014
#define IDC_INFO_MAX_POWER 321
#define IDC_INFO_CORRECTIONS 1012
#define IDC_INFO_AIR_PRESSURE 1031
#define IDC_INFO_AIR_CONSUMPTION 1032

// Catalog data.
#define IDC_INFO_SPHERE 325
#define IDC_INFO_POWER 331
#define IDC_INFO_TEMPERATURE 327
#define IDC_INFO_PRESSURE 329
#define IDC_INFO_EYE_AREA 343
#define IDC_INFO_MAX_LATERAL 301
#define IDC_INFO_BOWL 303
#define IDC_INFO_THRUST 305
#define IDC_INFO_MIN_SPEED 334
#define IDC_INFO_MAX_SPEED 335
#define IDC_INFO_NS 337
#define IDC_INFO_NSS 339

// Material compatibility.
#define IDC_INFO_FLUID_CAPTION 1044
#define IDC_INFO_VISCOSITY 1043

// Notes and warnings.
#define IDC_INFO_NOTE 342
#define IDC_INFO_WARNING_HEADING 1231
#define IDC_INFO_WARNING_LIST 1011

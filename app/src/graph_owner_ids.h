#pragma once
// The program's additions to the graph window: its commands, menus and Graph Display template.
// The resource script includes this file too, so it holds plain definitions only.

#define IDM_GRAPH_HIDDEN_52 52
#define IDM_GRAPH_COST 53
#define IDM_GRAPH_CONFIGURE_PUMP 59
#define IDM_GRAPH_SYSTEM 41
#define IDM_GRAPH_MOTOR_SIZING 206

// The Graph Display template of pumps other than air-operated ones.
#define IDD_PROGRAM_GRAPH_DISPLAY 1900

// Popup of "CONTEXT_EXE" shown over a graph.
#define GRAPH_CONTEXT_POPUP 2

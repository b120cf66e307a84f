#pragma once
// The Resistance Curves page of the System Data sheet and of a pump's cost sheet, and the point
// exchange with its point grid.

#include "system_data_ids.h"

#include <tdr/tdrgraph/types.h>

#include <windows.h>

#include <vector>


INT_PTR CALLBACK ResistanceCurvesPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);

// The grid's rows as (flow, head) points: up to the first row after the first whose flow is
// not above 0; nothing for a lone row of head 0.
std::vector<Point> GetGraphEditPoints(HWND page, int grid);
// At least one row: no points show as the row (0, 0).
void SetGraphEditPoints(HWND page, int grid, const std::vector<Point>& points);

#pragma once
// Pages of the System Data sheet besides the Fluid and NPSH page.

#include <windows.h>

#include <boost/optional.hpp>

INT_PTR CALLBACK CorrectionsPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK MotorPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);

class CLifeCycleCost;
class CEnergyLoad;

// The Energy Cost page of a pump's cost sheet: up to five operating loads in a grid, run on the
// selected pump at fixed or variable speed. The helpers work on the page's load grid; rows count
// from 1 for load 0.
INT_PTR CALLBACK EnergyCostDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
// Whether the row is acceptable. With a load, the row is read into it when it is acceptable and
// not empty, or always when `unchecked`.
bool ReadEnergyLoadRow(HWND grid, int index, CEnergyLoad* load, bool unchecked);
void ShowEnergyLoadRow(HWND grid, int index);
// Computes the row on its own and shows its drive efficiency; `computed`, when given, receives the
// load with its results.
void RecomputeEnergyLoadRow(HWND grid, int index, bool variable_speed, CEnergyLoad* computed = nullptr);
void UpdateHoursRemaining(HWND page);

// The Life Cycle Cost page of a pump's cost sheet and its two halves: the fields into the cost
// model, and its inputs and present values onto the page.
INT_PTR CALLBACK LifeCycleCostDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
// Reading rounds a whole amount and shows it rounded, and showing writes every input but 0,
// except into `typed_item`, the field the user is still typing in.
void ReadLifeCycleCostFields(HWND page, CLifeCycleCost& cost, int typed_item = 0);
// A whole amount as currency without decimals; no amount shows "---".
void ShowWholeAmount(HWND page, int item, const boost::optional<double>& amount);
void ShowLifeCycleCostValues(HWND page, CLifeCycleCost& cost, int typed_item = 0);

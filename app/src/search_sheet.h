#pragma once
// The property sheets of the selection commands: the record their pages share, the Design Point
// Search sheet with its Design Point and Advanced Criteria pages, and the Specify System Data
// sheet.

#include <tdr/pumpcatalog/calcs/npsh_available.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

class CFluidPage;
namespace tdr {
namespace pump_catalog {
class CPump;
}
} // namespace tdr

// Shared by a sheet and its pages for one command.
struct SheetData {
    // What the pages decided: 2 nothing to do, 1 search (or re-evaluate), 7 only the resistance
    // curves changed, 8 system data applied with the fluid page unchanged, 9 resistance curves
    // and other data changed.
    std::int32_t outcome = 2;
    // The System Data sheet's fluid page, made and deleted by that page.
    CFluidPage* fluidPage = nullptr;
    // The cost sheet's selected pump, the one its graph window attached to the cost model.
    std::shared_ptr<tdr::pump_catalog::CPump> pump;
    // Handed between the pages of the total-head wizard.
    double flow = 0;
    double head = 0;
    // The criteria's NPSH available, edited by the fluid page.
    tdr::pump_catalog::calcs::NpshAvailable npsh;
};

// Outcomes a page sets.
constexpr std::int32_t OUTCOME_SEARCH = 1;
constexpr std::int32_t OUTCOME_NOTHING = 2;
constexpr std::int32_t OUTCOME_CURVES_ONLY = 7;
constexpr std::int32_t OUTCOME_FLUID_UNCHANGED = 8;
constexpr std::int32_t OUTCOME_REEVALUATE = 9;

// The Design Point Search sheet for the open catalog, modal over the owner: the air-operated
// design point page alone, or the design point page and the advanced criteria page. Returns the
// sheet's result, negative when it could not be made.
INT_PTR RunDesignPointSheet(HWND owner, SheetData& data);

// The Specify System Data sheet, with those of its pages that the program has; -1, and no sheet,
// when it has none of them.
INT_PTR RunSystemDataSheet(HWND owner, SheetData& data);

// The cost sheet of a selected pump, as its graph window opens it: the Energy Cost, Life Cycle
// Cost and Resistance Curves pages over the program's cost model.
INT_PTR RunCostSheet(HWND owner, SheetData& data);

INT_PTR CALLBACK DesignPointPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK AdvancedCriteriaPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);

// A button's 24 x 24 picture from the program's bitmaps; a missing button is skipped.
void SetButtonBitmap(HWND dialog, int button, int bitmap);
// The speed list's text for pumps without a synchronous speed.
std::string NoSpeedText();

// Shows the open catalog's name, maker and version, and its pump types and speeds, with those
// the criteria hold selected.
void FillCatalogBox(HWND page);
// Takes the static head field into the criteria: an empty field turns the automatic system
// curve off. Sets `changed` when that alters the criteria.
void ApplyStaticHead(HWND page, bool& changed);

#pragma once
// The Motor Size dialog of a graph window, the program's runner of modal dialogs, and the
// preview that the Open dialog of system-curve files shows.

#include <tdr/datatables/unitvalue.h>

#include <windows.h>

#include <memory>
#include <string>

class CMotorList;
class Motor;

namespace tdr {
namespace pump_catalog {
class CPump;
struct configured_pump;
namespace motors {
struct motor_selector_factory;
}
} // namespace pump_catalog
} // namespace tdr

// What the graph window hands to the Motor Size dialog and gets back from it.
struct MotorSizeState {
    // The pump the graph shows, and the catalog pump of the selected result.
    std::shared_ptr<tdr::pump_catalog::configured_pump> graph_pump;
    std::shared_ptr<tdr::pump_catalog::CPump> catalog_pump;
    // Filled on OK with a fixed selector of the chosen motor; the graph window empties it.
    std::shared_ptr<tdr::pump_catalog::motors::motor_selector_factory> chosen_motor;
};
MotorSizeState& motor_size_state();

// Runs a dialog of the program modally; one that cannot be created is reported with message
// 487. Returns the dialog's result.
INT_PTR ShowDialog(HWND owner, DLGPROC procedure, int template_number, LPARAM parameter);

INT_PTR CALLBACK MotorSizeDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Lists the motors of the pump's speed (all of them when every speed is wanted), each with its
// index in the list as item data, selects the current motor and, without one, scrolls to the
// first motor that covers the required power. Ratings are in hp when the power unit is hp (1),
// else in kW.
void FillMotorList(const CMotorList& motors, HWND list, int power_unit, const UnitValue<POWER>& required,
                   const Motor& current, unsigned speed, bool all_speeds);

// The hook of the Open dialog for system-curve files (child template 2300): the date and the
// notes of the selected ".src" file. The dialog's custom data names the command that opened it.
UINT_PTR CALLBACK SrcFilePreviewHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The date field of a system-curve file's first line: its fourth non-empty tab field.
std::string SrcFileDate(const std::string& first_line);

#pragma once
// The Manual Select dialog: the open catalog's pumps of the chosen types and speeds in a grid,
// from which the user adds pumps one by one to the selection list, each configured for the
// current criteria.

#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/calcs/design_point.h>
#include <tdr/pumpcatalog/pumps/catalog_flags.h>

#include <boost/optional.hpp>

#include <windows.h>

#include <memory>

class CMotorList;
namespace tdr {
namespace pump_catalog {
namespace motors {
class motor_list_selector_factory;
}
} // namespace pump_catalog
} // namespace tdr

INT_PTR CALLBACK ManualSelectDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Rebuilds the grid's rows from the open catalog and the criteria's types and speeds.
void FillManualSelectionGrid(HWND grid);

// The motor selector factory of a pump picked by hand. The unit system is 1 for US units, 2 for
// metric ones.
std::shared_ptr<tdr::pump_catalog::motors::motor_list_selector_factory>
make_manual_motor_selector(const CMotorList& motors, int sizing_method,
                           const boost::optional<tdr::pump_catalog::search::design_point>& design_point,
                           const UnitValue<HEAD>& static_head, int unit_system,
                           const tdr::pump_catalog::catalog::catalog_flags& settings);

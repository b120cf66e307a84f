#pragma once
// The calculations that read the user's criteria record: the operating point at its rated duty,
// the power its motor sizing method asks for, and whether a pump's selection window holds its
// further points. The calculations below take plain values; these unpack the record for them.

#include <tdr/pumpcatalog/calcs/motor_sizing.h>
#include <tdr/pumpcatalog/calcs/operating_point.h>
#include <tdr/pumpcatalog/calcs/selection_window_points.h>

#include <vector>

class CPumpSelection;

namespace tdr {
namespace pump_catalog {
namespace search {
class design_point_list;
}
namespace calcs {

// For the criteria's rated flow and head, static head, fluid and design-flow option.
boost::optional<curve_point> get_operating_point_for_selection(const CPump& pump,
                                                               const configured_hydraulics& hydraulics,
                                                               const performance_curve& curve,
                                                               const CPumpSelection& criteria,
                                                               const catalog::catalog_flags& catalog_flags);

// In the selection's power unit.
UnitValue<POWER> motor_sizing_power(const configured_hydraulics& hydraulics, const CPumpSelection& selection);

bool all_points_in_selection_window(const selection_window_test& window,
                                    const std::vector<resistance_curve_entry>& entries,
                                    const CPumpSelection& criteria);
// True when there is no secondary point (its flow is 0).
bool secondary_design_point_in_selection_window(const selection_window_test& window,
                                                const search::design_point_list& design_points);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

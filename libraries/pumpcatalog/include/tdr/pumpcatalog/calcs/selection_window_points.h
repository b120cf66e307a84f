#pragma once
// Whether a pump's selection window holds the further points the user asked about: the
// secondary design point and the operating points on the user's own system curves.

#include <tdr/pumpcatalog/calcs/resistance_curve_set.h>

#include <functional>
#include <vector>

class CFluid;
namespace tdr {
namespace pump_catalog {
namespace calcs {

// The warnings' one-point test bound to the configured pump whose window it checks:
// (flow in m³/s, head in m, near-miss flag, near-miss allowance) -> inside.
using selection_window_test = std::function<bool(double, double, bool, double)>;

// With the near-miss allowance off.
bool point_in_selection_window(const selection_window_test& window, double flow_m3s, double head_m);
// Stops at the first point outside; mass flows are turned into volume flows with the fluid.
bool operating_points_in_selection_window(const selection_window_test& window,
                                          const std::vector<resistance_curve_entry>& entries, const CFluid* fluid);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

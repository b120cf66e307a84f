/*
 * Tests flows and heads against a selection window, which is a callable working in m3/s and
 * metres. A list passes only if each of its entries does, so the first miss ends the test and an
 * empty list passes.
 */
#include <tdr/pumpcatalog/calcs/selection_window_points.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>

namespace tdr {
namespace pump_catalog {
namespace calcs {

namespace {

using datatables::unit_ids::cubic_metres_per_second;
using datatables::unit_ids::feet;
} // namespace

bool point_in_selection_window(const selection_window_test& window, double flow_m3s, double head_m)
{
    return window(flow_m3s, head_m, false, 0.0);
}

bool operating_points_in_selection_window(const selection_window_test& window,
                                          const std::vector<resistance_curve_entry>& entries, const CFluid* fluid)
{
    for (const auto& entry : entries) {
        const double flow = entry.flow.value_in_fluid(cubic_metres_per_second, fluid);
        // Read in feet, then converted, because the window takes heads in the base unit.
        const double head = units::ft.to_base(entry.head.value_in_fluid(feet, fluid));
        if (!point_in_selection_window(window, flow, head)) return false;
    }
    return true;
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

#include <tdr/pumpcatalog/calcs/selection_window_points.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/graphing/graph_objects.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <memory>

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

bool secondary_design_point_in_selection_window(const selection_window_test& window,
                                                const graphing::CDesignPoint& design_points)
{
    graphing::CDesignPoint::point secondary(0.0, 0.0);
    design_points.GetPointInDisplayUnits(1, secondary);
    if (secondary.first == 0.0) return true;
    return point_in_selection_window(window, units::gpm.to_base(secondary.first), units::ft.to_base(secondary.second));
}

bool operating_points_in_selection_window(const selection_window_test& window,
                                          const std::vector<resistance_curve_entry>& entries, const CFluid* fluid)
{
    for (const auto& entry : entries) {
        const double flow = entry.flow.value_in_fluid(cubic_metres_per_second, fluid);
        const double head = units::ft.to_base(entry.head.value_in_fluid(feet, fluid));
        if (!point_in_selection_window(window, flow, head)) return false;
    }
    return true;
}

bool all_points_in_selection_window(const selection_window_test& window,
                                    const std::vector<resistance_curve_entry>& entries,
                                    const CPumpSelection& criteria)
{
    if (!secondary_design_point_in_selection_window(window, criteria.get_design_points())) return false;
    const auto shared = criteria.get_fluid();
    const std::unique_ptr<CFluid> fluid(shared ? new CFluid(*shared) : nullptr);
    return operating_points_in_selection_window(window, entries, fluid.get());
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

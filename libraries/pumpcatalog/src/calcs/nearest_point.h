#pragma once
// The point of a curve nearest a place on the graph, each axis divided by its scale: points at
// no flow are passed over. One search for the curve's own points and for points a blend has
// converted once.

#include <cstddef>
#include <limits>
#include <utility>

namespace tdr {
namespace pump_catalog {
namespace calcs {

// `at(i)` gives point i as (US gpm, ft); -1 when no point has a flow.
template <class At>
int nearest_graph_point(std::size_t count, At at, double flow, double head, double flow_scale, double head_scale)
{
    int best = -1;
    double best_distance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < count; ++i) {
        const std::pair<double, double> p = at(i);
        if (!(p.first > 0.0)) continue;
        const double dq = (p.first - flow) / flow_scale;
        const double dh = (p.second - head) / head_scale;
        const double distance = dq * dq + dh * dh;
        if (distance < best_distance) {
            best_distance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

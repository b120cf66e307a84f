#pragma once
// Where an iso-efficiency line turns back between two neighbouring curves instead of meeting one.

#include <tdr/pumpcatalog/calcs/curve_point.h>
#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/iso/curveutilities.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace iso {

// The point at `level` on the straight segment from a to b. When a and b share one efficiency
// the segment has no point of its own at a level, and a's position is given.
iso_point interpolate_iso_point(const calcs::curve_point& a, const calcs::curve_point& b, double level,
                                std::int32_t kind, const std::string& label, std::int32_t curve_index);

// Crossing points between each pair of neighbouring curves at the levels strictly between the
// efficiencies of their reference points: the best-efficiency points (kind bep_falling, standing
// for both BEP kinds), the low-flow ends (low_flow_end) or the high-flow ends (high_flow_end).
// Empty for any other kind, or when a curve is not a diameter, label or speed curve.
std::vector<iso_point> generate_inflection_points(const std::vector<calcs::performance_curve>& curves,
                                                  std::vector<double> levels, std::int32_t kind);

} // namespace iso
} // namespace pump_catalog
} // namespace tdr

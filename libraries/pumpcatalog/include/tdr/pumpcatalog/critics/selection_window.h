#pragma once
// Whether a duty point lies inside a pump's selection window, with the near-miss margin on the
// head and, for some pumps, a lower buffer. Flows and heads are base quantities (m³/s, m); the
// region test itself runs on whole pixels of a frame in US gpm and feet.

#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/calcs/pump_hydraulics.h>
#include <tdr/pumpcatalog/calcs/selection_window_points.h>

#include <vector>

namespace tdr {
namespace pump_catalog {
namespace critics {

using window_points = std::vector<calcs::selection_window_point>;
using curve_list = std::vector<calcs::performance_curve>;

// No lower buffer and no low-NPSH stage.
bool design_point_in_selection_window(const window_points& window, const curve_list& curves, double flow,
                                      double head, double near_miss_percent);
// The region test, and then whether a curve covers the flow.
bool in_selection_window(const window_points& window, const curve_list& curves, double flow, double head,
                         bool lower_buffer, double near_miss_percent, double lower_buffer_percent,
                         bool low_npsh_stage);
// The region test alone.
bool selection_window_contains(const window_points& window, const curve_list& curves, double flow, double head,
                               bool lower_buffer, double near_miss_percent, double lower_buffer_percent,
                               bool low_npsh_stage);
// Pixels per unit of an axis whose largest value is v.
double window_pixel_scale(double v);

// The pump model's window test for these hydraulics: near-miss flag and allowance in percent.
calcs::selection_window_test selection_window_test_for(const calcs::pump_hydraulics& hydraulics);

} // namespace critics
} // namespace pump_catalog
} // namespace tdr

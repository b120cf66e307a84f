#pragma once
// The iso-efficiency lines of a pump as numbers: each line's value (an efficiency or, for an
// air-operated pump, an air consumption), whether it closes on itself, and its control points;
// made from the iso work, the stored iso curves or the head curves. The blend of configured
// curves reads them, and the pump graph draws them.

#include <tdr/pumpcatalog/calcs/curve_blending.h>
#include <tdr/pumpcatalog/calcs/pump_hydraulics.h>
#include <tdr/pumpcatalog/iso/curveutilities.h>
#include <tdr/pumpcatalog/iso/iso_work.h>
#include <tdr/tdrgraph/types.h>

#include <cstdint>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace graphing {

struct iso_line_data {
    double value = 0.0;
    // 1 is a closed loop.
    std::int32_t kind = 0;
    // In US gpm and feet; a loop repeats its last point before the first and its first two
    // after the last, so that the spline through them closes smoothly.
    std::vector<Point> control;
};

// With `convert` the points' flows and heads are SI and are taken into US gpm and feet. A loop
// of fewer than two points has no control points.
iso_line_data make_iso_line_data(double value, const std::vector<IsoPoint>& points, std::int32_t kind, bool convert);
// A line of the speed graph's assembly (SI points).
iso_line_data make_iso_line_data(const iso::iso_efficiency_line& line);
// The lines of a set of curves from their own efficiencies, at the levels their range gives.
std::vector<iso_line_data> curve_set_iso_efficiency_line_data(const std::vector<calcs::performance_curve>& curves);

// From the iso work when asked, else from the stored iso curves when there are any, else from
// the head curves. The lines are appended to `result`, which is returned.
std::vector<iso_line_data>& collect_iso_lines(std::vector<iso_line_data>& result,
                                              const calcs::pump_hydraulics& hydraulics, bool use_iso_work);
std::vector<iso_line_data>& collect_iso_lines_from_curves(std::vector<iso_line_data>& result,
                                                          const calcs::pump_hydraulics& hydraulics);

// The lines as the blend of configured curves reads them: the same splines the graph draws.
calcs::iso_line_list blend_iso_lines(const std::vector<iso_line_data>& lines);

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

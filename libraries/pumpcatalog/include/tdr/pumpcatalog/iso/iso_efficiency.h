#pragma once
// Which efficiencies get an iso-efficiency line on the pump graph, and where each head curve
// reaches them.

#include <tdr/pumpcatalog/calcs/performance_curve.h>

#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace iso {
struct iso_efficiency_line;
}
namespace calcs {

// (lowest, highest) of the efficiencies above 1e-5; a curve without one gives
// (largest double, smallest positive normal double).
std::pair<double, double> efficiency_range(const performance_curve& curve);

// Whole-numbered levels between the two, ascending.
std::vector<double> iso_efficiency_levels(double lowest, double highest);
std::vector<double> iso_efficiency_levels_for_curves(const std::vector<performance_curve>& curves);
// The levels of the curve's own range followed by its highest efficiency.
std::vector<double> iso_efficiency_levels_for_curve(const performance_curve& curve);

// One curve per input curve, in input order: a copy whose points are the crossings with the
// levels, in increasing flow, each with the level as its efficiency (and NPSHr when asked for
// and published).
std::vector<performance_curve> iso_efficiency_crossings(const std::vector<performance_curve>& curves,
                                                        const std::vector<double>& levels, bool skip_duplicates,
                                                        bool with_npshr);

// The iso-efficiency lines through the curves' crossings with the levels (every efficiency group
// when there are no levels). With `single_curve` each line's points run by increasing flow, unless
// a line is closed or turns between curves.
std::vector<iso::iso_efficiency_line> assemble_iso_efficiency_lines(const std::vector<performance_curve>& curves,
                                                                    const std::vector<double>& levels,
                                                                    bool single_curve);
std::vector<iso::iso_efficiency_line> iso_efficiency_lines_for_curves(const std::vector<performance_curve>& curves);
// At the levels of `curve` alone, its own highest efficiency included.
std::vector<iso::iso_efficiency_line> iso_efficiency_lines_for_curve(const std::vector<performance_curve>& curves,
                                                                     const performance_curve& curve);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

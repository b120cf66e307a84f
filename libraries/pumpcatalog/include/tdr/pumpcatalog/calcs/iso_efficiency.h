#pragma once
// Which efficiencies get an iso-efficiency line on the pump graph, and where each head curve
// reaches them.

#include <tdr/pumpcatalog/calcs/performance_curve.h>

#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {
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

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

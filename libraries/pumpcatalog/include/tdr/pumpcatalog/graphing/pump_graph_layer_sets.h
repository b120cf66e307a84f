#pragma once
// The drawables of the single-pump graph, added in the order in which they are painted over one
// another: the pump graph build calls this once its panes and axes stand.

#include <tdr/pumpcatalog/calcs/resistance_curve_set.h>

#include <string>
#include <vector>

class CGraphSpec;
class CPumpSelection;
class TDRGraph;

namespace tdr {
namespace pump_catalog {

class CPump;

namespace graphing {

// The operating points are those of the criteria's own system curves on this pump. The text
// returned is empty.
std::string add_single_pump_layers(TDRGraph& graph, const CPump& pump, const CPumpSelection& selection,
                                   const calcs::configured_hydraulics& hydraulics, const CGraphSpec& spec,
                                   const std::vector<calcs::resistance_curve_entry>& operating_points);

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

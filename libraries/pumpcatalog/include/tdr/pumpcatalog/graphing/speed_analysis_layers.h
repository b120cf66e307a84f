#pragma once
// The layers of the speed-analysis graph: one pump's head curves at several speeds, the speed
// curves through the operating points of the user's system curves when the search adjusts the
// speed, their NPSHr and power companions, efficiency curves or iso-efficiency lines, the system
// curves, the design points and the notes.

#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/calcs/resistance_curve_set.h>

#include <string>
#include <vector>

class CGraphSpec;
class CPumpSelection;
class TDRGraph;

namespace tdr {
namespace pump_catalog {

class CPump;
namespace calcs {
class configured_hydraulics;
}

namespace graphing {

struct pump_graph_layers;

// `speed_as_hz` goes to the speed bases of the curves added for the operating points; `force`
// adds them without a speed-adjusted search. Returns an empty text.
std::string add_speed_analysis_layers(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                      const calcs::configured_hydraulics& hydraulics, const CGraphSpec& spec,
                                      const std::vector<calcs::resistance_curve_entry>& records,
                                      std::vector<calcs::performance_curve> speed_curves, bool speed_as_hz,
                                      bool force);

// The configured curve (for a speed-adjusted search) and the curves at the speeds of the
// operating points within the pump's speed range, each with a speed basis. Works on a copy of
// the configuration's options.
std::vector<calcs::performance_curve> make_operating_point_speed_curves(
    const CPump& pump, const calcs::configured_hydraulics& hydraulics,
    const std::vector<calcs::resistance_curve_entry>& records, bool speed_as_hz, bool speed_adjusted);

void add_speed_efficiency_layers(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                 const pump_graph_layers& layers,
                                 const std::vector<calcs::performance_curve>& speed_curves);
void add_speed_iso_efficiency_lines(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                    const pump_graph_layers& layers,
                                    const std::vector<calcs::performance_curve>& speed_curves);

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

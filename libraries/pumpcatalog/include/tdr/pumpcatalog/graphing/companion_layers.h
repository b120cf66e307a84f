#pragma once
// The companions of a head curve on the other panes: its NPSHr, power and efficiency curves, or
// for a pump whose curves carry motor-slip data the slip-corrected power and efficiency pairs;
// and the dashes over the flows at which the pump needs more than its rated shaft power.

#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/graphing/pump_graph_layers.h>

#include <boost/optional.hpp>

#include <vector>

class CCurve;
class TDRGraph;

namespace tdr {
namespace pump_catalog {
namespace graphing {

using value_column = std::vector<double>;

// bold: the selected curve, drawn with the multiplied widths; top: the top curve of its family,
// or the caller wants companions for every curve.
void add_curve_companion_layers(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                const pump_graph_layers& layers, bool bold, bool top, bool selected,
                                const calcs::performance_curve& curve);

void add_npshr_curve(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                     const pump_graph_layers& layers, const value_column& flows, bool bold, bool slip_data,
                     bool npsh_columns, const calcs::performance_curve& curve);
void add_power_curve(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                     const pump_graph_layers& layers, const value_column& flows, const value_column& powers,
                     bool bold, bool input_mode, const calcs::performance_curve& curve);
void add_efficiency_curve(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                          const pump_graph_layers& layers, const value_column& flows,
                          const value_column& efficiencies, bool bold, bool input_mode,
                          const calcs::performance_curve& curve);
void add_slip_power_curves(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                           const pump_graph_layers& layers, const value_column& flows, bool bold,
                           const calcs::performance_curve& curve);
void add_slip_efficiency_curves(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                const pump_graph_layers& layers, const value_column& flows, bool bold,
                                const calcs::performance_curve& curve);

// The pump's rated shaft power (kW before hp) in the user's power unit; none without a unit set,
// a fluid or a rating.
boost::optional<double> rated_power_limit(const CPump& pump, const CPumpSelection& criteria);
// Dashes the line where the curve's power lies above the rated shaft power, when the graph asks.
void add_power_overload_dashes(const CPump& pump, const CPumpSelection& criteria, pump_graph_layers layers,
                               CCurve& line, const calcs::performance_curve& curve);

// The first point a companion draws: a curve that starts at zero flow is drawn without its
// shut-off point.
std::size_t companion_start_index(const value_column& flows);
// The points of a column pair from the start index on; false when the columns cannot give a line.
bool set_companion_points(CCurve& line, const value_column& flows, const value_column& values);

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

#pragma once
// The layers that finish a pump graph: the notes block that says how the curves shown differ
// from the catalog's, the leader lines from the duty point to the axes of every pane that shows
// a value there, and the duty-point marker.

#include <tdr/pumpcatalog/calcs/curve_point.h>
#include <tdr/pumpcatalog/graphing/pump_graph_layers.h>
#include <tdr/tdrgraph/types.h>

#include <boost/optional.hpp>

#include <string>
#include <vector>

class TDRGraph;

namespace tdr {
namespace pump_catalog {
namespace graphing {

// The notes' lines: the heading of corrected curves first, then the viscosity and power-addend
// notes, then the combination text of a multiple-pump graph.
std::vector<TextLine> make_graph_note_lines(const CPump& pump, const CPumpSelection& criteria,
                                            const calcs::configured_hydraulics& hydraulics,
                                            const pump_graph_layers& layers, const std::string& combination);
void add_graph_notes(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                     const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers,
                     const std::string& combination);
void add_duty_point_leader_lines(TDRGraph& graph, const CPumpSelection& criteria, const pump_graph_layers& layers);
void add_duty_point_marker(TDRGraph& graph, const CPumpSelection& criteria, const pump_graph_layers& layers);
void add_duty_point_marker_at(TDRGraph& graph, const CPumpSelection& criteria, const pump_graph_layers& layers,
                              const boost::optional<calcs::curve_point>& point);

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

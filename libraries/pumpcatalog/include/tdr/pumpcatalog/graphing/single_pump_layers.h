#pragma once
// The layers of a single-pump graph in their painting order, later layers over earlier ones, with
// the small layers that belong to no other set: iso-power and iso-efficiency lines, the selection
// window, the minimum-flow line, the preferred-operating-region lines and the design guides.

#include <tdr/pumpcatalog/graphing/system_curve_layers.h>

#include <string>

class TDRGraph;

namespace tdr {
namespace pump_catalog {
namespace graphing {

// Always returns an empty text.
std::string add_single_pump_layers(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                   const calcs::configured_hydraulics& hydraulics, const CGraphSpec& spec,
                                   const operating_point_records& records);

void add_iso_power_layer(TDRGraph& graph, const CPumpSelection& criteria, const pump_graph_layers& layers);
void add_iso_efficiency_layer(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                              const pump_graph_layers& layers);
void add_selection_window_layer(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers);
void add_minimum_flow_line(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                           const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers);
void add_poa_lines(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                   const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers);
void add_design_guides(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                       const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers);
// The selection's duty point as the leader lines and the marker show it.
boost::optional<calcs::curve_point> selection_duty_point(const CPump& pump, const CPumpSelection& criteria,
                                                         const calcs::configured_hydraulics& hydraulics);

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

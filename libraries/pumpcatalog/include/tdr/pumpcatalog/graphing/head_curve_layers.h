#pragma once
// The head curves of the single-pump graph: the selected curve of the configuration drawn bold,
// the pump's catalog curves thin, the twin-head curve of a circulator, and the selected curve
// once more for every further fluid the graph lists, each head curve with its companions.

#include <tdr/pumpcatalog/graphing/pump_graph_layers.h>
#include <tdr/tdrgraph/types.h>

#include <string>

class TDRGraph;

namespace tdr {
namespace pump_catalog {
namespace graphing {

void add_extra_fluid_curves(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                            const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers);
// The primary call draws the catalog curves too; a further fluid's call only its selected curve.
void add_selected_curve_layers(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                               const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers,
                               bool primary, COLORREF colour, bool skip_catalog, bool show_fluid_name,
                               const std::string& fluid_name);
void add_head_curve(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                    const calcs::configured_hydraulics& hydraulics, const calcs::performance_curve& curve,
                    const pump_graph_layers& layers, bool allow_bep, bool selected, bool with_companions,
                    bool first_catalog_curve, bool primary, COLORREF colour, bool show_fluid_name,
                    const std::string& fluid_name);
void add_catalog_curves(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                        const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers, bool primary,
                        COLORREF colour);
void add_fixed_speed_circulator_catalog_curves(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                               const calcs::configured_hydraulics& hydraulics,
                                               const pump_graph_layers& layers, bool primary, COLORREF colour);
void add_circulator_catalog_curves(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                   const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers,
                                   bool primary, COLORREF colour);
void add_twin_head_curve(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                         const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers);
// The distinct curve labels of a multi-stage configuration's stages in text order, each followed
// by " / ", less the last two characters; empty for other configurations.
std::string make_stage_label(const calcs::configured_hydraulics& hydraulics);

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

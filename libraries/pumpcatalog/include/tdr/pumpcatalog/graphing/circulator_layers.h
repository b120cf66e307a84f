#pragma once
// The control characteristic of a circulator on its head pane (constant or proportional
// pressure lines and the auxiliary lines, or the curves at 90 % to 50 % for a fixed-speed
// circulator), and its power pane with the power-limit line.

#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/graphing/graph_objects.h>
#include <tdr/pumpcatalog/graphing/pump_curves.h>

#include <memory>
#include <vector>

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

void add_circulator_lines(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                          const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers);

// Null when there is no line: the curve never reaches the head the line needs, or the design
// point cannot be met between the two shut-off heads (metres).
std::shared_ptr<CCirculatorLine> make_circulator_control_line(const CPumpSelection& criteria,
                                                              const calcs::performance_curve& curve, int mode,
                                                              double lower_head, double upper_head);
std::shared_ptr<CCirculatorLine> make_constant_pressure_line(const CPumpSelection& criteria,
                                                             const calcs::performance_curve& curve);
std::shared_ptr<CCirculatorLine> make_proportional_pressure_line(const CPumpSelection& criteria,
                                                                 const calcs::performance_curve& curve,
                                                                 double lower_head, double upper_head);
// A straight line from the first to the last point.
std::shared_ptr<CCirculatorLine> make_circulator_aux_line(const CPumpSelection& criteria,
                                                          const std::vector<calcs::curve_point>& points);

// Called with the curves at 90 % to 50 % of a fixed-speed circulator, none for the other modes.
void add_constant_power_lines(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                              const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers,
                              const std::vector<calcs::performance_curve>& percentage_curves);
void set_power_line_from_curve(CPowerLine& line, const calcs::performance_curve& curve, const CPump& pump,
                               const CPumpSelection& criteria, const pump_graph_layers& layers, unsigned width);
// Both ends at (0, 0) when the curve never reaches the limit (watts).
std::shared_ptr<CConstantPowerLine> make_power_limit_line(const CPumpSelection& criteria,
                                                          const calcs::performance_curve& curve, double power_limit);

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

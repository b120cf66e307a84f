#pragma once
// The layers of the multiple-pump graph: one combined head curve per number of identical pumps
// running together, their companions, the system curves and design points scaled to the
// combination, the duty points and the notes with the combination text.

#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/calcs/resistance_curve_set.h>

#include <memory>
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

// A point of a system curve as n pumps see it together.
struct combined_system_point {
    UnitValue<FLOW> flow;
    UnitValue<HEAD> head;
    UnitValue<HEAD> static_head;
    // Made from the criteria's rated point, not from one of the user's system curves.
    bool rated = false;
};

// Parallel: the flow times n; series: the head and the static head times n.
combined_system_point make_combined_system_point(const UnitValue<FLOW>& flow, const UnitValue<HEAD>& head,
                                                 const UnitValue<HEAD>& static_head, bool parallel, int n, bool rated);

// Curves in order one pump, two pumps, ...; `selected` counts from 1. Returns an empty text.
std::string add_multiple_pump_layers(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                     const calcs::configured_hydraulics& hydraulics, const CGraphSpec& spec,
                                     const std::vector<calcs::resistance_curve_entry>& records,
                                     const std::vector<std::shared_ptr<calcs::performance_curve>>& curves,
                                     int pump_count, int selected, bool parallel);

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

#pragma once
// The design points of a pump graph's head pane, with the labels that relate every further
// point to the first, the rated capacity.

#include <tdr/pumpcatalog/graphing/system_curve_layers.h>

#include <memory>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace graphing {

// The criteria's own points when they are valid, else the operating point the criteria specify
// on the configured curve; none without either.
std::shared_ptr<CDesignPoint> make_design_point_set(const CPumpSelection& criteria,
                                                    const calcs::configured_hydraulics& hydraulics);
// Parallel: every flow times n; series: every head times n.
void scale_design_points_for_pumps(CDesignPoint& points, bool parallel, int n);

// The texts of point i against point 0: "Rated Capacity" alone for the first point; for a
// further one its percentage line and its flow line, and apart from them its head line. A first
// point without flow or head gives a further point no texts at all.
struct rated_capacity_texts {
    std::vector<std::string> lines;
    std::string head_line;
};
rated_capacity_texts make_rated_capacity_texts(const CDesignPoint::point& rated, const CDesignPoint::point& point,
                                               bool first, const std::string& flow_unit,
                                               const std::string& head_unit);

void add_rated_capacity_labels(TDRGraph& graph, const CPumpSelection& criteria, const pump_graph_layers& layers,
                               const operating_point_records& records, const CDesignPoint& points);
void add_design_point_layer(TDRGraph& graph, const CPumpSelection& criteria,
                            const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers,
                            operating_point_records records);

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

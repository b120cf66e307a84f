/*
 * Builds the graph of several pumps working together: one numbered head curve for each entry in
 * the curves, then duty point markers, leader lines, system curves, design points and notes. A
 * single pump_graph_layers record carries the settings and the duty point from step to step, so
 * the operating points must be found before the leader lines are drawn. The operating points use
 * flows and heads scaled to the whole group, while the system curve and design point helpers get
 * the records unscaled, along with the record that holds the pump count and the arrangement.
 */
#include <tdr/pumpcatalog/graphing/multiple_pump_layers.h>

#include "layer_common.h"

#include <tdr/pumpcatalog/calcs/operating_point.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/companion_layers.h>
#include <tdr/pumpcatalog/graphing/curve_drawables.h>
#include <tdr/pumpcatalog/graphing/design_point_layers.h>
#include <tdr/pumpcatalog/graphing/graph_notes_layers.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphing/pump_graph_layers.h>
#include <tdr/pumpcatalog/graphing/system_curve_layers.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pumps/catalog_flags.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/utility/language_source.h>

namespace tdr {
namespace pump_catalog {
namespace graphing {

namespace {

constexpr int parallel_text = 549;
constexpr int series_text = 552;

// The number of curves and whether they combine in parallel: the second curve keeps the first's
// head at its second point.
std::string combination_text(const CPumpSelection& criteria,
                             const std::vector<std::shared_ptr<calcs::performance_curve>>& curves)
{
    if (curves.size() <= 1 || !curves[0] || !curves[1]) return std::string();
    const auto& one = *curves[0];
    const auto& two = *curves[1];
    // Parallel pumps share the head and add flow, so equal heads mean parallel. If the first curve
    // reads 100, 90 and the second 100, 90 the result is parallel; with 200, 180 it is series. The
    // comparison is exact, so a head that differs by rounding alone reads as series. Curves of a
    // single point are compared at that point.
    const std::size_t i = one.size() > 1 && two.size() > 1 ? 1 : 0;
    const bool parallel = one.size() > i && two.size() > i && one.get_pt(i).head() == two.get_pt(i).head();
    const int number = parallel ? parallel_text : series_text;
    const CLanguage* language = criteria.get_language();
    return std::to_string(curves.size()) + " " +
           (language != nullptr ? utility::language_text(*language, number) : utility::load_language_text(number));
}

} // namespace

// Pumps in parallel add their flows at one head; pumps in series add their heads, static head
// included, at one flow. For n = 3, flow 100, head 50 and static head 10, parallel gives 300, 50,
// 10 and series gives 100, 150, 30.
combined_system_point make_combined_system_point(const UnitValue<FLOW>& flow, const UnitValue<HEAD>& head,
                                                 const UnitValue<HEAD>& static_head, bool parallel, int n, bool rated)
{
    combined_system_point p{flow, head, static_head, rated};
    if (parallel) {
        p.flow.set_value(flow.value() * n);
    } else {
        p.head.set_value(head.value() * n);
        p.static_head.set_value(static_head.value() * n);
    }
    return p;
}

// The selected argument is a curve number counted from 1, and pump_count is the factor for the
// system points, independent of how many curves are passed. The returned string is always empty.
std::string add_multiple_pump_layers(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                     const calcs::configured_hydraulics& hydraulics, const CGraphSpec& spec,
                                     const std::vector<calcs::resistance_curve_entry>& records,
                                     const std::vector<std::shared_ptr<calcs::performance_curve>>& curves,
                                     int pump_count, int selected, bool parallel)
{
    pump_graph_layers layers = make_pump_graph_layers(pump, criteria, hydraulics, spec);
    layers.parallel = parallel;
    layers.pump_count = pump_count;
    const auto& flags = pump.get_pump_flags();

    for (std::size_t i = 0; i < curves.size(); ++i) {
        // A curve without a line to draw has no layers.
        if (!curves[i] || curves[i]->size() < 2) continue;
        pump_curve_labels labels;
        // The number follows the position in the vector, so a skipped curve leaves a gap and the
        // numbers still match the selected argument.
        labels.number = static_cast<int>(i + 1);
        // Parallel curves start from the same head at zero flow, where their numbers would
        // overlap; they lie apart at the far end.
        labels.number_at_end = parallel;
        const auto drawable = make_curve_drawable(*curves[i], criteria.get_units().get(), criteria.get_fluid().get(),
                                                  spec, flags.keep_close_points, flags.dont_draw_to_shutoff, labels);
        drawable->SetLineWidth(static_cast<int>(spec.GetCatalogCurveWidth(true)));
        graph.AddDrawable(drawable);
        add_curve_companion_layers(graph, pump, criteria, layers, false, true, false, *curves[i]);
    }

    std::vector<combined_system_point> system_points{
        make_combined_system_point(criteria.get_rated_flow(), criteria.get_rated_head(), criteria.get_static_head(),
                                   parallel, pump_count, true)};
    for (const auto& r : records)
        system_points.push_back(make_combined_system_point(r.flow, r.head, r.static_head, parallel, pump_count, false));

    // Operating points are worked out only when leader lines or markers will show them.
    if (layers.show_leader_lines || layers.show_duty_point_marker) {
        const auto catalog_flags = catalog::apply_calc_duty_point_flag(catalog::catalog_flags(), criteria.get_rating_options());
        for (std::size_t i = 0; i < curves.size(); ++i) {
            if (!curves[i] || curves[i]->size() < 2) continue;
            for (const auto& s : system_points) {
                const auto point = calcs::get_operating_point(pump, hydraulics, *curves[i], criteria.get_fluid(),
                                                              criteria.get_rating_options(), s.static_head, s.flow,
                                                              s.head, catalog_flags);
                if (!point) continue;
                // Leader lines belong to one point only: the rated point on the selected curve.
                // Markers go on every curve for every system point that has a solution.
                if (s.rated && layers.show_leader_lines && static_cast<int>(i + 1) == selected)
                    layers.duty_point = point;
                if (layers.show_duty_point_marker) add_duty_point_marker_at(graph, criteria, layers, point);
            }
        }
    }
    if (layers.show_leader_lines && layers.duty_point) add_duty_point_leader_lines(graph, criteria, layers);

    const std::string combination = combination_text(criteria, curves);
    const auto& options = spec.graphspec_mgraph;
    if (options.SRC > 0) add_system_curve_layers(graph, criteria, hydraulics, layers, records);
    if (spec.graphspec_graph.auto_src && pump.circulator_mode == CPump::no_circulator)
        add_design_system_curve(graph, criteria, hydraulics, layers);
    if (options.DP != 0) add_design_point_layer(graph, criteria, hydraulics, layers, records);
    add_graph_notes(graph, pump, criteria, hydraulics, layers, combination);
    return std::string();
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

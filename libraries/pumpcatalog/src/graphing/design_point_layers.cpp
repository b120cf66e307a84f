#include <tdr/pumpcatalog/graphing/design_point_layers.h>

#include "layer_common.h"

#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphing/overlays.h>
#include <tdr/tdrgraph/graph.h>

#include <cmath>

namespace tdr {
namespace pump_catalog {
namespace graphing {

using datatables::unit_ids::cubic_metres_per_second;
using datatables::unit_ids::metres;

namespace {

std::string rounded(double value) { return std::to_string(std::lround(value)); }

// The configured curve's head at a flow in the user's flow unit, in the user's head unit.
boost::optional<double> user_head_at(const CPumpSelection& criteria, const calcs::performance_curve& curve,
                                     double user_flow)
{
    const double si = layer_common::from_user(criteria, FLOW, user_flow, cubic_metres_per_second);
    const auto head = curve.head_at_flow(flow_quantity::from_value(si), false, false);
    if (!head) return boost::none;
    return layer_common::to_user(criteria, HEAD, head->value(), metres);
}

} // namespace

std::shared_ptr<CDesignPoint> make_design_point_set(const CPumpSelection& criteria,
                                                    const calcs::configured_hydraulics& hydraulics)
{
    if (criteria.get_design_points().HasValidPoints()) {
        auto points = std::make_shared<CDesignPoint>(criteria.get_design_points());
        points->SetUnits(criteria.get_units().get(), criteria.get_fluid().get(), criteria.get_language());
        return points;
    }
    const auto operating = criteria.find_operating_point(hydraulics.curve);
    if (!operating) return nullptr;
    auto points = std::make_shared<CDesignPoint>();
    points->SetUnits(criteria.get_units().get(), criteria.get_fluid().get(), criteria.get_language());
    points->AddPointValues(operating->flow, operating->head);
    return points;
}

void scale_design_points_for_pumps(CDesignPoint& points, bool parallel, int n)
{
    std::vector<CDesignPoint::point> scaled = points.GetPointList();
    points.Clear();
    for (auto& p : scaled) {
        if (parallel)
            p.first *= n;
        else
            p.second *= n;
        points.AddPoint(p.first, p.second);
    }
}

rated_capacity_texts make_rated_capacity_texts(const CDesignPoint::point& rated, const CDesignPoint::point& point,
                                               bool first, const std::string& flow_unit,
                                               const std::string& head_unit)
{
    rated_capacity_texts texts;
    if (first) {
        texts.lines.push_back("Rated Capacity");
        return texts;
    }
    // Percentages of a rated point without flow or head mean nothing.
    if (rated.first == 0.0 || rated.second == 0.0) return texts;
    const std::string p = rounded(point.first / rated.first * 100.0);
    const std::string r = rounded(point.second / rated.second * 100.0);
    texts.lines.push_back(p + "% of Rated Capacity");
    texts.lines.push_back("Q" + p + "% = " + rounded(point.first) + flow_unit);
    texts.head_line = "H" + r + "% = " + rounded(point.second) + head_unit;
    return texts;
}

void add_rated_capacity_labels(TDRGraph& graph, const CPumpSelection& criteria, const pump_graph_layers& layers,
                               const operating_point_records& /*records*/, const CDesignPoint& points)
{
    const CGraphSpec& spec = layers.spec;
    const auto all = points.GetPointList();
    if (all.empty()) return;
    const std::string flow_unit = layer_common::unit_label(criteria, FLOW);
    const std::string head_unit = layer_common::unit_label(criteria, HEAD);
    const double font_size = spec.curve_label_font_size;
    auto text_line = [&](const std::string& text) {
        return TextLine{text, font_size, spec.curve_label_font_weight, spec.GetColor(20)};
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
        const rated_capacity_texts texts = make_rated_capacity_texts(all[0], all[i], i == 0, flow_unit, head_unit);
        if (texts.lines.empty()) continue;
        const bool head_line = spec.show_operating_point_head_label && i >= 1;
        if (spec.show_vertical_flow_lines && spec.show_vertical_flow_line_arrow_labels) {
            std::vector<TextLine> lines;
            for (const auto& t : texts.lines) lines.push_back(text_line(t));
            if (head_line) lines.push_back(text_line(texts.head_line));
            auto label = std::make_shared<CFlowLineArrowLabel>();
            label->SetTextLines(lines);
            label->SetUnits(criteria.get_units().get(), criteria.get_fluid().get(), criteria.get_language());
            label->ApplySpec(spec);
            layer_common::name_flow_and(*label, criteria, HEAD);
            label->SetPoint(all[i].first, all[i].second);
            // Without a head line the label stands above the plot.
            if (!head_line) label->SetTailOffset(static_cast<int>(-100.0 * spec.GetDpi() / 96.0));
            label->SetPenWidth(static_cast<int>(spec.GetCatalogCurveWidth(true)));
            label->SetColor(spec.GetColor(20));
            label->SetFillColor(spec.background_color);
            label->SetLength(spec.GetDoubleKneeSize());
            label->SetWidthRatio(0.25);
            label->SetGap(std::max(10, static_cast<int>(10.0 * spec.GetDpi() / 96.0)));
            graph.AddDrawable(label);
        } else if (head_line) {
            auto overlay = std::make_shared<CHeadAndFlowOverlay>();
            overlay->SetUnits(criteria.get_units().get(), criteria.get_fluid().get(), criteria.get_language());
            overlay->ApplySpec(spec);
            layer_common::name_flow_and(*overlay, criteria, HEAD);
            overlay->SetFillColor(spec.background_color);
            overlay->SetLines({text_line(texts.head_line)});
            overlay->SetAnchor(all[i].first, all[i].second);
            overlay->SetOffsetX(static_cast<int>(std::lround(font_size / 2)));
            overlay->SetOffsetY(static_cast<int>(std::lround(font_size / 4)));
            graph.AddDrawable(overlay);
        }
    }
}

void add_design_point_layer(TDRGraph& graph, const CPumpSelection& criteria,
                            const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers,
                            operating_point_records records)
{
    const auto points = make_design_point_set(criteria, hydraulics);
    if (!points) return;
    if (layers.show_secondary_op_points)
        for (const auto& record : records)
            points->AddPoint(layer_common::to_user(criteria, record.flow), layer_common::to_user(criteria, record.head));
    if (layers.pump_count > 1) scale_design_points_for_pumps(*points, layers.parallel, layers.pump_count);

    const CGraphSpec& spec = layers.spec;
    points->ApplySpec(spec);
    layer_common::name_flow_and(*points, criteria, HEAD);
    points->SetLineWidth(spec.GetDesignPointWidth());
    points->SetKneeSize(spec.GetKneeSize());
    points->SetColor(spec.GetColor(0));
    points->SetAcceptanceGrade(spec.acceptance_grade);
    points->SetShowFlowLines(spec.show_vertical_flow_lines);

    if (spec.show_vertical_flow_lines && points->GetPointCount() > 0) {
        const auto first = user_head_at(criteria, hydraulics.curve, points->GetPointList().front().first);
        if (first) {
            points->SetFlowLineTop(0, *first);
            for (std::size_t k = 0; k < records.size(); ++k) {
                const auto head = user_head_at(criteria, hydraulics.curve, layer_common::to_user(criteria, records[k].flow));
                if (head) points->SetFlowLineTop(static_cast<int>(k + 1), *head);
            }
        }
    }
    graph.AddDrawable(points);
    add_rated_capacity_labels(graph, criteria, layers, records, *points);
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

/*
 * Draws a range chart: the flow and head region that each pump of a catalog covers, one polygon
 * per pump. make_range_chart filters the pumps, configures each for the selection and turns its
 * selection window into a CFamilyPolygon, which holds vertices in the user's units and curves in
 * US units. When the graph paints, DrawBackground cuts away the part of the window above the
 * pump's curve. The chart owns the polygons and its graph refers to them, so the two must stay
 * together; render_graph_bitmap keeps them only for one paint.
 */
#include <tdr/pumpcatalog/rendering/range_chart.h>

#include "off_screen.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/calcs/selection_window_drawing.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/rendering/curve_type_rendering.h>
#include <tdr/pumpcatalog/rendering/pump_graph.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/tdrgraph/axes.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/utility/language_source.h>
#include <tdr/utility/logging.h>

#include <windows.h>

#include <algorithm>
#include <cmath>

using tdr::pump_catalog::calcs::performance_curve;
namespace calcs = tdr::pump_catalog::calcs;
namespace unit_ids = tdr::datatables::unit_ids;

// What a polygon keeps beside its vertices. The window points and curves stay in US gpm and feet,
// whereas the vertices are already in the user's units, so drawing needs a different conversion
// for each.
struct CFamilyPolygon::family_poly_impl {
    std::vector<performance_curve> curves;
    int minimum_stages = 1;
    int maximum_stages = 1;
    bool staging_precalculated = false;
    std::vector<window_point> window_points;
};

CFamilyPolygon::CFamilyPolygon() : family_(std::make_shared<family_poly_impl>()) {}

CFamilyPolygon::~CFamilyPolygon() = default;

void CFamilyPolygon::SetWindowPoints(const std::vector<window_point>& points) { family_->window_points = points; }

const std::vector<CFamilyPolygon::window_point>& CFamilyPolygon::GetWindowPoints() const
{
    return family_->window_points;
}

int CFamilyPolygon::GetMaximumStages() const { return family_->maximum_stages; }

bool CFamilyPolygon::IsStagingPrecalculated() const { return family_->staging_precalculated; }

// Converts the window to the user's units at once, so SetUnits has to be called first; without
// units the numbers are taken as they are. A later change of units would not reach the vertices.
void CFamilyPolygon::SetFamilyData(const std::vector<window_point>& points, bool staging_precalculated,
                                   int minimum_stages, int maximum_stages,
                                   const std::vector<performance_curve>& curves)
{
    const Units* units = GetUnits();
    auto to_user = [&](const window_point& p) {
        if (units == nullptr) return Point{p.first, p.second};
        return Point{units->ConvertToUser(FLOW, p.first, unit_ids::us_gpm, GetFluid()),
                     units->ConvertToUser(HEAD, p.second, unit_ids::feet, GetFluid())};
    };
    std::vector<Point> vertices;
    // The points do not arrive in outline order; this order walks round the window. Five points
    // give 0, 1, 4, 3, 2 and four give 0, 1, 3, 2.
    for (std::size_t i : {0u, 1u, 4u, 3u, 2u}) {
        if (i >= points.size()) continue;
        // A fifth point with zero head counts as absent; kept, it would pull the outline down to
        // the flow axis.
        if (i == 4 && points[i].second == 0.0) continue;
        vertices.push_back(to_user(points[i]));
    }

    // Curves of one stage: the window's top edge stands for the most stages the pump offers.
    if (!staging_precalculated && minimum_stages != maximum_stages && maximum_stages > 1 && !vertices.empty()) {
        // Finds the leftmost and rightmost vertices, which bound the top edge. The strict
        // comparisons keep the first of equal ones.
        std::size_t s = 0, l = 0;
        for (std::size_t i = 1; i < vertices.size(); ++i) {
            if (vertices[i].x < vertices[s].x) s = i;
            if (vertices[i].x > vertices[l].x) l = i;
        }
        // Heads add up over stages while the flow stays the same, so only y is multiplied.
        auto raised = [&](const Point& p) { return Point{p.x, p.y * maximum_stages}; };
        std::vector<Point> stretched;
        std::size_t walk = s;
        // With the leftmost vertex after the rightmost, the top edge runs over the end of the
        // list. For s = 3 and l = 1 of four vertices, 3, 0 and 1 are raised, then 1, 2 and 3
        // follow at their own height.
        if (s > l) {
            for (std::size_t i = s; i < vertices.size(); ++i) stretched.push_back(raised(vertices[i]));
            walk = 0;
        }
        for (std::size_t i = walk; i <= l; ++i) stretched.push_back(raised(vertices[i]));
        // Starts at the rightmost vertex again, so it appears raised and unraised and makes a
        // vertical right edge. With three stages (10, 50), (100, 40), (90, 20), (20, 25) becomes
        // (10, 150), (100, 120), (100, 40), (90, 20), (20, 25).
        for (std::size_t i = l; i < vertices.size(); ++i) stretched.push_back(vertices[i]);
        vertices = std::move(stretched);
    }

    SetVertices(vertices.data(), static_cast<int>(vertices.size()));
    family_->curves = curves;
    family_->minimum_stages = minimum_stages;
    family_->maximum_stages = maximum_stages;
    family_->staging_precalculated = staging_precalculated;
}

// Nothing to add here: DrawBackground both fills and frames the region.
void CFamilyPolygon::Draw(CAxes&) {}

// Works in device coordinates on every paint, so the region follows the current scale of the pane.
// The result is the window less what lies above the curve.
void CFamilyPolygon::DrawBackground(CAxes& pane)
{
    SetOutlineColor(0);
    const calcs::point_converter device = [&](const Point& p) { return pane.DataToDevice(p.x, p.y); };
    const calcs::shared_region window = calcs::polygon_region(GetVertices(), device);

    // Precalculated staging means the curves are used as they stand; otherwise the first is taken
    // to the maximum number of stages.
    const unsigned stages = family_->staging_precalculated ? 1u : static_cast<unsigned>(family_->maximum_stages);
    // A copy, because apply_stages changes the curve in place: on the stored curves, each further
    // paint would apply the stages again.
    std::vector<performance_curve> curves = family_->curves;
    if (!curves.empty() && stages > 1) curves.front().apply_stages(stages);
    const Units* units = GetUnits();
    const CFluid* fluid = GetFluid();
    // Curves and window points are in US units, so they pass through the user's units on the way
    // to the device; the vertices above need only the last step.
    const calcs::point_converter from_us = [&](const Point& p) {
        if (units == nullptr) return pane.DataToDevice(p.x, p.y);
        return pane.DataToDevice(units->ConvertToUser(FLOW, p.x, unit_ids::us_gpm, fluid),
                                 units->ConvertToUser(HEAD, p.y, unit_ids::feet, fluid));
    };
    // Left in US units like the curves, so that from_us serves both.
    std::vector<Point> corners;
    for (const auto& p : family_->window_points) corners.push_back(Point{p.first, p.second});
    const calcs::shared_region above = calcs::envelope_cutout_region(curves, from_us, corners);

    // Cut before filling and framing, so that the grey outline follows the curve and not the uncut
    // window.
    const calcs::shared_region region = calcs::subtract_region(window, above);
    pane.FillRegion(region.get(), GetColor(), 0, 0);
    pane.FrameRegion(region.get(), 1, 1, RGB(128, 128, 128), 0, 0);
}

namespace tdr {
namespace pump_catalog {
namespace rendering {

namespace {

// Flow in US gpm and head in feet, the units that SetFamilyData and DrawBackground convert from.
std::vector<CFamilyPolygon::window_point> us_window(const std::vector<calcs::selection_window_point>& points)
{
    std::vector<CFamilyPolygon::window_point> us;
    for (const auto& p : points) us.push_back(p.to_us_values());
    return us;
}

bool passes_filters(const CPump& pump, const std::string& type, int speed, bool viscous)
{
    if (pump.props.mfg_type != type) return false;
    // Speed 0 accepts any speed. Otherwise the test speed is rounded to whole rpm before
    // comparing, so 1749.6 matches 1750; a pump without a test speed gets 0 and is left out.
    if (speed != 0) {
        const auto nominal = pump.get_curves().test_speed();
        const long rpm = nominal ? std::lround(speed_in_rpm(*nominal)) : 0;
        if (rpm <= 0 || rpm != speed) return false;
    }
    // The extra check of the curve data applies only when the fluid calls for a viscosity
    // correction.
    return !viscous || search::pump_curve_data_filter(pump);
}

bool first_curve_air_pressure(const CPump& pump)
{
    const auto hydraulics = pump.get_hydraulics();
    // A pump without curves counts as true, so that it has no say in the all_of of
    // make_range_chart. This differs from air_operated in the pump graph, which answers false.
    if (hydraulics.Curves.empty()) return true;
    const auto basis = hydraulics.Curves.front().get_basis();
    return basis && basis->is_air_pressure();
}

std::string no_pump_text(const CPumpSelection& selection)
{
    const CLanguage* language = selection.get_language();
    return language != nullptr ? utility::language_text(*language, 492) : utility::load_language_text(492);
}

// The pump configured with the criteria's corrections, fluid and unit system at its first
// curve; none when it has no curve or cannot be configured.
boost::optional<calcs::configured_hydraulics> configure_for_chart(const CPump& pump,
                                                                  const CPumpSelection& selection)
{
    const auto base = pump.get_hydraulics();
    if (base.Curves.empty() || !base.Curves.front().get_basis()) return boost::none;
    configuration::options o;
    o.corrections = selection.get_corrections();
    o.fluid = selection.get_fluid();
    const auto units = selection.get_units();
    // No unit set counts as US, in line with the US labels the chart falls back to.
    o.trim_in_inches = !units || units->IsUS();
    o.curve.reset(base.Curves.front().get_basis()->clone());
    try {
        const auto options = pump.make_options(o);
        return pump.configure(*options);
    } catch (const std::exception& e) {
        // The failure is logged and ends here, so one pump that cannot be configured is missing
        // from the chart while the others are still drawn.
        utility::log_error(std::string("Range chart: ") + pump.props.size + ": " + e.what(), __FILE__, __LINE__);
        return boost::none;
    }
}

} // namespace

// The axes and polygons get plain pointers to the selection's units and fluid, so these must
// outlive the chart. A chart without polygons is a valid result, which the caller has to test for.
std::unique_ptr<range_chart> make_range_chart(const std::string& pump_type, int speed,
                                              const std::string& highlighted_pump, const CPumpSelection& selection,
                                              const CPumpCatalog& catalog, unsigned dpi)
{
    auto chart = std::make_unique<range_chart>();
    TDRGraph& graph = chart->graph;
    CGraphSpec spec(dpi);
    spec.old_settings = kGraphScaleDivisor | kGraphAntiAlias;
    graph.SetDisplaySettings(spec);

    const auto fluid = selection.get_fluid();
    const bool viscous = fluid && calcs::viscosity_correction_required(fluid->GetViscosity(), false);
    std::vector<std::shared_ptr<CPump>> kept;
    for (const auto& pump : catalog.pumps)
        if (pump && pump->has_curve_container() && passes_filters(*pump, pump_type, speed, viscous))
            kept.push_back(pump);

    // Set before the captions are made, since they read it from the spec. One pump whose first
    // curve is not on air pressure is enough to make it false. With no pump kept it is true, but
    // then there is no polygon either.
    spec.show_head_as_discharge_pressure =
        std::all_of(kept.begin(), kept.end(), [](const auto& pump) { return first_curve_air_pressure(*pump); });

    static const Units us_units(US_UNITS);
    const auto unit_set = selection.get_units();
    const Units& units = unit_set ? *unit_set : us_units;
    const std::string flow_label = units.GetUserUnitLabel(FLOW);
    const std::string head_label = units.GetUserUnitLabel(HEAD);
    graph.AddAxis(std::make_unique<DefinedAxis>(pump_graph_axis::flow, flow_axis_caption(spec, selection.get_language()),
                                                flow_label, true, 1, unit_set.get(), fluid.get(), FLOW));
    graph.AddAxis(std::make_unique<DefinedAxis>(pump_graph_axis::head, head_axis_caption(spec, selection.get_language()),
                                                head_label, true, 1, unit_set.get(), fluid.get(), HEAD));
    graph.AddAxes(std::make_unique<CAxes>(pump_graph_axis::flow, pump_graph_axis::head, flow_label, head_label, 10, 1,
                                          0.0, pump_graph_axis::overlay_efficiency));

    std::vector<std::unique_ptr<CFamilyPolygon>> others, highlighted;
    for (const auto& pump : kept) {
        const auto configured = configure_for_chart(*pump, selection);
        // The size test has to come before get_pt(1), which needs that point to exist. A zero head
        // there also leaves the pump out.
        if (!configured || configured->curve.size() < 2 || configured->curve.get_pt(1).head().value() == 0.0) continue;
        const bool is_highlighted = pump->props.size == highlighted_pump;
        auto polygon = std::make_unique<CFamilyPolygon>();
        polygon->SetColor(spec.GetColor(is_highlighted ? 23 : 1));
        // Taken from the pump as catalogued, whereas the outline set below comes from the
        // configured pump.
        polygon->SetWindowPoints(us_window(pump->get_hydraulics().SelCurve));
        polygon->ApplySpec(spec);
        // Has to come before SetFamilyData, which converts the window with these units.
        polygon->SetUnits(unit_set.get(), fluid.get(), selection.get_language());
        polygon->SetFamilyData(us_window(configured->hydraulics.SelCurve), pump->is_staging_precalculated(),
                               static_cast<int>(pump->get_min_stages()), static_cast<int>(pump->get_max_stages()),
                               configured->hydraulics.Curves);
        polygon->SetXUnit(flow_label);
        polygon->SetYUnit(head_label);
        (is_highlighted ? highlighted : others).push_back(std::move(polygon));
    }

    // Small regions and the highlighted pump lie on top.
    std::stable_sort(others.begin(), others.end(), [](const auto& a, const auto& b) { return a->HasLargerArea(*b); });
    for (auto& polygon : others) chart->polygons.push_back(std::move(polygon));
    for (auto& polygon : highlighted) chart->polygons.push_back(std::move(polygon));
    // Attached only when the list is in its final order, because that order decides what lies on
    // top. The graph gets bare pointers; ownership stays with the chart.
    for (const auto& polygon : chart->polygons) graph.AttachDrawable(polygon.get());
    return chart;
}

void render_graph_bitmap(const std::string& pump_type, int speed, const std::string& highlighted_pump, HDC dc,
                         const PixelRect& rect, const CPumpSelection& selection, const CPumpCatalog& catalog,
                         unsigned dpi)
{
    const auto chart = make_range_chart(pump_type, speed, highlighted_pump, selection, catalog, dpi);
    if (chart->polygons.empty()) {
        const std::string text = no_pump_text(selection);
        // The offset of the rectangle is added because it can lie anywhere on the target: left 100
        // and right 500 put the text at x = 300. The text goes straight to the target, without the
        // white bitmap.
        TextOutA(dc, rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2, text.c_str(),
                 static_cast<int>(text.size()));
        return;
    }
    paint_off_screen(dc, rect, [&](HDC memory, const PixelRect& area) {
        // Uses the area passed in, which starts at (0, 0) in the memory context; rect would shift
        // the chart within the bitmap.
        chart->graph.SetRect(area);
        chart->graph.Paint(memory, ModifierKeys());
    });
}

void render_range_chart_item(const std::string& pump_type, HDC dc, const PixelRect& rect,
                             const CPumpSelection& selection, const CPumpCatalog& catalog, unsigned dpi)
{
    // Speed 0 makes passes_filters accept pumps of any speed.
    render_graph_bitmap(pump_type, 0, std::string(), dc, rect, selection, catalog, dpi);
}

} // namespace rendering
} // namespace pump_catalog
} // namespace tdr

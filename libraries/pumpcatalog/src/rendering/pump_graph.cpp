/*
 * Builds the graph of one pump for a selection and paints it into a device context.
 * build_pump_graph first writes the settings that depend on the pump into the caller's spec, then
 * adds panes, axes and one set of curve layers to a new graph, regenerates it and paints it
 * directly or off screen. Panes refer to their axes by name, so make_pump_graph_panes and
 * make_pump_graph_axes must use the same pump_graph_axis constants. The axes point at the
 * selection's units and fluid, which therefore have to live as long as the returned graph converts
 * values.
 */
#include <tdr/pumpcatalog/rendering/pump_graph.h>

#include "off_screen.h"

#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphing/multiple_pump_layers.h>
#include <tdr/pumpcatalog/graphing/single_pump_layers.h>
#include <tdr/pumpcatalog/graphing/speed_analysis_layers.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/rendering/analysis_view.h>
#include <tdr/pumpcatalog/rendering/curve_type_rendering.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/tdrgraph/axes.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/utility/logging.h>


namespace unit_ids = tdr::datatables::unit_ids;

DefinedAxis::DefinedAxis(const std::string& name, const std::string& caption, const std::string& unit_label,
                         bool near_side, int caption_style, const Units* units, const CFluid* fluid, int unit_type)
    : CAxis(name, unit_label, near_side, caption_style, caption), units_(units), fluid_(fluid), unit_type_(unit_type)
{
}

DefinedAxis::~DefinedAxis() = default;

double DefinedAxis::ConvertValue(double value, const std::string& unit) const
{
    // Without a unit set there is nothing to convert with, so the number is shown as it came.
    if (units_ == nullptr) return value;
    return units_->ConvertByLabels(unit_type_, value, unit, GetUnitLabel(), fluid_);
}

namespace tdr {
namespace pump_catalog {
namespace rendering {

namespace {

// The US unit set stands in for a selection that has none.
const Units& units_of(const CPumpSelection& selection)
{
    // Static because the function returns a reference, which must stay valid after the call. A
    // reference to the selection's own set holds only while something keeps that set alive.
    static const Units us(US_UNITS);
    const auto units = selection.get_units();
    return units ? *units : us;
}

// A type without a label gives an empty string, since a std::string must not be made from a null
// pointer.
std::string user_label(const Units& units, int type)
{
    const char* label = units.GetUserUnitLabel(type);
    return label != nullptr ? label : "";
}

std::string unit_label(int type, int id)
{
    const char* label = Units::GetUnitLabel(type, id);
    return label != nullptr ? label : "";
}

// Judged by the first curve alone. A pump without curves, or whose first curve has no basis,
// counts as not air operated.
bool air_operated(const calcs::configured_hydraulics& hydraulics)
{
    const auto& curves = hydraulics.hydraulics.Curves;
    if (curves.empty()) return false;
    const auto basis = curves.front().get_basis();
    return basis && basis->is_air_pressure();
}

// The automatic choice is the other system's usual unit; a stored choice equal to the user's
// own unit flips to the other of the pair.
int choose_secondary(int stored, int user_unit, bool us_units, int us_unit, int metric_unit)
{
    // -1 stands for the automatic choice and is passed on unresolved; secondary_unit turns it into
    // a real unit.
    if (stored == -1) return -1;
    if (stored != user_unit) return stored;
    // From here the stored unit equals the user's. For flow with 9 stored and 9 in use the answer
    // is US gpm, and the reverse for gpm. A user unit outside the pair gets the usual unit of the
    // other system.
    if (user_unit == metric_unit) return us_unit;
    if (user_unit == us_unit) return metric_unit;
    return us_units ? metric_unit : us_unit;
}

// Resolves the -1 that choose_secondary can return: a US set then gets the metric unit and a
// metric set the US one. Other values pass unchanged.
int secondary_unit(int chosen, bool us_units, int us_unit, int metric_unit)
{
    if (chosen != -1) return chosen;
    return us_units ? metric_unit : us_unit;
}

constexpr int metres_cubed_per_hour = 9;

} // namespace

unsigned pump_graph_display_flags(const CGraphSpec& spec)
{
    // Values other than 0 and 2 get the standard grid, which needs no grid flag of its own.
    switch (spec.graphspec_graph.Grid) {
    case 0: return kGraphNoGrid | kGraphScaleDivisor | kGraphAntiAlias;
    case 2: return kGraphFineGrid | kGraphScaleDivisor | kGraphAntiAlias;
    default: return kGraphScaleDivisor | kGraphAntiAlias;
    }
}

// A preview is never treated as speed adjusted. In build_pump_graph the answer steers both the
// operating points and the choice of layers, so the two agree.
bool pump_graph_speed_adjusted(const CPumpSelection& selection, const CGraphSpec& spec)
{
    return selection.is_speed_adjusted_search() && spec.iFormat != PreviewCurve;
}

// Can return -1 for automatic, so a caller must resolve the result before looking up a label, as
// make_pump_graph_axes does with secondary_unit.
int choose_secondary_flow_unit(const CGraphSpec& spec, int user_unit, bool us_units)
{
    return choose_secondary(spec.alternate_units_flow, user_unit, us_units, unit_ids::us_gpm, metres_cubed_per_hour);
}

int choose_secondary_head_unit(const CGraphSpec& spec, int user_unit, bool us_units)
{
    return choose_secondary(spec.alternate_units_head, user_unit, us_units, unit_ids::feet, unit_ids::metres);
}

void make_pump_graph_panes(TDRGraph& graph, const CPumpSelection& selection, const CGraphSpec& spec)
{
    // A local copy that has to outlive the table below, whose rows hold references to its entries.
    const pane_layout layout = spec.layout ? *spec.layout : default_pane_layout();
    const Units& units = units_of(selection);
    const std::string flow = user_label(units, FLOW);
    struct pane {
        const pane_layout_entry& entry;
        const char* y_axis;
        std::string y_unit;
        const char* alt_y_axis;
    };
    // Only the head pane has a second vertical axis, for the efficiency drawn over the head
    // curves.
    const pane panes[] = {
        {layout.head_graph, pump_graph_axis::head, user_label(units, HEAD), pump_graph_axis::overlay_efficiency},
        {layout.npshr_graph, pump_graph_axis::npshr, user_label(units, NPSH), ""},
        {layout.power_graph, pump_graph_axis::power, user_label(units, POWER), ""},
        {layout.separate_efficiency_graph, pump_graph_axis::separate_efficiency, "%", ""},
        {layout.speed_graph, pump_graph_axis::speed, "rpm", ""},
    };
    unsigned number = 0;
    for (const pane& p : panes) {
        // Counted before the enabled test, so a pane keeps its number whichever others are off:
        // without the NPSHR pane, head is still 1 and power still 3. The place on the page comes
        // from sort_order instead.
        ++number;
        if (!p.entry.enabled) continue;
        graph.AddAxes(std::make_unique<CAxes>(pump_graph_axis::flow, p.y_axis, flow, p.y_unit,
                                              static_cast<unsigned>(p.entry.sort_order), number,
                                              p.entry.height_percentage, p.alt_y_axis));
    }
}

void make_pump_graph_axes(TDRGraph& graph, const CPump& pump, const CPumpSelection& selection,
                          const calcs::configured_hydraulics& hydraulics, const CGraphSpec& spec)
{
    const Units& units = units_of(selection);
    // Null when the selection has no unit set. The labels then come from the US fallback in units,
    // while DefinedAxis leaves the values as they are.
    const Units* unit_set = selection.get_units().get();
    const CFluid* fluid = selection.get_fluid().get();
    const CLanguage* language = selection.get_language();
    const bool us = units.IsUS();
    const bool dual = spec.show_alternate_units;
    const int style = spec.axis_label_type;
    // By default the flow axis shows its unit only; a style chosen explicitly applies to it as to
    // the others.
    const int flow_style = style == DEFAULT_AXIS_LABEL_TYPE ? ONLY_SHOW_UNIT : style;

    auto defined = [&](const char* name, const std::string& caption, const std::string& label, bool near_side,
                       int caption_style, int type) {
        graph.AddAxis(std::make_unique<DefinedAxis>(name, caption, label, near_side, caption_style, unit_set, fluid,
                                                    type));
    };

    const std::string flow_caption = flow_axis_caption(spec, language);
    defined(pump_graph_axis::flow, flow_caption, user_label(units, FLOW), true, flow_style, FLOW);
    // Alternate units add a second axis under the same name, with another label; the pane itself
    // is not changed.
    if (dual) {
        const int user = Units::FindUnitByLabel(user_label(units, FLOW), FLOW);
        // With US units and a stored -1, the first call returns -1 and the second gives cubic
        // metres per hour. With 9 both stored and in use, the first call already gives US gpm and
        // the second passes it through.
        const int second = secondary_unit(choose_secondary_flow_unit(spec, user, us), us, unit_ids::us_gpm,
                                          metres_cubed_per_hour);
        // Flow is the one quantity whose second axis can move to the far side; the second axes of
        // the other quantities stay on the near side.
        defined(pump_graph_axis::flow, flow_caption, unit_label(FLOW, second),
                spec.alt_x_axis_unit_location == MAIN_SIDE, flow_style, FLOW);
    }

    const std::string head_caption = head_axis_caption(spec, language);
    defined(pump_graph_axis::head, head_caption, user_label(units, HEAD), true, style, HEAD);
    if (dual) {
        const int user = Units::FindUnitByLabel(user_label(units, HEAD), HEAD);
        const int second =
            secondary_unit(choose_secondary_head_unit(spec, user, us), us, unit_ids::feet, unit_ids::metres);
        defined(pump_graph_axis::head, head_caption, unit_label(HEAD, second), true, style, HEAD);
    }

    // For this pump type the two efficiency axes carry air consumption, so they take a flow unit
    // and convert values. The overlay axis sits on the far side because head occupies the near
    // side of that pane, and alternate units add a second axis to the separate pane only.
    if (pump.is_pump_type('A')) {
        const std::string caption = air_consumption_axis_caption(spec, language);
        const std::string own = unit_label(FLOW, pump.air_consumption_unit(us));
        defined(pump_graph_axis::overlay_efficiency, caption, own, false, style, FLOW);
        defined(pump_graph_axis::separate_efficiency, caption, own, true, style, FLOW);
        if (dual)
            defined(pump_graph_axis::separate_efficiency, caption, unit_label(FLOW, pump.air_consumption_unit(!us)),
                    true, style, FLOW);
    } else {
        // Percent is the same in both unit systems, so a plain axis without conversion is enough
        // and alternate units add nothing.
        const std::string caption = efficiency_axis_caption(pump, hydraulics, spec, language);
        graph.AddAxis(std::make_unique<CAxis>(pump_graph_axis::overlay_efficiency, "%", false, style, caption));
        graph.AddAxis(std::make_unique<CAxis>(pump_graph_axis::separate_efficiency, "%", true, style, caption));
    }

    const std::string npshr_caption = npshr_axis_caption(spec, language);
    defined(pump_graph_axis::npshr, npshr_caption, user_label(units, NPSH), true, style, NPSH);
    // NPSH is a head, so the label is looked up among the head units. Unlike flow and head, the
    // second unit here and for power follows the unit system alone and cannot be chosen in the
    // spec.
    if (dual)
        defined(pump_graph_axis::npshr, npshr_caption, unit_label(HEAD, us ? unit_ids::metres : unit_ids::feet), true,
                style, NPSH);

    const std::string power_caption = power_axis_caption(pump, hydraulics, spec, language);
    defined(pump_graph_axis::power, power_caption, user_label(units, POWER), true, style, POWER);
    if (dual)
        defined(pump_graph_axis::power, power_caption,
                unit_label(POWER, us ? unit_ids::kilowatts : unit_ids::horsepower), true, style, POWER);

    graph.AddAxis(
        std::make_unique<CAxis>(pump_graph_axis::speed, "rpm", true, style, speed_axis_caption(spec, language)));
}

// The spec is changed for the caller too. A null view is allowed: the graph then falls back to
// layers that need no analysis.
std::shared_ptr<TDRGraph> build_pump_graph(const CPump& pump, const CPumpSelection& selection,
                                           const calcs::configured_hydraulics& hydraulics, HDC dc, CGraphSpec& spec,
                                           const PixelRect& rect, ModifierKeys keys, const analysis_view* view,
                                           bool off_screen)
{
    // Set for this pump and cleared for the next: one set of graph settings serves several pumps.
    spec.show_head_as_discharge_pressure = air_operated(hydraulics);
    // Must precede SetDisplaySettings, which hands the flags to the graph. They are worked out
    // afresh from the grid setting on each call.
    spec.old_settings = pump_graph_display_flags(spec);

    auto graph = std::make_shared<TDRGraph>();
    graph->ClearAxes();
    graph->SetLanguage(selection.get_language());
    graph->SetSpecOption(spec.show_alternate_units);
    graph->SetDisplaySettings(spec);

    make_pump_graph_panes(*graph, selection, spec);
    make_pump_graph_axes(*graph, pump, selection, hydraulics, spec);

    const bool speed_adjusted = pump_graph_speed_adjusted(selection, spec);
    const auto operating_points = selection.get_resistance_set().calculate_operating_points(
        pump, selection.get_static_head(), selection.get_design_point(), hydraulics, selection.get_fluid(),
        speed_adjusted, selection.get_rating_options(), catalog::catalog_flags(), false);

    const auto* combined = view != nullptr ? view->get_combined_curves() : nullptr;
    const auto* speeds = view != nullptr ? view->get_speed_curves() : nullptr;
    // Combined curves exist only with a view, so view can be used here without a further test; the
    // same holds for the speeds below.
    if (spec.iGraph == MultPumps && combined != nullptr) {
        // The layers take shared pointers, so each curve is copied and the view's own curves are
        // left alone.
        std::vector<std::shared_ptr<calcs::performance_curve>> curves;
        for (const auto& c : *combined) curves.push_back(std::make_shared<calcs::performance_curve>(c));
        graphing::add_multiple_pump_layers(*graph, pump, selection, hydraulics, spec, operating_points, curves,
                                           view->get_pump_count(), view->get_selected_combination(),
                                           view->is_parallel());
    } else if (spec.iGraph == MultSpeeds && speeds != nullptr) {
        graphing::add_speed_analysis_layers(*graph, pump, selection, hydraulics, spec, operating_points, *speeds,
                                            view->get_speed_as_hz(), view->get_force_operating_point_curves());
    } else if (speed_adjusted) {
        // A speed-adjusted search shows the pump at the speeds of its operating points, as a speed
        // analysis of the selection without typed speeds.
        CGraphSpec speed_spec(spec);
        // Set on a copy, so the caller's spec keeps its graph kind for later graphs.
        speed_spec.iGraph = MultSpeeds;
        graphing::add_speed_analysis_layers(*graph, pump, selection, hydraulics, speed_spec, operating_points, {},
                                            view != nullptr && view->get_speed_as_hz(), false);
    } else {
        // A graph without its view still shows its pump: painting must not end in an exception.
        if (spec.iGraph == MultPumps || spec.iGraph == MultSpeeds)
            utility::log_error("A " + std::string(spec.iGraph == MultPumps ? "multiple-pump" : "speed") +
                                   " graph without its analysis view shows the single-pump layers.",
                               __FILE__, __LINE__);
        graphing::add_single_pump_layers(*graph, pump, selection, hydraulics, spec, operating_points);
    }

    graph->Regenerate();

    // Must draw with its own arguments, not dc and rect: off screen, the target is the memory
    // context and the area starts at (0, 0).
    auto paint = [&](HDC target, const PixelRect& area) {
        if (spec.iFormat == PreviewCurve) {
            // The row preview: a bare plot without grid lines and with a coarse grid.
            const unsigned before = spec.old_settings;
            // Added to the flags from the grid setting, so a preview has no grid lines whichever
            // grid is chosen.
            spec.old_settings |= kGraphBarePlot | kGraphNoGrid;
            spec.SetPixelsPerGrid(4);
            graph->SetDisplaySettings(spec);
            graph->PaintInRect(target, area, keys);
            // Both the caller's spec and the returned graph get the normal flags back, so a later
            // paint is not left with the bare plot.
            spec.old_settings = before;
            graph->SetDisplaySettings(spec);
        } else {
            graph->PaintInRect(target, area, keys);
        }
    };
    if (off_screen)
        paint_off_screen(dc, rect, paint);
    else
        paint(dc, rect);
    return graph;
}

} // namespace rendering
} // namespace pump_catalog
} // namespace tdr

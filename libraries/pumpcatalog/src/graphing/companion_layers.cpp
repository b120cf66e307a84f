/*
 * Draws the NPSH, power and efficiency curves that accompany a pump's head curve.
 * add_curve_companion_layers inspects the first two points to see which values the curve carries,
 * then calls a helper for each layer that is switched on. Each helper creates a drawable, fills it
 * through set_companion_points and adds it if enough points remain. Curves with motor-slip data
 * get pairs of power and efficiency lines in place of the single ones. NPSH and ordinary power
 * lines are also dashed over the flows where the power exceeds the rated limit.
 */
#include <tdr/pumpcatalog/graphing/companion_layers.h>

#include "dash_styles.h"
#include "layer_common.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/calcs/transforms/adjust_pump_curve_transform.h>
#include <tdr/pumpcatalog/graphing/curve_drawables.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphing/overlays.h>
#include <tdr/pumpcatalog/graphing/pump_curves.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/tdrgraph/graph.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tdr {
namespace pump_catalog {
namespace graphing {

using datatables::unit_ids::kg_per_m3;
using datatables::unit_ids::kilowatts;

namespace {

// A companion is drawn for the top curve, the selected one, or every curve when the pump does
// not restrict it to the top.
bool top_rule(bool top, bool selected, bool top_only) { return top || !top_only || selected; }

// A line needs two points to have any length, so shorter ones are dropped without notice.
void add_line(TDRGraph& graph, const std::shared_ptr<CCurve>& line)
{
    if (line->GetPointCount() >= 2) graph.AddDrawable(line);
}

// The curve as the motor-slip companions draw it: the points carrying both powers, with their
// efficiencies at the criteria's density.
calcs::performance_curve slip_corrected(const CPumpSelection& criteria, const calcs::performance_curve& curve)
{
    const auto fluid = criteria.get_fluid();
    boost::optional<density_quantity> density;
    // Without a fluid the density stays unset, and the transform is called with an empty optional.
    if (fluid) density = density_quantity::from_value(fluid->GetDensity().value_in(kg_per_m3));
    return calcs::transforms::efficiencies_at_density(curve, density);
}

// Both the power line and the line being dashed go through their own TransformPoint, so that flows
// found on one can be looked up on the other.
std::vector<Point> display_points(const CCurve& curve)
{
    std::vector<Point> result;
    for (const Point& p : curve.GetPoints()) result.push_back(curve.TransformPoint(p));
    return result;
}

double length_of(const Point& a, const Point& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The distance along Q from its start to the flow x, on the first rising segment that holds x;
// 0 when none does.
double distance_to_flow(const std::vector<Point>& q, double x)
{
    // Holds the length of the segments already passed. For points (0, 0), (3, 4), (6, 8) and x =
    // 4.5, the first segment adds 5 and the part of the second adds sqrt(1.5² + 2²) = 2.5, giving
    // 7.5.
    double total = 0.0;
    for (std::size_t i = 0; i + 1 < q.size(); ++i) {
        const Point& a = q[i];
        const Point& b = q[i + 1];
        // The interval is half open, so a flow on a shared point belongs to the segment that
        // starts there. Requiring b.x > a.x also keeps the slope below from dividing by zero;
        // vertical and backward segments only add their length.
        if (b.x > a.x && a.x <= x && x < b.x) {
            const double d = x - a.x;
            const double m = (b.y - a.y) / (b.x - a.x);
            return total + std::sqrt(d * d + (d * m) * (d * m));
        }
        total += length_of(a, b);
    }
    return 0.0;
}

} // namespace

// Skips the first point unless its flow is positive: flows 0, 10, 20 start at index 1, and flows
// 5, 10 at index 0. An empty column also gives 1, which set_companion_points then rejects as
// having nothing left.
std::size_t companion_start_index(const value_column& flows) { return !flows.empty() && flows[0] > 0.0 ? 0 : 1; }

// Gives the line the usable part of two parallel columns. When nothing is left after the skipped
// point it returns false and does not touch the line, and callers then leave that line out.
bool set_companion_points(CCurve& line, const value_column& flows, const value_column& values)
{
    const std::size_t from = companion_start_index(flows);
    // The shorter column sets the end. Five flows starting at zero with four values give n = 4 and
    // from = 1, so three points are passed on.
    const std::size_t n = std::min(flows.size(), values.size());
    if (n <= from) return false;
    line.SetXY(flows.data() + from, values.data() + from, static_cast<int>(n - from));
    return true;
}

// Returns the rated shaft power in the user's power unit, or none when units, fluid or rating are
// missing. The kW property wins if both are present. Either value is divided by 1000 and converted
// from kilowatts, so both are read as watts.
boost::optional<double> rated_power_limit(const CPump& pump, const CPumpSelection& criteria)
{
    const auto units = criteria.get_units();
    const auto fluid = criteria.get_fluid();
    if (!units || !fluid) return boost::none;
    const auto& rated = pump.props.rated_shaft_power_kw ? pump.props.rated_shaft_power_kw
                                                        : pump.props.rated_shaft_power_hp;
    if (!rated) return boost::none;
    return units->Convert(POWER, rated->value() / 1000.0, kilowatts, USER_UNIT, fluid.get());
}

// Finds where the power curve crosses the rated limit and switches the given line between solid
// and dashed at the same flows. Positions are passed as fractions of the line's length, so the
// line must already have its points. Its width and colour are read here too and have to be set
// beforehand.
void add_power_overload_dashes(const CPump& pump, const CPumpSelection& criteria, pump_graph_layers layers,
                               CCurve& line, const calcs::performance_curve& curve)
{
    if (!layers.spec.show_power_out_of_range_dashed) return;
    const auto limit = rated_power_limit(pump, criteria);
    if (!limit || !criteria.get_units() || !criteria.get_fluid() || criteria.get_language() == nullptr) return;
    const double L = *limit;

    utilities::PowerLineInterpolator interpolator(criteria.get_units().get(), criteria.get_fluid().get(),
                                                  criteria.get_language(), layers.spec);
    const value_column flows = calcs::get_flow_values(curve, true);
    const value_column powers = calcs::get_power_values(curve, true);
    std::vector<Point> P;
    // Columns of unequal length cannot be paired point by point. P then stays empty and no dashes
    // are added.
    if (flows.size() >= 2 && flows.size() == powers.size() && set_companion_points(interpolator, flows, powers))
        P = display_points(interpolator);
    if (P.size() < 2) return;

    const std::vector<Point> Q = display_points(line);
    const double T = Q.size() >= 2 ? PolylineLength(Q.data(), static_cast<int>(Q.size())) : 0.0;
    // T divides each position below, so a line with practically no length is left undecorated.
    if (T < 0.001) return;

    // The style at the start comes from the first power point; every later decoration marks a
    // change from there.
    line.AddDecoration(0.0, line.GetLineWidth(), line.GetColor(), P.front().y > L ? dashed : solid);
    for (std::size_t i = 0; i + 1 < P.size(); ++i) {
        const double dx = P[i + 1].x - P[i].x;
        const double dy = P[i + 1].y - P[i].y;
        // Points that practically coincide give no usable direction for a crossing.
        if (std::sqrt(dx * dx + dy * dy) <= 0.001) continue;
        // A point exactly on the limit counts only when the next one leaves it. With a limit of 5,
        // powers 4, 5, 6 give no crossing on the first segment and one rise on the second, so the
        // style changes once.
        const bool falls = P[i].y >= L && P[i + 1].y < L;
        const bool rises = !falls && P[i].y <= L && P[i + 1].y > L;
        if (!falls && !rises) continue;
        // Linear interpolation for the flow at the limit. From (10, 4) to (20, 6) with a limit of
        // 5 this gives 10 + 1 * 10 / 2 = 15. dy cannot be zero, because a rise or a fall has its
        // ends on different sides of the limit.
        const double X = P[i].x + (L - P[i].y) * dx / dy;
        const double D = distance_to_flow(Q, X);
        // If the crossing lies 30 along a line of length 120, the new style starts at 0.25. Rising
        // above the limit starts dashes and falling below it ends them.
        line.AddDecoration(D / T, line.GetLineWidth(), line.GetColor(), rises ? dashed : solid);
    }
}

void add_npshr_curve(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                     const pump_graph_layers& layers, const value_column& flows, bool bold, bool slip_data,
                     bool npsh_columns, const calcs::performance_curve& curve)
{
    auto line = std::make_shared<CNPSHLine>(criteria.get_units().get(), criteria.get_fluid().get(),
                                            criteria.get_language(), layers.spec, false,
                                            pump.get_pump_flags().keep_close_points);
    layer_common::name_flow_and(*line, criteria, NPSH);
    line->SetLineWidth(static_cast<int>(layers.spec.GetNpshLineWidth(bold)));
    // NPSH may be tabulated at flows of its own. Those columns are used when the curve has them
    // and no slip data applies; otherwise the NPSHR values are paired with the common flow column.
    const bool ok = npsh_columns && !slip_data
                        ? set_companion_points(*line, calcs::get_npsh_flow_values(curve, true),
                                               calcs::get_npsh_head_values(curve, true))
                        : set_companion_points(*line, flows, calcs::get_npshr_values(curve, true));
    if (!ok) return;
    add_power_overload_dashes(pump, criteria, layers, *line, curve);
    add_line(graph, line);
}

void add_power_curve(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                     const pump_graph_layers& layers, const value_column& flows, const value_column& powers,
                     bool bold, bool input_mode, const calcs::performance_curve& curve)
{
    auto line = std::make_shared<CPowerLine>(criteria.get_units().get(), criteria.get_fluid().get(),
                                             criteria.get_language(), layers.spec,
                                             pump.get_pump_flags().keep_close_points);
    layer_common::name_flow_and(*line, criteria, POWER);
    line->SetTag(input_mode ? 1 : 0);
    if (!set_companion_points(*line, flows, powers)) return;
    line->SetColor(layers.spec.GetColor(5));
    line->SetLineWidth(static_cast<int>(layers.spec.GetPowerLineWidth(bold)));
    // Has to follow the colour and width calls, because each decoration takes the line's current
    // values.
    add_power_overload_dashes(pump, criteria, layers, *line, curve);
    add_line(graph, line);
}

void add_efficiency_curve(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                          const pump_graph_layers& layers, const value_column& flows,
                          const value_column& efficiencies, bool bold, bool input_mode,
                          const calcs::performance_curve& curve)
{
    if (curve.size() < 2) return;
    const calcs::curve_point& p1 = curve.get_pt(1);
    // Point 1 stands for the whole curve: with neither efficiency there, no line is drawn.
    if (!p1.efficiency() && !p1.overall_efficiency()) return;
    const auto units = criteria.get_units();
    if (!units) return;
    auto line = make_efficiency_line(pump, *units, layers.spec);
    line->SetLineWidth(static_cast<int>(layers.spec.GetEfficiencyLineWidth(bold)));
    // Follows the same test on type 'A' as make_efficiency_line, so that the axis label agrees
    // with the unit the line was created with.
    const std::string y_unit = pump.is_pump_type('A') ? pump.air_consumption_unit_label(*units) : std::string("%");
    layer_common::name_axes(*line, layer_common::unit_label(criteria, FLOW), y_unit);
    line->SetTag(input_mode ? 1 : 0);
    if (!set_companion_points(*line, flows, efficiencies)) return;
    line->SetColor(layers.spec.GetColor(2));
    line->SetUnits(units.get(), criteria.get_fluid().get(), criteria.get_language());
    add_line(graph, line);
}

// Draws input power and power as two separate lines from the slip-corrected curve. Both must be
// present at point 1, otherwise neither line is drawn.
void add_slip_power_curves(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                           const pump_graph_layers& layers, const value_column& flows, bool bold,
                           const calcs::performance_curve& curve)
{
    if (curve.size() < 2 || !curve.get_pt(1).power() || !curve.get_pt(1).input_power()) return;
    static_cast<void>(flows);
    const calcs::performance_curve corrected = slip_corrected(criteria, curve);
    // The flows are taken from the corrected curve because it holds just the points carrying both
    // powers. Pairing its values with the original flow column could shift them to the wrong
    // flows.
    const value_column corrected_flows = calcs::get_flow_values(corrected, true);
    const std::pair<value_column, int> columns[] = {{calcs::get_input_power_values(corrected, true), 10},
                                                    {calcs::get_power_values(corrected, true), 11}};
    for (const auto& column : columns) {
        auto line = std::make_shared<CPowerLine>(criteria.get_units().get(), criteria.get_fluid().get(),
                                                 criteria.get_language(), layers.spec,
                                                 pump.get_pump_flags().keep_close_points);
        layer_common::name_flow_and(*line, criteria, POWER);
        line->SetTag(1);
        // A column without usable points skips its own line and leaves the other unaffected.
        if (!set_companion_points(*line, corrected_flows, column.first)) continue;
        line->SetColor(layers.spec.GetColor(column.second));
        line->SetLineWidth(static_cast<int>(layers.spec.GetPowerLineWidth(bold)));
        line->SetReferenceValue(15.0);
        add_line(graph, line);
    }
}

// The efficiency counterpart of add_slip_power_curves, with the pump and overall efficiencies as
// two lines on a percent axis. It likewise takes its flows from the corrected curve.
void add_slip_efficiency_curves(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                const pump_graph_layers& layers, const value_column& flows, bool bold,
                                const calcs::performance_curve& curve)
{
    if (curve.size() < 2 || !curve.get_pt(1).efficiency() || !curve.get_pt(1).overall_efficiency()) return;
    static_cast<void>(flows);
    const calcs::performance_curve corrected = slip_corrected(criteria, curve);
    const value_column corrected_flows = calcs::get_flow_values(corrected, true);
    const std::pair<value_column, int> columns[] = {{calcs::get_efficiency_values(corrected), 8},
                                                    {calcs::get_overall_efficiency_values(corrected), 9}};
    for (const auto& column : columns) {
        auto line = std::make_shared<CSeparateEffLine>(criteria.get_units().get(), criteria.get_fluid().get(),
                                                       criteria.get_language(), layers.spec,
                                                       pump.get_pump_flags().keep_close_points);
        layer_common::name_axes(*line, layer_common::unit_label(criteria, FLOW), "%");
        if (!set_companion_points(*line, corrected_flows, column.first)) continue;
        line->SetColor(layers.spec.GetColor(column.second));
        line->SetLineWidth(static_cast<int>(layers.spec.GetEfficiencyLineWidth(bold)));
        add_line(graph, line);
    }
}

// Decides which companions one head curve gets. Each is subject to its layer switch and to
// top_rule with the matching flag, so a pump can restrict NPSH, power and efficiency to the top
// curve independently.
void add_curve_companion_layers(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                                const pump_graph_layers& layers, bool bold, bool top, bool selected,
                                const calcs::performance_curve& curve)
{
    // Every companion reads point 1; a curve without it has none.
    if (curve.size() < 2) return;
    const auto& flags = pump.get_pump_flags();
    const calcs::curve_point& p1 = curve.get_pt(1);
    // The motor_slip flag alone is not enough: without both powers at point 1 the curve is treated
    // as an ordinary one.
    const bool slip_data = flags.motor_slip && p1.power() && p1.input_power();
    const bool npsh_columns = static_cast<bool>(p1.npsh_flow());
    const value_column flows = calcs::get_flow_values(curve, true);

    // NPSH comes before the slip branch because curves of both kinds need it, and that branch
    // returns early.
    if (layers.npsh && top_rule(top, selected, flags.show_top_npshr_only))
        add_npshr_curve(graph, pump, criteria, layers, flows, bold, slip_data, npsh_columns, curve);
    if (slip_data) {
        if (layers.power && top_rule(top, selected, flags.show_top_power_only))
            add_slip_power_curves(graph, pump, criteria, layers, flows, bold, curve);
        if (layers.efficiency_slip && top_rule(top, selected, flags.show_top_efficiency_only))
            add_slip_efficiency_curves(graph, pump, criteria, layers, flows, bold, curve);
        // The slip lines replace the ordinary ones; going on would draw power and efficiency a
        // second time.
        return;
    }
    const calcs::curve_point& p0 = curve.get_pt(0);
    // A positive overall efficiency or input power at point 0 switches both columns to their
    // input-side values. One flag governs the two, so the power and efficiency lines describe the
    // same side of the motor.
    const bool input_mode = (p0.overall_efficiency() && *p0.overall_efficiency() > 0.0) ||
                            (p0.input_power() && p0.input_power()->value() > 0.0);
    const value_column powers =
        input_mode ? calcs::get_input_power_values(curve, true) : calcs::get_power_values(curve, true);
    const value_column efficiencies =
        input_mode ? calcs::get_overall_efficiency_values(curve) : calcs::get_efficiency_values(curve);
    // Pumps with a circulator mode get no power line here; add_circulator_lines draws the power
    // curves for the modes it handles.
    if (layers.power && pump.circulator_mode == 0 && top_rule(top, selected, flags.show_top_power_only))
        add_power_curve(graph, pump, criteria, layers, flows, powers, bold, input_mode, curve);
    if (top_rule(top, selected, flags.show_top_efficiency_only) && layers.efficiency)
        add_efficiency_curve(graph, pump, criteria, layers, flows, efficiencies, bold, input_mode, curve);
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

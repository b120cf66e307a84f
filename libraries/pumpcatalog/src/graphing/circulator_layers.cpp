/*
 * Draws what a circulator adds to a pump graph. add_circulator_lines is the entry point: a
 * fixed-speed circulator gets head curves at reduced speeds, while the other handled modes get a
 * control line through the design point plus their auxiliary lines. When a power limit is stored
 * and the power layer is on, add_constant_power_lines then draws the matching power curves,
 * reusing the reduced-speed curves built in the head pass. Curves are queried in SI, and
 * user_units converts the line ends and labels just before they go to a drawable.
 */
#include <tdr/pumpcatalog/graphing/circulator_layers.h>

#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/curve_drawables.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphing/pump_graph_layers.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/tdrgraph/graph.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tdr {
namespace pump_catalog {
namespace graphing {

namespace ids = datatables::unit_ids;

namespace {

struct percentage {
    double fraction;
    const char* label;
};
// The order matters twice: drawables are added from fastest to slowest, and the power pass later
// walks the resulting curves in the same order.
const percentage percentages[] = {{0.9, "90%"}, {0.8, "80%"}, {0.7, "70%"}, {0.6, "60%"}, {0.5, "50%"}};

// Design heads and flows are compared in the user's head unit to this tolerance.
constexpr double head_tolerance = 0.05;

// Converts between SI and the user's units for one selection. It holds plain pointers and owns
// nothing, so it must not outlive the units and fluid of the criteria. Without units, numbers pass
// through as SI and labels are empty.
class user_units {
public:
    explicit user_units(const CPumpSelection& criteria) : units_(criteria.get_units().get()), fluid_(criteria.get_fluid().get()) {}

    double flow_from_si(double q) const { return convert_to_user(FLOW, q, ids::cubic_metres_per_second); }
    double head_from_si(double h) const { return convert_to_user(HEAD, h, ids::metres); }
    // The inverse of head_from_si. The proportional-pressure search needs it because it runs in
    // user units while the pump curve is queried in metres.
    double head_to_si(double h) const
    {
        return units_ != nullptr ? units_->Convert(HEAD, h, units_->GetUserUnit(HEAD), ids::metres, fluid_) : h;
    }
    double power_from_kw(double p) const { return convert_to_user(POWER, p, ids::kilowatts); }
    std::string label(int type) const
    {
        // A null label becomes an empty string, since building a std::string from a null pointer
        // is undefined.
        const char* text = units_ != nullptr ? units_->GetUserUnitLabel(type) : nullptr;
        return text != nullptr ? text : "";
    }

private:
    double convert_to_user(int type, double x, int from) const
    {
        return units_ != nullptr ? units_->ConvertToUser(type, x, from, fluid_) : x;
    }

    const Units* units_;
    const CFluid* fluid_;
};

// The line comes back with units, fluid and language but no ends or colour; callers fill those in.
std::shared_ptr<CCirculatorLine> new_circulator_line(const CPumpSelection& criteria)
{
    auto line = std::make_shared<CCirculatorLine>(1);
    line->SetUnits(criteria.get_units().get(), criteria.get_fluid().get(), criteria.get_language());
    return line;
}

void name_axes(CCurve& drawable, const user_units& u, int y_type)
{
    drawable.SetXUnit(u.label(FLOW));
    drawable.SetYUnit(u.label(y_type));
}

// Takes metres and returns the flow as the curve's own quantity value, which callers pass to
// flow_from_si. The result is none when the curve yields no flow at that head.
boost::optional<double> flow_at_head(const calcs::performance_curve& curve, double head_m)
{
    const auto q = curve.flow_at_head(length_quantity::from_value(head_m), false, false);
    if (!q) return boost::none;
    return q->value();
}

// Returns a copy, so the result does not depend on the local hydraulics object. A pump with no
// curves gives a default-constructed curve instead of a read from an empty list.
calcs::performance_curve first_catalog_curve(const CPump& pump)
{
    const auto hydraulics = pump.get_hydraulics();
    return hydraulics.Curves.empty() ? calcs::performance_curve() : hydraulics.Curves.front();
}

// The curve the loader kept for a fixed-speed circulator; the first catalog curve otherwise.
calcs::performance_curve reference_curve(const CPump& pump)
{
    if (pump.circulator_mode == CPump::fixed_speed && pump.circulator_curve) return *pump.circulator_curve;
    return first_catalog_curve(pump);
}

// The result is in watts. A missing limit reads as 0, which add_circulator_lines takes to mean
// that no power lines are drawn.
double power_limit_watts(const CPump& pump) { return pump.props.power_limit ? pump.props.power_limit->value() : 0.0; }

calcs::performance_curve curve_of_points(const std::vector<calcs::curve_point>& points)
{
    calcs::performance_curve curve;
    for (const auto& p : points) curve.push_back(p);
    return curve;
}

// The selected curve's basis and settings with the points of a computed circulator curve.
calcs::performance_curve percentage_curve(const calcs::performance_curve& selected,
                                          const calcs::performance_curve& computed, const char* label)
{
    calcs::performance_curve curve(selected);
    curve.points() = computed.points();
    // The copy holds a clone of the basis, so relabelling leaves the selected curve alone.
    const auto basis = std::dynamic_pointer_cast<calcs::LabelCurveType>(curve.get_basis());
    // Relabelling works on another clone that is then installed in the copy. When the basis is of
    // a different type there is no label to change, so only the points differ from the selected
    // curve.
    if (basis) {
        std::shared_ptr<calcs::LabelCurveType> labelled(basis->clone());
        labelled->set_label(label);
        curve.set_basis(labelled);
    }
    return curve;
}

} // namespace

// Builds a horizontal line at the design head, from zero flow to the flow where the curve delivers
// that head. Returns null when the curve has no flow there. Without a design point the head is
// taken as 0, but add_circulator_lines requires one before it gets here.
std::shared_ptr<CCirculatorLine> make_constant_pressure_line(const CPumpSelection& criteria,
                                                             const calcs::performance_curve& curve)
{
    const user_units u(criteria);
    const auto design = criteria.get_design_point();
    const double head_m = design ? design->head.value_in(ids::metres) : 0.0;
    const auto q = flow_at_head(curve, head_m);
    if (!q) return nullptr;
    auto line = new_circulator_line(criteria);
    const double head = u.head_from_si(head_m);
    line->SetConstantPressureLine(Point{0.0, head}, Point{u.flow_from_si(*q), head});
    return line;
}

// Finds the line from (0, h) to (q, 2h), with q the curve's flow at head 2h, that passes through
// the design point. It bisects h between the two given heads, which are in metres with the lower
// one first. For example, h = 2 and q = 10 give 2 + 2 / 10 * 5 = 3 at a design flow of 5, so a
// design head of 3 accepts that line. Returns null when no h fits.
std::shared_ptr<CCirculatorLine> make_proportional_pressure_line(const CPumpSelection& criteria,
                                                                 const calcs::performance_curve& curve,
                                                                 double lower_head, double upper_head)
{
    const user_units u(criteria);
    const auto design = criteria.get_design_point();
    if (!design) return nullptr;
    const double design_head = u.head_from_si(design->head.value_in(ids::metres));
    const double design_flow = u.flow_from_si(design->flow.value_in(ids::cubic_metres_per_second));

    double lower = u.head_from_si(lower_head);
    double upper = u.head_from_si(upper_head);
    // The trial value starts at the middle of the bracket and stays inside it from then on.
    double h = (upper + lower) / 2;
    double line_head = 0.0;
    double q = 0.0;
    while (std::fabs(design_head - line_head) > head_tolerance && !(upper < lower)) {
        // The search variable is in the user's head unit, so the doubled head goes back to metres
        // before the curve is asked.
        const auto end_flow = flow_at_head(curve, u.head_to_si(2 * h));
        if (!end_flow) return nullptr;
        q = u.flow_from_si(*end_flow);
        // q is the divisor in the next step. Writing the test as a negated comparison rejects NaN
        // as well as zero and negative flows.
        if (!(q > 0.0)) return nullptr;
        // Head of the trial line at the design flow: h at zero flow, rising by another h over the
        // flow q.
        line_head = h + (2 * h - h) / q * design_flow;
        // Repeated halving ends at neighbouring floating-point values where the bracket can no
        // longer shrink. Keeping the old bounds lets the check at the end of the loop notice this
        // and give up instead of looping forever.
        const double was_lower = lower;
        const double was_upper = upper;
        // A line that runs too high moves the search to the lower half, one that runs too low to
        // the upper half. With bounds 2 and 6 and h = 4, too high gives bounds 2 and 4 with h = 3,
        // and too low gives bounds 4 and 6 with h = 5.
        if (line_head - design_head > head_tolerance) {
            upper = h;
            h = (h + lower) / 2;
        } else if (design_head - line_head > head_tolerance) {
            lower = h;
            h = (upper + h) / 2;
        } else {
            break;
        }
        // The design point lies outside what the shut-off heads allow once halving stops.
        if (lower == was_lower && upper == was_upper) return nullptr;
    }
    // The loop can also end, or never start, because the bounds are crossed, so the match has to
    // be confirmed here before a line is built.
    if (std::fabs(design_head - line_head) > head_tolerance) return nullptr;
    auto line = new_circulator_line(criteria);
    line->SetConstantPressureLine(Point{0.0, h}, Point{q, 2 * h});
    return line;
}

// Every mode other than constant pressure takes the proportional branch, so fixed speed must be
// excluded by the caller, as add_circulator_lines does. The two heads matter only to the
// proportional search.
std::shared_ptr<CCirculatorLine> make_circulator_control_line(const CPumpSelection& criteria,
                                                              const calcs::performance_curve& curve, int mode,
                                                              double lower_head, double upper_head)
{
    if (mode == CPump::constant_pressure) return make_constant_pressure_line(criteria, curve);
    return make_proportional_pressure_line(criteria, curve, lower_head, upper_head);
}

// Draws a straight line from the first point to the last; points in between have no influence. The
// result is never null, so the caller may use it unchecked, but an empty list leaves it without
// ends.
std::shared_ptr<CCirculatorLine> make_circulator_aux_line(const CPumpSelection& criteria,
                                                          const std::vector<calcs::curve_point>& points)
{
    const user_units u(criteria);
    auto line = new_circulator_line(criteria);
    if (points.empty()) return line;
    const auto user_point = [&](const calcs::curve_point& p) {
        return Point{u.flow_from_si(p.flow().value()), u.head_from_si(p.head().value())};
    };
    line->SetConstantPressureLine(user_point(points.front()), user_point(points.back()));
    return line;
}

void set_power_line_from_curve(CPowerLine& line, const calcs::performance_curve& curve, const CPump& pump,
                               const CPumpSelection& criteria, const pump_graph_layers& layers, unsigned width)
{
    line.SetKeepClosePoints(pump.get_pump_flags().keep_close_points);
    const std::vector<double> flows = calcs::get_flow_values(curve, true);
    const std::vector<double> powers = calcs::get_power_values(curve, true);
    // Counting by the shorter column keeps the read inside both vectors if their lengths differ.
    line.SetXY(flows.data(), powers.data(), static_cast<int>(std::min(flows.size(), powers.size())));
    line.SetTag(1);
    line.SetColor(layers.spec.GetColor(5));
    line.SetUnits(criteria.get_units().get(), criteria.get_fluid().get(), criteria.get_language());
    line.SetLineWidth(width);
    line.ApplySpec(layers.spec);
}

// Builds a horizontal line at the limit, from the flow where the curve reaches that power to the
// curve's last flow. The limit comes in watts and is converted through kilowatts, so 2200 is
// passed on as 2.2. When the curve never reaches the limit, the line is still returned, without
// ends.
std::shared_ptr<CConstantPowerLine> make_power_limit_line(const CPumpSelection& criteria,
                                                          const calcs::performance_curve& curve, double power_limit)
{
    const user_units u(criteria);
    auto line = std::make_shared<CConstantPowerLine>(1);
    const auto q = curve.flow_at_power(power_quantity::from_value(power_limit), false, false);
    // The size check protects the call to last(), which needs at least one point.
    if (q && curve.size() > 0) {
        const double power = u.power_from_kw(power_limit / 1000);
        line->SetEnds(Point{u.flow_from_si(q->value()), power}, Point{u.flow_from_si(curve.last().flow().value()), power});
    }
    return line;
}

// Adds the full catalog power curve, the reference curve cut at the limit, the limit line itself
// and any twin-head curve, followed by the curves specific to the mode. The caller has already
// checked that the limit is not zero.
void add_constant_power_lines(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                              const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers,
                              const std::vector<calcs::performance_curve>& percentage_curves)
{
    const CGraphSpec& spec = layers.spec;
    const user_units u(criteria);
    const Units* units = criteria.get_units().get();
    const CFluid* fluid = criteria.get_fluid().get();
    CLanguage* language = criteria.get_language();
    const bool keep_close = pump.get_pump_flags().keep_close_points;
    const unsigned width = spec.GetPowerLineWidth(false);
    const double limit = power_limit_watts(pump);
    const calcs::performance_curve reference = reference_curve(pump);

    // Each call creates a separate drawable, so the same styling can be applied to several curves
    // without one replacing another.
    const auto add_power_line = [&](const calcs::performance_curve& curve, unsigned line_width) {
        auto line = std::make_shared<CPowerLine>(units, fluid, language, spec, keep_close);
        name_axes(*line, u, POWER);
        line->SetTag(1);
        set_power_line_from_curve(*line, curve, pump, criteria, layers, line_width);
        graph.AddDrawable(line);
    };

    add_power_line(first_catalog_curve(pump), width);
    add_power_line(calcs::cut_curve_at_power(reference, power_quantity::from_value(limit)), width);

    const auto limit_line = make_power_limit_line(criteria, reference, limit);
    limit_line->SetUnits(units, fluid, language);
    limit_line->ApplySpec(spec);
    name_axes(*limit_line, u, POWER);
    limit_line->SetColor(spec.GetColor(5));
    limit_line->SetLineWidth(width);
    graph.AddDrawable(limit_line);

    if (pump.twin_head_curve_points) add_power_line(curve_of_points(*pump.twin_head_curve_points), width);

    if (pump.circulator_mode == CPump::fixed_speed) {
        // This is the curve at the speed of the configured selection, stopped at the power limit.
        // It takes the other power line width so that it differs from the catalog curves around
        // it.
        add_power_line(calcs::curve_at_speed_up_to_power(reference, hydraulics.curve.Speed(),
                                                         power_quantity::from_value(limit)),
                       spec.GetPowerLineWidth(true));
        // These are the curves whose heads add_circulator_lines has already drawn, here with their
        // power values and a width of 1.
        for (const auto& curve : percentage_curves) add_power_line(curve, 1);
    } else {
        for (const auto& points : pump.circulator_aux_points) add_power_line(curve_of_points(points), width);
    }
}

void add_circulator_lines(TDRGraph& graph, const CPump& pump, const CPumpSelection& criteria,
                          const calcs::configured_hydraulics& hydraulics, const pump_graph_layers& layers)
{
    const CGraphSpec& spec = layers.spec;
    const user_units u(criteria);
    const int mode = pump.circulator_mode;
    // The range test relies on the numeric order of the mode enumerators. A mode outside it gets
    // nothing from this function, power lines included.
    if (mode < CPump::constant_pressure || mode > CPump::fixed_speed) return;
    // Filled only for fixed speed; the other modes pass it on empty, and the power pass does not
    // read it for them.
    std::vector<calcs::performance_curve> percentage_curves;

    if (mode == CPump::fixed_speed) {
        const calcs::performance_curve reference = reference_curve(pump);
        const power_quantity limit = power_quantity::from_value(power_limit_watts(pump));
        const auto& flags = pump.get_pump_flags();
        for (const percentage& p : percentages) {
            const calcs::performance_curve computed = calcs::scale_curve_to_speed_ratio(reference, p.fraction, limit);
            // The scaled points are combined with the basis of the configured curve, so the
            // drawable keeps that curve's settings and shows its own percentage label.
            percentage_curves.push_back(percentage_curve(hydraulics.curve, computed, p.label));
            const auto drawable = make_curve_drawable(percentage_curves.back(), criteria.get_units().get(),
                                                      criteria.get_fluid().get(), spec, flags.keep_close_points,
                                                      false);
            drawable->SetLineWidth(spec.GetCatalogCurveWidth(false));
            name_axes(*drawable, u, HEAD);
            graph.AddDrawable(drawable);
        }
    } else {
        const auto design = criteria.get_design_point();
        std::vector<double> shut_off_heads;
        // Gathers the non-zero heads at zero flow from the selection curve. They become the bounds
        // for the proportional-pressure search.
        for (const auto& p : hydraulics.hydraulics.SelCurve)
            if (p.flow.value() == 0.0 && p.head.value() != 0.0) shut_off_heads.push_back(p.head.value());
        // The control line needs a design point with non-zero flow and head, and exactly two
        // shut-off heads. With any other number there is no unique bracket, and the line is left
        // out.
        if (design && design->flow.value() != 0.0 && design->head.value() != 0.0 && shut_off_heads.size() == 2) {
            // The search expects the smaller head first; with the bounds reversed its loop would
            // not run at all.
            std::sort(shut_off_heads.begin(), shut_off_heads.end());
            const auto line = make_circulator_control_line(criteria, first_catalog_curve(pump), mode,
                                                           shut_off_heads[0], shut_off_heads[1]);
            if (line) {
                name_axes(*line, u, HEAD);
                line->SetColor(spec.GetColor(12));
                line->SetLineWidth(spec.GetCatalogCurveWidth(true));
                graph.AddDrawable(line);
            }
        }
        // Auxiliary lines do not depend on the design point, so they are drawn even when the
        // control line could not be built.
        for (const auto& points : pump.circulator_aux_points) {
            const auto line = make_circulator_aux_line(criteria, points);
            name_axes(*line, u, HEAD);
            line->SetColor(spec.GetColor(12));
            graph.AddDrawable(line);
        }
    }

    if (layers.power && power_limit_watts(pump) != 0.0)
        add_constant_power_lines(graph, pump, criteria, hydraulics, layers, percentage_curves);
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

/*
 * Turns points on a configured pump's curve into named result texts: the figures at a given point,
 * at best efficiency, at the design flow and at shutoff. Values go through user_units into the
 * user's units and then into a field_collector, with the missing text wherever the curve gives
 * nothing usable. When a curve holds only shaft-side figures, the motor and the selection's drive
 * efficiency are used to estimate the electrical side. Circulators are treated apart, because
 * their efficiency and power columns already describe the electrical side.
 */
#include <tdr/pumpcatalog/selection_list/point_fields.h>

#include "field_texts.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/operating_point.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/energy_indicators.h>

namespace tdr {
namespace pump_catalog {
namespace selection_list {

namespace {

using namespace datatables::unit_ids;

// The names, in the order point_field_names returns them. collect_point_fields writes the same
// names as literals, so a field added or renamed must change in both places.
const char* const point_names[] = {"head",          "flow",  "percent_runout", "air_consumption",
                                   "efficiency",    "wire_water_eff", "power", "input_power",
                                   "NPSHr",         "hydraulic_thrust", "total_thrust"};

// The result holds a reference and a bare pointer and owns neither, so it must not outlive the
// selection or a change of its units or fluid.
user_units units_of(const CPumpSelection& selection)
{
    return user_units(*selection.get_units(), selection.get_fluid().get());
}

// Pumps published against NPSH available read a head of 0 as missing, and a flow of 0 as one.
bool has_npsh_curves(const CPump& pump) { return pump.get_curve_type() == 'N'; }

std::string head_text(const CPump& pump, double head)
{
    return has_npsh_curves(pump) ? nonzero_text(head) : number_text(head);
}

// The motor's efficiency at the point's shaft power and the pump's own; none unless both are
// above 0.
struct drive_train {
    // Efficiencies are in percent; overall covers pump, motor and, when given, the
    // variable-frequency drive.
    double pump = 0.0, overall = 0.0;
    power_quantity shaft = power_quantity::from_value(0.0);
};

boost::optional<drive_train> estimate_drive_train(const boost::optional<calcs::curve_point>& point,
                                                  const boost::optional<::Motor>& motor,
                                                  const boost::optional<double>& vfd_efficiency, int power_unit)
{
    if (!motor || !point || !point->efficiency()) return boost::none;
    drive_train d;
    d.pump = *point->efficiency();
    // A point without power is read as 0 shaft power, and the motor's efficiency at 0 then decides
    // whether there is an estimate.
    d.shaft = point->power().value_or(power_quantity::from_value(0.0));
    const double m = motor->efficiency_at_power(power_unit, d.shaft);
    // Negated comparisons also turn away NaN. Past this line d.pump is known to be above 0.
    if (!(m > 0.0) || !(d.pump > 0.0)) return boost::none;
    d.overall = overall_efficiency(d.pump, m, vfd_efficiency);
    return d;
}

} // namespace

std::string field_name(const std::string& name, const std::string& prefix)
{
    // "head" with the prefix "x" becomes "x_head"; without a prefix there is no underscore either.
    return prefix.empty() ? name : prefix + "_" + name;
}

std::vector<std::string> point_field_names(const std::string& prefix)
{
    std::vector<std::string> names;
    for (const char* n : point_names) names.push_back(field_name(n, prefix));
    return names;
}

boost::optional<power_quantity> input_power_estimate(const boost::optional<calcs::curve_point>& point,
                                                     const boost::optional<::Motor>& motor,
                                                     const boost::optional<double>& vfd_efficiency, int power_unit)
{
    const auto d = estimate_drive_train(point, motor, vfd_efficiency, power_unit);
    if (!d) return boost::none;
    // Shaft power times pump efficiency is the power given to the water, and dividing by the
    // overall efficiency gives what the drive draws. With 10000 W at the shaft, a pump at 80
    // percent and 72 percent overall, that is 8000 / 0.72, about 11111 W.
    return power_quantity::from_value(d->shaft.value() * (d->pump / 100.0) / (d->overall / 100.0));
}

// In percent, from the same drive train as input_power_estimate, so both estimates rest on the
// same motor efficiency.
boost::optional<double> wire_to_water_estimate(const boost::optional<calcs::curve_point>& point,
                                               const boost::optional<::Motor>& motor,
                                               const boost::optional<double>& vfd_efficiency, int power_unit)
{
    const auto d = estimate_drive_train(point, motor, vfd_efficiency, power_unit);
    if (!d) return boost::none;
    return d->overall;
}

// Writes each name of point_names exactly once in every branch, so a row has the same fields
// whether or not the pump has a point. With aodd set, the efficiency goes to air_consumption and
// both efficiency fields are missing.
void collect_point_fields(const CPump& pump, const configured_pump& configured, const CPumpSelection& selection,
                          field_collector& sink, bool aodd, const boost::optional<calcs::curve_point>& point,
                          const std::string& prefix)
{
    const std::string missing(missing_field);
    const user_units u = units_of(selection);
    // Adding the prefix here lets several points of one pump go into the same sink without
    // overwriting each other.
    const auto set = [&](const char* name, const std::string& text) { sink.set_field(field_name(name, prefix), text); };
    const bool npsh_curves = has_npsh_curves(pump);

    set("head", point ? head_text(pump, u.head(point->head())) : missing);

    if (!point) {
        set("flow", missing);
        set("percent_runout", missing);
    } else {
        // A flow of exactly 0 is shown for pumps with NPSH curves and counts as missing for
        // others.
        const double f = u.flow(point->flow());
        set("flow", npsh_curves ? number_text(f) : nonzero_text(f));
        const auto& curve = configured.hydraulics.curve;
        // The last point of the curve is taken as runout. Both flows are in the user's unit, so
        // the ratio needs no further conversion: 300 out of 400 gives 75 percent.
        const double r = u.flow(curve.get_pt(curve.last_index()).flow());
        // A runout flow of 0 gives 0 instead of a division by zero, and 0 is then written as
        // missing. Points past the end of the curve would read above 100.
        const double p = r > 0.0 ? 100.0 * f / r : 0.0;
        set("percent_runout", p > 0.0 ? number_text(p) : missing);
    }

    // Air-operated curves carry the air consumption in the efficiency column.
    if (aodd) {
        set("air_consumption", point && point->efficiency() ? efficiency_text(pump, *point->efficiency()) : missing);
        set("efficiency", missing);
        set("wire_water_eff", missing);
    } else {
        set("air_consumption", missing);
        std::string efficiency = missing, wire_water = missing;
        if (point) {
            const auto e = point->efficiency(), w = point->overall_efficiency();
            // A stored 0 is treated like an absent value, so it cannot hide a figure that the
            // other column or the estimate could supply.
            const bool has_e = e && *e > 0.0, has_w = w && *w > 0.0;
            // A circulator's curves give the wire-to-water efficiency in the efficiency column.
            if (has_e && has_w) {
                efficiency = efficiency_text(pump, *e);
                wire_water = efficiency_text(pump, *w);
            } else if (has_e && pump.circulator_mode == 0) {
                efficiency = efficiency_text(pump, *e);
                // Only reached when the curve gives a pump efficiency alone. For a circulator the
                // same estimate would count the motor losses twice. Without a motor the field
                // stays missing.
                const auto estimate =
                    wire_to_water_estimate(point, configured.motor, selection.get_vfd_efficiency_percent(), u.power_unit());
                if (estimate) wire_water = efficiency_text(pump, *estimate);
            } else if (has_e) {
                wire_water = efficiency_text(pump, *e);
            } else if (has_w) {
                wire_water = efficiency_text(pump, *w);
            }
        }
        set("efficiency", efficiency);
        set("wire_water_eff", wire_water);
    }

    // The same four cases as for the efficiencies: both given, shaft power only, a circulator's
    // single column, input power only. Shaft power alone is completed with the drive train
    // estimate.
    std::string power = missing, input_power = missing;
    if (point) {
        const auto p = point->power(), i = point->input_power();
        // Tests for not 0 rather than above 0, unlike the efficiencies.
        const bool has_p = p && p->value() != 0.0, has_i = i && i->value() != 0.0;
        // Likewise a circulator's power column holds its electrical input power.
        if (has_p && has_i) {
            power = nonzero_text(u.power(*p));
            input_power = nonzero_text(u.power(*i));
        } else if (has_p && pump.circulator_mode == 0) {
            power = nonzero_text(u.power(*p));
            // Starts from the point's own shaft power, so the two fields describe the same
            // operating state.
            const auto estimate =
                input_power_estimate(point, configured.motor, selection.get_vfd_efficiency_percent(), u.power_unit());
            if (estimate) input_power = nonzero_text(u.power(*estimate));
        } else if (has_p) {
            input_power = nonzero_text(u.power(*p));
        } else if (has_i) {
            input_power = nonzero_text(u.power(*i));
        }
    }
    set("power", power);
    set("input_power", input_power);

    set("NPSHr", point && point->npshr() ? nonzero_text(u.npsh(*point->npshr())) : missing);
    set("hydraulic_thrust",
        point && point->hydraulic_thrust() ? number_text(u.force(*point->hydraulic_thrust())) : missing);
    set("total_thrust", point && point->total_thrust() ? number_text(u.force(*point->total_thrust())) : missing);
}

// Writes the best-efficiency figures and marks the efficiency by comparing flows with the
// operating point. BEP_head is written only when head_at_design is set, in both branches, so the
// set of fields depends on that argument and not on the pump.
void collect_bep_fields(const CPump& pump, const configured_pump& configured, const CPumpSelection& selection,
                        field_collector& sink, bool head_at_design,
                        const boost::optional<calcs::curve_point>& operating_point)
{
    const std::string missing(missing_field);
    const auto& curve = configured.hydraulics.curve;
    const std::size_t i = curve.get_bep_index();
    const calcs::curve_point b = curve.get_pt(i);
    // Index 0 is the shutoff end of the curve, so a best efficiency there is treated as none. A
    // circulator's efficiency includes its motor and is not shown as the pump's.
    if (i == 0 || !b.efficiency() || pump.circulator_mode != 0) {
        sink.set_field("BestEfficiency", missing);
        sink.set_field("BEP_flow", missing);
        if (head_at_design) sink.set_field("BEP_head", missing);
        return;
    }
    const user_units u = units_of(selection);
    const std::string t = efficiency_text(pump, *b.efficiency());
    // Both flows are brought to US gpm before they are compared. Without an operating point this
    // is 0, so a best-efficiency flow above 0 gets no mark. With the best point at 500 gpm,
    // running at 450 leaves the text plain and running at 500 adds the mark.
    const double q_op = operating_point ? tdr::units::gpm.from_base(operating_point->flow().value()) : 0.0;
    const double q_b = u.units.Convert(FLOW, b.flow().value(), cubic_metres_per_second, us_gpm, u.fluid);
    // The mark tells the reader that the pump runs at or beyond its best-efficiency flow.
    sink.set_field("BestEfficiency", q_b > q_op ? t : t + " \xAC");
    sink.set_field("BEP_flow", number_text(u.flow(b.flow())));
    if (head_at_design) sink.set_field("BEP_head", number_text(u.head(b.head())));
}

// Head the configured curve gives for the design flow, in the user's unit. It is missing when
// there is no design point or no operating point is found for it.
std::string head_at_design_text(const CPump& pump, const boost::optional<search::design_point>& design,
                                const calcs::configured_hydraulics& hydraulics, const Units& units,
                                const std::shared_ptr<CFluid>& fluid, const catalog::catalog_flags& flags)
{
    if (!design) return missing_field;
    const auto point = calcs::get_operating_point(pump, hydraulics, hydraulics.curve, fluid, boost::optional<bool>(true),
                                                  UnitValue<HEAD>(feet, 0.0), design->flow, design->head, flags);
    if (!point) return missing_field;
    // Uses the same rule for a head of 0 as the "head" field of a point.
    return head_text(pump, user_units(units, fluid.get()).head(point->head()));
}

// Both fields describe the same first point of the curve, once as a head and once as the pressure
// of that fluid column, so the second depends on the selection's fluid.
void collect_shutoff_fields(const configured_pump& configured, const CPumpSelection& selection, field_collector& sink)
{
    const length_quantity head = configured.hydraulics.curve.get_pt(0).head();
    // A head of 0 at the first point means that the curve gives no shutoff figure, and both fields
    // are missing together.
    if (head.value() == 0.0) {
        sink.set_field("shutoff_head", missing_field);
        sink.set_field("shutoff_dp", missing_field);
        return;
    }
    const user_units u = units_of(selection);
    sink.set_field("shutoff_head", number_text(u.head(head)));
    sink.set_field("shutoff_dp", number_text(u.pressure_of_head(head)));
}

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr

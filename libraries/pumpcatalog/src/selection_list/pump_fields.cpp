/*
 * Writes the fields that describe the pump itself rather than a duty point: speeds, specific
 * speeds, construction, coupling, and the stored limits and ratings. Where a set also has a
 * low-NPSH pump, limits are combined so that both pumps keep within them, and that pump gets some
 * fields of its own. Speed and construction fields pass through a watched_sink in groups, each
 * given its field names next to the code that sets them; property fields go straight to the sink.
 * Absent values and stored zeros mostly end as the same missing text.
 */
#include <tdr/pumpcatalog/selection_list/pump_fields.h>

#include "field_groups.h"
#include "field_texts.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/calcs/curve_visitors.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/coupling/coupling.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/speed_rpm.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace tdr {
namespace pump_catalog {
namespace selection_list {

namespace {

using names = std::vector<std::string>;

// The unit of a stored quantity that the result shows, by unit system.
template <class Dimension>
struct display_unit {
    // References and not copies, so the units bound here must outlive the pair.
    const tdr::units::dynamic_unit<Dimension>& us;
    const tdr::units::dynamic_unit<Dimension>& metric;
};

const display_unit<tdr::units::length> length_unit{tdr::units::in, tdr::units::mm};
// The factor is a force per length, thrust for each unit of head, hence pounds per foot or
// kilograms per metre.
const display_unit<tdr::units::force_per_length> thrust_factor_unit{tdr::units::pounds_force_per_foot,
                                                                   tdr::units::kilograms_force_per_meter};
const display_unit<tdr::units::area> area_unit{tdr::units::square_inches, tdr::units::square_mm};
// The same 746 W horsepower in which energy loads hold their power.
const display_unit<tdr::units::power> power_unit{tdr::units::hp_elec, tdr::units::kw};
const display_unit<tdr::units::temperature> temperature_unit{tdr::units::fahrenheit, tdr::units::celsius};
const display_unit<tdr::units::pressure> pressure_unit{tdr::units::psi, tdr::units::kPa};

// "---" when absent or stored as exactly 0, else the value in the unit.
template <class Dimension>
std::string quantity_text(const boost::optional<tdr::units::base_quantity<Dimension>>& q,
                          const tdr::units::dynamic_unit<Dimension>& unit)
{
    // The test looks at the stored value before conversion. That matters for units with an offset
    // such as Fahrenheit, where a real value may convert to 0 and must still be shown.
    if (!q || q->value() == 0.0) return missing_field;
    return number_text(unit.from_base(q->value()));
}

// Chooses the unit from the unit system and leaves the rest to the overload above, so both treat
// missing values alike.
template <class Dimension>
std::string quantity_text(const boost::optional<tdr::units::base_quantity<Dimension>>& q,
                          const display_unit<Dimension>& unit, bool us)
{
    return quantity_text(q, us ? unit.us : unit.metric);
}

std::string plain_number_text(const boost::optional<double>& v)
{
    // These properties carry no unit, and a 0 in them is read as no figure.
    return v && *v != 0.0 ? number_text(*v) : std::string(missing_field);
}

std::string specific_speed_text(const boost::optional<pumps::specific_speed>& ns, bool us)
{
    if (!ns) return missing_field;
    // value_in takes the unit system as a number: 0 is asked for US and 1 for metric.
    return nonzero_text(ns->value_in(us ? 0 : 1));
}

// The smaller of the pump's and the low-NPSH pump's value, either when the other has none.
boost::optional<length_quantity> smaller_of(const boost::optional<length_quantity>& pump,
                                            const std::shared_ptr<const CPump>& low_npsh,
                                            boost::optional<length_quantity> PumpProperties::*member)
{
    // The member pointer lets one function serve every length property. With 12 mm for the pump
    // and 9 mm for the low-NPSH pump the result is 9 mm; with only one value given, that one is
    // used, and with none the result is empty.
    if (!low_npsh || !(low_npsh->props.*member)) return pump;
    const length_quantity low = *(low_npsh->props.*member);
    if (!pump) return low;
    return std::min(*pump, low);
}

// Six significant digits, trailing zeros dropped.
std::string stream_text(double value)
{
    // Relies on the default stream format: 203.2 stays "203.2", while 1234567 would turn into
    // "1.23457e+06".
    std::ostringstream text;
    text << value;
    return text.str();
}

// With two usable sizes the low-NPSH pump comes first, so 10 for it and 8 for the main pump reads
// "10 / 8". Otherwise the one usable size is shown.
std::string bowl_size_text(const CPump& pump, const std::shared_ptr<const CPump>& low_npsh, bool us)
{
    const auto& unit = us ? length_unit.us : length_unit.metric;
    const auto& p = pump.props.bowl_size;
    // Empty both when there is no low-NPSH pump and when that pump has no size, so the code below
    // need not tell the two apart.
    const boost::optional<length_quantity> l = low_npsh ? low_npsh->props.bowl_size : boost::none;
    if (l && p) {
        const double low = unit.from_base(l->value()), own = unit.from_base(p->value());
        // A size of 0 is no size: the pair is written only when both are above 0, else the tests
        // below fall back to the other one.
        if (low > 0.0 && own > 0.0) return stream_text(low) + " / " + stream_text(own);
        if (low > 0.0) return number_text(low);
        if (own > 0.0) return number_text(own);
        return missing_field;
    }
    if (l) return nonzero_text(unit.from_base(l->value()));
    if (p) return nonzero_text(unit.from_base(p->value()));
    return missing_field;
}

// The id needs only the pump, while the remaining fields are written only for options of the
// low-NPSH multi-stage kind.
void low_npsh_fields(watched_sink& out, const configured_pump& configured, const CPump& low_npsh, bool us)
{
    field_group(out, {"low_npsh_pump_id"}, [&] { out.set_field("low_npsh_pump_id", low_npsh.get_id_text()); });
    // Null both for options of another type and when the configuration has no options at all,
    // since dynamic_cast of a null pointer gives null.
    const auto* o = dynamic_cast<const configuration::low_npsh_multi_stage_options*>(configured.hydraulics.options.get());
    // Leaves out the thrust factor as well, although that one comes from the pump and not from the
    // options.
    if (!o) return;
    field_group(out, {"low_npsh_diameter"}, [&] {
        // Thrown from within the group's callback, so it passes through field_group first. The
        // check has to come before accept, which would dereference the empty pointer.
        if (!o->low_npsh_impeller_curve) throw std::invalid_argument("The low-NPSH set has no impeller curve.");
        calcs::get_diameter_visitor diameter;
        o->low_npsh_impeller_curve->accept(diameter);
        // A curve that reports no diameter is turned into 0, which nonzero_text writes as missing.
        out.set_field("low_npsh_diameter", nonzero_text(diameter.diameter ? diameter.diameter->value() : 0.0));
    });
    field_group(out, {"low_npsh_thrust_k_factor"}, [&] {
        out.set_field("low_npsh_thrust_k_factor", quantity_text(low_npsh.props.thrust_factor, thrust_factor_unit, us));
    });
    // The names listed for a group must match the fields its callback sets; name and factor are
    // kept together because both come from one material choice.
    field_group(out, {"low_npsh_casing_material_name", "low_npsh_casing_material_factor"}, [&] {
        out.set_field("low_npsh_casing_material_name", material_name(o->low_npsh_casing_material));
        out.set_field("low_npsh_casing_material_factor", material_factor(o->low_npsh_casing_material));
    });
    field_group(out, {"low_npsh_impeller_material_name", "low_npsh_impeller_material_factor"}, [&] {
        out.set_field("low_npsh_impeller_material_name", material_name(o->low_npsh_impeller_material));
        out.set_field("low_npsh_impeller_material_factor", material_factor(o->low_npsh_impeller_material));
    });
}

} // namespace

std::string count_text(long long count) { return count == 0 ? std::string(missing_field) : std::to_string(count); }

std::string rpm_text(speed_quantity speed) { return nonzero_text(speed_in_rpm(speed)); }

// Without a low-NPSH pump the pump's own range and specific speeds are shown.
void collect_speed_fields(const CPump& pump, const configured_pump& configured, const CPumpSelection& selection,
                          field_collector& sink, const catalog::catalog_flags& flags,
                          const std::shared_ptr<const CPump>& low_npsh)
{
    watched_sink out(sink);
    field_group(out, {"speed", "min_speed", "max_speed", "test_speed"}, [&] {
        // The range in which both pumps may run.
        speed_quantity lo = pump.get_min_speed(), hi = pump.get_max_speed();
        // The higher minimum and the lower maximum: 1000 to 3600 rpm combined with 1450 to 3000
        // rpm gives 1450 to 3000. Ranges that do not overlap would come out with the minimum above
        // the maximum.
        if (low_npsh) {
            lo = std::max(lo, low_npsh->get_min_speed());
            hi = std::min(hi, low_npsh->get_max_speed());
        }
        // A circulator that holds a pressure runs at no one speed.
        const bool one_speed =
            pump.circulator_mode == CPump::no_circulator || pump.circulator_mode == CPump::fixed_speed;
        // 0 stands for no single speed, and both formats below write it as missing.
        const unsigned curve_rpm = one_speed ? configured.hydraulics.curve.Speed() : 0;
        const speed_quantity test = pump.get_test_speed();
        // The stored speeds are handed to format_hz as they are, while the curve speed is in rpm
        // and needs format_rpm_as_hz.
        if (flags.speed_as_hz()) {
            auto hz = [](speed_quantity s) { return s.value() > 0.0 ? format_hz(s.value()) : std::string(missing_field); };
            out.set_field("speed", curve_rpm > 0 ? format_rpm_as_hz(curve_rpm) : std::string(missing_field));
            out.set_field("min_speed", hz(lo));
            out.set_field("max_speed", hz(hi));
            out.set_field("test_speed", hz(test));
        } else {
            // Curve and test speed are written as whole rpm; the range goes through rpm_text,
            // which can keep a fraction.
            out.set_field("speed", count_text(curve_rpm));
            out.set_field("min_speed", rpm_text(lo));
            out.set_field("max_speed", rpm_text(hi));
            out.set_field("test_speed", count_text(speed_to_rpm(test)));
        }
    });
    const bool us = selection.get_units()->IsUS();
    field_group(out, {"PumpSpecificSpeed"},
                [&] { out.set_field("PumpSpecificSpeed", specific_speed_text(pump.pump_specific_speed, us)); });
    field_group(out, {"SuctionSpecificSpeed"}, [&] {
        const auto& own = pump.suction_specific_speed;
        // The low-NPSH pump's figure replaces the pump's own whenever it has one. This is a
        // replacement and not the smaller of the two, as used for sphere and lateral.
        const auto& ns = low_npsh && low_npsh->suction_specific_speed ? low_npsh->suction_specific_speed : own;
        out.set_field("SuctionSpecificSpeed", specific_speed_text(ns, us));
    });
}

// Each part is a group of its own in the same watched_sink, and the coupling and low-NPSH parts
// are written only when the set has them.
void collect_construction_fields(const CPump& pump, const configured_pump& configured,
                                 const CPumpSelection& selection, field_collector& sink,
                                 const std::shared_ptr<const CPump>& low_npsh)
{
    watched_sink out(sink);
    const auto& h = configured.hydraulics;
    // Both pointers are tested since a configuration may lack options, and options may lack a
    // coupling. The visitor writes the fields that suit the actual coupling type into the same
    // watched sink.
    if (h.options && h.options->coupling) {
        coupling_visitor v(out, h, selection, selection.get_units());
        h.options->coupling->accept(v);
    }
    const bool us = selection.get_units()->IsUS();
    field_group(out, {"thrust_k_factor"},
                [&] { out.set_field("thrust_k_factor", quantity_text(pump.props.thrust_factor, thrust_factor_unit, us)); });
    // A solid has to pass through both pumps, so the smaller passage is the one that counts.
    field_group(out, {"sphere"}, [&] {
        out.set_field("sphere",
                      quantity_text(smaller_of(pump.props.sphere_size, low_npsh, &PumpProperties::sphere_size), length_unit, us));
    });
    // The shaft can move no further than the tighter pump allows, so the smaller value is shown.
    field_group(out, {"max_lateral"}, [&] {
        out.set_field("max_lateral",
                      quantity_text(smaller_of(pump.props.max_lateral, low_npsh, &PumpProperties::max_lateral), length_unit, us));
    });
    field_group(out, {"BowlSize"}, [&] { out.set_field("BowlSize", bowl_size_text(pump, low_npsh, us)); });
    if (low_npsh) low_npsh_fields(out, configured, *low_npsh, us);
}

// Needs only the unit system, not a selection or a configuration, so the values are those stored
// for the pump whatever trim or speed is chosen.
void collect_property_fields(const CPump& pump, field_collector& sink, const Units& units)
{
    const PumpProperties p = pump.props;
    const bool us = units.IsUS();
    sink.set_field("eye_area", quantity_text(p.eye_area, area_unit, us));
    sink.set_field("PowerLimit", quantity_text(p.power_limit, power_unit, us));
    sink.set_field("temperature_limit", quantity_text(p.max_temperature, temperature_unit, us));
    sink.set_field("pressure_limit", quantity_text(p.max_pressure, pressure_unit, us));
    // The metric and US sizes are separate stored properties. Each is shown in its own unit
    // whatever the user's system, and one may be missing while the other is present; the rated
    // shaft powers below work the same way.
    sink.set_field("suction_diameter_mm", quantity_text(p.suction_diameter_metric, tdr::units::mm));
    sink.set_field("discharge_diameter_mm", quantity_text(p.discharge_diameter_metric, tdr::units::mm));
    sink.set_field("suction_diameter_in", quantity_text(p.suction_diameter_us, tdr::units::in));
    sink.set_field("discharge_diameter_in", quantity_text(p.discharge_diameter_us, tdr::units::in));
    sink.set_field("rated_shaft_power_hp", quantity_text(p.rated_shaft_power_hp, tdr::units::hp_elec));
    sink.set_field("rated_shaft_power_kw", quantity_text(p.rated_shaft_power_kw, tdr::units::kw));
    // An absent count becomes 0, which count_text writes as missing.
    sink.set_field("number_of_poles", count_text(p.number_of_poles.value_or(0)));
    // An empty name is treated like an absent one, so the field is not left blank.
    sink.set_field("impeller_material",
                   p.impeller_material && !p.impeller_material->empty() ? *p.impeller_material
                                                                          : std::string(missing_field));
    sink.set_field("energy_index_constant_load", plain_number_text(p.energy_index_constant_load));
    sink.set_field("energy_rating_constant_load", plain_number_text(p.energy_rating_constant_load));
    sink.set_field("energy_index_variable_load", plain_number_text(p.energy_index_variable_load));
    sink.set_field("energy_rating_variable_load", plain_number_text(p.energy_rating_variable_load));
}

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr

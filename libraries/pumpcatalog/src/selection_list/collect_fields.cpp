/*
 * Turns one configured pump and its selection into named texts and hands them to a field sink.
 * Both collect_fields overloads build a short-lived field_walk, whose run() first computes the
 * operating point and then works through the fields group by group. A failing calculation is
 * confined to its group, while a failing sink stops the walk. The order in run() matters: the
 * low-NPSH pump is looked up before the groups that take it, and custom fields come after nearly
 * everything so that they win. The small helpers at the top throw when a needed part of the
 * configuration is absent, which lets the enclosing group fall back to "---".
 */
#include <tdr/pumpcatalog/selection_list/collect_fields.h>

#include "field_groups.h"
#include "field_texts.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/curve_basis_text.h>
#include <tdr/pumpcatalog/calcs/curve_functions.h>
#include <tdr/pumpcatalog/calcs/operating_point.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/critic_factory_collection.h>
#include <tdr/pumpcatalog/critics/run_critics.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/search/criteria_calcs.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/energy_indicators.h>
#include <tdr/pumpcatalog/selection_list/point_fields.h>
#include <tdr/pumpcatalog/selection_list/pump_fields.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/utility/logging.h>

#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace selection_list {

namespace {

using datatables::unit_ids::psi;
using names = std::vector<std::string>;

// Throws rather than returning null, so callers inside a group need no check: field_group catches
// the exception and writes "---" for that group's names.
const configuration::options& options_of(const configured_pump& configured)
{
    if (!configured.hydraulics.options) throw std::invalid_argument("The configuration has no option set.");
    return *configured.hydraulics.options;
}

const calcs::curve_basis& basis_of(const configured_pump& configured)
{
    const auto& basis = configured.hydraulics.curve.get_basis();
    if (!basis) throw std::invalid_argument("The configured curve has no basis.");
    return *basis;
}

// The returned list has at least one curve, which is what lets callers use front() without a
// check.
const std::vector<calcs::performance_curve>& catalog_curves(const configured_pump& configured)
{
    const auto& curves = configured.hydraulics.hydraulics.Curves;
    if (curves.empty()) throw std::invalid_argument("The configuration has no curves.");
    return curves;
}

// Names that fall back to "---" when collect_property_fields throws. The list is built on first
// use and shared by later walks.
const names& property_field_names()
{
    static const names all = {"eye_area", "PowerLimit", "temperature_limit", "pressure_limit", "suction_diameter_mm",
                              "discharge_diameter_mm", "suction_diameter_in", "discharge_diameter_in",
                              "rated_shaft_power_hp", "rated_shaft_power_kw", "number_of_poles", "impeller_material",
                              "energy_index_constant_load", "energy_rating_constant_load", "energy_index_variable_load",
                              "energy_rating_variable_load"};
    return all;
}

// Zero counts as no value here, because weighted_harmonic_mean returns 0.0 when the loads do not
// add up to 100. Loads of 25 and 50 therefore show "---", not a number.
std::string indicator_text(const boost::optional<double>& value)
{
    return value && *value != 0.0 ? number_text(*value) : std::string(missing_field);
}

// State of one pass over the fields of one pump. It holds references to most of its inputs, so
// they must outlive it; it is meant to be built, run once and dropped.
class field_walk {
public:
    // The selection must have a unit set, as it is dereferenced here. The caller's sink is wrapped
    // in a watched_sink, and the groups write through that wrapper.
    field_walk(const CPump& pump, const configured_pump& configured, const CPumpSelection& selection,
               field_collector& target, const catalog::catalog_flags& flags, bool head_at_design,
               const boost::optional<std::size_t>& known_warnings)
        : pump(pump), configured(configured), h(configured.hydraulics), selection(selection), sink(target),
          flags(flags), head_at_design(head_at_design), known_warnings(known_warnings), fluid(selection.get_fluid()), units(*selection.get_units()),
          u(units, fluid.get()), aodd(dynamic_cast<const AODD_Pump*>(&pump) != nullptr)
    {
    }

    void run();

private:
    // Runs one group; when its evaluation throws, each of its names is written "---".
    template <class F>
    void group(const names& fields, F&& write);
    // Gives the stored operating point, or throws the stored failure again. Call it inside a
    // group's lambda, as outside one the exception would end the whole walk.
    const boost::optional<calcs::curve_point>& operating_point() const;
    void set(const std::string& name, const std::string& text) { sink.set_field(name, text); }
    void set_missing(const names& fields)
    {
        for (const auto& n : fields) sink.set_field(n, missing_field);
    }

    void catalog_identity();
    void diameter();
    void motor();
    void non_overloading_power();
    void power_at_test_speed();
    void min_flow();
    void part_load_values();

    const CPump& pump;
    const configured_pump& configured;
    const calcs::configured_hydraulics& h;
    const CPumpSelection& selection;
    // Its failed flag stays set for the whole walk. After the first sink exception field_group
    // rethrows instead of writing "---" into a sink that no longer works.
    watched_sink sink;
    const catalog::catalog_flags& flags;
    const bool head_at_design;
    // A reference, even when the caller passed boost::none: the temporary optional lives until the
    // collect_fields call returns, which is after run() has ended.
    const boost::optional<std::size_t>& known_warnings;
    const std::shared_ptr<CFluid> fluid;
    const Units& units;
    // Built from units and fluid, so it must stay declared after both; members are initialised in
    // order of declaration. The fluid pointer it receives is kept alive by the shared pointer
    // above.
    const user_units u;
    const bool aodd;
    boost::optional<calcs::curve_point> op;
    // Set when computing the operating point threw. This differs from an empty op, which means the
    // calculation ran and found no point.
    std::exception_ptr op_failure;
};

template <class F>
void field_walk::group(const names& fields, F&& write)
{
    field_group(sink, fields, std::forward<F>(write));
}

// The groups that need the operating point fail with it.
const boost::optional<calcs::curve_point>& field_walk::operating_point() const
{
    if (op_failure) std::rethrow_exception(op_failure);
    return op;
}

void field_walk::run()
{
    // Computed once and kept for several groups. The exception is stored rather than passed on, so
    // that groups such as the motor or the materials still get their values.
    try {
        op = calcs::get_operating_point_for_selection(pump, h, h.curve, selection, flags);
    } catch (const std::exception&) {
        op_failure = std::current_exception();
    }

    group(point_field_names(""),
          [&] { collect_point_fields(pump, configured, selection, sink, aodd, operating_point(), ""); });

    // These are the names to reset on failure. BEP_head joins them only with head_at_design, so
    // the fallback does not write that field otherwise.
    names bep{"BestEfficiency", "BEP_flow"};
    if (head_at_design) bep.push_back("BEP_head");
    group(bep, [&] { collect_bep_fields(pump, configured, selection, sink, head_at_design, operating_point()); });

    // The runout point is simply the last point of the configured curve.
    group(point_field_names("runout"), [&] {
        const calcs::curve_point last = h.curve.get_pt(h.curve.last_index());
        collect_point_fields(pump, configured, selection, sink, aodd, last, "runout");
    });

    // A curve that starts above flow 0 has no shut-off point of its own.
    group(point_field_names("shutoff"), [&] {
        const calcs::curve_point& first = h.curve.get_pt(0);
        // Starts as a default-constructed point and is replaced only when the curve begins at zero
        // flow. A curve starting at flow 5 keeps the default point; one starting at 0 passes its
        // own first point.
        boost::optional<calcs::curve_point> shutoff(calcs::curve_point{});
        if (!(first.flow().value() > 0.0)) shutoff = first;
        collect_point_fields(pump, configured, selection, sink, aodd, shutoff, "shutoff");
    });

    group({"head_at_design"}, [&] {
        set("head_at_design", head_at_design ? head_at_design_text(pump, selection.get_design_point(), h, units,
                                                                   fluid, flags)
                                             : std::string(missing_field));
    });

    group({"impeller_diameter"}, [&] { set("impeller_diameter", basis_of(configured).to_string(selection.get_language())); });

    // Shows the number of warnings, with zero written as "---".
    group({"FLAGCOUNT"}, [&] {
        std::size_t count = 0;
        // A count handed in saves running the critics again. An optional holding 0 is a known
        // count and gives "---" at once, while an empty optional makes the critics run here.
        if (known_warnings) {
            count = *known_warnings;
        } else {
            const auto collection = critics::critic_factory_collection::warning_count_collection(
                flags, selection.get_rating_options());
            critics::critique_list found;
            critics::run_critics(collection, configured, pump, selection,
                                 critics::collect_all_critiques(&found, false));
            count = found.size();
        }
        set("FLAGCOUNT", count == 0 ? std::string(missing_field) : std::to_string(count));
    });

    group({"Type", "Size", "Curve", "Impeller"}, [&] { catalog_identity(); });
    group({"stages"}, [&] { set("stages", std::to_string(options_of(configured).stage_count())); });
    group({"Diameter", "air_pressure"}, [&] { diameter(); });
    group({"shutoff_head", "shutoff_dp"}, [&] { collect_shutoff_fields(configured, selection, sink); });
    group({"MotorPower", "motorpower_hp", "motorpower_kw", "Frame", "motor_speed", "motor_standard", "motor_enclosure"},
          [&] { motor(); });

    // With a single curve there is no separate maximum curve to name. Otherwise the first catalog
    // curve is taken as the maximum one, as in non_overloading_power.
    group({"max_curve_label"}, [&] {
        const auto& curves = catalog_curves(configured);
        set("max_curve_label",
            curves.size() == 1 ? std::string(missing_field) : curves.front().get_label(selection.get_language()));
    });

    // Both branches of non_overloading_power account for all six names. A throw halfway resets all
    // six, including those already written.
    group({"NOL_power", "NOL_power_flow", "max_curve_power", "max_curve_power_flow", "min_rated_pressure",
           "max_rated_pressure"},
          [&] { non_overloading_power(); });
    group({"NOL_test", "NOL_test_flow"}, [&] { power_at_test_speed(); });
    group({"MinFlow"}, [&] { min_flow(); });

    group({"CASING_MATERIAL_NAME", "CASING_MATERIAL_FACTOR", "IMPELLER_MATERIAL_NAME", "IMPELLER_MATERIAL_FACTOR"},
          [&] {
              const auto& o = options_of(configured);
              set("CASING_MATERIAL_NAME", material_name(o.casing_material));
              set("CASING_MATERIAL_FACTOR", material_factor(o.casing_material));
              set("IMPELLER_MATERIAL_NAME", material_name(o.impeller_material));
              set("IMPELLER_MATERIAL_FACTOR", material_factor(o.impeller_material));
          });

    // When the selection does not ask for part-load values, neither name is written at all, not
    // even as "---".
    if (selection.get_calculate_plev()) group({"PLEV", "WWE_IPLV"}, [&] { part_load_values(); });

    group({"circulator_mode"}, [&] {
        set("circulator_mode", pump.circulator_mode != 0 ? calcs::get_circulator_mode_name(pump.circulator_mode)
                                                         : std::string(missing_field));
    });

    group({"synch_speed"}, [&] {
        const auto synch = pump.get_curves().synch_speed();
        set("synch_speed", synch ? std::to_string(speed_to_rpm(*synch)) : std::string(missing_field));
    });

    // The low-NPSH pump of a low-NPSH set; one the catalog does not hold gives none.
    std::shared_ptr<const CPump> low_npsh;
    // No names are given because no field is written here. If the lookup throws, the failure is
    // logged and low_npsh stays null. It has to run before the speed and construction groups,
    // which receive the pointer.
    group({}, [&] {
        if (const auto* o = dynamic_cast<const configuration::low_npsh_multi_stage_options*>(h.options.get()))
            low_npsh = pump.get_low_npsh_pump(o->low_npsh_pump_guid);
    });

    group({"speed", "min_speed", "max_speed", "test_speed", "PumpSpecificSpeed", "SuctionSpecificSpeed"}, [&] {
        collect_speed_fields(pump, configured, selection, sink,
                             catalog::apply_calc_duty_point_flag(flags, selection.get_rating_options()), low_npsh);
    });
    // With an empty name list a failure is only logged: no "---" is written, and fields sent
    // before the throw keep their texts.
    group({}, [&] { collect_construction_fields(pump, configured, selection, sink, low_npsh); });
    group(property_field_names(), [&] { collect_property_fields(pump, sink, units); });

    // Last but one: a custom field may replace any field above.

    for (const auto& field : pump.custom_fields) set(field.first, field.second);

    // Sent after the custom fields, so for this name the computed text comes last, even if the
    // pump has a custom field called specific_energy. It needs the operating point and becomes
    // "---" if that failed.
    group({"specific_energy"}, [&] { set("specific_energy", indicator_text(specific_energy(operating_point(), fluid, units))); });
}

void field_walk::catalog_identity()
{
    set("Type", pump.props.mfg_type);
    set("Size", pump.props.size);
    set("Curve", pump.props.vendor_id.empty() ? std::string(missing_field) : pump.props.vendor_id);
    set("Impeller", pump.props.impeller_id.empty() ? std::string(missing_field) : pump.props.impeller_id);
}

// Writes both names every time, since one basis text serves two purposes: for an AODD pump it is
// the air pressure, for other pumps the diameter label. The field that does not apply gets "---".
void field_walk::diameter()
{
    const auto& basis = basis_of(configured);
    if (aodd) {
        set("Diameter", missing_field);
        set("air_pressure", basis.to_string(selection.get_language()));
    } else {
        set("Diameter", calcs::curve_type_label(basis, selection.get_language()));
        set("air_pressure", missing_field);
    }
}

void field_walk::motor()
{
    // Having no motor is a normal case, so the names are set to "---" directly instead of
    // throwing, which would log an error.
    if (!configured.motor) {
        set_missing({"MotorPower", "motorpower_hp", "motorpower_kw", "Frame", "motor_speed", "motor_standard",
                     "motor_enclosure"});
        return;
    }
    // MotorPower follows the user's power unit, with horsepower asked for only when that is the
    // chosen unit. The _hp and _kw fields keep their fixed units whatever the user chose.
    const ::Motor& m = *configured.motor;
    set("MotorPower", number_text(m.get_power(u.power_unit() == datatables::unit_ids::horsepower).value()));
    set("motorpower_hp", number_text(m.get_hp()));
    set("motorpower_kw", number_text(m.get_kW()));
    set("Frame", m.get_frame());
    set("motor_speed", std::to_string(m.get_speed()));
    set("motor_standard", m.get_standard());
    set("motor_enclosure", m.get_enclosure());
}

// Uses the pump's rating table when it has entries for this stage count, and otherwise the highest
// power point of the curves. The two sources fill different fields, and each branch sets the rest
// to "---".
void field_walk::non_overloading_power()
{
    const auto& o = options_of(configured);
    const int stages = o.stage_count();
    const NOLPowerTable& table = pump.nol_power_table;
    if (table.empty(stages)) {
        // Without a table, NOL_power is the maximum power of the configured curve, and the
        // max_curve fields repeat the calculation for the first catalog curve.
        collect_power_point_fields(sink, "NOL_power", h.get_max_power_point(), units, fluid, false);
        const auto& curves = catalog_curves(configured);
        // The only curve cannot differ from a maximum curve, so the suppress argument writes "---"
        // for both fields.
        if (curves.size() == 1)
            collect_power_point_fields(sink, "max_curve_power", boost::none, units, fluid, true);
        else
            collect_power_point_fields(sink, "max_curve_power", h.get_max_power_point(curves.front()), units, fluid,
                                       false);
        set_missing({"min_rated_pressure", "max_rated_pressure"});
        return;
    }

    const auto design = selection.get_design_point();
    // Only NOL_power depends on the design point. The rated pressures further down are still
    // written without one.
    if (!design) {
        set("NOL_power", missing_field);
    } else {
        if (!o.fluid) throw std::invalid_argument("The option set has no fluid.");
        // The table is looked up by pressure in psi, so the design head is first turned into a
        // pressure of the selection's fluid. The specific gravity passed next comes from the
        // option set's fluid.
        const double key = design->head.value_in_fluid(psi, fluid.get());
        const auto power = table.power_at(key, o.fluid->GetSpecificGravity(), stages);
        // A head beyond the table reads as no rating.
        set("NOL_power", number_text(power ? units.ConvertToUser(POWER, power->value(), power->unit()) : 0.0));
    }
    // A table rating has no flow of its own and no separate maximum curve, so these three stay
    // without a value.
    set_missing({"NOL_power_flow", "max_curve_power", "max_curve_power_flow"});
    // The rated pressures are those of the single-stage entry whatever the stage count.
    const double low = table.min_pressure(1).value_in(psi);
    // Both limits are in psi whatever units the user has chosen, and a limit of 0 means none. A
    // minimum of 0 with a maximum of 150 shows "---" and 150.
    const double high = table.max_pressure(1).value_in(psi);
    set("min_rated_pressure", low == 0.0 ? std::string(missing_field) : number_text(low));
    set("max_rated_pressure", high == 0.0 ? std::string(missing_field) : number_text(high));
}

// Gives the highest power at the pump's test speed, rebuilding the configuration when its curve
// runs at another speed. Pumps with speed curves get "---" for both fields.
void field_walk::power_at_test_speed()
{
    if (pump.has_speed_curves()) {
        collect_power_point_fields(sink, "NOL_test", boost::none, units, fluid, true);
        return;
    }
    boost::optional<calcs::curve_point> point = h.get_max_power_point();
    // A curve published at another speed is rebuilt at the test speed the rating refers to.
    const speed_quantity test = pump.get_test_speed();
    // A test speed of 0 means none is given. Speeds are compared in rpm: a curve at 1750 with a
    // test speed of 3500 is rebuilt, one already at 3500 keeps the point found above.
    if (test.value() != 0.0 && speed_to_rpm(h.curve.get_speed()) != speed_to_rpm(test) && h.options) {
        // Works on a clone because set_rpm changes the basis in place, and the configured pump
        // must keep its own speed for the other fields.
        const auto at_test = h.options->clone();
        // Only a speed basis can be moved to another speed. For other bases the cast gives null
        // and the point of the configured curve stands.
        if (auto* speed = dynamic_cast<calcs::speed_basis*>(at_test->curve.get())) {
            speed->set_rpm(speed_to_rpm(test));
            point = pump.configure(*pump.make_options(*at_test)).get_max_power_point();
        }
    }
    collect_power_point_fields(sink, "NOL_test", point, units, fluid, false);
}

void field_walk::min_flow()
{
    const UnitValue<FLOW> m = h.get_min_flow();
    // Zero means no minimum flow and skips the conversion. The converted value is tested again
    // below, so a result of 0 also shows "---".
    const double shown = m.value() == 0.0 ? 0.0 : units.ConvertToUser(FLOW, m.value(), m.unit(), fluid.get());
    set("MinFlow", shown == 0.0 ? std::string(missing_field) : number_text(shown));
}

// Values the pump at the design point and at the system-curve points, then combines them into the
// two weighted indicators.
void field_walk::part_load_values()
{
    const auto design = selection.get_design_point();
    const auto points = selection.get_resistance_set().calculate_operating_points(
        pump, selection.get_static_head(), design, h, fluid, selection.is_speed_adjusted_search(),
        selection.get_rating_options(), flags, true);
    // Stays empty without a design point, and then its load is not counted either. With a design
    // load of 25 and points adding up to 75 the total misses 100, so both indicators show "---".
    boost::optional<calcs::curve_point> at_design;
    if (design)
        at_design = calcs::get_operating_point(pump, h, h.curve, fluid, selection.get_rating_options(),
                                               selection.get_static_head(), design->flow, design->head, flags);
    const double load = selection.get_design_point_load();
    set("PLEV", indicator_text(part_load_efficiency_value(at_design, load, points)));
    set("WWE_IPLV", indicator_text(wire_to_water_part_load_value(u.power_unit(), selection.get_vfd_efficiency_percent(),
                                                                 configured.motor, points, load, at_design)));
}

} // namespace

// Writes a power and its flow under name and name + "_flow", for example NOL_test and
// NOL_test_flow. Both are written on every path, so a caller never leaves one of them unset.
void collect_power_point_fields(field_collector& sink, const std::string& name,
                                const boost::optional<calcs::curve_point>& point, const Units& units,
                                const std::shared_ptr<CFluid>& fluid, bool suppress)
{
    // suppress lets a caller ask for "---" without having a point. A zero power is treated like an
    // absent one, and its flow is dropped with it.
    if (suppress || !point || !point->power() || point->power()->value() == 0.0) {
        sink.set_field(name, missing_field);
        sink.set_field(name + "_flow", missing_field);
        return;
    }
    const user_units u(units, fluid.get());
    sink.set_field(name, number_text(u.power(*point->power())));
    sink.set_field(name + "_flow", number_text(u.flow(point->flow())));
}

void collect_fields(const CPump& pump, const configured_pump& configured, const CPumpSelection& selection,
                    field_collector& sink, const catalog::catalog_flags& flags, const bool& head_at_design)
{
    collect_fields(pump, configured, selection, sink, flags, head_at_design, boost::none);
}

// Pass boost::none as warning_count to have the warnings counted here. The walk is built and run
// in one expression, so the references it holds stay valid throughout.
void collect_fields(const CPump& pump, const configured_pump& configured, const CPumpSelection& selection,
                    field_collector& sink, const catalog::catalog_flags& flags, const bool& head_at_design,
                    const boost::optional<std::size_t>& warning_count)
{
    field_walk(pump, configured, selection, sink, flags, head_at_design, warning_count).run();
}

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr

/*
 * Holds one pump's data: copies it, compares it, looks up its stages and low NPSH pumps, and saves
 * or loads it through Boost archives. The curves sit behind a pointer and are cloned on copy,
 * while copies share the motor list and the low NPSH pump objects. Comparison runs from equals,
 * which checks the dynamic type, to operator==, which compares the properties as one tuple. The
 * archive layout is versioned, so a pump stored with fewer members can still be loaded.
 */
#include <tdr/pumpcatalog/pump.h>

#include <tdr/pumpcatalog/archive/bounded_collections.h>
#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/motors/motor_list.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/uuid/string_generator.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <boost/uuid/uuid_serialize.hpp>

#include <tuple>
#include <typeinfo>

// The pump kinds are registered here, beside the code every catalog links, so that no linker
// drops the registration.
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::CPump)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::Disc_Pump)
BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::pumps::regenerative_turbine)

namespace tdr {
namespace pump_catalog {

namespace {

// Ties references to the members of p into one tuple, so nothing is copied and the result must not
// outlive p. PumpProperties::operator== relies on this list alone: a property missing from it
// would differ unnoticed.
auto fields(const PumpProperties& p)
{
    return std::tie(p.size, p.mfg_type, p.vendor_id, p.impeller_id, p.company, p.catalog, p.catalog_version,
                    p.npsh_affinity_exponent, p.cut_increment_us, p.cut_increment_metric, p.sphere_size, p.bowl_size,
                    p.max_lateral, p.power_limit, p.eye_area, p.max_temperature, p.max_pressure, p.thrust_factor,
                    p.suction_diameter_us, p.suction_diameter_metric, p.discharge_diameter_us,
                    p.discharge_diameter_metric, p.min_motor_power, p.max_motor_power, p.min_motor_power_hp,
                    p.max_motor_power_hp, p.min_motor_power_kw, p.max_motor_power_kw, p.min_iso_power_display_hp,
                    p.max_iso_power_display_hp, p.min_iso_power_display_kw, p.max_iso_power_display_kw, p.rated_flow,
                    p.selectable_area_lower_buffer_percentage, p.rated_shaft_power_hp, p.rated_shaft_power_kw,
                    p.number_of_poles, p.impeller_material, p.energy_index_constant_load,
                    p.energy_rating_constant_load, p.energy_index_variable_load, p.energy_rating_variable_load,
                    p.note_language_map);
}

// An optional holding exactly 0.0 counts the same as an empty one, so a stored zero means "no
// value" to the callers below.
bool set_and_non_zero(const boost::optional<double>& v) { return v && *v != 0.0; }

template <class Q>
bool set_and_non_zero(const boost::optional<Q>& q)
{
    return q && q->value() != 0.0;
}

} // namespace

bool PumpProperties::operator==(const PumpProperties& o) const { return fields(*this) == fields(o); }

// A new pump starts with non-null curves. Copying or loading a pump that has none can still leave
// the pointer null, which is why accept and operator== test it.
CPump::CPump() : curves(std::make_shared<pumps::diameter_curve_container>()) {}

// A plain member copy would leave both pumps working on one curve container, hence clone() for
// curves. Every other member is listed by hand, so a new member must be added here or copies lose
// its value.
CPump::CPump(const CPump& other)
    : mfg_motor_list(other.mfg_motor_list),
      maximum_nol_power(other.maximum_nol_power),
      props(other.props),
      materials(other.materials),
      stages(other.stages),
      vt_config_constraints(other.vt_config_constraints),
      motor_key(other.motor_key),
      pump_specific_speed(other.pump_specific_speed),
      suction_specific_speed(other.suction_specific_speed),
      circulator_mode(other.circulator_mode),
      low_npsh_pumps(other.low_npsh_pumps),
      low_npsh_pump_guids(other.low_npsh_pump_guids),
      circulator_curve(other.circulator_curve),
      circulator_aux_points(other.circulator_aux_points),
      twin_head_curve_points(other.twin_head_curve_points),
      pump_relationship_key(other.pump_relationship_key),
      min_speed_eff_derate(other.min_speed_eff_derate),
      nol_power_table(other.nol_power_table),
      custom_fields(other.custom_fields),
      id(other.id),
      date_modified(other.date_modified),
      curves(other.curves ? other.curves->clone() : nullptr)
{
}

CPump& CPump::operator=(const CPump& other)
{
    if (this != &other) {
        // The clone is made before *this is touched, so an exception while copying leaves the
        // target as it was.
        CPump copy(other);
        *this = std::move(copy);
    }
    return *this;
}

bool CPump::equals(const CPump& other) const
{
    if (this == &other) return true;
    // Comparing the dynamic types first keeps a base pump from equalling a derived kind whose
    // common members happen to match.
    return typeid(*this) == typeid(other) && *this == other;
}

// Offers the pump first and its curves second. False means only that there are no curves; the
// visitor has already been offered the pump by then.
bool CPump::accept(utility::visitor& v) const
{
    utility::offer<const CPump>(v, *this);
    if (!curves) return false;
    curves->accept(v);
    return true;
}

std::shared_ptr<CPump> CPump::get_low_npsh_pump(const boost::uuids::uuid& key) const
{
    const auto found = low_npsh_pumps.find(key);
    return found != low_npsh_pumps.end() ? found->second : nullptr;
}

std::shared_ptr<CPump> CPump::get_low_npsh_pump(const std::string& key) const
{
    if (key.empty()) return nullptr;
    // Text that is not a UUID makes string_generator throw std::runtime_error; only empty text is
    // turned into null beforehand.
    return get_low_npsh_pump(boost::uuids::string_generator()(key));
}

bool CPump::operator==(const CPump& other) const
{
    const bool same_curves = curves && other.curves ? curves->equals(*other.curves) : !curves && !other.curves;
    const bool same_motors = mfg_motor_list == other.mfg_motor_list ||
                             (mfg_motor_list && other.mfg_motor_list && *mfg_motor_list == *other.mfg_motor_list);
    // The low NPSH pumps count through their guids, not through the objects in low_npsh_pumps.
    // circulator_curve takes no part either.
    return same_curves && same_motors && props == other.props && materials == other.materials && stages == other.stages &&
           vt_config_constraints == other.vt_config_constraints && motor_key == other.motor_key &&
           pump_specific_speed == other.pump_specific_speed &&
           suction_specific_speed == other.suction_specific_speed && id == other.id &&
           date_modified == other.date_modified && circulator_mode == other.circulator_mode &&
           circulator_aux_points == other.circulator_aux_points &&
           twin_head_curve_points == other.twin_head_curve_points &&
           pump_relationship_key == other.pump_relationship_key &&
           min_speed_eff_derate == other.min_speed_eff_derate && nol_power_table == other.nol_power_table &&
           maximum_nol_power == other.maximum_nol_power && low_npsh_pump_guids == other.low_npsh_pump_guids &&
           custom_fields == other.custom_fields;
}

boost::optional<pumps::stage> CPump::get_stage(unsigned count) const
{
    const auto found = stages.find(count);
    if (found == stages.end()) return boost::none;
    return found->second;
}

// An unknown stage count, an unset derate and a derate of 0.0 all give none, so a caller never
// receives zero. If stages holds only 3 with a derate of 0.97, a count of 3 gives 0.97 and a count
// of 4 gives none.
boost::optional<double> CPump::get_stage_eff_derate(unsigned count) const
{
    const auto s = get_stage(count);
    if (!s || !set_and_non_zero(s->eff_derate)) return boost::none;
    return s->eff_derate;
}

boost::optional<double> CPump::get_stage_head_derate(unsigned count) const
{
    const auto s = get_stage(count);
    if (!s || !set_and_non_zero(s->head_derate)) return boost::none;
    return s->head_derate;
}

bool CPump::is_multistage() const
{
    // One reason is enough: a pump with at most 1 stage but a non-zero bowl size still counts as
    // multistage.
    return get_max_stages() > 1 || set_and_non_zero(props.bowl_size) || set_and_non_zero(props.max_lateral) ||
           set_and_non_zero(props.thrust_factor);
}

std::string CPump::get_id_text() const { return boost::uuids::to_string(id); }

std::vector<std::string> CPump::get_custom_field_names() const
{
    std::vector<std::string> names;
    names.reserve(custom_fields.size());
    for (const auto& field : custom_fields) names.push_back(field.first);
    return names;
}

int CPump::air_consumption_unit(bool us_units) const
{
    // These codes are handed to Units together with FLOW and must match its numbering. US units
    // win over the pump's flag: true gives 19, while false gives 20 or 22.
    constexpr int scfm = 19, sm3_per_hour = 20, sm3_per_minute = 22;
    if (us_units) return scfm;
    return get_pump_flags().metric_air_consumption_in_hours ? sm3_per_hour : sm3_per_minute;
}

std::string CPump::air_consumption_unit_label(const Units& units) const
{
    const char* label = Units::GetUnitLabel(FLOW, air_consumption_unit(units.IsUS()));
    return label != nullptr ? label : "";
}

double CPump::air_consumption_in_display_unit(double scfm, std::string& text, bool us_units) const
{
    // The input is in scfm whatever the display unit, so the source code is fixed at 19. For US
    // units the target is 19 too; otherwise it is 20 or 22.
    const double shown = Units::Default().Convert(FLOW, scfm, air_consumption_unit(true), air_consumption_unit(us_units));
    return ::FormatNumber(shown, text);
}

// The same calls save and load, so their order is the stored format. New members go last, behind a
// higher version: loading version 3 stops after twin_head_curve_points and leaves
// pump_relationship_key and the later members as they were. low_npsh_pumps and circulator_curve
// are not stored.
template <class Archive>
void CPump::serialize(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    ar& make_nvp("curves", curves);
    ar& make_nvp("mfg_motor_list", mfg_motor_list);
    ar& make_nvp("props", props);
    ar& make_nvp("materials", materials);
    ar& make_nvp("stages", stages);
    ar& make_nvp("vt_config_constraints", vt_config_constraints);
    ar& make_nvp("motor_key", motor_key);
    ar& make_nvp("pump_specific_speed", pump_specific_speed);
    ar& make_nvp("suction_specific_speed", suction_specific_speed);
    ar& make_nvp("id", id);
    ar& make_nvp("date_modified", date_modified);
    if (version >= 1) ar& make_nvp("circulator_mode", circulator_mode);
    if (version >= 2) {
        catalog::bounded_vector<point_list> aux(circulator_aux_points);
        ar& make_nvp("circulator_aux_points", aux);
    }
    if (version >= 3) ar& make_nvp("twin_head_curve_points", twin_head_curve_points);
    if (version >= 4) ar& make_nvp("pump_relationship_key", pump_relationship_key);
    if (version >= 5) ar& make_nvp("min_speed_eff_derate", min_speed_eff_derate);
    if (version >= 6) ar& make_nvp("nol_power_table", nol_power_table);
    if (version >= 7) ar& make_nvp("maximum_nol_power", maximum_nol_power);
    if (version >= 8) ar& make_nvp("low_npsh_pump_guids", low_npsh_pump_guids);
    if (version >= 9) ar& make_nvp("custom_fields", custom_fields);
}

// The template body is visible only in this unit, so other units depend on these four
// instantiations; using another archive type needs a line here.
template void CPump::serialize(boost::archive::text_oarchive&, const unsigned int);
template void CPump::serialize(catalog::catalog_text_iarchive&, const unsigned int);
template void CPump::serialize(boost::archive::xml_oarchive&, const unsigned int);
template void CPump::serialize(catalog::catalog_xml_iarchive&, const unsigned int);

} // namespace pump_catalog
} // namespace tdr

namespace tdr::pump_catalog {
// Referenced by register_catalog_archive_keys, so that this unit and its export keys are linked.
void link_pump_keys() {}
}

#pragma once
// The catalog properties of one pump: its names, catalog, limits, motor power ranges and
// energy figures, and its note in several languages.

#include <tdr/pumpcatalog/pumps/localized_resource_map.h>
#include <tdr/pumpcatalog/quantities.h>

#include <boost/serialization/string.hpp>

#include <cstdint>
#include <string>

namespace tdr {
namespace pump_catalog {

using area_quantity = units::base_quantity<units::area>;
using temperature_quantity = units::base_quantity<units::temperature>;
using pressure_quantity = units::base_quantity<units::pressure>;

struct PumpProperties {
    using optional_length = boost::optional<length_quantity>;
    using optional_power = boost::optional<power_quantity>;

    std::string size;
    std::string mfg_type;
    std::string vendor_id;
    std::string impeller_id;
    std::string company;
    std::string catalog;
    std::string catalog_version;
    double npsh_affinity_exponent = 1.6;
    optional_length cut_increment_us;
    optional_length cut_increment_metric;
    optional_length sphere_size;
    optional_length bowl_size;
    optional_length max_lateral;
    optional_power power_limit;
    boost::optional<area_quantity> eye_area;
    boost::optional<temperature_quantity> max_temperature;
    boost::optional<pressure_quantity> max_pressure;
    boost::optional<thrust_factor_quantity> thrust_factor;
    optional_length suction_diameter_us;
    optional_length suction_diameter_metric;
    optional_length discharge_diameter_us;
    optional_length discharge_diameter_metric;
    optional_power min_motor_power;
    optional_power max_motor_power;
    optional_power min_motor_power_hp;
    optional_power max_motor_power_hp;
    optional_power min_motor_power_kw;
    optional_power max_motor_power_kw;
    optional_power min_iso_power_display_hp;
    optional_power max_iso_power_display_hp;
    optional_power min_iso_power_display_kw;
    optional_power max_iso_power_display_kw;
    boost::optional<flow_quantity> rated_flow;
    boost::optional<double> selectable_area_lower_buffer_percentage;
    optional_power rated_shaft_power_hp;
    optional_power rated_shaft_power_kw;
    boost::optional<std::int32_t> number_of_poles;
    boost::optional<std::string> impeller_material;
    boost::optional<double> energy_index_constant_load;
    boost::optional<double> energy_rating_constant_load;
    boost::optional<double> energy_index_variable_load;
    boost::optional<double> energy_rating_variable_load;
    catalog::LanguageMap note_language_map;

    bool operator==(const PumpProperties& o) const;
    bool operator!=(const PumpProperties& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

template <class Archive>
void PumpProperties::serialize(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    ar& make_nvp("size", size);
    ar& make_nvp("mfg_type", mfg_type);
    ar& make_nvp("vendor_id", vendor_id);
    ar& make_nvp("impeller_id", impeller_id);
    ar& make_nvp("company", company);
    ar& make_nvp("catalog", catalog);
    ar& make_nvp("catalog_version", catalog_version);
    if (version < 4) {
        // Older records hold the note in English only; only readers meet this branch.
        std::string note;
        ar& make_nvp("note", note);
        if (!note.empty()) note_language_map.set("en", note);
    }
    ar& make_nvp("npsh_affinity_exponent", npsh_affinity_exponent);
    ar& make_nvp("cut_increment_us", cut_increment_us);
    ar& make_nvp("cut_increment_metric", cut_increment_metric);
    ar& make_nvp("sphere_size", sphere_size);
    ar& make_nvp("bowl_size", bowl_size);
    ar& make_nvp("max_lateral", max_lateral);
    ar& make_nvp("power_limit", power_limit);
    ar& make_nvp("eye_area", eye_area);
    ar& make_nvp("max_temperature", max_temperature);
    ar& make_nvp("max_pressure", max_pressure);
    ar& make_nvp("thrust_factor", thrust_factor);
    ar& make_nvp("suction_diameter_us", suction_diameter_us);
    ar& make_nvp("suction_diameter_metric", suction_diameter_metric);
    ar& make_nvp("discharge_diameter_us", discharge_diameter_us);
    ar& make_nvp("discharge_diameter_metric", discharge_diameter_metric);
    if (version >= 1) {
        ar& make_nvp("min_motor_power", min_motor_power);
        ar& make_nvp("max_motor_power", max_motor_power);
    }
    if (version >= 2) {
        ar& make_nvp("min_motor_power_hp", min_motor_power_hp);
        ar& make_nvp("max_motor_power_hp", max_motor_power_hp);
        ar& make_nvp("min_motor_power_kw", min_motor_power_kw);
        ar& make_nvp("max_motor_power_kw", max_motor_power_kw);
    }
    if (version >= 3) {
        ar& make_nvp("min_iso_power_display_hp", min_iso_power_display_hp);
        ar& make_nvp("max_iso_power_display_hp", max_iso_power_display_hp);
        ar& make_nvp("min_iso_power_display_kw", min_iso_power_display_kw);
        ar& make_nvp("max_iso_power_display_kw", max_iso_power_display_kw);
    }
    if (version >= 4) ar& make_nvp("note_language_map", note_language_map);
    if (version >= 5) ar& make_nvp("rated_flow", rated_flow);
    if (version >= 6) ar& make_nvp("selectable_area_lower_buffer_percentage", selectable_area_lower_buffer_percentage);
    if (version >= 7) {
        ar& make_nvp("rated_shaft_power_hp", rated_shaft_power_hp);
        ar& make_nvp("rated_shaft_power_kw", rated_shaft_power_kw);
        ar& make_nvp("number_of_poles", number_of_poles);
        ar& make_nvp("impeller_material", impeller_material);
        ar& make_nvp("energy_index_constant_load", energy_index_constant_load);
        ar& make_nvp("energy_rating_constant_load", energy_rating_constant_load);
        ar& make_nvp("energy_index_variable_load", energy_index_variable_load);
        ar& make_nvp("energy_rating_variable_load", energy_rating_variable_load);
    }
}

} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::PumpProperties, 7)

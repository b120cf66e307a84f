#pragma once
// One loaded pump catalog: its identifying texts, its pumps in catalog order and the
// catalog-wide settings the search, the motor choice, the warnings, the graphs and the reports
// read. Loaders fill it; afterwards it is only read.

#include <tdr/pumpcatalog/catalog/document_provider.h>
#include <tdr/pumpcatalog/configuration/coupling_selector.h>
#include <tdr/pumpcatalog/critic_factory_collection.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/motors/motor_table.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pumps/catalog_flags.h>
#include <tdr/pumpcatalog/pumps/localized_resource_map.h>

#include <boost/optional.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CLanguage;

namespace tdr {
namespace pump_catalog {

using text_pairs = std::vector<std::pair<std::string, std::string>>;

struct custom_pump_print_config {
    std::string exe_name;
    double graph_x_inches = 0.0;
    double graph_y_inches = 0.0;
    std::uint32_t dpi = 0;
    text_pairs custom_headers;

    bool operator==(const custom_pump_print_config& o) const
    {
        return exe_name == o.exe_name && graph_x_inches == o.graph_x_inches && graph_y_inches == o.graph_y_inches &&
               dpi == o.dpi && custom_headers == o.custom_headers;
    }
    bool operator!=(const custom_pump_print_config& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int);
};

struct print_data {
    custom_pump_print_config print_config_big_graph;
    custom_pump_print_config print_config_datasheet;
    text_pairs custom_header_lines;
    // The second text of each pair is the line.
    text_pairs header_lines;

    bool operator==(const print_data& o) const
    {
        return print_config_big_graph == o.print_config_big_graph &&
               print_config_datasheet == o.print_config_datasheet && custom_header_lines == o.custom_header_lines &&
               header_lines == o.header_lines;
    }
    bool operator!=(const print_data& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int);
};

class CPumpCatalog {
public:
    using pump_ptr = std::shared_ptr<CPump>;
    using motor_list_ptr = std::shared_ptr<const CMotorList>;
    using factory_ptr = std::shared_ptr<motors::motor_selector_factory>;
    using units_ptr = std::shared_ptr<const Units>;
    using optional_design_point = boost::optional<search::design_point>;
    using byte_vector = std::vector<unsigned char>;
    using motor_map_type = std::multimap<std::string, Motor>;
    using text_table = std::map<std::string, std::string>;

    enum motor_sizing : std::int32_t { no_motor_sizing = 0, design_point_sizing, design_curve_sizing, max_curve_sizing };

    CPumpCatalog();
    CPumpCatalog(CPumpCatalog&&) = default;
    CPumpCatalog& operator=(CPumpCatalog&&) = default;
    virtual ~CPumpCatalog() = default;

    bool operator==(const CPumpCatalog& o) const;
    bool operator!=(const CPumpCatalog& o) const { return !(*this == o); }

    // Distinct pump types, in text order.
    virtual std::vector<std::string> get_pump_types() const;
    // Distinct synchronous speeds in rpm, ascending; 9999 for a pump without one.
    virtual std::vector<std::uint16_t> get_speeds() const;

    std::string get_file_name() const { return file_name; }
    std::string get_catalog_version() const { return catalog_version; }
    std::string get_catalog_vendor() const { return catalog_vendor; }
    std::int32_t get_file_format() const { return file_format; }
    std::int32_t get_archive_version() const { return archive_version; }

    pump_ptr get_pump(std::size_t position) const { return position < pumps.size() ? pumps[position] : nullptr; }
    pump_ptr find_pump(const boost::uuids::uuid& id) const;
    // An empty text finds nothing; any other text must be a uuid.
    pump_ptr find_pump(const std::string& id) const;
    boost::optional<std::size_t> index_of(const CPump& pump) const;
    bool has_air_pressure_pumps() const;
    bool has_mfg_motor_lists() const;
    bool has_motor_slip_pumps() const;
    bool has_fire_pumps() const;

    std::int32_t get_motor_sizing_criteria() const { return motor_sizing_criteria; }
    bool system_resistance_curve_available() const { return generate_system_resistance_curve_available; }
    bool system_resistance_curve_default() const { return generate_system_resistance_curve_default; }
    bool speed_as_hz() const { return flags.speed_as_hz(); }
    // The entry of exactly that synchronous speed.
    boost::optional<power_quantity> get_maximum_nol_power(double synchronous_rpm) const;

    // Owned by the catalog; may be null.
    catalog::DocumentProvider* get_document_provider() const { return docs.get(); }
    // The catalog keeps its own copy.
    void set_document_provider(const catalog::DocumentProvider& provider) { docs = provider.clone(); }
    void set_catalog_location(const std::string& catalog_file_path);

    std::shared_ptr<const CMotorTable> get_motor_table() const { return motor_table; }
    void set_motor_table(std::shared_ptr<const CMotorTable> table) { motor_table = std::move(table); }
    motor_map_type get_motor_map() const { return motor_map; }
    void set_motor_map(motor_map_type map) { motor_map = std::move(map); }
    std::vector<double> get_motor_power_list() const { return motor_power_list_hp; }
    void set_motor_power_list(std::vector<double> list) { motor_power_list_hp = std::move(list); }
    motor_list_ptr get_default_motor_list(bool us_units) const;
    motor_list_ptr find_motor_list(const std::string& standard, const std::string& enclosure) const;
    // The list of that standard and enclosure when it holds motors, else the default list.
    motor_list_ptr motor_list_for(const std::string& standard, const std::string& enclosure, bool us_units) const;
    motor_list_ptr motor_list_for(const std::string& standard, const std::string& enclosure,
                                  const units_ptr& units) const;

    factory_ptr make_motor_selector_factory(const std::string& standard, const std::string& enclosure,
                                            const units_ptr& units, std::int32_t motor_method,
                                            const optional_design_point& design_point,
                                            const UnitValue<HEAD>& static_head, bool select_motor_at_test_speed,
                                            bool calc_duty_point_at_design_flow, double service_factor) const;
    factory_ptr motor_selector_for_search(const std::string& standard, const std::string& enclosure,
                                          const units_ptr& units, std::int32_t motor_method,
                                          const optional_design_point& design_point,
                                          const UnitValue<HEAD>& static_head, bool select_motor_at_test_speed,
                                          const boost::optional<bool>& calc_duty_point_at_design_flow,
                                          const boost::optional<double>& service_factor) const;
    factory_ptr motor_selector_for(const motor_list_ptr& list, const units_ptr& units, std::int32_t motor_method,
                                   const optional_design_point& design_point, const UnitValue<HEAD>& static_head,
                                   bool select_motor_at_test_speed, bool calc_duty_point_at_design_flow,
                                   double service_factor) const;
    factory_ptr motor_selector_for_default_list(const units_ptr& units, std::int32_t motor_method,
                                                const optional_design_point& design_point,
                                                const UnitValue<HEAD>& static_head, bool select_motor_at_test_speed,
                                                bool calc_duty_point_at_design_flow, double service_factor) const;
    // Binds a factory read from elsewhere (a selection file) to this catalog's motors.
    void update_motor_selector_factory(motors::motor_selector_factory& factory,
                                       const optional_design_point& design_point, const units_ptr& units) const;
    factory_ptr make_fixed_motor_selector_factory(const Motor& motor, const motor_list_ptr& list) const;

    // Texts in the catalog's own wording.
    std::string get_result_alias(const std::string& key) const { return result_aliases_resource_map.get(key); }
    std::string get_result_alias(const std::string& key, const std::string& fallback) const
    {
        return result_aliases_resource_map.get_or(key, fallback);
    }
    std::string get_result_alias_in(const std::string& language, const std::string& key,
                                    const std::string& fallback) const
    {
        return result_aliases_resource_map.get(language, key, fallback);
    }
    // Tab-separated keys to tab-separated aliases; a key without an alias stands for itself.
    std::string get_result_aliases(const std::string& keys, const std::string& language) const;
    text_table get_result_alias_texts() const { return result_aliases_resource_map.texts(); }
    text_table get_result_alias_texts(const std::string& language) const
    {
        return result_aliases_resource_map.texts(language);
    }
    std::string get_pump_type_note(const std::string& type) const { return pump_type_notes_resource_map.get(type); }
    std::string get_pump_type_note(const std::string& language, const std::string& type) const
    {
        return pump_type_notes_resource_map.get_in(language, type);
    }
    text_table get_pump_type_note_texts() const { return pump_type_notes_resource_map.texts(); }
    text_table get_pump_type_note_texts(const std::string& language) const
    {
        return pump_type_notes_resource_map.texts(language);
    }
    std::string get_pump_note(const std::string& language, std::int32_t note) const
    {
        return pump_notes_resource_map.get_in(language, std::to_string(note));
    }
    catalog::LanguageMap get_pump_note_entry(std::int16_t note) const
    {
        return pump_notes_resource_map.entry(std::to_string(note));
    }
    text_table get_pump_note_texts() const { return pump_notes_resource_map.texts(); }
    text_table get_pump_note_texts(const std::string& language) const { return pump_notes_resource_map.texts(language); }
    text_table get_power_settings() const { return power_settings_resource_map.texts(); }
    std::string get_header_line(std::size_t index, const std::string& default_text) const;
    // Header lines 1 to 6, empty ones left out; nothing when line 1 is empty.
    std::string get_custom_header_text() const;
    byte_vector get_logo_paths() const { return get_logo_paths("Path"); }
    // The logo of the key, else the catalog's logo, else nothing.
    byte_vector get_logo_paths(const std::string& key) const;
    // The file name's last element without its last extension.
    std::string get_catalog_name() const;
    std::string speed_unit_text(const CLanguage* language) const;
    std::string format_speed(const speed_quantity& speed) const;
    std::string format_speed_value(std::int32_t rpm) const;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);

    std::string file_name;
    std::int16_t vortano_version = 0;
    std::int16_t security = 0;
    std::string catalog_vendor;
    std::string catalog_update_date;
    std::string catalog_version;
    // Where an archive catalog was opened from; not stored.
    std::string catalog_path;
    std::shared_ptr<configuration::coupling_selector> coupling_selector;
    critics::critic_factory_collection critic_factories;
    std::int32_t motor_sizing_criteria = no_motor_sizing;
    pump_catalog::print_data print_data;
    std::string motor_msg;
    catalog::LocalizedResourceMap result_aliases_resource_map{"en", true};
    catalog::LocalizedResourceMap pump_type_notes_resource_map{"en", false};
    catalog::LocalizedResourceMap power_settings_resource_map{"en", false};
    catalog::LocalizedResourceMap pump_notes_resource_map{"en", false};
    // Watts by synchronous speed in rpm.
    std::map<double, power_quantity> maximum_nol_power_map;
    bool generate_system_resistance_curve_available = true;
    bool generate_system_resistance_curve_default = false;
    std::vector<pump_ptr> pumps;
    std::map<std::string, byte_vector> logos;
    catalog::catalog_flags flags;
    byte_vector pump_curve_template_landscape;
    byte_vector pump_curve_template_portrait;
    byte_vector pump_datasheet_template_landscape;
    byte_vector pump_datasheet_template_portrait;
    byte_vector cost_analysis_template_landscape;
    byte_vector cost_analysis_template_portrait;
    std::int32_t file_format = 1;
    std::int32_t archive_version = -1;
    // Set by the legacy loader for air-operated catalogs; not stored.
    bool aodd_catalog = false;

private:
    std::shared_ptr<const CMotorTable> motor_table;
    motor_map_type motor_map;
    std::vector<double> motor_power_list_hp;
    std::unique_ptr<catalog::DocumentProvider> docs;

    template <class Test>
    bool any_pump(Test test) const;
};

} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::custom_pump_print_config, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::print_data, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::CPumpCatalog, 9)
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::CPumpCatalog, "CPumpCatalog")

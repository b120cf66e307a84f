// The stored form of the catalog, the root object of every archive catalog. Older versions
// held some members under other keys; they are read into temporaries and carried over.

#include <tdr/pumpcatalog/pump_catalog.h>

#include <tdr/pumpcatalog/archive/bounded_collections.h>
#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/catalog/indexeddocumentprovider.h>
#include <tdr/pumpcatalog/catalog/pumplistdocumentprovider.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/utility/logging.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include <stdexcept>

BOOST_CLASS_EXPORT_IMPLEMENT(tdr::pump_catalog::CPumpCatalog)

namespace tdr {
namespace pump_catalog {

namespace {

constexpr unsigned int newest_version = 9;

template <class Archive, class T>
void bounded(Archive& ar, const char* name, std::vector<T>& items)
{
    catalog::bounded_vector<T> wrapped(items);
    ar& boost::serialization::make_nvp(name, wrapped);
}

// A table of older catalogs, entered in English when it holds anything.
template <class Archive>
void old_table(Archive& ar, const char* name, catalog::LocalizedResourceMap& target, bool lower_case_keys)
{
    std::map<std::string, std::string> table;
    ar& boost::serialization::make_nvp(name, table);
    if (Archive::is_loading::value && !table.empty()) target.assign(table, "en", lower_case_keys);
}

} // namespace

template <class Archive>
void custom_pump_print_config::serialize(Archive& ar, const unsigned int)
{
    using boost::serialization::make_nvp;
    ar& make_nvp("exe_name", exe_name);
    ar& make_nvp("graph_x_inches", graph_x_inches);
    ar& make_nvp("graph_y_inches", graph_y_inches);
    ar& make_nvp("dpi", dpi);
    bounded(ar, "custom_headers", custom_headers);
}

template <class Archive>
void print_data::serialize(Archive& ar, const unsigned int)
{
    using boost::serialization::make_nvp;
    ar& make_nvp("print_config_big_graph", print_config_big_graph);
    ar& make_nvp("print_config_datasheet", print_config_datasheet);
    bounded(ar, "custom_header_lines", custom_header_lines);
    bounded(ar, "header_lines", header_lines);
}

template <class Archive>
void CPumpCatalog::serialize(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    constexpr bool loading = Archive::is_loading::value;
    if (loading) {
        if (version > newest_version) {
            utility::throw_logged<std::invalid_argument>("Unsupported .pmp format version " + std::to_string(version) +
                                                             ".  Versions up to " + std::to_string(newest_version) +
                                                             " are supported.",
                                                         __FILE__, __LINE__);
        }
        archive_version = static_cast<std::int32_t>(version);
        file_format = 2;
    }
    ar& make_nvp("file_name", file_name);
    ar& make_nvp("vortano_version", vortano_version);
    ar& make_nvp("security", security);
    ar& make_nvp("catalog_vendor", catalog_vendor);
    ar& make_nvp("catalog_update_date", catalog_update_date);
    ar& make_nvp("catalog_version", catalog_version);
    ar& make_nvp("coupling_selector", coupling_selector);
    ar& make_nvp("critic_factories", critic_factories);
    ar& make_nvp("motor_sizing_criteria", motor_sizing_criteria);
    ar& make_nvp("print_data", print_data);
    ar& make_nvp("motor_msg", motor_msg);
    if (version < 7) old_table(ar, "pump_type_notes", pump_type_notes_resource_map, false);
    ar& make_nvp("generate_system_resistance_curve_available", generate_system_resistance_curve_available);
    ar& make_nvp("generate_system_resistance_curve_default", generate_system_resistance_curve_default);
    bounded(ar, "pumps", pumps);
    if (version < 6) {
        byte_vector logo;
        bounded(ar, "logo", logo);
        if (loading && !logo.empty()) logos["Path"] = std::move(logo);
    }
    ar& make_nvp("motor_table", motor_table);
    ar& make_nvp("motor_map", motor_map);
    if (version >= 1 && version <= 4) {
        bool old_speed_as_hz = false;
        std::uint32_t old_head_tolerance = 0;
        ar& make_nvp("speed_as_hz", old_speed_as_hz);
        ar& make_nvp("head_tolerance", old_head_tolerance);
        if (loading) {
            flags.set_speed_as_hz(old_speed_as_hz);
            flags.set_head_tolerance(old_head_tolerance);
        }
    }
    if (version >= 2) {
        bounded(ar, "pump_curve_template_landscape", pump_curve_template_landscape);
        bounded(ar, "pump_curve_template_portrait", pump_curve_template_portrait);
        bounded(ar, "pump_datasheet_template_landscape", pump_datasheet_template_landscape);
        bounded(ar, "pump_datasheet_template_portrait", pump_datasheet_template_portrait);
        bounded(ar, "cost_analysis_template_landscape", cost_analysis_template_landscape);
        bounded(ar, "cost_analysis_template_portrait", cost_analysis_template_portrait);
    }
    if (version >= 3 && version <= 6) old_table(ar, "result_aliases", result_aliases_resource_map, true);
    if (version >= 4 && version <= 6) old_table(ar, "power_settings", power_settings_resource_map, false);
    if (version >= 5) ar& make_nvp("flags", flags);
    catalog::DocumentProvider* provider = docs.get();
    ar& make_nvp("docs", provider);
    if (loading) docs.reset(provider);
    if (version >= 6) ar& make_nvp("logos", logos);
    if (version >= 7) {
        ar& make_nvp("result_aliases_resource_map", result_aliases_resource_map);
        ar& make_nvp("power_settings_resource_map", power_settings_resource_map);
        ar& make_nvp("pump_type_notes_resource_map", pump_type_notes_resource_map);
        ar& make_nvp("pump_notes_resource_map", pump_notes_resource_map);
    }
    if (version >= 8) bounded(ar, "motor_power_list_hp", motor_power_list_hp);
    if (version >= 9) ar& make_nvp("maximum_nol_power_map", maximum_nol_power_map);
}

template void CPumpCatalog::serialize(boost::archive::text_oarchive&, const unsigned int);
template void CPumpCatalog::serialize(catalog::catalog_text_iarchive&, const unsigned int);
template void CPumpCatalog::serialize(boost::archive::xml_oarchive&, const unsigned int);
template void CPumpCatalog::serialize(catalog::catalog_xml_iarchive&, const unsigned int);

} // namespace pump_catalog
} // namespace tdr

namespace tdr::pump_catalog {
// Referenced by register_catalog_archive_keys, so that this unit and its export keys are linked.
void link_catalog_keys() {}
}

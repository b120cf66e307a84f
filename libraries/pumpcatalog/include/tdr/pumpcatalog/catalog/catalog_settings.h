#pragma once
// Catalog-wide settings a legacy catalog keeps in the settings file beside it, copied into the
// catalog while it loads.

#include <tdr/pumpcatalog/catalog/ini_file.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {

class CPumpCatalog;
struct custom_pump_print_config;

namespace catalog {

// The catalog's `file_name` must be set; files the settings name are plain names in its folder.
// Localized sections are read in the languages of the table beside the program, or under the
// codes given.
void apply_catalog_settings(const std::shared_ptr<CIniFile>& settings, CPumpCatalog& catalog,
                            const std::string& file_name, bool default_logos);
void apply_catalog_settings(const std::shared_ptr<CIniFile>& settings, CPumpCatalog& catalog,
                            const std::string& file_name, bool default_logos,
                            const std::vector<std::string>& language_codes);

// "nosizing" 0, "dp" 1, "designcurve" 2, "maxcurve" 3, any other text 2; case is ignored.
std::int32_t motor_sizing_from_text(const std::string& text);
std::int32_t read_motor_sizing(CIniFile& settings);
void read_src_options(CIniFile& settings, CPumpCatalog& catalog);
void read_custom_header_lines(CIniFile* settings, CPumpCatalog& catalog);
void read_header_lines(CIniFile& settings, CPumpCatalog& catalog);
void read_print_config(const std::map<std::string, std::string>& texts, custom_pump_print_config& config,
                       const std::string& name);
void read_report_templates(CIniFile& settings, CPumpCatalog& catalog, const std::string& file_name,
                           const std::vector<std::string>& language_codes);

// The folder of a catalog file, without a trailing separator; empty when the name has none.
std::string catalog_folder_path(const std::string& file_name);

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

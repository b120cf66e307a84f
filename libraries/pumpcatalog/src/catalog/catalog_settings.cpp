/*
 * Fills a CPumpCatalog from a settings file: motor data, print headers, localized texts, logos and
 * report templates. apply_catalog_settings runs the readers in a fixed order, because some later
 * steps use what earlier ones stored in the catalog. Damaged print sizes turn into zero, while a
 * damaged number in the motor power list or in MAXNOLPOWER throws out of the whole load and leaves
 * the catalog partly filled.
 */
#include <tdr/pumpcatalog/catalog/catalog_settings.h>
#include <tdr/pumpcatalog/catalog/report_images.h>

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/utility/file_names.h>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace catalog {

namespace {

// A file the settings name: a plain name inside the catalog's folder, never a path.
boost::optional<std::string> side_file(const std::string& folder, const std::string& name)
{
    // Without a folder there is nothing to resolve the name against, so callers treat the file as
    // absent.
    if (folder.empty()) return boost::none;
    return utility::file_in_folder(folder, name);
}

// The strict reading: empty text, surrounding blanks or trailing characters throw
// boost::bad_lexical_cast, which nothing here catches.
double whole_text_to_double(const std::string& text) { return boost::lexical_cast<double>(text); }

// The lenient counterpart of whole_text_to_double: text that is no T, or is out of its range,
// becomes zero instead of ending the load.
template <class T>
T number_or_zero(const std::string& text)
{
    try {
        return boost::lexical_cast<T>(text);
    } catch (const boost::bad_lexical_cast&) {
        return T(0);
    }
}

std::uint32_t dpi_or_zero(const std::string& text)
{
    // Parsed signed and wide first, because lexical_cast straight to an unsigned type accepts a
    // minus sign and wraps: "-1" would become 4294967295 instead of 0.
    const long long v = number_or_zero<long long>(text);
    return v < 0 || v > std::numeric_limits<std::uint32_t>::max() ? 0u : std::uint32_t(v);
}

// The fallback stands in for an absent key only. A key present with empty text returns that empty
// text, which the number readers then turn into 0.
std::string text_or(const std::map<std::string, std::string>& m, const std::string& key, const std::string& fallback)
{
    const auto it = m.find(key);
    return it == m.end() ? fallback : it->second;
}

// Reads key1, key2 and so on up to the first empty text, so a gap ends the list: with Line1 and
// Line3 but no Line2, only Line1 is taken. Lines are appended, so reading twice into the same
// catalog repeats them.
void read_numbered_lines(CIniFile& settings, const char* section, const char* key, text_pairs& lines)
{
    for (int n = 1;; ++n) {
        const std::string text = settings.GetString(section, key + std::to_string(n));
        if (text.empty()) break;
        lines.emplace_back(text, std::string());
    }
}

void read_motor_power_list(CIniFile& settings, CPumpCatalog& catalog)
{
    const std::string list = settings.GetString("MOTOR", "MotorPowerListHP");
    // No list leaves the catalog's present powers as they are.
    if (list.empty()) return;
    std::vector<double> powers;
    std::string piece;
    const auto take = [&powers](std::string p) {
        boost::algorithm::trim(p);
        const double v = whole_text_to_double(p); // an empty or damaged piece fails the load
        // Zero and negative powers are dropped without an error, unlike text that is no number.
        if (v > 0.0) powers.push_back(v);
    };
    // Comma and semicolon both separate, so a comma can't serve as a decimal sign: "10,7.5;0"
    // gives 10, 7.5 and a dropped 0, stored as 7.5, 10.
    for (char c : list) {
        if (c == ',' || c == ';') {
            take(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece has no separator behind it. After a trailing separator this piece is empty
    // and throws.
    take(piece);
    std::stable_sort(powers.begin(), powers.end());
    catalog.set_motor_power_list(std::move(powers));
}

void read_maximum_nol_powers(CIniFile& settings, CPumpCatalog& catalog)
{
    // Emptied first, so entries from an earlier load don't survive, even when the section is now
    // missing.
    catalog.maximum_nol_power_map.clear();
    for (const auto& kv : settings.GetSection("MAXNOLPOWER")) {
        const double rpm = whole_text_to_double(kv.first);
        const double hp = whole_text_to_double(kv.second);
        // Keyed by speed as a number: "1750" and "1750.0" fall on the same entry, and the one read
        // later wins. Horsepower is converted to the base unit before it is stored.
        catalog.maximum_nol_power_map[rpm] = power_quantity::from_value(units::horsepower.to_base(hp));
    }
}

void read_logos(CIniFile& settings, CPumpCatalog& catalog, bool default_logos, const std::vector<std::string>& codes)
{
    const LocalizedResourceMap logos = settings.GetLocalizedResourceMap("LOGO", false, codes);
    if (!logos.empty()) {
        // Taken from the catalog itself, not from a parameter, so file_name must be set before the
        // settings are applied.
        const std::string folder = catalog_folder_path(catalog.file_name);
        for (const auto& kv : logos.texts()) {
            std::vector<unsigned char> bytes;
            if (const auto path = side_file(folder, kv.second)) bytes = load_image_file(*path);
            // Empty bytes mean no usable path or nothing loaded. The key then gets the default
            // logo if those are wanted, and is otherwise left out.
            if (!bytes.empty())
                catalog.logos.emplace(kv.first, std::move(bytes));
            else if (default_logos)
                catalog.logos.emplace(kv.first, get_default_logo());
        }
    }
    // Covers a missing LOGO section as well as one without this key.
    if (default_logos && catalog.logos.count("Path") == 0) catalog.logos.emplace("Path", get_default_logo());
}

} // namespace

std::string catalog_folder_path(const std::string& file_name)
{
    return utility::folder_without_separator(file_name);
}

std::int32_t motor_sizing_from_text(const std::string& text)
{
    // Case is ignored, and any unknown text falls through to design_curve_sizing.
    const std::string t = boost::algorithm::to_lower_copy(text);
    if (t == "nosizing") return CPumpCatalog::no_motor_sizing;
    if (t == "dp") return CPumpCatalog::design_point_sizing;
    if (t == "maxcurve") return CPumpCatalog::max_curve_sizing;
    return CPumpCatalog::design_curve_sizing;
}

std::int32_t read_motor_sizing(CIniFile& settings)
{
    // "INVALID" matches none of the known names, so a missing setting ends as design_curve_sizing.
    return motor_sizing_from_text(settings.GetValue("DEFAULTS", "MotorSizing", "INVALID"));
}

void read_src_options(CIniFile& settings, CPumpCatalog& catalog)
{
    // Only "False", in any case, switches an option off; other text such as "0" counts as on. The
    // two options differ in what a missing entry means: available, but not on by default.
    catalog.generate_system_resistance_curve_available =
        !boost::algorithm::iequals(settings.GetValue("SRCOPTIONS", "Available", "True"), "False");
    catalog.generate_system_resistance_curve_default =
        !boost::algorithm::iequals(settings.GetValue("SRCOPTIONS", "Default", "False"), "False");
}

void read_custom_header_lines(CIniFile* settings, CPumpCatalog& catalog)
{
    if (settings) read_numbered_lines(*settings, "CUSTOM_PRINT", "CustomHeader", catalog.print_data.custom_header_lines);
}

void read_header_lines(CIniFile& settings, CPumpCatalog& catalog)
{
    read_numbered_lines(settings, "HEADER", "Line", catalog.print_data.header_lines);
}

void read_print_config(const std::map<std::string, std::string>& m, custom_pump_print_config& config,
                       const std::string& name)
{
    // Keys are built from the name, as in "BigGraph_graph_dpi". Missing sizes mean 1 by 1 inch at
    // 400 dpi.
    config.exe_name = text_or(m, name, "");
    config.graph_y_inches = number_or_zero<double>(text_or(m, name + "_graph_y_inches", "1.0"));
    config.graph_x_inches = number_or_zero<double>(text_or(m, name + "_graph_x_inches", "1.0"));
    config.dpi = dpi_or_zero(text_or(m, name + "_graph_dpi", "400"));
}

void read_report_templates(CIniFile& settings, CPumpCatalog& catalog, const std::string& file_name,
                           const std::vector<std::string>& language_codes)
{
    const LocalizedResourceMap templates = settings.GetLocalizedResourceMap("TEMPLATES", false, language_codes);
    if (templates.empty()) return;
    const std::string folder = catalog_folder_path(file_name);
    // Pairs each settings key with the member it fills; a further template needs only a row here.
    const std::pair<const char*, CPumpCatalog::byte_vector*> slots[] = {
        {"pump_curve_landscape", &catalog.pump_curve_template_landscape},
        {"pump_curve_portrait", &catalog.pump_curve_template_portrait},
        {"pump_datasheet_landscape", &catalog.pump_datasheet_template_landscape},
        {"pump_datasheet_portrait", &catalog.pump_datasheet_template_portrait},
        {"cost_analysis_landscape", &catalog.cost_analysis_template_landscape},
        {"cost_analysis_portrait", &catalog.cost_analysis_template_portrait},
    };
    for (const auto& slot : slots) {
        const std::string name = templates.get(slot.first);
        if (name.empty()) continue;
        const auto path = side_file(folder, name);
        if (!path) continue;
        // Opened first as a test, so a file that can't be read leaves the template already in the
        // catalog.
        if (std::ifstream(*path, std::ios::binary)) *slot.second = load_image_file(*path);
    }
}

void apply_catalog_settings(const std::shared_ptr<CIniFile>& settings_ptr, CPumpCatalog& catalog,
                            const std::string& file_name, bool default_logos)
{
    // The language table is read once for all the localized sections.
    if (settings_ptr) apply_catalog_settings(settings_ptr, catalog, file_name, default_logos, LocalizedSectionCodes());
}

void apply_catalog_settings(const std::shared_ptr<CIniFile>& settings_ptr, CPumpCatalog& catalog,
                            const std::string& file_name, bool default_logos,
                            const std::vector<std::string>& language_codes)
{
    if (!settings_ptr) return;
    CIniFile& settings = *settings_ptr;

    catalog.motor_sizing_criteria = read_motor_sizing(settings);
    catalog.motor_msg = settings.GetString("MOTOR", "Msg");
    read_motor_power_list(settings, catalog);
    read_custom_header_lines(&settings, catalog);
    read_header_lines(settings, catalog);
    read_src_options(settings, catalog);

    catalog.pump_type_notes_resource_map = settings.GetLocalizedResourceMap("TYPES", false, language_codes);
    catalog.result_aliases_resource_map = settings.GetLocalizedResourceMap("ALIAS", true, language_codes);
    catalog.power_settings_resource_map = settings.GetLocalizedResourceMap("POWER", false, language_codes);
    catalog.pump_notes_resource_map = settings.GetLocalizedResourceMap("PUMPS", false, language_codes);

    read_maximum_nol_powers(settings, catalog);

    // Needs both maps loaded above. The "curve" alias replaces the "Curve" power text, but an
    // empty power map stays empty.
    if (!catalog.power_settings_resource_map.empty()) {
        const std::string curve = catalog.result_aliases_resource_map.get("curve");
        if (!curve.empty()) catalog.power_settings_resource_map.set("Curve", curve);
    }

    const auto print_texts = settings.GetLocalizedResourceMap("CUSTOM_PRINT", false, language_codes).texts();
    read_print_config(print_texts, catalog.print_data.print_config_big_graph, "BigGraph");
    read_print_config(print_texts, catalog.print_data.print_config_datasheet, "Datasheet");
    // Relies on read_custom_header_lines having run above; read_print_config doesn't set the
    // headers.
    catalog.print_data.print_config_big_graph.custom_headers = catalog.print_data.custom_header_lines;
    catalog.print_data.print_config_datasheet.custom_headers = catalog.print_data.custom_header_lines;

    read_logos(settings, catalog, default_logos, language_codes);
    read_report_templates(settings, catalog, file_name, language_codes);
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

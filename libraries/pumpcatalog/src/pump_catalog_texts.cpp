#include <tdr/pumpcatalog/pump_catalog.h>

#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>

namespace tdr {
namespace pump_catalog {

std::string CPumpCatalog::get_result_aliases(const std::string& keys, const std::string& language) const
{
    std::string aliases;
    bool first = true;
    std::size_t start = 0;
    while (start <= keys.size()) {
        std::size_t end = keys.find('\t', start);
        if (end == std::string::npos) end = keys.size();
        if (end > start) {
            const std::string key = keys.substr(start, end - start);
            if (!first) aliases += '\t';
            first = false;
            aliases += get_result_alias_in(language, key, key);
        }
        start = end + 1;
    }
    return aliases;
}

std::string CPumpCatalog::get_header_line(std::size_t index, const std::string& default_text) const
{
    const auto& lines = print_data.header_lines;
    return index < lines.size() ? lines[index].second : default_text;
}

std::string CPumpCatalog::get_custom_header_text() const
{
    std::string text = get_header_line(1, "");
    if (text.empty()) return text;
    for (std::size_t i = 2; i <= 6; ++i) {
        const std::string line = get_header_line(i, "");
        if (!line.empty()) text += "\n" + line;
    }
    return text;
}

CPumpCatalog::byte_vector CPumpCatalog::get_logo_paths(const std::string& key) const
{
    auto found = logos.find(key);
    if (found == logos.end()) found = logos.find("Path");
    return found != logos.end() ? found->second : byte_vector();
}

std::string CPumpCatalog::get_catalog_name() const
{
    const std::size_t separator = file_name.find_last_of("\\/");
    const std::string last = separator == std::string::npos ? file_name : file_name.substr(separator + 1);
    if (last == "." || last == "..") return last;
    const std::size_t dot = last.rfind('.');
    // A name that is only an extension (".pmp") is its own stem.
    return dot == std::string::npos || dot == 0 ? last : last.substr(0, dot);
}

std::string CPumpCatalog::speed_unit_text(const CLanguage* language) const
{
    return calcs::get_speed_unit_label(speed_as_hz(), language);
}

std::string CPumpCatalog::format_speed(const speed_quantity& speed) const
{
    return calcs::format_speed_quantity(speed, speed_as_hz());
}

std::string CPumpCatalog::format_speed_value(std::int32_t rpm) const
{
    if (!speed_as_hz()) return std::to_string(rpm);
    return calcs::format_speed_quantity(si<speed_quantity>(rpm / 60.0), true);
}

} // namespace pump_catalog
} // namespace tdr

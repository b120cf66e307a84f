#include <tdr/pumpcatalog/pumps/localized_resource_map.h>

#include <cctype>

namespace tdr {
namespace pump_catalog {
namespace catalog {

std::string lower_case(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string LanguageMap::get(const std::string& language, const std::string& fallback) const
{
    const std::string code = lower_case(language);
    auto found = inner_map_.find(code);
    if (found != inner_map_.end()) return found->second;
    found = inner_map_.find(code.substr(0, 2));
    if (found != inner_map_.end()) return found->second;
    // The default code is matched as stored: a stored object may hold capitals here.
    found = inner_map_.find(default_language_code_);
    if (found != inner_map_.end()) return found->second;
    return fallback;
}

void LanguageMap::set(const std::string& language, const std::string& text) { inner_map_[lower_case(language)] = text; }

std::string LocalizedResourceMap::get(const std::string& language, const std::string& key,
                                      const std::string& fallback) const
{
    const auto found = key_map.find(stored_key(key));
    if (found == key_map.end()) return fallback;
    return found->second.get(language, fallback);
}

void LocalizedResourceMap::set(const std::string& language, const std::string& key, const std::string& text)
{
    key_map[stored_key(key)].set(language, text);
}

LanguageMap LocalizedResourceMap::entry(const std::string& key) const
{
    const auto found = key_map.find(stored_key(key));
    return found != key_map.end() ? found->second : LanguageMap();
}

LocalizedResourceMap::text_table LocalizedResourceMap::texts(const std::string& language) const
{
    text_table table;
    for (const auto& item : key_map) table.emplace_hint(table.end(), item.first, get_in(language, item.first));
    return table;
}

void LocalizedResourceMap::assign(const text_table& table, const std::string& language, bool keys_to_lower_case)
{
    set_keys_to_lower_case_ = keys_to_lower_case;
    for (const auto& item : table) set(language, item.first, item.second);
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

#pragma once
// Catalog texts in several languages, keyed by the language table's code text ("en", "de",
// "pt-br"). A missing language falls back to its first two characters, then to the default
// language, then to a fallback text.

#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include <map>
#include <string>

class CLanguage;

namespace tdr {
namespace pump_catalog {
namespace catalog {

// Every byte through the C library's lower-case conversion.
std::string lower_case(std::string text);

class LanguageMap {
public:
    LanguageMap() = default;

    std::string get(const std::string& language, const std::string& fallback) const;
    std::string get(const std::string& language) const { return get(language, default_default_); }
    std::string get_default() const { return get(default_language_code_, default_default_); }
    void set(const std::string& language, const std::string& text);
    void set_default(const std::string& text) { set(default_language_code_, text); }

    const std::map<std::string, std::string>& texts() const { return inner_map_; }

    bool operator==(const LanguageMap& o) const
    {
        return default_language_code_ == o.default_language_code_ && default_default_ == o.default_default_ &&
               inner_map_ == o.inner_map_;
    }
    bool operator!=(const LanguageMap& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("default_language_code_", default_language_code_);
        ar& make_nvp("default_default_", default_default_);
        ar& make_nvp("inner_map_", inner_map_);
    }

private:
    std::string default_language_code_ = "en";
    std::string default_default_;
    std::map<std::string, std::string> inner_map_;
};

class LocalizedResourceMap {
public:
    using text_table = std::map<std::string, std::string>;

    explicit LocalizedResourceMap(const std::string& default_language = "en", bool keys_to_lower_case = false)
        : default_language_code_(default_language), set_keys_to_lower_case_(keys_to_lower_case)
    {
    }

    std::string get(const std::string& language, const std::string& key, const std::string& fallback) const;
    std::string get(const std::string& key) const { return get(default_language_code_, key, default_default_); }
    std::string get_in(const std::string& language, const std::string& key) const
    {
        return get(language, key, default_default_);
    }
    std::string get_or(const std::string& key, const std::string& fallback) const
    {
        return get(default_language_code_, key, fallback);
    }

    void set(const std::string& language, const std::string& key, const std::string& text);
    void set(const std::string& key, const std::string& text) { set(default_language_code_, key, text); }

    LanguageMap entry(const std::string& key) const;
    text_table texts(const std::string& language) const;
    text_table texts() const { return texts(default_language_code_); }
    void assign(const text_table& table, const std::string& language, bool keys_to_lower_case);

    bool empty() const { return key_map.empty(); }
    std::size_t size() const { return key_map.size(); }

    // The key table alone, as the catalog compares its maps.
    bool operator==(const LocalizedResourceMap& o) const { return key_map == o.key_map; }
    bool operator!=(const LocalizedResourceMap& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("default_language_code_", default_language_code_);
        ar& make_nvp("default_default_", default_default_);
        ar& make_nvp("set_keys_to_lower_case_", set_keys_to_lower_case_);
        ar& make_nvp("key_map", key_map);
    }

private:
    std::string stored_key(const std::string& key) const { return set_keys_to_lower_case_ ? lower_case(key) : key; }

    std::map<std::string, LanguageMap> key_map;
    std::string default_language_code_;
    std::string default_default_;
    bool set_keys_to_lower_case_ = false;
};

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::catalog::LanguageMap, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::catalog::LocalizedResourceMap, 0)

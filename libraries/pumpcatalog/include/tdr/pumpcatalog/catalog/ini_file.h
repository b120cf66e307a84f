#pragma once
// The settings file beside a legacy catalog: read whole into memory and answered by section
// and key, names compared without regard to case. A lookup adds what it does not find (with
// an empty value), so later key lists show it; getters treat an empty value as missing.

#include <tdr/pumpcatalog/pumps/localized_resource_map.h>

#include <cstddef>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CLanguage;

namespace tdr {
namespace pump_catalog {
namespace catalog {

class CIniFile {
public:
    // Plain tables, names compared with regard to case.
    using key_values = std::map<std::string, std::string>;
    using section_map = std::map<std::string, key_values>;

    // Files larger than this are refused by Load; settings files are a few kilobytes.
    static constexpr std::size_t max_file_size = 16u << 20;

    CIniFile();
    // Loads the file; the result of the load is not reported (see IsLoaded).
    explicit CIniFile(const std::string& path);
    // Line by line: "[name]" headers, "key=value" lines, ";" and "#" comments.
    explicit CIniFile(std::istream& in);
    // Keeps only non-empty values and sections that keep a key; later names that differ only in
    // case replace earlier ones.
    explicit CIniFile(const section_map& sections);
    CIniFile(const CIniFile& other);
    CIniFile& operator=(const CIniFile& other);
    ~CIniFile();

    bool operator==(const CIniFile& other) const;
    bool operator!=(const CIniFile& other) const { return !(*this == other); }

    // Replaces the content by the file's. False when the file cannot be opened or read (logged
    // unless the file does not exist), is too large, or is malformed: a "[" without a later
    // "]", or a key line without a later "=". What was parsed before a malformed spot stays.
    bool Load(const std::string& path);
    bool IsLoaded() const;
    const std::string& GetFileName() const;

    // Lookups may name a language (an object, or a LANGID with the process-wide object): for a
    // language other than English the section "<section> - <language name>" is asked first and
    // the section itself when that holds no value (no key, for a key list).
    //
    // Private-profile style lookup into buffer (size bytes, never overrun). A null key gives the
    // section's keys, each followed by a NUL, and a closing NUL (only into a buffer of more than
    // 2 bytes). A found value returns its length plus its NUL (size when cut); the default
    // returns its own length.
    std::size_t ReadString(const char* section, const char* key, const char* fallback, char* buffer,
                           std::size_t size, const CLanguage* language = nullptr, int langid = 0);
    // The stored value, or fallback when it is missing or empty. The pointer is valid until the
    // next Load or the object's end.
    const char* GetValue(const char* section, const char* key, const char* fallback = "",
                         const CLanguage* language = nullptr, int langid = 0);
    std::string GetString(const std::string& section, const std::string& key, const std::string& fallback = "",
                          const CLanguage* language = nullptr, int langid = 0);
    // Missing or empty gives the default; otherwise the C library's atof / atoi of the value.
    double GetDouble(const char* section, const char* key, double fallback, const CLanguage* language = nullptr);
    int GetInt(const char* section, const char* key, int fallback, const CLanguage* language = nullptr);

    // Every key of the section with its value, empty values included.
    key_values GetSection(const char* section);
    // Only non-empty values, only sections that keep a key.
    section_map GetSections() const;

    // The section's texts in several languages: the section itself as "en", then for each code
    // the section "<section>:<code>" and, for a five-character code, "<section>:<its first two
    // characters>" under the two-character code. Without codes, those of the language table
    // beside the program (LocalizedSectionCodes).
    LocalizedResourceMap GetLocalizedResourceMap(const std::string& section, bool lower_case_keys);
    LocalizedResourceMap GetLocalizedResourceMap(const std::string& section, bool lower_case_keys,
                                                 const std::vector<std::string>& language_codes);

private:
    struct data;
    std::unique_ptr<data> data_;
};

// The codes under which localized sections are read: the "L_CODE" text of every language of the
// table after its first column, in the table's order. The form without a language object reads
// the language table beside the program.
std::vector<std::string> LocalizedSectionCodes(const CLanguage& language);
std::vector<std::string> LocalizedSectionCodes();

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

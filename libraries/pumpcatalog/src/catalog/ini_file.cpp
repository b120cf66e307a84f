/*
 * Keeps settings as sections of key and value text, with names compared without regard to case,
 * and answers lookups that may ask a language's own section first. Content arrives by Load, which
 * hands a file's text to parse, or from a section map or a stream, which go through take_plain;
 * both routes fill the same nested map. Lookups go through data::section and data::value, which
 * insert an empty entry for a name they don't find. An empty value therefore counts as missing,
 * and the getters that take a fallback return it then.
 */
#include <tdr/pumpcatalog/catalog/ini_file.h>

#include "catalog/settings_file_read.h"

#include <tdr/utility/language_source.h>
#include <tdr/utility/logging.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace catalog {

namespace {

// Byte-wise after the C library's lower-casing, bytes taken as signed; a shorter name that is
// a prefix of the other sorts first.
struct caseless_less {
    bool operator()(const std::string& a, const std::string& b) const
    {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            // The inner cast is needed because tolower is undefined for negative values other than
            // EOF. Comparing as signed char afterwards puts bytes from 0x80 up before the ASCII
            // ones.
            const auto x = static_cast<signed char>(std::tolower(static_cast<unsigned char>(a[i])));
            const auto y = static_cast<signed char>(std::tolower(static_cast<unsigned char>(b[i])));
            if (x != y) return x < y;
        }
        return a.size() < b.size();
    }
};

// Derived from the ordering, so two names are equal here exactly when the maps would treat them as
// one key.
bool caseless_equal(const std::string& a, const std::string& b)
{
    return !caseless_less()(a, b) && !caseless_less()(b, a);
}

using key_table = std::map<std::string, std::string, caseless_less>;
using section_table = std::map<std::string, key_table, caseless_less>;

// Space, control characters and bytes from 0x80 up don't count as visible, so parse skips them in
// front of a header or a key.
bool is_visible(char c) { return c >= 0x21 && c <= 0x7E; }

std::string trimmed(const char* begin, const char* end)
{
    // Just these four characters are stripped; a range of nothing but blanks gives an empty
    // string.
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (begin < end && blank(*begin)) ++begin;
    while (end > begin && blank(end[-1])) --end;
    return std::string(begin, end);
}

// Position of c at or after from, searching no further than the first NUL; npos when absent.
std::size_t find_before_nul(const std::string& text, std::size_t from, char c)
{
    for (std::size_t i = from; i < text.size() && text[i] != '\0'; ++i)
        if (text[i] == c) return i;
    return std::string::npos;
}

// The section a lookup in a language asks first: the name with the language's display name
// appended unless the language is English. Empty when no language is given.
bool language_section(const char* section, const CLanguage* language, int langid, std::string& name)
{
    // False leaves name untouched and sends the caller straight to the plain section. A non-zero
    // langid is enough to ask for a language, with the process language standing in for the
    // missing object.
    if (!language && langid == 0) return false;
    const std::string base = section ? section : "";
    const CLanguage* speaking = language ? language : tdr::utility::process_language();
    // With no language object at all the plain name comes back with true, so the caller asks the
    // same section twice and gets the same answer.
    name = speaking ? tdr::utility::with_language_name(*speaking, base, base.size() + 128, langid) : base;
    return true;
}

} // namespace

struct CIniFile::data {
    std::string file_name;
    section_table sections;

    // A missing section is inserted, so even a lookup changes the map, and the getters built on it
    // can't be const. std::map keeps its nodes in place, so references taken earlier stay valid
    // when a later lookup inserts. A null name means the section with the empty name.
    key_table& section(const char* name) { return sections[name ? name : ""]; }
    std::string& value(const char* section_name, const char* key) { return section(section_name)[key ? key : ""]; }

    // The value in the language's section, else in the section itself.
    const std::string& value(const char* section_name, const char* key, const CLanguage* language, int langid)
    {
        std::string localized;
        if (language_section(section_name, language, langid, localized)) {
            // An empty text here means either a missing key or one stored without a value; in both
            // cases the search goes on in the plain section.
            const std::string& found = value(localized.c_str(), key);
            if (!found.empty()) return found;
        }
        return value(section_name, key);
    }

    bool parse(const std::string& text);
    void take_plain(const section_map& plain);
};

// The file's bytes as the settings syntax has them: see the header. Returns false where a "]"
// or "=" is missing; what was stored before stays.
bool CIniFile::data::parse(const std::string& text)
{
    // Text in front of the first "[" is ignored, and a text without any "[" is accepted as having
    // no sections.
    std::size_t cursor = find_before_nul(text, 0, '[');
    if (cursor == std::string::npos) return true;
    bool header = true;
    std::string current;
    for (;;) {
        if (header) {
            const std::size_t close = find_before_nul(text, cursor + 1, ']');
            if (close == std::string::npos) return false;
            // The name is kept as written between the brackets, blanks included, unlike keys and
            // values, which are trimmed.
            current.assign(text, cursor + 1, close - cursor - 1);
            cursor = close + 1;
            while (cursor < text.size() && text[cursor] != '\0' && !is_visible(text[cursor])) ++cursor;
            // Another "[" straight after a header opens the next section. The one just passed gets
            // no entry in the map, since parse creates a section when it stores a key.
            header = cursor < text.size() && text[cursor] == '[';
            continue;
        }
        // The search runs across line ends, so a line without "=" becomes the first part of the
        // next key. A last header with no key after it also ends here with false.
        const std::size_t equals = find_before_nul(text, cursor, '=');
        if (equals == std::string::npos) return false;
        const std::size_t line_feed = find_before_nul(text, equals + 1, '\n');
        std::size_t value_end = line_feed;
        // A last line without a line feed has its value run to the first NUL or the end of the
        // text.
        if (value_end == std::string::npos) {
            value_end = equals + 1;
            while (value_end < text.size() && text[value_end] != '\0') ++value_end;
        }
        const char* base = text.data();
        // With "[A]" on one line and "x = 1" on the next, "=" is at offset 6 and the line feed at
        // 9, so "x" and "1" are stored under A. A repeated key overwrites the earlier value, and a
        // repeated section adds to the earlier one.
        sections[current][trimmed(base + cursor, base + equals)] = trimmed(base + equals + 1, base + value_end);
        if (line_feed == std::string::npos) return true;
        cursor = line_feed;
        while (cursor < text.size() && !is_visible(text[cursor])) ++cursor;
        if (cursor >= text.size()) return true;
        header = text[cursor] == '[';
    }
}

void CIniFile::data::take_plain(const section_map& plain)
{
    for (const auto& section_entry : plain) {
        // Built apart from the stored table, so that a section without a single non-empty value
        // can be dropped and leaves a stored one of the same name alone.
        key_table keys;
        for (const auto& kv : section_entry.second)
            if (!kv.second.empty()) keys[kv.first] = kv.second;
        if (keys.empty()) continue;
        // The names in plain may differ in case alone. The later one then finds the earlier one's
        // section and replaces its keys as a whole; they are not merged.
        auto found = sections.find(section_entry.first);
        if (found == sections.end())
            sections.emplace(section_entry.first, std::move(keys));
        else
            found->second = std::move(keys);
    }
}

CIniFile::CIniFile() : data_(new data) {}

// The result of Load is not passed on; IsLoaded tells afterwards whether the file was taken.
CIniFile::CIniFile(const std::string& path) : data_(new data) { Load(path); }

CIniFile::CIniFile(const section_map& sections) : data_(new data) { data_->take_plain(sections); }

// Reads a line-based syntax that differs from parse: lines starting with ";" or "#" are comments,
// and blanks around "=" stay part of the key and the value. The pairs are collected first and then
// filtered by take_plain.
CIniFile::CIniFile(std::istream& in) : data_(new data)
{
    section_map collected;
    key_values* current = nullptr;
    std::string line;
    while (in && std::getline(in, line)) {
        const auto start = std::find_if(line.begin(), line.end(),
                                        [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
        line.erase(line.begin(), start);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        // Neither pattern reaches past a carriage return or form feed.
        const std::string head = line.substr(0, line.find_first_of("\r\f"));
        const std::size_t equals = head.find('=');
        const std::size_t open = head.find('[');
        const std::size_t close = open == std::string::npos ? open : head.find(']', open + 1);
        // A "=" outweighs brackets: "[a=b]" is the pair "[a" and "b]", not a header. Pairs in
        // front of the first header are dropped, because current is still null.
        if (equals == std::string::npos && close != std::string::npos) {
            current = &collected[head.substr(open + 1, close - open - 1)];
            // A header met again starts its section over, so the last block of that name is the
            // one that counts.
            current->clear();
        } else if (equals != std::string::npos && current) {
            (*current)[head.substr(0, equals)] = head.substr(equals + 1);
        }
    }
    data_->take_plain(collected);
}

// Copies the content itself, so later changes to one object don't show in the other.
CIniFile::CIniFile(const CIniFile& other) : data_(new data(*other.data_)) {}

CIniFile& CIniFile::operator=(const CIniFile& other)
{
    if (this != &other) *data_ = *other.data_;
    return *this;
}

// Placed after the definition of data, so that the type is complete where data_ is destroyed.
CIniFile::~CIniFile() = default;

// Walks both maps in step, which works because they share one ordering. Names are compared without
// case, values exactly, and the file name is left out. Empty entries inserted by lookups count as
// well, so a lookup of an unknown key can make two equal objects differ.
bool CIniFile::operator==(const CIniFile& other) const
{
    const auto& a = data_->sections;
    const auto& b = other.data_->sections;
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const section_table::value_type& x, const section_table::value_type& y) {
               return caseless_equal(x.first, y.first) && x.second.size() == y.second.size() &&
                      std::equal(x.second.begin(), x.second.end(), y.second.begin(),
                                 [](const key_table::value_type& p, const key_table::value_type& q) {
                                     return caseless_equal(p.first, q.first) && p.second == q.second;
                                 });
           });
}

// Returns true and records the path only after the whole text has been parsed. A missing file is
// reported by the return value alone, while the other failures are also logged.
bool CIniFile::Load(const std::string& path)
{
    std::string text;
    const detail::file_read result = detail::read_settings_file(path, text, max_file_size);
    // Cleared before the result is examined, so a failed read leaves no content of an earlier file
    // behind.
    data_->file_name.clear();
    data_->sections.clear();
    switch (result) {
    case detail::file_read::done:
        break;
    case detail::file_read::missing:
        return false;
    case detail::file_read::too_large:
        utility::log_error("Catalog settings file is too large: " + path, __FILE__, __LINE__);
        return false;
    default:
        utility::log_error("Catalog settings file could not be read: " + path, __FILE__, __LINE__);
        return false;
    }
    // The sections read up to the malformed place stay available, but the file name stays empty
    // and IsLoaded gives false.
    if (!data_->parse(text)) {
        utility::log_error("Catalog settings file is malformed: " + path, __FILE__, __LINE__);
        return false;
    }
    data_->file_name = path;
    return true;
}

// Objects filled from a map or a stream have no file name and so report false, even when they hold
// settings.
bool CIniFile::IsLoaded() const { return !data_->file_name.empty(); }

const std::string& CIniFile::GetFileName() const { return data_->file_name; }

// With a key, delivers its value; with a null key, delivers the section's key names, each ended by
// a NUL and the list closed by one more. For stored text the returned count includes the
// terminators, while for the fallback it doesn't: "abc" gives 4 as a value and 3 as a fallback.
std::size_t CIniFile::ReadString(const char* section, const char* key, const char* fallback, char* buffer,
                                 std::size_t size, const CLanguage* language, int langid)
{
    if (buffer == nullptr || size == 0) return 0;
    std::string result;
    if (key) {
        result = data_->value(section, key, language, langid);
        result.push_back('\0');
    } else if (size > 2) {
        std::string localized;
        const key_table* keys = nullptr;
        if (language_section(section, language, langid, localized)) keys = &data_->section(localized.c_str());
        // A language section without keys gives way to the plain one. The pointer taken before
        // remains valid across this insertion, as map nodes don't move.
        if (!keys || keys->empty()) keys = &data_->section(section);
        for (const auto& kv : *keys) {
            result += kv.first;
            result.push_back('\0');
        }
        result.push_back('\0');
    } else {
        // The buffer is too small for a list, so the fallback is used; the section is still
        // inserted, as it is in the other branches.
        data_->section(section);
    }
    const std::size_t n = result.size();
    // A length of 1 is a lone terminator, meaning an empty value or a section without keys, and
    // leads to the fallback.
    if (n > 1) {
        if (n < size) {
            std::memcpy(buffer, result.data(), n);
            return n;
        }
        // Text that doesn't fit is cut and still terminated: "abc" into 3 bytes gives "ab" and a
        // return of 3, the full buffer size.
        std::memcpy(buffer, result.data(), size - 1);
        buffer[size - 1] = '\0';
        return size;
    }
    const std::size_t length = fallback ? std::min(std::strlen(fallback), size - 1) : 0;
    if (length) std::memcpy(buffer, fallback, length);
    buffer[length] = '\0';
    return length;
}

// The pointer refers to the stored text and lasts until that entry is changed or removed, as by
// Load or an assignment. The fallback is returned as given, null included.
const char* CIniFile::GetValue(const char* section, const char* key, const char* fallback, const CLanguage* language,
                               int langid)
{
    const std::string& value = data_->value(section, key, language, langid);
    return value.empty() ? fallback : value.c_str();
}

// Returns a copy, so the result doesn't depend on later changes to the settings.
std::string CIniFile::GetString(const std::string& section, const std::string& key, const std::string& fallback,
                                const CLanguage* language, int langid)
{
    const std::string& value = data_->value(section.c_str(), key.c_str(), language, langid);
    return value.empty() ? fallback : value;
}

// The fallback applies to an empty or missing value alone. Text that doesn't start with a number
// gives 0, as atof reports no error.
double CIniFile::GetDouble(const char* section, const char* key, double fallback, const CLanguage* language)
{
    const std::string& value = data_->value(section, key, language, 0);
    return value.empty() ? fallback : std::atof(value.c_str());
}

// Reads leading digits as atoi does, so "12.7" gives 12 and "abc" gives 0, not the fallback. The
// number must fit an int, since atoi leaves overflow undefined.
int CIniFile::GetInt(const char* section, const char* key, int fallback, const CLanguage* language)
{
    const std::string& value = data_->value(section, key, language, 0);
    return value.empty() ? fallback : std::atoi(value.c_str());
}

// Keys with empty values are included, among them those that earlier lookups inserted.
CIniFile::key_values CIniFile::GetSection(const char* section)
{
    const key_table& keys = data_->section(section);
    return key_values(keys.begin(), keys.end());
}

// Leaves out empty values and sections without any filled key, so the traces of lookups don't show
// in the result.
CIniFile::section_map CIniFile::GetSections() const
{
    section_map result;
    for (const auto& section : data_->sections) {
        key_values keys;
        for (const auto& kv : section.second)
            if (!kv.second.empty()) keys.insert(kv);
        if (!keys.empty()) result.emplace(section.first, std::move(keys));
    }
    return result;
}

LocalizedResourceMap CIniFile::GetLocalizedResourceMap(const std::string& section, bool lower_case_keys)
{
    return GetLocalizedResourceMap(section, lower_case_keys, LocalizedSectionCodes());
}

// Stores the plain section under "en", then "section:code" under each listed code. Sections that
// don't exist are inserted empty and contribute no texts.
LocalizedResourceMap CIniFile::GetLocalizedResourceMap(const std::string& section, bool lower_case_keys,
                                                        const std::vector<std::string>& language_codes)
{
    LocalizedResourceMap texts("en", lower_case_keys);
    auto read_as = [this, &texts, &section](const std::string& code, const std::string& suffix) {
        const std::string name = suffix.empty() ? section : section + ":" + suffix;
        const key_table keys = data_->section(name.c_str());
        for (const auto& kv : keys) texts.set(code, kv.first, kv.second);
    };
    read_as("en", "");
    for (const std::string& code : language_codes) {
        read_as(code, code);
        // A five-character code also brings in its two-letter base: "pt-BR" reads "section:pt-BR"
        // and then "section:pt", stored under "pt". Codes with the same base read that section
        // again.
        if (code.size() == 5) read_as(code.substr(0, 2), code.substr(0, 2));
    }
    return texts;
}

// Leaves out the first available language wherever it appears in the list. With no languages the
// loop body never runs, so front is not called on an empty vector.
std::vector<std::string> LocalizedSectionCodes(const CLanguage& language)
{
    std::vector<std::string> codes;
    const std::vector<int> languages = tdr::utility::available_languages(language);
    for (int langid : languages)
        if (langid != languages.front()) codes.push_back(tdr::utility::language_code(language, langid));
    return codes;
}

std::vector<std::string> LocalizedSectionCodes()
{
    // A fresh table, as the program's language folder holds it now.
    const tdr::utility::language_ptr table = tdr::utility::make_language(1033);
    // Without a table the list is empty, and GetLocalizedResourceMap then reads the plain section
    // alone.
    return table ? LocalizedSectionCodes(*table) : std::vector<std::string>();
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

#include <tdr/gui/language.h>

#include <tdr/gui/percent_encoding.h>
#include <tdr/gui/text_table.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/ini_file.h>

#include <windows.h>
#undef LoadString

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

char locale_char(int langid, LCTYPE what, char fallback)
{
    char text[4] = {};
    if (GetLocaleInfoA(static_cast<LCID>(langid & 0xFFFF), what, text, sizeof text) <= 0 || text[0] == '\0')
        return fallback;
    return text[0];
}

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Replaces `from` by `to` where it stands in a decimal number.
char* swap_decimal(char* text, char from, char to)
{
    if (text == nullptr || from == to) return text;
    for (char* p = text; *p != '\0'; ++p) {
        if (*p != from || !is_digit(p[1])) continue;
        if (p == text || p[-1] == ' ' || is_digit(p[-1])) *p = to;
    }
    return text;
}

const char* const english_code = "09-01";

std::string column_code(int langid)
{
    char code[16];
    std::snprintf(code, sizeof code, "%02hi-%02hi", static_cast<short>(langid & 0x3FF),
                  static_cast<short>((langid & 0xFFFF) >> 10));
    return code;
}

bool is_english(int langid) { return (langid & 0x3FF) == 9; }

// The folder of the module that holds the language table, with its trailing backslash.
std::string module_folder(HMODULE module)
{
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = GetModuleFileNameA(module, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0) return std::string();
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::unique_ptr<CTextTable> read_table(const std::string& path)
{
    auto table = std::make_unique<CTextTable>();
    table->Load(path.c_str(), '\t');
    if (!table->HasHeader()) table.reset();
    return table;
}

// Copies text into a caller's buffer, cut to size - 1 characters.
void copy_cut(char* out, std::size_t size, const std::string& text)
{
    if (out == nullptr || size == 0) return;
    const std::size_t length = text.size() < size ? text.size() : size - 1;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

int to_new_text(const std::string& text, char** out)
{
    if (out == nullptr) return static_cast<int>(text.size());
    *out = static_cast<char*>(std::malloc(text.size() + 1));
    if (*out == nullptr) return 0;
    std::memcpy(*out, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

// "text - name" with the display name from the process-wide object, cut to size - 1, or
// empty when the language is English or nothing fits.
std::string joined_name(const char* text, std::size_t size, int own_langid, int langid)
{
    if (text == nullptr || is_english(langid != 0 ? langid : own_langid)) return std::string();
    const std::size_t length = std::strlen(text);
    if (size <= length + 4) return std::string();
    std::string name(size - length - 3, '\0');
    GetLanguage().GetLanguageName(&name[0], name.size(), langid);
    name.resize(std::strlen(name.c_str()));
    std::string joined = std::string(text) + " - " + name;
    if (joined.size() > size - 1) joined.resize(size - 1);
    return joined;
}

} // namespace

std::string LoadResourceString(HINSTANCE__* module, int number)
{
    // LoadStringA cuts silently: a text that fills the buffer may go on.
    std::string text(128, '\0');
    for (;;) {
        const int length = LoadStringA(module, static_cast<UINT>(number), &text[0], static_cast<int>(text.size()));
        if (length <= 0) return std::string();
        if (static_cast<std::size_t>(length) < text.size() - 1) {
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

int LoadResourceString(HINSTANCE__* module, int number, char** out)
{
    return to_new_text(LoadResourceString(module, number), out);
}

CLanguage::CLanguage() : CLanguage(1033) {}

CLanguage::CLanguage(int langid)
{
    load_table();
    module_ = GetModuleHandleA(nullptr);
    SetLanguage(langid);
}

CLanguage::~CLanguage() = default;

void CLanguage::load_table()
{
    // Beside the component library when it is loaded, else beside the program.
    table_ = read_table(module_folder(GetResourceModule("")) + "LANGUAGE_c.DAT");
}

bool CLanguage::ReloadTable()
{
    load_table();
    return table_ != nullptr;
}

bool CLanguage::LoadTableFrom(const std::string& path)
{
    std::unique_ptr<CTextTable> table = read_table(path);
    if (!table) return false;
    table_ = std::move(table);
    return true;
}

int CLanguage::SetLanguage(int langid)
{
    int result = 0;
    std::string code = column_code(langid);
    if (table_) {
        const std::vector<std::string> columns = table_->CopyColumnNames();
        const auto has = [&columns](const std::string& name) {
            for (const std::string& column : columns)
                if (column == name) return true;
            return false;
        };
        if (!has(code)) {
            langid = (langid & 0x3FF) | 0x400;
            code = column_code(langid);
            if (!has(code)) {
                langid = 1033;
                code = english_code;
                result = -1;
            }
        }
    }
    langid_ = langid;
    code_ = code;
    short_code_ = table_ && langid != 0 ? language_row("L_CODE", langid) : "en";
    return result;
}

int CLanguage::SetLanguage(int primary, int sublanguage) { return SetLanguage((primary + sublanguage * 1024) & 0xFFFF); }

std::string CLanguage::language_row(const char* row, int langid) const
{
    std::string found;
    if (table_) table_->Lookup(found, 1, CTextTable::distinct_values, column_code(langid), {{"IDS", row}});
    return PercentDecode(found);
}

std::string CLanguage::GetLanguageCode(int langid) const
{
    if (!table_ || langid == 0) return "en";
    return language_row("L_CODE", langid);
}

std::string CLanguage::GetLanguageNameString(int langid) const
{
    if (!table_ || langid == 0) return "English";
    return language_row("L", langid);
}

char* CLanguage::GetLanguageName(char* out, std::size_t size, int langid) const
{
    copy_cut(out, size, "English");
    if (table_ && out != nullptr) {
        const std::string name = language_row("L", langid != 0 ? langid : langid_);
        if (!name.empty() && name.size() < size) copy_cut(out, size, name);
    }
    return out;
}

char* CLanguage::AppendLanguageName(char* text, std::size_t size, int langid) const
{
    const std::string joined = joined_name(text, size, langid_, langid);
    if (!joined.empty()) copy_cut(text, size, joined);
    return text;
}

bool CLanguage::LocalizeIniSection(const char* ini_path, char* section, std::size_t size, int langid) const
{
    const std::string joined = joined_name(section, size, langid_, langid);
    if (joined.empty() || ini_path == nullptr) return false;
    if (tdr::utility::ini::keys(joined.c_str(), ini_path).empty()) return false;
    copy_cut(section, size, joined);
    return true;
}

std::vector<int> CLanguage::GetAvailableLanguages() const
{
    std::vector<int> languages;
    if (!table_) return languages;
    for (const std::string& name : table_->CopyColumnNames()) {
        unsigned primary = 0, sublanguage = 0;
        char between = 0;
        const bool code = std::sscanf(name.c_str(), "%u%c%u", &primary, &between, &sublanguage) == 3;
        languages.push_back(code ? static_cast<int>((primary + sublanguage * 1024) & 0xFFFF) : 0);
    }
    return languages;
}

int CLanguage::ReadLanguageSetting(const std::string& section) const
{
    std::string value =
        tdr::utility::ini::read(section.c_str(), "LANGUAGE", GetIniFilePath("TDR", "Orva.ini").c_str(), "0901");
    if (value.size() > 19) value.resize(19);
    return std::atoi(value.c_str());
}

bool CLanguage::WriteLanguageSetting(const std::string& section) const
{
    return tdr::utility::ini::write(section.c_str(), "LANGUAGE", std::to_string(langid_).c_str(),
                                    GetIniFilePath("TDR", "Orva.ini").c_str());
}

std::string CLanguage::text(int number, const std::string& column) const
{
    if (!table_) return LoadResourceString(module_, number);
    std::string found;
    if (table_->Lookup(found, 1, CTextTable::distinct_values, column, {{"IDS", std::to_string(number)}}) == 0)
        return "###";
    return PercentDecode(found);
}

int CLanguage::GetString(int number, char** out) const { return to_new_text(text(number, code_), out); }

std::string CLanguage::GetStdString(int number) const { return text(number, code_); }

int CLanguage::LoadString(int number, char* out, std::size_t size) const
{
    const std::string found = text(number, code_);
    if (!found.empty()) copy_cut(out, size, found);
    return static_cast<int>(found.size());
}

int CLanguage::GetEnglishString(int number, char** out) const { return to_new_text(text(number, english_code), out); }

std::string CLanguage::GetEnglishString(int number) const { return text(number, english_code); }

char CLanguage::DecimalSeparator() const { return locale_char(langid_, LOCALE_SDECIMAL, '.'); }

char CLanguage::ThousandSeparator() const { return locale_char(langid_, LOCALE_STHOUSAND, ','); }

char* CLanguage::LocalizeDecimal(char* text) const { return swap_decimal(text, '.', DecimalSeparator()); }

std::string CLanguage::LocalizeDecimal(const std::string& text) const
{
    std::string copy = text;
    if (!copy.empty()) swap_decimal(&copy[0], '.', DecimalSeparator());
    return copy;
}

char* CLanguage::DelocalizeDecimal(char* text) const { return swap_decimal(text, DecimalSeparator(), '.'); }

CLanguage& GetLanguage()
{
    // Lives until the process ends, like the windows that hold on to it.
    static CLanguage* const language = new CLanguage();
    return *language;
}

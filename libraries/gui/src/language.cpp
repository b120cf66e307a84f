#include <tdr/gui/language.h>

#include <tdr/utility/dialogs.h>
#include <tdr/utility/file_names.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/ini_file.h>
#include <tdr/utility/language_source.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/percent_encoding.h>
#include <tdr/utility/text_table.h>

#include <windows.h>
#undef LoadString

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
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
    return tdr::utility::folder_of(path);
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

int CLanguage::SetLanguage(int primary, int sublanguage)
{
    return SetLanguage((primary + sublanguage * 1024) & 0xFFFF);
}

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

bool CLanguage::TranslateText(char* source, char* out, std::size_t size, int target) const
{
    if (out == nullptr || size == 0) return false;
    const std::string text = source ? source : "";
    if (!table_ || text.empty() || (is_english(langid_) && target == 0) || text.find(":\\") != std::string::npos ||
        ClassifyNumberText(text.c_str()) != 0) {
        copy_cut(out, size, text);
        return true;
    }
    const std::string match = target == 0 ? english_code : code_;
    const std::string result = target == 0 ? code_ : column_code(target);

    std::string bare = text;
    const bool colon = bare.back() == ':';
    if (colon) {
        bare.pop_back();
        source[bare.size()] = '\0';
    }
    std::string key = PercentEncodeChars(bare, "\t\r\n");
    if (key.size() > size - 1) key.resize(size - 1);
    const std::uint32_t flags = CTextTable::distinct_values | CTextTable::ignore_case;
    std::string found;
    bool translated = table_->Lookup(found, 1, flags, result, {{match, key}}) > 0;
    if (!translated && colon) translated = table_->Lookup(found, 1, flags, result, {{match, key + ':'}}) > 0;

    std::string output = translated ? PercentDecode(found) : bare;
    // A translation that nearly fills the buffer gets no colon back.
    const bool room = !translated || output.size() + 2 < size;
    if (colon && room && (output.empty() || output.back() != ':')) output += ':';
    copy_cut(out, size, output);
    return translated;
}

bool CLanguage::TranslateString(const std::string& source, std::string& out, int target) const
{
    std::vector<char> work(source.begin(), source.end());
    work.push_back('\0');
    std::vector<char> translated(std::max<std::size_t>(source.size() * 4, 256), '\0');
    const bool found = TranslateText(work.data(), translated.data(), translated.size(), target);
    out = translated.data();
    return found;
}

namespace {

constexpr std::size_t window_text_size = 255;
constexpr std::size_t menu_text_size = 270;
const char* const ellipsis = "...";

// Cuts the text at its first "..." and removes its first "&"; true when "..." was cut.
bool strip_for_lookup(std::string& text)
{
    const std::size_t dots = text.find(ellipsis);
    if (dots != std::string::npos) text.resize(dots);
    const std::size_t ampersand = text.find('&');
    if (ampersand != std::string::npos) text.erase(ampersand, 1);
    return dots != std::string::npos;
}

std::string window_text(HWND window)
{
    char text[window_text_size] = {};
    GetWindowTextA(window, text, static_cast<int>(sizeof text));
    return text;
}

BOOL CALLBACK translate_child(HWND child, LPARAM parameter)
{
    // Nothing may unwind into the window enumeration.
    try {
        char name[32] = {};
        GetClassNameA(child, name, static_cast<int>(sizeof name));
        if (std::strcmp(name, "Edit") != 0 && std::strcmp(name, "ComboBox") != 0 && std::strcmp(name, "ListBox") != 0)
            reinterpret_cast<const CLanguage*>(parameter)->TranslateControlText(child);
    } catch (const std::exception& e) {
        tdr::utility::log_error(e.what(), __FILE__, __LINE__);
    } catch (...) {
        tdr::utility::log_error("Unknown exception while translating a control.", __FILE__, __LINE__);
    }
    return TRUE;
}

} // namespace

void CLanguage::TranslateWindow(HWND__* window) const
{
    if (!table_ || is_english(langid_) || window == nullptr) return;
    std::string caption = window_text(window);
    char translated[window_text_size];
    TranslateText(&caption[0], translated, sizeof translated);
    SetWindowTextA(window, translated);
    EnumChildWindows(window, translate_child, reinterpret_cast<LPARAM>(this));
}

bool CLanguage::TranslateControlText(HWND__* window) const
{
    if (!table_ || is_english(langid_) || window == nullptr) return false;
    std::string text = window_text(window);
    if (text.empty()) return false;
    const bool dots = strip_for_lookup(text);
    char translated[window_text_size];
    TranslateText(&text[0], translated, sizeof translated);
    std::string result = translated;
    if (dots) result += ellipsis;
    SetWindowTextA(window, result.c_str());
    return true;
}

void CLanguage::TranslateMenu(HMENU__* menu, int target) const
{
    if (menu == nullptr || !table_ || (is_english(langid_) && target == 0)) return;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        if (GetMenuItemID(menu, position) == 0) continue; // a separator
        char read[menu_text_size] = {};
        if (GetMenuStringA(menu, static_cast<UINT>(position), read, static_cast<int>(sizeof read), MF_BYPOSITION) > 0) {
            std::string text = read;
            std::string shortcut;
            const std::size_t tab = text.find('\t');
            if (tab != std::string::npos) {
                shortcut = text.substr(tab, 19);
                text.resize(tab);
            }
            const bool dots = strip_for_lookup(text);
            char translated[menu_text_size];
            TranslateText(&text[0], translated, sizeof translated, target);
            std::string result = translated;
            if (dots) result += ellipsis;
            result += shortcut;
            // Only the text changes: identifier, state and submenu stay.
            MENUITEMINFOA item = {};
            item.cbSize = sizeof item;
            item.fMask = MIIM_STRING;
            item.dwTypeData = &result[0];
            SetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &item);
        }
        if (HMENU submenu = GetSubMenu(menu, position)) TranslateMenu(submenu, target);
    }
}

int CLanguage::FillLanguageCombo(HWND__* combo) const
{
    if (!table_) return 0;
    const std::vector<std::string> columns = table_->CopyColumnNames();
    for (std::size_t i = 1; i < columns.size(); ++i) {
        const std::string& column = columns[i];
        std::string name;
        table_->Lookup(name, 1, CTextTable::distinct_values, column, {{"IDS", "L"}});
        name = PercentDecode(name);
        if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, name.c_str(), -1, "testing", -1) == CSTR_EQUAL) continue;
        const int primary = std::atoi(column.substr(0, 2).c_str());
        const int sublanguage = column.size() >= 2 ? std::atoi(column.substr(column.size() - 2).c_str()) : 0;
        const LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (index < 0) continue;
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), (primary + sublanguage * 1024) & 0xFFFF);
        if (column == code_) SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    return table_->GetColumnCount();
}

char* CLanguage::FormatDate(char* out, std::size_t size, unsigned long flags) const
{
    if (out == nullptr || size == 0) return out;
    if (GetDateFormatA(static_cast<LCID>(langid_ & 0xFFFF), flags, nullptr, nullptr, out, static_cast<int>(size)) == 0)
        out[0] = '\0';
    return out;
}

char* CLanguage::FormatCurrency(const char* number, char* out, std::size_t size, bool keep_decimals) const
{
    if (out == nullptr || size == 0) return out;
    if (GetCurrencyFormatA(static_cast<LCID>(langid_ & 0xFFFF), 0, number ? number : "", nullptr, out,
                           static_cast<int>(size)) == 0) {
        out[0] = '\0';
        return out;
    }
    if (keep_decimals) return out;
    char* separator = std::strchr(out, DecimalSeparator());
    if (separator == nullptr) return out;
    const char* after = separator + 1;
    while (std::isdigit(static_cast<unsigned char>(*after))) ++after;
    std::memmove(separator, after, std::strlen(after) + 1);
    return out;
}

void FillListFromDelimited(bool combo, HWND__* window, const char* text, char separator, bool sorted_last)
{
    if (window == nullptr || text == nullptr) return;
    const std::string all = text;
    const auto count = static_cast<WPARAM>(std::count(all.begin(), all.end(), separator));
    SendMessageA(window, combo ? CB_INITSTORAGE : LB_INITSTORAGE, count, static_cast<LPARAM>(all.size() + count));
    std::size_t start = 0;
    for (std::size_t end = all.find(separator); end != std::string::npos; end = all.find(separator, start)) {
        const std::string item = GetLanguage().LocalizeDecimal(all.substr(start, end - start));
        start = end + 1;
        const bool last = all.find(separator, start) == std::string::npos;
        UINT message = combo ? CB_INSERTSTRING : LB_INSERTSTRING;
        if (last && sorted_last) message = combo ? CB_ADDSTRING : LB_ADDSTRING;
        SendMessageA(window, message, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item.c_str()));
    }
}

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

namespace {

// The helpers of the utility library take their texts and separator from here.
class process_language_source : public tdr::utility::language_source {
public:
    int load_text(int number, char* buffer, int size) override
    {
        return size > 0 ? GetLanguage().LoadString(number, buffer, static_cast<std::size_t>(size)) : 0;
    }
    char decimal_separator() override { return GetLanguage().DecimalSeparator(); }
    std::string language_name() override
    {
        const std::string name = GetLanguage().GetCurrentLanguageName();
        return name.empty() ? std::string("English") : name;
    }
    std::string english_text(int number) override { return GetLanguage().GetEnglishString(number); }
    CLanguage* process_language() override { return &GetLanguage(); }
    CLanguage* new_language(int langid) override { return new CLanguage(langid); }
    void delete_language(CLanguage* language) override { delete language; }
    int language_id(const CLanguage& language) override { return language.GetLangId(); }
    std::string localize_decimal(const CLanguage& language, const std::string& text) override
    {
        return language.LocalizeDecimal(text);
    }
    std::string text_of(const CLanguage& language, int number) override { return language.GetStdString(number); }
    std::string with_language_name(const CLanguage& language, const std::string& text, std::size_t size,
                                   int langid) override
    {
        std::vector<char> buffer(std::max(size, text.size() + 1), '\0');
        std::copy(text.begin(), text.end(), buffer.begin());
        language.AppendLanguageName(buffer.data(), size, langid);
        return buffer.data();
    }
    std::vector<int> available_languages(const CLanguage& language) override
    {
        return language.GetAvailableLanguages();
    }
    std::string language_code(const CLanguage& language, int langid) override
    {
        return language.GetLanguageCode(langid);
    }
};

// Lives until the process ends, like the language it speaks for.
process_language_source& the_language_source()
{
    static process_language_source* const source = new process_language_source();
    return *source;
}

} // namespace

CLanguage& GetLanguage()
{
    // Both live until the process ends, like the windows that hold on to the language.
    static CLanguage* const language = [] {
        auto* created = new CLanguage();
        tdr::utility::set_language_source(&the_language_source());
        return created;
    }();
    return *language;
}

namespace {
// Libraries below the toolkit reach the language only through the source, so it is registered as
// the program starts; the language itself is made when first asked for.
const bool language_source_registered = (tdr::utility::set_language_source(&the_language_source()), true);
} // namespace

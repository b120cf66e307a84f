#include <tdr/gui/language.h>

#include <windows.h>

#include <cctype>
#include <cstdio>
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

} // namespace

CLanguage::CLanguage() : CLanguage(1033) {}

CLanguage::CLanguage(int langid) { SetLanguage(langid); }

int CLanguage::SetLanguage(int langid)
{
    // Without a language table there is no list of languages to fall back along.
    langid_ = langid;
    char code[16];
    std::snprintf(code, sizeof code, "%02hi-%02hi", static_cast<short>(langid & 0x3FF),
                  static_cast<short>((langid & 0xFFFF) >> 10));
    code_ = code;
    return 0;
}

int CLanguage::SetLanguage(int primary, int sublanguage) { return SetLanguage((primary + sublanguage * 1024) & 0xFFFF); }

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

#pragma once
// The program's language: its Windows language identifier (LANGID), which is also the
// locale of every number format, and the locale conventions that follow from it.
//
// Only the locale side is here so far; the language table with the texts by number and the
// translation of windows and menus come with the rest of the toolkit.

#include <string>

class CLanguage {
public:
    // English (United States).
    CLanguage();
    explicit CLanguage(int langid);
    CLanguage(const CLanguage&) = delete;
    CLanguage& operator=(const CLanguage&) = delete;

    // Selects a language; 0, or -1 when it fell back to English (United States).
    int SetLanguage(int langid);
    int SetLanguage(int primary, int sublanguage);
    int GetLangId() const { return langid_; }
    // "%02hi-%02hi" of the primary language and the sublanguage, "09-01" for English (United States).
    const std::string& GetLanguageColumnCode() const { return code_; }

    char DecimalSeparator() const;
    char ThousandSeparator() const;
    // Each "." followed by a digit, at the start or after a blank or a digit, becomes the
    // locale's decimal separator; nothing changes under a point locale.
    char* LocalizeDecimal(char* text) const;
    std::string LocalizeDecimal(const std::string& text) const;
    // The reverse of LocalizeDecimal.
    char* DelocalizeDecimal(char* text) const;

private:
    int langid_ = 1033;
    std::string code_ = "09-01";
};

// The process-wide language object, created in English (United States) on the first call.
CLanguage& GetLanguage();

#pragma once
// The program's language: every text that is not part of a dialog or menu resource is asked
// from it by number, out of the language table "LANGUAGE_c.DAT" beside the resource module.
// Its Windows language identifier (LANGID) is also the locale of every number format.
// Without the table, texts come from the program's string resources.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// <windows.h> turns LoadString into LoadStringA; undone here so that the member has one name
// whichever headers a source file includes first.
#ifdef LoadString
#undef LoadString
#endif

class CTextTable;
struct HINSTANCE__;
struct HMENU__;
struct HWND__;

class CLanguage {
public:
    // English (United States).
    CLanguage();
    explicit CLanguage(int langid);
    ~CLanguage();
    CLanguage(const CLanguage&) = delete;
    CLanguage& operator=(const CLanguage&) = delete;

    // Selects a language. A LANGID without a column in the table falls back to sublanguage 1
    // of its primary language, then to English (United States), which returns -1; otherwise 0.
    int SetLanguage(int langid);
    int SetLanguage(int primary, int sublanguage);
    int GetLangId() const { return langid_; }
    // The current column name, "%02hi-%02hi" of the primary language and the sublanguage:
    // "09-01" for English (United States).
    const std::string& GetLanguageColumnCode() const { return code_; }
    // The short code of the current language ("L_CODE" row), "en" without a table.
    std::string GetCurrentLanguageCode() const { return short_code_; }
    // The "L_CODE" text of a language: "en" without a table or for LANGID 0, empty when the
    // table has none.
    std::string GetLanguageCode(int langid) const;

    // Display names ("L" row). Into a buffer: "English", replaced by the language's name when
    // it is shorter than size (LANGID 0: the current language). Returns out.
    char* GetLanguageName(char* out, std::size_t size, int langid = 0) const;
    template <std::size_t N>
    char* GetLanguageName(char (&out)[N], int langid = 0) const
    {
        return GetLanguageName(out, N, langid);
    }
    // "English" without a table or for LANGID 0; empty when the table has no name.
    std::string GetLanguageNameString(int langid) const;
    std::string GetCurrentLanguageName() const { return GetLanguageNameString(langid_); }
    // Unless the language (0: this object's) is English, the text becomes "text - name" with
    // the name from the process-wide object, cut to fit size. Returns text.
    char* AppendLanguageName(char* text, std::size_t size, int langid = 0) const;
    // Unless the language is English, a section "section - name" with keys in the ini file
    // replaces the section name in the buffer. True when it was replaced.
    bool LocalizeIniSection(const char* ini_path, char* section, std::size_t size, int langid = 0) const;

    // One LANGID per column of the table in column order, 0 for the "IDS" column; empty
    // without a table.
    std::vector<int> GetAvailableLanguages() const;

    // The "LANGUAGE" key of a section of the user ini file; a missing key reads as "0901",
    // which names no language and so ends in English (United States).
    int ReadLanguageSetting(const std::string& section) const;
    // False when the ini file could not be written.
    bool WriteLanguageSetting(const std::string& section) const;

    // Loads the table again from beside the resource module. Without rows the object is left
    // without a table and the result is false.
    bool ReloadTable();
    // Replaces the table by the one in `path` when that one has rows; otherwise the current
    // table stays and the result is false.
    bool LoadTableFrom(const std::string& path);
    bool HasTable() const { return table_ != nullptr; }

    // Texts by number. A number that the table lacks, or whose text in the current language
    // is empty, gives "###"; without a table the program's string resource is used (length 0
    // when it is missing). Texts are never formats: callers substitute arguments as text.
    //
    // A new text that the caller frees with free(); returns its length.
    int GetString(int number, char** out) const;
    // At most size - 1 characters and a terminator; returns the text's full length. A length
    // of 0 leaves the buffer untouched.
    int LoadString(int number, char* out, std::size_t size) const;
    template <std::size_t N>
    int LoadString(int number, char (&out)[N]) const
    {
        return LoadString(number, out, N);
    }
    std::string GetStdString(int number) const;
    // The text in English (United States), whatever the current language.
    int GetEnglishString(int number, char** out) const;
    std::string GetEnglishString(int number) const;

    // Resource texts. The source is English (target 0: into the current language) or, with a
    // target LANGID, the current language. Rows are matched without regard to case; a source
    // that is empty, a number or holds a path (":\\") needs no translation. A trailing ":" is
    // removed from the caller's source and put back on the result. Writes the translation, or
    // the source, cut to size; true when a translation was found or none was needed.
    bool TranslateText(char* source, char* out, std::size_t size, int target = 0) const;
    bool TranslateString(const std::string& source, std::string& out, int target = 0) const;
    // The window's caption and the texts of all its descendants except edit, combo and list
    // boxes; nothing in English or without a table.
    void TranslateWindow(HWND__* window) const;
    // One control the way a descendant is translated: the part before "..." without its first
    // "&", then the "..." again. False when nothing was done.
    bool TranslateControlText(HWND__* window) const;
    // Every item of the menu and its submenus; shortcut parts after a tab and "..." stay.
    void TranslateMenu(HMENU__* menu, int target = 0) const;
    // The display names of the languages ("testing" left out) with their LANGIDs as item data;
    // the current one selected. Returns the table's column count, 0 without a table.
    int FillLanguageCombo(HWND__* combo) const;

    // Today's date in the locale's format (GetDateFormat flags). Returns out.
    char* FormatDate(char* out, std::size_t size, unsigned long flags) const;
    // An amount ("1234.56", "-" allowed) in the locale's currency format; without
    // keep_decimals the decimal separator and the digits after it go. Returns out.
    char* FormatCurrency(const char* number, char* out, std::size_t size, bool keep_decimals) const;

    char DecimalSeparator() const;
    char ThousandSeparator() const;
    // Each "." followed by a digit, at the start or after a blank or a digit, becomes the
    // locale's decimal separator; nothing changes under a point locale.
    char* LocalizeDecimal(char* text) const;
    std::string LocalizeDecimal(const std::string& text) const;
    // The reverse of LocalizeDecimal.
    char* DelocalizeDecimal(char* text) const;

private:
    void load_table();
    std::string text(int number, const std::string& column) const;
    // The table's text of row "L" or "L_CODE" in a language's column, decoded; empty if none.
    std::string language_row(const char* row, int langid) const;

    int langid_ = 1033;
    std::string code_ = "09-01";
    std::string short_code_ = "en";
    std::unique_ptr<CTextTable> table_;
    // Whose string resources serve without a table: the program itself.
    HINSTANCE__* module_ = nullptr;
};

// The module's string resource `number` in a new text that the caller frees with free();
// returns its length, 0 when the resource is missing.
int LoadResourceString(HINSTANCE__* module, int number, char** out);
std::string LoadResourceString(HINSTANCE__* module, int number);

// Adds the items of a text, each ended by `separator`, to a combo box (else a list box) in
// order, after LocalizeDecimal; with sorted_last the last one is added in sort order. Text after
// the last separator is no item.
void FillListFromDelimited(bool combo, HWND__* window, const char* text, char separator, bool sorted_last);

// The process-wide language object, created in English (United States) on the first call,
// which also makes it the source of the utility library's language texts.
CLanguage& GetLanguage();

/*
 * Checks CLanguage, which picks a current language by its Windows language identifier and serves
 * texts by number from a table with one column per language, or from string resources while no
 * table is loaded. Most tests work on an object of their own, often through with_table, so a
 * change of language stays inside the test. Display names for AppendLanguageName and
 * LocalizeIniSection, and the utility helpers, come from the process-wide GetLanguage() instead.
 * Tests of those hold a global_table, which sets that object back to English and drops its table
 * at the end.
 */
#include <tdr/gui/language.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/language_source.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace language_test {

TEST(Language, CodeOfTheLanguageIdentifier)
{
    struct Case {
        int langid;
        const char* code;
    };
    // An identifier is the primary language plus 1024 times the sublanguage, and the code shows
    // both as two decimal digits: 2055 = 7 + 2 * 1024 gives "07-02", and 3084 = 12 + 3 * 1024
    // gives "12-03".
    const Case cases[] = {{1033, "09-01"}, {1031, "07-01"}, {2055, "07-02"}, {3084, "12-03"}};
    for (const Case& c : cases) {
        CLanguage language(c.langid);
        EXPECT_EQ(language.GetLangId(), c.langid);
        EXPECT_EQ(language.GetLanguageColumnCode(), c.code);
    }
    // An object made without an identifier starts in English.
    CLanguage language;
    EXPECT_EQ(language.GetLangId(), 1033);
    // The two-argument form takes primary language and sublanguage: 7 + 1 * 1024 = 1031.
    EXPECT_EQ(language.SetLanguage(7, 1), 0);
    EXPECT_EQ(language.GetLangId(), 1031);
    // Setting one object must not move the process-wide one.
    EXPECT_EQ(GetLanguage().GetLangId(), 1033);
}

TEST(Language, DecimalsFollowTheLocale)
{
    const CLanguage german(1031);
    const CLanguage english(1033);
    // Fatal, because the German cases below mean nothing without a decimal comma.
    ASSERT_EQ(german.DecimalSeparator(), ',');
    EXPECT_EQ(german.ThousandSeparator(), '.');
    EXPECT_EQ(english.DecimalSeparator(), '.');

    struct Case {
        const char* in;
        const char* german;
    };
    // A point counts as a decimal point when a digit follows it and no letter stands before it. It
    // may open the text, as in ".5".
    const Case cases[] = {
        {"1.5 and 2.25", "1,5 and 2,25"},
        {".5", ",5"},
        {"End. Next", "End. Next"},     // a full stop
        {"v.2", "v.2"},                 // a point after a letter
        {"1.x", "1.x"},                 // a point before a letter
        {"12.5 m3/h", "12,5 m3/h"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(german.LocalizeDecimal(std::string(c.in)), c.german) << c.in;
        EXPECT_EQ(english.LocalizeDecimal(std::string(c.in)), c.in) << c.in;
        // DelocalizeDecimal gets a writable copy. The way back must restore the input exactly,
        // including the points that were never changed.
        char text[32];
        std::snprintf(text, sizeof text, "%s", c.german);
        EXPECT_STREQ(german.DelocalizeDecimal(text), c.in);
    }
}

namespace {

const std::string table_path = std::string(VORTANO_TEST_DATA) + "/language.dat";

// English, German and a "testing" column (99-01); see tests/data/language.dat.
struct with_table {
    CLanguage language;
    // Uses EXPECT because a fatal googletest assertion cannot stand in a constructor. If loading
    // fails, the test still runs on, without a table.
    with_table() { EXPECT_TRUE(language.LoadTableFrom(table_path)); }
};

// The process-wide object lends display names to AppendLanguageName and LocalizeIniSection.
struct global_table {
    global_table() { EXPECT_TRUE(GetLanguage().LoadTableFrom(table_path)); }
    ~global_table()
    {
        GetLanguage().SetLanguage(1033);
        // No table lies beside the test program, so reloading leaves the object without one, as it
        // was before.
        GetLanguage().ReloadTable();
    }
};

} // namespace

TEST(Language, WithoutATableTextsComeFromStringResources)
{
    CLanguage language;
    ASSERT_FALSE(language.HasTable()); // no table beside the test program
    EXPECT_EQ(language.GetStdString(100), "Resource pump");
    // Longer than the first 128-character buffer.
    EXPECT_EQ(language.GetStdString(200),
              "A resource text longer than the first buffer of one hundred and twenty-eight characters, so that "
              "reading it needs a second and larger buffer.");

    char buffer[8] = "keep";
    // An unknown number returns 0 and leaves the caller's buffer as it was, so the old content
    // must not be taken for the text.
    EXPECT_EQ(language.LoadString(999, buffer), 0);
    EXPECT_STREQ(buffer, "keep");
    // Without a table a missing text is empty; with one it is "###".
    EXPECT_EQ(language.GetStdString(999), "");

    // French is accepted here, while the same call with a table that lacks French returns -1 and
    // selects English.
    EXPECT_EQ(language.SetLanguage(1036), 0); // no columns to fall back along
    EXPECT_EQ(language.GetLangId(), 1036);
    // Without a table, code and name are the English ones whatever language is set.
    EXPECT_EQ(language.GetCurrentLanguageCode(), "en");
    EXPECT_EQ(language.GetLanguageCode(1036), "en");
    char name[31];
    EXPECT_STREQ(language.GetLanguageName(name), "English");
    EXPECT_EQ(language.GetCurrentLanguageName(), "English");
    EXPECT_TRUE(language.GetAvailableLanguages().empty());
    EXPECT_FALSE(language.LoadTableFrom(std::string(VORTANO_TEST_DATA) + "/no-such-table.dat"));
    EXPECT_FALSE(language.HasTable());
}

TEST(Language, SelectionFallsBackToSublanguageOneThenToEnglish)
{
    with_table t;
    struct Case {
        int asked, langid, result;
        const char* code;
        const char* short_code;
    };
    // The identifier is tried as it stands, then with sublanguage 1, then English is taken with -1
    // as the result. 2055 is 7 + 2 * 1024, so it goes on to 7 + 1024 = 1031 and still counts as
    // success.
    const Case cases[] = {
        {1031, 1031, 0, "07-01", "de"},
        {2055, 1031, 0, "07-01", "de"}, // German (Switzerland) -> German
        {1036, 1033, -1, "09-01", "en"}, // no French column
        {0, 1033, -1, "09-01", "en"},
        {99 + 1024, 99 + 1024, 0, "99-01", "xx"},
        {1033, 1033, 0, "09-01", "en"},
    };
    // One object runs through the cases in order. The French case starts from German, which shows
    // that a failed selection moves to English and does not keep the former language.
    for (const Case& c : cases) {
        EXPECT_EQ(t.language.SetLanguage(c.asked), c.result) << c.asked;
        EXPECT_EQ(t.language.GetLangId(), c.langid) << c.asked;
        EXPECT_EQ(t.language.GetLanguageColumnCode(), c.code) << c.asked;
        EXPECT_EQ(t.language.GetCurrentLanguageCode(), c.short_code) << c.asked;
    }
    // The list begins with 0, ahead of the three languages, so a caller that offers the languages
    // has to allow for it.
    EXPECT_EQ(t.language.GetAvailableLanguages(), (std::vector<int>{0, 1033, 1031, 1123}));
}

TEST(Language, TextsByNumber)
{
    with_table t;
    ASSERT_EQ(t.language.SetLanguage(7, 1), 0);
    struct Case {
        int number;
        const char* german;
        const char* english;
    };
    // A text that is empty in the current language gives "###" and not the English text, even when
    // English has one, as 102 shows.
    const Case cases[] = {
        {100, "Pumpe", "Pump"},
        {101, "Tab\tund\r\nZeile", "Tab\tand\r\nline"}, // escapes decoded, either case
        {102, "###", "Pump curve"},                     // empty in German
        {103, "F\xf6rderh\xf6he", "Head"},              // bytes as they are
        {104, "50% von BEP", "50% of BEP"},             // never a format
        {555, "###", "###"},                            // no such number
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.language.GetStdString(c.number), c.german) << c.number;
        EXPECT_EQ(t.language.GetEnglishString(c.number), c.english) << c.number;
        char* text = nullptr;
        // The text arrives in memory that the caller must release with std::free. The result is
        // its length without the terminator: 14 for the German text of 101, 3 for "###".
        EXPECT_EQ(t.language.GetString(c.number, &text), static_cast<int>(std::strlen(c.german)));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.german);
        std::free(text);
        // Reads the English column while German stays selected, with the same duty to free.
        EXPECT_EQ(t.language.GetEnglishString(c.number, &text), static_cast<int>(std::strlen(c.english)));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.english);
        std::free(text);
    }
    // The English text leaves the current language alone.
    EXPECT_EQ(t.language.GetLangId(), 1031);
    EXPECT_EQ(t.language.GetLanguageColumnCode(), "07-01");

    t.language.SetLanguage(1033);
    char small[4] = "xyz";
    // The result is the full length of "Pump curve", 10, although the buffer took three characters
    // and the terminator. A result not below the buffer size therefore means the text was cut.
    EXPECT_EQ(t.language.LoadString(102, small), 10);
    EXPECT_STREQ(small, "Pum");
}

TEST(Language, NamesAndCodesOfLanguages)
{
    with_table t;
    t.language.SetLanguage(1031);
    char name[31];
    EXPECT_STREQ(t.language.GetLanguageName(name), "Deutsch");
    EXPECT_STREQ(t.language.GetLanguageName(name, 1033), "English");
    // "Deutsch" needs 8 bytes with its terminator. In a buffer too small for the language's own
    // name the English name is written instead, cut to what fits: six letters here, two in the
    // next buffer.
    char short_buffer[7];
    EXPECT_STREQ(t.language.GetLanguageName(short_buffer), "Englis"); // "Deutsch" does not fit
    char tiny[3];
    EXPECT_STREQ(t.language.GetLanguageName(tiny), "En");
    EXPECT_EQ(t.language.GetCurrentLanguageName(), "Deutsch");
    EXPECT_EQ(t.language.GetLanguageNameString(1123), "testing");
    // 0 gives English although this object is set to German.
    EXPECT_EQ(t.language.GetLanguageNameString(0), "English");
    // A language without a column reads the first column: the row's own key.
    EXPECT_EQ(t.language.GetLanguageNameString(1036), "L");
    EXPECT_EQ(t.language.GetLanguageCode(1036), "L_CODE");
    EXPECT_EQ(t.language.GetLanguageCode(1031), "de");
    EXPECT_EQ(t.language.GetLanguageCode(0), "en");
}

TEST(Language, AppendsTheDisplayNameUnlessEnglish)
{
    global_table global;
    with_table t;
    t.language.SetLanguage(1031);
    struct Case {
        const char* text;
        std::size_t size;
        int langid;
        const char* out;
    };
    // The name may take what size leaves after the text and " - ". With 14 that is 14 - 6 - 3 = 5
    // bytes, four letters and the terminator, hence "Engl". With 10 a single byte remains and the
    // text stays as it was. 2057 is 9 + 2 * 1024, so its primary language is English and no name
    // is added.
    const Case cases[] = {
        {"Report", 32, 1031, "Report - Deutsch"},
        {"Report", 32, 0, "Report - English"}, // the name of the process-wide object's language
        {"Report", 32, 1033, "Report"},
        {"Report", 32, 2057, "Report"}, // English (United Kingdom)
        {"Report", 14, 1031, "Report - Engl"}, // "Deutsch" does not fit in 14 - 6 - 3
        {"Report", 10, 1031, "Report"},        // no room for the name at all
    };
    for (const Case& c : cases) {
        // Always 32 bytes, whatever smaller size the case passes on.
        char text[32];
        std::strcpy(text, c.text);
        EXPECT_STREQ(t.language.AppendLanguageName(text, c.size, c.langid), c.out) << c.size << " " << c.langid;
    }
    // The English test takes this object's own language when none is given.
    CLanguage english;
    // This object needs a table of its own; the one in t is not shared.
    english.LoadTableFrom(table_path);
    char text[32] = "Report";
    EXPECT_STREQ(english.AppendLanguageName(text, sizeof text), "Report");
}

TEST(Language, LocalizedIniSectionOnlyWhenItHasKeys)
{
    global_table global;
    with_table t;
    t.language.SetLanguage(1031);
    tdr::testing::scratch_folder folder;
    // Graph has a German section with a key, while the German section of Print is there but empty.
    folder.write("settings.ini", "[Graph - Deutsch]\r\nColour=1\r\n[Print - Deutsch]\r\n[Graph]\r\nColour=2\r\n");
    const std::string ini = folder.file("settings.ini");
    struct Case {
        const char* section;
        int langid;
        bool changed;
        const char* out;
    };
    // The section is found without regard to case, yet the name keeps the caller's spelling, as
    // "graph - Deutsch" shows.
    const Case cases[] = {
        {"Graph", 1031, true, "Graph - Deutsch"},
        {"graph", 1031, true, "graph - Deutsch"},
        {"Print", 1031, false, "Print"}, // the section has no keys
        {"Graph", 1033, false, "Graph"},
        {"Other", 1031, false, "Other"},
    };
    for (const Case& c : cases) {
        char section[40];
        std::strcpy(section, c.section);
        // The name is extended in place and the result tells whether that happened. On false the
        // caller goes on with the plain section.
        EXPECT_EQ(t.language.LocalizeIniSection(ini.c_str(), section, sizeof section, c.langid), c.changed)
            << c.section << " " << c.langid;
        EXPECT_STREQ(section, c.out);
    }
}

TEST(Language, SettingIsStoredInTheUserIniFile)
{
    tdr::testing::scratch_folder folder;
    OverrideIniFilePath(folder.file("Orva.ini").c_str());
    with_table t;
    // Neither file nor key exists yet. The default "0901" is read as a decimal number, which drops
    // its leading zero.
    EXPECT_EQ(t.language.ReadLanguageSetting("VORTANO"), 901); // missing: "0901"
    // 901 has no column in the table, so the selection ends at English.
    t.language.SetLanguage(901);
    EXPECT_EQ(t.language.GetLangId(), 1033);

    // German (Switzerland) falls back to German, and the file then holds the language in use,
    // 1031, not the one asked for.
    t.language.SetLanguage(2055);
    EXPECT_TRUE(t.language.WriteLanguageSetting("VORTANO"));
    EXPECT_NE(folder.read("Orva.ini").find("LANGUAGE=1031"), std::string::npos) << folder.read("Orva.ini");
    CLanguage other;
    // The lower-case section name finds the entry, and reading it needs no table.
    EXPECT_EQ(other.ReadLanguageSetting("vortano"), 1031);
    // The checks above are non-fatal, so this line is reached even when one fails. A fatal one
    // would return early and leave the override set for later tests.
    OverrideIniFilePath(nullptr);
}

TEST(Language, TableIsReplacedOnlyByOneWithRows)
{
    with_table t;
    t.language.SetLanguage(1031);
    // A load that fails keeps the old table and language, so German texts go on working.
    EXPECT_FALSE(t.language.LoadTableFrom(std::string(VORTANO_TEST_DATA) + "/no-such-table.dat"));
    EXPECT_EQ(t.language.GetStdString(100), "Pumpe");
    EXPECT_FALSE(t.language.ReloadTable()); // nothing beside the test program
    EXPECT_FALSE(t.language.HasTable());
    // With the table gone, the number is looked up in the string resources although German was
    // selected.
    EXPECT_EQ(t.language.GetStdString(100), "Resource pump");
}

TEST(Language, TheProcessWideObjectLendsTextsToTheUtilityHelpers)
{
    global_table global;
    GetLanguage().SetLanguage(1031);
    // The helpers take no language argument and follow whatever GetLanguage() is set to at the
    // moment of the call.
    EXPECT_EQ(tdr::utility::load_language_text(100), "Pumpe");
    EXPECT_EQ(tdr::utility::load_language_text(555), "###");
    EXPECT_EQ(tdr::utility::language_decimal_separator(), ',');
    GetLanguage().SetLanguage(1033);
    EXPECT_EQ(tdr::utility::load_language_text(100), "Pump");
    // The switch to English reaches the separator as well as the texts.
    EXPECT_EQ(tdr::utility::language_decimal_separator(), '.');
}

} // namespace language_test

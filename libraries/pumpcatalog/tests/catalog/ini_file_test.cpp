/*
 * Feeds settings text to CIniFile as files, streams and ready-made maps, then checks the sections
 * it keeps and the answers its lookups give. Loading by file name follows its own syntax, while
 * streams and plain maps share simpler rules in which a later section replaces an earlier one.
 * Lookups are not read-only: a miss adds an empty entry, so the order of calls within a test
 * decides what later calls see. The language tests also use the process-wide language object,
 * which a guard puts back when the test ends.
 */
#include <tdr/pumpcatalog/catalog/ini_file.h>

#include <tdr/gui/language.h>

#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <sstream>

namespace ini_file_test {

using tdr::pump_catalog::catalog::CIniFile;
using tdr::pump_catalog::catalog::LocalizedSectionCodes;
using tdr::testing::scratch_folder;
using sections = CIniFile::section_map;

namespace {

// A literal with its NUL bytes, without the closing one.
template <std::size_t N>
std::string bytes(const char (&text)[N])
{
    // N counts the closing NUL of the literal, hence N - 1. The explicit length keeps inner NULs:
    // bytes("a\0b") has three characters, where a string built from the pointer alone would end
    // after "a".
    return std::string(text, N - 1);
}

// English, German and Portuguese (Brazil), after the "IDS" column.
const std::string language_table = std::string(VORTANO_TEST_DATA) + "/catalog/catalog_languages.dat";

// The process-wide language object reads that table while it lives.
struct process_language_table {
    // A constructor cannot hold gtest's fatal ASSERT form, so a table that fails to load is
    // recorded and the test still runs on.
    process_language_table() { EXPECT_TRUE(GetLanguage().LoadTableFrom(language_table)); }
    // Runs also when an ASSERT leaves the test early, so a test that switched the shared object to
    // German does not pass that on to the next one in the process.
    ~process_language_table()
    {
        GetLanguage().SetLanguage(1033);
        GetLanguage().ReloadTable();
    }
};

} // namespace

TEST(CatalogSettingsFile, LoadsSectionsByTheFileSyntax)
{
    struct Case {
        const char* what;
        std::string text;
        // What Load returns and, after it, what IsLoaded reports.
        bool loads;
        // The sections held after the load, also after a failed one: a syntax error keeps the keys
        // that were complete before it.
        sections expected;
    };
    // A key runs from the first character after blanks up to the next equals sign, line ends
    // included. So "foo\n[B]\nk=v" is one key "foo\n[B]\nk" and no section B, and a comment line
    // becomes the start of the following key. A value ends at its line end, which is why "K=a=b"
    // gives "a=b".
    const Case cases[] = {
        {"empty file", "", true, {}},
        {"keys without a section", "K=V\nL=W\n", true, {}},
        {"line feeds", "[A]\nK=V\n", true, {{"A", {{"K", "V"}}}}},
        {"carriage return and line feed", "[A]\r\nK=V\r\n", true, {{"A", {{"K", "V"}}}}},
        {"text before the first section", "junk\n=x\n[A]\nK=V", true, {{"A", {{"K", "V"}}}}},
        {"blanks around key and value", "[A]\n \tK \t= V 1 \t\r\n", true, {{"A", {{"K", "V 1"}}}}},
        {"header as the last text", "[A]\n  \r\n", false, {}},
        {"header without a closing bracket", "[A]\nK=V\n[B\nL=W\n", false, {{"A", {{"K", "V"}}}}},
        {"key line without equals", "[A]\nK=V\nlast", false, {{"A", {{"K", "V"}}}}},
        {"key of another case replaces the value", "[A]\nk=1\nK=2\n", true, {{"A", {{"k", "2"}}}}},
        {"section of another case adds to it", "[a]\nX=1\n[A]\nY=2\n", true, {{"a", {{"X", "1"}, {"Y", "2"}}}}},
        {"text after a header starts a key", "[A] ; note\nK=V\n", true, {{"A", {{"; note\nK", "V"}}}}},
        {"comment line starts a key", "[A]\n; comment\nK=V\n", true, {{"A", {{"; comment\nK", "V"}}}}},
        {"key runs across a header", "[A]\nfoo\n[B]\nk=v\n", true, {{"A", {{"foo\n[B]\nk", "v"}}}}},
        {"value holds equals", "[A]\nK=a=b\n=v\n", true, {{"A", {{"K", "a=b"}, {"", "v"}}}}},
        {"section name keeps its blanks", "[ A b ]\nK=V", true, {{" A b ", {{"K", "V"}}}}},
        {"header right after a header adds nothing", "[A]\n[B]\nK=V\n", true, {{"B", {{"K", "V"}}}}},
        {"NUL inside a value ends the text", bytes("[A]\nK=V\0W\nL=X\n"), true, {{"A", {{"K", "V"}}}}},
        {"NUL between lines is skipped", bytes("[A]\nK=V\n\0\0L=W"), true, {{"A", {{"K", "V"}, {"L", "W"}}}}},
        {"NUL before equals fails", bytes("[A]\nK\0=V"), false, {}},
        {"NUL inside a section name fails", bytes("[A\0]\nK=V"), false, {}},
        {"high bytes between lines are skipped", "[A]\n\xE9\xFFK=V\n", true, {{"A", {{"K", "V"}}}}},
    };
    scratch_folder folder;
    for (const auto& c : cases) {
        folder.write("cat.ini", c.text);
        // A new object for each case, so nothing from the case before can appear in the sections;
        // the file itself is overwritten under the same name.
        CIniFile ini;
        EXPECT_EQ(ini.Load(folder.file("cat.ini")), c.loads) << c.what;
        EXPECT_EQ(ini.IsLoaded(), c.loads) << c.what;
        EXPECT_EQ(ini.GetSections(), c.expected) << c.what;
    }
}

TEST(CatalogSettingsFile, FilesThatCannotBeReadAreReportedAndLeaveNothing)
{
    scratch_folder folder;
    folder.write("cat.ini", "[A]\nK=V\n");
    CIniFile ini(folder.file("cat.ini"));
    ASSERT_TRUE(ini.IsLoaded());
    EXPECT_EQ(ini.GetFileName(), folder.file("cat.ini"));

    // A file that cannot be opened also drops the sections of the earlier successful load, unlike
    // a syntax error, which keeps what was read up to it.
    EXPECT_FALSE(ini.Load(folder.file("missing.ini")));
    EXPECT_FALSE(ini.IsLoaded());
    EXPECT_TRUE(ini.GetSections().empty());

    {
        tdr::testing::log_capture log;
        // Another program holds the file open without sharing it.
        const HANDLE held = CreateFileA(folder.file("cat.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        // CreateFileA reports failure with INVALID_HANDLE_VALUE, not with null. Without the
        // exclusive handle the load below would succeed and the test would prove nothing.
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(ini.Load(folder.file("cat.ini")));
        // Released at once because the last load of this test reads the same file again.
        CloseHandle(held);
        EXPECT_TRUE(log.contains("Catalog settings file could not be read: " + folder.file("cat.ini")));
    }
    {
        tdr::testing::log_capture log;
        // The header and "K=" come on top of max_file_size characters, so the file is over the
        // limit by at least six bytes.
        folder.write("big.ini", "[A]\nK=" + std::string(CIniFile::max_file_size, 'x'));
        EXPECT_FALSE(ini.Load(folder.file("big.ini")));
        EXPECT_TRUE(log.contains("Catalog settings file is too large"));
        EXPECT_TRUE(ini.GetSections().empty());
    }
    // The object is usable again after failed loads, and names are found whatever their case.
    EXPECT_TRUE(ini.Load(folder.file("cat.ini")));
    EXPECT_STREQ(ini.GetValue("a", "k"), "V");
}

TEST(CatalogSettingsFile, LookupsAddWhatTheyMissAndTreatEmptyAsMissing)
{
    // The numbers carry trailing letters on purpose, to show how far the numeric lookups read.
    CIniFile ini(sections{{"A", {{"K", "V"}, {"N", "12.5abc"}, {"W", "abc"}, {"I", "42x"}}}});
    EXPECT_STREQ(ini.GetValue("a", "k", "d"), "V");
    EXPECT_STREQ(ini.GetValue("A", "Z", "d"), "d");
    // The miss above has stored "Z" with an empty value. GetSection shows such entries, while
    // GetSections leaves them out, so code that compares the two must expect a difference.
    EXPECT_EQ(ini.GetSection("A").count("Z"), 1u);
    EXPECT_EQ(ini.GetSection("A").at("Z"), "");
    EXPECT_EQ(ini.GetSections().at("A").count("Z"), 0u);
    EXPECT_EQ(ini.GetString("B", "K", "fallback"), "fallback");
    // The lookup in the absent section "B" created the section as well as the key.
    EXPECT_EQ(ini.GetSection("b").count("K"), 1u);

    EXPECT_DOUBLE_EQ(ini.GetDouble("A", "N", 7), 12.5);
    // The fallback 7 is for a missing key. A value that is present but starts with no number gives
    // 0, and "12.5abc" above gives 12.5.
    EXPECT_DOUBLE_EQ(ini.GetDouble("A", "W", 7), 0);
    EXPECT_DOUBLE_EQ(ini.GetDouble("A", "missing", 7), 7);
    EXPECT_EQ(ini.GetInt("A", "I", 3), 42);
    EXPECT_EQ(ini.GetInt("A", "missing", 3), 3);
}

TEST(CatalogSettingsFile, ReadStringCountsAndCutsLikeThePrivateProfile)
{
    CIniFile ini(sections{{"A", {{"long", "abcdef"}, {"short", "ab"}}}, {"L", {{"a", "1"}, {"b", "2"}}}});
    struct Case {
        const char* section;
        const char* key;
        const char* fallback;
        std::size_t size;
        std::string written; // every byte written, terminating NULs included
        std::size_t count;
    };
    // A found value counts its NUL: "abcdef" in 4 bytes becomes "abc" plus NUL and returns 4. A
    // fallback does not count it: "xy" returns 2. A null key lists the keys, each with a NUL and
    // one more at the end, so "a" and "b" take 5 bytes; with room for 4 the last NUL is dropped.
    const Case cases[] = {
        {"A", "long", "", 4, bytes("abc\0"), 4},
        {"A", "short", "", 10, bytes("ab\0"), 3},
        {"A", "missing", "xy", 10, bytes("xy\0"), 2},
        {"A", "missing", "", 10, bytes("\0"), 0},
        {"A", "missing", "xyz", 2, bytes("x\0"), 1},
        {"L", nullptr, "", 20, bytes("a\0b\0\0"), 5},
        {"L", nullptr, "", 4, bytes("a\0b\0"), 4},
        {"empty", nullptr, "d", 20, bytes("d\0"), 1},
    };
    for (const auto& c : cases) {
        // The null key must be replaced here, since appending a null pointer to a std::string is
        // undefined.
        const std::string what = std::string(c.section) + "/" + (c.key ? c.key : "(keys)") + "/" + std::to_string(c.size);
        char buffer[32];
        // The filler shows where writing stopped: the comparison below takes one byte more than
        // expected and wants it to be "#" still.
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(ini.ReadString(c.section, c.key, c.fallback, buffer, c.size), c.count) << what;
        EXPECT_EQ(std::string(buffer, c.written.size() + 1), c.written + "#") << what;
    }
}

TEST(CatalogSettingsFile, StreamAndPlainTablesFollowTheirOwnRules)
{
    // Sections are told apart by case while the stream is read; "a" then replaces "A".
    std::istringstream in("  [A]\nk=v\n[a]\nx=1\n; c\n# d\nafter= comment \n[B]\nk=\n[C] =not a header\n");
    // Here comment lines are skipped and values keep their blanks, unlike in Load. "[C] =not a
    // header" has text after its bracket and so is a key of section B, and the empty "k=" does not
    // appear in GetSections.
    const CIniFile from_stream(in);
    EXPECT_EQ(from_stream.GetSections(),
              (sections{{"A", {{"x", "1"}, {"after", " comment "}}}, {"B", {{"[C] ", "not a header"}}}}));

    // Keys before the first header are dropped. The second [S] replaces the first, so K is gone,
    // whereas Load would add L to it.
    std::istringstream early("k=v\n[S]\nK=a\r\n[S]\nL=b");
    EXPECT_EQ(CIniFile(early).GetSections(), (sections{{"S", {{"L", "b"}}}}));

    // The same replacing applies to a map: "a" overwrites the contents of "A" but the name stays
    // "A". Section E has just an empty value and is left out entirely.
    const CIniFile plain(sections{{"A", {{"k", "1"}, {"K", "2"}, {"e", ""}}}, {"a", {{"z", "3"}}}, {"E", {{"x", ""}}}});
    EXPECT_EQ(plain.GetSections(), (sections{{"A", {{"z", "3"}}}}));

    CIniFile copy(plain);
    EXPECT_EQ(copy, plain);
    // The lookup alone makes the copy differ: comparison sees the empty entry it added. The
    // original is untouched, so the two do not share their sections.
    copy.GetValue("A", "new");
    EXPECT_NE(copy, plain);
    copy = plain;
    EXPECT_EQ(copy, plain);
    EXPECT_NE(CIniFile(sections{{"A", {{"z", "4"}}}}), plain);
}

TEST(CatalogSettingsFile, LocalizedSectionsGiveTextsPerLanguage)
{
    CIniFile ini(sections{{"LOGO", {{"Path", "a.bmp"}, {"Curve", "c"}}},
                          {"LOGO:de", {{"Path", "b.bmp"}}},
                          {"LOGO:pt-BR", {{"Path", "br.bmp"}}},
                          {"LOGO:pt", {{"Path", "pt.bmp"}, {"Extra", "x"}}}});
    // Without a list of languages the ":de" section is not read, and a request for German gets the
    // English text.
    const auto english_only = ini.GetLocalizedResourceMap("LOGO", false);
    EXPECT_EQ(english_only.get("de", "Path", "none"), "a.bmp");

    // Asking for "pt-BR" reads the plain "pt" section too, which is how "Extra" becomes available
    // below.
    const auto texts = ini.GetLocalizedResourceMap("logo", false, {"de", "pt-BR"});
    EXPECT_EQ(texts.get("en", "Path", "none"), "a.bmp");
    EXPECT_EQ(texts.get("de", "Path", "none"), "b.bmp");
    EXPECT_EQ(texts.get("pt-br", "Path", "none"), "br.bmp");
    EXPECT_EQ(texts.get("pt", "Path", "none"), "pt.bmp");
    EXPECT_EQ(texts.get("pt", "Extra", "none"), "x");
    // With false as the second argument the keys keep their case, so "curve" does not match
    // "Curve". With true, below, any case of the key finds it.
    EXPECT_EQ(texts.get("en", "curve", "none"), "none");

    const auto lowered = ini.GetLocalizedResourceMap("LOGO", true);
    EXPECT_EQ(lowered.get("en", "CURVE", "none"), "c");
    EXPECT_EQ(lowered.entry("curve").get("en"), "c");
}

TEST(CatalogSettingsFile, LocalizedSectionsAreReadInTheLanguagesOfTheTable)
{
    CLanguage table;
    ASSERT_TRUE(table.LoadTableFrom(language_table));
    const std::vector<std::string> codes = LocalizedSectionCodes(table);
    // The order matters as well as the content: English comes first.
    EXPECT_EQ(codes, (std::vector<std::string>{"en", "de", "pt-BR"}));

    // The worked case: English first, then a language with the code "de".
    CIniFile ini(sections{{"LOGO", {{"Path", "a.bmp"}}},
                          {"LOGO:de", {{"Path", "b.bmp"}}},
                          {"LOGO:pt", {{"Path", "pt.bmp"}}},
                          {"TYPES", {{"ANSI", "End suction"}}},
                          {"TYPES:pt-BR", {{"ANSI", "Succao final"}}}});
    const auto logos = ini.GetLocalizedResourceMap("LOGO", false, codes);
    EXPECT_EQ(logos.get("en", "Path", "none"), "a.bmp");
    EXPECT_EQ(logos.get("de", "Path", "none"), "b.bmp");
    EXPECT_EQ(logos.get("pt", "Path", "none"), "pt.bmp") << "the two-letter section of a five-letter code";
    const auto types = ini.GetLocalizedResourceMap("TYPES", false, codes);
    EXPECT_EQ(types.get("pt-BR", "ANSI", "none"), "Succao final");
    EXPECT_EQ(types.get("en", "ANSI", "none"), "End suction");
}

TEST(CatalogSettingsFile, LookupsInALanguageAskItsSectionFirst)
{
    const process_language_table german_names;
    CIniFile ini(sections{{"ONLINE", {{"Web", "http://example.com/en"}, {"Main", "docs/%s.pdf"}}},
                          {"ONLINE - Deutsch", {{"Web", "http://example.com/de"}, {"Rate", "2.5"}}}});
    struct Case {
        int langid;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {1031, "Web", "http://example.com/de"},
        {1031, "Main", "docs/%s.pdf"},  // not in the German section: the section itself
        {1033, "Web", "http://example.com/en"},
        {2057, "Web", "http://example.com/en"},  // English (United Kingdom) is English too
        {0, "Web", "http://example.com/en"},
    };
    // All three kinds of lookup must agree; ReadString returns the length plus one for the NUL.
    for (const auto& c : cases) {
        EXPECT_STREQ(ini.GetValue("ONLINE", c.key, "-", nullptr, c.langid), c.expected) << c.langid << c.key;
        EXPECT_EQ(ini.GetString("ONLINE", c.key, "-", nullptr, c.langid), c.expected) << c.langid << c.key;
        char buffer[64];
        EXPECT_EQ(ini.ReadString("ONLINE", c.key, "-", buffer, sizeof buffer, nullptr, c.langid),
                  std::strlen(c.expected) + 1);
        EXPECT_STREQ(buffer, c.expected);
    }

    // An object in German; the display name then comes from the process-wide object's language.
    CLanguage german;
    ASSERT_TRUE(german.LoadTableFrom(language_table));
    ASSERT_EQ(german.SetLanguage(1031), 0);
    ASSERT_EQ(GetLanguage().SetLanguage(1031), 0);
    EXPECT_DOUBLE_EQ(ini.GetDouble("ONLINE", "Rate", 1.0, &german), 2.5);
    // "Rate" stands in the German section alone. With no language argument the lookup stays in
    // ONLINE and gives the fallback, although the process-wide object is set to German by now.
    EXPECT_DOUBLE_EQ(ini.GetDouble("ONLINE", "Rate", 1.0), 1.0);
    // The text "2.5" read as an integer stops at the dot.
    EXPECT_EQ(ini.GetInt("ONLINE", "Rate", 7, &german), 2);

    char keys[64];
    // "Main" was looked up in German above, which added it there.
    EXPECT_EQ(ini.ReadString("ONLINE", nullptr, "", keys, sizeof keys, &german), 15u);
    // Five bytes for "Main", five for "Rate", four for "Web" and the closing NUL make 15. The
    // length is passed because the buffer holds inner NULs.
    EXPECT_EQ(std::string(keys, 15), bytes("Main\0Rate\0Web\0\0"));
    CIniFile english_only(sections{{"ONLINE", {{"Web", "w"}}}});
    EXPECT_EQ(english_only.ReadString("ONLINE", nullptr, "", keys, sizeof keys, &german), 5u)
        << "no German keys: the section's own";
    EXPECT_EQ(std::string(keys, 5), bytes("Web\0\0"));
}

} // namespace ini_file_test

/*
 * Checks texts looked up by language and by resource key. LanguageMap holds the texts of one
 * resource by language code and falls back step by step when a language is missing.
 * LocalizedResourceMap keeps one such map for each key, may lower-case its keys, and supplies its
 * own fallback text. Both are also checked in their stored form, where the default code may have a
 * spelling that set() would not produce.
 */
#include "archive_helpers.h"

#include <tdr/pumpcatalog/pumps/localized_resource_map.h>

#include <gtest/gtest.h>

namespace localized_resource_map_test {

using namespace pumpcatalog_test;
using tdr::pump_catalog::catalog::LanguageMap;
using tdr::pump_catalog::catalog::LocalizedResourceMap;

namespace {

// The default language is not set here, and the tests below rely on it being "en".
LanguageMap hello()
{
    LanguageMap m;
    m.set("en", "Hello");
    m.set("de", "Hallo");
    return m;
}

} // namespace

TEST(LanguageMap, FallsBackFromLanguageToPrefixToDefaultToFallback)
{
    const LanguageMap m = hello();
    struct Case { const char* language; const char* text; };
    // "de-at" has no text of its own and is cut to "de"; "fr" and the empty code match nothing and
    // end at the default language, so the fallback "none" is not reached.
    const Case cases[] = {{"DE", "Hallo"}, {"de-at", "Hallo"}, {"fr", "Hello"}, {"", "Hello"}, {"EN", "Hello"}};
    for (const auto& c : cases) EXPECT_EQ(m.get(c.language, "none"), c.text) << c.language;

    LanguageMap german;
    german.set("de", "Hallo");
    EXPECT_EQ(german.get("fr", "none"), "none");
    EXPECT_EQ(german.get("fr"), "");
    EXPECT_EQ(german.get_default(), "");
}

TEST(LanguageMap, StoresCodesLowerCasedAndMatchesTheWholeCodeBeforeItsPrefix)
{
    LanguageMap m;
    m.set("PT-BR", "Olá");
    EXPECT_EQ(m.texts().count("pt-br"), 1u);
    EXPECT_EQ(m.get("pt-BR", "none"), "Olá");
    // The fallback goes from a region to its language but not the other way: "pt" does not find
    // "pt-br".
    EXPECT_EQ(m.get("pt", "none"), "none");

    m.set("pt", "Olá PT");
    m.set("pt-br", "Olá BR");
    EXPECT_EQ(m.get("pt-br"), "Olá BR");
    EXPECT_EQ(m.get("pt-ao"), "Olá PT");
    // An empty text is a text.
    m.set("fr", "");
    // Lookup has to test whether the entry exists, not whether its text is empty, or "none" would
    // come back here.
    EXPECT_EQ(m.get("fr", "none"), "");
}

TEST(LanguageMap, ADefaultCodeWithCapitalsNeverMatchesStoredCodes)
{
    // As a stored object may hold it.
    const std::string body = "<m class_id=\"0\" tracking_level=\"0\" version=\"0\">"
                             "<default_language_code_>EN</default_language_code_><default_default_>dflt</default_default_>"
                             "<inner_map_><count>1</count><item_version>0</item_version>"
                             "<item class_id=\"1\" tracking_level=\"0\" version=\"0\"><first>en</first><second>Hello</second></item>"
                             "</inner_map_></m>";
    const auto m = from_xml<LanguageMap>(xml_archive(body), "m");
    // The fallback step looks for "EN" exactly as stored, misses the entry "en" and ends at the
    // stored last-resort text "dflt".
    EXPECT_EQ(m.get("fr"), "dflt");
    EXPECT_EQ(m.get("en"), "Hello");
    // The default language itself is lower-cased like any asked language.
    EXPECT_EQ(m.get_default(), "Hello");
}

TEST(LanguageMap, ComparesAllThreeMembers)
{
    LanguageMap other_default = hello();
    // set_default() writes the text of the default language, which already is "Hello", so the
    // object stays equal.
    other_default.set_default("Hello");
    EXPECT_EQ(other_default, hello());

    LanguageMap other_text = hello();
    other_text.set("de", "Guten Tag");
    EXPECT_NE(other_text, hello());

    const std::string body = "<m class_id=\"0\" tracking_level=\"0\" version=\"0\">"
                             "<default_language_code_>en</default_language_code_><default_default_>x</default_default_>"
                             "<inner_map_><count>0</count><item_version>0</item_version></inner_map_></m>";
    EXPECT_NE(from_xml<LanguageMap>(xml_archive(body), "m"), LanguageMap());
}

TEST(LocalizedResourceMap, LowerCasesKeysOnlyWhenAsked)
{
    LocalizedResourceMap lowered("en", true);
    lowered.set("Curve", "Pump curve");
    EXPECT_EQ(lowered.get("CURVE"), "Pump curve");
    EXPECT_EQ(lowered.get("curve"), "Pump curve");

    LocalizedResourceMap exact("en", false);
    exact.set("Curve", "Pump curve");
    // Without lower-casing, "curve" and "Curve" are different keys. get_or() returns the given
    // text when the key is not found.
    EXPECT_EQ(exact.get_or("curve", "none"), "none");
    EXPECT_EQ(exact.get_or("Curve", "none"), "Pump curve");
}

TEST(LocalizedResourceMap, UsesItsOwnFallbackNotTheEntrys)
{
    LocalizedResourceMap m;
    m.set("de", "note", "Notiz");
    // The entry for "note" exists but has neither French nor English text. The caller's "none"
    // must win over the entry's own empty last-resort text.
    EXPECT_EQ(m.get("fr", "note", "none"), "none");
    EXPECT_EQ(m.get_in("de", "note"), "Notiz");
    EXPECT_EQ(m.get("absent"), "");
    EXPECT_EQ(m.get("de-ch", "note", "none"), "Notiz");
}

TEST(LocalizedResourceMap, EntryAndTextsOfEveryKey)
{
    LocalizedResourceMap m;
    m.set("a", "A en");
    m.set("de", "a", "A de");
    m.set("de", "b", "B de");

    // A missing key yields an empty LanguageMap and adds nothing, as the size of 2 below confirms.
    EXPECT_EQ(m.entry("missing"), LanguageMap());
    EXPECT_EQ(m.entry("a").get("de"), "A de");
    EXPECT_EQ(m.size(), 2u);

    const LocalizedResourceMap::text_table german{{"a", "A de"}, {"b", "B de"}};
    EXPECT_EQ(m.texts("de"), german);
    // Every key appears in the table even when the language has no text: "a" falls back to
    // English, and "b", which has only German, becomes an empty string.
    const LocalizedResourceMap::text_table french{{"a", "A en"}, {"b", ""}};
    EXPECT_EQ(m.texts("fr"), french);
}

TEST(LocalizedResourceMap, AssignKeepsOtherLanguagesOfExistingKeys)
{
    LocalizedResourceMap m;
    m.set("de", "Flow", "Förderstrom");
    m.assign({{"Flow", "Capacity"}, {"Head", "TDH"}}, "en", true);
    // The flag applies from now on; the earlier key keeps its spelling.
    EXPECT_EQ(m.get("de", "HEAD", "none"), "TDH");
    // The three keys are "Flow" from before the call and the lower-cased "flow" and "head" added
    // by it.
    EXPECT_EQ(m.size(), 3u);

    LocalizedResourceMap kept;
    kept.set("de", "flow", "Förderstrom");
    kept.assign({{"flow", "Capacity"}}, "en", false);
    EXPECT_EQ(kept.get_in("de", "flow"), "Förderstrom");
    EXPECT_EQ(kept.get_in("en", "flow"), "Capacity");
}

TEST(LocalizedResourceMap, RoundTripsThroughBothArchives)
{
    LocalizedResourceMap m("en", true);
    m.set("Curve", "Pump curve");
    m.set("de", "curve", "Pumpenkennlinie");
    for (const auto& loaded : {text_round_trip(m), xml_round_trip(m)}) {
        EXPECT_EQ(loaded, m);
        // Asking with "CURVE" shows that the lower-casing flag was restored along with the texts.
        EXPECT_EQ(loaded.get("de", "CURVE", ""), "Pumpenkennlinie");
    }
    const std::string xml = to_xml(m, "m");
    // XML archives are read in sequence, so the order of these two elements is part of the stored
    // format and must not be swapped.
    EXPECT_LT(xml.find("<set_keys_to_lower_case_>"), xml.find("<key_map>"));
}

} // namespace localized_resource_map_test

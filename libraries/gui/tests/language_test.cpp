#include <tdr/gui/language.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(Language, CodeOfTheLanguageIdentifier)
{
    struct Case {
        int langid;
        const char* code;
    };
    const Case cases[] = {{1033, "09-01"}, {1031, "07-01"}, {2055, "07-02"}, {3084, "12-03"}};
    for (const Case& c : cases) {
        CLanguage language(c.langid);
        EXPECT_EQ(language.GetLangId(), c.langid);
        EXPECT_EQ(language.GetLanguageColumnCode(), c.code);
    }
    CLanguage language;
    EXPECT_EQ(language.GetLangId(), 1033);
    EXPECT_EQ(language.SetLanguage(7, 1), 0);
    EXPECT_EQ(language.GetLangId(), 1031);
    EXPECT_EQ(GetLanguage().GetLangId(), 1033);
}

TEST(Language, DecimalsFollowTheLocale)
{
    const CLanguage german(1031);
    const CLanguage english(1033);
    ASSERT_EQ(german.DecimalSeparator(), ',');
    EXPECT_EQ(german.ThousandSeparator(), '.');
    EXPECT_EQ(english.DecimalSeparator(), '.');

    struct Case {
        const char* in;
        const char* german;
    };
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
        char text[32];
        std::snprintf(text, sizeof text, "%s", c.german);
        EXPECT_STREQ(german.DelocalizeDecimal(text), c.in);
    }
}

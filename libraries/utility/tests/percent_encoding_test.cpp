#include <tdr/utility/percent_encoding.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace percent_encoding_test {

namespace {
const std::string cell_breakers = "\t\r\n";
}

TEST(PercentEncoding, EncodesOnlyTheCharactersOfTheSet)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"two\twords", "two%09words"},
        {"a\r\nb", "a%0d%0ab"},
        {"50% plain", "50% plain"}, // a percent sign outside the set stays
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PercentEncodeChars(c.in, cell_breakers), c.out) << c.out;
        EXPECT_EQ(PercentDecode(c.out), c.in) << c.out;
    }
    EXPECT_EQ(PercentEncodeChars(std::string("\xb4x"), std::string("\xb4")), "%b4x");
}

TEST(PercentEncoding, EncodingIntoABufferNeverSplitsAnEscape)
{
    char out[6];
    EXPECT_STREQ(PercentEncodeChars("ab\tc", out, sizeof out, "\t"), "ab%09");
    EXPECT_STREQ(PercentEncodeChars("abc\td", out, sizeof out, "\t"), "abc");
    EXPECT_STREQ(PercentEncodeChars("abcdefgh", out, sizeof out, "\t"), "abcde");
}

TEST(PercentEncoding, DecodesEveryWellFormedEscapeAndKeepsTheRest)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"%0d%0A", "\r\n"},         // either case
        {"100%", "100%"},           // at the end
        {"%4", "%4"},               // one digit only
        {"%zz%41", "%zzA"},         // not hexadecimal, then a good one
        {"%%41", "%A"},             // the first sign has no digits after it
        {"50% of it", "50% of it"}, // never a format
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PercentDecode(std::string(c.in)), c.out) << c.in;
        char separate[16];
        EXPECT_STREQ(PercentDecode(c.in, separate, sizeof separate), c.out) << c.in;
        char in_place[16];
        std::strcpy(in_place, c.in);
        EXPECT_STREQ(PercentDecode(in_place, in_place, sizeof in_place), c.out) << c.in;
    }
    char small[3];
    EXPECT_STREQ(PercentDecode("%41BCD", small, sizeof small), "AB");
}

} // namespace percent_encoding_test

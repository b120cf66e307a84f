// The script reader: tokens, strings, positions and line numbers.
#include "script_fixture.h"

#include <tdr/script/seqfile.h>

#include <type_traits>

namespace reader_test {

using namespace script_test;

namespace {
const char tokens[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890_\\:%.'?!/-*";
const char delimiters[] = "<>\"{}^()|[]=";

static_assert(!std::is_copy_constructible<SEQFILE>::value && !std::is_copy_assignable<SEQFILE>::value,
              "a reader owns its text");

std::vector<std::string> all_tokens(SEQFILE& reader)
{
    std::vector<std::string> out;
    char token[260];
    while (reader.GetToken(token)) out.push_back(token);
    return out;
}
} // namespace

class Reader : public ScriptTest {};

TEST_F(Reader, SplitsTokensAtDelimitersAndSeparators)
{
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"Copy(\"", {"Copy", "(", "\""}},
        {"a,b", {"a", "b"}},
        {"  C:\\Program Files\\x.dat ; next", {"C:\\Program", "Files\\x.dat", "next"}},
        {"D:\\tdr\\v1.2\\file.gss", {"D:\\tdr\\v1.2\\file.gss"}},
        {"<a{b}>", {"<", "a", "{", "b", "}", ">"}},
        {"x=y^z|[w]", {"x", "=", "y", "^", "z", "|", "[", "w", "]"}},
        {"ab\tcd\r\nef", {"ab", "cd", "ef"}},
        {"  \r\n ", {}},
    };
    for (const auto& c : cases) {
        const std::string path = script("t.gss", c.text);
        SEQFILE reader(path.c_str(), tokens, delimiters);
        std::vector<std::string> got = all_tokens(reader);
        EXPECT_EQ(got, c.tokens) << c.text;
    }
}

TEST_F(Reader, ZeroByteIsADelimiter)
{
    const std::string path = src("zero.gss");
    write_file(path, std::string("ab\0cd", 5));
    SEQFILE reader(path.c_str(), tokens, delimiters);
    char token[260];
    EXPECT_EQ(reader.GetToken(token), 2);
    EXPECT_STREQ(token, "ab");
    EXPECT_EQ(reader.GetToken(token), 1);
    EXPECT_EQ(token[0], '\0');
    EXPECT_EQ(reader.GetToken(token), 2);
    EXPECT_STREQ(token, "cd");
}

TEST_F(Reader, ReadsStringsWithLineEndsQuotesAndBars)
{
    struct Case {
        std::string text;  // after the opening quote
        std::string value;
        bool ok;
    };
    const Case cases[] = {
        {"one\r\ntwo\" rest", "one two", true},
        {"say \"\"hi\"\"\"", "say \"hi\"", true},
        {"a|b\"", "a\r\nb", true},
        {"tab\there\"", "tabhere", true},
        {"runs to the end", "runs to the end", true},
        {std::string(260, 'x') + "\"", std::string(), false},  // output would not fit 259
        {std::string(258, 'x') + "\r\n\"", std::string(258, 'x') + " ", true},  // 260 characters of text
        {std::string(259, 'x') + "\r\n\"", std::string(), false},               // 261 characters of text
    };
    for (const auto& c : cases) {
        const std::string path = src("s.gss");
        write_file(path, "\"" + c.text);
        SEQFILE reader(path.c_str(), tokens, delimiters);
        char token[260];
        ASSERT_EQ(reader.GetToken(token), 1);
        ASSERT_STREQ(token, "\"");
        const int ok = reader.GetRestOfString(token, 260);
        EXPECT_EQ(ok != 0, c.ok) << c.text.substr(0, 40);
        if (c.ok) {
            EXPECT_EQ(std::string(token), c.value) << c.text.substr(0, 40);
        }
    }
}

TEST_F(Reader, StringAfterTheClosingQuoteGoesOnWithTokens)
{
    const std::string path = script("s.gss", "\"a b\" next");
    SEQFILE reader(path.c_str(), tokens, delimiters);
    char token[260];
    reader.GetToken(token);
    ASSERT_TRUE(reader.GetRestOfString(token, 260));
    EXPECT_STREQ(token, "a b");
    reader.GetToken(token);
    EXPECT_STREQ(token, "next");
}

TEST_F(Reader, SetPositionReadsAgainAfterTheEnd)
{
    const std::string path = src("p.gss");
    write_file(path, "first second");
    SEQFILE reader(path.c_str(), tokens, delimiters);
    char token[260];
    reader.GetToken(token);
    const long mark = reader.GetPosition();
    reader.GetToken(token);
    EXPECT_STREQ(token, "second");
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(reader.SetPosition(mark, 0), mark);
    EXPECT_FALSE(reader.eof());
    reader.GetToken(token);
    EXPECT_STREQ(token, "second");
}

TEST_F(Reader, CountsLinesAtCarriageReturns)
{
    const std::string path = src("l.gss");
    write_file(path, "one\r\ntwo\r\nthree four\nfive");
    SEQFILE reader(path.c_str(), tokens, delimiters);
    char token[260];
    EXPECT_EQ(reader.GetLineNumber(), 1);
    for (int i = 0; i < 3; ++i) reader.GetToken(token);
    EXPECT_STREQ(token, "three");
    EXPECT_EQ(reader.GetLineNumber(), 3);
    reader.GetToken(token);
    reader.GetToken(token);
    EXPECT_STREQ(token, "five");
    EXPECT_EQ(reader.GetLineNumber(), 3);  // a line feed alone ends no line
}

TEST_F(Reader, FindsScriptsWithTheDefaultExtension)
{
    write_file(src("setup.gss"), "main");
    write_file(src("pack.PKG"), "pkg");
    struct Case {
        std::string name;
        std::string found;
    };
    const Case cases[] = {
        {src("setup"), src("setup.gss")},
        {src("pack.PKG"), src("pack.PKG")},
        {src("pack"), ""},
        {src("missing.gss"), ""},
    };
    for (const auto& c : cases) {
        SEQFILE reader(c.name.c_str(), tokens, delimiters);
        EXPECT_EQ(std::string(reader.GetFName()), c.found) << c.name;
        EXPECT_EQ(reader.eof() != 0, c.found.empty()) << c.name;
    }
}

TEST_F(Reader, EmptyAndMissingFilesAreAtTheirEnd)
{
    write_file(src("empty.gss"), "");
    for (const std::string& name : {src("empty.gss"), src("nothing.gss")}) {
        SEQFILE reader(name.c_str(), tokens, delimiters);
        EXPECT_TRUE(reader.eof()) << name;
        char token[260] = "junk";
        EXPECT_EQ(reader.GetToken(token), 0);
        EXPECT_STREQ(token, "");
    }
}

TEST_F(Reader, LongTokensAreCutToTheOutputAndReportTheirLength)
{
    const std::string word(300, 'w');
    const std::string path = script("long.gss", word + " x");
    SEQFILE reader(path.c_str(), tokens, delimiters);
    char token[260];
    EXPECT_EQ(reader.GetToken(token, sizeof token), 300);
    EXPECT_EQ(std::string(token), word.substr(0, 259));
    reader.GetToken(token, sizeof token);
    EXPECT_STREQ(token, "x");
}

TEST_F(Reader, CloseEndsReadingButKeepsTheText)
{
    const std::string path = script("c.gss", "abc def");
    SEQFILE reader(path.c_str(), tokens, delimiters);
    EXPECT_TRUE(reader.Valid());
    reader.close();
    EXPECT_FALSE(reader.Valid());
    EXPECT_TRUE(reader.eof());
    EXPECT_EQ(std::string(reader.Text(), reader.Length()), "abc def");
}

} // namespace reader_test

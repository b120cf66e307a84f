// The colours of the debugger's listing, as plain code.
#include "colouring.h"

#include <tdr/script/gss.h>

#include <gtest/gtest.h>

#include <strings.h>

namespace colouring_test {

using namespace script_colouring;

namespace {

bool is_command(const std::string& word)
{
    for (const char* name : {"Copy", "Wait", "Message", "Call"})
        if (strcasecmp(name, word.c_str()) == 0) return true;
    return false;
}

// The colour of each character of the line; '.' where no piece covers it.
std::string colours_of(const std::string& text, int line)
{
    std::string out;
    for (const auto& p : ColourLine(text.data(), text.size(), line, is_command)) {
        if (out.size() < p.end) out.resize(p.end, '.');
        const char c = p.colour == string_colour    ? 's'
                       : p.colour == comment_colour ? 'c'
                       : p.colour == keyword_colour ? 'k'
                       : p.colour == command_colour ? 'n'
                                                    : 'p';
        for (std::size_t i = p.begin; i < p.end; ++i) out[i] = c;
    }
    return out;
}

} // namespace

TEST(Colouring, EachTokenKindHasItsColour)
{
    // Commands and delimiters share navy ('n'); keywords blue, strings red, comments green.
    const std::string text = "Copy(\"a b\" TABLES) other, wait\r\n";
    EXPECT_EQ(colours_of(text, 0), "nnnnnssssspkkkkkknppppppppnnnn");
}

TEST(Colouring, CommentsAndStringsCarryOverLineEnds)
{
    // The quote inside the comment starts no string.
    const std::string comment = "x <one\r\nCopy \"two\r\nthree> Wait\r\nend\" TRUE";
    EXPECT_EQ(colours_of(comment, 0), "ppcccc");
    EXPECT_EQ(colours_of(comment, 1), "ccccccccc");
    EXPECT_EQ(colours_of(comment, 2), "ccccccpnnnn");
    EXPECT_EQ(colours_of(comment, 3), "pppssssss");
    const std::string string = "Message(\"one\r\ntwo\") Copy";
    EXPECT_EQ(colours_of(string, 0), "nnnnnnnnssss");
    EXPECT_EQ(colours_of(string, 1), "ssssnpnnnn");
}

TEST(Colouring, NestedCommentsEndAtTheMatchingBracket)
{
    const std::string text = "<a <b> c> Call";
    EXPECT_EQ(colours_of(text, 0), "cccccccccpnnnn");
}

TEST(Colouring, KeywordsAreTheListedWords)
{
    for (const char* word : {"CATALOGS", "tables", "Ini", "REQUIRED", "wait", "ALL", "mydocs"}) EXPECT_TRUE(IsKeyword(word)) << word;
    for (const char* word : {"OPTIONAL", "Copy", "catalog", ""}) EXPECT_FALSE(IsKeyword(word)) << word;
}

} // namespace colouring_test

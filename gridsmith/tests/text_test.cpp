/*
 * Checks the text helpers: two tokenizers, the filters for typed numbers, and the conversions
 * between numbers and text. NextWord and NextField carry state from call to call in position and
 * start, both counted from 1, so the order of calls in a test matters. After a word, position is
 * on the separator that ended it, or one past the end of the line.
 */
#include <gridsmith/text.h>

#include <gtest/gtest.h>

namespace text_test {

using namespace gridsmith;

namespace {

// What one NextField call should return and leave behind.
struct token {
    std::string text;
    std::size_t start, position;
};

}  // namespace

TEST(TextHelpers, NextWordKeepsScheduleFillerAndStopsOnTab)
{
    // NextWord ends at a TAB and not at blanks, so the 8 blanks after Sch 40 belong to the word:
    // 14 characters, with the TAB at 15. NextField ends at blanks too.
    const std::string line = "Sch 40        \t   2          50";
    std::size_t position = 1, start = 0;
    EXPECT_EQ(NextWord(line, position, start), "Sch 40        ");
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(position, 15u);  // the TAB
    EXPECT_EQ(NextField(line, position, start), "2");
    EXPECT_EQ(start, 19u);
    EXPECT_EQ(NextField(line, position, start), "50");
    EXPECT_EQ(position, line.size() + 1);
}

TEST(TextHelpers, NextFieldWalksBlankSeparatedNumbers)
{
    const std::string line = "  12.5   3.75";
    std::size_t position = 1, start = 0;
    // The third call finds nothing: position stays at 14, one past the 13 characters, and start
    // keeps the last word's 10.
    const token expected[] = {{"12.5", 3, 7}, {"3.75", 10, 14}, {"", 10, 14}};
    for (const auto& e : expected) {
        EXPECT_EQ(NextField(line, position, start), e.text);
        EXPECT_EQ(start, e.start) << e.text;
        EXPECT_EQ(position, e.position) << e.text;
    }
}

TEST(TextHelpers, TokenizersAtTheEndOfALine)
{
    std::size_t position = 4, start = 2;
    // Only blanks and TABs left: empty, position one past the end, start untouched.
    EXPECT_EQ(NextWord("ab \t ", position, start), "");
    EXPECT_EQ(position, 6u);
    EXPECT_EQ(start, 2u);
    // The rest of the current word runs to the end.
    position = 2;
    EXPECT_EQ(NextField("abc", position, start), "");
    EXPECT_EQ(position, 4u);
    // An empty field between two separators cannot be read: the next word comes instead.
    position = 1;
    EXPECT_EQ(NextWord("Z\t\tFixed K", position, start), "Z");
    EXPECT_EQ(NextWord("Z\t\tFixed K", position, start), "Fixed K");
}

TEST(TextHelpers, PositionsBeyondSixteenBits)
{
    // 40000 is past 32767, the largest signed 16-bit value.
    const std::string line = std::string(40000, 'x') + "\tword  tail";
    std::size_t position = 1, start = 0;
    EXPECT_EQ(NextWord(line, position, start).size(), 40000u);
    EXPECT_EQ(position, 40001u);
    EXPECT_EQ(NextWord(line, position, start), "word  tail");
    EXPECT_EQ(start, 40002u);
    // A position beyond 1 on a word's character counts as inside a word already read, so "word" is
    // skipped and "tail" comes next.
    position = 40002;
    EXPECT_EQ(NextField(line, position, start), "tail");
    EXPECT_EQ(start, 40008u);
}

TEST(TextHelpers, EntryFilters)
{
    struct entry_case {
        std::string in, numeric, coefficient, plain;
    };
    // Refused text becomes empty. The first two filters put a 0 before a leading point; the
    // coefficient filter also takes minus signs, two at most in these cases, and an exponent
    // without a plus.
    const entry_case cases[] = {
        {"", "", "", ""},
        {".5", "0.5", "0.5", ".5"},
        {"5.", "5.", "5.", "5."},
        {".", "0.", "0.", "."},
        {"12.50", "12.50", "12.50", "12.50"},
        {"1.2.3", "", "", ""},
        {"12a", "", "", ""},
        {"1,5", "", "", ""},
        {"1/2", "", "", ""},
        {"-5", "", "-5", ""},
        {"-", "", "-", ""},
        {"1 5", "", "", ""},
        {"-.5", "", "-0.5", ""},
        {"1.5E-3", "", "1.5E-3", ""},
        {"1e5e", "", "", ""},
        {"1E+5", "", "", ""},
        {"+1", "", "", ""},
        {"-1-2", "", "-1-2", ""},
        {"-1-2-", "", "", ""},
        {"--1-", "", "", ""},
        {"2e3", "", "2e3", ""},
    };
    for (const auto& c : cases) {
        // The filters change their argument as well as returning the result, so each gets its own
        // copy.
        std::string numeric = c.in, coefficient = c.in, plain = c.in;
        EXPECT_EQ(FilterNumericEntry(numeric), c.numeric) << c.in;
        EXPECT_EQ(numeric, c.numeric) << "stored back: " << c.in;
        EXPECT_EQ(FilterCoefficientEntry(coefficient), c.coefficient) << c.in;
        EXPECT_EQ(coefficient, c.coefficient) << "stored back: " << c.in;
        EXPECT_EQ(FilterPlainNumber(plain), c.plain) << c.in;
        EXPECT_EQ(plain, c.plain) << "stored back: " << c.in;
    }
}

TEST(TextHelpers, CommaToPointAndNumberTexts)
{
    EXPECT_EQ(CommaToPoint("1,5"), "1.5");
    EXPECT_EQ(CommaToPoint("a,b,,c"), "a.b..c");
    EXPECT_EQ(CommaToPoint(2.5), "2.5");
    struct number_case {
        std::string text;
        double value;
    };
    // Reading stops where a decimal number cannot go on: 1-1/2 gives 1 and 3e gives 3. Hexadecimal
    // and inf, which strtod would take, give 0.
    const number_case leading[] = {{"1-1/2", 1}, {".75", 0.75}, {"abc", 0}, {"  2.067x", 2.067},
                                   {"1.5E-3", 0.0015}, {"3e", 3}, {"-4", -4}, {"0x10", 0}, {"inf", 0}};
    for (const auto& c : leading) EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << c.text;
    EXPECT_EQ(NumberText(0.50), "0.5");
    EXPECT_EQ(NumberText(2.067), "2.067");
    EXPECT_EQ(NumberText(0.1 + 0.2), "0.3");  // 15 significant digits
    EXPECT_EQ(NumberText(0.00001), "1E-05");
    EXPECT_EQ(NumberText(0.0001), "0.0001");
    // With more than 15 digits before the point the text turns to an exponent.
    EXPECT_EQ(NumberText(1e15), "1E+15");
    EXPECT_EQ(NumberText(999999999999999.0), "999999999999999");
}

} // namespace text_test

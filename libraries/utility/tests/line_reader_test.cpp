#include "tdr/utility/line_reader.h"

#include "tdr/utility/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace line_reader_test {

using tdr::testing::scratch_folder;

namespace {

// Every line the reader gives while the position is below the file size.
std::vector<std::string> read_all(const std::string& path)
{
    CLineReader reader;
    reader.Open(path.c_str());
    std::vector<std::string> lines;
    while (reader.HasMore()) lines.push_back(reader.ReadLine());
    return lines;
}

} // namespace

TEST(LineReader, LineEndsAndBlocks)
{
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::string> lines;
    };
    const std::string long_line(5000, 'x');
    const std::string block_line(CLineReader::block_size - 2, 'y');  // its CR LF end the first block
    const std::string split_line(CLineReader::block_size - 1, 'w');  // its CR ends the block, LF starts the next
    const std::string full_block(CLineReader::block_size, 'z');       // the line goes on into the next block
    const Case cases[] = {
        {"crlf", "a\r\nb\r\nc", {"a", "b", "c"}},
        {"lf only", "a\nb\nc\n", {"a\nb\nc\n"}},
        // The LF of a final CR LF is still before the end: one empty line follows.
        {"final crlf", "a\r\nb\r\n", {"a", "b", ""}},
        {"long line", "start\r\n" + long_line + "\r\nend", {"start", long_line, "end"}},
        {"cr cr lf", "one\r\r\ntwo", {"one", "", "two"}},
        {"bare cr", "a\rb", {"a", "b"}},
        {"crlf at block end", block_line + "\r\nnext", {block_line, "next"}},
        {"crlf across blocks", split_line + "\r\nnext", {split_line, "next"}},
        {"empty lines", "\r\n\r\nx", {"", "", "x"}},
        {"bare lf at a block start", full_block + "\nq\r\nend", {full_block + "\nq", "end"}},
    };
    for (const auto& c : cases) {
        scratch_folder folder;
        folder.write("f.txt", c.content);
        EXPECT_EQ(read_all(folder.file("f.txt")), c.lines) << c.name;
    }
}

TEST(LineReader, GivesEmptyLinesAfterTheEnd)
{
    scratch_folder folder;
    folder.write("f.txt", "a\r\nb\r\nc");
    CLineReader reader;
    reader.Open(folder.file("f.txt").c_str());
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.file_size, 7u);
    for (const char* expected : {"a", "b", "c"}) EXPECT_EQ(reader.ReadLine(), expected);
    EXPECT_FALSE(reader.HasMore());
    EXPECT_GE(reader.Position(), reader.file_size);
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_EQ(reader.ReadLine(), "");
}

TEST(LineReader, BoundedReadNeverWritesPastTheBuffer)
{
    scratch_folder folder;
    folder.write("f.txt", std::string(300, 'z') + "\r\nshort\r\n");
    CLineReader reader;
    reader.Open(folder.file("f.txt").c_str());
    char out[16 + 4];
    std::memset(out, '#', sizeof out);
    reader.ReadLine(out, 16);
    EXPECT_EQ(std::string(out), std::string(15, 'z'));
    EXPECT_EQ(std::string(out + 16, 4), "####");
    // The rest of the long line is skipped, not handed out as a line of its own.
    char next[260];
    reader.ReadLine(next);
    EXPECT_STREQ(next, "short");
}

TEST(LineReader, MissingFileIsNotOpenAndReadsNothing)
{
    scratch_folder folder;
    CLineReader reader;
    reader.Open(folder.file("missing.txt").c_str());
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.HasMore());
    EXPECT_EQ(reader.ReadLine(), "");
}

TEST(LineReader, ReopeningReadsTheNewFileFromItsStart)
{
    scratch_folder folder;
    folder.write("a.txt", "first\r\nsecond\r\n");
    folder.write("b.txt", "other");
    CLineReader reader;
    reader.Open(folder.file("a.txt").c_str());
    EXPECT_EQ(reader.ReadLine(), "first");
    reader.Open(folder.file("b.txt").c_str());
    EXPECT_EQ(reader.ReadLine(), "other");
    EXPECT_FALSE(reader.HasMore());
}

} // namespace line_reader_test

/*
 * Checks the way from bytes on disk to a pipe_table, first the splitting into lines and fields,
 * then the meaning of the rows. Most tests read files from the data folder, while the line-end
 * cases write a scratch file and the comment cases pass rows straight to make_pipe_table. Error
 * texts are compared in full, so rewording a message in the reader breaks these tests.
 */
#include <boost/lexical_cast.hpp>

#include "pipe_table_test_support.h"
#include "tdr/pipe_table/pipe_table.h"

using namespace tdr::pipe_table;
using tdr::pipe_table::test::data_file;
using tdr::pipe_table::test::expect_logged_error;
using tdr::pipe_table::test::runtime_error_text;

TEST(PtblFileReader, DropsCarriageReturnsAndReadsALastLineWithoutLineEnd)
{
    tdr::testing::scratch_folder folder;
    struct Case {
        const char* bytes;
        std::vector<std::wstring> lines;
    };
    // A final line end gives one more, empty line, and a missing one gives none. An empty file
    // still has one line. A '\r' inside a line stays, and the bytes 0xB0 and 0xFF become the
    // characters of the same value.
    const Case cases[] = {
        {"S\tA\r\nU\r\n", {L"S\tA", L"U", L""}},
        {"S\tA\r\nZ\t1", {L"S\tA", L"Z\t1"}},
        {"", {L""}},
        {"a\rb\n\xB0\xFF", {L"a\rb", L"\u00B0\u00FF"}},
    };
    for (const auto& c : cases) {
        folder.write("t.ptbl", c.bytes);
        EXPECT_EQ(read_ptbl_file(folder.file("t.ptbl")), c.lines) << c.bytes;
    }
}

TEST(PtblFileReader, SplitsAtEveryTab)
{
    // Two tabs in a row enclose an empty field, a tab at the end opens one, and the blanks around
    // "a" are kept.
    const std::vector<field_list> expected = {{L"Z", L"", L" a ", L""}, {L""}, {L"*"}};
    EXPECT_EQ(split_fields({L"Z\t\t a \t", L"", L"*"}), expected);
}

TEST(PtblFileReader, ReportsMissingAndUnopenableFiles)
{
    tdr::testing::log_capture log;
    const auto missing = data_file("no such table.ptbl");
    expect_logged_error(log, [&] { read_ptbl_file(missing); }, "Cannot find file: " + missing.string());

    // A folder passes the check for a missing file, then fails either on opening or on the first
    // read, depending on the system. Both ways must give the same message.
    const auto folder = data_file("folder");
    EXPECT_EQ(runtime_error_text([&] { read_ptbl_file(folder); }), "Cannot open file: " + folder.string());
}

TEST(PipeTableReader, ReadsTheCanonicalLayout)
{
    const pipe_table t = read_pipe_table(data_file("Steel.ptbl"));
    EXPECT_EQ(t.material(), L"Steel");
    EXPECT_EQ(t.standard(), L"ASTM A53");
    const version_record v = t.version_info();
    EXPECT_EQ(v.version, L"2.1");
    EXPECT_EQ(v.tag, L"ProgCtrl");
    EXPECT_EQ(v.number_1, 7.0);
    EXPECT_EQ(v.number_2, 1.0);
    EXPECT_TRUE(t.is_us());
    EXPECT_FALSE(t.is_metric());
    // Each figure keeps the unit of its column and is not converted, so it can be compared exactly
    // with the number in the text.
    EXPECT_EQ(t.roughness_in().value(), 0.0018);
    EXPECT_EQ(t.roughness_in().unit().symbol(), "in");
    EXPECT_EQ(t.roughness_mm().value(), 0.04572);
    EXPECT_EQ(t.roughness_mm().unit().symbol(), "mm");
    EXPECT_EQ(t.hazen_williams_c(), 120.0);

    const auto schedules = t.schedules();
    ASSERT_EQ(schedules.size(), 2u);
    const auto& s40 = schedules.at(L"40");
    ASSERT_EQ(s40.size(), 2u);
    // The millimetre figures are read from their own columns and not computed from the inches:
    // 0.154 in would be 3.9116 mm, but the file's 3.912 comes back.
    EXPECT_EQ(s40[1].schedule, L"40");
    EXPECT_EQ(s40[1].size_in, L"2");
    EXPECT_EQ(s40[1].size_mm, L"50");
    EXPECT_EQ(s40[1].inside_diameter_in.value(), 2.0);
    EXPECT_EQ(s40[1].thickness_in.value(), 0.154);
    EXPECT_EQ(s40[1].inside_diameter_mm.value(), 50.8);
    EXPECT_EQ(s40[1].thickness_mm.value(), 3.912);
}

TEST(PipeTableReader, AcceptsLinesInAnyOrderAndGroupsSchedulesByName)
{
    const pipe_table t = read_pipe_table(data_file("Schedule Order.ptbl"));
    // The material is the file name without its extension; no row supplies it.
    EXPECT_EQ(t.material(), L"Schedule Order");
    EXPECT_EQ(t.hazen_williams_c(), 0.0) << "an empty C field counts as 0";
    const auto schedules = t.schedules();
    std::vector<std::wstring> names;
    for (const auto& s : schedules) names.push_back(s.first);
    // Schedules come out sorted by name and not in file order, and an empty name is a valid key
    // that sorts first.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"", L"40", L"80"}));

    const auto& s80 = schedules.at(L"80");
    ASSERT_EQ(s80.size(), 2u);
    EXPECT_EQ(s80[0].size_in, L"2");
    EXPECT_EQ(s80[1].size_in, L"3") << "the last line, without a line end, is read";

    const auto& unnamed = schedules.at(L"");
    ASSERT_EQ(unnamed.size(), 1u);
    EXPECT_EQ(unnamed[0].size_in, L"");
}

TEST(PipeTableReader, LastLineOfAKindWins)
{
    const pipe_table two_r = read_pipe_table(data_file("Two.Dots.ptbl"));
    // Only the last extension is cut off, so the inner dot stays in the material.
    EXPECT_EQ(two_r.material(), L"Two.Dots");
    EXPECT_EQ(two_r.roughness_in().value(), 0.0018);
    EXPECT_EQ(two_r.hazen_williams_c(), 0.0) << "a last R line without C sets C back to 0";

    const pipe_table versions = read_pipe_table(data_file("Versions.ptbl"));
    EXPECT_EQ(versions.standard(), L"second");
    EXPECT_EQ(versions.version_info().version, L"3.5");
    EXPECT_EQ(versions.version_info().number_1, 8.0);
}

TEST(PipeTableReader, MinimalAndEmptyFiles)
{
    // A single U row makes a valid file, and everything else keeps its default.
    const pipe_table only_u = read_pipe_table(data_file("Only U.ptbl"));
    EXPECT_TRUE(only_u.is_us());
    EXPECT_EQ(only_u.standard(), L"");
    EXPECT_EQ(only_u.version_info().version, L"");
    EXPECT_EQ(only_u.roughness_in().value(), 0.0);
    EXPECT_TRUE(only_u.schedules().empty());

    // Reading accepts a file without a unit row. The lack of units becomes an error only when a
    // table is built from the result.
    const pipe_table empty = read_pipe_table(data_file("Empty.ptbl"));
    EXPECT_FALSE(empty.is_us());
    EXPECT_FALSE(empty.is_metric());
    EXPECT_TRUE(empty.schedules().empty());
}

TEST(PipeTableReader, RefusesLinesThatBreakTheFormat)
{
    tdr::testing::log_capture log;
    struct Case {
        const char* file;
        const char* message;
    };
    // The handler appends the row's first field to its message, hence the kind letter at the end.
    // "z" is refused because kinds are case-sensitive, and "*US" because only certain short fields
    // count as comments.
    const Case cases[] = {
        {"s_too_few.ptbl", "s line with the too few fields: S"},
        {"v_too_few.ptbl", "v line with the too few fields: V"},
        {"r_too_few.ptbl", "r line with the too few fields: R"},
        {"z_too_few.ptbl", "z line with the too few fields: Z"},
        {"lower_case_kind.ptbl", "Pipe-Spec line with invalid id field: z"},
        {"star_with_text.ptbl", "Pipe-Spec line with invalid id field: *US"},
    };
    for (const auto& c : cases)
        expect_logged_error(log, [&] { read_pipe_table(data_file(std::string("malformed/") + c.file)); }, c.message);
}

TEST(PipeTableReader, RefusesNumbersThatAreNotNumbers)
{
    // The conversion throws directly, so the type differs from that of the other format errors.
    // The optional C field may be empty, but once it holds text it must be a number like the rest.
    for (const char* file : {"decimal_comma.ptbl", "empty_number.ptbl", "number_with_unit.ptbl",
                             "c_not_a_number.ptbl", "version_not_a_number.ptbl"})
        EXPECT_THROW(read_pipe_table(data_file(std::string("malformed/") + file)), boost::bad_lexical_cast) << file;
}

TEST(PipeTableReader, IgnoresCommentsAndEmptyLinesOnly)
{
    struct Case {
        std::wstring first_field;
        bool ignored;
    };
    // Ignored fields are unbroken pieces of " UM*". "* " and "**" use the same characters but are
    // not such pieces, and "s" and "SZ" show that a kind must match in case and in full.
    const Case cases[] = {
        {L"", true},   {L"*", true},   {L" ", true},    {L"UM*", true},  {L" UM*", true},
        {L"* ", false}, {L"**", false}, {L"x", false}, {L"s", false}, {L"SZ", false},
    };
    for (const auto& c : cases) {
        // The extra "text" field shows that the first field alone decides whether a row is
        // ignored.
        const std::vector<field_list> lines = {{L"U"}, {c.first_field, L"text"}};
        if (c.ignored)
            EXPECT_NO_THROW(make_pipe_table(lines, L"t")) << tdr::pipe_table::narrow(c.first_field);
        else
            EXPECT_EQ(runtime_error_text([&] { make_pipe_table(lines, L"t"); }),
                      "Pipe-Spec line with invalid id field: " + tdr::pipe_table::narrow(c.first_field));
    }
}

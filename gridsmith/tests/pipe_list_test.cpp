/*
 * Checks how pipe size lines are sorted, rewritten and read back in two column layouts, one led by
 * the schedule and one by the US size. The tests feed loosely written lines to the two sort
 * functions and read the freshly written result with ReadPipeLine. A sort's layout argument
 * describes its input; the size sort hands back lines in the size layout, so its results have to
 * be read as pipe_layout::size. Two helpers reduce a list to its schedules or US sizes, so that
 * the order can be compared.
 */
#include <gridsmith/pipe_list.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace pipe_list_test {

using namespace gridsmith;

namespace {

// A loosely written schedule-layout line, as a user's older file might hold it.
std::string loose(const std::string& schedule, const std::string& us, const std::string& metric = "50",
                  const std::string& inside = "2.067", const std::string& wall = "0.154")
{
    // The tab ends the schedule, which may therefore hold blanks of its own, as "Sch 40" does; the
    // other fields are parted by blanks.
    return schedule + "\t " + us + " " + metric + " " + inside + " " + wall;
}

std::vector<std::string> schedules_of(const std::vector<std::string>& lines, pipe_layout layout)
{
    std::vector<std::string> out;
    for (const auto& line : lines) {
        std::string s = ReadPipeLine(line, layout).schedule;
        // Trailing blanks are cut so that the names compare with plain ones. For a schedule of
        // blanks alone find_last_not_of gives npos, npos + 1 wraps to 0 and the string becomes
        // empty.
        s.erase(s.find_last_not_of(' ') + 1);
        out.push_back(s);
    }
    return out;
}

std::vector<std::string> us_sizes_of(const std::vector<std::string>& lines, pipe_layout layout)
{
    std::vector<std::string> out;
    for (const auto& line : lines) out.push_back(ReadPipeLine(line, layout).us_size);
    return out;
}

}  // namespace

TEST(PipeList, WritesBothLayoutsInTheirColumns)
{
    const auto by_schedule = SortPipeListBySchedule({"Sch 40\t 1-1/2 40 1,610 0.145"}, pipe_layout::schedule);
    ASSERT_EQ(by_schedule.lines.size(), 1u);
    // Schedule 14 wide, TAB, three blanks, US 11, metric 12, inside 15, wall 11.
    EXPECT_EQ(by_schedule.lines[0], "Sch 40        " "\t   " "1          " "40          " "1.61           "
                                    "0.145      ");
    const auto by_size = SortPipeListBySize(by_schedule.lines, pipe_layout::schedule);
    EXPECT_EQ(by_size.lines[0], "1          " "40          " "Sch 40        " "\t   " "1.61           "
                                "0.145      ");
    // And back: the size layout reads as it was written.
    EXPECT_EQ(SortPipeListBySchedule(by_size.lines, pipe_layout::size).lines, by_schedule.lines);
}

TEST(PipeList, NumbersAreWrittenAfresh)
{
    // The four fields cover a trailing zero (0.50 to 0.5), a missing leading zero (.75 to 0.75), a
    // decimal comma (2,5 to 2.5) and a fraction, of which the whole part stays (1-1/2 to 1).
    const auto sorted = SortPipeListBySchedule({loose("40", "0.50", ".75", "2,5", "1-1/2")}, pipe_layout::schedule);
    const auto f = ReadPipeLine(sorted.lines[0], pipe_layout::schedule);
    EXPECT_EQ(f.us_size, "0.5");
    EXPECT_EQ(f.metric_size, "0.75");
    EXPECT_EQ(f.inside_dia, "2.5");
    EXPECT_EQ(f.wall, "1");
}

TEST(PipeList, SchedulesSortAsTextAndSizesWithinThem)
{
    const std::vector<std::string> lines = {loose("80", "2"), loose("5", "1"),  loose("STD", "3"),
                                            loose("40", "4"), loose("10", "1"), loose("40", "0.5"),
                                            loose("40", "2"), loose("std", "1")};
    // Schedules compare character by character: "5" follows "40" because '5' is above '4', and
    // "STD" precedes "std" because capitals have lower codes. The sizes start again in each
    // schedule, so 40 runs 0.5, 2, 4.
    const auto sorted = SortPipeListBySchedule(lines, pipe_layout::schedule);
    EXPECT_EQ(schedules_of(sorted.lines, pipe_layout::schedule),
              (std::vector<std::string>{"10", "40", "40", "40", "5", "80", "STD", "std"}));
    EXPECT_EQ(us_sizes_of(sorted.lines, pipe_layout::schedule),
              (std::vector<std::string>{"1", "0.5", "2", "4", "1", "2", "3", "1"}));
    EXPECT_EQ(sorted.selected, 0);
}

TEST(PipeList, SchedulesDifferingInCaseKeepTheirLinesTogether)
{
    // An order that ignored case would treat STD and Std as one schedule and mix their sizes as
    // 0.5, 1, 1.5, 2, 3, splitting both groups.
    const std::vector<std::string> lines = {loose("STD", "3"), loose("Std", "1.5"), loose("STD", "1"),
                                            loose("Std", "0.5"), loose("STD", "2")};
    const auto sorted = SortPipeListBySchedule(lines, pipe_layout::schedule);
    EXPECT_EQ(schedules_of(sorted.lines, pipe_layout::schedule),
              (std::vector<std::string>{"STD", "STD", "STD", "Std", "Std"}));
    EXPECT_EQ(us_sizes_of(sorted.lines, pipe_layout::schedule),
              (std::vector<std::string>{"1", "2", "3", "0.5", "1.5"}));
    const auto choices = RebuildScheduleList(sorted.lines, pipe_layout::schedule);
    EXPECT_EQ(choices.schedules, (std::vector<std::string>{"STD", "Std"}));
}

TEST(PipeList, SizeOrderGroupsEqualSizesBySchedule)
{
    const std::vector<std::string> lines = {loose("80", "2", "60"), loose("40", "2", "50"), loose("STD", "1", "25"),
                                            loose("10", "3", "10"), loose("xs", "2.5", "100")};
    const auto sorted = SortPipeListBySize(lines, pipe_layout::schedule);
    EXPECT_EQ(us_sizes_of(sorted.lines, pipe_layout::size), (std::vector<std::string>{"1", "2", "2", "2.5", "3"}));
    EXPECT_EQ(schedules_of(sorted.lines, pipe_layout::size),
              (std::vector<std::string>{"STD", "40", "80", "xs", "10"}));
    // Groups are distinct sizes, not lines: the two lines of size 2 share one, so 1, 2, 2.5 and 3
    // make four.
    EXPECT_EQ(sorted.size_groups, 4);
    EXPECT_EQ(sorted.selected, 0);
    EXPECT_EQ(SortPipeListBySize({lines[0]}, pipe_layout::schedule).size_groups, 1);
}

TEST(PipeList, ScheduleChoicesAndSelection)
{
    const std::vector<std::string> lines = {loose(" 40 ", "1"), loose("10", "2"), loose("40", "3")};
    const auto choices = RebuildScheduleList(lines, pipe_layout::schedule);
    // The blanks around " 40 " do not count, so the first and third lines give one choice.
    // selected_line is one less than the number of lines, both here and for the empty list below,
    // where it is -1.
    EXPECT_EQ(choices.schedules, (std::vector<std::string>{"10", "40"}));
    EXPECT_EQ(choices.selected_line, 2);

    const auto size_order = SortPipeListBySize(lines, pipe_layout::schedule);
    EXPECT_EQ(RebuildScheduleList(size_order.lines, pipe_layout::size).schedules,
              (std::vector<std::string>{"10", "40"}));

    const auto empty = RebuildScheduleList({}, pipe_layout::schedule);
    EXPECT_EQ(empty.schedules, (std::vector<std::string>{""}));
    EXPECT_EQ(empty.selected_line, -1);
    EXPECT_EQ(SortPipeListBySchedule({}, pipe_layout::schedule).selected, -1);
    EXPECT_TRUE(SortPipeListBySize({}, pipe_layout::size).lines.empty());
}

TEST(PipeList, ANumberLongerThanItsColumnStaysReadable)
{
    // The US size takes 15 places in a column of 11; the inside diameter, rounded to 15
    // significant digits with an exponent, takes 20 in one of 15. The fields behind them have left
    // their usual offsets and must still be found.
    const auto sorted =
        SortPipeListBySchedule({loose("40", "123456789012345", "50", "123456789012345678", "0.2")}, pipe_layout::schedule);
    const auto f = ReadPipeLine(sorted.lines[0], pipe_layout::schedule);
    EXPECT_EQ(f.us_size, "123456789012345");
    EXPECT_EQ(f.metric_size, "50");
    EXPECT_EQ(f.inside_dia, "1.23456789012346E+17");
    EXPECT_EQ(f.wall, "0.2");
    const auto size_order = SortPipeListBySize(sorted.lines, pipe_layout::schedule);
    EXPECT_EQ(ReadPipeLine(size_order.lines[0], pipe_layout::size).metric_size, "50");
}

TEST(PipeList, LongListsWithManySchedulesSortCompletely)
{
    // 1,500 lines in 400 schedules: beyond any fixed work table.
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, int>> expected;
    for (int i = 0; i < 1500; ++i) {
        // 37 and 400 have no common factor, so the remainders run through all 400 values before
        // they repeat, and four digits for each keep text order equal to number order. The sizes
        // likewise cover 1 to 97, since 97 is prime.
        const std::string schedule = "S" + std::to_string(1000 + (i * 37) % 400);
        const int size = (i * 13) % 97 + 1;
        lines.push_back(loose(schedule, std::to_string(size)));
        expected.emplace_back(schedule, size);
    }
    const auto sorted = SortPipeListBySchedule(lines, pipe_layout::schedule);
    ASSERT_EQ(sorted.lines.size(), 1500u);
    std::vector<std::pair<std::string, int>> got;
    std::string previous_schedule;
    int previous_size = 0;
    for (const auto& line : sorted.lines) {
        const auto f = ReadPipeLine(line, pipe_layout::schedule);
        std::string schedule = f.schedule.substr(0, f.schedule.find(' '));
        const int size = std::atoi(f.us_size.c_str());
        ASSERT_GE(schedule, previous_schedule);
        if (schedule == previous_schedule) {
            ASSERT_GE(size, previous_size) << schedule;
        }
        previous_schedule = schedule;
        previous_size = size;
        got.emplace_back(schedule, size);
    }
    // The loop above checked the order; comparing both lists after sorting shows that the same
    // pairs of schedule and size came back, none lost or doubled.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(RebuildScheduleList(sorted.lines, pipe_layout::schedule).schedules.size(), 400u);
    const auto by_size = SortPipeListBySize(sorted.lines, pipe_layout::schedule);
    EXPECT_EQ(by_size.size_groups, 97);
}

} // namespace pipe_list_test

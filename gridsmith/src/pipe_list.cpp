/*
 * Turns pipe sizes into padded text lines and back, and puts lists of such lines in order.
 * FormatPipeLine and ReadPipeLine are a pair: the layout that wrote a line must be given again to
 * read it. The two sorts read the lines into numeric rows, order them by a main key, order each
 * run of equal keys by the other key, and write them back in the layout that goes with the new
 * order.
 */
#include <gridsmith/pipe_list.h>

#include <gridsmith/text.h>

#include "shell_sort.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace gridsmith {

namespace {

constexpr std::size_t schedule_width = 14, us_width = 11, metric_width = 12, inside_width = 15, wall_width = 11;

void put(std::string& out, const std::string& text, std::size_t width)
{
    out += text;
    if (text.size() < width) out.append(width - text.size(), ' ');
}

// Ends with at least one blank even when the text fills the column, so two numbers cannot run
// together: "4.5" in a width of 11 gets 8 blanks, a text of 11 characters gets 1.
void put_number(std::string& out, const std::string& text, std::size_t width)
{
    out += text;
    out.append(text.size() < width ? width - text.size() : 1, ' ');
}

// Sizes are held as numbers so that 10 sorts after 4; compared as text, "10" would come first.
struct pipe_row {
    std::string schedule;
    double us = 0, metric = 0, inside = 0, wall = 0;
};

pipe_row read_row(const std::string& line, pipe_layout layout)
{
    const pipe_line_fields f = ReadPipeLine(line, layout);
    pipe_row row;
    row.schedule = f.schedule;
    row.us = LeadingNumber(CommaToPoint(f.us_size));
    row.metric = LeadingNumber(CommaToPoint(f.metric_size));
    row.inside = LeadingNumber(CommaToPoint(f.inside_dia));
    row.wall = LeadingNumber(CommaToPoint(f.wall));
    return row;
}

std::string write_row(const pipe_row& row, pipe_layout layout)
{
    return FormatPipeLine({row.schedule, NumberText(row.us), NumberText(row.metric), NumberText(row.inside),
                           NumberText(row.wall)},
                          layout);
}

// Letter case is ignored for the order, but rows whose texts differ only in case must not
// interleave: the exact text breaks the tie.
bool schedule_greater(const std::string& a, const std::string& b)
{
    const int r = CompareNoCase(a, b);
    if (r != 0) return r > 0;
    return a > b;
}

std::vector<pipe_row> read_rows(const std::vector<std::string>& lines, pipe_layout current)
{
    std::vector<pipe_row> rows;
    rows.reserve(lines.size());
    for (const auto& line : lines) rows.push_back(read_row(line, current));
    return rows;
}

}  // namespace

std::string FormatPipeLine(const pipe_line_fields& f, pipe_layout layout)
{
    std::string out;
    if (layout == pipe_layout::schedule) {
        // put adds no blank after a schedule of 14 or more characters, so the TAB that follows is
        // what ends this column.
        put(out, f.schedule, schedule_width);
        out += "\t   ";
        put_number(out, f.us_size, us_width);
        put_number(out, f.metric_size, metric_width);
    } else {
        put_number(out, f.us_size, us_width);
        put_number(out, f.metric_size, metric_width);
        put(out, f.schedule, schedule_width);
        out += "\t   ";
    }
    put_number(out, f.inside_dia, inside_width);
    put_number(out, f.wall, wall_width);
    return out;
}

pipe_line_fields ReadPipeLine(const std::string& line, pipe_layout layout)
{
    pipe_line_fields f;
    // Each call moves position past the field it returned, so the calls must follow the column
    // order of the layout. Positions count from 1.
    std::size_t position = 1, start = 0;
    if (layout == pipe_layout::schedule) {
        f.schedule = NextWord(line, position, start);
        f.us_size = NextField(line, position, start);
        f.metric_size = NextField(line, position, start);
    } else {
        f.us_size = NextField(line, position, start);
        f.metric_size = NextField(line, position, start);
        f.schedule = NextWord(line, position, start);
    }
    f.inside_dia = NextField(line, position, start);
    f.wall = NextField(line, position, start);
    return f;
}

sorted_pipe_list SortPipeListBySchedule(const std::vector<std::string>& lines, pipe_layout current)
{
    std::vector<pipe_row> rows = read_rows(lines, current);
    ShellSort(rows, 0, rows.size(),
               [](const pipe_row& a, const pipe_row& b) { return schedule_greater(a.schedule, b.schedule); });
    // The rows from first up to, but not including, end share one schedule. Each run is sorted by
    // itself because the first sort did not look at the sizes. With schedules 40, 40, 80 the runs
    // are rows 0 to 1 and then row 2 alone.
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t end = first + 1;
        while (end < rows.size() && rows[end].schedule == rows[first].schedule) ++end;
        ShellSort(rows, first, end - first, [](const pipe_row& a, const pipe_row& b) { return a.us > b.us; });
        first = end;
    }
    sorted_pipe_list out;
    for (const auto& row : rows) out.lines.push_back(write_row(row, pipe_layout::schedule));
    out.selected = out.lines.empty() ? -1 : 0;
    return out;
}

sorted_pipe_list SortPipeListBySize(const std::vector<std::string>& lines, pipe_layout current)
{
    std::vector<pipe_row> rows = read_rows(lines, current);
    ShellSort(rows, 0, rows.size(), [](const pipe_row& a, const pipe_row& b) { return a.us > b.us; });
    sorted_pipe_list out;
    out.size_groups = 0;
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t end = first + 1;
        while (end < rows.size() && rows[end].us == rows[first].us) ++end;
        ShellSort(rows, first, end - first,
                   [](const pipe_row& a, const pipe_row& b) { return schedule_greater(a.schedule, b.schedule); });
        // One for each distinct US size: sizes 2, 2, 4 give 2.
        ++out.size_groups;
        first = end;
    }
    // An empty list has no run to count but still reports one group.
    if (rows.size() < 2) out.size_groups = 1;
    for (const auto& row : rows) out.lines.push_back(write_row(row, pipe_layout::size));
    out.selected = out.lines.empty() ? -1 : 0;
    return out;
}

schedule_choices RebuildScheduleList(const std::vector<std::string>& lines, pipe_layout layout)
{
    std::vector<std::string> schedules;
    schedules.reserve(lines.size());
    // The schedule column is padded when written, so blanks are trimmed before texts are compared.
    for (const auto& line : lines) schedules.push_back(Trim(ReadPipeLine(line, layout).schedule));
    ShellSort(schedules, 0, schedules.size(), schedule_greater);
    schedule_choices out;
    // Equal texts are neighbours after the sort, so comparing with the last one kept drops the
    // duplicates. "std" and "STD" both stay.
    for (const auto& s : schedules)
        if (out.schedules.empty() || s != out.schedules.back()) out.schedules.push_back(s);
    // An empty list still yields one entry, a blank one.
    if (out.schedules.empty()) out.schedules.push_back("");
    out.selected_line = static_cast<int>(lines.size()) - 1;
    return out;
}

}  // namespace gridsmith

#pragma once
// The pipe editor's size list: lines of five fixed-width fields in one of two layouts, the
// sorts that rebuild it in either layout and the schedule choices taken from it.

#include <string>
#include <vector>

namespace gridsmith {

enum class pipe_layout { schedule, size };

// One size as the list shows it; numbers are kept as their texts.
struct pipe_line_fields {
    std::string schedule, us_size, metric_size, inside_dia, wall;
};

// A list line of the layout: each field followed by blanks up to its column width; a number
// always keeps at least one blank after it so the next field stays readable.
std::string FormatPipeLine(const pipe_line_fields& fields, pipe_layout layout);

// Takes a list line apart; the schedule keeps its filler blanks.
pipe_line_fields ReadPipeLine(const std::string& line, pipe_layout layout);

struct sorted_pipe_list {
    std::vector<std::string> lines;
    int selected = -1;    // the line to select afterwards, -1 for none
    int size_groups = 1;  // runs of equal US nominal size (size order only)
};

// Schedule order: schedules as text (letter case ignored), each schedule's sizes ascending.
// Schedules that differ only in letter case stay apart, each with its lines together.
sorted_pipe_list SortPipeListBySchedule(const std::vector<std::string>& lines, pipe_layout current);
// Size order: US nominal sizes ascending, equal sizes by schedule text.
sorted_pipe_list SortPipeListBySize(const std::vector<std::string>& lines, pipe_layout current);

struct schedule_choices {
    std::vector<std::string> schedules;  // one empty choice for an empty list
    int selected_line = -1;              // the last line stays selected
};
schedule_choices RebuildScheduleList(const std::vector<std::string>& lines, pipe_layout layout);

}  // namespace gridsmith

#pragma once
// Pipe tables: the ".ptbl" file the pipe editor writes and reads back.

#include <gridsmith/pipe_list.h>

#include <string>
#include <vector>

namespace gridsmith {

struct pipe_table_header {
    std::string standard, version;
    std::string roughness;  // in the table's units, as typed
    std::string hw_c;       // Hazen-Williams C as typed; may be empty
    bool us = true;         // inches, else millimetres
};

// The bytes of a ".ptbl" file: the ten header lines and one size line per list line, in the
// order given (the editor passes them in schedule order).
std::string PipeTableText(const pipe_table_header& header, const std::vector<std::string>& lines, pipe_layout layout);

// "#0.00000000" with the trailing zeros dropped while more than one character remains: 0.0018,
// 2. and 0. as the roughness fields are written.
std::string RoughnessText(double value);
// A number with fixed decimals and at least one digit before the point.
std::string FixedText(double value, int decimals);
// A number written in exponent notation (a letter E or D) as its plain general text; any other
// text unchanged.
std::string FormatNumberText(const std::string& text);

struct pipe_file_contents {
    pipe_table_header header;
    std::vector<std::string> lines;     // schedule-layout list lines as read and repaired
    std::vector<std::string> messages;  // what the load tells the user, in order
};

// Reads a pipe table file's bytes as the editor loads it: bad size lines are dropped with their
// message, over-long values cut with theirs, and after more than ten dropped lines the rest is
// given up.
pipe_file_contents ParsePipeTable(const std::string& bytes);

}  // namespace gridsmith

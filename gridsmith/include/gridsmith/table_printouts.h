#pragma once
// The printed pages of the pipe, valve/fitting and fluid tables, laid out from what an editor
// holds: positions in twips, page footers counted from the pages laid out.

#include <gridsmith/fluid_table.h>
#include <gridsmith/pipe_list.h>
#include <gridsmith/printing.h>
#include <gridsmith/valve_table.h>

#include <string>
#include <vector>

namespace gridsmith {

// The table header block every printout opens with.
struct printed_header {
    std::string table_name;
    std::string file_name;  // the table file's name without its folder
    std::string standard;
    std::string date;
    std::string version;
};

// The name after the last "\" of a path; empty for an empty path.
std::string PrintedFileName(const std::string& path);
// Today's date in the user's short date form.
std::string PrintedDate();

// The roughness as printed: at most eight decimals, trailing zeros dropped, so 2 prints "2.".
std::string PrintedRoughness(const std::string& roughness);

struct pipe_printout {
    printed_header header;
    std::string roughness, hw_c;
    bool us = true;
    pipe_layout order = pipe_layout::schedule;
    std::vector<std::string> lines;  // the size list's lines, in the order's layout
};
std::vector<printed_page> PipePrintout(const pipe_printout& table);

struct valve_printout {
    printed_header header;
    std::vector<valve_record> records;  // in list order
};
std::vector<printed_page> ValvePrintout(const valve_printout& table);

struct fluid_printout {
    printed_header header;  // the standard line carries the notes
    fluid_texts texts;
    bool state_chosen = true;  // false: no fluid state option is set
};
std::vector<printed_page> FluidPrintout(const fluid_printout& table, const page_metrics& page);

}  // namespace gridsmith

#pragma once
// What the fluid-table and pipe-table readers share: table paths, line reading, fields.

#include <memory>
#include <string>
#include <vector>

class CLineReader;

namespace tdr {
namespace datatables {

// Table files are named by plain file names and stay inside their folder:
// folder "\" name extension; empty (after a message) when the name is not a plain name.
std::string table_path(const std::string& folder, const std::string& name, const char* extension);

// Fields of a line separated by TAB or CR; several separators in a row count as one.
std::vector<std::string> split_fields(const std::string& line);

// The next line of an open reader; false at the end of the file.
bool read_line(CLineReader& reader, std::string& line);

// Lines of a text file ended by CR (an LF after the CR is dropped); the last line is read
// whether or not a line end follows it.
class table_lines {
public:
    table_lines();
    ~table_lines();
    table_lines(const table_lines&) = delete;
    table_lines& operator=(const table_lines&) = delete;

    bool open(const std::string& path);
    bool is_open() const;
    // False at the end of the file.
    bool next(std::string& line);
    void close();
    CLineReader& reader();

private:
    struct state;
    std::unique_ptr<state> state_;
};

} // namespace datatables
} // namespace tdr

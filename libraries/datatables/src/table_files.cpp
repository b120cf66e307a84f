/*
 * Builds table paths, splits lines into fields and hands out a file's lines. table_lines hides its
 * reader in a private state object, so the header needs only a forward declaration of it. open
 * must succeed before next returns anything.
 */
#include "table_files.h"

#include "tdr/utility/file_names.h"
#include "tdr/utility/line_reader.h"
#include "tdr/utility/logging.h"

namespace tdr {
namespace datatables {

std::string table_path(const std::string& folder, const std::string& name, const char* extension)
{
    const boost::optional<std::string> path = tdr::utility::file_in_folder(folder, name);
    if (!path) {
        tdr::utility::log_error("Not a plain table name: " + name, __FILE__, __LINE__);
        return std::string();
    }
    return *path + extension;
}

std::vector<std::string> split_fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t end = line.find_first_of("\t\r", start);
        const std::size_t stop = end == std::string::npos ? line.size() : end;
        // An empty stretch between separators is dropped, so "A", TAB, TAB, "B" gives two fields
        // and later columns move up.
        if (stop > start) fields.push_back(line.substr(start, stop - start));
        start = stop + 1;
    }
    return fields;
}

bool read_line(CLineReader& reader, std::string& line)
{
    if (!reader.HasMore()) return false;
    line = reader.ReadLine();
    return true;
}

struct table_lines::state {
    CLineReader lines;
    bool open = false;
};

table_lines::table_lines() : state_(new state) {}

// Defined here because state is an incomplete type in the header.
table_lines::~table_lines() { close(); }

bool table_lines::open(const std::string& path)
{
    // Lets one object be reused for another file.
    close();
    state_->lines.Open(path.c_str());
    state_->open = state_->lines.IsOpen();
    return state_->open;
}

bool table_lines::is_open() const { return state_->open; }

bool table_lines::next(std::string& line)
{
    return state_->open && read_line(state_->lines, line);
}

CLineReader& table_lines::reader() { return state_->lines; }

void table_lines::close()
{
    // Makes repeated calls harmless, as when the destructor follows an explicit close.
    if (!state_->open) return;
    state_->lines.Close();
    state_->open = false;
}

} // namespace datatables
} // namespace tdr

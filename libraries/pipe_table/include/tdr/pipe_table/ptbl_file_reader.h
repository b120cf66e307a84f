#pragma once

// First stages of reading a pipe-table (".ptbl") file: its lines, then their TAB-separated fields.

#include <string>
#include <vector>

#include <boost/filesystem/path.hpp>

namespace tdr {
namespace pipe_table {

using field_list = std::vector<std::wstring>;

// The lines of a file, each byte widened to the character of the same code. A CR before
// each LF is dropped; the text after the last LF is the last line (empty when the file
// ends with a line end). Errors are logged and thrown as std::runtime_error:
// "Cannot find file: " and "Cannot open file: " followed by the path.
std::vector<std::wstring> read_ptbl_file(const boost::filesystem::path& path);

// Every line cut at each TAB; adjacent TABs give empty fields, so each line has at least one.
std::vector<field_list> split_fields(const std::vector<std::wstring>& lines);

// Each character cut to 8 bits, as messages show texts of a file.
std::string narrow(const std::wstring& text);
// Each byte widened to the character of the same code.
std::wstring widen(const std::string& text);

}  // namespace pipe_table
}  // namespace tdr

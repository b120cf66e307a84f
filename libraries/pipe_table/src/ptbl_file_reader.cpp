/*
 * Turns a pipe table file into rows of tab-separated fields in two steps: read_ptbl_file loads the
 * bytes and cuts them into lines, then split_fields cuts each line at its tabs. Text is widened
 * byte by byte, so each byte becomes the character of the same value and narrow can turn it back.
 * A file that is missing, cannot be opened or fails while being read ends in a std::runtime_error.
 */
#include "tdr/pipe_table/ptbl_file_reader.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <boost/filesystem/operations.hpp>

#ifdef _WIN32
#include <share.h>
#endif

#include "tdr/utility/logging.h"

namespace tdr {
namespace pipe_table {

namespace {

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_handle = std::unique_ptr<std::FILE, file_closer>;

// Opened for reading while others may read and write it, as the table editor may have it open.
file_handle open_shared(const boost::filesystem::path& path)
{
#ifdef _WIN32
    return file_handle(_wfsopen(path.wstring().c_str(), L"rb", _SH_DENYNO));
#else
    return file_handle(std::fopen(path.string().c_str(), "rb"));
#endif
}

}  // namespace

// Keeps the low byte of each character. This reverses widen exactly, but a character above 0xFF is
// changed: U+0141 comes out as 0x41, "A".
std::string narrow(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (const wchar_t c : text) out.push_back(static_cast<char>(c));
    return out;
}

std::wstring widen(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    // Without the step through unsigned char, a byte such as 0xB0 would be sign-extended where
    // char is signed and would not become U+00B0.
    for (const char c : text) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return out;
}

std::vector<std::wstring> read_ptbl_file(const boost::filesystem::path& path)
{
    if (boost::filesystem::status(path).type() == boost::filesystem::file_not_found)
        utility::throw_logged<std::runtime_error>("Cannot find file: " + path.string(), __FILE__, __LINE__);

    const file_handle file = open_shared(path);
    if (!file) utility::throw_logged<std::runtime_error>("Cannot open file: " + path.string(), __FILE__, __LINE__);

    std::string bytes;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) bytes.append(buffer, got);
    // A directory opens on some systems and then fails to read; a half-read table is no table.
    if (std::ferror(file.get()))
        utility::throw_logged<std::runtime_error>("Cannot open file: " + path.string(), __FILE__, __LINE__);

    std::vector<std::wstring> lines;
    std::size_t start = 0;
    // What follows the last '\n' counts as a line even when empty, so "U\r\n" gives "U" and "",
    // and an empty file gives one empty line. A '\r' is dropped only right before a '\n'.
    for (;;) {
        const std::size_t end = bytes.find('\n', start);
        std::size_t stop = end == std::string::npos ? bytes.size() : end;
        if (end != std::string::npos && stop > start && bytes[stop - 1] == '\r') --stop;
        lines.push_back(widen(bytes.substr(start, stop - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::vector<field_list> split_fields(const std::vector<std::wstring>& lines)
{
    std::vector<field_list> result;
    result.reserve(lines.size());
    for (const auto& line : lines) {
        field_list fields;
        std::size_t start = 0;
        // A line with n tabs gives n + 1 fields, so a row has at least one field, even for an
        // empty line.
        for (;;) {
            const std::size_t tab = line.find(L'\t', start);
            fields.push_back(line.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start));
            if (tab == std::wstring::npos) break;
            start = tab + 1;
        }
        result.push_back(std::move(fields));
    }
    return result;
}

}  // namespace pipe_table
}  // namespace tdr

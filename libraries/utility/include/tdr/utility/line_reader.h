#pragma once
// Buffered reader of the system's text files, line by line. A line ends at CR; one LF right
// after it is dropped, a bare LF stays inside the line; lines longer than a block are joined
// across blocks; the last line needs no line end (a file that ends in CR LF gives one last,
// empty line). At the end of the file every further call gives an empty line, so callers test
// the position (HasMore), not the text.

#include <cstddef>
#include <cstdint>
#include <string>

class CLineReader {
public:
    static constexpr std::size_t block_size = 4095;

    CLineReader() = default;
    ~CLineReader() { Close(); }
    CLineReader(const CLineReader&) = delete;
    CLineReader& operator=(const CLineReader&) = delete;

    // Opens an existing file for sequential reading; a failure shows as !IsOpen().
    void Open(const char* path);
    void Close();
    bool IsOpen() const;

    // The next line, whole.
    std::string ReadLine();
    // The next line, cut to size - 1 characters if it is longer; the rest of that line is skipped.
    void ReadLine(char* out, std::size_t size);
    template <std::size_t N>
    void ReadLine(char (&out)[N])
    {
        ReadLine(out, N);
    }

    // Position in the file of the next line's start; while below the file size there is more.
    std::uint32_t Position() const { return bytes_read - bytes_in_buffer + read_position; }
    bool HasMore() const { return IsOpen() && Position() < file_size; }

    // Up to block_size bytes of the file and a CR after them that stops every search.
    char buffer[block_size + 1] = {};
    void* file = invalid_handle();
    std::uint32_t bytes_in_buffer = 0;
    std::uint32_t read_position = 0;
    std::uint32_t file_size = 0;
    std::uint32_t bytes_read = 0;

private:
    static void* invalid_handle() { return reinterpret_cast<void*>(static_cast<std::intptr_t>(-1)); }
    void FillBuffer();
};

namespace tdr {
namespace utility {
using ::CLineReader;
} // namespace utility
} // namespace tdr

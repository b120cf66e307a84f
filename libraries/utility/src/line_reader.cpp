#include "tdr/utility/line_reader.h"

#include "text_format.h"

#include <windows.h>

#include <cstring>

void CLineReader::Open(const char* path)
{
    Close();
    bytes_in_buffer = 0;
    bytes_read = 0;
    read_position = 0;
    file_size = 0;
    if (path == nullptr) return;
    file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                       nullptr);
    if (file != INVALID_HANDLE_VALUE) file_size = GetFileSize(file, nullptr);
}

void CLineReader::Close()
{
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
}

bool CLineReader::IsOpen() const { return file != INVALID_HANDLE_VALUE; }

void CLineReader::FillBuffer()
{
    DWORD count = 0;
    if (file == INVALID_HANDLE_VALUE || !ReadFile(file, buffer, block_size, &count, nullptr)) count = 0;
    bytes_in_buffer = count;
    bytes_read += count;
    buffer[count] = '\r';
    read_position = 0;
}

std::string CLineReader::ReadLine()
{
    std::string line;
    // Only an LF that starts the line follows a CR; one met after a block boundary is text.
    for (bool line_start = true;; line_start = false) {
        if (read_position >= bytes_in_buffer) FillBuffer();
        if (line_start && buffer[read_position] == '\n') ++read_position;
        const char* start = buffer + read_position;
        // The CR after the data guarantees a hit.
        const char* end = static_cast<const char*>(std::memchr(start, '\r', bytes_in_buffer + 1 - read_position));
        line.append(start, end);
        read_position = static_cast<std::uint32_t>(end - buffer) + 1;
        // Past the stop character of a full block: the line goes on in the next block.
        if (read_position <= block_size) return line;
    }
}

void CLineReader::ReadLine(char* out, std::size_t size) { tdr::utility::copy_bounded(out, size, ReadLine()); }

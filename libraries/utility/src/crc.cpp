/*
 * Calculates reflected 32-bit CRCs with a lookup table and checks a list of files against the
 * checksums it records. The constructor fills the table, and update is the loop that both the file
 * and the text checksum run on. VerifyCrcList reads tab-separated name and number lines, compares
 * each file in the list's folder, and finally checks the collected lines against the list's own
 * checksum.
 */
#include "tdr/utility/crc.h"

#include "tdr/utility/line_reader.h"
#include "tdr/utility/win32_handles.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

CCrc::CCrc()
{
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t value = i;
        // Each entry is the index byte shifted through eight steps: 128 shifts down to 1 in seven,
        // and the eighth leaves the polynomial itself.
        for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ reflected_polynomial : value >> 1;
        table_[i] = value;
    }
}

// Takes and returns the raw register, without the starting value or the final inversion, so that a
// file can be fed block by block.
std::uint32_t CCrc::update(std::uint32_t crc, const unsigned char* bytes, std::size_t count) const
{
    for (std::size_t i = 0; i < count; ++i) crc = (crc >> 8) ^ table_[(crc ^ bytes[i]) & 0xFF];
    return crc;
}

unsigned long CCrc::FileCrc(const char* path, std::uint32_t& result) const
{
    result = 0;
    const tdr::utility::kernel_handle file = tdr::utility::own_file(
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return GetLastError();
    std::uint32_t crc = 0xFFFFFFFFu;
    unsigned char block[4096];
    for (;;) {
        DWORD count = 0;
        // The checksum of part of a file is no checksum of the file.
        if (!ReadFile(file.get(), block, sizeof block, &count, nullptr)) return GetLastError();
        if (count == 0) break;
        crc = update(crc, block, count);
    }
    result = ~crc;
    return 0;
}

int CCrc::TextCrc(const char* text, std::uint32_t& result) const
{
    result = ~update(0xFFFFFFFFu, reinterpret_cast<const unsigned char*>(text), text != nullptr ? std::strlen(text) : 0);
    return 0;
}

bool VerifyCrcList(const char* list_path)
{
    if (list_path == nullptr) return false;
    // Not shared: a list that another program holds open fails.
    {
        // Closed again before the reader opens the list, since a handle without sharing would shut
        // the reader out too.
        const HANDLE exclusive =
            CreateFileA(list_path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (exclusive == INVALID_HANDLE_VALUE) return false;
        CloseHandle(exclusive);
    }
    CLineReader reader;
    reader.Open(list_path);
    if (!reader.IsOpen()) return false;

    const std::string path(list_path);
    // Keeps the backslash; without one, npos + 1 wraps to 0 and the folder is empty.
    const std::string folder = path.substr(0, path.find_last_of('\\') + 1);
    const CCrc crc;
    std::string list_text;
    std::string line;
    unsigned int expected = 0;
    bool files_match = true;
    while (reader.HasMore()) {
        line = reader.ReadLine();
        const std::size_t tab = line.find('\t');
        // A line without a tab stays out of the summed text but remains in line, where the check
        // after the loop finds it.
        if (tab == std::string::npos) continue;
        list_text += line + "\r\n";
        if (std::sscanf(line.c_str() + tab + 1, "%u", &expected) != 1) expected = 0;
        std::uint32_t actual = 0;
        crc.FileCrc((folder + line.substr(0, tab)).c_str(), actual);
        if (actual != expected) files_match = false;
    }
    // The last line read holds the list's own checksum.
    unsigned int list_checksum = expected;
    if (std::sscanf(line.c_str(), "%u", &list_checksum) != 1) list_checksum = expected;
    std::uint32_t actual_list = 0;
    crc.TextCrc(list_text.c_str(), actual_list);
    return files_match && list_checksum == actual_list;
}

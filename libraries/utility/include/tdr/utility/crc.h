#pragma once
// Checksums of the language's data files and the check of a folder against its list "crc.tbl".
//
// The list: one line per file, "<name relative to the list's folder><tab><checksum>" and CR LF,
// then a last line without line end holding the checksum of all file lines (each with its
// CR LF). Lines without a tab are neither checked nor counted.

#include <array>
#include <cstdint>

class CCrc {
public:
    // Reflected CRC-32 with the system's own generator polynomial, initial value all ones and
    // a final complement.
    static constexpr std::uint32_t reflected_polynomial = 0x82F63B78u;

    CCrc();
    virtual ~CCrc() = default;

    // 0, or the Win32 error code when the file cannot be opened (the result is then 0).
    unsigned long FileCrc(const char* path, std::uint32_t& result) const;
    // The checksum of the text's bytes, its terminator excluded; returns 0.
    int TextCrc(const char* text, std::uint32_t& result) const;

private:
    std::uint32_t update(std::uint32_t crc, const unsigned char* bytes, std::size_t count) const;
    std::array<std::uint32_t, 256> table_;
};

// True when the list and every file it names check out.
bool VerifyCrcList(const char* list_path);

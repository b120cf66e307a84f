#pragma once
// printf-style formatting into std::string, for texts whose format the code itself chooses.

#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <string>

namespace tdr {
namespace utility {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string printf_text(const char* format, ...);

// Copies text into a caller's buffer of `size` characters, cut to size - 1; nothing when size is 0.
inline void copy_bounded(char* buffer, std::size_t size, const std::string& text)
{
    if (buffer == nullptr || size == 0) return;
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

} // namespace utility
} // namespace tdr

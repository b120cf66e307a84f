/*
 * Formats in two passes: first into a small stack buffer and, if the text is too long, again into
 * a heap buffer of the size the first pass reported.
 */
#include "text_format.h"

#include <cstdio>
#include <vector>

namespace tdr {
namespace utility {

std::string printf_text(const char* format, ...)
{
    char small[64];
    va_list args;
    va_start(args, format);
    // The first pass uses up args, so the second needs its own copy.
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string text;
    // The count excludes the terminator: 63 characters fit, while 64 need the big buffer of 65. A
    // negative count, a formatting error, gives an empty string.
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(n));
    } else if (n > 0) {
        std::vector<char> big(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(big.data(), big.size(), format, again);
        text.assign(big.data(), static_cast<std::size_t>(n));
    }
    va_end(again);
    return text;
}

} // namespace utility
} // namespace tdr

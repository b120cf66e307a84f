#pragma once
// The test of a plain file name, header-only so that Gridsmith, which links none of the
// libraries, refuses exactly what Vortano refuses.

#include <string>
#include <type_traits>

namespace tdr {
namespace utility {

// One path component that names a file inside its folder: not empty, not "." or "..", no path
// separator, drive colon, wildcard or control character, no trailing dot or blank (the file
// system drops them, so the name would mean another file), and not a device (CON, PRN, AUX, NUL,
// CONIN$, CONOUT$, COM0 to COM9, LPT0 to LPT9, with or without an extension).
template <class Char>
bool is_plain_name(const std::basic_string<Char>& name)
{
    using unsigned_char = typename std::make_unsigned<Char>::type;
    if (name.empty() || name.back() == '.' || name.back() == ' ') return false;
    for (const Char c : name)
        if (static_cast<unsigned_char>(c) < 32 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' ||
            c == '"' || c == '<' || c == '>' || c == '|')
            return false;
    std::string stem;
    for (const Char c : name) {
        if (c == '.') break;
        const auto u = static_cast<unsigned_char>(c);
        stem += u >= 'a' && u <= 'z' ? static_cast<char>(u - 'a' + 'A') : u < 128 ? static_cast<char>(u) : '~';
    }
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (stem == device) return false;
    const bool numbered_port = stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
                               stem[3] >= '0' && stem[3] <= '9';
    return !numbered_port;
}

} // namespace utility
} // namespace tdr

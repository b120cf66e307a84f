#include "tdr/utility/ini_file.h"

#include <windows.h>

namespace tdr {
namespace utility {
namespace ini {

namespace {

// Calls read(buffer, size) with larger buffers until the answer is not cut; `slack` is how
// many characters short of the size a cut answer is.
template <class Read>
std::string read_grown(Read&& read_into, DWORD slack)
{
    std::vector<char> buffer(512);
    for (;;) {
        const DWORD n = read_into(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n + slack < buffer.size() || buffer.size() >= (1u << 24)) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 4);
    }
}

std::vector<std::string> split_list(const std::string& list)
{
    std::vector<std::string> items;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find('\0', at);
        const std::size_t stop = end == std::string::npos ? list.size() : end;
        if (stop > at) items.emplace_back(list, at, stop - at);
        at = stop + 1;
    }
    return items;
}

} // namespace

std::string read(const char* section, const char* key, const char* path, const char* fallback)
{
    return read_grown(
        [&](char* b, DWORD n) { return GetPrivateProfileStringA(section, key, fallback, b, n, path); }, 1);
}

bool write(const char* section, const char* key, const char* value, const char* path)
{
    return WritePrivateProfileStringA(section, key, value, path) != FALSE;
}

bool erase(const char* section, const char* key, const char* path)
{
    return WritePrivateProfileStringA(section, key, nullptr, path) != FALSE;
}

std::vector<std::string> sections(const char* path)
{
    return split_list(read_grown([&](char* b, DWORD n) { return GetPrivateProfileSectionNamesA(b, n, path); }, 2));
}

std::vector<std::string> keys(const char* section, const char* path)
{
    return split_list(
        read_grown([&](char* b, DWORD n) { return GetPrivateProfileStringA(section, nullptr, "", b, n, path); }, 2));
}

} // namespace ini
} // namespace utility
} // namespace tdr

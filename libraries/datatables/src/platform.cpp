#include "platform.h"

#include <windows.h>

namespace tdr {
namespace datatables {

std::string read_profile_string(const std::string& section, const std::string& key, const std::string& fallback,
                                const std::string& iniPath)
{
    // The call reports a value that did not fit as size - 1 (or - 2): grow until it fits.
    std::vector<char> buffer(256);
    for (;;) {
        const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), buffer.data(),
                                                 static_cast<DWORD>(buffer.size()), iniPath.c_str());
        if (n + 2 < buffer.size() || buffer.size() >= (1u << 20)) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 4);
    }
}

bool write_profile_string(const std::string& section, const std::string& key, const std::string& value,
                          const std::string& iniPath)
{
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), iniPath.c_str()) != FALSE;
}

std::vector<std::string> find_files(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    const std::string search = folder + "\\" + pattern;
    HANDLE found = FindFirstFileA(search.c_str(), &data);
    if (found == INVALID_HANDLE_VALUE) return names;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(data.cFileName);
    } while (FindNextFileA(found, &data));
    FindClose(found);
    return names;
}

} // namespace datatables
} // namespace tdr

/*
 * Wraps ini-file access and file search behind std::string, so callers need no Windows header. The
 * functions share no state.
 */
#include "platform.h"

#include "tdr/utility/ini_file.h"
#include "tdr/utility/win32_handles.h"

#include <windows.h>

namespace tdr {
namespace datatables {

std::string read_profile_string(const std::string& section, const std::string& key, const std::string& fallback,
                                const std::string& iniPath)
{
    // The path comes before the fallback here, unlike in this function's own parameters; swapping
    // them would still compile.
    return utility::ini::read(section.c_str(), key.c_str(), iniPath.c_str(), fallback.c_str());
}

bool write_profile_string(const std::string& section, const std::string& key, const std::string& value,
                          const std::string& iniPath)
{
    return utility::ini::write(section.c_str(), key.c_str(), value.c_str(), iniPath.c_str());
}

std::vector<std::string> find_files(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    const std::string search = folder + "\\" + pattern;
    const utility::find_handle found = utility::find_first_file(search.c_str(), data);
    // No match and a failed search both return an empty list.
    if (!found) return names;
    do {
        // The pattern can match folders as well, so those are dropped.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(data.cFileName);
    } while (FindNextFileA(found.get(), &data));
    return names;
}

} // namespace datatables
} // namespace tdr

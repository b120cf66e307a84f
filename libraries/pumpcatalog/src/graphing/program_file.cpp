#include "program_file.h"

#include <windows.h>

#include <vector>

namespace tdr {
namespace pump_catalog {
namespace graphing {

std::string program_file_title()
{
    std::vector<char> path(MAX_PATH + 1);
    DWORD n = 0;
    // A path that fills the buffer may have been cut: try again with a larger one.
    while ((n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()))) >= path.size())
        path.resize(path.size() * 2);
    std::string name(path.data(), n);
    const auto slash = name.find_last_of("\\/:");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

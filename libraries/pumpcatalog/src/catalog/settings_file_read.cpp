#include "catalog/settings_file_read.h"

#include <tdr/utility/files.h>

#include <windows.h>

namespace tdr {
namespace pump_catalog {
namespace catalog {
namespace detail {

namespace {

// Catalog paths are texts of the ANSI code page.
std::wstring widened(const std::string& path)
{
    if (path.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), &wide[0], n);
    return wide;
}

} // namespace

file_read read_settings_file(const std::string& path, std::string& bytes, std::size_t max_size)
{
    const std::wstring wide = widened(path);
    if (wide.empty() || !FileExists(wide)) return file_read::missing;
    int status = -1;
    const std::int32_t size = QueryFileSize(wide, status);
    if (status != 0 || size < 0) return file_read::cannot_open;
    if (static_cast<std::size_t>(size) > max_size) return file_read::too_large;
    std::string content;
    // ReadWholeFile refuses empty files; an empty settings file is a valid one.
    if (size > 0 && !ReadWholeFile(wide, content, static_cast<std::uint32_t>(max_size) + 1))
        return file_read::cannot_open;
    bytes.swap(content);
    return file_read::done;
}

} // namespace detail
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

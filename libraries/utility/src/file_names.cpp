#include "tdr/utility/file_names.h"

#include "tdr/utility/plain_file_name.h"

namespace tdr {
namespace utility {

bool is_plain_file_name(const std::string& name) { return is_plain_name(name); }

bool is_plain_file_name(const std::wstring& name) { return is_plain_name(name); }

boost::optional<std::string> file_in_folder(const std::string& folder, const std::string& name)
{
    if (!is_plain_file_name(name)) return boost::none;
    return folder + "\\" + name;
}

namespace {

std::size_t last_separator(const std::string& path) { return path.find_last_of("\\/"); }

} // namespace

std::string folder_of(const std::string& path)
{
    const std::size_t separator = last_separator(path);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string folder_without_separator(const std::string& path)
{
    const std::size_t separator = last_separator(path);
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string file_name_of(const std::string& path)
{
    const std::size_t separator = last_separator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string without_extension(const std::string& path)
{
    const std::size_t separator = last_separator(path);
    const std::size_t dot = path.find_last_of('.');
    const bool in_name = dot != std::string::npos && (separator == std::string::npos || dot > separator);
    return in_name ? path.substr(0, dot) : path;
}

std::string name_without_extension(const std::string& path) { return without_extension(file_name_of(path)); }

} // namespace utility
} // namespace tdr

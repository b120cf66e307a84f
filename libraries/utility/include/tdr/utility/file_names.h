#pragma once
// Files that catalogs, settings and selection files name are taken only as plain names, so
// that such a name can never reach outside the folder it belongs to.

#include <boost/optional.hpp>

#include <string>

namespace tdr {
namespace utility {

// One path component naming a file inside its folder (is_plain_name).
bool is_plain_file_name(const std::string& name);
bool is_plain_file_name(const std::wstring& name);

// folder "\" name; empty when name is not a plain file name.
boost::optional<std::string> file_in_folder(const std::string& folder, const std::string& name);

} // namespace utility
} // namespace tdr

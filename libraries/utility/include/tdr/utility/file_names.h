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

// A path taken apart at its last separator, "\" or "/", whichever comes later; a drive colon is
// not one. The folder up to and including that separator, empty when the path has none.
std::string folder_of(const std::string& path);
// The same folder without its separator: "C:" for "C:\x", empty for "\x" and for "x".
std::string folder_without_separator(const std::string& path);
// What follows that separator: the whole path when it has none.
std::string file_name_of(const std::string& path);
// The path less its file name's extension, from the file name's last "."; a "." in a folder
// name is no extension.
std::string without_extension(const std::string& path);
// The file name less its extension: "Water" for "C:\Tables\Water.FTBL".
std::string name_without_extension(const std::string& path);

} // namespace utility
} // namespace tdr

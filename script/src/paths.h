#pragma once
// Path tests and compositions of the script commands.

#include <string>

namespace script_paths {

// Begins with a drive letter and a colon, or with two backslashes.
bool IsAbsolute(const std::string& path);
// Empty, or a drive root or share root once ".." and relative parts are resolved.
bool IsEmptyOrRoot(const std::string& path);
// The part before the last backslash; empty when there is none.
std::string FolderPart(const std::string& path);
// The part after the last backslash; the whole path when there is none.
std::string LastComponent(const std::string& path);
bool Exists(const std::string& path);
bool IsFolder(const std::string& path);
bool IsFile(const std::string& path);
// One argument of a command line, quoted so that the program reads it back unchanged.
std::string QuoteArgument(const std::string& argument);

} // namespace script_paths

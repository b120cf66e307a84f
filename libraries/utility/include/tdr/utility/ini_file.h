#pragma once
// Private-profile access with texts of any length.

#include <string>
#include <vector>

namespace tdr {
namespace utility {
namespace ini {

std::string read(const char* section, const char* key, const char* path, const char* fallback = "");
// False when the file could not be written.
bool write(const char* section, const char* key, const char* value, const char* path);
// Deletes a key; false when the file could not be changed.
bool erase(const char* section, const char* key, const char* path);
std::vector<std::string> sections(const char* path);
std::vector<std::string> keys(const char* section, const char* path);

} // namespace ini
} // namespace utility
} // namespace tdr

#pragma once
// The few Win32 calls of this library, kept out of the model code.

#include <string>
#include <vector>

namespace tdr {
namespace datatables {

// Private-profile (ini) access; a missing key reads as the default.
std::string read_profile_string(const std::string& section, const std::string& key, const std::string& fallback,
                                const std::string& iniPath);
bool write_profile_string(const std::string& section, const std::string& key, const std::string& value,
                          const std::string& iniPath);

// Names of the files of a folder that match a pattern such as "*.FTBL", in the order the
// system's search returns them.
std::vector<std::string> find_files(const std::string& folder, const std::string& pattern);

} // namespace datatables
} // namespace tdr

#pragma once
// Whole-file read of a catalog settings file, the one Win32 call of the settings reader.

#include <cstddef>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace catalog {
namespace detail {

enum class file_read { done, missing, cannot_open, too_large };

// Reads all of an existing file; bytes is set only on done.
file_read read_settings_file(const std::string& path, std::string& bytes, std::size_t max_size);

} // namespace detail
} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

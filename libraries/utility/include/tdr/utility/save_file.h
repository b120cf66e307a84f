#pragma once
// Saving a whole file through a temporary file beside it, so that a failed save leaves the
// old file whole.

#include <string>

namespace tdr {
namespace utility {

// False on any failure; the temporary file is removed then.
bool save_file_atomically(const std::wstring& path, const std::string& bytes);
// A narrow (ANSI code page) path as the wide functions take it.
std::wstring widen_path(const std::string& path);

} // namespace utility
} // namespace tdr

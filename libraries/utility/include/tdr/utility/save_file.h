#pragma once
// Saving a whole file through a temporary file beside it, so that a failed save leaves the
// old file whole.

#include <string>

namespace tdr {
namespace utility {

// False on any failure; the temporary file is removed then.
bool save_file_atomically(const std::wstring& path, const std::string& bytes);
// A narrow (ANSI code page) path or text as the wide functions take it.
std::wstring widen_path(const std::string& path);

namespace detail {
// What writes the bytes into the open temporary file (a HANDLE); false when it failed, maybe
// part-way. Tests put in one that fails; null puts back the real one.
using file_writer = bool (*)(void* file, const std::string& bytes);
void set_file_writer(file_writer writer);
} // namespace detail

} // namespace utility
} // namespace tdr

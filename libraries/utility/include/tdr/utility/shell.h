#pragma once
// Opening documents and web pages that catalogs and the program name, through the shell.

#include <string>

// True for texts that begin with "http://", "https://", "ftp://" or "www." (any case).
bool IsWebAddress(const std::string& text);

// False for texts of 4 characters or fewer; true for web addresses and existing files or folders.
bool IsOpenableTarget(const std::string& text);

// Opens a web address (http and https only) or an existing document with its registered
// program. Programs, scripts and anything else are never started; returns quietly then.
void OpenDocument(const std::string& text);

namespace tdr {
namespace utility {
namespace detail {
// What OpenDocument hands to the shell for a text: a web address, an existing document's
// path, or empty when it opens nothing.
std::string shell_open_target(const std::string& text);
} // namespace detail
} // namespace utility
} // namespace tdr

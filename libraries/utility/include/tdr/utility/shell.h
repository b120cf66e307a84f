#pragma once
// Opening documents and web pages that catalogs and the program name, through the shell.

#include <string>

// True for texts that begin with "http://", "https://", "ftp://" or "www." (any case).
bool IsWebAddress(const std::string& text);

// True for an "http://" or "https://" address (scheme in any case) with a host after the scheme
// and no control characters: the only web addresses the program hands to the shell.
bool IsHttpAddress(const std::string& text);

// False for texts of 4 characters or fewer; true for web addresses and existing files or folders.
bool IsOpenableTarget(const std::string& text);

struct HWND__;

// Opens a web address (http and https only) or an existing document with its registered
// program. Programs, scripts and anything else are never started. False, and logged, when the
// text is refused or the shell cannot open it.
bool OpenDocument(const std::string& text);
// The same for a document a catalog names: when it cannot be opened the owner is told with
// message 311 and the text.
bool OpenCatalogDocument(HWND__* owner, const std::string& caption, const std::string& text);
// The program's own settings file in the editor the system has for its type. Only for the
// path the program keeps itself, never for a name read from a file: any existing ".ini" file
// is opened.
bool OpenSettingsFile(const std::string& ini_path);

namespace tdr {
namespace utility {
namespace detail {
// What OpenDocument hands to the shell for a text: a web address, an existing document's
// path, or empty when it opens nothing.
std::string shell_open_target(const std::string& text);
// The path OpenSettingsFile hands to the shell; empty when it opens nothing.
std::string settings_file_target(const std::string& ini_path);
} // namespace detail
} // namespace utility
} // namespace tdr

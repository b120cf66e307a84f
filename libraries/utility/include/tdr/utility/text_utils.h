#pragma once
// Path and text conversions and the version strings of program files.
// Every function that writes into a caller's buffer takes its size and never writes past it.

#include <cstddef>
#include <string>
#include <vector>

namespace tdr {
namespace utility {

// Puts the texts in place of the "%s" markers of a pattern, in order, as they are: patterns from
// files and language tables are never printf formats. Markers beyond the texts take the last
// text with repeat_last, else stay; with percent_escapes "%%" gives "%".
std::string substitute_markers(const std::string& pattern, const std::vector<std::string>& texts, bool repeat_last,
                               bool percent_escapes);

} // namespace utility
} // namespace tdr

// The value of a key of a file's version strings (first translation), or empty.
std::string GetVersionInfoString(const char* file, const char* key);
// The leading number of the "FileVersion" string ("3.1.0.12" gives 3.1); 0 when missing.
double GetFileVersionNumber(const char* file);
// The "BuildVersion" string.
std::string GetBuildVersion(const char* file);

// Replaces the path's extension (or adds one after a dot).
void ChangeFileExtension(char* path, std::size_t size, const char* extension);
void ChangeFileExtension(std::string& path, const char* extension);
template <std::size_t N>
void ChangeFileExtension(char (&path)[N], const char* extension)
{
    ChangeFileExtension(path, N, extension);
}

// Percent-encodes every byte that is not a letter or digit ("a b" gives "a%20b"); bytes that no
// longer fit whole are dropped.
void UrlEncode(const char* text, char* out, std::size_t size);

// For texts that a control shows: each run of '&' becomes "&&", and leading and trailing
// ones go ("a&b" gives "a&&b", "a&&b" stays).
void EscapeAmpersands(char* text, std::size_t size);
template <std::size_t N>
void EscapeAmpersands(char (&text)[N])
{
    EscapeAmpersands(text, N);
}
// Doubles every '&' ("&a" gives "&&a").
std::string EscapeAmpersands(const std::string& text);

// Splits a command into the program, as typed, and its arguments (with their leading blank):
// the longest leading part that names a program found on the search path. Programs are looked
// for in the program's folder, the system folders and the PATH, never the current folder.
// Without a match the whole command is the program. Either output may be null.
void SplitCommandLine(const char* command, char* program, std::size_t program_size, char* arguments,
                      std::size_t arguments_size);

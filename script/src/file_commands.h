#pragma once
// File searches shared by the file commands and the conditions.

#include <string>

// True when the file search finds a file or folder for the path or pattern.
bool AnyFileMatches(const std::string& path);
// Clears the read-only attribute of what the pattern names, or of a folder's whole content.
void ClearReadOnly(const std::string& path);

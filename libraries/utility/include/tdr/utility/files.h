#pragma once
// Whole-file helpers on wide (UTF-16) paths, the program's version and two known folders.
// Nothing here throws; failures come back as false, zeros or empty texts.

#include <array>
#include <cstdint>
#include <string>

// Major, minor, build and revision of the running program's file version; zeros when the
// program has no version resource.
std::array<unsigned, 4> GetExecutableVersion();

// Known folders without a trailing backslash, or empty.
std::wstring GetProgramDataFolder();
std::wstring GetPublicDocumentsFolder();

// True for existing files and folders.
bool FileExists(const std::wstring& path);

// The file's size; status is 0 when it could be determined, -1 otherwise.
std::int32_t QueryFileSize(const std::wstring& path, int& status);

// Reads the whole file when it is not empty and smaller than max_size. On any failure (open,
// size, short read) the result is false and `bytes` is left as it was.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, std::uint32_t max_size);

// Creates `folder` with its missing parents, then replaces the file at `path` with `bytes`
// through a temporary file, so a failed save leaves the old file whole. False on any failure,
// or when folder is empty.
bool WriteWholeFile(const std::wstring& folder, const std::wstring& path, const std::string& bytes);

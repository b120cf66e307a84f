#pragma once
// The date a file was last written, as the toolkit's lists show it: month/day/year, two digits
// each ("03/07/24"); empty when the file cannot be read.

#include <windows.h>

#include <cstdio>
#include <string>

namespace tdr {
namespace gui {

inline std::string last_write_date(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return {};
    FILETIME local{};
    SYSTEMTIME time{};
    FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
    FileTimeToSystemTime(&local, &time);
    char text[16] = {};
    std::snprintf(text, sizeof text, "%02u/%02u/%02u", time.wMonth, time.wDay, time.wYear % 100u);
    return text;
}

} // namespace gui
} // namespace tdr

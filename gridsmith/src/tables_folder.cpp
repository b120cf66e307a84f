/*
 * Finds the folder that holds the data tables, starting from three folders given by the caller.
 * FindTablesFolder looks for an INI file, takes the folder named on its "Tables=" line if that
 * folder exists, and otherwise falls back to the program folder or its tables subfolder. Without
 * the INI file it returns early and looks for no folder. A folder it does find ends in a
 * backslash, so a file name can be appended directly.
 */
#include <gridsmith/tables_folder.h>

#include "diagnostics.h"

#include <windows.h>

#include <fstream>

namespace gridsmith {

const char* const ini_missing_message = "Initialization file not found. Install Halvor and try again.";

namespace {

bool is_folder(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // A failed query returns a value with all bits set, so the directory bit alone would take a
    // missing path for a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool is_file(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Callers add one backslash afterwards, so "C:\data" and "C:\data\" both end up as "C:\data\".
std::string without_trailing_separators(std::string path)
{
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

std::string program_folder_fallback(const std::string& program_folder)
{
    const std::string base = without_trailing_separators(program_folder) + "\\";
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((base + "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return base;
    std::string folder = base;
    do {
        const std::string name = entry.cFileName;
        // In this loop continue goes to the condition below, so the next entry is still fetched.
        if (name == "." || name == "..") continue;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && lstrcmpiA(name.c_str(), "tables") == 0) {
            folder = base + "tables\\";
            break;
        }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return folder;
}

}  // namespace

tables_folder_result FindTablesFolder(const std::string& app_data_folder, const std::string& windows_folder,
                                      const std::string& program_folder)
{
    tables_folder_result result;
    const std::string base = app_data_folder.empty() ? windows_folder : app_data_folder;
    result.ini_path = without_trailing_separators(base) + "\\TDR\\orva.ini";
    if (!is_file(result.ini_path)) return result;
    result.ini_found = true;

    std::string value;
    bool found = false;
    {
        std::ifstream ini(result.ini_path, std::ios::binary);
        std::string line;
        while (std::getline(ini, line)) {
            // Binary mode keeps the carriage return of a Windows line end, which would otherwise
            // become part of the folder name.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // The match is case-sensitive and ignores sections; the first such line wins, even
            // with an empty value.
            if (line.compare(0, 7, "Tables=") == 0) {
                value = line.substr(7);
                found = true;
                break;
            }
        }
    }
    if (found) {
        // An empty value would make the drive root the tables folder, which Copy and Delete
        // then act on: only an existing folder is used.
        const std::string folder = without_trailing_separators(value);
        if (!folder.empty() && is_folder(folder)) {
            result.folder = folder + "\\";
            return result;
        }
        log_problem("The tables folder \"" + value + "\" of " + result.ini_path +
                    " does not exist; the program folder serves instead.");
    }
    result.folder = program_folder_fallback(program_folder);
    return result;
}

}  // namespace gridsmith

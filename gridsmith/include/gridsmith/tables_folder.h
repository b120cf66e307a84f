#pragma once
// Finding the tables folder from the user ini file that Gridsmith shares with Vortano.

#include <string>

namespace gridsmith {

struct tables_folder_result {
    bool ini_found = false;  // false: the program must tell the user and end
    std::string ini_path;
    std::string folder;      // ends in one separator
};

// The ini file is "TDR\orva.ini" below the application-data folder, or below the Windows folder
// when no application-data folder is known. Its first line starting exactly "Tables=" names
// the folder; without a usable one the program folder (or its "tables" subfolder) serves.
tables_folder_result FindTablesFolder(const std::string& app_data_folder, const std::string& windows_folder,
                                      const std::string& program_folder);

extern const char* const ini_missing_message;

}  // namespace gridsmith

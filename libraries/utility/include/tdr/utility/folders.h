#pragma once
// The user ini file, the data folders named in its section [ID], and the start-up step that
// prepares them and runs new install packages once.
//
// Folder kinds of GetDataFolder: 0 the user's application-data folder, 1 the local
// application-data folder, 2 the documents folder, 3 projects, 4 tables, 5 catalogs,
// 6 designs, 7 curves, 8 Internet cookies, 9 Internet cache, 10 tools. Kinds 3 to 7 and 10
// come from [ID] of the ini file; the others from the shell. Other kinds give an empty text.
// Texts come without a trailing backslash. The caches are shared safely between threads.

#include <cstddef>
#include <string>

struct HWND__;

// The kind the program asks for most: where the pipe, valve, fluid and motor tables are.
constexpr int TABLES_FOLDER = 4;

// Fills buffer (cut to size - 1) with the folder of the kind; reload re-reads an [ID] kind.
void GetDataFolder(int kind, char* buffer, std::size_t size, bool reload);
std::string GetDataFolder(int kind, bool reload = false);
template <std::size_t N>
void GetDataFolder(int kind, char (&buffer)[N], bool reload = false)
{
    GetDataFolder(kind, buffer, N, reload);
}

// The user ini file: built on the first call from the application-data folder, the folder
// and the file, then the same path for the life of the process whatever later calls name.
void GetIniFilePath(const char* folder, const char* file, char* buffer, std::size_t size);
std::string GetIniFilePath(const char* folder = "TDR", const char* file = "ORVA.INI");
template <std::size_t N>
void GetIniFilePath(const char* folder, const char* file, char (&buffer)[N])
{
    GetIniFilePath(folder, file, buffer, N);
}

// The start-up step, before anything else reads the ini file: the troubleshooting dialog when
// Shift and Ctrl are held, the ini folder, the keys of "Default.cfg" beside the program, the six
// data folders, and each new "*.PKG" beside the program run once. True when the ini file exists.
bool SetupDataFolders(HWND__* owner, const char* folder, const char* file);

// Gives an empty [ID] key its default ("My Tandrel Files\<key>" in the documents folder) and
// makes sure the folder exists.
void EnsureDataFolderKey(const char* key, const char* ini_path);

// Creates a folder and every missing parent; failures are not reported.
void CreateFolderTree(const char* path);

// Runs each package script "*.PKG" of the program folder (ending in a backslash) that [PACKAGES]
// does not record yet, through RunGSS of "script.dll" of that folder. A package is recorded
// before it runs, so one that fails is not started again.
void RunInstallPackages(HWND__* owner, const char* program_folder, const char* ini_path);

// Forgets every package run, so that all run again at the next start. No path: the user ini file.
void ClearInstalledPackages(const char* ini_path = nullptr);

// The sixteen custom colours of the colour chooser, [ID] "Colors"; missing ones are white.
void ReadColors(unsigned long colours[16], const char* ini_path);
void WriteColors(const unsigned long colours[16], const char* ini_path);

// The troubleshooting dialog lives in the toolkit library, which registers it here. It gets
// the folder and file names of the ini file and returns the dialog's result; IDCANCEL ends
// the process during start-up. Without one, Shift and Ctrl at start do nothing.
using installed_files_dialog_function = int (*)(const char* folder, const char* file);
void SetInstalledFilesDialog(installed_files_dialog_function dialog);

// The folder of the running program with its trailing backslash (or the override below).
std::string GetProgramFolder();

// For tests and tools that must leave the real user profile alone: the ini file path, a shell
// folder (kinds 0, 1, 2, 8, 9) or the program folder are taken from here instead. Setting the
// ini path empties the cached [ID] folders; nullptr removes an override.
void OverrideIniFilePath(const char* path);
void OverrideShellFolder(int kind, const char* path);
void OverrideProgramFolder(const char* path);

namespace tdr {
namespace utility {
using ::ClearInstalledPackages;
using ::CreateFolderTree;
using ::EnsureDataFolderKey;
using ::GetDataFolder;
using ::GetIniFilePath;
using ::ReadColors;
using ::RunInstallPackages;
using ::SetupDataFolders;
using ::WriteColors;
} // namespace utility
} // namespace tdr

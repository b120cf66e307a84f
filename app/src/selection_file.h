#pragma once
// Selection files (".ufs"): one selection list with its criteria, units, fluid, system curves,
// operating loads, cost figures and report texts, and one block of lines per listed result.
// Reading finds each listed pump again in its catalog and computes it anew.

#include <windows.h>

#include <string>

class CPumpSelection;
namespace tdr {
namespace pump_catalog {
class CPumpCatalog;
}
} // namespace tdr

// The current selection file and the texts a list carries besides its criteria; one for the
// whole program run.
struct SelectionFileState {
    std::string file_name;    // without folder and extension; "---" for a new list
    std::string file_folder;  // with its trailing backslash
    bool no_file = true;      // Save acts as Save As
    std::string file_date;    // the date line 1 of the file holds
    std::string description;  // the list description; the report header texts are the print job's
};

SelectionFileState& selection_file();

// "<file name> - <title> ", or the title and a blank without a file name.
void SetMainWindowTitle(HWND main_window);

// Writes the current list; 0 on success, 1 on any failure, the old file then untouched. On
// success the path becomes the current selection file.
int SaveSelectionFile(HWND owner, const std::string& path);
// Reads a file into the catalog, units, fluid, criteria, cost model, report texts and list;
// 0 on success, 1 on failure (the caller reports it). A failure leaves the catalog that was
// current before.
int LoadSelectionFile(HWND owner, const std::string& path);

// Line 3: the unit set.
void ReadUnitsLine(const std::string& line, double version);
// Line 9: the hydraulic corrections of the criteria.
void ReadCorrectionsLine(const std::string& line, CPumpSelection& criteria,
                         const tdr::pump_catalog::CPumpCatalog* catalog, double version);
// Every "||" becomes CR LF; returns the text.
std::string& RestoreLineBreaks(std::string& text);
// The catalog file a selection file names, where reading looks for it: the name itself when it is
// an existing local path ("C:\..."; never a share, a device or a doubled backslash), else the file
// of that name in the Catalogs folder when it exists; empty when neither.
std::string SelectionFileCatalogPath(const std::string& name);
// Opens the catalog line 1 names as the current catalog; 0 on success, 1 on failure (said).
int OpenCatalogOfSelectionFile(HWND owner, const std::string& name, const std::string& version);

// The file's version as a selection file keeps it: read in single precision, so that 7.05
// counts as above 7.05.
double SelectionFileVersion(const std::string& field);

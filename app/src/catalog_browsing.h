#pragma once
// Choosing and opening a pump catalog: the catalog browse box, the opening of a catalog file as
// the current catalog with its checks, and the Range Charts dialog of the open catalog.

#include <tdr/gui/browse_box.h>

#include <windows.h>

#include <string>

// The browse box of catalog files: archive catalogs described by their header, legacy ones by
// their side file's note or their header.
class CBrowseCatalog : public CBrowseBox {
public:
    CBrowseCatalog(const char* folder, const char* pattern) : CBrowseBox(folder, pattern) {}
    ~CBrowseCatalog() override;

    // True when the file is a catalog this program can list; the column is its date.
    bool DescribeFile(const char* path, std::string& description, std::string& column, std::string& format) override;
    void ShowHelp() override;
    bool GetFileText(const char* path, std::string& text) override { return GetFileDate(path, text); }
    void BrowseFolder(HWND dialog) override { Browse(dialog); }

    // The catalog's update date, or the file's date when it has none.
    static bool GetFileDate(const char* path, std::string& date);
    // Picks a catalog through the common Open dialog instead of the folder picker.
    void Browse(HWND box);
};

// Either output may be null. False when the file is not listed.
bool DescribeArchiveCatalog(const char* path, std::string* description, std::string* date);
bool DescribeLegacyCatalog(const char* path, std::string* description, std::string* date);
// The file's last write in local time as "mm/dd/yy"; empty when the file cannot be read.
std::string FormatFileDate(const char* path);

// Loads the catalog and makes it the current catalog: 0 when it is, 1 when it failed (the
// reason has been shown; the catalog open before stays current).
int OpenCatalogFile(HWND owner, const std::string& path);
// Water-column head units for a catalog of air-operated pumps, length units otherwise.
void AdjustHeadUnitForCatalog();
// Clears the criteria's pump types, speeds, pump filter and motor list, empties the status band
// and refreshes the toolbars.
void ResetCatalogState();

// The dialog procedure of the Range Charts dialog over the current catalog and criteria.
INT_PTR CALLBACK RangeChartsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

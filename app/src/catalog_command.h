#pragma once
// The main window's command that opens another catalog, and the resets of the criteria that a
// change of catalog needs.

#include <windows.h>

#include <string>

class CFluid;

// The standard fluid table of the tables folder at the standard temperature of the user's unit.
void LoadStandardFluid(CFluid& fluid);
// Puts fluid, criteria, loads and head calculator back to their start values.
void ResetCriteria();
// The folder the catalog box starts in: the current catalog's, else the ini file's catalogs folder.
std::string CatalogStartFolder();
// Command 909: the catalog box, then the chosen catalog opened as the current catalog.
void OpenCatalogCommand(HWND main_window);

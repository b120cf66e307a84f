#pragma once
// The base of the printouts of one selected pump (full-page graph, data sheet, custom
// printout), and the page drawing they share: the logo box and texts fitted to a width.

#include <tdr/pumpcatalog/catalog/configured_pump.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class CGraphSpec;
class CPumpReport;
class CPumpSelection;

namespace tdr {
namespace pump_catalog {
class CPump;
class CPumpCatalog;
namespace calcs {
class performance_curve;
}
namespace rendering {
class analysis_view;
}
} // namespace pump_catalog
} // namespace tdr

class PumpPrintout {
public:
    using catalog_ptr = std::shared_ptr<tdr::pump_catalog::CPumpCatalog>;
    using pump_ptr = std::shared_ptr<tdr::pump_catalog::CPump>;
    using criteria_ptr = std::shared_ptr<CPumpSelection>;

    // The view is the graph window's, whose graph the printout draws; null for none.
    PumpPrintout(CPumpReport* job, pump_ptr pump, criteria_ptr criteria, catalog_ptr catalog,
                 const tdr::pump_catalog::rendering::analysis_view* analyzer,
                 const tdr::pump_catalog::configured_pump& configured);
    virtual ~PumpPrintout();
    PumpPrintout(const PumpPrintout&) = delete;
    PumpPrintout& operator=(const PumpPrintout&) = delete;

    // Texts: the program, the selection file (null or empty for none), the catalog file.
    virtual int print_without_owner(const CGraphSpec& spec, const char* text1, const char* text2, const char* text3);
    // The result of the last page end, for CPrintJob::ReportError.
    virtual int print(const CGraphSpec& spec, HWND owner, const char* text1, const char* text2, const char* text3) = 0;

    tdr::pump_catalog::calcs::performance_curve get_configured_curve() const;
    // The pump's catalog version, or the catalog's where the pump carries none of its own.
    std::string catalog_version() const;

protected:
    catalog_ptr catalog;
    pump_ptr pump;
    CPumpReport* job;
    const tdr::pump_catalog::rendering::analysis_view* analyzer;
    criteria_ptr criteria;
    tdr::pump_catalog::configured_pump configured;
    // Into the copy above, for as long as the printout lives.
    tdr::pump_catalog::calcs::configured_hydraulics* hydraulics;
};

// Empty for a width of 0 or less; otherwise the text, shortened with dots to the width.
std::string fit_text_to_width(HDC dc, int width, const std::string& text);
void draw_text_at(HDC dc, int x, int y, const std::string& text);

// Draws the logo box (top right in portrait, bottom right in landscape) and returns the width
// the text columns may use. An empty logo draws nothing; one of an unknown format throws.
int draw_printout_logo(HDC dc, const std::vector<unsigned char>& logo, const CPumpReport& job, const CGraphSpec& spec);

#pragma once
// The pump information sheet of the graph window: three read-only pages about the analysed pump
// (its curve data, or the air data of an air-operated pump; its catalog data, or the fluid's
// material compatibility; its notes and warnings), and the window title made from the same data.

#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/graphwindow/pump_info_ids.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

class CPumpSelection;

namespace tdr {
namespace pump_catalog {
class CPump;
namespace critics {
struct critic_factory_collection;
}
} // namespace pump_catalog
} // namespace tdr

// What the sheet shows: the window's pump clone and criteria, the single-pump view's
// configuration, and the catalog's critics for the warnings.
struct PumpInfo {
    std::shared_ptr<tdr::pump_catalog::CPump> pump;
    std::shared_ptr<CPumpSelection> criteria;
    std::shared_ptr<tdr::pump_catalog::configuration::options> options;
    tdr::pump_catalog::configured_pump configured;
    const tdr::pump_catalog::critics::critic_factory_collection* critics = nullptr;
    // Shows a help topic in the program's help system; may be empty.
    std::function<void(int topic)> show_help;
};

// Runs the sheet modally over the graph window: on page 2 for IDC_VIEW_CATALOG_PAGE, on page 3
// for IDC_VIEW_WARNINGS and IDC_VIEW_DOCUMENTS, else (design notes) on page 1. The page templates come from the program's own resources.
INT_PTR ShowPumpInfoSheet(HWND graph_window, const PumpInfo& info, int command);

// The graph window's title: type and size of an air-operated pump; otherwise type, size and
// the configured curve's speed.
std::string PumpInfoTitle(const tdr::pump_catalog::CPump& pump,
                          const tdr::pump_catalog::calcs::configured_hydraulics& hydraulics);

INT_PTR CALLBACK CurveDataPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK CatalogDataPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK MaterialPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR CALLBACK NotesPageProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);

#include "search_sheet.h"

#include "dialog_texts.h"
#include "program.h"
#include "search_sheet_ids.h"
#include "search_sheet_pages.h"
#include "system_data_ids.h"
#include "resistance_curves_page.h"
#include "system_data_pages.h"
#include "total_head_ids.h"
#include "total_head_wizard.h"

#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/dialog_helpers.h>
#include <tdr/gui/grid.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/tdrgraph/graph_edit.h>
#include <tdr/utility/dialogs.h>

#include <array>
#include <vector>

namespace {

struct PageSpec {
    int template_id;
    DLGPROC procedure;
    int title;
    bool premature;
};

// A language text in a buffer that lives as long as the sheet.
using Title = std::array<char, 100>;

INT_PTR run_sheet(HWND owner, SheetData& data, const std::vector<PageSpec>& specs, int caption_text)
{
    std::vector<PropertySheetPage> pages;
    std::vector<Title> titles(specs.size());
    pages.reserve(specs.size());
    for (std::size_t i = 0; i < specs.size(); ++i) {
        // A page whose dialog the program does not have yet is left out: the sheet never opens
        // with a page it cannot show.
        if (specs[i].procedure == nullptr) continue;
        // Without a title text the page keeps its template's caption.
        if (specs[i].title != 0) GetLanguage().LoadString(specs[i].title, titles[i].data(), titles[i].size());
        pages.emplace_back();
        InitPropertySheetPage(program().instance, &pages.back(), specs[i].template_id, specs[i].procedure,
                              reinterpret_cast<LPARAM>(&data), specs[i].premature,
                              specs[i].title != 0 ? titles[i].data() : nullptr);
    }
    if (pages.empty()) return -1;
    Title caption = {};
    GetLanguage().LoadString(caption_text, caption.data(), caption.size());

    PROPSHEETHEADERA header = {};
    header.dwSize = PROPSHEETHEADERA_V1_SIZE;
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK | PSH_HASHELP;
    // A sheet enables its parent again when it ends: never one that a modal window keeps disabled.
    header.hwndParent = tdr::utility::acting_window(owner);
    header.hInstance = program().instance;
    header.pszCaption = caption.data();
    header.nPages = static_cast<UINT>(pages.size());
    header.ppsp = pages.data();
    header.pfnCallback = PropertySheetCallback;
    return PropertySheetA(&header);
}

} // namespace

INT_PTR RunDesignPointSheet(HWND owner, SheetData& data)
{
    const bool air = program().catalog && program().catalog->has_air_pressure_pumps();
    std::vector<PageSpec> pages;
    if (air) {
        pages.push_back({IDD_DESIGN_POINT_AIR, DesignPointPageProc, 288, true});
    } else {
        pages.push_back({IDD_DESIGN_POINT, DesignPointPageProc, 288, true});
        pages.push_back({IDD_ADVANCED_CRITERIA, AdvancedCriteriaPageProc, 644, false});
    }
    return run_sheet(owner, data, pages, 290);
}

INT_PTR RunSystemDataSheet(HWND owner, SheetData& data)
{
    // The point grid of the Resistance Curves page.
    RegisterGraphEditClass();
    // An air-operated pump has no NPSH: its fluid page is the one of the total-head wizard.
    const bool air = program().catalog && program().catalog->has_air_pressure_pumps();
    std::vector<PageSpec> pages;
    if (air) {
        pages.push_back({IDD_WIZARD_FLUID, FluidNpshPageProc, 646, true});
        pages.push_back({IDD_RESISTANCE_CURVES, ResistanceCurvesPageProc, 650, false});
    } else {
        pages.push_back({IDD_FLUID_NPSH, FluidNpshPageProc, 645, true});
        pages.push_back({IDD_MOTOR, MotorPageProc, 648, false});
        pages.push_back({IDD_CORRECTIONS, CorrectionsPageProc, 647, false});
        pages.push_back({IDD_RESISTANCE_CURVES, ResistanceCurvesPageProc, 650, false});
    }
    return run_sheet(owner, data, pages, 623);
}

INT_PTR RunCostSheet(HWND owner, SheetData& data)
{
    RegisterGraphEditClass();
    tdr::gui::grid::register_class();
    const std::vector<PageSpec> pages = {{IDD_ENERGY_COST, EnergyCostDlgProc, 306, true},
                                         {IDD_LIFE_CYCLE_COST, LifeCycleCostDlgProc, 407, true},
                                         {IDD_RESISTANCE_CURVES, ResistanceCurvesPageProc, 650, false}};
    return run_sheet(owner, data, pages, 272);
}

namespace search_sheet {

int sphere_unit(const Units& units)
{
    return units.IsUS() ? tdr::datatables::unit_ids::inch : tdr::datatables::unit_ids::millimetre;
}

int show_message(HWND page, int number, UINT style, const char* argument)
{
    return ShowMessageBox(program().instance, program().title.c_str(), page, number, style, argument);
}

bool numbers_fit(HWND page, const std::vector<int>& fields)
{
    return DlgItemNumbersFit(page, fields, program().title.c_str());
}

bool confirm_change(HWND page, const SheetData& data, bool changed)
{
    if (!changed || program().selection_grid == nullptr || data.outcome == OUTCOME_SEARCH) return true;
    return show_message(page, 474, MB_ICONQUESTION | MB_OKCANCEL) == IDOK;
}

LRESULT page_message(const PageHandlers& handlers, HWND page, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_INITDIALOG:
        handlers.start(page, *reinterpret_cast<const PROPSHEETPAGEA*>(lparam));
        return TRUE;
    case WM_COMMAND:
        handlers.command(page, LOWORD(wparam), HIWORD(wparam));
        return TRUE;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lparam);
        // Leaving the page, by OK, Next or another tab, names the first of its numbers that it
        // cannot hold before any page takes its numbers or asks about them.
        if (header.code == static_cast<UINT>(PSN_KILLACTIVE) && !NumberFieldsFit(page, program().title.c_str()))
            return answer(page, TRUE);
        return handlers.notify(page, header);
    }
    case WM_NCDESTROY:
        if (handlers.finish != nullptr) handlers.finish(page);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace search_sheet

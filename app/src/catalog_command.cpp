#include "catalog_command.h"

#include "catalog_browsing.h"
#include "program.h"
#include "selection_file.h"
#include "tool_window.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/headcalculator.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/file_names.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/ini_file.h>

namespace {


bool air_operated(const ProgramState& state)
{
    return state.catalog && state.catalog->has_air_pressure_pumps();
}

} // namespace

void LoadStandardFluid(CFluid& fluid)
{
    std::string name = english_language().GetStdString(703);
    if (name.size() > 39) name.resize(39);
    const int temperature_unit = program().units->GetUserUnit(TEMPERATURE);
    fluid.LoadTable(GetDataFolder(TABLES_FOLDER), name,
                    UnitValue<TEMPERATURE>(temperature_unit, StandardTemperature(temperature_unit)));
}

void ResetCriteria()
{
    ProgramState& state = program();
    state.fluid = std::make_shared<CFluid>();
    LoadStandardFluid(*state.fluid);
    state.units->LoadAtmosphere(state.ini_path);
    if (!state.criteria) state.criteria = std::make_shared<CPumpSelection>();
    // Clearing the criteria leaves the NPSH data alone: a new list must not inherit the old suction.
    state.criteria->get_npsh_available() = tdr::pump_catalog::calcs::NpshAvailable();
    const int sizing = state.catalog ? state.catalog->get_motor_sizing_criteria() : 0;
    state.criteria->reset(state.fluid, state.units, state.life_cycle_cost.get(), sizing,
                          english_language().GetLangId());
    state.calculator = std::make_unique<tdr::pump_catalog::head_calculator>();
    state.calculator->reset(*state.units, state.fluid);
    selection_file().file_name.clear();
    if (state.main_window != nullptr) SetMainWindowTitle(state.main_window);
    selection_file().no_file = true;
    if (state.life_cycle_cost) {
        state.life_cycle_cost->clear_loads();
        state.life_cycle_cost->set_variable_speed(false);
    }
    if (state.tool_window != nullptr) SendMessageA(state.tool_window, WM_MENUSELECT, 0, 0);
}

std::string CatalogStartFolder()
{
    const ProgramState& state = program();
    if (state.catalog) {
        // An archive catalog knows where it was opened from, a legacy one keeps its file name.
        const std::string& path = state.catalog->catalog_path.empty() ? state.catalog->file_name : state.catalog->catalog_path;
        const std::string folder = tdr::utility::folder_without_separator(path);
        if (!folder.empty()) return folder;
    }
    const std::string catalogs = tdr::utility::ini::read("ID", "Catalogs", state.ini_path.c_str());
    return catalogs.empty() ? program_file("CATALOGS") : catalogs;
}

void OpenCatalogCommand(HWND main_window)
{
    ProgramState& state = program();
    const CLanguage& language = GetLanguage();
    CBrowseCatalog box(CatalogStartFolder().c_str(), "*.PMP");
    box.SetTitle(language.GetStdString(508).c_str());
    box.SetFolderCaption(language.GetStdString(275).c_str());
    box.SetOkText(language.GetStdString(507).c_str());
    box.EnableHelp();
    if (box.DoModal(main_window) != IDOK) return;

    if (state.selection_grid != nullptr &&
        ShowMessageBoxText(state.title, main_window, 474, MB_OKCANCEL | MB_ICONQUESTION, nullptr) == IDCANCEL)
        return;

    const bool was_air = air_operated(state);
    // Another catalog changes a shown or saved list; a new list nobody has touched has nothing
    // to save.
    const bool holds_work = state.selection_grid != nullptr || !selection_file().no_file;
    const std::string path = box.GetFolder() + box.GetFileName();
    if (OpenCatalogFile(main_window, path) != 0) {
        ShowMessageBoxText(state.title, main_window, 311, MB_OK, path.c_str());
        return;
    }
    if (holds_work) state.list_modified = true;
    const bool is_air = air_operated(state);
    if (was_air != is_air) {
        ResetCriteria();
    } else if (is_air && state.fluid) {
        // The criteria share the fluid object, so they see the reloaded table at once.
        LoadStandardFluid(*state.fluid);
    }
    if (state.criteria) state.criteria->clear_filters();
}

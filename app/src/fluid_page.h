#pragma once
// The fluid controls of a dialog page (the installed fluid tables, a custom fluid's name, the
// temperature and the properties) and the fluid they edit. The Fluid and NPSH page procedure
// owns one per page and hands it the page's commands.

#include <tdr/pumpcatalog/calcs/npsh_available.h>

#include <windows.h>

#include <memory>
#include <string>

class CFluid;
class Units;

class CFluidPage {
public:
    explicit CFluidPage(const Units& units);
    ~CFluidPage();
    CFluidPage(const CFluidPage&) = delete;
    CFluidPage& operator=(const CFluidPage&) = delete;

    // Lists the installed liquid tables (waiting for a list still being built at start-up) and
    // sets up the fields; with `fresh` the fluid starts as a new default one. Returns 1.
    int Init(HWND page, const std::string& tables_folder, bool fresh, double highest_level, double lowest_level);
    // True when the command was one of the fluid controls'.
    bool OnCommand(int item, int notification);
    // A table fluid at a temperature in the user's unit.
    void ShowFluidInfo(const std::string& name, double temperature);
    // A custom fluid, in the user's units; the page's fluid becomes it.
    void ShowProperties(const std::string& name, int state, double temperature, double pressure, double density,
                        double viscosity, double vapor_pressure, double specific_gravity);
    // The custom fluid fields become the page's fluid (a user liquid).
    void Apply();

    bool changed() const { return changed_; }
    void set_changed(bool changed) { changed_ = changed; }
    const CFluid& fluid() const { return *fluid_; }
    // The list item selected; -1 for none.
    int selected_table() const;

private:
    void table_selected();
    void compute_table_properties();
    void show_values();
    void clear_properties();
    void show_text(int number, const std::string& argument);
    // The table file's information line.
    void show_table_info(const std::string& name);

    bool changed_ = false;
    bool density_as_sg_ = false;
    HWND page_ = nullptr;
    std::string folder_;
    const Units* units_;
    std::unique_ptr<CFluid> fluid_;
    tdr::pump_catalog::calcs::NpshAvailable npsh_;
};

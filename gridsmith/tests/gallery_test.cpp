// Every window of Gridsmith once, at its own size, on the sample tables: a picture of each goes
// into the gallery, and every caption must fit its control.
#include <gridsmith/ids.h>
#include <gridsmith/program.h>

#include "gui_driver.h"

#include <gtest/gtest.h>

namespace gallery_test {

using namespace gridsmith_test;
namespace ids = gridsmith::ids;

namespace {

using texts = std::vector<std::string>;

// The sample tables in the tables folder, as a first start puts them there.
void copy_samples(const profile& p)
{
    for (const char* name : {"Carbon Steel.PTBL", "Standard Fittings.VTBL", "Water.FTBL"})
        CopyFileA((std::string(GRIDSMITH_SAMPLES) + "\\" + name).c_str(), p.path("tables\\" + std::string(name)).c_str(),
                  FALSE);
}

// Shoots the window and checks its captions.
void look_at(driver& d, HWND window, const std::string& name)
{
    d.gallery_shot(window, name);
    EXPECT_EQ(d.layout_faults(window), texts{}) << name;
}

void open_sample(driver& d, HWND editor, int open_button, const std::string& dialog_title, const std::string& file)
{
    d.click(editor, open_button);
    d.file_dialog(dialog_title, file);
    d.sync(editor);
}

// Closes the table, which only looking at it has not changed, then the window.
void close_editor(driver& d, HWND editor, int close_button)
{
    d.click(editor, close_button);
    for (const char* box : {"Save Table", "Grid Smith"})
        if (d.box_showing(box)) ADD_FAILURE() << d.answer(box, IDNO).text;
    d.click(editor, close_button);
    d.wait_closed(editor);
}

}  // namespace

TEST(Gallery, ShowsEveryWindowOnTheSampleTablesWithCaptionsThatFit)
{
    profile p;
    p.write_ini("[ID]\r\nTables=" + p.path("tables") + "\r\n");
    copy_samples(p);
    program_run run;
    run.run(p.environment(), [&](driver& d) {
        HWND start = d.window("Grid Smith");
        look_at(d, start, "gridsmith_start_window");

        d.click(start, ids::Desk);
        HWND desk = d.window("Table File Management");
        d.select(desk, ids::table_list, 0);
        look_at(d, desk, "gridsmith_table_file_management");
        d.click(desk, ids::copy_table_button);
        HWND name_box = d.window("Copy Table File");
        look_at(d, name_box, "gridsmith_table_name_box");
        d.click(name_box, IDCANCEL);
        d.wait_closed(name_box);
        d.click(desk, ids::install_button);
        HWND install = d.window("Install Tables");
        look_at(d, install, "gridsmith_install_tables");
        d.click(install, ids::cancel_button);
        d.wait_closed(install);
        d.click(desk, ids::close_button);
        d.wait_closed(desk);

        d.click(start, ids::Pipe);
        HWND pipe = d.window("Pipe Data");
        open_sample(d, pipe, ids::browse_button, "Open Pipe Data Table", "Carbon Steel.PTBL");
        look_at(d, pipe, "gridsmith_pipe_data");
        close_editor(d, pipe, ids::pipe_Cancel_Button);

        d.click(start, ids::Valve);
        HWND valve = d.window("Valve/Fitting Data");
        open_sample(d, valve, ids::Browse_Button, "Open Valve Data Table", "Standard Fittings.VTBL");
        look_at(d, valve, "gridsmith_valve_fitting_data");
        close_editor(d, valve, ids::Cancel_Button);

        d.click(start, ids::Fluid);
        HWND fluid = d.window("Fluid Data");
        open_sample(d, fluid, ids::fluid_browse_button, "Open Fluid Data Table", "Water.FTBL");
        const char* tabs[] = {"header", "vapor_pressure_formulas", "liquid_formulas", "vapor_formulas"};
        for (int tab = 0; tab < 3; ++tab) {
            d.click_tab(fluid, ids::SSTab1, tab);
            look_at(d, fluid, std::string("gridsmith_fluid_data_") + tabs[tab]);
        }
        d.click_tab(fluid, ids::SSTab1, 0);
        d.click(fluid, ids::cancel_ftable_button);
        EXPECT_FALSE(d.box_showing("Save Table"));
        // Water is a liquid only: its vapor formulas are out of reach, those of a new table are not.
        open_sample(d, fluid, ids::NewTable2, "Save Fluid Table", "Gallery");
        d.click_tab(fluid, ids::SSTab1, 3);
        look_at(d, fluid, std::string("gridsmith_fluid_data_") + tabs[3]);
        d.click_tab(fluid, ids::SSTab1, 0);
        close_editor(d, fluid, ids::cancel_ftable_button);

        d.click(start, ids::ExitOut);
    });
}

// Every push button of each editor shows its whole caption, greyed or not, in the font the window
// really uses: a caption wider than a fixed width in twips, or a greyed caption drawn no wider
// than it measures, loses its last letters.
TEST(Gallery, EditorButtonsShowTheirWholeCaptions)
{
    profile p;
    p.write_ini("[ID]\r\nTables=" + p.path("tables") + "\r\n");
    struct editor {
        const char* name;
        int start_button;
        const char* caption;
        int new_button;
        const char* new_title;
        int close_button;
    };
    const editor editors[] = {
        {"pipe", ids::Pipe, "Pipe Data", ids::NewFile, "Save Pipe Table", ids::pipe_Cancel_Button},
        {"valve", ids::Valve, "Valve/Fitting Data", ids::NewTable, "Save Valve Table", ids::Cancel_Button},
        {"fluid", ids::Fluid, "Fluid Data", ids::NewTable2, "Save Fluid Table", ids::cancel_ftable_button},
    };
    auto expect_whole = [](driver& d, HWND w, const std::string& where) {
        int greyed = 0;
        for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char kind[16] = "";
            GetClassNameA(c, kind, sizeof kind);
            const LONG style = GetWindowLongA(c, GWL_STYLE);
            const LONG type = style & BS_TYPEMASK;
            if (!IsWindowVisible(c) || lstrcmpiA(kind, "Button") != 0 || (style & (BS_BITMAP | BS_ICON)) ||
                (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON))
                continue;
            const int id = GetDlgCtrlID(c);
            greyed += !IsWindowEnabled(c);
            const auto ink = d.caption_ink(w, id);
            EXPECT_GT(ink.whole, 0) << where << " " << d.text(w, id);
            EXPECT_EQ(ink.shown, ink.whole) << where << " \"" << d.text(w, id) << "\""
                                            << (IsWindowEnabled(c) ? "" : " greyed");
        }
        return greyed;
    };
    program_run run;
    run.run(p.environment(), [&](driver& d) {
        HWND start = d.window("Grid Smith");
        for (const auto& e : editors) {
            d.click(start, e.start_button);
            HWND w = d.window(e.caption);
            // Empty: Save Table and Print at least are greyed.
            EXPECT_GE(expect_whole(d, w, std::string(e.name) + " empty"), 2);
            d.screenshot(w, std::string("editor_buttons_") + e.name + "_empty");
            open_sample(d, w, e.new_button, e.new_title, "Buttons");
            ASSERT_EQ(d.text(w, e.close_button), "Cancel") << e.caption;
            expect_whole(d, w, std::string(e.name) + " with a table");
            d.screenshot(w, std::string("editor_buttons_") + e.name);
            EXPECT_EQ(d.layout_faults(w), texts{}) << e.caption;
            close_editor(d, w, e.close_button);
        }
        d.click(start, ids::ExitOut);
    });
}

} // namespace gallery_test

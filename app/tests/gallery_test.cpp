// Every window and dialog that the main window's commands open, once, at its own size, on the
// sample catalog with a searched list: a picture of each goes into the gallery, named after the
// window (and, on a sheet, after each page).
#include "graph_owner_ids.h"
#include "modal_driver.h"
#include "program.h"
#include "program_fixture.h"
#include "resource.h"
#include "search_sheet_fixture.h"
#include "search_sheet_ids.h"
#include "selection_list.h"
#include "tools_dialog_ids.h"
#include "total_head_ids.h"

#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include "waiting.h"

#include <tdr/pumpcatalog/graphwindow/graph_window_ids.h>
#include <tdr/gui/language.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/testing/layout_check.h>
#include <tdr/utility/testing/screenshot.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace gallery_test {

using app_test::modal_driver;

namespace {

// A file name from a window's or page's title: small letters, digits and underscores.
std::string file_part(const std::string& title)
{
    std::string name;
    for (unsigned char c : title) {
        if (std::isalnum(c)) name += static_cast<char>(std::tolower(c));
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

// Shoots a window; of a dialog or sheet it also checks that the texts fit and that no control
// leaves it or lies over another.
bool gallery_shot(HWND window, const std::string& name)
{
    if (tdr::testing::layout_detail::is_dialog(window))
        EXPECT_EQ(tdr::testing::layout_faults(window), std::vector<std::string>{}) << name;
    // The window belongs to the test thread, which paints it in its own time.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    Sleep(300);
    return tdr::testing::save_screenshot(window, std::string(VORTANO_GALLERY) + "\\vortano_" + name + ".png");
}

// Shoots what the command opened: every page of a sheet, or the dialog. False when nothing
// opened in time.
bool shoot_opened(modal_driver& d, const std::string& name)
{
    HWND sheet = nullptr, dialog = nullptr;
    app_test::poll(15000, [&] {
        sheet = d.sheet(0);
        if (sheet == nullptr) dialog = d.wait_for_message(0).window;
        return sheet != nullptr || dialog != nullptr;
    });
    if (dialog != nullptr) {
        EXPECT_TRUE(gallery_shot(dialog, name)) << name;
        return true;
    }
    if (sheet == nullptr) return false;
    const HWND tabs = reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
    const int pages = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < pages; ++i) {
        d.turn_to(sheet, i);
        const int shown = static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
        EXPECT_TRUE(gallery_shot(sheet, name + "_" + std::to_string(shown + 1) + "_" + file_part(app_test::tab_text(tabs, shown))))
            << name;
    }
    return true;
}

// Presses a button of a dialog or page that opens a window of its own, shoots that window and
// closes it again with the close button; such windows are reached only from inside another.
void shoot_from(modal_driver& d, HWND dialog, int button, const std::string& name, int close = IDCANCEL)
{
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(dialog, button))) << name;
    const HWND opened = app_test::dialog_opened_by(d, dialog, button);
    ASSERT_NE(opened, nullptr) << name << " did not open";
    EXPECT_TRUE(gallery_shot(opened, name)) << name;
    PostMessageA(opened, WM_COMMAND, static_cast<WPARAM>(close), 0);
    EXPECT_TRUE(d.closed(opened)) << name;
}

class Gallery : public ::testing::Test {
protected:
    void SetUp() override { program().catalog = window_.demo_catalog(); }
    void TearDown() override
    {
        CloseListWindow();
        program().list_modified = false;
    }

    // Runs the command; the script sees what it opened, and whatever stays open is cancelled.
    static void command(int id, const std::function<void(modal_driver&)>& script) { app_test::run_command(id, script); }

    app_test::ProgramWindow window_;
};

} // namespace

TEST_F(Gallery, ShowsEveryWindowOfTheMainWindowsCommandsOnTheSampleCatalog)
{
    // Before a list stands: with one, the wizard first asks whether its criteria may replace it.
    command(IDM_TOTAL_HEAD, [](modal_driver& d) { EXPECT_TRUE(shoot_opened(d, "total_head_wizard")); });
    // The units lock while a list stands, the elevation button with them.
    command(IDM_UNITS, [](modal_driver& d) {
        const HWND units = d.wait_for_message().window;
        ASSERT_NE(units, nullptr);
        // The calculator closes with OK only; the units dialog is cancelled afterwards.
        shoot_from(d, units, IDC_ELEVATION_BUTTON, "units_elevation", IDOK);
    });

    // The search fills the list that the list's own windows show.
    command(IDM_DESIGN_POINT, [](modal_driver& d) {
        ASSERT_TRUE(shoot_opened(d, "design_point_search"));
        const HWND sheet = d.sheet();
        d.turn_to(sheet, 0);
        const HWND page = d.page(sheet);
        shoot_from(d, page, IDC_MULTI_PUMP, "design_point_search_multiple_pumps");
        shoot_from(d, page, IDC_RANGE_CHARTS, "design_point_search_range_charts");
        d.type(page, IDC_FLOW, "300");
        d.type(page, IDC_HEAD, "60");
        d.press_ok(sheet);
        EXPECT_TRUE(d.closed(sheet));
    });
    ASSERT_GT(SelectionList().GetCount(), 0);
    EXPECT_TRUE(gallery_shot(program().main_window, "main_window"));

    struct opened {
        int command;
        const char* name;
    };
    const opened windows[] = {
        {IDM_SYSTEM_DATA, "system_data"},
        {IDM_MANUAL_SELECT, "manual_select"},   {IDM_UNITS, "units"},
        {IDM_PREFERENCES, "preferences"},       {IDM_LIST_OPTIONS, "list_options"},
        {IDM_ABOUT, "about"},
        {IDM_CHOOSE_CATALOG, "choose_catalog"}, {IDM_OPEN_LIST, "open_list"},
        {IDM_SAVE_AS, "save_list_as"},
    };
    // A list just searched would first be offered for saving; the Open box is what is shot here.
    program().list_modified = false;
    for (const auto& w : windows)
        command(w.command, [&](modal_driver& d) { EXPECT_TRUE(shoot_opened(d, w.name)) << w.name << " did not open"; });
    command(IDM_SYSTEM_DATA, [](modal_driver& d) {
        const HWND sheet = d.sheet();
        ASSERT_NE(sheet, nullptr);
        d.turn_to(sheet, 0);
        shoot_from(d, d.page(sheet), IDC_NPSHA_CALCULATE, "system_data_npsha_calculator");
    });
}

TEST_F(Gallery, ShowsTheGraphWindowAndItsDialogsOnASearchedPump)
{
    CPumpSelection& c = *program().criteria;
    for (const auto& t : program().catalog->get_pump_types()) c.select_pump_type(t, true);
    for (auto speed : program().catalog->get_speeds()) c.select_speed(speed, true);
    c.set_design_point_criteria(300, 60, 0, 0, 1);
    SelectionList().RunSearch(program().main_window);
    ASSERT_GT(SelectionList().GetCount(), 0);
    SelectionList().SelectIndex(0);

    const DWORD thread = GetCurrentThreadId();
    command(IDM_GRAPH, [thread](modal_driver& d) {
        const HWND w = app_test::visible_thread_window(thread, "PUMPGRAPH");
        ASSERT_NE(w, nullptr) << "no graph window";
        EXPECT_TRUE(gallery_shot(w, "graph_window"));
        // The status field shows each of the view's messages whole on its one line, with the
        // sample catalog's maker named in it.
        const HWND status = GetDlgItem(FindWindowExA(w, nullptr, "PUMPGRAPH_ACCESS", nullptr), IDC_ACCESS_STATUS);
        ASSERT_NE(status, nullptr);
        RECT room{};
        GetClientRect(status, &room);
        const std::string company = SelectionList().GetResult(0).pump->props.company;
        ASSERT_FALSE(company.empty());
        for (int message : {239, 340, 367}) {
            const std::string text = tdr::utility::substitute_argument(GetLanguage().GetStdString(message), company);
            // A sunken frame and a pixel of room before the text.
            EXPECT_LE(tdr::testing::layout_detail::line_extent(status, text, false).cx, room.right - 3) << text;
        }
        struct opened {
            int command;
            const char* name;
        };
        const opened dialogs[] = {{IDM_GRAPH_DISPLAY, "graph_display"},
                                  {IDM_GRAPH_DESIGN_GUIDES, "design_guides"},
                                  {IDM_GRAPH_COST, "energy_and_life_cycle_cost"},
                                  {IDM_GRAPH_MOTOR_SIZING, "motor_sizing"}};
        for (const auto& o : dialogs) {
            PostMessageA(w, WM_COMMAND, static_cast<WPARAM>(o.command), 0);
            EXPECT_TRUE(shoot_opened(d, o.name)) << o.name << " did not open";
            const HWND sheet = d.sheet(0);
            if (sheet != nullptr) d.press_cancel(sheet);
            const app_test::message_box box = d.wait_for_message(200);
            if (box.window != nullptr) d.answer(box, IDCANCEL);
            app_test::poll(5000, [&] { return d.sheet(0) == nullptr && d.wait_for_message(0).window == nullptr; });
        }
        PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
    });
}

} // namespace gallery_test

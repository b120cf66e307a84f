// The main window created in this process, as start-up creates it, so that it can be looked at
// and its menus driven.
#include "dialog_fixture.h"
#include "main_window.h"
#include "main_window_fixture.h"
#include "modal_driver.h"
#include "program.h"
#include "program_fixture.h"
#include "resource.h"
#include "startup.h"
#include "tool_window.h"
#include "waiting.h"

#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <htmlhelp.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/ini_file.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace main_window_test {

namespace fs = std::filesystem;

namespace {

using app_test::pump_messages;

// Each test runs on a program started afresh by the base class. program(), the print job and the
// language are shared by the whole process, so a test that changes them beyond what start-up sets
// again has to put them back.
class MainWindow : public app_test::in_process_main_window {};

// Zero means that the item can be chosen. For an item that is not in the menu GetMenuState gives
// -1, which the mask turns into 3, so a missing item matches neither 0 nor MF_GRAYED (1) in the
// tests.
UINT item_state(HMENU menu, UINT command)
{
    return GetMenuState(menu, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED);
}

} // namespace

TEST_F(MainWindow, StandsMaximisedWithItsToolWindowAndStatusBand)
{
    const HWND main = program().main_window;
    EXPECT_TRUE(IsZoomed(main));
    EXPECT_TRUE(IsWindowVisible(main));
    ASSERT_NE(program().tool_window, nullptr);
    RECT client, tool;
    GetClientRect(main, &client);
    GetClientRect(program().tool_window, &tool);
    // Client rectangles start at 0, 0, so equal right and bottom edges mean that the tool window
    // fills the main window's client area.
    EXPECT_EQ(tool.right, client.right);
    EXPECT_EQ(tool.bottom, client.bottom);
    // Units and fluid came from the ini file and the standard table.
    ASSERT_NE(program().fluid, nullptr);
    EXPECT_NE(program().criteria, nullptr);
    SetWindowTextA(program().tool_window, "#Ready");
    EXPECT_TRUE(app_test::save_screenshot(main, "main_window.png"));
}

TEST_F(MainWindow, MenuStatesFollowTheList)
{
    const HWND main = program().main_window;
    const HMENU menu = GetMenu(main);
    // The states are worked out when a popup is about to open, so the test sends what Windows
    // sends then: the popup and its position in the menu bar. Without it the items would keep
    // their earlier states.
    SendMessageA(main, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(menu, 1)), MAKELPARAM(1, FALSE));
    SendMessageA(main, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(menu, 2)), MAKELPARAM(2, FALSE));
    EXPECT_EQ(item_state(menu, IDM_GRAPH), UINT(MF_GRAYED));
    EXPECT_EQ(item_state(menu, IDM_DELETE), UINT(MF_GRAYED));
    EXPECT_EQ(item_state(menu, IDM_CATALOG_INFO), UINT(MF_GRAYED));
    EXPECT_EQ(item_state(menu, IDM_WEBSITE), UINT(MF_GRAYED));

    program().selection_grid = program().tool_window; // stands for the list's grid
    WritePrivateProfileStringA("Vortano", "Weblink", "https://pumps.example", program().ini_path.c_str());
    SendMessageA(main, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(menu, 1)), MAKELPARAM(1, FALSE));
    SendMessageA(main, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(GetSubMenu(menu, 2)), MAKELPARAM(2, FALSE));
    EXPECT_EQ(item_state(menu, IDM_GRAPH), 0u);
    EXPECT_EQ(item_state(menu, IDM_DELETE), 0u);
    EXPECT_EQ(item_state(menu, IDM_WEBSITE), 0u);
    // A grid and a web link are not enough for this item: it stays grey while the others become
    // available.
    EXPECT_EQ(item_state(menu, IDM_CATALOG_INFO), UINT(MF_GRAYED));
    // Taken back before TearDown, so that the tool window is not mistaken for a grid while the
    // windows are destroyed.
    program().selection_grid = nullptr;
}

TEST_F(MainWindow, UnknownCommandsAreIgnoredAndExitCloses)
{
    const HWND main = program().main_window;
    // The window procedure answers 1 to a command it does not know, and the window stays open.
    EXPECT_EQ(SendMessageA(main, WM_COMMAND, 7777, 0), 1);
    EXPECT_TRUE(IsWindow(main));
    SendMessageA(main, WM_COMMAND, IDM_EXIT, 0);
    pump_messages();
    EXPECT_FALSE(IsWindow(main));
}

// File > Page Setup runs the printer's page set-up over the main window; Cancel keeps everything
// as it was, OK gives the program's print job the margins and orientation chosen and stores the
// margins (thousandths of an inch, left, right, top, bottom).
TEST_F(MainWindow, PageSetupRunsTheDialogAndKeepsWhatItGives)
{
    // The page set-up dialog's margin fields (left, top, right, bottom) and its landscape button.
    constexpr int LEFT = 0x483, TOP = 0x484, RIGHT = 0x485, BOTTOM = 0x486, LANDSCAPE = 0x421;
    const HWND main = program().main_window;
    CPumpReport& job = print_job();
    const int margins[] = {job.margin_left, job.margin_right, job.margin_top, job.margin_bottom};
    const unsigned char landscape = job.landscape;
    // Starts from portrait, so that a landscape job at the end can have come just from the button
    // clicked in the dialog.
    job.landscape = 0;
    const char* ini = program().ini_path.c_str();

    HWND owner = nullptr;
    // The starting values are the failing ones: if no dialog appears, the driver returns early and
    // all three checks after the join fail.
    bool margin_fields = false, said = true;
    // The menu command does not return until the dialog has closed, so the driver has to be
    // waiting before the command is sent. It works on variables of this test, which are read after
    // join().
    app_test::modal_driver cancelled([&](app_test::modal_driver& d) {
        const app_test::message_box dialog = d.wait_for_message();
        if (dialog.window == nullptr) return;
        owner = GetWindow(dialog.window, GW_OWNER);
        margin_fields = GetDlgItem(dialog.window, LEFT) != nullptr && GetDlgItem(dialog.window, BOTTOM) != nullptr;
        d.answer(dialog, IDCANCEL);
        said = !d.no_message();
    });
    SendMessageA(main, WM_COMMAND, IDM_PAGE_SETUP, 0);
    cancelled.join();
    EXPECT_EQ(owner, main) << "no page set-up over the main window";
    EXPECT_TRUE(margin_fields);
    EXPECT_FALSE(said) << "a message after Cancel";
    EXPECT_EQ(tdr::utility::ini::read("ORVA PRINT", "Margins-DEF", ini), "");

    // The orientation first: turning the page turns the margins with it.
    app_test::modal_driver confirmed([&](app_test::modal_driver& d) {
        const app_test::message_box dialog = d.wait_for_message();
        if (dialog.window == nullptr) return;
        d.click(dialog.window, LANDSCAPE);
        d.type(dialog.window, LEFT, "0.5");
        d.type(dialog.window, TOP, "0.25");
        d.type(dialog.window, RIGHT, "0.75");
        d.type(dialog.window, BOTTOM, "1");
        d.answer(dialog, IDOK);
    });
    SendMessageA(main, WM_COMMAND, IDM_PAGE_SETUP, 0);
    confirmed.join();
    // The dialog takes inches and the ini file keeps thousandths: 0.5 becomes 500 and 0.75 becomes
    // 750. The stored order puts right second, unlike the order in which the fields were filled.
    EXPECT_EQ(tdr::utility::ini::read("ORVA PRINT", "Margins-DEF", ini), "500,750,250,1000");
    EXPECT_EQ(job.margin_left, 500);
    EXPECT_EQ(job.margin_right, 750);
    EXPECT_EQ(job.margin_top, 250);
    EXPECT_EQ(job.margin_bottom, 1000);
    EXPECT_TRUE(job.landscape);
    EXPECT_TRUE(job.has_printer());

    // The print job is the program's: the tests after this one print with its usual page.
    job.margin_left = margins[0];
    job.margin_right = margins[1];
    job.margin_top = margins[2];
    job.margin_bottom = margins[3];
    job.landscape = landscape;
}

TEST_F(MainWindow, HelpCommandsOpenTheRegisteredHelpFiles)
{
    std::vector<app_test::recorded_help::call> calls;
    {
        // Records the help calls while it lives, so the list is copied out before the block ends.
        const app_test::recorded_help help;
        const HWND main = program().main_window;
        SendMessageA(main, WM_COMMAND, IDM_HELP_CONTENTS, 0);
        SendMessageA(main, WM_COMMAND, IDM_TUTORIAL, 0);
        calls = help.calls();
    }
    // The help files are taken from beside the program.
    bool contents = false, tutorial = false;
    for (const auto& call : calls) {
        // Just the end of the path is compared, because the folder depends on where the program
        // lies.
        if (call.file.find("\\VORTANO.CHM") != std::string::npos && call.command == HH_DISPLAY_TOC)
            contents = true;
        // The part after > names the help window in which the file opens. The tutorial is asked
        // for by context number 83, whereas the contents command shows the table of contents.
        if (call.file.find("TVORTANO.CHM>Tutorial_Help") != std::string::npos && call.command == HH_HELP_CONTEXT &&
            call.data == 83)
            tutorial = true;
    }
    EXPECT_TRUE(contents);
    EXPECT_TRUE(tutorial);
    const auto& sets = help_system().Sets();
    // Three sets are required before the names are looked at by index.
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].name, "Basic");
    EXPECT_EQ(sets[1].name, "Dialog");
    EXPECT_EQ(sets[2].name, "Tutorial");
}

namespace {

struct about_view {
    std::string title, build;
    std::vector<std::string> lines;
};
// A timer procedure gets no pointer of the caller's, so what it reads is handed to the test
// through this variable.
about_view about_seen;

// Reads the About box of this thread once and asks it to close on every tick until it has gone;
// windows of other programs on the display are never touched.
void CALLBACK read_about_box(HWND, UINT, UINT_PTR, DWORD)
{
    const HWND dialog = app_test::thread_dialog();
    if (dialog == nullptr) return;
    // An empty title marks a box that has not been read yet; later ticks skip the reading and just
    // ask it to close again.
    if (about_seen.title.empty()) {
        about_seen.title = app_test::window_text(dialog);
        about_seen.build = app_test::window_text(GetDlgItem(dialog, 1006));
        const HWND list = GetDlgItem(dialog, 1128);
        // Without a list the count is 0, and on an error it is -1; the loop then adds no lines,
        // and the test stops at its count of four.
        const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[600] = "";
            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            about_seen.lines.push_back(text);
        }
    }
    // Posted rather than sent, so that this callback returns before the box acts on OK in its own
    // message loop.
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
}

} // namespace

TEST_F(MainWindow, AboutBoxShowsTheBuildAndTheProgramsFiles)
{
    // Left filled from an earlier run, the title would keep read_about_box from reading the new
    // box.
    about_seen = {};
    // A timer without a window is served by any message loop of this thread. The command below
    // stays inside the box's own loop, and that loop runs read_about_box every 100 milliseconds
    // until the box closes.
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, read_about_box);
    SendMessageA(program().main_window, WM_COMMAND, IDM_ABOUT, 0);
    KillTimer(nullptr, timer);
    EXPECT_EQ(about_seen.title, "About VORTANO");
    // The version resource and string 14 of the program, which names what this test program is.
    EXPECT_EQ(about_seen.build,
              std::string("Build 10.7.0.1 ") + (sizeof(void*) == 8 ? "(64-bit Windows)" : "(32-bit Windows)"));
    ASSERT_EQ(about_seen.lines.size(), 4u);
    // rfind with position 0 can match at the very start and nowhere else, so this asks whether the
    // line begins with the path and a tab.
    EXPECT_EQ(about_seen.lines[0].rfind(program().ini_path + "\t", 0), 0u) << about_seen.lines[0];
    EXPECT_NE(about_seen.lines[1].find("Vortano.exe\t"), std::string::npos) << about_seen.lines[1];
    EXPECT_EQ(about_seen.lines[2].rfind(folder_.file("Tables") + "\\standard.mtbl\t", 0), 0u) << about_seen.lines[2];
    EXPECT_NE(about_seen.lines[3].find("\tDAT path"), std::string::npos) << about_seen.lines[3];
    for (const auto& line : about_seen.lines) EXPECT_EQ(line.find("###"), std::string::npos) << line;
}

TEST_F(MainWindow, MenuFollowsTheSettingsAndTheHelpFilesBesideTheProgram)
{
    const struct {
        const char* head_calculator;
        // NO removes the total head command in capitals and in small letters; any other value
        // here, the empty one included, keeps it.
        bool total_head;
    } cases[] = {{"NO", false}, {"no", false}, {"0", true}, {"Yes", true}, {"", true}};
    const HWND main = program().main_window;
    for (const auto& c : cases) {
        WritePrivateProfileStringA("Vortano", "HeadCalculator", c.head_calculator, program().ini_path.c_str());
        const HMENU old = GetMenu(main);
        // PrepareMainMenu changes the menu in place, so each case needs a fresh one from the
        // resources, or an item removed by one case would be missing in the next. SetMenu does not
        // destroy the menu it replaces, so the old one is destroyed once it is no longer attached.
        SetMenu(main, LoadMenuA(program().instance, "VORTANO"));
        DestroyMenu(old);
        PrepareMainMenu(main);
        const HMENU menu = GetMenu(main);
        // GetMenuState gives -1 for an item that is not there, so this asks whether the command
        // exists, not whether it is grey.
        EXPECT_EQ(GetMenuState(menu, IDM_TOTAL_HEAD, MF_BYCOMMAND) != UINT(-1), c.total_head) << c.head_calculator;
        // No tutorial lies beside the program.
        EXPECT_EQ(app_test::menu_texts(GetSubMenu(menu, 4)), (std::vector<std::string>{"&Contents...", "&Index...", "-",
                                                                               "&Internet Tech Support...", "-",
                                                                               "About VORTANO..."}));
    }
}

TEST_F(MainWindow, OnlyExactlyNoTurnsDockingOff)
{
    const struct {
        const char* value;
        // Letter case counts here, unlike for HeadCalculator: "No" gives 0, while "no" and "NO"
        // leave docking at 1.
        int docking;
    } cases[] = {{"No", 0}, {"no", 1}, {"NO", 1}, {"Nope", 1}, {"Yes", 1}, {"", 1}};
    for (const auto& c : cases) {
        WritePrivateProfileStringA("Vortano", "AutoDock", c.value, program().ini_path.c_str());
        EXPECT_EQ(AutoDockSetting(), c.docking) << c.value;
    }
}

TEST_F(MainWindow, FileOfTheCommandLineIsOpenedByACommandWithoutPointer)
{
    program().command_line = "LIST.UFS";
    FinishStartup();
    // Cleared before the first assertion, which could end the test and leave the file name for the
    // next one.
    program().command_line.clear();
    MSG message;
    // FinishStartup posts the command instead of running it. PM_REMOVE takes it off the queue, so
    // the file, which does not exist, is not opened when messages are pumped later.
    ASSERT_TRUE(PeekMessageA(&message, program().main_window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(message.wParam, WPARAM(IDM_OPEN_FILE));
    // The name stays in program state; nothing points into it.
    EXPECT_EQ(message.lParam, 0);
}

TEST_F(MainWindow, MenuIsTranslatedIntoTheProgramsLanguage)
{
    // A small table with an English and a German column. It holds Graph and Pump but not Units,
    // which the last check relies on.
    folder_.write("LANGUAGE_c.DAT", "IDS\t09-01\t07-01\r\nL\tEnglish\tDeutsch\r\nL_CODE\ten\tde\r\n"
                                    "201\tAbout\tInfo\r\n\tGraph\tDiagramm\r\n\tPump\tPumpe\r\n");
    CLanguage& language = GetLanguage();
    ASSERT_TRUE(language.LoadTableFrom(folder_.file("LANGUAGE_c.DAT")));
    language.SetLanguage(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN));
    PrepareMainMenu(program().main_window);
    // English and the program's own table come back as soon as the menu has been prepared, since
    // the language object is shared with the other tests. The menu keeps the texts it was given.
    language.SetLanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    language.LoadTableFrom(std::string(VORTANO_PROGRAM_DIR) + "\\LANGUAGE_c.DAT");

    const HMENU menu = GetMenu(program().main_window);
    char text[128] = "";
    // Position 1 is the second entry of the menu bar. It opens a popup and so is fetched by
    // position, while the items below are found by command.
    GetMenuStringA(menu, 1, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Pumpe");
    GetMenuStringA(menu, IDM_GRAPH, text, sizeof text, MF_BYCOMMAND);
    // The shortcut after the tab stays.
    EXPECT_EQ(std::string(text).find("Diagramm"), 0u) << text;
    EXPECT_NE(std::string(text).find("\tCtrl+G"), std::string::npos) << text;
    // An item the table lacks keeps its English text.
    GetMenuStringA(menu, IDM_UNITS, text, sizeof text, MF_BYCOMMAND);
    EXPECT_NE(std::string(text).find("Units..."), std::string::npos) << text;
}

TEST_F(MainWindow, CriteriaTakeTheProgramsNewCostModel)
{
    const CLifeCycleCost* model = program().life_cycle_cost.get();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(program().criteria, nullptr);
    // Compares addresses: the criteria have to use the very model the program holds, so that a
    // change to it reaches both.
    EXPECT_EQ(program().criteria->get_life_cycle_cost(), model);
    // A new model has no loads and a fixed speed.
    EXPECT_EQ(model->get_load_count(), 0u);
    EXPECT_FALSE(model->is_variable_speed());
}

} // namespace main_window_test

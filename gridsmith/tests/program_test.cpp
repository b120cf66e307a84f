/*
 * Starts the program on a profile made for the test and checks how it begins and ends. A lambda
 * given to run acts as the user through the driver, and run returns the exit code: 1 without the
 * ini file, 2 when another copy holds the mutex, 0 after a normal end. What must be known after
 * the end, such as box texts or help calls, is kept outside the lambda or asked of program_run.
 */
#include <gridsmith/ids.h>
#include <gridsmith/form.h>
#include <gridsmith/tables_folder.h>

#include "gui_driver.h"

#include <gtest/gtest.h>

namespace program_test {

using namespace gridsmith_test;
namespace ids = gridsmith::ids;

namespace {

// No visible window of the program other than message boxes.
bool start_window_seen(driver& d)
{
    // A missing window is reported by an exception, which is turned into false here so that a test
    // can expect absence.
    try {
        d.window("Grid Smith", 0);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Plays the first copy: the mutex exists under its name while this object lives, so it must be
// built before run and outlive it. It is created unowned (FALSE), so its mere existence has to
// stop the second copy.
struct held_mutex {
    HANDLE handle;
    explicit held_mutex(const std::string& name) : handle(CreateMutexA(nullptr, FALSE, name.c_str())) {}
    ~held_mutex() { CloseHandle(handle); }
};

}  // namespace

TEST(Program, EndsBeforeAnyWindowWithoutTheIniFile)
{
    profile p;
    program_run run;
    const int code = run.run(p.environment(), [&](driver& d) {
        const auto box = d.answer("Grid Smith", IDOK);
        EXPECT_EQ(box.text, "Initialization file not found. Install Halvor and try again.");
    });
    EXPECT_EQ(code, 1);
}

TEST(Program, ASecondCopyEndsWithItsMessage)
{
    profile p;
    p.write_ini("[ID]\r\nTables=" + p.path("tables") + "\r\n");
    held_mutex first_copy(p.environment().one_copy_name);
    program_run run;
    const int code = run.run(p.environment(), [&](driver& d) {
        d.window("Grid Smith");
        const auto box = d.answer("Grid Smith", IDOK);
        EXPECT_EQ(box.text, "Only one copy of Grid Smith can be run on this computer at a time.");
    });
    EXPECT_EQ(code, 2);
}

TEST(Program, ASecondCopyWithoutIniShowsOnlyTheIniMessage)
{
    profile p;
    held_mutex first_copy(p.environment().one_copy_name);
    program_run run;
    std::vector<std::string> texts;
    const int code = run.run(p.environment(), [&](driver& d) {
        texts.push_back(d.answer("Grid Smith", IDOK).text);
        // Gives a second message or a late start window time to appear; without the wait the two
        // checks below could pass too early.
        Sleep(500);
        EXPECT_FALSE(d.box_showing("Grid Smith"));
        EXPECT_FALSE(start_window_seen(d));
    });
    EXPECT_EQ(code, 1);
    EXPECT_EQ(texts, std::vector<std::string>{gridsmith::ini_missing_message});
}

TEST(Program, StartWindowOffersItsButtonsAndHelp)
{
    profile p;
    p.write_ini("[ID]\r\nTables=" + p.path("tables") + "\r\n");
    program_run run;
    HWND start = nullptr;
    const int code = run.run(p.environment(), [&](driver& d) {
        start = d.window("Grid Smith");
        struct button_case {
            int id;
            std::string caption, label;
        };
        const button_case buttons[] = {
            {ids::Pipe, "Pipe Tables", "Create, edit, and print pipe tables"},
            {ids::Valve, "Valve/Fitting Tables", "Create, edit, and print valve tables"},
            {ids::Fluid, "Fluid Tables", "Create, edit, and print fluid tables"},
            {ids::Desk, "Table Management", "Install, copy, delete, and rename pipe, valve, and fluid tables"},
            {ids::HelpIt, "Help", "View online help for Grid Smith"},
            {ids::ExitOut, "Exit", "Close Grid Smith"},
        };
        for (const auto& b : buttons) {
            EXPECT_EQ(d.text(start, b.id), b.caption);
            // The text beside a button has the button's id plus 10.
            EXPECT_EQ(d.text(start, b.id + 10), b.label);
        }
        for (int id : {ids::Desk, ids::Pipe, ids::Valve, ids::Fluid}) EXPECT_TRUE(d.enabled(start, id)) << id;

        // 7635 x 4575 twips at 96 dots per inch, centred on the 1280 x 1024 screen.
        RECT r;
        // A twip is 1/1440 inch, so 96 dots per inch make 15 twips a pixel: 7635 / 15 = 509 and
        // 4575 / 15 = 305.
        GetWindowRect(start, &r);
        EXPECT_EQ(r.right - r.left, 509);
        EXPECT_EQ(r.bottom - r.top, 305);
        EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 509) / 2);
        EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 305) / 2);
        d.screenshot(start, "start_window");

        d.click(start, ids::HelpIt);
        // The help call must be recorded before Exit ends the program.
        d.wait_until([&] { return !run.help_calls().empty(); }, "the help call");
        d.click(start, ids::ExitOut);
    });
    EXPECT_EQ(code, 0);
    const auto help = run.help_calls();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].context, 1);
    EXPECT_EQ(help[0].owner, start);
    EXPECT_EQ(help[0].file, p.path("program") + "\\gridsmith.chm");
}

TEST(Program, TheCloseBoxEndsTheProgram)
{
    profile p;
    p.write_ini("Tables=" + p.path("tables") + "\r\n");
    program_run run;
    const int code = run.run(p.environment(), [&](driver& d) {
        HWND start = d.window("Grid Smith");
        // Posted, not sent, so the test goes on without waiting for the window to handle it.
        PostMessageA(start, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_EQ(code, 0);
}

} // namespace program_test

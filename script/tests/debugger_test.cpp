// The Script Debugger driven as its user would: step, look, run on or stop.
#include "script_fixture.h"

#include <tdr/utility/testing/pixels.h>

#include <map>

namespace debugger_test {

using namespace script_test;

class Debugger : public ScriptTest {
protected:
    // Step mode is shared by the whole process: a script that was stopped in it leaves it on.
    void leave_step_mode()
    {
        box_watcher watcher;
        watcher.set_dialog_handler([](HWND dialog) {
            click(dialog, 1003);
            return true;
        });
        run("main() { MkDir(\"reset\") }");
    }
};

TEST_F(Debugger, StepsShowsStateInColourAndRunsOn)
{
    box_watcher watcher;
    std::map<HWND, int> steps;
    std::vector<std::string> seen;
    tdr::testing::picture listing;
    std::vector<RECT> lines;
    bool made_a_while_open = false;
    watcher.set_dialog_handler([&](HWND dialog) {
        int& step = steps[dialog];
        const std::string line = item_text(dialog, 1098);
        if (steps.size() == 2 && step == 0) {  // the debugger of the called function
            seen.push_back("sub " + line);
            click(dialog, 1003);
            return true;
        }
        if (step == 0 && line == "line 3") {
            seen.push_back(line);
            seen.push_back(item_text(dialog, 1097));
            seen.push_back(item_text(dialog, 1005));
            seen.push_back(item_text(dialog, 1006));
            seen.push_back(item_text(dialog, 1004));
            HWND list = GetDlgItem(dialog, 1007);
            listing = tdr::testing::picture::of_window(list);
            for (int i = 0; i < 6; ++i) {
                RECT r{};
                SendMessageA(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
                lines.push_back(r);
            }
            tdr::testing::picture::of_window(dialog).save_bmp(std::string(VORTANO_TEST_OUTPUT) + "/debugger.bmp");
            step = 1;
            click(dialog, 1001);
        } else if (step == 1 && line == "line 4") {
            made_a_while_open = exists(dst("a"));
            step = 2;
            click(dialog, 1001);
        } else if (step == 2 && line == "line 5") {
            seen.push_back(item_text(dialog, 1004));
            step = 3;
            click(dialog, 1003);
        }
        return false;
    });
    run("main() {\n"
        " Debug()\n"
        " MkDir(\"a\")\n"
        " Set(flag TRUE)\n"
        " Call(sub) < a comment is a step of its own >\n"
        " MkDir(\"c\")\n"
        "}\n"
        "sub() { MkDir(\"s\") }\n");
    EXPECT_TRUE(watcher.texts().empty());
    EXPECT_EQ(seen, (std::vector<std::string>{"line 3", src("main.gss"), dst(), src(), "No flags set", "flag = True\n",
                                              "sub line 8"}));
    EXPECT_TRUE(made_a_while_open);
    for (const char* folder : {"a", "s", "c"}) EXPECT_TRUE(exists(dst(folder))) << folder;

    // Each kind of token is drawn in its colour on its own line, and the marker points at the
    // current line: commands and delimiters navy, strings red, keywords blue, comments green.
    const COLORREF navy = RGB(0, 0, 128), red = RGB(255, 0, 0), blue = RGB(0, 0, 255), green = RGB(0, 128, 0),
                   marker = RGB(255, 255, 0);
    struct Case {
        int line;
        COLORREF colour;
        bool shown;
    };
    const Case cases[] = {
        {2, navy, true},    {2, red, true},   {2, marker, true}, {2, green, false}, {2, blue, false},
        {3, navy, true},    {3, blue, true},  {3, red, false},   {3, marker, false},
        {4, green, true},   {4, navy, true},  {4, red, false},
        {1, marker, false}, {5, red, true},   {5, green, false},
    };
    ASSERT_FALSE(listing.empty());
    ASSERT_EQ(lines.size(), 6u);
    for (const auto& c : cases)
        EXPECT_EQ(tdr::testing::shows(listing, lines[c.line], c.colour), c.shown)
            << "line " << c.line + 1 << " colour " << std::hex << c.colour;
}

TEST_F(Debugger, StopEndsTheScriptSilently)
{
    {
        box_watcher watcher;
        watcher.set_dialog_handler([](HWND dialog) {
            click(dialog, 1002);
            return true;
        });
        run("main() { Debug() MkDir(\"a\") }");
        EXPECT_TRUE(watcher.texts().empty());
    }
    EXPECT_FALSE(exists(dst("a")));
    leave_step_mode();
    EXPECT_TRUE(exists(dst("reset")));
}

TEST_F(Debugger, StepIntoAnErrorStopsWithItsMessage)
{
    {
        box_watcher watcher;
        watcher.set_dialog_handler([](HWND dialog) {
            click(dialog, 1001);
            return true;
        });
        run("main() { Debug() Bogus() MkDir(\"after\") }");
        ASSERT_EQ(watcher.texts().size(), 1u);
        EXPECT_EQ(watcher.texts()[0], error_text(src("main.gss"), "Unrecognized or illegal keyword Bogus", 1));
    }
    EXPECT_FALSE(exists(dst("after")));
    leave_step_mode();
}

TEST_F(Debugger, DebugWithATextShowsTheState)
{
    box_watcher watcher;
    run("main() {\n Debug(\"here\")\n Set(b TRUE) Debug(\"there\")\n}\n");
    ASSERT_EQ(watcher.texts().size(), 2u);
    const std::string state = "\n\nCurrent dest: " + dst() + "\nCurrent Source: " + src() + "\n\nFlags:\n";
    EXPECT_EQ(watcher.texts()[0], "----------[ here ]---------\n\nfile " + src("main.gss") + " line 2" + state +
                                      "No flags set");
    EXPECT_EQ(watcher.texts()[1], "----------[ there ]---------\n\nfile " + src("main.gss") + " line 3" + state +
                                      "b = True\n");
}

} // namespace debugger_test

// The Script Debugger driven as its user would: step, look, run on or stop.
#include "script_fixture.h"

#include <algorithm>
#include <map>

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
    std::vector<COLORREF> listing;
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
            listing = capture_window(GetDlgItem(dialog, 1007));
            capture_window(dialog, std::string(VORTANO_TEST_OUTPUT) + "/debugger.bmp");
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

    // Each kind of token is drawn in its colour.
    for (COLORREF colour : {RGB(0, 0, 128), RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255), RGB(255, 255, 0)})
        EXPECT_NE(std::count(listing.begin(), listing.end(), colour), 0) << std::hex << colour;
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

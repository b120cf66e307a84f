// Launch: where programs are found, how arguments reach them, Run and Wait, and failures.
#include "script_fixture.h"

namespace launch_test {

using namespace script_test;

class Launch : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        ASSERT_TRUE(CopyFileA(win_path(SCRIPT_PROBE).c_str(), src("probe.exe").c_str(), FALSE));
    }

    std::string probe_output() const { return read_file(src("probe-out.txt")); }

    // A program started without Wait finishes on its own; the folder goes only after it.
    void wait_for_output() const
    {
        for (int i = 0; i < 200 && !exists(src("probe-out.txt")); ++i) Sleep(50);
    }
};

TEST_F(Launch, WaitReturnsAfterTheProgramWithQuotedFolderArguments)
{
    box_watcher watcher;
    run("main() { Launch(\"probe.exe\" TABLES Wait) }");
    EXPECT_TRUE(watcher.texts().empty());
    EXPECT_EQ(probe_output(), tables() + "\n");
}

TEST_F(Launch, StringParametersPassAsWritten)
{
    box_watcher watcher;
    run("main() { Launch(\"" + src("probe.exe") + "\" \"one \"\"two three\"\"\" Wait) }");
    EXPECT_TRUE(watcher.texts().empty());
    EXPECT_EQ(probe_output(), "one\ntwo three\n");
}

TEST_F(Launch, IniNamesTheProgram)
{
    write_file(dst("launch.ini"), "[Run]\r\nProgram=" + src("probe.exe") + "\r\n");
    box_watcher watcher;
    run("main() { Launch(INI \"launch.ini\" \"Run\" \"Program\" \"\" wait) }");
    EXPECT_TRUE(watcher.texts().empty());
    EXPECT_EQ(probe_output(), "");
    EXPECT_TRUE(exists(src("probe-out.txt")));
}

TEST_F(Launch, RunDoesNotWait)
{
    box_watcher watcher;
    run("main() { Launch(\"probe.exe\" \"x\" Run) MkDir(\"after\") }");
    EXPECT_TRUE(watcher.texts().empty());
    EXPECT_TRUE(exists(dst("after")));
    EXPECT_FALSE(exists(src("probe-out.txt")));
    wait_for_output();
    EXPECT_EQ(probe_output(), "x\n");
}

TEST_F(Launch, ProgramsAreNotTakenFromTheCurrentFolder)
{
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    CreateDirectoryA(dst("cwd").c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(win_path(SCRIPT_PROBE).c_str(), dst("cwd\\current.exe").c_str(), FALSE));
    SetCurrentDirectoryA(dst("cwd").c_str());
    struct Case {
        int answer;
        bool goes_on;
    };
    for (const Case c : {Case{IDNO, false}, Case{IDYES, true}}) {
        RemoveDirectoryA(dst("after").c_str());
        box_watcher watcher;
        watcher.answer(c.answer);
        run("main() { Launch(\"current.exe\") MkDir(\"after\") }");
        ASSERT_EQ(watcher.texts().size(), 1u);
        EXPECT_EQ(watcher.texts()[0], "Error launching current.exe\n\nContinue?");
        EXPECT_EQ(exists(dst("after")), c.goes_on);
    }
    SetCurrentDirectoryA(previous);
    Sleep(300);
    EXPECT_FALSE(exists(dst("cwd\\probe-out.txt")));
}

} // namespace launch_test

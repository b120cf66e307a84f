// Start-up with Shift and Ctrl held, in a program of its own: Exit in the troubleshooting
// dialog ends it with exit code 911, Continue lets it go on.
#include <tdr/utility/testing/scratch_folder.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace startup_test {

namespace {

DWORD run_probe(const std::string& folder, const char* button)
{
    std::string command = std::string("\"") + GUI_STARTUP_PROBE + "\" \"" + folder + "\" " + button;
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process)) return 0xFFFFFFFF;
    DWORD code = 0xFFFFFFFE;
    if (WaitForSingleObject(process.hProcess, 30000) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
    else TerminateProcess(process.hProcess, 99);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

} // namespace

TEST(StartUp, ExitInTheTroubleshootingDialogEndsWith911AndContinueGoesOn)
{
    tdr::testing::scratch_folder exit_folder, continue_folder;
    EXPECT_EQ(run_probe(exit_folder.str(), "exit"), 911u);
    EXPECT_FALSE(std::filesystem::exists(exit_folder.path() / "TDR" / "ORVA.INI"));
    EXPECT_EQ(run_probe(continue_folder.str(), "continue"), 0u);
    EXPECT_TRUE(std::filesystem::exists(continue_folder.path() / "TDR" / "ORVA.INI"));
}

} // namespace startup_test

// The shipped programs as a user meets them on a new machine: Vortano's first start installs the
// samples through script.dll and shows the main window; Gridsmith then opens on those tables.
#include "program_fixture.h"
#include "waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace app_test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Under the i386 emulation a program takes several times as long to start.
constexpr auto start_time = 180s;

std::string ini_value(const std::string& ini, const char* section, const char* key)
{
    char value[MAX_PATH] = "";
    GetPrivateProfileStringA(section, key, "", value, sizeof value, ini.c_str());
    return value;
}

struct top_windows {
    DWORD process;
    std::vector<HWND> found;
    static BOOL CALLBACK visit(HWND window, LPARAM parameter)
    {
        auto* self = reinterpret_cast<top_windows*>(parameter);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == self->process && IsWindowVisible(window)) self->found.push_back(window);
        return TRUE;
    }
};

// Gridsmith started from its build folder, in the profile's documents folder.
class gridsmith_process {
public:
    explicit gridsmith_process(const fresh_profile& profile)
    {
        std::string line = "\"" + std::string(GRIDSMITH_PROGRAM) + "\"";
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, profile.documents().c_str(),
                       &startup, &info_);
    }
    ~gridsmith_process()
    {
        if (info_.hProcess == nullptr) return;
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 5000);
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
    }
    gridsmith_process(const gridsmith_process&) = delete;
    gridsmith_process& operator=(const gridsmith_process&) = delete;

    bool started() const { return info_.hProcess != nullptr; }
    // Its first visible top-level window with that caption, or null after the time.
    HWND wait_for_window(const std::string& caption) const
    {
        HWND found = nullptr;
        poll(static_cast<int>(std::chrono::milliseconds(start_time).count()), [&] {
            top_windows windows{info_.dwProcessId, {}};
            EnumWindows(&top_windows::visit, reinterpret_cast<LPARAM>(&windows));
            for (HWND window : windows.found)
                if (window_text(window) == caption) found = window;
            return found != nullptr;
        });
        return found;
    }
    DWORD wait_for_exit() const
    {
        WaitForSingleObject(info_.hProcess, 60000);
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(info_.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION info_ = {};
};

std::string class_of(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

bool contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

TEST(ShippedPrograms, VortanoInstallsTheSamplesAndGridsmithOpensOnTheirTables)
{
    fresh_profile profile;
    {
        vortano_process vortano(profile);
        const HWND main = vortano.wait_for_window("VORTANO", start_time);
        ASSERT_NE(main, nullptr) << "Vortano showed no main window: " << vortano.state();
        EXPECT_EQ(window_text(main), "VORTANO");
        EXPECT_NE(GetMenu(main), nullptr);
        EXPECT_NE(FindWindowExA(main, nullptr, "TOOLWND", nullptr), nullptr);
        // The splash leaves once start-up is done.
        EXPECT_TRUE(poll(static_cast<int>(std::chrono::milliseconds(start_time).count()), [&] {
            for (HWND window : vortano.windows())
                if (IsWindowVisible(window) && class_of(window) == "ORVALOGO") return false;
            return true;
        }));
        EXPECT_TRUE(save_screenshot(main, "vortano.png"));

        // The package beside the program ran through script.dll and installed the samples.
        EXPECT_EQ(ini_value(profile.ini_path(), "PACKAGES", "VORTANO.PKG"), "EXECUTED");
        EXPECT_TRUE(fs::exists(profile.catalogs() + "\\DEMO.PMP"));
        EXPECT_TRUE(fs::exists(profile.tables() + "\\Water.ftbl"));
        EXPECT_TRUE(fs::exists(profile.tables() + "\\standard.mtbl"));
        EXPECT_TRUE(fs::exists(profile.tables() + "\\Steel A53-B36.10.PTBL"));
        EXPECT_EQ(fs::file_size(profile.catalogs() + "\\DEMO.PMP"),
                  fs::file_size(profile.program_file("Samples\\DEMO.PMP")));

        PostMessageA(main, WM_CLOSE, 0, 0);
        EXPECT_EQ(vortano.wait_for_exit(std::chrono::duration_cast<std::chrono::milliseconds>(start_time)), 0u);
    }

    // Gridsmith finds its tables folder in the ini file that Vortano's first start wrote.
    const std::string tables = ini_value(profile.ini_path(), "ID", "Tables");
    EXPECT_TRUE(fs::equivalent(fs::path(tables), fs::path(profile.tables()))) << tables;
    gridsmith_process gridsmith(profile);
    ASSERT_TRUE(gridsmith.started());
    const HWND start = gridsmith.wait_for_window("Grid Smith");
    ASSERT_NE(start, nullptr) << "Gridsmith showed no start window";
    const auto texts = texts_of(start);
    EXPECT_TRUE(contains(texts, "Pipe Tables"));
    EXPECT_TRUE(contains(texts, "Fluid Tables"));
    EXPECT_TRUE(save_screenshot(start, "gridsmith.png"));
    PostMessageA(start, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(gridsmith.wait_for_exit(), 0u);
}

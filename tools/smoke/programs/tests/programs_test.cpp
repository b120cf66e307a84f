// The shipped programs as a user meets them on a new machine: Vortano's first start installs the
// samples through script.dll and shows the main window; Gridsmith then opens on those tables.
#include "program_fixture.h"
#include "resource.h"
#include "tools_dialog_ids.h"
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

// Texts as the program's window holds them, in UTF-16: what the user sees, whatever code page
// this test program runs in.
std::wstring wide_text(HWND window)
{
    wchar_t text[256] = L"";
    SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    return text;
}

std::vector<std::wstring> wide_items(HWND combo)
{
    std::vector<std::wstring> items;
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        std::wstring item(static_cast<size_t>(std::max<LRESULT>(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0), 0)) + 1, L'\0');
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()));
        items.push_back(item.c_str());
    }
    return items;
}

// The main window of a first start once start-up is done (the splash has left); null when
// either does not come in time.
HWND started_main_window(const vortano_process& vortano)
{
    const HWND main = vortano.wait_for_window("VORTANO", start_time);
    const bool splash_gone = main != nullptr && poll(static_cast<int>(std::chrono::milliseconds(start_time).count()), [&] {
        for (HWND window : vortano.windows())
            if (IsWindowVisible(window) && class_of(window) == "ORVALOGO") return false;
        return true;
    });
    return splash_gone ? main : nullptr;
}

} // namespace

TEST(ShippedPrograms, VortanoInstallsTheSamplesAndGridsmithOpensOnTheirTables)
{
    fresh_profile profile;
    {
        vortano_process vortano(profile);
        const HWND main = started_main_window(vortano);
        ASSERT_NE(main, nullptr) << "Vortano did not finish its start: " << vortano.state();
        EXPECT_EQ(window_text(main), "VORTANO");
        EXPECT_NE(GetMenu(main), nullptr);
        EXPECT_NE(FindWindowExA(main, nullptr, "TOOLWND", nullptr), nullptr);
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

// The program's texts are in the Western code page (1252), whatever the user's locale: its unit
// signs read as written, not as another code page's letters ("m\xb3/hr" in code page 1251 reads
// "m\u0456/hr"). The test programs_locale runs this under a Russian locale.
TEST(ShippedPrograms, UnitsReadAsWrittenInAnyLocale)
{
    fresh_profile profile;
    vortano_process vortano(profile);
    const HWND main = started_main_window(vortano);
    ASSERT_NE(main, nullptr) << "Vortano showed no main window: " << vortano.state();
    PostMessageA(main, WM_COMMAND, IDM_UNITS, 0);
    const HWND units = vortano.wait_for_window("#32770");
    ASSERT_NE(units, nullptr) << "no Units dialog: " << vortano.state();
    EXPECT_EQ(wide_text(units), L"Units");

    // A first start shows the US units; the metric ones come with the Metric button.
    EXPECT_EQ(wide_text(GetDlgItem(units, IDC_DENSITY)), L"lb/ft\u00b3");
    SendMessageW(GetDlgItem(units, IDC_METRIC), BM_CLICK, 0, 0);
    EXPECT_EQ(wide_text(GetDlgItem(units, IDC_DENSITY)), L"kg/m\u00b3");
    const std::vector<std::wstring> flows = wide_items(GetDlgItem(units, IDC_FLOW_UNIT));
    EXPECT_NE(std::find(flows.begin(), flows.end(), L"m\u00b3/hr"), flows.end())
        << "flow units: " << testing::PrintToString(flows);
    EXPECT_TRUE(save_screenshot(units, "units.png"));

    PostMessageA(units, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(units, IDCANCEL)));
    EXPECT_TRUE(poll(10000, [&] { return !IsWindow(units); }));
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(vortano.wait_for_exit(std::chrono::duration_cast<std::chrono::milliseconds>(start_time)), 0u);
}

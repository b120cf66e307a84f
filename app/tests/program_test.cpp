// Vortano started as a user starts it, in a profile of its own.
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace program_test {

using namespace app_test;
namespace fs = std::filesystem;

namespace {

std::string ini_value(const fresh_profile& profile, const char* section, const char* key)
{
    char value[256] = "";
    GetPrivateProfileStringA(section, key, "", value, sizeof value, profile.ini_path().c_str());
    return value;
}

void expect_no_missing_texts(HWND window)
{
    for (const auto& text : texts_of(window)) EXPECT_EQ(text.find("###"), std::string::npos) << text;
}

// Read from the screen: another process's window gives no pixels through its own DC.
std::string class_of(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

COLORREF pixel_of(HWND window, int x, int y)
{
    POINT point = {x, y};
    ClientToScreen(window, &point);
    const HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, point.x, point.y);
    ReleaseDC(nullptr, screen);
    return colour;
}

// The main window's toolbars, button bar and status band, as a user sees them.
void expect_main_window_parts(HWND main, const std::string& screenshot)
{
    EXPECT_TRUE(IsZoomed(main));
    EXPECT_EQ(window_text(main), "VORTANO");
    EXPECT_NE(GetMenu(main), nullptr);

    const HWND tool = FindWindowExA(main, nullptr, "TOOLWND", nullptr);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(IsWindowVisible(tool));
    RECT client, tool_rect;
    GetClientRect(main, &client);
    GetClientRect(tool, &tool_rect);
    EXPECT_EQ(tool_rect.right, client.right);
    EXPECT_EQ(tool_rect.bottom, client.bottom);

    const HWND rebar = FindWindowExA(tool, nullptr, "ZREBARWIND", nullptr);
    ASSERT_NE(rebar, nullptr);
    EXPECT_TRUE(IsWindowVisible(rebar));
    EXPECT_NE(FindWindowExA(rebar, nullptr, TOOLBARCLASSNAMEA, nullptr), nullptr);
    const HWND buttons = FindWindowExA(tool, nullptr, "BtnLayout", nullptr);
    ASSERT_NE(buttons, nullptr);
    EXPECT_TRUE(IsWindowVisible(buttons));

    // A marked status text colours the band at the bottom.
    // Other programs' windows on the display must not hide the band from the screen reads.
    SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Start-up's own status messages may still be queued: they empty the text again.
    COLORREF band = 0;
    for (int i = 0; i < 50 && band != RGB(0, 0, 192); ++i) {
        SendMessageA(tool, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("#Ready"));
        RedrawWindow(tool, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        Sleep(100);
        band = pixel_of(tool, 14, tool_rect.bottom - 20);
    }
    EXPECT_EQ(band, RGB(0, 0, 192));
    EXPECT_NE(pixel_of(tool, 14, tool_rect.bottom / 2), RGB(0, 0, 192));
    EXPECT_TRUE(save_screenshot(main, screenshot));
    SetWindowPos(main, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    expect_no_missing_texts(main);
}

} // namespace

TEST(Program, StartsMaximisedOnTheSampleDataAndEndsOnClose)
{
    fresh_profile profile;
    vortano_process vortano(profile);
    // The splash stands first, with the main window hidden behind it.
    const HWND splash = vortano.wait_for_window("ORVALOGO");
    ASSERT_NE(splash, nullptr) << "no splash window";
    for (HWND window : vortano.windows())
        if (class_of(window) == "VORTANO") EXPECT_FALSE(IsWindowVisible(window));
    const HWND main = vortano.wait_for_window("VORTANO");
    ASSERT_NE(main, nullptr) << "no main window: " << vortano.state();
    for (int i = 0; i < 100 && IsWindow(splash); ++i) Sleep(100);
    EXPECT_FALSE(IsWindow(splash));

    // The package beside the program installed the sample catalog and tables.
    EXPECT_TRUE(fs::exists(profile.catalogs() + "\\DEMO.PMP"));
    EXPECT_TRUE(fs::exists(profile.tables() + "\\Water.ftbl"));
    EXPECT_TRUE(fs::exists(profile.tables() + "\\standard.mtbl"));
    EXPECT_TRUE(fs::exists(profile.tables() + "\\Steel A53-B36.10.PTBL")) << "the pipe table the wizard offers first";
    EXPECT_EQ(ini_value(profile, "PACKAGES", "VORTANO.PKG"), "EXECUTED");
    expect_main_window_parts(main, "vortano.png");

    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(vortano.wait_for_exit(), 0u);
    EXPECT_TRUE(fs::exists(profile.ini_path()));
}

// A selection file on the command line: no splash, and the time from process start until the
// message loop runs, which is after start-up has finished.
TEST(Program, SelectionFileOnTheCommandLineShowsTheMainWindowAtOnce)
{
    fresh_profile profile;
    const auto start = std::chrono::steady_clock::now();
    vortano_process vortano(profile, "LIST.UFS");
    const HWND main = vortano.wait_for_window("VORTANO");
    ASSERT_NE(main, nullptr) << "no main window: " << vortano.state();
    DWORD_PTR answer = 0;
    ASSERT_NE(SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer), 0);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    std::printf("start-up with a selection file: %lld ms\n", static_cast<long long>(elapsed.count()));
    RecordProperty("startup_ms", static_cast<int>(elapsed.count()));
    for (HWND window : vortano.windows()) EXPECT_NE(class_of(window), "ORVALOGO");
    expect_main_window_parts(main, "vortano_file.png");

    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(vortano.wait_for_exit(), 0u);
}

TEST(Program, DamagedChecksumListEndsTheProgramBeforeAnyWindow)
{
    fresh_profile profile;
    {
        std::ofstream list(profile.program_file("English_images\\crc.tbl"), std::ios::app | std::ios::binary);
        list << "0";
    }
    vortano_process vortano(profile);
    const dialog_info box = vortano.wait_for_message_box();
    ASSERT_NE(box.window, nullptr);
    EXPECT_NE(box.text.find("missing or damaged"), std::string::npos) << box.text;
    EXPECT_EQ(window_text(box.window), "VORTANO");
    for (HWND window : vortano.windows()) EXPECT_NE(class_of(window), "VORTANO");
    PostMessageA(box.window, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(vortano.wait_for_exit(), 0u);
}

// The package already ran, so only the motor table is there.
class MissingFluidTable : public ::testing::TestWithParam<int> {};

TEST_P(MissingFluidTable, AsksAndEndsTheProgram)
{
    fresh_profile profile;
    fs::create_directories(profile.tables());
    fs::create_directories(fs::path(profile.ini_path()).parent_path());
    fs::copy_file(profile.program_file("Samples\\standard.mtbl"), profile.tables() + "\\standard.mtbl");
    WritePrivateProfileStringA("PACKAGES", "VORTANO.PKG", "EXECUTED", profile.ini_path().c_str());

    vortano_process vortano(profile);
    const dialog_info question = vortano.wait_for_message_box();
    ASSERT_NE(question.window, nullptr);
    EXPECT_NE(question.text.find("standard fluid table"), std::string::npos) << question.text;
    EXPECT_NE(question.text.find(profile.tables()), std::string::npos) << question.text;
    const int answer = GetParam();
    PostMessageA(question.window, WM_COMMAND, answer, 0);
    if (answer == IDYES) {
        dialog_info notice;
        for (int i = 0; i < 100 && (notice.window == nullptr || notice.window == question.window); ++i) {
            Sleep(100);
            notice = vortano.wait_for_message_box();
        }
        ASSERT_NE(notice.window, question.window);
        EXPECT_NE(notice.text.find("installed again"), std::string::npos) << notice.text;
        EXPECT_EQ(ini_value(profile, "PACKAGES", "VORTANO.PKG"), "");
        PostMessageA(notice.window, WM_COMMAND, IDOK, 0);
    } else {
        EXPECT_EQ(vortano.wait_for_exit(), 0u);
        EXPECT_EQ(ini_value(profile, "PACKAGES", "VORTANO.PKG"), "EXECUTED");
    }
    EXPECT_EQ(vortano.wait_for_exit(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, MissingFluidTable, ::testing::Values(IDNO, IDYES));

} // namespace program_test

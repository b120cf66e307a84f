// The splash window and the About box, with their timers, clicks and lines.
#include <tdr/gui/about_box.h>
#include <tdr/gui/splash.h>

#include <tdr/utility/testing/pixels.h>
#include <tdr/utility/testing/scratch_folder.h>

#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace splash_test {

using namespace toolkit_test;

namespace {

std::vector<std::string> animations;
BOOL WINAPI record_animation(HWND, DWORD milliseconds, DWORD flags)
{
    animations.push_back(std::to_string(milliseconds) + (flags == AW_BLEND ? " blend" : " other"));
    return TRUE;
}

class test_logo : public CBasicLogo {
public:
    HBITMAP LoadBitmap() override
    {
        const HDC screen = GetDC(nullptr);
        const HBITMAP picture = CreateCompatibleBitmap(screen, 240, 120);
        const HDC dc = CreateCompatibleDC(screen);
        const HGDIOBJ old = SelectObject(dc, picture);
        RECT all = {0, 0, 240, 120};
        FillRect(dc, &all, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        DrawTextA(dc, "Splash", -1, &all, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        SelectObject(dc, old);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        return picture;
    }
    void OnExpired() override { ++expired; }
    void OnClose() override { ++closed; }
    int expired = 0;
    int closed = 0;
};

// A thread timer started beside a window's own: "not later than" bounds that move with the
// machine's load, where a wall-clock figure fails on a busy machine.
class reference_timer {
public:
    explicit reference_timer(UINT ms)
    {
        fired_ = false;
        id_ = SetTimer(nullptr, 0, ms, &reference_timer::fire);
    }
    ~reference_timer() { KillTimer(nullptr, id_); }
    reference_timer(const reference_timer&) = delete;
    reference_timer& operator=(const reference_timer&) = delete;
    static bool fired() { return fired_; }

private:
    static void CALLBACK fire(HWND, UINT, UINT_PTR, DWORD) { fired_ = true; }
    static inline bool fired_ = false;
    UINT_PTR id_ = 0;
};

// Runs the thread's messages until the test says stop or the time is up. The test is asked after
// every message: a thread held up on a busy machine finds both timers due at once, and the one
// that came second must not be run before the test has seen the first.
template <class Done>
void pump_until(Done done, int limit_ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!done() && std::chrono::steady_clock::now() < end) {
        MSG message;
        while (!done() && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        Sleep(5);
    }
}

HWND main_window()
{
    return CreateWindowExA(0, "STATIC", "main", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

} // namespace

// One test, because the close action runs for the first splash window of the process only.
TEST(Splash, ShowsTheMainWindowAfterItsTimeThenClosesOnTheFirstClick)
{
    animations.clear();
    tdr::gui::detail::set_splash_animation(record_animation);
    const HWND owner = main_window();
    test_logo logo;
    const auto start = std::chrono::steady_clock::now();
    const HWND splash = ShowSplashWindow(GetModuleHandleA(nullptr), owner, &logo);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(animations, std::vector<std::string>{"500 blend"});
    EXPECT_FALSE(IsWindowVisible(owner));
    RECT r{};
    GetWindowRect(splash, &r);
    EXPECT_EQ(r.right - r.left, 240);  // fitted to the picture
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 240) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 120) / 2);
    save_screenshot(splash, output_path("splash.png"));

    // A click before the display time has passed does nothing.
    SendMessageA(splash, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageA(splash, WM_CHAR, 'x', 1);
    EXPECT_TRUE(IsWindow(splash));

    {
        // Started just after the splash's 3000 ms: the main window must show before this fires.
        const reference_timer later(4000);
        pump_until([&] { return IsWindowVisible(owner) != FALSE || reference_timer::fired(); }, 120000);
        EXPECT_TRUE(IsWindowVisible(owner));
        EXPECT_FALSE(reference_timer::fired()) << "the main window showed later than a third after its time";
    }
    const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(shown, 2950);
    EXPECT_EQ(logo.expired, 1);
    EXPECT_TRUE(IsWindow(splash));
    EXPECT_EQ(logo.closed, 0);

    SendMessageA(splash, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_FALSE(IsWindow(splash));
    EXPECT_EQ(logo.closed, 1);

    // A second splash, left alone, closes at its second tick, without the close action.
    test_logo second;
    second.SetDisplayTime(200);
    const HWND again = ShowSplashWindow(GetModuleHandleA(nullptr), owner, &second);
    ASSERT_NE(again, nullptr);
    {
        // Its second tick is at 400 ms; a third would come at 600.
        const reference_timer later(550);
        pump_until([&] { return !IsWindow(again) || reference_timer::fired(); }, 120000);
        EXPECT_FALSE(IsWindow(again));
        EXPECT_FALSE(reference_timer::fired()) << "the splash closed later than its second tick";
    }
    EXPECT_EQ(second.expired, 1);
    EXPECT_EQ(second.closed, 0);
    DestroyWindow(owner);
    tdr::gui::detail::set_splash_animation(nullptr);
}

TEST(Splash, LogoWithoutPictureGetsA400By300Window)
{
    class empty_logo : public CBasicLogo {
    public:
        HBITMAP LoadBitmap() override { return nullptr; }
    } logo;
    logo.SetDisplayTime(100000);
    const HWND owner = main_window();
    const HWND splash = ShowSplashWindow(GetModuleHandleA(nullptr), owner, &logo);
    RECT r{};
    GetWindowRect(splash, &r);
    EXPECT_EQ(r.right - r.left, 400);
    EXPECT_EQ(r.bottom - r.top, 300);
    DestroyWindow(splash);
    DestroyWindow(owner);
}

namespace {
void set_write_time(const std::string& path, WORD year, WORD month, WORD day)
{
    SYSTEMTIME local{};
    local.wYear = year;
    local.wMonth = month;
    local.wDay = day;
    local.wHour = 12;
    FILETIME local_time{}, utc{};
    SystemTimeToFileTime(&local, &local_time);
    LocalFileTimeToFileTime(&local_time, &utc);
    const HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(file, nullptr, nullptr, &utc);
    CloseHandle(file);
}
} // namespace

TEST(AboutBox, FileLinesTextLinesAndTheirLimit)
{
    global_language language;
    tdr::testing::scratch_folder folder;
    folder.write("pumpsizer.exe", "MZ no real program");
    set_write_time(folder.file("pumpsizer.exe"), 2024, 3, 7);
    // On the search path, as an installed program would be.
    char path[32767] = {};
    GetEnvironmentVariableA("PATH", path, sizeof path);
    const std::string old_path = path;
    SetEnvironmentVariableA("PATH", (folder.str() + ";" + old_path).c_str());

    CAboutBox box(nullptr, "VORTANO", nullptr, 1001, nullptr);
    box.AddFileLine("pumpsizer");
    box.AddFileLine("Motor table\tversion 7");
    box.AddFileLine("no_such_program_here");
    SetEnvironmentVariableA("PATH", old_path.c_str());
    ASSERT_EQ(box.LineCount(), 3);
    EXPECT_EQ(box.Line(0), folder.file("pumpsizer.exe") + "\t03/07/24");
    EXPECT_NE(box.LineIcon(0), nullptr);
    EXPECT_EQ(box.Line(1), "Motor table\tversion 7");
    EXPECT_EQ(box.LineIcon(1), nullptr);
    EXPECT_EQ(box.Line(2), "File not found: no_such_program_here");
    EXPECT_EQ(box.Title(), "About VORTANO");

    for (int i = 3; i < 51; ++i) box.AddTextLine(("line " + std::to_string(i)).c_str());
    EXPECT_EQ(box.LineCount(), 50);
    EXPECT_EQ(box.Line(49), "line 49");  // the 51st was not added
    box.SetBuildText(std::string(200, 'b').c_str());
    EXPECT_EQ(box.BuildText().size(), 120u);
}

TEST(AboutBox, DialogShowsTitleBuildAndLines)
{
    global_language language;
    CAboutBox box(nullptr, "VORTANO", nullptr, 1001, nullptr);
    box.SetBuildText("Build 4711");
    box.AddTextLine("Catalog\tKestrel 2.1");
    box.AddFileLine("notepad");
    // A path too long for its column, shortened in its middle, ending in a narrow letter.
    box.AddTextLine("C:\\users\\someone\\Documents\\My Tandrel Files\\Tables\\Motors\\standard.mtbl\t12/17/26");
    std::string title, build;
    int rows = 0;
    RECT placed{};
    int hidden_ink = -1;
    ui_steps steps({[&] {
        const HWND dialog = find_dialog("About VORTANO");
        if (dialog == nullptr) return false;
        title = window_text(dialog);
        build = item_text(dialog, 1006);
        rows = static_cast<int>(SendDlgItemMessageA(dialog, 1128, LB_GETCOUNT, 0, 0));
        GetWindowRect(dialog, &placed);
        // The last letter of the path stands clear of the line between the columns, drawn 84 + 2
        // pixels from the entry's right edge: nothing of the text in the two columns before it.
        const HWND list = GetDlgItem(dialog, 1128);
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        const tdr::testing::picture shown = tdr::testing::picture::of_window(list);
        RECT entry{};
        SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&entry));
        const int separator = entry.right - 84 - 2;
        hidden_ink = tdr::testing::count_showing(shown, RECT{separator - 2, entry.top + 1, separator, entry.bottom - 1},
                                                 GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW));
        save_screenshot(dialog, output_path("about_box.png"));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }});
    EXPECT_EQ(box.DoModal(nullptr), IDOK);
    EXPECT_FALSE(steps.timed_out());
    EXPECT_EQ(title, "About VORTANO");
    EXPECT_EQ(build, "Build 4711");
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(hidden_ink, 0);
    // Without an owner it opens in the middle of the desktop, not in its corner.
    RECT work{};
    GetClientRect(GetDesktopWindow(), &work);
    EXPECT_NEAR((placed.left + placed.right) / 2, (work.left + work.right) / 2, 2);
    EXPECT_NEAR((placed.top + placed.bottom) / 2, (work.top + work.bottom) / 2, 2);
}

} // namespace splash_test

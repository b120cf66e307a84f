// Side-by-side docking with a sibling program's window.
#include "docking.h"
#include "main_window.h"
#include "program.h"
#include "waiting.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace docking_test {

TEST(DockLayout, SplitsTheReducedScreenAtSixtyNinePercent)
{
    const struct {
        RECT maximised;
        RECT main, sibling;
    } cases[] = {
        // A 1920-pixel screen and a 4-pixel frame.
        {{-4, -4, 1924, 1084}, {0, 0, 1324, 1080}, {1324, 0, 596, 1080}},
        // The same screen right of the first one: the split is measured from its own left edge.
        {{1916, -4, 3844, 1084}, {1920, 0, 1324, 1080}, {3244, 0, 596, 1080}},
        // A taskbar at the top: the height is that of the rectangle.
        {{-4, 26, 1924, 1084}, {0, 30, 1324, 1050}, {1324, 30, 596, 1050}},
    };
    for (const auto& c : cases) {
        const DockLayout layout = ComputeDockLayout(c.maximised, 4, 4);
        EXPECT_TRUE(EqualRect(&layout.main, &c.main)) << layout.main.left << " " << layout.main.right;
        EXPECT_TRUE(EqualRect(&layout.sibling, &c.sibling)) << layout.sibling.left << " " << layout.sibling.right;
    }
}

namespace {

class Docking : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA plain = {};
        plain.lpfnWndProc = DefWindowProcA;
        plain.hInstance = GetModuleHandleA(nullptr);
        plain.lpszClassName = "DockProbe";
        RegisterClassA(&plain);
        main_ = make("VORTANO");
        ShowWindow(main_, SW_SHOWMAXIMIZED);
        program().main_window = main_;
        program().sibling_prefixes = {"Pump  ", "VORTANO  ", "ORVA-SERIES  "};
        app_test::pump_messages();
    }
    void TearDown() override
    {
        if (IsWindow(sibling_)) DestroyWindow(sibling_);
        DockTimerStep(); // undocks, whatever the test left
        DestroyWindow(main_);
        program().main_window = nullptr;
        app_test::pump_messages();
    }
    HWND make(const char* title)
    {
        return CreateWindowA("DockProbe", title, WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
    }
    // A visible sibling in front of the main window.
    HWND open_sibling(const char* title)
    {
        sibling_ = make(title);
        ShowWindow(sibling_, SW_SHOWNORMAL);
        SetWindowPos(sibling_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        app_test::pump_messages();
        return sibling_;
    }
    RECT rect(HWND window) const
    {
        RECT r;
        GetWindowRect(window, &r);
        return r;
    }

    HWND main_ = nullptr;
    HWND sibling_ = nullptr;
};

} // namespace

TEST_F(Docking, ASiblingInFrontSharesTheScreen)
{
    RECT maximised = rect(main_);
    open_sibling("Pump  Curves");
    DockTimerStep();
    app_test::pump_messages();
    const DockLayout expected =
        ComputeDockLayout(maximised, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
    const RECT m = rect(main_), s = rect(sibling_);
    EXPECT_FALSE(IsZoomed(main_));
    EXPECT_EQ(m.left, expected.main.left);
    EXPECT_EQ(m.right - m.left, expected.main.right);
    EXPECT_EQ(s.left, expected.sibling.left);
    EXPECT_EQ(s.right - s.left, expected.sibling.right);
    // The two meet: the main window ends where the sibling begins.
    EXPECT_EQ(m.right, s.left);

    // A sibling moved a little goes back at the next tick.
    SetWindowPos(sibling_, nullptr, s.left + 5, s.top + 3, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    DockTimerStep();
    const RECT back = rect(sibling_);
    EXPECT_TRUE(EqualRect(&back, &s));

    // Once it closes, the main window is maximised again.
    DestroyWindow(sibling_);
    DockTimerStep();
    EXPECT_TRUE(IsZoomed(main_));
}

TEST_F(Docking, OnlyVisibleMatchingWindowsInFrontCount)
{
    const RECT before = rect(main_);
    open_sibling("Pump Curves"); // one blank
    DockTimerStep();
    EXPECT_TRUE(IsZoomed(main_));
    DestroyWindow(sibling_);

    open_sibling("Pump  Curves");
    ShowWindow(sibling_, SW_MINIMIZE);
    DockTimerStep();
    EXPECT_TRUE(IsZoomed(main_));
    DestroyWindow(sibling_);

    open_sibling("Pump  Curves");
    SetWindowPos(main_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    DockTimerStep();
    EXPECT_TRUE(IsZoomed(main_));
    const RECT after = rect(main_);
    EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(Docking, AutoDockNoLeavesTheWindowsWhereTheyAre)
{
    // The main window's own procedure, whose docking timer steps only while docking is on.
    WNDCLASSA main_class = {};
    main_class.lpfnWndProc = MainWndProc;
    main_class.hInstance = GetModuleHandleA(nullptr);
    main_class.lpszClassName = "DockMainProbe";
    RegisterClassA(&main_class);
    const HWND main = CreateWindowA("DockMainProbe", "VORTANO", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr,
                                    nullptr, GetModuleHandleA(nullptr), nullptr);
    ShowWindow(main, SW_SHOWMAXIMIZED);
    program().main_window = main;
    open_sibling("Pump  Curves");
    const RECT main_before = rect(main), sibling_before = rect(sibling_);

    program().docking = 0;
    for (int tick = 0; tick < 3; ++tick) SendMessageA(main, WM_TIMER, 4, 0);
    app_test::pump_messages();
    const RECT main_after = rect(main), sibling_after = rect(sibling_);
    EXPECT_TRUE(IsZoomed(main));
    EXPECT_TRUE(EqualRect(&main_before, &main_after));
    EXPECT_TRUE(EqualRect(&sibling_before, &sibling_after));

    program().docking = 1;
    SendMessageA(main, WM_TIMER, 4, 0);
    EXPECT_FALSE(IsZoomed(main)) << "the same tick docks while docking is on";

    DestroyWindow(sibling_);
    DockTimerStep();
    DestroyWindow(main);
    app_test::pump_messages();
    program().main_window = main_;
}

} // namespace docking_test

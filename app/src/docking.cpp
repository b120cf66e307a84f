/*
 * Keeps the main window and a sibling program's window side by side, driven by a timer. Each tick
 * looks for the sibling afresh, then docks the pair, maximises the main window, puts a moved
 * sibling back, or undocks when the sibling is gone. The state kept between ticks is whether the
 * pair is docked and where the sibling ended up.
 */
#include "docking.h"

#include "program.h"

namespace {

struct DockState {
    int undocked = 1;
    // Screen edges as read back after the move, not the width and height form that DockLayout
    // uses.
    RECT sibling = {};
};

DockState& dock()
{
    static DockState state;
    return state;
}

struct sibling_search {
    HWND main;
    const std::vector<std::string>* prefixes;
    HWND found;
};

BOOL CALLBACK find_dock_sibling(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<sibling_search*>(parameter);
    // Windows behind the main window never count.
    if (window == search->main) return FALSE;
    // Holds 28 characters and the terminator, so a longer prefix can never match.
    char title[29] = "";
    GetWindowTextA(window, title, sizeof title);
    if (IsIconic(window) || !IsWindowVisible(window)) return TRUE;
    const std::string text = title;
    // Enumeration runs from front to back and a later match overwrites an earlier one.
    for (const auto& prefix : *search->prefixes)
        if (text.compare(0, prefix.size(), prefix) == 0) search->found = window;
    return TRUE;
}

// Takes width and height in right and bottom, as DockLayout stores them.
void move(HWND window, const RECT& place)
{
    SetWindowPos(window, nullptr, place.left, place.top, place.right, place.bottom, SWP_NOZORDER);
}

void dock_windows(HWND main, HWND sibling)
{
    const HWND active = GetActiveWindow();
    // Maximising first makes the window's rectangle show the space there is to split.
    if (!IsZoomed(main)) ShowWindow(main, SW_SHOWMAXIMIZED);
    RECT maximised;
    GetWindowRect(main, &maximised);
    const DockLayout layout =
        ComputeDockLayout(maximised, GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
    move(sibling, layout.sibling);
    GetWindowRect(sibling, &dock().sibling);
    ShowWindow(main, SW_RESTORE);
    move(main, layout.main);
    dock().undocked = 0;
    if (active != nullptr) SetActiveWindow(active);
}

} // namespace

DockLayout ComputeDockLayout(const RECT& maximised, int frame_x, int frame_y)
{
    RECT m = maximised;
    m.left += frame_x;
    m.right -= frame_x;
    m.top += frame_y;
    m.bottom -= frame_y;
    // Widths and heights from the edges, so that a screen away from the origin splits as well.
    const int width = m.right - m.left;
    const int height = m.bottom - m.top;
    // With edges -8, -8, 1928, 1048 and a frame of 8, the width is 1920: main gets 1324, the
    // sibling 596 from x = 1324.
    const int split = static_cast<int>(0.69 * width);
    DockLayout layout;
    layout.main = {m.left, m.top, split, height};
    layout.sibling = {m.left + split, m.top, width - split, height};
    return layout;
}

HWND FindSibling(HWND main, const std::vector<std::string>& prefixes)
{
    sibling_search search{main, &prefixes, nullptr};
    EnumWindows(find_dock_sibling, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void DockTimerStep()
{
    const HWND main = program().main_window;
    if (main == nullptr || IsIconic(main)) return;
    const HWND sibling = FindSibling(main, program().sibling_prefixes);
    DockState& state = dock();
    if (sibling != nullptr && state.undocked) {
        dock_windows(main, sibling);
    } else if (sibling != nullptr) {
        RECT m, s;
        GetWindowRect(main, &m);
        GetWindowRect(sibling, &s);
        // True once the sibling lies over 10 pixels left of being flush with main's right edge.
        // With main maximised to 1928 and a sibling 596 wide the limit is 1322, so one at 1324
        // docks again below.
        if (s.left < m.right - (s.right - s.left) - 10) {
            const HWND active = GetActiveWindow();
            ShowWindow(main, SW_SHOWMAXIMIZED);
            if (active != nullptr) SetActiveWindow(active);
        } else if (IsZoomed(main)) {
            state.undocked = 1;
            dock_windows(main, sibling);
        } else if (!EqualRect(&s, &state.sibling)) {
            const HWND active = GetActiveWindow();
            const RECT& r = state.sibling;
            SetWindowPos(sibling, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
            // Read back, so that a size the sibling adjusted itself does not trigger another move
            // on every tick.
            GetWindowRect(sibling, &state.sibling);
            if (active != nullptr) SetActiveWindow(active);
        }
    } else if (!state.undocked) {
        const HWND focus = GetFocus();
        ShowWindow(main, SW_SHOWMAXIMIZED);
        if (focus != nullptr) SetWindowPos(focus, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        state.undocked = 1;
    }
}

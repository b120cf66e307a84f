#pragma once
// The time from opening a browse box until it stands with its list filled: a timer on the
// box's thread closes it as soon as it is visible, and keeps how many files it listed.

#include <tdr/gui/browse_box.h>

#include <windows.h>

#include <chrono>

namespace box_timing {

constexpr int BOX_LIST = 1128;

inline int& listed()
{
    static int count = 0;
    return count;
}

inline BOOL CALLBACK find_box(HWND window, LPARAM found)
{
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpA(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// Closes the box as soon as it stands; its list is filled before it is shown.
inline void CALLBACK close_box(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_box, reinterpret_cast<LPARAM>(&box));
    if (box == nullptr) return;
    listed() = static_cast<int>(SendDlgItemMessageA(box, BOX_LIST, LB_GETCOUNT, 0, 0));
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
}

// Milliseconds from opening the box until it closed, standing.
inline double ms_to_stand(CBrowseBox& box)
{
    const UINT_PTR timer = SetTimer(nullptr, 0, 1, close_box);
    const auto start = std::chrono::steady_clock::now();
    box.DoModal(nullptr);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    KillTimer(nullptr, timer);
    return ms;
}

} // namespace box_timing

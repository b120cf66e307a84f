#include "start_window.h"

#include <gridsmith/ids.h>
#include <gridsmith/program.h>

#include "editors.h"
#include "file_desk.h"

namespace gridsmith {

namespace {

constexpr UINT check_other_copy = WM_APP + 1;

struct start_button {
    int id, label_id;
    const char* caption;
    const char* label;
};

const start_button buttons[] = {
    {ids::Pipe, ids::PipeLabel, "Pipe Tables", "Create, edit, and print pipe tables"},
    {ids::Valve, ids::ValveLabel, "Valve/Fitting Tables", "Create, edit, and print valve tables"},
    {ids::Fluid, ids::FluidLabel, "Fluid Tables", "Create, edit, and print fluid tables"},
    {ids::Desk, ids::DeskLabel, "Table Management", "Install, copy, delete, and rename pipe, valve, and fluid tables"},
    {ids::HelpIt, ids::HelpLabel, "Help", "View online help for Grid Smith"},
    {ids::ExitOut, ids::ExitLabel, "Exit", "Close Grid Smith"},
};

}  // namespace

start_window::start_window(bool another_copy_running)
    : form("Grid Smith", 7635, 4575), another_copy_(another_copy_running)
{
}

void start_window::OnLoad()
{
    HFONT bold = LayoutFont("MS Sans Serif", 12, true);
    HFONT plain = LayoutFont("MS Sans Serif", 12, false);
    int top = 180;
    for (const auto& b : buttons) {
        AddButton(b.id, b.caption, {240, top, 2820, 495}, bold);
        AddLabel(b.label_id, b.label, {3120, top + 30, 4200, 600}, plain);
        top += 660;
    }
}

bool start_window::OnMessage(UINT message, WPARAM wparam, LPARAM, INT_PTR&)
{
    if (message == WM_ACTIVATE && LOWORD(wparam) != WA_INACTIVE && another_copy_) {
        PostMessageA(hwnd(), check_other_copy, 0, 0);
        return false;
    }
    if (message == check_other_copy && another_copy_ && !ended_by_second_copy_) {
        ended_by_second_copy_ = true;
        Message("Only one copy of Grid Smith can be run on this computer at a time.");
        Close();
        return true;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return false;
    }
    return false;
}

void start_window::OnCommand(int id, int code, HWND)
{
    if (code != BN_CLICKED) return;
    switch (id) {
    case ids::Pipe:
        ShowEditor(editor_kind::pipe, hwnd());
        break;
    case ids::Valve:
        ShowEditor(editor_kind::valve, hwnd());
        break;
    case ids::Fluid:
        ShowEditor(editor_kind::fluid, hwnd());
        break;
    case ids::Desk: {
        file_desk desk;
        desk.ShowModal(hwnd());
        break;
    }
    case ids::HelpIt:
        ShowHelp(hwnd(), 1);
        break;
    case ids::ExitOut:
        Close();
        break;
    }
}

void start_window::OnCloseBox() { Close(); }

}  // namespace gridsmith

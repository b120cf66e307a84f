#pragma once
// A toolbar manager on a test owner, with its layouts written into a scratch application-data
// folder, and short descriptions of toolbars that tests compare with texts typed from the
// layouts.

#include <tdr/gui/toolbar_manager.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/testing/scratch_folder.h>

#include "window_testing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace toolbar_testing {

struct manager_fixture : ::testing::Test {
    tdr::testing::scratch_folder folder;
    window_testing::owner_window owner;
    CToolbarManager manager;

    explicit manager_fixture(bool top_level_owner = false) : owner(800, 300, 0, 0, top_level_owner)
    {
        OverrideShellFolder(0, folder.str().c_str());
        CreateDirectoryA(folder.file("TDR").c_str(), nullptr);
    }
    ~manager_fixture() override { OverrideShellFolder(0, nullptr); }

    void create(int layout = 104, int bitmap = 1013, int images = 17, int palette = -1)
    {
        ASSERT_EQ(manager.Create(owner.hwnd(), layout, 13001, bitmap, images, palette), 1);
    }
    // Writes the layout into "TDR" of the application-data folder and loads it.
    void load(const std::string& xml, const std::string& name = "test.xml")
    {
        folder.write("TDR\\" + name, xml);
        manager.LoadState(name.c_str());
        window_testing::pump(30);
    }
    HWND rebar() const { return manager.GetRebar(); }
    // The toolbar window's rectangle in rebar client coordinates.
    RECT placed(int index) const
    {
        RECT r = {};
        GetWindowRect(manager.GetEntry(index).toolbar, &r);
        MapWindowPoints(nullptr, rebar(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Right-clicks the rebar at the point; a second thread records the menu and picks
    // `command` (0: none).
    std::vector<window_testing::menu_item> right_click(POINT at, UINT command)
    {
        std::vector<window_testing::menu_item> seen;
        window_testing::watcher w([&] {
            HWND menu = window_testing::wait_for_window("#32768", nullptr, 30000);
            if (menu == nullptr) return;
            seen = window_testing::items_of(window_testing::menu_of(menu));
            window_testing::choose_menu_item(menu, command);
        });
        SendMessageA(rebar(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
        SendMessageA(rebar(), WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        w.join();
        window_testing::pump(30);
        return seen;
    }
    int rebar_height() const
    {
        RECT r = {};
        GetClientRect(rebar(), &r);
        return r.bottom;
    }
};

// Answers the first message box of that caption with the button, keeping its text.
struct question_answer {
    std::string text;
    std::unique_ptr<window_testing::watcher> thread;
    question_answer(const char* caption, int button)
    {
        thread = std::make_unique<window_testing::watcher>([this, caption, button] {
            HWND box = window_testing::wait_for_window("#32770", caption, 30000);
            if (box == nullptr) return;
            char buffer[512] = {};
            HWND label = FindWindowExA(box, nullptr, "Static", nullptr);
            while (label != nullptr && GetWindowTextA(label, buffer, sizeof buffer) == 0)
                label = FindWindowExA(box, label, "Static", nullptr);
            text = buffer;
            PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
        });
    }
    std::string wait()
    {
        thread->join();
        return text;
    }
};

// "image:command" per button, "|" a separator, "v" after a drop-down, "t" after a toggle.
inline std::string describe(const TBBUTTON* buttons, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const TBBUTTON& b = buttons[i];
        if (!text.empty()) text += ' ';
        if (b.fsStyle & BTNS_SEP) {
            text += '|';
            continue;
        }
        text += std::to_string(b.iBitmap) + ":" + std::to_string(b.idCommand);
        if (b.fsStyle & BTNS_DROPDOWN) text += 'v';
        if (b.fsStyle & BTNS_CHECK) text += 't';
    }
    return text;
}

inline std::string describe(const ToolbarEntry& entry)
{
    return describe(entry.buttons.data(), static_cast<int>(entry.buttons.size()));
}

// What the toolbar window itself holds.
inline std::string describe_window(HWND toolbar)
{
    std::vector<TBBUTTON> buttons(static_cast<std::size_t>(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0)));
    for (std::size_t i = 0; i < buttons.size(); ++i)
        SendMessageA(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&buttons[i]));
    return describe(buttons.data(), static_cast<int>(buttons.size()));
}

// A toolbar element with `count` plain buttons, commands id * 100 + 1, 2, …
inline std::string toolbar_xml(int id, int x, int y, int count, const std::string& attributes = "")
{
    std::string xml = "<Toolbar ID=\"" + std::to_string(id) + "\" X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) + "\"" +
                      (attributes.empty() ? "" : " " + attributes) + ">\r\n";
    for (int k = 1; k <= count; ++k)
        xml += "  <Button><iBitmap>" + std::to_string(k % 17) + "</iBitmap><idCommand>" + std::to_string(id * 100 + k) +
               "</idCommand></Button>\r\n";
    return xml + "</Toolbar>\r\n";
}

} // namespace toolbar_testing

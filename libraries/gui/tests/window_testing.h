#pragma once
// Helpers of the toolbar, floating-frame and pane tests: an owner window that answers the
// command-state query and records what it is sent, message pumping, a watcher that deals with
// modal windows (menus, questions, dialogs) from a second thread, and screenshots.

#include <windows.h>

#include <gdiplus.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace window_testing {

struct received {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

// A window that answers TM_GETCOMMANDSTATE from its table (4 for commands it lacks)
// and TM_CANDOCK with can_dock, and records every message at or above WM_USER, WM_COMMAND and WM_NCACTIVATE.
class owner_window {
public:
    // A child of a screen-wide stage window unless top_level: Wine without a window manager
    // waits about two seconds whenever a top-level window with a caption goes away.
    explicit owner_window(int width = 800, int height = 300, int x = 0, int y = 0, bool top_level = false);
    ~owner_window();
    owner_window(const owner_window&) = delete;
    owner_window& operator=(const owner_window&) = delete;

    HWND hwnd() const { return window_; }
    std::map<int, LRESULT> answers;
    LRESULT can_dock = 0;
    // Called for TM_DOCKREQUEST, when set.
    std::function<void(WPARAM, LPARAM)> on_dock_request;
    std::vector<received> log;
    // Texts of TM_STATUSTEXT, copied while the message is handled.
    std::vector<std::string> status_texts;
    int count(UINT message) const;
    std::vector<received> all(UINT message) const;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    HWND window_ = nullptr;
};

// The top-level window that test windows are children of; it lives as long as the process.
HWND stage();

// Dispatches what is queued for this thread, for about the given time.
void pump(int milliseconds = 50);

// Runs on a second thread while the test thread sits in a modal loop.
class watcher {
public:
    explicit watcher(std::function<void()> work)
        : thread_([this, work = std::move(work)] {
              work();
              done_ = true;
          })
    {
    }
    ~watcher() { join(); }
    // Dispatches this thread's messages until the work is done: the work may be sending
    // messages to windows of this thread.
    void join()
    {
        while (!done_) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            Sleep(5);
        }
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Waits (up to about 5 s) for a visible top-level window of that class and caption (either may
// be null); null when none came.
HWND wait_for_window(const char* class_name, const char* caption, int milliseconds = 5000);

// The items of an open popup menu ("#32768"): text ("-" for a separator) and state flags.
struct menu_item {
    std::string text;
    UINT id;
    UINT state;
};
std::vector<menu_item> items_of(HMENU menu);
HMENU menu_of(HWND menu_window);
// Chooses the item with that command in the open popup menu window by its keys, or closes the
// menu when id is 0.
void choose_menu_item(HWND menu_window, UINT id);

// Left-button actions by real mouse input at screen points.
void mouse_move(int x, int y);
void mouse_down(int x, int y);
void mouse_up(int x, int y);

// The screen rectangle into a PNG file of the build tree's test output.
bool screenshot(const RECT& screen_rect, const std::string& name);

// The colour on screen of a pixel of the window's client area. Test programs share one display
// and run side by side, so the window's top-level window is raised above the others and
// repainted before the screen is read.
COLORREF window_pixel(HWND window, int x, int y);

} // namespace window_testing

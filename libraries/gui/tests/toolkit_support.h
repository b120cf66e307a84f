#pragma once
// Driving the toolkit's windows as a user would: steps that run inside a modal loop once the
// window stands, answers to message boxes, and screenshots into the build tree.

#include <windows.h>
#undef DrawText

#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>

#include "tdr/utility/testing/screenshot.h"

#include <tdr/gui/language.h>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace toolkit_test {

// English and German texts of the toolkit's dialogs.
const std::string toolkit_table_path = std::string(VORTANO_TEST_DATA) + "/toolkit_language.dat";

// The process-wide language object in a language of the test table while it lives.
struct global_language {
    explicit global_language(int langid = 1033)
    {
        EXPECT_TRUE(GetLanguage().LoadTableFrom(toolkit_table_path));
        GetLanguage().SetLanguage(langid);
    }
    ~global_language()
    {
        GetLanguage().SetLanguage(1033);
        GetLanguage().ReloadTable();
    }
};

// Steps run one after the other from a thread timer, so inside whatever modal loop the test
// thread is in. A step returns false to be tried again at the next tick (waiting for a window
// to appear). After the time limit every dialog of the thread is ended, so that a test that
// went wrong fails instead of waiting for a person.
class ui_steps {
public:
    using step = std::function<bool()>;

    explicit ui_steps(std::deque<step> steps, int limit_ms = 15000)
        : steps_(std::move(steps)), deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms))
    {
        current() = this;
        timer_ = SetTimer(nullptr, 0, 40, tick);
    }
    ~ui_steps()
    {
        KillTimer(nullptr, timer_);
        current() = nullptr;
    }
    ui_steps(const ui_steps&) = delete;
    ui_steps& operator=(const ui_steps&) = delete;

    bool finished() const { return steps_.empty(); }
    bool timed_out() const { return timed_out_; }

private:
    static ui_steps*& current()
    {
        static ui_steps* steps = nullptr;
        return steps;
    }

    static BOOL CALLBACK end_dialog(HWND window, LPARAM)
    {
        char type[16] = {};
        GetClassNameA(window, type, sizeof type);
        if (std::string(type) == "#32770") EndDialog(window, IDABORT);
        return TRUE;
    }

    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
    {
        ui_steps* self = current();
        if (self == nullptr || self->running_) return;
        if (std::chrono::steady_clock::now() > self->deadline_) {
            self->timed_out_ = true;
            self->steps_.clear();
            EnumThreadWindows(GetCurrentThreadId(), end_dialog, 0);
            return;
        }
        if (self->steps_.empty()) return;
        // A step may open a modal window of its own, whose loop runs this timer again.
        self->running_ = true;
        step next = self->steps_.front();
        const bool done = next();
        self->running_ = false;
        if (done && !self->steps_.empty()) self->steps_.pop_front();
    }

    std::deque<step> steps_;
    std::chrono::steady_clock::time_point deadline_;
    UINT_PTR timer_ = 0;
    bool running_ = false;
    bool timed_out_ = false;
};

// The visible dialog of the thread with that caption, or null.
inline HWND find_dialog(const std::string& caption)
{
    struct search {
        std::string caption;
        HWND found;
    } s{caption, nullptr};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM p) CALLBACK -> BOOL {
            auto* s = reinterpret_cast<search*>(p);
            char type[16] = {};
            char text[256] = {};
            GetClassNameA(window, type, sizeof type);
            GetWindowTextA(window, text, sizeof text);
            if (std::string(type) == "#32770" && s->caption == text && IsWindowVisible(window)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

inline std::string window_text(HWND window)
{
    const int n = GetWindowTextLengthA(window);
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    GetWindowTextA(window, &text[0], n + 1);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

inline std::string item_text(HWND dialog, int id)
{
    return window_text(GetDlgItem(dialog, id));
}

// The texts of a message box's static controls (its message), joined.
inline std::string static_texts(HWND box)
{
    std::string all;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char type[16] = {};
        GetClassNameA(child, type, sizeof type);
        if (lstrcmpiA(type, "Static") == 0) all += window_text(child);
    }
    return all;
}

// A step that answers the message box of that caption with the button, keeping its text.
inline ui_steps::step answer_box(const std::string& caption, int button, std::vector<std::string>& texts)
{
    return [caption, button, &texts] {
        const HWND box = find_dialog(caption);
        if (box == nullptr) return false;
        texts.push_back(static_texts(box));
        PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
        return true;
    };
}

// A rectangle of a child in its parent's client coordinates.
inline RECT child_rect(HWND child)
{
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A key as the keyboard sends it to the window with the focus; the modal loop's dialog
// handling sees it first.
inline void post_key(HWND focus, WPARAM key)
{
    PostMessageA(focus, WM_KEYDOWN, key, 1);
    PostMessageA(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
}

// A mouse click on a button, with the messages the button itself turns into its notification.
inline void click(HWND dialog, int id)
{
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// A step that clicks a button of the dialog of that caption once it is open; posted, so that a
// modal window the click opens does not hold up the steps.
inline ui_steps::step press(const std::string& caption, int id)
{
    return [caption, id] {
        const HWND dialog = find_dialog(caption);
        if (dialog == nullptr) return false;
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
        return true;
    };
}

// Types a name into the save dialog of that caption and presses its OK button; an empty name
// cancels it.
inline ui_steps::step answer_save_dialog(const std::string& caption, const std::string& path)
{
    return [caption, path] {
        const HWND dialog = find_dialog(caption);
        if (dialog == nullptr) return false;
        if (path.empty()) {
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return true;
        }
        // The name box of the explorer-style dialog (cmb13), or of the older one (edt1).
        for (int id : {0x47c, 0x480})
            if (GetDlgItem(dialog, id) != nullptr) SetDlgItemTextA(dialog, id, path.c_str());
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
        return true;
    };
}

using tdr::testing::save_screenshot;

inline std::string output_path(const std::string& name)
{
    return std::string(VORTANO_TEST_OUTPUT) + "/" + name;
}

} // namespace toolkit_test

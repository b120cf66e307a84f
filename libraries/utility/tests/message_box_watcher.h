#pragma once
// Answers the message boxes of a caption that the code under test shows, recording their texts,
// so that a test never waits for a person.

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The first top-level window of the class and caption (either may be null) that this program
// shows: the test programs that run beside it on the same display have windows of their own.
inline HWND own_top_window(const char* class_name, const char* caption)
{
    for (HWND window = FindWindowExA(nullptr, nullptr, class_name, caption); window != nullptr;
         window = FindWindowExA(nullptr, window, class_name, caption)) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId()) return window;
    }
    return nullptr;
}

class message_box_watcher {
public:
    explicit message_box_watcher(std::string caption) : caption_(std::move(caption)), thread_([this] { watch(); }) {}
    ~message_box_watcher()
    {
        stop_ = true;
        thread_.join();
    }
    message_box_watcher(const message_box_watcher&) = delete;
    message_box_watcher& operator=(const message_box_watcher&) = delete;

    std::vector<std::string> texts() const
    {
        std::lock_guard<std::mutex> guard(lock_);
        return texts_;
    }

private:
    // Whether the box has a button with its caption: until then it is still being built.
    static BOOL CALLBACK find_captioned_button(HWND child, LPARAM param)
    {
        char cls[32] = {};
        GetClassNameA(child, cls, sizeof cls);
        if (lstrcmpiA(cls, "Button") == 0 && GetWindowTextLengthA(child) > 0) {
            *reinterpret_cast<bool*>(param) = true;
            return FALSE;
        }
        return TRUE;
    }

    static BOOL CALLBACK collect(HWND child, LPARAM param)
    {
        char cls[32] = {};
        GetClassNameA(child, cls, sizeof cls);
        if (lstrcmpiA(cls, "Static") == 0) {
            std::string text(static_cast<std::size_t>(GetWindowTextLengthA(child)) + 1, '\0');
            text.resize(static_cast<std::size_t>(GetWindowTextA(child, &text[0], static_cast<int>(text.size()))));
            *reinterpret_cast<std::string*>(param) += text;
        }
        return TRUE;
    }

    void watch()
    {
        HWND answered = nullptr;
        while (!stop_) {
            const HWND box = own_top_window("#32770", caption_.c_str());
            bool built = false;
            if (box != nullptr && box != answered && IsWindowVisible(box))
                EnumChildWindows(box, find_captioned_button, reinterpret_cast<LPARAM>(&built));
            // A box caught while it is still being built has neither text nor button captions yet
            // (seen on a slow machine): it is read once it is built.
            if (built) {
                std::string text;
                EnumChildWindows(box, collect, reinterpret_cast<LPARAM>(&text));
                {
                    std::lock_guard<std::mutex> guard(lock_);
                    texts_.push_back(text);
                }
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                answered = box;
            }
            Sleep(20);
        }
    }

    std::string caption_;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    std::vector<std::string> texts_;
    std::thread thread_;
};

#pragma once
// While it lives, each message box of the caption given that the test's own thread shows is
// answered with OK as soon as it opens, and its text is kept: a test that expects a refusal reads
// what the user was told. Other dialogs of that thread are left alone.

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace tdr {
namespace testing {

class answered_boxes {
public:
    explicit answered_boxes(const std::string& caption)
    {
        texts().clear();
        answered_caption() = caption;
        hook_ = SetWindowsHookExA(WH_CBT, &hook, nullptr, GetCurrentThreadId());
    }
    ~answered_boxes() { UnhookWindowsHookEx(hook_); }
    answered_boxes(const answered_boxes&) = delete;
    answered_boxes& operator=(const answered_boxes&) = delete;

    static std::vector<std::string>& texts()
    {
        static std::vector<std::string> kept;
        return kept;
    }

private:
    static std::string& answered_caption()
    {
        static std::string caption;
        return caption;
    }
    static LRESULT CALLBACK hook(int code, WPARAM wparam, LPARAM lparam)
    {
        if (code == HCBT_ACTIVATE) {
            const HWND box = reinterpret_cast<HWND>(wparam);
            char name[16] = "";
            GetClassNameA(box, name, sizeof name);
            char caption[256] = "";
            GetWindowTextA(box, caption, sizeof caption);
            // A message box: a dialog of the caption with the static text of id 0xFFFF.
            if (std::strcmp(name, "#32770") == 0 && answered_caption() == caption && GetDlgItem(box, 0xFFFF) != nullptr) {
                const HWND item = GetDlgItem(box, 0xFFFF);
                std::string text(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1, '\0');
                text.resize(static_cast<std::size_t>(GetWindowTextA(item, &text[0], static_cast<int>(text.size()))));
                texts().push_back(text);
                PostMessageA(box, WM_COMMAND, IDOK, 0);
            }
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }
    HHOOK hook_ = nullptr;
};

} // namespace testing
} // namespace tdr

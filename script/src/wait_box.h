#pragma once
// The small please-wait window of the Wait command.

#include <windows.h>

class WaitBox {
public:
    // Creates the window hidden; it fits itself to the text and shows itself on creation.
    WaitBox(HWND owner, const char* text);
    WaitBox(const WaitBox&) = delete;
    WaitBox& operator=(const WaitBox&) = delete;

    void SetText(const char* text);
    void FitToText();
    // Draws the window text into the text rectangle, or measures it into the rectangle.
    void DrawText(HDC dc, bool measure);
    void Close();

    HWND Window() const { return window_; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    HWND window_ = nullptr;
    RECT text_rect_{};
};

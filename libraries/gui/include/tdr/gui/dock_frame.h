#pragma once
// A small frame window ("DOCKABLEWND") that holds a toolbar while it floats. While the frame is
// dragged only an inverted outline shows, and the owner's framed window is asked whether the
// toolbar may dock there. The framed window is subclassed so that its caption stays active
// while the floating frame has the focus.

#include <windows.h>

constexpr UINT TM_CANDOCK = WM_USER + 101;     // wParam the proposed RECT*, lParam 1 for a toolbar
constexpr UINT TM_DOCKREQUEST = WM_USER + 102; // wParam the content's id, lParam toolbar flag (+0x10000: closed)
constexpr UINT TM_FRAMEMOVED = WM_USER + 104;
constexpr LPARAM DOCKREQUEST_CLOSED = 0x10000;

class CDockFrame {
public:
    CDockFrame() = default;
    // Destroys the frame window: it must never outlive its object.
    ~CDockFrame();
    CDockFrame(const CDockFrame&) = delete;
    CDockFrame& operator=(const CDockFrame&) = delete;

    // Makes the frame window, owned by the owner, and puts the content into it.
    bool Open(HWND owner, HWND content);
    // Puts a window into the frame; a size of 0 x 0 keeps the content's own size.
    void Dock(HWND owner, HWND content, int width, int height);

    void Enable(bool enable);
    // Hides the frame; gives the owner and the last outline rectangle.
    void Hide(HWND* owner, RECT* last_outline);
    void Move(int x, int y);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetClientSize(int width, int height);
    void SetCaption(const char* caption);

    HWND GetFrameWindow() const { return frame_; }
    HWND GetFramedWindow() const { return framed_; }
    HWND GetContent() const { return content_; }
    bool IsFloating() const { return floating_ != 0; }
    void SetFloating(bool floating) { floating_ = floating ? 1 : 0; }

private:
    static LRESULT CALLBACK DockFrameWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK OwnerSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT HandleFrameMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT HandleOwnerMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void Unsubclass();
    LPARAM ContentFlag() const;
    void DrawOutline(const RECT& rect);

    WNDPROC previous_ = nullptr;
    HWND framed_ = nullptr;
    HWND owner_ = nullptr;
    HWND content_ = nullptr;
    HWND frame_ = nullptr;
    BYTE outline_shown_ = 0;
    RECT outline_ = {};
    BYTE active_ = 0;
    BYTE moving_ = 0;
    BYTE floating_ = 0;
    RECT last_outline_ = {};
};

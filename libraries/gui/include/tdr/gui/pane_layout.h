#pragma once
// Divides a host window's client area into panes docked at its edges, in the order they are
// added, and keeps their child windows placed when the host is resized, activated or shown.
// Resizable panes get a 6-pixel splitter bar that the user drags. The layout attaches itself
// by replacing the host's window procedure.

#include <windows.h>

#include <memory>

// Pane flags.
constexpr unsigned PANE_ROW = 0x80000000u;              // height governed (splitter, size from window)
constexpr unsigned PANE_COLUMN = 0x40000000u;           // width governed
constexpr unsigned PANE_FIXED_WIDTH = 0x20000000u;      // minimum and maximum width = size
constexpr unsigned PANE_FIXED_HEIGHT = 0x10000000u;     // minimum and maximum height = size
constexpr unsigned PANE_RESIZABLE = 0x08000000u;        // a splitter follows the pane
constexpr unsigned PANE_DOCK_LEFT = 0x04000000u;
constexpr unsigned PANE_DOCK_RIGHT = 0x02000000u;
constexpr unsigned PANE_DOCK_TOP = 0x01000000u;
constexpr unsigned PANE_DOCK_BOTTOM = 0x00800000u;
constexpr unsigned PANE_SIZE_FROM_WINDOW = 0x00400000u; // the window's present size is the size
constexpr unsigned PANE_FILL = 0x00200000u;             // last pane; its size records the area's bottom
constexpr unsigned PANE_SPLITTER = 0x00100000u;         // set on the splitter nodes the layout adds
constexpr unsigned PANE_SUNKEN = 0x00080000u;           // window 2 pixels inside, sunken edge round it

// A pane without a window: a spacer, a filler whose area the host uses, or a splitter.
inline HWND PaneWithoutWindow() { return reinterpret_cast<HWND>(static_cast<INT_PTR>(-1)); }

// Sent to the host after a splitter drag: wParam the pane's width, lParam its height.
constexpr UINT PANE_RESIZED_MESSAGE = WM_USER + 108;

class CPaneLayout {
public:
    CPaneLayout() = default;
    explicit CPaneLayout(HWND host) { Attach(host); }
    ~CPaneLayout() { Detach(); }
    CPaneLayout(const CPaneLayout&) = delete;
    CPaneLayout& operator=(const CPaneLayout&) = delete;

    // At most 32 hosts are attached at one time; a further one is refused (false) and its
    // window procedure stays as it is.
    bool Attach(HWND host);
    void Detach();

    // Appends a pane (window or PaneWithoutWindow()); limits only serve panes without a window.
    // Moves nothing: call Relayout after adding the panes.
    void AddPane(HWND window, int size, unsigned flags, const MINMAXINFO* limits = nullptr);
    void Relayout();
    // The first pane of that window (PaneWithoutWindow(): the first without one): its flags,
    // size and area. False, outputs untouched, when there is none.
    bool GetPaneRect(HWND window, unsigned* flags, int* size, RECT* area) const;

private:
    struct CPaneNode {
        HWND window;
        unsigned flags;
        RECT area;
        int size;
        MINMAXINFO limits;
        std::unique_ptr<CPaneNode> next;
    };

    static LRESULT CALLBACK LayoutProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);

    CPaneNode* LastNode() const;
    bool HasSplitter() const;
    CPaneNode* HitTest(POINT point) const;
    void LayoutNode(CPaneNode* node, const RECT& rect);
    void PaintDecorations() const;
    void NotifyResized(const CPaneNode* node) const;

    HWND host_ = nullptr;
    WNDPROC previous_ = nullptr;
    CPaneNode* dragged_ = nullptr;
    std::unique_ptr<CPaneNode> first_;
};

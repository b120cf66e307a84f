#pragma once
// The toolkit's toolbar host: a rebar window ("ZREBARWIND") of its owner holding up to 128
// common-control toolbars read from a layout XML, in rows of fixed height with a gripper to
// the left of each. The user drags them to other places and rows, locks, resets, creates,
// deletes, shows and hides them from a context menu and customises them in the system's
// Customize Toolbar dialog. Buttons have no enable logic of their own: the owner window answers
// TM_GETCOMMANDSTATE for each command, and UpdateMenuStates sets menus from the same answers.

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

constexpr UINT TM_HITTEST = WM_USER + 8;           // to the rebar; lParam a TM_HITTESTINFO
constexpr UINT TM_GETCOMMANDSTATE = WM_USER + 100; // to the owner; wParam the command id
constexpr UINT TM_LAYOUTCHANGED = WM_USER + 105;   // to the owner
constexpr UINT TM_RELAYOUT = WM_USER + 106;        // to the rebar
constexpr UINT TM_STATUSTEXT = WM_USER + 107;      // to the owner; wParam the status text
// The toolkit's own window procedures take this, called directly, to set their current object.
constexpr UINT TM_SETCONTEXT = 2701;

// Answers to TM_GETCOMMANDSTATE; any other value is taken as the button's state byte.
enum : int {
    COMMAND_DISABLED = 0,
    COMMAND_ENABLED = 4,
    COMMAND_CHECKED = 5,
    COMMAND_PRESSED = 6,
    COMMAND_HIDDEN = 8,
};

// Hit-test codes of TM_HITTEST.
enum : int { TOOLBAR_HIT_NOWHERE = 1, TOOLBAR_HIT_TOOLBAR = 3, TOOLBAR_HIT_GRIPPER = 4 };

struct TM_HITTESTINFO {
    int x; // rebar client coordinates
    int y;
    int code;
    int index;
};

class CDockFrame;

struct ToolbarEntry {
    ToolbarEntry();
    ~ToolbarEntry();
    ToolbarEntry(ToolbarEntry&&) noexcept;
    ToolbarEntry& operator=(ToolbarEntry&&) noexcept;

    std::unique_ptr<CDockFrame> frame; // made when the toolbar first floats
    HWND toolbar = nullptr;            // null: a free entry
    HWND child = nullptr;              // a window hosted instead of buttons
    std::vector<TBBUTTON> buttons;
    int Editable = 0;
    int Shown = 1; // stored under the attribute name "Hidden"
    std::string Name; // at most 63 characters
    int ID = 0;
    int X = 0; // docked: rebar client position (the toolbar window stands at X + 7, Y)
    int Y = 0; //  floating: the frame's screen position
    int UnDocked = 0;
    int HasChild = 0;
};

class CToolbarManager {
public:
    static constexpr int max_toolbars = 128;
    static constexpr int max_buttons = 128;
    static constexpr std::size_t max_name_length = 63;
    static constexpr int row_height = 26;
    static constexpr int first_row = 3;

    CToolbarManager();
    ~CToolbarManager();
    CToolbarManager(const CToolbarManager&) = delete;
    CToolbarManager& operator=(const CToolbarManager&) = delete;

    // The rebar as a child (id) of the owner; layout and palette are XML resources of the
    // owner's module (palette -1: none), bitmap a strip of 18 x 18 images. 1 created, 0 failed.
    int Create(HWND owner, int layout, int id, int bitmap, int images, int palette);
    // Reloads from the file of that name in "TDR" of the application-data folder, else from the
    // default layout; an empty name loads the default.
    void LoadState(const char* name);
    // Writes the layout there when saving is enabled; false when not written.
    bool SaveState(const char* name);
    void ToggleState(int save_enabled);
    void UpdateButtonStates();
    int GetBarHeight(HWND toolbar) const;
    void Resize(int width, int height);

    // An empty toolbar of that id with the palette's images; null when not created.
    HWND CreateBar(int id);
    // Hosts the window in the toolbar of that id (made when there is none).
    void AttachChild(int id, HWND window);
    // Opens the Customize dialog of the editable toolbar without hosted child under the point.
    void CustomizeAt(POINT point);
    // Floats a docked toolbar or docks a floating one back. Entry: with x = y = -1, `index`, or
    // the entry of `id` when index is -1; with a screen point and index -1, the toolbar there.
    void ToggleFloating(int x, int y, int id, int index);

    HWND GetRebar() const { return rebar_; }
    bool IsLocked() const { return locked_ != 0; }
    bool IsSaveEnabled() const { return save_enabled_ != 0; }
    const ToolbarEntry& GetEntry(int index) const { return entries_[index]; }
    int FindEntryById(int id) const;
    // Pixels of the buttons that are not hidden: 9 a separator, 25 a button, 13 more for a
    // drop-down; without buttons the hosted child's width; 0 for a free entry.
    int BarWidth(int index) const;

private:
    static LRESULT CALLBACK RebarWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK CustomizeDialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    bool LoadPalette();
    void Reload(const std::string& path);
    bool ParseLayout(const char* path);
    HWND MakeToolbar(int id, int images, const TBBUTTON* buttons, int count);
    void RegisterBar(HWND toolbar);
    bool AttachChildToEntry(int id, HWND window);
    void ReleaseFrame(ToolbarEntry& entry);
    void ClearEntry(ToolbarEntry& entry);
    int EntriesInUse() const;
    int IndexOf(HWND toolbar) const;
    int MaxShownY() const;
    bool IsLaidOut(const ToolbarEntry& entry) const;
    RECT Band(int index) const;
    RECT ToolbarRectInRebar(const ToolbarEntry& entry) const;

    LRESULT OnRelayout();
    void OnPaint();
    int HitTest(TM_HITTESTINFO& info) const;
    void OnMouseMove(int x, int y);
    void ShowContextMenu(POINT point);
    void RunMenuCommand(int command, int hit);
    void OnMenuSelect(WPARAM wparam, LPARAM lparam);
    LRESULT OnToolbarNotify(NMHDR* header);
    std::string TooltipText(NMHDR* header, int command);
    void ExtendCustomizeDialog(int index);
    void ResetToDefaults();
    void NotifyAutosize();
    void NotifyLayoutChanged();

    struct image_list_deleter {
        void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
    };
    // The buttons' images and the greyed ones that disabled buttons show, made from the strip
    // once for all toolbars.
    std::unique_ptr<_IMAGELIST, image_list_deleter> enabled_images_;
    std::unique_ptr<_IMAGELIST, image_list_deleter> disabled_images_;

    WNDPROC customize_previous_ = nullptr;
    HINSTANCE instance_ = nullptr;
    HWND rebar_ = nullptr;
    int locked_ = 0;
    int save_enabled_ = 1;
    int images_ = 0;
    int bitmap_ = 0;
    int layout_ = 0;
    int palette_id_ = -1;
    TBBUTTON palette_[max_buttons] = {};
    ToolbarEntry entries_[max_toolbars];
    // Tool-tip texts live here so that they stay valid after the notification returns.
    std::string tooltip_;
    std::wstring tooltip_wide_;
    // Relayouts posted by the overlap push since the last one that settled.
    int pushes_in_a_row_ = 0;
};

// Sets every item of the menu tree from the owner's TM_GETCOMMANDSTATE answers, then removes
// doubled separators.
void UpdateMenuStates(HMENU menu, HWND owner);
// Deletes, in the menu and its submenus, every separator followed by another one or by the end
// of its menu. True when anything was deleted.
bool RemoveDoubledSeparators(HMENU menu);

/*
 * Keeps a fixed table of toolbars inside one child window, the rebar, and lays them out in rows
 * with painted grippers and frames. A layout in XML fills the table, Reload makes the toolbar
 * windows from it, and TM_RELAYOUT moves the windows to where their entries say; code that changes
 * an entry must ask for that relayout. Messages reach the right manager through a registry shared
 * by all managers, and toolbar notifications arrive through the rebar as well. Button and menu
 * states come from the parent window, which is asked about each command by TM_GETCOMMANDSTATE.
 */
#include "tdr/gui/toolbar_manager.h"

#include "tdr/gui/dock_frame.h"
#include "tdr/gui/language.h"
#include "tdr/utility/folders.h"
#include "tdr/utility/logging.h"
#include "tdr/utility/save_file.h"
#include "tdr/utility/win32_handles.h"
#include "tdr/utility/xml.h"
#include "boundary.h"
#include "window_class.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Width and height of one picture, and so the cell size of the image lists: a strip 180 pixels
// wide gives ten images.
constexpr int button_image_size = 18;
// The strips' background, which the toolbar shows as the button face.
constexpr COLORREF strip_background = RGB(192, 192, 192);

// A strip's pixels, read once for both image lists.
struct strip_pixels {
    // Describes the pixels as 32-bit rows, top row first; make_images hands it back to SetDIBits
    // unchanged.
    BITMAPINFO info = {};
    std::vector<RGBQUAD> pixels; // empty when the strip could not be read
};

// Converts a strip of whatever colour depth to 32 bits, so that grey_out and make_images deal with
// one format. Each failure ends with an empty pixel list, which make_images turns into a null
// image list.
strip_pixels read_strip(HINSTANCE instance, int bitmap)
{
    strip_pixels strip;
    const tdr::utility::gdi_object<HBITMAP> loaded(static_cast<HBITMAP>(
        LoadImageA(instance, MAKEINTRESOURCEA(bitmap), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    BITMAP size = {};
    if (!loaded || GetObjectA(loaded.get(), sizeof size, &size) == 0 || size.bmWidth <= 0 || size.bmHeight <= 0)
        return strip;
    BITMAPINFOHEADER& header = strip.info.bmiHeader;
    header.biSize = sizeof header;
    header.biWidth = size.bmWidth;
    // A negative height asks for the top row first. make_images negates it again, so a strip 18
    // high is stored as -18 and read back as 18.
    header.biHeight = -size.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    // With 32 bits a pixel fills exactly one RGBQUAD and rows need no padding, so width times
    // height is the whole size.
    strip.pixels.resize(static_cast<std::size_t>(size.bmWidth) * static_cast<std::size_t>(size.bmHeight));
    const HDC screen = GetDC(nullptr);
    if (GetDIBits(screen, loaded.get(), 0, static_cast<UINT>(size.bmHeight), strip.pixels.data(), &strip.info,
                  DIB_RGB_COLORS) == 0)
        strip.pixels.clear();
    ReleaseDC(nullptr, screen);
    return strip;
}

// The disabled form: every pixel of a picture becomes a grey as light as the pixel was, between
// mid grey and white.
void grey_out(std::vector<RGBQUAD>& pixels)
{
    for (RGBQUAD& p : pixels) {
        // The background must keep its exact colour, because make_images masks by comparing with
        // it.
        if (RGB(p.rgbRed, p.rgbGreen, p.rgbBlue) == strip_background) continue;
        // Weights for red, green and blue add up to 100. Pure red gives 7650 / 100 = 76 and a
        // shade of 128 + 38 = 166; black gives 128 and white 128 + 127 = 255. A lightness of 128
        // or 129 would give 192, the background, and is lowered to 191.
        const int light = (p.rgbRed * 30 + p.rgbGreen * 59 + p.rgbBlue * 11) / 100;
        BYTE shade = static_cast<BYTE>(128 + light / 2);
        // A picture's pixel never becomes the transparent colour.
        if (shade == GetRValue(strip_background)) --shade;
        p.rgbRed = p.rgbGreen = p.rgbBlue = shade;
    }
}

// The button images of a strip, transparent where the strip shows its background grey. The
// toolbar's own loading would mask with the system's face colour, which is that grey on few
// systems, and leave a grey square behind every picture.
HIMAGELIST make_images(const strip_pixels& strip, int images)
{
    if (strip.pixels.empty()) return nullptr;
    const LONG width = strip.info.bmiHeader.biWidth;
    const LONG height = -strip.info.bmiHeader.biHeight;
    const HDC screen = GetDC(nullptr);
    // SetDIBits converts the pixels into a bitmap of the screen's format, which is only a source
    // for the image list and goes away on return.
    tdr::utility::gdi_object<HBITMAP> copy(CreateCompatibleBitmap(screen, width, height));
    if (copy && SetDIBits(screen, copy.get(), 0, static_cast<UINT>(height), strip.pixels.data(), &strip.info,
                          DIB_RGB_COLORS) == 0)
        copy.reset();
    ReleaseDC(nullptr, screen);
    if (!copy) return nullptr;
    // The list needs room for at least one image, even when the caller counts none. The caller
    // takes over the returned list.
    const HIMAGELIST list =
        ImageList_Create(button_image_size, button_image_size, ILC_COLOR24 | ILC_MASK, images > 0 ? images : 1, 0);
    if (list != nullptr && ImageList_AddMasked(list, copy.get(), strip_background) < 0) {
        ImageList_Destroy(list);
        return nullptr;
    }
    return list;
}

const char rebar_class[] = "ZREBARWIND";
constexpr DWORD toolbar_style = 0x50000D6C; // child, visible, flat, Alt-drag, tips, no divider, adjustable, ...
// These bits have the values of the common controls' TBSTATE_ and TBSTYLE_ constants. They are
// stored in TBBUTTON and sent with TB_SETSTATE as they are, so they cannot be renumbered.
constexpr BYTE state_checked = 1;
constexpr BYTE state_pressed = 2;
constexpr BYTE state_enabled = 4;
constexpr BYTE state_hidden = 8;
constexpr BYTE style_separator = 1;
constexpr BYTE style_check = 2;
constexpr BYTE style_dropdown = 8;
// Pixels to the left of a toolbar that belong to its gripper. An entry's X leaves them out: X 10
// puts the toolbar window at 17.
constexpr int gripper = 7;
// ShowContextMenu puts this in place of HitTest's -1, so an index must be tested against it before
// it is used on the table.
constexpr int no_hit = 127; // the context menu's "no toolbar"
// TrackPopupMenu returns 0 when nothing is chosen, so no command may be 0.
constexpr int command_customize = 2000;
constexpr int command_lock = 2001;
constexpr int command_new = 2002;
constexpr int command_delete = 2003;
constexpr int command_reset = 2004;
// The table index is added to this one, so it must stay the highest: 2008 shows or hides entry 3.
constexpr int command_toolbar = 2005;
// Passes of the overlap push in a row; each push moves one toolbar right or down, so a layout
// that has not settled after this many never will (a toolbar taller than a row can push another
// down forever while the empty row above it keeps closing).
constexpr int max_pushes_in_a_row = 2 * CToolbarManager::max_toolbars;
// Posted to the rebar to reset after the Customize dialog has ended, outside the toolbar's own
// notification (the reset destroys that toolbar).
constexpr UINT private_reset = WM_USER + 109;

// Ties a rebar window to its manager. A slot with a null rebar is free.
struct rebar_registration {
    HWND rebar;
    CToolbarManager* manager;
};
// One user-interface thread; shared by every manager.
rebar_registration rebars[16] = {};
// Serves windows that are not in the registry yet, which is the case while CreateWindowExA is
// still running in Create.
CToolbarManager* current_manager = nullptr;
// The Customize dialog's window procedure gets only a window handle, so the manager and the entry
// being edited are kept here.
CToolbarManager* customize_manager = nullptr;
int customize_entry = -1;
// The Customize dialog now open, as it named itself in its first notification.
HWND customize_dialog = nullptr;
// What that notification carries (the system headers declare it only for newer common controls).
struct customize_notification {
    NMHDR header;
    HWND dialog;
};
// Table index of the toolbar being dragged, or -1 when there is no drag.
int dragged_entry = -1;
// The dialog asks for button after button; this makes sure the name field is added once.
bool name_field_added = false;
// Carries the wish to reset from TBN_RESET to TBN_ENDADJUST, which comes when the dialog closes.
bool reset_requested = false;

int rect_width(const RECT& r) { return r.right - r.left; }
int rect_height(const RECT& r) { return r.bottom - r.top; }

bool is_separator(const TBBUTTON& b) { return (b.fsStyle & style_separator) != 0; }

// Turns the owner's answer into the button's next state. Disabled only clears the enabled bit, so
// a checked, enabled 5 becomes 1 and a hidden button stays hidden. Pressed adds bits, so 0 becomes
// 6. Other answers replace the old state as a whole.
BYTE state_for_answer(BYTE old_state, LRESULT answer)
{
    switch (answer) {
    case COMMAND_DISABLED:
        return static_cast<BYTE>(old_state & ~state_enabled);
    case COMMAND_ENABLED:
    case COMMAND_CHECKED:
    case COMMAND_HIDDEN:
        return static_cast<BYTE>(answer);
    case COMMAND_PRESSED:
        return static_cast<BYTE>(old_state | state_enabled | state_pressed);
    default:
        return static_cast<BYTE>(answer);
    }
}


// Integers in C notation: decimal, 0x hexadecimal or 0 octal; 0 when absent.
int child_number(XMLElement& element, const char* name)
{
    std::string text;
    element.GetChildText(name, text, "");
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 0));
}

// Reads one button element, for layouts and for the palette. Unknown style text leaves a plain
// button. The enabled bit is not set here, so a new button looks disabled until UpdateButtonStates
// has asked the owner about it.
TBBUTTON parse_button(XMLElement& element)
{
    TBBUTTON button = {};
    std::string style;
    element.GetChildText("Style", style, "");
    if (style == "dropdown")
        button.fsStyle = style_dropdown;
    else if (style == "drop&toggle")
        button.fsStyle = style_dropdown | style_check;
    else if (style == "toggle")
        button.fsStyle = style_check;
    else if (style == "seperator" || style == "separator")
        button.fsStyle = style_separator;
    // A separator has no picture and no command; both stay 0.
    if (button.fsStyle == style_separator) return button;
    std::string state;
    element.GetTextAttribute("state", state, "");
    if (state == "hidden") button.fsState = state_hidden;
    button.iBitmap = child_number(element, "iBitmap");
    button.idCommand = child_number(element, "idCommand");
    button.dwData = 0;
    button.iString = button.idCommand;
    return button;
}

// The reverse of the style part of parse_button. The combined style is tested first, since it also
// satisfies both single tests.
const char* style_text(BYTE style)
{
    if ((style & style_dropdown) && (style & style_check)) return "drop&toggle";
    if (style & style_dropdown) return "dropdown";
    if (style & style_check) return "toggle";
    if (style & style_separator) return "separator";
    return "";
}

// A null or empty name gives the folder with a trailing backslash, which names no file.
// ResetToDefaults relies on this: loading fails and Reload falls back to the built-in layout.
std::string layout_path(const char* name)
{
    return tdr::utility::GetDataFolder(0) + "\\TDR\\" + (name != nullptr ? name : "");
}

// Takes the buttons back from the control after it has changed them itself, as after the Customize
// dialog or a deletion, so that the entry's list matches it again.
std::vector<TBBUTTON> read_buttons(HWND toolbar)
{
    const int count = static_cast<int>(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0));
    std::vector<TBBUTTON> buttons;
    for (int i = 0; i < count && i < CToolbarManager::max_buttons; ++i) {
        TBBUTTON b = {};
        if (SendMessageA(toolbar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b))) buttons.push_back(b);
    }
    return buttons;
}

} // namespace

// Defined here because destroying or moving an entry can delete its frame, and that needs the
// complete CDockFrame type from dock_frame.h.
ToolbarEntry::ToolbarEntry() = default;
ToolbarEntry::~ToolbarEntry() = default;
ToolbarEntry::ToolbarEntry(ToolbarEntry&&) noexcept = default;
ToolbarEntry& ToolbarEntry::operator=(ToolbarEntry&&) noexcept = default;

CToolbarManager::CToolbarManager() = default;

// Takes the manager out of the registry and the shared pointers first, so that later messages
// cannot reach it through them. If it was the current manager, another registered one takes its
// place, or null when there is none.
CToolbarManager::~CToolbarManager()
{
    CToolbarManager* last_other = nullptr;
    for (rebar_registration& slot : rebars) {
        if (slot.manager == this)
            slot = {nullptr, nullptr};
        else if (slot.manager != nullptr)
            last_other = slot.manager;
    }
    if (current_manager == this) current_manager = last_other;
    if (customize_manager == this) customize_manager = nullptr;
    for (ToolbarEntry& entry : entries_) {
        // A toolbar that outlives its manager must not paint with the manager's images.
        if (entry.toolbar != nullptr && IsWindow(entry.toolbar)) {
            SendMessageA(entry.toolbar, TB_SETIMAGELIST, 0, 0);
            SendMessageA(entry.toolbar, TB_SETDISABLEDIMAGELIST, 0, 0);
        }
        entry.buttons.clear();
        entry.frame.reset();
    }
}

// Makes the rebar as a child of the owner and registers it. Returns 1, or 0 when the window cannot
// be made or the registry is full. Toolbars come later, by LoadState, CreateBar or AttachChild. A
// palette that fails to load does not change the result.
int CToolbarManager::Create(HWND owner, int layout, int id, int bitmap, int images, int palette)
{
    layout_ = layout;
    bitmap_ = bitmap;
    images_ = images;
    palette_id_ = palette;
    instance_ = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(owner, GWLP_HINSTANCE));

    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_COOL_CLASSES | ICC_USEREX_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);

    tdr::gui::detail::register_window_class(rebar_class, &RebarWindowProc, instance_);

    RECT client = {};
    GetClientRect(owner, &client);
    // Not a real window: the handle 1 marks a direct call that makes this manager the current one.
    // The messages sent during CreateWindowExA arrive before the rebar is registered and would
    // otherwise find no manager, or another one.
    RebarWindowProc(reinterpret_cast<HWND>(1), TM_SETCONTEXT, 0, reinterpret_cast<LPARAM>(this));
    rebar_ = CreateWindowExA(WS_EX_TOOLWINDOW, rebar_class, "Rebar", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                             0, 0, rect_width(client), 22, owner, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, this);
    if (rebar_ == nullptr) return 0;

    rebar_registration* free_slot = nullptr;
    for (rebar_registration& slot : rebars)
        if (free_slot == nullptr && slot.rebar == nullptr) free_slot = &slot;
    if (free_slot == nullptr) {
        // More managers than the registry holds: this one would never find its rebar.
        tdr::utility::log_error("toolbars: no free rebar slot", __FILE__, __LINE__);
        DestroyWindow(rebar_);
        rebar_ = nullptr;
        return 0;
    }
    *free_slot = {rebar_, this};
    LoadPalette();
    return 1;
}

// Fills the list of buttons that the Customize dialog offers. Buttons beyond max_buttons are
// ignored.
bool CToolbarManager::LoadPalette()
{
    // -1 means that the program has no palette, which is not a failure.
    if (palette_id_ == -1) return true;
    XMLDocument document;
    if (!document.LoadFromResource(instance_, MAKEINTRESOURCEA(palette_id_ & 0xFFFF), "XML")) {
        // Flips the lock and turns saving off. If the toolbars were unlocked they are now locked,
        // and in that state ShowContextMenu shows no menu.
        ToggleState(0);
        return false;
    }
    int i = 0;
    while (XMLElement* element = document.NextChild()) {
        if (i >= max_buttons) break;
        // OnToolbarNotify ends the list at the first command of 0, so a separator in the palette
        // ends it too.
        palette_[i++] = parse_button(*element);
    }
    return true;
}

// The lock flips on every call, whatever the argument; the argument only decides whether SaveState
// may write.
void CToolbarManager::ToggleState(int save_enabled)
{
    locked_ = locked_ ? 0 : 1;
    save_enabled_ = save_enabled;
}

// Moves the rebar only. The toolbars keep their places until the next TM_RELAYOUT.
void CToolbarManager::Resize(int w, int h)
{
    if (rebar_ != nullptr) MoveWindow(rebar_, 0, 0, w, h, TRUE);
}

void CToolbarManager::LoadState(const char* name)
{
    // Reload sets up the table and the windows; docked toolbars get their places only from the
    // relayout that follows.
    Reload(layout_path(name));
    if (rebar_ != nullptr) SendMessageA(rebar_, TM_RELAYOUT, 0, 0);
}

int CToolbarManager::IndexOf(HWND toolbar) const
{
    // Free entries hold a null toolbar, so without this check a null handle would match the first
    // of them.
    if (toolbar == nullptr) return -1;
    for (int i = 0; i < max_toolbars; ++i)
        if (entries_[i].toolbar == toolbar) return i;
    return -1;
}

int CToolbarManager::FindEntryById(int id) const
{
    for (int i = 0; i < max_toolbars; ++i)
        if (entries_[i].toolbar != nullptr && entries_[i].ID == id) return i;
    for (int i = 0; i < max_toolbars; ++i)
        if (entries_[i].toolbar == nullptr) return i;
    return 0;
}

int CToolbarManager::EntriesInUse() const
{
    int count = 0;
    for (const ToolbarEntry& entry : entries_)
        if (entry.toolbar != nullptr) ++count;
    return count;
}

// Drops the floating frame, if there is one; the rest of the entry stays.
void CToolbarManager::ReleaseFrame(ToolbarEntry& entry)
{
    entry.frame.reset();
}

// Makes an entry free. It does not destroy the toolbar window, so callers that want it gone call
// DestroyWindow first, while the handle is still in the entry.
void CToolbarManager::ClearEntry(ToolbarEntry& entry)
{
    ReleaseFrame(entry);
    entry = ToolbarEntry();
}

// Replaces all toolbars by those of a layout, the given path first and the built-in resource
// second. Windows attached as children belong to the program, so they are taken out before the old
// toolbars go and are put back by ID at the end.
void CToolbarManager::Reload(const std::string& path)
{
    struct remembered {
        int id;
        HWND child;
    };
    std::vector<remembered> children;
    for (ToolbarEntry& entry : entries_) {
        if (entry.toolbar == nullptr) continue;
        if (entry.child != nullptr) {
            children.push_back({entry.ID, entry.child});
            ShowWindow(entry.child, SW_HIDE);
            // Destroying a window destroys its children, so the attached window must leave the
            // toolbar before that.
            SetParent(entry.child, nullptr);
        }
        // From the last button down, so that a deletion does not shift the indices still to come.
        for (int i = static_cast<int>(SendMessageA(entry.toolbar, TB_BUTTONCOUNT, 0, 0)) - 1; i >= 0; --i)
            SendMessageA(entry.toolbar, TB_DELETEBUTTON, static_cast<WPARAM>(i), 0);
        DestroyWindow(entry.toolbar);
        // A floating toolbar's frame goes with it.
        ClearEntry(entry);
    }
    for (ToolbarEntry& entry : entries_) ClearEntry(entry);

    // The second call passes a resource number in place of a path; ParseLayout tells the two
    // apart.
    if (!ParseLayout(path.c_str()) && !ParseLayout(MAKEINTRESOURCEA(layout_ & 0xFFFF))) return;

    int i = 0;
    for (; i < max_toolbars; ++i) {
        ToolbarEntry& entry = entries_[i];
        // The first entry with neither buttons nor a child ends the list. SaveState leaves empty
        // toolbars out, so such an entry does not cut off later ones in a saved layout.
        if (entry.buttons.empty() && !entry.HasChild) break;
        entry.toolbar = MakeToolbar(entry.ID, images_, nullptr, 0);
        if (entry.toolbar == nullptr) break;
        // A toolbar for an attached window is left empty here; AttachChildToEntry fills it below
        // when its window was attached before.
        if (entry.buttons.empty()) continue;
        SendMessageA(entry.toolbar, TB_ADDBUTTONS, entry.buttons.size(), reinterpret_cast<LPARAM>(entry.buttons.data()));
        // The coordinates -1, -1 tell ToggleFloating to use the index and not to look for a
        // toolbar under a point. The entry has no frame yet, so the call makes it float.
        if (entry.UnDocked)
            ToggleFloating(-1, -1, entry.ID, i);
        else
            RegisterBar(entry.toolbar);
    }
    // Entries after the first empty one hold no toolbar: they are free.
    for (; i < max_toolbars; ++i) entries_[i] = ToolbarEntry();

    for (const remembered& r : children) {
        ShowWindow(r.child, SW_SHOW);
        // Finds the entry with the remembered ID, or takes a free one when the new layout has no
        // such toolbar.
        AttachChildToEntry(r.id, r.child);
    }
}

// Reads a layout into the table from its first entry on, without making any windows. The argument
// is a path or a resource number made by MAKEINTRESOURCEA. Returns false, with the table
// untouched, when nothing could be loaded.
bool CToolbarManager::ParseLayout(const char* path)
{
    XMLDocument document;
    // A number is no pointer to text, so it must not reach LoadFile. A path is tried as a resource
    // name first and then as a file.
    const bool by_number = IS_INTRESOURCE(path);
    if (!document.LoadFromResource(instance_, path, "XML") && (by_number || !document.LoadFile(path))) return false;

    int index = 0;
    while (XMLElement* element = document.NextChild()) {
        if (index >= max_toolbars) {
            tdr::utility::log_error("toolbars: the layout holds more toolbars than the table; the rest are left out", __FILE__, __LINE__);
            break;
        }
        ToolbarEntry& entry = entries_[index++];
        // Clears what an earlier layout may have left, since the attributes below set only some of
        // the fields.
        entry = ToolbarEntry();
        element->GetIntAttribute("ID", entry.ID, 0);
        element->GetIntAttribute("Editable", entry.Editable, 0);
        element->GetTextAttribute("Name", entry.Name, "");
        if (entry.Name.size() > max_name_length) {
            // The menu and the Customize dialog hold no more; the layout keeps the shortened name.
            tdr::utility::log_error("toolbars: a toolbar name of the layout is too long; its first " +
                                        std::to_string(max_name_length) + " characters are kept",
                                    __FILE__, __LINE__);
            entry.Name.resize(max_name_length);
        }
        // Despite its name the attribute holds Shown: 1 is visible, and 1 is the default.
        // SaveState writes it the same way, so both must change together.
        element->GetIntAttribute("Hidden", entry.Shown, 1);
        element->GetIntAttribute("UnDocked", entry.UnDocked, 0);
        element->GetIntAttribute("X", entry.X, 0);
        element->GetIntAttribute("Y", entry.Y, 0);
        element->GetIntAttribute("HasChild", entry.HasChild, 0);
        // Such a toolbar carries a window instead of buttons, so its elements are not read.
        if (entry.HasChild) continue;
        while (XMLElement* button = element->NextChild()) {
            if (static_cast<int>(entry.buttons.size()) >= max_buttons) {
                tdr::utility::log_error("toolbars: a toolbar of the layout holds too many buttons; the rest are left out", __FILE__, __LINE__);
                break;
            }
            entry.buttons.push_back(parse_button(*button));
        }
    }
    return true;
}

// Makes a toolbar window in the rebar and gives it pictures; it does not enter it in the table,
// which is RegisterBar's part. An image count of 0 is for toolbars that hold a window and need no
// pictures. Returns null on failure.
HWND CToolbarManager::MakeToolbar(int id, int images, const TBBUTTON* buttons, int count)
{
    const HWND toolbar = CreateToolbarEx(rebar_, toolbar_style, static_cast<UINT>(id), 0, nullptr, 0, buttons, count,
                                         button_image_size, button_image_size, button_image_size, button_image_size,
                                         sizeof(TBBUTTON));
    if (toolbar != nullptr && images > 0) {
        // The lists are made with the first toolbar and shared by the later ones. A list that
        // could not be made is tried again with the next toolbar.
        if (!enabled_images_ || !disabled_images_) {
            strip_pixels strip = read_strip(instance_, bitmap_);
            if (!enabled_images_) enabled_images_.reset(make_images(strip, images));
            if (!disabled_images_) {
                // This changes the pixels in place, so the enabled list has to be made before it.
                grey_out(strip.pixels);
                disabled_images_.reset(make_images(strip, images));
            }
        }
        if (enabled_images_) {
            SendMessageA(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(enabled_images_.get()));
        } else {
            // Pictures on a face-coloured square are better than none.
            TBADDBITMAP strip = {instance_, static_cast<UINT_PTR>(bitmap_)};
            SendMessageA(toolbar, TB_ADDBITMAP, static_cast<WPARAM>(images), reinterpret_cast<LPARAM>(&strip));
        }
        if (disabled_images_)
            SendMessageA(toolbar, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(disabled_images_.get()));
    }
    return toolbar;
}

// Enters a toolbar in the first free entry and sets its extended style. For a toolbar already in
// the table only the style is set, so repeated calls do no harm. When the table is full the
// toolbar stays out of it, which callers find by IndexOf returning -1.
void CToolbarManager::RegisterBar(HWND toolbar)
{
    if (IndexOf(toolbar) < 0) {
        int free_entry = -1;
        for (int i = 0; i < max_toolbars && free_entry < 0; ++i)
            if (entries_[i].toolbar == nullptr) free_entry = i;
        if (free_entry < 0) {
            tdr::utility::log_error("toolbars: the table is full", __FILE__, __LINE__);
            return;
        }
        // The whole entry is reset, so the caller sets ID, name and flags after this call and not
        // before.
        ClearEntry(entries_[free_entry]);
        entries_[free_entry].toolbar = toolbar;
    }
    SendMessageA(toolbar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS | TBSTYLE_EX_HIDECLIPPEDBUTTONS);
}

// Makes an empty toolbar with the program's pictures and enters it under the given ID. Returns
// null when the window cannot be made or the table has no room.
HWND CToolbarManager::CreateBar(int id)
{
    HWND toolbar = MakeToolbar(id, images_, nullptr, 0);
    if (toolbar == nullptr) return nullptr;
    RegisterBar(toolbar);
    const int index = IndexOf(toolbar);
    if (index < 0) {
        // A toolbar without an entry would never be laid out, so it is not kept.
        DestroyWindow(toolbar);
        return nullptr;
    }
    entries_[index].ID = id;
    return toolbar;
}

// Puts a window of the program into the toolbar with this ID, and makes the toolbar when there is
// none yet. The entry then takes its width and height from the window. Returns false when no
// toolbar could be made.
bool CToolbarManager::AttachChildToEntry(int id, HWND window)
{
    const int index = FindEntryById(id);
    ToolbarEntry& entry = entries_[index];
    // BarWidth asks the child for its width only when the button list is empty.
    entry.buttons.clear();
    entry.child = window;
    if (entry.toolbar == nullptr) {
        entry.ID = id;
        // The count of 0 means that no button is taken from the palette.
        entry.toolbar = MakeToolbar(id, 0, palette_, 0);
        if (entry.toolbar == nullptr) {
            entry.child = nullptr;
            MessageBoxA(nullptr, "Toolbar not created!", nullptr, MB_OK);
            return false;
        }
    }
    entry.HasChild = 1;
    RECT r = {};
    GetWindowRect(window, &r);
    SetParent(window, entry.toolbar);
    // The window is placed two pixels down and 18 high, inside a toolbar that is made 24 high
    // next.
    SetWindowPos(window, nullptr, 0, 2, rect_width(r), 18, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(entry.toolbar, nullptr, 0, 0, rect_width(r), 24, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The toolbar is in its entry already, so this only sets the extended style.
    RegisterBar(entry.toolbar);
    SendMessageA(rebar_, TM_RELAYOUT, 0, 0);
    return true;
}

void CToolbarManager::AttachChild(int id, HWND window)
{
    AttachChildToEntry(id, window);
}

// A toolbar is at least 24 high. Only an attached window can make it higher: one of 18 gives 24,
// one of 30 gives 30. An unknown toolbar counts as 24.
int CToolbarManager::GetBarHeight(HWND toolbar) const
{
    const int index = IndexOf(toolbar);
    if (index < 0 || entries_[index].child == nullptr) return 24;
    RECT r = {};
    GetWindowRect(entries_[index].child, &r);
    return std::max(24, rect_height(r));
}

// Works the width out from the entry and does not ask the control, so the entry's list must be up
// to date before a relayout. A free entry, or an empty toolbar without a child, is 0 wide.
int CToolbarManager::BarWidth(int index) const
{
    if (index < 0 || index >= max_toolbars || entries_[index].toolbar == nullptr) return 0;
    const ToolbarEntry& entry = entries_[index];
    if (entry.buttons.empty()) {
        RECT r = {};
        if (entry.child == nullptr || !GetWindowRect(entry.child, &r)) return 0;
        return rect_width(r);
    }
    // Two plain buttons, a separator and a drop-down button give 25 + 25 + 9 + 38 = 97. Hidden
    // buttons take no room.
    int sum = 0;
    for (const TBBUTTON& b : entry.buttons) {
        if (b.fsState & state_hidden) continue;
        if (is_separator(b))
            sum += 9;
        else
            sum += 25 + ((b.fsStyle & style_dropdown) ? 13 : 0);
    }
    return sum;
}

// Floating toolbars are placed by their frames, so relayout and painting pass them over.
bool CToolbarManager::IsLaidOut(const ToolbarEntry& entry) const
{
    return entry.toolbar != nullptr && !entry.UnDocked;
}

// The span that the layout compares. It starts a gripper's width before X, while the window starts
// a gripper's width after it: X 20 and width 97 give a band from 13 to 110 and a window from 27 to
// 124.
RECT CToolbarManager::Band(int index) const
{
    const ToolbarEntry& entry = entries_[index];
    const int left = entry.X - gripper;
    return RECT{left, entry.Y, left + BarWidth(index), entry.Y + GetBarHeight(entry.toolbar)};
}

// Goes through screen coordinates, so it also works for a floating toolbar, whose parent is not
// the rebar. Both corners are converted in one call.
RECT CToolbarManager::ToolbarRectInRebar(const ToolbarEntry& entry) const
{
    RECT r = {};
    GetWindowRect(entry.toolbar, &r);
    MapWindowPoints(nullptr, rebar_, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Top of the lowest row in use, or 0 when no docked toolbar is shown.
int CToolbarManager::MaxShownY() const
{
    int m = 0;
    for (const ToolbarEntry& entry : entries_)
        if (IsLaidOut(entry) && entry.Shown) m = std::max(m, entry.Y);
    return m;
}

// Works on the entries in steps 1 to 3 and moves the windows only in step 4, so the order of the
// steps matters: wrapping and snapping put toolbars on whole rows, which the closing of rows then
// compares exactly. A push asks for another pass, so a layout may need several to settle.
LRESULT CToolbarManager::OnRelayout()
{
    RECT client = {};
    if (!GetClientRect(rebar_, &client)) return 0;
    const int w = client.right;

    // 1. Bands that reach the right edge wrap to the next row, right-aligned; rows snap.
    for (int i = 0; i < max_toolbars; ++i) {
        ToolbarEntry& e = entries_[i];
        if (!IsLaidOut(e)) continue;
        const RECT band = Band(i);
        // The band ends 14 pixels before the window does, so this asks whether the window passes
        // the right edge. The new X puts the window's right end exactly on that edge.
        if (band.right + 14 > w) {
            RECT old = ToolbarRectInRebar(e);
            // The gripper and the frame are painted by the rebar up to eight pixels outside the
            // toolbar, so ten are redrawn at the sides.
            InflateRect(&old, 10, 2);
            InvalidateRect(rebar_, &old, TRUE);
            e.Y += row_height;
            e.X = w - gripper - rect_width(band);
        }
        if (band.left < 0) e.X = 1;
        // Drops the part of Y that is not a whole row. If first_row were 2 and row_height 26, a Y
        // of 40 would lose 38 % 26 = 12 and become 28. The next line raises values above the first
        // row.
        e.Y -= (e.Y - first_row) % row_height;
        e.Y = std::max(e.Y, first_row);
    }

    // 2. Empty rows close from the bottom.
    int m = MaxShownY();
    int r = m;
    // r climbs from the lowest row as long as the row above is in use. At a gap one toolbar moves
    // up by a row and the climb starts again from the new bottom, m. A height with no toolbar on
    // it ends the search.
    while (r > first_row) {
        int found = -1;
        bool row_above = false;
        for (int i = 0; i < max_toolbars; ++i) {
            const ToolbarEntry& e = entries_[i];
            if (!IsLaidOut(e) || !e.Shown) continue;
            if (found < 0 && e.Y == r) found = i;
            if (e.Y == r - row_height) row_above = true;
        }
        if (found < 0) break;
        if (row_above) {
            r -= row_height;
            continue;
        }
        RECT old = ToolbarRectInRebar(entries_[found]);
        InflateRect(&old, 10, 2);
        InvalidateRect(rebar_, &old, TRUE);
        entries_[found].Y -= row_height;
        m -= row_height;
        r = m;
    }

    // 3. Touching bands: the later one moves right of the other, or to the row below.
    bool pushed = false;
    for (int a = 0; a < max_toolbars; ++a) {
        if (!IsLaidOut(entries_[a]) || !entries_[a].Shown) continue;
        const RECT ab = Band(a);
        for (int b = 0; b < max_toolbars; ++b) {
            if (b == a || !IsLaidOut(entries_[b]) || !entries_[b].Shown) continue;
            const RECT bb = Band(b);
            // Toolbar b is moved when its top lies within a's height and its left end lies between
            // a's left end and eight pixels past its right end.
            if (ab.top <= bb.top && bb.top <= ab.bottom && ab.left <= bb.left && bb.left <= ab.right + 8) {
                if (ab.right - gripper + rect_width(bb) < w) {
                    // For a band of a that ends at 110 this gives X 126, so b's band starts at
                    // 119, just beyond the 118 up to which bands count as touching.
                    entries_[b].X = ab.right + 16;
                } else {
                    entries_[b].X = 0;
                    // The next pass snaps this height to a row and turns the X of 0 into 1.
                    entries_[b].Y = ab.bottom + row_height;
                }
                pushed = true;
            }
        }
    }
    // Posted and not sent, so that this pass first moves its windows. At the limit no further pass
    // is asked for, and the count stays there until a pass without a push sets it back to 0.
    if (pushed && pushes_in_a_row_ < max_pushes_in_a_row) {
        ++pushes_in_a_row_;
        PostMessageA(rebar_, TM_RELAYOUT, 0, 0);
    } else if (!pushed) {
        pushes_in_a_row_ = 0;
    }
    // Measured anew, because a push can open a lower row and the closing of rows may have moved
    // only one toolbar of the lowest one.
    const int n = std::max(m, MaxShownY());

    // 4. Windows follow their entries.
    for (int i = 0; i < max_toolbars; ++i) {
        ToolbarEntry& e = entries_[i];
        if (!IsLaidOut(e)) continue;
        ShowWindow(e.toolbar, e.Shown ? SW_SHOWNA : SW_HIDE);
        RECT old = ToolbarRectInRebar(e);
        InflateRect(&old, 10, 2);
        InvalidateRect(rebar_, &old, TRUE);
        // Moved without repainting; the old and the new place are both invalidated here, so the
        // frame is erased at one and drawn at the other.
        MoveWindow(e.toolbar, e.X + gripper, e.Y, BarWidth(i), GetBarHeight(e.toolbar), FALSE);
        RECT now = ToolbarRectInRebar(e);
        InflateRect(&now, 10, 2);
        InvalidateRect(rebar_, &now, TRUE);
        UpdateWindow(e.toolbar);
    }

    // 5. The rebar is as high as its rows.
    if (client.bottom != n + row_height) {
        SetWindowPos(rebar_, nullptr, 0, 0, client.right, n + row_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        // The lowest row starts below the old client area, so the whole rebar is redrawn to fill
        // the new part.
        if (n >= client.bottom) RedrawWindow(rebar_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }

    NotifyAutosize();
    return 0;
}

// Sends the parent the notification a system rebar would send, filled in by hand because this
// window is not one. The parent can then fit its other windows to the new height.
void CToolbarManager::NotifyAutosize()
{
    NMRBAUTOSIZE block = {};
    block.hdr.hwndFrom = rebar_;
    block.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(rebar_));
    block.hdr.code = RBN_AUTOSIZE;
    SendMessageA(GetParent(rebar_), WM_NOTIFY, block.hdr.idFrom, reinterpret_cast<LPARAM>(&block));
}

void CToolbarManager::NotifyLayoutChanged()
{
    SendMessageA(GetParent(rebar_), TM_LAYOUTCHANGED, 0, 0);
}

void CToolbarManager::OnPaint()
{
    {  // the painting ends before the toolbars paint over it
        // Order matters here: on leaving the block the pen is deselected first, then the painting
        // ends, and the pen is deleted last, when nothing uses it any more.
        const tdr::utility::gdi_object<HPEN> grey(CreatePen(PS_SOLID, 1, RGB(191, 188, 177)));
        const tdr::utility::paint_dc paint(rebar_);
        const HDC dc = paint.get();
        RECT client = {};
        GetClientRect(rebar_, &client);
        const tdr::utility::selection pen(dc, grey.get());
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, client.right, 0);
        SelectObject(dc, GetStockObject(WHITE_PEN));
        MoveToEx(dc, 0, 1, nullptr);
        LineTo(dc, client.right, 1);
        SelectObject(dc, grey.get());
        for (const ToolbarEntry& e : entries_) {
            if (!IsLaidOut(e) || !e.Shown) continue;
            const RECT r = ToolbarRectInRebar(e);
            // The gripper is a stack of eight short dashes, from 4 to 18 pixels below the
            // toolbar's top, every second pixel.
            for (int y = r.top + 4; y <= r.top + 18; y += 2) {
                MoveToEx(dc, r.left - 5, y, nullptr);
                LineTo(dc, r.left - 2, y);
            }
            // Polyline does not close a figure, so the first corner is repeated as the fifth
            // point.
            const POINT frame[5] = {{r.left - 8, r.top - 1}, {r.right + 1, r.top - 1}, {r.right + 1, r.bottom + 1}, {r.left - 8, r.bottom + 1}, {r.left - 8, r.top - 1}};
            Polyline(dc, frame, 5);
        }
    }
    for (const ToolbarEntry& e : entries_) {
        if (!IsLaidOut(e) || !e.Shown) continue;
        InvalidateRect(e.toolbar, nullptr, FALSE);
        UpdateWindow(e.toolbar);
    }
}

// Finds the shown toolbar at a point in the rebar's client coordinates. Returns its table index,
// or -1 when there is none, and tells through info.code whether the gripper or the toolbar itself
// was hit. The first match in the table wins.
int CToolbarManager::HitTest(TM_HITTESTINFO& info) const
{
    info.code = TOOLBAR_HIT_NOWHERE;
    info.index = -1;
    const POINT p = {info.x, info.y};
    for (int i = 0; i < max_toolbars; ++i) {
        const ToolbarEntry& e = entries_[i];
        // Floating toolbars count where their windows are.
        if (e.toolbar == nullptr || !e.Shown) continue;
        const RECT r = ToolbarRectInRebar(e);
        if (PtInRect(&r, p)) info.code = TOOLBAR_HIT_TOOLBAR;
        // The gripper is the strip of seven pixels before the left edge: for a toolbar at 27 it
        // covers 20 to 26.
        if (r.left - gripper <= p.x && p.x < r.left && r.top <= p.y && p.y < r.bottom) {
            info.code = TOOLBAR_HIT_GRIPPER;
            info.index = i;
            return i;
        }
        if (info.code == TOOLBAR_HIT_TOOLBAR) {
            info.index = i;
            return i;
        }
    }
    return -1;
}

// Sets the cursor and, during a drag, moves the dragged toolbar's entry to the mouse. The relayout
// then snaps it to a row, so the toolbar jumps from row to row while it slides freely sideways.
void CToolbarManager::OnMouseMove(int x, int y)
{
    TM_HITTESTINFO hit = {x, y, 0, -1};
    HitTest(hit);
    if (dragged_entry < 0 || locked_) {
        SetCursor(LoadCursor(nullptr, hit.code == TOOLBAR_HIT_GRIPPER ? IDC_SIZEALL : IDC_ARROW));
        return;
    }
    SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
    // Over another toolbar the dragged one stays where it is.
    if (hit.index >= 0 && hit.index != dragged_entry) return;
    ToolbarEntry& e = entries_[dragged_entry];
    if (!IsLaidOut(e)) return;
    RECT client = {};
    GetClientRect(rebar_, &client);
    const RECT r = ToolbarRectInRebar(e);
    const int m = MaxShownY();
    // X follows only while the whole toolbar fits: in a rebar 800 wide a toolbar of 97 accepts x
    // up to 695. The next line keeps it from going more than 48 pixels below the lowest row.
    if (client.right > rect_width(r) + gripper + x) e.X = x;
    if (y < m + 48) e.Y = y;
    RECT old = r;
    InflateRect(&old, 10, 2);
    InvalidateRect(rebar_, &old, TRUE);
    SendMessageA(rebar_, TM_RELAYOUT, 0, 0);
    RedrawWindow(e.toolbar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Builds the menu anew at each call from the table, runs the chosen command and tells the parent
// that the layout may have changed, even when nothing was chosen. The point is in the rebar's
// client coordinates.
void CToolbarManager::ShowContextMenu(POINT point)
{
    // LoadPalette can leave the toolbars in this state when the palette is missing.
    if (locked_ && !save_enabled_) return;
    TM_HITTESTINFO hit = {point.x, point.y, 0, -1};
    int h = HitTest(hit);
    if (h < 0) h = no_hit;
    // Only an editable toolbar without an attached window can be customised or deleted. The first
    // test protects the table from the index 127.
    const bool eligible = h < no_hit && entries_[h].Editable && entries_[h].child == nullptr;
    // Without a palette there are no buttons to offer, so toolbars cannot be added or deleted from
    // the menu.
    const bool palette = palette_[0].idCommand != 0;

    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return;
    if (palette) {
        AppendMenuA(menu, MF_STRING | (EntriesInUse() >= no_hit ? MF_GRAYED : 0), command_new, "New Toolbar");
        const std::string name = "Delete Toolbar: " + (h < no_hit ? entries_[h].Name : std::string());
        AppendMenuA(menu, MF_STRING | (eligible ? 0 : MF_GRAYED), command_delete, name.c_str());
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    }
    AppendMenuA(menu, MF_STRING | (locked_ ? MF_CHECKED : 0), command_lock, "Lock Toolbars");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | (eligible ? 0 : MF_GRAYED), command_customize, "Customize...");
    AppendMenuA(menu, MF_STRING, command_reset, "Reset Toolbars");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    int shown = 0;
    for (const ToolbarEntry& e : entries_)
        if (e.toolbar != nullptr && e.Shown) ++shown;
    for (int i = 0; i < max_toolbars; ++i) {
        const ToolbarEntry& e = entries_[i];
        if (e.toolbar == nullptr || e.Name.empty()) continue;
        UINT flags = MF_STRING;
        if (e.Shown) {
            flags |= MF_CHECKED;
            // A visible toolbar can be hidden only if it is editable and another one is visible
            // too, so the menu cannot hide the last one. Hidden toolbars can be shown without such
            // a condition.
            if (!(e.Editable && shown >= 2)) flags |= MF_GRAYED;
        }
        AppendMenuA(menu, flags, static_cast<UINT_PTR>(command_toolbar + i), e.Name.c_str());
    }

    POINT screen = point;
    ClientToScreen(rebar_, &screen);
    // The choice comes back as the result and not as WM_COMMAND, which HandleMessage would pass on
    // to the parent.
    const int command = TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, 0, rebar_, nullptr);
    DestroyMenu(menu);
    RunMenuCommand(command, h);
    NotifyLayoutChanged();
}

// Opens the Customize dialog for the toolbar at a point, under the same conditions as the menu.
// The message is posted, so the dialog opens after the caller has returned.
void CToolbarManager::CustomizeAt(POINT point)
{
    TM_HITTESTINFO hit = {point.x, point.y, 0, -1};
    const int h = HitTest(hit);
    if (h < 0) return;
    const ToolbarEntry& e = entries_[h];
    if (e.Editable && e.toolbar != nullptr && e.child == nullptr) PostMessageA(e.toolbar, TB_CUSTOMIZE, 0, 0);
}

// Carries out a menu choice; h is the toolbar that was under the mouse, or no_hit. A cancelled
// menu gives 0, which reaches the default branch and does nothing.
void CToolbarManager::RunMenuCommand(int command, int h)
{
    switch (command) {
    case command_customize: {
        if (h < no_hit) {
            const ToolbarEntry& e = entries_[h];
            if (e.Editable && e.toolbar != nullptr && e.child == nullptr) PostMessageA(e.toolbar, TB_CUSTOMIZE, 0, 0);
        }
        break;
    }
    case command_lock:
        // Using the lock command turns saving on as well, in either direction.
        save_enabled_ = 1;
        locked_ = locked_ ? 0 : 1;
        break;
    case command_new: {
        if (EntriesInUse() >= no_hit) break;
        int id = 0;
        // The new ID is one above the highest in use: with 3 and 7 it becomes 8. IDs must differ,
        // because attached windows find their toolbar by them.
        for (const ToolbarEntry& e : entries_)
            if (e.toolbar != nullptr) id = std::max(id, e.ID);
        ++id;
        HWND toolbar = MakeToolbar(id, images_, nullptr, 0);
        if (toolbar == nullptr) break;
        // The toolbar has no buttons yet. A relayout or the end of the Customize dialog shows it.
        ShowWindow(toolbar, SW_HIDE);
        RegisterBar(toolbar);
        const int index = IndexOf(toolbar);
        if (index < 0) {
            DestroyWindow(toolbar);
            break;
        }
        ToolbarEntry& e = entries_[index];
        e.ID = id;
        e.Editable = 1;
        e.Shown = 1;
        e.Name = "New Toolbar";
        PostMessageA(toolbar, TB_CUSTOMIZE, 0, 0);
        break;
    }
    case command_delete: {
        if (h >= no_hit || entries_[h].toolbar == nullptr) break;
        ToolbarEntry& e = entries_[h];
        const std::string question = "Are you sure you want to delete toolbar: " + e.Name + "?";
        if (MessageBoxA(rebar_, question.c_str(), "Toolbar", MB_ICONQUESTION | MB_YESNO) != IDYES) break;
        // The place must be measured while the window still exists.
        RECT r = ToolbarRectInRebar(e);
        InflateRect(&r, 10, 2);
        InvalidateRect(rebar_, &r, TRUE);
        DestroyWindow(e.toolbar);
        ClearEntry(e);
        InvalidateRect(rebar_, nullptr, TRUE);
        UpdateWindow(rebar_);
        break;
    }
    case command_reset:
        if (MessageBoxA(rebar_, "Are you sure you want to reset all toolbars to the program defaults?", "Toolbars",
                        MB_ICONQUESTION | MB_YESNO) == IDYES)
            ResetToDefaults();
        break;
    default:
        if (command >= command_toolbar && command < command_toolbar + max_toolbars) {
            ToolbarEntry& e = entries_[command - command_toolbar];
            if (e.toolbar == nullptr) break;
            // Only the flag changes here. The relayout below shows or hides the window and closes
            // a row that became empty.
            e.Shown = e.Shown ? 0 : 1;
            RECT r = ToolbarRectInRebar(e);
            InflateRect(&r, 10, 2);
            InvalidateRect(rebar_, &r, TRUE);
            SendMessageA(rebar_, TM_RELAYOUT, 0, 0);
        }
        break;
    }
}

// Rebuilds the toolbars from the built-in layout while the rebar is hidden. The saved layout file
// is not touched until the next SaveState.
void CToolbarManager::ResetToDefaults()
{
    ShowWindow(rebar_, SW_HIDE);
    LoadState("");
    SendMessageA(rebar_, TM_RELAYOUT, 0, 0);
    NotifyAutosize();
    ShowWindow(rebar_, SW_SHOW);
    // Fresh buttons have no enabled bit, so without this call they would stay grey until the next
    // update.
    UpdateButtonStates();
}

// Sends the parent a status text for the highlighted menu item. Toolbar items have no fixed text;
// theirs is made from the item's own name, such as "Hide Main toolbar" when it is checked.
void CToolbarManager::OnMenuSelect(WPARAM wparam, LPARAM lparam)
{
    const UINT item = LOWORD(wparam);
    const UINT flags = HIWORD(wparam);
    // Flags of 0xFFFF tell that the menu has closed, and they contain the highlight bit, so both
    // tests are needed.
    if (!(flags & MF_HILITE) || flags == 0xFFFF) return;
    std::string text;
    switch (item) {
    case command_customize: text = "Customize the selected toolbar"; break;
    case command_lock: text = "Lock the toolbar positions"; break;
    case command_new: text = "Create a new toolbar"; break;
    case command_delete: text = "Remove the selected toolbar"; break;
    case command_reset: text = "Return all toolbars to their defaults"; break;
    default: {
        char name[65] = {};
        if (GetMenuStringA(reinterpret_cast<HMENU>(lparam), item, name, sizeof name, MF_BYCOMMAND) <= 0) name[0] = '\0';
        text = std::string((flags & MF_CHECKED) ? "Hide" : "Show") + " " + name + " toolbar";
        break;
    }
    }
    // The text lives only during this call, so the parent must copy it if it wants to keep it.
    SendMessageA(GetParent(rebar_), TM_STATUSTEXT, reinterpret_cast<WPARAM>(text.c_str()), 0);
}

// The text for a command has the command's number plus 2000: command 150 uses string 2150. The
// current language is asked first, then the program's resources; the result is empty when neither
// has it.
std::string CToolbarManager::TooltipText(NMHDR* header, int command)
{
    (void)header;
    std::string text = GetLanguage().GetStdString(command + 2000);
    if (text.empty()) text = LoadResourceString(instance_, command + 2000);
    if (text.size() > 259) text.resize(259);
    return text;
}

// Answers the toolbars' notifications, which arrive at the rebar as their parent. They cover the
// Customize dialog from start to end, tooltips, drop-downs and clicks. An unknown toolbar gives
// index -1, so the entry is used only after a test.
LRESULT CToolbarManager::OnToolbarNotify(NMHDR* header)
{
    const int index = IndexOf(header->hwndFrom);
    switch (header->code) {
    case TBN_BEGINADJUST:
        return TRUE;
    case TBN_INITCUSTOMIZE:
        customize_dialog = reinterpret_cast<customize_notification*>(header)->dialog;
        name_field_added = false;
        return TBNRF_HIDEHELP;
    case TBN_QUERYINSERT:
        SendMessageA(rebar_, TM_RELAYOUT, 0, 0);
        // A toolbar holds at most max_buttons buttons.
        return SendMessageA(header->hwndFrom, TB_BUTTONCOUNT, 0, 0) < max_buttons ? TRUE : FALSE;
    case TBN_QUERYDELETE:
        return TRUE;
    case TBN_GETBUTTONINFOA:
    case TBN_GETBUTTONINFOW: {
        // The first request for a button shows that the dialog is at work, so this is where it
        // gets its extra field.
        if (!name_field_added && index >= 0) {
            name_field_added = true;
            ExtendCustomizeDialog(index);
        }
        auto* info = reinterpret_cast<NMTOOLBARA*>(header);
        const int k = info->iItem;
        // FALSE tells the control that there are no more buttons.
        if (k < 0 || k >= max_buttons || palette_[k].idCommand == 0) return FALSE;
        info->tbButton = palette_[k];
        const std::string text = TooltipText(header, palette_[k].idCommand);
        if (header->code == TBN_GETBUTTONINFOA) {
            if (info->pszText != nullptr && info->cchText > 0) {
                // strcpy knows no limit, so a text that does not fit with its terminator is left
                // out as a whole: a buffer of 32 takes at most 31 characters.
                const bool fits = static_cast<int>(text.size()) < info->cchText;
                std::strcpy(info->pszText, fits ? text.c_str() : "");
            }
        } else {
            auto* wide = reinterpret_cast<NMTOOLBARW*>(header);
            if (wide->pszText != nullptr && wide->cchText > 0) {
                const std::wstring w = tdr::utility::widen_path(text);
                const bool fits = static_cast<int>(w.size()) < wide->cchText;
                wcscpy(wide->pszText, fits ? w.c_str() : L"");
            }
        }
        return TRUE;
    }
    case TBN_RESET:
        reset_requested = true;
        // The reset itself waits; this closes the dialog, and TBN_ENDADJUST then posts
        // private_reset.
        PostMessageA(GetActiveWindow(), WM_CLOSE, 0, 0);
        return TRUE;
    case TBN_ENDADJUST:
        name_field_added = false;
        customize_dialog = nullptr;
        if (reset_requested) {
            PostMessageA(rebar_, private_reset, 0, 0);
        } else if (index >= 0) {
            // The entry must take over the control's new buttons before the relayout, which works
            // out the width from the entry.
            entries_[index].buttons = read_buttons(entries_[index].toolbar);
            ShowWindow(entries_[index].toolbar, SW_SHOW);
            UpdateButtonStates();
            NotifyLayoutChanged();
        }
        reset_requested = false;
        SendMessageA(rebar_, TM_RELAYOUT, 0, 0);
        return TRUE;
    case TBN_DROPDOWN:
        // What a drop-down opens is the parent's affair, so its answer is returned to the toolbar.
        return SendMessageA(GetParent(rebar_), WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
    case TTN_GETDISPINFOA: {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
        // Both places for a text are emptied first, so that afterwards it can be seen whether the
        // parent supplied one. If not, the text for the command is used.
        info->lpszText = nullptr;
        info->szText[0] = '\0';
        SendMessageA(GetParent(rebar_), WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
        if (info->lpszText == nullptr && info->szText[0] == '\0') {
            // Kept in a member because the control reads the pointer after this function has
            // returned.
            tooltip_ = TooltipText(header, static_cast<int>(header->idFrom));
            info->lpszText = const_cast<char*>(tooltip_.c_str());
        }
        return TRUE;
    }
    case TTN_GETDISPINFOW: {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        info->lpszText = nullptr;
        info->szText[0] = L'\0';
        SendMessageA(GetParent(rebar_), WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
        if (info->lpszText == nullptr && info->szText[0] == L'\0') {
            // The same for controls that ask in wide characters, with a buffer of its own.
            tooltip_wide_ = tdr::utility::widen_path(TooltipText(header, static_cast<int>(header->idFrom)));
            info->lpszText = &tooltip_wide_[0];
        }
        return TRUE;
    }
    case NM_RCLICK: {
        // The notification is not used for the position; the cursor is asked and converted to the
        // coordinates HitTest expects.
        POINT p = {};
        GetCursorPos(&p);
        ScreenToClient(rebar_, &p);
        ShowContextMenu(p);
        return TRUE;
    }
    case NM_CLICK:
        SendMessageA(header->hwndFrom, TB_AUTOSIZE, 0, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

// Adds a field for the toolbar's name to the Customize dialog and puts CustomizeDialogProc in
// front of its window procedure, so that the name can be read when the dialog closes.
void CToolbarManager::ExtendCustomizeDialog(int index)
{
    // The toolbar's own dialog, shown by this thread: another program may have one open too.
    // The dialog named itself when it began; its caption is the system's, translated or not.
    const HWND dialog = customize_dialog;
    if (dialog == nullptr || !IsWindow(dialog)) return;
    RECT r = {};
    GetWindowRect(dialog, &r);
    // Forty pixels more height make room for the label and the field.
    SetWindowPos(dialog, nullptr, 0, 0, rect_width(r), rect_height(r) + 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const auto font = static_cast<WPARAM>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    HWND label = CreateWindowExA(0, "STATIC", "Toolbar name: ", WS_CHILD | WS_VISIBLE, 10, 210, 75, 20, dialog, nullptr, instance_, nullptr);
    HWND edit = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", entries_[index].Name.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                95, 208, 185, 20, dialog, reinterpret_cast<HMENU>(1000), instance_, nullptr);
    // The same limit sizes the buffer that reads the name back, so no typed character is lost.
    SendMessageA(edit, EM_LIMITTEXT, max_name_length, 0);
    SendMessageA(label, WM_SETFONT, font, TRUE);
    SendMessageA(edit, WM_SETFONT, font, TRUE);
    // CustomizeDialogProc treats a command from this button as a request for help.
    SetDlgItemTextA(dialog, 202, "Help");
    SetDlgItemTextA(dialog, IDCANCEL, "OK");
    // Set before the procedure is replaced, because CustomizeDialogProc looks at them with its
    // first message.
    customize_manager = this;
    customize_entry = index;
    customize_previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CustomizeDialogProc)));
}

// Stands in front of the dialog's own procedure. It stores the edited name when the dialog goes
// away and turns the help button into a notification for the parent; the other messages go on to
// the original procedure.
LRESULT CALLBACK CToolbarManager::CustomizeDialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    CToolbarManager* self = customize_manager;
    if (self == nullptr) return DefWindowProcA(window, message, wparam, lparam);
    const WNDPROC previous = self->customize_previous_;
    if (message == WM_DESTROY) {
        tdr::gui::guarded("toolbar customisation", [&] {
            // A parent gets WM_DESTROY before its children are destroyed, so the edit field can
            // still be read. The buffer has one place more for the terminator.
            char name[max_name_length + 1] = {};
            GetDlgItemTextA(window, 1000, name, sizeof name);
            if (customize_entry >= 0 && customize_entry < max_toolbars) self->entries_[customize_entry].Name = name;
        });
        // The original procedure is put back here, and the message is still passed to it below.
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        customize_manager = nullptr;
    } else if (message == WM_COMMAND && LOWORD(wparam) == 202) {
        NMHDR header = {};
        header.code = TBN_CUSTHELP;
        SendMessageA(GetParent(self->rebar_), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        SetFocus(window);
        // Returning here keeps the dialog's own handling of this button from running.
        return 0;
    }
    return CallWindowProcA(previous, window, message, wparam, lparam);
}

// Asks the parent for the state of each command and writes the answer both to the entry and to the
// control, since widths come from the one and the picture from the other. It ends with a relayout,
// because hidden buttons change a toolbar's width.
void CToolbarManager::UpdateButtonStates()
{
    if (rebar_ == nullptr) return;
    const HWND owner = GetParent(rebar_);
    for (ToolbarEntry& e : entries_) {
        if (e.toolbar == nullptr) continue;
        RECT r = {};
        GetWindowRect(e.toolbar, &r);
        const HWND parent = GetParent(e.toolbar);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        InflateRect(&r, 2, 2);
        InvalidateRect(parent, &r, TRUE);
        for (TBBUTTON& b : e.buttons) {
            if (is_separator(b)) continue;
            const LRESULT answer = SendMessageA(owner, TM_GETCOMMANDSTATE, static_cast<WPARAM>(b.idCommand), 0);
            b.fsState = state_for_answer(b.fsState, answer);
            SendMessageA(e.toolbar, TB_SETSTATE, static_cast<WPARAM>(b.idCommand), MAKELONG(b.fsState, 0));
        }
        // Separators left next to each other by hidden buttons: the second one goes until the
        // next reload.
        for (std::size_t k = 0; k + 1 < e.buttons.size(); ++k) {
            if (!is_separator(e.buttons[k])) continue;
            std::size_t l = k + 1;
            while (l < e.buttons.size() && (e.buttons[l].fsState & state_hidden) && !is_separator(e.buttons[l])) ++l;
            // In separator, hidden button, separator, button the search from 0 stops at 2, and
            // that second separator is deleted.
            if (l < e.buttons.size() && is_separator(e.buttons[l])) {
                SendMessageA(e.toolbar, TB_DELETEBUTTON, l, 0);
                // The indices have shifted, so the list is read again and the search starts over.
                // The -1 wraps to the highest value and the loop's increment makes it 0.
                e.buttons = read_buttons(e.toolbar);
                k = static_cast<std::size_t>(-1);
            }
        }
        SendMessageA(e.toolbar, TB_AUTOSIZE, 0, 0);
    }
    SendMessageA(rebar_, TM_RELAYOUT, 0, 0);
    RedrawWindow(rebar_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Writes the table as XML in the form ParseLayout reads. Returns false when saving is off or the
// file could not be written.
bool CToolbarManager::SaveState(const char* name)
{
    if (!save_enabled_) return false;
    XMLWriter writer;
    for (int i = 0; i < max_toolbars; ++i) {
        const ToolbarEntry& e = entries_[i];
        // Reload stops at the first entry without buttons and child, so an empty toolbar in the
        // file would cut off those after it.
        if (e.toolbar == nullptr || (e.buttons.empty() && e.child == nullptr)) continue;
        writer.BeginElement("Toolbar");
        writer.AddIntAttribute("ID", e.ID);
        writer.AddIntAttribute("Editable", e.Editable);
        writer.AddAttribute("Name", e.Name.c_str());
        writer.AddIntAttribute("Hidden", e.Shown);
        writer.AddIntAttribute("UnDocked", e.UnDocked);
        RECT r = {};
        // A floating toolbar is saved with the screen position of its frame, a docked one with its
        // place in the rebar. There the gripper is taken off, so a window at 17 is saved as 10 and
        // comes back at 17.
        if (e.UnDocked && e.frame && e.frame->GetFrameWindow() != nullptr) {
            GetWindowRect(e.frame->GetFrameWindow(), &r);
        } else {
            r = ToolbarRectInRebar(e);
            r.left -= gripper;
        }
        writer.AddIntAttribute("X", r.left);
        writer.AddIntAttribute("Y", r.top);
        if (e.child != nullptr) writer.AddIntAttribute("HasChild", 1);
        for (const TBBUTTON& b : e.buttons) {
            writer.BeginElement("Button");
            // A separator is written with its style alone; parse_button reads nothing else for it.
            if (!is_separator(b)) {
                writer.BeginElement("iBitmap");
                writer.SetIntContent(b.iBitmap);
                writer.EndElement();
                writer.BeginElement("idCommand");
                writer.SetIntContent(b.idCommand);
                writer.EndElement();
            }
            if (b.fsStyle != 0) {
                writer.BeginElement("Style");
                writer.SetContent(style_text(b.fsStyle));
                writer.EndElement();
            }
            writer.EndElement();
        }
        writer.EndElement();
    }
    const std::string folder = tdr::utility::GetDataFolder(0) + "\\TDR";
    // The folder may not exist yet when a layout is saved for the first time.
    tdr::utility::CreateFolderTree(folder.c_str());
    const std::string path = layout_path(name);
    if (!writer.WriteFile(path.c_str())) {
        tdr::utility::log_error("toolbars: the layout could not be saved to " + path, __FILE__, __LINE__);
        return false;
    }
    return true;
}

// Switches one toolbar between docked and floating. With x and y both -1 it is chosen by index, or
// by ID when the index is -1 too. Otherwise an index of -1 means the toolbar under that screen
// point, and any other index is taken as it is. Nothing happens when none is found.
void CToolbarManager::ToggleFloating(int x, int y, int id, int index)
{
    int i = index;
    if (x == -1 && y == -1) {
        if (index == -1) {
            i = -1;
            for (int k = 0; k < max_toolbars && i < 0; ++k)
                if (entries_[k].toolbar != nullptr && entries_[k].ID == id) i = k;
        }
    } else if (index == -1) {
        const POINT p = {x, y};
        for (int k = 0; k < max_toolbars && i < 0; ++k) {
            RECT r = {};
            if (entries_[k].toolbar != nullptr && GetWindowRect(entries_[k].toolbar, &r) && PtInRect(&r, p)) i = k;
        }
    }
    if (i < 0 || i >= max_toolbars || entries_[i].toolbar == nullptr) return;
    ToolbarEntry& e = entries_[i];
    const HWND owner = GetParent(rebar_);

    // Floating now, so dock it: the frame's place on the screen, converted to the rebar, becomes
    // the entry's position, and the relayout snaps it to a row.
    if (e.frame && e.frame->IsFloating()) {
        RECT frame = {};
        GetWindowRect(e.frame->GetFrameWindow(), &frame);
        e.frame->Hide(nullptr, nullptr);
        e.frame->SetFloating(false);
        POINT p = {frame.left, frame.top};
        ScreenToClient(rebar_, &p);
        e.X = p.x;
        e.Y = std::max<int>(0, p.y);
        e.UnDocked = 0;
        // Docked toolbars are children of the rebar, which lays them out.
        SetParent(e.toolbar, rebar_);
        // Buttons may wrap into several lines only while the toolbar floats; a docked one has a
        // single row.
        SetWindowLongPtrA(e.toolbar, GWL_STYLE, GetWindowLongPtrA(e.toolbar, GWL_STYLE) & ~static_cast<LONG_PTR>(TBSTYLE_WRAPABLE));
        RegisterBar(e.toolbar);
        SendMessageA(rebar_, TM_RELAYOUT, 0, 0);
        return;
    }

    // The toolbar gets its full size first, because that size is measured and handed to an
    // existing frame below.
    SetWindowPos(e.toolbar, nullptr, 0, 0, BarWidth(i), GetBarHeight(e.toolbar), SWP_NOZORDER | SWP_NOACTIVATE);
    if (e.frame) {
        RECT r = {};
        GetWindowRect(e.toolbar, &r);
        e.frame->Dock(owner, e.toolbar, rect_width(r), rect_height(r));
    } else {
        e.frame = std::make_unique<CDockFrame>();
        // If the frame cannot open, the entry is left as docked and without a frame.
        if (!e.frame->Open(owner, e.toolbar)) {
            e.frame.reset();
            return;
        }
    }
    // From here on the relayout and the painting pass this toolbar over.
    e.UnDocked = 1;
    // For a toolbar loaded as floating these are the frame's screen coordinates that SaveState
    // wrote.
    e.frame->Move(e.X, e.Y);
    SetWindowLongPtrA(e.toolbar, GWL_STYLE, GetWindowLongPtrA(e.toolbar, GWL_STYLE) | TBSTYLE_WRAPABLE);
    SendMessageA(e.toolbar, TB_AUTOSIZE, 0, 0);
    RedrawWindow(e.toolbar, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Window procedure of every rebar. It finds the manager in the registry and makes it the current
// one; a window that is not registered yet uses the manager that Create announced. Without a
// manager the message gets the default treatment.
LRESULT CALLBACK CToolbarManager::RebarWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (window == reinterpret_cast<HWND>(1) && message == TM_SETCONTEXT) {
        current_manager = reinterpret_cast<CToolbarManager*>(lparam);
        return 0;
    }
    CToolbarManager* registered = nullptr;
    for (const rebar_registration& slot : rebars)
        if (slot.rebar == window) registered = slot.manager;
    if (registered != nullptr) current_manager = registered;
    CToolbarManager* self = current_manager;
    if (self == nullptr) return DefWindowProcA(window, message, wparam, lparam);
    LRESULT result = 0;
    tdr::gui::guarded("rebar", [&] { result = self->HandleMessage(window, message, wparam, lparam); });
    return result;
}

// Handles the messages of this manager's rebar; those for another window get the default
// treatment. Toolbars and menus report here too, since the rebar is their parent or owner.
LRESULT CToolbarManager::HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    // Taken at the first chance, since CreateWindowExA has not returned yet. Otherwise the next
    // line would turn away the messages that are sent during creation.
    if (rebar_ == nullptr && message == WM_NCCREATE) rebar_ = window;
    if (window != rebar_) return DefWindowProcA(window, message, wparam, lparam);
    switch (message) {
    case TM_HITTEST:
        if (lparam == 0) return -1;
        return HitTest(*reinterpret_cast<TM_HITTESTINFO*>(lparam));
    case TM_RELAYOUT:
        return OnRelayout();
    case private_reset:
        ResetToDefaults();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_LBUTTONDOWN: {
        if (locked_) return 0;
        // The casts keep the sign: a position of 0xFFFB is -5 and not 65531. Negative values occur
        // when the mouse is left of or above the rebar during a drag.
        TM_HITTESTINFO hit = {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)), 0, -1};
        if (HitTest(hit) >= 0) {
            // With the capture the rebar also gets moves and the button's release outside its own
            // area, so a drag always finds its end here.
            SetCapture(window);
            dragged_entry = hit.index;
            SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam)));
        return 0;
    case WM_LBUTTONUP:
        if (dragged_entry >= 0) {
            ReleaseCapture();
            dragged_entry = -1;
            NotifyLayoutChanged();
        }
        return 0;
    case WM_SETCURSOR:
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    case WM_RBUTTONDOWN:
        ShowContextMenu(POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))});
        return 0;
    case WM_MENUSELECT:
        OnMenuSelect(wparam, lparam);
        return 0;
    case WM_COMMAND:
        // Posted, so the parent runs the command after the toolbar has finished with the click.
        PostMessageA(GetParent(window), WM_COMMAND, wparam, lparam);
        return 0;
    case WM_NOTIFY:
        return OnToolbarNotify(reinterpret_cast<NMHDR*>(lparam));
    // Takes the manager out of the registry and empties the table. The toolbar windows are
    // children of the rebar and are destroyed with it by the system. With rebar_ null, messages
    // that still come for the old window get the default treatment.
    case WM_DESTROY: {
        CToolbarManager* last_other = nullptr;
        for (rebar_registration& slot : rebars) {
            if (slot.manager == this)
                slot = {nullptr, nullptr};
            else if (slot.manager != nullptr && last_other == nullptr)
                last_other = slot.manager;
        }
        for (ToolbarEntry& e : entries_) ClearEntry(e);
        current_manager = last_other;
        rebar_ = nullptr;
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

// Removes a separator that is followed by another one or by the end of the menu, in submenus too:
// Open, separator, separator, Exit, separator becomes Open, separator, Exit. Returns whether
// anything was removed.
bool RemoveDoubledSeparators(HMENU menu)
{
    bool deleted = false;
    auto is_separator_at = [menu](int position) {
        // The end counts as a separator, so a last separator has no item to divide and goes.
        if (position >= GetMenuItemCount(menu)) return true;
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        return GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info) && (info.fType & MFT_SEPARATOR);
    };
    for (int position = 0; position < GetMenuItemCount(menu);) {
        if (HMENU sub = GetSubMenu(menu, position)) {
            // The call stands first, so that submenus are cleaned even when something was removed
            // already.
            deleted = RemoveDoubledSeparators(sub) || deleted;
            ++position;
        } else if (is_separator_at(position) && is_separator_at(position + 1)) {
            // The position stays, because the next item has moved into it and must be examined as
            // well.
            DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
            deleted = true;
        } else {
            ++position;
        }
    }
    return deleted;
}

// Asks the owner for the state of each command, as UpdateButtonStates does for toolbars, and sets
// the menu items accordingly. A hidden item is deleted, so it can come back only with a newly
// loaded menu.
void UpdateMenuStates(HMENU menu, HWND owner)
{
    for (int position = 0; position < GetMenuItemCount(menu);) {
        if (HMENU sub = GetSubMenu(menu, position)) {
            UpdateMenuStates(sub, owner);
            ++position;
            continue;
        }
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID;
        // Separators have no command to ask about, and an item that cannot be read is left alone.
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info) || (info.fType & MFT_SEPARATOR)) {
            ++position;
            continue;
        }
        const LRESULT answer = SendMessageA(owner, TM_GETCOMMANDSTATE, info.wID, 0);
        const UINT at = static_cast<UINT>(position);
        switch (answer) {
        case COMMAND_DISABLED:
            EnableMenuItem(menu, at, MF_BYPOSITION | MF_GRAYED | MF_DISABLED);
            break;
        case COMMAND_ENABLED:
            EnableMenuItem(menu, at, MF_BYPOSITION | MF_ENABLED);
            break;
        case COMMAND_CHECKED:
        case COMMAND_PRESSED:
            CheckMenuItem(menu, at, MF_BYPOSITION | MF_CHECKED);
            break;
        case COMMAND_HIDDEN:
            // The item after it moves into this position and is examined next.
            DeleteMenu(menu, at, MF_BYPOSITION);
            continue;
        default:
            break;
        }
        ++position;
    }
    // Deleted items can leave separators next to each other or at the end. This comes after the
    // loop so that its positions are not disturbed.
    RemoveDoubledSeparators(menu);
}

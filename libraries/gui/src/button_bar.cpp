/*
 * Turns an XML layout into a child window of picture buttons, paints it, and answers clicks with
 * opened links or posted WM_COMMAND messages. Create empties the bar, makes the window, reads one
 * button per layout element and ends with Layout, which centres the window. From then on
 * ButtonBarProc finds the bar through the window's user data and passes messages to handle, which
 * uses hit to find a button and set_state to change its picture. buttons_ owns the bitmaps until
 * FreeImages deletes them, and current_ is an index into buttons_, or -1 for none.
 */
#include "tdr/gui/button_bar.h"

#include "boundary.h"

#include <tdr/utility/file_names.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/shell.h>
#include <tdr/utility/text_utils.h>
#include <tdr/utility/win32_handles.h>
#include <tdr/utility/xml.h>

#include <shellapi.h>

#include <algorithm>
#include <cctype>

namespace {

constexpr const char* class_name = "BtnLayout";
constexpr int bar_id = 5000;

void open_through_shell(const std::string& link)
{
    // Web addresses and existing documents only: a layout never starts a program.
    OpenDocument(link);
}

// One function for all bars in the process. set_button_bar_opener swaps it, and a null there
// brings open_through_shell back, so handle can call it without a check.
tdr::gui::detail::link_opener opener = open_through_shell;

// Null until WM_CREATE has stored the pointer and again after WM_DESTROY has cleared it;
// ButtonBarProc relies on both.
CButtonBar* bar_of(HWND window)
{
    return reinterpret_cast<CButtonBar*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// A link or picture file of the layout; a longer one is refused, as cut it would name another.
std::string child_name(XMLElement* element, const char* name)
{
    constexpr std::size_t longest = 259;
    std::string text;
    element->GetChildText(name, text, "");
    // 259 characters and the terminating null fill exactly MAX_PATH, 260. A refused name comes
    // back empty, which load_picture and handle treat the same as a missing one.
    if (text.size() <= longest) return text;
    tdr::utility::log_error(std::string("button bar: a ") + name + " of the layout is longer than " +
                                std::to_string(longest) + " characters and is left out",
                            __FILE__, __LINE__);
    return {};
}

// A missing element gives an empty text, so draw_quick_image may pass the result of FindChild
// unchecked.
std::string content_of(XMLElement* element)
{
    std::string text;
    if (element != nullptr) element->GetContent(text);
    return text;
}

// The fallback serves both a missing attribute and a missing element.
std::string attribute(XMLElement* element, const char* name, const char* fallback)
{
    std::string text = fallback;
    if (element != nullptr) element->GetTextAttribute(name, text, fallback);
    return text;
}

bool begins_with(const std::string& text, const char* prefix)
{
    const std::size_t n = std::char_traits<char>::length(prefix);
    return text.size() >= n && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text.c_str(), static_cast<int>(n), prefix,
                                              static_cast<int>(n)) == CSTR_EQUAL;
}

// The program part of a command line, found on the search path, or empty.
std::string program_of(const std::string& command)
{
    char program[MAX_PATH + 1] = {};
    SplitCommandLine(command.c_str(), program, sizeof program, nullptr, 0);
    char found[MAX_PATH + 1] = {};
    // ".exe" is added only when the name has no extension. SearchPathA returns 0 when nothing is
    // found and the needed size when the buffer is too short, so a count above MAX_PATH means that
    // found holds no usable path.
    const DWORD n = SearchPathA(nullptr, program, ".exe", MAX_PATH, found, nullptr);
    return n > 0 && n <= MAX_PATH ? std::string(found) : std::string();
}

std::string extension_of(const std::string& command)
{
    char program[MAX_PATH + 1] = {};
    SplitCommandLine(command.c_str(), program, sizeof program, nullptr, 0);
    const std::string name = program;
    // Keeps what without_extension cut off: if "notes.txt" is shortened to "notes", the tail from
    // position 5 is ".txt". substr throws when the position lies past the end, so the shortened
    // name must never be longer than the original.
    return name.substr(tdr::utility::without_extension(name).size());
}

// The source is a tag followed by its value, and the offsets 9 and 5 skip "resource " and "file "
// or "type ". The caller owns the returned icon and destroys it. A null result is possible and
// means that no icon is drawn.
HICON load_quick_icon(const std::string& text, bool small)
{
    const std::string source = tdr::gui::detail::quick_image_icon_source(text);
    const UINT size = small ? SHGFI_SMALLICON : SHGFI_LARGEICON;
    SHFILEINFOA info{};
    if (source.rfind("resource ", 0) == 0) {
        const HICON icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(std::atoi(source.c_str() + 9)));
        // LoadIconA hands out a shared icon that must not be destroyed, so the caller gets a copy,
        // as it does for the logo below.
        return icon != nullptr ? CopyIcon(icon) : nullptr;
    }
    if (source.rfind("file ", 0) == 0 && SHGetFileInfoA(source.c_str() + 5, 0, &info, sizeof info, SHGFI_ICON | size) != 0)
        return info.hIcon;
    // With SHGFI_USEFILEATTRIBUTES the shell looks only at the extension, so ".htm" gives the icon
    // of that file type without such a file existing.
    if (source.rfind("type ", 0) == 0 &&
        SHGetFileInfoA(source.c_str() + 5, FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | size) != 0)
        return info.hIcon;
    // Reached for "logo" and also when the shell had no icon for a file or type.
    return CopyIcon(LoadIconA(nullptr, IDI_WINLOGO));
}

// The three pictures of a quick image: an icon and a text on the button face.
void draw_quick_image(CButtonBar::Button& button, XMLElement* quick, HWND bar)
{
    const int w = button.width, h = button.height;
    int border = 0;
    quick->GetIntAttribute("border", border, 0);
    XMLElement* icon_element = quick->FindChild("icon");
    XMLElement* text_element = quick->FindChild("text");
    const std::string icon_text = content_of(icon_element);
    const std::string text = content_of(text_element);
    const bool small = lstrcmpiA(attribute(icon_element, "size", "large").c_str(), "small") == 0;
    const int cx = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
    const int cy = GetSystemMetrics(small ? SM_CYSMICON : SM_CYICON);
    const bool both = icon_element != nullptr && text_element != nullptr;
    // With both parts the icon starts at 8 and the text at cx + 18, which is 50 for a 32 pixel
    // icon. An icon alone is centred: on a button of 100 by 40 it lands at 50 - 16 = 34 and 20 -
    // 16 = 4. These values then act as defaults for the attributes read below.
    int icon_x = both ? 8 : w / 2 - cx / 2, icon_y = h / 2 - cy / 2, text_x = both ? cx + 18 : w / 2, font_size = 18;
    if (icon_element != nullptr) {
        icon_element->GetIntAttribute("x", icon_x, icon_x);
        icon_element->GetIntAttribute("y", icon_y, icon_y);
    }
    std::string align = both ? "left" : "center";
    if (text_element != nullptr) {
        text_element->GetIntAttribute("x", text_x, text_x);
        text_element->GetIntAttribute("size", font_size, font_size);
        align = attribute(text_element, "align", align.c_str());
    }
    UINT alignment = DT_LEFT;
    if (lstrcmpiA(align.c_str(), "right") == 0) alignment = DT_RIGHT;
    if (lstrcmpiA(align.c_str(), "center") == 0) alignment = DT_CENTER;

    const HICON icon = icon_element != nullptr ? load_quick_icon(icon_text, small) : nullptr;
    // The order of these locals matters: they are destroyed in reverse, so the font selection ends
    // before the memory DC and the font go.
    const tdr::utility::gdi_object<HFONT> font(CreateFontA(font_size, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                                                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
                                                           "ARIAL"));
    const tdr::utility::window_dc window(bar);
    const tdr::utility::memory_dc memory(CreateCompatibleDC(window.get()));
    const HDC dc = memory.get();
    const tdr::utility::selection font_selection(dc, font.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (int state : {CButtonBar::standard, CButtonBar::pushed, CButtonBar::rollover}) {
        // Made from the window's DC, not the memory DC: a new memory DC holds a monochrome bitmap,
        // and a picture compatible with it would lose its colours.
        const HBITMAP picture = CreateCompatibleBitmap(window.get(), w, h);
        const HGDIOBJ old = SelectObject(dc, picture);
        RECT all = {0, 0, w, h};
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
        // A pushed button moves icon and text two pixels right and down. Both edges of the text
        // area move along, so the text is cut at the same width in each state.
        const int shift = state == CButtonBar::pushed ? 2 : 0;
        RECT text_area = {text_x + shift, shift, w + shift, h + shift};
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &text_area,
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | alignment);
        if (icon != nullptr) DrawIconEx(dc, icon_x + shift, icon_y + shift, icon, cx, cy, 0, nullptr, DI_NORMAL);
        if (state == CButtonBar::pushed) {
            DrawEdge(dc, &all, EDGE_SUNKEN, BF_TOPLEFT);
            DrawEdge(dc, &all, EDGE_SUNKEN, BF_BOTTOMRIGHT);
        } else if (state == CButtonBar::rollover || border != 0) {
            DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
        }
        // The picture has to leave this DC before it is stored, because a bitmap can be selected
        // into only one DC at a time and WM_PAINT selects it into another.
        SelectObject(dc, old);
        if (button.pictures[state] != nullptr) DeleteObject(button.pictures[state]);
        button.pictures[state] = picture;
    }
    if (icon != nullptr) DestroyIcon(icon);
}

} // namespace

// The order of the tests decides: a leading digit wins over everything, then a program on the
// search path, then the web and mail prefixes, and last the extension. "logo" carries no tag that
// load_quick_icon knows, so it ends in the default icon there.
std::string tdr::gui::detail::quick_image_icon_source(const std::string& text)
{
    // atoi stops at the first character that is no digit, so "12abc" gives "resource 12". The cast
    // is needed because isdigit is undefined for negative char values.
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) return "resource " + std::to_string(std::atoi(text.c_str()));
    const std::string program = program_of(text);
    if (!program.empty()) return "file " + program;
    if (begins_with(text, "www.") || begins_with(text, "http:")) return "type .htm";
    if (begins_with(text, "mailto:")) return "type .eml";
    const std::string extension = extension_of(text);
    if (!extension.empty()) return "type " + extension;
    return "logo";
}

void tdr::gui::detail::set_button_bar_opener(link_opener function)
{
    opener = function != nullptr ? function : open_through_shell;
}

// Picks one of three sources: a number with a file reads the resource from that module, a number
// alone reads it from the running program, and a file alone is loaded as a bitmap file. A missing
// picture element leaves the state's picture untouched.
void CButtonBar::load_picture(Button& button, int state, XMLElement* picture) const
{
    if (picture == nullptr) return;
    const std::string file_name = child_name(picture, "filename");
    int resource = 0, button_color = 0, window_color = 0;
    picture->GetChildInt("resource", resource, 0);
    picture->GetIntAttribute("ButtonColor", button_color, 0);
    picture->GetIntAttribute("WindowColor", window_color, 0);
    UINT flags = 0;
    if (button_color != 0) flags |= LR_LOADMAP3DCOLORS;
    if (window_color != 0) flags |= LR_LOADTRANSPARENT;

    // A plain name in the images folder; ".bmp" when it has no extension.
    std::string path;
    // path stays empty when the folder is not set, file_in_folder gives nothing or the file does
    // not exist. A resource number given along with such a name is then looked up in the running
    // program.
    if (!file_name.empty() && !images_folder_.empty()) {
        std::string name = file_name;
        if (name.find('.') == std::string::npos) name += ".bmp";
        const auto found = tdr::utility::file_in_folder(images_folder_, name);
        if (found && GetFileAttributesA(found->c_str()) != INVALID_FILE_ATTRIBUTES) path = *found;
    }
    HANDLE image = nullptr;
    if (resource != 0 && !path.empty()) {
        // A module of pictures is mapped as data; none of its code runs.
        const HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (module != nullptr) {
            image = LoadImageA(module, MAKEINTRESOURCEA(resource), IMAGE_BITMAP, 0, 0, flags);
            // The bitmap was loaded without LR_SHARED, so it is a separate object and outlives the
            // module.
            FreeLibrary(module);
        }
    } else if (resource != 0) {
        image = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource), IMAGE_BITMAP, 0, 0, flags);
    } else if (!path.empty()) {
        image = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, flags | LR_LOADFROMFILE);
    }
    // A failed load stores null here. set_state then falls back to the standard picture, and
    // WM_PAINT skips a button whose current picture is null.
    if (button.pictures[state] != nullptr) DeleteObject(button.pictures[state]);
    button.pictures[state] = static_cast<HBITMAP>(image);
}

void CButtonBar::Create(HWND parent, HWND command_window, HINSTANCE instance, XMLElement* document,
                        const std::string& images_folder)
{
    // Must come before the members are overwritten: FreeImages unregisters the class with the old
    // instance_. It also makes a second Create on the same bar start from nothing.
    FreeImages();
    instance_ = instance;
    parent_ = parent;
    command_window_ = command_window;
    images_folder_ = images_folder;
    WNDCLASSA existing{};
    // A class that already exists is used as it is, and class_registered_ stays false, so this bar
    // will not unregister what it did not register.
    if (!GetClassInfoA(instance, class_name, &existing)) {
        WNDCLASSA type{};
        type.lpfnWndProc = ButtonBarProc;
        type.hInstance = instance;
        type.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        type.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        type.lpszClassName = class_name;
        class_registered_ = RegisterClassA(&type) != 0;
    }
    XMLElement* layout = document != nullptr ? document->FindChild("layout") : nullptr;
    if (layout == nullptr) return;
    // The window starts hidden, and its 100 by 100 size is only provisional until Layout runs.
    // ButtonBarProc receives this in WM_CREATE and sets window_ even before this call returns.
    window_ = CreateWindowExA(0, class_name, "", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 100, 100, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(bar_id)), instance, this);
    // Each child element becomes a button, whatever its tag is called.
    for (XMLElement* element = layout->NextChild(); element != nullptr; element = layout->NextChild()) {
        Button button;
        element->GetIntAttribute("x", button.x, 0);
        element->GetIntAttribute("y", button.y, 0);
        element->GetIntAttribute("width", button.width, 0);
        element->GetIntAttribute("height", button.height, 0);
        load_picture(button, standard, element->FindChild("standard"));
        load_picture(button, rollover, element->FindChild("rollover"));
        load_picture(button, pushed, element->FindChild("pushed"));
        element->GetChildInt("command", button.command, 0);
        button.link = child_name(element, "link");
        // Comes after the size has been read and the window made, since the drawing needs both. It
        // replaces the three pictures loaded above.
        if (XMLElement* quick = element->FindChild("quickimage")) draw_quick_image(button, quick, window_);
        buttons_.push_back(button);
    }
    RECT client{};
    GetClientRect(parent, &client);
    Layout(client);
    ShowWindow(window_, SW_SHOW);
}

// The bar reaches from its origin to the furthest right and bottom button edges, cut to the area.
// Buttons at x 10, width 80, and x 100, width 50, give 150; in an area from 0 to 400 the bar
// starts at 200 - 75 = 125. In one only 120 wide it shrinks to 120 and starts at 0.
void CButtonBar::Layout(const RECT& area)
{
    if (window_ == nullptr) return;
    int extent_x = 0, extent_y = 0;
    for (const Button& b : buttons_) {
        extent_x = std::max(extent_x, b.x + b.width);
        extent_y = std::max(extent_y, b.y + b.height);
    }
    const int area_w = area.right - area.left, area_h = area.bottom - area.top;
    const int w = std::min(area_w, extent_x), h = std::min(area_h, extent_y);
    const int left = std::max<int>(area.left, area.left + area_w / 2 - w / 2);
    const int top = std::max<int>(area.top, area.top + area_h / 2 - h / 2);
    SetWindowPos(window_, HWND_BOTTOM, left, top, w, h, SWP_NOACTIVATE);
}

void CButtonBar::FreeImages()
{
    for (Button& b : buttons_)
        for (HBITMAP& picture : b.pictures)
            if (picture != nullptr) DeleteObject(picture);
    // Emptied before the window is destroyed, so a message sent during destruction finds neither a
    // deleted bitmap nor an old index.
    buttons_.clear();
    current_ = -1;
    if (window_ != nullptr && IsWindow(window_)) DestroyWindow(window_);
    window_ = nullptr;
    // Windows refuses to unregister a class while a window of it exists, so this has to follow
    // DestroyWindow.
    if (class_registered_) UnregisterClassA(class_name, instance_);
    class_registered_ = false;
}

int CButtonBar::hit(int x, int y) const
{
    // The later button in the document lies on top.
    for (int i = static_cast<int>(buttons_.size()) - 1; i >= 0; --i) {
        const Button& b = buttons_[static_cast<std::size_t>(i)];
        if (x >= b.x && x <= b.x + b.width && y >= b.y && y <= b.y + b.height) return i;
    }
    return -1;
}

// Accepts -1, so the result of hit can be passed on directly. A state without a picture becomes
// standard, and nothing is repainted when the state does not change.
void CButtonBar::set_state(int index, int state)
{
    if (index < 0) return;
    Button& b = buttons_[static_cast<std::size_t>(index)];
    if (b.pictures[state] == nullptr) state = standard;
    if (b.state == state) return;
    b.state = state;
    RECT r = {b.x, b.y, b.x + b.width, b.y + b.height};
    InvalidateRect(window_, &r, FALSE);
}

LRESULT CButtonBar::handle(UINT message, WPARAM wparam, LPARAM lparam)
{
    // The words are read as signed because a captured mouse can be left of or above the window:
    // 0xFFFB means -5, not 65531. Both values have a meaning only for the mouse messages.
    const int x = static_cast<short>(LOWORD(lparam)), y = static_cast<short>(HIWORD(lparam));
    switch (message) {
    case WM_PAINT: {
        const tdr::utility::paint_dc paint(window_);
        const tdr::utility::memory_dc memory(CreateCompatibleDC(paint.get()));
        for (const Button& b : buttons_) {
            const HBITMAP picture = b.pictures[b.state];
            // Such a button shows nothing but still reacts to the mouse, since hit looks only at
            // its rectangle.
            if (picture == nullptr) continue;
            const tdr::utility::selection selected(memory.get(), picture);
            BitBlt(paint.get(), b.x, b.y, b.width, b.height, memory.get(), 0, 0, SRCCOPY);
        }
        return 0;
    }
    case WM_SETCURSOR: {
        const bool active = current_ >= 0 && (buttons_[static_cast<std::size_t>(current_)].command != 0 ||
                                              !buttons_[static_cast<std::size_t>(current_)].link.empty());
        SetCursor(LoadCursorA(nullptr, active ? IDC_HAND : IDC_ARROW));
        return TRUE;
    }
    case WM_MOUSEMOVE: {
        // While the left button is held, current_ keeps its value, so a drag cannot hand the press
        // to another button. With button 0 pressed and the mouse dragged onto 1, button 0 goes
        // back to standard and current_ stays 0; returning to 0 shows it pushed again.
        const bool held = (wparam & MK_LBUTTON) != 0;
        const int under = hit(x, y);
        if (under >= 0 && under != current_) {
            if (current_ >= 0) set_state(current_, standard);
            if (!held) {
                current_ = under;
                set_state(under, rollover);
            }
        } else if (under >= 0 && held) {
            set_state(under, pushed);
        } else if (under < 0) {
            if (current_ >= 0) set_state(current_, standard);
            if (!held) current_ = -1;
        }
        // Windows ends the tracking once it has sent WM_MOUSELEAVE, so it is requested again with
        // each move.
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window_, 0};
        TrackMouseEvent(&track);
        return 0;
    }
    case WM_LBUTTONDOWN:
        set_state(hit(x, y), pushed);
        // Capture makes the release arrive here even when the mouse has left the window;
        // WM_LBUTTONUP gives it back.
        SetCapture(window_);
        return 0;
    case WM_LBUTTONUP: {
        const int under = hit(x, y);
        // A click counts only when the release is over the button that the mouse moves made
        // current. A drag from 0 to 1 ends with 1 against 0 and does nothing.
        if (under >= 0 && under == current_) {
            const Button& b = buttons_[static_cast<std::size_t>(under)];
            if (!b.link.empty()) opener(b.link);
            // Posted, not sent, so the command is handled only after this message is finished and
            // b is no longer in use.
            if (b.command != 0) PostMessageA(command_window_, WM_COMMAND, static_cast<WPARAM>(b.command), 0);
            set_state(under, standard);
        }
        current_ = -1;
        ReleaseCapture();
        return 0;
    }
    case WM_MOUSELEAVE:
        if (current_ >= 0) set_state(current_, standard);
        current_ = -1;
        return 0;
    default:
        return DefWindowProcA(window_, message, wparam, lparam);
    }
}

// The window keeps a plain pointer to the bar, so the bar must stay at its address while the
// window lives. Messages that come before WM_CREATE, such as WM_NCCREATE, get the default
// handling.
LRESULT CALLBACK ButtonBarProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_CREATE) {
        auto* bar = static_cast<CButtonBar*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bar));
        bar->window_ = window;
        return 0;
    }
    CButtonBar* bar = bar_of(window);
    if (bar == nullptr) return DefWindowProcA(window, message, wparam, lparam);
    if (message == WM_DESTROY) {
        // Cuts the link on both sides: Layout and FreeImages see that the window is gone, also
        // when the parent destroyed it, and later messages no longer reach the bar.
        bar->window_ = nullptr;
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        return 0;
    }
    LRESULT result = 0;
    if (!tdr::gui::guarded("button bar", [&] { result = bar->handle(message, wparam, lparam); })) return 0;
    return result;
}

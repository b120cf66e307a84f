#pragma once
// What a person sees wrong in a dialog's layout: a text that its control cuts (a combo box's shown
// entry among them, a box of several lines that scrolls sideways instead of wrapping), a control that lies outside the dialog, two controls over each other. Texts
// are measured in the control's own font.

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tdr {
namespace testing {

namespace layout_detail {

inline std::string class_of(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

inline std::string text_of(HWND window)
{
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(window, &text[0], static_cast<int>(text.size()))));
    return text;
}

// The text as the control's font draws it: DT_CALCRECT with the given width and format.
inline SIZE drawn_size(HWND control, const std::string& text, int width, UINT format)
{
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
    RECT r{0, 0, width, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return {r.right - r.left, r.bottom - r.top};
}

// The width of one line of text in the control's font, mnemonic marks left out when the control
// draws them as underlines.
inline SIZE line_extent(HWND control, const std::string& text, bool prefixes)
{
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (prefixes && text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}

inline int average_char_width(HWND control)
{
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics.tmAveCharWidth;
}

inline bool is_dialog(HWND window) { return class_of(window) == "#32770"; }

// Controls that may hold others: group boxes, tab controls, frames and lines, pages.
inline bool is_container(HWND window)
{
    const std::string kind = class_of(window);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    if (lstrcmpiA(kind.c_str(), "Button") == 0) return (style & BS_TYPEMASK) == BS_GROUPBOX;
    if (lstrcmpiA(kind.c_str(), "Static") == 0) {
        const LONG type = style & SS_TYPEMASK;
        return (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) || type >= SS_ETCHEDHORZ;
    }
    return lstrcmpiA(kind.c_str(), "SysTabControl32") == 0 || is_dialog(window);
}

// The cut text of one control, or empty.
inline std::string cut_text(HWND child)
{
    const std::string text = text_of(child), kind = class_of(child);
    if (text.empty()) return std::string();
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    RECT room{};
    GetClientRect(child, &room);
    int width = room.right, height = room.bottom;
    SIZE need{};
    if (lstrcmpiA(kind.c_str(), "Button") == 0) {
        const LONG type = style & BS_TYPEMASK;
        if (style & (BS_BITMAP | BS_ICON) || type == BS_OWNERDRAW) return std::string();
        if (type == BS_GROUPBOX) {
            width -= 2 * average_char_width(child) + 4; // the frame's corners beside the caption
            height = 10000;
        } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            width -= 6; // the button's edges
            height -= 4;
        } else {
            width -= GetSystemMetrics(SM_CXMENUCHECK) + 4; // the box or circle and its gap
        }
        need = (style & BS_MULTILINE) ? drawn_size(child, text, width, DT_WORDBREAK) : line_extent(child, text, true);
    } else if (lstrcmpiA(kind.c_str(), "Static") == 0) {
        const LONG type = style & SS_TYPEMASK;
        const bool prefixes = (style & SS_NOPREFIX) == 0;
        if (type <= SS_RIGHT && (style & SS_ELLIPSISMASK) != 0) {
            // One line, cut with "..." where it is longer (a folder's path): only its height must fit.
            need = line_extent(child, text, prefixes);
            need.cx = std::min<LONG>(need.cx, width);
        } else if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
            need = line_extent(child, text, prefixes);
        else if (type <= SS_RIGHT)
            need = drawn_size(child, text, width, DT_WORDBREAK | (prefixes ? 0 : DT_NOPREFIX));
        else
            return std::string(); // pictures, frames and lines
    } else if (lstrcmpiA(kind.c_str(), "ComboBox") == 0) {
        // The chosen entry shows in the box's field beside the arrow, on one line.
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (!GetComboBoxInfo(child, &info)) return std::string();
        width = info.rcItem.right - info.rcItem.left;
        if (info.hwndItem) {
            const LRESULT margins = SendMessageA(info.hwndItem, EM_GETMARGINS, 0, 0);
            width -= LOWORD(margins) + HIWORD(margins);
        } else {
            width -= 4; // the focus frame around the entry
        }
        height = 10000;
        need = line_extent(child, text, false);
    } else if (lstrcmpiA(kind.c_str(), "Edit") == 0) {
        // A box of several lines that scrolls sideways without a scroll bar hides the end of
        // every line longer than it is wide; a box of one line scrolls as its caret moves.
        if ((style & ES_MULTILINE) == 0 || (style & WS_HSCROLL) != 0 || (style & ES_AUTOHSCROLL) == 0)
            return std::string();
        RECT format{};
        SendMessageA(child, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        width = format.right - format.left;
        height = 10000;
        std::size_t start = 0;
        while (start <= text.size()) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const SIZE size = line_extent(child, line, false);
            if (size.cx > need.cx) need = size;
            start = end + 1;
        }
    } else {
        return std::string();
    }
    if (need.cx <= width && need.cy <= height) return std::string();
    return kind + " " + std::to_string(GetDlgCtrlID(child)) + " \"" + text + "\" needs " + std::to_string(need.cx) +
           "x" + std::to_string(need.cy) + ", has " + std::to_string(width) + "x" + std::to_string(height);
}

inline RECT rect_in(HWND form, HWND child)
{
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

inline std::string describe(const RECT& r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

inline std::string describe(HWND child)
{
    const std::string text = text_of(child);
    return class_of(child) + " " + std::to_string(GetDlgCtrlID(child)) + (text.empty() ? "" : " \"" + text + "\"");
}

} // namespace layout_detail

// Every fault of the form's visible controls, each described; a page inside the form (a property
// sheet's) is checked as a form of its own. Without `overlaps`, controls over each other pass.
inline std::vector<std::string> layout_faults(HWND form, bool overlaps = true)
{
    using namespace layout_detail;
    std::vector<std::string> faults;
    std::vector<HWND> controls;
    for (HWND child = GetWindow(form, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (IsWindowVisible(child)) controls.push_back(child);
    RECT client{};
    GetClientRect(form, &client);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const HWND c = controls[i];
        if (is_dialog(c)) {
            for (const auto& f : layout_faults(c, overlaps)) faults.push_back(f);
            continue;
        }
        const std::string cut = cut_text(c);
        if (!cut.empty()) faults.push_back(cut);
        const RECT r = rect_in(form, c);
        if (r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom)
            faults.push_back(describe(c) + " at " + describe(r) + " lies outside the window " + describe(client));
        if (!overlaps || is_container(c)) continue;
        for (std::size_t k = i + 1; k < controls.size(); ++k) {
            RECT both{};
            const RECT other = rect_in(form, controls[k]);
            if (!is_container(controls[k]) && IntersectRect(&both, &r, &other))
                faults.push_back(describe(c) + " lies over " + describe(controls[k]) + " in " + describe(both));
        }
    }
    return faults;
}

} // namespace testing
} // namespace tdr

#include "tool_window.h"

#include "program.h"
#include "resource.h"
#include "web_links.h"

#include <tdr/gui/button_bar.h>
#include <tdr/gui/language.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>
#include <tdr/utility/xml.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace {

constexpr int BAND_HEIGHT = 31;
constexpr COLORREF MARK_BLUE = 0xC00000;
constexpr COLORREF MARK_RED = 0x0000C0;
constexpr char RIGHT_MARK = '\xBB';
constexpr int TOOLBAR_LAYOUT = 104;
constexpr int REBAR_ID = 13001;
constexpr int TOOLBAR_BITMAP = 1013;
constexpr int TOOLBAR_IMAGES = 17;
constexpr int NO_PALETTE = -1;

struct ToolWindowState {
    HWND window = nullptr;
    int band_height = 0;
    bool text_mode = true;
    unsigned int position = 0;
    unsigned int maximum = 0;
    RECT status = {};
    std::string menu_help;
    std::unique_ptr<CButtonBar> button_bar;
    std::unique_ptr<CToolbarManager> toolbars;
};

// Outlives the window: the list hands it over once, when it is made.
ListedCount listed_count = nullptr;

ToolWindowState& tool()
{
    static ToolWindowState state;
    return state;
}

struct gdi_deleter {
    void operator()(HGDIOBJ object) const
    {
        if (object != nullptr) DeleteObject(object);
    }
};
using gdi_object = std::unique_ptr<void, gdi_deleter>;

gdi_object make_font(int height, int weight)
{
    return gdi_object(CreateFontA(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, "Arial"));
}

std::string window_text(HWND window)
{
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

void set_status_text(const std::string& text)
{
    if (tool().window != nullptr) SetWindowTextA(tool().window, text.c_str());
}

std::string language_text(int number)
{
    return GetLanguage().GetStdString(number);
}

void draw_line(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

void paint_frame(HWND window, HDC dc)
{
    RECT client;
    GetClientRect(window, &client);
    const RECT& r = tool().status;
    const gdi_object highlight(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
    const gdi_object shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
    const HGDIOBJ old = SelectObject(dc, highlight.get());
    draw_line(dc, 0, 1, client.right, 1);
    const int band_top = client.bottom - tool().band_height + 1;
    draw_line(dc, 0, band_top, client.right, band_top);
    SelectObject(dc, shadow.get());
    draw_line(dc, 0, 0, client.right, 0);
    draw_line(dc, r.left - 1, r.bottom, r.left - 1, r.top - 1);
    draw_line(dc, r.left - 1, r.top - 1, r.right, r.top - 1);
    SelectObject(dc, highlight.get());
    draw_line(dc, r.right, r.top - 1, r.right, r.bottom);
    draw_line(dc, r.right, r.bottom, r.left - 1, r.bottom);
    SelectObject(dc, old);
}

// Runs between '|' marks alternate between the two fonts; the first uses `first`.
void draw_runs(HDC dc, const std::string& text, const RECT& clip, HFONT first, HFONT second)
{
    MoveToEx(dc, clip.left + 4, clip.bottom - 2, nullptr);
    bool use_first = true;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        SelectObject(dc, use_first ? first : second);
        if (bar > start)
            ExtTextOutA(dc, 0, 0, ETO_CLIPPED, &clip, text.c_str() + start, static_cast<UINT>(bar - start), nullptr);
        use_first = !use_first;
        start = bar + 1;
    }
}

void paint_text_mode(HWND window, HDC dc, HFONT bold, HFONT thin)
{
    const RECT r = tool().status;
    std::string left = window_text(window);
    std::string right;
    const std::size_t mark = left.find(RIGHT_MARK);
    if (mark != std::string::npos) {
        right = left.substr(mark + 1);
        left.resize(mark);
    }
    bool marked = false;
    if (!left.empty() && (left[0] == '#' || left[0] == '!')) {
        SetBkColor(dc, left[0] == '#' ? MARK_BLUE : MARK_RED);
        SetTextColor(dc, RGB(255, 255, 255));
        left.erase(0, 1);
        marked = true;
    }
    ExtTextOutA(dc, r.left, r.top, ETO_OPAQUE | ETO_CLIPPED, &r, "", 0, nullptr);
    if (!right.empty()) {
        SelectObject(dc, bold);
        const UINT align = SetTextAlign(dc, TA_RIGHT | TA_BOTTOM);
        ExtTextOutA(dc, r.right - 4, r.bottom - 2, ETO_CLIPPED, &r, right.c_str(), static_cast<UINT>(right.size()),
                    nullptr);
        SetTextAlign(dc, align);
    }
    draw_runs(dc, left, r, marked ? bold : thin, marked ? thin : bold);
}

void paint_progress_mode(HWND window, HDC dc, HFONT bold)
{
    const RECT r = tool().status;
    const ProgressDrawing drawing = ProgressLayout(r, tool().position, tool().maximum, window_text(window));
    SelectObject(dc, bold);
    const UINT length = static_cast<UINT>(drawing.text.size());
    RECT rest = r;
    rest.left = drawing.bar_right;
    SetTextAlign(dc, TA_LEFT | TA_BOTTOM);
    if (rest.left < rest.right)
        ExtTextOutA(dc, r.left + 4, r.bottom - 2, ETO_OPAQUE | ETO_CLIPPED, &rest, drawing.text.c_str(), length,
                    nullptr);
    RECT bar = r;
    bar.right = drawing.bar_right;
    SetBkColor(dc, MARK_BLUE);
    SetTextColor(dc, RGB(255, 255, 255));
    if (bar.left < bar.right)
        ExtTextOutA(dc, r.left + 4, r.bottom - 2, ETO_OPAQUE | ETO_CLIPPED, &bar, drawing.text.c_str(), length,
                    nullptr);
}

// The layout is taken from beside the program by full path. False when there is none.
bool build_button_bar(HWND window)
{
    const std::string layout = current_language_image_file("layout.xml");
    const DWORD attributes = GetFileAttributesA(layout.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    tool().button_bar.reset();
    XMLDocument document;
    document.LoadFile(layout.c_str());
    tool().button_bar = std::make_unique<CButtonBar>();
    tool().button_bar->Create(window, program().main_window, program().instance, &document,
                              current_language_images_folder());
    return true;
}

void on_create(HWND window)
{
    ToolWindowState& state = tool();
    state.window = window;
    state.band_height = BAND_HEIGHT;

    state.toolbars = std::make_unique<CToolbarManager>();
    if (state.toolbars->Create(window, TOOLBAR_LAYOUT, REBAR_ID, TOOLBAR_BITMAP, TOOLBAR_IMAGES, NO_PALETTE)) {
        state.toolbars->LoadState("");
        state.toolbars->ToggleState(0);
        state.toolbars->UpdateButtonStates();
    }
    MoveWindow(window, 0, 0, state.toolbars->GetBarHeight(window) + 4, 28, FALSE);

    state.text_mode = true;
    SetWindowTextA(window, "");
    PostMessageA(window, WM_MENUSELECT, static_cast<WPARAM>(-1), 0);
    ShowWindow(window, SW_SHOW);

    // Without a layout the middle area stays empty.
    if (!build_button_bar(window)) state.button_bar = std::make_unique<CButtonBar>();
}

void on_size(HWND window)
{
    ToolWindowState& state = tool();
    RECT client;
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    GetClientRect(program().main_window, &client);
    MoveWindow(window, 0, 0, client.right, client.bottom, TRUE);
    GetClientRect(window, &client);
    if (state.button_bar) {
        RECT middle = client;
        middle.top += state.band_height;
        middle.bottom -= state.band_height;
        state.button_bar->Layout(middle);
    }
    if (state.text_mode) state.status = StatusRectangle(client.right, client.bottom);
    if (state.toolbars) state.toolbars->Resize(client.right, state.band_height);
    if (program().selection_grid != nullptr)
        MoveWindow(program().selection_grid, client.left, client.top + state.band_height, client.right,
                   client.bottom - 2 * state.band_height, TRUE);
    InvalidateRect(window, nullptr, TRUE);
}

void on_menu_select(WPARAM wparam, LPARAM lparam)
{
    const UINT command = LOWORD(wparam);
    const UINT flags = HIWORD(wparam);
    const HMENU menu = reinterpret_cast<HMENU>(lparam);
    if (menu != nullptr && (flags & (MF_POPUP | MF_SEPARATOR | MF_SYSMENU))) {
        set_status_text("");
    } else if (menu == nullptr && flags == 0xFFFF) {
        UpdateStatusText();
    } else if (command >= 297 && command <= 325) {
        set_status_text(language_text((flags & MF_CHECKED) ? 16 : 30));
    } else if (command >= IDM_RECENT_FIRST && command <= IDM_RECENT_LAST) {
        set_status_text(language_text(26));
    } else if (command == 0) {
        set_status_text("");
    } else {
        std::string help = language_text(2000 + command);
        if (help.size() > 254) help.resize(254);
        tool().menu_help = help;
        // "###" stands for a text the table lacks: the previous status text stays.
        if (help.size() < 2 || help[1] != '#') set_status_text(help);
    }
}

// "Design point: |100 US gpm, 50 ft|", bold values.
std::string design_text(const CPumpSelection& criteria, const Units& units)
{
    const double flow = criteria.get_design_flow_value();
    if (flow == 0) return language_text(298);
    return language_text(288) + ": |" + FormatGeneral(flow) + " " + units.GetUserUnitLabel(FLOW) + ", " +
           FormatGeneral(criteria.get_design_head_value()) + " " + units.GetUserUnitLabel(HEAD) + "|";
}

std::string suction_text(CPumpSelection& criteria, const Units& units, const tdr::pump_catalog::CPumpCatalog* catalog)
{
    const auto& npsh = criteria.get_npsh_available();
    const double value = npsh.get_npsha().value_in(units.GetUserUnit(NPSH));
    if (value != 0) {
        std::string text = "[" + language_text(501) + ": |" + FormatGeneral(value) + " " + units.GetUserUnitLabel(NPSH) + "|";
        if (npsh.get_margin_ratio() > 1) text += ", " + language_text(439) + ": |" + FormatGeneral(npsh.get_margin_ratio()) + "|";
        return text + "]";
    }
    // Air-operated pumps take no NPSH, so its absence is no news there.
    if (catalog == nullptr || !catalog->has_air_pressure_pumps()) return "[" + language_text(499) + "]";
    return "";
}

void forward_command(WPARAM wparam, LPARAM lparam)
{
    const int command = LOWORD(wparam);
    const HWND main = program().main_window;
    switch (command) {
    case 1:
        if (HIWORD(wparam) == 2) SendMessageA(main, WM_COMMAND, wparam, lparam);
        break;
    case 20: case 21: case 22: case 23: case 25: case 28: case 30: case 40: case 41: case 42: case 44: case 45:
    case 55: case 57: case 80:
        PostMessageA(main, WM_COMMAND, wparam, lparam);
        break;
    default:
        break;
    }
}

LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    ToolWindowState& state = tool();
    switch (message) {
    case WM_CREATE:
        on_create(window);
        return 0;
    case WM_DESTROY:
        state.band_height = 0;
        state.button_bar.reset();
        return 0;
    case WM_NCDESTROY:
        // The rebar, a child, is gone by now.
        state.toolbars.reset();
        state.window = nullptr;
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_SIZE:
        on_size(window);
        return 0;
    case WM_SETFOCUS:
        SetFocus(program().selection_grid != nullptr ? program().selection_grid : program().main_window);
        return 0;
    case WM_SETTEXT: {
        const std::string current = window_text(window).substr(0, 254);
        const char* text = reinterpret_cast<const char*>(lparam);
        if (current != std::string(text != nullptr ? text : "").substr(0, 254))
            InvalidateRect(window, &state.status, FALSE);
        return DefWindowProcA(window, message, wparam, lparam);
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        paint_frame(window, dc);
        PaintStatusBand(window, dc);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_NOTIFY:
        return 0;
    case WM_COMMAND:
        forward_command(wparam, lparam);
        return 0;
    case WM_CHAR:
        if (program().selection_grid != nullptr) SendMessageA(program().selection_grid, message, wparam, lparam);
        return 0;
    case WM_LBUTTONDOWN:
        return 0;
    case WM_MENUSELECT:
        on_menu_select(wparam, lparam);
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_USER:
        // A new language: its own layout, when it has one.
        if (build_button_bar(window)) InvalidateRect(window, nullptr, TRUE);
        return 0;
    case WM_USER + 2:
        on_size(window);
        return 0;
    case TM_GETCOMMANDSTATE:
        return ToolCommandState(static_cast<int>(wparam));
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

} // namespace

RECT StatusRectangle(int client_width, int client_height)
{
    const int band = tool().band_height;
    RECT r;
    r.left = 12;
    r.right = client_width - 12;
    r.top = client_height - band + 7;
    r.bottom = client_height - 6;
    return r;
}

ProgressDrawing ProgressLayout(const RECT& status, unsigned int position, unsigned int maximum, const std::string& text)
{
    if (maximum == 0) maximum = 1;
    ProgressDrawing drawing{status.right, text};
    if (position <= maximum) {
        const double width = status.right - status.left;
        drawing.bar_right = status.left + static_cast<int>(position * (width / maximum));
        drawing.text += " - " + std::to_string(static_cast<unsigned int>(static_cast<double>(position) / maximum * 100)) + "%";
    }
    return drawing;
}

void PaintStatusBand(HWND window, HDC dc)
{
    const gdi_object bold = make_font(15, FW_BOLD);
    const gdi_object thin = make_font(14, FW_THIN);
    const HGDIOBJ old_font = SelectObject(dc, thin.get());
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    const UINT old_align = SetTextAlign(dc, TA_BOTTOM | TA_UPDATECP);
    if (tool().text_mode)
        paint_text_mode(window, dc, static_cast<HFONT>(bold.get()), static_cast<HFONT>(thin.get()));
    else
        paint_progress_mode(window, dc, static_cast<HFONT>(bold.get()));
    SetTextAlign(dc, old_align);
    SelectObject(dc, old_font);
}

int ToolCommandState(int command)
{
    switch (command) {
    case 20: case 21: case 22: case 23: case 25: case 40: case 41: case 42: case 80:
        return 4;
    case 28:
        return 0;
    case 30:
        return HeadCalculatorSwitchedOff() ? 8 : 4;
    case 44: case 45:
        return program().selection_grid != nullptr ? 4 : 0;
    case 55:
        return HasWebsite() ? 4 : 0;
    default:
        return 0;
    }
}

void SetListedCount(ListedCount count) { listed_count = count; }

void UpdateStatusText()
{
    const ProgramState& state = program();
    const auto& catalog = state.catalog;
    const std::string vendor = catalog ? catalog->get_catalog_vendor() : std::string();
    std::string text;
    if (state.selection_grid != nullptr && state.criteria && state.units) {
        // The language texts are filled as text: a "%" in a vendor's name stays what it is.
        const std::string count = std::to_string(listed_count != nullptr ? listed_count() : 0);
        const std::string suction = suction_text(*state.criteria, *state.units, catalog.get());
        if (!vendor.empty())
            text = tdr::utility::substitute_arguments(
                language_text(556), {count, vendor, design_text(*state.criteria, *state.units), suction});
        else
            text = tdr::utility::substitute_arguments(language_text(683), {count, suction});
    } else if (!vendor.empty()) {
        text = tdr::utility::substitute_argument(language_text(248), vendor);
    }
    if (!text.empty())
        set_status_text(text);
    else if (tool().window != nullptr)
        SendMessageA(tool().window, WM_MENUSELECT, 0, 0);
}

void SetProgressText(unsigned int maximum, const char* text)
{
    ToolWindowState& state = tool();
    state.text_mode = false;
    state.maximum = maximum;
    state.position = 0;
    if (state.window == nullptr) return;
    SetWindowTextA(state.window, text != nullptr ? text : "");
    RedrawWindow(state.window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    if (program().selection_grid != nullptr)
        RedrawWindow(program().selection_grid, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

unsigned int SetProgressPos(unsigned int position)
{
    ToolWindowState& state = tool();
    state.position = position;
    if (state.window != nullptr) RedrawWindow(state.window, &state.status, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return position;
}

void ClearStatusText()
{
    ToolWindowState& state = tool();
    state.text_mode = true;
    if (state.window != nullptr) {
        SetWindowTextA(state.window, "");
        InvalidateRect(state.window, &state.status, FALSE);
    }
    state.position = 0;
    state.maximum = 0;
}

CToolbarManager* ToolbarManager()
{
    return tool().toolbars.get();
}

void UpdateToolbarStates()
{
    if (tool().toolbars) tool().toolbars->UpdateButtonStates();
}

const CButtonBar* ButtonBar()
{
    return tool().button_bar.get();
}

bool RegisterToolWndClass()
{
    WNDCLASSA tool_class = {};
    tool_class.style = CS_HREDRAW | CS_VREDRAW;
    tool_class.lpfnWndProc = ToolWndProc;
    tool_class.hInstance = program().instance;
    tool_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
    tool_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    tool_class.lpszClassName = "TOOLWND";
    return RegisterClassA(&tool_class) != 0;
}

HWND CreateToolWnd()
{
    program().tool_window = CreateWindowExA(0, "TOOLWND", "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 100, 100,
                                            1000, 800, program().main_window, nullptr, program().instance, nullptr);
    return program().tool_window;
}

LRESULT CALLBACK ToolWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    return guarded_message("tool window", handle_message, window, message, wparam, lparam);
}

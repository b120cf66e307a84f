// The Script Debugger: lists the script, marks the current line and runs it command by
// command.
#include "debugger.h"

#include "colouring.h"
#include "paths.h"
#include "process_state.h"
#include "resource.h"

#include <tdr/utility/win32_handles.h>

#include <shellapi.h>

#include <memory>

keys script_command_key(const char* word);

namespace {

// The dialog sends this to itself to read and show the next command: once at the start, and again
// after a step that leaves the script running.
constexpr UINT advance_message = WM_USER + 255;
// Longest row put into the list; characters past it are neither listed nor drawn, though
// ColourLine still scans them.
constexpr std::size_t max_line = 254;

// Belongs to one dialog window: made in WM_INITDIALOG, kept in DWLP_USER and deleted in
// WM_DESTROY. The interpreter is borrowed. The key carries a command from the Advance that read it
// to the Execute that runs it.
struct debugger_record {
    GSS* gss;
    keys key;
};

// Null until WM_INITDIALOG has stored the record and again after WM_DESTROY has cleared it, so a
// handler must test the result before using it.
debugger_record* record_of(HWND dialog)
{
    return reinterpret_cast<debugger_record*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Rows break at \r, as in ColourLine, so a row's index is also the line number that draw_item
// passes there. The loop runs one step past the last character to add the final line: a, \r, \n, b
// gives row a at i = 1 and row b at i = 4. A text that ends in a line break gets an empty last
// row.
void fill_listing(HWND list, const SEQFILE& reader)
{
    const char* text = reader.Text();
    const std::size_t length = reader.Length();
    std::size_t start = 0;
    for (std::size_t i = 0; i <= length; ++i) {
        if (i < length && text[i] != '\r') continue;
        std::string line(text + start, std::min(i - start, max_line));
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        start = i + 1;
        if (start < length && text[start] == '\n') ++start;
        if (i == length) break;
    }
}

void place_bottom_left(HWND dialog)
{
    RECT work{}, box{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(dialog, &box);
    SetWindowPos(dialog, nullptr, 0, work.bottom - (box.bottom - box.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void show_state(HWND dialog, GSS& gss)
{
    const int line = gss.Reader().GetLineNumber();
    SendDlgItemMessageA(dialog, IDC_DBG_LIST, LB_SETCURSEL, line - 1, 0);
    SetDlgItemTextA(dialog, IDC_DBG_LINE, ("line " + std::to_string(line)).c_str());
    SetDlgItemTextA(dialog, IDC_DBG_FILENAME, gss.ScriptName());
    SetDlgItemTextA(dialog, IDC_DBG_FLAGS, gss.Flags().Listing().c_str());
    SetDlgItemTextA(dialog, IDC_DBG_DEST, gss.DestFolder());
    SetDlgItemTextA(dialog, IDC_DBG_SOURCE, gss.SourceFolder());
    // The arrow is drawn from the reader's line, not from the selection, so the list is redrawn to
    // remove it from the row it was on before.
    InvalidateRect(GetDlgItem(dialog, IDC_DBG_LIST), nullptr, TRUE);
}

// Used around Execute, so that a click on Step or Run that arrives while a command is still
// running does not execute the same key a second time.
void enable_buttons(HWND dialog, bool on)
{
    for (int id : {IDC_DBG_STEP, IDC_DBG_RUN, IDC_DBG_STOP, IDC_DBG_EDIT}) EnableWindow(GetDlgItem(dialog, id), on);
}

// Folders only: the shell never starts a program from here.
void open_folder(const char* folder)
{
    if (script_paths::IsFolder(folder)) ShellExecuteA(nullptr, "open", folder, nullptr, nullptr, SW_SHOWNORMAL);
}

void open_in_notepad(const char* script)
{
    char system[MAX_PATH];
    const UINT n = GetSystemDirectoryA(system, MAX_PATH);
    // Zero means the call failed, and MAX_PATH or more that the path did not fit; either way there
    // is no usable folder and nothing is opened.
    if (n == 0 || n >= MAX_PATH) return;
    const std::string notepad = std::string(system) + "\\notepad.exe";
    const std::string argument = script_paths::QuoteArgument(script);
    ShellExecuteA(nullptr, "open", notepad.c_str(), argument.c_str(), nullptr, SW_SHOWNORMAL);
}

using gdi_object = tdr::utility::gdi_object<HGDIOBJ>;

void draw_item(const DRAWITEMSTRUCT& item, GSS& gss)
{
    // An empty list can ask for drawing with item -1, which stands for no row.
    if (item.itemID == static_cast<UINT>(-1)) return;
    HDC dc = item.hDC;
    const RECT& r = item.rcItem;
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    const int line = static_cast<int>(item.itemID);
    const int height = r.bottom - r.top;

    if (line == gss.Reader().GetLineNumber() - 1) {
        gdi_object pen(CreatePen(PS_SOLID, 1, RGB(192, 192, 0)));
        gdi_object brush(CreateSolidBrush(RGB(255, 255, 0)));
        HGDIOBJ old_pen = SelectObject(dc, pen.get());
        HGDIOBJ old_brush = SelectObject(dc, brush.get());
        // A triangle pointing right: with a row height of 11 its tip is at left + 8, top + 5,
        // which leaves it clear of the text that starts at left + 12.
        const POINT corners[] = {{r.left + 3, r.top}, {r.left + 3 + height / 2, r.top + height / 2}, {r.left + 3, r.bottom}};
        Polygon(dc, corners, 3);
        // The old objects go back before pen and brush are destroyed, since GDI does not properly
        // delete an object that is still selected.
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
    }

    gdi_object font(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "Lucida Console"));
    HGDIOBJ old_font = SelectObject(dc, font.get());
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    // With TA_UPDATECP, TextOutA ignores its coordinates and writes at the current position, then
    // moves it on. The pieces therefore follow one another without being measured; MoveToEx sets
    // where the first begins.
    const UINT old_align = SetTextAlign(dc, TA_UPDATECP);
    MoveToEx(dc, r.left + 12, r.top, nullptr);

    // An error comes back as a negative length and is treated as an empty row.
    const int length = static_cast<int>(SendMessageA(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0));
    std::string text(length > 0 ? length : 0, '\0');
    if (length > 0) SendMessageA(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(&text[0]));

    // Colours come from the full script text, because the row alone does not show whether a string
    // or comment was already open. This rescans the script from its start for each row drawn.
    const auto pieces = script_colouring::ColourLine(gss.Reader().Text(), gss.Reader().Length(), line,
                                                     [](const std::string& word) {
                                                         return script_command_key(word.c_str()) != kUnknown;
                                                     });
    // End offset of the text drawn so far. Gaps between pieces and the rest after the last one are
    // drawn plain, and offsets past the cut row text draw nothing.
    std::size_t drawn = 0;
    auto draw = [&](std::size_t from, std::size_t to, COLORREF colour) {
        SetTextColor(dc, colour);
        std::string out;
        for (std::size_t i = from; i < to && i < text.size(); ++i) {
            if (text[i] == '\t')
                out.append(8, ' ');
            else
                out += text[i];
        }
        if (!out.empty()) TextOutA(dc, 0, 0, out.c_str(), static_cast<int>(out.size()));
        drawn = to;
    };
    for (const auto& p : pieces) {
        if (p.begin > drawn) draw(drawn, p.begin, script_colouring::plain_colour);
        draw(p.begin, p.end, p.colour);
    }
    if (drawn < text.size()) draw(drawn, text.size(), script_colouring::plain_colour);

    SetTextAlign(dc, old_align);
    SelectObject(dc, old_font);
}

INT_PTR CALLBACK DebuggerProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    try {
        switch (message) {
        case WM_INITDIALOG: {
            auto* record = new debugger_record{reinterpret_cast<GSS*>(lparam), kUnknown};
            SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
            fill_listing(GetDlgItem(dialog, IDC_DBG_LIST), record->gss->Reader());
            place_bottom_left(dialog);
            // Runs before this handler returns, so the dialog first appears with a command already
            // read. The record must be stored by then, as the handler fetches it from DWLP_USER.
            SendMessageA(dialog, advance_message, 0, 0);
            script_state::DebuggerWindow() = dialog;
            return TRUE;
        }
        case advance_message: {
            auto* record = record_of(dialog);
            if (!record) break;
            record->key = ScriptDebugger::Advance(*record->gss);
            show_state(dialog, *record->gss);
            return TRUE;
        }
        case WM_COMMAND: {
            auto* record = record_of(dialog);
            if (!record) break;
            switch (LOWORD(wparam)) {
            case IDC_DBG_STEP: {
                enable_buttons(dialog, false);
                const bool goes_on = ScriptDebugger::Execute(*record->gss, record->key);
                // The second test calls GSS::operator!, which is nonzero once the script is
                // stopped; it is not a null check.
                if (!goes_on || !*record->gss) {
                    EndDialog(dialog, ScriptDebugger::function_ended);
                } else {
                    enable_buttons(dialog, true);
                    SendMessageA(dialog, advance_message, 0, 0);
                }
                return TRUE;
            }
            case IDC_DBG_RUN:
            case IDCANCEL: {
                // The command on display has been read but not run, so it is executed before the
                // dialog closes. IDCANCEL, which Escape sends, therefore means run on, not stop.
                const bool goes_on = ScriptDebugger::Execute(*record->gss, record->key);
                EndDialog(dialog, goes_on ? ScriptDebugger::run : ScriptDebugger::function_ended);
                return TRUE;
            }
            case IDC_DBG_STOP:
                EndDialog(dialog, ScriptDebugger::stop);
                return TRUE;
            case IDC_DBG_EDIT:
                open_in_notepad(record->gss->ScriptName());
                EndDialog(dialog, ScriptDebugger::stop);
                return TRUE;
            case IDC_DBG_OPEN_DEST:
                open_folder(record->gss->DestFolder());
                return TRUE;
            case IDC_DBG_OPEN_SOURCE:
                open_folder(record->gss->SourceFolder());
                return TRUE;
            }
            break;
        }
        case WM_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
            // draw_item takes its font size from this row height. No record is used here, because
            // this message can arrive before WM_INITDIALOG.
            measure->itemHeight = 11;
            measure->itemWidth *= 2;
            return TRUE;
        }
        case WM_DRAWITEM: {
            auto* record = record_of(dialog);
            if (record) draw_item(*reinterpret_cast<DRAWITEMSTRUCT*>(lparam), *record->gss);
            return TRUE;
        }
        case WM_DESTROY:
            delete record_of(dialog);
            SetWindowLongPtrA(dialog, DWLP_USER, 0);
            script_state::DebuggerWindow() = nullptr;
            break;
        }
    } catch (...) {
        // An exception must not pass through the window system's callback, so it ends the dialog
        // with the stop result instead.
        EndDialog(dialog, ScriptDebugger::stop);
    }
    return FALSE;
}

} // namespace

keys ScriptDebugger::Advance(GSS& gss)
{
    // Leaves the reader just after the command word, where the command's own code expects its
    // arguments. Execute must therefore follow with this key before another Advance.
    gss.NextToken();
    return gss.EvalToken();
}

bool ScriptDebugger::Execute(GSS& gss, keys key)
{
    return gss.ExecuteLine(key);
}

int ScriptDebugger::Step(GSS& gss)
{
    // A command run from the debugger can lead to another Step while the first dialog is still
    // open. The outer dialog is hidden meanwhile and then recorded again, because the inner one
    // sets the shared window to null in its WM_DESTROY.
    HWND outer = script_state::DebuggerWindow();
    if (outer) ShowWindow(outer, SW_HIDE);
    const INT_PTR result = DialogBoxParamA(script_state::Module(), MAKEINTRESOURCEA(IDD_DEBUGGER), nullptr,
                                           DebuggerProc, reinterpret_cast<LPARAM>(&gss));
    if (outer) {
        ShowWindow(outer, SW_SHOW);
        script_state::DebuggerWindow() = outer;
    }
    return result == -1 ? failed : static_cast<int>(result);
}

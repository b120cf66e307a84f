/*
 * Builds dialog windows at run time from a template in memory, with places and sizes in twips that
 * are scaled to the screen. ShowModal and Create pass the form's own pointer with WM_INITDIALOG;
 * the procedure keeps it in the window's DWLP_USER slot and sends later messages through dispatch
 * to the virtual hooks. Controls need a live window, so derived forms add them in OnLoad, which
 * runs once hwnd_ is set. The pair hwnd_ and modal_ decides how Close and the destructor end the
 * window.
 */
#include <gridsmith/form.h>

#include <gridsmith/ids.h>
#include <gridsmith/program.h>

#include "diagnostics.h"

#include <commctrl.h>

#include <map>
#include <tuple>
#include <vector>

namespace gridsmith {

namespace {

// The resolution is read on the first call and kept for the life of the process, so conversions
// made at different times agree. Without a usable value 96 is taken.
int screen_dpi()
{
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int value = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
        if (screen) ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

struct font_deleter {
    void operator()(HFONT font) const
    {
        if (font) DeleteObject(font);
    }
};

}  // namespace

// An inch has 1440 twips. MulDiv rounds to the nearest pixel: at 96 dpi, 120 twips give 8 pixels.
int TwipsToPixels(int twips) { return MulDiv(twips, screen_dpi(), 1440); }

// Rounds up where TwipsToPixels rounds to nearest, so a size survives the way back. At 168 dpi one
// pixel gives (1440 + 167) / 168 = 9 twips, and 9 twips give one pixel again.
int PixelsToTwips(int pixels) { return (pixels * 1440 + screen_dpi() - 1) / screen_dpi(); }

// The returned handle belongs to the cache below and is shared by callers asking for the same
// font, so they must not delete it.
HFONT LayoutFont(const std::string& face, double points, bool bold, bool fixed_pitch)
{
    using key = std::tuple<std::string, int, bool, bool>;
    static std::map<key, std::unique_ptr<std::remove_pointer<HFONT>::type, font_deleter>> fonts;
    // Sizes are keyed in tenths of a point, which avoids comparing doubles: 8.25 becomes 82.5 +
    // 0.5, so 83.
    const int tenths = static_cast<int>(points * 10 + 0.5);
    // The lookup creates an empty slot for a new key. If CreateFontA fails the slot stays empty,
    // and the next call for that font tries again.
    auto& slot = fonts[key(face, tenths, bold, fixed_pitch)];
    if (!slot) {
        // A negative height asks for the height of the characters rather than of the line cell.
        // 720 is 72 points times the ten of the tenths: 83 at 96 dpi gives -11.
        const int height = -MulDiv(tenths, screen_dpi(), 720);
        slot.reset(CreateFontA(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               fixed_pitch ? FIXED_PITCH | FF_MODERN : DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
    }
    return slot.get();
}

std::string WindowText(HWND window)
{
    const int n = GetWindowTextLengthA(window);
    // One byte more than the length, for the terminating null that GetWindowTextA writes.
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    const int got = GetWindowTextA(window, &text[0], n + 1);
    // The length asked for first may be larger than what is copied, so the count really copied
    // decides. A failed or empty read gives an empty string.
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

void FillList(HWND list, const std::vector<std::string>& lines)
{
    // Redrawing is off while the lines change, which avoids flicker; once it is on again the list
    // has to be invalidated to show them. In a list without LBS_SORT the line numbers match the
    // vector's.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (const auto& line : lines) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

std::string ListText(HWND list, long long index)
{
    const LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // A bad index gives LB_ERR, which is negative, so it looks the same to the caller as an empty
    // line.
    if (n <= 0) return {};
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

form::form(std::string caption, int width_twips, int height_twips, DWORD extra_style)
    : caption_(std::move(caption)), width_twips_(width_twips), height_twips_(height_twips), extra_style_(extra_style)
{
}

form::~form()
{
    // A modal window is left alone here, because the loop inside ShowModal ends it. A modeless one
    // would otherwise outlive the object its DWLP_USER slot points to.
    if (hwnd_ && !modal_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

std::vector<unsigned char> form::blank_template() const
{
    // A DLGTEMPLATE without controls: menu, class and title follow as wide strings.
    std::vector<unsigned char> bytes(sizeof(DLGTEMPLATE));
    // This pointer looks into the vector, and push_back may move the bytes. The header must
    // therefore be filled in completely before the first push_word.
    auto* t = reinterpret_cast<DLGTEMPLATE*>(bytes.data());
    // No font data follows the title, so extra_style_ must not contain DS_SETFONT. The size stays
    // zero here because dispatch sets it on WM_INITDIALOG.
    t->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | extra_style_;
    t->dwExtendedStyle = 0;
    t->cdit = 0;
    auto push_word = [&](WORD w) {
        bytes.push_back(static_cast<unsigned char>(w & 0xff));
        bytes.push_back(static_cast<unsigned char>(w >> 8));
    };
    push_word(0);  // no menu
    push_word(0);  // the standard dialog class
    const int n = MultiByteToWideChar(CP_ACP, 0, caption_.c_str(), -1, nullptr, 0);
    // The count includes the terminating null, which the template needs. If the conversion fails,
    // a single null remains and the title is empty.
    std::vector<wchar_t> title(n > 0 ? n : 1, L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, caption_.c_str(), -1, title.data(), n);
    for (wchar_t c : title) push_word(static_cast<WORD>(c));
    while (bytes.size() % 4) bytes.push_back(0);
    return bytes;
}

INT_PTR form::ShowModal(HWND owner)
{
    // Set before the dialog exists, because OnLoad already runs inside the call below and may call
    // Close.
    modal_ = true;
    const auto bytes = blank_template();
    // Does not return until the dialog has ended. The result is the value given to Close, or zero
    // or less when the dialog could not be made.
    const INT_PTR r = DialogBoxIndirectParamA(GetModuleHandleA(nullptr),
                                              reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner, procedure,
                                              reinterpret_cast<LPARAM>(this));
    hwnd_ = nullptr;
    return r;
}

// Returns at once, so the form object must live on while its window is open, and the caller's
// message loop serves it.
HWND form::Create(HWND owner)
{
    modal_ = false;
    const auto bytes = blank_template();
    HWND window = CreateDialogIndirectParamA(GetModuleHandleA(nullptr),
                                             reinterpret_cast<const DLGTEMPLATE*>(bytes.data()), owner, procedure,
                                             reinterpret_cast<LPARAM>(this));
    // The template itself does not ask for WS_VISIBLE, so the window appears only after OnLoad has
    // placed and filled it.
    if (window) ShowWindow(window, SW_SHOW);
    return window;
}

void form::Close(INT_PTR result)
{
    // Closing a form that has no window does nothing, so a second Close is harmless once hwnd_ is
    // cleared.
    if (!hwnd_) return;
    if (modal_) {
        // EndDialog only marks the dialog to end, so the calling handler still finishes with its
        // controls in place. DestroyWindow below takes effect before it returns, and the result is
        // not used there.
        EndDialog(hwnd_, result);
    } else {
        HWND window = hwnd_;
        DestroyWindow(window);
    }
}

INT_PTR CALLBACK form::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    form* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<form*>(lparam);
        SetWindowLongPtrA(window, DWLP_USER, lparam);
        self->hwnd_ = window;
    } else {
        self = reinterpret_cast<form*>(GetWindowLongPtrA(window, DWLP_USER));
    }
    // Some messages arrive before WM_INITDIALOG, while the slot is still zero; they are left to
    // the system.
    if (!self) return FALSE;
    // A C++ exception must not travel through the system code that called this procedure, so it
    // ends here with a log entry and a message box.
    try {
        const INT_PTR r = self->dispatch(message, wparam, lparam);
        // This is the last message a window receives. The link is cut after dispatch, since the
        // hooks still need hwnd_ during the message.
        if (message == WM_NCDESTROY) {
            SetWindowLongPtrA(window, DWLP_USER, 0);
            if (self->hwnd_ == window) self->hwnd_ = nullptr;
        }
        return r;
    } catch (const std::exception& e) {
        log_problem(std::string("unexpected error: ") + e.what());
        MessageBoxA(window, (std::string("An unexpected error occurred: ") + e.what()).c_str(), "Grid Smith",
                    MB_OK | MB_ICONERROR);
    } catch (...) {
        log_problem("unexpected error");
        MessageBoxA(window, "An unexpected error occurred.", "Grid Smith", MB_OK | MB_ICONERROR);
    }
    return FALSE;
}

INT_PTR form::dispatch(UINT message, WPARAM wparam, LPARAM lparam)
{
    INT_PTR result = 0;
    // OnMessage sees each message before the cases below and can take it over. WM_INITDIALOG is
    // kept from it, so placing the window and calling OnLoad cannot be skipped.
    if (message != WM_INITDIALOG && OnMessage(message, wparam, lparam, result)) {
        // TRUE from a dialog procedure only says that the message was handled; the value meant for
        // the sender goes through this slot.
        SetWindowLongPtrA(hwnd_, DWLP_MSGRESULT, result);
        return TRUE;
    }
    switch (message) {
    case WM_INITDIALOG: {
        // The size covers the whole window, caption included. A form of 6180 by 2190 twips is 412
        // by 146 pixels at 96 dpi, and on a 1920 by 1080 screen its corner lands at 754, 467.
        const int width = TwipsToPixels(width_twips_), height = TwipsToPixels(height_twips_);
        const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
        SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        OnLoad();
        return TRUE;
    }
    case WM_COMMAND:
        // A zero lparam means that no control sent the command. A button with the id IDCANCEL
        // passes its own handle, so its click goes on to OnCommand.
        if (LOWORD(wparam) == IDCANCEL && lparam == 0) {
            // Escape or the close box.
            OnCloseBox();
            return TRUE;
        }
        OnCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
        return TRUE;
    case WM_CLOSE:
        OnCloseBox();
        return TRUE;
    case WM_HELP:
        // A help context of zero means the form has no help topic; the message still counts as
        // handled.
        if (HelpContext()) ShowHelp(hwnd_, HelpContext());
        return TRUE;
    }
    return FALSE;
}

// Needs hwnd_, so it works from OnLoad onwards. Tab order follows the order in which controls are
// added.
HWND form::AddControl(const char* window_class, const std::string& text, DWORD style, int id, twips_rect place,
                      HFONT font, DWORD ex_style)
{
    HWND control = CreateWindowExA(ex_style, window_class, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                                   TwipsToPixels(place.left), TwipsToPixels(place.top), TwipsToPixels(place.width),
                                   TwipsToPixels(place.height), hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                                   nullptr);
    // Without this message the control would use the system font. The control does not own the
    // font, which must outlive it, as the fonts from LayoutFont do.
    if (control && font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}

namespace {

// A disabled push button with a text caption, painted as the system paints it but for the
// caption: the system draws the greyed caption through a bitmap of its own, whose text comes out
// wider than the button's font measures, so a caption that fits the button lost its last letter
// ("Save Table" lost its e). The caption is drawn here, embossed, in the button's own font.
void paint_greyed_button(HWND button, HDC given, const std::string& text)
{
    PAINTSTRUCT paint;
    // A device context handed in belongs to the caller. Otherwise BeginPaint also marks the area
    // as painted, and without it WM_PAINT would come again and again.
    HDC dc = given ? given : BeginPaint(button, &paint);
    if (!dc) return;
    RECT r{};
    GetClientRect(button, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // A default button has a one-pixel frame around it; the rectangle then shrinks so the button
    // face does not cover that frame.
    if ((GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
        FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(button, WM_GETFONT, 0, 0)));
    const int old_mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF old_colour = GetTextColor(dc);
    const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    // The highlight copy goes one pixel down and to the right and must be drawn first, or it would
    // cover the grey text.
    RECT shadow = r;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &shadow, format);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    SetTextColor(dc, old_colour);
    SetBkMode(dc, old_mode);
    SelectObject(dc, old);
    if (!given) EndPaint(button, &paint);
}

LRESULT CALLBACK push_button_procedure(HWND button, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_PAINT && !IsWindowEnabled(button) && !(GetWindowLongA(button, GWL_STYLE) & (BS_BITMAP | BS_ICON))) {
        try {
            // Read before any painting starts, so if this throws the update area is untouched and
            // the system can still paint the button below.
            const std::string text = WindowText(button);
            paint_greyed_button(button, reinterpret_cast<HDC>(wparam), text);
            return 0;
        } catch (...) {
            // Without the caption's text the system paints the button as it would.
        }
    }
    // A subclass has to be removed before its window is gone. The procedure and the id 0 must
    // match those given in AddButton.
    if (message == WM_NCDESTROY) RemoveWindowSubclass(button, push_button_procedure, 0);
    const LRESULT result = DefSubclassProc(button, message, wparam, lparam);
    // The system paints a button straight away, outside WM_PAINT, when it is greyed, retitled,
    // restyled or given a font: a greyed one is painted again with its whole caption.
    const bool repainted = message == WM_ENABLE || message == WM_SETTEXT || message == BM_SETSTYLE ||
                           message == WM_SETFONT;
    // This only queues a WM_PAINT, which comes back to the branch above. The background need not
    // be erased, as that painting fills the whole rectangle.
    if (repainted && !IsWindowEnabled(button) && IsWindowVisible(button)) InvalidateRect(button, nullptr, FALSE);
    return result;
}

}  // namespace

HWND form::AddButton(int id, const std::string& caption, twips_rect place, HFONT font)
{
    HWND button = AddControl("BUTTON", caption, BS_PUSHBUTTON | WS_TABSTOP, id, place, font);
    if (button) SetWindowSubclass(button, push_button_procedure, 0, 0);
    return button;
}

HWND form::AddOption(int id, const std::string& caption, twips_rect place, HFONT font, bool first_of_group)
{
    // Pressing an automatic radio button clears the others in its group, which runs from one
    // WS_GROUP control to the next. The options of a group must therefore be added one after
    // another.
    return AddControl("BUTTON", caption, BS_AUTORADIOBUTTON | WS_TABSTOP | (first_of_group ? WS_GROUP : 0), id,
                      place, font);
}

HWND form::AddLabel(int id, const std::string& caption, twips_rect place, HFONT font)
{
    // SS_NOPREFIX shows an ampersand as it is, where a button caption would turn it into an
    // underlined letter.
    return AddControl("STATIC", caption, SS_LEFT | SS_NOPREFIX, id, place, font);
}

HWND form::AddEdit(int id, twips_rect place, HFONT font, DWORD style)
{
    // A box of several lines wraps its text at its width instead of scrolling sideways.
    const DWORD scrolling = (style & ES_MULTILINE) != 0 ? 0 : ES_AUTOHSCROLL;
    return AddControl("EDIT", "", scrolling | WS_TABSTOP | style, id, place, font, WS_EX_CLIENTEDGE);
}

HWND form::AddList(int id, twips_rect place, HFONT font, DWORD style)
{
    // LBS_NOTIFY is needed for double clicks to reach OnCommand. LBS_NOINTEGRALHEIGHT keeps the
    // height asked for instead of cutting it to whole lines.
    return AddControl("LISTBOX", "", LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | style, id, place,
                      font, WS_EX_CLIENTEDGE);
}

HWND form::AddFrame(int id, const std::string& caption, twips_rect place, HFONT font)
{
    // The frame is only drawn around other controls; they remain children of the form, with places
    // measured from the form's corner.
    return AddControl("BUTTON", caption, BS_GROUPBOX, id, place, font);
}

std::string form::Text(int id) const { return WindowText(item(id)); }

// For a single-line edit box this raises EN_CHANGE, which reaches OnCommand before the call
// returns.
void form::SetText(int id, const std::string& text) { SetWindowTextA(item(id), text.c_str()); }

void form::Enable(int id, bool on) { EnableWindow(item(id), on ? TRUE : FALSE); }

bool form::Checked(int id) const { return SendMessageA(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Sets this one button without clearing the others in its group and without a click notification,
// so the caller clears the old option itself.
void form::Check(int id, bool on) { SendMessageA(item(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

int form::Message(const std::string& text, UINT flags) const { return ProgramMessage(hwnd_, text, flags); }

int form::Message(const std::string& text, const std::string& title, UINT flags) const
{
    return MessageBoxA(hwnd_, text.c_str(), title.c_str(), flags);
}

namespace {

// A modal question with one text field. The answer stays empty unless OK is chosen.
class input_box : public form {
public:
    input_box(const std::string& prompt, const std::string& title, const std::string& text)
        : form(title, 6180, 2190), prompt_(prompt), text_(text)
    {
    }
    std::string answer;

protected:
    void OnLoad() override
    {
        HFONT font = LayoutFont("MS Sans Serif", 8.25, false);
        AddLabel(ids::input_prompt, prompt_, {120, 120, 4500, 1000}, font);
        AddButton(IDOK, "OK", {4800, 120, 1100, 380}, font);
        AddButton(IDCANCEL, "Cancel", {4800, 600, 1100, 380}, font);
        AddEdit(ids::input_text, {120, 1300, 5800, 320}, font);
        SetText(ids::input_text, text_);
        SetFocus(item(ids::input_text));
        // Selects the whole default text, so typing replaces it; the text must already be set.
        SendMessageA(item(ids::input_text), EM_SETSEL, 0, -1);
    }
    void OnCommand(int id, int, HWND) override
    {
        if (id == IDOK) {
            // Must be read before the dialog ends, because the edit box disappears with it.
            answer = Text(ids::input_text);
            Close(IDOK);
        } else if (id == IDCANCEL) {
            Close(IDCANCEL);
        }
    }

private:
    std::string prompt_, text_;
};

}  // namespace

std::string InputBox(HWND owner, const std::string& prompt, const std::string& title, const std::string& default_text)
{
    input_box box(prompt, title, default_text);
    // Cancel and OK with an empty field both give an empty string, so callers cannot tell them
    // apart.
    return box.ShowModal(owner) == IDOK ? box.answer : std::string();
}

form::save_question form::AskToSaveChanges(const std::function<void()>& save)
{
    auto& s = program().editor;
    if (Message("Save changes to " + s.CurrentTablePath + "?", "Save Table", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return save_question::go_on;
    save();
    // The save callback returns nothing and reports through this shared status. It is copied and
    // then reset, so a later question does not find an old result. Refused or failed stops the
    // caller's action, while a status still at none lets it go on.
    const save_status status = s.SaveStatus;
    s.SaveStatus = save_status::none;
    if (status == save_status::saved) return save_question::saved;
    if (status == save_status::refused || status == save_status::failed) return save_question::stop;
    return save_question::go_on;
}

}  // namespace gridsmith

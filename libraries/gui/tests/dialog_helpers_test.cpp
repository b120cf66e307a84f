// Numbers in dialog items, the delayed edit, controls from dialog templates and property
// sheets, on real windows.
#include <tdr/gui/dialog_helpers.h>
#include <tdr/gui/language.h>
#include <tdr/utility/entry_filter.h>
#include <tdr/utility/testing/answered_boxes.h>

#include "resources/toolkit_ids.h"
#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace dialog_helpers_test {

using namespace toolkit_test;

namespace {

// Child ids of the two edits a command_window creates. The tests use 9999 as the id of an item
// that does not exist.
constexpr int field_id = 3001;
constexpr int other_id = 3002;

// A top-level window that records the commands its children send, with the time they came.
class command_window {
public:
    // One WM_COMMAND taken apart: id is the low word of wparam, code the high word, from the
    // control's handle in lparam. The time is read when the command arrives, so it can be compared
    // with steady_clock readings taken in a test.
    struct command {
        int id;
        int code;
        HWND from;
        std::chrono::steady_clock::time_point at;
    };

    command_window()
    {
        WNDCLASSA type{};
        type.lpfnWndProc = procedure;
        type.hInstance = GetModuleHandleA(nullptr);
        type.lpszClassName = "ToolkitCommandWindow";
        // A later host in the same process registers the same name again and that call fails. The
        // result is not looked at, because the class from the first call still serves.
        RegisterClassA(&type);
        window_ = CreateWindowExA(0, type.lpszClassName, "commands", WS_POPUP | WS_VISIBLE, 10, 10, 300, 100, nullptr,
                                  nullptr, type.hInstance, nullptr);
        // Set only after CreateWindowExA has returned, so the messages of creation itself reach
        // procedure with a null self, which it has to check for. The window now holds this
        // object's address, so a host must not be copied or moved.
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // For a child window the menu argument carries the id, which GetDlgItem searches for in
        // field() and other().
        for (int id : {field_id, other_id})
            CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, id == field_id ? 10 : 40, 200, 20,
                            window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), type.hInstance, nullptr);
    }
    // Destroys both edits too. This runs before the members go, so a command sent during the
    // destruction still finds the vector alive.
    ~command_window() { DestroyWindow(window_); }

    HWND window() const { return window_; }
    // Looked up on each call and not stored, so it gives null once the edit is destroyed. A test
    // that needs the handle after that has to keep its own copy.
    HWND field() const { return GetDlgItem(window_, field_id); }
    HWND other() const { return GetDlgItem(window_, other_id); }
    std::vector<command> commands;

    // Kill-focus commands of the field.
    std::vector<command> leaving() const
    {
        std::vector<command> found;
        for (const command& c : commands)
            if (c.id == field_id && c.code == EN_KILLFOCUS) found.push_back(c);
        return found;
    }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        auto* self = reinterpret_cast<command_window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (message == WM_COMMAND && self != nullptr)
            self->commands.push_back({LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam),
                                      std::chrono::steady_clock::now()});
        return DefWindowProcA(window, message, wparam, lparam);
    }

    HWND window_ = nullptr;
};

// Runs the thread's messages for a while, as the program's message loop would.
void pump_for(int milliseconds)
{
    // WM_TIMER is produced only when the thread looks in its queue, so timers on the edits are not
    // dispatched unless a loop such as this one runs. A plain Sleep would let the time pass
    // without any of them being delivered.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        MSG message;
        // Empties the queue before the clock is read again, so the loop can run past its end by
        // the time its handlers take.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(5);
    }
}

// Cut to whole milliseconds towards zero, and negative when to lies before from.
long long ms_between(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

struct child_control {
    int id;
    std::string type;
    std::string text;
    LONG style;
    LONG ex_style;
    RECT place;
    // RECT has no comparison of its own, so the fields are compared by hand. Comparing two vectors
    // of these then checks the controls one by one, in order.
    bool operator==(const child_control& o) const
    {
        return id == o.id && type == o.type && text == o.text && style == o.style && ex_style == o.ex_style &&
               EqualRect(&place, &o.place);
    }
};

std::vector<child_control> children_of(HWND window)
{
    std::vector<child_control> found;
    // Visits the direct children in z-order. The template tests rely on this being the order of
    // the items in the template, since they match position i with id 2110 + i.
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char type[64] = {};
        GetClassNameA(child, type, sizeof type);
        found.push_back({GetDlgCtrlID(child), type, window_text(child), static_cast<LONG>(GetWindowLongPtrA(child, GWL_STYLE)),
                         static_cast<LONG>(GetWindowLongPtrA(child, GWL_EXSTYLE)), child_rect(child)});
    }
    return found;
}

// A plain popup of the system's STATIC class, not a dialog, so a change of its window procedure
// shows that the template code replaced it. The caller destroys it.
HWND template_host()
{
    return CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, 420, 260, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

} // namespace

TEST(DialogNumbers, WrittenWithTheLanguagesDecimalSeparator)
{
    command_window host;
    struct Case {
        int langid;
        double value;
        const char* text;
    };
    // The texts are what the printf format %.9g gives, with the separator exchanged. 12345678901
    // has eleven digits before the point, more than nine, so it turns to exponent form and loses
    // its last two digits: 1,23456789e+10. 1e-5 is small enough for the exponent form as well.
    const Case cases[] = {
        {1033, 0.1, "0.1"},  // nine significant digits hide the binary error
        {1033, 1e-5, "1e-05"},
        {1033, 1234.5, "1234.5"},
        {1033, 1.0 / 3.0, "0.333333333"},
        {1033, -250, "-250"},
        {1031, 0.1, "0,1"},
        {1031, -2.5e-7, "-2,5e-07"},
        {1031, 12345678901.0, "1,23456789e+10"},
    };
    for (const Case& c : cases) {
        global_language language(c.langid);
        EXPECT_NE(SetDlgItemDouble(host.window(), field_id, c.value), 0);
        EXPECT_EQ(item_text(host.window(), field_id), c.text) << c.value << " in " << c.langid;
    }
    // An id without a control is reported by a zero result, where the successful calls above give
    // nonzero.
    EXPECT_EQ(SetDlgItemDouble(host.window(), 9999, 1.0), 0);
}

TEST(DialogNumbers, ReadBackFromTheFirst19Characters)
{
    command_window host;
    struct Case {
        int langid;
        const char* text;
        double value;
    };
    // Leading blanks are skipped and reading stops at the first character that cannot belong to a
    // number, so "  42 m" gives 42. Text without a number gives 0. In the last case the leading
    // "0." uses two of the 19 characters, which leaves 17 decimals: sixteen zeros and the 1.
    const Case cases[] = {
        {1031, "1,5", 1.5},
        {1033, "1.5", 1.5},
        {1033, "  42 m", 42},
        {1033, "no number", 0},
        {1033, "", 0},
        {1033, "-3e2", -300},
        // 23 digits: only the first 19 are read.
        {1033, "12345678901234567890123", 1234567890123456789.0},
        {1033, "0.000000000000000012345", 0.00000000000000001},
    };
    for (const Case& c : cases) {
        global_language language(c.langid);
        SetDlgItemTextA(host.window(), field_id, c.text);
        EXPECT_DOUBLE_EQ(GetDlgItemDouble(host.window(), field_id), c.value) << c.text;
    }
    // A missing item reads as 0, just like an empty field or the text "no number", so the result
    // alone cannot tell these apart.
    EXPECT_EQ(GetDlgItemDouble(host.window(), 9999), 0);
}

// Fields checked before a window takes its numbers: one the user sees and cannot hold its text is
// named; one the window hides (a view's trim field under label curves holds "-1") is not the user's
// to mend, and a box about it would stop the window each time it is updated.
TEST(DialogNumbers, OnlyFieldsTheUserSeesAreRefused)
{
    command_window host;
    tdr::utility::number_rule whole_positive;
    whole_positive.whole = true;
    // Both fields get the same text that breaks the rule, so the cases below differ only in which
    // fields are visible.
    for (HWND edit : {host.field(), host.other()}) {
        tdr::utility::mark_number_field(edit, whole_positive);
        SetWindowTextA(edit, "-1");
    }
    struct Case {
        bool field_shown;
        bool other_shown;
        bool fit;
        std::size_t boxes;
    };
    // With both fields shown and wrong there is still one box, not two. With both hidden the check
    // passes although the texts are as wrong as before.
    const Case cases[] = {
        {true, true, false, 1},
        {false, true, false, 1},
        {true, false, false, 1},
        {false, false, true, 0},
    };
    for (const Case& c : cases) {
        // SW_SHOWNA shows the field without activating it. The host itself is visible, so showing
        // or hiding a field decides whether the user sees it.
        ShowWindow(host.field(), c.field_shown ? SW_SHOWNA : SW_HIDE);
        ShowWindow(host.other(), c.other_shown ? SW_SHOWNA : SW_HIDE);
        // Made anew for each case, because the number of texts is compared per case and must not
        // include the boxes of the case before.
        tdr::testing::answered_boxes boxes("numbers");
        EXPECT_EQ(DlgItemNumbersFit(host.window(), {field_id, other_id}, "numbers"), c.fit)
            << c.field_shown << c.other_shown;
        EXPECT_EQ(tdr::testing::answered_boxes::texts().size(), c.boxes) << c.field_shown << c.other_shown;
    }
}

TEST(DialogItems, LimitAndClearOnlyExistingItems)
{
    command_window host;
    LimitDlgItemText(host.window(), field_id, 5);
    EXPECT_EQ(SendMessageA(host.field(), EM_GETLIMITTEXT, 0, 0), 5);
    // Typed as characters because an edit's limit holds back only what is typed; text put in with
    // SetWindowText is not cut by it. Of the seven characters the last two are refused.
    for (char c : std::string("1234567")) SendMessageA(host.field(), WM_CHAR, static_cast<WPARAM>(c), 1);
    EXPECT_EQ(item_text(host.window(), field_id), "12345");
    EXPECT_NE(ClearDlgItemText(host.window(), field_id), 0);
    EXPECT_EQ(item_text(host.window(), field_id), "");
    // Has no result to check: the call only has to return for an item that does not exist.
    LimitDlgItemText(host.window(), 9999, 5);
    EXPECT_EQ(ClearDlgItemText(host.window(), 9999), 0);
}

TEST(DelayedEdit, ReportsOncePauseAfterTheLastCharacter)
{
    command_window host;
    // The pause is 1000 ms, and the characters below come about 200 ms apart, so each one has to
    // start it again. Were it counted from the first character, the command would come about 400
    // ms after the last one and fail the 950 ms bound.
    SubclassDelayedEdit(host.window(), field_id, 1000, 0);
    // Typed without the focus, so that no focus change of the display can add the edit's own
    // notification. Sent, not posted: the clock is read once the edit has taken the character,
    // however long a busy machine keeps the message waiting.
    std::chrono::steady_clock::time_point last;
    for (char c : std::string("12.5")) {
        SendMessageA(host.field(), WM_CHAR, static_cast<WPARAM>(c), 1);
        last = std::chrono::steady_clock::now();
        pump_for(200);
    }
    // Its arriving within the pump bounds the pause from above; a late timer on a loaded machine
    // must not fail the test.
    pump_for(1600);
    const auto leaving = host.leaving();
    ASSERT_EQ(leaving.size(), 1u);
    EXPECT_EQ(leaving[0].from, host.field());
    // The bound lies 50 ms under the pause to leave room for the coarse steps of the system timer.
    EXPECT_GE(ms_between(last, leaving[0].at), 950);
    EXPECT_EQ(item_text(host.window(), field_id), "12.5");
    // The property exists only while a pause is running, so it must be gone once the command has
    // been sent.
    EXPECT_EQ(GetPropA(host.field(), "TIMER"), nullptr);
}

TEST(DelayedEdit, LeavingEarlySendsOnlyTheEditsOwnNotification)
{
    command_window host;
    SubclassDelayedEdit(host.window(), field_id, 1000, 0);
    SetFocus(host.field());
    PostMessageA(host.field(), WM_CHAR, '7', 1);
    // Long enough for the posted character to be handled, and well short of the 1000 ms pause, so
    // the focus leaves while the pause is still running.
    pump_for(300);
    SetFocus(host.other());
    const auto focus_moved = std::chrono::steady_clock::now();
    // Together with the 300 ms before, this goes past the end of the pause, so a timer left
    // running would add a command later than focus_moved.
    pump_for(1500);
    // What comes is the edit's own, sent while it loses the focus (inside SetFocus); nothing when
    // the pause is over.
    const auto leaving = host.leaving();
    ASSERT_FALSE(leaving.empty());
    for (const auto& l : leaving) EXPECT_TRUE(l.at <= focus_moved);
    EXPECT_EQ(GetPropA(host.field(), "TIMER"), nullptr);
}

TEST(DelayedEdit, OtherTimersAndASecondSubclassChangeNothing)
{
    command_window host;
    SubclassDelayedEdit(host.window(), field_id, 500, 0);
    SubclassDelayedEdit(host.window(), field_id, 500, 0);  // refused: it would call itself forever
    // Another timer on the edit while it is idle is not a pause in typing.
    SetTimer(host.field(), 7, 50, nullptr);
    // Timer 7 ticks several times in this span. None of its ticks may be taken for the end of a
    // pause, since nothing has been typed.
    pump_for(300);
    KillTimer(host.field(), 7);
    EXPECT_TRUE(host.leaving().empty());

    PostMessageA(host.field(), WM_CHAR, '3', 1);
    pump_for(900);
    // Exactly one command after 900 ms, longer than the 500 ms pause: the refused second subclass
    // adds no notification of its own.
    EXPECT_EQ(host.leaving().size(), 1u);
    EXPECT_EQ(item_text(host.window(), field_id), "3");
    ReleaseDelayedEdit(host.window(), field_id);
}

TEST(DelayedEdit, DestroyedEditKeepsNoTimerOrProperties)
{
    command_window host;
    SubclassDelayedEdit(host.window(), field_id, 1000, 0);
    // Kept because host.field() finds nothing once the edit is destroyed.
    const HWND field = host.field();
    PostMessageA(field, WM_CHAR, '1', 1);
    pump_for(100);
    // The property's value is the edit's own handle. That it is present shows that the edit is
    // destroyed in the middle of a pause.
    EXPECT_EQ(GetPropA(field, "TIMER"), field);
    DestroyWindow(field);
    pump_for(1200);
    EXPECT_TRUE(host.leaving().empty());
}

TEST(TemplateControls, PlainAndExtendedTemplatesMakeTheSameControls)
{
    // The templates contain a progress bar, whose window class has to be registered before a
    // control of it can be created.
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&classes);
    const HWND plain = template_host();
    const HWND extended = template_host();
    ASSERT_TRUE(CreateControlsFromTemplate(plain, IDD_PLAIN, GetModuleHandleA(nullptr), 0, 0));
    ASSERT_TRUE(CreateControlsFromTemplate(extended, IDD_EXTENDED, GetModuleHandleA(nullptr), 0, 0));
    const auto a = children_of(plain);
    const auto b = children_of(extended);
    // Stops the test on a wrong count, because the loop below uses the same index into types,
    // which has six entries.
    ASSERT_EQ(a.size(), 6u);
    EXPECT_TRUE(a == b);
    const std::vector<std::string> types = {"Static", "Edit", "Button", "msctls_progress32", "ComboBox", "ListBox"};
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Compared without regard to case, as window class names are.
        EXPECT_EQ(lstrcmpiA(a[i].type.c_str(), types[i].c_str()), 0) << a[i].type;
        EXPECT_EQ(a[i].id, 2110 + static_cast<int>(i));
    }
    EXPECT_EQ(a[0].text, "Flow rate");
    EXPECT_EQ(a[2].text, "Apply");
    // Same top in the template gives the same top in pixels; a wider item is wider.
    EXPECT_EQ(a[2].place.top, a[1].place.top);
    EXPECT_GT(a[3].place.right - a[3].place.left, a[0].place.right - a[0].place.left);
    DestroyWindow(plain);
    DestroyWindow(extended);
}

TEST(TemplateControls, TemplateFontIsMadeAtTheScreensResolutionAndFreedWithTheWindow)
{
    const HWND host = template_host();
    const HDC dc = GetDC(host);
    // The expected font height below holds only at 96 dpi, so on another display the test stops
    // here.
    ASSERT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    ReleaseDC(host, dc);
    const LONG_PTR own_procedure = GetWindowLongPtrA(host, GWLP_WNDPROC);
    ASSERT_TRUE(CreateControlsFromTemplate(host, IDD_PLAIN, GetModuleHandleA(nullptr), 0, 0));
    const auto font = reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(host, 2111), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTA described{};
    ASSERT_NE(GetObjectA(font, sizeof described, &described), 0);
    EXPECT_EQ(described.lfHeight, -10);  // 8 points at 96 dpi, 10.67 pixels cut to 10
    EXPECT_STREQ(described.lfFaceName, "MS Shell Dlg");
    // The window's procedure is replaced when the template brings a font; the test without a font
    // shows that it otherwise stays.
    EXPECT_NE(GetWindowLongPtrA(host, GWLP_WNDPROC), own_procedure);

    // A second template on the same window would make the font procedure its own predecessor.
    EXPECT_FALSE(CreateControlsFromTemplate(host, IDD_PLAIN, GetModuleHandleA(nullptr), 0, 0));
    // Still six and not twelve: the refused call must fail before it creates any control.
    EXPECT_EQ(children_of(host).size(), 6u);

    DestroyWindow(host);
    // GetObjectType gives 0 for a handle that is no longer a GDI object.
    EXPECT_EQ(GetObjectType(font), 0u);  // deleted with the window
}

TEST(TemplateControls, TemplateWithoutFontKeepsTheWindowsProcedure)
{
    const HWND host = template_host();
    const LONG_PTR own_procedure = GetWindowLongPtrA(host, GWLP_WNDPROC);
    ASSERT_TRUE(CreateControlsFromTemplate(host, IDD_NO_FONT, GetModuleHandleA(nullptr), 0, 0));
    const auto found = children_of(host);
    ASSERT_EQ(found.size(), 2u);
    // Zero means that the control was given no font and draws with the system font.
    EXPECT_EQ(SendMessageA(GetDlgItem(host, 2111), WM_GETFONT, 0, 0), 0);
    EXPECT_EQ(GetWindowLongPtrA(host, GWLP_WNDPROC), own_procedure);
    EXPECT_FALSE(CreateControlsFromTemplate(host, 9999, GetModuleHandleA(nullptr), 0, 0));
    DestroyWindow(host);
}

namespace {
INT_PTR CALLBACK page_procedure(HWND, UINT message, WPARAM, LPARAM)
{
    // TRUE for WM_INITDIALOG lets the system choose which control gets the focus; FALSE leaves all
    // other messages to the default handling.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

HWND open_sheet(bool with_callback, PropertySheetPage& page)
{
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    // PSH_PROPSHEETPAGE makes ppsp a pointer to page records instead of page handles. PSH_MODELESS
    // makes PropertySheetA return the sheet's window at once, so the caller has to destroy it.
    header.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS | (with_callback ? PSH_USECALLBACK : 0);
    header.hInstance = GetModuleHandleA(nullptr);
    header.pszCaption = "Open";
    header.nPages = 1;
    header.ppsp = &page;
    header.pfnCallback = with_callback ? PropertySheetCallback : nullptr;
    return reinterpret_cast<HWND>(PropertySheetA(&header));
}

bool has_context_help(HWND sheet)
{
    return (GetWindowLongPtrA(sheet, GWL_EXSTYLE) & WS_EX_CONTEXTHELP) != 0;
}
} // namespace

TEST(PropertySheets, PageRecordFlags)
{
    struct Case {
        bool premature;
        const char* title;
        DWORD flags;
    };
    // The flags add up from PSP_HASHELP (0x20), which is always there, PSP_USETITLE (0x08) when a
    // title is given and PSP_PREMATURE (0x400) when asked for: 0x400 + 0x20 + 0x08 = 0x428.
    const Case cases[] = {
        {false, nullptr, 0x20},
        {true, nullptr, 0x420},
        {false, "Fluid", 0x28},
        {true, "Fluid", 0x428},
    };
    for (const Case& c : cases) {
        PropertySheetPage page;
        // Filled with rubbish first, so that a field which InitPropertySheetPage fails to set
        // would show up in the checks below.
        std::memset(&page, 0xAB, sizeof page);
        EXPECT_EQ(InitPropertySheetPage(GetModuleHandleA(nullptr), &page, IDD_PAGE, page_procedure, 77, c.premature, c.title),
                  c.flags);
        EXPECT_EQ(page.dwFlags, c.flags);
        EXPECT_EQ(page.dwSize, sizeof page);
        EXPECT_EQ(page.pszTemplate, MAKEINTRESOURCEA(IDD_PAGE));
        EXPECT_EQ(page.lParam, 77);
        // Compares the pointers, not the characters: the record refers to the caller's title,
        // which therefore has to live as long as the record is used.
        EXPECT_EQ(page.pszTitle, c.title);
        EXPECT_EQ(page.pfnCallback, nullptr);  // every other field zero
        EXPECT_EQ(page.hIcon, nullptr);
        EXPECT_EQ(page.hbmHeader, nullptr);
    }
}

TEST(PropertySheets, PrecreateTakesTheHelpStyleAndClipsChildrenInEitherTemplateForm)
{
    const DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CONTEXTHELP;
    struct Case {
        bool extended;
        std::size_t style_at;
    };
    // A plain template begins with its style. An extended one has version, signature, help id and
    // extended style before it: 2 + 2 + 4 + 4 = 12 bytes.
    for (const Case c : {Case{false, 0}, Case{true, 12}}) {
        unsigned char bytes[32];
        // The filler keeps the plain case from looking like an extended template, and makes a
        // write to a wrong place visible.
        std::memset(bytes, 0x11, sizeof bytes);
        if (c.extended) {
            // Version 1 followed by 0xFFFF is what marks the extended form.
            const WORD head[2] = {1, 0xFFFF};
            std::memcpy(bytes, head, sizeof head);
        }
        std::memcpy(bytes + c.style_at, &style, sizeof style);
        unsigned char expected[32];
        std::memcpy(expected, bytes, sizeof bytes);
        const DWORD without = (style & ~static_cast<DWORD>(DS_CONTEXTHELP)) | WS_CLIPCHILDREN;
        std::memcpy(expected + c.style_at, &without, sizeof without);
        EXPECT_EQ(PropertySheetCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(bytes)), 1);
        // Compares the whole buffer, so nothing but the four bytes of the style may have changed.
        EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0) << c.extended;
    }
}

TEST(PropertySheets, SheetHasNoHelpButtonAndSpeaksTheLanguage)
{
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TAB_CLASSES};
    InitCommonControlsEx(&classes);
    global_language language(1031);
    PropertySheetPage page;
    InitPropertySheetPage(GetModuleHandleA(nullptr), &page, IDD_PAGE, page_procedure, 0, false, nullptr);

    // The same page record serves both sheets, so the difference in their captions comes from the
    // callback alone.
    const HWND plain = open_sheet(false, page);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(window_text(plain), "Open");  // without the callback nothing translates it
    DestroyWindow(plain);

    const HWND sheet = open_sheet(true, page);
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(has_context_help(sheet));
    // The literal is split because a hex escape takes all hex digits that follow: in one piece the
    // two letters f would become part of the number. 0xD6 is the capital O with umlaut in the
    // Western Windows code page.
    EXPECT_EQ(window_text(sheet), "\xd6" "ffnen");
    EXPECT_EQ(item_text(sheet, IDCANCEL), "Abbrechen");
    // The page's help flag gives the sheet this Help button. The callback removes only the
    // question mark in the title bar.
    EXPECT_EQ(item_text(sheet, IDHELP), "&Hilfe");
    // The sheet still works through its own procedure: a page change message is answered.
    EXPECT_NE(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0), 0);
    save_screenshot(sheet, output_path("property_sheet.png"));
    DestroyWindow(sheet);
}

} // namespace dialog_helpers_test

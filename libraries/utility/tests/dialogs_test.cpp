#include "tdr/utility/dialogs.h"
#include "tdr/utility/numbers.h"

#include "fake_language.h"
#include "message_box_watcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace dialogs_test {

using tdr::utility::substitute_argument;

namespace {

const std::map<int, std::string> texts = {
    {101, "Cannot open %s."},
    {102, "Plain text"},
    {103, "100%% of %s, %d and %s stay"},
    {104, "Tables (*.ptbl)|*.ptbl||"},
    {453, "The window could not be created:"},
};

// A top-level window with one edit control, standing in for a dialog with a numeric field.
class edit_window {
public:
    static constexpr int id = 1001;
    edit_window()
    {
        parent_ = CreateWindowExA(0, "STATIC", "numbers", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 150, 20, parent_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    }
    ~edit_window() { DestroyWindow(parent_); }
    HWND dialog() const { return parent_; }
    void set(const char* text) { SetDlgItemTextA(parent_, id, text); }
    std::string text() const
    {
        char buffer[64] = {};
        GetDlgItemTextA(parent_, id, buffer, sizeof buffer);
        return buffer;
    }

private:
    HWND parent_ = nullptr;
};

} // namespace

TEST(LanguageTexts, PlaceholderIsSubstitutedAsText)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"File %s missing", "File x.pmp missing"},
        {"100%% done: %s", "100% done: x.pmp"},
        {"%d %s %s %n", "%d x.pmp %s %n"},
        {"no placeholder", "no placeholder"},
        {"trailing %", "trailing %"},
    };
    for (const auto& c : cases) EXPECT_EQ(substitute_argument(c.text, "x.pmp"), c.expected) << c.text;
    // An argument holding format characters is shown as it is.
    EXPECT_EQ(substitute_argument("Open %s", "%s%n%x"), "Open %s%n%x");
}

TEST(LanguageTexts, SeveralPlaceholdersAreFilledInOrder)
{
    using tdr::utility::substitute_arguments;
    EXPECT_EQ(substitute_arguments("%s results from %s: %s", {"3", "Acme", "|10 gpm|"}), "3 results from Acme: |10 gpm|");
    // Missing arguments leave their markers; spare ones are dropped; "%%" is a percent sign.
    EXPECT_EQ(substitute_arguments("%s of %s", {"1"}), "1 of %s");
    EXPECT_EQ(substitute_arguments("%s%% done", {"50", "x"}), "50% done");
    // An argument's own markers are never filled by later arguments.
    EXPECT_EQ(substitute_arguments("%s and %s", {"%s", "b"}), "%s and b");
}

TEST(LanguageTexts, FormattedIntoBoundedBuffers)
{
    fake_language language(texts);
    char out[64];
    EXPECT_STREQ(FormatLanguageTextLen(101, out, sizeof out, "pumps.pmp"), "Cannot open pumps.pmp.");
    EXPECT_STREQ(FormatLanguageText(nullptr, 103, out, sizeof out, "x"), "100% of x, %d and %s stay");
    // The text is cut to leave room for the argument.
    char small[12];
    std::memset(small, '#', sizeof small);
    FormatLanguageTextLen(101, small, 10, "abc");
    EXPECT_STREQ(small, "Cannot");
    EXPECT_EQ(small[10], '#');
    // An argument longer than the buffer: the text alone, cut.
    FormatLanguageTextLen(101, small, 5, "far too long");
    EXPECT_STREQ(small, "Cann");
    // A number without text gives an empty text.
    EXPECT_STREQ(FormatLanguageTextLen(999, out, sizeof out, "x"), "");
}

TEST(LanguageTexts, MultiStringSplitsAtBars)
{
    fake_language language(texts);
    char out[64];
    std::memset(out, '#', sizeof out);
    LoadMultiString(nullptr, out, 104, sizeof out);
    EXPECT_EQ(std::string(out, 25), std::string("Tables (*.ptbl)\0*.ptbl\0\0\0", 25));
    char small[8];
    LoadMultiString(nullptr, small, 104, sizeof small);
    EXPECT_STREQ(small, "Tables ");
}

TEST(MessageBoxes, ComposeLanguageTextAndArgument)
{
    fake_language language(texts);
    message_box_watcher boxes("Utility Message");
    ShowMessageBox(nullptr, "Utility Message", nullptr, 101, MB_OK, "pumps.pmp");
    ShowMessageBoxText("Utility Message", nullptr, 102, MB_OK | MB_ICONINFORMATION, "extra");
    ShowMessageBox(nullptr, "Utility Message", nullptr, 102, MB_OK, "");
    ShowMessageBox(nullptr, "Utility Message", nullptr, 0, MB_OK, "Only the argument");
    const std::vector<std::string> expected = {"Cannot open pumps.pmp.", "Plain text extra", "Plain text",
                                               "Only the argument"};
    EXPECT_EQ(boxes.texts(), expected);
}

// A message is shown whole: a long argument (a list of names, a deep path) once lost the end of
// the message behind it at 1283 characters.
TEST(MessageBoxes, ShowTheWholeMessageHoweverLong)
{
    fake_language language(texts);
    message_box_watcher boxes("Utility Message");
    const std::string names = std::string(3000, 'n');
    ShowMessageBox(nullptr, "Utility Message", nullptr, 101, MB_OK, names.c_str());
    ShowMessageBoxText("Utility Message", nullptr, 0, MB_OK, (names + " end").c_str());
    const std::vector<std::string> expected = {"Cannot open " + names + ".", names + " end"};
    EXPECT_EQ(boxes.texts(), expected);
}

TEST(MessageBoxes, DialogThatCannotBeCreatedIsReported)
{
    fake_language language(texts);
    message_box_watcher boxes("Error!");
    const INT_PTR result = RunDialogOrReport(GetModuleHandleA(nullptr), nullptr, nullptr, 9999, 0);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"The window could not be created: Dialog"});
}

// A box belongs to its owner while that takes input; over a disabled owner (a modal window is
// open over it) it belongs to the topmost enabled window of the thread, the one the user is in.
TEST(MessageBoxes, BelongToTheWindowTheUserIsIn)
{
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const HWND main = CreateWindowExA(0, "STATIC", "main", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                      nullptr, instance, nullptr);
    const HWND modal = CreateWindowExA(0, "STATIC", "modal", WS_POPUP | WS_VISIBLE, 20, 20, 200, 100, main, nullptr,
                                       instance, nullptr);
    const HWND tip = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "STATIC", "tip", WS_POPUP | WS_VISIBLE, 30, 30,
                                     50, 20, main, nullptr, instance, nullptr);
    ASSERT_TRUE(main != nullptr && modal != nullptr && tip != nullptr);
    EXPECT_EQ(tdr::utility::acting_window(main), main) << "an enabled owner keeps its box";
    EnableWindow(main, FALSE);
    EXPECT_EQ(tdr::utility::acting_window(main), modal) << "a tool window owns no box";
    EXPECT_EQ(tdr::utility::acting_window(modal), modal);
    EnableWindow(modal, FALSE);
    EXPECT_EQ(tdr::utility::acting_window(main), main) << "nothing enabled: the owner as given";
    EXPECT_EQ(tdr::utility::acting_window(nullptr), nullptr);
    DestroyWindow(tip);
    DestroyWindow(modal);
    DestroyWindow(main);
}

TEST(Screen, ModulesAndDesktopPoints)
{
    EXPECT_EQ(GetResourceModule(""), GetModuleHandleA(nullptr));
    EXPECT_EQ(GetResourceModule(nullptr), GetModuleHandleA(nullptr));
    EXPECT_EQ(GetResourceModule("kernel32.dll"), GetModuleHandleA("kernel32.dll"));
    EXPECT_TRUE(IsPointOnDesktop(10, 10));
    EXPECT_FALSE(IsPointOnDesktop(-100000, -100000));
}

TEST(Screen, CenterWindowOverTheParentsClientAreaOrTheDesktop)
{
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    // A popup without a frame has its client area where the window is.
    const HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 100, 50, 400, 300, nullptr, nullptr, instance, nullptr);
    const HWND framed = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, 100, 50, 400, 300,
                                        nullptr, nullptr, instance, nullptr);
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(framed, nullptr);
    RECT frame_client{};
    GetClientRect(framed, &frame_client);
    POINT frame_origin{0, 0};
    ClientToScreen(framed, &frame_origin);
    ASSERT_GT(frame_origin.y, 50);  // the caption lies above the client area

    const int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        HWND parent;
        int width, height;
        POINT expected;
    };
    const Case cases[] = {
        {parent, 200, 100, {200, 150}},
        {parent, 201, 101, {199, 149}},  // halves are cut towards zero
        {parent, 500, 400, {50, 0}},     // larger than the parent: overlaps on both sides
        {framed, 100, 80, {frame_origin.x + (frame_client.right - 100) / 2, frame_origin.y + (frame_client.bottom - 80) / 2}},
        {nullptr, 200, 100, {(screen_w - 200) / 2, (screen_h - 100) / 2}},
    };
    for (const Case& c : cases) {
        const HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 7, 9, c.width, c.height, nullptr, nullptr, instance, nullptr);
        CenterWindow(window, c.parent);
        RECT r{};
        GetWindowRect(window, &r);
        EXPECT_EQ(r.left, c.expected.x) << c.width;
        EXPECT_EQ(r.top, c.expected.y) << c.width;
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
        DestroyWindow(window);
    }
    DestroyWindow(framed);
    DestroyWindow(parent);
}

TEST(FitTextWithEllipsis, ShortensWithDotsToTheWidth)
{
    const HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    const std::string text = "Centrifugal pump, end suction, 3550 rpm";
    SIZE full = {0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &full);
    char out[64];
    EXPECT_STREQ(FitTextWithEllipsis(dc, full.cx + 1, text.c_str(), out, sizeof out), text.c_str());

    FitTextWithEllipsis(dc, full.cx / 2, text.c_str(), out, sizeof out);
    const std::string fitted = out;
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, out, static_cast<int>(fitted.size()), &size);
    EXPECT_LT(size.cx, full.cx / 2);
    EXPECT_EQ(fitted.back(), '.');
    EXPECT_EQ(fitted.substr(0, 5), "Centr");

    char tiny[4];
    FitTextWithEllipsis(dc, 1000, text.c_str(), tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "Cen");
    DeleteDC(dc);
}

TEST(ValidateNumericEdit, RepairsTheFieldWhileTyping)
{
    struct Case {
        const char* typed;
        bool decimals, zero, negative;
        const char* field;
        bool usable;
    };
    const Case cases[] = {
        {"12a", true, true, true, "12", true},     {".5", true, true, true, "0.5", true},
        {"1e5e", true, true, true, "1e5", true},   {"0", true, false, true, "", false},
        {"0", true, true, true, "0", true},
        // A minus where no sign is taken stays, to be refused by name; it is no usable number.
        {"-3", true, true, false, "-3", false},
        {"-3", true, true, true, "-3", true},
        // A field of whole numbers keeps the decimals typed: its number is the rounded one.
        {"1.5", false, true, true, "1.5", true},   {"0.4", false, false, false, "0.4", false},
        {"0.5", false, false, false, "0.5", true}, {"1.5.2", false, true, true, "1.5", true},
        {"1.2.3", true, true, true, "1.2", true},  {"12 ", true, true, true, "12", true},
        {"1e-3", true, true, true, "1e-3", true},  {"3-", true, true, true, "3", true},
        {"", true, true, true, "", false},         {"0.0", true, false, true, "0.0", false},
    };
    edit_window window;
    for (const auto& c : cases) {
        window.set(c.typed);
        EXPECT_EQ(ValidateNumericEdit(window.dialog(), edit_window::id, c.decimals, c.zero, c.negative), c.usable)
            << c.typed;
        EXPECT_EQ(window.text(), c.field) << c.typed;
    }
}

namespace {

struct numeric_rules {
    bool decimals, zero, negative;
};

// A window that checks its edit field on every change, as the program's dialogs do.
class typing_window {
public:
    static constexpr int id = 1002;
    typing_window(numeric_rules rules, int limit)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "numeric_typing_test";
        RegisterClassA(&wc);
        parent_ = CreateWindowExA(0, wc.lpszClassName, "typing", WS_OVERLAPPED, 0, 0, 200, 100, nullptr, nullptr,
                                  wc.hInstance, nullptr);
        SetWindowLongPtrA(parent_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        rules_ = rules;
        edit_ = CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, 150, 20, parent_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), wc.hInstance, nullptr);
        SendMessageA(edit_, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
    }
    ~typing_window() { DestroyWindow(parent_); }

    // Ctrl+V puts the text in as the edit's paste does, in place of the selection.
    void paste(const char* text) const { SendMessageA(edit_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text)); }
    // A printable key as the keyboard sends it, an arrow, Home or End; "*" selects the whole text
    // and "{" takes one more character left into the selection, as Shift+Left does.
    void press(char key) const
    {
        if (key == '*' || key == '{') {
            DWORD start = 0, end = 0;
            SendMessageA(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            if (key == '*') start = 0, end = static_cast<DWORD>(GetWindowTextLengthA(edit_));
            SendMessageA(edit_, EM_SETSEL, key == '{' && start > 0 ? start - 1 : start, end);
            return;
        }
        const WORD virtual_key = key == '<' ? VK_LEFT : key == '>' ? VK_RIGHT : key == '^' ? VK_HOME : key == '$' ? VK_END : 0;
        if (virtual_key != 0) {
            SendMessageA(edit_, WM_KEYDOWN, virtual_key, 1);
            SendMessageA(edit_, WM_KEYUP, virtual_key, 0xC0000001);
            return;
        }
        const SHORT scan = VkKeyScanA(key);
        SendMessageA(edit_, WM_KEYDOWN, LOBYTE(scan), 1);
        SendMessageA(edit_, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(key)), 1);
        SendMessageA(edit_, WM_KEYUP, LOBYTE(scan), 0xC0000001);
    }
    // The text with "|" at the caret, or the selection in brackets.
    std::string shown() const
    {
        char buffer[64] = {};
        GetWindowTextA(edit_, buffer, sizeof buffer);
        DWORD start = 0, end = 0;
        SendMessageA(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        std::string text = buffer;
        end = std::min<DWORD>(end, static_cast<DWORD>(text.size()));
        if (start >= end) return text.insert(end, "|");
        return text.insert(end, "]").insert(start, "[");
    }

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        auto* self = reinterpret_cast<typing_window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self != nullptr && message == WM_COMMAND && HIWORD(wparam) == EN_CHANGE)
            ValidateNumericEdit(window, LOWORD(wparam), self->rules_.decimals, self->rules_.zero, self->rules_.negative);
        return DefWindowProcA(window, message, wparam, lparam);
    }
    HWND parent_ = nullptr;
    HWND edit_ = nullptr;
    numeric_rules rules_{};
};

} // namespace

TEST(ValidateNumericEdit, RejectedKeyLeavesTextAndCaretAsTheyWere)
{
    const numeric_rules positive{true, false, false}, whole{false, true, false}, any{true, true, true};
    struct Case {
        numeric_rules rules;
        const char* keys;  // "<" left arrow, ">" right arrow, "^" Home, "$" End
        std::vector<const char*> after;  // the field after each key, "|" at the caret
    };
    const Case cases[] = {
        {positive, "30x1", {"3|", "30|", "30|", "301|"}},
        {positive, "70a5", {"7|", "70|", "70|", "705|"}},
        {positive, "7a0x", {"7|", "7|", "70|", "70|"}},
        // A key refused in the middle keeps the digits on both sides of it.
        {positive, "125<<x3", {"1|", "12|", "125|", "12|5", "1|25", "1|25", "13|25"}},
        {positive, "12^-x9", {"1|", "12|", "|12", "-|12", "-|12", "-9|12"}},
        {positive, "1.2.5", {"1|", "1.|", "1.2|", "1.2|", "1.25|"}},
        {positive, ".5", {"0.|", "0.5|"}},
        {positive, "0", {"|"}},
        {positive, "1e5e2", {"1|", "1e|", "1e5|", "1e5|", "1e52|"}},
        {positive, "1e-3", {"1|", "1e|", "1e-|", "1e-3|"}},
        {positive, "4 2", {"4|", "4|", "42|"}},
        // Decimals in a field of whole numbers stay decimals, never more digits.
        {whole, "15.5.", {"1|", "15|", "15.|", "15.5|", "15.5|"}},
        {any, "-3-", {"-|", "-3|", "-3|"}},
        // A comma is the decimal point: "1,5" is 1.5, never 15; a second separator of either kind
        // goes again. In a field of whole numbers too: "1,500" is 1.5 there, as it shows.
        {positive, "1,5,", {"1|", "1.|", "1.5|", "1.5|"}},
        {positive, "1.5,2", {"1|", "1.|", "1.5|", "1.5|", "1.52|"}},
        {positive, ",5", {"0.|", "0.5|"}},
        {whole, "1,500", {"1|", "1.|", "1.5|", "1.50|", "1.500|"}},
        {whole, "1500,5,", {"1|", "15|", "150|", "1500|", "1500.|", "1500.5|", "1500.5|"}},
        // A key refused over a selection leaves the selection as it was; the next key replaces it.
        {positive, "125*x", {"1|", "12|", "125|", "[125]", "[125]"}},
        {positive, "125{{x7", {"1|", "12|", "125|", "12[5]", "1[25]", "1[25]", "17|"}},
        {positive, "1.25<{.", {"1|", "1.|", "1.2|", "1.25|", "1.2|5", "1.[2]5", "1.[2]5"}},
        // What Backspace took away stays away.
        {positive, "125\bx", {"1|", "12|", "125|", "12|", "12|"}},
        // The edit's own limit refuses the seventh character; the six stay as typed.
    };
    for (const Case& c : cases) {
        typing_window window(c.rules, 6);
        const std::string keys = c.keys;
        ASSERT_EQ(keys.size(), c.after.size()) << keys;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            window.press(keys[i]);
            EXPECT_EQ(window.shown(), c.after[i]) << keys << " after key " << i + 1;
        }
    }

    // Pasted text: what cannot stay goes, what was there stays, and nothing is cut to the field's
    // six characters into another number.
    struct Paste {
        const char* typed;
        const char* pasted;
        const char* after;
    };
    const Paste pastes[] = {
        {"5", "12x", "512|"},
        {"", ".12345", "0.12345|"},
        {"5", "ab", "5|"},
        {"", "1,5", "1.5|"},
    };
    for (const Paste& p : pastes) {
        typing_window window(positive, 6);
        for (const char* k = p.typed; *k != '\0'; ++k) window.press(*k);
        window.paste(p.pasted);
        EXPECT_EQ(window.shown(), p.after) << p.typed << " + " << p.pasted;
    }
}

TEST(ValidateNumericEdit, UsesTheLanguagesDecimalSeparator)
{
    fake_language comma({}, ',');
    edit_window window;
    // A point typed there is taken for the language's separator, as a comma is elsewhere.
    window.set("1.5");
    ValidateNumericEdit(window.dialog(), edit_window::id, true, true, true);
    EXPECT_EQ(window.text(), "1,5");
    window.set(",5");
    ValidateNumericEdit(window.dialog(), edit_window::id, true, true, true);
    EXPECT_EQ(window.text(), "0,5");
    window.set("1,5,");
    ValidateNumericEdit(window.dialog(), edit_window::id, true, true, true);
    EXPECT_EQ(window.text(), "1,5");
}

} // namespace dialogs_test

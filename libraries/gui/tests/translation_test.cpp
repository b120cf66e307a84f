/*
 * Checks text translation, list filling and locale formatting by feeding in texts with known
 * answers and reading the results back from buffers, windows, menus and list boxes. Translation
 * rests on two things a language object holds, its loaded table and its current language; the
 * German helper sets both, while the contrasting objects stay in English or load no table. The
 * expected German words come from the table file, so a change to its rows has to be matched here.
 * Apart from the path of that file the tests share no objects: each builds its own windows, menus
 * and language objects and can run alone.
 */
#include <tdr/gui/language.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace translation_test {

namespace {

const std::string table_path = std::string(VORTANO_TEST_DATA) + "/language.dat";

// A language object ready to translate into German (1031). A failed load is reported but does not
// stop the test, so the translation checks that follow would then fail as well.
struct german {
    CLanguage language;
    german()
    {
        EXPECT_TRUE(language.LoadTableFrom(table_path));
        language.SetLanguage(1031);
    }
};

// The zeroed buffer makes a window without text, or a failed call, read as an empty string. Texts
// of 256 characters or more would be cut.
std::string text_of(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Looks the item up by position, not by command, so separators count. The text includes the tab
// and the shortcut after it.
std::string menu_text(HMENU menu, int position)
{
    char text[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    return text;
}

// Windows are destroyed with their children when the test ends.
struct window_deleter {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using window_ptr = std::unique_ptr<HWND__, window_deleter>;

// DestroyMenu also destroys attached submenus, so a popup appended to an owned menu must not get
// an owner of its own.
struct menu_deleter {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using menu_ptr = std::unique_ptr<HMENU__, menu_deleter>;

// The caller gets no ownership: the child goes when its parent is destroyed, so the parent must be
// a valid window that outlives every use of the handle.
HWND child(HWND parent, const char* type, const char* text)
{
    return CreateWindowExA(0, type, text, WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, parent, nullptr, nullptr, nullptr);
}

} // namespace

TEST(Translation, TextsOfResources)
{
    german g;
    struct Case {
        const char* source;
        // The buffer size told to TranslateText, terminator included. It may not exceed the 64
        // bytes that out really has.
        std::size_t size;
        const char* out;
        // The expected return value. It is true as well for a path, a number and an empty text,
        // which come back unchanged, so true does not mean that the text differs.
        bool found;
    };
    const Case cases[] = {
        {"Pump type", 64, "Pumpentyp", true},
        {"PUMP TYPE", 64, "Pumpentyp", true},          // rows match without regard to case
        {"Pump type:", 64, "Pumpentyp:", true},        // looked up without its colon, which comes back
        {"Total head:", 64, "Gesamth\xf6he:", true},   // then with it
        {"Line one\r\nLine two", 64, "Zeile eins\r\nZeile zwei", true},
        {"Nothing like it", 64, "Nothing like it", false},
        {"Nothing like it:", 64, "Nothing like it:", false},
        {"C:\\Data\\Pump type", 64, "C:\\Data\\Pump type", true}, // a path
        {"12.5", 64, "12.5", true},                               // a number
        {"", 64, "", true},
        {"Long", 10, "Eine sehr", true},                 // cut to the buffer
        {"Pump type:", 12, "Pumpentyp:", true},          // 9 characters, shorter than 12 - 2
        {"Pump type:", 11, "Pumpentyp", true},           // no room for the colon
    };
    for (const Case& c : cases) {
        // A fresh writable copy for each case, because TranslateText can change its input and the
        // cases point at literals. Sources must stay below 64 characters.
        char source[64];
        std::strcpy(source, c.source);
        char out[64];
        EXPECT_EQ(g.language.TranslateText(source, out, c.size, 0), c.found) << c.source;
        EXPECT_STREQ(out, c.out) << c.source;
    }
    // The colon goes from the caller's text.
    char source[] = "Pump type:";
    char out[32];
    g.language.TranslateText(source, out, sizeof out);
    EXPECT_STREQ(source, "Pump type");

    std::string translated;
    EXPECT_TRUE(g.language.TranslateString("Save as", translated));
    EXPECT_EQ(translated, "Speichern unter");
    // From the current language into another.
    EXPECT_TRUE(g.language.TranslateString("Pumpentyp", translated, 1033));
    EXPECT_EQ(translated, "Pump type");

    // English needs no translation; without a table nothing is translated.
    CLanguage english;
    // The table is loaded here so that the unchanged text is due to the current language alone;
    // the next object has German set but no table. Both calls still return true.
    english.LoadTableFrom(table_path);
    EXPECT_TRUE(english.TranslateString("Pump type", translated));
    EXPECT_EQ(translated, "Pump type");
    CLanguage no_table(1031);
    EXPECT_TRUE(no_table.TranslateString("Pump type", translated));
    EXPECT_EQ(translated, "Pump type");
}

TEST(Translation, WindowAndItsDescendants)
{
    german g;
    window_ptr dialog(CreateWindowExA(0, "STATIC", "Pump type", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr,
                                      nullptr));
    ASSERT_NE(dialog, nullptr);
    HWND parent = dialog.get();
    struct Case {
        HWND window;
        const char* after;
    };
    // Created ahead of the table because it is both a case and the parent of the grandchild below.
    HWND group = child(parent, "STATIC", "Save as");
    const Case cases[] = {
        {child(parent, "BUTTON", "&Help"), "&Hilfe"},             // the table's own "&"
        {child(parent, "BUTTON", "&Open..."), "\xd6" "ffnen..."},
        {child(parent, "STATIC", "Pump type:"), "Pumpentyp:"},
        {child(parent, "STATIC", "Unknown &thing"), "Unknown thing"}, // loses its "&" all the same
        {child(parent, "STATIC", "C:\\Pump type"), "C:\\Pump type"},
        {child(parent, "EDIT", "Help"), nullptr}, // user input is never translated
        {child(parent, "COMBOBOX", "Help"), nullptr},
        {child(parent, "LISTBOX", "Help"), nullptr},
        {group, "Speichern unter"},
        {child(group, "BUTTON", "Open"), "\xd6" "ffnen"}, // a grandchild
    };
    // The texts are taken before translating, since a case with a null expectation is compared
    // with what its window held at first.
    std::vector<std::string> before;
    for (const Case& c : cases) before.push_back(text_of(c.window));
    g.language.TranslateWindow(parent);
    EXPECT_EQ(text_of(parent), "Pumpentyp");
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(text_of(cases[i].window), cases[i].after ? cases[i].after : before[i]) << before[i];
    // Case 5 is the edit box. This shows that its text could be read at all, so the comparison
    // above was not just one empty string with another.
    EXPECT_EQ(before[5], "Help");

    HWND empty = child(parent, "STATIC", "");
    // Unlike TranslateString, which returns true for English, TranslateControlText returns false
    // when it leaves the control alone, here for an empty text and below for English.
    EXPECT_FALSE(g.language.TranslateControlText(empty));
    HWND label = child(parent, "STATIC", "Total head:");
    EXPECT_TRUE(g.language.TranslateControlText(label));
    EXPECT_EQ(text_of(label), "Gesamth\xf6he:");

    // In English windows stay as they are.
    CLanguage english;
    english.LoadTableFrom(table_path);
    HWND help = child(parent, "BUTTON", "&Help");
    english.TranslateWindow(parent);
    EXPECT_FALSE(english.TranslateControlText(help));
    EXPECT_EQ(text_of(help), "&Help");
}

TEST(Translation, MenuItemsKeepShortcutsDotsAndSubmenus)
{
    german g;
    menu_ptr bar(CreateMenu());
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 101, "&Open...\tCtrl+O");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    // The table is searched without the "&" and the dots: "Save &as..." matches "Save as", gives
    // "Speichern unter" and gets its dots back, but not its "&". The check mark and the command
    // 102 have to survive the change of text.
    AppendMenuA(file, MF_STRING | MF_CHECKED, 102, "Save &as...");
    AppendMenuA(file, MF_STRING, 103, "Unknown\tF5");
    AppendMenuA(bar.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");

    g.language.TranslateMenu(bar.get());
    EXPECT_EQ(menu_text(bar.get(), 0), "&Datei");
    // The submenu must still be the same handle, as the checks below go on using it.
    ASSERT_EQ(GetSubMenu(bar.get(), 0), file);
    EXPECT_EQ(menu_text(file, 0), "\xd6" "ffnen...\tCtrl+O");
    EXPECT_EQ(menu_text(file, 2), "Speichern unter...");
    EXPECT_EQ(menu_text(file, 3), "Unknown\tF5");
    EXPECT_EQ(GetMenuItemID(file, 2), 102u);
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(GetMenuItemCount(file), 4);

    // Back from German into English: the item whose English text the table holds.
    menu_ptr popup(CreatePopupMenu());
    AppendMenuA(popup.get(), MF_STRING, 1, "Pumpentyp");
    g.language.TranslateMenu(popup.get(), 1033);
    EXPECT_EQ(menu_text(popup.get(), 0), "Pump type");

    // English without a target changes nothing.
    CLanguage english;
    english.LoadTableFrom(table_path);
    AppendMenuA(popup.get(), MF_STRING, 2, "&Open...");
    english.TranslateMenu(popup.get());
    EXPECT_EQ(menu_text(popup.get(), 1), "&Open...");
}

TEST(Translation, LanguageComboLeavesOutTheTestingLanguage)
{
    german g;
    window_ptr combo(CreateWindowExA(0, "COMBOBOX", "", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 200, 200, nullptr,
                                     nullptr, nullptr, nullptr));
    // The result is 4 although the box receives two entries, so it cannot serve as the number of
    // entries.
    EXPECT_EQ(g.language.FillLanguageCombo(combo.get()), 4);
    ASSERT_EQ(SendMessageA(combo.get(), CB_GETCOUNT, 0, 0), 2);
    const char* const names[] = {"English", "Deutsch"};
    const LRESULT data[] = {1033, 1031};
    for (int i = 0; i < 2; ++i) {
        char name[32] = {};
        SendMessageA(combo.get(), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
        EXPECT_STREQ(name, names[i]);
        EXPECT_EQ(SendMessageA(combo.get(), CB_GETITEMDATA, static_cast<WPARAM>(i), 0), data[i]);
    }
    // Index 1 is Deutsch, the current language of the object, so filling the box also selects it.
    EXPECT_EQ(SendMessageA(combo.get(), CB_GETCURSEL, 0, 0), 1);

    CLanguage no_table;
    window_ptr other(CreateWindowExA(0, "COMBOBOX", "", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 200, 200, nullptr,
                                     nullptr, nullptr, nullptr));
    EXPECT_EQ(no_table.FillLanguageCombo(other.get()), 0);
    EXPECT_EQ(SendMessageA(other.get(), CB_GETCOUNT, 0, 0), 0);
}

TEST(Translation, DelimitedTextsFillListsInOrder)
{
    struct Case {
        bool combo;
        const char* text;
        // False puts the items in text order even though each box here has a sort style. True lets
        // the box place the final item: "c" and "b" stay as given, then "a" sorts in front of
        // them.
        bool sorted_last;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {false, "c\ta\tb\t", false, {"c", "a", "b"}},
        {true, "c\ta\tb\t", false, {"c", "a", "b"}},
        {false, "c\ta\tlast", false, {"c", "a"}}, // no tab after the last one
        {false, "c\tb\ta\t", true, {"a", "c", "b"}}, // in a sorted box the last goes in order
        {true, "c\tb\ta\t", true, {"a", "c", "b"}},
    };
    for (const Case& c : cases) {
        const DWORD sorted = c.combo ? CBS_SORT : LBS_SORT;
        window_ptr box(CreateWindowExA(0, c.combo ? "COMBOBOX" : "LISTBOX", "", WS_POPUP | sorted, 0, 0, 200, 200,
                                       nullptr, nullptr, nullptr, nullptr));
        FillListFromDelimited(c.combo, box.get(), c.text, '\t', c.sorted_last);
        std::vector<std::string> items;
        const LRESULT count = SendMessageA(box.get(), c.combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char item[32] = {};
            // Neither message takes a buffer size, so the items must fit into 32 bytes with their
            // terminator.
            SendMessageA(box.get(), c.combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(item));
            items.push_back(item);
        }
        EXPECT_EQ(items, c.items) << c.text << " combo " << c.combo;
    }
}

TEST(Translation, CurrencyAndDateInTheLocale)
{
    CLanguage english;
    char out[64];
    // The fraction is cut off, not rounded: 1234.56 gives 1,234 and not 1,235. A negative amount
    // is put in parentheses.
    EXPECT_STREQ(english.FormatCurrency("1234.56", out, sizeof out, false), "$1,234");
    EXPECT_STREQ(english.FormatCurrency("1234.56", out, sizeof out, true), "$1,234.56");
    EXPECT_STREQ(english.FormatCurrency("-1234.56", out, sizeof out, false), "($1,234)");

    CLanguage german(1031);
    // Copied into a string at once, because the next call writes into the same buffer.
    const std::string with = german.FormatCurrency("1234.56", out, sizeof out, true);
    const std::string without = german.FormatCurrency("1234.56", out, sizeof out, false);
    // Has to stop the test on failure, since the line below computes positions from where ",56"
    // was found.
    ASSERT_NE(with.find(",56"), std::string::npos) << with;
    // Taking the three characters ",56" out of the longer text must give the shorter one, so
    // whatever follows the number is compared without being spelled out here.
    EXPECT_EQ(without, with.substr(0, with.find(",56")) + with.substr(with.find(",56") + 3)) << with;
    EXPECT_EQ(without.find("1.234"), 0u) << without; // the symbol stays after the number

    SYSTEMTIME today;
    GetLocalTime(&today);
    char expected[64];
    GetDateFormatA(1031, DATE_SHORTDATE, &today, nullptr, expected, sizeof expected);
    EXPECT_STREQ(german.FormatDate(out, sizeof out, DATE_SHORTDATE), expected);
    // The year must appear with all its digits, and in the caller's buffer, not only in the
    // returned text.
    EXPECT_NE(std::string(out).find(std::to_string(today.wYear)), std::string::npos) << out;
}

} // namespace translation_test

#include "toolbar_test_support.h"

#include <tdr/gui/language.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace toolbar_states_test {

using namespace toolbar_testing;
using window_testing::pump;

namespace {

using ToolbarStates = manager_fixture;

struct menu_deleter {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
using menu_ptr = std::unique_ptr<HMENU__, menu_deleter>;

// A menu from a short text: items by name (their id the number after '#'), "|" a separator,
// "[...]" a submenu. "a#1|b#2[c#3||d#4]" is a, separator, b's submenu with c, two separators, d.
HMENU build_menu(const std::string& spec, std::size_t& at)
{
    HMENU menu = CreatePopupMenu();
    while (at < spec.size() && spec[at] != ']') {
        if (spec[at] == '|') {
            AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
            ++at;
            continue;
        }
        std::string name;
        while (at < spec.size() && std::string("|[]#").find(spec[at]) == std::string::npos) name += spec[at++];
        UINT id = 0;
        if (at < spec.size() && spec[at] == '#') {
            ++at;
            while (at < spec.size() && isdigit(static_cast<unsigned char>(spec[at]))) id = id * 10 + static_cast<UINT>(spec[at++] - '0');
        }
        if (at < spec.size() && spec[at] == '[') {
            ++at;
            HMENU sub = build_menu(spec, at);
            ++at; // ']'
            AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), name.c_str());
        } else {
            AppendMenuA(menu, MF_STRING, id, name.c_str());
        }
    }
    return menu;
}

HMENU build_menu(const std::string& spec)
{
    std::size_t at = 0;
    return build_menu(spec, at);
}

// The menu as text again, ids left out.
std::string menu_text(HMENU menu)
{
    std::string text;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char name[64] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), name, sizeof name, MF_BYPOSITION);
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info);
        if (info.fType & MFT_SEPARATOR)
            text += '|';
        else
            text += name;
        if (HMENU sub = GetSubMenu(menu, i)) text += "[" + menu_text(sub) + "]";
    }
    return text;
}

} // namespace

TEST_F(ToolbarStates, ButtonsFollowTheOwnersAnswers)
{
    struct Case {
        LRESULT first, second;
        BYTE state;
        bool hidden;
    };
    // Button k of the toolbar gets answer `first`, then `second`.
    const Case cases[] = {
        {4, 4, TBSTATE_ENABLED, false},
        {4, 0, 0, false},
        {5, 0, TBSTATE_CHECKED, false},                                        // 0 keeps the check mark
        {5, 6, TBSTATE_CHECKED | TBSTATE_ENABLED | TBSTATE_PRESSED, false},   // 6 adds enabled and pressed
        {0, 6, TBSTATE_ENABLED | TBSTATE_PRESSED, false},
        {6, 4, TBSTATE_ENABLED, false},                                       // 4 replaces everything
        {8, 8, TBSTATE_HIDDEN, true},
        {8, 0, TBSTATE_HIDDEN, true},                                         // only 4, 5 or a plain value show it again
        {8, 6, TBSTATE_HIDDEN | TBSTATE_ENABLED | TBSTATE_PRESSED, true},
        {8, 4, TBSTATE_ENABLED, false},
        {8, 5, TBSTATE_ENABLED | TBSTATE_CHECKED, false},
        {8, 1, TBSTATE_CHECKED, false},                                       // a plain value is the state byte
        {8, 12, TBSTATE_ENABLED | TBSTATE_HIDDEN, true},
    };
    const int n = static_cast<int>(sizeof cases / sizeof cases[0]);
    create();
    load(toolbar_xml(1, 1, 3, n));
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < n; ++k) owner.answers[101 + k] = round == 0 ? cases[k].first : cases[k].second;
        manager.UpdateButtonStates();
    }
    const ToolbarEntry& e = manager.GetEntry(0);
    int visible = 0;
    for (int k = 0; k < n; ++k) {
        const int command = 101 + k;
        EXPECT_EQ(SendMessageA(e.toolbar, TB_GETSTATE, command, 0), cases[k].state) << cases[k].first << " then " << cases[k].second;
        EXPECT_EQ(e.buttons[k].fsState, cases[k].state) << cases[k].first << " then " << cases[k].second;
        EXPECT_EQ(SendMessageA(e.toolbar, TB_ISBUTTONHIDDEN, command, 0) != 0, cases[k].hidden) << cases[k].first << " then " << cases[k].second;
        if (!cases[k].hidden) ++visible;
    }
    EXPECT_EQ(manager.BarWidth(0), 25 * visible) << "hidden buttons take no room";
    EXPECT_EQ(owner.count(TM_GETCOMMANDSTATE), 2 * n) << "one question per button and update";
}

TEST_F(ToolbarStates, ClickedButtonsSendTheirCommandsToTheOwner)
{
    create();
    load(toolbar_xml(1, 1, 3, 3));
    owner.answers[102] = 0;
    manager.UpdateButtonStates();
    const HWND toolbar = manager.GetEntry(0).toolbar;
    for (int x : {12, 37, 62}) { // the middle of buttons 101, 102 (disabled) and 103
        SendMessageA(toolbar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 10));
        SendMessageA(toolbar, WM_LBUTTONUP, 0, MAKELPARAM(x, 10));
    }
    pump(30);
    const auto commands = owner.all(WM_COMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(LOWORD(commands[0].wparam), 101);
    EXPECT_EQ(LOWORD(commands[1].wparam), 103);
}

TEST_F(ToolbarStates, SeparatorsAroundHiddenButtonsCollapse)
{
    create();
    load("<Toolbar ID=\"1\" X=\"1\" Y=\"3\">"
         "<Button><idCommand>1</idCommand></Button><Button><Style>separator</Style></Button>"
         "<Button><idCommand>2</idCommand></Button><Button><idCommand>3</idCommand></Button>"
         "<Button><Style>separator</Style></Button><Button><idCommand>4</idCommand></Button>"
         "<Button><Style>separator</Style></Button>"
         "</Toolbar>");
    owner.answers[2] = 8;
    owner.answers[3] = 8;
    manager.UpdateButtonStates();
    EXPECT_EQ(describe(manager.GetEntry(0)), "0:1 | 0:2 0:3 0:4 |") << "the separator after the hidden buttons goes";
    EXPECT_EQ(describe_window(manager.GetEntry(0).toolbar), "0:1 | 0:2 0:3 0:4 |");
    // It stays away when the buttons come back, until the next reload.
    owner.answers.clear();
    manager.UpdateButtonStates();
    EXPECT_EQ(describe(manager.GetEntry(0)), "0:1 | 0:2 0:3 0:4 |");
}

TEST_F(ToolbarStates, MenuItemsFollowTheOwnersAnswers)
{
    const menu_ptr menu(build_menu("a#1|b#2|c#3|d#4|e#5|f#6|g#7|sub[h#8|i#9]"));
    EnableMenuItem(menu.get(), 3, MF_BYCOMMAND | MF_GRAYED);  // c: grayed before
    EnableMenuItem(menu.get(), 7, MF_BYCOMMAND | MF_GRAYED);  // g: grayed before
    CheckMenuItem(menu.get(), 6, MF_BYCOMMAND | MF_CHECKED);  // f: checked before
    owner.answers = {{1, 0}, {2, 8}, {3, 4}, {4, 5}, {5, 6}, {6, 0}, {7, 5}, {8, 8}, {9, 0}};
    UpdateMenuStates(menu.get(), owner.hwnd());

    struct Case {
        UINT id;
        UINT state; // MF_GRAYED/MF_DISABLED/MF_CHECKED bits expected
    };
    const Case cases[] = {
        {1, MF_GRAYED | MF_DISABLED},
        {3, 0},                       // 4 clears grayed
        {4, MF_CHECKED},
        {5, MF_CHECKED},
        {6, MF_CHECKED | MF_GRAYED | MF_DISABLED}, // 0 leaves the check mark
        {7, MF_CHECKED | MF_GRAYED},  // 5 keeps the grayed flag
        {9, MF_GRAYED | MF_DISABLED}, // in the submenu, after a deleted item
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetMenuState(menu.get(), c.id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED | MF_CHECKED), c.state) << c.id;
    EXPECT_EQ(GetMenuState(menu.get(), 2, MF_BYCOMMAND), static_cast<UINT>(-1)) << "8 deletes the item";
    EXPECT_EQ(GetMenuState(menu.get(), 8, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_EQ(menu_text(menu.get()), "a|c|d|e|f|g|sub[|i]") << "the separators around b are one now; a leading one stays";
}

TEST(MenuSeparators, DoubledAndTrailingSeparatorsGo)
{
    struct Case {
        const char* menu;
        const char* after;
        bool deleted;
    };
    const Case cases[] = {
        {"a|b", "a|b", false},
        {"a||b", "a|b", true},
        {"a|", "a", true},
        {"a|||b|", "a|b", true},
        {"|a", "|a", false},
        {"a|s[x||y|]|b", "a|s[x|y]|b", true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        const menu_ptr menu(build_menu(c.menu));
        EXPECT_EQ(RemoveDoubledSeparators(menu.get()), c.deleted) << c.menu;
        EXPECT_EQ(menu_text(menu.get()), c.after) << c.menu;
    }
}

TEST_F(ToolbarStates, TooltipsShowTheCommandsLanguageText)
{
    create();
    manager.LoadState("");
    ASSERT_TRUE(GetLanguage().LoadTableFrom(std::string(VORTANO_TEST_DATA) + "/toolbar_language.dat"));
    struct Case {
        int langid;
        int command;
        const char* text;
    };
    const Case cases[] = {
        {1033, 20, "Start a new selection list"},
        {1031, 20, "Neue Auswahlliste beginnen"},
        {1031, 80, "Hilfethemen"},
        {1033, 21, "###"}, // the table lacks it
    };
    for (const Case& c : cases) {
        GetLanguage().SetLanguage(c.langid);
        NMTTDISPINFOA ansi = {};
        ansi.hdr.hwndFrom = manager.GetEntry(0).toolbar;
        ansi.hdr.idFrom = static_cast<UINT_PTR>(c.command);
        ansi.hdr.code = TTN_GETDISPINFOA;
        EXPECT_TRUE(SendMessageA(rebar(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&ansi)));
        NMTTDISPINFOW wide = {};
        wide.hdr = ansi.hdr;
        wide.hdr.code = TTN_GETDISPINFOW;
        EXPECT_TRUE(SendMessageA(rebar(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&wide)));
        // Read after the notification has returned, and after the stack it ran on was used again.
        char scratch[2048];
        memset(scratch, 'x', sizeof scratch);
        ASSERT_NE(ansi.lpszText, nullptr);
        EXPECT_STREQ(ansi.lpszText, c.text) << c.langid << " " << c.command;
        ASSERT_NE(wide.lpszText, nullptr);
        const std::wstring expected(c.text, c.text + strlen(c.text));
        EXPECT_EQ(std::wstring(wide.lpszText), expected) << c.langid << " " << c.command;
        (void)scratch[0];
    }

    // The owner may give the text itself.
    struct owner_text {
        static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
        {
            if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lparam)->code == TTN_GETDISPINFOA) {
                strcpy(reinterpret_cast<NMTTDISPINFOA*>(lparam)->szText, "Owner's own");
                return 0;
            }
            return CallWindowProcA(reinterpret_cast<WNDPROC>(GetPropA(window, "old")), window, message, wparam, lparam);
        }
    };
    SetPropA(owner.hwnd(), "old", reinterpret_cast<HANDLE>(GetWindowLongPtrA(owner.hwnd(), GWLP_WNDPROC)));
    SetWindowLongPtrA(owner.hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&owner_text::procedure));
    NMTTDISPINFOA ansi = {};
    ansi.hdr.idFrom = 20;
    ansi.hdr.code = TTN_GETDISPINFOA;
    SendMessageA(rebar(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&ansi));
    EXPECT_EQ(ansi.lpszText, nullptr);
    EXPECT_STREQ(ansi.szText, "Owner's own");
    SetWindowLongPtrA(owner.hwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(GetPropA(owner.hwnd(), "old")));

    GetLanguage().SetLanguage(1033);
    GetLanguage().ReloadTable();
}

TEST_F(ToolbarStates, TranslatedTooltipsAreWidenedThroughTheCodePage)
{
    // The language table holds bytes of the Windows code page; the test's expectations are its
    // Latin-1 half, which maps byte for byte onto the same characters.
    ASSERT_EQ(GetACP(), 1252u);
    create(104, 1013, 17, 9001);
    manager.LoadState("");
    // The first command of the palette, as the Customize dialog asks for it.
    NMTOOLBARA first = {};
    char ansi_text[260] = {};
    first.hdr.hwndFrom = manager.GetEntry(0).toolbar;
    first.hdr.code = TBN_GETBUTTONINFOA;
    first.iItem = 0;
    first.pszText = ansi_text;
    first.cchText = sizeof ansi_text;
    ASSERT_TRUE(SendMessageA(rebar(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&first)));
    const int command = first.tbButton.idCommand;
    ASSERT_NE(command, 0);
    folder.write("accents.dat", "IDS\t09-01\t07-01\r\nL\tEnglish\tDeutsch\r\nL_CODE\ten\tde\r\n" +
                                    std::to_string(command + 2000) + "\tResize\tGr\xF6\xDF" "e \xE4ndern f\xFCr Sie\r\n");
    ASSERT_TRUE(GetLanguage().LoadTableFrom(folder.file("accents.dat")));
    GetLanguage().SetLanguage(1031);
    const std::wstring expected = L"Gr\x00F6\x00DF" L"e \x00E4ndern f\x00FCr Sie";

    NMTOOLBARW button = {};
    wchar_t wide_text[260] = {};
    button.hdr = first.hdr;
    button.hdr.code = TBN_GETBUTTONINFOW;
    button.iItem = 0;
    button.pszText = wide_text;
    button.cchText = 260;
    ASSERT_TRUE(SendMessageA(rebar(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&button)));
    EXPECT_EQ(std::wstring(wide_text), expected);

    NMTTDISPINFOW tip = {};
    tip.hdr = first.hdr;
    tip.hdr.idFrom = static_cast<UINT_PTR>(command);
    tip.hdr.code = TTN_GETDISPINFOW;
    ASSERT_TRUE(SendMessageA(rebar(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip)));
    ASSERT_NE(tip.lpszText, nullptr);
    EXPECT_EQ(std::wstring(tip.lpszText), expected);

    // The test table again, not the one-line table of the scratch folder.
    GetLanguage().SetLanguage(1033);
    EXPECT_TRUE(GetLanguage().LoadTableFrom(std::string(VORTANO_TEST_DATA) + "/toolbar_language.dat"));
}

namespace {

constexpr int strip_bitmap = 1013;
constexpr int image_size = 18;

// A toolbar button as the toolbar paints it into a bitmap of its client area.
struct button_picture {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

button_picture paint_button(HWND toolbar, int command)
{
    RECT r = {};
    const LRESULT index = SendMessageA(toolbar, TB_COMMANDTOINDEX, static_cast<WPARAM>(command), 0);
    SendMessageA(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    RECT client = {};
    GetClientRect(toolbar, &client);
    const HDC screen = GetDC(toolbar);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP picture = CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ old = SelectObject(memory, picture);
    // The flat toolbar leaves its background to the bar behind it, which shows the face colour.
    FillRect(memory, &client, GetSysColorBrush(COLOR_BTNFACE));
    SendMessageA(toolbar, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
    button_picture b;
    b.width = r.right - r.left;
    b.height = r.bottom - r.top;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) b.pixels.push_back(GetPixel(memory, x, y));
    SelectObject(memory, old);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(toolbar, screen);
    return b;
}

// Which pixels of image k of the program's button strip belong to the picture: all but the
// strip's grey background.
std::vector<bool> picture_mask(int image)
{
    std::vector<bool> mask;
    const HBITMAP strip = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(strip_bitmap), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (strip == nullptr) return mask;
    const HDC memory = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(memory, strip);
    for (int y = 0; y < image_size; ++y)
        for (int x = 0; x < image_size; ++x)
            mask.push_back(GetPixel(memory, image * image_size + x, y) != RGB(192, 192, 192));
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(strip);
    return mask;
}

// How far the button's drawing differs from the picture's outline: at the best place of the
// picture in the button, the pixels that are drawn where the picture has none or that show the
// face where the picture has ink.
int outline_mismatch(const button_picture& b, COLORREF face, const std::vector<bool>& mask)
{
    int drawn = 0;
    for (COLORREF c : b.pixels) drawn += c != face;
    int best = drawn + image_size * image_size;
    for (int dy = 0; dy + image_size <= b.height; ++dy)
        for (int dx = 0; dx + image_size <= b.width; ++dx) {
            int outside = drawn, wrong = 0;
            for (int y = 0; y < image_size; ++y)
                for (int x = 0; x < image_size; ++x) {
                    const bool ink = b.at(dx + x, dy + y) != face;
                    outside -= ink;
                    wrong += ink != mask[static_cast<std::size_t>(y * image_size + x)];
                }
            best = std::min(best, outside + wrong);
        }
    return best;
}

bool grey(COLORREF c) { return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c); }

} // namespace

// As in the program: the strip's background grey is not the system's face colour, so the mask
// the toolbar makes with the face colour covers the whole cell: an enabled picture would stand on
// a grey square, and a disabled form the toolbar derived from it would be a flat shadow-grey
// square. Both forms keep the picture's outline on the face; the disabled one in greys only.
TEST_F(ToolbarStates, DisabledButtonsShowAGreyedFormOfTheirIcon)
{
    ASSERT_NE(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192)) << "the program's condition: a face unlike the strip";
    create();
    // Image 1 enabled; images 2, 4 and 15 (a large, a small and the smallest picture) disabled.
    load("<Toolbar ID=\"1\" X=\"1\" Y=\"3\">"
         "<Button><iBitmap>1</iBitmap><idCommand>101</idCommand></Button>"
         "<Button><iBitmap>2</iBitmap><idCommand>102</idCommand></Button>"
         "<Button><iBitmap>4</iBitmap><idCommand>103</idCommand></Button>"
         "<Button><iBitmap>15</iBitmap><idCommand>104</idCommand></Button>"
         "</Toolbar>");
    owner.answers[101] = 4;
    for (int command : {102, 103, 104}) owner.answers[command] = 0;
    manager.UpdateButtonStates();
    window_testing::pump(30);
    const HWND toolbar = manager.GetEntry(0).toolbar;
    const struct {
        int command, image;
        bool enabled;
    } buttons[] = {{101, 1, true}, {102, 2, false}, {103, 4, false}, {104, 15, false}};
    for (const auto& button : buttons) {
        ASSERT_EQ((SendMessageA(toolbar, TB_GETSTATE, button.command, 0) & TBSTATE_ENABLED) != 0, button.enabled);
        const button_picture b = paint_button(toolbar, button.command);
        ASSERT_GE(b.width, image_size);
        ASSERT_GE(b.height, image_size);
        // The face is the colour of the button's corner, outside any picture.
        const COLORREF face = b.at(0, 0);
        int coloured = 0, drawn = 0;
        for (COLORREF c : b.pixels) {
            coloured += c != face && !grey(c);
            drawn += c != face;
        }
        const auto mask = picture_mask(button.image);
        ASSERT_EQ(mask.size(), static_cast<std::size_t>(image_size * image_size));
        const int ink = static_cast<int>(std::count(mask.begin(), mask.end(), true));
        // The strip's background is transparent in either form: no pixel of the button shows it.
        EXPECT_EQ(std::count(b.pixels.begin(), b.pixels.end(), RGB(192, 192, 192)), 0)
            << "image " << button.image << ": the strip's grey shows around the picture";
        if (button.enabled) {
            EXPECT_GT(coloured, 0) << "the enabled picture keeps its colours";
            EXPECT_LE(outline_mismatch(b, face, mask), ink / 5)
                << "image " << button.image << ": the enabled picture keeps its outline (" << ink << " pixels of ink, "
                << drawn << " drawn)";
            continue;
        }
        EXPECT_EQ(coloured, 0) << "image " << button.image << ": the disabled picture is grey";
        EXPECT_GE(drawn, ink / 2) << "image " << button.image << ": the picture is drawn";
        EXPECT_LE(outline_mismatch(b, face, mask), ink / 5)
            << "image " << button.image << ": the disabled picture keeps its outline (" << ink << " pixels of ink, "
            << drawn << " drawn)";
    }
    RECT r = {};
    GetWindowRect(toolbar, &r);
    window_testing::screenshot(r, "toolbar_disabled_button.png");
}

} // namespace toolbar_states_test

// Message, Question, Choice and Wait as a user meets them.
#include "script_fixture.h"

#include <tdr/script/listinfo.h>
#include <tdr/utility/testing/pixels.h>

#include <map>

namespace dialogs_test {

using namespace script_test;

namespace {

// What a click in a list box tells its dialog.
void notify_selection(HWND dialog, int list_id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(list_id, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, list_id)));
}

// A dialog as captured, with where its items lie in its client area.
struct dialog_picture {
    tdr::testing::picture pixels;
    std::map<int, RECT> items;
};

dialog_picture capture_dialog(HWND dialog, const std::vector<int>& ids, const std::string& bmp_path)
{
    dialog_picture picture;
    for (int id : ids) picture.items[id] = tdr::testing::child_rect(dialog, GetDlgItem(dialog, id));
    picture.pixels = tdr::testing::picture::of_window(dialog);
    picture.pixels.save_bmp(bmp_path);
    return picture;
}

int brightness(COLORREF c)
{
    return GetRValue(c) + GetGValue(c) + GetBValue(c);
}

} // namespace

class Dialogs : public ScriptTest {};

TEST_F(Dialogs, MessageShowsItsTextWithLineBreaks)
{
    box_watcher watcher;
    run("main() { msg(\"one|two\") }");
    ASSERT_EQ(watcher.texts().size(), 1u);
    EXPECT_EQ(watcher.texts()[0], "one\r\ntwo");
}

TEST_F(Dialogs, QuestionRunsTheFunctionOfTheAnswer)
{
    struct Case {
        int answer;
        std::string functions;
        const char* made;
    };
    const Case cases[] = {
        {IDYES, "yes no", "yes"},
        {IDNO, "yes no", "no"},
        {IDNO, "yes", nullptr},
    };
    for (const auto& c : cases) {
        RemoveDirectoryA(dst("yes").c_str());
        RemoveDirectoryA(dst("no").c_str());
        RemoveDirectoryA(dst("after").c_str());
        box_watcher watcher;
        watcher.answer(c.answer);
        run("main() { Question(\"Install?\" " + c.functions + ") MkDir(\"after\") }\n"
            "yes() { MkDir(\"yes\") }\nno() { MkDir(\"no\") }\n");
        ASSERT_EQ(watcher.texts().size(), 1u);
        EXPECT_EQ(watcher.texts()[0], "Install?");
        EXPECT_EQ(exists(dst("yes")), c.made && std::string(c.made) == "yes") << c.functions;
        EXPECT_EQ(exists(dst("no")), c.made && std::string(c.made) == "no") << c.functions;
        EXPECT_TRUE(exists(dst("after")));
    }
}

TEST_F(Dialogs, ChoiceOfOneRunsTheSelectedFunction)
{
    box_watcher watcher;
    std::string caption, list_state;
    dialog_picture picture;
    RECT placed{};
    watcher.set_dialog_handler([&](HWND dialog) {
        GetWindowRect(dialog, &placed);
        caption = item_text(dialog, 1090);
        list_state = std::to_string(IsWindowVisible(GetDlgItem(dialog, 1092))) +
                     std::to_string(IsWindowVisible(GetDlgItem(dialog, 1093))) +
                     std::to_string(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        SendDlgItemMessageA(dialog, 1092, LB_SETCURSEL, 1, 0);
        picture = capture_dialog(dialog, {1090, 1092, IDOK}, std::string(VORTANO_TEST_OUTPUT) + "/choice.bmp");
        click(dialog, IDOK);
        return true;
    });
    run("main() { Choice(\"Pick a catalog\" ONE OPTIONAL) { \"Alpha\" fa \"Beta\" fb } MkDir(\"after\") }\n"
        "fa() { MkDir(\"a\") }\nfb() { MkDir(\"b\") }\n");
    EXPECT_TRUE(watcher.texts().empty());
    EXPECT_EQ(caption, "Pick a catalog");
    EXPECT_EQ(list_state, "101");
    // Centred on the screen.
    EXPECT_EQ(placed.left, (GetSystemMetrics(SM_CXSCREEN) - (placed.right - placed.left)) / 2);
    EXPECT_EQ(placed.top, (GetSystemMetrics(SM_CYSCREEN) - (placed.bottom - placed.top)) / 2);

    // What the user saw: the dialog's face, its text, the bordered list with Beta selected
    // and the OK button's label.
    const tdr::testing::picture& seen = picture.pixels;
    ASSERT_FALSE(seen.empty());
    const COLORREF face = GetSysColor(COLOR_3DFACE), window = GetSysColor(COLOR_WINDOW);
    ASSERT_NE(face, window);
    EXPECT_EQ(seen.at(2, 2), face);
    EXPECT_EQ(seen.at(seen.width() - 3, seen.height() - 3), face);
    const RECT list = picture.items.at(1092);
    const COLORREF border = seen.at(list.left, (list.top + list.bottom) / 2);
    // Themes draw the border black or grey, but always darker than the face around it.
    EXPECT_LT(brightness(border), brightness(face)) << std::hex << border;
    EXPECT_EQ(seen.at(list.left + 3, list.bottom - 3), window);
    EXPECT_GT(seen.count_exactly(list, GetSysColor(COLOR_HIGHLIGHT)), 0);
    EXPECT_TRUE(tdr::testing::shows(seen, picture.items.at(1090), GetSysColor(COLOR_WINDOWTEXT), 5));
    EXPECT_TRUE(tdr::testing::shows(seen, picture.items.at(IDOK), GetSysColor(COLOR_BTNTEXT), 5));
    EXPECT_FALSE(exists(dst("a")));
    EXPECT_TRUE(exists(dst("b")));
    EXPECT_TRUE(exists(dst("after")));
}

TEST_F(Dialogs, ChoiceOfManyRequiresASelectionAndRunsInListOrder)
{
    box_watcher watcher;
    std::vector<int> ok_enabled;
    watcher.set_dialog_handler([&](HWND dialog) {
        HWND ok = GetDlgItem(dialog, IDOK);
        ok_enabled.push_back(IsWindowEnabled(ok));
        SendDlgItemMessageA(dialog, 1093, LB_SETSEL, TRUE, 2);
        notify_selection(dialog, 1093);
        ok_enabled.push_back(IsWindowEnabled(ok));
        SendDlgItemMessageA(dialog, 1093, LB_SETSEL, FALSE, -1);
        notify_selection(dialog, 1093);
        ok_enabled.push_back(IsWindowEnabled(ok));
        SendDlgItemMessageA(dialog, 1093, LB_SETSEL, TRUE, 2);
        SendDlgItemMessageA(dialog, 1093, LB_SETSEL, TRUE, 0);
        notify_selection(dialog, 1093);
        click(dialog, IDOK);
        return true;
    });
    // The second function only succeeds after the first: it makes a folder inside the first's.
    run("main() { Choice(\"Parts\" many required) { \"First\" f1 \"Second\" f2 \"Third\" f3 } }\n"
        "f1() { MkDir(\"one\") }\nf2() { MkDir(\"two\") }\nf3() { MkDir(\"one\\three\") }\n");
    EXPECT_EQ(ok_enabled, (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(exists(dst("one\\three")));
    EXPECT_FALSE(exists(dst("two")));
}

TEST_F(Dialogs, ChoiceKeepsItsOwnTextAndCutsLongOptions)
{
    box_watcher watcher;
    std::string text, first_option;
    watcher.set_dialog_handler([&](HWND dialog) {
        text = item_text(dialog, 1090);
        char option[64] = "";
        SendDlgItemMessageA(dialog, 1092, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(option));
        first_option = option;
        click(dialog, IDOK);
        return true;
    });
    const std::string long_option(40, 'o');
    run("main() { Choice(\"\") { \"" + long_option + "\" fa } MkDir(\"after\") }\nfa() { MkDir(\"a\") }\n");
    EXPECT_EQ(text, "\nPlease select from the following:");
    EXPECT_EQ(first_option, long_option.substr(0, 31));
    EXPECT_FALSE(exists(dst("a")));
    EXPECT_TRUE(exists(dst("after")));
}

TEST_F(Dialogs, CancelledChoiceAsksAndThenStopsTheScript)
{
    box_watcher watcher;
    int answers = 0;
    watcher.set_answer([&](const shown_box&) { return ++answers == 1 ? IDNO : IDYES; });
    int clicks = 0;
    watcher.set_dialog_handler([&](HWND dialog) {
        // One Cancel per answered question: the first is taken back, the second confirmed.
        if (clicks == static_cast<int>(watcher.boxes().size()) && !GetWindow(dialog, GW_ENABLEDPOPUP)) {
            ++clicks;
            click(dialog, IDCANCEL);
        }
        return clicks == 2;
    });
    run("main() { Choice(\"c\") { \"a\" fa } MkDir(\"after\") }\nfa() { MkDir(\"a\") }\n");
    ASSERT_EQ(watcher.texts().size(), 2u);
    EXPECT_EQ(watcher.texts()[0], "Cancel operation?");
    EXPECT_EQ(watcher.boxes()[0].caption, "Installation");
    EXPECT_FALSE(exists(dst("after")));
}

TEST_F(Dialogs, WaitShowsChangesAndClosesItsWindow)
{
    box_watcher watcher;
    std::vector<std::string> seen;
    watcher.set_answer([&](const shown_box&) {
        HWND wait = FindWindowA("PLEASEWAIT_BOX", nullptr);
        std::string state = "none";
        if (wait) {
            char text[256];
            GetWindowTextA(wait, text, sizeof text);
            RECT r;
            GetWindowRect(wait, &r);
            state = std::string(text) + (IsWindowVisible(wait) ? " shown " : " hidden ") + std::to_string(r.right - r.left);
        }
        seen.push_back(state);
        return IDOK;
    });
    run("main() { Wait(\"\") Message(\"0\") Wait(\"Loading\") Message(\"1\")\n"
        " Wait(\"Loading the pump catalogs, please wait\") Message(\"2\") Wait(\"\") Message(\"3\")\n"
        " Wait(\"Left open\") }\n");
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], "none");
    EXPECT_EQ(seen[1].rfind("Loading shown ", 0), 0u) << seen[1];
    EXPECT_EQ(seen[2].rfind("Loading the pump catalogs, please wait shown ", 0), 0u) << seen[2];
    const int narrow = std::stoi(seen[1].substr(seen[1].rfind(' ')));
    const int wide = std::stoi(seen[2].substr(seen[2].rfind(' ')));
    EXPECT_GT(wide, narrow);
    EXPECT_EQ(seen[3], "none");
    EXPECT_EQ(FindWindowA("PLEASEWAIT_BOX", nullptr), nullptr);  // the run closed the last one
}

TEST_F(Dialogs, WaitFitsItsWholeText)
{
    // Texts that fill the script's field: the last characters must count too.
    box_watcher watcher;
    std::vector<int> widths;
    watcher.set_answer([&](const shown_box&) {
        RECT r{};
        GetWindowRect(FindWindowA("PLEASEWAIT_BOX", nullptr), &r);
        widths.push_back(r.right - r.left);
        return IDOK;
    });
    run("main() { Wait(\"" + std::string(254, 'i') + "\") Message(\"0\") Wait(\"" + std::string(258, 'i') +
        "\") Message(\"1\") }\n");
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_GT(widths[1], widths[0]);
}

TEST_F(Dialogs, OptionListHoldsAtMost255OptionsAndCopiesDeeply)
{
    box_watcher watcher;
    ListInfo list;
    for (int i = 0; i < 256; ++i) list.AddInfo(("option " + std::to_string(i)).c_str(), "a_function_name_too_long");
    EXPECT_EQ(list.GetCount(), 255);
    ASSERT_EQ(watcher.boxes().size(), 1u);
    EXPECT_EQ(watcher.boxes()[0].caption, "Runtime Error");
    EXPECT_EQ(watcher.boxes()[0].text, "Option count exceeded.");
    EXPECT_STREQ(list.GetInfo(254).text, "option 254");
    EXPECT_STREQ(list.GetInfo(0).function, "a_function_name");

    ListInfo copy(list);
    copy.Tag(3, 1);
    copy.SetCaption(std::string(200, 'c').c_str());
    EXPECT_EQ(list.GetInfo(3).chosen, 0);
    EXPECT_EQ(copy.GetInfo(3).chosen, 1);
    EXPECT_EQ(std::string(copy.GetCaption()), std::string(127, 'c'));
}

} // namespace dialogs_test

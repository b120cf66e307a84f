// The message list and its dialog: fitting the list box, Help, and Save List through the real
// save dialog.
#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/gui/message_list.h>

#include <tdr/utility/testing/scratch_folder.h>

#include "toolkit_support.h"

#include <htmlhelp.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace message_list_test {

using namespace toolkit_test;

namespace {

// What the open dialog showed.
struct dialog_state {
    std::string caption, label;
    int rows = 0;
    bool scrolls = false;
    bool help_visible = false;
    // Positions as child_rect gives them. The tests compare them between two runs of the dialog.
    RECT list{}, ok{}, save{}, help{};
    int height = 0;
    int template_list_height = 0;  // 124 dialog units in pixels
};

ui_steps::step look_at_dialog(dialog_state& state, const std::string& screenshot = "")
{
    // The step runs later, inside Show, so state must outlive it, while the screenshot name is
    // copied. An empty name takes no picture.
    return [&state, screenshot] {
        const HWND dialog = find_dialog("Messages");
        if (dialog == nullptr) return false;
        const HWND list = GetDlgItem(dialog, IDC_MESSAGE_LIST);
        state.caption = window_text(dialog);
        state.label = item_text(dialog, IDC_MESSAGE_LABEL);
        state.rows = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        // Judged by the window style and not by the number of rows, because the dialog is expected
        // to drop the scroll bar when all rows fit.
        state.scrolls = (GetWindowLongPtrA(list, GWL_STYLE) & WS_VSCROLL) != 0;
        state.help_visible = IsWindowVisible(GetDlgItem(dialog, IDC_MESSAGE_HELP)) != FALSE;
        state.list = child_rect(list);
        state.ok = child_rect(GetDlgItem(dialog, IDOK));
        state.save = child_rect(GetDlgItem(dialog, IDC_MESSAGE_SAVE));
        state.help = child_rect(GetDlgItem(dialog, IDC_MESSAGE_HELP));
        RECT frame{};
        GetWindowRect(dialog, &frame);
        state.height = frame.bottom - frame.top;
        // MapDialogRect turns dialog units into pixels by the font of this dialog, so the expected
        // height holds for any font or scaling. Only bottom, the 124, is used.
        RECT units{0, 0, 330, 124};
        MapDialogRect(dialog, &units);
        state.template_list_height = units.bottom;
        if (!screenshot.empty()) save_screenshot(dialog, output_path(screenshot));
        return true;
    };
}

// The message list's own save dialog.
ui_steps::step answer_save_dialog(const std::string& path) { return toolkit_test::answer_save_dialog("Save Messages", path); }

// A global, because record_help is handed over as a plain function and cannot carry state. A test
// has to clear it before it counts on its content.
std::vector<std::string> recorded;
// Stands in for the HTML Help call and notes "file context" for HH_HELP_CONTEXT; other commands
// pass without a trace. The made-up handle is not null, so the caller sees a help window that
// opened.
HWND WINAPI record_help(HWND, const char* file, UINT command, DWORD_PTR data)
{
    if (command == HH_HELP_CONTEXT) recorded.push_back(std::string(file) + " " + std::to_string(data));
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(1));
}
// Takes the place of the pause, so the test does not wait.
void no_pause(unsigned) {}

} // namespace

TEST(MessageList, TwoMessagesGetAListBoxOfFourRowsAndAShorterDialog)
{
    global_language language;
    dialog_state many, two;
    {
        // Twenty messages are more than the list box can show, which gives the unshrunk dialog as
        // a measure for the small one.
        MessageListDialog list(nullptr, 0, 0, nullptr, nullptr);
        for (int i = 0; i < 20; ++i) list.AddText("Warning %s", std::to_string(i + 1).c_str());
        // Must be set up before Show, which returns only when a button has closed the dialog, with
        // that button's id.
        ui_steps steps({look_at_dialog(many), toolkit_test::press("Messages", IDOK)});
        EXPECT_EQ(list.Show(nullptr), IDOK);
        EXPECT_FALSE(steps.timed_out());
    }
    {
        MessageListDialog list(nullptr, 0, 0, nullptr, nullptr);
        list.AddText("Pump %s is too small", "P-12");
        list.AddText("No motor found", nullptr);
        ui_steps steps({look_at_dialog(two, "message_list.png"), toolkit_test::press("Messages", IDCANCEL)});
        EXPECT_EQ(list.Show(nullptr), IDCANCEL);
        EXPECT_FALSE(steps.timed_out());
    }
    // Twenty messages: the list box keeps its template size and scrolls.
    EXPECT_EQ(many.rows, 20);
    EXPECT_EQ(many.list.bottom - many.list.top, many.template_list_height);
    EXPECT_TRUE(many.scrolls);

    // Two: room for four rows and the edges; everything below moves up by what the list gave.
    EXPECT_EQ(two.caption, "Messages");
    EXPECT_EQ(two.label, "The following messages were found:");
    EXPECT_EQ(two.rows, 2);
    EXPECT_FALSE(two.scrolls);
    // The list's loss of height is measured once, and all the moves below are held against it.
    const int shrink = (many.list.bottom - many.list.top) - (two.list.bottom - two.list.top);
    // Fatal, because with a difference of 0 the position checks below would pass without any
    // fitting.
    ASSERT_GT(shrink, 0);
    // The row height is worked out from the box itself, so the next check asks whether the height
    // divides evenly. With edges of 2, a height of 56 gives (56 - 4) / 4 = 13 and 4 + 52 = 56
    // again, while 58 would also give 13 and fail.
    const int item_height = (two.list.bottom - two.list.top - 2 * GetSystemMetrics(SM_CYEDGE)) / 4;
    EXPECT_EQ(two.list.bottom - two.list.top, 2 * GetSystemMetrics(SM_CYEDGE) + 4 * item_height);
    EXPECT_EQ(two.list.right - two.list.left, many.list.right - many.list.left);
    EXPECT_EQ(two.ok.top, many.ok.top - shrink);
    EXPECT_EQ(two.save.top, many.save.top - shrink);
    EXPECT_EQ(two.help.top, many.help.top - shrink);
    // The dialog loses the same amount as the list, so the space below the buttons stays the same.
    EXPECT_EQ(two.height, many.height - shrink);
}

TEST(MessageList, HelpButtonOpensItsContextOrIsHidden)
{
    global_language language;
    // Puts the recorder in place of the real help call, so no help window opens during the test.
    tdr::gui::detail::set_help_platform(record_help, no_pause);
    recorded.clear();
    CHelpSystem help;
    // Both entries name the same file and differ in the last part, so the recorded string tells
    // which one the Help button used.
    help.Register("Basic", "C:\\help\\VORTANO.CHM", "Indexed_Help");
    help.Register("Dialog", "C:\\help\\VORTANO.CHM", "Dialog_Help");

    dialog_state without, with;
    {
        // Text 700 replaces the standard label, and the help context 0 hides the button.
        MessageListDialog list(nullptr, 700, 0, &help, nullptr);
        list.AddText("one", nullptr);
        // Help is pressed although it is hidden: even then, context 0 must not open anything.
        ui_steps steps({look_at_dialog(without), toolkit_test::press("Messages", IDC_MESSAGE_HELP), toolkit_test::press("Messages", IDOK)});
        list.Show(nullptr);
    }
    EXPECT_FALSE(without.help_visible);
    EXPECT_EQ(without.label, "Warnings of the selection");
    EXPECT_TRUE(recorded.empty());
    {
        MessageListDialog list(nullptr, 700, 333, &help, nullptr);
        list.AddText("one", nullptr);
        ui_steps steps({look_at_dialog(with), toolkit_test::press("Messages", IDC_MESSAGE_HELP), toolkit_test::press("Messages", IDOK)});
        list.Show(nullptr);
    }
    EXPECT_TRUE(with.help_visible);
    // The record is the file, ">", the last part of the "Dialog" entry, and then the context from
    // the constructor.
    EXPECT_EQ(recorded, std::vector<std::string>{"C:\\help\\VORTANO.CHM>Dialog_Help 333"});
    // Without a registry the context is not kept.
    MessageListDialog orphan(nullptr, 0, 333, nullptr, nullptr);
    recorded.clear();
    // Returns 1 even though no help was opened, so the result does not tell whether help appeared.
    EXPECT_EQ(orphan.OnHelp(), 1);
    EXPECT_TRUE(recorded.empty());
    // Takes the recorder out again, so that later tests do not run into it.
    tdr::gui::detail::set_help_platform(nullptr, nullptr);
}

TEST(MessageList, SaveListWritesEveryMessageAndCrLf)
{
    global_language language;
    tdr::testing::scratch_folder folder;
    MessageListDialog list(nullptr, 0, 0, nullptr, folder.str().c_str());
    // A null argument leaves the text alone, so the percent sign in the second message reaches the
    // file unchanged.
    for (const char* text : {"First warning", "Second: 100% load", "Third"}) list.AddText(text, nullptr);

    // Saves twice from the same open dialog: first to a file, then with an empty path, which
    // cancels the save dialog. The message list has to stay open after both.
    ui_steps steps({toolkit_test::press("Messages", IDC_MESSAGE_SAVE), answer_save_dialog(folder.file("warnings.txt")),
                    toolkit_test::press("Messages", IDC_MESSAGE_SAVE), answer_save_dialog(""), toolkit_test::press("Messages", IDOK)});
    EXPECT_EQ(list.Show(nullptr), IDOK);
    EXPECT_FALSE(steps.timed_out());
    // The last message ends in a line break too.
    EXPECT_EQ(folder.read("warnings.txt"), "First warning\r\nSecond: 100% load\r\nThird\r\n");
    // Cancelling wrote nothing else, and no temporary file was left behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"warnings.txt"});
}

TEST(MessageList, SaveThatCannotReplaceTheFileIsReported)
{
    global_language language;
    tdr::testing::scratch_folder folder;
    folder.write("locked.txt", "old list\r\n");
    // Held open without sharing, as another program may hold it: it cannot be replaced.
    const HANDLE held = CreateFileA(folder.file("locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    MessageListDialog list(nullptr, 0, 0, nullptr, folder.str().c_str());
    list.AddText("New warning", nullptr);
    std::vector<std::string> prompts, failures;
    // Three windows follow one another: the save dialog, its question about replacing the existing
    // file, and the report of the failure under the title "Messages".
    ui_steps steps({answer_save_dialog(folder.file("locked.txt")), answer_box("Save Messages", IDYES, prompts),
                    answer_box("Messages", IDOK, failures)});
    EXPECT_FALSE(list.SaveList(nullptr));
    // Has to come before the file is read below, since the handle shuts out readers as well.
    CloseHandle(held);
    EXPECT_FALSE(steps.timed_out());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "Cannot write " + folder.file("locked.txt"));
    EXPECT_EQ(folder.read("locked.txt"), "old list\r\n");
}

TEST(MessageList, TextsTakeTheirArgumentAsText)
{
    global_language language;
    MessageListDialog list(nullptr, 0, 0, nullptr, nullptr);
    list.AddText("Pump %s is too small", "Pump 12");
    // With a null argument the %s stays in the text as it is.
    list.AddText("Pump %s is too small", nullptr);
    list.AddText("Load %s", "100% of %s");  // a '%' in the argument is no format
    // Without a language object the text comes from the process-wide one; the later call passes
    // its own and gets German in the same list.
    list.AddMessage(702, "P-7");
    CLanguage german;
    ASSERT_TRUE(german.LoadTableFrom(toolkit_table_path));
    german.SetLanguage(1031);
    list.AddMessage(702, "P-7", &german);
    const std::vector<std::string> expected = {"Pump Pump 12 is too small", "Pump %s is too small", "Load 100% of %s",
                                               "Pump P-7 is too small", "Pumpe P-7 ist zu klein"};
    EXPECT_EQ(list.GetMessages(), expected);
    EXPECT_STREQ(list.GetItem(4), "Pumpe P-7 ist zu klein");
    // Five messages have the indexes 0 to 4, and the first one past the end gives null.
    EXPECT_EQ(list.GetItem(5), nullptr);

    char joined[64];
    // The first three messages with their separators take 26 + 21 + 16 = 63 characters, which fill
    // the 64 bytes together with the terminator. On false the buffer still holds a terminated part
    // of the list.
    EXPECT_FALSE(list.Join(joined, sizeof joined, '|'));  // 108 characters do not fit
    EXPECT_STREQ(joined, "Pump Pump 12 is too small|Pump %s is too small|Load 100% of %s|");
    MessageListDialog small(nullptr, 0, 0, nullptr, nullptr);
    small.AddText("a", nullptr);
    small.AddText("b", nullptr);
    // Two messages of one letter, a separator after each and the terminator make exactly 5 bytes,
    // the smallest buffer that works.
    char exact[5];
    EXPECT_TRUE(small.Join(exact, sizeof exact, '\n'));
    EXPECT_STREQ(exact, "a\nb\n");
    small.Clear();
    // An empty list returns 0 without opening a dialog, which is why no steps are set up here.
    EXPECT_EQ(small.Show(nullptr), 0);  // nothing to show
}

TEST(MessageList, FlagGroupsCountEveryBit)
{
    struct Case {
        std::uint32_t flags;
        int count;
    };
    // The count is the number of set bits, including the highest: 0x80000001 gives 2, and the two
    // F digits of 0x00F0F000 give 4 + 4 = 8.
    const Case cases[] = {{0, 0}, {0x80000001u, 2}, {0x10, 1}, {0xFFFFFFFFu, 32}, {0x00F0F000u, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(CountFlagGroups(c.flags), c.count) << std::hex << c.flags;
        // True only when no bit at all is set.
        EXPECT_EQ(HasNoWarnings(c.flags), c.count == 0);
    }
}

} // namespace message_list_test

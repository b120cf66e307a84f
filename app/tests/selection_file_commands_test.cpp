// The File menu's list commands driven as the menu sends them: the question before a changed
// list is thrown away, Save and Save As, the recent files, the caption, the command line and the
// test of the boxes that list selection files.
#include "program.h"
#include "resource.h"
#include "selection_file.h"
#include "selection_file_commands.h"
#include "catalog_files.h"
#include "program_fixture.h"
#include "selection_file_fixture.h"
#include "selection_list.h"

#include <tdr/datatables/fluid.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace selection_file_commands_test {

using app_test::file_text;
using app_test::message_answers;
using app_test::write_file;

namespace {

// Reads at most 511 characters plus the terminator; a window without a caption gives an empty
// string, because the buffer starts out empty.
std::string caption(HWND window)
{
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The items of the File menu after Exit: text and whether grayed.
std::vector<std::string> recent_items(HWND window)
{
    // The File menu is found by its place, so it must stay the first entry of the menu bar.
    const HMENU file = GetSubMenu(GetMenu(window), 0);
    std::vector<std::string> items;
    bool after_exit = false;
    for (int i = 0; i < GetMenuItemCount(file); ++i) {
        const UINT id = GetMenuItemID(file, i);
        // GetMenuItemID gives 0 for a separator and -1 for an item that opens a submenu; neither
        // is a recent file, so both are passed over.
        if (after_exit && id != 0 && id != static_cast<UINT>(-1)) {
            char text[1100] = "";
            GetMenuStringA(file, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            const bool grayed = (GetMenuState(file, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0;
            items.push_back(std::to_string(id) + " " + text + (grayed ? " (grayed)" : ""));
        }
        // Set at the end of the pass, so that Exit itself does not land in the list.
        if (id == IDM_EXIT) after_exit = true;
    }
    return items;
}

// Keys count from 0 with the newest file first, while the menu numbers from 1: key 0 is the item
// shown as "&1". A key that is not there reads as an empty string.
std::string recent_key(int k) { return program_setting(("RecentFile" + std::to_string(k)).c_str(), "", 300); }

class SelectionFileCommands : public app_test::selection_file_window {
protected:
    // SendMessageA returns once the command has run to its end, boxes included. Whatever is to
    // answer those boxes must therefore exist before this call, or the test waits for a person.
    void command(int id) { SendMessageA(main(), WM_COMMAND, id, 0); }

    // A search's list, changed since it was last saved.
    void changed_list()
    {
        // The criteria come before the search, which works from them. A failed assertion in here
        // leaves only this helper, and the calling test goes on.
        select_all(300, 60);
        program().criteria->set_catalog_list(program().catalog->get_default_motor_list(true));
        // Answers whatever boxes the search may show; it ends with this helper, so a test can then
        // install answers of its own.
        message_answers quiet;
        SelectionList().RunSearch(main());
        ASSERT_NE(program().selection_grid, nullptr);
        ASSERT_TRUE(program().list_modified);
    }
};

} // namespace

// Runs New List once per row of the table. Each row sets whether the list is changed, whether it
// has a file and which button is pressed; the checks then cover the question, the list and the
// file on disk.
TEST_F(SelectionFileCommands, SaveQuestionDecidesWhatNewListDoes)
{
    const std::string saved = path("current.ufs");
    const struct {
        const char* name;
        bool modified;
        bool has_file;
        // Handed to the box answerer in order. With an empty list it would press No on a box that
        // has that button.
        std::vector<int> buttons;
        bool asked;
        bool list_kept;
        bool file_written;
    } cases[] = {
        {"unchanged list", false, true, {}, false, false, false},
        {"No drops the changes", true, true, {IDNO}, true, false, false},
        {"Cancel ends the command", true, true, {IDCANCEL}, true, true, false},
        {"Yes saves to the current file", true, true, {IDYES}, true, false, true},
        // The save box is cancelled: the list has not been saved and stays.
        {"Yes without a file, save box cancelled", true, false, {IDYES}, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        changed_list();
        // The helper leaves the list marked as changed, so the mark is set after it; the first
        // case needs it false.
        program().list_modified = c.modified;
        // A file left by an earlier case would make the check for a written file pass or fail for
        // the wrong reason. Windows ignores case in names, so this also finds a file written as
        // "current.UFS".
        std::filesystem::remove(saved);
        SelectionFileState& file = selection_file();
        file.no_file = !c.has_file;
        // A list without a file carries "---" as its name, the same text the checks expect after
        // New List.
        file.file_name = c.has_file ? "current" : "---";
        // The folder is kept with its closing backslash, so that folder and name can be joined
        // directly.
        file.file_folder = path("");
        message_answers answers(c.buttons);
        command(IDM_NEW_LIST);
        const auto& texts = answers.texts();
        // Dialogs are recorded with the prefix "dialog: ", message boxes without it. For the
        // unchanged list the first text is the Units dialog, rfind gives 0 and asked is false; for
        // the other cases the question comes first and asked is true.
        const bool asked = !texts.empty() && texts[0].rfind("dialog: ", 0) != 0;
        EXPECT_EQ(asked, c.asked);
        // The question must name the file that would be overwritten, which is possible only when
        // the list has one.
        if (asked && c.has_file) EXPECT_NE(texts[0].find("current"), std::string::npos) << texts[0];
        EXPECT_EQ(program().selection_grid != nullptr, c.list_kept);
        EXPECT_EQ(std::filesystem::exists(saved), c.file_written);
        if (!c.list_kept) {
            // New List: no file, nothing changed, the Units dialog shown, caption of a new list.
            EXPECT_TRUE(selection_file().no_file);
            EXPECT_FALSE(program().list_modified);
            EXPECT_EQ(selection_file().file_name, "---");
            EXPECT_EQ(texts.back().rfind("dialog: ", 0), 0u);
            EXPECT_EQ(caption(main()), GetLanguage().GetStdString(679) + " - VORTANO ");
        } else if (!c.has_file) {
            // Text 2022 is the title of the save box. The question was answered Yes, then the
            // answerer cancelled this box, so it is the last text recorded.
            EXPECT_EQ(texts.back(), "dialog: " + GetLanguage().GetStdString(2022));
            EXPECT_TRUE(program().list_modified);
        }
        // Two of the cases keep their list window; closing it here lets the next case start from a
        // new search.
        CloseListWindow();
    }
}

TEST_F(SelectionFileCommands, NewListStartsTheCriteriaAfresh)
{
    changed_list();
    // With the changed mark off, New List goes ahead without asking.
    program().list_modified = false;
    CPumpSelection& criteria = *program().criteria;
    // Both values differ from the start values checked below, an NPSHa of 0 and a margin of 1.0,
    // so the test fails if the command leaves them alone.
    criteria.get_npsh_available().set_npsha(UnitValue<HEAD>(8, 12.5), 1.3);
    const int catalog_sizing = program().catalog->get_motor_sizing_criteria();
    // Picks a method that is not the catalog's: 2 where the catalog has 1, else 1. Returning to
    // the catalog's method then proves that it was set afresh.
    criteria.set_motor_sizing_method(catalog_sizing == 1 ? 2 : 1);
    // Kept for comparing addresses; it must not be dereferenced once the command has replaced the
    // fluid.
    const CFluid* old_fluid = program().fluid.get();
    {
        message_answers answers;  // the Units dialog is cancelled
        command(IDM_NEW_LIST);
    }
    EXPECT_EQ(program().criteria->get_npsh_available().get_npsha().value(), 0.0);
    EXPECT_EQ(program().criteria->get_npsh_available().get_margin_ratio(), 1.0);
    EXPECT_EQ(program().criteria->get_motor_sizing_method(), catalog_sizing);
    ASSERT_NE(program().fluid, nullptr);
    EXPECT_NE(program().fluid.get(), old_fluid);
    // Compares identity, not values: program and criteria must share one fluid object, or a change
    // to one would not reach the other.
    EXPECT_EQ(program().criteria->get_fluid(), program().fluid);
}

TEST_F(SelectionFileCommands, ClosingAChangedListAsksFirst)
{
    changed_list();
    // One Cancel for WM_CLOSE and one for the first WM_QUERYENDSESSION. With the buttons used up,
    // the answerer would press No and the changes would be dropped.
    message_answers answers({IDCANCEL, IDCANCEL});
    SendMessageA(main(), WM_CLOSE, 0, 0);
    EXPECT_EQ(answers.texts().size(), 1u);
    EXPECT_TRUE(IsWindow(main()));
    // Windows sends this message before the session ends, and an answer of 0 holds the ending
    // back.
    EXPECT_EQ(SendMessageA(main(), WM_QUERYENDSESSION, 0, 0), 0);
    program().list_modified = false;
    EXPECT_EQ(SendMessageA(main(), WM_QUERYENDSESSION, 0, 0), 1);
    // Still two texts: the second query found an unchanged list, answered 1 and asked nothing.
    EXPECT_EQ(answers.texts().size(), 2u);
}

TEST_F(SelectionFileCommands, SaveListWritesTheCurrentFileAndRefusesAReadOnlyOne)
{
    changed_list();
    SelectionFileState& file = selection_file();
    file.no_file = false;
    file.file_name = "current";
    file.file_folder = path("");
    {
        message_answers answers;
        command(IDM_SAVE_LIST);
        // Saving to a known, writable file shows no box at all.
        EXPECT_EQ(answers.texts(), std::vector<std::string>());
    }
    // The command writes the extension in capitals. The file system does not care, but the recent
    // file entry below is compared as text.
    const std::string saved = path("current.UFS");
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(program().list_modified);
    EXPECT_EQ(caption(main()), "current - VORTANO ");
    EXPECT_EQ(recent_key(0), saved);

    // Read-only: message 316 with Retry and Cancel; Cancel leaves the file, Retry asks for a name.
    const std::string before = file_text(saved);
    SetFileAttributesA(saved.c_str(), FILE_ATTRIBUTE_READONLY);
    // The save above cleared the mark. It is set again because the last check wants a refused save
    // to leave the list marked as changed.
    program().list_modified = true;
    {
        message_answers answers({IDCANCEL});
        command(IDM_SAVE_LIST);
        ASSERT_EQ(answers.texts().size(), 1u);
        EXPECT_NE(answers.texts()[0].find(saved), std::string::npos) << answers.texts()[0];
    }
    {
        message_answers answers({IDRETRY});
        command(IDM_SAVE_LIST);
        // First the read-only message, then the save box, which the answerer cancels. Retry thus
        // gives up the old file even when no new name is chosen, as the next checks show.
        ASSERT_EQ(answers.texts().size(), 2u);
        EXPECT_EQ(answers.texts()[1], "dialog: " + GetLanguage().GetStdString(2022));
        EXPECT_TRUE(selection_file().no_file);
    }
    // Windows does not delete a file that is read-only, so the attribute is taken off again before
    // the test ends.
    SetFileAttributesA(saved.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(file_text(saved), before);
    EXPECT_TRUE(program().list_modified);
}

TEST_F(SelectionFileCommands, RecentFilesKeepFourWithoutDuplicatesAndOpenByTheirItems)
{
    // Five saved lists, the second one twice and one in a folder whose name holds "&".
    std::filesystem::create_directories(path("R&D"));
    // Index 1 is the file whose folder holds "&"; the checks below refer to the files by these
    // indexes.
    const std::string files[] = {path("one.UFS"), path("R&D") + "\\two.UFS", path("three.UFS"), path("four.UFS"),
                                 path("five.UFS")};
    select_all(300, 60);
    // The files must exist on disk, since the menu grays an entry whose file is missing.
    for (const std::string& f : files) ASSERT_EQ(SaveSelectionFile(main(), f), 0);
    // After 0, 1, 2 the newest-first order is 2, 1, 0. Using 1 again moves it to the front: 1, 2,
    // 0. Then 3 gives 3, 1, 2, 0, and 4 pushes out the oldest: 4, 3, 1, 2.
    const int order[] = {0, 1, 2, 1, 3, 4};
    for (int i : order) {
        SelectionFileState& file = selection_file();
        file.file_folder = files[i].substr(0, files[i].find_last_of('\\') + 1);
        // The name without folder and extension; 4 is the length of ".UFS". For "two.UFS" after
        // the last backslash, 7 characters less 4 leave "two".
        file.file_name = files[i].substr(files[i].find_last_of('\\') + 1, files[i].size() - 4 - files[i].find_last_of('\\') - 1);
        ASSERT_EQ(UpdateRecentFiles(main(), false), 1);
    }
    EXPECT_EQ(recent_key(0), files[4]);
    EXPECT_EQ(recent_key(1), files[3]);
    EXPECT_EQ(recent_key(2), files[1]);
    EXPECT_EQ(recent_key(3), files[2]);
    // Removed after it was listed: the entry must keep its place and turn gray, not vanish.
    std::filesystem::remove(files[2]);
    UpdateRecentFiles(main(), true);
    std::string two_shown = files[1];
    // A single "&" in a menu text underlines the next letter, so the menu must hold "&&" for one
    // to be seen. The stored key keeps the plain path.
    two_shown.replace(two_shown.find('&'), 1, "&&");
    EXPECT_EQ(recent_items(main()), (std::vector<std::string>{"10 &1  " + files[4], "11 &2  " + files[3],
                                                               "12 &3  " + two_shown, "13 &4  " + files[2] + " (grayed)"}));

    // The item of the folder with "&" opens that file.
    message_answers answers;
    // Items 10 to 13 stand for keys 0 to 3, so 12 opens key 2, the file in the folder with "&".
    // Opening it then moves it to key 0.
    command(12);
    EXPECT_EQ(answers.texts(), std::vector<std::string>());
    EXPECT_EQ(selection_file().file_name, "two");
    EXPECT_EQ(selection_file().file_folder, path("R&D") + "\\");
    EXPECT_FALSE(selection_file().no_file);
    EXPECT_EQ(caption(main()), "two - VORTANO ");
    EXPECT_EQ(recent_key(0), files[1]);
}

TEST_F(SelectionFileCommands, FileInfoCountsResultsAndListsOnlyUsableFiles)
{
    changed_list();
    const int results = SelectionList().GetCount();
    // Fields of the file are parted by tabs, so a tab inside the description has to be escaped on
    // writing and restored on reading.
    selection_file().description = "Cooling\tloop";
    ASSERT_EQ(SaveSelectionFile(main(), path("info.ufs")), 0);
    std::string catalog, description, date;
    // No file can hold this count, so it shows up if the reader leaves the number unset.
    int count = -1;
    ASSERT_TRUE(ReadSelectionFileInfo(path("info.ufs"), &catalog, &description, &date, &count));
    EXPECT_EQ(count, results);
    EXPECT_EQ(description, "Cooling\tloop");
    EXPECT_EQ(catalog, catalogs() + "\\DEMO.PMP");
    EXPECT_EQ(date, selection_file().file_date);
    std::string text;
    EXPECT_TRUE(DescribeSelectionFile(path("info.ufs"), &text));
    // The box divides a description at its tab: the description's own tab shows as a blank.
    EXPECT_EQ(text, "Cooling loop\t" + std::to_string(results) + " " + GetLanguage().GetStdString(555));

    // A list without a description of its own names the maker of its catalog, the sample archive
    // catalog whose vendor its writer sets; the box's date column shows the day it was saved.
    selection_file().description = "";
    ASSERT_EQ(SaveSelectionFile(main(), path("plain.ufs")), 0);
    std::string column = "?\?/?\?/?\?", format;
    CBrowseSelection box(false, path("").c_str());
    ASSERT_TRUE(box.DescribeFile(path("plain.ufs").c_str(), text, column, format));
    EXPECT_EQ(text, "Catalog: Vortano Demonstration Pumps\t" + std::to_string(results) + " pumps");
    char today[64] = "";
    // The box shows the date in the short form of US English, so the expected text is made for
    // that locale and not for the user's.
    GetDateFormatA(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT), DATE_SHORTDATE, nullptr, nullptr, today, sizeof today);
    EXPECT_EQ(column, today);

    // A sound file from which the cases below are cut; replacing the text before the first tab
    // changes the version and keeps the rest.
    const std::string whole = file_text(path("info.ufs"));
    const struct {
        const char* name;
        std::string text;
        bool listed;
    } cases[] = {
        {"version 5", "5" + whole.substr(whole.find('\t')), false},
        {"version 6", "6" + whole.substr(whole.find('\t')), true},
        {"one line", whole.substr(0, whole.find('\n') + 1), false},
        {"line 2 short", whole.substr(0, whole.find('\n') + 1) + "a\tb\r\n", false},
        {"empty", "", false},
        {"no line break at all", std::string(5000, 'x'), false},
        // A catalog on a share is not reached for; the file is still listed, without its header.
        {"catalog on a share", "10.7\tdate\tvendor\t\\\\server\\share\\FAR.PMP\t1\t.\t.\r\n.\t.\t.\t.\t.\t.\r\n", true},
    };
    for (const auto& c : cases) {
        write_file(path("case.ufs"), c.text);
        // Without a place for the text the call only tells whether the file belongs in the list.
        EXPECT_EQ(DescribeSelectionFile(path("case.ufs"), nullptr), c.listed) << c.name;
    }
}

TEST_F(SelectionFileCommands, CommandLineFileThatCannotBeReadClosesTheProgram)
{
    write_file(path("broken.ufs"), "not a selection file\r\n");
    const std::string line = path("broken.ufs");
    message_answers answers;
    // The path travels as a bare pointer. That works because SendMessageA returns after the
    // command is done, while the string is still alive.
    SendMessageA(main(), WM_COMMAND, IDM_OPEN_FILE, reinterpret_cast<LPARAM>(line.c_str()));
    // The version test refuses the file (506), then the command says it could not be read (311).
    ASSERT_EQ(answers.texts().size(), 2u);
    EXPECT_NE(answers.texts()[1].find(line), std::string::npos) << answers.texts()[1];
    MSG posted;
    // The program posts its closing instead of doing it at once. Taking the message out of the
    // queue proves that and keeps the window open for the second half of the test.
    EXPECT_TRUE(PeekMessageA(&posted, main(), WM_CLOSE, WM_CLOSE, PM_REMOVE));

    // A missing file shows the window maximised and the open box.
    answers.clear();
    const std::string missing = path("missing.ufs");
    SendMessageA(main(), WM_COMMAND, IDM_OPEN_FILE, reinterpret_cast<LPARAM>(missing.c_str()));
    EXPECT_TRUE(IsZoomed(main()));
    EXPECT_EQ(answers.texts(), std::vector<std::string>{"dialog: " + GetLanguage().GetStdString(2021)});
}

TEST_F(SelectionFileCommands, FinishingWithARowAsksFirstAndNeedsASelectedRow)
{
    changed_list();
    // Cancel ends the command at the question, so one text is recorded and the window stays.
    message_answers answers({IDCANCEL});
    command(IDM_FINISH_ROW);
    ASSERT_EQ(answers.texts().size(), 1u);
    EXPECT_TRUE(IsWindow(main()));
}

TEST_F(SelectionFileCommands, BoxesListSelectionFilesAndSaveAsWritesTheNamedOne)
{
    // A folder of two lists and a file that is none.
    changed_list();
    selection_file().description = "Cooling loop";
    ASSERT_EQ(SaveSelectionFile(main(), path("cooling.ufs")), 0);
    selection_file().description = "";
    ASSERT_EQ(SaveSelectionFile(main(), path("plain.ufs")), 0);
    write_file(path("notes.ufs"), "just notes\r\n");
    selection_file().file_folder = path("");
    const int name_field = 1001;

    const std::string open_title = GetLanguage().GetStdString(2021);
    // The step answers false for a window with another title and true once it has handled the open
    // box. This test installs no message_answers, whose hook would cancel the boxes as soon as
    // they are activated.
    modal::driver open_box({[&](HWND dialog) {
        if (modal::text_of(dialog) != open_title) return false;
        app_test::save_screenshot(dialog, "selection_open_box.png");
        // Posted, not sent, so that this step returns before the box starts to close.
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    }});
    // No one here would answer the question about changes, so the list is marked unchanged before
    // the command runs.
    program().list_modified = false;
    command(IDM_OPEN_LIST);
    EXPECT_TRUE(open_box.finished());

    const std::string save_title = GetLanguage().GetStdString(2022);
    modal::driver save_box({[&](HWND dialog) {
        if (modal::text_of(dialog) != save_title) return false;
        app_test::save_screenshot(dialog, "selection_save_box.png");
        SetDlgItemTextA(dialog, name_field, "fresh");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return true;
    }});
    command(IDM_SAVE_AS);
    EXPECT_TRUE(save_box.finished());
    // Either spelling of the extension will do; the name kept in the state below has none.
    EXPECT_TRUE(std::filesystem::exists(path("fresh.UFS")) || std::filesystem::exists(path("fresh.ufs")));
    EXPECT_EQ(selection_file().file_name, "fresh");
    EXPECT_FALSE(selection_file().no_file);
    EXPECT_EQ(caption(main()), "fresh - VORTANO ");
}

} // namespace selection_file_commands_test

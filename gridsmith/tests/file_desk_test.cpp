/*
 * Drives the running program through its windows to test how table files are listed, copied,
 * renamed and deleted. The fixture fills a table folder and points the program's ini at it; each
 * test then passes a script to the program run, which opens the table file window, works its
 * buttons and closes it again. Results are checked on both sides, in the list on screen and in the
 * files on disk. Since the window reacts in its own time, scripts wait for a box or a list change
 * before they check.
 */
#include <gridsmith/ids.h>
#include <gridsmith/program.h>

#include "gui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace file_desk_test {

using namespace gridsmith_test;
namespace ids = gridsmith::ids;

namespace {

using lines = std::vector<std::string>;

// The names of the files in a folder, as stored.
lines files_in(const std::string& folder)
{
    lines names;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &entry);
    // A folder that cannot be searched gives the same empty list as one without files, and there
    // is no handle to close.
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        // Folders are left out, so the "Lead.ptbl" folder of the failure test does not appear in
        // its expected list.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(entry.cFileName);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    // The search order depends on the file system. Sorting by character code makes it fixed, with
    // ".ptbl" ahead of the capital letters.
    std::sort(names.begin(), names.end());
    return names;
}

// Opens the table file window from the start window.
HWND open_desk(driver& d)
{
    HWND start = d.window("Grid Smith");
    d.click(start, ids::Desk);
    return d.window("Table File Management");
}

void end_program(driver& d, HWND desk)
{
    d.click(desk, ids::close_button);
    // The start window is asked to exit only after the desk has gone.
    d.wait_closed(desk);
    d.click(d.window("Grid Smith"), ids::ExitOut);
}

// Selects a listed table and types a new name into the box a button asks with.
void name_table(driver& d, HWND desk, const std::string& table, int button, const std::string& box_title,
                const std::string& new_name)
{
    // The row is looked up by name on each call because copies and renames shift the rows.
    d.select(desk, ids::table_list, d.find_line(desk, ids::table_list, table));
    d.click(desk, button);
    HWND box = d.window(box_title);
    d.type(box, ids::input_text, new_name);
    d.click(box, IDOK);
    // The copy question has the same title as this input box, so the box must be gone before a
    // caller looks for the question. The file operation may still be running when this returns;
    // callers wait for its result themselves.
    d.wait_closed(box);
}

class TableFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mixed letter case of the extensions checks that the listing ignores it. Each file
        // has its own content, so a later read shows which table a file came from.
        p_.write_ini("[ID]\r\nTables=" + p_.path("tables") + "\r\n");
        write_file(tables("Steel.PTBL"), "steel table\r\n");
        write_file(tables("Copper.ptbl"), "copper table\r\n");
        write_file(tables(".ptbl"), "no name\r\n");
        write_file(tables("Gate.vtbl"), "valves\r\n");
        write_file(tables("Water.FTBL"), "water\r\n");
    }
    // Without a name this is the folder itself, with no backslash at the end.
    std::string tables(const std::string& name = "") const { return p_.path("tables") + (name.empty() ? "" : "\\" + name); }

    profile p_;
    program_run run_;
};

}  // namespace

TEST_F(TableFiles, ListsCopiesRenamesAndDeletesTables)
{
    run_.run(p_.environment(), [&](driver& d) {
        HWND desk = open_desk(d);
        EXPECT_TRUE(d.checked(desk, ids::show_pipe_tables));
        // The list shows names without their extension, so ".ptbl" becomes the empty first row.
        EXPECT_EQ(d.list(desk, ids::table_list), (lines{"", "Copper", "Steel"}));
        EXPECT_EQ(d.text(desk, ids::table_directory), tables() + "\\");
        d.screenshot(desk, "table_file_management");

        // Nothing selected, or the nameless ".ptbl": the buttons do nothing.
        d.click(desk, ids::copy_table_button);
        d.select(desk, ids::table_list, 0);
        d.click(desk, ids::rename_table_button);
        d.click(desk, ids::delete_table_button);
        // A box that must not appear gives nothing to wait for, so the script allows it a fixed
        // time.
        Sleep(400);
        EXPECT_FALSE(d.box_showing("Delete Table"));

        name_table(d, desk, "Steel", ids::copy_table_button, "Copy Table File", "Iron");
        // Three rows plus the copy make four; the exact order is compared only once the new row is
        // there.
        d.wait_until([&] { return d.list(desk, ids::table_list).size() == 4; }, "Iron listed");
        EXPECT_EQ(d.list(desk, ids::table_list), (lines{"", "Copper", "Iron", "Steel"}));
        EXPECT_EQ(read_file(tables("Iron.ptbl")), "steel table\r\n");
        // Windows opens a file under any letter case, so only the folder listing proves that the
        // copy got a lower-case extension while "Steel.PTBL" kept its own.
        EXPECT_EQ(files_in(tables()),
                  (lines{".ptbl", "Copper.ptbl", "Gate.vtbl", "Iron.ptbl", "Steel.PTBL", "Water.FTBL"}));

        // An existing name in another letter case: the question defaults to No.
        name_table(d, desk, "Steel", ids::copy_table_button, "Copy Table File", "copper");
        auto box = d.answer("Copy Table File", IDNO);
        EXPECT_EQ(box.text, "Table already exists.  Continue?");
        EXPECT_EQ(box.default_button, IDNO);
        EXPECT_EQ(read_file(tables("Copper.ptbl")), "copper table\r\n");

        // Rename onto an existing table replaces it and the old name goes.
        name_table(d, desk, "Copper", ids::rename_table_button, "Rename Table File", "Iron");
        box = d.answer("Rename Table", IDYES);
        EXPECT_EQ(box.text, "Table already exists.  Continue?");
        d.wait_until([&] { return d.list(desk, ids::table_list).size() == 3; }, "Copper gone");
        EXPECT_EQ(d.list(desk, ids::table_list), (lines{"", "Iron", "Steel"}));
        // Iron held the steel text from the copy above, so the copper text proves that the rename
        // replaced it.
        EXPECT_EQ(read_file(tables("Iron.ptbl")), "copper table\r\n");
        EXPECT_FALSE(file_exists(tables("Copper.ptbl")));

        // A rename that only changes letter case keeps the table.
        name_table(d, desk, "Steel", ids::rename_table_button, "Rename Table File", "steel");
        d.answer("Rename Table", IDYES);
        // The row count stays at three here, so the wait compares the names themselves.
        d.wait_until([&] { return d.list(desk, ids::table_list) == lines{"", "Iron", "steel"}; }, "steel listed");
        // Old and new name mean the same file on Windows; deleting the target before the rename
        // would lose the table.
        EXPECT_EQ(read_file(tables("steel.ptbl")), "steel table\r\n");

        // Delete asks, No by default.
        d.select(desk, ids::table_list, d.find_line(desk, ids::table_list, "Iron"));
        d.click(desk, ids::delete_table_button);
        box = d.answer("Delete Table", IDNO);
        EXPECT_EQ(box.text, "Delete Iron?");
        EXPECT_EQ(box.default_button, IDNO);
        EXPECT_TRUE(file_exists(tables("Iron.ptbl")));
        // Answering No leaves Iron selected, so the second try needs no new selection.
        d.click(desk, ids::delete_table_button);
        d.answer("Delete Table", IDYES);
        d.wait_until([&] { return d.list(desk, ids::table_list).size() == 2; }, "Iron gone");
        EXPECT_FALSE(file_exists(tables("Iron.ptbl")));

        // The other kinds.
        d.click(desk, ids::show_valve_tables);
        d.wait_until([&] { return d.list(desk, ids::table_list) == lines{"Gate"}; }, "the valve tables");
        d.click(desk, ids::show_fluid_tables);
        d.wait_until([&] { return d.list(desk, ids::table_list) == lines{"Water"}; }, "the fluid tables");

        d.click(desk, ids::help_button);
        // The first entry may be read only after the call has been recorded.
        d.wait_until([&] { return !run_.help_calls().empty(); }, "the help call");
        EXPECT_EQ(run_.help_calls()[0].context, 8);
        EXPECT_EQ(run_.help_calls()[0].owner, desk);
        end_program(d, desk);
    });
}

TEST_F(TableFiles, RefusesNamesThatAreNotPlainFileNames)
{
    // With this folder in place "sub\\x" has a real target, so its refusal cannot come from a
    // missing path.
    CreateDirectoryA(p_.path("tables\\sub").c_str(), nullptr);
    run_.run(p_.environment(), [&](driver& d) {
        HWND desk = open_desk(d);
        // Besides paths and wildcards these are names Windows treats specially: CON, LPT1 and
        // nul.txt mean devices, and a dot or blank at the end is dropped, so "x." would become
        // "x".
        for (const std::string name : {"..\\x", "C:\\x", "a/b", "sub\\x", "CON", "nul.txt", "LPT1", "a*b", ".", "x.", "x "}) {
            name_table(d, desk, "Steel", ids::copy_table_button, "Copy Table File", name);
            const auto box = d.answer("Copy Table File", IDOK);
            EXPECT_NE(box.text.find("cannot be a table name"), std::string::npos) << name;
        }
        name_table(d, desk, "Steel", ids::rename_table_button, "Rename Table File", "..\\Steel");
        EXPECT_NE(d.answer("Rename Table File", IDOK).text.find("cannot be a table name"), std::string::npos);
        // A path let through could have written outside the table folder, so the root and the
        // subfolder are checked as well.
        EXPECT_EQ(files_in(tables()), (lines{".ptbl", "Copper.ptbl", "Gate.vtbl", "Steel.PTBL", "Water.FTBL"}));
        EXPECT_TRUE(files_in(p_.root()).empty());
        EXPECT_TRUE(files_in(tables("sub")).empty());
        end_program(d, desk);
    });
}

TEST_F(TableFiles, AFailedOperationIsReportedAndTheListStays)
{
    // A copy whose target cannot be replaced: a folder stands under the target's name.
    CreateDirectoryA(tables("Lead.ptbl").c_str(), nullptr);
    run_.run(p_.environment(), [&](driver& d) {
        HWND desk = open_desk(d);
        name_table(d, desk, "Steel", ids::copy_table_button, "Copy Table File", "Lead");
        const auto box = d.answer("Copy Table File", IDOK);
        EXPECT_NE(box.text.find(tables("Lead.ptbl")), std::string::npos) << box.text;
        EXPECT_EQ(d.list(desk, ids::table_list), (lines{"", "Copper", "Steel"}));
        // The failed copy must not leave a partial or temporary file behind either.
        EXPECT_EQ(files_in(tables()), (lines{".ptbl", "Copper.ptbl", "Gate.vtbl", "Steel.PTBL", "Water.FTBL"}));

        // A table deleted behind the window's back cannot be renamed.
        DeleteFileA(tables("Copper.ptbl").c_str());
        // The list has not been read again since the deletion, so Copper can still be selected.
        name_table(d, desk, "Copper", ids::rename_table_button, "Rename Table File", "Brass");
        const auto rename = d.answer("Rename Table", IDOK);
        EXPECT_NE(rename.text.find("Copper.ptbl"), std::string::npos) << rename.text;
        // Copper stays listed although its file is gone: a failed rename does not refresh the
        // list.
        EXPECT_EQ(d.list(desk, ids::table_list), (lines{"", "Copper", "Steel"}));
        end_program(d, desk);
    });
}

} // namespace file_desk_test

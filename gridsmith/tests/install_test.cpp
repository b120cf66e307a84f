/*
 * Drives the install dialog and the table file dialog through their windows and checks what they
 * leave on the screen and on the disk. The first test builds a scratch profile with a tables
 * folder and a source folder named disk, clicks through the running program, and reads the copied
 * files back. The second calls ChooseTableFile directly and watches the CurrentTablesFolder of the
 * shared program object and the current directory of the process. In both, each step starts from
 * the folder, selection or window that the step before left behind, so the order of the steps
 * counts.
 */
#include <gridsmith/ids.h>
#include <gridsmith/program.h>
#include <gridsmith/table_dialog.h>

#include "gui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace install_test {

using namespace gridsmith_test;
namespace ids = gridsmith::ids;

namespace {

using lines = std::vector<std::string>;

std::string upper(std::string s)
{
    // The parameter is an unsigned char because toupper is undefined for negative values, which a
    // plain char above 0x7F can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

// Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string comes
// back.
std::string last_part(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

}  // namespace

TEST(Install, CopiesSelectedTablesIntoTheTablesFolder)
{
    profile p;
    // The ini names the tables folder in another letter case: it is still the same folder.
    p.write_ini("[ID]\r\nTables=" + upper(p.path("tables")) + "\r\n");
    // The one table here at the start, so a list of just Steel.PTBL tells that the dialog shows
    // the tables folder.
    write_file(p.path("tables\\Steel.PTBL"), "steel\r\n");
    CreateDirectoryA(p.path("disk").c_str(), nullptr);
    write_file(p.path("disk\\A.ptbl"), "a pipe table\r\n");
    write_file(p.path("disk\\B.PTBL"), "b pipe table\r\n");
    write_file(p.path("disk\\C.vtbl"), "c valve table\r\n");
    // These two must stay out of the list. "ptbl2" begins with a real table extension, so a
    // comparison of only the first letters would let it in.
    write_file(p.path("disk\\notes.txt"), "not a table\r\n");
    write_file(p.path("disk\\D.ptbl2"), "not a table either\r\n");

    // A drive that cannot be read, as a drive without its disk.
    ASSERT_TRUE(DefineDosDeviceA(0, "Q:", p.path("no disk").c_str()));
    program_run run;
    run.run(p.environment(), [&](driver& d) {
        HWND start = d.window("Grid Smith");
        d.click(start, ids::Desk);
        HWND desk = d.window("Table File Management");
        d.click(desk, ids::install_button);
        HWND install = d.window("Install Tables");
        EXPECT_EQ(d.list(install, ids::available_tables), lines{"Steel.PTBL"});

        d.click(install, ids::copy_button);
        EXPECT_EQ(d.answer("Grid Smith", IDOK).text, "No selections have been made");

        // OK goes back to the drive shown before, Cancel to drive c; the folder stays.
        EXPECT_EQ(d.combo_choice(install, ids::Drives), "c:");
        d.choose(install, ids::Drives, "q:");
        EXPECT_EQ(d.answer("Insert Disk", IDOK).text, "Please insert a disk into drive q:");
        d.wait_until([&] { return d.combo_choice(install, ids::Drives) == "c:"; }, "drive c again");
        d.choose(install, ids::Drives, "q:");
        EXPECT_EQ(d.answer("Insert Disk", IDCANCEL).text, "Please insert a disk into drive q:");
        d.wait_until([&] { return d.combo_choice(install, ids::Drives) == "c:"; }, "drive c again");
        // The checks that follow expect no change, which cannot be waited for; the pause gives a
        // late refill of the list time to show.
        Sleep(200);
        EXPECT_EQ(d.list(install, ids::available_tables), lines{"Steel.PTBL"});
        // The source is now the tables folder itself, while the ini spells it in capitals, so only
        // a comparison without letter case can refuse this copy.
        d.click(install, ids::select_all_button);
        d.click(install, ids::copy_button);
        EXPECT_EQ(d.answer("Grid Smith", IDOK).text, "Trying to copy a file to itself.");

        // Up to the profile's folder and back into "tables", now spelt as the disk spells it.
        d.double_click(install, ids::Folders, d.find_line(install, ids::Folders, last_part(p.root())));
        // "disk" lies beside "tables", so its line shows that the list has moved up to the parent
        // folder.
        d.wait_until([&] { return d.find_line(install, ids::Folders, "disk") > 0; }, "the profile's folders");
        d.double_click(install, ids::Folders, d.find_line(install, ids::Folders, "tables"));
        d.wait_until([&] { return d.list(install, ids::available_tables) == lines{"Steel.PTBL"}; }, "tables again");
        d.click(install, ids::select_all_button);
        d.click(install, ids::copy_button);
        EXPECT_EQ(d.answer("Grid Smith", IDOK).text, "Trying to copy a file to itself.");

        d.double_click(install, ids::Folders, d.find_line(install, ids::Folders, last_part(p.root())));
        d.wait_until([&] { return d.find_line(install, ids::Folders, "disk") > 0; }, "the profile's folders");
        d.double_click(install, ids::Folders, d.find_line(install, ids::Folders, "disk"));
        // Waiting for the count alone leaves the names to the next check, which prints them when
        // they differ.
        d.wait_until([&] { return d.list(install, ids::available_tables).size() == 3; }, "the disk's tables");
        EXPECT_EQ(d.list(install, ids::available_tables), (lines{"A.ptbl", "B.PTBL", "C.vtbl"}));
        d.click(install, ids::select_all_button);
        d.screenshot(install, "install_tables");
        d.click(install, ids::copy_button);
        EXPECT_EQ(d.answer("Grid Smith", IDOK).text, "File(s) copied");
        // Three files give one message, not one each; the pause lets a second box appear if there
        // is one.
        Sleep(300);
        EXPECT_FALSE(d.box_showing("Grid Smith"));
        EXPECT_EQ(read_file(p.path("tables\\A.ptbl")), "a pipe table\r\n");
        EXPECT_EQ(read_file(p.path("tables\\B.PTBL")), "b pipe table\r\n");
        EXPECT_EQ(read_file(p.path("tables\\C.vtbl")), "c valve table\r\n");
        EXPECT_FALSE(file_exists(p.path("tables\\notes.txt")));
        // The window behind has taken up the new files while the install window is still open. It
        // lists pipe tables without their extension, so C, a valve table, is missing until the
        // valve tables are chosen below.
        EXPECT_EQ(d.list(desk, ids::table_list), (lines{"A", "B", "Steel"}));

        d.click(install, ids::install_help_button);
        d.wait_until([&] { return !run.help_calls().empty(); }, "the help call");
        EXPECT_EQ(run.help_calls()[0].context, 9);
        EXPECT_EQ(run.help_calls()[0].owner, nullptr);

        d.click(install, ids::cancel_button);
        d.wait_closed(install);
        d.click(desk, ids::show_valve_tables);
        d.wait_until([&] { return d.list(desk, ids::table_list) == lines{"C"}; }, "the new valve table");
        d.click(desk, ids::close_button);
        d.wait_closed(desk);
        d.click(start, ids::ExitOut);
    });
    // A drive definition is not tied to this test and would stay for later ones, so it is taken
    // away again.
    DefineDosDeviceA(DDD_REMOVE_DEFINITION, "Q:", nullptr);
}

TEST(TableDialog, ChoosingAFileMovesTheTablesFolderOfTheEditors)
{
    profile p;
    CreateDirectoryA(p.path("tables\\sub").c_str(), nullptr);
    auto& program = gridsmith::program();
    // The folder is kept with a backslash at its end, and the checks below expect that form after
    // a choice too.
    program.CurrentTablesFolder = p.path("tables") + "\\";
    // All three calls share this request, so a change of folder between them comes from the
    // program object.
    const gridsmith::table_dialog_request request{"Save Pipe Table", "Pipe Data Tables (*.ptbl)|*.ptbl|All Files (*.*)|*.*",
                                                  1, true};

    // A start value that is not empty shows that Cancel really returns an empty string.
    std::string chosen = "unchanged";
    with_driver([&] { chosen = gridsmith::ChooseTableFile(nullptr, request); },
                [&](driver& d) { d.click(d.window("Save Pipe Table"), IDCANCEL); });
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(program.CurrentTablesFolder, p.path("tables") + "\\");

    with_driver([&] { chosen = gridsmith::ChooseTableFile(nullptr, request); },
                [&](driver& d) { d.file_dialog("Save Pipe Table", "sub\\steel.ptbl"); });
    EXPECT_EQ(chosen, p.path("tables\\sub\\steel.ptbl"));
    EXPECT_EQ(program.CurrentTablesFolder, p.path("tables\\sub") + "\\");
    // The buffer is zeroed and one longer than the size passed, so it ends in a null whatever the
    // call does. The comparison ignores letter case, as Windows paths do.
    char current[MAX_PATH + 1] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    EXPECT_EQ(lstrcmpiA(current, p.path("tables\\sub").c_str()), 0) << current;

    // The next use opens in the new folder: a bare name lands there.
    with_driver([&] { chosen = gridsmith::ChooseTableFile(nullptr, request); },
                [&](driver& d) { d.file_dialog("Save Pipe Table", "iron.ptbl"); });
    EXPECT_EQ(chosen, p.path("tables\\sub\\iron.ptbl"));
}

} // namespace install_test

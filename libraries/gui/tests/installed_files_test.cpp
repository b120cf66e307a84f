// The troubleshooting dialog on an ini file of a scratch folder.
#include <tdr/gui/installed_files.h>

#include <tdr/utility/folders.h>
#include <tdr/utility/ini_file.h>
#include <tdr/utility/testing/held_file.h>
#include <tdr/utility/testing/recorded_notices.h>
#include <tdr/utility/testing/scratch_folder.h>

#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace installed_files_test {

using namespace toolkit_test;

namespace {

// Gives a test its own scratch folder and points the ini path at ORVA.INI inside it. A test lists
// steps, and run opens the dialog while ui_steps works through them. A step returns false while
// its window is not up yet and true once it has acted.
class TroubleshootingDialog : public ::testing::Test {
protected:
    TroubleshootingDialog()
    {
        // This only forms the path. The file does not exist until write_ini creates it, so a test
        // can also start without one.
        ini = folder.file("ORVA.INI");
        OverrideIniFilePath(ini.c_str());
        std::filesystem::create_directories(folder.path() / "Projects");
    }
    // Null drops the override. The destructor body runs before the members are destroyed, so the
    // override is gone before folder and ini are.
    ~TroubleshootingDialog() override { OverrideIniFilePath(nullptr); }

    void write_ini(const std::string& text) { folder.write("ORVA.INI", text); }

    // Runs the dialog; the steps act on it, found by its title, then it is left with `end`.
    int run(std::deque<ui_steps::step> steps, int end)
    {
        // The closing click goes last, because ShowInstalledFilesDialog returns only after the
        // dialog has been left.
        steps.push_back(press(end));
        // The driver has to exist before the dialog opens: the call below blocks, and the steps
        // run while it does.
        ui_steps driver(std::move(steps));
        const int result = ShowInstalledFilesDialog("TDR", "ORVA.INI");
        EXPECT_FALSE(driver.timed_out());
        return result;
    }

    ui_steps::step press(int id)
    {
        // The click is posted, not sent. A button's handler may open a message box, and a sent
        // message would not return until that box closed, so the step meant to answer it could
        // never run.
        return [id] {
            const HWND dialog = find_dialog("Troubleshooting");
            if (dialog == nullptr) return false;
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
            return true;
        };
    }

    ui_steps::step look(std::string& state)
    {
        // Writes one digit per button in the order of the loop, 1 for enabled: "0111" means Reset
        // Packages is greyed and the other three can be used. The string is held by reference and
        // filled during run, so it must outlive that call.
        return [&state] {
            const HWND dialog = find_dialog("Troubleshooting");
            if (dialog == nullptr) return false;
            state.clear();
            for (int id : {IDC_RESET_PACKAGES, IDC_CLEAR_SETTINGS, IDC_EDIT_INI, IDC_RECOVERY_FILES})
                state += IsWindowEnabled(GetDlgItem(dialog, id)) ? '1' : '0';
            return true;
        };
    }

    tdr::testing::scratch_folder folder;
    std::string ini;
};

} // namespace

TEST_F(TroubleshootingDialog, ButtonsFollowTheIniFileAndContinueOrExitAnswer)
{
    struct Case {
        const char* ini;  // null: no ini file
        const char* state;  // Reset Packages, Clear Settings, Edit, Recovery
    };
    // Recovery Files is offered even without an ini file. An existing file adds Clear Settings and
    // Edit, and an entry under [PACKAGES] adds Reset Packages.
    const Case cases[] = {
        {nullptr, "0001"},
        {"[ID]\r\nCompany=Kestrel\r\n", "0111"},
        {"[PACKAGES]\r\nCATALOGS.PKG=EXECUTED\r\n", "1111"},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        // Takes away the file of the case before. On the first pass there is none, and remove just
        // returns false.
        std::filesystem::remove(ini, ec);
        if (c.ini != nullptr) write_ini(c.ini);
        std::string state;
        EXPECT_EQ(run({look(state)}, IDOK), 1);
        EXPECT_EQ(state, c.state) << (c.ini ? c.ini : "no ini");
    }
    std::string state;
    // Leaving with IDCANCEL gives 2, where IDOK gave 1 above.
    EXPECT_EQ(run({look(state)}, IDCANCEL), 2);
}

TEST_F(TroubleshootingDialog, ResetPackagesAndClearSettingsAfterAsking)
{
    // The [ID] section keeps the file from becoming empty of settings once the packages are reset.
    write_ini("[PACKAGES]\r\nA.PKG=EXECUTED\r\nB.PKG=EXECUTED\r\n[ID]\r\nCompany=Kestrel\r\n");
    std::string after_reset;
    std::vector<std::string> questions;
    // No box is answered between Reset Packages and the look, so the reset acts at once. Clear
    // Settings is pressed twice: No must leave the file and the button in place, or the second
    // press would have nothing to ask about.
    run({press(IDC_RESET_PACKAGES), look(after_reset), press(IDC_CLEAR_SETTINGS), answer_box("Clear All User Settings", IDNO, questions),
         press(IDC_CLEAR_SETTINGS), answer_box("Clear All User Settings", IDYES, questions)},
        IDOK);
    // The package entries are gone, which greys the first button, while the file itself remains
    // for the other three.
    EXPECT_EQ(after_reset, "0111");
    ASSERT_EQ(questions.size(), 2u);
    // The question names the full path of the file that would be deleted.
    EXPECT_NE(questions[0].find(ini), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(ini));  // deleted after the second, confirmed question
}

TEST_F(TroubleshootingDialog, AnIniFileTheShellCannotOpenIsTold)
{
    // A folder stands where the ini file should be: the button is offered, the open fails.
    std::filesystem::create_directories(ini);
    std::string state;
    std::vector<std::string> told;
    run({look(state), press(IDC_EDIT_INI), answer_box("Edit INI File", IDOK, told)}, IDOK);
    // The third digit belongs to IDC_EDIT_INI, the third id in the loop of look.
    EXPECT_EQ(state.substr(2, 1), "1") << "Edit INI File offered";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(ini), std::string::npos) << told[0];
}

TEST_F(TroubleshootingDialog, RecoveryFilesAreOfferedOneByOne)
{
    const global_language texts;
    const std::string projects = folder.file("Projects");
    // Two backups lie in the folder that the ini file names as Projects and one lies outside it,
    // so both outcomes of a Yes can be seen.
    folder.write("Projects\\list.UFS.BAK", "backup");
    folder.write("Projects\\other.bak", "backup");
    folder.write("outside.bak", "not ours");
    // Three of these values end in .bak, in either case, and are offered. Plain ends in "listbak"
    // without the point and must be passed over.
    write_ini("[ID]\r\nProjects=" + projects + "\r\n[VORTANO]\r\nLastFile=" + projects + "\\list.UFS.BAK\r\n" +
              "Plain=" + projects + "\\listbak\r\nOutside=" + folder.file("outside.bak") + "\r\n[Other]\r\nKeep=" + projects +
              "\\other.bak\r\n");
    std::vector<std::string> questions;
    // Three entries give four boxes: Yes for LastFile, Yes for Outside, OK on the message that its
    // file was kept, then No for Keep. The boxes share one title, so the order of the answers
    // decides which entry gets which.
    run({press(IDC_RECOVERY_FILES), answer_box("Recovery Files", IDYES, questions), answer_box("Recovery Files", IDYES, questions),
         answer_box("Recovery Files", IDOK, questions), answer_box("Recovery Files", IDNO, questions)},
        IDOK);
    ASSERT_EQ(questions.size(), 4u);
    EXPECT_EQ(questions[0], "The following may be a recovery file:\r\n\r\n[VORTANO]\r\nLastFile=" + projects +
                                "\\list.UFS.BAK\r\n\r\nWould you like to clear this entry and delete the associated file?");
    EXPECT_NE(questions[1].find("Outside="), std::string::npos);
    // Yes cleared the entry of the file outside the data folders: the user is told it was kept, and where.
    EXPECT_EQ(questions[2], "Kept: " + folder.file("outside.bak"));
    EXPECT_NE(questions[3].find("[Other]"), std::string::npos);
    // Cleared and deleted; cleared but, outside the data folders, kept; refused: both kept.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Projects" / "list.UFS.BAK"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "outside.bak"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Projects" / "other.bak"));
    char value[MAX_PATH] = {};
    // The default "?" tells a missing key from an empty one. Reading "" shows that the key is
    // still there with nothing after the equals sign.
    GetPrivateProfileStringA("VORTANO", "LastFile", "?", value, MAX_PATH, ini.c_str());
    EXPECT_STREQ(value, "");
    GetPrivateProfileStringA("VORTANO", "Outside", "?", value, MAX_PATH, ini.c_str());
    EXPECT_STREQ(value, "");
    GetPrivateProfileStringA("Other", "Keep", "?", value, MAX_PATH, ini.c_str());
    EXPECT_EQ(std::string(value), projects + "\\other.bak");

    // Nothing left to offer: one message.
    questions.clear();
    // Only the value without a point before "bak" is left, so no entry qualifies.
    write_ini("[VORTANO]\r\nPlain=" + projects + "\\listbak\r\n");
    run({press(IDC_RECOVERY_FILES), answer_box("Recovery Files", IDOK, questions)}, IDOK);
    EXPECT_EQ(questions, std::vector<std::string>{"There were no recoverable files listed."});
}

// Files another program holds open cannot be deleted: Clear All User Settings and the recovery
// clean-up say so, each naming its file, owned by the dialog, and the files stay.
TEST_F(TroubleshootingDialog, DeletesThatFailAreTold)
{
    const std::string projects = folder.file("Projects");
    folder.write("Projects\\list.UFS.BAK", "backup");
    write_ini("[ID]\r\nProjects=" + projects + "\r\n[VORTANO]\r\nLastFile=" + projects + "\\list.UFS.BAK\r\n");
    // Collects the failure notices as pairs of owner window and file. They need no answer_box step
    // below.
    tdr::testing::recorded_notices notices;
    std::vector<std::string> questions;
    HWND dialog = nullptr;
    {
        // Both files are held while the dialog runs and let go at the closing brace, before the
        // checks.
        const tdr::testing::held_file held_ini(ini), held_backup(projects + "\\list.UFS.BAK");
        // The first step keeps the dialog's handle, so that the owner of a notice can be compared
        // after the dialog has closed.
        run({[&] { return (dialog = find_dialog("Troubleshooting")) != nullptr; }, press(IDC_CLEAR_SETTINGS),
             answer_box("Clear All User Settings", IDYES, questions), press(IDC_RECOVERY_FILES),
             answer_box("Recovery Files", IDYES, questions)},
            IDOK);
    }
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(ini));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Projects" / "list.UFS.BAK"));
    // The held ini file cannot take the cleared entry either: the clean-up names both files.
    const auto& told = notices.told;
    ASSERT_EQ(told.size(), 3u);
    // The first notice comes from Clear All User Settings. The other two come from the recovery
    // clean-up, which fails first on the ini entry and then on the backup.
    EXPECT_EQ(told[0], std::make_pair(dialog, ini));
    EXPECT_EQ(told[1].second, ini);
    EXPECT_EQ(told[2].second, projects + "\\list.UFS.BAK");
}

TEST_F(TroubleshootingDialog, LongRecoveryValuesAreReadWhole)
{
    // Cut at 259 characters, the first value would end in ".bak" and name a file the ini does
    // not; the second would lose its ".bak" and not be offered.
    const std::string projects = folder.file("Projects");
    // Sized so that the full path has exactly 259 characters, one less than MAX_PATH. With a
    // projects path of 40, the name gets 259 - 40 - 1 - 4 = 214 letters, and 40 + 1 + 214 + 4 is
    // 259 again.
    const std::string backup = "Projects\\" + std::string(259 - projects.size() - 1 - 4, 'a') + ".bak";
    folder.write(backup, "someone else's backup");
    ASSERT_EQ(folder.file(backup).size(), 259u);
    // The 300 letters alone pass the limit, so the ending is reached only when the whole value is
    // read.
    const std::string long_backup = projects + "\\" + std::string(300, 'b') + ".bak";
    // Notes is the path of the existing backup plus ".txt". Read whole it is no recovery file; cut
    // at 259 it would be that very backup.
    write_ini("[ID]\r\nProjects=" + projects + "\r\n[VORTANO]\r\nNotes=" + folder.file(backup) + ".txt\r\nLong=" +
              long_backup + "\r\n");
    std::vector<std::string> questions;
    run({press(IDC_RECOVERY_FILES), answer_box("Recovery Files", IDYES, questions)}, IDOK);
    // One question means that Long was offered and Notes was not.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("\r\nLong=" + long_backup + "\r\n"), std::string::npos) << questions[0];
    // The file that a cut Notes would have named must survive the Yes.
    EXPECT_TRUE(std::filesystem::exists(folder.file(backup)));
    EXPECT_EQ(tdr::utility::ini::read("VORTANO", "Notes", ini.c_str()), folder.file(backup) + ".txt");
    EXPECT_EQ(tdr::utility::ini::read("VORTANO", "Long", ini.c_str(), "?"), "");
}

TEST_F(TroubleshootingDialog, ApplicationFilesListsTheProgramsBesideTheProgram)
{
    std::string ok_text, folder_caption;
    bool lists_this_program = false;
    // This step does everything in one go while the Application Files box is open: it reads the
    // texts and the list, then closes the box so that the final press can reach the dialog behind
    // it.
    run({press(IDC_APPLICATION_FILES), [&] {
             const HWND box = find_dialog("Application Files");
             if (box == nullptr) return false;
             ok_text = item_text(box, IDOK);
             folder_caption = item_text(box, 1000);
             const HWND list = GetDlgItem(box, 1128);
             const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
             for (int i = 0; i < count; ++i) {
                 // The item data is read as a pointer to a std::string, which works because the
                 // list box belongs to this same process.
                 const auto* name = reinterpret_cast<const std::string*>(SendMessageA(list, LB_GETITEMDATA, i, 0));
                 // Compared without regard to case, as Windows treats file names. The name of the
                 // test program is fixed here and has to change along with it.
                 if (name != nullptr && lstrcmpiA(name->c_str(), "gui_tests.exe") == 0) lists_this_program = true;
             }
             PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
             return true;
         }},
        IDOK);
    EXPECT_EQ(ok_text, "Finished");
    EXPECT_EQ(folder_caption, "Installed Directory");
    EXPECT_TRUE(lists_this_program);
}

TEST_F(TroubleshootingDialog, Screenshot)
{
    write_ini("[PACKAGES]\r\nA.PKG=EXECUTED\r\n");
    // Stays false if the step never runs, so a dialog that does not appear fails the test too.
    bool saved = false;
    run({[&] {
        const HWND dialog = find_dialog("Troubleshooting");
        if (dialog == nullptr) return false;
        saved = save_screenshot(dialog, output_path("troubleshooting.png"));
        return true;
    }},
        IDOK);
    EXPECT_TRUE(saved);
}

} // namespace installed_files_test

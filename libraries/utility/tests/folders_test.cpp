/*
 * Runs the start-up work on data folders, settings file and install packages against a throwaway
 * profile. The fixture points the shell folders, the program folder and the call log into a
 * scratch folder; SetupDataFolders then works on real files there, and the tests read back the
 * ini, the folders on disk and the log of scripts run. The overrides and cached paths outlive a
 * single test, so they are reset before and after each one that uses the fixture. Folder trees and
 * color lists are tested without it.
 */
#include "tdr/utility/folders.h"

#include "message_box_watcher.h"
#include "tdr/utility/testing/held_file.h"
#include "tdr/utility/testing/recorded_notices.h"
#include "tdr/utility/testing/scratch_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace folders_test {

using tdr::testing::held_file;
using tdr::testing::recorded_notices;
using tdr::testing::scratch_folder;
namespace fs = std::filesystem;

namespace {

std::string ini_value(const char* section, const char* key, const std::string& ini)
{
    char buffer[1024] = {};
    GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, ini.c_str());
    return buffer;
}

// Windows creates a missing ini file here but not a missing folder, so tests that set values
// before the first start create the TDR folder themselves.
void set_ini_value(const char* section, const char* key, const char* value, const std::string& ini)
{
    WritePrivateProfileStringA(section, key, value, ini.c_str());
}

// A fresh user profile and program folder inside a scratch folder, as a new process would
// see them: the shell folders, the ini path and the program folder all point in here.
class DataFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* sub : {"AppData", "Local", "Documents", "Program"}) fs::create_directories(root.path() / sub);
        OverrideShellFolder(0, root.file("AppData").c_str());
        OverrideShellFolder(1, root.file("Local").c_str());
        OverrideShellFolder(2, root.file("Documents").c_str());
        // The ini path is built once and then kept. Without this reset a test could get the path
        // of an earlier test's scratch folder.
        OverrideIniFilePath(nullptr);
        program = root.file("Program") + "\\";
        OverrideProgramFolder(program.c_str());
        // This is the path GetIniFilePath is expected to build, not one handed to it; its TDR
        // folder does not exist yet.
        ini = root.file("AppData") + "\\TDR\\ORVA.INI";
        calls_log = root.file("rungss.log");
        SetEnvironmentVariableA("UTILITY_TEST_RUNGSS_LOG", calls_log.c_str());
    }
    // Null removes an override, so that later tests do not inherit paths into a scratch folder
    // that is deleted with this fixture.
    void TearDown() override
    {
        for (int kind : {0, 1, 2}) OverrideShellFolder(kind, nullptr);
        OverrideProgramFolder(nullptr);
        OverrideIniFilePath(nullptr);
        SetEnvironmentVariableA("UTILITY_TEST_RUNGSS_LOG", nullptr);
    }

    void install_script_library(const char* dll = UTILITY_RECORDING_SCRIPT_DLL)
    {
        fs::copy_file(dll, program + "script.dll", fs::copy_options::overwrite_existing);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // start looks for it.
    void add_package(const std::string& name) { std::ofstream(program + name) << "main()\n"; }

    // The RunGSS calls so far, as "<script path>|<flag>".
    std::vector<std::string> calls() const
    {
        // If nothing ran there may be no log file; the stream then fails to open and the list
        // stays empty.
        std::vector<std::string> lines;
        std::ifstream in(calls_log);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::string documents_folder(const char* key) const
    {
        return root.file("Documents") + "\\My Tandrel Files\\" + key;
    }

    scratch_folder root;
    std::string program;
    std::string ini;
    std::string calls_log;
};

// Each is a key under [ID] and also the name of its default folder under Documents. The order is
// not that of GetDataFolder's numbers, where Tables is 4, Catalogs 5 and Designs 6.
const char* const folder_keys[] = {"Catalogs", "Curves", "Projects", "Tables", "Designs", "Tools"};

} // namespace

TEST_F(DataFolders, FirstStartCreatesIniFoldersAndRunsEachPackageOnce)
{
    std::ofstream(program + "Default.cfg") << "[Vortano]\r\nLanguage=English\r\n[ID]\r\nCompany=Acme Pumps\r\n";
    install_script_library();
    add_package("A.PKG");
    add_package("B.PKG");

    EXPECT_TRUE(SetupDataFolders(nullptr, "TDR", "ORVA.INI"));
    EXPECT_EQ(GetIniFilePath("TDR", "ORVA.INI"), ini);
    EXPECT_TRUE(fs::exists(ini));
    EXPECT_EQ(ini_value("Vortano", "Language", ini), "English");
    EXPECT_EQ(ini_value("ID", "Company", ini), "Acme Pumps");
    for (const char* key : folder_keys) {
        EXPECT_EQ(ini_value("ID", key, ini), documents_folder(key)) << key;
        EXPECT_TRUE(fs::is_directory(documents_folder(key))) << key;
    }
    std::vector<std::string> expected = {program + "A.PKG|1", program + "B.PKG|1"};
    auto ran = calls();
    // Sorted so that the test does not depend on the order in which packages are found.
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(ini_value("PACKAGES", "A.PKG", ini), "EXECUTED");
    EXPECT_EQ(ini_value("PACKAGES", "B.PKG", ini), "EXECUTED");

    // The next start runs nothing again.
    EXPECT_TRUE(SetupDataFolders(nullptr, "TDR", "ORVA.INI"));
    EXPECT_EQ(calls().size(), 2u);
    EXPECT_EQ(GetDataFolder(5), documents_folder("Catalogs"));
    char tables[260];
    GetDataFolder(4, tables);
    EXPECT_EQ(std::string(tables), documents_folder("Tables"));
}

TEST_F(DataFolders, DefaultsOverwriteTheirKeysAndLeaveOthers)
{
    install_script_library();
    fs::create_directories(root.file("AppData") + "\\TDR");
    set_ini_value("Vortano", "Language", "German", ini);
    set_ini_value("Vortano", "Units", "SI", ini);
    set_ini_value("ID", "Catalogs", (root.file("Elsewhere") + "\\Cats").c_str(), ini);
    std::ofstream(program + "Default.cfg") << "[Vortano]\r\nLanguage=English\r\n";

    SetupDataFolders(nullptr, "TDR", "ORVA.INI");
    // Default.cfg is applied over an ini that already exists, so German gives way; it does not
    // name Units, which therefore stays.
    EXPECT_EQ(ini_value("Vortano", "Language", ini), "English");
    EXPECT_EQ(ini_value("Vortano", "Units", ini), "SI");
    // A folder key set elsewhere stays, and its folder is made.
    EXPECT_EQ(ini_value("ID", "Catalogs", ini), root.file("Elsewhere") + "\\Cats");
    EXPECT_TRUE(fs::is_directory(root.file("Elsewhere") + "\\Cats"));
}

TEST_F(DataFolders, OnlyUnrecordedPackagesRunAndClearingRunsAllAgain)
{
    install_script_library();
    add_package("A.PKG");
    add_package("B.PKG");
    fs::create_directories(root.file("AppData") + "\\TDR");
    set_ini_value("PACKAGES", "A.PKG", "EXECUTED", ini);

    SetupDataFolders(nullptr, "TDR", "ORVA.INI");
    EXPECT_EQ(calls(), std::vector<std::string>{program + "B.PKG|1"});
    EXPECT_EQ(ini_value("PACKAGES", "B.PKG", ini), "EXECUTED");

    ClearInstalledPackages(ini.c_str());
    char keys[256] = {};
    // With a null key the call lists the names of all keys in the section, so a length of 0 means
    // that none is left.
    EXPECT_EQ(GetPrivateProfileStringA("PACKAGES", nullptr, "", keys, sizeof keys, ini.c_str()), 0u);

    SetupDataFolders(nullptr, "TDR", "ORVA.INI");
    // B.PKG from the first start, then both packages after the clearing: 1 + 2 = 3.
    EXPECT_EQ(calls().size(), 3u);
}

TEST_F(DataFolders, ClearingPackagesEndsWhenKeysCannotBeDeleted)
{
    fs::create_directories(root.file("AppData") + "\\TDR");
    set_ini_value("PACKAGES", "A.PKG", "EXECUTED", ini);
    {
        // Another process holding the file against writing: every deletion fails.
        const held_file held(ini);
        ASSERT_TRUE(held.held());
        // The call has to return at all: a loop that deleted the first key until none was left
        // would never end here, because the key stays.
        ClearInstalledPackages(ini.c_str());
    }
    EXPECT_EQ(ini_value("PACKAGES", "A.PKG", ini), "EXECUTED");
}

// A start whose settings file takes nothing: a package that cannot be recorded does not run (it
// would run again at every start, over what the user has since changed); the user is told once
// for the whole start, naming the file.
TEST_F(DataFolders, PackageThatCannotBeRecordedWaitsAndTheStartTellsOnce)
{
    install_script_library();
    add_package("A.PKG");
    std::ofstream(program + "Default.cfg") << "[Vortano]\r\nLanguage=English\r\n";
    fs::create_directories(root.file("AppData") + "\\TDR");
    set_ini_value("ID", "Company", "Acme Pumps", ini);
    recorded_notices notices;
    {
        const held_file held(ini);
        ASSERT_TRUE(held.held());
        SetupDataFolders(nullptr, "TDR", "ORVA.INI");
    }
    EXPECT_TRUE(calls().empty());
    // The defaults, the folder keys and the package record all meet the held file, yet its path is
    // told once.
    EXPECT_EQ(notices.paths(), std::vector<std::string>{ini});

    // Once the file can be written, the next start records and runs it.
    notices.told.clear();
    SetupDataFolders(nullptr, "TDR", "ORVA.INI");
    EXPECT_EQ(calls(), std::vector<std::string>{program + "A.PKG|1"});
    EXPECT_EQ(ini_value("PACKAGES", "A.PKG", ini), "EXECUTED");
    EXPECT_TRUE(notices.told.empty());
}

TEST_F(DataFolders, MissingScriptLibraryIsReportedAndRecordsNothing)
{
    add_package("A.PKG");
    fs::create_directories(root.file("AppData") + "\\TDR");
    {
        // A message box blocks its caller, so the watcher must exist before the call. Each case
        // has its own watcher and so starts with an empty list.
        message_box_watcher boxes("Install Packages");
        RunInstallPackages(nullptr, program.c_str(), ini.c_str());
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_EQ(boxes.texts()[0],
                  "The file script.dll is missing.  Some components may not have been installed.");
    }
    install_script_library(UTILITY_UNLINKED_SCRIPT_DLL);
    {
        message_box_watcher boxes("Install Packages");
        RunInstallPackages(nullptr, program.c_str(), ini.c_str());
        ASSERT_EQ(boxes.texts().size(), 1u);
        EXPECT_EQ(boxes.texts()[0],
                  "The file Script.DLL could not be linked.  Some components may not have been installed.");
    }
    // Left unrecorded in both cases, the package still runs at a later start that finds a working
    // library.
    EXPECT_EQ(ini_value("PACKAGES", "A.PKG", ini), "");
    EXPECT_TRUE(calls().empty());
}

TEST_F(DataFolders, IniPathIsBuiltOnceAndKept)
{
    const std::string first = GetIniFilePath("TDR", "ORVA.INI");
    EXPECT_EQ(first, ini);
    char buffer[260];
    GetIniFilePath("Other", "x.ini", buffer);
    EXPECT_EQ(std::string(buffer), first);
    // A buffer too small gets a cut text, never more.
    char small[6];
    // The size counts the terminator: 6 leaves room for 5 characters.
    GetIniFilePath("TDR", "ORVA.INI", small, sizeof small);
    EXPECT_EQ(std::string(small), first.substr(0, 5));
}

TEST_F(DataFolders, KindsOutsideTheTableAreEmpty)
{
    EXPECT_EQ(GetDataFolder(11), "");
    EXPECT_EQ(GetDataFolder(-1), "");
    EXPECT_EQ(GetDataFolder(0), root.file("AppData"));
    EXPECT_EQ(GetDataFolder(2), root.file("Documents"));
    // An [ID] kind without its key stays empty; no default is applied here.
    EXPECT_EQ(GetDataFolder(3), "");
}

TEST_F(DataFolders, ReloadRereadsAnIdFolder)
{
    fs::create_directories(root.file("AppData") + "\\TDR");
    set_ini_value("ID", "Designs", "C:\\first", ini);
    // This read fills the cache. Without it the next one would find the second value in the ini
    // and prove nothing about caching.
    EXPECT_EQ(GetDataFolder(6), "C:\\first");
    set_ini_value("ID", "Designs", "C:\\second", ini);
    EXPECT_EQ(GetDataFolder(6), "C:\\first");
    EXPECT_EQ(GetDataFolder(6, true), "C:\\second");
}

TEST_F(DataFolders, CachesFillSafelyFromTwoThreads)
{
    fs::create_directories(root.file("AppData") + "\\TDR");
    set_ini_value("ID", "Tables", "C:\\tables", ini);
    std::atomic<int> wrong{0};
    // Calls 0, 10, 20 and so on reload, 20 of the 200 in each thread, so one thread refills while
    // the other reads. Mismatches are counted in an atomic because both threads add to it.
    auto reader = [&](int kind, const std::string& expected) {
        for (int i = 0; i < 200; ++i)
            if (GetDataFolder(kind, i % 10 == 0) != expected) ++wrong;
    };
    std::thread worker(reader, 4, "C:\\tables");
    reader(0, root.file("AppData"));
    // The worker refers to wrong on this stack frame, so it must end before the count is read and
    // the test returns.
    worker.join();
    EXPECT_EQ(wrong, 0);
}

TEST(CreateFolderTree, MakesEveryMissingParent)
{
    scratch_folder root;
    // The trailing separator must not keep the last folder, c, from being made.
    const std::string deep = root.file("a") + "\\b\\c\\";
    CreateFolderTree(deep.c_str());
    EXPECT_TRUE(fs::is_directory(root.file("a") + "\\b\\c"));
    CreateFolderTree(deep.c_str());  // existing folders are fine
    EXPECT_TRUE(fs::is_directory(root.file("a") + "\\b\\c"));
}

TEST(Colors, RoundTripAndMissingEntriesStayWhite)
{
    scratch_folder root;
    const std::string ini = root.file("colors.ini");
    unsigned long written[16];
    // The bytes differ within a color and between colors, so a swapped channel or place would
    // show: 1 gives 0A0102 and 15 gives 0A0F1E.
    for (int i = 0; i < 16; ++i) written[i] = 0x000102u * static_cast<unsigned long>(i) + 0x0A0000u;
    WriteColors(written, ini.c_str());
    unsigned long read[16] = {};
    ReadColors(read, ini.c_str());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(read[i], written[i]) << i;
    // Six padded hex digits and a blank for each color, so 14 characters hold the first two.
    EXPECT_EQ(ini_value("ID", "Colors", ini).substr(0, 14), "0A0000 0A0102 ");

    set_ini_value("ID", "Colors", "FF 00FF00 zz 123456", ini);
    // The array still holds the colors read before, so white in places 4 to 15 shows that missing
    // entries are filled in. FF needs no padding, and zz turns only its own place white: 123456
    // still lands in place 3.
    ReadColors(read, ini.c_str());
    const unsigned long expected[16] = {0xFF, 0x00FF00, 0xFFFFFF, 0x123456, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                        0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(read[i], expected[i]) << i;
}

namespace {
std::vector<std::string> troubleshooting_calls;
int record_troubleshooting(const char* folder, const char* file)
{
    troubleshooting_calls.push_back(std::string(folder) + "|" + file);
    return IDOK;
}

// Changes the calling thread's key table, not the real keyboard, so the start must run on this
// same thread to see it. The high bit, 0x80, means down; the other keys keep the state just read.
void hold_shift_and_control(bool held)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = keys[VK_CONTROL] = held ? 0x80 : 0;
    SetKeyboardState(keys);
}
} // namespace

TEST_F(DataFolders, ShiftAndControlOpenTheTroubleshootingDialog)
{
    install_script_library();
    troubleshooting_calls.clear();
    SetInstalledFilesDialog(record_troubleshooting);
    SetupDataFolders(nullptr, "TDR", "ORVA.INI");
    EXPECT_TRUE(troubleshooting_calls.empty());
    hold_shift_and_control(true);
    SetupDataFolders(nullptr, "TDR", "ORVA.INI");
    // Released at once, or later starts on this thread would still see both keys down.
    hold_shift_and_control(false);
    SetInstalledFilesDialog(nullptr);
    EXPECT_EQ(troubleshooting_calls, std::vector<std::string>{"TDR|ORVA.INI"});
}

} // namespace folders_test

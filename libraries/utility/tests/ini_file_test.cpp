// Settings files changed through the one helper: a change the disk did not take is never a
// success, a file a full disk cut is put back, and the user is told once per action.
#include "tdr/utility/ini_file.h"

#include "tdr/utility/testing/failing_disk.h"
#include "tdr/utility/testing/held_file.h"
#include "tdr/utility/testing/recorded_notices.h"
#include "tdr/utility/testing/scratch_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace ini_file_test {

using tdr::testing::held_file;
using tdr::testing::recorded_notices;
using tdr::testing::scratch_folder;
namespace ini = tdr::utility::ini;

namespace {

const std::string settings = "[Vortano]\r\nUnits=M\r\nPUnits=1\r\n[ID]\r\nAtmosphere=14.5 100 1 402.1 29.52 10212 749.9\r\n"
                             "[PACKAGES]\r\nVORTANO.PKG=EXECUTED\r\n";

} // namespace

// On a full disk the profile functions rewrite the file, stop where the room ends and answer
// success. The helper finds the file cut, puts the old bytes back and tells the user; the
// packages record at the end of the file stays.
TEST(SettingsFile, ChangeThatAFullDiskCutsLeavesTheOldFileAndIsTold)
{
    scratch_folder folder;
    CreateDirectoryA(folder.file("TDR").c_str(), nullptr);
    const std::string path = folder.file("TDR\\Orva.ini");
    folder.write("TDR\\Orva.ini", settings);
    recorded_notices notices;
    {
        tdr::testing::filling_folder small(folder.file("TDR"), settings.size() + 20);
        // Proof that the platform does not say it: its own answer is success.
        EXPECT_TRUE(WritePrivateProfileStringA("Vortano", "Columns", std::string(100, '1').c_str(), path.c_str()));
        EXPECT_NE(folder.read("TDR\\Orva.ini").find("Units=M"), std::string::npos);
        EXPECT_EQ(folder.read("TDR\\Orva.ini").find("VORTANO.PKG"), std::string::npos) << "cut short";
        folder.write("TDR\\Orva.ini", settings);

        EXPECT_FALSE(ini::write("Vortano", "Columns", std::string(100, '2').c_str(), path.c_str()));
    }
    EXPECT_EQ(folder.read("TDR\\Orva.ini"), settings);
    EXPECT_EQ(ini::read("Vortano", "Columns", path.c_str(), "<none>"), "<none>");
    EXPECT_EQ(ini::read("PACKAGES", "VORTANO.PKG", path.c_str()), "EXECUTED");
    ASSERT_EQ(notices.told.size(), 1u);
    EXPECT_EQ(notices.told[0].second, path);

    // With room the same change is kept, and nothing is told.
    notices.told.clear();
    EXPECT_TRUE(ini::write("Vortano", "Columns", std::string(100, '2').c_str(), path.c_str()));
    EXPECT_EQ(ini::read("Vortano", "Columns", path.c_str()), std::string(100, '2'));
    EXPECT_TRUE(notices.told.empty());
}

// A file nobody may write: the change is told, and reading afterwards gives what the file holds,
// not the change the profile functions kept in memory.
TEST(SettingsFile, FileThatCannotBeWrittenKeepsItsValueAndIsTold)
{
    scratch_folder folder;
    const std::string path = folder.file("Orva.ini");
    folder.write("Orva.ini", settings);
    recorded_notices notices;
    {
        held_file held(path);
        ASSERT_TRUE(held.held());
        EXPECT_FALSE(ini::write("ID", "Atmosphere", "12.18 84 0.84 337.7 24.8 8577 630", path.c_str()));
        EXPECT_FALSE(ini::erase("PACKAGES", "VORTANO.PKG", path.c_str()));
        EXPECT_EQ(ini::read("ID", "Atmosphere", path.c_str()), "14.5 100 1 402.1 29.52 10212 749.9");
        EXPECT_FALSE(ini::remove(path.c_str()));
    }
    EXPECT_EQ(folder.read("Orva.ini"), settings);
    EXPECT_EQ(notices.told.size(), 3u);
    for (const auto& n : notices.told) EXPECT_EQ(n.second, path);

    // A file that is not there is no failure to delete.
    EXPECT_TRUE(ini::remove(path.c_str()));
    EXPECT_TRUE(ini::remove(path.c_str()));
    EXPECT_EQ(notices.told.size(), 3u);
}

// One user action, one message per file, owned by the window the batch names.
TEST(SettingsFile, BatchTellsOnceWhenItEnds)
{
    scratch_folder folder;
    const std::string path = folder.file("Orva.ini");
    const std::string other = folder.file("Other.ini");
    folder.write("Orva.ini", settings);
    folder.write("Other.ini", settings);
    recorded_notices notices;
    const HWND owner = reinterpret_cast<HWND>(0x1234);
    {
        held_file held(path), held_other(other);
        ini::notice_batch batch(owner);
        for (const char* key : {"Designs", "Projects", "Tables", "Catalogs"})
            EXPECT_FALSE(ini::write("ID", key, "C:\\Elsewhere", path.c_str()));
        {
            ini::notice_batch inner;
            EXPECT_FALSE(ini::write("Vortano", "AutoDelete", "Yes", path.c_str()));
        }
        EXPECT_FALSE(ini::write("Vortano", "AutoDelete", "Yes", other.c_str()));
        EXPECT_TRUE(notices.told.empty());
    }
    ASSERT_EQ(notices.told.size(), 2u);
    EXPECT_EQ(notices.told[0], std::make_pair(owner, path));
    EXPECT_EQ(notices.told[1], std::make_pair(owner, other));
}

// Files written by hand, in every form the profile functions read, change without a false
// alarm, and keep what the change did not touch.
TEST(SettingsFile, HandWrittenFilesChangeWithoutFalseAlarms)
{
    const std::string forms[] = {
        "; a comment\r\n[ID]\r\n  Name = Jo Bloggs  \r\n\r\nCompany=\"Acme, Inc.\"\r\n",
        "\xEF\xBB\xBF[id]\nname=Jo Bloggs\nCOMPANY=Acme\n",
        "Loose=1\r\n[ID]\r\nName=Jo\r\nName=second\r\nflag\r\n[Other]\r\nName=x",
        "",
    };
    for (const auto& form : forms) {
        scratch_folder folder;
        const std::string path = folder.file("Orva.ini");
        if (!form.empty()) folder.write("Orva.ini", form);
        recorded_notices notices;
        EXPECT_TRUE(ini::write("ID", "Tables", "C:\\Tables", path.c_str())) << form;
        EXPECT_TRUE(ini::write("ID", "Tables", "C:\\Tables", path.c_str())) << form;
        EXPECT_TRUE(ini::erase("ID", "Company", path.c_str())) << form;
        EXPECT_TRUE(ini::erase("ID", "Nothing", path.c_str())) << form;
        EXPECT_TRUE(notices.told.empty()) << form;
        EXPECT_EQ(ini::read("ID", "Tables", path.c_str()), "C:\\Tables") << form;
        EXPECT_EQ(ini::read("ID", "Company", path.c_str(), "<none>"), "<none>") << form;
        if (form.find("Jo") != std::string::npos) {
            EXPECT_NE(ini::read("ID", "Name", path.c_str()), "") << form;
        }
    }
}

} // namespace ini_file_test

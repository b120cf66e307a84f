// The program's package runner with the real library: a package beside the program runs once.
#include "script_fixture.h"

#include <tdr/utility/folders.h>

namespace packages_test {

using namespace script_test;

class Packages : public ScriptTest {};

TEST_F(Packages, PackageBesideTheProgramRunsOnceAndIsRecorded)
{
    const std::string program = root_ + "\\program";
    CreateDirectoryA(program.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(win_path(SCRIPT_DLL).c_str(), (program + "\\script.dll").c_str(), FALSE));
    write_file(program + "\\tables.PKG", "main() { MkDir(\"installed\") Copy(\"*.ptbl\") }\r\n");
    write_file(program + "\\std.ptbl", "table");

    box_watcher watcher;
    profile_override profile;
    RunInstallPackages(nullptr, (program + "\\").c_str(), user_ini_path().c_str());
    EXPECT_TRUE(watcher.texts().empty());
    EXPECT_TRUE(exists(dst("installed")));
    EXPECT_EQ(read_file(dst("std.ptbl")), "table");
    char recorded[64];
    GetPrivateProfileStringA("PACKAGES", "tables.PKG", "", recorded, sizeof recorded, user_ini_path().c_str());
    EXPECT_STREQ(recorded, "EXECUTED");

    RemoveDirectoryA(dst("installed").c_str());
    RunInstallPackages(nullptr, (program + "\\").c_str(), user_ini_path().c_str());
    EXPECT_FALSE(exists(dst("installed")));
}

} // namespace packages_test

// Settings files changed through the one helper: a change the disk did not take is never a
// success, a file a full disk cut is put back, a good change is never undone, and the user is
// told once per action.
#include "tdr/utility/ini_file.h"

#include "tdr/utility/testing/failing_disk.h"
#include "tdr/utility/testing/held_file.h"
#include "tdr/utility/testing/recorded_notices.h"
#include "tdr/utility/testing/scratch_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ini_file_test {

using tdr::testing::held_file;
using tdr::testing::recorded_notices;
using tdr::testing::scratch_folder;
namespace ini = tdr::utility::ini;

namespace {

// While it lives, `run` is called where another program could write the file during a change.
class other_writer {
public:
    explicit other_writer(ini::detail::change_observer run) { ini::detail::set_change_observer(std::move(run)); }
    ~other_writer() { ini::detail::set_change_observer(nullptr); }
    other_writer(const other_writer&) = delete;
    other_writer& operator=(const other_writer&) = delete;
};

// Orva.ini alone in a folder of its own, which a filling_folder makes a small disk of.
struct ini_alone {
    explicit ini_alone(const std::string& bytes)
    {
        CreateDirectoryA(disk.c_str(), nullptr);
        folder.write("TDR\\Orva.ini", bytes);
    }
    std::string bytes() const { return folder.read("TDR\\Orva.ini"); }

    scratch_folder folder;
    const std::string disk = folder.file("TDR");
    const std::string path = folder.file("TDR\\Orva.ini");
};

const std::string settings = "[Vortano]\r\nUnits=M\r\nPUnits=1\r\n[ID]\r\nAtmosphere=14.5 100 1 402.1 29.52 10212 749.9\r\n"
                             "[PACKAGES]\r\nVORTANO.PKG=EXECUTED\r\n";

} // namespace

// On a full disk the profile functions rewrite the file, stop where the room ends and answer
// success. The helper finds the file cut, puts the old bytes back and tells the user; the
// packages record at the end of the file stays.
TEST(SettingsFile, ChangeThatAFullDiskCutsLeavesTheOldFileAndIsTold)
{
    ini_alone ini_file(settings);
    const std::string& path = ini_file.path;
    recorded_notices notices;
    {
        tdr::testing::filling_folder small(ini_file.disk, settings.size() + 20);
        // Proof that the platform does not say it: its own answer is success.
        EXPECT_TRUE(WritePrivateProfileStringA("Vortano", "Columns", std::string(100, '1').c_str(), path.c_str()));
        EXPECT_NE(ini_file.bytes().find("Units=M"), std::string::npos);
        EXPECT_EQ(ini_file.bytes().find("VORTANO.PKG"), std::string::npos) << "cut short";
        ini_file.folder.write("TDR\\Orva.ini", settings);

        EXPECT_FALSE(ini::write("Vortano", "Columns", std::string(100, '2').c_str(), path.c_str()));
    }
    EXPECT_EQ(ini_file.bytes(), settings);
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

// Files the profile functions read otherwise than a plain reading of the bytes would: Wine keeps
// a file that begins with a byte-order mark in UTF-8, takes a line of "[" without "]" for a key,
// and ends a section name at its last "]". A good change to them is kept and not told.
TEST(SettingsFile, FilesReadTheProfileFunctionsWayKeepAGoodChange)
{
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        const char* value;  // null: erase
        const char* kept_section;
        const char* kept_key;
        const char* kept_value;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF[ID]\r\nName=Jo\r\n[PACKAGES]\r\nVORTANO.PKG=EXECUTED\r\n", "ID", "Company", "M\xFCller & S\xF6hne",
         "PACKAGES", "VORTANO.PKG", "EXECUTED"},
        {"\xEF\xBB\xBF[ID]\r\nCompany=M\xC3\xBCller\r\n[Vortano]\r\nUnits=M\r\n", "ID", "Company", "\xC0 la Pompe",
         "Vortano", "Units", "M"},
        {"[Vortano]\r\nUnits=M\r\n[Broken line\r\nColumns=1\r\n[PACKAGES]\r\nVORTANO.PKG=EXECUTED\r\n", "Vortano",
         "Columns", "2", "PACKAGES", "VORTANO.PKG", "EXECUTED"},
        {"[Vortano]\r\nUnits=M\r\n[Broken line\r\nColumns=1\r\n[PACKAGES]\r\nVORTANO.PKG=EXECUTED\r\n", "Vortano",
         "Columns", nullptr, "Vortano", "Units", "M"},
        {"[Pump]s]\r\nA=1\r\n[ID]\r\nName=Jo\r\n", "Pump]s", "A", "2", "ID", "Name", "Jo"},
        {"[Pump]s]\r\nA=1\r\nB=3\r\n[ID]\r\nName=Jo\r\n", "Pump]s", "A", nullptr, "Pump]s", "B", "3"},
    };
    for (const auto& c : cases) {
        scratch_folder folder;
        const std::string path = folder.file("Orva.ini");
        folder.write("Orva.ini", c.file);
        recorded_notices notices;
        const bool kept = c.value != nullptr ? ini::write(c.section, c.key, c.value, path.c_str())
                                             : ini::erase(c.section, c.key, path.c_str());
        EXPECT_TRUE(kept) << c.file;
        EXPECT_TRUE(notices.told.empty()) << c.file;
        EXPECT_EQ(ini::read(c.section, c.key, path.c_str(), "<none>"), c.value != nullptr ? c.value : "<none>") << c.file;
        EXPECT_EQ(ini::read(c.kept_section, c.kept_key, path.c_str()), c.kept_value) << c.file;
    }
}

// While it lives, the temporary folder that the system names does not exist.
class missing_temporary_folder {
public:
    explicit missing_temporary_folder(const std::string& missing)
    {
        for (const char* name : {"TMP", "TEMP"}) {
            const DWORD n = GetEnvironmentVariableA(name, nullptr, 0);
            std::string value(n, '\0');
            value.resize(GetEnvironmentVariableA(name, &value[0], n));
            saved_.emplace_back(name, value);
            SetEnvironmentVariableA(name, missing.c_str());
        }
    }
    ~missing_temporary_folder()
    {
        for (const auto& s : saved_) SetEnvironmentVariableA(s.first, s.second.empty() ? nullptr : s.second.c_str());
    }
    missing_temporary_folder(const missing_temporary_folder&) = delete;
    missing_temporary_folder& operator=(const missing_temporary_folder&) = delete;

private:
    std::vector<std::pair<const char*, std::string>> saved_;
};

// A file with a byte-order mark and a non-ASCII change that a full disk cuts anywhere, inside a
// character, a section line or a value, or between lines: the old bytes come back and the user
// is told once. With room the same change is kept. Both with the temporary folder the check
// reads a copy in and without one.
TEST(SettingsFile, ByteOrderMarkedFileCutAnywhereIsPutBack)
{
    const std::string old = "\xEF\xBB\xBF[ID]\r\nName=Jo\r\n[PACKAGES]\r\nVORTANO.PKG=EXECUTED\r\n";
    const std::string value = "M\xFCller" + std::string(40, '\xFC');
    // What the profile functions write with room: the value in UTF-8.
    const std::string whole = "\xEF\xBB\xBF[ID]\r\nName=Jo\r\nCompany=M\xC3\xBCller" + [] {
        std::string u;
        for (int i = 0; i < 40; ++i) u += "\xC3\xBC";
        return u;
    }() + "\r\n[PACKAGES]\r\nVORTANO.PKG=EXECUTED\r\n";
    const std::size_t cuts[] = {
        whole.find("\xC3\xBC", old.size()) + 1,  // inside a character
        whole.find("[PACKAGES]"),                // between lines
        whole.find("[PACKAGES]") + 5,            // inside a section line
        whole.find("EXECUTED") + 3,              // inside the last value
    };
    for (const bool temporary_folder : {true, false})
    for (const std::size_t cut : cuts) {
        ASSERT_GE(cut, old.size()) << "a full disk had room for the old file";
        ini_alone ini_file(old);
        const std::string& path = ini_file.path;
        recorded_notices notices;
        std::unique_ptr<missing_temporary_folder> no_copies;
        if (!temporary_folder) no_copies = std::make_unique<missing_temporary_folder>(ini_file.folder.file("Missing"));
        {
            tdr::testing::filling_folder small(ini_file.disk, cut);
            EXPECT_FALSE(ini::write("ID", "Company", value.c_str(), path.c_str())) << cut;
        }
        EXPECT_EQ(ini_file.bytes(), old) << cut;
        EXPECT_EQ(notices.paths(), std::vector<std::string>{path}) << cut;

        notices.told.clear();
        EXPECT_TRUE(ini::write("ID", "Company", value.c_str(), path.c_str())) << cut;
        EXPECT_EQ(ini_file.bytes(), whole) << cut;
        EXPECT_EQ(ini::read("ID", "Company", path.c_str()), value) << cut;
        EXPECT_TRUE(notices.told.empty()) << cut;
    }
}

// Another program (Gridsmith shares Orva.ini) writes the file between the change and its check:
// the change is kept, and what the other program did stays, even a key it took away.
TEST(SettingsFile, AnotherWriterBetweenChangeAndCheckKeepsBothChanges)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;  // null: the other program erases the key
    };
    const Case cases[] = {
        {"ID", "Atmosphere", "12.18 84 0.84 337.7 24.8 8577 630"},
        {"Vortano", "PUnits", nullptr},
        {"Gridsmith", "Last", "C:\\Tables\\Pipes.tbl"},
    };
    for (const auto& c : cases) {
        scratch_folder folder;
        const std::string path = folder.file("Orva.ini");
        folder.write("Orva.ini", settings);
        recorded_notices notices;
        {
            other_writer gridsmith([&](ini::detail::moment when, const char* file) {
                if (when == ini::detail::moment::after_change) WritePrivateProfileStringA(c.section, c.key, c.value, file);
            });
            EXPECT_TRUE(ini::write("Vortano", "Units", "F", path.c_str())) << c.key;
        }
        EXPECT_TRUE(notices.told.empty()) << c.key;
        EXPECT_EQ(ini::read("Vortano", "Units", path.c_str()), "F") << c.key;
        EXPECT_EQ(ini::read(c.section, c.key, path.c_str(), "<none>"), c.value != nullptr ? c.value : "<none>") << c.key;
        EXPECT_EQ(ini::read("PACKAGES", "VORTANO.PKG", path.c_str()), "EXECUTED") << c.key;
    }
}

// A file that could not be read before the change is never written back from what was read of
// it: a change a full disk cut is told, and the file keeps what the disk took.
TEST(SettingsFile, FileUnreadableBeforeTheChangeIsNeverOverwritten)
{
    ini_alone ini_file(settings);
    const std::string& path = ini_file.path;
    recorded_notices notices;
    {
        held_file held(path, false);
        ASSERT_TRUE(held.held());
        other_writer lets_go([&](ini::detail::moment when, const char*) {
            if (when == ini::detail::moment::before_change) held.let_go();
        });
        tdr::testing::filling_folder small(ini_file.disk, settings.size() + 20);
        EXPECT_FALSE(ini::write("Vortano", "Columns", std::string(100, '2').c_str(), path.c_str()));
    }
    const std::string left = ini_file.bytes();
    EXPECT_EQ(left.size(), settings.size() + 20);
    EXPECT_EQ(left.compare(0, 30, settings, 0, 30), 0) << left;
    EXPECT_EQ(ini::read("Vortano", "Units", path.c_str()), "M");
    EXPECT_EQ(notices.paths(), std::vector<std::string>{path});
}

} // namespace ini_file_test

#include "tdr/utility/file_names.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

namespace file_names_test {

using tdr::utility::file_in_folder;
using tdr::utility::is_plain_file_name;

namespace {

// The names here are ASCII or Latin-1 bytes, which widen one to one.
std::wstring widen(const std::string& s)
{
    std::wstring w;
    for (const char c : s) w += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return w;
}

} // namespace

TEST(FileNames, OnlyASinglePathComponentWithoutSpecialCharactersIsPlain)
{
    struct Case {
        std::string name;
        bool plain;
    };
    const Case cases[] = {
        {"Water", true},
        {"Water.FTBL", true},
        {".hidden", true},
        {"a..b", true},
        {"Steel pipe (new)", true},
        {"Wasser\xE4\xFF", true},  // bytes above 127 are not control characters
        {"", false},
        {".", false},
        {"..", false},
        {"..\\Water", false},
        {"../Water", false},
        {"fluids\\Water", false},
        {"fluids/Water", false},
        {"\\Water", false},
        {"Water\\", false},
        {"C:Water", false},
        {"C:\\Water", false},
        {"Water:stream", false},
        {"\\\\server\\share\\Water", false},
        {"*.FTBL", false},
        {"Wat?r", false},
        {"\"Water\"", false},
        {"<Water>", false},
        {"Water|Steel", false},
        {"Water\n", false},
        {"Wa\tter", false},
        {"Water\x1F", false},
        {std::string("Wa\0ter", 6), false},
        // Devices, with or without an extension, in any case; names that only begin like one.
        {"CON", false},
        {"nul.txt", false},
        {"Com1", false},
        {"LPT9.log", false},
        {"aux .FTBL", false},
        {"CONOUT$", false},
        {"CONSOLE", true},
        {"COM10", true},
        {"NULL.txt", true},
        {"Water.CON", true},
        // The file system drops a trailing dot or blank: the name would open another file.
        {"Water.", false},
        {"Water ", false},
        {"Water.FTBL.", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_plain_file_name(c.name), c.plain) << '"' << c.name << '"';
        EXPECT_EQ(is_plain_file_name(widen(c.name)), c.plain) << "wide \"" << c.name << '"';
    }
    EXPECT_TRUE(is_plain_file_name(std::wstring(L"\x6C34\x0410")));  // characters beyond Latin-1
}

TEST(FileNames, FileInFolderJoinsOnlyPlainNames)
{
    EXPECT_EQ(file_in_folder("C:\\Data\\Fluids", "Water.FTBL"), std::string("C:\\Data\\Fluids\\Water.FTBL"));
    for (const char* name : {"", ".", "..", "..\\Water.FTBL", "sub/Water.FTBL", "D:Water.FTBL", "*.FTBL"})
        EXPECT_FALSE(file_in_folder("C:\\Data\\Fluids", name)) << name;
}

TEST(FileNames, PathsComeApartAtTheirLastSeparatorOfEitherKind)
{
    struct Case {
        std::string path, folder, folder_alone, name, stem, bare_name;
    };
    const Case cases[] = {
        {"C:\\Tables\\Water.FTBL", "C:\\Tables\\", "C:\\Tables", "Water.FTBL", "C:\\Tables\\Water", "Water"},
        {"C:/Tables/Water.FTBL", "C:/Tables/", "C:/Tables", "Water.FTBL", "C:/Tables/Water", "Water"},
        // Both separators: the later one splits, whichever it is.
        {"C:\\Tables/old\\Water.FTBL", "C:\\Tables/old\\", "C:\\Tables/old", "Water.FTBL", "C:\\Tables/old\\Water", "Water"},
        {"C:/Tables\\old/Water", "C:/Tables\\old/", "C:/Tables\\old", "Water", "C:/Tables\\old/Water", "Water"},
        // No separator: all name; a drive colon does not split.
        {"Water.FTBL", "", "", "Water.FTBL", "Water", "Water"},
        {"C:Water.FTBL", "", "", "C:Water.FTBL", "C:Water", "C:Water"},
        {"", "", "", "", "", ""},
        {"\\Water", "\\", "", "Water", "\\Water", "Water"},
        {"C:\\Tables\\", "C:\\Tables\\", "C:\\Tables", "", "C:\\Tables\\", ""},
        // Only the file name's last dot begins an extension.
        {"C:\\v1.2\\Water", "C:\\v1.2\\", "C:\\v1.2", "Water", "C:\\v1.2\\Water", "Water"},
        {"C:\\v1.2/Water.old.FTBL", "C:\\v1.2/", "C:\\v1.2", "Water.old.FTBL", "C:\\v1.2/Water.old", "Water.old"},
        {".profile", "", "", ".profile", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tdr::utility::folder_of(c.path), c.folder) << c.path;
        EXPECT_EQ(tdr::utility::folder_without_separator(c.path), c.folder_alone) << c.path;
        EXPECT_EQ(tdr::utility::file_name_of(c.path), c.name) << c.path;
        EXPECT_EQ(tdr::utility::without_extension(c.path), c.stem) << c.path;
        EXPECT_EQ(tdr::utility::name_without_extension(c.path), c.bare_name) << c.path;
    }
}

} // namespace file_names_test

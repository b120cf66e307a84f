/*
 * Checks which texts may be opened through the shell, mostly with tables of inputs and expected
 * answers. The address checks look at the text alone, while the target checks also look at real
 * files made in a scratch folder. shell_open_target and settings_file_target return what would be
 * handed over, or an empty string for a refusal, so the accepted cases can be tested without
 * starting anything. The opening functions themselves are called only with files they must refuse.
 */
#include "tdr/utility/shell.h"

#include "fake_language.h"
#include "message_box_watcher.h"
#include "tdr/utility/testing/scratch_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

namespace shell_test {

using tdr::testing::scratch_folder;
using tdr::utility::detail::shell_open_target;

// The beginning has to be complete: "httpx.exe" lacks "://", and "www" and "wwwroot" lack the dot
// after the three letters.
TEST(IsWebAddress, SchemesAndWwwInAnyCase)
{
    struct Case {
        const char* text;
        bool web;
    };
    const Case cases[] = {
        {"http://example.com", true}, {"HTTPS://EXAMPLE.COM", true}, {"HtTp://x", true}, {"ftp://files.example", true},
        {"WWW.example.com", true},    {"mailto:a@b.c", false},      {"httpx.exe", false}, {"www", false},
        {"wwwroot\\a.pdf", false},    {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.text), c.web) << c.text;
}

// The one rule for the addresses the program hands to the shell, whoever names them.
TEST(IsHttpAddress, HttpAndHttpsWithAHostOnly)
{
    struct Case {
        const char* text;
        bool http;
    };
    // The scheme must stand at the very start and a host must follow at once, so a third slash or
    // a backslash there is refused. Control characters are refused in the host and the path, while
    // a blank in the path is allowed. The escape \x7f ends before the "m", which is no hex digit.
    const Case cases[] = {
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/a b?x=1", true},
        {"hTtP://x", true},
        {"http://", false},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"https://\\server\\share", false},
        {"http://example.com/\r\nx", false},
        {"http://exa\x7fmple.com", false},
        {"http:example.com", false},
        {"ftp://files.example", false},
        {"www.example.com", false},
        {"file://C:/x.pdf", false},
        {"mailto:a@b.c", false},
        {"javascript:alert(1)", false},
        {" http://example.com", false},
        {"C:\\docs\\http://x", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsHttpAddress(c.text), c.http) << c.text;
}

// "C:\" is refused for its length although such a folder may exist. An address needs no reachable
// host, but a path must exist. A folder passes here, while shell_open_target refuses it.
TEST(IsOpenableTarget, ShortTextsAddressesAndExistingPaths)
{
    scratch_folder folder;
    folder.write("sheet.pdf", "%PDF");
    EXPECT_FALSE(IsOpenableTarget("http"));
    EXPECT_FALSE(IsOpenableTarget("C:\\"));
    EXPECT_TRUE(IsOpenableTarget("http://nowhere.invalid/x"));
    EXPECT_TRUE(IsOpenableTarget(folder.str()));
    EXPECT_TRUE(IsOpenableTarget(folder.file("sheet.pdf")));
    EXPECT_FALSE(IsOpenableTarget(folder.file("missing.pdf")));
}

TEST(OpenDocument, OpensOnlyWebPagesAndExistingDocuments)
{
    scratch_folder folder;
    folder.write("sheet.PDF", "%PDF");
    folder.write("tool.exe", "MZ");
    folder.write("setup.bat", "@echo off\r\n");
    struct Case {
        std::string text;
        std::string target;
    };
    const Case cases[] = {
        {"https://example.com/p?a=1", "https://example.com/p?a=1"},
        {"www.example.com", "http://www.example.com"},
        {"http://", ""},
        {"www.example.com\n/x", ""},
        {"ftp://files.example/x.pdf", ""},
        {"mailto:sales@example.com", ""},
        {"httpx.exe", ""},
        {folder.file("sheet.PDF"), folder.file("sheet.PDF")},
        {folder.file("missing.pdf"), ""},
        {folder.file("tool.exe"), ""},
        {folder.file("setup.bat"), ""},
        {folder.str(), ""},
        {"calc", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(shell_open_target(c.text), c.target) << c.text;
}

// The batch file would leave ran.txt behind if it were started. A started program runs beside the
// test, hence the wait before looking for the marker.
TEST(OpenDocument, NeverRunsAProgram)
{
    scratch_folder folder;
    const std::string marker = folder.file("ran.txt");
    folder.write("make_marker.bat", "@echo ran> \"" + marker + "\"\r\n");
    OpenDocument(folder.file("make_marker.bat"));
    OpenDocument(folder.file("missing.pdf"));  // returns quietly
    Sleep(1500);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(OpenDocument, ARefusedDocumentIsLoggedAndACatalogsOneIsTold)
{
    scratch_folder folder;
    folder.write("tool.exe", "MZ");
    fake_language language({{311, "The file could not be opened: %s"}});
    // Has to exist before the call whose log lines it collects.
    tdr::testing::log_capture log;
    EXPECT_FALSE(OpenDocument(folder.file("missing.pdf")));
    EXPECT_TRUE(log.contains(folder.file("missing.pdf"))) << log.text();

    message_box_watcher watcher("Vortano");
    // The catalog variant shows the refusal to the user, as text 311 with the full path filled in,
    // under the caption passed to it.
    EXPECT_FALSE(OpenCatalogDocument(nullptr, "Vortano", folder.file("tool.exe")));
    EXPECT_EQ(watcher.texts(), std::vector<std::string>{"The file could not be opened: " + folder.file("tool.exe")});
}

TEST(OpenSettingsFile, OnlyAnExistingIniFileIsHandedToTheShell)
{
    scratch_folder folder;
    folder.write("ORVA.INI", "[ID]\r\n");
    folder.write("vortano.ini", "");
    folder.write("tool.exe", "MZ");
    std::filesystem::create_directories(folder.path() / "folder.ini");
    struct Case {
        std::string path;
        std::string target;
    };
    // Neither the case of the ending nor the content matters, as the empty vortano.ini shows.
    // "folder.ini" is a directory, so the right ending alone does not suffice.
    const Case cases[] = {
        {folder.file("ORVA.INI"), folder.file("ORVA.INI")},
        {folder.file("vortano.ini"), folder.file("vortano.ini")},
        {folder.file("missing.ini"), ""},
        {folder.file("tool.exe"), ""},
        {folder.file("folder.ini"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(tdr::utility::detail::settings_file_target(c.path), c.target) << c.path;
    // Documents named by catalogs never include settings files.
    EXPECT_EQ(shell_open_target(folder.file("ORVA.INI")), "");
}

} // namespace shell_test

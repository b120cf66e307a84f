/*
 * Checks where FindTablesFolder looks for the ini file and which folder it takes from it. Each
 * test lays out a profile's directories and ini text, calls the function with the
 * application-data, Windows and program folders in that order, and compares the result. The
 * expected folders end in exactly one backslash.
 */
#include <gridsmith/tables_folder.h>

#include "gui_driver.h"

#include <gtest/gtest.h>

namespace tables_folder_test {

using namespace gridsmith;
using gridsmith_test::profile;
using gridsmith_test::write_file;

TEST(TablesFolder, TakesTheFirstExactTablesLineOrFallsBackToTheProgramFolder)
{
    profile p;
    // CreateDirectoryA makes one level at a time, so the parent comes first.
    CreateDirectoryA(p.path("Data").c_str(), nullptr);
    CreateDirectoryA(p.path("Data\\Tables").c_str(), nullptr);
    const std::string data = p.path("Data\\Tables");
    struct folder_case {
        std::string ini;
        std::string expected;
    };
    // The key must match in case, with no blank before or after it, while section headings play no
    // part. An empty value or a folder that does not exist counts as no line, and trailing
    // backslashes shrink to one.
    const folder_case cases[] = {
        {"[ID]\r\ntables=" + p.path("program") + "\r\n[Other]\r\nTables=" + data + "\r\n", data + "\\"},
        {"Tables=" + data + "\r\nTables=" + p.path("program") + "\r\n", data + "\\"},
        {"Tables=" + data + "\\\r\n", data + "\\"},
        {"Tables=" + data + "\\\\\n", data + "\\"},
        {"Tables=" + data, data + "\\"},
        {" Tables=" + data + "\r\nTables =" + data + "\r\n", p.path("program") + "\\"},
        {"Tables=\r\n", p.path("program") + "\\"},
        {"Tables=" + p.path("Missing") + "\r\n", p.path("program") + "\\"},
        {"[ID]\r\nCatalogs=" + data + "\r\n", p.path("program") + "\\"},
    };
    for (const auto& c : cases) {
        p.write_ini(c.ini);
        const auto found = FindTablesFolder(p.path("appdata"), p.path("windows"), p.path("program"));
        EXPECT_TRUE(found.ini_found) << c.ini;
        EXPECT_EQ(found.folder, c.expected) << c.ini;
    }

    // Without a usable line a "Tables" folder in the program folder serves.
    CreateDirectoryA(p.path("program\\Tables").c_str(), nullptr);
    // The folder is made after the loop because the fallback cases there expect the bare program
    // folder.
    p.write_ini("[ID]\r\n");
    EXPECT_EQ(FindTablesFolder(p.path("appdata"), p.path("windows"), p.path("program")).folder,
              p.path("program") + "\\tables\\");
}

TEST(TablesFolder, LooksForTheIniBelowApplicationDataOrElseTheWindowsFolder)
{
    profile p;
    CreateDirectoryA(p.path("windows\\TDR").c_str(), nullptr);
    write_file(p.path("windows\\TDR\\orva.ini"), "Tables=" + p.path("tables") + "\r\n");

    // The Windows folder is no second try when an application-data folder is known.
    auto found = FindTablesFolder(p.path("appdata"), p.path("windows"), p.path("program"));
    EXPECT_FALSE(found.ini_found);
    // The path that was tried is reported even when no ini is there.
    EXPECT_EQ(found.ini_path, p.path("appdata") + "\\TDR\\orva.ini");

    found = FindTablesFolder("", p.path("windows"), p.path("program"));
    EXPECT_TRUE(found.ini_found);
    EXPECT_EQ(found.folder, p.path("tables") + "\\");
}

} // namespace tables_folder_test

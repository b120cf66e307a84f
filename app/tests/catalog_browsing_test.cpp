// Choosing and opening catalogs with the main window standing, as start-up leaves it.
#include "catalog_browsing.h"
#include "catalog_command.h"
#include "catalog_files.h"
#include "main_window_fixture.h"
#include "program.h"
#include "program_fixture.h"
#include "resource.h"
#include "selection_file.h"
#include "selection_list.h"
#include "startup.h"
#include "waiting.h"

#include <tdr/datatables/units.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/folders.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace catalog_browsing_test {

namespace fs = std::filesystem;

namespace {

// Control ids in the catalog box: BOX_NAME takes the file name to open, BOX_LIST is the list box
// whose entries are counted.
constexpr int BOX_NAME = 1001;
constexpr int BOX_LIST = 1128;

using app_test::pump_messages;

// Runs a main window inside the test process with its own Catalogs folder, so the tests can add
// broken, old or newer catalogs beside a copy of the demo one.
class CatalogOpening : public app_test::in_process_main_window {
protected:
    void SetUp() override
    {
        // The base class goes first, since the folder and the program state used below are reached
        // through it.
        in_process_main_window::SetUp();
        std::filesystem::create_directories(catalogs());
        std::filesystem::copy_file(std::string(VORTANO_PROGRAM_DIR) + "\\Samples\\DEMO.PMP", catalogs() + "\\DEMO.PMP");
        // Catalogs state the version they need as a whole number a hundred times as large: this
        // 10.7 satisfies catalogs that need up to 1070.
        program().version_number = 10.7;
        program().list_modified = false;
        program().units->SetUserUnit(HEAD, 8);
    }
    void TearDown() override
    {
        // Cleared before the base class takes the window down, so that program() keeps no handle
        // to a grid that has gone.
        program().selection_grid = nullptr;
        program().units->SetUserUnit(HEAD, 8);
        in_process_main_window::TearDown();
    }

    std::string catalogs() const { return folder_.file("Catalogs"); }
    std::string catalog(const char* name) const { return catalogs() + "\\" + name; }
    HWND main() const { return program().main_window; }
};

// A step that chooses the catalog of that name in the catalog box.
modal::driver::step choose_catalog(const char* name)
{
    // Returning false keeps the step waiting, so it passes over other dialogs until the catalog
    // box appears. The lambda keeps the pointer and not the text, so name must outlive the driver;
    // the callers pass literals.
    return [name](HWND dialog) {
        if (modal::text_of(dialog) != "Open Pump Catalog") return false;
        app_test::save_screenshot(dialog, "catalog_browse_box.png");
        SetDlgItemTextA(dialog, BOX_NAME, name);
        // Posted, not sent: OK may bring up a question, and a sent message would keep this step
        // running while that box is open, so no later step could answer it.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return true;
    };
}

} // namespace

// OpenCatalogFile returns 1 for a refusal and 0 for success. A refusal at this stage keeps the
// open catalog but not its selection list.
TEST_F(CatalogOpening, TextFileNamedLikeACatalogIsRefusedWithItsFormatAndPath)
{
    const std::string path = catalog("NOTES.PMP");
    std::ofstream(path) << "not a catalog\n";
    const auto before = program().catalog;
    SelectionList().CreateGrid();
    const HWND grid = program().selection_grid;
    ASSERT_NE(grid, nullptr);
    std::string text;
    // The driver has to exist before the call, because OpenCatalogFile does not return until its
    // message box has been answered.
    modal::driver driver({modal::answer("VORTANO", &text)});
    EXPECT_EQ(OpenCatalogFile(main(), path), 1);
    EXPECT_NE(text.find("Invalid File Format: 0: " + path), std::string::npos) << text;
    EXPECT_EQ(program().catalog, before);
    // The list of the catalog open before has gone.
    EXPECT_EQ(program().selection_grid, nullptr);
    // The window itself must be destroyed, not just forgotten by program().
    EXPECT_FALSE(IsWindow(grid));
}

// The legacy file asks for 1050, which program version 10.7 meets, so the warning is the only
// obstacle and opening goes on once it is answered.
TEST_F(CatalogOpening, LegacyCatalogOpensAfterTheWarning)
{
    const std::string path = catalog("OLD.PMP");
    catalog_files::write_legacy(path, 1050, "Legacy Pumps", "20190307", "3.1");
    std::string text;
    modal::driver driver({modal::answer("Pump Catalog Information", &text)});
    ASSERT_EQ(OpenCatalogFile(main(), path), 0);
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(text, "You are about to open a legacy pump catalog: OLD.PMP. Some Features and Functions are not "
                    "supported using this Legacy Catalog. Please contact the manufacturer to obtain a new catalog.");
    ASSERT_NE(program().catalog->get_pump(0), nullptr);
    EXPECT_EQ(program().catalog->get_catalog_version(), "3.1");
}

TEST_F(CatalogOpening, CatalogForANewerProgramIsRefusedAndTheOpenOneStays)
{
    auto newer = catalog_files::demo();
    newer->vortano_version = 1100;
    const std::string path = catalog("NEWER.PMP");
    catalog_files::write_archive(*newer, path);
    const struct {
        double program_version;
        int result;
    } cases[] = {{10.5, 1}, {11.0, 0}, {10.99, 1}};
    for (const auto& c : cases) {
        program().version_number = c.program_version;
        // Taken anew on each pass: by the third case the newer catalog is already open, and that
        // is the one a refusal must leave in place.
        const auto before = program().catalog;
        std::string text;
        modal::driver driver({modal::answer("VORTANO", &text)});
        EXPECT_EQ(OpenCatalogFile(main(), path), c.result) << c.program_version;
        if (c.result == 1) {
            EXPECT_NE(text.find("1100"), std::string::npos) << text;
            EXPECT_EQ(program().catalog, before);
        } else {
            // No box came up, so the waiting step never ran and text was not filled; the driver
            // drops the step when it goes out of scope.
            EXPECT_EQ(text, "");
            EXPECT_EQ(program().catalog->vortano_version, 1100);
        }
    }
}

// Feet and metres turn into their water-column units while an air-operated catalog is open and
// turn back with an ordinary one: 9 becomes 13, then 9 again. With psi, unit 0, nothing changes
// either way.
TEST_F(CatalogOpening, HeadUnitFollowsTheAirOperatedCatalog)
{
    catalog_files::write_archive(*catalog_files::air_operated(), catalog("AIR.PMP"));
    // Units: 0 psi, 8 ft, 9 m, 12 ft H2O, 13 m H2O.
    const struct {
        int start, with_air, after;
    } cases[] = {{9, 13, 9}, {8, 12, 8}, {0, 0, 0}};
    for (const auto& c : cases) {
        program().units->SetUserUnit(HEAD, c.start);
        ASSERT_EQ(OpenCatalogFile(main(), catalog("AIR.PMP")), 0);
        EXPECT_EQ(program().units->GetUserUnit(HEAD), c.with_air) << c.start;
        ASSERT_EQ(OpenCatalogFile(main(), catalog("DEMO.PMP")), 0);
        EXPECT_EQ(program().units->GetUserUnit(HEAD), c.after) << c.start;
    }
}

// DescribeFile decides which files the box lists and what each line says. The table covers where
// each text comes from, and the count at the end checks that the real list box agrees with it.
TEST_F(CatalogOpening, BoxDescribesArchiveAndLegacyCatalogs)
{
    catalog_files::write_legacy(catalog("NOTED.PMP"), 1050, "Legacy Pumps", "20190307", "3.1");
    // A note in the ini file beside the catalog takes the place of the vendor text; PLAIN.PMP has
    // none and shows its vendor.
    WritePrivateProfileStringA("CATNOTE", "NOTE", "Process pumps, 60 Hz", catalog("NOTED.ini").c_str());
    catalog_files::write_legacy(catalog("PLAIN.PMP"), 1050, "Legacy Pumps", "20190307", "3.2");
    catalog_files::write_legacy(catalog("FUTURE.PMP"), 1200, "Future Pumps", "20300101", "9.0");
    // Needs exactly the running version, 1070 against 10.7, and must still be listed, while
    // FUTURE.PMP with 1200 must not.
    catalog_files::write_legacy(catalog("EXACT.PMP"), 1070, "This Version", "20261215", "1.1");
    auto undated = catalog_files::demo();
    // Without an update date in the catalog, the day of the file itself is shown, month first and
    // with a two-digit year.
    undated->catalog_update_date.clear();
    catalog_files::write_archive(*undated, catalog("UNDATED.PMP"));
    catalog_files::set_file_day(catalog("UNDATED.PMP"), 2019, 3, 7);
    std::ofstream(catalog("TEXT.PMP")) << "text\n";

    const struct {
        const char* name;
        bool listed;
        const char* description;
        const char* date;
    } cases[] = {
        {"DEMO.PMP", true, "Vortano Demonstration Pumps\tVer. 1.0", "2026-12-14"},
        {"NOTED.PMP", true, "Process pumps, 60 Hz\tVer. 3.1", "20190307"},
        {"PLAIN.PMP", true, "Legacy Pumps\tVer. 3.2", "20190307"},
        {"UNDATED.PMP", true, "Vortano Demonstration Pumps\tVer. 1.0", "03/07/19"},
        {"EXACT.PMP", true, "This Version\tVer. 1.1", "20261215"},
        {"FUTURE.PMP", false, "", ""},
        {"TEXT.PMP", false, "", ""},
    };
    CBrowseCatalog box(catalogs().c_str(), "*.PMP");
    for (const auto& c : cases) {
        // The backslashes keep two question marks and a slash from being read as a trigraph, which
        // would stand for a backslash.
        std::string description, date = "?\?/?\?/?\?", format;
        EXPECT_EQ(box.DescribeFile(catalog(c.name).c_str(), description, date, format), c.listed) << c.name;
        if (!c.listed) continue;
        EXPECT_EQ(description, c.description) << c.name;
        EXPECT_EQ(date, c.date) << c.name;
        std::string file_date;
        EXPECT_TRUE(CBrowseCatalog::GetFileDate(catalog(c.name).c_str(), file_date)) << c.name;
        EXPECT_EQ(file_date, c.date) << c.name;
    }
    EXPECT_EQ(FormatFileDate(catalog("UNDATED.PMP").c_str()), "03/07/19");
    EXPECT_EQ(FormatFileDate(catalog("MISSING.PMP").c_str()), "");

    // The box itself lists exactly the catalogs it can describe.
    int listed = -1;
    modal::driver driver({[&](HWND dialog) {
        listed = static_cast<int>(SendDlgItemMessageA(dialog, BOX_LIST, LB_GETCOUNT, 0, 0));
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return true;
    }});
    EXPECT_EQ(box.DoModal(main()), IDCANCEL);
    // The five rows marked as listed; FUTURE.PMP and TEXT.PMP match the file pattern but stay out.
    EXPECT_EQ(listed, 5);
}

// Takes the command through its three endings: Cancel in the box, Cancel at the question about the
// list, and acceptance. Vendor, list and modified flag show after each how far the change went.
TEST_F(CatalogOpening, OpenCatalogCommandOpensTheChosenCatalogAndResetsTheCriteria)
{
    catalog_files::write_archive(*catalog_files::air_operated(), catalog("AIR.PMP"));
    WritePrivateProfileStringA("ID", "Catalogs", catalogs().c_str(), program().ini_path.c_str());
    EXPECT_EQ(CatalogStartFolder(), catalogs());
    ASSERT_EQ(OpenCatalogFile(main(), catalog("DEMO.PMP")), 0);
    program().criteria->set_design_point_criteria(100.0, 50.0, 0, 0.0, 0);
    ASSERT_DOUBLE_EQ(program().criteria->get_design_flow_value(), 100.0);
    // Metres, so that the switch to 13 after the air-operated catalog opens can be seen.
    program().units->SetUserUnit(HEAD, 9);

    // Cancel leaves everything as it was.
    {
        // Each driver sits in its own scope because all drivers share one queue of steps; the
        // first must be gone before the next one is made.
        modal::driver driver({[](HWND dialog) {
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        }});
        // Sent, so the command has finished, dialogs included, before the checks below run.
        SendMessageA(main(), WM_COMMAND, IDM_CHOOSE_CATALOG, 0);
        EXPECT_EQ(program().catalog->get_catalog_vendor(), "Vortano Demonstration Pumps");
        EXPECT_FALSE(program().list_modified);
    }
    // With a list shown the user is asked first; Cancel there keeps the catalog.
    {
        SelectionList().CreateGrid();
        std::string question;
        // The steps are taken in order: the question cannot be answered before the catalog has
        // been chosen.
        modal::driver driver({choose_catalog("AIR.PMP"), modal::answer("VORTANO", &question, IDCANCEL)});
        SendMessageA(main(), WM_COMMAND, IDM_CHOOSE_CATALOG, 0);
        EXPECT_EQ(question, "The changed criteria replace the selection list shown. Continue?");
        EXPECT_EQ(program().catalog->get_catalog_vendor(), "Vortano Demonstration Pumps");
        EXPECT_NE(program().selection_grid, nullptr);
    }
    // The box starts where the current catalog lies and opens the chosen one; OK to the
    // question closes the list.
    modal::driver driver({choose_catalog("AIR.PMP"), modal::answer("VORTANO", nullptr, IDOK)});
    SendMessageA(main(), WM_COMMAND, IDM_CHOOSE_CATALOG, 0);
    EXPECT_EQ(program().selection_grid, nullptr);
    EXPECT_EQ(program().catalog->get_catalog_vendor(), "Air Pumps");
    EXPECT_TRUE(program().list_modified);
    EXPECT_EQ(program().units->GetUserUnit(HEAD), 13);
    // From an ordinary catalog to an air-operated one the criteria start afresh.
    EXPECT_DOUBLE_EQ(program().criteria->get_design_flow_value(), 0.0);
}

// A new list nobody has touched has nothing to save, whatever catalog it is opened on and
// however often Manual Select is opened and closed over it; a saved list opened on another
// catalog has changed.
TEST_F(CatalogOpening, AnUntouchedNewListIsNotOfferedForSaving)
{
    WritePrivateProfileStringA("ID", "Catalogs", catalogs().c_str(), program().ini_path.c_str());
    // Marks the list as a new one without a file of its own.
    selection_file().no_file = true;
    {
        modal::driver driver({choose_catalog("DEMO.PMP")});
        SendMessageA(main(), WM_COMMAND, IDM_CHOOSE_CATALOG, 0);
        // Proves that the box came up and was answered; otherwise an unchanged flag below would
        // say nothing.
        EXPECT_TRUE(driver.finished());
    }
    ASSERT_EQ(program().catalog->get_catalog_vendor(), "Vortano Demonstration Pumps");
    EXPECT_FALSE(program().list_modified) << "after opening a catalog";
    program().list_modified = false;  // each step judged on its own
    {
        modal::driver driver({[](HWND dialog) {
            if (modal::text_of(dialog) != "Manual Select") return false;
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return true;
        }});
        SendMessageA(main(), WM_COMMAND, IDM_MANUAL_SELECT, 0);
        EXPECT_TRUE(driver.finished());
    }
    // The flag the question on closing the program goes by.
    EXPECT_FALSE(program().list_modified) << "after closing Manual Select";

    selection_file().no_file = false;
    {
        // The same DEMO.PMP is chosen as before, so what differs from the first step is that the
        // list now counts as saved.
        modal::driver driver({choose_catalog("DEMO.PMP")});
        SendMessageA(main(), WM_COMMAND, IDM_CHOOSE_CATALOG, 0);
        EXPECT_TRUE(driver.finished());
    }
    EXPECT_TRUE(program().list_modified) << "a saved list on another catalog";
    // Puts back the state of an untouched new list, so the window is not taken down with a list
    // marked as changed.
    selection_file().no_file = true;
    program().list_modified = false;
}

} // namespace catalog_browsing_test

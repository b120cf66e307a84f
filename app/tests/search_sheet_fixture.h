#pragma once
// The program set up in this process as start-up sets it up, with the main window standing, so
// that the selection commands and their sheets can be run for real and driven.

#include "modal_driver.h"
#include "search_sheet.h"

#include <tdr/utility/testing/scratch_folder.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

class CPumpSelection;
namespace tdr {
namespace pump_catalog {
class CPumpCatalog;
}
} // namespace tdr

namespace app_test {

// The program's criteria.
CPumpSelection& criteria();
// A language text of the program's table.
std::string text_of(int number);
// The number a field shows.
double number_in(const std::string& text);
// Presses OK on the sheet, expects question 474 and answers it with the button.
void press_ok_through_question(const modal_driver& driver, HWND sheet, int button);
// Presses OK on the sheet and expects it refused for the page's field: message 753 names what was
// typed, the field gets the focus and shows the text whole, and the sheet stays open.
void expect_ok_refuses_number(const modal_driver& driver, HWND sheet, HWND page, int field, const std::string& typed);

class ProgramWindow {
public:
    ProgramWindow();
    ~ProgramWindow();

    std::string ini(const char* key) const;
    void set_ini(const char* key, const char* value) const;

    // The sample catalog beside the program, opened as the current catalog.
    static std::shared_ptr<tdr::pump_catalog::CPumpCatalog> demo_catalog();
    // A catalog of two air-operated pumps, "AODD" and "Metal AODD".
    static std::shared_ptr<tdr::pump_catalog::CPumpCatalog> air_catalog();

    // Runs the System Data sheet over the main window with the criteria's NPSH available, as
    // command 41 does, turned to that page; the script gets the sheet and the page.
    SheetData run_system_data_sheet(int page_index, const std::function<void(modal_driver&, HWND, HWND)>& script) const;

    // A window standing in for the list's grid, so that a list counts as shown.
    void show_list();

    // Runs the Design Point Search sheet over the main window, as command 40 does, while the
    // script drives it; `result` gets the sheet's result.
    SheetData run_search_sheet(std::function<void(modal_driver&)> script, INT_PTR* result = nullptr) const;

    tdr::testing::scratch_folder folder;

private:
    HWND list_ = nullptr;
};

} // namespace app_test

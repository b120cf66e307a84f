/*
 * Runs the program's selection sheets inside the test process, over a real main window, and has a
 * script drive them. ProgramWindow starts the program in a scratch folder; its destructor takes
 * down the windows and window classes and resets the global program state, so that the next test
 * can start the program again. The two run methods start the driver first, then open the sheet,
 * which holds the calling thread until it is closed, and join the driver before they return the
 * sheet's data. The free functions work on that same global state and on the sheet a script has in
 * hand.
 */
#include "search_sheet_fixture.h"

#include "main_window_fixture.h"
#include "program.h"
#include "startup.h"
#include "waiting.h"

#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pump_kinds.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/ini_file.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using tdr::pump_catalog::CPumpCatalog;

namespace app_test {
namespace {

// The least a pump needs here: a single curve for an air pressure of 60. Curve, hydraulics and
// container are each filled before being handed on, so nothing depends on whether the receiver
// keeps a copy.
std::shared_ptr<tdr::pump_catalog::CPump> air_pump(const char* type)
{
    namespace pumps = tdr::pump_catalog::pumps;
    using namespace tdr::pump_catalog::calcs;
    auto pump = std::make_shared<tdr::pump_catalog::AODD_Pump>();
    auto container = std::make_shared<pumps::air_pressure_curve_container>();
    pump_hydraulics hydraulics;
    performance_curve curve(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 60.0), ""), 0, {});
    hydraulics.Curves.push_back(curve);
    container->set_hydraulics(hydraulics);
    pump->set_curves(container);
    pump->props.mfg_type = type;
    return pump;
}

} // namespace

CPumpSelection& criteria() { return *program().criteria; }

std::string text_of(int number) { return GetLanguage().GetStdString(number); }

// Reads the leading number and ignores what follows, so "12.5 ft" gives 12.5. Text without a
// number gives 0, which makes a blank field look like one showing 0.
double number_in(const std::string& text) { return std::atof(text.c_str()); }

void press_ok_through_question(const modal_driver& driver, HWND sheet, int button)
{
    driver.press_ok(sheet);
    const auto box = driver.wait_for_message();
    // An expectation and not an assertion: a box with another text is still answered, so the modal
    // sheet is not left waiting behind it.
    EXPECT_EQ(box.text, text_of(474));
    driver.answer(box, button);
}

void expect_ok_refuses_number(const modal_driver& driver, HWND sheet, HWND page, int field, const std::string& typed)
{
    driver.press_ok(sheet);
    const auto box = driver.wait_for_message();
    EXPECT_EQ(box.text, text_of(753) + " " + typed) << field;
    // The box has to go first, since the focus can reach the field only when the sheet is enabled
    // again; the check below therefore waits for it.
    driver.answer(box, IDOK);
    const HWND edit = GetDlgItem(page, field);
    EXPECT_EQ(driver.focus_awaiting(edit), edit) << field << " " << typed;
    EXPECT_EQ(driver.text(page, field), typed) << field << ": shown whole, not cut into another number";
    EXPECT_FALSE(driver.closed(sheet, 200)) << field << " " << typed;
}

// A failed start marks the test as failed but does not stop it, as gtest's ASSERT macros cannot be
// used in a constructor.
ProgramWindow::ProgramWindow() { EXPECT_TRUE(start_in_process(folder)); }

ProgramWindow::~ProgramWindow()
{
    ProgramState& state = program();
    if (list_ != nullptr) {
        DestroyWindow(list_);
        state.selection_grid = nullptr;
    }
    // A test may have closed the main window itself, so the handle is checked first.
    if (IsWindow(state.main_window)) DestroyWindow(state.main_window);
    // Works off messages still queued before the classes go. The classes can be unregistered only
    // once their windows are gone, and must be, so that the next start can register them again.
    pump_messages();
    UnregisterClassA("VORTANO", state.instance);
    UnregisterClassA("TOOLWND", state.instance);
    state.main_window = state.tool_window = nullptr;
    // An empty catalog and not a null pointer, so code that looks into the program's catalog still
    // finds an object.
    state.catalog = std::make_shared<CPumpCatalog>();
    // The scratch folder is destroyed after this body, so the path override must not outlive it.
    // The language table is then loaded afresh in case a test switched it.
    OverrideIniFilePath(nullptr);
    GetLanguage().LoadTableFrom(std::string(VORTANO_PROGRAM_DIR) + "\\LANGUAGE_c.DAT");
}

std::string ProgramWindow::ini(const char* key) const
{
    return tdr::utility::ini::read(program().name.c_str(), key, program().ini_path.c_str(), "<none>");
}

void ProgramWindow::set_ini(const char* key, const char* value) const
{
    tdr::utility::ini::write(program().name.c_str(), key, value, program().ini_path.c_str());
}

std::shared_ptr<CPumpCatalog> ProgramWindow::demo_catalog()
{
    return tdr::pump_catalog::catalog::load_shared_catalog(std::string(VORTANO_PROGRAM_DIR) + "\\Samples\\DEMO.PMP");
}

std::shared_ptr<CPumpCatalog> ProgramWindow::air_catalog()
{
    auto catalog = std::make_shared<CPumpCatalog>();
    // The catalog is put together in memory; nothing is read from this path.
    catalog->file_name = "C:\\Catalogs\\DIAPHRAGM.PMP";
    catalog->catalog_vendor = "Air & Fluid Works";
    catalog->catalog_version = "2.1";
    catalog->pumps = {air_pump("AODD"), air_pump("Metal AODD")};
    return catalog;
}

SheetData ProgramWindow::run_search_sheet(std::function<void(modal_driver&)> script, INT_PTR* result) const
{
    SheetData data;
    // The driver must exist before the sheet opens, because the next call does not return until
    // the script has closed the sheet.
    modal_driver driver(std::move(script));
    const INT_PTR ended = RunDesignPointSheet(program().main_window, data);
    driver.join();
    if (result != nullptr) *result = ended;
    return data;
}

SheetData ProgramWindow::run_system_data_sheet(int page_index,
                                               const std::function<void(modal_driver&, HWND, HWND)>& script) const
{
    SheetData data;
    // Filled in before the sheet opens, so the page starts from the criteria's value.
    data.npsh = criteria().get_npsh_available();
    modal_driver driver([&](modal_driver& d) {
        const HWND sheet = d.sheet();
        // ASSERT leaves just this lambda: if no sheet appears, the test's script is not called at
        // all.
        ASSERT_NE(sheet, nullptr);
        if (page_index != 0) d.turn_to(sheet, page_index);
        // The page is asked for after the turn, so the script gets the page now showing and not
        // the first one.
        script(d, sheet, d.page(sheet));
    });
    RunSystemDataSheet(program().main_window, data);
    driver.join();
    return data;
}

void ProgramWindow::show_list()
{
    list_ = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, program().main_window, nullptr,
                            program().instance, nullptr);
    program().selection_grid = list_;
}

} // namespace app_test

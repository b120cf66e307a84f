/*
 * Starts the program inside the test process and takes it down again. SetUp calls
 * start_in_process, which copies the tables to the scratch folder, redirects the ini file there
 * and fills the shared program() state before InitInstance builds the window from it. TearDown
 * undoes this in reverse, so the next test can register the same window classes again.
 */
#include "main_window_fixture.h"

#include "program.h"
#include "startup.h"
#include "waiting.h"

#include <tdr/gui/language.h>
#include <tdr/utility/folders.h>

#include <windows.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace app_test {

namespace {
BOOL CALLBACK find_thread_dialog(HWND window, LPARAM found)
{
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    // Class #32770 is the one Windows gives its dialogs and message boxes. TRUE goes on to the
    // next window; FALSE below ends the enumeration at the first match.
    if (lstrcmpA(name, "#32770") != 0 || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}
} // namespace

HWND thread_dialog()
{
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_thread_dialog, reinterpret_cast<LPARAM>(&dialog));
    return dialog;
}

bool start_in_process(const tdr::testing::scratch_folder& folder)
{
    const std::string samples = std::string(VORTANO_PROGRAM_DIR) + "\\Samples";
    fs::create_directories(folder.file("Tables"));
    for (const char* name : {"Water.ftbl", "standard.mtbl"})
        fs::copy_file(samples + "\\" + name, folder.file("Tables") + "\\" + name);
    OverrideIniFilePath(folder.file("Orva.ini").c_str());
    WritePrivateProfileStringA("ID", "Tables", folder.file("Tables").c_str(), folder.file("Orva.ini").c_str());
    ProgramState& state = program();
    state.instance = GetModuleHandleA(nullptr);
    state.name = "Vortano";
    state.folder = VORTANO_PROGRAM_DIR;
    state.images_folder = "English_images";
    state.ini_path = folder.file("Orva.ini");
    GetLanguage().LoadTableFrom(std::string(VORTANO_PROGRAM_DIR) + "\\LANGUAGE_c.DAT");
    CreateCostModel();
    TellUnkeptSettings();
    // A program just started has no changes to save, whatever the test before it left.
    state.list_modified = false;
    const bool started = InitInstance(state.instance, true);
    pump_messages();
    return started;
}

void in_process_main_window::SetUp() { ASSERT_TRUE(start_in_process(folder_)); }

void in_process_main_window::TearDown()
{
    // A test may have closed the window itself, as one that sends Exit does. The window goes first
    // because a class cannot be unregistered while a window of it exists.
    if (IsWindow(program().main_window)) DestroyWindow(program().main_window);
    pump_messages();
    UnregisterClassA("VORTANO", program().instance);
    UnregisterClassA("TOOLWND", program().instance);
    program().main_window = program().tool_window = nullptr;
    OverrideIniFilePath(nullptr);
}

} // namespace app_test

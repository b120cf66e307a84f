#pragma once
// The program-wide state of Vortano: set during start-up, read by its windows and commands.
// Everything here lives on the user-interface thread.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class CFluid;
class CHelpSystem;
class CLanguage;
class CLifeCycleCost;
class CPumpReport;
class CPumpSelection;
class Units;
namespace tdr {
namespace pump_catalog {
class CPump;
class CPumpCatalog;
class head_calculator;
} // namespace pump_catalog
} // namespace tdr

struct ProgramState {
    HINSTANCE instance = nullptr;
    std::string name;           // program file name without folder and extension: the ini section
    std::string folder;         // program folder, no trailing backslash
    double version_number = 0;  // the file version as a number, written into selection files
    std::string ini_path;
    std::string title = "VORTANO";
    std::string version_text;
    std::string command_line;   // later the current selection file's name
    bool open_at_start = false;
    std::string images_folder;  // "<English display name>_images", relative to the program folder
    HWND main_window = nullptr;
    HWND tool_window = nullptr;
    HWND selection_grid = nullptr;
    // Set by a search, an accepted sheet, a manual selection or a header sort; cleared when the
    // list is saved or a new list starts.
    bool list_modified = false;
    HCURSOR arrow_cursor = nullptr;
    HCURSOR wait_cursor = nullptr;
    std::string company;
    std::string user_name;
    std::shared_ptr<tdr::pump_catalog::CPumpCatalog> catalog;
    std::string custom_header_text;  // the printouts' header lines, from the last catalog that had any
    std::shared_ptr<CFluid> fluid;
    std::shared_ptr<CPumpSelection> criteria;
    // The list's result shown in the graph window and the window's clone of its pump; -1 and
    // none before the first Graph command.
    int current_result = -1;
    std::shared_ptr<tdr::pump_catalog::CPump> current_pump;
    std::unique_ptr<CLifeCycleCost> life_cycle_cost;
    std::shared_ptr<Units> units;
    std::unique_ptr<tdr::pump_catalog::head_calculator> calculator;
    // Made on first use, when the ini file that keeps its printer settings is known.
    std::unique_ptr<CPumpReport> print_job;
    int docking = 1;
    std::vector<std::string> sibling_prefixes;

    ProgramState();
    ~ProgramState();
};

ProgramState& program();

// GDI+ while the object lives: graphs, the list's row previews among them, are drawn with it.
class gdiplus_session {
public:
    gdiplus_session();
    ~gdiplus_session();
    gdiplus_session(const gdiplus_session&) = delete;
    gdiplus_session& operator=(const gdiplus_session&) = delete;

private:
    ULONG_PTR token_ = 0;
};

// The program's print job with the report header texts: the printouts of the main window and the
// Print Report command share it, so the dialog starts with the previous choices.
CPumpReport& print_job();

// The program's registry of help files.
CHelpSystem& help_system();

// The language object built in English (United States) and never switched.
const CLanguage& english_language();

// The program folder followed by a backslash and the name: data files beside the program are
// always taken from there, never from the current folder or the search path.
std::string program_file(const std::string& name);
// "<images folder>\<name>" beside the program.
std::string image_file(const std::string& name);
// The button bar's layout and pictures come from the current language's images folder beside
// the program; everything else from the English one.
std::string current_language_images_folder();
std::string current_language_image_file(const std::string& name);

// Runs a window procedure's work so that no exception unwinds into Windows: it is logged and the
// message answered with 0.
LRESULT guarded_message(const char* window, LRESULT (*handler)(HWND, UINT, WPARAM, LPARAM), HWND hwnd, UINT message,
                        WPARAM wparam, LPARAM lparam);

// Texts of the program section of the ini file.
std::string program_setting(const char* key, const char* fallback, std::size_t max_length);
// False when the ini file could not be written.
bool write_program_setting(const char* key, const std::string& value);
// "HeadCalculator" set to "no" in any case takes the total-head calculator away.
bool HeadCalculatorSwitchedOff();
// 68 °F, 527.67 °R, 20 °C or 293.15 K: the standard fluid's temperature in that unit.
double StandardTemperature(int temperature_unit);

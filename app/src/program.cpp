/*
 * Keeps the one program-wide state object and hands out what is built from it: the print job, the
 * help registry, the English texts, paths beside the program and texts of the ini file. The state
 * and these shared objects come into being at their first call, so start-up has to fill in the
 * folder, program name, ini path and user identity before a path, a setting or the print job is
 * asked for. GDI+ starts and stops with a session object, and a guard around window procedures
 * turns exceptions into log entries.
 */
#include "program.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/headcalculator.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/life_cycle_cost.h>
#include <tdr/utility/ini_file.h>
#include <tdr/utility/logging.h>

#include <exception>

#include <gdiplus.h>

ProgramState::ProgramState() : units(std::make_shared<Units>()) {}
ProgramState::~ProgramState() = default;

CPumpReport& print_job()
{
    ProgramState& state = program();
    if (!state.print_job) {
        // Company and name are copied only here, so a later change to the program state does not
        // reach a job that already exists.
        state.print_job = std::make_unique<CPumpReport>();
        // The header's two lines start as the user's identity in the ini file.
        state.print_job->company = state.company;
        state.print_job->name = state.user_name;
    }
    return *state.print_job;
}

ProgramState& program()
{
    static ProgramState state;
    return state;
}

gdiplus_session::gdiplus_session()
{
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) {
        // Zero marks a failed start, and the destructor then leaves out the shutdown.
        token_ = 0;
        tdr::utility::log_error("GDI+ could not be started: no graph will be drawn", __FILE__, __LINE__);
    }
}

gdiplus_session::~gdiplus_session()
{
    if (token_ != 0) Gdiplus::GdiplusShutdown(token_);
}

CHelpSystem& help_system()
{
    static CHelpSystem help;
    return help;
}

const CLanguage& english_language()
{
    // The table beside the program, by full path.
    static const std::unique_ptr<CLanguage> english = [] {
        // Runs once, at the first call: the table's path is built from the program folder as it is
        // at that moment.
        auto language = std::make_unique<CLanguage>(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
        language->LoadTableFrom(program_file("LANGUAGE_c.DAT"));
        return language;
    }();
    return *english;
}

std::string program_file(const std::string& name)
{
    return program().folder + "\\" + name;
}

std::string image_file(const std::string& name)
{
    return program_file(program().images_folder + "\\" + name);
}

std::string current_language_images_folder()
{
    return program_file(GetLanguage().GetCurrentLanguageName() + "_images");
}

std::string current_language_image_file(const std::string& name)
{
    return current_language_images_folder() + "\\" + name;
}

std::string program_setting(const char* key, const char* fallback, std::size_t max_length)
{
    std::string value = tdr::utility::ini::read(program().name.c_str(), key, program().ini_path.c_str(), fallback);
    if (value.size() > max_length) value.resize(max_length);
    return value;
}

bool write_program_setting(const char* key, const std::string& value)
{
    return tdr::utility::ini::write(program().name.c_str(), key, value.c_str(), program().ini_path.c_str());
}

bool HeadCalculatorSwitchedOff()
{
    // A missing key reads as "Yes", so the calculator stays on unless the ini file says otherwise.
    return lstrcmpiA(program_setting("HeadCalculator", "Yes", 99).c_str(), "no") == 0;
}

double StandardTemperature(int temperature_unit)
{
    // The four values are one temperature: 68 + 459.67 = 527.67 and 20 + 273.15 = 293.15. A unit
    // other than 1, 2 or 3 counts as Fahrenheit.
    switch (temperature_unit) {
    case 1: return 527.67;
    case 2: return 20.0;
    case 3: return 293.15;
    default: return 68.0;
    }
}

LRESULT guarded_message(const char* window, LRESULT (*handler)(HWND, UINT, WPARAM, LPARAM), HWND hwnd, UINT message,
                        WPARAM wparam, LPARAM lparam)
{
    try {
        return handler(hwnd, message, wparam, lparam);
    } catch (const std::exception& e) {
        tdr::utility::log_error(std::string(window) + ": " + e.what(), __FILE__, __LINE__);
    } catch (...) {
        tdr::utility::log_error(std::string(window) + ": unknown exception", __FILE__, __LINE__);
    }
    return 0;
}

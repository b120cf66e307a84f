/*
 * Makes catalog files for tests and answers the dialogs that the tested code opens. Catalogs are
 * built in memory and written either as archives or in the legacy format, and a file's day can be
 * set. The dialog part works from a thread timer: a driver holds a queue of steps, and each tick
 * offers the active dialog to the first step, which is removed once it reports success. The queue
 * is shared by all drivers, so only one may exist at a time, on the thread that opens the dialogs.
 */
#include "catalog_files.h"

#include "catalog/legacy_catalog_writer.h"
#include "demo_catalog.h"
#include "test_curves.h"

#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/catalog/file/catalog_file.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>

#include <fstream>
#include <sstream>

namespace catalog_files {

using namespace tdr::pump_catalog;

std::unique_ptr<CPumpCatalog> demo()
{
    return samples::make_demo_catalog();
}

// Builds two pumps with two air-pressure curves each, all shrunk or stretched from one shape so
// that no two curves coincide.
std::unique_ptr<CPumpCatalog> air_operated()
{
    auto catalog = std::make_unique<CPumpCatalog>();
    catalog->file_name = "AIR.PMP";
    catalog->catalog_vendor = "Air Pumps";
    catalog->catalog_version = "2.0";
    for (int size = 1; size <= 2; ++size) {
        calcs::pump_hydraulics hydraulics;
        for (double psi : {60.0, 100.0}) {
            calcs::performance_curve curve(std::make_shared<calcs::AirPressureCurveType>(UnitValue<PRESSURE>(0, psi), ""), 0, {});
            // Size 1 at 60 psi gives 0.6, so its points are (0, 36), (0.0012, 27) and (0.0024,
            // 12). Size 2 at 100 psi gives 2 and starts at (0, 120).
            const double scale = size * psi / 100.0;
            curve.push_back(pumpcatalog_test::point(0.0, 60.0 * scale));
            curve.push_back(pumpcatalog_test::point(0.002 * scale, 45.0 * scale));
            curve.push_back(pumpcatalog_test::point(0.004 * scale, 20.0 * scale));
            hydraulics.Curves.push_back(curve);
        }
        auto container = std::make_shared<pumps::air_pressure_curve_container>();
        container->set_hydraulics(hydraulics);
        auto pump = std::make_shared<CPump>();
        pump->set_curves(container);
        pump->props.mfg_type = "AODD";
        pump->props.size = "AO-" + std::to_string(size);
        boost::uuids::uuid id{};
        // Only the last byte differs, which gives the pumps distinct ids that are the same on
        // every run.
        id.data[15] = static_cast<std::uint8_t>(size);
        pump->set_id(id);
        catalog->pumps.push_back(pump);
    }
    return catalog;
}

void write_archive(const CPumpCatalog& catalog, const std::string& path)
{
    // The catalog is saved to memory first, so a save that throws leaves an existing file at path
    // untouched.
    std::ostringstream bytes;
    catalog::file::catalog_file_factory::make_current()->save(catalog, bytes);
    // Binary mode matters: in text mode Windows would write each newline byte as two and damage
    // the archive.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes.str();
}

void write_legacy(const std::string& path, int needed_program_version, const std::string& description,
                  const std::string& update_date, const std::string& version)
{
    legacy_fixture::header header;
    header.program_version = needed_program_version;
    // The description is stored as the vendor, which the catalog box shows when no note replaces
    // it.
    header.vendor = description;
    header.update_date = update_date;
    header.catalog_version = version;
    legacy_fixture::pump pump;
    pump.data.id[15] = 1;
    pump.curves.slots = {legacy_fixture::diameter_curve(8.0f), legacy_fixture::diameter_curve(7.0f, 0.8f)};
    legacy_fixture::write_file(path, legacy_fixture::catalog_file(header, {pump}));
}

void set_file_day(const std::string& path, int year, int month, int day)
{
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(year);
    local.wMonth = static_cast<WORD>(month);
    local.wDay = static_cast<WORD>(day);
    // Noon keeps the day right even if the conversion to UTC and back differs by an hour of
    // daylight saving time.
    local.wHour = 12;
    FILETIME local_time{}, utc{};
    SystemTimeToFileTime(&local, &local_time);
    LocalFileTimeToFileTime(&local_time, &utc);
    const HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    // Sets the last-write time only; the null arguments leave the creation and access times alone.
    SetFileTime(file, nullptr, nullptr, &utc);
    CloseHandle(file);
}

} // namespace catalog_files

namespace modal {

namespace {

// The steps of the living driver, null when there is none. They are static because a timer
// callback receives no pointer to its driver.
std::vector<driver::step>* pending = nullptr;

BOOL CALLBACK find_active(HWND window, LPARAM found)
{
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    // "#32770" is the window class of standard dialogs and message boxes. A dialog that has opened
    // another modal one is disabled, so the enabled one is the one waiting for an answer. TRUE
    // continues the search, FALSE ends it at the first match.
    if (lstrcmpA(name, "#32770") != 0 || !IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

} // namespace

HWND active_dialog()
{
    HWND dialog = nullptr;
    // Looks at this thread's windows only and leaves dialog null when none qualifies.
    EnumThreadWindows(GetCurrentThreadId(), find_active, reinterpret_cast<LPARAM>(&dialog));
    return dialog;
}

std::string text_of(HWND window)
{
    // One extra character holds the terminating zero, so a window without text gives an empty
    // string.
    std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(window)) + 1, '\0');
    GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
    return text.data();
}

std::string message_text(HWND box)
{
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[32] = "";
        GetClassNameA(child, name, sizeof name);
        // Statics without text, such as the one for the icon, are skipped; of several with text
        // the last one wins.
        if (lstrcmpiA(name, "Static") == 0 && GetWindowTextLengthA(child) > 0) text = text_of(child);
    }
    return text;
}

driver::driver(std::vector<step> steps)
{
    pending = new std::vector<step>(std::move(steps));
    // A timer without a window calls tick from whichever message loop this thread runs, including
    // the one inside a modal dialog. That is how steps run while the tested call is blocked.
    timer_ = SetTimer(nullptr, 0, 50, tick);
}

driver::~driver()
{
    // The timer stops before the queue is deleted. Steps that never matched are dropped silently,
    // so a test that needs them has to check finished().
    KillTimer(nullptr, timer_);
    delete pending;
    pending = nullptr;
}

bool driver::finished() const
{
    // True once every step has succeeded, which need not mean that the last dialog has closed yet,
    // since steps post their answers.
    return pending == nullptr || pending->empty();
}

void CALLBACK driver::tick(HWND, UINT, UINT_PTR, DWORD)
{
    // A step that pumps messages sees this timer again; it must not run itself twice.
    static bool running = false;
    if (running || pending == nullptr || pending->empty()) return;
    const HWND dialog = active_dialog();
    if (dialog == nullptr) return;
    running = true;
    // A copy, because the step may pump messages and the queue may change or vanish meanwhile;
    // hence also the second look at pending below.
    const step current = pending->front();
    // A step that returns false stays first and is tried again on the next tick, with whatever
    // dialog is active then.
    if (current(dialog) && pending != nullptr && !pending->empty()) pending->erase(pending->begin());
    running = false;
}

driver::step answer(const std::string& caption, std::string* text, int button)
{
    return [caption, text, button](HWND box) {
        if (text_of(box) != caption) return false;
        // The text is read before the button is posted, while the box still exists. The string
        // must outlive the driver; null means the text is not wanted.
        if (text != nullptr) *text = message_text(box);
        PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
        return true;
    };
}

} // namespace modal

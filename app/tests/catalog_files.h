#pragma once
// Catalog files for the tests of catalog opening and browsing, and a driver of the modal
// dialogs that the code under test opens on this thread.

#include <tdr/pumpcatalog/pump_catalog.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace catalog_files {

// The twelve demonstration pumps.
std::unique_ptr<tdr::pump_catalog::CPumpCatalog> demo();
// Two air-operated pumps of the type "AODD", and nothing else.
std::unique_ptr<tdr::pump_catalog::CPumpCatalog> air_operated();
// Stored as the program stores archive catalogs.
void write_archive(const tdr::pump_catalog::CPumpCatalog& catalog, const std::string& path);
// A legacy catalog of one pump with that header.
void write_legacy(const std::string& path, int needed_program_version, const std::string& description,
                  const std::string& update_date, const std::string& version);
// Sets the file's last write to noon, local time, of that day.
void set_file_day(const std::string& path, int year, int month, int day);

} // namespace catalog_files

namespace modal {

// The enabled dialog of this thread on top: the one a modal loop is running.
HWND active_dialog();
// The text of a message box.
std::string message_text(HWND box);
std::string text_of(HWND window);

// Runs the steps in order, one per timer tick while a modal loop of this thread runs; a step
// returns false to be called again at the next tick. Whatever is left when it goes is dropped.
class driver {
public:
    using step = std::function<bool(HWND dialog)>;
    explicit driver(std::vector<step> steps);
    ~driver();
    driver(const driver&) = delete;
    driver& operator=(const driver&) = delete;
    bool finished() const;

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);
    UINT_PTR timer_ = 0;
};

// A step that waits for a message box of that caption, reads its text and presses the button.
driver::step answer(const std::string& caption, std::string* text, int button = IDOK);

} // namespace modal

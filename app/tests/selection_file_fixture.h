#pragma once
// A main window with the demonstration catalog and a few pumps of the kinds a selection file
// must find again, written as an archive catalog into a Catalogs folder of the test's own; and
// the answering of the message boxes that reading and saving show.

#include "main_window_fixture.h"
#include "program_fixture.h"

#include <tdr/pumpcatalog/pump.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace app_test {

// While it lives, every message box of this thread is answered at once: with the buttons given,
// in order, then No where it has a No button, else OK. Their texts are kept in order. Any other
// dialog is cancelled and kept as "dialog: " and its caption.
class message_answers {
public:
    explicit message_answers(std::vector<int> buttons = {});
    ~message_answers();
    message_answers(const message_answers&) = delete;
    message_answers& operator=(const message_answers&) = delete;

    const std::vector<std::string>& texts() const;
    void clear();

private:
    HHOOK hook_ = nullptr;
};

class selection_file_window : public in_process_main_window {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string catalogs() const { return folder_.file("Catalogs"); }
    std::string path(const char* name) const { return folder_.file(name); }
    HWND main() const { return program_main(); }
    static HWND program_main();

    // Opens the catalog file of that name in the Catalogs folder as the current catalog.
    void open_catalog(const char* name);
    // Every type and speed of the current catalog, the design point in the user's units.
    void select_all(double flow, double head);
    // The list's catalog pump of that size.
    static std::shared_ptr<tdr::pump_catalog::CPump> pump_of_size(const std::string& size);

    // The sizes of the pumps the fixture adds to the demonstration catalog.
    static const char* const label_pump;  // published as labelled curves
    static const char* const own_motors_pump;  // with its own motor list and a stage table of 1 to 3
};

} // namespace app_test

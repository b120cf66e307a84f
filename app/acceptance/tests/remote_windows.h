#pragma once
// Driving the windows of another process as a user's actions do, and reading back what it shows
// and prints: dialogs found by their title, fields read through their text, documents read from
// the PDF queue the test prints to through the host's poppler tools.

#include "program_fixture.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace acceptance {

using app_test::vortano_process;

// The visible top-level windows of the program, optionally only those of a class and a title.
std::vector<HWND> program_windows(const vortano_process& program, const char* class_name = nullptr,
                                  const char* title = nullptr);
// The first window that program_windows finds within the time; null after it.
HWND wait_for_window(const vortano_process& program, const char* class_name, const char* title,
                     int milliseconds = 30000);
// The first dialog of the program that holds a control of that id, within the time.
HWND wait_for_dialog_with(const vortano_process& program, int control_id, int milliseconds = 30000);
// Waits until the window is gone; false when it still stands after the time.
bool wait_until_closed(HWND window, int milliseconds = 30000);

// The first descendant of that class (and control id, unless -1), visible or not.
HWND find_descendant(HWND parent, const char* class_name, int id = -1);
// The descendant dialog (a property page, a panel) that holds a control of that id.
HWND find_panel_with(HWND parent, int control_id, int milliseconds = 10000);

std::string item_text(HWND dialog, int id);
// Types the text into the field: the field gets the focus by a click first, as a user's
// typing does, so that the program's handlers that look at the focus see it.
void type_into(HWND dialog, int id, const std::string& text);
void set_check(HWND dialog, int id, bool checked);
// A button press: posted, since a button may open a modal loop of its own.
void press(HWND dialog, int id);
// A menu or toolbar command.
void command(HWND window, int id);
// A key pressed and released on the window.
void key(HWND window, UINT virtual_key);
// Waits until the window's thread has handled everything sent before; false when it hangs.
bool settle(HWND window, int milliseconds = 30000);

// What the screen shows is read until the walk's expected state shows or the time is up: the
// program sets a title, a field or a tool bar a moment after its window stands, later still on a
// loaded host. The value read last is returned either way, so that a failure names what was seen.
template <class Read, class Accept>
auto read_until(Read read, Accept accept, int milliseconds = 30000) -> decltype(read())
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    auto value = read();
    while (!accept(value) && std::chrono::steady_clock::now() < end) {
        Sleep(50);
        value = read();
    }
    return value;
}
using text_test = std::function<bool(const std::string&)>;
text_test is(const std::string& expected);
text_test starts_with(const std::string& head);
text_test contains(const std::string& part);
// A window's title, and a dialog item's text, once the test takes it (or as last read).
std::string title_when(HWND window, const text_test& accept, int milliseconds = 30000);
std::string text_when(HWND dialog, int id, const text_test& accept, int milliseconds = 30000);
// A state of the screen (enabled, visible, checked) once it is the expected one, or as last read.
bool state_when(const std::function<bool()>& read, bool expected, int milliseconds = 30000);

// The first number in the text (a field's "91.7", a cell's "9.57 hp"); NaN when there is none.
double number_in(const std::string& text);

// Saves what the window shows into the build tree's test output.
bool screenshot(HWND window, const std::string& name);

// A tab's rectangle on the screen (TCM_GETITEMRECT asked in the tab control's own process);
// empty when the control does not answer.
RECT tab_item_screen_rect(HWND tab, int item);
// How many pixels of the screen rectangle show a caption's text colour over the colour most of
// it has; -1 when the screen cannot be read.
int text_pixels(const RECT& screen_rect);

// The PDF queue the test prints to (tools/print/cups.sh): a document printed after `mark()` is the
// next complete PDF that lands in its folder. Empty folder when the run has no print server.
class pdf_queue_folder {
public:
    pdf_queue_folder();
    bool available() const { return !folder_.empty(); }
    void mark();
    // The new document moved into the test output as NAME.pdf, with its first page as NAME.png
    // and its text (pdftotext -layout) as NAME.txt; the text is returned, empty after the time.
    std::string next_document_text(const std::string& name, int milliseconds = 60000);

private:
    std::string folder_;
    std::vector<std::string> before_;
};

// Starts a host program (Wine starts Unix programs too) and waits for the file it writes.
bool run_host_for_file(const std::string& command_line, const std::string& file, int milliseconds);
std::string read_file(const std::string& path);
// The host's form of a Windows path on drive Z:.
std::string unix_path(const std::string& windows_path);

} // namespace acceptance

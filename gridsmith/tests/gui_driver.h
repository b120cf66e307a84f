#pragma once
// Drives Gridsmith's windows from a second thread as a user would: the program runs on the
// test's thread, the driver posts the messages that clicks and typing send and reads back
// control state, message boxes and files.

#include <gridsmith/program.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace gridsmith_test {

// A fresh profile: application-data folder, program folder and tables folder in a new
// temporary folder that is removed afterwards.
class profile {
public:
    profile();
    ~profile();
    profile(const profile&) = delete;
    profile& operator=(const profile&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return root_ + "\\" + relative; }
    // Writes the user ini file below the application-data folder.
    void write_ini(const std::string& text) const;
    gridsmith::start_environment environment() const;

private:
    std::string root_;
};

struct message_box {
    std::string caption, text;
    int default_button = 0;
};

class driver {
public:
    // Waits for a visible top-level window of this process with that caption that is not a
    // message box; throws when none comes.
    HWND window(const std::string& caption, int timeout_ms = 15000);
    // Waits for a message box with that caption, reads it and presses the button.
    message_box answer(const std::string& caption, int button, int timeout_ms = 15000);
    // A message box of any caption, left open.
    bool box_showing(const std::string& caption) const;

    // Each action returns once the program has handled it, or has opened a window for it.
    void click(HWND form, int id);
    void sync(HWND form);
    // Types a file name into the common file dialog of that title and presses its OK button.
    void file_dialog(const std::string& title, const std::string& name);
    bool visible(HWND form, int id);
    // The control, or the edit box inside it, holds the keyboard focus, or gets it back when its
    // window is next activated: the last focus the program gave, whoever holds the foreground.
    bool has_focus(HWND form, int id);
    void type(HWND form, int id, const std::string& text);
    void select(HWND form, int list_id, int index);
    void double_click(HWND form, int list_id, int index);
    // Clicks a tab of a tab control, as the mouse does.
    void click_tab(HWND form, int tab_control_id, int index);
    // Picks the item of a drop-down list that reads so, as a user's choice does.
    void choose(HWND form, int combo_id, const std::string& item);
    std::string combo_choice(HWND form, int combo_id);
    std::string text(HWND form, int id);
    bool enabled(HWND form, int id);
    bool checked(HWND form, int id);
    std::vector<std::string> list(HWND form, int list_id);
    // The index of the line that reads so, blanks around it ignored; -1 when there is none.
    int find_line(HWND form, int list_id, const std::string& trimmed);
    void wait_closed(HWND window, int timeout_ms = 15000);
    void wait_until(const std::function<bool()>& condition, const std::string& what, int timeout_ms = 15000);
    // Saves a PNG picture of the window into the build tree's test output.
    void screenshot(HWND window, const std::string& name);
    // Saves the window, as it shows now, as NAME.png into the gallery of every window.
    void gallery_shot(HWND window, const std::string& name);

    // Where the words of a list line begin on the screen, in the window's client coordinates:
    // the runs of ink of the drawn line, split where a gap is a character wide or wider.
    std::vector<int> word_starts(HWND form, int list_id, int index);
    // The same words' first and last columns of ink.
    std::vector<std::pair<int, int>> word_spans(HWND form, int list_id, int index);
    // Where a label's text begins and ends on the screen, in the window's client coordinates.
    std::pair<int, int> text_span(HWND form, int id);
    // The colour the screen shows at a point of the window's client area.
    COLORREF pixel(HWND form, POINT at);
    // The dark pixels of a push button's caption as the screen shows it inside the button's
    // edges, and as its own font draws the caption whole: fewer shown is a cut caption.
    struct ink {
        int shown, whole;
    };
    ink caption_ink(HWND form, int id);
    // The window's cut captions, the controls that lie outside it and those over each other, each described.
    std::vector<std::string> layout_faults(HWND form);
};

// A column of a list: the word of the line that begins it, and the label that heads it.
struct column {
    int word;
    int heading;
};
// Each column's word on the drawn line begins under its heading: no further left than a
// character before the heading's text, no further right than the text's end.
void expect_under_headings(driver& d, HWND form, int list_id, int index, const std::vector<column>& columns);

struct help_call {
    HWND owner;
    std::string file;
    int context;
};

// Runs the program on this thread and the script on a driver thread; returns Run's exit code.
// A script that fails or times out ends the program so the test finishes.
class program_run {
public:
    program_run();
    ~program_run();
    int run(const gridsmith::start_environment& environment, const std::function<void(driver&)>& script);
    std::vector<help_call> help_calls() const;

private:
    std::vector<help_call> help_;
};

// Runs body on this thread (it may show modal windows) while the script drives it.
void with_driver(const std::function<void()>& body, const std::function<void(driver&)>& script);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);
std::string output_folder();

}  // namespace gridsmith_test

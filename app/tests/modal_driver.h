#pragma once
// Drives the modal windows of the test thread (property sheets, message boxes) from a second
// thread while the test thread sits in their modal loops, as a user would: typing into fields,
// choosing list items, pressing buttons.

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace app_test {

struct message_box {
    HWND window = nullptr;
    std::string text;
};

class modal_driver {
public:
    // Starts the script on its own thread; it may use the operations below. Whatever the
    // script leaves open afterwards is cancelled, so that the test thread always gets back.
    explicit modal_driver(std::function<void(modal_driver&)> script);
    ~modal_driver();
    modal_driver(const modal_driver&) = delete;
    modal_driver& operator=(const modal_driver&) = delete;

    // Waits for the script, dispatching the test thread's messages meanwhile.
    void join();

    // The test thread's property sheet; null when none came within the time.
    HWND sheet(int milliseconds = 10000) const;
    // The sheet's page shown now.
    HWND page(HWND sheet) const;
    // Turns the sheet to the page of that index, as a click on its tab does.
    void turn_to(HWND sheet, int index) const;
    // A message box of the test thread (other than `besides`, a dialog already open under it); an
    // empty window when none came within the time.
    message_box wait_for_message(int milliseconds = 10000, HWND besides = nullptr) const;
    // True when no message box of the test thread comes within the time.
    bool no_message(int milliseconds = 300) const { return wait_for_message(milliseconds).window == nullptr; }
    void answer(const message_box& box, int button) const;
    void press_ok(HWND sheet) const;
    void press_cancel(HWND sheet) const;
    // True when the window is gone within the time.
    bool closed(HWND window, int milliseconds = 10000) const;
    // Saves what the window shows as a PNG into the test output, once it has painted.
    bool screenshot(HWND window, const std::string& name) const;
    // The control with the keyboard focus on the test thread.
    HWND focus() const;
    // The focus once it has moved to the expected control, or where it is when the time is up:
    // a page that moves it after a message box does so only once the box has gone.
    HWND focus_awaiting(HWND expected, int milliseconds = 3000) const;

    // The whole text at once, as a program or a paste sets it.
    void type(HWND dialog, int item, const std::string& text) const;
    // Key by key at the end of what the field holds, as the keyboard types: each key meets the
    // field's filter on its own.
    void keys(HWND dialog, int item, const std::string& text) const;
    std::string text(HWND dialog, int item) const;
    void click(HWND dialog, int item) const;
    // A click whose handler may run a modal window: posted, so the script goes on meanwhile.
    void press(HWND dialog, int item) const;
    // List box items: their texts, which are selected, and (de)selection of one or all.
    std::vector<std::string> items(HWND dialog, int item) const;
    std::vector<std::string> selected_items(HWND dialog, int item) const;
    void select(HWND dialog, int item, int index, bool on) const;
    // Combo boxes: the selected index (-1 for none), the item texts, and choosing an item.
    int combo_selection(HWND dialog, int item) const;
    std::vector<std::string> combo_items(HWND dialog, int item) const;
    void choose(HWND dialog, int item, int index) const;

private:
    void cancel_leftovers() const;

    DWORD test_thread_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Runs the main window's command on this thread while the script drives what it opens; whatever
// stays open is cancelled.
void run_command(int id, const std::function<void(modal_driver&)>& script);
// The dialog a button of the window opens (posted, as a click), once it stands; null when none
// came within 15 s.
HWND dialog_opened_by(const modal_driver& driver, HWND window, int button);
// The last visible top-level window of that class on the thread, once one stands; null after 15 s.
HWND visible_thread_window(DWORD thread, const char* class_name);
// The caption of a tab of a tab control.
std::string tab_text(HWND tabs, int index);

// Runs work on the thread that made the object, inside whatever modal loop it sits in: controls
// whose state lives in this process (the toolkit's grid) are changed where they live.
class ui_thread {
public:
    ui_thread();
    ~ui_thread();
    ui_thread(const ui_thread&) = delete;
    ui_thread& operator=(const ui_thread&) = delete;
    void run(const std::function<void()>& work) const;
    // The same without waiting: work that may show a message box must not hold the script that
    // answers it.
    void post(std::function<void()> work) const;

private:
    HWND window_ = nullptr;
};

// The toolkit's grid as a user works it, on the thread that owns it (see ui_thread): a click on a
// cell, and text typed into a cell and ended with Enter.
void click_grid_cell(HWND grid, int column, int row);
// The editor of that class the grid shows over its active cell ("Edit", "ComboBox"); null when none
// shows.
HWND visible_grid_child(HWND grid, const char* class_name);
void type_into_grid_cell(HWND grid, int column, int row, const std::string& text);

} // namespace app_test

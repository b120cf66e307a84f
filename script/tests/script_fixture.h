#pragma once
// Runs scripts against a fresh temporary folder and a temporary user ini file, answering
// the library's message boxes as a user would and recording what they said.

#include <tdr/script/gss.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace script_test {

// A shown top-level dialog of this process.
struct shown_box {
    std::string caption;
    std::string text;
};

// Watches for dialogs of this process and answers them on a thread of its own.
class box_watcher {
public:
    // Returns the button to press for a message box; 0 leaves the box alone.
    using answer_fn = std::function<int(const shown_box&)>;
    // Drives the Choice list and the debugger; called again until it returns true.
    using dialog_fn = std::function<bool(HWND)>;

    box_watcher();
    ~box_watcher();
    box_watcher(const box_watcher&) = delete;
    box_watcher& operator=(const box_watcher&) = delete;

    void answer(int button) { set_answer([button](const shown_box&) { return button; }); }
    void set_answer(answer_fn fn);
    void set_dialog_handler(dialog_fn fn);
    std::vector<shown_box> boxes() const;
    std::vector<std::string> texts() const;

private:
    void run();
    void handle(HWND window);

    mutable std::mutex lock_;
    answer_fn answer_;
    dialog_fn dialog_;
    std::vector<shown_box> boxes_;
    std::vector<HWND> handled_;
    std::vector<std::pair<HWND, DWORD>> waiting_;
    bool timed_out_ = false;
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

// While it lives, this process sees the user's shell folders (application data, local
// application data, documents) in the temporary folder: the script library builds its user
// ini path from them the first time a copy of it is loaded.
class profile_override {
public:
    profile_override();
    ~profile_override();
    profile_override(const profile_override&) = delete;
    profile_override& operator=(const profile_override&) = delete;

private:
    std::string key_;
    HKEY base_ = nullptr;
};

// A click on a dialog's button, posted as the button would.
void click(HWND dialog, int id);
std::string item_text(HWND dialog, int id);

// Windows path helpers for the tests.
std::string win_path(std::string path);
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool exists(const std::string& path);
bool is_read_only(const std::string& path);
void set_read_only(const std::string& path, bool on);
// Moves a file's last-write time by the given number of seconds.
void shift_write_time(const std::string& path, long long seconds);

// The message of a script error in the script at path; line 0 names no line.
std::string error_text(const std::string& path, const std::string& text, int line);

// The user ini path the library built for this process (a temporary folder).
const std::string& user_ini_path();
const std::string& app_data_folder();

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a script into the source folder; lines end in CR LF.
    std::string script(const std::string& name, const std::string& text);
    // Writes the script "main.gss" and runs it with the catalogs flag.
    void run(const std::string& text, int catalogs = 1);
    void run_file(const std::string& path, int catalogs = 1);
    // Writes the user ini file's [ID] section: Catalogs and Tables point into the temporary
    // folder unless given otherwise.
    void write_user_ini(const std::string& extra = "");

    std::string src(const std::string& name = "") const;
    std::string dst(const std::string& name = "") const;
    std::string tables(const std::string& name = "") const;

    std::string root_;
};

} // namespace script_test

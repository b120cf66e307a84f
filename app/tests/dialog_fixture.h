#pragma once
// The program started in this process as start-up starts it (main window, tool-bar window,
// units, fluid, criteria, head calculator) over a scratch ini file and tables folder, and the
// user's actions on the dialogs that its commands open.

#include <tdr/utility/testing/scratch_folder.h>

#include "toolkit_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace app_test {

class ProgramInProcess : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string ini() const { return folder_.file("Orva.ini"); }
    // A key of the program section; "<none>" when it is missing.
    std::string setting(const char* key) const;
    std::string id_setting(const char* key) const;
    // The keys of the program section with their values; missing keys are left out.
    std::map<std::string, std::string> settings(const std::vector<std::string>& keys) const;
    // The ini file saved again as an editor saves it in UTF-8: with a byte-order mark.
    void mark_ini_as_utf8() const;

    tdr::testing::scratch_folder folder_;
};

// While it lives, a file that nobody may write: read-only, and held open by another program that
// lets others only read it (Wine lets root write a read-only file; the open handle keeps every
// writer out, whoever runs the tests).
class unwritable_file {
public:
    explicit unwritable_file(const std::string& path);
    ~unwritable_file();
    unwritable_file(const unwritable_file&) = delete;
    unwritable_file& operator=(const unwritable_file&) = delete;
    bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    std::string path_;
    HANDLE handle_;
};

// A step that waits for the program's message box, records its text and owner and presses OK.
toolkit_test::ui_steps::step program_message(std::string& text, HWND& owner);

// The help registry's calls to HTML Help, recorded instead of made while this lives.
class recorded_help {
public:
    struct call {
        std::string file;
        UINT command;
        DWORD_PTR data;
    };
    // Not found: every call fails, as HTML Help fails for a help file that is not installed.
    explicit recorded_help(bool found = true);
    ~recorded_help();
    recorded_help(const recorded_help&) = delete;
    recorded_help& operator=(const recorded_help&) = delete;
    const std::vector<call>& calls() const;
};

// A step that does the work on the visible dialog of that caption once it is open.
toolkit_test::ui_steps::step on_dialog(const std::string& caption, const std::function<void(HWND)>& work);

// Keys typed into an edit box one by one, as the keyboard sends them.
void type_into(HWND edit, const std::string& text);
// Empties the edit box the way selecting all and pressing Backspace does.
void clear_field(HWND edit);
// The list item chosen with the mouse: selected, then the parent told.
void choose_item(HWND dialog, int list, int index);
// Each item's text and item data.
std::vector<std::pair<std::string, int>> list_items(HWND dialog, int list);
std::string selected_text(HWND dialog, int list);
bool is_enabled(HWND dialog, int id);

} // namespace app_test

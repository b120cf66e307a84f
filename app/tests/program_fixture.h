#pragma once
// Runs Vortano.exe as a user would, in a profile of its own: a copy of the program folder, and
// the user's application-data and documents folders pointed at scratch folders for the run.

#include <tdr/utility/testing/pixels.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

namespace app_test {

// The shell's application-data and documents folders, set in the registry for this process tree
// and put back afterwards.
class fresh_profile {
public:
    fresh_profile();
    ~fresh_profile();
    fresh_profile(const fresh_profile&) = delete;
    fresh_profile& operator=(const fresh_profile&) = delete;

    std::string ini_path() const { return root_.file("AppData") + "\\TDR\\Orva.ini"; }
    std::string documents() const { return root_.file("Documents"); }
    std::string tables() const { return documents() + "\\My Tandrel Files\\Tables"; }
    std::string catalogs() const { return documents() + "\\My Tandrel Files\\Catalogs"; }
    std::string program_folder() const { return root_.file("Program"); }
    std::string program_file(const std::string& name) const { return program_folder() + "\\" + name; }

private:
    tdr::testing::scratch_folder root_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

struct dialog_info {
    HWND window = nullptr;
    std::string text; // the message of a message box
};

class vortano_process {
public:
    // Starts the program of the profile's program folder with that command line.
    vortano_process(const fresh_profile& profile, const std::string& command_line = "");
    ~vortano_process();
    vortano_process(const vortano_process&) = delete;
    vortano_process& operator=(const vortano_process&) = delete;

    DWORD id() const { return info_.dwProcessId; }
    // The first visible top-level window of that class; null after the timeout.
    HWND wait_for_window(const char* class_name, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    dialog_info wait_for_message_box(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    // The exit code, or STILL_ACTIVE after the timeout.
    DWORD wait_for_exit(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    std::vector<HWND> windows() const;
    // What the program shows or how it ended, for the message of a failed wait: its exit code, or
    // the class, title and visibility of each top-level window and a message box's message.
    std::string state() const;

private:
    PROCESS_INFORMATION info_ = {};
};

// Reads a whole file; empty when it cannot be read.
std::string file_text(const std::string& path);
void write_file(const std::string& path, const std::string& text);

std::string window_text(HWND window);
// Every text a window and its children show, for the "###" check.
std::vector<std::string> texts_of(HWND window);
// The texts of a menu's items, "-" for a separator.
std::vector<std::string> menu_texts(HMENU menu);
// Saves what a window of this process shows as a PNG into the test output folder.
bool save_screenshot(HWND window, const std::string& name);
// Whether a control's text fits it in its own font (a static wrapped at its width).
bool text_fits(HWND control);
// A text drawn black on white in a font, on one line and unclipped, at the picture's left edge.
tdr::testing::picture drawn_text(HFONT font, const std::string& text);
// Whether a pixel shows ink.
bool dark(COLORREF c);
// How wide a text shows in a font: the pixels from its start to the right edge of its last
// drawn pixel, drawn unclipped on one line as the grid draws it. Not its advance widths: those
// have been seen to end a few pixels short of what is drawn.
int drawn_width(HFONT font, const std::string& text);

} // namespace app_test

/*
 * Finds the windows of another running program, sends them clicks, keys and commands, and reads
 * back titles, fields, pixels and printed PDFs. The waiting functions poll until a condition holds
 * or the time runs out, then report null, false, an empty text or the value last read. Button
 * presses, commands and keys are posted and return at once, while field edits are sent and return
 * after the other thread has handled them. For printing, mark() stores a folder listing that
 * next_document_text() compares with later ones, so it has to run before the document is printed.
 */
#include "remote_windows.h"

#include <tdr/utility/testing/pixels.h>
#include <tdr/utility/testing/screenshot.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>

namespace acceptance {
namespace {

std::string class_of(HWND window)
{
    // Holds 63 characters and the terminator: a longer class name comes back cut. A window that is
    // already gone leaves the name empty, which matches no class asked for.
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

struct descendant_search {
    const char* class_name;
    int id;
    HWND found;
};

// Returning FALSE ends the enumeration, so the first match is the one kept in the search record.
BOOL CALLBACK find_child(HWND window, LPARAM parameter)
{
    auto* s = reinterpret_cast<descendant_search*>(parameter);
    if (lstrcmpiA(class_of(window).c_str(), s->class_name) != 0) return TRUE;
    if (s->id != -1 && GetDlgCtrlID(window) != s->id) return TRUE;
    s->found = window;
    return FALSE;
}

std::string output_folder() { return VORTANO_TEST_OUTPUT; }

// The names come back sorted because next_document_text() looks them up with a binary search. A
// folder that cannot be listed gives an empty list.
std::vector<std::string> pdfs_in(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    const HANDLE find = FindFirstFileA((folder + "\\*.pdf").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.push_back(entry.cFileName);
    while (FindNextFileA(find, &entry));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

// The PDF back-end writes the file in place: it is whole once it ends in its end-of-file mark.
bool complete_pdf(const std::string& path)
{
    const std::string bytes = read_file(path);
    // A PDF with appended updates can hold several marks, so the last one counts. Only line ends
    // may follow its 5 characters; a file that stops right at the mark is complete too.
    const auto mark = bytes.rfind("%%EOF");
    return mark != std::string::npos && bytes.find_first_not_of("\r\n", mark + 5) == std::string::npos;
}

} // namespace

// A null class or title leaves that filter out. The class is compared without regard to case, the
// title exactly.
std::vector<HWND> program_windows(const vortano_process& program, const char* class_name, const char* title)
{
    std::vector<HWND> found;
    for (HWND window : program.windows()) {
        if (!IsWindowVisible(window)) continue;
        if (class_name != nullptr && lstrcmpiA(class_of(window).c_str(), class_name) != 0) continue;
        if (title != nullptr && app_test::window_text(window) != title) continue;
        found.push_back(window);
    }
    return found;
}

HWND wait_for_window(const vortano_process& program, const char* class_name, const char* title, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto found = program_windows(program, class_name, title);
        if (!found.empty()) return found.front();
        // The time is checked after the search, so even a wait of 0 ms looks once.
        if (std::chrono::steady_clock::now() > end) return nullptr;
        Sleep(50);
    }
}

HWND wait_for_dialog_with(const vortano_process& program, int control_id, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // "#32770" is the window class of standard dialogs. GetDlgItem sees direct children only,
        // so a control inside a nested page is a matter for find_panel_with.
        for (HWND dialog : program_windows(program, "#32770"))
            if (GetDlgItem(dialog, control_id) != nullptr) return dialog;
        if (std::chrono::steady_clock::now() > end) return nullptr;
        Sleep(50);
    }
}

bool wait_until_closed(HWND window, int milliseconds)
{
    // Counts sleeps, not clock time: 120 ms becomes three sleeps of 50. A window that is merely
    // hidden counts as closed.
    for (int waited = 0; waited < milliseconds && IsWindow(window) && IsWindowVisible(window); waited += 50) Sleep(50);
    return !IsWindow(window) || !IsWindowVisible(window);
}

HWND find_descendant(HWND parent, const char* class_name, int id)
{
    descendant_search s{class_name, id, nullptr};
    // Visits children at every depth. The call returns only when the enumeration is over, so the
    // pointer to the local record stays valid throughout.
    EnumChildWindows(parent, find_child, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND find_panel_with(HWND parent, int control_id, int milliseconds)
{
    for (int waited = 0;; waited += 50) {
        struct search {
            int id;
            HWND found;
        } s{control_id, nullptr};
        EnumChildWindows(
            parent,
            [](HWND window, LPARAM parameter) CALLBACK -> BOOL {
                auto* s = reinterpret_cast<search*>(parameter);
                // The control must be a direct child of the window tested, which makes that window
                // its panel. The visibility test passes over hidden pages with the same control
                // id.
                if (GetDlgItem(window, s->id) != nullptr && IsWindowVisible(window)) {
                    s->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&s));
        if (s.found != nullptr || waited >= milliseconds) return s.found;
        Sleep(50);
    }
}

// A missing item and an empty one both read as an empty string.
std::string item_text(HWND dialog, int id)
{
    const HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? app_test::window_text(item) : std::string();
}

void type_into(HWND dialog, int id, const std::string& text)
{
    const HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) return;
    SendMessageA(item, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(item, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    // Replaces the whole text rather than adding to it. Windows itself carries the string of this
    // message into the other process, so a local pointer will do.
    SendMessageA(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void set_check(HWND dialog, int id, bool checked)
{
    // BM_SETCHECK moves the mark without a BN_CLICKED notification, so the dialog's click handler
    // does not run.
    SendMessageA(GetDlgItem(dialog, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void press(HWND dialog, int id)
{
    // This is the message a clicked button sends its dialog. The button itself gets no mouse
    // input, so whether it is enabled plays no part.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void command(HWND window, int id) { PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void key(HWND window, UINT virtual_key)
{
    // The low word of the key data is the repeat count 1 and the scan code starts at bit 16; the
    // release also sets bits 30 and 31, for "was down" and "going up". With scan code 0x1C that
    // makes 0x001C0001 and then 0xC01C0001.
    const UINT scan = MapVirtualKeyA(virtual_key, 0);
    PostMessageA(window, WM_KEYDOWN, virtual_key, 1 | (scan << 16));
    PostMessageA(window, WM_KEYUP, virtual_key, 1 | (scan << 16) | 0xC0000000u);
}

bool settle(HWND window, int milliseconds)
{
    DWORD_PTR answer = 0;
    // WM_NULL does nothing in the window, so an answer shows just that its thread is taking sent
    // messages.
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(milliseconds), &answer) != 0;
}

text_test is(const std::string& expected)
{
    // The text is captured by value, so the test may outlive the argument it was made from.
    return [expected](const std::string& text) { return text == expected; };
}

text_test starts_with(const std::string& head)
{
    // compare() stops at the end of a shorter text, which then fails the test instead of throwing.
    return [head](const std::string& text) { return text.compare(0, head.size(), head) == 0; };
}

text_test contains(const std::string& part)
{
    return [part](const std::string& text) { return text.find(part) != std::string::npos; };
}

std::string title_when(HWND window, const text_test& accept, int milliseconds)
{
    return read_until([window] { return app_test::window_text(window); }, accept, milliseconds);
}

std::string text_when(HWND dialog, int id, const text_test& accept, int milliseconds)
{
    // The item is looked up again at each poll, so a control created during the wait is still
    // found.
    return read_until([dialog, id] { return item_text(dialog, id); }, accept, milliseconds);
}

bool state_when(const std::function<bool()>& read, bool expected, int milliseconds)
{
    return read_until(read, [expected](bool state) { return state == expected; }, milliseconds);
}

// "1,234.5 gpm" gathers "1234.5" and stops at the space; "3-4" gives 3, since a minus counts only
// in first place. If the first matching character is a lone "-" or ".", strtod reads nothing and
// the result is NaN.
double number_in(const std::string& text)
{
    const auto start = text.find_first_of("-0123456789.");
    if (start == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
    std::string digits;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',') continue; // thousands separator
        if ((c >= '0' && c <= '9') || c == '.' || (c == '-' && i == start)) digits += c;
        else break;
    }
    char* end = nullptr;
    const double value = std::strtod(digits.c_str(), &end);
    return end != digits.c_str() ? value : std::numeric_limits<double>::quiet_NaN();
}

bool screenshot(HWND window, const std::string& name)
{
    return tdr::testing::save_screenshot(window, output_folder() + "\\" + name);
}

RECT tab_item_screen_rect(HWND tab, int item)
{
    RECT rect{};
    DWORD process_id = 0;
    GetWindowThreadProcessId(tab, &process_id);
    // The message takes a pointer: the rectangle lives in the tab's process.
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process_id);
    if (process == nullptr) return rect;
    // Windows does not carry the rectangle of a common control message between processes, so the
    // tab writes into memory allocated on its side and the result is copied back from there.
    void* remote = VirtualAllocEx(process, nullptr, sizeof rect, MEM_COMMIT, PAGE_READWRITE);
    if (remote != nullptr) {
        DWORD_PTR answer = 0;
        RECT read{};
        if (SendMessageTimeoutA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(remote),
                                SMTO_NORMAL, 10000, &answer) != 0 &&
            answer != 0 && ReadProcessMemory(process, remote, &read, sizeof read, nullptr)) {
            // Treats the rectangle as two points, and a null target window means screen
            // coordinates. The result is assigned only after this, so a failure at any step leaves
            // it empty.
            MapWindowPoints(tab, nullptr, reinterpret_cast<POINT*>(&read), 2);
            rect = read;
        }
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return rect;
}

int text_pixels(const RECT& screen_rect)
{
    const tdr::testing::picture shown = tdr::testing::picture::of_screen(screen_rect);
    // Keeps "nothing captured" (-1) apart from "no text found" (0).
    if (shown.empty()) return -1;
    return tdr::testing::count_showing(shown, shown.rect(), GetSysColor(COLOR_BTNTEXT), shown.dominant(shown.rect()));
}

pdf_queue_folder::pdf_queue_folder()
{
    const char* folder = std::getenv("VORTANO_PDF_FOLDER");
    if (folder != nullptr && *folder != '\0') {
        // The variable holds a host path, which Wine shows under drive Z:, so "/tmp/pdf" becomes
        // "Z:\tmp\pdf". Unset or empty, it leaves the queue unavailable.
        folder_ = std::string("Z:") + folder;
        std::replace(folder_.begin(), folder_.end(), '/', '\\');
    }
}

void pdf_queue_folder::mark() { before_ = pdfs_in(folder_); }

std::string pdf_queue_folder::next_document_text(const std::string& name, int milliseconds)
{
    if (folder_.empty()) return {};
    std::string found;
    for (int waited = 0; found.empty() && waited <= milliseconds; waited += 250) {
        // A document is new by its name alone. If several new ones are complete in the same pass,
        // the last in name order is taken.
        for (const auto& pdf : pdfs_in(folder_))
            if (!std::binary_search(before_.begin(), before_.end(), pdf) && complete_pdf(folder_ + "\\" + pdf)) found = pdf;
        if (found.empty()) Sleep(250);
    }
    if (found.empty()) return {};
    const std::string kept = output_folder() + "\\" + name;
    // Leftovers of an earlier run must go first: the move does not replace an existing file, and
    // an old text file would pass at once for the new result.
    DeleteFileA((kept + ".pdf").c_str());
    DeleteFileA((kept + ".txt").c_str());
    if (!MoveFileExA((folder_ + "\\" + found).c_str(), (kept + ".pdf").c_str(), MOVEFILE_COPY_ALLOWED)) return {};
    // Whatever else has landed by now counts as old from here on, so documents are printed and
    // read one at a time.
    mark();
    // The picture is optional: its result is ignored and the wait is one short poll. pdftoppm adds
    // ".png" to the name itself.
    run_host_for_file("/usr/bin/pdftoppm -png -r 60 -f 1 -l 1 -singlefile " + unix_path(kept + ".pdf") + " " +
                          unix_path(kept),
                      kept + ".png", 0);
    // Written under another name first, so that a text file that is there is whole.
    if (!run_host_for_file("/bin/sh -c \"/usr/bin/pdftotext -layout " + unix_path(kept + ".pdf") + " " +
                               unix_path(kept + ".tmp") + " && mv " + unix_path(kept + ".tmp") + " " +
                               unix_path(kept + ".txt") + "\"",
                           kept + ".txt", 30000))
        return {};
    return read_file(kept + ".txt");
}

// True means that the file exists, not that the program succeeded, so a caller that needs a fresh
// file deletes the old one first.
bool run_host_for_file(const std::string& command_line, const std::string& file, int milliseconds)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcess takes a writable command line, hence the copy.
    std::string line = command_line;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine neither waits for a host program nor hands back its exit code.
    for (int waited = 0; waited <= milliseconds; waited += 100) {
        if (GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(100);
    }
    return GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Binary mode keeps line ends as they are. A file that cannot be opened reads as empty, which
// complete_pdf() takes as not finished.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "Z:\out\a.pdf" becomes "/out/a.pdf". Without the Z: prefix only the slashes change.
std::string unix_path(const std::string& windows_path)
{
    std::string path = windows_path.size() > 2 && (windows_path[0] == 'Z' || windows_path[0] == 'z') && windows_path[1] == ':'
                           ? windows_path.substr(2)
                           : windows_path;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace acceptance

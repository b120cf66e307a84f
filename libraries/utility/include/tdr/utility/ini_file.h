#pragma once
// Private-profile access with texts of any length, and the one way settings files are changed.
//
// write, erase and remove make sure a change reached the disk whole: the profile functions'
// answer first, then what they read back from the disk, because they answer success for a file
// that a full disk cut short (they do under Wine). A file that reads as the change cut short is
// put back as it was before the change; bytes that were not read whole before, or that would undo
// another program's change of the file, are never written back. A change that was not kept is
// logged and told to the user, naming the file, and the answer is false.

#include <functional>
#include <string>
#include <vector>

struct HWND__;

namespace tdr {
namespace utility {
namespace ini {

std::string read(const char* section, const char* key, const char* path, const char* fallback = "");
bool write(const char* section, const char* key, const char* value, const char* path);
// Deletes a key.
bool erase(const char* section, const char* key, const char* path);
// Deletes a settings file, or a file the settings name.
bool remove(const char* path);
std::vector<std::string> sections(const char* path);
std::vector<std::string> keys(const char* section, const char* path);

// How the user is told that a file could not be changed: the program puts its message here.
// Without one, failures are only logged.
using notice_function = std::function<void(HWND__* owner, const std::string& path)>;
void set_notice(notice_function notice);

// While one lives, the files that could not be changed are gathered and told once each when the
// outermost batch ends, owned by the window given (else the active window): one user action,
// one message, however many keys it writes.
class notice_batch {
public:
    explicit notice_batch(HWND__* owner = nullptr);
    ~notice_batch();
    notice_batch(const notice_batch&) = delete;
    notice_batch& operator=(const notice_batch&) = delete;
};

namespace detail {
// Tests stand in for another program that writes the same file here: called after the file was
// read, right before the profile functions change it, and right after, before the change is
// checked. Empty: nothing is called.
enum class moment { before_change, after_change };
using change_observer = std::function<void(moment when, const char* path)>;
void set_change_observer(change_observer observer);
} // namespace detail

} // namespace ini
} // namespace utility
} // namespace tdr

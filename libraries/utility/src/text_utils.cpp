/*
 * Turns strings into the forms that Windows calls, URLs and menu texts need, and reads version
 * strings from a file's resources. The functions share no state. Those that fill a caller's buffer
 * build or bound the text first and take the size of the whole buffer, terminator included.
 * SplitCommandLine relies on the helpers before it: one lists the folders to search, the other
 * asks Windows whether a name is found there, and the split point follows from the answers.
 */
#include "tdr/utility/text_utils.h"

#include "text_format.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

using tdr::utility::copy_bounded;
using tdr::utility::printf_text;

std::string GetVersionInfoString(const char* file, const char* key)
{
    // Every failure gives an empty string, so a caller can't tell a missing file from a missing
    // key.
    if (file == nullptr || key == nullptr) return {};
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(file, &ignored);
    if (size == 0) return {};
    std::vector<char> info(size);
    if (!GetFileVersionInfoA(file, 0, size, info.data())) return {};
    struct translation {
        WORD language;
        WORD code_page;
    };
    translation* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length) ||
        translations == nullptr || length < sizeof(translation))
        return {};
    // The strings are stored under language and code page as eight hex digits. Language 0x0409
    // with code page 0x04b0 gives "\StringFileInfo\040904b0\" and then the key. Only the first
    // translation listed is tried.
    const std::string query = printf_text("\\StringFileInfo\\%04x%04x\\", translations[0].language,
                                          translations[0].code_page) + key;
    char* value = nullptr;
    if (!VerQueryValueA(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || value == nullptr ||
        length == 0)
        return {};
    // The value points into info, so it must be copied out before info goes. strnlen keeps the
    // terminator out and stays within the length reported.
    return std::string(value, strnlen(value, length));
}

double GetFileVersionNumber(const char* file) { return std::atof(GetVersionInfoString(file, "FileVersion").c_str()); }

std::string GetBuildVersion(const char* file) { return GetVersionInfoString(file, "BuildVersion"); }

void ChangeFileExtension(std::string& path, const char* extension)
{
    // The extension is the last dot's part of the file name, not of a folder.
    const std::size_t name = path.find_last_of("\\/:");
    const std::size_t dot = path.find_last_of('.');
    const bool has_extension = dot != std::string::npos && (name == std::string::npos || dot > name);
    if (has_extension) path.erase(dot);
    path += '.';
    // The extension is passed without its dot: "a.txt" with "bak" becomes "a.bak". A null or empty
    // one leaves the dot, "a.".
    path += extension != nullptr ? extension : "";
}

void ChangeFileExtension(char* path, std::size_t size, const char* extension)
{
    if (path == nullptr || size == 0) return;
    std::string text(path, strnlen(path, size));
    ChangeFileExtension(text, extension);
    copy_bounded(path, size, text);
}

void UrlEncode(const char* text, char* out, std::size_t size)
{
    if (out == nullptr || size == 0) return;
    std::size_t length = 0;
    out[0] = '\0';
    for (const char* p = text; p != nullptr && *p != '\0' && length < size - 1; ++p) {
        const unsigned char byte = static_cast<unsigned char>(*p);
        if (std::isalnum(byte)) {
            // An escape needs three characters and the terminator, hence at least 4 free places. A
            // blank, byte 0x20, becomes "%20".
            out[length++] = static_cast<char>(byte);
        } else if (size - length >= 4) {
            static const char digits[] = "0123456789abcdef";
            out[length++] = '%';
            out[length++] = digits[byte >> 4];
            out[length++] = digits[byte & 15];
        }
        out[length] = '\0';
    }
}

void EscapeAmpersands(char* text, std::size_t size)
{
    if (text == nullptr || size == 0) return;
    const std::string original(text, strnlen(text, size));
    std::string escaped;
    // A run of ampersands between two pieces of text becomes exactly two, and runs at either end
    // are dropped. "A&B" and "A&&B" both give "A&&B", so a second pass changes nothing, unlike the
    // overload for std::string, which doubles each one.
    for (std::size_t at = 0; at < original.size();) {
        const std::size_t start = original.find_first_not_of('&', at);
        if (start == std::string::npos) break;
        const std::size_t end = std::min(original.find('&', start), original.size());
        if (!escaped.empty()) escaped += "&&";
        escaped.append(original, start, end - start);
        at = end;
    }
    copy_bounded(text, size, escaped);
}

std::string EscapeAmpersands(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        escaped += c;
        if (c == '&') escaped += '&';
    }
    return escaped;
}

namespace {

// "C:\bin", "C:/bin" and "\\server\share" pass. "C:bin" and "\bin" don't, since they depend on the
// current folder or drive, and neither does an empty entry.
bool is_absolute_folder(const std::string& folder)
{
    return (folder.size() >= 3 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':' &&
            (folder[2] == '\\' || folder[2] == '/')) ||
           folder.compare(0, 2, "\\\\") == 0;
}

// The standard search order without the current folder: the program's folder, the system
// folders, then the absolute folders of PATH.
std::string safe_search_path()
{
    std::vector<std::string> folders;
    char buffer[MAX_PATH + 1] = {};
    DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // A result as long as the buffer means the path was cut, so the folder is left out.
    if (n > 0 && n < sizeof buffer) {
        const std::string exe(buffer, n);
        folders.push_back(exe.substr(0, exe.find_last_of('\\')));
    }
    UINT m = GetSystemDirectoryA(buffer, sizeof buffer);
    if (m > 0 && m < sizeof buffer) folders.emplace_back(buffer, m);
    m = GetWindowsDirectoryA(buffer, sizeof buffer);
    if (m > 0 && m < sizeof buffer) folders.emplace_back(buffer, m);
    n = GetEnvironmentVariableA("PATH", nullptr, 0);
    if (n > 0) {
        // The first call counts the terminator, the second doesn't. If PATH grew in between, the
        // second returns the larger size needed, so the length is held to the buffer.
        std::vector<char> path(n);
        n = GetEnvironmentVariableA("PATH", path.data(), n);
        std::string list(path.data(), std::min<std::size_t>(n, path.size()));
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t end = std::min(list.find(';', at), list.size());
            std::string folder = list.substr(at, end - at);
            // The quotes must go first, or the folder test would see '"' in place of the drive
            // letter.
            if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
                folder = folder.substr(1, folder.size() - 2);
            if (is_absolute_folder(folder)) folders.push_back(folder);
            at = end + 1;
        }
    }
    std::string joined;
    for (const auto& f : folders) {
        if (!joined.empty()) joined += ';';
        joined += f;
    }
    return joined;
}

bool found_on_search_path(const std::string& search_path, const std::string& name)
{
    if (name.empty()) return false;
    char found[MAX_PATH + 1] = {};
    const DWORD n = SearchPathA(search_path.c_str(), name.c_str(), ".exe", sizeof found, found, nullptr);
    // A longer path than the buffer returns the size needed, which counts as not found. ".exe" is
    // tried for names without an extension.
    return n > 0 && n < sizeof found;
}

} // namespace

void SplitCommandLine(const char* command, char* program, std::size_t program_size, char* arguments,
                      std::size_t arguments_size)
{
    const std::string whole = command != nullptr ? command : "";
    const std::string search_path = safe_search_path();
    std::string candidate = whole;
    bool found = false;
    // The longest candidate goes first, then one blank-separated word is cut per round. "C:\My
    // Tools\a.exe -x" fails whole, then matches as "C:\My Tools\a.exe", leaving " -x" with its
    // leading blank as the arguments. With no match the whole command is the program and the
    // arguments are empty.
    for (;;) {
        if (found_on_search_path(search_path, candidate)) {
            found = true;
            break;
        }
        const std::size_t blank = candidate.find_last_of(' ');
        if (blank == std::string::npos) break;
        candidate.erase(blank);
    }
    if (!found) candidate = whole;
    copy_bounded(program, program_size, candidate);
    copy_bounded(arguments, arguments_size, whole.substr(candidate.size()));
}

std::string tdr::utility::substitute_markers(const std::string& pattern, const std::vector<std::string>& texts,
                                             bool repeat_last, bool percent_escapes)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char following = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // With texts "a" and "b", "%s%s%s" gives "abb" if the last repeats, else "ab%s". Inserted
        // text isn't scanned again, so a "%s" inside it stays.
        if (pattern[i] == '%' && following == 's' && (next < texts.size() || (repeat_last && !texts.empty()))) {
            out += texts[next < texts.size() ? next++ : texts.size() - 1];
            ++i;
        } else if (pattern[i] == '%' && following == '%' && percent_escapes) {
            out += '%';
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

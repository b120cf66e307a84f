#include "tdr/utility/ini_file.h"

#include "tdr/utility/logging.h"

#include <windows.h>

#include <algorithm>
#include <mutex>

namespace tdr {
namespace utility {
namespace ini {

namespace {

// Calls read(buffer, size) with larger buffers until the answer is not cut; `slack` is how
// many characters short of the size a cut answer is.
template <class Read>
std::string read_grown(Read&& read_into, DWORD slack, std::size_t first_size = 512)
{
    std::vector<char> buffer(first_size);
    for (;;) {
        const DWORD n = read_into(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n + slack < buffer.size() || buffer.size() >= (1u << 24)) return std::string(buffer.data(), n);
        buffer.resize(buffer.size() * 4);
    }
}

std::vector<std::string> split_list(const std::string& list)
{
    std::vector<std::string> items;
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find('\0', at);
        const std::size_t stop = end == std::string::npos ? list.size() : end;
        if (stop > at) items.emplace_back(list, at, stop - at);
        at = stop + 1;
    }
    return items;
}

} // namespace

std::string read(const char* section, const char* key, const char* path, const char* fallback)
{
    return read_grown(
        [&](char* b, DWORD n) { return GetPrivateProfileStringA(section, key, fallback, b, n, path); }, 1);
}

namespace {

// --- what the file on disk holds ---

// When a file was last written and how long it is: another writer changes one or both.
struct file_stamp {
    bool exists = false;
    FILETIME written{};
    unsigned long long size = 0;
};

bool operator==(const file_stamp& a, const file_stamp& b)
{
    return a.exists == b.exists && a.size == b.size && CompareFileTime(&a.written, &b.written) == 0;
}

file_stamp stamp_of(const char* path)
{
    file_stamp s;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return s;
    s.exists = true;
    s.written = data.ftLastWriteTime;
    s.size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return s;
}

struct file_bytes {
    bool exists = false;
    bool read = false;
    file_stamp stamp;  // of the version read
    std::string bytes;
};

file_bytes bytes_of(const char* path)
{
    file_bytes f;
    const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        f.exists = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
        return f;
    }
    f.exists = true;
    // Not GetFileInformationByHandle: under Wine it asks for the volume's serial number, which
    // took milliseconds.
    LARGE_INTEGER size{};
    bool ok = GetFileTime(file, nullptr, nullptr, &f.stamp.written) && GetFileSizeEx(file, &size);
    if (ok) {
        f.stamp.exists = true;
        f.stamp.size = static_cast<unsigned long long>(size.QuadPart);
    }
    char buffer[16384];
    DWORD n = 0;
    while (ok && (ok = ReadFile(file, buffer, sizeof buffer, &n, nullptr) != FALSE) && n > 0) f.bytes.append(buffer, n);
    CloseHandle(file);
    f.read = ok;
    return f;
}

// --- what the profile functions read from it ---

// Blanks as the profile functions drop them around names and values, and a few more: both sides
// of a comparison go through here, so dropping more never tells two readings apart.
std::string trimmed(const std::string& text)
{
    static const char blanks[] = " \t\r\n\v\f\x1a\xa0";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string upper(std::string text)
{
    if (!text.empty()) CharUpperBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// A section's line: "key=value", or a key alone; names and values trimmed.
std::string line_of(const std::string& key, const char* value)
{
    return value == nullptr ? trimmed(key) : trimmed(key) + '=' + trimmed(value);
}

std::string name_of(const std::string& line)
{
    return upper(trimmed(line.substr(0, line.find('='))));
}

// A file as the profile functions read it: its sections in the file's order, each with its lines
// in order (comments and blank lines are not read). Sections of one name read alike: the first's.
struct section_reading {
    std::string name;
    std::vector<std::string> lines;
};
using reading = std::vector<section_reading>;

std::vector<std::string> lines_of_section(const std::string& name, const char* path)
{
    std::vector<std::string> lines;
    for (const auto& line : split_list(read_grown(
             [&](char* b, DWORD n) { return GetPrivateProfileSectionA(name.c_str(), b, n, path); }, 2, 8192))) {
        const std::size_t equals = line.find('=');
        lines.push_back(line_of(line.substr(0, equals), equals == std::string::npos ? nullptr : line.c_str() + equals + 1));
    }
    return lines;
}

reading read_back(const char* path)
{
    reading found;
    for (auto& name : sections(path)) {
        std::vector<std::string> lines = lines_of_section(name, path);
        found.push_back({std::move(name), std::move(lines)});
    }
    return found;
}

bool same_name(const std::string& a, const char* b)
{
    return upper(trimmed(a)) == upper(trimmed(b));
}

// What the change leaves the profile functions to read, made as they make it: a new key at the end
// of the first section of that name, a new section at the end; an erase takes the first key of
// that name, a section erase the first section.
reading with_change(reading file, const char* section, const char* key, const char* value)
{
    const auto first = std::find_if(file.begin(), file.end(), [&](const section_reading& s) { return same_name(s.name, section); });
    if (key == nullptr) {
        if (first != file.end()) file.erase(first);
        return file;
    }
    if (first == file.end()) {
        if (value != nullptr) file.push_back({trimmed(section), {line_of(key, value)}});
        return file;
    }
    std::vector<std::string> lines = first->lines;
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return name_of(l) == upper(trimmed(key)); });
    if (value == nullptr) {
        if (line != lines.end()) lines.erase(line);
    } else if (line != lines.end()) {
        *line = line_of(line->substr(0, line->find('=')), value);
    } else {
        lines.push_back(line_of(key, value));
    }
    for (auto& s : file)
        if (same_name(s.name, section)) s.lines = lines;
    return file;
}

// What the change is about, as read: the section's lines for a section, the key's line for a key
// ("" where there is none).
std::string target(const reading& file, const char* section, const char* key)
{
    const auto s = std::find_if(file.begin(), file.end(), [&](const section_reading& r) { return same_name(r.name, section); });
    if (s == file.end()) return {};
    std::string text = '[' + s->name + ']';
    if (key == nullptr) {
        for (const auto& line : s->lines) text += '\n' + line;
        return text;
    }
    const auto line = std::find_if(s->lines.begin(), s->lines.end(), [&](const std::string& l) { return name_of(l) == upper(trimmed(key)); });
    return line != s->lines.end() ? *line : std::string();
}

// Whether a section or line that the changed file should hold, other than the changed key's,
// reads otherwise or not at all: a cut takes those after it and may cut the last one's value.
bool rest_differs(const reading& meant, const reading& now, const char* section, const char* key)
{
    std::vector<std::string> there;
    for (const auto& s : now) {
        there.push_back(upper(s.name));
        for (const auto& line : s.lines) there.push_back(upper(s.name) + '\n' + line);
    }
    const auto has = [&](const std::string& item) { return std::find(there.begin(), there.end(), item) != there.end(); };
    for (const auto& s : meant) {
        if (!has(upper(s.name))) return true;
        for (const auto& line : s.lines) {
            const bool changed = key != nullptr && same_name(s.name, section) && name_of(line) == upper(trimmed(key));
            if (!changed && !has(upper(s.name) + '\n' + line)) return true;
        }
    }
    return false;
}

// The file's sections and lines one after the other, as the profile functions write them.
std::vector<std::string> in_order(const reading& file)
{
    std::vector<std::string> items;
    for (const auto& s : file) {
        items.push_back('[' + s.name + ']');
        items.insert(items.end(), s.lines.begin(), s.lines.end());
    }
    return items;
}

// Whether the file reads as the changed file cut short: the leading part of its sections and
// lines, the last maybe cut inside (a cut section line reads as a key of the section before it;
// a character cut in two may read as another one).
bool cut_short(const reading& now, const reading& meant)
{
    const std::vector<std::string> got = in_order(now), whole = in_order(meant);
    if (got.size() > whole.size() || got == whole) return false;
    if (got.empty()) return true;
    const std::size_t last = got.size() - 1;
    if (!std::equal(got.begin(), got.begin() + last, whole.begin())) return false;
    const std::string& part = got[last];
    const std::string& full = whole[last];
    return full.compare(0, part.size(), part) == 0 ||
           (!part.empty() && full.compare(0, part.size() - 1, part, 0, part.size() - 1) == 0);
}

// A file the change cut short gets its old bytes back, written over its own room so that a
// full disk has space for them; a file the change made is removed.
bool put_back(const file_bytes& before, const char* path)
{
    if (!before.exists) return DeleteFileA(path) != FALSE;
    const HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, before.bytes.data(), static_cast<DWORD>(before.bytes.size()), &written, nullptr) &&
                    written == before.bytes.size() && SetEndOfFile(file) && FlushFileBuffers(file);
    CloseHandle(file);
    return ok && bytes_of(path).bytes == before.bytes;
}

// The profile functions keep the file in memory and read it again only when its time changed or
// it is younger than two seconds, where a change the disk did not take may still stand: after a
// failure the next read must come from the disk.
void forget_cached(const char* path)
{
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path);
}

// The profile functions' reading of a file, and the bytes it was made from. Read from a copy of
// the bytes in the temporary folder, dated back: the profile functions read a file younger than
// two seconds again at every call, once for each section, which for a settings file just written
// took far longer than the change. Where no copy can be made, the file itself is read, and counts
// as not read whole when it changed meanwhile.
struct file_reading {
    file_bytes file;
    reading profile;
};

bool read_copy(const std::string& bytes, reading& profile)
{
    const DWORD length = GetTempPathA(0, nullptr);
    if (length == 0) return false;
    std::string folder(length, '\0');
    folder.resize(GetTempPathA(length, &folder[0]));
    char name[MAX_PATH] = "";
    if (folder.empty() || GetTempFileNameA(folder.c_str(), "ini", 0, name) == 0) return false;
    bool ok = false;
    const HANDLE copy = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (copy != INVALID_HANDLE_VALUE) {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        ULARGE_INTEGER then{};
        then.LowPart = now.dwLowDateTime;
        then.HighPart = now.dwHighDateTime;
        then.QuadPart -= 60ull * 10000000ull;
        const FILETIME a_minute_ago{then.LowPart, then.HighPart};
        DWORD written = 0;
        ok = WriteFile(copy, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
             written == bytes.size() && SetFileTime(copy, nullptr, nullptr, &a_minute_ago);
        CloseHandle(copy);
    }
    if (ok) profile = read_back(name);
    forget_cached(name);
    DeleteFileA(name);
    return ok;
}

// The last reading made, kept for the next change's look before it: the same bytes read the same.
struct last_reading {
    std::mutex lock;
    std::string bytes;
    reading profile;
};

last_reading& last()
{
    static last_reading l;
    return l;
}

void remember(const std::string& bytes, const reading& profile)
{
    std::lock_guard<std::mutex> guard(last().lock);
    last().bytes = bytes;
    last().profile = profile;
}

file_reading read_file(const char* path)
{
    file_reading r{bytes_of(path), {}};
    if (r.file.read) {
        std::lock_guard<std::mutex> guard(last().lock);
        if (!last().bytes.empty() && last().bytes == r.file.bytes) {
            r.profile = last().profile;
            return r;
        }
    }
    if (!r.file.read || !read_copy(r.file.bytes, r.profile)) {
        forget_cached(path);
        r.profile = read_back(path);
        if (r.file.read && !(stamp_of(path) == r.file.stamp)) r.file.read = false;
    }
    if (r.file.read) remember(r.file.bytes, r.profile);
    return r;
}

// Whether the file reads as meant where a change cut short or not kept shows: a cut takes the
// sections after it and cuts the one it falls in, so the section names, the changed section and
// the last one are read; the others only another program changes, and theirs is theirs.
bool reads_as_meant(const char* path, const reading& meant, const char* section)
{
    forget_cached(path);
    const std::vector<std::string> names = sections(path);
    if (names.size() != meant.size()) return false;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] != meant[i].name) return false;
    const auto changed = std::find_if(meant.begin(), meant.end(), [&](const section_reading& s) { return same_name(s.name, section); });
    if (changed != meant.end() && lines_of_section(changed->name, path) != changed->lines) return false;
    return meant.empty() || lines_of_section(meant.back().name, path) == meant.back().lines;
}

detail::change_observer& observer()
{
    static detail::change_observer o;
    return o;
}

void observe(detail::moment when, const char* path)
{
    if (observer()) observer()(when, path);
}

// --- telling the user ---

struct notice_state {
    std::mutex lock;
    notice_function notice;
    int depth = 0;
    HWND owner = nullptr;
    std::vector<std::string> untold;
};

notice_state& notices()
{
    static notice_state s;
    return s;
}

void tell(HWND owner, const std::vector<std::string>& paths)
{
    notice_function notice;
    {
        std::lock_guard<std::mutex> guard(notices().lock);
        notice = notices().notice;
    }
    if (!notice) return;
    for (const auto& path : paths) notice(owner != nullptr ? owner : GetActiveWindow(), path);
}

void not_kept(const char* path, const std::string& what)
{
    log_error(std::string("The settings file ") + path + " was not changed: " + what, __FILE__, __LINE__);
    {
        std::lock_guard<std::mutex> guard(notices().lock);
        notice_state& s = notices();
        if (s.depth > 0) {
            if (std::find(s.untold.begin(), s.untold.end(), path) == s.untold.end()) s.untold.emplace_back(path);
            return;
        }
    }
    tell(nullptr, {path});
}

bool change(const char* section, const char* key, const char* value, const char* path)
{
    const std::string what = std::string("[") + section + "] " + (key != nullptr ? key : "");
    const file_reading before = read_file(path);
    // Old bytes go back only where they were read whole before the change.
    const bool have_old_file = before.file.read || !before.file.exists;
    observe(detail::moment::before_change, path);
    if (WritePrivateProfileStringA(section, key, value, path) == FALSE) {
        const DWORD error = GetLastError();
        forget_cached(path);
        not_kept(path, what + " could not be written (error " + std::to_string(error) + ")");
        return false;
    }
    const file_stamp written = stamp_of(path);
    observe(detail::moment::after_change, path);

    const reading meant = with_change(before.profile, section, key, value);
    // A quick look first; the file is read whole only where it does not show the change kept.
    const file_bytes written_bytes = bytes_of(path);
    if (written_bytes.read && written_bytes.stamp == written && reads_as_meant(path, meant, section) &&
        stamp_of(path) == written) {
        remember(written_bytes.bytes, meant);
        return true;
    }
    const file_reading after = read_file(path);
    const bool other_writer = !(after.file.stamp == written);
    const reading& now = after.profile;
    const bool holds = after.file.read && target(now, section, key) == target(meant, section, key);
    // What another program changed meanwhile is its own, even a key it took away.
    if (holds && (other_writer || !rest_differs(meant, now, section, key))) return true;

    std::string left;
    if (!after.file.read)
        left = "it could not be read back";
    else if (other_writer)
        left = "another program changed it meanwhile";
    else if (!have_old_file)
        left = "it could not be read before the change";
    else if (!cut_short(now, meant))
        left = "it does not read as the change cut short";
    const bool restored = left.empty() && put_back(before.file, path);
    forget_cached(path);
    if (!left.empty())
        left = "the file is left as it is: " + left;
    else
        left = restored ? "the file is as it was before" : "the file could not be put back as it was";
    not_kept(path, what + " was not kept whole; " + left);
    return false;
}

} // namespace

bool write(const char* section, const char* key, const char* value, const char* path)
{
    return change(section, key, value, path);
}

bool erase(const char* section, const char* key, const char* path)
{
    return change(section, key, nullptr, path);
}

bool remove(const char* path)
{
    if (DeleteFileA(path)) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
    not_kept(path, "it could not be deleted (error " + std::to_string(error) + ")");
    return false;
}

void detail::set_change_observer(change_observer observer_of_changes)
{
    observer() = std::move(observer_of_changes);
}

void set_notice(notice_function notice)
{
    std::lock_guard<std::mutex> guard(notices().lock);
    notices().notice = std::move(notice);
}

notice_batch::notice_batch(HWND owner)
{
    std::lock_guard<std::mutex> guard(notices().lock);
    notice_state& s = notices();
    if (s.depth++ == 0) {
        s.owner = owner;
        s.untold.clear();
    }
}

notice_batch::~notice_batch()
{
    HWND owner = nullptr;
    std::vector<std::string> untold;
    {
        std::lock_guard<std::mutex> guard(notices().lock);
        notice_state& s = notices();
        if (--s.depth > 0) return;
        owner = s.owner;
        untold.swap(s.untold);
    }
    try {
        tell(owner, untold);
    } catch (...) {
        // A destructor ends quietly; the failures are in the log.
    }
}

std::vector<std::string> sections(const char* path)
{
    return split_list(read_grown([&](char* b, DWORD n) { return GetPrivateProfileSectionNamesA(b, n, path); }, 2));
}

std::vector<std::string> keys(const char* section, const char* path)
{
    return split_list(
        read_grown([&](char* b, DWORD n) { return GetPrivateProfileStringA(section, nullptr, "", b, n, path); }, 2));
}

} // namespace ini
} // namespace utility
} // namespace tdr

/*
 * Copies, moves, deletes, reads and writes files, reporting failures as a file_result with a
 * message and the Windows error code. Copies and writes go to a temporary file beside the target
 * and replace the target in a last step, so a failure before that leaves the old file as it was.
 * The error code has to be fetched right after the failing call, before the cleanup calls can
 * change it. The path helpers bring paths into their full form before comparing them.
 */
#include <gridsmith/files.h>

#include "diagnostics.h"

#include <tdr/utility/plain_file_name.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

namespace gridsmith {

namespace {

// Builds a failed result; a default file_result stands for success elsewhere here.
file_result failure(const std::string& what, const std::string& path, DWORD code)
{
    file_result r;
    r.ok = false;
    r.message = what + " " + path + "\n" + error_text(code);
    r.code = code;
    return r;
}

// Takes either separator: "C:\T\a.ptbl" gives "C:\T", and a bare name gives ".", the current
// folder.
std::string folder_of(const std::string& path)
{
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

// A temporary name in the target's own folder, so the final replace is a rename on one volume.
std::string temporary_beside(const std::string& path, DWORD& code)
{
    std::vector<char> name(MAX_PATH + 1);
    const std::string folder = folder_of(path);
    // With 0 as its number argument the call also creates the empty file, which reserves the name.
    // Callers therefore have to remove or replace that file.
    if (!GetTempFileNameA(folder.c_str(), "gst", 0, name.data())) {
        code = GetLastError();
        return {};
    }
    return name.data();
}

}  // namespace

// Windows reports a full disk under either of these two codes.
bool file_result::disk_full() const { return !ok && (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL); }

bool IsPlainFileName(const std::string& name) { return tdr::utility::is_plain_name(name); }

file_result CopyFileSafely(const std::string& from, const std::string& to)
{
    DWORD code = 0;
    const std::string temporary = temporary_beside(to, code);
    if (temporary.empty()) return failure("Could not copy to", to, code);
    // FALSE allows overwriting, which is needed because the temporary file already exists.
    if (!CopyFileA(from.c_str(), temporary.c_str(), FALSE)) {
        code = GetLastError();
        DeleteFileA(temporary.c_str());
        return failure("Could not copy", from, code);
    }
    if (!MoveFileExA(temporary.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        code = GetLastError();
        DeleteFileA(temporary.c_str());
        return failure("Could not replace", to, code);
    }
    return {};
}

file_result MoveFileSafely(const std::string& from, const std::string& to)
{
    // Full paths are compared, so a relative and an absolute spelling of one file also meet here.
    if (lstrcmpiA(FullPath(from).c_str(), FullPath(to).c_str()) == 0) {
        // The same file under another letter case: rename it by way of a temporary name, so no
        // step can take it for a second file and remove it.
        DWORD code = 0;
        const std::string temporary = temporary_beside(to, code);
        if (temporary.empty()) return failure("Could not rename", from, code);
        // Only the name is wanted: the move below has no replace flag and would fail on the
        // existing file.
        DeleteFileA(temporary.c_str());
        if (!MoveFileExA(from.c_str(), temporary.c_str(), 0)) return failure("Could not rename", from, GetLastError());
        if (!MoveFileExA(temporary.c_str(), to.c_str(), 0)) {
            code = GetLastError();
            // Puts the file back under its old name; the reported error stays that of the failed
            // second step.
            MoveFileExA(temporary.c_str(), from.c_str(), 0);
            return failure("Could not rename", from, code);
        }
        return {};
    }
    // An existing target is replaced, and a move to another volume is done as a copy and a delete.
    if (!MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
        return failure("Could not rename", from, GetLastError());
    return {};
}

file_result DeleteFileReporting(const std::string& path)
{
    if (!DeleteFileA(path.c_str())) return failure("Could not delete", path, GetLastError());
    return {};
}

// Empty bytes skip the loop and give an empty file.
file_result WriteFileSafely(const std::string& path, const std::string& bytes)
{
    DWORD code = 0;
    const std::string temporary = temporary_beside(path, code);
    if (temporary.empty()) return failure("Could not write", path, code);
    HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        code = GetLastError();
        DeleteFileA(temporary.c_str());
        return failure("Could not write", path, code);
    }
    bool written = true;
    std::size_t done = 0;
    while (written && done < bytes.size()) {
        // Pieces of at most 1 MiB (1 << 20 bytes) fit the DWORD length: 2.5 MiB takes three
        // writes, the last of half a MiB.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD n = 0;
        written = WriteFile(file, bytes.data() + done, chunk, &n, nullptr) != 0;
        if (!written) {
            code = GetLastError();
        } else if (n < chunk) {
            // A disk file takes a write whole or is full; Wine answers a full disk of the host
            // with a short write and leaves an older error code behind.
            written = false;
            code = ERROR_DISK_FULL;
        }
        done += n;
    }
    // Flushing brings out late write errors while the old file is still in place.
    if (written && !FlushFileBuffers(file)) {
        written = false;
        code = GetLastError();
    }
    // The file was opened without sharing, so it must be closed before it can be deleted or moved.
    CloseHandle(file);
    if (!written) {
        DeleteFileA(temporary.c_str());
        return failure("Could not write", path, code);
    }
    if (!MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        code = GetLastError();
        DeleteFileA(temporary.c_str());
        return failure("Could not replace", path, code);
    }
    return {};
}

// Gives the path back unchanged when Windows cannot expand it. Slashes become backslashes.
std::string FullPath(const std::string& path)
{
    const DWORD need = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (!need) return path;
    std::vector<char> buffer(need + 1);
    const DWORD n = GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (!n || n >= buffer.size()) return path;
    std::string full(buffer.data(), n);
    // Doubled separators inside the path are not folded by every platform.
    std::string out;
    for (std::size_t i = 0; i < full.size(); ++i) {
        char c = full[i] == '/' ? '\\' : full[i];
        // The test on i keeps the two separators that open a network path, "\\server\share", while
        // "C:\\a" loses its second one at index 3.
        if (c == '\\' && !out.empty() && out.back() == '\\' && i > 1) continue;
        out += c;
    }
    return out;
}

bool SameFolder(const std::string& a, const std::string& b)
{
    auto norm = [](const std::string& p) {
        std::string full = FullPath(p);
        while (full.size() > 3 && full.back() == '\\') full.pop_back();
        return full;
    };
    return lstrcmpiA(norm(a).c_str(), norm(b).c_str()) == 0;
}

// A folder of that name does not count as a file.
bool FileExists(const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Sets bytes only on success. Binary mode keeps CR LF as stored, and an empty file gives empty
// bytes and true, because only the input stream is checked.
bool ReadFileBytes(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return false;
    bytes = text.str();
    return true;
}

}  // namespace gridsmith

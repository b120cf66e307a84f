// Copy, Delete, MkDir, RmDir and CopyDir.
#include <tdr/script/gss.h>

#include "file_commands.h"
#include "folder_tree.h"
#include "paths.h"

#include <tdr/utility/folders.h>
#include <tdr/utility/win32_handles.h>

#include <shellapi.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

tdr::utility::find_handle find_first(const std::string& pattern, WIN32_FIND_DATAA& data)
{
    return tdr::utility::find_first_file(pattern.c_str(), data);
}

// The shell's file operations take lists of names closed by an extra terminator.
std::string name_list(const std::string& name)
{
    std::string list = name;
    list += '\0';
    return list;
}

bool has_wildcard(const std::string& name)
{
    return name.find_first_of("*?") != std::string::npos;
}

// The size that find and attribute data both give in two halves.
template <class Data>
ULONGLONG size_of(const Data& data)
{
    return (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

struct file_facts {
    bool exists = false;
    ULONGLONG size = 0;
    FILETIME written{};
};

file_facts facts_of(const std::string& path)
{
    file_facts f;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return f;
    f.exists = true;
    f.size = size_of(data);
    f.written = data.ftLastWriteTime;
    return f;
}

bool same_facts(const file_facts& a, const file_facts& b)
{
    return a.exists == b.exists && a.size == b.size && CompareFileTime(&a.written, &b.written) == 0;
}

// A file the pattern names, its size, and what its copy's target held before the copy.
struct copied_file {
    std::string source, target;
    ULONGLONG source_size = 0;
    file_facts target_before;
};

std::vector<copied_file> files_to_copy(const std::string& from, const std::string& target)
{
    std::vector<copied_file> files;
    const std::string folder = script_paths::FolderPart(from);
    WIN32_FIND_DATAA data;
    auto find = find_first(from, data);
    if (!find) return files;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        copied_file f;
        f.source = folder + '\\' + data.cFileName;
        f.target = target + '\\' + data.cFileName;
        f.source_size = size_of(data);
        f.target_before = facts_of(f.target);
        files.push_back(std::move(f));
    } while (FindNextFileA(find.get(), &data));
    return files;
}

// The shell's copy may answer success for a file a full disk cut short (it does under Wine),
// so each copy is looked at: a whole copy has its source's size. A cut copy is removed, so that
// no empty or partial file stands in the place of the one installed; a target the copy did not
// touch stays. Returns the source of the first file not copied, or "".
std::string check_copies(const std::vector<copied_file>& files)
{
    std::string first_failed;
    for (const copied_file& f : files) {
        const file_facts now = facts_of(f.target);
        if (now.exists && now.size == f.source_size) continue;
        if (first_failed.empty()) first_failed = f.source;
        if (now.exists && !same_facts(now, f.target_before)) DeleteFileA(f.target.c_str());
    }
    return first_failed;
}

} // namespace

bool AnyFileMatches(const std::string& path)
{
    WIN32_FIND_DATAA data;
    return find_first(path, data) != nullptr;
}

void ClearReadOnly(const std::string& path)
{
    const bool folder_mode = script_paths::IsFolder(path) && path.find('*') == std::string::npos;
    std::string search = path;
    std::string folder = script_paths::FolderPart(path);
    if (folder_mode) {
        folder = path;
        if (folder.empty() || folder.back() != '\\') folder += '\\';
        search = folder + "*.*";
        folder.pop_back();
    }
    WIN32_FIND_DATAA data;
    auto find = find_first(search, data);
    if (!find) return;
    do {
        if (data.cFileName[0] == '.') continue;
        const std::string entry = folder + '\\' + data.cFileName;
        if (folder_mode && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ClearReadOnly(entry);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesA(entry.c_str(), data.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
    } while (FindNextFileA(find.get(), &data));
}

int GSS::DoCopy()
{
    if (!CharCheck('(') || !QuotedArgument()) return 0;
    const std::string pattern = token;
    std::string from;
    if (!JoinPath(from, source, pattern.c_str())) return 0;

    NextToken();
    if (stopped) return 0;
    std::string target;
    bool closed = true;
    if (std::strcmp(token, "\"") == 0) {
        if (!GetString() || !JoinPath(target, dest, token)) return 0;
        closed = false;
    } else {
        std::string joined;
        if (!JoinPath(joined, dest, pattern.c_str())) return 0;
        target = script_paths::FolderPart(joined);
    }
    if (!CheckTarget(target, "Copy")) return 0;

    if (AnyFileMatches(from)) {
        // The target is always a folder: made first, so that a single file is not copied to
        // a file of the folder's name.
        CreateFolderTree(target.c_str());
        const std::vector<copied_file> files = files_to_copy(from, target);
        const std::string from_list = name_list(from);
        const std::string to_list = name_list(target);
        SHFILEOPSTRUCTA op{};
        op.hwnd = owner;
        op.wFunc = FO_COPY;
        op.pFrom = from_list.c_str();
        op.pTo = to_list.c_str();
        op.fFlags = FOF_NOCONFIRMATION | FOF_FILESONLY | FOF_SIMPLEPROGRESS | FOF_NOCONFIRMMKDIR |
                    FOF_NOCOPYSECURITYATTRIBS;
        op.lpszProgressTitle = "Copying Files...";
        const int refused = SHFileOperationA(&op);
        ClearReadOnly(target + '\\' + script_paths::LastComponent(pattern));
        std::string failed = check_copies(files);
        if (failed.empty() && (refused != 0 || op.fAnyOperationsAborted)) failed = from;
        // As after a CopyDir that left files out, the user decides whether the script goes on.
        if (!failed.empty() && !FileError("Error copying %s", failed.c_str(), nullptr)) return 0;
    }
    return closed ? 1 : CharCheck(')');
}

int GSS::DoDelete()
{
    if (!CharCheck('(') || !QuotedArgument()) return 0;
    std::string path;
    if (!JoinPath(path, dest, token)) return 0;
    const bool pattern = has_wildcard(script_paths::LastComponent(path));
    if (!CheckTarget(pattern ? script_paths::FolderPart(path) : path, "Delete", path)) return 0;
    if (AnyFileMatches(path)) {
        const std::string list = name_list(path);
        SHFILEOPSTRUCTA op{};
        op.hwnd = owner;
        op.wFunc = FO_DELETE;
        op.pFrom = list.c_str();
        op.fFlags = FOF_NOCONFIRMATION | FOF_SIMPLEPROGRESS | FOF_NOCONFIRMMKDIR | FOF_NOCOPYSECURITYATTRIBS;
        op.lpszProgressTitle = "Deleting Files...";
        SHFileOperationA(&op);
    }
    return CharCheck(')');
}

int GSS::DoMkDir()
{
    if (!CharCheck('(') || !QuotedArgument()) return 0;
    std::string path;
    if (!JoinPath(path, dest, token)) return 0;
    CreateDirectoryA(path.c_str(), nullptr);
    return CharCheck(')');
}

int GSS::DoRmDir()
{
    if (!CharCheck('(') || !QuotedArgument()) return 0;
    std::string path;
    if (!JoinPath(path, dest, token) || !CheckTarget(path, "RmDir")) return 0;
    RemoveDirectoryA(path.c_str());
    return CharCheck(')');
}

int GSS::DoCopyDir()
{
    if (!CharCheck('(') || !QuotedArgument()) return 0;
    const std::string folder = token;
    std::string from;
    if (!JoinPath(from, source, folder.c_str())) return 0;
    std::string caption = "Installing files...";

    NextToken();
    if (stopped) return 0;
    std::string target;
    if (std::strcmp(token, "\"") == 0) {
        if (!GetString() || !JoinPath(target, dest, token)) return 0;
        NextToken();
        if (stopped) return 0;
        if (std::strcmp(token, "\"") == 0) {
            if (!GetString()) return 0;
            caption = token;
            if (!CharCheck(')')) return 0;
        }
    } else {
        std::string joined;
        if (!JoinPath(joined, dest, folder.c_str())) return 0;
        target = script_paths::FolderPart(joined);
    }
    if (!CheckTarget(target, "CopyDir")) return 0;
    // A copy that left files or folders out is no installed tree; the user decides whether the
    // script goes on, as after a failed Launch.
    if (!CopyFolderTree(from, target, caption).complete) FileError("Error copying %s", from.c_str(), nullptr);
    return 1;
}

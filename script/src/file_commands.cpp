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
        SHFileOperationA(&op);
        ClearReadOnly(target + '\\' + script_paths::LastComponent(pattern));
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
    if (!CopyFolderTree(from, target, caption).complete && !FileError("Error copying %s", from.c_str(), nullptr))
        stopped = 1;
    return 1;
}

/*
 * Lets the user pick a drive, a folder and table files, and copies the chosen files into the
 * program's tables folder. A new drive or a double-clicked folder leads to set_folder, which
 * records the folder and refills both lists from disk. The entries of folder_paths_ run parallel
 * to the lines of the folder list, so a line number finds its full path. The copy step joins the
 * selected names to source_folder_, which differs from the displayed folder_ only until the first
 * set_folder.
 */
#include "file_desk.h"

#include <gridsmith/files.h>
#include <gridsmith/ids.h>
#include <gridsmith/program.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace gridsmith {

namespace {

// "*.?tbl": an extension of four characters whose last three are "tbl".
bool is_table_file(const std::string& name)
{
    // The dot must stand exactly five characters from the end: "a.xtbl" passes, while "a.tbl" has
    // its dot one place too late and fails. Case does not matter for the last three letters.
    if (name.size() < 5) return false;
    const std::size_t n = name.size();
    return name[n - 5] == '.' && lstrcmpiA(name.c_str() + n - 3, "tbl") == 0;
}

std::string drive_of(const std::string& folder)
{
    // Drives are always written in lower case without a backslash, so they can be compared with
    // ==: "C:\Data" gives "c:". A path without a drive letter, such as a network share, gives an
    // empty string.
    if (folder.size() >= 2 && folder[1] == ':')
        return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(folder[0])))) + ":";
    return {};
}

bool drive_readable(const std::string& drive)
{
    // Keeps the system from showing its own box for a drive without a disk; the query then simply
    // fails. The old mode is put back because it applies to the whole process.
    const UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    const DWORD attributes = GetFileAttributesA((drive + "\\").c_str());
    SetErrorMode(old_mode);
    return attributes != INVALID_FILE_ATTRIBUTES;
}

// The folder the drive's current folder is, as the drive list moves there.
std::string drive_current_folder(const std::string& drive)
{
    const std::string full = FullPath(drive);
    return full.empty() ? drive + "\\" : full;
}

std::vector<std::string> subfolders(const std::string& folder)
{
    std::vector<std::string> names;
    std::string base = folder;
    if (base.empty() || base.back() != '\\') base += '\\';
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((base + "*").c_str(), &entry);
    // A folder that cannot be read looks the same as one without subfolders.
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = entry.cFileName;
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    // The order of a directory search depends on the file system, so the names are sorted here.
    // The folder list does not sort itself.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
    return names;
}

}  // namespace

install_window::install_window(std::function<void()> refresh_tables)
    : form("Install Tables", 8580, 6300), refresh_tables_(std::move(refresh_tables))
{
}

void install_window::OnLoad()
{
    HFONT bold = LayoutFont("MS Sans Serif", 9.75, true);
    HFONT plain = LayoutFont("MS Sans Serif", 9.75, false);
    AddFrame(ids::copy_from_frame, "Copy Tables From", {120, 120, 3480, 5520}, bold);
    AddLabel(ids::drive_label, "Drive:", {240, 420, 1200, 270}, bold);
    // The height of a drop-down box includes its opened list, hence 2400 twips for a one-line
    // control.
    AddControl("COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, ids::Drives, {240, 720, 3240, 2400}, plain);
    AddLabel(ids::folder_label, "Folder:", {240, 1200, 1200, 270}, bold);
    // This list must stay without LBS_SORT, or its lines would no longer match folder_paths_.
    AddList(ids::Folders, {240, 1500, 3240, 4020}, plain, 0);
    AddLabel(ids::select_label, "Select Tables:", {3720, 120, 2880, 270}, bold);
    // LBS_EXTENDEDSEL is what lets Select All and the copy step work with several lines. Sorting
    // is harmless here, since names are read back from the list itself.
    AddList(ids::available_tables, {3720, 420, 3000, 5220}, plain, LBS_SORT | LBS_EXTENDEDSEL);
    AddButton(ids::copy_button, "Copy", {6900, 420, 1440, 450}, bold);
    AddButton(ids::cancel_button, "Cancel", {6900, 1020, 1440, 450}, bold);
    AddButton(ids::select_all_button, "Select All", {6900, 1620, 1440, 450}, bold);
    AddButton(ids::install_help_button, "Help", {6900, 2220, 1440, 450}, bold);
    HWND hidden = AddLabel(ids::sel_directory_label, "", {6900, 3000, 1440, 270}, plain);
    ShowWindow(hidden, SW_HIDE);

    // The lists start at the process's current folder, which the table file window made the
    // tables folder; the source folder is the tables folder until the user picks another.
    source_folder_ = program().TablesFolder;
    SetText(ids::sel_directory_label, source_folder_);
    folder_ = FullPath(".");
    // The three fill steps read folder_, so it has to be set before them.
    fill_drives();
    fill_folders();
    fill_files();
}

void install_window::fill_drives()
{
    HWND combo = item(ids::Drives);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    // The first call only asks for the size needed. The extra zeroed byte keeps the buffer
    // terminated.
    const DWORD n = GetLogicalDriveStringsA(0, nullptr);
    std::vector<char> buffer(n + 1, '\0');
    GetLogicalDriveStringsA(static_cast<DWORD>(buffer.size()), buffer.data());
    // The buffer holds strings one after another, each with its own null, and an empty one ends
    // them. "c:\" has three characters, so the next string starts four bytes on.
    for (const char* p = buffer.data(); *p; p += std::string(p).size() + 1) {
        const std::string drive = drive_of(p);
        if (!drive.empty()) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(drive.c_str()));
    }
    select_drive(drive_of(folder_));
}

void install_window::select_drive(const std::string& drive)
{
    HWND combo = item(ids::Drives);
    const LRESULT index = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(drive.c_str()));
    // An unknown drive clears the selection. Setting the selection by message raises no
    // CBN_SELCHANGE, so drive_changed does not run by itself.
    SendMessageA(combo, CB_SETCURSEL, index == CB_ERR ? static_cast<WPARAM>(-1) : static_cast<WPARAM>(index), 0);
}

void install_window::drive_changed()
{
    HWND combo = item(ids::Drives);
    const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return;
    const LRESULT n = SendMessageA(combo, CB_GETLBTEXTLEN, index, 0);
    std::string drive(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(&drive[0]));
    drive.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    sel_directory_ = drive;
    if (drive_readable(drive)) {
        // Picking the drive already shown keeps the current folder instead of jumping to that
        // drive's own current folder.
        set_folder(drive == drive_of(folder_) ? folder_ : drive_current_folder(drive));
        return;
    }
    const int answer = Message("Please insert a disk into drive " + drive, "Insert Disk", MB_OKCANCEL);
    // Either way the drive list changes again, which runs this step for the new drive.
    if (answer == IDOK) {
        select_drive(drive_of(folder_));
    } else {
        select_drive("c:");
        sel_directory_ = "c:";
    }
    // Called directly because select_drive sends no notification. The calls end when the selected
    // drive can be read, or when no drive is selected and CB_GETCURSEL gives CB_ERR.
    drive_changed();
}

void install_window::set_folder(const std::string& folder)
{
    // Both copies must be made before fill_folders, because the argument may refer to an entry of
    // folder_paths_, which that call clears.
    folder_ = folder;
    source_folder_ = folder;
    SetText(ids::sel_directory_label, source_folder_);
    fill_folders();
    fill_files();
}

// For "C:\Data\Old" the lines are "c:\", "Data" indented by two spaces and "Old" by four, and the
// subfolders of Old follow with six. The entries of folder_paths_ for the first three are "C:\",
// "C:\Data" and "C:\Data\Old". A line and its path must be added together.
void install_window::fill_folders()
{
    HWND list = item(ids::Folders);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    folder_paths_.clear();
    // The path from the root down to the current folder, then the folders inside it.
    std::vector<std::string> parts;
    std::string rest = folder_;
    while (!rest.empty() && rest.back() == '\\' && rest.size() > 3) rest.pop_back();
    std::string root = rest.substr(0, std::min<std::size_t>(3, rest.size()));
    std::string path = root;
    // A bare "c:" would mean the drive's current folder, so the root gets its backslash.
    if (path.size() == 2) path += '\\';
    folder_paths_.push_back(path);
    std::string shown = path;
    // Only the displayed text is lowered; the stored path keeps its case.
    std::transform(shown.begin(), shown.end(), shown.begin(), [](unsigned char c) { return std::tolower(c); });
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    int depth = 1;
    std::size_t at = root.size();
    while (at < rest.size()) {
        const std::size_t next = rest.find('\\', at);
        const std::string name = rest.substr(at, next == std::string::npos ? std::string::npos : next - at);
        // Doubled backslashes give empty names, which are skipped so that they add neither a line
        // nor a level.
        if (!name.empty()) {
            if (path.back() != '\\') path += '\\';
            path += name;
            folder_paths_.push_back(path);
            const std::string line = std::string(static_cast<std::size_t>(depth) * 2, ' ') + name;
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
            ++depth;
        }
        if (next == std::string::npos) break;
        at = next + 1;
    }
    // Has to come before the subfolders are added: at this point the last entry is the current
    // folder itself.
    SendMessageA(list, LB_SETCURSEL, folder_paths_.size() - 1, 0);
    for (const auto& name : subfolders(path)) {
        // Only a root path already ends in a backslash, so the others get one before the name.
        folder_paths_.push_back(path + (path.back() == '\\' ? "" : "\\") + name);
        const std::string line = std::string(static_cast<std::size_t>(depth) * 2, ' ') + name;
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
}

void install_window::fill_files()
{
    HWND list = item(ids::available_tables);
    // Cleared before the search, so a folder that cannot be read leaves an empty list rather than
    // the files of the previous one.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    std::string base = folder_;
    if (base.empty() || base.back() != '\\') base += '\\';
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((base + "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = entry.cFileName;
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && is_table_file(name))
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    } while (FindNextFileA(find, &entry));
    FindClose(find);
}

void install_window::OnCommand(int id, int code, HWND)
{
    switch (id) {
    case ids::Drives:
        if (code == CBN_SELCHANGE) drive_changed();
        break;
    case ids::Folders:
        // A single click only moves the selection; a double click opens the folder.
        if (code == LBN_DBLCLK) {
            const LRESULT index = SendMessageA(item(ids::Folders), LB_GETCURSEL, 0, 0);
            if (index != LB_ERR && static_cast<std::size_t>(index) < folder_paths_.size()) {
                sel_directory_ = folder_paths_[static_cast<std::size_t>(index)];
                set_folder(folder_paths_[static_cast<std::size_t>(index)]);
            }
        }
        break;
    case ids::select_all_button:
        // An index of -1 applies the selection to all lines at once.
        if (code == BN_CLICKED) SendMessageA(item(ids::available_tables), LB_SETSEL, TRUE, -1);
        break;
    case ids::copy_button:
        if (code == BN_CLICKED) copy_selected();
        break;
    case ids::cancel_button:
        if (code == BN_CLICKED) Close(IDCANCEL);
        break;
    case ids::install_help_button:
        if (code == BN_CLICKED) ShowHelp(nullptr, 9);
        break;
    }
}

void install_window::copy_selected()
{
    HWND list = item(ids::available_tables);
    const LRESULT count = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
    // Covers both no selection and LB_ERR, which is negative, so the vector below never gets a bad
    // size.
    if (count <= 0) {
        Message("No selections have been made");
        return;
    }
    const std::string& tables = program().TablesFolder;
    // Until a drive or folder has been picked, source_folder_ is a copy of TablesFolder, the case
    // this test turns away.
    if (SameFolder(source_folder_, tables)) {
        Message("Trying to copy a file to itself.");
        return;
    }
    std::vector<int> selected(static_cast<std::size_t>(count));
    SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(selected.data()));
    // Trailing backslashes are cut from both folders so that the join adds exactly one: "a:\"
    // becomes "a:" and then "a:\" plus the name.
    std::string source = source_folder_;
    while (!source.empty() && source.back() == '\\') source.pop_back();
    std::string target = tables;
    while (!target.empty() && target.back() == '\\') target.pop_back();
    for (int index : selected) {
        const std::string name = ListText(list, index);
        const file_result r = CopyFileSafely(source + "\\" + name, target + "\\" + name);
        // The first failure ends the run. Files copied before it stay in place, which is why the
        // table list is refreshed on this path too.
        if (!r) {
            Message(r.message, MB_OK | MB_ICONERROR);
            if (refresh_tables_) refresh_tables_();
            return;
        }
    }
    Message("File(s) copied");
    if (refresh_tables_) refresh_tables_();
}

}  // namespace gridsmith

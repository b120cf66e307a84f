#include <gridsmith/table_dialog.h>

#include <gridsmith/files.h>
#include <gridsmith/program.h>

#include <commdlg.h>

#include <vector>

namespace gridsmith {

std::string ChooseTableFile(HWND owner, const table_dialog_request& request)
{
    std::string filter = request.filter;
    for (char& c : filter)
        if (c == '|') c = '\0';
    filter.append(2, '\0');
    // The largest path the dialog can return.
    std::vector<char> file(32768, '\0');
    auto& p = program();
    const std::string folder = p.CurrentTablesFolder;

    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = static_cast<DWORD>(request.filter_index);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = request.title.c_str();
    dialog.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
    const BOOL chosen = request.new_file ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
    if (!chosen) return {};
    const std::string path = file.data();
    const auto cut = path.find_last_of('\\');
    if (cut != std::string::npos) {
        p.CurrentTablesFolder = path.substr(0, cut + 1);
        SetCurrentDirectoryA(p.CurrentTablesFolder.c_str());
    }
    return path;
}

bool HasExtension(const std::string& path, const std::string& extension)
{
    return path.size() > extension.size() &&
           lstrcmpiA(path.c_str() + path.size() - extension.size(), extension.c_str()) == 0;
}

bool ChooseTable(HWND owner, const table_dialog_request& request, const std::string& extension,
                 std::size_t longest_name, chosen_table& chosen, const std::string& too_long)
{
    for (;;) {
        const std::string path = ChooseTableFile(owner, request);
        if (path.empty()) return false;
        chosen.path = path;
        if (!HasExtension(chosen.path, extension)) chosen.path += extension;
        chosen.name = chosen.path.substr(chosen.path.find_last_of('\\') + 1);
        if (HasExtension(chosen.name, extension)) chosen.name.resize(chosen.name.size() - extension.size());
        if (chosen.name.size() > longest_name) {
            MessageBoxA(owner, too_long.c_str(), "Data Entry Error", MB_OK);
            continue;
        }
        if (request.new_file && FileExists(chosen.path) &&
            MessageBoxA(owner, "File exists. Overwrite?", "File Exists", MB_YESNO) != IDYES)
            continue;
        return true;
    }
}

}  // namespace gridsmith

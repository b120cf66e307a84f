#include <gridsmith/table_dialog.h>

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

}  // namespace gridsmith

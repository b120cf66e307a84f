/*
 * Lists the tables of one kind and copies, renames or deletes the selected one. The checked option
 * decides the extension, and the extension decides both what is listed and which file a listed
 * name stands for: the list shows names without extension, and each operation joins folder, name
 * and extension again. File work goes through the file helpers; a failed result is shown as a
 * message, a good one is followed by a fresh listing. An empty name, from the list or from the
 * name question, ends an operation without a change.
 */
#include "file_desk.h"

#include <gridsmith/files.h>
#include <gridsmith/ids.h>
#include <gridsmith/program.h>

#include <algorithm>

namespace gridsmith {

namespace {

struct desk_table_kind {
    int option;
    const char* caption;
    const char* extension;
};

const desk_table_kind kinds[] = {
    {ids::show_pipe_tables, "Pipe Tables", ".ptbl"},
    {ids::show_valve_tables, "Valve/Fitting Tables", ".vtbl"},
    {ids::show_fluid_tables, "Fluid Tables", ".ftbl"},
};

// Compares the last characters of the text without regard to letter case, so "Water.FTBL" ends
// with ".ftbl". The size test must come first: for a shorter text the subtraction would wrap
// around and point outside it.
bool ends_with_no_case(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && lstrcmpiA(text.c_str() + text.size() - tail.size(), tail.c_str()) == 0;
}

std::string invalid_name_message(const std::string& name)
{
    return "\"" + name +
           "\" cannot be a table name: a name is one plain file name, without a folder or drive, without any of "
           "\\ / : * ? \" < > | and not a device name.";
}

}  // namespace

// Wide enough for the three kind options side by side in the bold font.
file_desk::file_desk() : form("Table File Management", 6000, 5805) {}

// Builds the controls first, then sets the folder and the kind, because ListTables reads both.
void file_desk::OnLoad()
{
    HFONT bold = LayoutFont("MS Sans Serif", 9.75, true);
    HFONT plain = LayoutFont("MS Sans Serif", 9.75, false);
    AddOption(ids::show_pipe_tables, "Pipe Tables", {120, 120, 1560, 300}, bold, true);
    AddOption(ids::show_valve_tables, "Valve/Fitting Tables", {1680, 120, 2520, 300}, bold, false);
    AddOption(ids::show_fluid_tables, "Fluid Tables", {4200, 120, 1680, 300}, bold, false);
    AddLabel(ids::table_directory_label, "Tables Folder:", {120, 540, 1680, 270}, bold);
    AddControl("EDIT", "", ES_AUTOHSCROLL | ES_READONLY, ids::table_directory, {1800, 540, 3960, 270}, plain);
    AddList(ids::table_list, {120, 960, 3660, 4320}, plain, LBS_SORT);
    const char* captions[] = {"Install", "Copy", "Rename", "Delete", "Close", "Help"};
    const int button_ids[] = {ids::install_button,      ids::copy_table_button, ids::rename_table_button,
                              ids::delete_table_button, ids::close_button,      ids::help_button};
    // The buttons stand 600 twips apart; Rename, at index 2, gets its top at 960 + 1200 = 2160.
    for (int i = 0; i < 6; ++i) AddButton(button_ids[i], captions[i], {3960, 960 + i * 600, 1560, 450}, bold);

    auto& p = program();
    SetCurrentDirectoryA(p.TablesFolder.c_str());
    SetText(ids::table_directory, p.TablesFolder);
    // ListTables searches CurrentTablesFolder, which the table dialog moves to the folder of a
    // chosen file, so it is set back to the tables folder before the first listing.
    p.CurrentTablesFolder = p.TablesFolder;
    Check(ids::show_pipe_tables, true);
    ListTables();
}

// Valve tables are the remaining case, taken when neither of the other options is checked.
std::string file_desk::KindExtension() const
{
    if (Checked(ids::show_fluid_tables)) return ".ftbl";
    if (Checked(ids::show_pipe_tables)) return ".ptbl";
    return ".vtbl";
}

// Rebuilds the list from the folder. The folder text ends in a separator, so the search pattern
// becomes something like "C:\Tables\*.ptbl". Without a match the list stays empty. The order comes
// from the list box's sort style, not from the search.
void file_desk::ListTables()
{
    HWND list = item(ids::table_list);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    const std::string extension = KindExtension();
    const std::string folder = program().CurrentTablesFolder;
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA((folder + "*" + extension).c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        // This test also guarantees that the cut below removes exactly the extension and that the
        // name is long enough for it.
        if (!ends_with_no_case(name, extension)) continue;
        const std::string table = name.substr(0, name.size() - extension.size());
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(table.c_str()));
    } while (FindNextFileA(find, &entry));
    FindClose(find);
}

// Gives an empty text when no line is selected, which the operations take as nothing to do.
std::string file_desk::selected_name() const
{
    HWND list = item(ids::table_list);
    const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) return {};
    return ListText(list, index);
}

std::vector<std::string> file_desk::listed_names() const
{
    HWND list = item(ids::table_list);
    std::vector<std::string> names;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) names.push_back(ListText(list, i));
    return names;
}

void file_desk::OnCommand(int id, int code, HWND)
{
    // The list and the read-only folder box send their notifications through here too; only clicks
    // count.
    if (code != BN_CLICKED) return;
    switch (id) {
    case ids::show_pipe_tables:
    case ids::show_valve_tables:
    case ids::show_fluid_tables:
        ListTables();
        break;
    case ids::copy_table_button:
        copy_table();
        break;
    case ids::rename_table_button:
        rename_table();
        break;
    case ids::delete_table_button:
        delete_table();
        break;
    case ids::install_button: {
        // The install window calls back to refresh this list. It is modal and a local object, so
        // the captured window outlives it.
        install_window install([this] { ListTables(); });
        install.ShowModal(hwnd());
        break;
    }
    case ids::close_button:
        Close(IDOK);
        break;
    case ids::help_button:
        ShowHelp(hwnd(), 8);
        break;
    }
}

// Returns an empty text for an empty entry, an invalid name or a declined overwrite, so callers
// need just one test.
std::string file_desk::ask_new_name(const std::string& input_title, const std::string& exists_title)
{
    const std::string name = InputBox(hwnd(), "Specify new file name (without file extension)", input_title);
    if (name.empty()) return {};
    if (!IsPlainFileName(name)) {
        Message(invalid_name_message(name), input_title, MB_OK | MB_ICONEXCLAMATION);
        return {};
    }
    // Names are compared with the listed tables, which are those of the selected kind, and without
    // regard to letter case, as Windows compares file names: "WATER" meets "water".
    const auto names = listed_names();
    const bool exists = std::any_of(names.begin(), names.end(),
                                    [&](const std::string& n) { return lstrcmpiA(n.c_str(), name.c_str()) == 0; });
    // No is the default button, so a hasty Enter does not agree to replace a table.
    if (exists &&
        Message("Table already exists.  Continue?", exists_title, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return {};
    return name;
}

// A target that exists is replaced, which ask_new_name has asked about before.
void file_desk::copy_table()
{
    const std::string name = selected_name();
    if (name.empty()) return;
    const std::string extension = KindExtension();
    const std::string& folder = program().TablesFolder;
    const std::string target = ask_new_name("Copy Table File", "Copy Table File");
    if (target.empty()) return;
    const file_result r = CopyFileSafely(folder + name + extension, folder + target + extension);
    if (!r) {
        Message(r.message, "Copy Table File", MB_OK | MB_ICONERROR);
        return;
    }
    ListTables();
}

void file_desk::rename_table()
{
    const std::string name = selected_name();
    if (name.empty()) return;
    const std::string extension = KindExtension();
    const std::string& folder = program().TablesFolder;
    const std::string target = ask_new_name("Rename Table File", "Rename Table");
    if (target.empty()) return;
    // Changing only the letter case, "water" to "Water", first brings the question about an
    // existing table; after Yes, MoveFileSafely takes its own path for one file under two
    // spellings.
    const file_result r = MoveFileSafely(folder + name + extension, folder + target + extension);
    if (!r) {
        Message(r.message, "Rename Table", MB_OK | MB_ICONERROR);
        return;
    }
    ListTables();
}

void file_desk::delete_table()
{
    const std::string name = selected_name();
    if (name.empty()) return;
    if (Message("Delete " + name + "?", "Delete Table", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
    // The extension comes from the option checked now, the same one the listed name was cut by.
    const file_result r = DeleteFileReporting(program().TablesFolder + name + KindExtension());
    if (!r) {
        Message(r.message, "Delete Table", MB_OK | MB_ICONERROR);
        return;
    }
    ListTables();
}

}  // namespace gridsmith

/*
 * Runs the program inside the test process over a scratch folder and drives its dialogs with
 * window messages. SetUp points the ini file and table folders at scratch copies and fills the
 * global program state before InitInstance builds the windows; TearDown undoes what would leak
 * into the next test. The step makers return functions that answer false until their dialog exists
 * and true once they have acted on it. Help calls go to one list shared by the whole process, so
 * recorders must not overlap.
 */
#include "dialog_fixture.h"

#include "program.h"
#include "selection_list.h"
#include "startup.h"
#include "waiting.h"

#include <tdr/datatables/units.h>
#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/ini_file.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace app_test {

namespace {

std::vector<recorded_help::call>& help_calls()
{
    // The callback has no context argument, so the list has to be reachable without a recorder
    // object.
    static std::vector<recorded_help::call> calls;
    return calls;
}

bool help_found = true;

HWND WINAPI record_help(HWND, const char* file, UINT command, DWORD_PTR data)
{
    help_calls().push_back({file != nullptr ? file : "", command, data});
    // The 1 only signals success by being non-null; it is no real window.
    return help_found ? reinterpret_cast<HWND>(1) : nullptr;
}

void no_pause(unsigned) {}

} // namespace

recorded_help::recorded_help(bool found)
{
    help_calls().clear();
    help_found = found;
    tdr::gui::detail::set_help_platform(record_help, no_pause);
}

// The list itself survives until the next recorder's constructor clears it.
recorded_help::~recorded_help() { tdr::gui::detail::set_help_platform(nullptr, nullptr); }

const std::vector<recorded_help::call>& recorded_help::calls() const { return help_calls(); }

void ProgramInProcess::SetUp()
{
    const std::string samples = std::string(VORTANO_PROGRAM_DIR) + "\\Samples";
    for (const char* name : {"Tables", "Catalogs", "Projects", "Designs"}) fs::create_directories(folder_.file(name));
    for (const char* name : {"Water.ftbl", "standard.mtbl"})
        fs::copy_file(samples + "\\" + name, folder_.file("Tables") + "\\" + name);
    // Must precede InitInstance, so that start-up reads the scratch settings.
    OverrideIniFilePath(ini().c_str());
    for (const char* name : {"Tables", "Catalogs", "Projects", "Designs"})
        tdr::utility::ini::write("ID", name, folder_.file(name).c_str(), ini().c_str());

    ProgramState& state = program();
    state.instance = GetModuleHandleA(nullptr);
    state.name = "Vortano";
    state.folder = VORTANO_PROGRAM_DIR;
    state.images_folder = "English_images";
    state.ini_path = ini();
    // A unit set as the program has before start-up reads the ini file.
    state.units = std::make_shared<Units>();
    GetLanguage().LoadTableFrom(std::string(VORTANO_PROGRAM_DIR) + "\\LANGUAGE_c.DAT");
    GetLanguage().SetLanguage(1033);
    CreateCostModel();
    TellUnkeptSettings();
    // A failure leaves SetUp at once and skips the test body, but TearDown still runs, possibly
    // without a main window.
    ASSERT_TRUE(InitInstance(state.instance, true));
    pump_messages(true);
}

void ProgramInProcess::TearDown()
{
    ProgramState& state = program();
    if (IsWindow(state.main_window)) DestroyWindow(state.main_window);
    pump_messages(true);
    // Windows refuses to unregister a class that still has windows, so this follows DestroyWindow.
    UnregisterClassA("VORTANO", state.instance);
    UnregisterClassA("TOOLWND", state.instance);
    state.main_window = state.tool_window = nullptr;
    SelectionList().ClearResults();
    state.folder = VORTANO_PROGRAM_DIR;
    GetLanguage().SetLanguage(1033);
    OverrideIniFilePath(nullptr);
}

// The comma expression sets the read-only attribute before opening. Sharing only reads makes later
// opens for writing fail; if the open itself fails, held() is false.
unwritable_file::unwritable_file(const std::string& path)
    : path_(path),
      handle_((SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY),
               CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)))
{
}

unwritable_file::~unwritable_file()
{
    if (held()) CloseHandle(handle_);
    // A read-only file cannot be deleted, so the attribute is cleared after the handle is closed.
    SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
}

toolkit_test::ui_steps::step program_message(std::string& text, HWND& owner)
{
    // Captures references: text and owner must outlive the step.
    return [&text, &owner] {
        const HWND box = toolkit_test::find_dialog("VORTANO");
        if (box == nullptr) return false;
        text = toolkit_test::static_texts(box);
        owner = GetWindow(box, GW_OWNER);
        // Posted, not sent, so the step returns before the box handles OK.
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        return true;
    };
}

std::string ProgramInProcess::setting(const char* key) const
{
    return tdr::utility::ini::read("Vortano", key, ini().c_str(), "<none>");
}

std::string ProgramInProcess::id_setting(const char* key) const
{
    return tdr::utility::ini::read("ID", key, ini().c_str(), "<none>");
}

void ProgramInProcess::mark_ini_as_utf8() const
{
    // The old content is read in full before the write begins.
    folder_.write("Orva.ini", "\xEF\xBB\xBF" + folder_.read("Orva.ini"));
}

std::map<std::string, std::string> ProgramInProcess::settings(const std::vector<std::string>& keys) const
{
    std::map<std::string, std::string> values;
    for (const std::string& key : keys)
        if (setting(key.c_str()) != "<none>") values[key] = setting(key.c_str());
    return values;
}

toolkit_test::ui_steps::step on_dialog(const std::string& caption, const std::function<void(HWND)>& work)
{
    // Caption and work are captured by copy, so temporaries may be passed.
    return [caption, work] {
        const HWND dialog = toolkit_test::find_dialog(caption);
        if (dialog == nullptr) return false;
        work(dialog);
        return true;
    };
}

void type_into(HWND edit, const std::string& text)
{
    for (char c : text) {
        // Without the cast, a signed char such as 0xE9 would sign-extend into a huge key value.
        const WPARAM key = static_cast<unsigned char>(c);
        SendMessageA(edit, WM_KEYDOWN, key, 1);
        // Sent messages bypass TranslateMessage, so the character must be sent explicitly.
        SendMessageA(edit, WM_CHAR, key, 1);
        SendMessageA(edit, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    }
}

void clear_field(HWND edit)
{
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_KEYDOWN, VK_BACK, 1);
    // The edit control deletes the selection on this message, not on the key press.
    SendMessageA(edit, WM_CHAR, VK_BACK, 1);
    SendMessageA(edit, WM_KEYUP, VK_BACK, static_cast<LPARAM>(0xC0000001u));
}

void choose_item(HWND dialog, int list, int index)
{
    const HWND combo = GetDlgItem(dialog, list);
    SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL does not notify the parent, so the dialog would miss the change.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

std::vector<std::pair<std::string, int>> list_items(HWND dialog, int list)
{
    std::vector<std::pair<std::string, int>> items;
    const HWND combo = GetDlgItem(dialog, list);
    const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[64] = "";
        // Up to 63 characters fit beside the terminator; a longer item is listed with empty text
        // but keeps its data.
        if (SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < static_cast<LRESULT>(sizeof text))
            SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text, static_cast<int>(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    }
    return items;
}

std::string selected_text(HWND dialog, int list)
{
    const HWND combo = GetDlgItem(dialog, list);
    const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR) return "<none>";
    char text[64] = "";
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// A missing control counts as disabled.
bool is_enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

} // namespace app_test

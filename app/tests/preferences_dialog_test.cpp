// The Preferences dialog, opened through the main window's command and driven with the user's
// keys and clicks; the ini file shows what it stored.
#include "dialog_fixture.h"
#include "program.h"
#include "resource.h"
#include "tool_window.h"
#include "tools_dialog_ids.h"

#include "toolkit_support.h"

#include <tdr/gui/button_bar.h>
#include <commctrl.h>
#include <shlobj.h>
#include <tdr/gui/language.h>
#include <tdr/utility/ini_file.h>
#include <tdr/utility/testing/emulation.h>

#include <gtest/gtest.h>
#include <htmlhelp.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace preferences_dialog_test {

namespace fs = std::filesystem;
using namespace app_test;
using toolkit_test::click;
using toolkit_test::ui_steps;

namespace {

class Preferences : public ProgramInProcess {
protected:
    // Opens the dialog with command 51 and runs the steps on it; the last step must end it.
    void run(std::deque<ui_steps::step> steps, int limit_ms = 15000)
    {
        ui_steps driver(std::move(steps), limit_ms);
        SendMessageA(program().main_window, WM_COMMAND, IDM_PREFERENCES, 0);
        EXPECT_FALSE(driver.timed_out());
        EXPECT_TRUE(driver.finished());
    }

    // A step on the open dialog.
    static ui_steps::step on_preferences(const std::function<void(HWND)>& work)
    {
        return on_dialog("Preferences", work);
    }

    static void replace_text(HWND dialog, int id, const std::string& text)
    {
        clear_field(GetDlgItem(dialog, id));
        type_into(GetDlgItem(dialog, id), text);
    }
};

} // namespace

TEST_F(Preferences, ShowsTheFoldersAndStoresWhatIsTyped)
{
    const std::string moved = folder_.file("Moved");
    fs::create_directories(moved);
    run({on_preferences([&](HWND dialog) {
        EXPECT_EQ(toolkit_test::item_text(dialog, IDC_DESIGNS), folder_.file("Designs"));
        EXPECT_EQ(toolkit_test::item_text(dialog, IDC_PROJECTS), folder_.file("Projects"));
        EXPECT_EQ(toolkit_test::item_text(dialog, IDC_TABLES), folder_.file("Tables"));
        EXPECT_EQ(toolkit_test::item_text(dialog, IDC_CATALOGS), folder_.file("Catalogs"));
        // No "AutoDelete" yet: deleting asks.
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ASK_BEFORE_DELETE), BST_CHECKED);
        EXPECT_EQ(selected_text(dialog, IDC_LANGUAGE), "English");
        EXPECT_TRUE(toolkit_test::save_screenshot(dialog, toolkit_test::output_path("preferences_dialog.png")));
        replace_text(dialog, IDC_PROJECTS, moved);
        // An emptied field keeps its folder.
        clear_field(GetDlgItem(dialog, IDC_CATALOGS));
        click(dialog, IDC_ASK_BEFORE_DELETE);
        click(dialog, IDOK);
    })});
    EXPECT_EQ(id_setting("Projects"), moved);
    EXPECT_EQ(id_setting("Catalogs"), folder_.file("Catalogs"));
    EXPECT_EQ(id_setting("Designs"), folder_.file("Designs"));
    EXPECT_EQ(setting("AutoDelete"), "Yes");
    EXPECT_EQ(setting("LANGUAGE"), "<none>");

    run({on_preferences([&](HWND dialog) {
        EXPECT_EQ(toolkit_test::item_text(dialog, IDC_PROJECTS), moved);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ASK_BEFORE_DELETE), BST_UNCHECKED);
        replace_text(dialog, IDC_DESIGNS, folder_.file("Projects"));
        click(dialog, IDCANCEL);
    })});
    EXPECT_EQ(id_setting("Designs"), folder_.file("Designs"));
}

TEST_F(Preferences, AMissingFolderIsReportedBeforeAnyKeyIsWritten)
{
    const std::string missing = folder_.file("Nowhere");
    char before[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof before, before);
    std::vector<std::string> messages;
    run({on_preferences([&](HWND dialog) {
             replace_text(dialog, IDC_DESIGNS, folder_.file("Projects"));
             replace_text(dialog, IDC_TABLES, missing);
             click(dialog, IDC_ASK_BEFORE_DELETE);
             PostMessageA(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
         }),
         toolkit_test::answer_box("VORTANO", IDOK, messages),
         on_preferences([&](HWND dialog) {
             // Still open, with the fields as typed.
             EXPECT_EQ(toolkit_test::item_text(dialog, IDC_TABLES), missing);
             click(dialog, IDCANCEL);
         })});
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The folder " + missing + " does not exist.");
    // Designs comes before Tables and is a folder, yet nothing was stored.
    EXPECT_EQ(id_setting("Designs"), folder_.file("Designs"));
    EXPECT_EQ(setting("AutoDelete"), "<none>");
    char after[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof after, after);
    EXPECT_STREQ(after, before);
}

// An ini file that cannot be written: OK says that the folders were not kept, in a message owned
// by the dialog, and the file keeps the old ones.
TEST_F(Preferences, FoldersTheIniFileCannotKeepAreSaid)
{
    const std::string moved = folder_.file("Moved");
    fs::create_directories(moved);
    std::string said;
    HWND preferences = nullptr, owner = nullptr;
    {
        unwritable_file locked(ini());
        ASSERT_TRUE(locked.held());
        run({on_preferences([&](HWND dialog) {
                 preferences = dialog;
                 replace_text(dialog, IDC_PROJECTS, moved);
                 PostMessageA(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
             }),
             program_message(said, owner)});
    }
    EXPECT_EQ(said, "The file " + ini() +
                        " could not be changed: the disk may be full, or the file read-only or in use. What was just "
                        "changed in it is not kept.");
    EXPECT_EQ(owner, preferences);
    EXPECT_EQ(id_setting("Projects"), folder_.file("Projects"));
    EXPECT_EQ(setting("AutoDelete"), "<none>");
}

// An ini file saved in UTF-8 with a byte-order mark: a folder whose name has an accent and the
// delete question are stored and read back as chosen, and nothing is said.
TEST_F(Preferences, AnIniFileInUtf8KeepsAFolderWithAnAccent)
{
    mark_ini_as_utf8();
    // Named in the program's code page, which the file names of std::filesystem are not.
    const std::string moved = folder_.str() + "\\M\xFCller";
    ASSERT_TRUE(CreateDirectoryA(moved.c_str(), nullptr));
    // Were the change said not to be kept, the message would stay until the run's time is up.
    run({on_preferences([&](HWND dialog) {
        replace_text(dialog, IDC_PROJECTS, moved);
        click(dialog, IDC_ASK_BEFORE_DELETE);
        PostMessageA(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    })});
    EXPECT_EQ(id_setting("Projects"), moved);
    EXPECT_EQ(setting("AutoDelete"), "Yes");
    const std::string bytes = folder_.read("Orva.ini");
    EXPECT_EQ(bytes.compare(0, 3, "\xEF\xBB\xBF"), 0);
    EXPECT_NE(bytes.find("\\M\xC3\xBCller\r\n"), std::string::npos) << "kept in UTF-8";
}

TEST_F(Preferences, FixedPathsLockTheirFieldsAndBrowseButtonsAndKeepTheirKeys)
{
    tdr::utility::ini::write("ID", "FixPaths", "1", ini().c_str());
    tdr::utility::ini::write("Vortano", "AutoDelete", "Yes", ini().c_str());
    const std::string elsewhere = folder_.file("Elsewhere");
    fs::create_directories(elsewhere);
    run({on_preferences([&](HWND dialog) {
        for (int id : {IDC_DESIGNS, IDC_TABLES, IDC_CATALOGS, IDC_BROWSE_DESIGNS, IDC_BROWSE_TABLES, IDC_BROWSE_CATALOGS})
            EXPECT_FALSE(is_enabled(dialog, id)) << id;
        EXPECT_TRUE(is_enabled(dialog, IDC_PROJECTS));
        EXPECT_TRUE(is_enabled(dialog, IDC_BROWSE_PROJECTS));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ASK_BEFORE_DELETE), BST_UNCHECKED);
        // Whatever reaches a locked field, its key stays.
        SetDlgItemTextA(dialog, IDC_TABLES, elsewhere.c_str());
        replace_text(dialog, IDC_PROJECTS, elsewhere);
        click(dialog, IDOK);
    })});
    EXPECT_EQ(id_setting("Tables"), folder_.file("Tables"));
    EXPECT_EQ(id_setting("Projects"), elsewhere);
}

TEST_F(Preferences, BrowseButtonPutsThePickedFolderIntoItsField)
{
    // Wine's picker finds the start folder by comparing shell ids, which carry each folder's
    // last-write and last-access times, with the ids its tree took when it listed the folders.
    // A folder that changes in between is never found. So the folders sit in a folder of the
    // test's own at the top of the system drive (the temporary folder changes whenever another
    // program beside this one makes a file there), and each is read once before the picker
    // opens: the first read after a change moves a folder's access time, the later ones do not.
    char windows[MAX_PATH + 1] = "";
    ASSERT_GE(GetWindowsDirectoryA(windows, sizeof windows), 3u);
    const fs::path base = fs::path(std::string(windows, 3)) / ("vortano-picker-" + std::to_string(GetCurrentProcessId()));
    const std::string start = (base / "Start").string(), picked = (base / "Picked").string();
    fs::create_directories(start);
    fs::create_directories(picked);
    for (const fs::path& folder : {base, fs::path(start), fs::path(picked)})
        for (const auto& entry : fs::directory_iterator(folder)) (void)entry;
    struct removal {
        fs::path folder;
        ~removal() { std::error_code ignored; fs::remove_all(folder, ignored); }
    } remove_later{base};
    const auto text_of = [](HWND tree, HTREEITEM item) {
        char text[MAX_PATH] = "";
        TVITEMA data{};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = sizeof text;
        return item != nullptr && SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data)) ? std::string(text)
                                                                                                       : std::string();
    };
    run({on_preferences([&](HWND dialog) {
             replace_text(dialog, IDC_PROJECTS, start);
             PostMessageA(dialog, WM_COMMAND, IDC_BROWSE_PROJECTS,
                          reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_BROWSE_PROJECTS)));
         }),
         [&] {
             // The folder picker: the dialog the Preferences dialog owns (dialogs other tests left
             // behind may carry trees too). It fills its tree and selects the start folder before
             // it shows, so once it is visible its tree is final.
             struct search {
                 HWND owner;
                 HWND found;
             } s{toolkit_test::find_dialog("Preferences"), nullptr};
             if (s.owner == nullptr) return false;
             EnumThreadWindows(
                 GetCurrentThreadId(),
                 [](HWND window, LPARAM p) CALLBACK -> BOOL {
                     auto* s = reinterpret_cast<search*>(p);
                     char type[16] = "";
                     GetClassNameA(window, type, sizeof type);
                     if (!IsWindowVisible(window) || std::string(type) != "#32770" || GetWindow(window, GW_OWNER) != s->owner ||
                         FindWindowExA(window, nullptr, "SysTreeView32", nullptr) == nullptr)
                         return TRUE;
                     s->found = window;
                     return FALSE;
                 },
                 reinterpret_cast<LPARAM>(&s));
             const HWND picker = s.found;
             if (picker == nullptr) return false;
             const HWND tree = FindWindowExA(picker, nullptr, "SysTreeView32", nullptr);
             const auto caret = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
             EXPECT_EQ(text_of(tree, caret), "Start");
             // The folder beside it, clicked as a user would.
             auto item = reinterpret_cast<HTREEITEM>(SendMessageA(
                 tree, TVM_GETNEXTITEM, TVGN_CHILD, SendMessageA(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(caret))));
             while (item != nullptr && text_of(tree, item) != "Picked")
                 item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
             EXPECT_NE(item, nullptr) << "no Picked beside the start folder";
             if (item != nullptr) SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
             PostMessageA(picker, WM_COMMAND, item != nullptr ? IDOK : IDCANCEL, 0);
             return true;
         },
         on_preferences([&](HWND dialog) {
             EXPECT_EQ(toolkit_test::item_text(dialog, IDC_PROJECTS), picked);
             click(dialog, IDCANCEL);
         })},
        // Each step waits for its window; the bound only stops a hang. The picker lists the
        // desktop, every drive's top folder and each folder down to the start one, which took
        // up to 6 s at a load of 17, and over two minutes under the i386 emulation.
        tdr::testing::under_i386_emulation() ? 600000 : 120000);
}

TEST_F(Preferences, AnotherLanguageTranslatesTheMenuAndRebuildsTheButtonBar)
{
    // A second language, with a layout of its own beside a copy of the program's files.
    const std::string table = folder_.file("LANGUAGE_c.DAT");
    {
        std::ofstream out(table, std::ios::binary);
        out << "IDS\t09-01\t07-01\r\nL\tEnglish\tDeutsch\r\nL_CODE\ten\tde\r\n512\tOTHER\tANDERE\r\n"
               "x\tTools\tExtras\r\nx\tUnits\tEinheiten\r\nx\tPreferences\tEinstellungen\r\n";
    }
    const std::string program_copy = folder_.file("Program");
    fs::create_directories(program_copy + "\\Deutsch_images");
    fs::copy(std::string(VORTANO_PROGRAM_DIR) + "\\English_images", program_copy + "\\English_images");
    {
        std::ofstream out(program_copy + "\\Deutsch_images\\layout.xml");
        out << "<layout><button x=\"0\" y=\"0\" width=\"240\" height=\"64\"><quickimage border=\"1\">"
               "<text x=\"0\" align=\"center\" size=\"20\">Suche</text></quickimage><command>40</command></button>"
               "</layout>\n";
    }
    ASSERT_TRUE(GetLanguage().LoadTableFrom(table));
    program().folder = program_copy;
    const HMENU menu = GetMenu(program().main_window);
    const std::size_t english_buttons = ButtonBar()->Buttons().size();
    ASSERT_GT(english_buttons, 1u);

    const auto menu_text = [menu](UINT command) {
        char text[64] = "";
        GetMenuStringA(menu, command, text, sizeof text, MF_BYCOMMAND);
        return std::string(text);
    };

    // Chosen and chosen back: nothing changes.
    run({on_preferences([&](HWND dialog) {
        EXPECT_EQ(list_items(dialog, IDC_LANGUAGE), (std::vector<std::pair<std::string, int>>{{"Deutsch", 0x407},
                                                                                             {"English", 0x409}}));
        choose_item(dialog, IDC_LANGUAGE, 0);
        choose_item(dialog, IDC_LANGUAGE, 1);
        click(dialog, IDOK);
    })});
    EXPECT_EQ(GetLanguage().GetLangId(), 0x409);
    EXPECT_EQ(menu_text(IDM_UNITS), "&Units...");
    EXPECT_EQ(setting("LANGUAGE"), "<none>");
    EXPECT_EQ(ButtonBar()->Buttons().size(), english_buttons);

    run({on_preferences([&](HWND dialog) {
        choose_item(dialog, IDC_LANGUAGE, 0);
        click(dialog, IDOK);
    })});
    EXPECT_EQ(GetLanguage().GetLangId(), 0x407);
    EXPECT_EQ(menu_text(IDM_UNITS), "Einheiten...");
    EXPECT_EQ(menu_text(IDM_PREFERENCES), "Einstellungen...");
    EXPECT_EQ(GetLanguage().ReadLanguageSetting("Vortano"), 0x407);
    ASSERT_NE(ButtonBar(), nullptr);
    EXPECT_EQ(ButtonBar()->Buttons().size(), 1u);

    // The next opening speaks the new language and shows it chosen.
    run({on_dialog("Einstellungen", [&](HWND dialog) {
        EXPECT_EQ(selected_text(dialog, IDC_LANGUAGE), "Deutsch");
        click(dialog, IDCANCEL);
    })});
}

TEST_F(Preferences, HelpOpensTheDialogsTopic)
{
    recorded_help help;
    run({on_preferences([&](HWND dialog) {
        click(dialog, IDC_DIALOG_HELP);
        click(dialog, IDCANCEL);
    })});
    ASSERT_FALSE(help.calls().empty());
    const auto& call = help.calls().back();
    EXPECT_NE(call.file.find("VORTANO.CHM>Dialog_Help"), std::string::npos) << call.file;
    EXPECT_EQ(call.command, static_cast<UINT>(HH_HELP_CONTEXT));
    EXPECT_EQ(call.data, 2500u);
}

TEST_F(Preferences, ATemplateThatCannotBeShownIsReportedAsADialogThatCouldNotBeCreated)
{
    std::vector<std::string> messages;
    const HINSTANCE own = program().instance;
    // A module that holds no dialog templates.
    program().instance = GetModuleHandleA("kernel32.dll");
    run({toolkit_test::answer_box("VORTANO", IDOK, messages)});
    program().instance = own;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The dialog could not be created.");
}

} // namespace preferences_dialog_test

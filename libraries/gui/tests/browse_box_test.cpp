// The toolkit's Open box on a scratch folder, driven with the typing and clicks of a user.
#include <tdr/gui/browse_box.h>

#include <tdr/utility/testing/layout_check.h>
#include <tdr/utility/testing/pixels.h>
#include <tdr/utility/testing/scratch_folder.h>

#include "toolkit_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace browse_box_test {

using namespace toolkit_test;

namespace {

// Control ids inside the box. The steps reach each control through GetDlgItem, which gives null
// for a wrong id.
constexpr int name_field = 1001;
constexpr int file_list = 1128;
constexpr int folder_line = 2505;

// The fixture fills a scratch folder and turns user actions into steps. A test builds a list of
// steps and hands it to run(), which shows the box and returns once it has closed, so whatever the
// steps note down is checked afterwards.
class OpenBox : public ::testing::Test {
protected:
    OpenBox()
    {
        // Four names match *.UFS in mixed case and one does not, so both the filter and the
        // sorting without regard to case have something to get wrong.
        for (const char* name : {"beta.UFS", "Alpha.UFS", "gamma.ufs", "ALPHA2.UFS", "notes.txt"}) folder.write(name, "x");
        std::filesystem::create_directories(folder.path() / "older");
        folder.write("older\\old.UFS", "x");
    }

    // The open box's window, once it stands.
    static HWND box_window() { return find_dialog("Open Selection"); }

    // Types into the name field as the keyboard would, with the focus in it.
    static ui_steps::step type(const std::string& text)
    {
        // The text is captured by value, because the step runs inside DoModal, long after the
        // argument of type() is gone. It returns false while the box has no window yet and true
        // once the text is in.
        return [text] {
            const HWND dialog = box_window();
            if (dialog == nullptr) return false;
            SetFocus(GetDlgItem(dialog, name_field));
            SetDlgItemTextA(dialog, name_field, text.c_str());
            return true;
        };
    }
    static ui_steps::step press(int id)
    {
        return [id] {
            const HWND dialog = box_window();
            if (dialog == nullptr) return false;
            // Posted, not sent: a click on OK can open a message box or end the dialog, and
            // SendMessage would hold this step until that was over. The control's handle goes
            // along in lParam, as in a real click.
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
            return true;
        };
    }
    // Wraps any action that needs the dialog's handle. What the action captures by reference must
    // outlive run(), which holds for the locals of a test body.
    static ui_steps::step act(std::function<void(HWND)> action)
    {
        return [action] {
            const HWND dialog = box_window();
            if (dialog == nullptr) return false;
            action(dialog);
            return true;
        };
    }
    // Reads the list through its item data instead of its text. This works because the box lives
    // in the test's own process, so the pointers are valid here, and only while the box is open.
    static std::vector<std::string> list_names(HWND dialog)
    {
        std::vector<std::string> names;
        const HWND list = GetDlgItem(dialog, file_list);
        const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        // A missing list window gives a count of 0 and an LB_ERR count is -1, so in both cases the
        // loop is skipped and the result is empty.
        for (int i = 0; i < count; ++i) {
            // Each entry's name is the first member of what the list holds for it.
            const auto* name = reinterpret_cast<const std::string*>(SendMessageA(list, LB_GETITEMDATA, i, 0));
            names.push_back(name != nullptr ? *name : "?");
        }
        return names;
    }

    // DoModal returns only when the dialog closes, so the last step has to press OK or Cancel.
    INT_PTR run(CBrowseBox& box, std::deque<ui_steps::step> steps)
    {
        // box_window() finds the dialog by this title, so it must be set before the dialog is
        // shown and match the text used there.
        box.SetTitle("Open Selection");
        // The driver has to exist before DoModal starts, since nothing after that call runs while
        // the box is open.
        ui_steps driver(std::move(steps));
        const INT_PTR result = box.DoModal(nullptr);
        EXPECT_FALSE(driver.timed_out());
        return result;
    }

    tdr::testing::scratch_folder folder;
};

} // namespace

TEST_F(OpenBox, ListSortedWithoutRegardToCaseAndALetterSelectsTheNextMatch)
{
    global_language language;
    CBrowseBox box(folder.str().c_str(), "*.UFS");
    std::vector<std::string> names;
    std::vector<std::string> picked;
    std::string shown_folder;
    // Sends one character straight to the list, which has handled it when SendMessage returns, and
    // then notes the name field. The character is captured by value because the parameter is gone
    // when the step runs.
    const auto letter = [&](char c) {
        return act([&picked, c](HWND dialog) {
            const HWND list = GetDlgItem(dialog, file_list);
            SendMessageA(list, WM_CHAR, static_cast<WPARAM>(c), 1);
            picked.push_back(item_text(dialog, name_field));
        });
    };
    // With the sorted list Alpha, ALPHA2, beta, gamma: 'a' picks Alpha, 'A' the next entry ALPHA2,
    // and 'a' goes back to Alpha because beta does not match. Then 'g' finds gamma from the top,
    // and 'z' leaves it there. Cancel is only the way out, so the result is not looked at.
    run(box, {act([&](HWND dialog) {
                  names = list_names(dialog);
                  shown_folder = item_text(dialog, folder_line);
                  SetFocus(GetDlgItem(dialog, file_list));
              }),
              letter('a'), letter('A'), letter('a'), letter('g'), letter('z'),
              act([](HWND dialog) { save_screenshot(dialog, output_path("open_box.png")); }), press(IDCANCEL)});
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha.UFS", "ALPHA2.UFS", "beta.UFS", "gamma.ufs"}));
    EXPECT_EQ(shown_folder, folder.str());
    // The entry after the current one when it matches, else the first match from the top;
    // a letter without a match changes nothing.
    EXPECT_EQ(picked, (std::vector<std::string>{"Alpha.UFS", "ALPHA2.UFS", "Alpha.UFS", "gamma.ufs", "gamma.ufs"}));
}

TEST_F(OpenBox, TypedFolderOpensInTheBoxAndTypedNamesGetTheExtension)
{
    global_language language;
    CBrowseBox box(folder.str().c_str(), "*.UFS");
    std::vector<std::string> names;
    std::string shown_folder;
    std::vector<std::string> file_names;
    std::vector<int> ok_enabled;
    // Looks at the box while it is still open: the file name it would return for the text just
    // typed, and whether OK can be pressed.
    const auto note = [&](HWND dialog) {
        file_names.push_back(box.FileName());
        ok_enabled.push_back(IsWindowEnabled(GetDlgItem(dialog, IDOK)) ? 1 : 0);
    };
    // Two presses of OK with different effects: "older" names a folder, so the box stays open and
    // lists its contents, while "old" names a file there once the extension is added, and this
    // closes the box.
    const INT_PTR result = run(box, {type("job"), act(note), type("job.txt"), act(note), type("JOB.ufs"), act(note), type(""),
                                     act(note), type("older"), press(IDOK), act([&](HWND dialog) {
                                         names = list_names(dialog);
                                         shown_folder = item_text(dialog, folder_line);
                                     }),
                                     type("old"), press(IDOK)});
    // Only the filter's own extension, in either case, counts as present: job.txt still gets .UFS
    // added, and JOB.ufs stays as typed. Empty text stays empty and disables OK.
    EXPECT_EQ(file_names, (std::vector<std::string>{"job.UFS", "job.txt.UFS", "JOB.ufs", ""}));
    EXPECT_EQ(ok_enabled, (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(shown_folder, folder.file("older"));
    EXPECT_EQ(names, std::vector<std::string>{"old.UFS"});
    EXPECT_EQ(result, IDOK);
    // GetFolder() ends in a backslash, while the folder line shown in the box does not.
    EXPECT_EQ(box.GetFolder(), folder.file("older") + "\\");
    EXPECT_EQ(box.GetFileName(), "old.UFS");
}

// A box whose files carry a date and a version as long as a selection file's and a catalog's.
class DatedBox : public CBrowseBox {
public:
    using CBrowseBox::CBrowseBox;
    // Supplies fixed texts in place of what the files hold. The tab in the description parts the
    // left-hand text from the right-hand one, so beta shows a version as well as a date. The last
    // parameter is left as it came.
    bool DescribeFile(const char* path, std::string& description, std::string& column, std::string&) override
    {
        const std::string name = path;
        if (name.find("beta") != std::string::npos) description = "Pumps for the north wing\tVersion 2026.12";
        column = "12/17/2026";
        return true;
    }
};

// The right-hand texts of every entry show whole and clear of the list's border.
TEST_F(OpenBox, RightHandColumnShowsDatesAndVersionsWholeInsideTheList)
{
    global_language language;
    DatedBox box(folder.str().c_str(), "*.UFS");
    std::vector<std::string> faults;
    int checked = 0;
    run(box, {act([&](HWND dialog) {
                  const HWND list = GetDlgItem(dialog, file_list);
                  // Clears the selection before the picture is taken. A selected entry is drawn in
                  // the highlight colours, and the search below looks for window text on window
                  // background.
                  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                  const tdr::testing::picture shown = tdr::testing::picture::of_window(list);
                  RECT client{};
                  GetClientRect(list, &client);
                  const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
                  for (int i = 0; i < count; ++i) {
                      RECT item{};
                      SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
                      // The widest right-hand text of the entry, and where ink stands in its right half.
                      const bool two_lines = i == 2;  // beta, third in the sorted list
                      // The full width of the text in the list's font. Ink may be two pixels
                      // narrower to allow for blank edges of the outer characters: with a full
                      // width of 60, ink from 130 to 187 passes (57 + 3 = 60), and ink ending at
                      // 186 is a fault.
                      const int full = tdr::testing::layout_detail::line_extent(list, two_lines ? "Version 2026.12" : "12/17/2026", false).cx;
                      // Both stay at -1 when no ink is found. The columns are scanned from left to
                      // right, so first is set once and last ends up at the rightmost column with
                      // ink.
                      int first = -1, last = -1;
                      // Inside the entry's focus frame, should one be drawn.
                      for (int x = (item.left + item.right) / 2; x < client.right - 2; ++x)
                          for (int y = item.top + 1; y < item.bottom - 1; ++y)
                              if (tdr::testing::shows_colour(shown.at(x, y), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW))) {
                                  if (first < 0) first = x;
                                  last = x;
                              }
                      // Counted so that an empty list cannot pass merely by having no faults.
                      ++checked;
                      // No ink at all is a fault, and so is ink in the last column scanned. In a
                      // client area 200 wide the scan ends at 197, so text may reach 196 at most.
                      if (last < 0 || last >= client.right - 3)
                          faults.push_back("entry " + std::to_string(i) + " ends at " + std::to_string(last) + " of " + std::to_string(client.right));
                      // The date's ink starts before a shortened text could.
                      if (last >= 0 && last - first + 3 < full)
                          faults.push_back("entry " + std::to_string(i) + " shows " + std::to_string(last - first + 1) + " of " + std::to_string(full) + " pixels");
                  }
                  save_screenshot(dialog, output_path("open_box_dates.png"));
              }),
              press(IDCANCEL)});
    EXPECT_EQ(checked, 4);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_F(OpenBox, NameThatDoesNotExistIsRefusedWithItsMessage)
{
    global_language language;
    CBrowseBox box(folder.str().c_str(), "*.UFS");
    std::vector<std::string> messages;
    // The refused name leaves the box open behind its message, which quotes the text as typed,
    // without the extension. The same box then has to accept an existing file, entry 1 of the
    // sorted list.
    const INT_PTR result = run(box, {type("missing"), press(IDOK), answer_box("Open Selection", IDOK, messages),
                                     act([](HWND dialog) { SendDlgItemMessageA(dialog, file_list, LB_SETCURSEL, 1, 0); }),
                                     act([](HWND dialog) {
                                         // LB_SETCURSEL does not notify the parent, so the
                                         // selection change a user's click would cause is sent by
                                         // hand. Without it the box would not learn of the new
                                         // selection.
                                         SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(file_list, LBN_SELCHANGE),
                                                      reinterpret_cast<LPARAM>(GetDlgItem(dialog, file_list)));
                                     }),
                                     press(IDOK)});
    EXPECT_EQ(messages, std::vector<std::string>{"The file missing does not exist."});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(box.GetFileName(), "ALPHA2.UFS");
}

namespace {

// Version-resource blocks: length, value length, type, UTF-16 key, padding, value, children.
class version_block {
public:
    // The value's length is passed separately because its unit depends on the type: characters for
    // text (1), bytes for binary data (0). "9.8.7" takes 12 bytes with its terminator but is
    // passed as 6.
    version_block(const std::wstring& key, const std::string& value_bytes, WORD value_length, WORD type)
    {
        // Holds the place of the block's length, which bytes() fills in.
        word(0);
        word(value_length);
        word(type);
        for (wchar_t c : key) word(static_cast<WORD>(c));
        word(0);
        // The value starts on a four-byte boundary. For the key "Translation" the header takes 6
        // bytes and the key with its terminator 24, so 2 bytes of padding bring the value to
        // offset 32.
        align();
        bytes_ += value_bytes;
        align();
    }
    // Copies the child as it stands now, so a block must have all its own children before it is
    // added to its parent. Padding is counted from the start of each block, which stays right
    // because children begin on a four-byte boundary.
    version_block& add(const version_block& child)
    {
        align();
        bytes_ += child.bytes();
        return *this;
    }
    std::string bytes() const
    {
        // The length goes into a copy, low byte first, so the block itself can still grow. It has
        // only 16 bits: a block of 300 bytes gives 0x2C, 0x01, and one above 65535 would not fit.
        std::string b = bytes_;
        b[0] = static_cast<char>(b.size() & 0xFF);
        b[1] = static_cast<char>(b.size() >> 8);
        return b;
    }

private:
    void word(WORD w)
    {
        bytes_ += static_cast<char>(w & 0xFF);
        bytes_ += static_cast<char>(w >> 8);
    }
    void align()
    {
        while (bytes_.size() % 4 != 0) bytes_ += '\0';
    }
    std::string bytes_;
};

// Low byte first, with a two-byte terminator, whatever the text: "9.8.7" becomes 12 bytes.
std::string utf16(const std::wstring& text)
{
    std::string b;
    for (wchar_t c : text) {
        b += static_cast<char>(c & 0xFF);
        b += static_cast<char>(c >> 8);
    }
    return b + std::string(2, '\0');
}

// A copy of a system library whose only resource is a version with FileVersion "9.8.7", with
// or without the translation table that says in which language to look it up.
void write_versioned_library(const std::string& path, bool with_translation)
{
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    // A failed ASSERT leaves only this helper, not the test that called it, which goes on with
    // whatever file there is.
    ASSERT_TRUE(CopyFileA((std::string(system) + "\\version.dll").c_str(), path.c_str(), FALSE));
    // The numeric file version stays zero, so a displayed "9.8.7" can only come from the string
    // table.
    VS_FIXEDFILEINFO fixed{};
    fixed.dwSignature = 0xFEEF04BD;
    fixed.dwStrucVersion = 0x10000;
    version_block root(L"VS_VERSION_INFO", std::string(reinterpret_cast<const char*>(&fixed), sizeof fixed), sizeof fixed, 0);
    version_block strings(L"StringFileInfo", "", 0, 1);
    // The key is the language 0409 and the code page 04b0 in hexadecimal. It has to agree with the
    // translation entry below, from which the key is built on lookup.
    version_block table(L"040904b0", "", 0, 1);
    // Built from the inside out, since add() copies: the string into the table, the table into
    // strings, strings into the root.
    table.add(version_block(L"FileVersion", utf16(L"9.8.7"), 6, 1));
    strings.add(table);
    root.add(strings);
    if (with_translation) {
        // The language is the low word and so comes first in memory: 09 04 b0 04.
        const DWORD translation = MAKELONG(0x0409, 0x04b0);
        version_block variables(L"VarFileInfo", "", 0, 1);
        variables.add(version_block(L"Translation", std::string(reinterpret_cast<const char*>(&translation), 4), 4, 0));
        root.add(variables);
    }
    std::string data = root.bytes();
    // TRUE drops the resources the library came with, so its own version cannot be found in place
    // of the one written here.
    const HANDLE update = BeginUpdateResourceA(path.c_str(), TRUE);
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(UpdateResourceA(update, MAKEINTRESOURCEA(16), MAKEINTRESOURCEA(1), MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                &data[0], static_cast<DWORD>(data.size())));
    // FALSE writes the changes out; until this call the file keeps its old resources.
    ASSERT_TRUE(EndUpdateResourceA(update, FALSE));
}

} // namespace

TEST(FileBrowser, VersionIsShownOnlyThroughTheTranslationTable)
{
    tdr::testing::scratch_folder folder;
    write_versioned_library(folder.file("with.dll"), true);
    write_versioned_library(folder.file("without.dll"), false);
    CFileBrowser browser(folder.str().c_str(), "*.*");
    std::string description, column, format;
    ASSERT_TRUE(browser.DescribeFile(folder.file("with.dll").c_str(), description, column, format));
    EXPECT_EQ(description, "Dynamic Link Library\t9.8.7");
    // The same strings are passed again, so this also checks that the first file's version does
    // not linger in the description.
    ASSERT_TRUE(browser.DescribeFile(folder.file("without.dll").c_str(), description, column, format));
    EXPECT_EQ(description, "Dynamic Link Library");
}

TEST(FileBrowser, ProgramsAndLibrariesWithTheirVersions)
{
    tdr::testing::scratch_folder folder;
    // Two bytes are no real program, so the description has to come from the extension alone, in
    // either case, and there is no version to read.
    folder.write("tool.exe", "MZ");
    folder.write("Helper.DLL", "MZ");
    folder.write("readme.txt", "text");
    CFileBrowser browser(folder.str().c_str(), "*.*");
    struct Case {
        const char* name;
        bool listed;
        const char* description;
    };
    const Case cases[] = {
        {"tool.exe", true, "Executable File"},  // no version resource: no version
        {"Helper.DLL", true, "Dynamic Link Library"},
        {"readme.txt", false, ""},
    };
    for (const Case& c : cases) {
        std::string description, column = "??", format;
        EXPECT_EQ(browser.DescribeFile(folder.file(c.name).c_str(), description, column, format), c.listed) << c.name;
        EXPECT_EQ(description, c.description) << c.name;
    }
    // A program with a version resource shows it after a tab.
    char kernel[MAX_PATH] = {};
    GetSystemDirectoryA(kernel, MAX_PATH);
    const std::string path = std::string(kernel) + "\\kernel32.dll";
    std::string description, column, format;
    ASSERT_TRUE(browser.DescribeFile(path.c_str(), description, column, format));
    // The version differs between Windows installations, so only the text up to the tab is
    // compared, and then that something follows it.
    EXPECT_EQ(description.rfind("Dynamic Link Library\t", 0), 0u) << description;
    EXPECT_GT(description.size(), std::string("Dynamic Link Library\t").size());
}

} // namespace browse_box_test

// The custom header values of a catalog with a report program: the Report Header Settings
// dialog driven as a user drives it, what it remembers between printouts, and its in-memory
// template read back field by field.
#include "custom_header_values.h"
#include "dialog_fixture.h"

#include "toolkit_support.h"

#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace custom_header_values_test {

using namespace app_test;
using toolkit_test::click;
using toolkit_test::ui_steps;

namespace {

// Drives the Report Header Settings dialog through GetCustomHeaderValues and checks the template
// that build_template lays out in memory. The fixture's ask() queues the steps and then makes the
// call, which does not return until a step has ended the dialog; the steps note what they see in
// variables of the test, which are compared afterwards. Values confirmed with OK are remembered
// between calls, so the fixture forgets them before and after each test. The last test needs no
// steps: it reads the template bytes in order and then lets Windows build a dialog from the same
// block.
const char* const caption = "Report Header Settings";

// Goes through the same language object as the program, so the expected text follows its short
// date format and not a fixed one.
std::string today()
{
    char date[128] = {};
    GetLanguage().FormatDate(date, sizeof date, DATE_SHORTDATE);
    return date;
}

tdr::pump_catalog::CPumpCatalog catalog_with(const std::string& path, const header_pairs& lines)
{
    tdr::pump_catalog::CPumpCatalog catalog;
    catalog.file_name = path;
    catalog.print_data.custom_header_lines = lines;
    return catalog;
}

// The value edits the dialog shows, in row order.
std::vector<std::string> shown_values(HWND dialog)
{
    std::vector<std::string> values;
    // The edits have consecutive ids, so the first id without a control ends the list. A gap in
    // the ids would hide the rows after it.
    for (int id = header_value_edit_first; GetDlgItem(dialog, id) != nullptr; ++id) values.push_back(toolkit_test::item_text(dialog, id));
    return values;
}

void replace_value(HWND dialog, int row, const std::string& text)
{
    const HWND edit = GetDlgItem(dialog, header_value_edit_first + row);
    // The edit opens with a value already in it; without clearing, the typed text would be added
    // to that value.
    clear_field(edit);
    type_into(edit, text);
}

class CustomHeaderValues : public ::testing::Test {
protected:
    void SetUp() override { ForgetCustomHeaderValues(); }
    void TearDown() override { ForgetCustomHeaderValues(); }

    // Asks for the values with the steps answering the dialog; the last step must end it.
    header_pairs ask(const tdr::pump_catalog::CPumpCatalog& catalog, const std::string& selection,
                     std::deque<ui_steps::step> steps)
    {
        // The steps must be in place before the call, because the call blocks in the dialog until
        // one of them ends it.
        ui_steps driver(std::move(steps));
        const header_pairs values = GetCustomHeaderValues(catalog, selection, nullptr);
        EXPECT_FALSE(driver.timed_out());
        EXPECT_TRUE(driver.finished());
        return values;
    }
};

TEST_F(CustomHeaderValues, FileNameAndDatesFilledTypedValuesRememberedForTheSameCatalog)
{
    // Which lines are filled: the first "UFS_Name" gets the selection name with ".UFS", and names
    // that contain "date", "Date" or "DATE" get today's date, so "Update" does as well. "dAte"
    // matches none of these spellings and keeps the catalog's value, and so does the second
    // "UFS_Name".
    const auto catalog = catalog_with("C:\\Catalogs\\ACME.PMP", {{"Project", "from catalog"},
                                                                 {"UFS_Name", "x"},
                                                                 {"Print date", "x"},
                                                                 {"ShipDATE", "x"},
                                                                 {"Update", "x"},
                                                                 {"dAte", "keeps"},
                                                                 {"UFS_Name", "second keeps"}});
    const std::vector<std::string> first_shown = {"from catalog", "tower.UFS", today(), today(),
                                                  today(),        "keeps",     "second keeps"};
    std::vector<std::string> seen;
    header_pairs values = ask(catalog, "tower", {on_dialog(caption, [&](HWND dialog) {
                                  seen = shown_values(dialog);
                                  EXPECT_TRUE(toolkit_test::save_screenshot(
                                      dialog, toolkit_test::output_path("report_header_settings.png")));
                                  // Rows count from 0: row 0 is "Project", a plain line, and row 2
                                  // is "Print date", a filled one. Typing must win over both
                                  // kinds.
                                  replace_value(dialog, 0, "Tower 3");
                                  replace_value(dialog, 2, "1/2/2030");
                                  click(dialog, IDOK);
                              })});
    EXPECT_EQ(seen, first_shown);
    const header_pairs typed = {{"Project", "Tower 3"}, {"UFS_Name", "tower.UFS"}, {"Print date", "1/2/2030"},
                                {"ShipDATE", today()},  {"Update", today()},       {"dAte", "keeps"},
                                {"UFS_Name", "second keeps"}};
    // The result keeps the catalog's order and its repeated names, so a caller must not treat it
    // as a map keyed by name.
    EXPECT_EQ(values, typed);

    // The same catalog again, even under another selection name: what was typed, the date too.
    values = ask(catalog, "other", {on_dialog(caption, [&](HWND dialog) {
                     seen = shown_values(dialog);
                     click(dialog, IDOK);
                 })});
    // Rows nobody typed in are remembered as well: row 1 still says tower.UFS although the
    // selection is now called "other".
    EXPECT_EQ(seen, (std::vector<std::string>{"Tower 3", "tower.UFS", "1/2/2030", today(), today(), "keeps",
                                              "second keeps"}));
    EXPECT_EQ(values, typed);

    // Another catalog starts from its own lines.
    const auto other = catalog_with("C:\\Catalogs\\OTHER.PMP", {{"Date", "x"}, {"UFS_Name", "x"}});
    values = ask(other, "", {on_dialog(caption, [&](HWND dialog) {
                     seen = shown_values(dialog);
                     click(dialog, IDOK);
                 })});
    EXPECT_EQ(seen, (std::vector<std::string>{today(), ".UFS"})) << "no selection file: only the extension";
    EXPECT_EQ(values, (header_pairs{{"Date", today()}, {"UFS_Name", ".UFS"}}));
}

TEST_F(CustomHeaderValues, CancelGivesTheMarkAndKeepsWhatWasRemembered)
{
    const auto catalog = catalog_with("C:\\Catalogs\\ACME.PMP", {{"Project", ""}});
    ask(catalog, "", {on_dialog(caption, [&](HWND dialog) {
            replace_value(dialog, 0, "Kept");
            click(dialog, IDOK);
        })});
    const header_pairs cancelled = ask(catalog, "", {on_dialog(caption, [&](HWND dialog) {
                                           replace_value(dialog, 0, "Thrown away");
                                           click(dialog, IDCANCEL);
                                       })});
    // Cancel is reported as a single pair named "CANCEL". An empty result could not serve for
    // that, since it is what a catalog without header lines gives.
    EXPECT_EQ(cancelled, (header_pairs{{"CANCEL", ""}}));
    EXPECT_TRUE(is_cancel_mark(cancelled));
    std::vector<std::string> seen;
    // The third opening shows which value survived: the confirmed "Kept", not the text typed
    // before Cancel.
    ask(catalog, "", {on_dialog(caption, [&](HWND dialog) {
            seen = shown_values(dialog);
            click(dialog, IDCANCEL);
        })});
    EXPECT_EQ(seen, std::vector<std::string>{"Kept"});
}

TEST_F(CustomHeaderValues, ACatalogWithoutLinesShowsNoDialog)
{
    bool dialog_shown = false;
    // The step returns false each time, so it goes on watching instead of counting as done. Should
    // a dialog appear, it is ended at once, because otherwise the call would wait for a user.
    ui_steps watch({[&] {
                        if (const HWND dialog = toolkit_test::find_dialog(caption)) {
                            dialog_shown = true;
                            EndDialog(dialog, IDCANCEL);
                        }
                        return false;
                    }},
                   2000);
    EXPECT_TRUE(GetCustomHeaderValues(catalog_with("C:\\Catalogs\\PLAIN.PMP", {}), "tower", nullptr).empty());
    EXPECT_FALSE(dialog_shown);
}

TEST_F(CustomHeaderValues, FortyRowsShownLongNamesCutAndTheRowsBeyondKeepTheirValues)
{
    header_pairs lines;
    lines.emplace_back(std::string(200, 'N'), "long");
    for (int i = 1; i < 41; ++i) lines.emplace_back("Line " + std::to_string(i), "value " + std::to_string(i));
    const auto catalog = catalog_with("C:\\Catalogs\\MANY.PMP", lines);
    std::size_t rows = 0;
    std::string first_label;
    LRESULT limit = 0;
    const header_pairs values = ask(catalog, "", {on_dialog(caption, [&](HWND dialog) {
                                        rows = shown_values(dialog).size();
                                        // The first static of the dialog is the first row's label.
                                        HWND child = GetWindow(dialog, GW_CHILD);
                                        // The buttons stand before the labels in the template, so
                                        // the walk has to pass them. The class name is compared
                                        // without regard to case, as Windows does.
                                        while (child != nullptr) {
                                            char type[16] = {};
                                            GetClassNameA(child, type, sizeof type);
                                            if (lstrcmpiA(type, "Static") == 0) break;
                                            child = GetWindow(child, GW_HWNDNEXT);
                                        }
                                        first_label = toolkit_test::window_text(child);
                                        // Asked of the last row, index 39, to show that the limit
                                        // of 128 characters reaches down to it.
                                        limit = SendDlgItemMessageA(dialog, header_value_edit_first + 39,
                                                                    EM_GETLIMITTEXT, 0, 0);
                                        replace_value(dialog, 39, "typed");
                                        click(dialog, IDOK);
                                    })});
    EXPECT_EQ(rows, 40u);
    // Only the label is cut, from 200 to 128 characters; the name in the returned pair is checked
    // separately below.
    EXPECT_EQ(first_label, std::string(128, 'N'));
    EXPECT_EQ(limit, 128);
    ASSERT_EQ(values.size(), 41u);
    EXPECT_EQ(values[0].first, std::string(200, 'N')) << "the name itself stays whole";
    EXPECT_EQ(values[39].second, "typed");
    EXPECT_EQ(values[40], (std::pair<std::string, std::string>{"Line 40", "value 40"})) << "no edit, value kept";
}

// Reads a dialog template as the format defines it, checking each item's and text's alignment.
struct read_template {
    explicit read_template(const unsigned char* bytes) : base(bytes) {}

    template <class T>
    T take()
    {
        // Copied byte by byte because a field may stand at an offset its type is not aligned for.
        // The cursor then moves by the size of the type, so the fields must be taken in exactly
        // the order of the format.
        T value;
        std::memcpy(&value, base + at, sizeof value);
        at += sizeof value;
        return value;
    }
    std::wstring text()
    {
        // Offsets count from the start of the block. Texts are made of 2-byte characters and must
        // start at an even offset.
        EXPECT_EQ(at % 2, 0u) << "text at " << at;
        std::wstring s;
        for (wchar_t c = take<wchar_t>(); c != 0; c = take<wchar_t>()) s += c;
        return s;
    }
    struct item {
        DWORD style;
        short x, y, cx, cy;
        WORD id, atom;
        std::wstring title;
    };
    item next_item()
    {
        // Each item starts on a 4-byte boundary, so the cursor is rounded up: 70 becomes 72, and
        // 72 stays 72.
        at = (at + 3) & ~std::size_t(3);
        item i{};
        i.style = take<DWORD>();
        // The extended style; it is read to keep the cursor right and then dropped.
        take<DWORD>();
        i.x = take<short>();
        i.y = take<short>();
        i.cx = take<short>();
        i.cy = take<short>();
        i.id = take<WORD>();
        // 0xFFFF says that a predefined class atom follows instead of a class name: 0x80 is a
        // button, 0x81 an edit and 0x82 a static.
        EXPECT_EQ(take<WORD>(), 0xFFFF) << "class by atom";
        i.atom = take<WORD>();
        i.title = text();
        EXPECT_EQ(take<WORD>(), 0) << "no creation data";
        return i;
    }

    const unsigned char* base;
    // Byte offset of the next read. Nothing moves it back, so a reader goes through a template
    // once.
    std::size_t at = 0;
};

TEST(ReportHeaderTemplate, FieldsAndAlignmentAsTheFormatWantsThem)
{
    // Odd name lengths put the following item off a 4-byte boundary unless it is padded.
    const wide_header_pairs pairs = {{L"A", L"xyz"}, {L"Bc", L""}, {L"Def", L"12345"}};
    const HGLOBAL block = name_value_edit_dlg::build_template(pairs);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 40960u);
    read_template t(static_cast<const unsigned char*>(GlobalLock(block)));
    // DS_SETFONT announces the point size and typeface after the title. Without that bit Windows
    // would not expect them there and would read the items from the wrong place.
    EXPECT_EQ(t.take<DWORD>(), DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT));
    EXPECT_EQ(t.take<DWORD>(), 0u);
    EXPECT_EQ(t.take<WORD>(), 8) << "2 x 3 rows + 2 buttons";
    EXPECT_EQ(t.take<short>(), 10);
    EXPECT_EQ(t.take<short>(), 10);
    EXPECT_EQ(t.take<short>(), 350);
    EXPECT_EQ(t.take<short>(), 68) << "(3 + 1) x 12 + 20";
    EXPECT_EQ(t.take<WORD>(), 0) << "no menu";
    EXPECT_EQ(t.take<WORD>(), 0) << "standard class";
    EXPECT_EQ(t.text(), L"Report Header Settings");
    EXPECT_EQ(t.take<WORD>(), 8);
    EXPECT_EQ(t.text(), L"MS Shell Dlg");

    struct expected_item {
        short x, y, cx, cy;
        WORD id, atom;
        const wchar_t* title;
    };
    // The buttons come first, then a label and an edit for each row. Row i stands at y = 10 + 12 x
    // i and its edit has the id 1000 + i, so the third row is at 34 with id 1002. Cancel ends at
    // 296 + 44 = 340, flush with the edits at 150 + 190.
    const expected_item expected[] = {
        {246, 50, 44, 14, IDOK, 0x80, L"OK"},      {296, 50, 44, 14, IDCANCEL, 0x80, L"Cancel"},
        {10, 10, 139, 12, 1, 0x82, L"A"},          {150, 10, 190, 11, 1000, 0x81, L"xyz"},
        {10, 22, 139, 12, 1, 0x82, L"Bc"},         {150, 22, 190, 11, 1001, 0x81, L""},
        {10, 34, 139, 12, 1, 0x82, L"Def"},        {150, 34, 190, 11, 1002, 0x81, L"12345"},
    };
    for (const auto& e : expected) {
        const auto item = t.next_item();
        EXPECT_EQ(item.x, e.x) << item.id;
        EXPECT_EQ(item.y, e.y) << item.id;
        EXPECT_EQ(item.cx, e.cx) << item.id;
        EXPECT_EQ(item.cy, e.cy) << item.id;
        EXPECT_EQ(item.id, e.id);
        EXPECT_EQ(item.atom, e.atom) << item.id;
        EXPECT_TRUE(item.title == e.title) << item.id;
        // A control without this style would be created but stay hidden.
        EXPECT_TRUE(item.style & WS_VISIBLE) << item.id;
    }
    GlobalUnlock(block);

    // Windows reads it the same way: the controls stand where the template puts them.
    const HWND dialog = CreateDialogIndirectParamW(GetModuleHandleW(nullptr),
                                                   static_cast<const DLGTEMPLATE*>(GlobalLock(block)), nullptr,
                                                   name_value_edit_dlg::dialog_proc, 0);
    GlobalUnlock(block);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(toolkit_test::item_text(dialog, 1002), "12345");
    EXPECT_EQ(toolkit_test::item_text(dialog, IDCANCEL), "Cancel");
    EXPECT_EQ(toolkit_test::window_text(dialog), caption);
    RECT units = {150, 34, 150 + 190, 34 + 11};
    // Turns dialog units into pixels by the dialog's own font, so the comparison holds at whatever
    // font size the machine uses.
    MapDialogRect(dialog, &units);
    RECT edit{};
    GetWindowRect(GetDlgItem(dialog, 1002), &edit);
    // From screen to client coordinates of the dialog; the rectangle is passed as two points.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&edit), 2);
    EXPECT_EQ(edit.left, units.left);
    EXPECT_EQ(edit.top, units.top);
    // The size is mapped on its own from the origin. Taking it from the mapped corners could
    // differ by a pixel through rounding.
    RECT size = {0, 0, 190, 11};
    MapDialogRect(dialog, &size);
    EXPECT_EQ(edit.right - edit.left, size.right);
    EXPECT_EQ(edit.bottom - edit.top, size.bottom);
    DestroyWindow(dialog);
    // The caller of build_template owns the block and frees it.
    GlobalFree(block);
}

} // namespace

} // namespace custom_header_values_test

/*
 * Drives the valve table editor as a user would and checks its fields, list rows, message boxes
 * and the bytes of the table files it writes. The fixture points the ini file at the profile's
 * tables folder before each test; the test's lambda then opens the editor from the start window,
 * works in it, and closes both windows so that run can return. Records are typed in through fill
 * and save, or come from a table file put in the folder before the program starts. The caption of
 * the Cancel button tells the state: "Close" with no table open, "Cancel" with one.
 */
#include <gridsmith/ids.h>
#include <gridsmith/program.h>

#include "gui_driver.h"

#include <gtest/gtest.h>

namespace valve_editor_test {

using namespace gridsmith_test;
namespace ids = gridsmith::ids;

namespace {

using lines = std::vector<std::string>;

// These must match the entries of the formula box. List rows and files hold just the number:
// formula8 is stored as 8.
const std::string formula8 = "Formula 8 - Elbows and bends";
const std::string formula9 = "Formula 9 - L/D varies with pipe diameter";
const std::string formula10 = "Formula 10 - Full seat valves and fittings";
const std::string formula13 = "Formula 13 - Cv varies with pipe diameter";
// The starred lines that follow the S and V lines in a saved file. Files are compared byte for
// byte, so the TABs and CRLFs count. In the file the icon comes last, while a list row has it
// right after the formula.
const std::string header_lines = "*\r\n*\tDevice\tDescription\tFormula\tData 1\tData 2\tData 3\tIcon File\r\n*\r\n";
// Two rows that the saved files hold but the list does not show. Their names are the reserved ones
// that the record checks refuse.
const std::string fixed_rows = "Z\tOther\tFixed K\t20\t0\t0\t0\t13\r\nZ\tOther\tFixed Cv\t21\t0\t0\t0\t14\r\n";

// One record as a user enters it. An empty device or formula leaves that box without a choice, and
// icon_button 0 presses no picture button, which the refusal cases need.
struct record_entry {
    std::string device, description, formula, data1, data2, data3;
    int icon_button;  // 1 to 12
};

// Gives each test its own profile and program run, with helpers for the steps the tests share. The
// helpers that take an editor expect its window to be open already.
class ValveEditor : public ::testing::Test {
protected:
    // Without an ini file the program would end with a message before its start window.
    void SetUp() override { p_.write_ini("[ID]\r\nTables=" + tables() + "\r\n"); }
    // The tables folder itself when no name is given, else the path of that file in it.
    std::string tables(const std::string& name = "") const
    {
        return p_.path("tables") + (name.empty() ? "" : "\\" + name);
    }

    static HWND open_editor(driver& d)
    {
        d.click(d.window("Grid Smith"), ids::Valve);
        return d.window("Valve/Fitting Data");
    }
    // Works with or without an open table. With one, the first click empties the editor, answering
    // No if it asks about changes, and turns the button to "Close"; the second click then closes
    // the window. The start window's Exit comes last, so that run can return.
    static void leave(driver& d, HWND editor)
    {
        if (d.text(editor, ids::Cancel_Button) == "Cancel") {
            d.click(editor, ids::Cancel_Button);
            if (d.box_showing("Save Table")) d.answer("Save Table", IDNO);
        }
        d.click(editor, ids::Cancel_Button);
        d.wait_closed(editor);
        d.click(d.window("Grid Smith"), ids::ExitOut);
    }
    // Names a new table in the save dialog. The sync lets the editor finish taking the name before
    // the caller goes on.
    static void new_table(driver& d, HWND editor, const std::string& name)
    {
        d.click(editor, ids::NewTable);
        d.file_dialog("Save Valve Table", name);
        d.sync(editor);
    }
    static void open_table(driver& d, HWND editor, const std::string& name)
    {
        d.click(editor, ids::Browse_Button);
        d.file_dialog("Open Valve Data Table", name);
        d.sync(editor);
    }
    // Fills the record fields as a user does; Save is left to the caller.
    static void fill(driver& d, HWND editor, const record_entry& r)
    {
        // The formula is chosen before the numbers because it decides which data boxes show and
        // what they mean.
        if (!r.device.empty()) d.choose(editor, ids::device_type, r.device);
        d.type(editor, ids::description, r.description);
        if (!r.formula.empty()) d.choose(editor, ids::formula, r.formula);
        d.type(editor, ids::data1, r.data1);
        d.type(editor, ids::data2, r.data2);
        d.type(editor, ids::data3, r.data3);
        // The picture buttons have consecutive ids, so button 1 is icon1 itself and button 12 is
        // icon1 + 11.
        if (r.icon_button) d.click(editor, ids::icon1 + r.icon_button - 1);
    }
    // Empties the record between cases. The data boxes are also emptied by message, which works
    // whether or not they show at the moment, so that no number is carried into the next case.
    static void clear_fields(driver& d, HWND editor)
    {
        d.click(editor, ids::clear_button);
        for (int id : {ids::data1, ids::data2, ids::data3}) SendMessageA(GetDlgItem(editor, id), WM_SETTEXT, 0, 0);
        d.sync(editor);
    }
    // Saves the record fields; returns the refusal's text, or "" when the record was taken.
    static std::string save(driver& d, HWND editor, const std::string& box_caption = "Data Entry Error")
    {
        d.click(editor, ids::save_button);
        // No box with this caption counts as acceptance, so a caller that expects a differently
        // titled box must pass its caption; otherwise that box would stay open.
        if (!d.box_showing(box_caption)) return "";
        const std::string text = d.answer(box_caption, IDOK).text;
        d.sync(editor);  // the handler goes on after the box: let it finish
        return text;
    }

    // Declared before run_, so the profile is built first and destroyed last.
    profile p_;
    program_run run_;
};

}  // namespace

TEST_F(ValveEditor, MakesSavesAndReopensATable)
{
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        // Before a table is open, the table's own buttons are off while the record buttons are on.
        EXPECT_EQ(d.text(e, ids::Cancel_Button), "Close");
        EXPECT_FALSE(d.enabled(e, ids::Save_Table_Button));
        EXPECT_FALSE(d.enabled(e, ids::Print_Button));
        for (int id : {ids::save_button, ids::clear_button, ids::Edit_Button, ids::Remove_Button})
            EXPECT_TRUE(d.enabled(e, id)) << id;
        EXPECT_FALSE(d.visible(e, ids::data1));

        new_table(d, e, "Fittings");
        EXPECT_EQ(d.text(e, ids::table_name), "Fittings");
        EXPECT_EQ(d.text(e, ids::Cancel_Button), "Cancel");
        EXPECT_TRUE(d.enabled(e, ids::Save_Table_Button));
        EXPECT_TRUE(d.enabled(e, ids::Print_Button));
        d.type(e, ids::standard, "Demo fittings");
        d.type(e, ids::version, "1.0.27");  // five characters at most
        EXPECT_EQ(d.text(e, ids::version), "1.0.2");

        d.choose(e, ids::device_type, "Valve");
        d.type(e, ids::description, "Gate valve");
        // Formula 10 takes a single number, so one data box appears under the label L/D and gets
        // the focus.
        d.choose(e, ids::formula, formula10);
        EXPECT_TRUE(d.visible(e, ids::data1));
        EXPECT_EQ(d.text(e, ids::Label1), "L/D:");
        EXPECT_FALSE(d.visible(e, ids::data2));
        EXPECT_FALSE(d.visible(e, ids::Label3));
        EXPECT_TRUE(d.has_focus(e, ids::data1));
        d.type(e, ids::data1, "8");
        // The seventh button, counted from icon1, puts a 7 into the icon field.
        d.click(e, ids::icon1 + 6);
        EXPECT_EQ(d.text(e, ids::icon_file), "7");
        EXPECT_EQ(save(d, e), "");
        EXPECT_EQ(d.list(e, ids::data_list).size(), 1u);
        // An accepted record clears the fields, and with no formula chosen the data boxes hide
        // again.
        EXPECT_EQ(d.text(e, ids::description), "");
        EXPECT_FALSE(d.visible(e, ids::data1));

        // Formula 8 uses the first and third boxes. The unused second one is stored as 0, and 2.50
        // is stored as 2.5.
        fill(d, e, {"Bend", "Elbow", formula8, "30", "", "2.50", 1});
        EXPECT_EQ(d.text(e, ids::Label3), "r/d:");
        EXPECT_FALSE(d.visible(e, ids::data2));
        EXPECT_EQ(save(d, e), "");

        fill(d, e, {"Other", "Strainer", formula13, ".5", "6", "150", 0});
        EXPECT_EQ(d.text(e, ids::data1), "0.5");
        EXPECT_EQ(d.text(e, ids::Label1), "Cv:");
        EXPECT_EQ(d.text(e, ids::Label2), "US Max:");
        EXPECT_EQ(d.text(e, ids::Label3), "Metric Max:");
        // The icon number can be typed as well as picked with a button.
        d.type(e, ids::icon_file, "12");
        EXPECT_EQ(save(d, e), "");

        // The list is sorted by device, not by order of entry: the valve was entered first and
        // stands last.
        const lines sorted = {
            "Bend        \tElbow                             \t8             \t1\t30\t0\t2.5",
            "Other       \tStrainer                          \t13             \t12\t0.5\t6\t150",
            "Valve       \tGate valve                        \t10             \t7\t8\t0\t0",
        };
        EXPECT_EQ(d.list(e, ids::data_list), sorted);
        EXPECT_TRUE(d.enabled(e, ids::Edit_Button));

        d.click(e, ids::Save_Table_Button);
        // The same records in the file's column order: the Bend row, listed as 8, 1, 30, 0, 2.5,
        // is written as 8, 30, 0, 2.5, 1. The fixed rows stand between Other and Valve, and the
        // padding of the list is gone.
        const std::string file = "S\tDemo fittings\r\nV\t1.0.2\tProgCtrl\t7\t1\r\n" + header_lines +
                                 "Z\tBend\tElbow\t8\t30\t0\t2.5\t1\r\n"
                                 "Z\tOther\tStrainer\t13\t0.5\t6\t150\t12\r\n" +
                                 fixed_rows + "Z\tValve\tGate valve\t10\t8\t0\t0\t7\r\n";
        EXPECT_EQ(read_file(tables("Fittings.VTBL")), file);

        d.click(e, ids::Cancel_Button);  // saved: no question
        EXPECT_FALSE(d.box_showing("Save Table"));
        EXPECT_EQ(d.text(e, ids::Cancel_Button), "Close");
        EXPECT_TRUE(d.list(e, ids::data_list).empty());
        EXPECT_EQ(d.text(e, ids::table_name), "");
        EXPECT_FALSE(d.enabled(e, ids::Save_Table_Button));
        // Unlike in the freshly opened editor, the record's Save is off once a table has been
        // closed.
        EXPECT_FALSE(d.enabled(e, ids::save_button));

        open_table(d, e, "Fittings.VTBL");
        EXPECT_EQ(d.text(e, ids::table_name), "Fittings");
        EXPECT_EQ(d.text(e, ids::standard), "Demo fittings");
        EXPECT_EQ(d.text(e, ids::version), "1.0.2");
        // A loaded table pads the columns after the description with more blanks than one built by
        // entry.
        EXPECT_EQ(d.list(e, ids::data_list),
                  (lines{"Bend        \tElbow                             \t8              \t1     \t30     \t0     \t2.5",
                         "Other       \tStrainer                          \t13             \t12     \t0.5     \t6     \t150",
                         "Valve       \tGate valve                        \t10             \t7     \t8     \t0     \t0"}));
        d.screenshot(e, "valve_editor");
        // Saving straight after loading must give the same bytes, so the wider padding must not
        // reach the file.
        d.click(e, ids::Save_Table_Button);
        EXPECT_EQ(read_file(tables("Fittings.VTBL")), file);

        d.click(e, ids::Help_Button);
        leave(d, e);
    });
    const auto help = run_.help_calls();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].context, 3);
    // The editor's help call has no owner window, while the start window passes itself.
    EXPECT_EQ(help[0].owner, nullptr);
}

TEST_F(ValveEditor, RecordChecksSpeakInTheirOrder)
{
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        new_table(d, e, "Checks");
        // focus is the control that must have the focus once the box is answered.
        struct check_case {
            record_entry entry;
            std::string message;
            int focus;
        };
        const std::string long31(31, 'x');
        // The cases follow the order of the checks, most of them getting one step further than the
        // case before. The 31-character description also lacks its L/D number, yet the length is
        // what gets reported. Reserved names match in either case, and the message uses their own
        // spelling. A missing number sends the focus to the formula, a negative one to its own
        // box.
        const check_case cases[] = {
            {{"", "", "", "", "", "", 0}, "Device Type not entered.", ids::device_type},
            {{"Valve", "", "", "", "", "", 0}, "Description not entered.", ids::description},
            {{"Valve", "Gate", "", "", "", "", 0}, "Formula not selected.", ids::formula},
            {{"Valve", "Gate", formula10, "", "", "", 0}, "Icon not selected.", ids::icon_file},
            {{"Valve", long31, formula10, "", "", "", 3}, "Description must be 30 characters or less.",
             ids::description},
            {{"Valve", "Fixed K", formula10, "1", "", "", 3},
             "Fixed K is a reserved name.  Please enter a different description.", ids::description},
            {{"Valve", "fixed k", formula10, "1", "", "", 3},
             "Fixed K is a reserved name.  Please enter a different description.", ids::description},
            {{"Valve", "FIXED CV", formula10, "1", "", "", 3},
             "Fixed Cv is a reserved name.  Please enter a different description.", ids::description},
            {{"Valve", "Gate", formula10, "", "", "", 3}, "L/D coefficient not entered.", ids::formula},
            {{"Valve", "Gate", formula9, "5", "", "", 3}, "Maximum US size not entered.", ids::formula},
            {{"Valve", "Gate", formula9, "5", "2", "", 3}, "Maximum metric size not entered.", ids::formula},
            // A minus typed where no sign is taken is named by the box's label, never saved.
            {{"Valve", "Gate", formula13, "-0.9", "6", "150", 3}, "Cv cannot be negative: -0.9", ids::data1},
            {{"Valve", "Gate", formula13, "0.9", "-6", "150", 3}, "US Max cannot be negative: -6", ids::data2},
        };
        for (const auto& c : cases) {
            clear_fields(d, e);
            fill(d, e, c.entry);
            EXPECT_EQ(save(d, e), c.message) << c.entry.description;
            EXPECT_TRUE(d.has_focus(e, c.focus)) << c.message;
        }

        // What a user types where only a choice counts, and the number filters.
        clear_fields(d, e);
        d.type(e, ids::device_type, "Valvex");
        EXPECT_EQ(d.text(e, ids::device_type), "");
        // "Formula 1" begins the entries of formulas 10 and 13, but a beginning is not a choice,
        // so the box is emptied.
        d.type(e, ids::formula, "Formula 1");
        EXPECT_EQ(d.text(e, ids::formula), "");
        struct typed_case {
            int field;
            std::string typed, shown;
        };
        // Formula 13 shows all three data boxes, so the cases below can type into them.
        d.choose(e, ids::formula, formula13);
        // A key a number box does not take goes again and leaves the text as it was; a comma is
        // the point, so K "0,9" is 0.9, never 9.
        const typed_case typed[] = {{ids::icon_file, "13", ""}, {ids::icon_file, "12", "12"}, {ids::data1, "-", "-"},
                                    {ids::data1, "a", ""},      {ids::data1, ".5", "0.5"},   {ids::data2, "2.5x", "2.5"},
                                    {ids::data1, "0,9", "0.9"}, {ids::data1, "1.5,", "1.5"}};
        for (const auto& t : typed) {
            // Every case starts from an empty box. Icon 13 is past the twelve pictures and leaves
            // the field empty, while a bad key in 2.5x costs just that key.
            SendMessageA(GetDlgItem(e, t.field), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
            d.type(e, t.field, t.typed);
            EXPECT_EQ(d.text(e, t.field), t.shown) << t.typed;
        }

        // Accepted: a name close to a reserved one, and a description of 30 characters.
        clear_fields(d, e);
        fill(d, e, {"Valve", "Fixed Kv", formula10, "1", "", "", 3});
        EXPECT_EQ(save(d, e), "");
        // Exactly 30 characters. The leading Z sorts it after Fixed Kv, which therefore is row 0
        // in the steps below.
        const std::string long30 = "Z" + std::string(29, 'y');
        fill(d, e, {"Valve", long30, formula10, "2", "", "", 3});
        EXPECT_EQ(save(d, e), "");
        // A failed ASSERT leaves the lambda, not the whole test: what follows run_.run is still
        // carried out.
        ASSERT_EQ(d.list(e, ids::data_list).size(), 2u);

        // The first row is no exception to the duplicate check; an edited row saved unchanged is.
        fill(d, e, {"Valve", "Fixed Kv", formula10, "9", "", "", 4});
        // The refused record has another number and icon, so device and description alone make a
        // duplicate.
        EXPECT_EQ(save(d, e, "Duplicate Record"), "Duplicate device type and description: Valve and Fixed Kv already exist.");
        clear_fields(d, e);
        d.select(e, ids::data_list, 0);
        d.click(e, ids::Edit_Button);
        EXPECT_EQ(d.text(e, ids::description), "Fixed Kv");
        EXPECT_EQ(d.text(e, ids::formula), formula10);
        // Still 1: the refused record with its 9 left the row alone.
        EXPECT_EQ(d.text(e, ids::data1), "1");
        // Remove is off while a row is being edited. Saving replaces that row, so the count stays
        // 2.
        EXPECT_FALSE(d.enabled(e, ids::Remove_Button));
        EXPECT_EQ(save(d, e), "");
        EXPECT_EQ(d.list(e, ids::data_list).size(), 2u);

        // Remove, then Save Table: the file holds the other row only.
        d.select(e, ids::data_list, 0);
        d.click(e, ids::Remove_Button);
        EXPECT_EQ(d.list(e, ids::data_list).size(), 1u);
        // The header is filled in before saving, because Save Table refuses a table without a
        // version number.
        d.type(e, ids::standard, "s");
        d.type(e, ids::version, "1");
        d.click(e, ids::Save_Table_Button);
        EXPECT_EQ(read_file(tables("Checks.VTBL")),
                  "S\ts\r\nV\t1\tProgCtrl\t7\t1\r\n" + header_lines + fixed_rows + "Z\tValve\t" + long30 + "\t10\t2\t0\t0\t3\r\n");

        // New Table on an existing file asks; No shows the dialog again.
        d.click(e, ids::NewTable);
        // The name is typed without an extension, and the file saved above as Checks.VTBL is
        // recognised.
        d.file_dialog("Save Valve Table", "Checks");
        EXPECT_EQ(d.answer("File Exists", IDNO).text, "File exists. Overwrite?");
        const HWND picker = d.window("Save Valve Table");
        d.click(picker, IDCANCEL);
        // The editor empties after the dialog has gone, in its own time on a busy machine.
        d.wait_until([&] { return d.text(e, ids::Cancel_Button) == "Close"; }, "the valve editor to empty");
        EXPECT_EQ(d.text(e, ids::Cancel_Button), "Close");
        EXPECT_TRUE(d.list(e, ids::data_list).empty());
        leave(d, e);
    });
}

TEST_F(ValveEditor, FormulaNineRecordsShareANameUpToAHundred)
{
    std::string file = "S\tstd\r\nV\t1\tProgCtrl\t7\t1\r\n" + header_lines + fixed_rows;
    // P0 to P98 are 99 Formula 9 rows under different descriptions.
    for (int i = 0; i < 99; ++i) file += "Z\tValve\tP" + std::to_string(i) + "\t9\t5\t2\t50\t3\r\n";
    file += "Z\tValve\tOdd\t2\t1\t0\t0\t3\r\n";
    write_file(tables("Nines.vtbl"), file);
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        open_table(d, e, "Nines.vtbl");
        // The 99 rows and Odd; the two fixed rows are in the file but not in the list.
        ASSERT_EQ(d.list(e, ids::data_list).size(), 100u);
        fill(d, e, {"Valve", "P0", formula9, "6", "4", "100", 3});
        EXPECT_EQ(save(d, e, "Maximum Number of Devices"), "");  // 99 other Formula 9 rows
        // Just two rows are named P0 by now, yet the record is refused: the limit counts the
        // Formula 9 rows whatever their description, 99 loaded and one added.
        fill(d, e, {"Valve", "P0", formula9, "7", "6", "150", 3});
        EXPECT_EQ(save(d, e, "Maximum Number of Devices"), "No more than 100 Valve/P0 can be entered using Formula 9.");
        clear_fields(d, e);
        // The same count does not stop a record whose name is new to the table.
        fill(d, e, {"Valve", "New", formula9, "7", "6", "150", 3});
        EXPECT_EQ(save(d, e, "Maximum Number of Devices"), "");

        // A row whose formula is none of the ten loads without choosing one.
        int row = -1;
        const auto rows = d.list(e, ids::data_list);
        // The saves above have sorted the list, so the row is found by its text: the device padded
        // to 12 characters, a TAB and "Odd " make the 17 compared.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].compare(0, 17, "Valve       \tOdd ") == 0) row = static_cast<int>(i);
        ASSERT_GE(row, 0);
        d.select(e, ids::data_list, row);
        d.click(e, ids::Edit_Button);
        EXPECT_EQ(d.text(e, ids::description), "Odd");
        EXPECT_EQ(d.text(e, ids::formula), "");
        // The empty formula box makes the record incomplete, so it cannot be saved back until a
        // formula is chosen.
        EXPECT_EQ(save(d, e), "Formula not selected.");
        clear_fields(d, e);
        leave(d, e);
    });
}

TEST_F(ValveEditor, TableNamesAndUnreadableFiles)
{
    // 29 characters is the longest name accepted and 30 the shortest refused; the extension is not
    // counted.
    const std::string name29(29, 'n'), name30(30, 'm');
    write_file(tables(name29 + ".vtbl"), "S\tshort\r\nV\t1\tProgCtrl\t7\t1\r\n");
    write_file(tables(name30 + ".vtbl"), "S\tlong\r\nV\t1\tProgCtrl\t7\t1\r\n");
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        open_table(d, e, name29 + ".vtbl");
        EXPECT_EQ(d.text(e, ids::table_name), name29);
        EXPECT_EQ(d.text(e, ids::standard), "short");

        d.click(e, ids::Browse_Button);
        d.file_dialog("Open Valve Data Table", name30 + ".vtbl");
        EXPECT_EQ(d.answer("Data Entry Error", IDOK).text, "Table name must be less than 30 characters.");
        // The refusal brings the open dialog back, so this name goes into it without another click
        // on Browse.
        d.file_dialog("Open Valve Data Table", "Missing.vtbl");
        const auto box = d.answer("Grid Smith", IDOK);
        EXPECT_NE(box.text.find("Missing.vtbl"), std::string::npos) << box.text;
        d.sync(e);
        // Emptied: nothing of the previous table can be saved under the new name.
        EXPECT_EQ(d.text(e, ids::Cancel_Button), "Close");
        EXPECT_EQ(d.text(e, ids::standard), "");
        EXPECT_FALSE(d.enabled(e, ids::Save_Table_Button));
        leave(d, e);
    });
    // A failed open must not create the file, nor one with a second extension added.
    EXPECT_FALSE(file_exists(tables("Missing.vtbl")));
    EXPECT_FALSE(file_exists(tables("Missing.vtbl.VTBL")));
}

// A save that ends unwritten says why and leaves the table open and still marked: nothing was
// written, so the Close or Open Table that follows asks again.
TEST_F(ValveEditor, AnUnwrittenSaveSaysWhyAndKeepsTheChangesMarked)
{
    // A folder of its own, so that it can be removed during the test without touching the tables
    // folder.
    CreateDirectoryA(p_.path("gone").c_str(), nullptr);
    const std::string table = "S\tstd\r\nV\t1\tProgCtrl\t7\t1\r\n" + header_lines + fixed_rows;
    write_file(p_.path("gone\\Lost.vtbl"), table);
    write_file(tables("Kept.vtbl"), table);
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        open_table(d, e, p_.path("gone\\Lost.vtbl"));
        d.type(e, ids::standard, " changed");
        // The folder goes away behind the editor's back: the write cannot be made.
        DeleteFileA(p_.path("gone\\Lost.vtbl").c_str());
        // Windows does not remove a folder that is a process's current directory, and an open
        // dialog may have made it that. RemoveDirectoryA also needs the folder empty, hence the
        // delete before it.
        SetCurrentDirectoryA(p_.root().c_str());
        RemoveDirectoryA(p_.path("gone").c_str());
        d.click(e, ids::Save_Table_Button);
        const auto failed = d.answer("Data Entry Error", IDOK);
        EXPECT_NE(failed.text.find("Lost.VTBL"), std::string::npos) << failed.text;
        d.sync(e);
        EXPECT_EQ(d.text(e, ids::standard), " changed");
        d.click(e, ids::Cancel_Button);
        // The save that failed has already changed the extension to .VTBL. In the loop below the
        // save is refused earlier, for want of a version, and the question still names Kept.vtbl
        // as it was opened.
        EXPECT_EQ(d.answer("Save Table", IDNO).text, "Save changes to " + p_.path("gone\\Lost.VTBL") + "?");
        d.sync(e);
        EXPECT_EQ(d.text(e, ids::Cancel_Button), "Close");

        // Yes to the question of Close or Open Table, and the save is refused: the action ends
        // there with the table as it is, and the same action again asks again.
        for (int action : {ids::Cancel_Button, ids::Browse_Button}) {
            open_table(d, e, tables("Kept.vtbl"));
            d.type(e, ids::standard, "other");
            // An empty version makes the save that follows Yes fail before anything is written.
            SendMessageA(GetDlgItem(e, ids::version), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
            d.click(e, action);
            d.answer("Save Table", IDYES);
            EXPECT_EQ(d.answer("Data Entry Error", IDOK).text, "Version number not entered.") << action;
            d.sync(e);
            EXPECT_EQ(d.text(e, ids::Cancel_Button), "Cancel") << action;
            EXPECT_EQ(d.text(e, ids::table_name), "Kept") << action;
            EXPECT_EQ(d.text(e, ids::standard), "other") << action;
            d.click(e, action);
            EXPECT_EQ(d.answer("Save Table", IDNO).text, "Save changes to " + tables("Kept.vtbl") + "?") << action;
            // After No, Open Table goes on to its dialog, while Cancel just empties the editor.
            if (action == ids::Browse_Button) d.file_dialog("Open Valve Data Table", tables("Kept.vtbl"));
            d.sync(e);
        }
        // The loop ended by loading Kept.vtbl again; the old text shows that the refused saves did
        // not reach the file.
        EXPECT_EQ(d.text(e, ids::standard), "std");

        // The close box goes through Close and its question.
        d.type(e, ids::version, "2");
        // Closing brings up a question that waits for an answer. A sent message would hold the
        // test here until then, and the answer below would not be reached.
        PostMessageA(e, WM_SYSCOMMAND, SC_CLOSE, 0);
        d.answer("Save Table", IDYES);
        d.wait_closed(e);
        // The editor has closed itself after the save, so leave, which needs it open, cannot be
        // used.
        d.click(d.window("Grid Smith"), ids::ExitOut);
    });
    EXPECT_EQ(read_file(tables("Kept.vtbl")), "S\tstd\r\nV\t2\tProgCtrl\t7\t1\r\n" + header_lines + fixed_rows);
}

TEST_F(ValveEditor, RowFieldsStandUnderTheirHeadingsInBothLayouts)
{
    CopyFileA((std::string(GRIDSMITH_SAMPLES) + "\\Standard Fittings.VTBL").c_str(), tables("Standard Fittings.VTBL").c_str(), FALSE);
    // Each column pairs the index of a word in the row, from 0, with the heading it must stand
    // under. Bend has a description of five words, so its formula is word 6; Check Valve takes two
    // words for the device and three for the description, so its formula is word 5.
    struct row_case {
        int row;
        std::vector<column> columns;
    };
    // Bend | 90 degree long radius elbow | 8 | 1 | 20 0 1.5, and
    // Check Valve | Swing check valve | 10 | 5 | 100 0 0: a device type of two words.
    const row_case cases[] = {
        {0, {{0, ids::heading_device}, {1, ids::heading_description}, {6, ids::heading_formula}, {7, ids::heading_icon}}},
        {2, {{0, ids::heading_device}, {2, ids::heading_description}, {5, ids::heading_formula}, {6, ids::heading_icon}}},
    };
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        open_table(d, e, "Standard Fittings.VTBL");
        // The word indexes hold for these very rows, so the test makes sure that row 2 is Check
        // Valve, here and again after the sort.
        ASSERT_EQ(d.list(e, ids::data_list).at(2).substr(0, 18), "Check Valve \tSwing");
        for (const auto& c : cases) expect_under_headings(d, e, ids::data_list, c.row, c.columns);
        d.screenshot(e, "valve_rows_as_loaded");

        // The first row saved back unchanged re-sorts the list into the other layout.
        d.select(e, ids::data_list, 0);
        d.click(e, ids::Edit_Button);
        EXPECT_EQ(save(d, e), "");
        ASSERT_EQ(d.list(e, ids::data_list).at(2).substr(0, 18), "Check Valve \tSwing");
        for (const auto& c : cases) expect_under_headings(d, e, ids::data_list, c.row, c.columns);
        d.screenshot(e, "valve_rows_sorted");
        EXPECT_EQ(d.layout_faults(e), lines{});
        leave(d, e);
    });
}

// A table longer than the list shows its vertical scroll bar; the icon numbers and their heading
// stay left of it, wholly drawn.
TEST_F(ValveEditor, IconColumnStaysClearOfTheScrollBar)
{
    CopyFileA((std::string(GRIDSMITH_SAMPLES) + "\\Standard Fittings.VTBL").c_str(), tables("Standard Fittings.VTBL").c_str(), FALSE);
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        open_table(d, e, "Standard Fittings.VTBL");
        HWND list = GetDlgItem(e, ids::data_list);
        ASSERT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);
        SCROLLINFO bar{sizeof bar, SIF_ALL};
        ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &bar));
        // The scroll range covers the rows and nPage those that fit: with nMin 0 and nMax 39 there
        // are 40 rows. If they all fitted, the test would prove nothing.
        ASSERT_GT(bar.nMax - bar.nMin + 1, static_cast<int>(bar.nPage)) << "the sample table must scroll";
        // Text stops where the scroll bar begins.
        RECT text{};
        // The client area leaves out the scroll bar. Mapping its two corner points into the
        // editor's coordinates makes its right edge comparable with the word and heading spans.
        GetClientRect(list, &text);
        MapWindowPoints(list, e, reinterpret_cast<POINT*>(&text), 2);
        // Bend | 90 degree long radius elbow | 8 | 1, its icon the eighth word, and
        // Other | Strainer | 12 | 12, the widest icon number, the fourth.
        const auto rows = d.list(e, ids::data_list);
        int strainer = -1;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].find("Strainer") != std::string::npos) strainer = static_cast<int>(i);
        ASSERT_GE(strainer, 0);
        // Row and word index from 0, so 7 is the eighth word.
        const std::pair<int, std::size_t> icons[] = {{0, 7}, {strainer, 3}};
        for (const auto& c : icons) {
            const auto words = d.word_spans(e, ids::data_list, c.first);
            ASSERT_GT(words.size(), c.second) << "row " << c.first;
            const auto icon = words[c.second];
            // Ink in the last column a line's scan sees, inside its focus frame, was cut there.
            EXPECT_LT(icon.second, text.right - 2) << "row " << c.first;
            // The number may begin up to 10 pixels left of its heading.
            EXPECT_GE(icon.first, d.text_span(e, ids::heading_icon).first - 10) << "row " << c.first;
        }
        EXPECT_LE(d.text_span(e, ids::heading_icon).second, text.right);
        d.screenshot(e, "valve_icon_column_beside_scroll_bar");
        EXPECT_EQ(d.layout_faults(e), lines{});
        leave(d, e);
    });
}

TEST_F(ValveEditor, EditThenCancelOnAnUnchangedTableAsksNothing)
{
    CopyFileA((std::string(GRIDSMITH_SAMPLES) + "\\Standard Fittings.VTBL").c_str(), tables("Standard Fittings.VTBL").c_str(), FALSE);
    // Kept to show at the end that neither the edit nor the answer No changed the file.
    const std::string before = read_file(tables("Standard Fittings.VTBL"));
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        open_table(d, e, "Standard Fittings.VTBL");
        // A double click loads the row into the fields as Edit does. Loading alone is no change,
        // so Cancel asks nothing.
        d.double_click(e, ids::data_list, 2);
        EXPECT_EQ(d.combo_choice(e, ids::device_type), "Check Valve");
        EXPECT_EQ(d.text(e, ids::description), "Swing check valve");
        d.click(e, ids::Cancel_Button);
        EXPECT_FALSE(d.box_showing("Save Table"));
        EXPECT_EQ(d.text(e, ids::Cancel_Button), "Close");

        // Choosing a device type is a change: then Cancel asks.
        open_table(d, e, "Standard Fittings.VTBL");
        d.select(e, ids::data_list, 2);
        d.click(e, ids::Edit_Button);
        // The choice counts as a change at once, without the record being saved back to the list.
        d.choose(e, ids::device_type, "Valve");
        d.click(e, ids::Cancel_Button);
        EXPECT_EQ(d.answer("Save Table", IDNO).text, "Save changes to " + tables("Standard Fittings.VTBL") + "?");
        leave(d, e);
    });
    EXPECT_EQ(read_file(tables("Standard Fittings.VTBL")), before);
}

TEST_F(ValveEditor, PictureButtonsShowTwelveDifferentPictures)
{
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        std::vector<std::vector<unsigned char>> pictures;
        for (int n = 0; n < 12; ++n) {
            HWND button = GetDlgItem(e, ids::icon1 + n);
            EXPECT_TRUE(GetWindowLongA(button, GWL_STYLE) & BS_BITMAP) << n + 1;
            // The message returns the bitmap the button itself uses, so it is read here and not
            // deleted.
            auto picture = reinterpret_cast<HBITMAP>(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0));
            ASSERT_NE(picture, nullptr) << n + 1;
            BITMAP size{};
            ASSERT_TRUE(GetObjectA(picture, sizeof size, &size));
            // As the picture script draws them.
            EXPECT_EQ(size.bmWidth, 24) << n + 1;
            EXPECT_EQ(size.bmHeight, 18) << n + 1;
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof info.bmiHeader;
            info.bmiHeader.biWidth = size.bmWidth;
            info.bmiHeader.biHeight = size.bmHeight;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            // Four bytes a pixel leave no padding at the end of a row: 24 x 18 x 4 = 1728 bytes.
            std::vector<unsigned char> bits(static_cast<std::size_t>(size.bmWidth) * size.bmHeight * 4);
            HDC screen = GetDC(nullptr);
            GetDIBits(screen, picture, 0, size.bmHeight, bits.data(), &info, DIB_RGB_COLORS);
            ReleaseDC(nullptr, screen);
            // Each picture is compared with those before it, so after twelve every pair has been
            // checked once.
            for (std::size_t i = 0; i < pictures.size(); ++i) EXPECT_NE(pictures[i], bits) << i + 1 << " and " << n + 1;
            pictures.push_back(bits);
        }
        // The number a button puts into the icon field is still its own.
        new_table(d, e, "Pictures");
        // The fifth button, so 5 is expected.
        d.click(e, ids::icon1 + 4);
        EXPECT_EQ(d.text(e, ids::icon_file), "5");
        d.screenshot(e, "valve_picture_buttons");
        leave(d, e);
    });
}

} // namespace valve_editor_test

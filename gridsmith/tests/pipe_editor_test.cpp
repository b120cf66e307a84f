/*
 * Works the pipe data editor through its windows and compares its fields, list, message boxes and
 * saved files with what is expected. Typed size_entry values go through the record save into the
 * list, and from there through the table save into a tab-separated file, which two tests also read
 * back with both tdr readers. The fixture gives each test its own profile and program run, and its
 * helpers cover the steps the tests share. Inside a test the steps build on each other: the
 * records accepted, the sort order and the pending changes all carry over to the checks further
 * down.
 */
#include <gridsmith/ids.h>
#include <gridsmith/pipe_list.h>
#include <gridsmith/pipe_table.h>
#include <gridsmith/program.h>

#include "gui_driver.h"

#include <tdr/datatables/pipetable.h>
#include <tdr/pipe_table/pipe_table.h>

#include <gtest/gtest.h>

namespace pipe_editor_test {

using namespace gridsmith_test;
namespace ids = gridsmith::ids;

namespace {

using lines = std::vector<std::string>;

// The heading lines between the R line and the first Z line, the same in US and metric files.
// Loading does not depend on them: Mixed.ptbl below has none of these headings.
const std::string header_tail = "*\r\n*\tSchedule\tSize\tSize\tInside Dia\tThickness\tInside Dia\tThickness\r\n"
                                "*\t\t(in)\t(mm)\t(in)\t(in)\t(mm)\t(mm)\r\n*\r\n";

// The values are kept as text, in the order of the boxes, so that spellings such as "1.00", ".5"
// or an empty string can be typed as they are. The inside diameter and the wall are in the units
// of the table, inches or mm.
struct size_entry {
    std::string schedule, us, metric, inside, wall;
};

// gtest builds a new fixture for each test, so no table or help call carries over from one to the
// next.
class PipeEditor : public ::testing::Test {
protected:
    // The ini has to be there before the program runs, so that it works in the scratch tables
    // folder.
    void SetUp() override { p_.write_ini("[ID]\r\nTables=" + tables() + "\r\n"); }
    std::string tables(const std::string& name = "") const
    {
        // Without a name this is the folder with no backslash at its end, the form passed to the
        // ini and to CPipeTable::Load.
        return p_.path("tables") + (name.empty() ? "" : "\\" + name);
    }
    // Needs the start window on show; the handle returned is the one the other helpers take.
    static HWND open_editor(driver& d)
    {
        d.click(d.window("Grid Smith"), ids::Pipe);
        return d.window("Pipe Data");
    }
    // Ends the editor from either state, with or without a table open, and then the program.
    // Changes still pending are thrown away, so a test can compare the file afterwards with its
    // last save.
    static void leave(driver& d, HWND editor)
    {
        // One button has two uses: "Cancel" puts the open table away and leaves the editor empty,
        // and "Close" closes the window. An open table therefore needs two clicks.
        if (d.text(editor, ids::pipe_Cancel_Button) == "Cancel") {
            d.click(editor, ids::pipe_Cancel_Button);
            // The question comes only when something has changed.
            if (d.box_showing("Save Table")) d.answer("Save Table", IDNO);
        }
        d.click(editor, ids::pipe_Cancel_Button);
        d.wait_closed(editor);
        d.click(d.window("Grid Smith"), ids::ExitOut);
    }
    // Works only when no change is pending, as otherwise the question about saving would come
    // before the dialog. A name without an extension gets .PTBL, so "steel" becomes steel.PTBL.
    static void new_table(driver& d, HWND e, const std::string& name)
    {
        d.click(e, ids::NewFile);
        d.file_dialog("Save Pipe Table", name);
        d.sync(e);
    }
    // Typing replaces what a box held, so a record can be entered over a refused one. Nothing is
    // saved until Save_Button is clicked.
    static void enter(driver& d, HWND e, const size_entry& s)
    {
        d.type(e, ids::size_schedule, s.schedule);
        d.type(e, ids::size_NS_US, s.us);
        d.type(e, ids::size_NS_metric, s.metric);
        d.type(e, ids::size_IDia, s.inside);
        d.type(e, ids::size_WT, s.wall);
    }
    // Returns the text of the message box, or an empty string when none came, which the tests read
    // as a record accepted. Only a box with the given caption is seen, so the checks for
    // duplicates pass their own.
    static std::string save(driver& d, HWND e, const std::string& caption = "Data Entry Error")
    {
        d.click(e, ids::Save_Button);
        if (!d.box_showing(caption)) return "";
        const std::string text = d.answer(caption, IDOK).text;
        d.sync(e);
        return text;
    }
    // Gives the list text of a record in schedule order only; the checks in size order look at the
    // start of the lines instead.
    static std::string line(const size_entry& s)
    {
        return gridsmith::FormatPipeLine({s.schedule, s.us, s.metric, s.inside, s.wall}, gridsmith::pipe_layout::schedule);
    }

    // Declared before the run, so the profile is destroyed after it.
    profile p_;
    program_run run_;
};

}  // namespace

TEST_F(PipeEditor, BuildsSavesAndReopensAUsTable)
{
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        // "Close" tells that no table is open, and then none of the buttons that act on a table or
        // a record may be enabled.
        EXPECT_EQ(d.text(e, ids::pipe_Cancel_Button), "Close");
        for (int id : {ids::pipe_Save_Table_Button, ids::pipe_Print_Button, ids::Save_Button, ids::Clear_Button,
                       ids::pipe_Edit_Button, ids::pipe_Remove_Button})
            EXPECT_FALSE(d.enabled(e, id)) << id;

        new_table(d, e, "steel");
        EXPECT_EQ(d.text(e, ids::pipe_table_name), "steel");
        EXPECT_EQ(d.text(e, ids::pipe_Cancel_Button), "Cancel");
        EXPECT_TRUE(d.checked(e, ids::tab_units_US));
        EXPECT_EQ(d.text(e, ids::roughness_units), "in");
        EXPECT_TRUE(d.enabled(e, ids::tab_units_Metric));
        EXPECT_EQ(d.text(e, ids::col2_head), "Nominal Size");

        // 101 characters are typed and 100 stay, the limit of this box.
        d.type(e, ids::pipe_standard, std::string(101, 's'));
        EXPECT_EQ(d.text(e, ids::pipe_standard).size(), 100u);
        // Sets the whole text in one message, in place of the 100 letters; the S line of the saved
        // file must hold it.
        SendMessageA(GetDlgItem(e, ids::pipe_standard), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Carbon steel"));
        d.type(e, ids::pipe_version, "1");
        // A minus stays, for saving to name it; a comma is the point.
        d.type(e, ids::roughness, "-");
        EXPECT_EQ(d.text(e, ids::roughness), "-");
        // The first comma turns into the point and the second is dropped, so "0,0,018" becomes
        // 0.0018.
        d.type(e, ids::roughness, "0,0,018");
        EXPECT_EQ(d.text(e, ids::roughness), "0.0018");
        // A number that starts with the point gets a zero before it.
        d.type(e, ids::roughness, ".0018");
        EXPECT_EQ(d.text(e, ids::roughness), "0.0018");
        d.type(e, ids::HW_C, "140");

        // Record checks.
        d.type(e, ids::size_schedule, "   ");
        // Blanks alone count as no schedule.
        EXPECT_EQ(save(d, e), "No schedule was entered.  Please check your data.");
        enter(d, e, {"40", "0.5", "15", "", "0.109"});
        EXPECT_EQ(save(d, e),
                  "Schedule, Nominal Size (both US and Metric), Inside Dia, and Wall Thickness are required. Please check your data.");
        // A refused record stays in the boxes, so they are cleared before the next case.
        d.click(e, ids::Clear_Button);
        // A wall of 0 counts as missing and brings the same message as an empty box.
        enter(d, e, {"40", "0.5", "15", "0.622", "0"});
        EXPECT_NE(save(d, e).find("are required"), std::string::npos);
        d.click(e, ids::Clear_Button);
        // A minus typed where no sign is taken is named, never saved as the positive size.
        const struct {
            // What is typed, the box that must have the focus after the refusal, and the message,
            // which repeats the number as typed.
            size_entry typed;
            int field;
            const char* message;
        } negative[] = {
            {{"40", "-1", "25", "1.049", "0.133"}, ids::size_NS_US, "US nominal size cannot be negative: -1"},
            {{"40", "1", "-25", "1.049", "0.133"}, ids::size_NS_metric, "Metric nominal size cannot be negative: -25"},
            {{"40", "1", "25", "-1.049", "0.133"}, ids::size_IDia, "Inside diameter cannot be negative: -1.049"},
            {{"40", "1", "25", "1.049", "-0.133"}, ids::size_WT, "Wall thickness cannot be negative: -0.133"},
        };
        // Each row makes just one of the four numbers negative, so the message and the focus can
        // point to that box only. The list must still be empty, as no record has been accepted
        // yet.
        for (const auto& c : negative) {
            enter(d, e, c.typed);
            EXPECT_EQ(save(d, e), c.message);
            EXPECT_TRUE(d.has_focus(e, c.field)) << c.message;
            EXPECT_TRUE(d.list(e, ids::pipe_data_list).empty()) << c.message;
            d.click(e, ids::Clear_Button);
        }

        enter(d, e, {"40", "1", "25", "1.049", "0.133"});
        EXPECT_EQ(save(d, e), "");
        EXPECT_FALSE(d.enabled(e, ids::tab_units_US));  // the units are fixed from the first record on
        EXPECT_TRUE(d.enabled(e, ids::pipe_Edit_Button));
        // Remove stays off right after a save, though the list has a record; once a line is
        // selected it is on, as the test of editing shows.
        EXPECT_FALSE(d.enabled(e, ids::pipe_Remove_Button));
        // Typed as ".5" but expected in the list and the file as 0.5.
        enter(d, e, {"40", ".5", "15", "0.622", "0.109"});
        EXPECT_EQ(save(d, e), "");
        // The same nominal size as the record before, but under another schedule, so it is no
        // duplicate.
        enter(d, e, {"80", "0.5", "15", "0.546", "0.147"});
        EXPECT_EQ(save(d, e), "");

        // Duplicates are sizes of the same schedule, compared as numbers.
        enter(d, e, {"40", "1.00", "26", "1", "0.1"});
        // 1.00 equals the 1 already under schedule 40, while 26 mm is new, so the US size alone is
        // enough to refuse the record. The message keeps the spelling typed.
        EXPECT_EQ(save(d, e, "Duplicate Size Record"), "Duplicate nominal size error:  40 already contains 1.00 inch nominal size.");
        d.click(e, ids::Clear_Button);
        // Now the other way round: 3 inch is new, and 15.0 equals the 15 mm already there.
        enter(d, e, {"40", "3", "15.0", "1", "0.1"});
        EXPECT_EQ(save(d, e, "Duplicate Size Record"), "Duplicate nominal size error:  40 already contains 15.0 mm nominal size.");
        d.click(e, ids::Clear_Button);

        // The records went in as 40/1, 40/0.5 and 80/0.5; the list sorts them by schedule and then
        // by size.
        const lines by_schedule = {line({"40", "0.5", "15", "0.622", "0.109"}), line({"40", "1", "25", "1.049", "0.133"}),
                                   line({"80", "0.5", "15", "0.546", "0.147"})};
        EXPECT_EQ(d.list(e, ids::pipe_data_list), by_schedule);
        d.screenshot(e, "pipe_editor_by_schedule");

        d.click(e, ids::sort_list_size);
        EXPECT_EQ(d.text(e, ids::col1_head), "Nominal Size");
        EXPECT_EQ(d.text(e, ids::col2_left), "Schedule");
        const lines by_size = d.list(e, ids::pipe_data_list);
        ASSERT_EQ(by_size.size(), 3u);
        // The US size fills 11 characters and the metric size the next 12, 23 together; the
        // schedule comes after them. Two records have the size 0.5, so the 1 inch record must be
        // the third line.
        EXPECT_EQ(by_size[0].substr(0, 23), "0.5        15          ");
        EXPECT_EQ(by_size[2].substr(0, 23), "1          25          ");
        d.screenshot(e, "pipe_editor_by_size");

        // A negative roughness or C is named, and nothing is written.
        for (const auto& c : {std::make_pair(ids::roughness, "Roughness cannot be negative: -0.0018"),
                              std::make_pair(ids::HW_C, "Hazen-Williams C cannot be negative: -140")}) {
            // Kept to build the negative entry and to put the good value back afterwards, so that
            // the save further down can succeed.
            const std::string before = d.text(e, c.first);
            d.type(e, c.first, "-" + before);
            d.click(e, ids::pipe_Save_Table_Button);
            EXPECT_EQ(d.answer("Data Entry Error", IDOK).text, c.second);
            EXPECT_TRUE(d.has_focus(e, c.first)) << c.second;
            // The refusal has to come before the file is written, not after.
            EXPECT_TRUE(read_file(tables("steel.PTBL")).empty()) << c.second;
            d.type(e, c.first, before);
        }

        // Saved in schedule order, shown in size order again.
        d.click(e, ids::pipe_Save_Table_Button);
        // The mm columns are the inch values times 25.4, rounded: 0.0018 gives 0.04572, 0.622
        // gives 15.7988 and so 15.799, and 0.109 gives 2.7686 and so 2.769. The values typed in
        // inches are written as they were entered.
        const std::string file = "S\tCarbon steel\r\nV\t1\tProgCtrl\t7\t1\r\nU\r\n*\r\n*\tUS\tMetric\tC\r\nR\t0.0018\t0.04572\t140\r\n" +
                                 header_tail +
                                 "Z\t40\t0.5\t15\t0.622\t0.109\t15.799\t2.769\r\n"
                                 "Z\t40\t1\t25\t1.049\t0.133\t26.645\t3.378\r\n"
                                 "Z\t80\t0.5\t15\t0.546\t0.147\t13.868\t3.734\r\n";
        EXPECT_EQ(read_file(tables("steel.PTBL")), file);
        EXPECT_EQ(d.list(e, ids::pipe_data_list), by_size);

        // The table has just been saved, so it is put away without a question and the editor stays
        // open for the next step.
        d.click(e, ids::pipe_Cancel_Button);
        EXPECT_FALSE(d.box_showing("Save Table"));
        d.click(e, ids::browse_button);
        d.file_dialog("Open Pipe Data Table", "steel.PTBL");
        d.sync(e);
        // Opening a table shows it in schedule order, though size order was the last one chosen.
        EXPECT_EQ(d.list(e, ids::pipe_data_list), by_schedule);
        EXPECT_EQ(d.text(e, ids::roughness), "0.0018");
        EXPECT_EQ(d.text(e, ids::HW_C), "140");
        // A table loaded with records has its units fixed, just as one that has taken its first
        // record.
        EXPECT_FALSE(d.enabled(e, ids::tab_units_Metric));
        d.click(e, ids::pipe_Save_Table_Button);
        // Loading and saving again must give the same bytes, so no value may drift through
        // conversion or rounding.
        EXPECT_EQ(read_file(tables("steel.PTBL")), file);

        d.click(e, ids::pipe_Help_Button);
        leave(d, e);
    });
    ASSERT_EQ(run_.help_calls().size(), 1u);
    EXPECT_EQ(run_.help_calls()[0].context, 2);

    // Vortano's readers take the saved table as it was entered.
    const auto table = tdr::pipe_table::read_pipe_table(boost::filesystem::path(tables("steel.PTBL")));
    EXPECT_EQ(table.standard(), L"Carbon steel");
    EXPECT_EQ(table.version_info().version, L"1");
    EXPECT_TRUE(table.is_us());
    EXPECT_DOUBLE_EQ(table.roughness_in().value(), 0.0018);
    EXPECT_DOUBLE_EQ(table.roughness_mm().value(), 0.04572);
    EXPECT_EQ(table.hazen_williams_c(), 140);
    const auto schedules = table.schedules();
    ASSERT_EQ(schedules.size(), 2u);
    // at() throws when the schedule is missing, which gtest reports as a failure of the test.
    const auto& s40 = schedules.at(L"40");
    ASSERT_EQ(s40.size(), 2u);
    // Sizes keep the order of the file, 0.5 before 1, so index 1 is the 1 inch size. This reader
    // holds nominal sizes as text and diameters as numbers.
    EXPECT_EQ(s40[1].size_in, L"1");
    EXPECT_EQ(s40[1].size_mm, L"25");
    EXPECT_DOUBLE_EQ(s40[1].inside_diameter_in.value(), 1.049);
    EXPECT_DOUBLE_EQ(s40[1].thickness_in.value(), 0.133);
    EXPECT_DOUBLE_EQ(s40[1].inside_diameter_mm.value(), 26.645);
    EXPECT_DOUBLE_EQ(s40[1].thickness_mm.value(), 3.378);

    // Made with 0, this reader gives its values in inches; the metric test makes it with 1 and
    // gets mm.
    CPipeTable older(0);
    // Takes the folder and the table name without its extension, and returns 1 when the table was
    // read. The checks below need it loaded, so a failure here ends the test.
    ASSERT_EQ(older.Load(tables().c_str(), "steel"), 1);
    EXPECT_DOUBLE_EQ(older.GetRoughness().value(), 0.0018);
    EXPECT_EQ(older.GetCFactor(), 140);
    // Asked for schedule 80, it holds that schedule's one size and none of schedule 40.
    ASSERT_EQ(older.ReadSchedules("80", nullptr), 1);
    ASSERT_EQ(older.GetSizes().size(), 1u);
    EXPECT_EQ(older.GetSizes()[0].nominalSize, 0.5);
    EXPECT_EQ(older.GetSizes()[0].insideDiameter, 0.546);
    EXPECT_EQ(older.GetSizes()[0].wallThickness, 0.147);
}

TEST_F(PipeEditor, AMetricTableAndItsNames)
{
    write_file(tables(std::string(31, 'n') + ".ptbl"), "S\tx\r\n");
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        d.click(e, ids::NewFile);
        d.file_dialog("Save Pipe Table", std::string(31, 'n') + ".ptbl");
        // The name has 31 letters without its extension and is refused; the 30 letters tried next
        // are accepted.
        EXPECT_EQ(d.answer("Data Entry Error", IDOK).text, "Table name must be less than 30 characters.");
        const std::string name30(30, 'm');
        // After the refusal the file dialog comes up again by itself, without another click on
        // New.
        d.file_dialog("Save Pipe Table", name30);
        d.sync(e);
        EXPECT_EQ(d.text(e, ids::pipe_table_name), name30);
        // The units can still be changed here because no record has been saved.
        d.click(e, ids::tab_units_Metric);
        EXPECT_EQ(d.text(e, ids::WT_units), "mm");
        d.type(e, ids::pipe_standard, "Copper");
        d.type(e, ids::pipe_version, "2");
        // No Hazen-Williams C is typed in this test. The table is saved all the same, and its R
        // line ends with an empty field.
        d.type(e, ids::roughness, "0.05");
        enter(d, e, {"Sch 40", "2", "50", "52.5", "3.91"});
        EXPECT_EQ(save(d, e), "");
        // Entered second but written first, since the saved file is sorted by schedule and K comes
        // before Sch 40.
        enter(d, e, {"K", "1", "25", "26", "0.8"});
        EXPECT_EQ(save(d, e), "");
        d.click(e, ids::pipe_Save_Table_Button);
        // Here the mm values are the ones typed and the inches are derived by dividing by 25.4:
        // 0.05 gives 0.0019685, 52.5 gives 2.0669 and 0.8 gives 0.03150. The 0.8 typed is written
        // as .8, which the readers below must still take as 0.8.
        EXPECT_EQ(read_file(tables(name30 + ".PTBL")),
                  "S\tCopper\r\nV\t2\tProgCtrl\t7\t1\r\nM\r\n*\r\n*\tUS\tMetric\tC\r\nR\t0.0019685\t0.05\t\r\n" + header_tail +
                      "Z\tK\t1\t25\t1.0236\t0.03150\t26\t.8\r\n"
                      "Z\tSch 40\t2\t50\t2.0669\t0.15394\t52.5\t3.91\r\n");
        leave(d, e);
    });
    const auto table = tdr::pipe_table::read_pipe_table(boost::filesystem::path(tables(std::string(30, 'm') + ".PTBL")));
    EXPECT_TRUE(table.is_metric());
    EXPECT_DOUBLE_EQ(table.roughness_mm().value(), 0.05);
    // The reader must give the rounded inches from the file; 0.05 / 25.4 worked out anew would
    // differ in later digits and fail this check.
    EXPECT_DOUBLE_EQ(table.roughness_in().value(), 0.0019685);
    const auto metric_schedules = table.schedules();  // a copy: the reader returns its map by value
    const auto& sch40 = metric_schedules.at(L"Sch 40");
    ASSERT_EQ(sch40.size(), 1u);
    EXPECT_DOUBLE_EQ(sch40[0].inside_diameter_mm.value(), 52.5);
    EXPECT_DOUBLE_EQ(sch40[0].inside_diameter_in.value(), 2.0669);

    CPipeTable older(1);
    ASSERT_EQ(older.Load(tables().c_str(), std::string(30, 'm')), 1);
    EXPECT_DOUBLE_EQ(older.GetRoughness().value(), 0.05);
    ASSERT_EQ(older.ReadSchedules("K", nullptr), 1);
    ASSERT_EQ(older.GetSizes().size(), 1u);
    // For a metric table the nominal size is the one in mm, 25, not the 1 inch beside it.
    EXPECT_EQ(older.GetSizes()[0].nominalSize, 25);
    EXPECT_EQ(older.GetSizes()[0].insideDiameter, 26);
    EXPECT_EQ(older.GetSizes()[0].wallThickness, 0.8);
}

TEST_F(PipeEditor, RefusedSavesKeepTheTableOpenAndMarked)
{
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        new_table(d, e, "pending");
        // The roughness is left out on purpose, so that every attempt to save this table is
        // refused.
        d.type(e, ids::pipe_version, "1");
        enter(d, e, {"40", "1", "25", "1.049", "0.133"});
        EXPECT_EQ(save(d, e), "");
        // Yes to the question, but the roughness is missing: Open, New, Cancel and the close box
        // stop there with the table as it is and still marked, so each asks again.
        const int actions[] = {ids::browse_button, ids::NewFile, ids::pipe_Cancel_Button, 0};
        for (int action : actions) {
            // The 0 is not a control: it stands for the close box of the window. The message is
            // posted, because a sent one would not return until the question had been answered,
            // and the answer comes from this same code.
            if (action)
                d.click(e, action);
            else
                PostMessageA(e, WM_SYSCOMMAND, SC_CLOSE, 0);
            // Two boxes follow each other: Yes starts the save, and the save then stops at the
            // missing roughness.
            EXPECT_EQ(d.answer("Save Table", IDYES).text, "Save changes to " + tables("pending.PTBL") + "?") << action;
            EXPECT_EQ(d.answer("Data Entry Error", IDOK).text, "Roughness not entered.") << action;
            d.sync(e);
            // The next round relies on this state: were the table emptied or its mark of a change
            // lost, no question would come.
            EXPECT_EQ(d.list(e, ids::pipe_data_list).size(), 1u) << action;
            EXPECT_EQ(d.text(e, ids::pipe_version), "1") << action;
            EXPECT_EQ(d.text(e, ids::pipe_Cancel_Button), "Cancel") << action;
        }
        EXPECT_TRUE(IsWindowVisible(e));
        EXPECT_FALSE(file_exists(tables("pending.PTBL")));

        // A cancelled New dialog leaves a new table without a name, which cannot be saved.
        d.click(e, ids::NewFile);
        // No drops the pending table, and only then does New open its file dialog.
        d.answer("Save Table", IDNO);
        const HWND picker = d.window("Save Pipe Table");
        d.click(picker, IDCANCEL);
        // The editor empties after the dialog has gone, in its own time on a busy machine.
        d.wait_until([&] { return d.text(e, ids::pipe_table_name).empty(); }, "the pipe editor to empty");
        EXPECT_EQ(d.text(e, ids::pipe_table_name), "");
        // The button is enabled even without a name; the refusal comes when it is clicked.
        EXPECT_TRUE(d.enabled(e, ids::pipe_Save_Table_Button));
        // With the version and the roughness filled in, the missing name is what is left to
        // refuse.
        d.type(e, ids::pipe_version, "1");
        d.type(e, ids::roughness, "1");
        d.click(e, ids::pipe_Save_Table_Button);
        EXPECT_NE(d.answer("Data Entry Error", IDOK).text.find("Table name not entered"), std::string::npos);
        // The path that an empty name with the extension added would give.
        EXPECT_FALSE(file_exists(tables(".PTBL")));

        // A file that cannot be read empties the editor.
        d.click(e, ids::browse_button);
        // The version and roughness typed above count as a change, so the table without a name
        // brings the question too.
        d.answer("Save Table", IDNO);
        d.file_dialog("Open Pipe Data Table", "Missing.ptbl");
        EXPECT_NE(d.answer("Grid Smith", IDOK).text.find("Missing.ptbl"), std::string::npos);
        d.sync(e);
        // "Close" shows that no table is open after the failed load, so leave needs just one
        // click.
        EXPECT_EQ(d.text(e, ids::pipe_Cancel_Button), "Close");
        leave(d, e);
    });
}

// Yes to the question of New Table, and the save is written: New Table ends there, as Open Table
// does, and the saved table stays open under its own name. Emptied under that name, the next
// Save Table wrote the new table over the saved file without a question.
TEST_F(PipeEditor, NewTableAfterASavedAnswerOverwritesNothing)
{
    // The size record as it stands in the file. Finding it after each save shows that the record
    // was not lost on the way.
    const std::string size_line = "Z\t40\t1\t25\t1.049\t0.133\t26.645\t3.378\r\n";
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        new_table(d, e, "first");
        d.type(e, ids::pipe_version, "1");
        d.type(e, ids::roughness, "0.0018");
        enter(d, e, {"40", "1", "25", "1.049", "0.133"});
        EXPECT_EQ(save(d, e), "");
        // Puts first.PTBL on the disk and leaves nothing pending; the question further down comes
        // from the change of the standard alone.
        d.click(e, ids::pipe_Save_Table_Button);
        EXPECT_NE(read_file(tables("first.PTBL")).find(size_line), std::string::npos);

        d.type(e, ids::pipe_standard, "Carbon steel");
        d.click(e, ids::NewFile);
        EXPECT_EQ(d.answer("Save Table", IDYES).text, "Save changes to " + tables("first.PTBL") + "?");
        d.sync(e);
        // "S", a tab, the 12 letters of "Carbon steel" and the line end make 16 characters, so the
        // new standard was written.
        EXPECT_EQ(read_file(tables("first.PTBL")).substr(0, 16), "S\tCarbon steel\r\n");
        // No file dialog is answered here, because New ends with the save. Name, version and
        // record are those of the table just saved.
        EXPECT_EQ(d.text(e, ids::pipe_table_name), "first");
        EXPECT_EQ(d.text(e, ids::pipe_version), "1");
        EXPECT_EQ(d.list(e, ids::pipe_data_list).size(), 1u);

        // What the user types next belongs to the table on show and goes into its own file.
        d.type(e, ids::pipe_version, "2");
        d.type(e, ids::roughness, "1");
        d.click(e, ids::pipe_Save_Table_Button);
        d.sync(e);
        EXPECT_FALSE(d.box_showing("Data Entry Error"));
        const std::string first = read_file(tables("first.PTBL"));
        // The 16 characters of the S line and the 4 of "V", tab, "2", tab: the new version went
        // into the file of the table on show.
        EXPECT_EQ(first.substr(0, 20), "S\tCarbon steel\r\nV\t2\t");
        EXPECT_NE(first.find(size_line), std::string::npos);

        // Nothing is pending now: New Table goes straight to its dialog, and the new table is empty.
        new_table(d, e, "second");
        EXPECT_EQ(d.text(e, ids::pipe_table_name), "second");
        EXPECT_TRUE(d.list(e, ids::pipe_data_list).empty());
        EXPECT_EQ(d.text(e, ids::pipe_version), "");
        // The table "second" is left without being saved.
        leave(d, e);
    });
}

TEST_F(PipeEditor, EditsRemovesAndReportsBadLinesWhileLoading)
{
    const std::string head = "S\tSteel\r\nV\t1\tProgCtrl\t7\t1\r\nU\r\n*\r\nR\t0.0018\t0.04572\t140\r\n";
    // The second record has letters as its US size, schedule 80 stands between two records of
    // schedule 40, and the last line has no line end. Loading has to drop the first, sort the
    // others and still read the last.
    write_file(tables("Mixed.ptbl"), head +
                                         "Z\t40\t1\t25\t1.049\t0.133\t26.645\t3.378\r\n"
                                         "Z\t40\tabc\t15\t0.622\t0.109\t15.799\t2.769\r\n"
                                         "Z\t80\t2\t50\t1.939\t0.218\t49.251\t5.537\r\n"
                                         "Z\t40\t2\t50\t2.067\t0.154\t52.502\t3.912");
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        d.click(e, ids::browse_button);
        d.file_dialog("Open Pipe Data Table", "Mixed.ptbl");
        // One box for the one bad line, and loading goes on behind it: the two records after that
        // line are in the list below.
        EXPECT_EQ(d.answer("Grid Smith", IDOK).text, "Bad SizeUS value. Discarding this record.");
        d.sync(e);
        const lines loaded = {line({"40", "1", "25", "1.049", "0.133"}), line({"40", "2", "50", "2.067", "0.154"}),
                              line({"80", "2", "50", "1.939", "0.218"})};
        EXPECT_EQ(d.list(e, ids::pipe_data_list), loaded);
        EXPECT_EQ(d.text(e, ids::pipe_Cancel_Button), "Cancel");

        // Editing a line and saving it unchanged keeps it.
        d.select(e, ids::pipe_data_list, 1);
        EXPECT_TRUE(d.enabled(e, ids::pipe_Edit_Button));
        EXPECT_TRUE(d.enabled(e, ids::pipe_Remove_Button));
        // Copies the selected record, 40 with 2 inch, into the boxes. While it is being edited
        // Remove is off, and saving puts the record back in its sorted place.
        d.click(e, ids::pipe_Edit_Button);
        EXPECT_EQ(d.text(e, ids::size_schedule), "40");
        EXPECT_EQ(d.text(e, ids::size_IDia), "2.067");
        EXPECT_FALSE(d.enabled(e, ids::pipe_Remove_Button));
        EXPECT_EQ(save(d, e), "");
        EXPECT_EQ(d.list(e, ids::pipe_data_list), loaded);

        // A schedule typed longer than 30 characters is cut.
        d.type(e, ids::size_schedule, std::string(40, 'x'));
        EXPECT_EQ(d.text(e, ids::size_schedule).size(), 30u);
        // Empties the schedule again, so that the removals below start with no record half
        // entered.
        d.click(e, ids::Clear_Button);

        // Removing the last line selects the new last one; removing all leaves one empty choice.
        d.select(e, ids::pipe_data_list, 2);
        d.click(e, ids::pipe_Remove_Button);
        EXPECT_EQ(d.list(e, ids::pipe_data_list), (lines{loaded[0], loaded[1]}));
        // The selection moves to the new last line, index 1, so the next two clicks on Remove need
        // no selection of their own.
        EXPECT_EQ(SendMessageA(GetDlgItem(e, ids::pipe_data_list), LB_GETCURSEL, 0, 0), 1);
        d.click(e, ids::pipe_Remove_Button);
        d.click(e, ids::pipe_Remove_Button);
        EXPECT_TRUE(d.list(e, ids::pipe_data_list).empty());
        EXPECT_EQ(SendMessageA(GetDlgItem(e, ids::size_schedule), CB_GETCOUNT, 0, 0), 1);
        // The removals are pending changes; leave answers the question about them with No.
        leave(d, e);
    });
}

// Each pair below names a column of the list line, counted from 0, and the heading control it has
// to stand under.
TEST_F(PipeEditor, ListColumnsStandUnderTheirHeadingsInBothOrders)
{
    CopyFileA((std::string(GRIDSMITH_SAMPLES) + "\\Carbon Steel.PTBL").c_str(), tables("Carbon Steel.PTBL").c_str(), FALSE);
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        d.click(e, ids::browse_button);
        d.file_dialog("Open Pipe Data Table", "Carbon Steel.PTBL");
        d.sync(e);
        // 40, 0.5, 15, 0.622, 0.109
        expect_under_headings(d, e, ids::pipe_data_list, 0,
                              {{0, ids::col1_left}, {1, ids::col2_left}, {2, ids::col2_right},
                               {3, ids::inside_heading}, {4, ids::wall_heading}});
        // In size order the two nominal sizes move to the front and the schedule becomes the third
        // column. The headings change their text with it, so the same columns are now checked
        // against other controls.
        d.click(e, ids::sort_list_size);
        EXPECT_EQ(d.text(e, ids::col1_left), "US");
        // 0.5, 15, then a schedule, 0.622 or 0.546, 0.109 or 0.147
        expect_under_headings(d, e, ids::pipe_data_list, 0,
                              {{0, ids::col1_left}, {1, ids::col1_right}, {2, ids::col2_left},
                               {3, ids::inside_heading}, {4, ids::wall_heading}});
        d.screenshot(e, "pipe_list_by_size");
        EXPECT_EQ(d.layout_faults(e), lines{});
        leave(d, e);
    });
}

TEST_F(PipeEditor, EditThenCancelOnAnUnchangedTableAsksNothing)
{
    CopyFileA((std::string(GRIDSMITH_SAMPLES) + "\\Carbon Steel.PTBL").c_str(), tables("Carbon Steel.PTBL").c_str(), FALSE);
    // Taken before the program runs, to compare with the file at the end.
    const std::string before = read_file(tables("Carbon Steel.PTBL"));
    run_.run(p_.environment(), [&](driver& d) {
        HWND e = open_editor(d);
        // Used twice, as the first Cancel puts the table away and the second half needs it open
        // again.
        auto open_sample = [&] {
            d.click(e, ids::browse_button);
            d.file_dialog("Open Pipe Data Table", "Carbon Steel.PTBL");
            d.sync(e);
        };
        open_sample();
        // No line is selected first: Edit takes the first record of the list, the size 0.5.
        d.click(e, ids::pipe_Edit_Button);
        EXPECT_EQ(d.text(e, ids::size_NS_US), "0.5");
        d.click(e, ids::pipe_Cancel_Button);
        // Loading a record into the boxes does not count as a change as long as it is not saved
        // back.
        EXPECT_FALSE(d.box_showing("Save Table"));
        EXPECT_EQ(d.text(e, ids::pipe_Cancel_Button), "Close");

        // A record saved back is a change, even an unchanged one: then Cancel asks.
        open_sample();
        d.click(e, ids::pipe_Edit_Button);
        EXPECT_EQ(save(d, e), "");
        d.click(e, ids::pipe_Cancel_Button);
        EXPECT_EQ(d.answer("Save Table", IDNO).text, "Save changes to " + tables("Carbon Steel.PTBL") + "?");
        leave(d, e);
    });
    // Neither the Cancel without a question nor the answer No may have touched the file.
    EXPECT_EQ(read_file(tables("Carbon Steel.PTBL")), before);
}

} // namespace pipe_editor_test

/*
 * Builds and runs the window that edits one pipe data table: a header, a list of pipe lines and a
 * form for one size record. The lines live as formatted text in lines_, and order_ tells which
 * column layout they are in, so the two have to change together; the list box only mirrors them.
 * Opening runs from OpenPipeTable through UpdatePipeHeaderState to ReadPipeFile, while records
 * move from list to form in load_record and back in save_record. The table path, the unsaved flag,
 * the new-table flag and the edited line's number are shared through program().editor. Whenever
 * code fills a box that reacts to changes, guard_ keeps OnCommand from treating it as typing.
 */
#include "pipe_editor.h"

#include <gridsmith/files.h>
#include <gridsmith/ids.h>
#include <gridsmith/program.h>
#include <gridsmith/table_dialog.h>
#include <gridsmith/table_printouts.h>
#include <gridsmith/text.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace gridsmith {

namespace {

const char* const entry_error = "Data Entry Error";
// The order matters: save_record pairs these boxes by index with its own names and values, and its
// duplicate check takes the first as the US size and the second as the metric size.
const int number_boxes[] = {ids::size_NS_US, ids::size_NS_metric, ids::size_IDia, ids::size_WT};

// Places inside a frame are given from the frame's corner.
struct frame_origin {
    int left, top;
};
// OnLoad repeats these corners as plain numbers when it adds the two frames, so moving a frame
// means changing both places.
constexpr frame_origin data_frame{120, 1905}, size_frame{120, 5880};

// The file filter holds pairs of caption and pattern split by bars, with the table files first and
// all files second.
const table_kind pipe_tables{"Open Pipe Data Table",
                             "Save Pipe Table",
                             "Pipe Data Tables (*.ptbl)|*.ptbl|All Files (*.*)|*.*",
                             ".PTBL",
                             30,
                             "Table name must be less than 30 characters.",
                             true};

}  // namespace

// The controls reach 7707 twips down from the top of the window's inside; the caption and
// border come on top of that.
pipe_editor::pipe_editor()
    : table_editor("Pipe Data", 9540, 8280, pipe_tables,
                   {ids::pipe_Save_Table_Button, ids::pipe_Print_Button, ids::pipe_Cancel_Button, ids::pipe_Help_Button})
{
}

// Creates the controls and leaves the window in its state without a table. Positions are in twips,
// 1440 to the inch.
void pipe_editor::OnLoad()
{
    const layout_fonts f = fonts();
    HFONT bold = f.bold, frame = f.frame, plain = f.plain, fixed = f.fixed;

    AddFrame(ids::pipe_header_frame, "Table Header", {120, 30, 9252, 1755}, frame);
    AddLabel(ids::pipe_table_name_label, "Table Name:", {240, 330, 1200, 255}, bold);
    // Read-only, because the name comes from the table chosen in the dialog and is not typed here.
    AddEdit(ids::pipe_table_name, {1440, 300, 3000, 315}, plain, ES_READONLY);
    AddButton(ids::browse_button, "Open Table", {4560, 270, 1300, 375}, bold);
    AddButton(ids::NewFile, "New Table", {6000, 270, 1300, 375}, bold);
    AddLabel(ids::pipe_standard_label, "Standard:", {240, 780, 1200, 255}, bold);
    AddEdit(ids::pipe_standard, {1440, 750, 5860, 315}, plain);
    AddLabel(ids::pipe_version_label, "Version:", {240, 1260, 800, 255}, bold);
    AddEdit(ids::pipe_version, {1080, 1230, 600, 315}, plain);
    // EM_LIMITTEXT stops typing beyond the limit but not text set by code, so ReadPipeFile cuts
    // what it loads to the same lengths: 5, 14 and 10.
    SendMessageA(item(ids::pipe_version), EM_LIMITTEXT, 5, 0);
    AddLabel(ids::roughness_label, "Roughness:", {1760, 1260, 1160, 255}, bold);
    AddEdit(ids::roughness, {2940, 1230, 1300, 315}, plain);
    SendMessageA(item(ids::roughness), EM_LIMITTEXT, 14, 0);
    AddLabel(ids::roughness_units, "", {4280, 1260, 400, 255}, bold);
    AddLabel(ids::HW_C_label, "Hazen- Williams, C:", {4740, 1260, 1920, 255}, bold);
    AddEdit(ids::HW_C, {6680, 1230, 720, 315}, plain);
    SendMessageA(item(ids::HW_C), EM_LIMITTEXT, 10, 0);
    AddFrame(ids::units_frame, "Table Units", {7500, 240, 1740, 1320}, bold);
    AddOption(ids::tab_units_US, "US", {7680, 600, 1400, 300}, bold, true);
    AddOption(ids::tab_units_Metric, "Metric", {7680, 1020, 1400, 300}, bold, false);

    // Turns a place inside the frame into a place in the window: (360, 240) becomes (480, 2145).
    auto in_data = [](int x, int y, int w, int h) { return twips_rect{data_frame.left + x, data_frame.top + y, w, h}; };
    AddFrame(ids::pipe_data_frame, "Table Data", {120, 1905, 9252, 3810}, frame);
    AddLabel(ids::col1_head, "", in_data(360, 240, 1800, 255), bold);
    AddLabel(ids::col2_head, "", in_data(2640, 240, 1800, 255), bold);
    AddLabel(ids::col1_left, "", in_data(480, 600, 900, 255), bold);
    AddLabel(ids::col1_right, "", in_data(1440, 600, 900, 255), bold);
    AddLabel(ids::col2_left, "", in_data(2760, 600, 1100, 255), bold);
    AddLabel(ids::col2_right, "", in_data(3960, 600, 900, 255), bold);
    AddLabel(ids::inside_heading, "Inside Diameter", in_data(5040, 480, 1800, 255), bold);
    AddLabel(ids::wall_heading, "Wall Thick.", in_data(7080, 480, 1200, 255), bold);
    AddLabel(ids::IDia_units, "", in_data(5040, 750, 600, 255), bold);
    AddLabel(ids::WT_units, "", in_data(7080, 750, 600, 255), bold);
    AddList(ids::pipe_data_list, in_data(360, 1050, 8412, 2100), fixed, LBS_USETABSTOPS | WS_HSCROLL);
    AddOption(ids::sort_list_sched, "sort list by schedule", in_data(492, 3285, 2700, 300), bold, true);
    AddOption(ids::sort_list_size, "sort list by size", in_data(3360, 3285, 2500, 300), bold, false);
    AddButton(ids::pipe_Edit_Button, "Edit", in_data(6240, 3285, 1092, 372), bold);
    AddButton(ids::pipe_Remove_Button, "Remove", in_data(7560, 3285, 1092, 372), bold);

    auto in_size = [](int x, int y, int w, int h) { return twips_rect{size_frame.left + x, size_frame.top + y, w, h}; };
    AddFrame(ids::size_frame, "Size Data", {120, 5880, 7092, 1812}, frame);
    AddLabel(ids::size_schedule_label, "Schedule:", in_size(240, 390, 1050, 255), bold);
    // The 2000 twips of height include the dropped list, not just the closed box. CBS_DROPDOWN
    // lets the user type a schedule that is not in the list yet.
    AddControl("COMBOBOX", "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, ids::size_schedule,
               in_size(1332, 360, 1812, 2000), plain);
    SendMessageA(item(ids::size_schedule), CB_LIMITTEXT, 30, 0);
    AddFrame(ids::nominal_frame, "Nominal Size", in_size(120, 780, 3120, 960), bold);
    AddLabel(ids::size_NS_US_label, "US:", in_size(300, 1080, 700, 255), bold);
    AddEdit(ids::size_NS_US, in_size(1080, 1050, 1300, 315), plain);
    AddLabel(ids::size_NS_US_unit, "in", in_size(2460, 1080, 500, 255), bold);
    AddLabel(ids::size_NS_metric_label, "Metric:", in_size(300, 1440, 700, 255), bold);
    AddEdit(ids::size_NS_metric, in_size(1080, 1410, 1300, 315), plain);
    AddLabel(ids::size_NS_metric_unit, "mm", in_size(2460, 1440, 500, 255), bold);
    AddLabel(ids::size_IDia_label, "Inside Diameter:", in_size(3360, 390, 1750, 255), bold);
    AddEdit(ids::size_IDia, in_size(5160, 360, 1200, 315), plain);
    AddLabel(ids::size_IDia_units, "", in_size(6420, 390, 500, 255), bold);
    AddLabel(ids::size_WT_label, "Wall Thickness:", in_size(3360, 870, 1750, 255), bold);
    AddEdit(ids::size_WT, in_size(5160, 840, 1200, 315), plain);
    AddLabel(ids::size_WT_units, "", in_size(6420, 870, 500, 255), bold);
    for (int id : number_boxes) SendMessageA(item(id), EM_LIMITTEXT, 10, 0);
    AddButton(ids::Save_Button, "Save", in_size(4320, 1320, 972, 372), bold);
    AddButton(ids::Clear_Button, "Clear", in_size(5520, 1320, 972, 372), bold);

    // The four buttons stand 485 twips apart, so the last one ends at 5880 + 3 * 485 + 372 = 7707,
    // the depth the window's height is based on.
    add_table_buttons({7620, 5880, 1332, 372}, 0, 485, bold);

    // There is no table to act on yet. ReadPipeFile and new_table turn on the save, print and
    // record buttons, and selecting a line turns on Edit and Remove.
    for (int id : {ids::pipe_Save_Table_Button, ids::pipe_Print_Button, ids::Save_Button, ids::Clear_Button,
                   ids::pipe_Edit_Button, ids::pipe_Remove_Button})
        Enable(id, false);
    program().editor.SaveStatus = save_status::none;
}

// Sends each control message to its handler. Setting a box's text from code raises EN_CHANGE at
// once, inside the call that sets it, which is why the change cases test guard_.
void pipe_editor::OnCommand(int id, int code, HWND)
{
    // The Save Table, Print, Cancel and Help buttons belong to the base class, so a message it has
    // handled goes no further.
    if (table_button(id, code)) return;
    auto& s = program().editor;
    switch (id) {
    case ids::browse_button:
        if (code == BN_CLICKED) {
            // This has to be cleared before the call, since UpdatePipeHeaderState does not read
            // the file while it is set.
            s.NewTableMode = false;
            OpenPipeTable();
        }
        break;
    case ids::NewFile:
        if (code == BN_CLICKED) new_table();
        break;
    case ids::pipe_standard:
        if (code == EN_CHANGE && !guard_) {
            const std::string text = Text(id);
            // This box has no typing limit, so longer text, pasted for example, is cut here: 104
            // characters become the first 100. The guard stops the shortened text from entering
            // this case again.
            if (text.size() > 100) {
                guard_ = true;
                SetText(id, text.substr(0, 100));
                guard_ = false;
            }
            if (!text.empty()) s.UnsavedChanges = true;
        }
        if (code == EN_SETFOCUS) SendMessageA(item(id), EM_SETSEL, 0, -1);
        break;
    case ids::pipe_version:
        // guard_ is not tested here, so loading a version from a file also marks the table as
        // changed. OpenPipeTable clears the mark once loading is done.
        if (code == EN_CHANGE && !Text(id).empty()) s.UnsavedChanges = true;
        if (code == EN_SETFOCUS) SendMessageA(item(id), EM_SETSEL, 0, -1);
        break;
    case ids::roughness:
    case ids::HW_C:
        if (code == EN_CHANGE && !guard_) {
            filter_number(id);
            if (!Text(id).empty()) s.UnsavedChanges = true;
        }
        if (code == EN_SETFOCUS) SendMessageA(item(id), EM_SETSEL, 0, -1);
        break;
    case ids::size_NS_US:
    case ids::size_NS_metric:
    case ids::size_IDia:
    case ids::size_WT:
        // Typing in the size form does not mark the table as changed, because the table changes
        // only when the record is saved into it.
        if (code == EN_CHANGE && !guard_) filter_number(id);
        if (code == EN_SETFOCUS) SendMessageA(item(id), EM_SETSEL, 0, -1);
        break;
    case ids::size_schedule:
        if (code == CBN_EDITCHANGE && !guard_ && Text(id).size() > 30) {
            guard_ = true;
            SetText(id, Text(id).substr(0, 30));
            guard_ = false;
        }
        break;
    case ids::tab_units_US:
        // Only the labels change. No number is converted between the units.
        if (code == BN_CLICKED) set_unit_labels(true);
        break;
    case ids::tab_units_Metric:
        if (code == BN_CLICKED) set_unit_labels(false);
        break;
    case ids::sort_list_sched:
        if (code == BN_CLICKED) order_by(pipe_layout::schedule);
        break;
    case ids::sort_list_size:
        if (code == BN_CLICKED) order_by(pipe_layout::size);
        break;
    case ids::pipe_data_list:
        // A single click empties the form and a double click loads the line. The first click of a
        // double click selects the line before load_record reads the selection.
        if (code == LBN_SELCHANGE) click_step();
        if (code == LBN_DBLCLK) load_record();
        break;
    case ids::pipe_Edit_Button:
        if (code == BN_CLICKED) load_record();
        break;
    case ids::pipe_Remove_Button:
        if (code == BN_CLICKED) remove_record();
        break;
    case ids::Save_Button:
        if (code == BN_CLICKED) save_record();
        break;
    case ids::Clear_Button:
        if (code == BN_CLICKED) clear_record();
        break;
    }
}

// Lets FilterNumberBox rewrite the box under the guard, so that a corrected text does not start
// the filter again.
void pipe_editor::filter_number(int id)
{
    guard_ = true;
    FilterNumberBox(item(id), number_entry::numeric);
    guard_ = false;
}

// Relabels the header, the list headings and the size form together, so that they show the same
// unit. The numbers stay as they are.
void pipe_editor::set_unit_labels(bool us)
{
    for (int id : {ids::roughness_units, ids::IDia_units, ids::WT_units, ids::size_IDia_units, ids::size_WT_units})
        SetText(id, us ? "in" : "mm");
}

// Returns the window to the state without a table. It runs when the dialog gives no table and when
// a file cannot be read.
void pipe_editor::empty_editor()
{
    auto& s = program().editor;
    s.UnsavedChanges = false;
    guard_ = true;
    for (int id : {ids::pipe_standard, ids::roughness, ids::pipe_version, ids::HW_C, ids::IDia_units, ids::WT_units,
                   ids::pipe_table_name})
        SetText(id, "");
    guard_ = false;
    clear_record();
    lines_.clear();
    refill_list();
    SetFocus(item(ids::pipe_table_name));
    // This has to follow clear_record, which turns the Remove button on.
    for (int id : {ids::pipe_Save_Table_Button, ids::pipe_Print_Button, ids::Save_Button, ids::Clear_Button,
                   ids::pipe_Edit_Button, ids::pipe_Remove_Button})
        Enable(id, false);
    show_table_open(false);
}

// Returns false only when the question about the open table does not end in going on; then nothing
// has been touched. It returns true even if no table was chosen or the file could not be read, and
// new_table relies on this difference.
bool pipe_editor::OpenPipeTable()
{
    auto& s = program().editor;
    if (leave_open_table() != save_question::go_on) return false;
    chosen_table chosen;
    if (!choose_table(chosen)) {
        empty_editor();
        return true;
    }
    s.CurrentTablePath = chosen.path;
    SetText(ids::pipe_table_name, chosen.name);
    show_table_open(true);
    UpdatePipeHeaderState();
    // Selecting through select_line also turns on Edit and Remove for the first line.
    if (!lines_.empty()) select_line(0);
    // Cleared last, because filling the version box during loading sets it.
    s.UnsavedChanges = false;
    return true;
}

// Loads the file at CurrentTablePath into the window and then rebuilds what depends on it. The
// schedule choices are emptied first, so none from the previous table remain even if nothing is
// read.
void pipe_editor::UpdatePipeHeaderState()
{
    auto& s = program().editor;
    SendMessageA(item(ids::size_schedule), CB_RESETCONTENT, 0, 0);
    // A new table has a name but no contents to load, so this stops before the file is read.
    if (Text(ids::pipe_table_name).empty() || s.NewTableMode) return;
    if (!ReadPipeFile(s.CurrentTablePath)) return;
    clear_record();
    // ReadPipeFile has already set the unit option from the file's header, so the labels can
    // follow it here.
    set_unit_labels(Checked(ids::tab_units_US));
    rebuild_schedules();
}

// Starts an empty table in schedule order with US units. It shares the save question and the
// dialog with OpenPipeTable, using NewTableMode to keep the file from being read.
void pipe_editor::new_table()
{
    auto& s = program().editor;
    Check(ids::sort_list_sched, true);
    Check(ids::sort_list_size, false);
    // The options only show the order; this call does the sorting, and it returns at once if the
    // list is in schedule order already.
    order_by(pipe_layout::schedule);
    s.NewTableMode = true;
    // A save that the question started ends New Table as it ends Open Table: the table stays as
    // it is, saved or not. Emptied here, with no file chosen, it would keep the old table's name,
    // and the next Save Table would write the new table over that file without a question.
    if (!OpenPipeTable()) return;
    guard_ = true;
    for (int id : {ids::pipe_standard, ids::roughness, ids::pipe_version, ids::HW_C}) SetText(id, "");
    guard_ = false;
    clear_record();
    lines_.clear();
    refill_list();
    set_headings(pipe_layout::schedule);
    set_unit_labels(true);
    Check(ids::tab_units_US, true);
    Check(ids::tab_units_Metric, false);
    s.UnsavedChanges = false;
    for (int id : {ids::pipe_Save_Table_Button, ids::pipe_Print_Button, ids::Save_Button, ids::Clear_Button})
        Enable(id, true);
    // These come after clear_record, which turns Remove on, because an empty list has nothing to
    // edit or remove.
    Enable(ids::pipe_Edit_Button, false);
    Enable(ids::pipe_Remove_Button, false);
    show_table_open(true);
    // The unit can be chosen only while the new table has no records; save_record locks both
    // options after the first one.
    Enable(ids::tab_units_US, true);
    Enable(ids::tab_units_Metric, true);
}

// Prints what the window holds, including changes not yet saved to the file. The order goes along
// with the lines because their text can be read only with the layout it was written in.
void pipe_editor::print_table()
{
    pipe_printout table;
    table.header = {Text(ids::pipe_table_name), PrintedFileName(program().editor.CurrentTablePath),
                    Text(ids::pipe_standard), PrintedDate(), Text(ids::pipe_version)};
    table.roughness = Text(ids::roughness);
    table.hw_c = Text(ids::HW_C);
    table.us = Checked(ids::tab_units_US);
    table.order = order_;
    table.lines = lines_;
    PrintTable(hwnd(), table.header.table_name, [&table](const page_metrics&) { return PipePrintout(table); });
}

// Text of any kind counts as filled, even a single space. save_table uses this to refuse while a
// record is still in the form.
bool pipe_editor::record_fields_empty() const
{
    for (int id : {ids::size_schedule, ids::size_NS_US, ids::size_NS_metric, ids::size_WT, ids::size_IDia})
        if (!Text(id).empty()) return false;
    return true;
}

// Checks the boxes in turn and stops at the first fault, passing refuse_save the message and the
// control concerned. Only then does it claim a target and write the file, with the lines in
// schedule layout.
void pipe_editor::save_table()
{
    auto& s = program().editor;
    s.SaveStatus = save_status::none;
    const std::string name = Text(ids::pipe_table_name);
    if (Text(ids::pipe_version).empty()) return refuse_save("Version number not entered.", ids::pipe_version);
    if (Text(ids::roughness).empty()) return refuse_save("Roughness not entered.", ids::roughness);
    for (const auto& box : {std::make_pair("Roughness", ids::roughness), std::make_pair("Hazen-Williams C", ids::HW_C)}) {
        const std::string refused = RefusedNumber(box.first, Text(box.second), false);
        if (!refused.empty()) return refuse_save(refused, box.second);
    }
    if (name.size() > 30) return refuse_save("Table name must be less than 30 characters.", ids::pipe_table_name);
    // A table without a name would be saved as the file ".PTBL".
    if (name.empty()) return refuse_save("Table name not entered. Use New Table to name the table.", ids::NewFile);
    if (!record_fields_empty())
        return refuse_save("Current pipe size data has not been saved.  You must either save the data or clear it "
                           "before saving the table.",
                           ids::Save_Button);

    // Asked after the checks, so the user is not questioned about a file for a table that would be
    // refused anyway.
    const save_target target = claim_save_target(name);
    if (target.declined) return;

    // The file holds the schedule layout whatever the screen shows. A list in size order is
    // converted first and turned back after the write.
    const bool by_size = order_ == pipe_layout::size;
    if (by_size) {
        // The sort reads the lines by the order_ they have now, so it has to run before
        // apply_sorted and set_headings change order_.
        apply_sorted(SortPipeListBySchedule(lines_, order_), pipe_layout::schedule);
        set_headings(pipe_layout::schedule);
    }
    pipe_table_header header{Text(ids::pipe_standard), Text(ids::pipe_version), Text(ids::roughness), Text(ids::HW_C),
                             Checked(ids::tab_units_US)};
    const file_result written = WriteFileSafely(target.path, PipeTableText(header, lines_, pipe_layout::schedule));
    // Runs whether or not the write succeeded, so the user gets the size order back in either
    // case.
    if (by_size) {
        apply_sorted(SortPipeListBySize(lines_, order_), pipe_layout::size);
        set_headings(pipe_layout::size);
    }
    if (finish_save(written, target) && !lines_.empty()) select_line(0);
}

// Replaces the window's contents with the table in the file. It returns false only if the file
// cannot be opened; remarks from the parser are shown and whatever it did read is still loaded.
bool pipe_editor::ReadPipeFile(const std::string& path)
{
    // Binary mode hands the parser the bytes as they are, with no line ending translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Never leave the previous table on show under the new file's name.
        Message("The table " + path + " could not be read.", MB_OK | MB_ICONERROR);
        empty_editor();
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const pipe_file_contents read = ParsePipeTable(bytes.str());
    for (const auto& message : read.messages) Message(message);

    lines_.clear();
    // The file's lines are in schedule layout, so the options have to say so too:
    // rebuild_schedules takes the layout from them, not from order_.
    Check(ids::sort_list_sched, true);
    Check(ids::sort_list_size, false);
    guard_ = true;
    // The four cuts match the limits for typing in these boxes, which do not apply to text set by
    // code.
    SetText(ids::pipe_standard, read.header.standard.substr(0, 100));
    SetText(ids::pipe_version, read.header.version.substr(0, 5));
    SetText(ids::roughness, read.header.roughness.substr(0, 14));
    SetText(ids::HW_C, read.header.hw_c.substr(0, 10));
    guard_ = false;
    Check(ids::tab_units_US, read.header.us);
    Check(ids::tab_units_Metric, !read.header.us);
    set_unit_labels(read.header.us);
    lines_ = read.lines;
    order_ = pipe_layout::schedule;
    set_headings(pipe_layout::schedule);
    for (int id : {ids::pipe_Save_Table_Button, ids::pipe_Print_Button, ids::Save_Button, ids::Clear_Button})
        Enable(id, true);
    Enable(ids::pipe_Edit_Button, false);
    Enable(ids::pipe_Remove_Button, false);
    SetFocus(item(ids::pipe_table_name));
    show_table_open(true);
    // The file fixes the unit. Switching it would relabel the numbers without converting them.
    Enable(ids::tab_units_US, false);
    Enable(ids::tab_units_Metric, false);
    // The list box is filled only here, through apply_sorted; until now it still shows the earlier
    // lines.
    apply_sorted(SortPipeListBySchedule(lines_, pipe_layout::schedule), pipe_layout::schedule);
    return true;
}

// Names the columns for a layout, schedule first or sizes first, and sets order_ to match.
// col1_head has to stay empty for schedule order and filled for size order, since order_by tests
// it.
void pipe_editor::set_headings(pipe_layout layout)
{
    const bool schedule = layout == pipe_layout::schedule;
    SetText(ids::col1_head, schedule ? "" : "Nominal Size");
    SetText(ids::col1_left, schedule ? "Schedule" : "US");
    SetText(ids::col1_right, schedule ? "" : "Metric");
    SetText(ids::col2_head, schedule ? "Nominal Size" : "");
    SetText(ids::col2_left, schedule ? "US" : "Schedule");
    SetText(ids::col2_right, schedule ? "Metric" : "");
    order_ = layout;
}

// Sorts the list and rewrites its lines in the layout asked for, or does nothing if they are in it
// already. With an empty first heading, a request for schedule order returns and a request for
// size order sorts.
void pipe_editor::order_by(pipe_layout layout)
{
    // The first heading tells the order the list is in: empty means schedule order.
    if ((layout == pipe_layout::schedule) == Text(ids::col1_head).empty()) return;
    apply_sorted(layout == pipe_layout::schedule ? SortPipeListBySchedule(lines_, order_) : SortPipeListBySize(lines_, order_),
                 layout);
    set_headings(layout);
}

// Takes over a sorted list along with its layout. The buttons go off because refilling the list
// may leave nothing selected; select_line turns them on again if the sort names a line, and a
// negative number means none.
void pipe_editor::apply_sorted(const sorted_pipe_list& sorted, pipe_layout layout)
{
    lines_ = sorted.lines;
    order_ = layout;
    refill_list();
    Enable(ids::pipe_Edit_Button, false);
    Enable(ids::pipe_Remove_Button, false);
    if (sorted.selected >= 0) select_line(sorted.selected);
}

// Refills the schedule choices from the lines. CB_RESETCONTENT also clears the text typed in the
// box, so a caller that needs that text has to read it first.
void pipe_editor::rebuild_schedules()
{
    const schedule_choices choices =
        RebuildScheduleList(lines_, Checked(ids::sort_list_sched) ? pipe_layout::schedule : pipe_layout::size);
    HWND combo = item(ids::size_schedule);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (const auto& schedule : choices.schedules)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(schedule.c_str()));
    if (choices.selected_line >= 0) select_line(choices.selected_line);
}

// Has to follow each change to lines_, because the list box's index is used directly as an index
// into lines_.
void pipe_editor::refill_list()
{
    FillList(item(ids::pipe_data_list), lines_);
}

// LB_SETCURSEL sends no LBN_SELCHANGE, so the work of a click is done here by hand.
void pipe_editor::select_line(int index)
{
    SendMessageA(item(ids::pipe_data_list), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    click_step();
}

// Clearing the form drops a record that was being edited, so a later save cannot overwrite the
// line loaded before this click.
void pipe_editor::click_step()
{
    Enable(ids::pipe_Remove_Button, true);
    Enable(ids::pipe_Edit_Button, true);
    clear_record();
}

// Empties the form and forgets the edited line, so the next save adds a record. It turns Remove on
// as well, so callers that want it off have to turn it off afterwards.
void pipe_editor::clear_record()
{
    guard_ = true;
    SetText(ids::size_schedule, "");
    for (int id : number_boxes) SetText(id, "");
    guard_ = false;
    Enable(ids::pipe_Remove_Button, true);
    program().editor.EditRecordIndex = 0;
}

void pipe_editor::load_record()
{
    auto& s = program().editor;
    const LRESULT index = SendMessageA(item(ids::pipe_data_list), LB_GETCURSEL, 0, 0);
    // The list box answers -1 when nothing is selected; an empty line is then parsed in place of a
    // real one.
    const bool selected = index >= 0 && static_cast<std::size_t>(index) < lines_.size();
    const pipe_line_fields f = ReadPipeLine(selected ? lines_[static_cast<std::size_t>(index)] : "", order_);
    SetText(ids::size_schedule, Trim(f.schedule));
    SetText(ids::size_NS_US, f.us_size);
    SetText(ids::size_NS_metric, f.metric_size);
    SetText(ids::size_IDia, f.inside_dia);
    SetText(ids::size_WT, f.wall);
    for (int id : {ids::Save_Button, ids::Clear_Button, ids::pipe_Remove_Button}) Enable(id, true);
    // Loading a line changes nothing in the table: only saving the record does, so Edit then
    // Cancel leaves an unchanged table without the save question.
    if (selected) {
        Enable(ids::pipe_Remove_Button, false);
        // Stored one higher than the list index, because 0 means that no line is being edited: the
        // first line is stored as 1.
        s.EditRecordIndex = static_cast<int>(index) + 1;
    }
}

// Checks the form, then replaces the line being edited or adds a new one, and sorts the list
// again. A refused record stays in the form for correction.
void pipe_editor::save_record()
{
    auto& s = program().editor;
    const std::string schedule = Trim(Text(ids::size_schedule));
    if (schedule.empty()) {
        Message("No schedule was entered.  Please check your data.", entry_error, MB_OK);
        return;
    }
    s.UnsavedChanges = true;
    const char* const names[] = {"US nominal size", "Metric nominal size", "Inside diameter", "Wall thickness"};
    // The first pass refuses text that is not acceptable as a number and puts the focus on its
    // box. The second pass reads the values and refuses empty boxes.
    for (int i = 0; i < 4; ++i) {
        const std::string refused = RefusedNumber(names[i], Text(number_boxes[i]), false);
        if (!refused.empty()) {
            Message(refused, entry_error, MB_OK);
            SetFocus(item(number_boxes[i]));
            return;
        }
    }
    double values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::string text = CommaToPoint(Text(number_boxes[i]));
        values[i] = LeadingNumber(text);
        // Zero counts as missing, so entering 0 is refused like an empty box. A decimal comma is
        // accepted: 1,5 is read as 1.5.
        if (text.empty() || values[i] == 0) {
            Message("Schedule, Nominal Size (both US and Metric), Inside Dia, and Wall Thickness are required. Please "
                    "check your data.",
                    entry_error, MB_OK);
            return;
        }
    }
    // Sizes are compared as numbers, and only within the same schedule.
    const std::size_t edited = s.EditRecordIndex > 0 ? static_cast<std::size_t>(s.EditRecordIndex - 1) : SIZE_MAX;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The edited line is skipped, or saving it with its size unchanged would be reported as a
        // duplicate of itself.
        if (i == edited) continue;
        const pipe_line_fields f = ReadPipeLine(lines_[i], order_);
        if (Trim(f.schedule) != schedule) continue;
        std::string text;
        // Either size is enough for a clash, so 2 and 2.0 collide. If both match, the message
        // names only the US size.
        if (LeadingNumber(CommaToPoint(f.us_size)) == values[0])
            text = Text(ids::size_NS_US) + " inch nominal size.";
        else if (LeadingNumber(CommaToPoint(f.metric_size)) == values[1])
            text = Text(ids::size_NS_metric) + " mm nominal size.";
        if (!text.empty()) {
            Message("Duplicate nominal size error:  " + schedule + " already contains " + text, "Duplicate Size Record",
                    MB_OK);
            return;
        }
    }
    // The line is built before the list and the choices are refreshed, because those steps can
    // empty the form.
    const std::string line = FormatPipeLine({Text(ids::size_schedule), Text(ids::size_NS_US), Text(ids::size_NS_metric),
                                             Text(ids::size_IDia), Text(ids::size_WT)},
                                            Checked(ids::sort_list_sched) ? pipe_layout::schedule : pipe_layout::size);
    if (edited < lines_.size())
        lines_[edited] = line;
    else
        lines_.push_back(line);
    refill_list();
    rebuild_schedules();
    // The changed line sits at its old place or at the end, so the list is sorted again in the
    // order the options show.
    if (Checked(ids::sort_list_sched))
        apply_sorted(SortPipeListBySchedule(lines_, order_), pipe_layout::schedule);
    else
        apply_sorted(SortPipeListBySize(lines_, order_), pipe_layout::size);
    clear_record();
    Enable(ids::tab_units_US, false);
    Enable(ids::tab_units_Metric, false);
    // This has to come after clear_record, which turns Remove on.
    Enable(ids::pipe_Remove_Button, false);
}

// Deletes the selected line without asking and moves the selection to a neighbour.
void pipe_editor::remove_record()
{
    program().editor.UnsavedChanges = true;
    const LRESULT index = SendMessageA(item(ids::pipe_data_list), LB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= lines_.size()) return;
    lines_.erase(lines_.begin() + index);
    refill_list();
    // The selection stays at the same position, which now holds the next line. Removing index 1 of
    // three lines selects 1 again; removing index 2 leaves two lines and selects 1.
    int position = static_cast<int>(index);
    if (position >= static_cast<int>(lines_.size())) position = static_cast<int>(lines_.size()) - 1;
    if (position < 0) position = 0;
    // Rebuilding the choices can select a line of its own, so the wanted position is selected
    // after it.
    rebuild_schedules();
    if (!lines_.empty()) select_line(position);
}

}  // namespace gridsmith

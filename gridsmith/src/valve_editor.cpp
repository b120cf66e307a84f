/*
 * Runs the window in which a table of valves and fittings is opened, edited, printed and saved.
 * OnLoad builds the controls, and OnCommand sends their events to the methods below. The open
 * table lives in model_.records, and the list shows one row per record in the same order, so a row
 * index is also a record index. A record is loaded into the entry fields, checked and put back
 * into model_.records; the file changes only when the whole table is saved. The shared editor
 * state holds the path, the unsaved mark and EditRecordIndex, which is the row number plus one, or
 * 0 for a new record.
 */
#include "valve_editor.h"

#include <gridsmith/files.h>
#include <gridsmith/ids.h>
#include <gridsmith/pictures.h>
#include <gridsmith/program.h>
#include <gridsmith/table_dialog.h>
#include <gridsmith/table_printouts.h>
#include <gridsmith/text.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace gridsmith {

namespace {

const char* const entry_error = "Data Entry Error";

// check_record compares reserved names through this, so case makes no difference. The lambda takes
// an unsigned char because toupper is undefined for negative values.
std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// A whole number of digits only; -1 for anything else.
int whole_number(const std::string& text)
{
    const std::string t = Trim(text);
    // Nine digits fit an int, as 999999999 is below 2147483647; a longer text could make stoi
    // throw.
    if (t.empty() || t.size() > 9 || t.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(t);
}

struct data_field {
    int edit, label;
};
const table_kind valve_tables{"Open Valve Data Table",
                              "Save Valve Table",
                              "Valve Data Tables (*.vtbl)|*.vtbl|All Files (*.*)|*.*",
                              ".VTBL",
                              29,
                              "Table name must be less than 30 characters.",
                              false};

// The order is that of the rows on screen: data1, data3, data2. The label array in
// show_data_fields must follow the same order.
const data_field data_fields[] = {{ids::data1, ids::Label1}, {ids::data3, ids::Label3}, {ids::data2, ids::Label2}};

// The width of a label's text in its own font.
int text_width(HWND label)
{
    const std::string text = WindowText(label);
    HDC dc = GetDC(label);
    // A fresh device context holds the system font, so the label's own font must be selected
    // before the text is measured.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The label's font must leave the device context before that is released.
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    return size.cx;
}

}  // namespace

valve_editor::valve_editor()
    : table_editor("Valve/Fitting Data", 10005, 7980, valve_tables,
                   {ids::Save_Table_Button, ids::Print_Button, ids::Cancel_Button, ids::Help_Button})
{
}

void valve_editor::OnLoad()
{
    const layout_fonts f = fonts();
    // The loop over data_fields below uses the name f for a field, so the fonts are reached
    // through these locals there.
    HFONT bold = f.bold, frame = f.frame, plain = f.plain, fixed = f.fixed;

    // Each rectangle is left, top, width and height: this frame ends at 60 + 1320 = 1380, and the
    // next one starts at 1440.
    AddFrame(ids::header_frame, "Table Header", {120, 60, 8400, 1320}, frame);
    AddLabel(ids::table_name_label, "Table Name:", {240, 360, 1300, 255}, bold);
    // Read-only, because the name comes from the table chosen in OpenValveTable; saving and
    // printing read it back from this box.
    AddEdit(ids::table_name, {1560, 330, 2880, 315}, plain, ES_READONLY);
    AddButton(ids::Browse_Button, "Open Table", {4560, 300, 1300, 375}, bold);
    AddButton(ids::NewTable, "New Table", {6000, 300, 1300, 375}, bold);
    AddLabel(ids::version_label, "Version:", {240, 840, 1100, 255}, bold);
    AddEdit(ids::version, {1380, 810, 900, 315}, plain);
    SendMessageA(item(ids::version), EM_LIMITTEXT, 5, 0);
    AddLabel(ids::standard_label, "Standard:", {2460, 840, 1000, 255}, bold);
    AddEdit(ids::standard, {3480, 810, 4860, 315}, plain);

    AddFrame(ids::data_frame, "Table Data", {120, 1440, 8400, 3000}, frame);
    AddLabel(ids::heading_device, "Device Type", {300, 1680, 1200, 255}, bold);
    AddLabel(ids::heading_description, "Description", {1740, 1680, 1500, 255}, bold);
    AddLabel(ids::heading_formula, "Formula", {4740, 1680, 900, 255}, bold);
    AddLabel(ids::heading_icon, "Icon File", {5760, 1680, 1000, 255}, bold);
    // As wide as the frame allows, so that the icon column shows beside the formula; Edit and
    // Remove stand below it.
    HWND list = AddList(ids::data_list, {240, 1950, 8160, 1900}, fixed, LBS_USETABSTOPS | WS_HSCROLL);
    // The headings and the data frame must exist by now, since align_columns measures and moves
    // them.
    align_columns(list, fixed);
    AddButton(ids::Edit_Button, "Edit", {6160, 3960, 1000, 375}, bold);
    AddButton(ids::Remove_Button, "Remove", {7400, 3960, 1000, 375}, bold);

    AddFrame(ids::record_frame, "Valve/Fitting Data", {120, 4500, 8400, 3000}, frame);
    AddLabel(ids::device_type_label, "Device Type:", {240, 4830, 1300, 255}, bold);
    // The height of a combo box includes its dropped-down list, hence 2000 here against 315 for an
    // edit box.
    AddControl("COMBOBOX", "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, ids::device_type,
               {1560, 4800, 2200, 2000}, plain);
    AddLabel(ids::description_label, "Description:", {240, 5250, 1300, 255}, bold);
    AddEdit(ids::description, {1560, 5220, 3600, 315}, plain);
    AddLabel(ids::formula_label, "Table formula:", {240, 5670, 1400, 255}, bold);
    // Without CBS_SORT the entries keep the order in which fill_choices adds them. OnCommand and
    // load_record rely on entry n being ValveFormulas()[n].
    AddControl("COMBOBOX", "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, ids::formula,
               {1680, 5640, 5480, 2400}, plain);
    // The three rows stand at 6060, 6480 and 6900; each label sits 30 lower than its box.
    int top = 6060;
    for (const auto& f : data_fields) {
        AddLabel(f.label, "", {240, top + 30, 1300, 255}, bold);
        AddEdit(f.edit, {1560, top, 1200, 315}, plain);
        SendMessageA(item(f.edit), EM_LIMITTEXT, 10, 0);
        top += 420;
    }
    AddLabel(ids::icon_file_label, "Icon File:", {3000, 6090, 1000, 255}, bold);
    AddEdit(ids::icon_file, {4000, 6060, 500, 315}, plain);
    SendMessageA(item(ids::icon_file), EM_LIMITTEXT, 2, 0);
    // Four buttons to a row: n = 5 falls in the second column and second row, at 4800 + 540 = 5340
    // and 6060 + 420 = 6480. The ids and the picture resources must be numbered without gaps, as
    // both are reached by adding n.
    for (int n = 0; n < 12; ++n) {
        // The number stays the button's text, shown only when its picture is missing.
        HWND button = AddButton(ids::icon1 + n, std::to_string(n + 1),
                                {4800 + (n % 4) * 540, 6060 + (n / 4) * 420, 500, 390}, plain);
        // LR_SHARED leaves the bitmap to the system, so nothing here has to delete it.
        if (HANDLE picture = LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(GRIDSMITH_VALVE_PICTURE_1 + n),
                                        IMAGE_BITMAP, 0, 0, LR_SHARED | LR_LOADMAP3DCOLORS)) {
            // The button draws a picture only with this style, which is added to the bits already
            // set and only once the picture has loaded.
            SetWindowLongPtrA(button, GWL_STYLE, GetWindowLongPtrA(button, GWL_STYLE) | BS_BITMAP);
            SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
        }
    }
    AddButton(ids::save_button, "Save", {7360, 4830, 1000, 375}, bold);
    AddButton(ids::clear_button, "Clear", {7360, 5310, 1000, 375}, bold);

    add_table_buttons({8640, 240, 1180, 400}, 0, 520, bold);

    // No formula is chosen yet, so the data rows start hidden.
    show_data_fields(nullptr);
    // Save and Print stay off until OpenValveTable has a table to work on.
    Enable(ids::Save_Table_Button, false);
    Enable(ids::Print_Button, false);
}

// The order of work matters: the character width gives the tab stops and the width needed, the
// list may then grow, and only after that are the headings placed against its final edges.
void valve_editor::align_columns(HWND list, HFONT font)
{
    // Tab stops at the character columns the rows are laid out in, so the fields stand under
    // their headings: description after 13 characters, formula after 48, icon after 64. A list
    // box counts its tab stops in quarters of its own font's average character width.
    HDC dc = GetDC(list);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // If the font cannot be measured, a width of 8 keeps the sums below usable.
    const int char_width = metrics.tmAveCharWidth > 0 ? metrics.tmAveCharWidth : 8;
    // In the list's quarter units 13 becomes 52 and 48 becomes 192. The last three stops lie right
    // of the icon column.
    const int columns[] = {13, 48, 64, 71, 79, 86};
    std::vector<int> stops;
    for (int c : columns) stops.push_back(c * 4);
    SendMessageA(list, LB_SETTABSTOPS, stops.size(), reinterpret_cast<LPARAM>(stops.data()));
    // The data values stand right of the icon: the list scrolls to them.
    SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(100 * char_width), 0);
    RECT place;
    GetWindowRect(list, &place);
    // GetWindowRect gives screen coordinates, while SetWindowPos places a child within its parent.
    // The count of 2 converts both corners.
    MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&place), 2);
    // Room for the icon number (two characters) beside the vertical scroll bar that a longer
    // table shows: where the font is wider than the layout expects, the list takes more of
    // its frame, never more than the frame holds.
    const int edges = 2 * GetSystemMetrics(SM_CXEDGE), bar = GetSystemMetrics(SM_CXVSCROLL);
    // With 8-pixel characters, 2-pixel edges and a 17-pixel bar this is 4 + 4 + 66 * 8 + 17 = 553.
    const int needed = edges + 4 + (columns[2] + 2) * char_width + bar;
    if (place.right - place.left < needed) {
        RECT frame;
        GetWindowRect(item(ids::data_frame), &frame);
        MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&frame), 2);
        const int margin = 4;
        // The right edge moves out first, and the left edge gives way only if that is not enough.
        // With 553 needed, a list starting at 100 in a frame from 80 to 600 gets 596 as its right
        // edge and 84 as its left.
        place.right = std::min(static_cast<int>(frame.right) - margin, static_cast<int>(place.left) + needed);
        place.left = std::max(static_cast<int>(frame.left) + margin, static_cast<int>(place.right) - needed);
        SetWindowPos(list, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The headings stand over the list's text, left of where the scroll bar shows.
    const int text_right = static_cast<int>(place.right) - edges / 2 - bar;
    const int headings[] = {ids::heading_device, ids::heading_description, ids::heading_formula, ids::heading_icon};
    // These pair with headings by position and repeat the first three tab stops after the 0, so a
    // changed column must be changed in both arrays.
    const int at[] = {0, 13, 48, 64};
    for (int i = 0; i < 4; ++i) {
        HWND heading = item(headings[i]);
        RECT r;
        GetWindowRect(heading, &r);
        MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&r), 2);
        // As wide as its text; the icon column starts near the list's right edge, so its heading
        // ends at the text's edge instead of running over the scroll bar or out of the frame.
        const int width = text_width(heading) + 2;
        const int left = std::min(static_cast<int>(place.left) + 4 + at[i] * char_width, text_right - width);
        SetWindowPos(heading, nullptr, left, r.top, width, r.bottom - r.top, SWP_NOZORDER);
    }
}

void valve_editor::OnCommand(int id, int code, HWND)
{
    // The base class sees each command first, and what it handles goes no further.
    if (table_button(id, code)) return;
    auto& s = program().editor;
    if (id >= ids::icon1 && id < ids::icon1 + 12) {
        // Reverses the numbering in OnLoad: the fifth button has the id icon1 + 4 and writes "5".
        if (code == BN_CLICKED) SetText(ids::icon_file, std::to_string(id - ids::icon1 + 1));
        return;
    }
    switch (id) {
    case ids::Browse_Button:
        if (code == BN_CLICKED) {
            // The mode must be set before the call, since OpenValveTable and
            // UpdateValveHeaderState read it to decide whether a file is loaded.
            s.NewTableMode = false;
            OpenValveTable();
        }
        break;
    case ids::NewTable:
        if (code == BN_CLICKED) {
            s.NewTableMode = true;
            OpenValveTable();
        }
        break;
    case ids::save_button:
        if (code == BN_CLICKED) save_record();
        break;
    case ids::clear_button:
        if (code == BN_CLICKED) clear_record();
        break;
    case ids::Edit_Button:
        if (code == BN_CLICKED) load_record();
        break;
    case ids::Remove_Button:
        if (code == BN_CLICKED) remove_record();
        break;
    case ids::data_list:
        // A double click reports its first click as a selection change, so the fields are cleared
        // before load_record fills them.
        if (code == LBN_SELCHANGE) list_clicked();
        if (code == LBN_DBLCLK) load_record();
        break;
    case ids::standard:
    case ids::version:
        if (code == EN_CHANGE && !Text(id).empty()) s.UnsavedChanges = true;
        // The whole text is selected on entry, so typing replaces it.
        if (code == EN_SETFOCUS) SendMessageA(item(id), EM_SETSEL, 0, -1);
        break;
    case ids::description:
        if (code == EN_SETFOCUS) SendMessageA(item(id), EM_SETSEL, 0, -1);
        break;
    case ids::device_type:
        // Only a choice from the list counts: typed text does not stay.
        if (code == CBN_EDITCHANGE && !filtering_) {
            empty_choice(id);
            s.UnsavedChanges = true;
        }
        if (code == CBN_SELCHANGE) s.UnsavedChanges = true;
        break;
    case ids::formula:
        if (code == CBN_EDITCHANGE && !filtering_) empty_choice(id);
        if (code == CBN_SELCHANGE) {
            // When this notice arrives the edit part still shows the old text, so the choice is
            // taken by index and not through chosen_formula. With nothing selected the index is
            // -1.
            const LRESULT index = SendMessageA(item(id), CB_GETCURSEL, 0, 0);
            if (index >= 0 && static_cast<std::size_t>(index) < ValveFormulas().size())
                apply_formula(&ValveFormulas()[static_cast<std::size_t>(index)]);
        }
        break;
    case ids::data1:
    case ids::data2:
    case ids::data3:
        if (code == EN_SETFOCUS) SendMessageA(item(id), EM_SETSEL, 0, -1);
        if (code == EN_CHANGE && !filtering_) {
            // A change made by the filter raises EN_CHANGE again; the flag keeps that from
            // starting the filter a second time.
            filtering_ = true;
            FilterNumberBox(item(id), number_entry::numeric);
            filtering_ = false;
        }
        break;
    case ids::icon_file:
        if (code == EN_CHANGE && !filtering_) {
            const std::string text = Text(id);
            const bool digits = text.find_first_not_of("0123456789") == std::string::npos;
            // stoi runs only when the text is all digits, as it throws on other text. "12" stays,
            // while "13" and "1a" empty the box.
            if (!text.empty() && (!digits || std::stoi(text) > 12)) {
                filtering_ = true;
                SetText(id, "");
                filtering_ = false;
            }
        }
        break;
    }
}

// Serves both Open and New, as NewTableMode says. The path and the name must be in place before
// UpdateValveHeaderState, which reads both.
void valve_editor::OpenValveTable()
{
    auto& s = program().editor;
    // Nothing has been touched yet, so on stop the open table stays as it was.
    if (leave_open_table() == save_question::stop) return;
    chosen_table chosen;
    if (!choose_table(chosen)) {
        // Giving up the choice closes the table that was open before, because leaving it has
        // already been settled.
        empty_window();
        return;
    }
    s.CurrentTablePath = chosen.path;
    SetText(ids::table_name, chosen.name);
    show_table_open(true);
    // On failure the window has already been emptied and the user told.
    if (!UpdateValveHeaderState()) return;
    s.UnsavedChanges = false;
    fill_choices();
    if (s.NewTableMode) {
        for (int id : {ids::standard, ids::version, ids::description, ids::icon_file}) SetText(id, "");
        for (int id : {ids::device_type, ids::formula}) empty_choice(id);
        // In new mode no file was read, so the records of the previous table are still here and
        // must go before the list is refilled.
        model_.records.clear();
        refill_list();
        show_data_fields(nullptr);
        s.UnsavedChanges = false;
    }
    if (!model_.records.empty()) select_row(0);
    Enable(ids::Save_Table_Button, true);
    Enable(ids::Print_Button, true);
}

// Returns false only if the file could not be read. For a new table it reads nothing and just
// makes the record buttons usable.
bool valve_editor::UpdateValveHeaderState()
{
    auto& s = program().editor;
    s.EditRecordIndex = 0;
    const std::string name = Text(ids::table_name);
    if (!name.empty() && !s.NewTableMode) {
        valve_table read;
        if (!ReadValveFile(s.CurrentTablePath, read)) {
            // Never leave the previous table on show under the new file's name.
            Message("The table " + s.CurrentTablePath + " could not be read.", MB_OK | MB_ICONERROR);
            empty_window();
            return false;
        }
        // Only the records go into the model. Standard and version live in their boxes, from which
        // WriteValveTable takes them.
        model_.records = read.records;
        // refill_list passes this on to ValveRowText, so it must be set first; save_record changes
        // it to sorted.
        layout_ = valve_row_layout::loaded;
        SetText(ids::standard, read.standard);
        set_limited(ids::version, read.version, 5);
        refill_list();
        clear_record();
    }
    for (int id : {ids::save_button, ids::clear_button, ids::Edit_Button, ids::Remove_Button}) Enable(id, true);
    // Filling the standard and version boxes raised EN_CHANGE, which marked the table as changed;
    // the mark is taken back after that.
    s.UnsavedChanges = false;
    show_table_open(true);
    return true;
}

// Brings the window back to the state without a table: fields, records, list and unsaved mark are
// cleared and the table and record buttons go off.
void valve_editor::empty_window()
{
    for (int id : {ids::table_name, ids::standard, ids::version, ids::description, ids::icon_file}) SetText(id, "");
    for (int id : {ids::device_type, ids::formula}) empty_choice(id);
    show_data_fields(nullptr);
    model_.records.clear();
    refill_list();
    program().editor.UnsavedChanges = false;
    for (int id : {ids::Save_Table_Button, ids::Print_Button, ids::save_button, ids::clear_button, ids::Edit_Button,
                   ids::Remove_Button})
        Enable(id, false);
    // One of the buttons just disabled may hold the focus, and a disabled window gets no keys.
    SetFocus(item(ids::table_name));
    show_table_open(false);
}

void valve_editor::save_table()
{
    auto& s = program().editor;
    // The result comes back through SaveStatus, which WriteValveTable resets before its checks.
    WriteValveTable();
    if (s.SaveStatus != save_status::saved) {
        // Nothing was written, so the changes stay marked and leaving the table still asks.
        s.SaveStatus = save_status::none;
        return;
    }
    if (!model_.records.empty()) select_row(0);
}

void valve_editor::print_table()
{
    valve_printout table;
    table.header = {Text(ids::table_name), PrintedFileName(program().editor.CurrentTablePath), Text(ids::standard),
                    PrintedDate(), Text(ids::version)};
    table.records = model_.records;
    // The lambda refers to the local table, so it must not be kept after print_table returns. The
    // records come from memory and include changes not yet saved.
    PrintTable(hwnd(), table.header.table_name, [&table](const page_metrics&) { return ValvePrintout(table); });
}

// The checks come before the target is claimed, so a refused table leaves the file alone. The
// first check that fails decides the message and which control it names.
void valve_editor::WriteValveTable()
{
    auto& s = program().editor;
    s.SaveStatus = save_status::none;
    const std::string name = Text(ids::table_name);
    if (s.CurrentTablePath.empty()) s.CurrentTablePath = name;
    if (Text(ids::version).empty()) return refuse_save("Version number not entered.", ids::version);
    if (Text(ids::standard).empty()) return refuse_save("Standard not entered.", ids::standard);
    // A record still in the entry fields is not part of the table yet and would be missing from
    // the file.
    if (!record_fields_empty())
        return refuse_save("Current valve/fitting data has not been saved.  You must either save the data or clear "
                           "it before saving the table.",
                           ids::save_button);
    const save_target target = claim_save_target(name);
    if (target.declined) return;
    // The header is filled into a copy, from the boxes that hold its current text.
    valve_table table = model_;
    table.standard = Text(ids::standard);
    table.version = Text(ids::version);
    finish_save(WriteFileSafely(target.path, ValveTableText(table)), target);
}

// The three data boxes take no part in the answer.
bool valve_editor::record_fields_empty() const
{
    for (int id : {ids::device_type, ids::description, ids::formula, ids::icon_file})
        if (!Text(id).empty()) return false;
    return true;
}

void valve_editor::fill_choices()
{
    HWND devices = item(ids::device_type), formulas = item(ids::formula);
    // This runs each time a table is opened; without the reset every entry would be added again.
    SendMessageA(devices, CB_RESETCONTENT, 0, 0);
    for (const char* device : valve_device_types)
        SendMessageA(devices, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(device));
    SendMessageA(formulas, CB_RESETCONTENT, 0, 0);
    for (const auto& f : ValveFormulas()) SendMessageA(formulas, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.text));
}

// Rebuilds all rows in record order, which keeps row and record indexes the same. It must follow
// any change to model_.records that does not update the list itself.
void valve_editor::refill_list()
{
    std::vector<std::string> rows;
    for (const auto& r : model_.records) rows.push_back(ValveRowText(r, layout_));
    FillList(item(ids::data_list), rows);
}

// LB_SETCURSEL sends no notice to the window, so the effect of a click is called here directly.
void valve_editor::select_row(int index)
{
    SendMessageA(item(ids::data_list), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    list_clicked();
}

void valve_editor::list_clicked()
{
    // Choosing a row drops what stood in the entry fields and ends any editing; the row is loaded
    // only by Edit or a double click.
    clear_record();
    Enable(ids::Edit_Button, true);
    Enable(ids::Remove_Button, true);
}

// Shows a row for each label the formula has and hides the rest; a null formula hides all three.
// The label texts matter beyond the display, since check_record uses them to name a field in its
// messages.
void valve_editor::show_data_fields(const valve_formula* formula)
{
    // The order 1, 3, 2 matches data_fields.
    const char* labels[] = {formula ? formula->label1 : nullptr, formula ? formula->label3 : nullptr,
                            formula ? formula->label2 : nullptr};
    for (int i = 0; i < 3; ++i) {
        const int show = labels[i] ? SW_SHOW : SW_HIDE;
        SetText(data_fields[i].label, labels[i] ? labels[i] : "");
        ShowWindow(item(data_fields[i].label), show);
        ShowWindow(item(data_fields[i].edit), show);
    }
}

void valve_editor::apply_formula(const valve_formula* formula)
{
    show_data_fields(formula);
    // Values typed for the previous formula do not carry over. load_record therefore fills the
    // data boxes only after this method has run.
    for (int id : {ids::data1, ids::data2, ids::data3}) SetText(id, "");
    if (formula && formula->label1) SetFocus(item(ids::data1));
}

// Compares the shown text with the formulas, so typed or empty text gives null. The result points
// into the formula list and is not owned by the caller.
const valve_formula* valve_editor::chosen_formula() const
{
    const std::string text = Text(ids::formula);
    for (const auto& f : ValveFormulas())
        if (text == f.text) return &f;
    return nullptr;
}

// The flag keeps the change handlers quiet, so emptying a box is not taken for typing and does not
// mark the table as changed. It ends up false whatever it was before, so a caller's own guard does
// not outlast this call.
void valve_editor::empty_choice(int id)
{
    filtering_ = true;
    SendMessageA(item(id), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetText(id, "");
    filtering_ = false;
}

// EM_LIMITTEXT restrains only typing, not text set by the program, so text from a file is cut here
// to the same length.
void valve_editor::set_limited(int id, const std::string& text, std::size_t limit)
{
    SetText(id, text.substr(0, limit));
}

void valve_editor::clear_record()
{
    for (int id : {ids::device_type, ids::formula}) empty_choice(id);
    SetText(ids::description, "");
    SetText(ids::icon_file, "");
    // The data boxes are hidden with their text still in them; apply_formula empties them when the
    // next formula is chosen.
    show_data_fields(nullptr);
    Enable(ids::Remove_Button, true);
    // The next record saved is then added as a new one.
    program().editor.EditRecordIndex = 0;
}

void valve_editor::load_record()
{
    auto& s = program().editor;
    const LRESULT index = SendMessageA(item(ids::data_list), LB_GETCURSEL, 0, 0);
    if (index < 0 || static_cast<std::size_t>(index) >= model_.records.size()) return;
    // While a row is being edited it cannot be removed, so EditRecordIndex keeps pointing at the
    // right record.
    Enable(ids::Remove_Button, false);
    const valve_record r = model_.records[static_cast<std::size_t>(index)];

    const std::string device = Trim(r.device);
    HWND devices = item(ids::device_type);
    const LRESULT device_index =
        SendMessageA(devices, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(device.c_str()));
    // The search above ignores case, so the exact comparison decides: a device spelled differently
    // from the known ones is not selected.
    for (const char* known : valve_device_types)
        if (device == known) SendMessageA(devices, CB_SETCURSEL, static_cast<WPARAM>(device_index), 0);
    SetText(ids::description, Trim(r.description));
    // A formula that is not one of the ten, or no whole number at all, chooses nothing.
    if (const valve_formula* f = FindValveFormula(whole_number(r.formula))) {
        const auto& all = ValveFormulas();
        // The distance from the start of the formula list is the entry's index. Setting it by
        // program sends no CBN_SELCHANGE, so apply_formula has to be called here.
        SendMessageA(item(ids::formula), CB_SETCURSEL, static_cast<WPARAM>(f - all.data()), 0);
        apply_formula(f);
    }
    set_limited(ids::icon_file, Trim(r.icon), 2);
    set_limited(ids::data1, Trim(r.data1), 10);
    set_limited(ids::data2, Trim(r.data2), 10);
    set_limited(ids::data3, Trim(r.data3), 10);
    // Loading a row changes nothing in the table: only saving the record does, so Edit then
    // Cancel leaves an unchanged table without the save question.
    s.EditRecordIndex = static_cast<int>(index) + 1;
}

// Stops at the first problem, shows it and moves the focus. It changes no record, so save_record
// can simply give up when this returns false.
bool valve_editor::check_record()
{
    struct failure {
        const char* message;
        int focus;
    };
    // It returns false so that each check can report and leave in one statement.
    auto fail = [&](const failure& f) {
        Message(f.message, entry_error, MB_OK);
        SetFocus(item(f.focus));
        return false;
    };
    const std::string device = Text(ids::device_type), description = Text(ids::description),
                      formula = Text(ids::formula), icon = Text(ids::icon_file);
    if (device.empty()) return fail({"Device Type not entered.", ids::device_type});
    if (std::none_of(std::begin(valve_device_types), std::end(valve_device_types),
                     [&](const char* known) { return device == known; }))
        return fail({"Bad entry in Device Type. Must select, not type entry.", ids::device_type});
    if (description.empty()) return fail({"Description not entered.", ids::description});
    if (formula.empty()) return fail({"Formula not selected.", ids::formula});
    if (icon.empty()) return fail({"Icon not selected.", ids::icon_file});
    if (description.size() > 30) return fail({"Description must be 30 characters or less.", ids::description});
    if (upper(description) == "FIXED K")
        return fail({"Fixed K is a reserved name.  Please enter a different description.", ids::description});
    if (upper(description) == "FIXED CV")
        return fail({"Fixed Cv is a reserved name.  Please enter a different description.", ids::description});
    const valve_formula* f = chosen_formula();
    if (!f) return fail({"Bad entry in formula. Must select, not type entry.", ids::formula});
    // A field the formula does not need has a null text here; for a needed one the text is itself
    // the message shown when the box is empty.
    const std::pair<const char*, int> required[] = {{f->need1, ids::data1}, {f->need2, ids::data2}, {f->need3, ids::data3}};
    for (const auto& need : required)
        if (need.first && Trim(Text(need.second)).empty()) return fail({need.first, ids::formula});
    if (icon.find_first_not_of("0123456789") != std::string::npos)
        return fail({"A numeric value must be entered for the icon file.", ids::formula});
    for (const data_field& field : data_fields) {
        // The label names the field in the message, without its colon: "Size:" becomes "Size".
        std::string name = Text(field.label);
        if (!name.empty() && name.back() == ':') name.pop_back();
        const std::string refused = RefusedNumber(name, Trim(Text(field.edit)), false);
        // The message is shown before fail returns, so the pointer into refused is still valid.
        if (!refused.empty()) return fail({refused.c_str(), field.edit});
    }
    return true;
}

void valve_editor::save_record()
{
    auto& s = program().editor;
    s.UnsavedChanges = true;
    if (!check_record()) return;
    const std::string device = Text(ids::device_type), description = Text(ids::description);
    const valve_formula* f = chosen_formula();
    // Editing the third row gives EditRecordIndex 3 and thus index 2. SIZE_MAX matches no row, so
    // a new record is compared with all of them and later appended.
    const std::size_t edited = s.EditRecordIndex > 0 ? static_cast<std::size_t>(s.EditRecordIndex - 1) : SIZE_MAX;

    for (std::size_t i = 0; i < model_.records.size(); ++i) {
        if (i == edited) continue;
        const valve_record& row = model_.records[i];
        if (Trim(row.device) != device || Trim(row.description) != description) continue;
        // Under formulas 9 and 13 several records may share a device and description; under the
        // others a second one is refused.
        if (f->number != 9 && f->number != 13) {
            Message("Duplicate device type and description: " + device + " and " + description + " already exist.",
                    "Duplicate Record", MB_OK);
            return;
        }
        const std::string number = std::to_string(f->number);
        std::size_t count = 0;
        // The edited row is left out, so one of 100 rows with this formula can still be saved
        // again: it counts 99 others.
        for (std::size_t j = 0; j < model_.records.size(); ++j)
            if (j != edited && Trim(model_.records[j].formula) == number) ++count;
        if (count >= 100) {
            Message("No more than 100 " + device + "/" + description + " can be entered using Formula " + number + ".",
                    "Maximum Number of Devices", MB_OK);
            return;
        }
    }

    // "2,5" is stored as "2.5", and an empty or hidden box as "0".
    auto data_text = [&](int id) {
        const std::string t = CommaToPoint(Trim(Text(id)));
        return t.empty() ? std::string("0") : t;
    };
    // The values follow the order of the record's fields: device, description, formula, icon, then
    // data1 to data3.
    valve_record record{device,           description,      std::to_string(f->number), Text(ids::icon_file).substr(0, 2),
                        data_text(ids::data1), data_text(ids::data2), data_text(ids::data3)};
    if (edited < model_.records.size())
        model_.records[edited] = record;
    else
        model_.records.push_back(record);
    // Sorting can move any record, so the list is rebuilt afterwards and the old index in
    // EditRecordIndex no longer holds.
    SortValveList(model_.records);
    layout_ = valve_row_layout::sorted;
    refill_list();
    // The selection goes to the first row, which need not be the record just saved.
    if (!model_.records.empty()) select_row(0);

    s.UnsavedChanges = true;
    Enable(ids::Remove_Button, true);
    s.EditRecordIndex = 0;
    for (int id : {ids::device_type, ids::formula}) empty_choice(id);
    SetText(ids::description, "");
    SetText(ids::icon_file, "");
    show_data_fields(nullptr);
    Enable(ids::Save_Table_Button, true);
    Enable(ids::Print_Button, true);
}

void valve_editor::remove_record()
{
    program().editor.UnsavedChanges = true;
    HWND list = item(ids::data_list);
    const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    // With no row selected the index is -1 and nothing is removed.
    if (index < 0 || static_cast<std::size_t>(index) >= model_.records.size()) return;
    model_.records.erase(model_.records.begin() + index);
    // Taking the same index out of the list keeps rows and records in step without a refill.
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

}  // namespace gridsmith

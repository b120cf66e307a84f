/*
 * Edits one fluid table on four tab pages: a header page and three pages with two formula panels
 * each. The controls hold the working data: show puts a fluid_texts into them and collect reads
 * one back for saving and printing. Opening runs from OpenFluidTable through ReadFluidFile to
 * show; saving runs from collect through the checks to one write of the whole file. The chosen
 * fluid state decides which range boxes take input and which formula pages can be reached. Filling
 * boxes raises the same change notifications as typing, so the unsaved mark is cleared after the
 * form is filled, not before.
 */
#include "fluid_editor.h"

#include <gridsmith/files.h>
#include <gridsmith/ids.h>
#include <gridsmith/program.h>
#include <gridsmith/table_dialog.h>
#include <gridsmith/table_printouts.h>
#include <gridsmith/text.h>

#include <commctrl.h>


namespace gridsmith {

namespace {

const char* const incomplete_warning =
    "Fluid Table is incomplete and will not be available for use in Piping Design.  See online Help for table "
    "requirements.";

// The limit of 62 characters goes beyond the 30 that Vortano lists; WriteFluidTable warns about
// longer names after the save.
const table_kind fluid_tables{"Open Fluid Data Table",
                              "Save Fluid Table",
                              "Fluid Data Tables (*.ftbl)|*.ftbl|All Files (*.*)|*.*",
                              ".FTBL",
                              62,
                              "Table name must be 62 characters or less.",
                              false};

int panel_id(int panel, int part) { return ids::fluid_panel_control(panel, part); }
// k counts the coefficients from 0 for A to 4 for E.
int box_id(int panel, int k) { return panel_id(panel, ids::panel_box_A + k); }

// The header numbers that keep digits and one point.
const int plain_numbers[] = {ids::mol_wt,      ids::Tc,         ids::Pc,         ids::liquid_tmin,
                             ids::liquid_tmax, ids::vapor_tmin, ids::vapor_tmax, ids::max_pressure};

// These boxes take the plain filter, which repairs nothing; the acentric factor is left out
// because it uses the numeric one.
bool is_plain_number(int id)
{
    for (int n : plain_numbers)
        if (n == id) return true;
    return false;
}

// The panel whose control an id is, or -1; part receives the control's place in the panel.
int panel_of(int id, int& part)
{
    if (id < ids::fluid_panels || id >= ids::fluid_panel_control(fluid_panel_count, 0)) return -1;
    // Each panel owns a block of 20 ids, which must match the numbering of
    // ids::fluid_panel_control. An id 47 above the first is part 7 of panel 2.
    part = (id - ids::fluid_panels) % 20;
    return (id - ids::fluid_panels) / 20;
}

// Tabs of the panels, two to a tab.
const int panel_tab[fluid_panel_count] = {1, 1, 2, 2, 3, 3};

}  // namespace

fluid_editor::fluid_editor()
    : table_editor("Fluid Data", 9840, 6030, fluid_tables,
                   {ids::save_ftable_button, ids::print_ftable_button, ids::cancel_ftable_button, ids::help_ftable_button})
{
}

// Creates the controls before filling them, since the filling methods find them by id. The shared
// table buttons belong to no page and so stay visible on each tab.
void fluid_editor::OnLoad()
{
    // The tab control's window class has to be registered before a tab control can be created.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    const layout_fonts f = fonts();
    HFONT frame = f.frame, bold = f.bold, plain = f.plain;

    // The page controls are siblings of the tab control, so it must clip them out when it paints,
    // or it would draw over them.
    HWND tabs = AddControl(WC_TABCONTROLA, "", WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP, ids::SSTab1, {120, 120, 9480, 4900}, bold);
    const char* captions[] = {"Header Information", "Vapor Pressure Formulas", "Liquid Formulas", "Vapor Formulas"};
    for (int i = 0; i < 4; ++i) {
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        // The structure wants a writable pointer, but inserting a tab only reads the text.
        tab.pszText = const_cast<char*>(captions[i]);
        SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tab));
    }
    // The four id lists must exist before the pages are built, because the builders append to them
    // by index.
    pages_.assign(4, {});
    add_header_page(frame, bold, plain);
    // Even panels stand on the left, odd ones on the right; panel 3 thus fills the right half of
    // tab 2.
    for (int p = 0; p < fluid_panel_count; ++p)
        add_panel(p, p % 2 == 0 ? 408 : 5064, 912, frame, bold, plain);
    AddLabel(ids::pure_substance_note,
             "NOTE:  If the fluid is a pure substance (not a mixture), specify only the bubble point vapor pressure "
             "data.",
             {408, 4680, 9100, 300}, plain);
    // Listed with the vapor pressure page, so that show_page hides the note on the other tabs.
    pages_[1].push_back(ids::pure_substance_note);

    add_table_buttons({2400, 5120, 1200, 400}, 1320, 0, bold);

    // The pages' controls stand on the tab control as its siblings and paint the window's own
    // colour; a pane in another colour (a themed tab control draws it white) would show between
    // them in stripes. A blank label inside the tab control covers the pane in the window's colour;
    // as the tab's own child it lies under the page controls, not among them.
    RECT pane{};
    // TCM_ADJUSTRECT with FALSE shrinks the control's whole area to the part below the tabs, where
    // pages are shown.
    GetClientRect(tabs, &pane);
    SendMessageA(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&pane));
    CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, pane.left, pane.top, pane.right - pane.left,
                    pane.bottom - pane.top, tabs, reinterpret_cast<HMENU>(static_cast<INT_PTR>(ids::tab_pane)),
                    GetModuleHandleA(nullptr), nullptr);
    // Below every control it carries, so that clicks reach the fields on its pages.
    SetWindowPos(tabs, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    loading_file_ = false;
    fill_lists();
    select_state(fluid_state::both);
    // No table is open yet; OpenFluidTable enables both buttons once one is.
    Enable(ids::save_ftable_button, false);
    Enable(ids::print_ftable_button, false);
    // The editor always opens on the header.
    SendMessageA(tabs, TCM_SETCURSEL, 0, 0);
    // TCM_SETCURSEL sends no change notification, so the page has to be shown by hand.
    show_page(0);
    // Comes last, so that nothing raised while building the window leaves it marked as changed.
    program().editor.UnsavedChanges = false;
}

// The three helpers create a control and enter its id in the page's list. A control that is not
// entered there would stay visible on the other tabs, which is why buttons, options and the list
// are added to it separately.
void fluid_editor::add_header_page(HFONT frame, HFONT bold, HFONT plain)
{
    auto& page = pages_[0];
    auto label = [&](int id, const char* text, twips_rect r) {
        AddLabel(id, text, r, bold);
        page.push_back(id);
    };
    auto edit = [&](int id, twips_rect r, DWORD style = 0) {
        AddEdit(id, r, plain, style);
        page.push_back(id);
    };
    auto group = [&](int id, const char* caption, twips_rect r) {
        AddFrame(id, caption, r, frame);
        page.push_back(id);
    };

    group(ids::fluid_frame, "Fluid", {300, 540, 4500, 2520});
    label(ids::fluid_name_label, "Name:", {420, 870, 900, 255});
    // Read-only, because the name comes from the chosen file and WriteFluidTable saves under it.
    edit(ids::fluid_name, {1380, 840, 3240, 315}, ES_READONLY);
    label(ids::notes_label, "Notes:", {420, 1260, 900, 255});
    edit(ids::notes, {1380, 1230, 3240, 840}, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL);
    label(ids::fluid_version_label, "Version:", {420, 2190, 900, 255});
    edit(ids::fluid_version, {1380, 2160, 1200, 315});
    AddButton(ids::fluid_browse_button, "Open Table", {420, 2580, 1560, 375}, bold);
    AddButton(ids::NewTable2, "New Table", {2160, 2580, 1560, 375}, bold);
    page.push_back(ids::fluid_browse_button);
    page.push_back(ids::NewTable2);

    group(ids::state_frame, "Fluid State", {300, 3180, 4500, 1700});
    AddOption(ids::liquid_and_vapor, "both liquid and vapor", {480, 3480, 3600, 300}, bold, true);
    AddOption(ids::liquid_only, "liquid only", {480, 3840, 3600, 300}, bold, false);
    AddOption(ids::vapor_only, "vapor only", {480, 4200, 3600, 300}, bold, false);
    for (int id : {ids::liquid_and_vapor, ids::liquid_only, ids::vapor_only}) page.push_back(id);

    group(ids::constants_frame, "Fluid Constants", {4920, 540, 4560, 2520});
    struct row {
        int label_id;
        const char* text;
        int edit_id;
        int unit_id;
        const char* unit;
    };
    // A null unit marks a number without one; its unit id of 0 is then not used.
    const row rows[] = {{ids::mol_wt_label, "Molecular Weight:", ids::mol_wt, 0, nullptr},
                        {ids::Tc_label, "Critical Temperature:", ids::Tc, ids::Tc_unit, "K"},
                        {ids::Pc_label, "Critical Pressure:", ids::Pc, ids::Pc_unit, "kPa a"},
                        {ids::acentric_label, "Acentric Factor:", ids::acentric_factor, 0, nullptr}};
    int top = 840;
    // Rows are 375 twips apart, so the third one stands at 840 + 750 = 1590. After the loop top is
    // the place for the equation list.
    for (const auto& r : rows) {
        label(r.label_id, r.text, {5040, top + 30, 2000, 255});
        edit(r.edit_id, {7080, top, 1440, 315});
        if (r.unit) label(r.unit_id, r.unit, {8580, top + 30, 800, 255});
        top += 375;
    }
    // The equations' names are longer than the room beside the label leaves: the list stands under
    // its label, across the frame.
    label(ids::st_equation_label, "Equation of State:", {5040, top + 30, 2000, 255});
    // The height of a drop-down list includes its opened part. The style keeps an edit field, so
    // the choice can also be cleared by typing, which formula_typed handles.
    AddControl("COMBOBOX", "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, ids::st_equation,
               {5040, top + 300, 4320, 1800}, plain);
    page.push_back(ids::st_equation);

    group(ids::ranges_frame, "Data Ranges", {4920, 3180, 4560, 1700});
    label(ids::liquid_heading, "Liquid", {5040, 3420, 1000, 255});
    label(ids::vapor_heading, "Vapor", {7260, 3420, 1000, 255});
    struct range {
        int label_id, edit_id, unit_id;
        const char* text;
        int left, top;
    };
    const range ranges[] = {{ids::liquid_tmin_label, ids::liquid_tmin, ids::liquid_tmin_unit, "Min Temp:", 5040, 3720},
                            {ids::liquid_tmax_label, ids::liquid_tmax, ids::liquid_tmax_unit, "Max Temp:", 5040, 4080},
                            {ids::vapor_tmin_label, ids::vapor_tmin, ids::vapor_tmin_unit, "Min Temp:", 7260, 3720},
                            {ids::vapor_tmax_label, ids::vapor_tmax, ids::vapor_tmax_unit, "Max Temp:", 7260, 4080}};
    // Box and unit are placed from the label's left edge: the box 1100 twips to the right, the
    // unit 1910.
    for (const auto& r : ranges) {
        label(r.label_id, r.text, {r.left, r.top + 30, 1080, 255});
        edit(r.edit_id, {r.left + 1100, r.top, 780, 315});
        label(r.unit_id, "K", {r.left + 1910, r.top + 30, 200, 255});
    }
    label(ids::max_pressure_label, "Max Pressure:", {5040, 4470, 1300, 255});
    edit(ids::max_pressure, {6360, 4440, 900, 315});
    label(ids::max_pressure_unit, "kPa a", {7300, 4470, 700, 255});
}

// Positions are given from the panel's own corner, so one layout serves both halves of a tab. The
// coefficient labels and the two descriptions are placeholders that relabel fills for the chosen
// formula.
void fluid_editor::add_panel(int panel, int left, int top, HFONT frame, HFONT bold, HFONT plain)
{
    auto& page = pages_[panel_tab[panel]];
    auto at = [&](int x, int y, int w, int h) { return twips_rect{left + x, top + y, w, h}; };
    auto keep = [&](int part) { page.push_back(panel_id(panel, part)); };
    AddFrame(panel_id(panel, ids::panel_frame), FluidPanels()[panel].caption, at(0, 0, 4452, 3732), frame);
    keep(ids::panel_frame);
    AddControl("STATIC", "Formula:", SS_RIGHT | SS_NOPREFIX, panel_id(panel, ids::panel_formula_label),
               at(112, 390, 1100, 255), bold);
    keep(ids::panel_formula_label);
    AddControl("COMBOBOX", "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP,
               panel_id(panel, ids::panel_formula), at(1440, 336, 2892, 1500), plain);
    keep(ids::panel_formula);
    const char* letters[] = {"A:", "B:", "C:", "D:", "E:"};
    for (int k = 0; k < 5; ++k) {
        // Coefficient rows are 360 twips apart: C, at k = 2, stands at 840 + 720 = 1560.
        const int y = 840 + 360 * k;
        AddControl("STATIC", letters[k], SS_RIGHT | SS_NOPREFIX, panel_id(panel, ids::panel_label_A + k),
                   at(112, y + 30, 1100, 255), bold);
        AddEdit(box_id(panel, k), at(1440, y, 1812, 288), plain);
        keep(ids::panel_label_A + k);
        keep(ids::panel_box_A + k);
    }
    AddLabel(panel_id(panel, ids::panel_description1), "", at(120, 2760, 4092, 390), plain);
    AddLabel(panel_id(panel, ids::panel_description2), "", at(120, 3240, 4092, 390), plain);
    keep(ids::panel_description1);
    keep(ids::panel_description2);
}

// Goes through the controls of all four pages, so it is right whatever was visible before. It
// records the page in tab_, which tab_clicked needs to go back. It does not move the tab control's
// own selection.
void fluid_editor::show_page(int tab)
{
    for (int page = 0; page < 4; ++page)
        for (int id : pages_[page]) ShowWindow(item(id), page == tab ? SW_SHOW : SW_HIDE);
    tab_ = tab;
}

// Handles just the selection change of this window's tab control; false leaves other messages to
// the usual handling.
bool fluid_editor::OnMessage(UINT message, WPARAM, LPARAM lparam, INT_PTR& result)
{
    if (message != WM_NOTIFY) return false;
    const auto* note = reinterpret_cast<const NMHDR*>(lparam);
    if (note->idFrom != ids::SSTab1 || note->code != TCN_SELCHANGE) return false;
    tab_clicked();
    result = 0;
    return true;
}

void fluid_editor::tab_clicked()
{
    // When the notification arrives the tab control has already switched, so the old page is known
    // only from tab_.
    const int previous = tab_;
    const int chosen = static_cast<int>(SendMessageA(item(ids::SSTab1), TCM_GETCURSEL, 0, 0));
    // The formulas a fluid's state excludes are zeroed and kept out of reach.
    const char* refusal = nullptr;
    // Tab 3 holds the vapor panels and tab 2 the liquid ones. The coefficients are set to "0" as
    // part of the refusal, while the formula choices stay as they are.
    if (chosen == 3 && Checked(ids::liquid_only)) {
        zero_panel(VV);
        zero_panel(VCP);
        refusal = "Vapor formulas not used for a liquid-only fluid.";
    } else if (chosen == 2 && Checked(ids::vapor_only)) {
        zero_panel(LV);
        zero_panel(LD);
        refusal = "Liquid formulas not used for a vapor-only fluid.";
    }
    if (refusal) {
        Message(refusal, MB_OK);
        // The refused tab is already the selected one, so the selection is put back along with the
        // page.
        SendMessageA(item(ids::SSTab1), TCM_SETCURSEL, static_cast<WPARAM>(previous), 0);
        show_page(previous);
        return;
    }
    show_page(chosen);
}

// Sorts notifications from the general to the particular: the table buttons, then panel controls
// by their id block, then the plain number boxes, and the remaining controls one by one. The first
// two groups and the number boxes return early.
void fluid_editor::OnCommand(int id, int code, HWND)
{
    if (table_button(id, code)) return;
    auto& s = program().editor;
    int part = 0;
    const int panel = panel_of(id, part);
    if (panel >= 0) {
        if (part == ids::panel_formula && code == CBN_SELCHANGE) formula_chosen(panel);
        if (part == ids::panel_formula && code == CBN_EDITCHANGE) formula_typed(id, panel);
        if (part >= ids::panel_box_A && part <= ids::panel_box_E) {
            if (code == EN_CHANGE) filter_box(id, number_entry::coefficient);
            // Selecting the whole text on entry lets typing replace the old value.
            if (code == EN_SETFOCUS) SendMessageA(item(id), EM_SETSEL, 0, -1);
        }
        return;
    }
    if (is_plain_number(id)) {
        if (code == EN_CHANGE) filter_box(id, number_entry::plain);
        if (code == EN_SETFOCUS) SendMessageA(item(id), EM_SETSEL, 0, -1);
        return;
    }
    switch (id) {
    case ids::fluid_browse_button:
    case ids::NewTable2:
        if (code == BN_CLICKED) {
            // Has to be set before the call: it decides whether the dialog names a new file or
            // opens one, and which branch OpenFluidTable takes.
            s.NewTableMode = id == ids::NewTable2;
            OpenFluidTable();
        }
        break;
    case ids::liquid_and_vapor:
        if (code == BN_CLICKED) offer_ranges();
        break;
    case ids::liquid_only:
        if (code == BN_CLICKED) narrow_to_liquid();
        // Follows the question, because a No puts the state back to both; the ranges then match
        // whichever option is set in the end.
        if (code == BN_CLICKED) offer_ranges();
        break;
    case ids::vapor_only:
        if (code == BN_CLICKED) narrow_to_vapor();
        if (code == BN_CLICKED) offer_ranges();
        break;
    case ids::acentric_factor:
        if (code == EN_CHANGE) filter_box(id, number_entry::numeric);
        break;
    case ids::notes:
        // The flag keeps a notification raised by the SetText below from being treated as another
        // edit.
        if (code == EN_CHANGE && !filtering_) {
            // One line within the length Vortano reads: pasted line breaks and TABs become blanks.
            const std::string text = Text(id), line = OneLineNotes(text);
            if (line != text) {
                filtering_ = true;
                SetText(id, line);
                // Replacing the text loses the caret's place, so the caret is put at the end,
                // where typing can go on.
                SendMessageA(item(id), EM_SETSEL, line.size(), line.size());
                filtering_ = false;
            }
            if (!line.empty()) s.UnsavedChanges = true;
        }
        if (code == EN_SETFOCUS) SendMessageA(item(id), EM_SETSEL, 0, -1);
        break;
    case ids::fluid_version:
        if (code == EN_CHANGE && !Text(id).empty()) s.UnsavedChanges = true;
        if (code == EN_SETFOCUS) SendMessageA(item(id), EM_SETSEL, 0, -1);
        break;
    case ids::st_equation:
        // The panel number -1 stands for a list that has no coefficient labels to update.
        if (code == CBN_EDITCHANGE) formula_typed(id, -1);
        if (code == CBN_SELCHANGE) s.UnsavedChanges = true;
        break;
    }
}

// The filter may rewrite the box, which raises the change notification again; filtering_ stops
// that second round. The unsaved mark is set for changes made by the program too, so code that
// fills the form clears it afterwards.
void fluid_editor::filter_box(int id, number_entry kind)
{
    if (filtering_) return;
    filtering_ = true;
    FilterNumberBox(item(id), kind);
    filtering_ = false;
    program().editor.UnsavedChanges = true;
}

void fluid_editor::formula_chosen(int panel)
{
    const int chosen = position(panel_id(panel, ids::panel_formula));
    relabel(panel, chosen);
    // An entry without a formula needs no coefficients, so the five boxes are set to "0".
    if (chosen >= 0 && FluidPanels()[panel].entries[static_cast<std::size_t>(chosen)].no_formula) zero_panel(panel);
    program().editor.UnsavedChanges = true;
}

// Compares the edit field with the entry chosen in the list. If they agree the choice stays and
// the labels are renewed; if one letter of the entry was changed, they differ and both choice and
// text are cleared.
void fluid_editor::formula_typed(int list, int panel)
{
    // Only a chosen entry stays in a list's text.
    HWND combo = item(list);
    const int at = position(list);
    std::string entry;
    if (at >= 0) {
        // The length comes without the closing zero, or as a negative number on failure. The
        // buffer therefore gets one character more, a failure counts as length 0, and the resize
        // below drops the extra character again.
        const LRESULT n = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
        entry.assign(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&entry[0]));
        entry.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    }
    if (at >= 0 && WindowText(combo) == entry) {
        if (panel >= 0) relabel(panel, at);
    } else if (!WindowText(combo).empty() || at >= 0) {
        set_position(list, -1);
    }
    program().editor.UnsavedChanges = true;
}

// Takes a position in the panel's list, which is also the index into its entries. A negative one
// changes nothing, so show and empty_panel clear the descriptions themselves.
void fluid_editor::relabel(int panel, int chosen)
{
    if (chosen < 0) return;
    const auto& entry = FluidPanels()[panel].entries[static_cast<std::size_t>(chosen)];
    for (int k = 0; k < 5; ++k) SetText(panel_id(panel, ids::panel_label_A + k), entry.labels[k]);
    SetText(panel_id(panel, ids::panel_description1), entry.description1);
    SetText(panel_id(panel, ids::panel_description2), entry.description2);
}

// Removes the formula choice, the coefficients and the descriptions. The letters before the boxes
// keep the text of the last formula.
void fluid_editor::empty_panel(int panel)
{
    set_position(panel_id(panel, ids::panel_formula), -1);
    for (int k = 0; k < 5; ++k) SetText(box_id(panel, k), "");
    SetText(panel_id(panel, ids::panel_description1), "");
    SetText(panel_id(panel, ids::panel_description2), "");
}

// Unlike empty_panel, writes "0" and keeps the formula choice and its descriptions.
void fluid_editor::zero_panel(int panel)
{
    for (int k = 0; k < 5; ++k) SetText(box_id(panel, k), "0");
}

// Gives -1 when nothing is chosen, the value of CB_ERR; set_position takes the same value to clear
// a list.
int fluid_editor::position(int list) const
{
    return static_cast<int>(SendMessageA(item(list), CB_GETCURSEL, 0, 0));
}

void fluid_editor::set_position(int list, int at)
{
    SendMessageA(item(list), CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // Clears the edit field as well, so that no text stands there without a choice behind it.
    if (at < 0) SetText(list, "");
}

// Fills the lists in the order of their source and without a sorting style, so a list position is
// also the index into FluidPanels()[p].entries. Emptying a list drops its choice; positions must
// therefore be set after this call.
void fluid_editor::fill_lists()
{
    auto fill = [&](int list, const std::vector<std::string>& entries) {
        HWND combo = item(list);
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        for (const auto& e : entries) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
    };
    for (int p = 0; p < fluid_panel_count; ++p) {
        std::vector<std::string> entries;
        for (const auto& e : FluidPanels()[p].entries) entries.push_back(e.text);
        fill(panel_id(p, ids::panel_formula), entries);
    }
    fill(ids::st_equation, EquationsOfState());
}

// Checks one option, clears the other two and then adjusts the range boxes itself, so callers need
// no click to bring them into line.
void fluid_editor::select_state(fluid_state state)
{
    Check(ids::liquid_and_vapor, state == fluid_state::both);
    Check(ids::liquid_only, state == fluid_state::liquid_only);
    Check(ids::vapor_only, state == fluid_state::vapor_only);
    offer_ranges();
}

// A fluid of one state is saved with "1" in the other state's range and pressure, and a liquid
// with an acentric factor of 0, whatever the boxes hold, so those boxes take nothing while that
// state is chosen.
void fluid_editor::offer_ranges()
{
    // With liquid only chosen, liquid is true and vapor false, so the vapor range, the maximum
    // pressure and the acentric factor are disabled. With both states chosen, or no option set,
    // both groups stay open.
    const bool liquid = !Checked(ids::vapor_only), vapor = !Checked(ids::liquid_only);
    for (int id : {ids::liquid_tmin_label, ids::liquid_tmin, ids::liquid_tmin_unit, ids::liquid_tmax_label,
                   ids::liquid_tmax, ids::liquid_tmax_unit})
        Enable(id, liquid);
    for (int id : {ids::vapor_tmin_label, ids::vapor_tmin, ids::vapor_tmin_unit, ids::vapor_tmax_label, ids::vapor_tmax,
                   ids::vapor_tmax_unit, ids::max_pressure_label, ids::max_pressure, ids::max_pressure_unit,
                   ids::acentric_label, ids::acentric_factor})
        Enable(id, vapor);
}

// Clears the status after the save, so its outcome does not linger in the state the editors share.
void fluid_editor::save_table()
{
    WriteFluidTable();
    program().editor.SaveStatus = save_status::none;
}

// Prints what the form holds now, unsaved edits included. The notes go into the header's standard
// field.
void fluid_editor::print_table()
{
    fluid_printout table;
    table.header = {Text(ids::fluid_name), PrintedFileName(program().editor.CurrentTablePath), Text(ids::notes),
                    PrintedDate(), Text(ids::fluid_version)};
    table.texts = collect();
    // collect reports both states when no option is set, so this flag is what tells the printout
    // of that case.
    table.state_chosen = Checked(ids::liquid_and_vapor) || Checked(ids::liquid_only) || Checked(ids::vapor_only);
    // The layout function refers to the local table, so it may be used only while this call runs.
    PrintTable(hwnd(), table.header.table_name,
               [&table](const page_metrics& page) { return FluidPrintout(table, page); });
}

// Reads the boxes as they stand, without checking them; WriteFluidTable has the result checked.
// Formulas and the equation of state are kept as list positions, -1 for none.
fluid_texts fluid_editor::collect() const
{
    fluid_texts t;
    t.notes = Text(ids::notes);
    t.version = Text(ids::fluid_version);
    t.mol_wt = Text(ids::mol_wt);
    t.Tc = Text(ids::Tc);
    t.Pc = Text(ids::Pc);
    t.liquid_tmin = Text(ids::liquid_tmin);
    t.liquid_tmax = Text(ids::liquid_tmax);
    t.vapor_tmin = Text(ids::vapor_tmin);
    t.vapor_tmax = Text(ids::vapor_tmax);
    t.max_pressure = Text(ids::max_pressure);
    t.acentric_factor = Text(ids::acentric_factor);
    t.state = Checked(ids::liquid_only) ? fluid_state::liquid_only
              : Checked(ids::vapor_only) ? fluid_state::vapor_only
                                         : fluid_state::both;
    t.equation = position(ids::st_equation);
    for (int p = 0; p < fluid_panel_count; ++p) {
        t.panels[p].formula = position(panel_id(p, ids::panel_formula));
        for (int k = 0; k < 5; ++k) t.panels[p].coefficients[k] = Text(box_id(p, k));
    }
    return t;
}

// The counterpart of collect. The lists must be filled beforehand, since formulas are set by
// position. Setting the number boxes runs their filters and marks the table as changed, so callers
// clear that mark when the form is filled.
void fluid_editor::show(const fluid_texts& t)
{
    SetText(ids::notes, t.notes);
    SetText(ids::fluid_version, t.version);
    const std::pair<int, const std::string*> numbers[] = {
        {ids::mol_wt, &t.mol_wt},           {ids::Tc, &t.Tc},
        {ids::Pc, &t.Pc},                   {ids::liquid_tmin, &t.liquid_tmin},
        {ids::liquid_tmax, &t.liquid_tmax}, {ids::vapor_tmin, &t.vapor_tmin},
        {ids::vapor_tmax, &t.vapor_tmax},   {ids::max_pressure, &t.max_pressure},
        {ids::acentric_factor, &t.acentric_factor}};
    for (const auto& n : numbers) SetText(n.first, *n.second);
    select_state(t.state);
    set_position(ids::st_equation, t.equation);
    for (int p = 0; p < fluid_panel_count; ++p) {
        set_position(panel_id(p, ids::panel_formula), t.panels[p].formula);
        // Without a formula there is nothing to label the panel from, so the previous table's
        // descriptions are removed here.
        if (t.panels[p].formula >= 0) {
            relabel(p, t.panels[p].formula);
        } else {
            SetText(panel_id(p, ids::panel_description1), "");
            SetText(panel_id(p, ids::panel_description2), "");
        }
        for (int k = 0; k < 5; ++k) SetText(box_id(p, k), t.panels[p].coefficients[k]);
    }
}

// Each kind empties the fields and sets the state options. For a new table that is all, besides
// filling the lists, and the caller sets name, buttons and the unsaved mark. The other kinds also
// clear the name, disable Save and Print and drop the unsaved mark; cancel empties the lists and
// closes the table view too.
void fluid_editor::apply_reset(reset kind)
{
    auto& s = program().editor;
    // Comes before show, because filling a list drops its choice.
    if (kind == reset::new_table) fill_lists();
    show(fluid_texts{});
    for (int id : {ids::liquid_and_vapor, ids::liquid_only, ids::vapor_only}) Enable(id, true);
    if (kind == reset::new_table) return;
    if (kind == reset::cancel) {
        // Open Table and New Table fill the lists again.
        for (int p = 0; p < fluid_panel_count; ++p)
            SendMessageA(item(panel_id(p, ids::panel_formula)), CB_RESETCONTENT, 0, 0);
        SendMessageA(item(ids::st_equation), CB_RESETCONTENT, 0, 0);
        show_table_open(false);
    }
    SetText(ids::fluid_name, "");
    Enable(ids::save_ftable_button, false);
    Enable(ids::print_ftable_button, false);
    // Stands after the fields are emptied, since emptying them can set the mark again.
    s.UnsavedChanges = false;
}

// Leaves the open table first, then asks for a file and fills the form from it or with an empty
// table. A stop at the first question keeps the current table on show, while a cancelled file
// choice clears the form.
void fluid_editor::OpenFluidTable()
{
    auto& s = program().editor;
    if (leave_open_table() == save_question::stop) return;
    chosen_table chosen;
    if (!choose_table(chosen)) {
        apply_reset(reset::clearing);
        return;
    }
    s.CurrentTablePath = chosen.path;
    if (s.NewTableMode) {
        apply_reset(reset::new_table);
    } else if (!ReadFluidFile(chosen.path)) {
        // Never leave the previous table on show under the new file's name.
        apply_reset(reset::clearing);
        show_table_open(false);
        return;
    }
    SetText(ids::fluid_name, chosen.name);
    show_table_open(true);
    // Filling the form and setting its name can mark the table as changed, so the mark is cleared
    // here, after both.
    s.UnsavedChanges = false;
    Enable(ids::save_ftable_button, true);
    Enable(ids::print_ftable_button, true);
}

// Returns false only when the file's bytes cannot be read, and the form is then untouched. A table
// that was read in part is still shown, followed by a warning that names the problem, and counts
// as opened.
bool fluid_editor::ReadFluidFile(const std::string& path)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes)) {
        Message("The table " + path + " could not be read.", MB_OK | MB_ICONERROR);
        return false;
    }
    // A cancel leaves the lists empty, and show needs their entries to set the formulas by
    // position.
    fill_lists();
    fluid_texts read;
    std::string problem;
    const bool whole = ReadFluidText(bytes, read, problem);
    // While this is set, narrow_to_liquid and narrow_to_vapor return at once, so loading a fluid
    // of one state cannot bring up their questions or remove data.
    loading_file_ = true;
    show(read);
    loading_file_ = false;
    if (!whole) Message("The table " + path + " was not read completely. " + problem, MB_OK | MB_ICONWARNING);
    return true;
}

// Checks the form's texts, then the name, then settles the target; only after that is the file
// text made and written. A refused check ends the save before any file is touched.
void fluid_editor::WriteFluidTable()
{
    auto& s = program().editor;
    s.SaveStatus = save_status::none;
    fluid_texts t = collect();
    const int equation = t.equation;
    const std::string acentric = t.acentric_factor;
    // The check may change the equation and the acentric factor in t, so the values from the form
    // are kept above for comparison.
    const fluid_check refused = CheckFluidTable(t);
    // What the fluid's state implies stays in the form even when a check then fails.
    if (t.equation != equation) set_position(ids::st_equation, t.equation);
    if (t.acentric_factor != acentric) SetText(ids::acentric_factor, t.acentric_factor);
    if (refused) return refuse_save(refused.message, refused.focus);
    const std::string name = Text(ids::fluid_name);
    if (name.size() > 62) return refuse_save("Table name must be less than 62 characters.", ids::fluid_name);
    if (name.empty()) return refuse_save("Table name not entered.", ids::fluid_name);

    const save_target target = claim_save_target(name);
    if (target.declined) return;

    // Making the file text may rewrite coefficients in t. The copy shows which ones, so only those
    // boxes are set again and the form agrees with what is written.
    const fluid_texts before = t;
    const std::string bytes = FluidTableText(t);
    for (int p = 0; p < fluid_panel_count; ++p)
        for (int k = 0; k < 5; ++k)
            if (t.panels[p].coefficients[k] != before.panels[p].coefficients[k])
                SetText(box_id(p, k), t.panels[p].coefficients[k]);
    // An incomplete table is still saved; the user just gets one warning for each caption
    // returned.
    for (const auto& caption : IncompleteFluidRecords(t)) Message(incomplete_warning, caption, MB_OK);

    if (!finish_save(WriteFileSafely(target.path, bytes), target)) return;
    // A name of 30 characters passes silently; one of 31 to 62 is saved and brings this warning.
    if (name.size() > 30)
        Message("The table is saved, but Vortano lists only tables whose names have at most 30 characters: it will "
                "not list " + name + ".",
                MB_OK | MB_ICONWARNING);
}


// Runs after the option has been clicked, so the liquid state is already chosen when the question
// appears and a No has to set the state back to both.
void fluid_editor::narrow_to_liquid()
{
    // Equal texts for lowest and highest vapor temperature mean there is no real range, as when
    // both are empty or both hold the "1" of a one-state table. The choice then stands without a
    // question and nothing is removed.
    if (loading_file_ || Text(ids::vapor_tmin) == Text(ids::vapor_tmax)) return;
    if (Message("Selecting the liquid only option will remove any vapor data you have entered.  Continue?",
                "Remove Vapor Data", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        select_state(fluid_state::both);
        return;
    }
    // The equation of state and the acentric factor go together with the vapor range, pressure and
    // formulas.
    set_position(ids::st_equation, -1);
    for (int id : {ids::acentric_factor, ids::vapor_tmin, ids::vapor_tmax, ids::max_pressure}) SetText(id, "");
    empty_panel(VV);
    empty_panel(VCP);
    // Sets the option once more and closes the vapor boxes, now that they are empty.
    select_state(fluid_state::liquid_only);
    program().editor.UnsavedChanges = true;
}

// Mirrors narrow_to_liquid with the liquid temperatures as the test. Only the liquid range and the
// two liquid panels are emptied; the equation of state and the acentric factor stay, as the
// acentric box remains open for a vapor.
void fluid_editor::narrow_to_vapor()
{
    if (loading_file_ || Text(ids::liquid_tmin) == Text(ids::liquid_tmax)) return;
    if (Message("Selecting the vapor only option will remove any liquid data you have entered.  Continue?",
                "Remove Liquid Data", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        select_state(fluid_state::both);
        return;
    }
    for (int id : {ids::liquid_tmin, ids::liquid_tmax}) SetText(id, "");
    empty_panel(LD);
    empty_panel(LV);
    select_state(fluid_state::vapor_only);
    program().editor.UnsavedChanges = true;
}

}  // namespace gridsmith

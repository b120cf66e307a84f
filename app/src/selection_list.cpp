/*
 * Keeps the pumps found by a search in a vector and shows them as rows of a grid on the main
 * window. The row data of a grid row holds the index of its result, so sorting moves rows while
 * the vector stays as it is. RunSearch drops the old list, searches and passes on to ShowResults,
 * which creates the grid, fills it through SetRow and sorts it. OnMessage turns grid notifications
 * and menu commands into sorting, selecting and column changes. Column changes take effect in
 * ApplyColumns, which also saves them to the ini file.
 */
#include "selection_list.h"

#include "main_window_grid.h"
#include "program.h"
#include "resource.h"
#include "selection_list_ids.h"
#include "tool_window.h"

#include <tdr/datatables/units.h>
#include <tdr/gui/grid.h>
#include <tdr/gui/help_system.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/ini_file.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>

#include <cstdlib>
#include <cstring>

namespace grid = tdr::gui::grid;

namespace {

constexpr int GRID_ID = 1;
constexpr int BAR_HEIGHT = 31;
constexpr int PREVIEW_ROW_HEIGHT = 70;
constexpr int GRID_STYLE = 0x0A00;
constexpr int MIN_COLUMN_WIDTH = 2;
constexpr int MENU_CAPTION_LENGTH = 63;
constexpr UINT WM_GRID_CREATED = WM_USER + 2;
constexpr int TEXT_NO_RESULTS = 265;
constexpr int TEXT_ONE_COLUMN = 470;
constexpr int TEXT_AIR_CAPTIONS = 259;
constexpr int TEXT_METRIC_CAPTIONS = 260;
constexpr int TEXT_US_CAPTIONS = 261;
constexpr int TEXT_RPM = 582;
// Metric units give lengths in mm, US units in inches.
constexpr int LENGTH_MM = 3;
constexpr int LENGTH_INCH = 4;

// A column has two independent settings, one for ordinary catalogs and one for air catalogs. With
// airApplicable false the column is left out of the header menu of an air catalog and cannot be
// switched on there.
struct ColumnDefault {
    int captionId;
    bool visible;
    int width;
    bool airVisible;
    int airWidth;
    bool airApplicable;
};

// Grid columns 1 to 29 in order. Wide enough for the headers with their units and for the
// sample catalog's values, in either unit system, at the list's default font as it is drawn:
// its glyphs reach a few pixels past their advance widths, so a text that measures as fitting
// can still lose its last letter.
const ColumnDefault column_defaults[LIST_COLUMN_COUNT] = {
    {298, true, 16, true, 16, true},    // Graph Preview
    {299, true, 7, true, 7, true},      // Flags
    {300, true, 17, true, 17, true},    // Type
    {301, true, 13, true, 13, true},    // Size
    {302, true, 13, true, 13, true},    // Curve
    {303, false, 9, false, 9, true},    // Impeller
    {304, false, 5, false, 5, false},   // Stg
    {305, true, 14, false, 14, false},  // Speed
    {306, true, 11, true, 21, true},    // Dia, Air Pressure
    {307, false, 28, true, 28, true},   // Head, with the design flow it is read at
    {297, false, 16, false, 16, false}, // flow at the duty point
    {308, false, 13, false, 16, false}, // Shutoff
    {309, true, 8, true, 18, true},     // Eff, Air Consumption
    {310, true, 9, false, 9, false},    // BEP
    {311, true, 12, false, 12, false},  // NPSHr
    {312, true, 10, false, 10, false},  // Pwr
    {313, true, 15, false, 15, false},  // NOL Pwr
    {314, true, 12, false, 12, false},  // Motor
    {315, true, 8, false, 8, false},    // Frame
    {324, true, 12, false, 12, false},  // Energy, a currency amount of six figures
    {325, false, 15, false, 15, false}, // Energy (VFD)
    {316, false, 12, false, 12, false}, // Max Curve
    {317, false, 22, false, 22, false}, // Pwr Max Curve
    {318, false, 16, false, 16, false}, // Pwr Limit
    {319, true, 20, false, 20, false},  // Min Flow
    {320, true, 15, true, 15, true},    // Sphere
    {321, false, 17, false, 17, false}, // Bowl Size
    {322, true, 7, false, 7, false},    // Ns (nq)
    {323, true, 8, false, 8, false},    // Nss (S)
};

// The order of the table is the order of the grid: entry i becomes grid column i + 1. captionId is
// also the menu command that toggles the column, so it must stay unique and within the range
// OnMessage accepts.
std::vector<ListColumn> default_columns()
{
    std::vector<ListColumn> columns;
    for (const ColumnDefault& d : column_defaults) {
        ListColumn c;
        c.captionId = d.captionId;
        c.visible = d.visible;
        c.width = d.width;
        c.airVisible = d.airVisible;
        c.airWidth = d.airWidth;
        c.airApplicable = d.airApplicable;
        columns.push_back(c);
    }
    return columns;
}

// "T16T16": shown, width, air shown, air width. Malformed parts read as false and 0.
void parse_entry(const std::string& entry, ListColumn& column)
{
    const char* p = entry.c_str();
    column.visible = *p == 'T';
    // The checks for the closing zero keep p inside the text when an entry is cut short. "T16"
    // gives shown, 16, then not shown and 0 for the air pair; strtol without digits leaves end
    // where it began, so the next step starts from a valid place.
    if (*p != '\0') ++p;
    char* end = nullptr;
    column.width = static_cast<int>(std::strtol(p, &end, 10));
    p = end;
    column.airVisible = *p == 'T';
    if (*p != '\0') ++p;
    column.airWidth = static_cast<int>(std::strtol(p, &end, 10));
}

// Each caption with its column's unit in brackets, unless the caption names a unit already.
std::string captions_with_units(const std::string& captions, const std::vector<std::string>& units)
{
    std::string result;
    std::size_t start = 0;
    for (std::size_t column = 1; start <= captions.size(); ++column) {
        const std::size_t end = captions.find('\t', start);
        std::string caption = captions.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The unit list starts at column 2, so column 10, Head, takes entry 8. For column 1 the
        // subtraction wraps to a huge number, which is why the test for column >= 2 comes first.
        // Column 29 has no entry and fails the size test.
        const std::size_t entry = column - 2;
        if (column >= 2 && entry < units.size() && !units[entry].empty() && !caption.empty() &&
            caption.find('(') == std::string::npos)
            caption += " (" + units[entry] + ")";
        result += caption;
        if (end == std::string::npos) break;
        result += '\t';
        start = end + 1;
    }
    return result;
}

int message_box(HWND owner, int number, UINT style)
{
    return ShowMessageBoxText(program().title, owner, number, style, nullptr);
}

} // namespace

// The order is tied to the grid columns from 2 to 28, one label for each; moving a column means
// moving its label too. An empty label leaves the caption without brackets. Efficiency and
// pressure depend on the air flag because those two columns show other quantities for an air
// catalog.
std::vector<std::string> ColumnUnitLabels(const Units& units, bool air)
{
    const std::string head = units.GetUserUnitLabel(HEAD);
    const std::string flow = units.GetUserUnitLabel(FLOW);
    const std::string power = units.GetUserUnitLabel(POWER);
    const std::string length = Units::GetUnitLabel(LENGTH, units.IsUS() ? LENGTH_INCH : LENGTH_MM);
    std::string rpm = GetLanguage().GetStdString(TEXT_RPM);
    if (rpm.size() > 40) rpm.resize(40);
    return {
        "", "", "", "", "", "",                                              // 2 to 7
        rpm,                                                                 // speed
        air ? std::string(units.GetUserUnitLabel(PRESSURE)) + " g" : "",     // air pressure
        head, flow, head,                                                    // head, flow, shutoff
        air ? "" : "%", "%",                                                 // efficiency, BEP
        units.GetUserUnitLabel(NPSH),
        power, power, power,                                                 // power, NOL, motor
        "", "", "", "",                                                      // 19 to 22
        power, power,                                                        // max curve, limit
        flow,                                                                // minimum flow
        length, length,                                                      // sphere, bowl
        "",                                                                  // 28
    };
}

// An air catalog changes only the air setting, and a request for a column that does not apply to
// air is dropped without a sign to the caller.
void ListColumn::set_shown(bool air_catalog, bool on)
{
    if (!air_catalog)
        visible = on;
    else if (airApplicable)
        airVisible = on;
}

// The first two default columns give "T16T16,T7T7,". The comma after the last entry belongs to the
// format, and ParseColumnsText takes it off before it splits.
std::string ColumnsText(const std::vector<ListColumn>& columns)
{
    std::string text;
    for (const ListColumn& c : columns) {
        text += c.visible ? 'T' : 'F';
        text += std::to_string(c.width);
        text += c.airVisible ? 'T' : 'F';
        text += std::to_string(c.airWidth);
        text += ',';
    }
    return text;
}

std::string DefaultColumnsText() { return ColumnsText(default_columns()); }

void ParseColumnsText(const std::string& stored, std::vector<ListColumn>& columns)
{
    std::string text = stored;
    // Without this the search from the back would find an empty last entry and shift the others by
    // one column.
    if (!text.empty() && text.back() == ',') text.pop_back();
    // From the back: with fewer entries than columns the middle columns keep what they hold.
    for (int i = LIST_COLUMN_COUNT - 1; i >= 1; --i) {
        // With 28 entries for 29 columns, the 27 commas fill columns 29 down to 3, the rest goes
        // to column 1, and column 2 keeps its value. With more than 29 entries, column 1 reads the
        // first one and the surplus after it is ignored.
        const std::size_t comma = text.rfind(',');
        if (comma == std::string::npos) break;
        parse_entry(text.substr(comma + 1), columns[static_cast<std::size_t>(i)]);
        text.resize(comma);
    }
    parse_entry(text, columns[0]);
}

CSelectionListWindow::CSelectionListWindow() : columns(default_columns())
{
    // The function must not be run before this constructor has returned: it calls SelectionList(),
    // whose static object is still being built then, and entering that initialisation again is
    // undefined behaviour.
    SetListedCount([] { return SelectionList().GetCount(); });
}

CSelectionListWindow& SelectionList()
{
    static CSelectionListWindow list;
    return list;
}

HWND CSelectionListWindow::Grid() const { return program().selection_grid; }

bool CSelectionListWindow::IsAirCatalog() const
{
    return program().catalog && program().catalog->has_air_pressure_pumps();
}

void CSelectionListWindow::LoadColumns()
{
    // Read whole: a value longer than any fixed buffer reads back as it was saved.
    const std::string text =
        tdr::utility::ini::read(program().name.c_str(), "Columns", program().ini_path.c_str(), "");
    // ParseColumnsText would read an empty text as a first column that is hidden and 0 wide;
    // leaving here keeps the defaults.
    if (text.empty()) return;
    ParseColumnsText(text, columns);
}

void CSelectionListWindow::SaveColumns() const
{
    tdr::utility::ini::write(program().name.c_str(), "Columns", ColumnsText(columns).c_str(), program().ini_path.c_str());
}

// Does nothing when the grid already exists, so callers may ask for it freely. After a failed
// creation the handle stays null, and callers have to test Grid() again.
void CSelectionListWindow::CreateGrid()
{
    ProgramState& state = program();
    if (state.selection_grid != nullptr) return;
    RECT client = {};
    GetClientRect(state.main_window, &client);
    const RECT area = {client.left, client.top + BAR_HEIGHT, client.right,
                       client.bottom - BAR_HEIGHT + 15};
    const HWND g = grid::create(state.main_window, GRID_ID, area, WS_CLIPSIBLINGS | GRID_STYLE, "select");
    if (g == nullptr) {
        tdr::utility::log_error("The selection grid could not be created", __FILE__, __LINE__);
        return;
    }
    // The handle has to be stored before the steps below, because SetColumnHeaders and the
    // notification handler find the grid through Grid(), which reads this field.
    state.selection_grid = g;
    SetGridNotificationHandler([](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        return SelectionList().OnMessage(window, message, wparam, lparam);
    });

    std::string face = tdr::utility::ini::read("ID", "listfont", state.ini_path.c_str(), "Arial");
    if (face.empty()) face = "Arial";
    if (face.size() > 63) face.resize(63);
    int size = std::atoi(tdr::utility::ini::read("ID", "listsize", state.ini_path.c_str(), "7").c_str());
    // atoi gives 0 for text that is not a number, so such a setting falls back to 7 like a zero or
    // negative one. The font height is twice the size, 14 for the default.
    if (size <= 0) size = 7;
    const HFONT font = CreateFontA(2 * size, 0, 0, 0, 100, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_SWISS, face.c_str());
    if (font != nullptr) grid::set_font(g, font, true);

    grid::set_mode(g, grid::select_rows);
    grid::set_column_count(g, LIST_COLUMN_COUNT);
    grid::set_row_count(g, 0);
    grid::set_number_format(g, GetLanguage().DecimalSeparator(), GetLanguage().ThousandSeparator());
    SetColumnHeaders();
    grid::set_type(g, grid::row_block(grid::header, grid::header), grid::cell_type::text_cell());
    grid::set_type(g, grid::column_block(COL_PREVIEW), grid::cell_type::owner_drawn_cell());

    ShowWindow(g, SW_SHOW);
    // Sent, not posted: the main window has handled the message before the grid is painted and the
    // toolbar is updated.
    SendMessageA(state.main_window, WM_GRID_CREATED, 0, 0);
    UpdateWindow(g);
    UpdateToolbarStates();
}

// Also needed after a change of language, units or catalog, since all three decide the captions.
// It ends in ApplyColumns, so calling it saves the column settings as well. Without a unit object
// the metric captions are used, with no units added.
void CSelectionListWindow::SetColumnHeaders()
{
    const HWND g = Grid();
    const auto& catalog = program().catalog;
    const bool air = IsAirCatalog();
    const int number = air ? TEXT_AIR_CAPTIONS
                           : (program().units && program().units->IsUS() ? TEXT_US_CAPTIONS : TEXT_METRIC_CAPTIONS);
    // The language the user chose last, whoever changed it since.
    CLanguage& language = GetLanguage();
    language.SetLanguage(language.ReadLanguageSetting(program().name));
    const std::string keys = language.GetStdString(number);
    std::string captions = catalog ? catalog->get_result_aliases(keys, language.GetCurrentLanguageCode()) : keys;
    if (program().units) captions = captions_with_units(captions, ColumnUnitLabels(*program().units, air));
    if (g != nullptr) grid::set_block_text(g, {1, grid::header, LIST_COLUMN_COUNT, grid::header}, captions);
    // Read back from the grid, the caption already carries its unit but no design flow.
    // ApplyColumns starts from this copy each time, so a new flow replaces the old one and does
    // not pile up behind it.
    headCaption = g != nullptr ? grid::cell_text(g, COL_HEAD, grid::header) : std::string();
    ApplyColumns();
}

// Brings the grid in line with the columns vector and saves the vector first, even when there is
// no grid. Call it after a change to a column's visibility or width; until then the grid shows the
// old state.
void CSelectionListWindow::ApplyColumns()
{
    SaveColumns();
    const HWND g = Grid();
    if (g == nullptr) return;
    const bool air = IsAirCatalog();
    // The former redraw state is put back at the end, not simply switched on. A caller such as
    // ShowResults that has turned drawing off for many rows thus keeps it off through nested
    // calls.
    const bool redraw = grid::option(g, grid::option_redraw);
    grid::set_option(g, grid::option_redraw, false);
    int left = 0, top = 0;
    grid::top_left(g, left, top);
    for (int i = 0; i < LIST_COLUMN_COUNT; ++i)
        grid::show_column(g, i + 1, columns[static_cast<std::size_t>(i)].shown(air));
    grid::show_column(g, 0, false);
    for (int i = 0; i < LIST_COLUMN_COUNT; ++i) {
        const ListColumn& c = columns[static_cast<std::size_t>(i)];
        if (c.shown(air)) grid::set_column_width(g, i + 1, c.get_width(air));
    }
    // Taken before the height for all rows is set and given back afterwards, so the header keeps
    // its own height. The other rows are 70 high while the preview column is shown and as low as
    // the header otherwise.
    const int header_height = grid::row_height(g, grid::header);
    grid::set_row_height(g, grid::all, columns[0].shown(air) ? PREVIEW_ROW_HEIGHT : header_height);
    grid::set_row_height(g, grid::header, header_height);
    // Rows are read at the design flow, the graph window at the duty point on the system curve: the
    // Head header names that flow, unless the Flow column shows each row's own.
    std::string head = headCaption;
    const CPumpSelection* criteria = program().criteria.get();
    // With the caption "Head (ft)", a flow that formats as 500 and the label "gpm", the header
    // reads "Head (ft) @ 500 gpm". A design flow of 0 counts as none.
    if (!head.empty() && criteria != nullptr && program().units && criteria->get_design_flow_value() != 0 &&
        !columns[COL_FLOW - 1].shown(air))
        head += " @ " + FormatGeneral(criteria->get_design_flow_value()) + " " +
                program().units->GetUserUnitLabel(FLOW);
    if (!headCaption.empty()) grid::set_cell_text(g, COL_HEAD, grid::header, head);
    int first_shown = 1;
    // The first column may be hidden, so the view scrolls to the leftmost shown one while keeping
    // its top row. The search stops at the last column even if none is shown.
    while (first_shown < LIST_COLUMN_COUNT && !columns[static_cast<std::size_t>(first_shown - 1)].shown(air))
        ++first_shown;
    grid::scroll_to_top_left(g, first_shown, top);
    grid::set_option(g, grid::option_redraw, redraw);
}

// Counts results only while there is a grid: entries added before CreateGrid are in the vector but
// give 0 here.
int CSelectionListWindow::GetCount() const { return Grid() != nullptr ? static_cast<int>(results.size()) : 0; }

// Row and index differ as soon as the grid is sorted: the best result may stand in row 1 and hold
// index 7. Go through this method before touching results; the header row and rows beyond the
// count give -1.
int CSelectionListWindow::GetRowIndex(int row) const
{
    if (row < 1 || row > GetCount()) return -1;
    return static_cast<int>(grid::row_data(Grid(), row));
}

int CSelectionListWindow::GetSelectedIndex() const
{
    const HWND g = Grid();
    if (g == nullptr) return -1;
    const int row = grid::first_selected_row(g);
    return row < 1 ? -1 : static_cast<int>(grid::row_data(g, row));
}

int CSelectionListWindow::GetSelectedCount() const
{
    return Grid() != nullptr ? grid::selected_row_count(Grid()) : 0;
}

// Answers an empty result when nothing is selected or the index is out of range, so callers must
// test the pump before using it. With several rows selected it is the first of them.
SelectionResult CSelectionListWindow::GetSelectedResult() const
{
    const int index = GetSelectedIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= results.size()) return {};
    return results[static_cast<std::size_t>(index)];
}

SelectionResult CSelectionListWindow::GetResult(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= results.size()) return {};
    return results[static_cast<std::size_t>(index)];
}

// The index is not checked and must lie between 0 and the number of results, where the latter
// gives the end. AddResult and EraseResult can invalidate the iterator.
std::vector<SelectionResult>::iterator CSelectionListWindow::ResultAt(int index) { return results.begin() + index; }

// Results behind the erased one move down by one, while the grid is not touched. The row data must
// follow, which is what DeleteRow does on the grid's side.
void CSelectionListWindow::EraseResult(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= results.size()) return;
    results.erase(results.begin() + index);
}

// The returned index is what SetRow needs to show the new result; no row appears before that call.
int CSelectionListWindow::AddResult(const SelectionResult& result)
{
    results.push_back(result);
    return static_cast<int>(results.size()) - 1;
}

// Only the pump is exchanged; the result keeps its configuration, and its row shows the old text
// until SetRow writes it again.
void CSelectionListWindow::ReplaceResult(int index, const std::shared_ptr<tdr::pump_catalog::CPump>& pump)
{
    if (index < 0 || static_cast<std::size_t>(index) >= results.size()) return;
    results[static_cast<std::size_t>(index)].pump = pump;
}

// Mind the sense of the answer: false means the row was found and selected, true that there is no
// grid or no row with this index.
bool CSelectionListWindow::SelectIndex(int index)
{
    const HWND g = Grid();
    if (g == nullptr) return true;
    const int rows = grid::row_count(g);
    for (int r = 1; r <= rows; ++r)
        if (grid::row_data(g, r) == index) {
            SelectRow(r);
            return false;
        }
    return true;
}

// Clears the former selection before selecting, so exactly the given row is marked afterwards, and
// moves the keyboard focus to the grid.
void CSelectionListWindow::SelectRow(int row)
{
    const HWND g = Grid();
    if (g == nullptr) return;
    const bool redraw = grid::option(g, grid::option_redraw);
    grid::set_option(g, grid::option_redraw, false);
    grid::set_active_cell(g, COL_PREVIEW, row);
    grid::clear_selection(g);
    grid::select_block(g, grid::row_block(row, row));
    grid::set_option(g, grid::option_redraw, redraw);
    SetFocus(g);
}

// Removes a selected row from the grid and closes the gap in the row data. If the rows hold 2, 0
// and 1 and the middle one goes, the others become 1 and 0, matching the vector once EraseResult
// has removed entry 0. False means nothing was changed.
bool CSelectionListWindow::DeleteRow(int row)
{
    const HWND g = Grid();
    if (g == nullptr || !grid::is_row_selected(g, row)) return false;
    const long deleted = grid::row_data(g, row);
    const int rows = grid::row_count(g);
    for (int r = 1; r <= rows; ++r) {
        const long data = grid::row_data(g, r);
        if (data > deleted) grid::set_row_data(g, r, data - 1);
    }
    grid::delete_row(g, row);
    return true;
}

// Clears the selection in either case. With resetRowCount the grid gets as many rows as there are
// results, but no text or row data is written.
void CSelectionListWindow::Refresh(bool resetRowCount)
{
    const HWND g = Grid();
    if (g == nullptr) return;
    if (resetRowCount) grid::set_row_count(g, GetCount());
    grid::clear_selection(g);
}

void CSelectionListWindow::SetRedraw(bool on)
{
    if (Grid() != nullptr) grid::set_option(Grid(), grid::option_redraw, on);
}

// True tells the caller that the column was hidden and that ApplyColumns has to follow. The column
// is a grid column counted from 1 and is not checked.
bool CSelectionListWindow::EnsureColumnShown(int column)
{
    const bool air = IsAirCatalog();
    ListColumn& c = columns[static_cast<std::size_t>(column - 1)];
    if (c.shown(air)) return false;
    c.set_shown(air, true);
    return true;
}

// Writes one result into its grid row, creating the grid or a new last row when needed. The result
// must already be in the vector, because its configuration is taken from there, while the pump
// comes from the argument. An index out of range or a null pump is logged and changes nothing.
void CSelectionListWindow::SetRow(int index, const std::shared_ptr<tdr::pump_catalog::CPump>& pump)
{
    if (index < 0 || static_cast<std::size_t>(index) >= results.size() || !pump) {
        tdr::utility::log_error("No result " + std::to_string(index) + " to show", __FILE__, __LINE__);
        return;
    }
    if (Grid() == nullptr) CreateGrid();
    const HWND g = Grid();
    if (g == nullptr) return;
    const bool redraw = grid::option(g, grid::option_redraw);
    grid::set_option(g, grid::option_redraw, false);

    const int rows = grid::row_count(g);
    int row = 0;
    // Looks the row up by its stored index, not by position, so a sorted list is updated in place.
    for (int r = 1; r <= rows && row == 0; ++r)
        if (grid::row_data(g, r) == index) row = r;
    const bool new_row = row == 0;
    if (new_row) {
        row = rows + 1;
        grid::set_row_count(g, row);
    }

    const SelectionResult& result = results[static_cast<std::size_t>(index)];
    const tdr::pump_catalog::configured_pump configured =
        result.configuration ? pump->make_configured_pump(*result.configuration)
                             : pump->make_configured_pump(tdr::pump_catalog::configuration::options());
    // The block starts at column 0, the one ApplyColumns hides, whereas the header captions start
    // at column 1.
    grid::set_block_text(g, {0, row, grid::all, row}, FormatRow(pump, row, configured));

    // The stages column is hidden by default; the first multistage pump brings it up, since
    // without it the row would not tell how many stages it has.
    if (pump->is_multistage() && EnsureColumnShown(COL_STAGES)) ApplyColumns();

    // Without criteria nothing can be checked and the row stays black; any warning bit turns the
    // whole row red.
    const std::uint32_t warnings = program().criteria ? pump->compute_results(configured, *program().criteria) : 0;
    grid::set_colors(g, grid::row_block(row, row), grid::no_color, warnings != 0 ? RGB(255, 0, 0) : RGB(0, 0, 0));
    // Rows are found by this number later, so a new row must get it before GetRowIndex is asked
    // for it below.
    if (new_row) grid::set_row_data(g, row, index);
    Refresh(false);
    // Only a single update, made while drawing is on, selects its row. During the loops of
    // ShowResults and Refill drawing is off, and the selection does not jump from row to row.
    if (redraw) SelectIndex(GetRowIndex(row));

    // Pumps matched at the design head show their flow, all others their head.
    const bool npsh_pump = pump->get_curve_type() == 'N';
    if (EnsureColumnShown(npsh_pump ? COL_FLOW : COL_HEAD)) ApplyColumns();
    bool& seen = npsh_pump ? seenNpshPump : seenOtherPump;
    // Runs once for each of the two kinds of pump. If the first pump has curve type 'N', Flow is
    // shown and Head hidden; when another kind follows, both are shown.
    if (!seen) {
        seen = true;
        const bool air = IsAirCatalog();
        columns[COL_HEAD - 1].set_shown(air, seenOtherPump);
        columns[COL_FLOW - 1].set_shown(air, seenNpshPump);
        ApplyColumns();
    }
    grid::set_option(g, grid::option_redraw, redraw);
}

// The direction depends on the column alone, so sorting twice by one column gives the same order.
// The preview holds no text to compare and leaves the rows as they are, yet row 1 is selected then
// too.
void CSelectionListWindow::SortByColumn(int column)
{
    const HWND g = Grid();
    if (g == nullptr) return;
    const bool redraw = grid::option(g, grid::option_redraw);
    grid::set_option(g, grid::option_redraw, false);
    if (column != COL_PREVIEW) {
        // Higher is better for speed, efficiency, BEP and sphere; air consumption is a cost.
        bool descending = column == COL_SPEED || column == COL_EFFICIENCY || column == COL_BEP || column == COL_SPHERE;
        if (column == COL_EFFICIENCY && IsAirCatalog()) descending = false;
        // The flag is true for ascending order. Equal values are ordered by size and then by
        // diameter, both ascending.
        grid::sort(g, 1, grid::all, {{column, !descending}, {COL_SIZE, true}, {COL_DIAMETER, true}});
    }
    SelectRow(1);
    grid::set_option(g, grid::option_redraw, redraw);
}

// Writes all rows anew after a change that affects their text, such as the language or the units.
// It goes row by row and takes the index from each, so the current order is kept.
void CSelectionListWindow::Refill()
{
    const HWND g = Grid();
    if (g == nullptr) return;
    SetRedraw(false);
    grid::set_number_format(g, GetLanguage().DecimalSeparator(), GetLanguage().ThousandSeparator());
    int column = 0, active = 0;
    // Noted before the rows are rewritten, because SetRow clears the selection.
    grid::active_cell(g, column, active);
    SetColumnHeaders();
    for (int r = 1; r <= GetCount(); ++r) {
        const int index = GetRowIndex(r);
        SetRow(index, GetResult(index).pump);
    }
    SetRedraw(true);
    const int index = GetRowIndex(active);
    // This row is written a second time on purpose: with drawing on again, SetRow also selects it,
    // which brings the user's row back.
    if (index >= 0) SetRow(index, GetResult(index).pump);
    UpdateStatusText();
}

// Takes a grid column counted from 1 and shows what is in the vector; the results must be set
// before the call.
void CSelectionListWindow::ShowResults(int sort_column)
{
    // The grid first, so that its redrawing stays off while the rows are written.
    CreateGrid();
    SetRedraw(false);
    for (std::size_t i = 0; i < results.size(); ++i) SetRow(static_cast<int>(i), results[i].pump);
    SortByColumn(sort_column);
    SelectRow(1);
    SetRedraw(true);
    if (Grid() != nullptr) InvalidateRect(Grid(), nullptr, TRUE);
}

void CSelectionListWindow::RunSearch(HWND owner)
{
    ProgramState& state = program();
    // Comes before the test for catalog and criteria, so an open list is closed even when no
    // search can follow.
    if (Grid() != nullptr) CloseListWindow();
    if (!state.catalog || !state.criteria) return;
    CPumpSelection& criteria = *state.criteria;
    // The default motor list is filled in only when the catalog brings no lists of its own and the
    // criteria name none, so a list already chosen is kept.
    if (!state.catalog->has_mfg_motor_lists() && !criteria.get_catalog_list())
        criteria.set_catalog_list(state.catalog->get_default_motor_list(state.units && state.units->IsUS()));

    const tdr::pump_catalog::search::pump_search search;
    results = search.search(*state.catalog, criteria);

    if (!results.empty()) {
        // The criteria count sort columns from 0, the grid from 1.
        ShowResults(criteria.get_sort_column() + 1);
    } else {
        message_box(owner, TEXT_NO_RESULTS, MB_OK | MB_ICONINFORMATION);
        // Posted, so that the command runs only after this method has updated the status text and
        // marked the list as changed.
        PostMessageA(owner, WM_COMMAND, IDM_DESIGN_POINT, 0);
    }
    UpdateStatusText();
    state.list_modified = true;
}

int CSelectionListWindow::ShownColumnCount() const
{
    const bool air = IsAirCatalog();
    int shown = 0;
    for (const ListColumn& c : columns)
        if (c.shown(air)) ++shown;
    return shown;
}

// The caption number arrives as the menu command: 303 toggles the impeller column. Which of the
// two settings changes depends on the catalog that is open. An unknown number changes nothing,
// though the columns are still applied and saved.
void CSelectionListWindow::ToggleColumn(int captionId)
{
    const bool air = IsAirCatalog();
    for (ListColumn& c : columns) {
        if (c.captionId != captionId) continue;
        // Only hiding the last shown column is refused; showing one always helps.
        if (c.shown(air) && ShownColumnCount() < 2)
            message_box(program().main_window, TEXT_ONE_COLUMN, MB_OK);
        else
            c.set_shown(air, !c.shown(air));
        break;
    }
    ApplyColumns();
}

// Acts on the column noted by MakeContextMenu when the header menu was opened. As in ToggleColumn,
// at least one column has to stay, or there would be no header left to bring the others back from.
void CSelectionListWindow::HideMenuColumn()
{
    if (ShownColumnCount() <= 1)
        message_box(program().main_window, TEXT_ONE_COLUMN, MB_OK);
    else if (menuColumn >= 1 && menuColumn <= LIST_COLUMN_COUNT)
        columns[static_cast<std::size_t>(menuColumn - 1)].set_shown(IsAirCatalog(), false);
    ApplyColumns();
}

// The returned menu is a part of menu_root, and the caller must destroy the root, even when the
// returned menu is null. Row 0 gets the column menu, other rows the result menu.
HMENU CSelectionListWindow::MakeContextMenu(int column, int row, bool just_selected, HMENU& menu_root)
{
    menu_root = LoadMenuA(program().instance, "CONTEXT_EXE");
    if (menu_root == nullptr) return nullptr;
    HMENU menu = nullptr;
    if (row == 0) {
        menu = GetSubMenu(menu_root, 0);
        menuColumn = column;
        const bool air = IsAirCatalog();
        for (int i = 0; i < LIST_COLUMN_COUNT; ++i) {
            const ListColumn& c = columns[static_cast<std::size_t>(i)];
            if (air && !c.airApplicable) continue;
            // Captions come from the catalog's aliases: bounded to what a menu item shows.
            std::string caption = Grid() != nullptr ? grid::cell_text(Grid(), i + 1, grid::header) : std::string();
            if (caption.size() > MENU_CAPTION_LENGTH) caption.resize(MENU_CAPTION_LENGTH);
            AppendMenuA(menu, MF_STRING | (c.shown(air) ? MF_CHECKED : MF_UNCHECKED), static_cast<UINT_PTR>(c.captionId),
                        caption.c_str());
        }
    } else {
        menu = GetSubMenu(menu_root, 1);
        // A graph shows one pump, so the item is greyed when several rows are selected. A row just
        // selected by the right click skips the count.
        if (!just_selected && GetSelectedCount() > 1) EnableMenuItem(menu, IDM_GRAPH, MF_BYCOMMAND | MF_GRAYED);
    }
    GetLanguage().TranslateMenu(menu);
    return menu;
}

// Opens the menu only when two events name the same row: one of kind 0, which notes it, and a
// following one of another kind. Resetting the noted row to -1 keeps a further event from opening
// the menu again.
void CSelectionListWindow::OnRightButton(HWND, LPARAM lparam)
{
    const auto* e = reinterpret_cast<const grid::right_button_event*>(lparam);
    const HWND g = Grid();
    if (e->kind == 0) {
        rightButtonRow = e->row;
        return;
    }
    if (e->row != rightButtonRow) return;
    rightButtonRow = -1;
    const int column = e->column, row = e->row;
    POINT at = {e->x, e->y};
    bool just_selected = false;
    if (row > 0 && !grid::is_row_selected(g, row)) {
        // An unselected row is first clicked with the left button, so that the menu acts on the
        // row under the mouse. SendMessage returns when the grid is done, and the point must still
        // be in client coordinates here.
        SendMessageA(g, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        SendMessageA(g, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        just_selected = true;
    }
    HMENU root = nullptr;
    const HMENU menu = MakeContextMenu(column, row, just_selected, root);
    if (menu != nullptr) {
        // TrackPopupMenu wants screen coordinates. The chosen command goes to the main window as
        // WM_COMMAND, not to the grid.
        ClientToScreen(g, &at);
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, program().main_window, nullptr);
    }
    // Destroying the root also destroys the submenu that was shown.
    if (root != nullptr) DestroyMenu(root);
}

// Handles notifications of the grid and the commands of its header menu. The answer is 1 for what
// was dealt with and 0 for keys left to the grid; other messages go to DefWindowProcA. What lparam
// means depends on the message: an event structure or, for a key, its virtual key code.
LRESULT CSelectionListWindow::OnMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    const HWND main = program().main_window;
    const HWND g = Grid();
    switch (message) {
    case grid::GN_DBLCLK:
        if (reinterpret_cast<const grid::cell_event*>(lparam)->row != 0) SendMessageA(main, WM_COMMAND, IDM_GRAPH, 0);
        return 1;
    case grid::GN_CLICK: {
        const auto* e = reinterpret_cast<const grid::cell_event*>(lparam);
        if (e->row == grid::header) {
            SortByColumn(e->column);
            // The order of the rows counts as a part of the list, so sorting marks it as changed.
            program().list_modified = true;
        }
        return 1;
    }
    case grid::GN_KEYDOWN: {
        int column = 0, row = 0;
        if (g != nullptr) grid::active_cell(g, column, row);
        switch (lparam) {
        case VK_RETURN:
            SendMessageA(main, WM_COMMAND, IDM_GRAPH, 0);
            return 1;
        case VK_UP:
            // Row 1 is the upper limit: one step further would be the header.
            if (row > 1) SelectRow(row - 1);
            return 1;
        case VK_DOWN:
            if (g != nullptr && row < grid::row_count(g)) SelectRow(row + 1);
            return 1;
        case VK_DELETE:
            // Posted, unlike the graph command, so the key notification has ended before a row is
            // removed.
            PostMessageA(main, WM_COMMAND, IDM_DELETE, 0);
            return 1;
        default:
            return 0;
        }
    }
    case grid::GN_RBUTTON:
        if (g != nullptr) OnRightButton(window, lparam);
        return 1;
    case grid::GN_COLWIDTH: {
        const int column = reinterpret_cast<const grid::cell_event*>(lparam)->column;
        if (g == nullptr || column < 1 || column > LIST_COLUMN_COUNT) return 1;
        double width = grid::column_width(g, column);
        // Widths are kept as whole numbers of at least 2, so a column dragged shut can still be
        // grabbed; 12.6 is stored as 13.
        if (width < MIN_COLUMN_WIDTH) width = MIN_COLUMN_WIDTH;
        columns[static_cast<std::size_t>(column - 1)].set_width(IsAirCatalog(), static_cast<int>(width + 0.5));
        ApplyColumns();
        return 1;
    }
    case grid::GN_DRAWCELL: {
        const auto* e = reinterpret_cast<const grid::draw_cell_event*>(lparam);
        // Row 0 is the header and has no result to draw.
        if (e->row >= 1) DrawPreview(e->row, e->dc, e->rect);
        return 1;
    }
    case WM_COMMAND: {
        const int command = LOWORD(wparam);
        if (command >= IDM_FIRST_COLUMN && command <= IDM_LAST_COLUMN) {
            ToggleColumn(command);
        } else if (command == IDM_HIDE_COLUMN) {
            HideMenuColumn();
        } else if (command == IDM_COLUMN_HELP) {
            help_system().ShowContext("Dialog", IsAirCatalog() ? 3001 : 3000);
        } else if (command == IDM_LIST_OPTIONS) {
            ShowListOptions(main);
        } else {
            return DefWindowProcA(window, message, wparam, lparam);
        }
        return 1;
    }
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

void CloseListWindow()
{
    ProgramState& state = program();
    if (state.selection_grid != nullptr) {
        const HWND g = state.selection_grid;
        // Cleared before the window is destroyed, so that messages arriving during the destruction
        // find no grid and leave the results alone.
        state.selection_grid = nullptr;
        DestroyWindow(g);
    }
    // The results go before the two updates, which would otherwise still find the old list.
    SelectionList().ClearResults();
    UpdateStatusText();
    UpdateToolbarStates();
}

#pragma once
// The selection list: the grid in the main window that shows the results of a search or a
// manual selection, one pump configuration a row. One object for the whole program run; it
// owns the results, the column settings and the grid window (kept in program().selection_grid).
//
// A grid row's user data is the index of its result in the vector of results; sorting moves
// rows, never results.

#include <tdr/pumpcatalog/search/pump_search.h>

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
class CPump;
struct configured_pump;
} // namespace pump_catalog
} // namespace tdr

// A catalog pump, shared with the catalog, and the option set that configures it.
using SelectionResult = tdr::pump_catalog::search::search_result;

struct ListColumn {
    int captionId = 0;  // language text of the caption; also the column's command in the menus
    int width = 0;
    int airWidth = 0;
    bool visible = false;
    bool airVisible = false;
    bool airApplicable = false;

    bool shown(bool air_catalog) const { return air_catalog ? airApplicable && airVisible : visible; }
    // An air catalog never changes a column that does not exist there.
    void set_shown(bool air_catalog, bool on);
    int get_width(bool air_catalog) const { return air_catalog ? airWidth : width; }
    void set_width(bool air_catalog, int value) { (air_catalog ? airWidth : width) = value; }
};

constexpr int LIST_COLUMN_COUNT = 29;

// Printed widths of the list's columns: entry k belongs to grid column k + 1; entry 0 is unused.
using ColumnWidths = std::array<int, LIST_COLUMN_COUNT + 1>;

// Grid columns by number (1-based) that the list treats apart.
enum ListColumnNumber : int {
    COL_PREVIEW = 1,
    COL_FLAGS = 2,
    COL_TYPE = 3,
    COL_SIZE = 4,
    COL_CURVE = 5,
    COL_STAGES = 7,
    COL_SPEED = 8,
    COL_DIAMETER = 9,
    COL_HEAD = 10,
    COL_FLOW = 11,
    COL_EFFICIENCY = 13,
    COL_BEP = 14,
    COL_SPHERE = 26,
};

class Units;

// The unit of each of the columns 2 to 29 in the user's units, empty where a column has none;
// the printed list's units line and the grid's headers show them.
std::vector<std::string> ColumnUnitLabels(const Units& units, bool air);

// The default "Columns" text: 29 entries, each followed by a comma.
std::string DefaultColumnsText();
// Parses a "Columns" text into the columns: the first entry goes to column 1, the others to
// the last columns; columns in between keep what they hold.
void ParseColumnsText(const std::string& text, std::vector<ListColumn>& columns);
std::string ColumnsText(const std::vector<ListColumn>& columns);

class CSelectionListWindow {
public:
    CSelectionListWindow();

    void LoadColumns();
    void SaveColumns() const;
    void CreateGrid();
    void SetColumnHeaders();
    void ApplyColumns();

    // The grid's notifications and the list commands that the main window hands on; 1 when
    // handled. A key the list has dealt with answers 1, so that the grid leaves it alone.
    LRESULT OnMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // Shows result `index` in the row that shows it, or in a new last row.
    void SetRow(int index, const std::shared_ptr<tdr::pump_catalog::CPump>& pump);
    // The grid row's text: 30 tab-separated fields, the first for the hidden row header; sets
    // the cell types of the row.
    std::string FormatRow(const std::shared_ptr<tdr::pump_catalog::CPump>& pump, int row,
                          const tdr::pump_catalog::configured_pump& configured);

    int GetCount() const;
    // User data of a 1-based grid row; -1 past the end or before the first row.
    int GetRowIndex(int row) const;
    int GetSelectedIndex() const;
    int GetSelectedCount() const;
    SelectionResult GetSelectedResult() const;
    SelectionResult GetResult(int index) const;
    std::vector<SelectionResult>::iterator ResultAt(int index);
    int AddResult(const SelectionResult& result);
    void ReplaceResult(int index, const std::shared_ptr<tdr::pump_catalog::CPump>& pump);
    void ClearResults() { results.clear(); }
    // Rows that show later results keep their numbers: the caller renumbers them.
    void EraseResult(int index);
    const std::vector<SelectionResult>& Results() const { return results; }

    // True when no row shows the result.
    bool SelectIndex(int index);
    void SelectRow(int row);
    // False when the row is not selected; the caller erases the result itself.
    bool DeleteRow(int row);
    void Refresh(bool resetRowCount);
    void SetRedraw(bool on);
    void SortByColumn(int column);
    // Rewrites every row after a change of units, language or preferences.
    void Refill();

    // Paints the small graph of the row's result into its cell.
    void DrawPreview(int row, HDC dc, const RECT& cell);
    // Writes a row for every result, sorts by the column and selects the first row.
    void ShowResults(int sort_column);
    // Runs the design-point search with the open catalog and the current criteria and shows
    // the results; says so and asks for the Design Point Search again when none are found.
    void RunSearch(HWND owner);

    // Prints the list as a report into the document the caller has started on the program's
    // print job, headed by the subject (the selection file's name, empty for none); the caller
    // ends the document with the answer. Positive: the last page's result. Not above 0: the
    // report failed, said why and aborted the document itself.
    int PrintList(const std::string& subject);
    // Splits the text at every separator; with a first index above 0 every piece is measured
    // against that width entry, otherwise the pieces go to entries 1, 2, 3 ... in turn. Stops
    // after the last index. A piece is measured up to a CR, as it prints.
    void MeasureColumnTexts(HDC dc, const std::string& text, const char* separators, ColumnWidths& widths, int first,
                            int last) const;
    // One table line at line `row`: piece i of the tab-separated text belongs to grid column
    // i + 1; hidden columns are skipped, and the columns from the first that does not fit into
    // the page width on are left out.
    void PrintTableLine(HDC dc, const std::string& text, int line_height, double row, int left, int top, int gap,
                        const ColumnWidths& widths, int page_width, int last) const;
    // False, after message 538 and aborting the document, for a page result below 0.
    bool CheckPrintResult(int result, HDC dc) const;

    HWND Grid() const;
    bool IsAirCatalog() const;
    std::vector<ListColumn>& Columns() { return columns; }
    // The header menu's column; 0 before the header menu was opened.
    int MenuColumn() const { return menuColumn; }
    // The context menu for a row (0: the header row); the caller destroys it. Menu items are the
    // submenu's; `menu_root` gets the loaded menu that owns it.
    HMENU MakeContextMenu(int column, int row, bool just_selected, HMENU& menu_root);

private:
    void ToggleColumn(int captionId);
    void HideMenuColumn();
    bool EnsureColumnShown(int column);
    void OnRightButton(HWND window, LPARAM lparam);
    int ShownColumnCount() const;

    std::vector<ListColumn> columns;
    // The Head column's caption as the catalog names it, before the design flow is added.
    std::string headCaption;
    bool seenNpshPump = false;
    bool seenOtherPump = false;
    std::vector<SelectionResult> results;
    int menuColumn = 0;
    int rightButtonRow = -1;
};

// The program's one list.
CSelectionListWindow& SelectionList();

// Destroys the list's grid window, empties its results and refreshes the status text and the
// toolbar states.
void CloseListWindow();

// The column chooser ("List Options"): modal over the main window.
INT_PTR CALLBACK ListColumnsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR ShowListOptions(HWND owner);

// The selection list printed as a report: header, criteria blocks and a table of the shown
// columns, continued on as many pages as the rows need.
#include "program.h"
#include "selection_list.h"

#include <tdr/datatables/units.h>
#include <tdr/gui/grid.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/motors/motor_list.h>
#include <tdr/pumpcatalog/motors/motor_table.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/printing/report_blocks.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/dialogs.h>
#include <tdr/utility/logging.h>

#include <cstring>
#include <limits>

namespace grid = tdr::gui::grid;

namespace {

// Lays out the program's criteria, catalog and grid contents on the device context of a print job
// whose document is already started. PrintList draws the criteria blocks in two halves, then
// measures titles, units and cells into one width table and prints the table's head and rows with
// those same widths, so that columns line up across pages. Table lines are tab-separated and begin
// with grid column 2: piece k, width entry k and columns[k] all mean grid column k + 1. Vertical
// positions are counted in lines from the job's top and may be fractional.
constexpr int TEXT_MFG_MOTORS = 454;
constexpr int TEXT_GRID_UNREADABLE = 487;
constexpr int TEXT_AIR_TITLES = 533;
constexpr int TEXT_TITLES = 534;
constexpr int TEXT_METRIC_TITLES = 535;
constexpr int TEXT_US_TITLES = 537;
constexpr int TEXT_PAGE_FAILED = 538;
// 28, the index of grid column 29 in the width table and in a split table line.
constexpr int LAST_WIDTH = LIST_COLUMN_COUNT - 1;
// Stands in a units line for a column without a unit; PrintTableLine leaves a piece with exactly
// this text blank but still advances past its column.
const char* const EMPTY_ENTRY = "-0";

std::string bounded(std::string text, std::size_t length)
{
    if (text.size() > length) text.resize(length);
    return text;
}

// Pieces between separators; with `every` each separator ends a piece, otherwise runs of them
// count as one and leading ones are skipped.
std::vector<std::string> split(const std::string& text, const char* separators, bool every)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    if (!every) start = text.find_first_not_of(separators);
    // With `every`, "a\t\tb" gives "a", "" and "b", and a trailing separator adds an empty last
    // piece, because start may equal the size. Without it the same text gives "a" and "b", and a
    // trailing separator adds nothing.
    while (start != std::string::npos && start <= text.size()) {
        const std::size_t end = text.find_first_of(separators, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = every ? end + 1 : text.find_first_not_of(separators, end);
    }
    return pieces;
}

std::string up_to_cr(const std::string& text) { return text.substr(0, text.find('\r')); }

int text_extent(HDC dc, const std::string& text)
{
    // The extent is that of the font selected now, so the caller selects the printing font first.
    // The size stays 0 if the call fails.
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The fraction of a pixel is dropped: top 100, height 33 and row 9.5 give 100 + 313 = 413.
int line_y(int top, int line_height, double row) { return top + static_cast<int>(line_height * row); }

// An empty opaque text over the band: clears what the header left there.
void clear_band(HDC dc, int left, int right, int y, int height)
{
    const RECT band = {left, y, right, y + height};
    ExtTextOutA(dc, left, y, ETO_OPAQUE, &band, "", 0, nullptr);
}

std::string title_line(const tdr::pump_catalog::CPumpCatalog& catalog, bool air, bool us)
{
    const CLanguage& language = GetLanguage();
    std::string keys;
    if (air) {
        keys = bounded(language.GetStdString(TEXT_AIR_TITLES), 512);
    } else {
        // Titles common to both unit systems come first, then those that depend on the system;
        // each part has its own limit, so the key has at most 768 characters.
        keys = bounded(language.GetStdString(TEXT_TITLES), 512) +
               bounded(language.GetStdString(us ? TEXT_US_TITLES : TEXT_METRIC_TITLES), 256);
    }
    // The whole line is one key: a catalog may word its titles differently.
    return catalog.get_result_alias(keys, keys);
}

// Columns 2 to 29, each entry ended by a tab but the last, which ends the line.
std::string units_line(const Units& units, bool air)
{
    std::string line;
    for (const auto& entry : ColumnUnitLabels(units, air)) line += (entry.empty() ? EMPTY_ENTRY : entry) + '\t';
    // The last label has its tab too, so the line end becomes a piece of its own after the 28
    // labels; the limit LAST_WIDTH keeps it from being measured or printed.
    return line + "\r\n";
}

// The motor whose standard and enclosure the first page shows.
Motor report_motor(const CPumpSelection& criteria, const tdr::pump_catalog::CPumpCatalog& catalog, bool us)
{
    // A motor list chosen in the criteria wins. Otherwise a catalog with manufacturer lists shows
    // one text for both standard and enclosure, and failing that the motor table's default list
    // for the unit system supplies them. With none of these both stay empty.
    if (const auto list = criteria.get_catalog_list()) return list->motor_at(1);
    std::string standard, enclosure;
    if (catalog.has_mfg_motor_lists()) {
        standard = enclosure = GetLanguage().GetStdString(TEXT_MFG_MOTORS);
    } else if (const auto table = catalog.get_motor_table()) {
        if (const auto list = table->default_list(us)) {
            standard = list->standard();
            enclosure = list->enclosure();
        }
    }
    return Motor(0, 0, 0, "", 0, standard, enclosure, std::numeric_limits<double>::infinity());
}

bool corrections_active(const CPumpSelection& criteria)
{
    const auto& c = criteria.get_corrections();
    return c.has_factors() || c.power_addend.value() > 0;
}

} // namespace

// Entries only grow, so successive calls for titles, units and cells leave the widest of them. The
// caller zeroes the table before the first call.
void CSelectionListWindow::MeasureColumnTexts(HDC dc, const std::string& text, const char* separators,
                                              ColumnWidths& widths, int first, int last) const
{
    // Every separator ends a piece, so that an empty title keeps the later ones in their columns.
    int index = first > 0 ? first : 1;
    for (const std::string& piece : split(text, separators, true)) {
        if (index > last || index >= static_cast<int>(widths.size())) break;
        const int extent = text_extent(dc, up_to_cr(piece));
        int& width = widths[static_cast<std::size_t>(index)];
        if (extent > width) width = extent;
        // A fixed first index never advances, so all the pieces of one column's cells compete for
        // the same entry.
        if (first <= 0) ++index;
    }
}

void CSelectionListWindow::PrintTableLine(HDC dc, const std::string& text, int line_height, double row, int left,
                                          int top, int gap, const ColumnWidths& widths, int page_width,
                                          int last) const
{
    const bool air = IsAirCatalog();
    const int y = line_y(top, line_height, row);
    int x = left;
    int index = 0;
    // An empty cell is a piece of its own: the later cells stay under their titles.
    for (const std::string& piece : split(text, "\t", true)) {
        ++index;
        if (index > last || index >= static_cast<int>(widths.size())) break;
        // A hidden column uses up its piece and index but no width on the page, so the following
        // pieces keep their own columns.
        if (!columns[static_cast<std::size_t>(index)].shown(air)) continue;
        const int width = widths[static_cast<std::size_t>(index)];
        // The gap after a column does not count here: with left 100 and page width 1000, a column
        // of width 250 at x 900 would reach 1050 and ends the line. Later columns go too, even
        // narrow ones; since head and rows share their widths, both stop at the same column.
        if (x + width - left > page_width) break;
        const std::string shown = up_to_cr(piece);
        if (piece != EMPTY_ENTRY && !shown.empty()) PageTextOut(dc, x, y, shown);
        x += width + gap;
    }
}

bool CSelectionListWindow::CheckPrintResult(int result, HDC dc) const
{
    // Only negative results count as failures; 0 passes.
    if (result >= 0) return true;
    ShowMessageBoxText(program().title, Grid(), TEXT_PAGE_FAILED, MB_OK, nullptr);
    AbortDoc(dc);
    return false;
}

int CSelectionListWindow::PrintList(const std::string& subject)
{
    ProgramState& state = program();
    CPumpReport& job = print_job();
    const HDC dc = job.GetDC();
    // Checked before the first page starts, since everything below dereferences these pointers.
    if (dc == nullptr || !state.catalog || !state.criteria || !state.units) {
        tdr::utility::log_error("The list cannot be printed without a document, a catalog and criteria", __FILE__,
                                __LINE__);
        return SP_ERROR;
    }
    const tdr::pump_catalog::CPumpCatalog& catalog = *state.catalog;
    // A reference of its own keeps these criteria alive to the end of the report, even if the
    // program state takes up others.
    const std::shared_ptr<CPumpSelection> criteria = state.criteria;
    const Units& units = *state.units;
    const bool air = IsAirCatalog();
    const bool us = units.IsUS();
    const int line_height = job.line_height;
    auto y_of = [&](double row) { return line_y(job.top, line_height, row); };

    int result = job.StartPage();
    if (!CheckPrintResult(result, dc)) return result;
    const HGDIOBJ old_font = SelectObject(dc, job.normal_font);
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    // Taken from the normal font; it is passed to the criteria blocks and is also the smallest gap
    // between table columns.
    const int char_width = metrics.tmAveCharWidth;

    const auto logo = catalog.get_logo_paths();
    const std::string vendor = catalog.get_catalog_vendor();
    // Returns the row at which the page's content begins, for the first page and for the continued
    // ones.
    auto print_header = [&] { return job.PrintHeader(criteria, subject, vendor, logo); };
    const std::string footer_text = state.title + " " + state.version_text;
    auto print_footer = [&] {
        return job.PrintHeaderLines(footer_text, catalog.get_catalog_name(), catalog.get_catalog_version(),
                                    criteria->get_language() != nullptr ? *criteria->get_language() : GetLanguage());
    };

    // Left half: criteria, limits and the motor.
    double row = print_header();
    const int centre = job.GetCenterX();
    clear_band(dc, job.left, centre - 100, y_of(row), line_height);
    row += SearchCriteriaPrintable(criteria).print(job, char_width, job.left, y_of(row));
    row += PrintLimitsBlock(criteria, job, char_width, job.left, y_of(row));
    if (!air) {
        clear_band(dc, job.left, centre - 100, y_of(row), line_height);
        row += PrintMotorBlock(criteria, state.catalog, job, char_width, job.left, y_of(row), nullptr,
                               report_motor(*criteria, catalog, us), nullptr);
    }
    // Right half: the fluid, NPSH available and the corrections.
    const double left_row = row;
    // The right half starts at a fixed row, whatever the header returned; the left half's end is
    // kept to find the lower of the two.
    row = 9;
    clear_band(dc, centre, job.right, y_of(row), line_height);
    row += PrintFluidBlock(criteria, state.catalog, job, char_width, centre, y_of(row), nullptr,
                           tdr::pump_catalog::calcs::configured_hydraulics());
    if (!air) {
        row -= 0.5;
        row += PrintNpshAvailable(criteria, job, char_width, centre + job.GetLineGap(), y_of(row));
        if (corrections_active(*criteria)) {
            clear_band(dc, centre, job.right, y_of(row), line_height);
            row += PrintCorrectionsBlock(criteria, job, char_width, centre, y_of(row), nullptr);
        }
    }
    // The table starts below the longer half: a left end of 24.5 and a right end of 21 give 24.5.
    if (left_row > row) row = left_row;
    // The footer is drawn before the table because its row sets the limit for table rows: a footer
    // result of 60 gives 58. The limit found here serves all later pages as well.
    const int row_limit = print_footer() - 2;
    clear_band(dc, job.left, job.right, y_of(row), line_height);

    const HWND g = Grid();
    if (g != nullptr) {
        const std::string titles = title_line(catalog, air, us);
        const std::string unit_entries = units_line(units, air);
        ColumnWidths widths = {};
        // Titles and units are measured in bold because they print in bold; the cells below are
        // measured in the normal font they print in.
        SelectObject(dc, job.bold_font);
        MeasureColumnTexts(dc, titles, "\t", widths, 0, LAST_WIDTH);
        MeasureColumnTexts(dc, unit_entries, "\t", widths, 0, LAST_WIDTH);
        SelectObject(dc, job.normal_font);
        const int rows = grid::row_count(g);
        int counted = 0;
        int total_width = 0;
        // Column 1 is the graph preview and has no text to print, so the table begins with column
        // 2.
        for (int c = 2; c <= LIST_COLUMN_COUNT; ++c) {
            if (!columns[static_cast<std::size_t>(c - 1)].shown(air)) continue;
            ++counted;
            // A window that is no grid, or a grid without the list's columns, has nothing to give.
            if (grid::column_count(g) < c) {
                ShowMessageBoxText(state.title, g, TEXT_GRID_UNREADABLE, MB_OK, nullptr);
                AbortDoc(dc);
                // A failure, so that the caller does not end the aborted document as printed.
                return SP_ERROR;
            }
            // Reads the whole column as one block, a cell a line, and measures each line against
            // the column's single entry. An empty grid is not read, and the widths then come from
            // the titles and units alone.
            if (rows > 0) MeasureColumnTexts(dc, grid::block_text(g, {c, 1, c, rows}), "\r\n", widths, c - 1, c - 1);
            total_width += widths[static_cast<std::size_t>(c - 1)];
        }
        // With only the graph preview shown there is no column to print: no table then.
        if (counted > 0) {
            const int page_width = job.right - job.left;
            // Spare width is shared out with one gap after each column, the last included: 5000
            // wide with 3800 used by 6 columns gives 1200 / 6 = 200.
            int gap = total_width < page_width ? (page_width - total_width) / counted : 0;
            // This minimum can push the table past the page width; PrintTableLine then drops the
            // columns that no longer fit.
            if (gap < char_width) gap = char_width;
            // Moves row on by three lines, for titles, units and a blank one, and leaves the
            // normal font selected for the rows that follow.
            auto print_head = [&] {
                SelectObject(dc, job.bold_font);
                PrintTableLine(dc, titles, line_height, row, job.left, job.top, gap, widths, page_width, LAST_WIDTH);
                row += 1;
                PrintTableLine(dc, unit_entries, line_height, row, job.left, job.top, gap, widths, page_width,
                               LAST_WIDTH);
                row += 1;
                SelectObject(dc, job.normal_font);
                row += 1;
            };
            print_head();
            for (int r = 1; r <= rows; ++r) {
                // Hidden columns are read too, because PrintTableLine finds a cell's column by its
                // position in the line.
                const std::string cells = grid::block_text(g, {2, r, LIST_COLUMN_COUNT, r});
                PrintTableLine(dc, cells, line_height, row, job.left, job.top, gap, widths, page_width, LAST_WIDTH);
                row += 1;
                // Tested after printing, so a page takes at least one row. With a limit of 58, a
                // row printed at 57 moves on to 58 and turns the page.
                if (row < row_limit) continue;
                result = job.EndPage();
                if (!CheckPrintResult(result, dc)) return result;
                result = job.StartPage();
                if (!CheckPrintResult(result, dc)) return result;
                SelectObject(dc, job.normal_font);
                // Continued pages carry no criteria blocks: the table goes on directly below the
                // header, with its titles and units repeated.
                row = print_header();
                print_footer();
                SelectObject(dc, job.bold_font);
                clear_band(dc, job.left, job.right, y_of(row), line_height);
                print_head();
            }
        }
    }
    // Puts the device context's earlier font back, so that none of the job's fonts stays selected
    // in it.
    SelectObject(dc, old_font);
    return job.EndPage();
}

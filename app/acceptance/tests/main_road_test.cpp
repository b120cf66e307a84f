// The main road as a pump engineer walks it, on the built program: the sample catalog, a
// Design Point Search for 300 US gpm at 90 ft of water at 68 F, the list, the graph window of a
// row, the printed data sheet, and the list saved and opened again.
//
// Every expected value is worked out by hand from the sample catalog's published points
// (libraries/pumpcatalog/samples/demo_catalog.cpp): pump i of a design publishes eleven points
// at flows q_i = i/10 * runout * r for i = 0..10 on each curve (r the curve's diameter ratio),
// with
//   head        h_i = shutoff * r^2 * (1 - 0.72 * (i/10)^2)
//   efficiency  e_i = best * (1 - ((i/10 - 0.6) / 0.6)^2)
//   power       P_i = water power / e_i at 62.3159837 lb/ft3, which is water at 68 F.
// Between published points curves are straight lines; a trim between two published diameters
// blends each pair of points by the same fraction t (point = a - (a - b) * t).
//
// The duty point lies where the configured curve's straight segments meet the system parabola
// through the design point, H = 90 ft * (Q / 300 gpm)^2 (no static head): with the segment
// from F to E of slope m and intercept c = H_F - m * Q_F, Q = (m + sqrt(m^2 + 4 k c)) / (2 k),
// k = 90 / 300^2 = 0.001 ft/gpm^2.

#include "program_fixture.h"
#include "remote_windows.h"

#include "graph_owner_ids.h"
#include "print_report_ids.h"
#include "resource.h"
#include "search_sheet_ids.h"
#include "selection_list_ids.h"
#include "system_data_ids.h"
#include "total_head_ids.h"

#include <tdr/pumpcatalog/graphwindow/analysis_view_ids.h>
#include <tdr/pumpcatalog/graphwindow/graph_window_ids.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace {

using namespace acceptance;

// The catalog and selection boxes' file name field.
constexpr int BOX_NAME = 1001;

// Splits a line of a printout's text (pdftotext -layout) into its cells: cells are apart by two
// blanks or more, a single blank stays inside a cell ("NOL Pwr", "9.59 hp").
std::vector<std::string> cells_of(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    int blanks = 0;
    for (char c : line) {
        if (c == ' ') {
            ++blanks;
            continue;
        }
        if (blanks >= 2 && !cell.empty()) {
            cells.push_back(cell);
            cell.clear();
        } else if (blanks == 1 && !cell.empty()) {
            cell += ' ';
        }
        blanks = 0;
        cell += c;
    }
    if (!cell.empty()) cells.push_back(cell);
    return cells;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The printed list: its column captions and its rows by pump size, in their order on the page.
struct printed_list {
    std::vector<std::string> captions;
    std::vector<std::string> sizes;
    std::map<std::string, std::vector<std::string>> rows;

    bool has(const std::string& size) const { return rows.count(size) != 0; }
    // The cell under that caption; "(none)" when the row or the column is not there.
    std::string cell(const std::string& size, const std::string& caption) const
    {
        const auto row = rows.find(size);
        const auto column = std::find(captions.begin(), captions.end(), caption);
        if (row == rows.end() || column == captions.end()) return "(none)";
        const auto at = static_cast<std::size_t>(column - captions.begin());
        return at < row->second.size() ? row->second[at] : "(none)";
    }
};

const char* const sample_sizes[] = {"1.5x2-6", "2x3-8", "3x4-10", "4x6-13", "6x8-17", "65-160",
                                     "80-200",  "100-250", "VS-50", "D-3",    "RT-1",   "VS-80"};

printed_list read_list(const std::string& text)
{
    printed_list list;
    for (const auto& line : lines_of(text)) {
        const auto cells = cells_of(line);
        const auto has_cell = [&](const std::string& text) { return std::find(cells.begin(), cells.end(), text) != cells.end(); };
        if (list.captions.empty() && has_cell("Size") && has_cell("Dia")) list.captions = cells;
        for (const char* size : sample_sizes) {
            if (!has_cell(size) || list.has(size)) continue;
            list.sizes.push_back(size);
            list.rows[size] = cells;
        }
    }
    return list;
}

// The value a label gives in a printout: the cell after the one that reads `label` ("Flow:"
// -> "303 US gpm"), or the rest of a cell that starts with it ("Ns: 1209"). The first such label
// from the first line that holds `from` on; "(none)" when there is none.
std::string value_after(const std::string& text, const std::string& label, const std::string& from = "")
{
    bool started = from.empty();
    for (const auto& line : lines_of(text)) {
        started = started || line.find(from) != std::string::npos;
        if (!started) continue;
        const auto cells = cells_of(line);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (cells[i] == label && i + 1 < cells.size()) return cells[i + 1];
            if (cells[i].rfind(label + " ", 0) == 0) return cells[i].substr(label.size() + 1);
        }
    }
    return "(none)";
}

// A shown number within the tolerance of the hand value, besides the rounding of its last shown
// digit ("303" stands for 302.5 to 303.5).
::testing::AssertionResult shows(const std::string& shown, double expected, double tolerance)
{
    const double value = number_in(shown);
    if (std::isnan(value)) return ::testing::AssertionFailure() << "\"" << shown << "\" shows no number";
    const auto digits = shown.find_first_of("0123456789");
    const auto point = shown.find('.', digits);
    int decimals = 0;
    if (point != std::string::npos)
        for (std::size_t i = point + 1; i < shown.size() && shown[i] >= '0' && shown[i] <= '9'; ++i) ++decimals;
    const double rounding = 0.5 * std::pow(10.0, -decimals);
    if (std::fabs(value - expected) <= tolerance + rounding) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << shown << "\" is not " << expected << " +- " << tolerance;
}

// A dialog field's number, read until it is the hand value (the program may fill the field a
// moment after the dialog stands); a failure names the text read last.
::testing::AssertionResult field_shows(HWND dialog, int id, double expected, double tolerance)
{
    return shows(text_when(dialog, id, [&](const std::string& text) { return bool(shows(text, expected, tolerance)); }),
                 expected, tolerance);
}

// What the road showed, kept for the checks of each part of it.
struct road {
    std::unique_ptr<app_test::fresh_profile> profile;
    std::unique_ptr<app_test::vortano_process> vortano;
    pdf_queue_folder queue;
    HWND main = nullptr;
    HWND grid = nullptr;
    std::string list_text, sheet_text, reopened_text;
    printed_list list, reopened;
    std::map<int, std::string> graph_fields;
    std::string graph_title;
};

road& the_road()
{
    static road r;
    return r;
}

// The Print Report dialog of a list or data sheet: the report goes to the PDF printer.
bool print_report(const vortano_process& program, pdf_queue_folder& queue, HWND owner_window, int command_id,
                  const std::string& name, std::string& text)
{
    queue.mark();
    command(owner_window, command_id);
    const HWND dialog = wait_for_dialog_with(program, IDC_REPORT_PDF);
    if (dialog == nullptr) return false;
    screenshot(dialog, name + "_dialog.png");
    set_check(dialog, IDC_REPORT_PDF, true);
    press(dialog, IDOK);
    text = queue.next_document_text(name);
    return !text.empty();
}
bool print_report(HWND owner_window, int command_id, const std::string& name, std::string& text)
{
    road& r = the_road();
    return print_report(*r.vortano, r.queue, owner_window, command_id, name, text);
}

// A browse box of the program (catalogs, selection files): the name typed into its name field
// and OK pressed, as a user chooses a file.
bool choose_in_box(const vortano_process& program, const char* title, const char* name, const std::string& picture)
{
    const HWND box = wait_for_window(program, "#32770", title);
    if (box == nullptr) return false;
    screenshot(box, picture);
    type_into(box, BOX_NAME, name);
    press(box, IDOK);
    return wait_until_closed(box);
}
bool choose_in_box(const char* title, const char* name, const std::string& picture)
{
    return choose_in_box(*the_road().vortano, title, name, picture);
}

// The Design Point Search sheet, opened from the main window; its first page holds the duty.
struct search_sheet {
    HWND sheet = nullptr;
    HWND page = nullptr;
};
search_sheet open_design_point_search(const vortano_process& program, HWND main)
{
    command(main, IDM_DESIGN_POINT);
    search_sheet s;
    s.sheet = wait_for_window(program, "#32770", "Design Point Search");
    if (s.sheet != nullptr) s.page = find_panel_with(s.sheet, IDC_FLOW);
    return s;
}
search_sheet open_design_point_search() { return open_design_point_search(*the_road().vortano, the_road().main); }

// The search started with OK; true once the sheet has closed and the list stands.
bool run_search(HWND sheet, HWND main)
{
    press(sheet, IDOK);
    return wait_until_closed(sheet, 60000) && settle(main, 60000);
}
bool run_search(HWND sheet) { return run_search(sheet, the_road().main); }

// The program started in a fresh profile whose PDF printer is the run's queue (and, when given,
// whose unit system is "U" or "M"): its main window once the logo has gone, null when none shows.
HWND start_in_fresh_profile(std::unique_ptr<app_test::fresh_profile>& profile,
                            std::unique_ptr<app_test::vortano_process>& program, const char* units = nullptr)
{
    profile = std::make_unique<app_test::fresh_profile>();
    // The PDF printer of a user's print set-up (tools/start.sh), named as a user names theirs.
    const std::string ini = profile->ini_path();
    CreateDirectoryA(ini.substr(0, ini.find_last_of('\\')).c_str(), nullptr);
    WritePrivateProfileStringA("ORVA PRINT", "PDF Printers", std::getenv("VORTANO_PDF_QUEUE"), ini.c_str());
    if (units != nullptr) WritePrivateProfileStringA("Vortano", "Units", units, ini.c_str());
    program = std::make_unique<app_test::vortano_process>(*profile);
    const HWND main = program->wait_for_window("VORTANO", std::chrono::seconds(60));
    if (main == nullptr) return nullptr;
    for (int i = 0; i < 200 && !program_windows(*program, "ORVALOGO").empty(); ++i) Sleep(50);
    return settle(main) ? main : nullptr;
}

// The selection list of the main window once it shows; null when it does not within a minute.
HWND shown_list(HWND main)
{
    for (int i = 0; i < 600; ++i) {
        const HWND grid = find_descendant(main, "TDR.GRID");
        if (grid != nullptr && IsWindowVisible(grid)) return grid;
        Sleep(100);
    }
    return nullptr;
}

// The program closed as a user closes it, a list not saved left unsaved.
void close_program(app_test::vortano_process& program, HWND main)
{
    if (main == nullptr || !IsWindow(main)) return;
    PostMessageA(main, WM_CLOSE, 0, 0);
    const auto asked = program.wait_for_message_box(std::chrono::seconds(5));
    if (asked.window != nullptr) PostMessageA(asked.window, WM_COMMAND, IDNO, 0);
    program.wait_for_exit();
}

class MainRoad : public ::testing::Test {
protected:
    static void TearDownTestSuite()
    {
        road& r = the_road();
        // A list not saved since its last change: the program asks, and the road keeps nothing.
        if (r.vortano) close_program(*r.vortano, r.main);
        r.vortano.reset();
        r.profile.reset();
    }
};

TEST_F(MainRoad, DesignPointSearchListsThePumpsForTheDuty)
{
    road& r = the_road();
    ASSERT_TRUE(r.queue.available()) << "no print server: run through tools/test.sh";
    r.main = start_in_fresh_profile(r.profile, r.vortano);
    ASSERT_NE(r.main, nullptr) << "no main window: " << r.vortano->state();
    screenshot(r.main, "main_window.png");

    // The sample catalog, as the package installed it into the user's catalogs folder.
    command(r.main, IDM_CHOOSE_CATALOG);
    ASSERT_TRUE(choose_in_box("Open Pump Catalog", "DEMO.PMP", "catalog_box.png"));

    const search_sheet search = open_design_point_search();
    ASSERT_NE(search.page, nullptr) << "no Design Point Search";
    // The tab strip, the user's way to the Advanced Criteria page, stays on the screen through a
    // full redraw (read at once, before the sheet's thread has gone idle) and through a redraw of
    // the sheet alone: the sheet's erasing once painted over it.
    const HWND tabs = find_descendant(search.sheet, WC_TABCONTROLA);
    ASSERT_NE(tabs, nullptr);
    struct redraw {
        const char* name;
        UINT flags;
    };
    for (const redraw& how : {redraw{"full", RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW},
                              redraw{"sheet alone", RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_UPDATENOW}}) {
        for (int round = 0; round < 3; ++round) {
            RedrawWindow(search.sheet, nullptr, nullptr, how.flags);
            for (int item : {0, 1}) {
                // Inside the tab's frame lines only its caption has the text colour.
                RECT caption = tab_item_screen_rect(tabs, item);
                InflateRect(&caption, -3, -3);
                // Painted when the sheet's thread gets to it: on a loaded host after the read.
                const int pixels =
                    read_until([&] { return text_pixels(caption); }, [](int n) { return n > 20; }, 10000);
                EXPECT_GT(pixels, 20) << how.name << " redraw " << round << ", tab " << item;
            }
        }
    }
    const HWND page = search.page;
    EXPECT_EQ(text_when(page, IDC_CATALOG_NAME, is("DEMO")), "DEMO");
    EXPECT_EQ(text_when(page, IDC_DESIGN_FLOW_UNIT, is("US gpm")), "US gpm");
    EXPECT_EQ(text_when(page, IDC_DESIGN_HEAD_UNIT, is("ft")), "ft");
    type_into(page, IDC_FLOW, "300");
    type_into(page, IDC_HEAD, "90");
    screenshot(search.sheet, "design_point_search.png");
    ASSERT_TRUE(run_search(search.sheet));
    r.grid = shown_list(r.main);
    ASSERT_NE(r.grid, nullptr) << "no selection list";
    screenshot(r.main, "main_window_list.png");
    // The list's right-hand columns (Min Flow, Sphere, Ns, Nss), scrolled into view as the
    // scroll bar's right end does, and back.
    SendMessageA(r.grid, WM_HSCROLL, SB_BOTTOM, 0);
    ASSERT_TRUE(settle(r.main));
    screenshot(r.main, "main_window_list_right.png");
    SendMessageA(r.grid, WM_HSCROLL, SB_TOP, 0);

    // The list's cells as the list report prints them, one row a line.
    ASSERT_TRUE(print_report(r.main, IDM_PRINT_LIST, "printed_list", r.list_text)) << "no printed list";
    r.list = read_list(r.list_text);
    ASSERT_FALSE(r.list.captions.empty()) << r.list_text;

    // Published curves that end before 300 gpm cannot give the duty: 1.5x2-6 runs out at
    // 160 gpm, D-3 at 260 gpm and RT-1 at 38 gpm, each at its largest impeller.
    for (const char* size : {"1.5x2-6", "D-3", "RT-1"}) EXPECT_FALSE(r.list.has(size)) << size;

    // 3x4-10 (1750 rpm): trims are eighths of an inch between the published 10.5-in curve
    // (r = 1) and the 9 5/8-in curve (r = 0.92, shown rounded from 9.66 in). Its points
    // i = 4 and 5: 10.5 in (260, 104.41 ft), (325, 96.76 ft); 9 5/8 in (239.2, 88.37 ft),
    // (299, 81.90 ft). At 10 in, t = 0.5 / 0.875 = 4/7: (248.11, 95.24), (310.14, 88.27), so at
    // 300 gpm 95.24 - 6.97 * 51.89 / 62.03 = 89.41 ft, short of 90. At 10 1/8 in, t = 3/7:
    // (251.09, 97.53), (313.86, 90.39), at 300 gpm 97.53 - 7.14 * 48.91 / 62.77 = 91.97 ft.
    // So the trim is 10.125 in, exactly.
    ASSERT_TRUE(r.list.has("3x4-10")) << r.list_text;
    EXPECT_EQ(r.list.cell("3x4-10", "Speed"), "1750");
    EXPECT_EQ(r.list.cell("3x4-10", "Dia"), "10.125");
    // Its published best efficiency, e_6 = 76 * (1 - 0) at 60 % of run-out, on every curve.
    EXPECT_EQ(r.list.cell("3x4-10", "BEP"), "76");
    // Non-overloading power, the most the 10 1/8-in curve takes, at its run-out point i = 10
    // (3960 gpm ft per hp is water of 62.3 lb/ft3, the catalog's): 10.5 in:
    // 650 gpm * 33.04 ft / (3960 * 0.4222) = 12.84 hp; 9 5/8 in: 598 * 27.97 / (3960 * 0.4222)
    // = 10.00 hp; blended 12.84 - 2.84 * 3/7 = 11.62 hp, +- 0.05.
    EXPECT_TRUE(shows(r.list.cell("3x4-10", "NOL Pwr"), 11.62, 0.05));

    // The catalog's critics refuse a duty outside a pump's selection window (warning 301):
    // 4x6-13's window starts at 30 % of its smallest curve's run-out, 0.30 * 1140 = 342 gpm,
    // 6x8-17's at 0.30 * 1976 = 592.8 gpm, and VS-50's ends at 95 % of its 300-gpm run-out,
    // 285 gpm. 3x4-10's spans 148 to 618 gpm and, at 300 gpm, 40 to 110 ft: it stays.
    for (const char* size : {"4x6-13", "6x8-17", "VS-50"}) EXPECT_FALSE(r.list.has(size)) << size;
}

// The hand calculation of 3x4-10's duty point at 10 1/8 in. Points i = 4 and 5 of the blended
// curve: F = (251.09 gpm, 97.53 ft), E = (313.86 gpm, 90.39 ft); E is the first point under the
// system parabola (90.39 < 0.001 * 313.86^2 = 98.51, while F: 97.53 > 63.05). m = -7.143 / 62.771
// = -0.11379 ft/gpm, c = 97.533 + 0.11379 * 251.086 = 126.10 ft, so
// Q = (-0.11379 + sqrt(0.012949 + 4 * 0.001 * 126.10)) / 0.002 = 302.75 gpm and
// H = 126.10 - 0.11379 * 302.75 = 91.65 ft. At that flow (48.91 -> 51.66 of 62.77 gpm past F):
// efficiency e_4 = 67.56 %, e_5 = 73.89 % (the same on both published curves): 72.77 %;
// NPSHr 6.25 ft and 7.49 ft: 7.27 ft; power rho g Q H / eta with water at 68 F
// (998.2 kg/m3): 9789.0 N/m3 * 0.019100 m3/s * 27.936 m / 0.72768 = 7178 W = 9.63 hp. Water
// at 68 F is the ratings' own, so the table's density does not enter; read off the power points
// instead (see the list row below) it is 9.60 hp: +- 0.05 hp.
constexpr double duty_flow = 302.75, duty_head = 91.65, duty_efficiency = 72.77, duty_npshr = 7.27,
                 duty_power = 9.63;

TEST_F(MainRoad, GraphWindowOfTheRowShowsItsDutyPoint)
{
    road& r = the_road();
    ASSERT_NE(r.grid, nullptr) << "the search did not list";
    const auto at = std::find(r.list.sizes.begin(), r.list.sizes.end(), "3x4-10");
    ASSERT_NE(at, r.list.sizes.end()) << "3x4-10 is not listed";
    // The first row is selected after a search; the arrow keys move the selection down.
    for (auto i = r.list.sizes.begin(); i != at; ++i) key(r.grid, VK_DOWN);
    ASSERT_TRUE(settle(r.main));
    command(r.main, IDM_GRAPH);
    const HWND graph = wait_for_window(*r.vortano, "PUMPGRAPH", nullptr, 60000);
    ASSERT_NE(graph, nullptr) << "no graph window";
    const HWND panel = find_panel_with(graph, IDC_VIEW_TRIM_SPIN);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(settle(graph));
    r.graph_title = title_when(graph, contains("3x4-10"));
    // Each field as the road expects it, or as last read: the later tests compare them.
    const auto number = [](double expected, double tolerance) {
        return [=](const std::string& text) { return bool(shows(text, expected, tolerance)); };
    };
    const std::pair<int, text_test> fields[] = {{IDC_VIEW_TRIM, is("10.125")},
                                                {IDC_VIEW_FLOW, number(duty_flow, 0.05)},
                                                {IDC_VIEW_HEAD, number(duty_head, 0.05)},
                                                {IDC_VIEW_EFFICIENCY, number(duty_efficiency, 0.05)},
                                                {IDC_VIEW_NPSHR, number(duty_npshr, 0.02)},
                                                {IDC_VIEW_POWER, number(duty_power, 0.05)},
                                                {IDC_VIEW_POINT_FRAME, is("Duty point")}};
    for (const auto& field : fields) r.graph_fields[field.first] = text_when(panel, field.first, field.second);
    screenshot(graph, "graph_window.png");

    EXPECT_NE(r.graph_title.find("3x4-10"), std::string::npos) << r.graph_title;
    EXPECT_EQ(r.graph_fields[IDC_VIEW_TRIM], "10.125");
    EXPECT_TRUE(shows(r.graph_fields[IDC_VIEW_FLOW], duty_flow, 0.05));
    EXPECT_TRUE(shows(r.graph_fields[IDC_VIEW_HEAD], duty_head, 0.05));
    EXPECT_TRUE(shows(r.graph_fields[IDC_VIEW_EFFICIENCY], duty_efficiency, 0.05));
    EXPECT_TRUE(shows(r.graph_fields[IDC_VIEW_NPSHR], duty_npshr, 0.02));
    EXPECT_TRUE(shows(r.graph_fields[IDC_VIEW_POWER], duty_power, 0.05));

    // The data sheet of the same selection, printed from the graph window.
    const bool printed = print_report(graph, IDM_GRAPH_PRINT_SHEET, "printed_data_sheet", r.sheet_text);
    command(graph, IDCANCEL);
    EXPECT_TRUE(wait_until_closed(graph));
    ASSERT_TRUE(printed) << "no printed data sheet";
    const std::string& sheet = r.sheet_text;
    EXPECT_NE(sheet.find("Pump: 3x4-10"), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("Curve: 10.125 in"), std::string::npos) << sheet;
    EXPECT_TRUE(shows(value_after(sheet, "Flow:", "Duty point"), duty_flow, 0.05));
    EXPECT_TRUE(shows(value_after(sheet, "Head:", "Duty point"), duty_head, 0.05));
    EXPECT_TRUE(shows(value_after(sheet, "Efficiency:", "Duty point"), duty_efficiency, 0.05));
    EXPECT_TRUE(shows(value_after(sheet, "NPSHr:", "Duty point"), duty_npshr, 0.02));
    EXPECT_TRUE(shows(value_after(sheet, "Power:", "Duty point"), duty_power, 0.05));
    // Shut-off head of the 10 1/8-in curve: 118 - (118 - 118 * 0.92^2) * 3/7 = 110.23 ft; as a
    // pressure 110.23 ft * 62.31 lb/ft3 (998.2 kg/m3) / 144 = 47.7 psi.
    EXPECT_TRUE(shows(value_after(sheet, "Shut-off head:"), 110.23, 0.05));
    EXPECT_TRUE(shows(value_after(sheet, "Shut-off pressure:"), 47.7, 0.05));
    // Best efficiency of the 10 1/8-in curve at its point i = 6: 390 - (390 - 358.8) * 3/7 =
    // 376.6 gpm, 76 %.
    EXPECT_NE(sheet.find("76% @ 377 US gpm"), std::string::npos) << sheet;
}

// A tab of the graph window chosen as the keyboard chooses it: the tab control tells the window
// of the change as it does for a click.
bool choose_tab(HWND graph, int index)
{
    const HWND tabs = find_descendant(graph, WC_TABCONTROLA);
    if (tabs == nullptr) return false;
    SendMessageA(tabs, TCM_SETCURFOCUS, static_cast<WPARAM>(index), 0);
    return SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == index && settle(graph);
}

// Whether the graph window's tool bar that holds the command shows it enabled.
bool toolbar_button_enabled(HWND graph, int command_id)
{
    struct search {
        int id;
        HWND bar;
    } s{command_id, nullptr};
    EnumChildWindows(
        graph,
        [](HWND window, LPARAM parameter) CALLBACK -> BOOL {
            auto* s = reinterpret_cast<search*>(parameter);
            char name[64] = "";
            GetClassNameA(window, name, sizeof name);
            if (lstrcmpiA(name, TOOLBARCLASSNAMEA) != 0 || SendMessageA(window, TB_COMMANDTOINDEX, s->id, 0) < 0)
                return TRUE;
            s->bar = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.bar != nullptr && SendMessageA(s.bar, TB_ISBUTTONENABLED, static_cast<WPARAM>(command_id), 0) != 0;
}

// The graph window's other tabs and its Graph Display, on the same row: the system curve stays
// after OK (it went away), the Multiple Pumps tab draws it too, the Speeds tab of the trimmed
// 3x4-10 gives its one speed, 1750 rpm, as both limits (it gave 0 to 0 rpm), and the tool bar
// serves the single-pump graph again once the user comes back to it (its buttons stayed off).
TEST_F(MainRoad, GraphWindowTabsAfterGraphDisplay)
{
    road& r = the_road();
    ASSERT_FALSE(r.graph_fields.empty()) << "no graph window";
    command(r.main, IDM_GRAPH);
    const HWND graph = wait_for_window(*r.vortano, "PUMPGRAPH", nullptr, 60000);
    ASSERT_NE(graph, nullptr) << "no graph window";
    ASSERT_TRUE(settle(graph));
    const std::string title = title_when(graph, contains("3x4-10"));
    EXPECT_NE(title.find("3x4-10"), std::string::npos) << title;

    command(graph, IDM_GRAPH_DISPLAY);
    const HWND display = wait_for_dialog_with(*r.vortano, IDC_DISPLAY_RESISTANCE);
    ASSERT_NE(display, nullptr) << "no Graph Display";
    screenshot(display, "graph_display.png");
    EXPECT_TRUE(state_when(
        [&] { return SendDlgItemMessageA(display, IDC_DISPLAY_RESISTANCE, BM_GETCHECK, 0, 0) == BST_CHECKED; }, true));
    press(display, IDOK);
    ASSERT_TRUE(wait_until_closed(display));
    ASSERT_TRUE(settle(graph));
    screenshot(graph, "graph_window_after_graph_display.png");

    ASSERT_TRUE(choose_tab(graph, 1));
    const HWND multiple = find_panel_with(graph, IDC_VIEW_LAYER_SRC);
    ASSERT_NE(multiple, nullptr) << "no Multiple Pumps panel";
    EXPECT_TRUE(state_when(
        [&] { return SendDlgItemMessageA(multiple, IDC_VIEW_LAYER_SRC, BM_GETCHECK, 0, 0) == BST_CHECKED; }, true));
    screenshot(graph, "graph_window_multiple_pumps.png");

    ASSERT_TRUE(choose_tab(graph, 2));
    const HWND speeds = find_panel_with(graph, IDC_VIEW_MIN_SPEED);
    ASSERT_NE(speeds, nullptr) << "no Speeds panel";
    EXPECT_EQ(text_when(speeds, IDC_VIEW_MIN_SPEED, is("1750")), "1750");
    EXPECT_EQ(text_when(speeds, IDC_VIEW_MAX_SPEED, is("1750")), "1750");
    screenshot(graph, "graph_window_speeds.png");
    EXPECT_FALSE(state_when([&] { return toolbar_button_enabled(graph, IDM_GRAPH_PRINT_SHEET); }, false));

    ASSERT_TRUE(choose_tab(graph, 0));
    for (int id : {IDM_GRAPH_PRINT_SHEET, IDM_GRAPH_PRINT_GRAPH, IDM_GRAPH_DISPLAY})
        EXPECT_TRUE(state_when([&] { return toolbar_button_enabled(graph, id); }, true)) << id;
    screenshot(graph, "graph_window_back_on_single_pump.png");
    command(graph, IDCANCEL);
    EXPECT_TRUE(wait_until_closed(graph));
}

TEST_F(MainRoad, SavedListOpensAgainAsItWas)
{
    road& r = the_road();
    ASSERT_FALSE(r.list.sizes.empty()) << "the search did not list";
    command(r.main, IDM_SAVE_AS);
    ASSERT_TRUE(choose_in_box("Saves the selection list", "road", "save_box.png"));
    ASSERT_TRUE(settle(r.main));
    const std::string saved = r.profile->documents() + "\\My Tandrel Files\\Projects\\road.ufs";
    EXPECT_NE(GetFileAttributesA(saved.c_str()), INVALID_FILE_ATTRIBUTES) << saved;

    // A row deleted after saving: only the file can bring it back.
    command(r.main, IDM_DELETE);
    const auto sure = r.vortano->wait_for_message_box(std::chrono::seconds(10));
    ASSERT_NE(sure.window, nullptr) << "no question before deleting";
    PostMessageA(sure.window, WM_COMMAND, IDYES, 0);
    ASSERT_TRUE(wait_until_closed(sure.window));
    ASSERT_TRUE(settle(r.main));
    std::string shortened;
    ASSERT_TRUE(print_report(r.main, IDM_PRINT_LIST, "printed_list_shortened", shortened));
    EXPECT_EQ(read_list(shortened).sizes.size() + 1, r.list.sizes.size()) << shortened;

    command(r.main, IDM_OPEN_LIST);
    // The changed list is not saved again.
    const auto keep = r.vortano->wait_for_message_box(std::chrono::seconds(10));
    ASSERT_NE(keep.window, nullptr) << "no question before dropping the changed list";
    EXPECT_EQ(GetDlgItem(keep.window, BOX_NAME), nullptr) << "the open box came without asking";
    if (GetDlgItem(keep.window, BOX_NAME) == nullptr) {
        PostMessageA(keep.window, WM_COMMAND, IDNO, 0);
        ASSERT_TRUE(wait_until_closed(keep.window));
    }
    ASSERT_TRUE(choose_in_box("Opens a saved selection list", "road", "open_box.png"));
    ASSERT_TRUE(settle(r.main, 60000));
    // The title names the list once it has been read, a moment after the box has closed.
    const std::string title = title_when(r.main, starts_with("road"));
    EXPECT_EQ(title.rfind("road", 0), 0u) << title;
    screenshot(r.main, "main_window_reopened.png");

    ASSERT_TRUE(print_report(r.main, IDM_PRINT_LIST, "printed_list_reopened", r.reopened_text)) << "no printed list";
    r.reopened = read_list(r.reopened_text);
    EXPECT_EQ(r.reopened.sizes, r.list.sizes);
    for (const auto& size : r.list.sizes) EXPECT_EQ(r.reopened.rows[size], r.list.rows[size]) << size;
}

HWND wizard_page(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

// The wizard's Next button; true once the next step shows.
bool next_step(HWND sheet)
{
    const HWND before = wizard_page(sheet);
    PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_NEXT, 0);
    for (int i = 0; i < 100; ++i) {
        const HWND now = wizard_page(sheet);
        if (now != nullptr && now != before) return true;
        Sleep(50);
    }
    return false;
}

// What a step of the wizard shows: its title and the buttons a user can see and press, in the
// order Back, Next, Finish, Cancel, Help ("bn-ch": Back and Next, no Finish, Cancel and Help).
std::string wizard_view(HWND sheet)
{
    settle(sheet);
    std::string buttons;
    const struct {
        int id;
        char letter;
    } order[] = {{0x3023, 'b'}, {0x3024, 'n'}, {0x3025, 'f'}, {IDCANCEL, 'c'}, {IDHELP, 'h'}};
    for (const auto& b : order) {
        const HWND button = GetDlgItem(sheet, b.id);
        const bool usable = button != nullptr && IsWindowVisible(button) && IsWindowEnabled(button);
        buttons += usable ? b.letter : '-';
    }
    return app_test::window_text(sheet) + " [" + buttons + "]";
}

// Whether the step shows that view once it has settled: a step shows before its activation has
// set the buttons (the sheet answers while it turns the page), so the view is read until it is
// the expected one or the time is up.
::testing::AssertionResult wizard_shows(HWND sheet, const std::string& expected)
{
    const std::string view = read_until([sheet] { return wizard_view(sheet); }, is(expected), 10000);
    if (view == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the wizard shows \"" << view << "\", not \"" << expected << "\"";
}

// A pipe size chosen from its drop-down list, as the mouse chooses it.
bool choose_size(HWND page, int list, const char* size)
{
    const LRESULT index =
        SendDlgItemMessageA(page, list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(size));
    if (index < 0) return false;
    SendDlgItemMessageA(page, list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, list)));
    return true;
}

// Flooded suction from a tank at 5 psi g whose level stands 10 ft above the pump, 20 ft of 4-in
// schedule 40 steel (4.026 in inside, roughness 0.0018 in); discharge into a tank at 10 psi g,
// 50 ft up, through 200 ft of the same pipe; 300 US gpm of water at 68 F, no fittings.
// V = 0.66840 ft3/s / 0.088405 ft2 = 7.561 ft/s, V^2 / 2g = 0.8884 ft;
// Re = 62.32 lb/ft3 * 7.561 ft/s * 0.3355 ft / (1.002 cP * 6.7197e-4) = 234 800;
// Swamee-Jain f = 0.25 / log10(0.000447 / 3.7 + 5.74 / 234800^0.9)^2 = 0.01838;
// suction loss 0.01838 * 20 / 0.3355 * 0.8884 = 0.973 ft, discharge loss ten times that.
// Total head (10 psi * 144 / 62.32 + 50 + 9.73) - (5 psi * 144 / 62.32 + 10 - 0.97) = 62.26 ft.
// NPSHa (14.696 + 5) psi * 144 / 62.32 + 10 - 0.97 - 0.3393 psi * 144 / 62.32 = 53.76 ft.
// The sample fluid table's water (62.30 lb/ft3, 1.025 cP) lies within +- 0.15 ft of both.
TEST_F(MainRoad, TotalHeadWizardGivesTheHeadOfTheSystem)
{
    road& r = the_road();
    ASSERT_NE(r.main, nullptr) << "the program did not start";
    command(r.main, IDM_TOTAL_HEAD);
    // The wizard replaces a list that is shown: the program asks first.
    const auto replace = r.vortano->wait_for_message_box(std::chrono::seconds(10));
    ASSERT_NE(replace.window, nullptr);
    if (wizard_page(replace.window) == nullptr) {
        PostMessageA(replace.window, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(wait_until_closed(replace.window));
    }
    const HWND sheet = wait_for_dialog_with(*r.vortano, 0x3024 /* the wizard's Next button */);
    ASSERT_NE(sheet, nullptr) << "no total-head wizard";
    ASSERT_NE(GetDlgItem(wizard_page(sheet), IDC_FLUID_TABLES), nullptr) << "the first step is the fluid";
    // Every step names its place in the five; a step is left with Next once it is complete, and
    // Cancel and Help stand on every step (the discharge step had lost all but Back, steps 1 to 3
    // their "Step n of 5").
    EXPECT_TRUE(wizard_shows(sheet, "Step 1 of 5 - Fluid Properties [-n-ch]"));
    screenshot(sheet, "wizard_fluid.png");
    ASSERT_TRUE(next_step(sheet));

    SendDlgItemMessageA(wizard_page(sheet), IDC_RADIO_FLOODED, BM_CLICK, 0, 0);
    EXPECT_TRUE(wizard_shows(sheet, "Step 2 of 5 - Pump System [bn-ch]"));
    screenshot(sheet, "wizard_system.png");
    ASSERT_TRUE(next_step(sheet));

    HWND page = wizard_page(sheet);
    EXPECT_EQ(text_when(page, IDC_PIPE_MATERIAL, is("Steel A53-B36.10")), "Steel A53-B36.10");
    EXPECT_EQ(text_when(page, IDC_PIPE_SCHEDULE, is("40")), "40");
    EXPECT_TRUE(wizard_shows(sheet, "Step 3 of 5 - Pipe Properties [b--ch]")) << "no sizes chosen yet";
    screenshot(sheet, "wizard_pipes_new.png");
    ASSERT_TRUE(choose_size(page, IDC_SUCTION_SIZE, "4"));
    ASSERT_TRUE(choose_size(page, IDC_DISCHARGE_SIZE, "4"));
    EXPECT_TRUE(wizard_shows(sheet, "Step 3 of 5 - Pipe Properties [bn-ch]"));
    screenshot(sheet, "wizard_pipes.png");
    ASSERT_TRUE(next_step(sheet));

    // One side of the system: tank pressure, static head, pipe length and, on the discharge, the flow.
    // Until its fields are filled a side offers Back only; the list's design flow, 300 US gpm,
    // stands in the discharge step's flow field already.
    const auto side = [&](const char* title, const char* pressure, const char* static_head, const char* length,
                          const std::string& picture) {
        const HWND step = wizard_page(sheet);
        EXPECT_TRUE(wizard_shows(sheet, std::string(title) + " [b--ch]"));
        screenshot(sheet, picture + "_new.png");
        type_into(step, IDC_TANK_PRESSURE, pressure);
        type_into(step, IDC_STATIC_SUCTION_HEAD, static_head);
        type_into(step, IDC_PIPE_LENGTH, length);
        EXPECT_TRUE(wizard_shows(sheet, std::string(title) + " [bn-ch]"));
        screenshot(sheet, picture + ".png");
        return next_step(sheet);
    };
    ASSERT_TRUE(side("Step 4 of 5 - Suction", "5", "10", "20", "wizard_suction"));
    EXPECT_EQ(text_when(wizard_page(sheet), IDC_SIDE_FLOW, is("300")), "300");
    ASSERT_TRUE(side("Step 5 of 5 - Discharge", "10", "50", "200", "wizard_discharge"));

    page = wizard_page(sheet);
    EXPECT_TRUE(wizard_shows(sheet, "Total Head Calculator: Results [--fch]"));
    screenshot(sheet, "wizard_results.png");
    EXPECT_TRUE(field_shows(page, IDC_RESULT_FLOW, 300, 0));
    EXPECT_TRUE(field_shows(page, IDC_RESULT_SUCTION_K, 0, 0));
    EXPECT_TRUE(field_shows(page, IDC_RESULT_DISCHARGE_K, 0, 0));
    EXPECT_TRUE(field_shows(page, IDC_RESULT_ATMOSPHERE, 14.696, 0));
    EXPECT_TRUE(field_shows(page, IDC_RESULT_HEAD, 62.26, 0.15)) << item_text(page, IDC_RESULT_HEAD_UNIT);
    EXPECT_TRUE(field_shows(page, IDC_RESULT_NPSHA, 53.76, 0.15)) << item_text(page, IDC_RESULT_NPSHA_UNIT);
    PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
    EXPECT_TRUE(wait_until_closed(sheet));
}

// Faults of the road that were mended: each test names what was wrong.

// The list's row gives the curve at the design flow, where the graph window and the data sheet
// give the duty point on the system curve. 3x4-10's 10 1/8-in curve at 300 gpm: 91.97 ft (see
// above); efficiency e_4 = 67.56 % at 251.09 gpm, e_5 = 73.89 % at 313.86 gpm:
// 67.56 + 6.33 * 48.91 / 62.77 = 72.49 %; power read off the power points in the same way,
// P_4 = 251.09 * 97.53 / (3960 * 0.6756) = 9.153 hp, P_5 = 313.86 * 90.39 / (3960 * 0.7389)
// = 9.696 hp: 9.153 + 0.543 * 48.91 / 62.77 = 9.58 hp.
TEST_F(MainRoad, ListRowShowsTheCurveAtTheDesignFlow)
{
    const road& r = the_road();
    ASSERT_TRUE(r.list.has("3x4-10"));
    EXPECT_TRUE(shows(r.list.cell("3x4-10", "Head"), 91.97, 0.05));
    EXPECT_TRUE(shows(r.list.cell("3x4-10", "Eff"), 72.49, 0.05));
    EXPECT_TRUE(shows(r.list.cell("3x4-10", "Pwr"), 9.58, 0.02));
}

// The list and the graph window showed two operating points of one selection without saying
// which: 92 ft, 72.5 %, 9.57 hp in the list, 303 gpm, 91.7 ft, 72.8 %, 9.6 hp in the graph window
// (9.59 hp on the data sheet). The list's row is the curve at the design flow (see above); the
// graph window's data point and the data sheet's block are the duty point where the curve meets
// the system curve, 302.75 gpm and 91.65 ft by hand, and both now say so. The power once differed
// in its last digit (the data sheet counted 746 W to the hp, the graph window 745.7 W): one
// horsepower now, so one figure.
TEST_F(MainRoad, GraphWindowAndDataSheetShowOneNamedDutyPoint)
{
    const road& r = the_road();
    ASSERT_FALSE(r.graph_fields.empty()) << "no graph window";
    EXPECT_EQ(r.graph_fields.at(IDC_VIEW_POINT_FRAME), "Duty point");
    EXPECT_NE(r.sheet_text.find("---- Duty point ----"), std::string::npos) << r.sheet_text;
    const struct {
        int field;
        const char* label;
        double tolerance;
    } same[] = {{IDC_VIEW_FLOW, "Flow:", 0},   {IDC_VIEW_HEAD, "Head:", 0},   {IDC_VIEW_EFFICIENCY, "Efficiency:", 0},
                {IDC_VIEW_NPSHR, "NPSHr:", 0}, {IDC_VIEW_POWER, "Power:", 0}};
    for (const auto& s : same)
        EXPECT_NEAR(number_in(value_after(r.sheet_text, s.label, "Duty point")), number_in(r.graph_fields.at(s.field)),
                    s.tolerance)
            << s.label;
    // The list's row, at the design flow, lies apart from it.
    EXPECT_NE(number_in(r.list.cell("3x4-10", "Head")), number_in(r.graph_fields.at(IDC_VIEW_HEAD)));
}

// The printouts gave an atmosphere of 0 psi a; the user's units give the standard 14.7 psi a.
TEST_F(MainRoad, PrintoutsShowTheUsersAtmosphere)
{
    const road& r = the_road();
    EXPECT_NE(r.list_text.find("Atmospheric pressure: 14.7 psi a"), std::string::npos) << r.list_text;
    EXPECT_NE(r.sheet_text.find("Atmospheric pressure: 14.7 psi a"), std::string::npos) << r.sheet_text;
}

// Ns and Nss showed "---". From 3x4-10's published best-efficiency point at its largest impeller
// (i = 6: 390 gpm, 87.41 ft, NPSHr 9 ft, 1750 rpm): Ns = 1750 * sqrt(390) / 87.41^0.75
// = 34560 / 28.59 = 1209; Nss = 34560 / 9^0.75 = 6651; +- 3 % for the catalog's rounding.
TEST_F(MainRoad, SpecificSpeedsFromThePublishedBestEfficiencyPoint)
{
    const road& r = the_road();
    EXPECT_TRUE(shows(value_after(r.sheet_text, "Ns:"), 1209, 36));
    EXPECT_TRUE(shows(value_after(r.sheet_text, "Nss:"), 6651, 200));
    EXPECT_TRUE(shows(r.list.cell("3x4-10", "Ns"), 1209, 36));
    EXPECT_TRUE(shows(r.list.cell("3x4-10", "Nss"), 6651, 200));
}

// The data sheet's iso-power lines were labelled in kW although the user's power unit is hp.
TEST_F(MainRoad, IsoPowerLinesAreLabelledInTheUsersPowerUnit)
{
    const road& r = the_road();
    EXPECT_EQ(r.sheet_text.find("kW"), std::string::npos) << r.sheet_text;
    EXPECT_NE(r.sheet_text.find("10 hp"), std::string::npos) << r.sheet_text;
}

// Motors are sized on the most power the configured curve takes (the catalog's rule "Size To Max
// on Design Curve") and chosen from the program's NEMA TEFC list, whose sizes run 7.5, 10, 15,
// 20 hp: 3x4-10 takes at most 11.62 hp (its NOL power, above) and 2x3-8 at most 14.20 hp (its
// 6 7/8-in trim blends the 7 1/8-in and 6 1/2-in curves, r = 0.84 and 0.76, by t = 0.4; their
// run-out points i = 10 take 352.8 gpm * 67.17 ft / (3960 * 0.3778) = 15.84 hp and
// 319.2 * 54.99 / (3960 * 0.3778) = 11.73 hp: 15.84 - 4.11 * 0.4 = 14.20 hp): both get 15 hp.
// A pump of speed curves gets no motor from a list, whatever its power: VS-80 shows none, as the
// catalog's motor choice leaves speed-curve pumps to the user's Motor Sizing in the graph window.
TEST_F(MainRoad, ListedMotorsCoverThePowerOnTheDesignCurve)
{
    const road& r = the_road();
    ASSERT_TRUE(r.list.has("3x4-10") && r.list.has("2x3-8") && r.list.has("VS-80")) << r.list_text;
    EXPECT_EQ(r.list.cell("3x4-10", "Motor"), "15");
    EXPECT_EQ(r.list.cell("2x3-8", "Motor"), "15");
    EXPECT_EQ(r.list.cell("VS-80", "Motor"), "---");
    EXPECT_EQ(r.list.cell("VS-80", "Frame"), "---");
}

// The printed list takes its cells from the list window, so both show one text: the catalog's
// largest solids in inches, "%g" of the published size. 65-160 is a metric pump whose sphere is
// 9 mm: 9 / 25.4 = 0.3543307 in, "0.354331"; 2x3-8 publishes 7/16 in, "0.4375". The window's
// right-hand columns are in main_window_list_right.png.
TEST_F(MainRoad, PrintedListShowsTheListsSphereTexts)
{
    const road& r = the_road();
    EXPECT_EQ(r.list.cell("65-160", "Sphere"), "0.354331");
    EXPECT_EQ(r.list.cell("2x3-8", "Sphere"), "0.4375");
    EXPECT_EQ(r.reopened.cell("65-160", "Sphere"), "0.354331");
}

// 2x3-8 is listed at 52.5 % where its best is 68 %, without a flag: the duty lies inside the
// catalog's selection window (its right edge crosses 90 ft near 334 gpm) and a default search
// names no preferred operating region, so no warning applies. Once the user names one, the pump
// is flagged. Its 6 7/8-in curve has its best-efficiency point at i = 6:
// 211.68 - (211.68 - 191.52) * 0.4 = 203.6 gpm, and at 300 gpm (between i = 8, 271.5 gpm, 60.44 %
// and i = 9, 305.4 gpm, 51 %) 60.44 - 9.44 * 0.840 = 52.5 %. A region of 70 % to 120 % of the
// best-efficiency flow ends at 244.3 gpm: 300 gpm is outside, one warning. 3x4-10's best lies at
// 376.6 gpm (above), its region 263.6 to 451.9 gpm holds 300 gpm: no warning.
TEST_F(MainRoad, PreferredOperatingRegionFlagsADutyFarFromTheBestEfficiencyPoint)
{
    road& r = the_road();
    ASSERT_NE(r.main, nullptr) << "the program did not start";
    EXPECT_EQ(r.list.cell("2x3-8", "Eff"), "52.5");
    EXPECT_EQ(r.list.cell("2x3-8", "Flags"), "---");

    const search_sheet search = open_design_point_search();
    ASSERT_NE(search.page, nullptr) << "no Design Point Search";
    type_into(search.page, IDC_FLOW, "300");
    type_into(search.page, IDC_HEAD, "90");
    // The Advanced Criteria page, chosen by its tab.
    SendMessageA(search.sheet, PSM_SETCURSEL, 1, 0);
    const HWND advanced = find_panel_with(search.sheet, IDC_REGION_FROM);
    ASSERT_NE(advanced, nullptr) << "no Advanced Criteria page";
    type_into(advanced, IDC_REGION_FROM, "70");
    type_into(advanced, IDC_REGION_TO, "120");
    screenshot(search.sheet, "advanced_criteria_region.png");
    ASSERT_TRUE(run_search(search.sheet));
    screenshot(r.main, "main_window_list_region.png");

    std::string text;
    ASSERT_TRUE(print_report(r.main, IDM_PRINT_LIST, "printed_list_region", text)) << "no printed list";
    const printed_list region = read_list(text);
    EXPECT_EQ(region.cell("2x3-8", "Flags"), "1") << text;
    EXPECT_EQ(region.cell("3x4-10", "Flags"), "---") << text;
}

// The wizard run from the Design Point page's button keeps the system the last run stored (the
// suction and discharge of the wizard test above, whose run was cancelled on its results), so a
// user passes every step with Next; Finish puts the flow and the total head into the page's
// fields: 300 US gpm and 62.26 ft by hand (above).
TEST_F(MainRoad, TotalHeadWizardFromTheSearchFillsTheDuty)
{
    road& r = the_road();
    ASSERT_NE(r.main, nullptr) << "the program did not start";
    const search_sheet search = open_design_point_search();
    ASSERT_NE(search.page, nullptr) << "no Design Point Search";
    type_into(search.page, IDC_FLOW, "300");
    type_into(search.page, IDC_HEAD, "10");
    press(search.page, IDC_TOTAL_HEAD);
    // The list goes first: the program asks (OK), and a list not saved is offered for saving (No).
    HWND sheet = nullptr;
    for (int i = 0; i < 400 && sheet == nullptr; ++i) {
        for (HWND box : program_windows(*r.vortano, "#32770")) {
            if (box == search.sheet) continue;
            if (GetDlgItem(box, 0x3024 /* the wizard's Next button */) != nullptr) {
                sheet = box;
                break;
            }
            PostMessageA(box, WM_COMMAND, GetDlgItem(box, IDNO) != nullptr ? IDNO : IDOK, 0);
            wait_until_closed(box);
        }
        if (sheet == nullptr) Sleep(50);
    }
    ASSERT_NE(sheet, nullptr) << "no total-head wizard";
    const char* const steps[] = {"Step 1 of 5 - Fluid Properties [-n-ch]", "Step 2 of 5 - Pump System [bn-ch]",
                                 "Step 3 of 5 - Pipe Properties [bn-ch]", "Step 4 of 5 - Suction [bn-ch]",
                                 "Step 5 of 5 - Discharge [bn-ch]"};
    for (const char* step : steps) {
        ASSERT_TRUE(wizard_shows(sheet, step));
        ASSERT_TRUE(next_step(sheet)) << step;
    }
    ASSERT_TRUE(wizard_shows(sheet, "Total Head Calculator: Results [--fch]"));
    screenshot(sheet, "wizard_from_search_results.png");
    PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_FINISH, 0);
    ASSERT_TRUE(wait_until_closed(sheet));
    ASSERT_TRUE(settle(search.sheet));
    EXPECT_TRUE(field_shows(search.page, IDC_FLOW, 300, 0));
    EXPECT_TRUE(field_shows(search.page, IDC_HEAD, 62.26, 0.15));
    screenshot(search.sheet, "design_point_search_from_wizard.png");
    press(search.sheet, IDCANCEL);
    EXPECT_TRUE(wait_until_closed(search.sheet));
}

// The energy cost of VS-80 with a variable-speed drive, on a system curve typed on the cost
// sheet's Resistance Curves tab, in US and in metric units: every load was out of range, its
// speed and power "---", and no annual energy was given.
//
// VS-80 publishes eleven points on each speed curve; at speed ratio s = n / 3500 rpm point i
// (x = i/10) lies at q = 650 s x US gpm, h = 240 s^2 (1 - 0.72 x^2) ft, efficiency
// e = 74 (1 - ((x - 0.6) / 0.6)^2) % and power water power / e; the affinity laws carry the
// points from speed to speed, and the curve is straight between them. Between points i and i+1
// the head at flow Q is
//   h_i s^2 + (h_i+1 - h_i) s^2 (Q / (65 s) - i),
// which reaches the load's head on the system curve at the lowest whole speed shown below. The
// power is read off the published powers in the same way, scaled by s^3 (at 3500 rpm, with 3961.4
// gpm ft per hp of the catalog's water: P4 = 260 * 212.352 / 3961.4 / 0.65778 = 21.19 hp,
// P5 = 325 * 196.8 / 3961.4 / 0.71944 = 22.44 hp, P6 = 390 * 177.792 / 3961.4 / 0.74 = 23.65 hp,
// P7 = 455 * 155.328 / 3961.4 / 0.71944 = 24.80 hp).
//
// US: the curve 30 ft + Q^2 / 1500 through (0, 30), (150, 45), (300, 90), (375, 123.75).
// - 300 gpm, 90 ft, points 6 and 7: 312.576 s^2 - 103.68 s = 90, s = 0.72749, 2546.2 rpm, so
//   2547 rpm; x = 300 / (650 * 0.727714) = 0.6342, s^3 = 0.38538: 9.116 + 0.441 * 0.342
//   = 9.27 hp, 6.910 kW; efficiency 73.6 %.
// - 150 gpm, 45 ft, points 4 and 5: 274.56 s^2 - 35.889 s = 45, s = 0.47545, 1664.1 rpm, so
//   1665 rpm; x = 0.48511, s^3 = 0.107656: 2.281 + 0.135 * 0.851 = 2.40 hp, 1.787 kW; 71.2 %.
// - A year: 6.910 kW * 4000 h + 1.787 kW * 2000 h = 31213 kWh.
// Metric: the curve typed as the user typed it, 0/13, 30/18.11, 45/24.5, 60/33.44 m,
// 13 m + 0.005679 Q^2 (m3/hr).
// - 45 m3/hr = 198.129 gpm, 24.5 m = 80.381 ft, points 4 and 5: 274.56 s^2 - 47.405 s = 80.381,
//   s = 0.634254, 2219.9 rpm, so 2220 rpm; x = 0.48057, s^3 = 0.25518: 4.224 kW; 71.0 %.
// - 35 m3/hr = 154.100 gpm, 19.957 m = 65.475 ft: 274.56 s^2 - 36.870 s = 65.475, s = 0.560081,
//   1960.3 rpm, so 1961 rpm; x = 0.42329, s^3 = 0.17585: 2.817 kW; 67.5 %.
// - A year: 4.224 kW * 2000.5 h + 2.817 kW * 3000.25 h = 16902 kWh.
// Between its published speeds the catalog blends the two curves beside the speed instead of
// scaling one by the affinity laws: the same head comes up to 1 % below the affinity speed, and
// the blended efficiency near the best point up to half a point apart.
struct vfd_load {
    const char* flow;
    const char* hours;
    const char* price;
    double rpm, power, efficiency;
};
struct vfd_walk {
    const char* name;
    const char* units; // the ini's unit system
    const char* duty_flow;
    const char* duty_head;
    std::vector<std::pair<const char*, const char*>> curve; // after the first point's fixed 0 flow
    const char* first_head;
    std::vector<vfd_load> loads;
    double kwh;
};

void grid_key(HWND grid, UINT virtual_key) { SendMessageA(grid, WM_KEYDOWN, virtual_key, 0); }

// Typed into the cell as a user types: the cell reached with the arrow keys from the grid's
// first cell, its editor opened by the first character, and Enter at the end. False when the
// editor did not open or closed on the way (a table that tidied its rows under the user's typing
// dropped what was typed).
bool type_into_cell(HWND grid, int column, int row, const std::string& text)
{
    for (int i = 0; i < 8; ++i) grid_key(grid, VK_UP);
    for (int i = 0; i < 8; ++i) grid_key(grid, VK_LEFT);
    for (int r = 1; r < row; ++r) grid_key(grid, VK_DOWN);
    for (int c = 1; c < column; ++c) grid_key(grid, VK_RIGHT);
    SendMessageA(grid, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(text[0])), 0);
    HWND editor = nullptr;
    for (HWND child = FindWindowExA(grid, nullptr, "Edit", nullptr); child != nullptr && editor == nullptr;
         child = FindWindowExA(grid, child, "Edit", nullptr))
        if (IsWindowVisible(child)) editor = child;
    if (editor == nullptr) return false;
    for (std::size_t i = 1; i < text.size(); ++i)
        SendMessageA(editor, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(text[i])), 0);
    if (!IsWindowVisible(editor)) return false;
    SendMessageA(editor, WM_KEYDOWN, VK_RETURN, 0);
    return true;
}

// The cells of the data sheet's energy table row of a load: flow, speed, head, efficiency,
// power and on; empty when there is none.
std::vector<std::string> energy_row(const std::string& sheet, const std::string& flow)
{
    bool in_table = false;
    for (const auto& line : lines_of(sheet)) {
        in_table = in_table || line.find("Energy Use") != std::string::npos;
        const auto cells = cells_of(line);
        if (in_table && !cells.empty() && cells[0] == flow) return cells;
    }
    return {};
}

// The sample catalog opened and a Design Point Search run for the duty; true once the list stands.
bool search_sample_catalog(const vortano_process& program, HWND main, const char* flow, const char* head,
                           const std::string& name)
{
    command(main, IDM_CHOOSE_CATALOG);
    if (!choose_in_box(program, "Open Pump Catalog", "DEMO.PMP", name + "_catalog_box.png")) return false;
    const search_sheet search = open_design_point_search(program, main);
    if (search.page == nullptr) return false;
    type_into(search.page, IDC_FLOW, flow);
    type_into(search.page, IDC_HEAD, head);
    screenshot(search.sheet, name + "_search.png");
    return run_search(search.sheet, main);
}

// The graph window of the listed pump of that size, its row chosen with the arrow keys as the
// printed list orders the rows; null when there is none.
HWND graph_of_listed(const vortano_process& program, pdf_queue_folder& queue, HWND main, const std::string& name,
                     const char* size, printed_list& listed)
{
    const HWND list = shown_list(main);
    std::string text;
    if (list == nullptr || !print_report(program, queue, main, IDM_PRINT_LIST, name, text)) return nullptr;
    listed = read_list(text);
    const auto at = std::find(listed.sizes.begin(), listed.sizes.end(), size);
    if (at == listed.sizes.end()) return nullptr;
    for (auto i = listed.sizes.begin(); i != at; ++i) key(list, VK_DOWN);
    if (!settle(main)) return nullptr;
    command(main, IDM_GRAPH);
    const HWND graph = wait_for_window(program, "PUMPGRAPH", nullptr, 60000);
    return graph != nullptr && settle(graph) ? graph : nullptr;
}

// Analyze > Cost of the graph window: the sheet whose first page holds the energy loads.
HWND open_cost_sheet(const vortano_process& program, HWND graph)
{
    command(graph, IDM_GRAPH_COST);
    for (int i = 0; i < 600; ++i) {
        for (HWND dialog : program_windows(program, "#32770"))
            if (find_panel_with(dialog, IDC_ENERGY_LOADS, 0) != nullptr) return dialog;
        Sleep(50);
    }
    return nullptr;
}

// The loads typed into the Energy Cost page's grid, row by row.
void type_loads(HWND energy, const std::vector<vfd_load>& loads)
{
    const HWND grid = GetDlgItem(energy, IDC_ENERGY_LOADS);
    for (std::size_t i = 0; i < loads.size(); ++i) {
        const vfd_load& l = loads[i];
        const int row = static_cast<int>(i) + 1;
        ASSERT_TRUE(type_into_cell(grid, 1, row, l.flow));
        ASSERT_TRUE(type_into_cell(grid, 2, row, l.hours));
        ASSERT_TRUE(type_into_cell(grid, 3, row, l.price));
    }
}

// "Variable speed (VFD)" chosen, and the page's own recalculation two seconds after the last
// change waited for.
void choose_variable_speed(HWND sheet, HWND energy)
{
    set_check(energy, IDC_FIXED_SPEED, false);
    set_check(energy, IDC_VARIABLE_SPEED, true);
    press(energy, IDC_VARIABLE_SPEED);
    ASSERT_TRUE(settle(sheet));
    Sleep(2500);
    ASSERT_TRUE(settle(sheet));
}

void walk_variable_speed_cost(const vfd_walk& w)
{
    std::unique_ptr<app_test::fresh_profile> profile;
    std::unique_ptr<app_test::vortano_process> program;
    pdf_queue_folder queue;
    ASSERT_TRUE(queue.available()) << "no print server: run through tools/test.sh";
    const HWND main = start_in_fresh_profile(profile, program, w.units);
    ASSERT_NE(main, nullptr) << "no main window: " << program->state();
    struct closing {
        app_test::vortano_process& program;
        HWND main;
        ~closing() { close_program(program, main); }
    } closes{*program, main};
    const std::string name = w.name;

    ASSERT_TRUE(search_sample_catalog(*program, main, w.duty_flow, w.duty_head, name)) << "no list for the duty";
    printed_list listed;
    const HWND graph = graph_of_listed(*program, queue, main, name + "_list", "VS-80", listed);
    ASSERT_NE(graph, nullptr) << "no graph window of VS-80";
    const std::string title = title_when(graph, contains("VS-80"));
    EXPECT_NE(title.find("VS-80"), std::string::npos) << title;

    // Analyze > Cost. Without a system curve the drive cannot be chosen, as the Parts have it.
    const HWND sheet = open_cost_sheet(*program, graph);
    ASSERT_NE(sheet, nullptr) << "no cost sheet";
    const HWND energy = find_panel_with(sheet, IDC_ENERGY_LOADS);
    ASSERT_NE(energy, nullptr);
    EXPECT_FALSE(state_when([&] { return IsWindowEnabled(GetDlgItem(energy, IDC_VARIABLE_SPEED)) != FALSE; }, false));
    EXPECT_TRUE(state_when([&] { return IsWindowVisible(GetDlgItem(energy, IDC_VFD_NOTE)) != FALSE; }, true));

    // The primary curve typed on the Resistance Curves tab: its first flow is a fixed 0.
    SendMessageA(sheet, PSM_SETCURSEL, 2, 0);
    const HWND curves = find_panel_with(sheet, IDC_CURVE_POINTS);
    ASSERT_NE(curves, nullptr) << "no Resistance Curves page";
    const HWND points = find_descendant(GetDlgItem(curves, IDC_CURVE_POINTS), "TDR.GRID");
    ASSERT_NE(points, nullptr);
    ASSERT_TRUE(type_into_cell(points, 2, 1, w.first_head));
    for (std::size_t i = 0; i < w.curve.size(); ++i) {
        const int row = static_cast<int>(i) + 2;
        ASSERT_TRUE(type_into_cell(points, 1, row, w.curve[i].first)) << w.curve[i].first;
        ASSERT_TRUE(type_into_cell(points, 2, row, w.curve[i].second)) << w.curve[i].second;
    }
    ASSERT_TRUE(settle(sheet));
    screenshot(sheet, name + "_typed_curve.png");

    // Back on the Energy Cost page: the loads typed into the grid take the primary curve, the
    // first entry of their curve lists, and the drive is chosen.
    SendMessageA(sheet, PSM_SETCURSEL, 0, 0);
    ASSERT_TRUE(settle(sheet));
    ASSERT_TRUE(state_when([&] { return IsWindowEnabled(GetDlgItem(energy, IDC_VARIABLE_SPEED)) != FALSE; }, true))
        << "the typed curve was not taken";
    ASSERT_NO_FATAL_FAILURE(type_loads(energy, w.loads));
    ASSERT_NO_FATAL_FAILURE(choose_variable_speed(sheet, energy));
    // The year's energy once the recalculation has shown it; the same pass marks the loads.
    const std::string kwh = text_when(energy, IDC_ANNUAL_KWH, [&](const std::string& text) {
        return std::fabs(number_in(text) - w.kwh) <= 0.01 * w.kwh;
    });
    ASSERT_TRUE(settle(sheet));
    screenshot(sheet, name + "_energy_cost.png");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(energy, IDC_LOAD_OUT_OF_RANGE))) << "a load is out of range";
    EXPECT_NEAR(number_in(kwh), w.kwh, 0.01 * w.kwh) << kwh;
    press(sheet, IDOK);
    ASSERT_TRUE(wait_until_closed(sheet));

    // The data sheet prints each load's operating point at its speed, and the year's energy.
    std::string text;
    const bool printed = print_report(*program, queue, graph, IDM_GRAPH_PRINT_SHEET, name + "_data_sheet", text);
    command(graph, IDCANCEL);
    EXPECT_TRUE(wait_until_closed(graph));
    ASSERT_TRUE(printed) << "no printed data sheet";
    for (const vfd_load& l : w.loads) {
        SCOPED_TRACE(l.flow);
        const auto cells = energy_row(text, l.flow);
        ASSERT_GE(cells.size(), 5u) << text;
        EXPECT_TRUE(shows(cells[1], l.rpm, 0.012 * l.rpm)) << cells[1];
        EXPECT_TRUE(shows(cells[3], l.efficiency, 0.5)) << cells[3];
        EXPECT_TRUE(shows(cells[4], l.power, 0.012 * l.power)) << cells[4];
    }
    EXPECT_TRUE(shows(value_after(text, "Annual energy"), w.kwh, 0.01 * w.kwh)) << text;
}

class VariableSpeedCost : public ::testing::Test {};

TEST_F(VariableSpeedCost, LoadsOnATypedCurveInUsUnits)
{
    walk_variable_speed_cost({"vfd_us",
                              "U",
                              "300",
                              "90",
                              {{"150", "45"}, {"300", "90"}, {"375", "123.75"}},
                              "30",
                              {{"300", "4000", "0.1", 2547, 9.27, 73.6}, {"150", "2000", "0.1", 1665, 2.40, 71.2}},
                              31213});
}

TEST_F(VariableSpeedCost, LoadsOnATypedCurveInMetricUnits)
{
    walk_variable_speed_cost({"vfd_metric",
                              "M",
                              "45",
                              "24.5",
                              {{"30", "18.11"}, {"45", "24.5"}, {"60", "33.44"}},
                              "13",
                              {{"45", "2000.5", "0.12", 2220, 4.224, 71.0}, {"35", "3000.25", "0.12", 1961, 2.817, 67.5}},
                              16902});
}

// A system curve built with "2nd Order Curve" on the cost sheet's Resistance Curves tab, one of
// its heads then changed, VFD loads on it, the list saved, the program closed and the list opened
// again: the loads ran on the curve the button had made, not on the one the graph drew, and the
// reopened list costed them on the edited points.
//
// The curve's second row is the head VS-80 gives at 2300 rpm, the changed row the head it gives
// at 1750 rpm, at each row's flow: published speeds, where the catalog's curve is the published
// one (straight between the published points of the shape above the typed-curve walk), so that
// the loads, one at each of those two flows, run at 2300 and 1750 rpm on the published powers.
// The head each typed row stands for is the graph's head at its flow, whatever the rows between.
// Typed heads lie a few thousandths below the published ones: the first whole speed that reaches
// them is the published speed. Powers: water power rho g Q H / e at the two published points
// beside the flow (62.3159837 lb/ft3, e = 74 (1 - ((x - 0.6) / 0.6)^2) %), straight between, as
// are the efficiencies.
// US: rows 0/30 ft and 300 US gpm/66.81 ft make 0/30, 100/34.1, 200/46.4, 300/66.81, 400/95.4
// (30 + 36.81 (Q / 300)^2); the 200 gpm row then becomes 43.58 ft.
// - 300 gpm at 2300 rpm (s = 0.657143, q_i = 42.714 i gpm): points 7 (299.00 gpm, 67.076 ft,
//   71.944 %) and 8 (341.71 gpm, 55.883 ft, 65.778 %), 2.34 % of the way: 66.814 ft, 71.80 %;
//   powers 5247.6 W and 5464.9 W, so 5252.7 W = 7.041 hp (746 W).
// - 200 gpm at 1750 rpm (s = 0.5, q_i = 32.5 i gpm): points 6 (195 gpm, 44.448 ft, 74 %) and 7
//   (227.5 gpm, 38.832 ft, 71.944 %), 15.38 % of the way: 43.584 ft, 73.68 %; 2221.2 W =
//   2.978 hp.
// - A year: 5.2527 kW * 4000 h + 2.2212 kW * 2000 h = 25453 kWh, $2,545 at $0.10.
// Metric: rows 0/13 m and 45 m3/hr/26.64 m make 0/13, 15/14.5, 30/19.1, 45/26.64, 60/37.2
// (13 + 13.64 (Q / 45)^2); the 30 m3/hr row then becomes 16.1 m. In metric units the impeller is
// configured in whole millimetres, 229 mm for the published 9 in (228.6 mm), and flow goes with
// speed times diameter, head with its square: the published speeds' curves are met at those
// speeds times 228.6 / 229, 2300 -> 2296.0 rpm and 1750 -> 1746.9 rpm, so at 2296 and 1747 rpm,
// with the published speeds' heads and powers (there the catalog blends the scaled curves of the
// speeds beside, which moves the powers by less than 0.1 %).
// - 45 m3/hr = 198.129 gpm at 2300 rpm: points 4 (170.86 gpm, 91.702 ft, 65.778 %) and 5
//   (213.57 gpm, 84.986 ft, 71.944 %), 63.85 % of the way: 87.414 ft = 26.644 m, 69.72 %;
//   4653.2 W = 4.653 kW.
// - 30 m3/hr = 132.086 gpm at 1750 rpm: points 4 (130 gpm, 53.088 ft, 65.778 %) and 5
//   (162.5 gpm, 49.2 ft, 71.944 %), 6.42 % of the way: 52.838 ft = 16.105 m, 66.17 %;
//   1982.6 W = 1.983 kW.
// - A year: 4.6532 kW * 2000.5 h + 1.9826 kW * 3000.25 h = 15256 kWh, 1,830 at 0.12.
struct edited_curve_walk {
    const char* name;
    const char* units;
    const char* duty_flow;
    const char* duty_head;
    const char* static_head;                 // the first row's head, at the fixed flow 0
    std::pair<const char*, const char*> to;  // the second row: the curve's operating point
    int changed_row;                         // of the five rows the button makes
    const char* changed_head;
    std::vector<vfd_load> loads;
    double kwh, cost;
};

// What the cost figures showed: the Energy Cost page's year and the data sheet's load rows.
struct shown_costs {
    std::string kwh, cost, list_cost;
    std::vector<std::vector<std::string>> rows;
};

// The energy page at variable speed after its own recalculation: its year's kWh and cost, with
// no load out of range; the sheet confirmed; then the data sheet printed from the graph window.
void read_costs(const vortano_process& program, pdf_queue_folder& queue, HWND sheet, HWND graph,
                const edited_curve_walk& w, const std::string& name, shown_costs& shown)
{
    SendMessageA(sheet, PSM_SETCURSEL, 0, 0);
    ASSERT_TRUE(settle(sheet));
    const HWND energy = find_panel_with(sheet, IDC_ENERGY_LOADS);
    ASSERT_NE(energy, nullptr);
    ASSERT_NO_FATAL_FAILURE(choose_variable_speed(sheet, energy));
    // The year's energy once the recalculation has shown it; the same pass gives the cost and
    // marks the loads.
    shown.kwh = text_when(energy, IDC_ANNUAL_KWH, [&](const std::string& text) {
        return std::fabs(number_in(text) - w.kwh) <= 0.002 * w.kwh;
    });
    ASSERT_TRUE(settle(sheet));
    screenshot(sheet, name + "_energy_cost.png");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(energy, IDC_LOAD_OUT_OF_RANGE))) << name << ": a load is out of range";
    shown.cost = item_text(energy, IDC_ANNUAL_ENERGY);
    press(sheet, IDOK);
    ASSERT_TRUE(wait_until_closed(sheet));
    std::string text;
    ASSERT_TRUE(print_report(program, queue, graph, IDM_GRAPH_PRINT_SHEET, name + "_data_sheet", text));
    for (const vfd_load& l : w.loads) shown.rows.push_back(energy_row(text, l.flow));
}

void walk_edited_second_order_curve(const edited_curve_walk& w)
{
    std::unique_ptr<app_test::fresh_profile> profile;
    std::unique_ptr<app_test::vortano_process> program;
    pdf_queue_folder queue;
    ASSERT_TRUE(queue.available()) << "no print server: run through tools/test.sh";
    HWND main = start_in_fresh_profile(profile, program, w.units);
    ASSERT_NE(main, nullptr) << "no main window: " << program->state();
    struct closing {
        std::unique_ptr<app_test::vortano_process>& program;
        HWND& main;
        ~closing()
        {
            if (program) close_program(*program, main);
        }
    } closes{program, main};
    const std::string name = w.name;

    // The list shows each pump's energy cost with a drive too.
    command(main, IDM_LIST_OPTIONS);
    const HWND options = wait_for_dialog_with(*program, IDC_COLUMN_BOX + 20);
    ASSERT_NE(options, nullptr) << "no List Options";
    set_check(options, IDC_COLUMN_BOX + 20, true);
    press(options, IDOK);
    ASSERT_TRUE(wait_until_closed(options));

    ASSERT_TRUE(search_sample_catalog(*program, main, w.duty_flow, w.duty_head, name)) << "no list for the duty";
    printed_list listed;
    HWND graph = graph_of_listed(*program, queue, main, name + "_list", "VS-80", listed);
    ASSERT_NE(graph, nullptr) << "no graph window of VS-80";
    HWND sheet = open_cost_sheet(*program, graph);
    ASSERT_NE(sheet, nullptr) << "no cost sheet";

    // Two rows, "2nd Order Curve", then one head of the five rows it made changed.
    SendMessageA(sheet, PSM_SETCURSEL, 2, 0);
    const HWND curves = find_panel_with(sheet, IDC_CURVE_POINTS);
    ASSERT_NE(curves, nullptr) << "no Resistance Curves page";
    const HWND points = find_descendant(GetDlgItem(curves, IDC_CURVE_POINTS), "TDR.GRID");
    ASSERT_NE(points, nullptr);
    ASSERT_TRUE(type_into_cell(points, 2, 1, w.static_head));
    ASSERT_TRUE(type_into_cell(points, 1, 2, w.to.first));
    ASSERT_TRUE(type_into_cell(points, 2, 2, w.to.second));
    // The grid takes its rows two seconds after the last one typed, and then the button serves.
    ASSERT_TRUE(state_when([&] { return IsWindowEnabled(GetDlgItem(curves, IDC_SECOND_ORDER)) != FALSE; }, true, 5000))
        << "two rows do not make a curve";
    ASSERT_TRUE(settle(sheet));
    press(curves, IDC_SECOND_ORDER);
    ASSERT_TRUE(settle(sheet));
    screenshot(sheet, name + "_second_order_curve.png");
    ASSERT_TRUE(type_into_cell(points, 2, w.changed_row, w.changed_head));
    ASSERT_TRUE(settle(sheet));
    screenshot(sheet, name + "_edited_curve.png");

    SendMessageA(sheet, PSM_SETCURSEL, 0, 0);
    ASSERT_TRUE(settle(sheet));
    const HWND energy = find_panel_with(sheet, IDC_ENERGY_LOADS);
    ASSERT_NE(energy, nullptr);
    ASSERT_NO_FATAL_FAILURE(type_loads(energy, w.loads));
    shown_costs before;
    ASSERT_NO_FATAL_FAILURE(read_costs(*program, queue, sheet, graph, w, name + "_before", before));
    command(graph, IDCANCEL);
    ASSERT_TRUE(wait_until_closed(graph));
    std::string list_text;
    ASSERT_TRUE(print_report(*program, queue, main, IDM_PRINT_LIST, name + "_list_before", list_text));
    before.list_cost = read_list(list_text).cell("VS-80", "Energy (VFD)");

    // Saved, the program closed, started again in the same profile and the list opened.
    command(main, IDM_SAVE_AS);
    ASSERT_TRUE(choose_in_box(*program, "Saves the selection list", "edited", name + "_save_box.png"));
    ASSERT_TRUE(settle(main));
    close_program(*program, main);
    program = std::make_unique<app_test::vortano_process>(*profile);
    main = program->wait_for_window("VORTANO", std::chrono::seconds(60));
    ASSERT_NE(main, nullptr) << "no main window: " << program->state();
    ASSERT_TRUE(settle(main));
    command(main, IDM_OPEN_LIST);
    ASSERT_TRUE(choose_in_box(*program, "Opens a saved selection list", "edited", name + "_open_box.png"));
    ASSERT_TRUE(settle(main, 60000));
    graph = graph_of_listed(*program, queue, main, name + "_list_after", "VS-80", listed);
    ASSERT_NE(graph, nullptr) << "no graph window of VS-80 in the reopened list";
    shown_costs after;
    after.list_cost = listed.cell("VS-80", "Energy (VFD)");
    sheet = open_cost_sheet(*program, graph);
    ASSERT_NE(sheet, nullptr) << "no cost sheet after reopening";
    SendMessageA(sheet, PSM_SETCURSEL, 2, 0);
    ASSERT_TRUE(settle(sheet));
    screenshot(sheet, name + "_reopened_curve.png");
    ASSERT_NO_FATAL_FAILURE(read_costs(*program, queue, sheet, graph, w, name + "_after", after));
    command(graph, IDCANCEL);
    EXPECT_TRUE(wait_until_closed(graph));

    // One saved list, one set of figures, and they are the hand figures.
    EXPECT_EQ(after.kwh, before.kwh);
    EXPECT_EQ(after.cost, before.cost);
    EXPECT_EQ(after.list_cost, before.list_cost);
    EXPECT_EQ(after.rows, before.rows);
    for (const shown_costs* shown : {&before, &after}) {
        SCOPED_TRACE(shown == &before ? "before saving" : "after reopening");
        EXPECT_TRUE(shows(shown->kwh, w.kwh, 0.002 * w.kwh)) << shown->kwh;
        EXPECT_TRUE(shows(shown->cost, w.cost, 0.002 * w.cost + 1)) << shown->cost;
        EXPECT_TRUE(shows(shown->list_cost, w.cost, 0.002 * w.cost + 1)) << shown->list_cost;
        for (std::size_t i = 0; i < w.loads.size(); ++i) {
            const vfd_load& l = w.loads[i];
            SCOPED_TRACE(l.flow);
            const auto& cells = shown->rows[i];
            ASSERT_GE(cells.size(), 5u);
            EXPECT_TRUE(shows(cells[1], l.rpm, 1)) << cells[1];
            EXPECT_TRUE(shows(cells[3], l.efficiency, 0.05)) << cells[3];
            EXPECT_TRUE(shows(cells[4], l.power, 0.002 * l.power)) << cells[4];
        }
    }
}

TEST_F(VariableSpeedCost, LoadsOnAnEditedSecondOrderCurveInUsUnitsReopenAsTheyWere)
{
    walk_edited_second_order_curve({"vfd_edited_us",
                                    "U",
                                    "300",
                                    "90",
                                    "30",
                                    {"300", "66.81"},
                                    3,
                                    "43.58",
                                    {{"300", "4000", "0.1", 2300, 7.041, 71.80}, {"200", "2000", "0.1", 1750, 2.978, 73.68}},
                                    25453,
                                    2545});
}

TEST_F(VariableSpeedCost, LoadsOnAnEditedSecondOrderCurveInMetricUnitsReopenAsTheyWere)
{
    walk_edited_second_order_curve({"vfd_edited_metric",
                                    "M",
                                    "45",
                                    "24.5",
                                    "13",
                                    {"45", "26.64"},
                                    3,
                                    "16.1",
                                    {{"45", "2000.5", "0.12", 2296, 4.653, 69.72}, {"30", "3000.25", "0.12", 1747, 1.983, 66.17}},
                                    15256,
                                    1830});
}

} // namespace

// The selection list printed as a report: on a metafile of known geometry, where every text's
// place can be read back, and for real on the run's PDF queue.
#include "catalog_files.h"
#include "main_window_fixture.h"
#include "modal_driver.h"
#include "program.h"
#include "selection_list.h"
#include "waiting.h"

#include <tdr/datatables/units.h>
#include <tdr/gui/grid.h>
#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/testing/emf_texts.h>
#include <tdr/utility/testing/print_queue.h>
#include <tdr/utility/testing/printer_page.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>

namespace selection_report_test {

namespace grid = tdr::gui::grid;

namespace {

constexpr int TOP = 100;
constexpr int LINE = 40;
constexpr int LEFT = 50;

class SelectionReport : public app_test::in_process_main_window {
protected:
    void SetUp() override
    {
        in_process_main_window::SetUp();
        if (HasFatalFailure()) return;
        program().catalog = tdr::pump_catalog::catalog::load_catalog(
            std::string(VORTANO_PROGRAM_DIR) + "\\Samples\\DEMO.PMP", true);
        ASSERT_TRUE(program().catalog);
        SelectionList().Columns() = CSelectionListWindow().Columns();
        CPumpSelection& c = *program().criteria;
        // The report's labels come from the criteria's own language, which the program finds
        // beside itself, not beside the test.
        ASSERT_TRUE(c.get_language()->LoadTableFrom(std::string(VORTANO_PROGRAM_DIR) + "\\LANGUAGE_c.DAT"));
        for (const auto& t : program().catalog->get_pump_types()) c.select_pump_type(t, true);
        for (auto s : program().catalog->get_speeds()) c.select_speed(s, true);
        c.set_design_point_criteria(300, 60, 0, 0, 0);
    }
    void TearDown() override
    {
        if (program().print_job && emf_) {
            // The metafile and its fonts are the test's: the job must not end them.
            program().print_job->AttachDC(nullptr);
            program().print_job->normal_font = program().print_job->bold_font = nullptr;
        }
        for (HFONT font : fonts_) DeleteObject(font);
        program().print_job.reset();
        in_process_main_window::TearDown();
        program().selection_grid = nullptr;
        SelectionList().ClearResults();
    }

    HWND g() const { return program().selection_grid; }

    // The search's rows, with copies of them until the list has that many rows.
    void fill_list(int rows)
    {
        CSelectionListWindow& list = SelectionList();
        list.RunSearch(program().main_window);
        app_test::pump_messages();
        ASSERT_GT(list.GetCount(), 0);
        const int found = list.GetCount();
        for (int i = found; i < rows; ++i) list.AddResult(list.GetResult(i % found));
        list.ShowResults(COL_SIZE);
        ASSERT_EQ(grid::row_count(g()), std::max(rows, found));
    }

    // Only these columns shown, besides the preview.
    void show_only(std::set<int> shown)
    {
        const bool air = SelectionList().IsAirCatalog();
        auto& columns = SelectionList().Columns();
        for (int c = 2; c <= LIST_COLUMN_COUNT; ++c) columns[static_cast<std::size_t>(c - 1)].set_shown(air, shown.count(c) > 0);
        SelectionList().ApplyColumns();
    }

    // The program's job drawing on the metafile: a page `width` wide whose footer is on line
    // `last_line`.
    CPumpReport& metafile_job(int width = 4000, int last_line = 60)
    {
        if (program().print_job) {
            program().print_job->AttachDC(nullptr);
            program().print_job->normal_font = program().print_job->bold_font = nullptr;
        }
        program().print_job = std::make_unique<CPumpReport>(true);
        for (HFONT font : fonts_) DeleteObject(font);
        emf_ = std::make_unique<tdr::testing::emf_recorder>();
        CPumpReport& job = *program().print_job;
        LOGFONTA lf = {};
        lf.lfHeight = LINE;
        std::strcpy(lf.lfFaceName, "Arial");
        job.normal_font = CreateFontIndirectA(&lf);
        lf.lfWeight = FW_SEMIBOLD;
        job.bold_font = CreateFontIndirectA(&lf);
        fonts_ = {job.normal_font, job.bold_font};
        job.AttachDC(emf_->dc());
        job.top = TOP;
        job.line_height = LINE;
        job.left = LEFT;
        job.right = LEFT + width;
        job.last_line = last_line;
        return job;
    }
    // The program's job drawing on a landscape page of the run's PDF printer, recorded on a
    // metafile made on it, with the margins given.
    CPumpReport& printer_job(HDC printer, const tdr::testing::page_margins& margins)
    {
        if (program().print_job) {
            program().print_job->AttachDC(nullptr);
            program().print_job->normal_font = program().print_job->bold_font = nullptr;
        }
        program().print_job = std::make_unique<CPumpReport>(true);
        for (HFONT font : fonts_) DeleteObject(font);
        emf_ = std::make_unique<tdr::testing::emf_recorder>(printer);
        CPumpReport& job = *program().print_job;
        EXPECT_TRUE(tdr::testing::use_margins(job, emf_->dc(), margins));
        fonts_ = {job.normal_font, job.bold_font};
        return job;
    }
    // The texts drawn on the metafile, empty ones (cleared bands) left out.
    std::vector<tdr::testing::emf_text> drawn()
    {
        program().print_job->AttachDC(nullptr);
        std::vector<tdr::testing::emf_text> texts;
        for (const auto& t : emf_->texts())
            if (!t.text.empty()) texts.push_back(t);
        return texts;
    }
    static std::vector<const tdr::testing::emf_text*> all_of(const std::vector<tdr::testing::emf_text>& texts,
                                                             const std::string& text)
    {
        std::vector<const tdr::testing::emf_text*> found;
        for (const auto& t : texts)
            if (t.text == text) found.push_back(&t);
        return found;
    }
    static const tdr::testing::emf_text* first_of(const std::vector<tdr::testing::emf_text>& texts, const std::string& text)
    {
        const auto found = all_of(texts, text);
        return found.empty() ? nullptr : found.front();
    }
    // The texts of one line, left to right.
    static std::vector<tdr::testing::emf_text> line_at(const std::vector<tdr::testing::emf_text>& texts, int y)
    {
        std::vector<tdr::testing::emf_text> line;
        for (const auto& t : texts)
            if (t.y == y) line.push_back(t);
        std::sort(line.begin(), line.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
        return line;
    }

    std::unique_ptr<tdr::testing::emf_recorder> emf_;
    std::vector<HFONT> fonts_;
};

// Answers the message boxes the printout shows, remembering their texts.
struct said_messages {
    explicit said_messages(int expected)
        : driver([this, expected](app_test::modal_driver& d) {
              for (int i = 0; i < expected; ++i) {
                  const auto box = d.wait_for_message();
                  if (box.window == nullptr) return;
                  texts.push_back(box.text);
                  d.answer(box, IDOK);
              }
          })
    {
    }
    std::vector<std::string> texts;
    app_test::modal_driver driver;
};

} // namespace

TEST_F(SelectionReport, TitlesAndUnitsStandOverTheirColumnsWithHiddenColumnsSkipped)
{
    fill_list(0);
    // Diameter hidden: the columns right of it move left, titles and units with them.
    show_only({COL_TYPE, COL_SIZE, COL_SPEED, COL_HEAD, COL_EFFICIENCY, 16});
    metafile_job();
    EXPECT_GE(SelectionList().PrintList(""), 0) << "a metafile ends its pages with 0";
    const auto texts = drawn();

    const auto* type = first_of(texts, "Type");
    ASSERT_NE(type, nullptr);
    const auto titles = line_at(texts, type->y);
    std::vector<std::string> names;
    for (const auto& t : titles) names.push_back(t.text);
    EXPECT_EQ(names, (std::vector<std::string>{"Type", "Size", "Speed", "Head", "Eff", "Pwr"}));
    EXPECT_EQ(type->x, LEFT);

    // The units line right below: only the shown columns that have a unit, each under its title.
    const auto units = line_at(texts, type->y + LINE);
    std::map<std::string, int> unit_x;
    for (const auto& t : units) unit_x[t.text] = t.x;
    EXPECT_EQ(unit_x, (std::map<std::string, int>{{"rpm", titles[2].x}, {"ft", titles[3].x}, {"%", titles[4].x},
                                                  {"hp", titles[5].x}}));

    // The first row after an empty line, its cells under the titles.
    const auto first_row = line_at(texts, type->y + 3 * LINE);
    ASSERT_EQ(first_row.size(), titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(first_row[i].x, titles[i].x) << titles[i].text;
    EXPECT_EQ(first_row[1].text, grid::cell_text(g(), COL_SIZE, 1));
    EXPECT_EQ(first_row[3].text, grid::cell_text(g(), COL_HEAD, 1));
    const int rows = grid::row_count(g());
    EXPECT_EQ(line_at(texts, type->y + (2 + rows) * LINE).size(), titles.size());
    EXPECT_TRUE(line_at(texts, type->y + (3 + rows) * LINE).empty());
}

TEST_F(SelectionReport, GapSpreadsFewColumnsAndColumnsPastTheMarginAreLeftOut)
{
    fill_list(0);
    struct Case {
        std::set<int> shown;
        int page_width;
        std::vector<std::string> printed_titles;
    };
    // Two narrow columns on a wide page stand far apart: the gap is half the unused width. On a
    // narrow page the columns that no longer fit are missing from every line.
    const Case cases[] = {
        {{COL_TYPE, COL_SPEED}, 4000, {"Type", "Speed"}},
        {{COL_TYPE, COL_SIZE, COL_SPEED, COL_HEAD, COL_EFFICIENCY, 16, 17, 18, 19}, 700, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page_width);
        show_only(c.shown);
        metafile_job(c.page_width);
        ASSERT_GE(SelectionList().PrintList(""), 0) << "a metafile ends its pages with 0";
        const auto texts = drawn();
        const auto* type = first_of(texts, "Type");
        ASSERT_NE(type, nullptr);
        const auto titles = line_at(texts, type->y);
        std::vector<std::string> names;
        for (const auto& t : titles) names.push_back(t.text);
        if (!c.printed_titles.empty()) {
            EXPECT_EQ(names, c.printed_titles);
        } else {
            // The first columns, as many as fit; never all nine.
            const std::vector<std::string> all = {"Type", "Size", "Speed", "Head", "Eff", "Pwr", "NOL Pwr", "Motor", "Frame"};
            ASSERT_FALSE(names.empty());
            EXPECT_LT(names.size(), all.size());
            EXPECT_EQ(names, std::vector<std::string>(all.begin(), all.begin() + static_cast<long>(names.size())));
        }
        for (int line = 0; line < 3 + grid::row_count(g()); ++line)
            for (const auto& t : line_at(texts, type->y + line * LINE)) EXPECT_LT(t.x, LEFT + c.page_width) << t.text;
        if (c.page_width == 4000) {
            // Two columns narrower than 500 each: the second starts past the first and a gap of
            // at least (4000 - 1000) / 2, and the two gaps leave it short of the right edge.
            EXPECT_GE(titles[1].x - LEFT, 1500);
            EXPECT_LT(titles[1].x - LEFT, 2500);
        }
    }
}

TEST_F(SelectionReport, LongListContinuesOnPagesThatRepeatTheHeadAndStopTwoLinesAboveTheFooter)
{
    fill_list(100);
    show_only({COL_TYPE, COL_SIZE, COL_SPEED});
    const int rows = grid::row_count(g());
    for (int r = 1; r <= rows; ++r) grid::set_block_text(g(), grid::cell_block(COL_TYPE, r), "row " + std::to_string(r));
    // The footer on line 50: rows stop at line 47; a later page has its title on line 9, its
    // units on 10 and its first row on 12, so it holds the rows of lines 12 to 47, 36 rows.
    metafile_job(4000, 50);
    ASSERT_GE(SelectionList().PrintList(""), 0) << "a metafile ends its pages with 0";
    const auto texts = drawn();

    const auto titles = all_of(texts, "Type");
    const auto footers = all_of(texts, "VORTANO " + program().version_text);
    ASSERT_GE(titles.size(), 3u);
    EXPECT_EQ(footers.size(), titles.size());
    for (const auto* footer : footers) EXPECT_EQ(footer->y, TOP + 50 * LINE);
    for (std::size_t page = 1; page < titles.size(); ++page) {
        EXPECT_EQ(titles[page]->y, TOP + 9 * LINE);
        EXPECT_NE(first_of(line_at(texts, TOP + 10 * LINE), "rpm"), nullptr);
    }

    // Every row once, in order; a page's rows from its first row line down to line 47.
    int page = 0, previous_y = 0;
    std::vector<int> rows_on_page(titles.size(), 0);
    for (int r = 1; r <= rows; ++r) {
        const auto found = all_of(texts, "row " + std::to_string(r));
        ASSERT_EQ(found.size(), 1u) << r;
        const int y = found.front()->y;
        if (y < previous_y) ++page;
        ASSERT_LT(page, static_cast<int>(titles.size()));
        EXPECT_LE(y, TOP + 47 * LINE) << r;
        if (page > 0 && rows_on_page[page] == 0) EXPECT_EQ(y, TOP + 12 * LINE) << r;
        ++rows_on_page[page];
        previous_y = y;
    }
    EXPECT_EQ(page + 1, static_cast<int>(titles.size()));
    for (std::size_t p = 1; p + 1 < titles.size(); ++p) EXPECT_EQ(rows_on_page[p], 36) << p;
}

TEST_F(SelectionReport, CellsPrintUpToACrAndAnEmptyCellKeepsTheLaterOnesInTheirColumns)
{
    fill_list(0);
    show_only({COL_TYPE, COL_SIZE, COL_CURVE, COL_SPEED});
    grid::set_block_text(g(), grid::cell_block(COL_TYPE, 1), "Alpha\rBeta");
    grid::set_block_text(g(), grid::cell_block(COL_CURVE, 1), "");
    metafile_job();
    ASSERT_GE(SelectionList().PrintList(""), 0) << "a metafile ends its pages with 0";
    const auto texts = drawn();

    const auto* title = first_of(texts, "Type");
    ASSERT_NE(title, nullptr);
    const auto* alpha = first_of(texts, "Alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->x, title->x);
    for (const auto& t : texts) EXPECT_EQ(t.text.find("Beta"), std::string::npos) << t.text;

    // Size and speed of that row stay under their own titles.
    const auto row = line_at(texts, alpha->y);
    const auto titles = line_at(texts, title->y);
    ASSERT_EQ(titles.size(), 4u);
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[1].x, titles[1].x);
    EXPECT_EQ(row[1].text, grid::cell_text(g(), COL_SIZE, 1));
    EXPECT_EQ(row[2].x, titles[3].x);
    EXPECT_EQ(row[2].text, grid::cell_text(g(), COL_SPEED, 1));
}

TEST_F(SelectionReport, FirstPageBlocksFollowTheCatalogKind)
{
    struct Case {
        bool air;
        bool motor, npsh, corrections;
    };
    // An air-operated catalog has no motor, no NPSH available and no corrections, however
    // the criteria are set; its air pressure prints as gauge pressure over column 9.
    const Case cases[] = {{false, true, true, true}, {true, false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.air);
        fill_list(0);
        // One air-operated pump makes the catalog an air one.
        if (c.air) program().catalog->pumps.push_back(catalog_files::air_operated()->pumps.front());
        ASSERT_EQ(SelectionList().IsAirCatalog(), c.air);
        program().criteria->get_corrections().NPSHr_factor = 1.1;
        program().criteria->get_npsh_available().set_npsha(UnitValue<HEAD>(Units::FindUnitByLabel("ft", HEAD), 20), 1.1);
        show_only({COL_TYPE, COL_DIAMETER, COL_HEAD});
        metafile_job();
        ASSERT_GE(SelectionList().PrintList(""), 0) << "a metafile ends its pages with 0";
        const auto texts = drawn();
        // Every label is in the program's table: a missing one prints as "###".
        for (const auto& t : texts) EXPECT_EQ(t.text.find("###"), std::string::npos) << t.text;
        // Block titles as the blocks print them.
        auto drew = [&](const std::string& text) { return first_of(texts, text) != nullptr; };
        auto starts = [&](const std::string& head) {
            return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.text.compare(0, head.size(), head) == 0; });
        };
        EXPECT_TRUE(drew(" Search Criteria:"));
        EXPECT_TRUE(drew(" Fluid:"));
        EXPECT_EQ(drew(" Motor:"), c.motor);
        EXPECT_EQ(starts("NPSH available"), c.npsh);
        EXPECT_EQ(drew(" Corrections:"), c.corrections);

        const auto* title = first_of(texts, c.air ? "Air Pressure" : "Dia");
        ASSERT_NE(title, nullptr);
        const auto units = line_at(texts, title->y + LINE);
        ASSERT_FALSE(units.empty());
        if (c.air) {
            EXPECT_EQ(units.front().text, "psi g");
            EXPECT_EQ(units.front().x, title->x);
        } else {
            EXPECT_EQ(units.front().text, "ft") << "nothing over the diameter";
        }
        program().catalog = tdr::pump_catalog::catalog::load_catalog(
            std::string(VORTANO_PROGRAM_DIR) + "\\Samples\\DEMO.PMP", true);
        CloseListWindow();
    }
}

TEST_F(SelectionReport, EmptyListAndPreviewOnlyListPrintOnePage)
{
    struct Case {
        bool preview_only;
        bool table_head;
    };
    // A list without rows still shows its table head. With only the preview shown nothing is
    // printable: the page has no table instead of a gap divided by no columns.
    const Case cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preview_only);
        SelectionList().CreateGrid();
        ASSERT_EQ(grid::row_count(g()), 0);
        if (c.preview_only) {
            fill_list(0);
            show_only({});
        }
        metafile_job();
        EXPECT_GE(SelectionList().PrintList(""), 0) << "a metafile ends its pages with 0";
        const auto texts = drawn();
        EXPECT_EQ(all_of(texts, "VORTANO " + program().version_text).size(), 1u);
        EXPECT_EQ(all_of(texts, "Type").size(), c.table_head ? 1u : 0u);
        EXPECT_EQ(all_of(texts, "Flags").size(), c.table_head ? 1u : 0u);
        CloseListWindow();
    }
}

TEST_F(SelectionReport, UnreadableGridSays487AndLeavesNoDocumentToEnd)
{
    fill_list(0);
    // A window that is no grid gives no cell texts.
    const HWND list = g();
    const HWND not_a_grid = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, program().main_window, nullptr,
                                            nullptr, nullptr);
    program().selection_grid = not_a_grid;
    metafile_job();
    int result = 1;
    {
        said_messages said(1);
        result = SelectionList().PrintList("");
        said.driver.join();
        ASSERT_EQ(said.texts.size(), 1u);
        EXPECT_EQ(said.texts[0], "The dialog could not be created.");
    }
    // Not 1: a positive answer would have the caller end the aborted document as printed.
    EXPECT_LE(result, 0);
    program().selection_grid = list;
    DestroyWindow(not_a_grid);
}

TEST_F(SelectionReport, PrintsTwoPagesOnThePdfQueue)
{
    ASSERT_FALSE(tdr::testing::pdf_queue().empty()) << "no print server: run through tools/test.sh";
    tdr::testing::use_pdf_queue(program().ini_path);
    fill_list(40);
    show_only({COL_TYPE, COL_SIZE, COL_SPEED, COL_DIAMETER, COL_HEAD, COL_EFFICIENCY, 15, 16});
    grid::set_block_text(g(), grid::cell_block(COL_TYPE, 40), "LASTROW");
    program().criteria->get_corrections().NPSHr_factor = 1.1;
    CPumpReport& job = print_job();
    job.landscape = 1;
    const std::string pdf = tdr::testing::print_output("selection_list.pdf");
    DeleteFileA(pdf.c_str());
    job.SetPdfFile(pdf.c_str());
    ASSERT_NE(job.BeginDocument(nullptr, "Pump Report"), nullptr);
    const int result = SelectionList().PrintList("");
    EXPECT_GT(result, 0);
    job.ReportError(result);
    EXPECT_NE(GetFileAttributesA(pdf.c_str()), INVALID_FILE_ATTRIBUTES);
    tdr::testing::expect_printed("selection_list", 2,
                                 {"Pump List - " + program().catalog->get_catalog_vendor(), "Search Criteria",
                                  "Fluid", "Motor", "NPSH available", "Corrections", "Factors: NPSHr x 1.1",
                                  "Type Size Speed Dia Head Eff NPSHr Pwr", "rpm ft % ft hp", "LASTROW",
                                  "Catalog: DEMO"});
}

TEST_F(SelectionReport, CancelledPageSays538AndTheReportStops)
{
    ASSERT_FALSE(tdr::testing::pdf_queue().empty()) << "no print server: run through tools/test.sh";
    tdr::testing::use_pdf_queue(program().ini_path);
    fill_list(0);
    CPumpReport& job = print_job();
    job.SetPdfFile(tdr::testing::print_output("cancelled.pdf").c_str());
    // A name of its own: whatever the queue makes of an aborted job is no other test's document.
    ASSERT_NE(job.BeginDocument(program().main_window, "Cancelled list"), nullptr);
    // The user cancels in the progress box: the next page call fails.
    const HWND box = app_test::thread_dialog();
    ASSERT_NE(box, nullptr);
    SendMessageA(box, WM_COMMAND, 504, 0);
    said_messages said(2);
    const int result = SelectionList().PrintList("");
    EXPECT_LT(result, 0);
    job.ReportError(result);
    said.driver.join();
    ASSERT_GE(said.texts.size(), 1u);
    EXPECT_EQ(said.texts[0], "A page of the list could not be printed. The printout is cancelled.");
    EXPECT_EQ(job.GetDC(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(program().main_window));
}

// The printed list fits the margins the user set: its header, criteria blocks and table stay
// inside them, none of its texts over another, however long the maker's and the company's names
// and the notes (a title too long for its band went on below it, white on the white paper, over
// the company's line).
TEST_F(SelectionReport, FitsTheMarginsTheUserSet)
{
    const tdr::testing::printer_device printer(true);
    ASSERT_NE(printer.dc(), nullptr) << "no print server: run through tools/test.sh";
    fill_list(6);
    // A maker's name as long as some are: the title band's line cannot hold it.
    program().catalog->catalog_vendor = "Vortano Demonstration Pumps and Process Equipment of the Northern Counties";
    CPumpSelection& criteria = *program().criteria;
    criteria.get_corrections().NPSHr_factor = 1.1;
    criteria.get_corrections().note = "Derated for the worn wear rings reported at the last overhaul of the "
                                      "station's duty pumps, as agreed with the owner's engineer";
    for (const auto& margins : tdr::testing::margin_cases()) {
        SCOPED_TRACE(margins.name);
        CPumpReport& job = printer_job(printer.dc(), margins);
        job.company = "Kestrel Engineering and Pump Services of the Northern Counties";
        job.name = "A. N. Engineer, Senior Applications Engineer";
        job.additional_information = "Project: the river intake pumping station, stage two, units one to four"
                                     "\r\nTender reference 2026/117-B, revision C";
        EXPECT_GE(SelectionList().PrintList("the river intake station"), 0) << "a metafile ends its pages with 0";
        job.AttachDC(nullptr);
        EXPECT_EQ(tdr::testing::page_faults(*emf_, job), "");
    }
}

} // namespace selection_report_test

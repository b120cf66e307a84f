/*
 * Prints pipe, valve/fitting and fluid tables through the program's own windows and compares the
 * resulting PDF pages with the expected layout. A fixture writes a table file, forgets earlier
 * printouts of that name, lets run() open the matching editor, answers the print dialog and reads
 * the document from the queue. Positions are measured from the word "Table:" on page one and
 * turned into twips across and printed lines down. The program runs inside the test process and
 * its printer object outlives a run, so SetUp resets it; some tests rely on what it keeps between
 * two printouts.
 */
#include <gridsmith/ids.h>
#include <gridsmith/printing.h>
#include <gridsmith/program.h>

#include "gui_driver.h"
#include "printed_pdf.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace print_test {

using namespace gridsmith_test;
namespace ids = gridsmith::ids;

namespace {

// The common print dialog's controls.
constexpr int printer_combo = 0x473, properties_button = 0x401, selection_option = 0x421, pages_option = 0x422,
              copies_box = 0x482;
// The printer driver's settings sheet: its orientation options.
constexpr int portrait_option = 0x65, landscape_option = 0x66;

// The printouts' grid: 1000 twips = 50 pt to the right of the page's left edge for the margin,
// 225 twips = 11.25 pt from line to line; "Table:" stands on line 3 at the margin.
constexpr double line_pt = 11.25;
constexpr double twips_per_pt = 20;

// What the script does in the print dialog. The default value presses OK and leaves the rest as
// preset; landscape opens the printer's settings even without look_at_orientation.
struct dialog_choice {
    std::string printer;  // empty: the one the dialog opens on
    std::string copies;   // empty: as preset
    bool landscape = false;
    bool look_at_orientation = false;  // open the printer's settings to see the preset orientation
    bool cancel = false;
};

// What the dialog showed before the script changed it. portrait is filled in only when the
// printer's settings were opened; otherwise its false says nothing about the orientation.
struct dialog_seen {
    std::string printer;
    bool portrait = false;
    bool pages_offered = true, selection_offered = true;
};

HWND child_dialog(HWND sheet)
{
    // GetDlgItem looks at direct children alone, so the orientation options are not found from the
    // sheet itself. The loop asks the sheet's child windows in turn for the portrait option; null
    // means that none has it, which the caller turns into an exception.
    for (HWND c = GetWindow(sheet, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgItem(c, portrait_option)) return c;
    return nullptr;
}

// Presses a dialog's OK or Cancel: the command its button sends to the dialog.
void press(driver& d, HWND dialog, int button)
{
    // Posting puts the command in the dialog's queue and returns, so the script is free to watch
    // for the closing. A sent message would hold it until the dialog had handled the command.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
    d.wait_closed(dialog);
}

// Answers the print dialog with the clicks a user makes.
dialog_seen answer_print_dialog(driver& d, const dialog_choice& c)
{
    // The printer, pages and selection controls are read before the first click. The printer is
    // chosen before its settings are opened, because the button opens those of the printer then
    // selected, and the copies are typed after that sheet has closed.
    HWND dialog = d.window("Print");
    dialog_seen seen;
    seen.printer = d.text(dialog, printer_combo);
    seen.pages_offered = d.enabled(dialog, pages_option);
    seen.selection_offered = d.enabled(dialog, selection_option);
    if (!c.printer.empty()) {
        d.choose(dialog, printer_combo, c.printer);
    }
    if (c.look_at_orientation || c.landscape) {
        d.click(dialog, properties_button);
        HWND sheet = d.window("Options");
        HWND page = child_dialog(sheet);
        if (!page) throw std::runtime_error("no orientation options in the printer's settings");
        seen.portrait = d.checked(page, portrait_option);
        if (c.landscape) d.click(page, landscape_option);
        press(d, sheet, IDOK);
    }
    if (!c.copies.empty()) {
        // Selects the whole preset number, so that typing replaces it; otherwise the new digits
        // would join the old ones, 1 and 3 making 13 or 31.
        SendMessageA(GetDlgItem(dialog, copies_box), EM_SETSEL, 0, -1);
        d.type(dialog, copies_box, c.copies);
    }
    press(d, dialog, c.cancel ? IDCANCEL : IDOK);
    return seen;
}

// Where a word stands on the printout's grid, measured from the "Table:" of the first page.
struct grid_reference {
    double x = 0, y = 0;
};

grid_reference reference_of(const std::vector<pdf_page>& pages)
{
    for (const auto& w : pages.at(0).words)
        if (w.text == "Table:") return {w.x, w.y};
    throw std::runtime_error("no \"Table:\" on the first page");
}

double twips_x(const grid_reference& r, const pdf_word& w) { return 1000 + (w.x - r.x) * twips_per_pt; }
double grid_line(const grid_reference& r, const pdf_word& w) { return 3 + (w.y - r.y) / line_pt; }

// The words of a page as one text, in reading order.
std::string page_text(const pdf_page& page)
{
    std::string text;
    for (const auto& w : page.words) text += (text.empty() ? "" : " ") + w.text;
    return text;
}

// The nth word (from 0) that reads so on a page; throws when there is none.
const pdf_word& word(const pdf_page& page, const std::string& text, int nth = 0)
{
    // The && lets nth count down on matches alone: with nth = 1 the first match compares 1 with 0
    // and leaves 0, and the second is returned. The result refers into page, which must outlive
    // it.
    for (const auto& w : page.words)
        if (w.text == text && nth-- == 0) return w;
    throw std::runtime_error("no word \"" + text + "\" on the page: " + page_text(page));
}

int count(const pdf_page& page, const std::string& text)
{
    int n = 0;
    for (const auto& w : page.words) n += w.text == text;
    return n;
}

// The words that share a printed line with the given one, left to right.
std::vector<std::string> line_words(const pdf_page& page, const pdf_word& at)
{
    std::vector<const pdf_word*> on_line;
    // The tolerance of one point allows for small differences in height and is far below the 11.25
    // points from line to line, so neighbouring lines stay out.
    for (const auto& w : page.words)
        if (std::fabs(w.y - at.y) < 1) on_line.push_back(&w);
    std::stable_sort(on_line.begin(), on_line.end(), [](const pdf_word* a, const pdf_word* b) { return a->x < b->x; });
    std::vector<std::string> texts;
    for (const auto* w : on_line) texts.push_back(w->text);
    return texts;
}

// The word that reads so, or ends so, on the line of another; throws when there is none.
const pdf_word& word_beside(const pdf_page& page, const pdf_word& anchor, const std::string& text)
{
    // The length test has to come first: the subtraction is unsigned, so for a word shorter than
    // text it would wrap and compare would throw out_of_range. Matching the end finds a unit even
    // where a long equation before it has run together with it into one word.
    for (const auto& w : page.words)
        if (std::fabs(w.y - anchor.y) < 1 && w.text.size() >= text.size() &&
            w.text.compare(w.text.size() - text.size(), text.size(), text) == 0)
            return w;
    throw std::runtime_error("no word \"" + text + "\" beside \"" + anchor.text + "\": " + page_text(page));
}

// The word that reads so on a grid line; throws when there is none.
const pdf_word& word_on(const std::vector<pdf_page>& pages, std::size_t page, const std::string& text, double line)
{
    // Meant for texts that occur more than once on a page, such as a schedule of 40: the line
    // picks the right one. The reference comes from page one even when a later page is searched.
    const grid_reference r = reference_of(pages);
    for (const auto& w : pages.at(page).words)
        if (w.text == text && std::fabs(grid_line(r, w) - line) < 0.1) return w;
    throw std::runtime_error("no word \"" + text + "\" on line " + std::to_string(line) + ": " + page_text(pages.at(page)));
}

// "Page n of m" at x 5200; returns its grid line.
double footer_line(const std::vector<pdf_page>& pages, std::size_t page)
{
    const grid_reference r = reference_of(pages);
    const pdf_page& p = pages.at(page);
    const std::string text = "Page " + std::to_string(page + 1) + " of " + std::to_string(pages.size());
    const pdf_word& w = word(p, "Page");
    // The words of the whole line are compared, so stray text at the footer's height fails as
    // well.
    const auto words = line_words(p, w);
    std::string joined;
    for (const auto& t : words) joined += (joined.empty() ? "" : " ") + t;
    EXPECT_EQ(joined, text);
    EXPECT_NEAR(twips_x(r, w), 5200, 20);
    return grid_line(r, w);
}

// Common ground of the pipe, valve and fluid suites: an ini file that points the program at this
// test's tables folder, a reset printer object, and the way into an editor and out again. The
// derived fixtures add the printing of one table of their kind.
class TablePrinting : public ::testing::Test {
protected:
    void SetUp() override
    {
        p_.write_ini("[ID]\r\nTables=" + tables() + "\r\n");
        // Every test starts from the system's default printer, as a fresh program does.
        gridsmith::Printer().reset();
    }
    std::string tables(const std::string& name = "") const
    {
        return p_.path("tables") + (name.empty() ? "" : "\\" + name);
    }
    // Runs the program: the script opens an editor from the start window and leaves it again.
    void run(int editor_button, const std::string& caption, int close_button,
             const std::function<void(driver&, HWND)>& script)
    {
        program_run program;
        const int code = program.run(p_.environment(), [&](driver& d) {
            d.click(d.window("Grid Smith"), editor_button);
            HWND editor = d.window(caption);
            script(d, editor);
            // While the button reads "Cancel", its first click gives up the edit under way, and a
            // question about saving is answered No so that the table file stays as the test wrote
            // it. The click after this block closes the editor; with another caption that one is
            // enough.
            if (d.text(editor, close_button) == "Cancel") {
                d.click(editor, close_button);
                if (d.box_showing("Save Table")) d.answer("Save Table", IDNO);
            }
            d.click(editor, close_button);
            d.wait_closed(editor);
            d.click(d.window("Grid Smith"), ids::ExitOut);
        });
        EXPECT_EQ(code, 0);
    }
    static void open(driver& d, HWND editor, int button, const std::string& title, const std::string& name)
    {
        d.click(editor, button);
        d.file_dialog(title, name);
        d.sync(editor);
    }

    profile p_;
};

// --- pipe tables --------------------------------------------------------------------------

std::string pipe_file(bool us, const std::string& roughness, const std::vector<std::string>& sizes)
{
    // The roughness is filled in for the file's own unit and is 0 for the other, so a printout
    // that took the wrong field would show 0.
    std::string text = "S\tCarbon steel\r\nV\t3\tProgCtrl\t7\t1\r\n" + std::string(us ? "U" : "M") + "\r\n*\r\n";
    text += us ? "R\t" + roughness + "\t0\t140\r\n" : "R\t0\t" + roughness + "\t150\r\n";
    text += "*\r\n*\tSchedule\tSize\tSize\tInside Dia\tThickness\tInside Dia\tThickness\r\n*\r\n";
    for (const auto& s : sizes) text += "Z\t" + s + "\r\n";
    return text;
}

class PipePrinting : public TablePrinting {
protected:
    std::vector<pdf_page> print_pipe(const std::string& name, const std::string& file,
                                     const std::function<void(driver&, HWND)>& before = nullptr)
    {
        // The file must be there before the script opens it, and earlier printouts of the same
        // name must be gone, or the read at the end could pick up one of those.
        write_file(tables(name + ".PTBL"), file);
        const pdf_queue queue = default_queue();
        forget_printed(queue, name);
        run(ids::Pipe, "Pipe Data", ids::pipe_Cancel_Button, [&](driver& d, HWND editor) {
            open(d, editor, ids::browse_button, "Open Pipe Data Table", name + ".PTBL");
            // Runs with the table loaded and not yet printed, the moment to change what the
            // printout depends on, such as the sort order.
            if (before) before(d, editor);
            d.click(editor, ids::pipe_Print_Button);
            answer_print_dialog(d, {});
            d.sync(editor);
        });
        return read_printed(queue, name, 1, name);
    }
};

TEST_F(PipePrinting, ScheduleOrderPrintsHeaderHeadingsAndGroups)
{
    // Schedules of 15 and 16 characters sit on the two sides of the label's limit: the first
    // prints whole, the second as its first 15 characters and three dots.
    const auto pages = print_pipe("PipeBySchedule", pipe_file(true, "0.0018",
                                                              {"40\t0.5\t15\t0.622\t0.109\t15.8\t2.77",
                                                               "40\t1\t25\t1.049\t0.133\t26.6\t3.38",
                                                               "ABCDEFGHIJKLMNO\t2\t50\t2.067\t0.154\t52.5\t3.91",
                                                               "ABCDEFGHIJKLMNOP\t4\t100\t4.026\t0.237\t102\t6.02"}));
    ASSERT_EQ(pages.size(), 1u);
    const pdf_page& p = pages[0];
    const grid_reference r = reference_of(pages);
    EXPECT_EQ(line_words(p, word(p, "Table:")), (std::vector<std::string>{"Table:", "PipeBySchedule", "File:",
                                                                          "PipeBySchedule.PTBL"}));
    EXPECT_NEAR(twips_x(r, word(p, "File:")), 8120, 20);
    EXPECT_EQ(line_words(p, word(p, "Standard:")).at(1), "Carbon");
    EXPECT_NEAR(twips_x(r, word(p, "Date:")), 8120, 20);
    EXPECT_NEAR(grid_line(r, word(p, "Version:")), 5, 0.1);
    EXPECT_EQ(line_words(p, word(p, "Roughness:")),
              (std::vector<std::string>{"Roughness:", "0.0018", "in,", "C:", "140"}));
    EXPECT_NEAR(grid_line(r, word(p, "Roughness:")), 6, 0.1);

    struct heading {
        const char* text;
        double x, line;
    };
    // The columns after the schedule are 1620 twips apart: 2980, 4600, 6220, 7840. The second
    // heading row and the values are set in by 240, so "(in)" and 0.622 both stand at 6220 + 240 =
    // 6460.
    const heading headings[] = {{"Schedule", 1000, 9}, {"US", 2980, 9},   {"Metric", 4600, 9},
                                {"Inside", 6220, 9},   {"Wall", 7840, 9}, {"(in)", 6460, 10}};
    for (const auto& h : headings) {
        EXPECT_NEAR(twips_x(r, word(p, h.text)), h.x, 20) << h.text;
        EXPECT_NEAR(grid_line(r, word(p, h.text)), h.line, 0.1) << h.text;
    }
    EXPECT_NEAR(twips_x(r, word(p, "Size", 0)), 3220, 20);
    EXPECT_NEAR(twips_x(r, word(p, "Size", 1)), 4840, 20);

    // Line 12 stays empty before the first group; each group opens after an empty line and
    // only its first line carries the schedule.
    struct row {
        const char* first;  // the first word of the printed line
        double line;
        std::vector<std::string> words;
    };
    const row rows[] = {
        {"40", 13, {"40", "0.5", "15", "0.622", "0.109"}},
        {"1", 14, {"1", "25", "1.049", "0.133"}},
        {"ABCDEFGHIJKLMNO", 16, {"ABCDEFGHIJKLMNO", "2", "50", "2.067", "0.154"}},
        {"ABCDEFGHIJKLMNO...", 18, {"ABCDEFGHIJKLMNO...", "4", "100", "4.026", "0.237"}},
    };
    for (const auto& expected : rows) {
        const pdf_word& w = word(p, expected.first);
        EXPECT_NEAR(grid_line(r, w), expected.line, 0.1) << expected.first;
        EXPECT_EQ(line_words(p, w), expected.words) << expected.first;
    }
    EXPECT_NEAR(twips_x(r, word(p, "0.5")), 3220, 20);
    EXPECT_NEAR(twips_x(r, word(p, "15")), 4840, 20);
    EXPECT_NEAR(twips_x(r, word(p, "0.622")), 6460, 20);
    EXPECT_NEAR(twips_x(r, word(p, "0.109")), 8080, 20);
    EXPECT_NEAR(footer_line(pages, 0), 65, 0.1);
}

TEST_F(PipePrinting, MetricSizeOrderPrintsSizesOnceAndMillimetres)
{
    const auto pages = print_pipe("PipeBySize",
                                  pipe_file(false, "2",
                                            {"40\t2\t50\t2.067\t0.154\t52.5\t3.91", "80\t2\t50\t1.939\t0.218\t49.3\t5.54",
                                             "40\t4\t100\t4.026\t0.237\t102.3\t6.02"}),
                                  [](driver& d, HWND editor) { d.click(editor, ids::sort_list_size); });
    ASSERT_EQ(pages.size(), 1u);
    const pdf_page& p = pages[0];
    const grid_reference r = reference_of(pages);
    EXPECT_EQ(line_words(p, word(p, "Roughness:")),
              (std::vector<std::string>{"Roughness:", "2.", "mm,", "C:", "150"}));
    EXPECT_NEAR(twips_x(r, word(p, "US")), 1000, 20);
    EXPECT_NEAR(twips_x(r, word(p, "Metric")), 2620, 20);
    EXPECT_NEAR(twips_x(r, word(p, "Schedule")), 4240, 20);
    EXPECT_EQ(count(p, "(mm)"), 2);
    EXPECT_NEAR(twips_x(r, word(p, "(mm)", 0)), 6460, 20);
    EXPECT_NEAR(twips_x(r, word(p, "(mm)", 1)), 8080, 20);

    // 52.5 and 49.3 occur in the file's millimetre fields alone, so finding them shows that the
    // metric table prints those and not the inch pair. The second line leaves out both sizes
    // because they equal those above it.
    const pdf_word& first = word(p, "52.5");
    EXPECT_NEAR(grid_line(r, first), 13, 0.1);
    EXPECT_EQ(line_words(p, first), (std::vector<std::string>{"2", "50", "40", "52.5", "3.91"}));
    EXPECT_NEAR(twips_x(r, word_on(pages, 0, "2", 13)), 1240, 20);
    EXPECT_NEAR(twips_x(r, word_on(pages, 0, "50", 13)), 2860, 20);
    EXPECT_NEAR(twips_x(r, word_on(pages, 0, "40", 13)), 4480, 20);
    const pdf_word& second = word(p, "49.3");
    EXPECT_NEAR(grid_line(r, second), 14, 0.1);
    EXPECT_EQ(line_words(p, second), (std::vector<std::string>{"80", "49.3", "5.54"}));
    const pdf_word& next_group = word(p, "102.3");
    EXPECT_NEAR(grid_line(r, next_group), 16, 0.1);
    EXPECT_EQ(line_words(p, next_group), (std::vector<std::string>{"4", "100", "40", "102.3", "6.02"}));
}

TEST_F(PipePrinting, GroupRunningOverThePageEndRepeatsItsLabel)
{
    std::vector<std::string> sizes;
    for (int i = 1; i <= 70; ++i)
        sizes.push_back("Sch 40\t" + std::to_string(i) + "\t" + std::to_string(i * 25) + "\t" + std::to_string(i) +
                        ".5\t0.1\t1\t1");
    const auto pages = print_pipe("PipeTwoPages", pipe_file(true, "0.00015", sizes));
    ASSERT_EQ(pages.size(), 2u);
    const grid_reference r = reference_of(pages);
    EXPECT_EQ(line_words(pages[0], word(pages[0], "Roughness:")).at(1), "0.00015");
    // Page 1: the group opens on line 13; its 51st line, on line 63, reaches the page limit.
    const pdf_word& last_on_first = word(pages[0], "51.5");
    EXPECT_NEAR(grid_line(r, last_on_first), 63, 0.1);
    EXPECT_EQ(count(pages[0], "Sch"), 1);
    EXPECT_NEAR(footer_line(pages, 0), 65, 0.1);
    // Page 2: headings again on lines 3 and 4, the group's label with the next size on line 7.
    EXPECT_NEAR(grid_line(r, word(pages[1], "Schedule")), 3, 0.1);
    EXPECT_NEAR(grid_line(r, word(pages[1], "(in)")), 4, 0.1);
    // The 52nd size is the first left over; its metric size is 52 x 25 = 1300.
    const pdf_word& first_on_second = word(pages[1], "52.5");
    EXPECT_NEAR(grid_line(r, first_on_second), 7, 0.1);
    EXPECT_EQ(line_words(pages[1], first_on_second),
              (std::vector<std::string>{"Sch", "40", "52", "1300", "52.5", "0.1"}));
    EXPECT_NEAR(footer_line(pages, 1), 65, 0.1);
}

TEST_F(PipePrinting, EmptyListPrintsHeaderHeadingsAndOnePage)
{
    const auto pages = print_pipe("PipeEmpty", pipe_file(true, "0.0018", {}));
    ASSERT_EQ(pages.size(), 1u);
    const pdf_page& p = pages[0];
    EXPECT_EQ(count(p, "Schedule"), 1);
    EXPECT_EQ(count(p, "Wall"), 1);
    EXPECT_NEAR(footer_line(pages, 0), 65, 0.1);
    // Header, roughness, two heading lines and the footer: nothing else.
    EXPECT_EQ(p.words.size(), 33u) << page_text(p);
}

// --- valve/fitting tables -----------------------------------------------------------------

std::string valve_file(const std::vector<std::string>& records)
{
    std::string text = "S\tTypical L/D values\r\nV\t1.0\tProgCtrl\t7\t1\r\n*\r\n"
                       "*\tDevice\tDescription\tFormula\tData 1\tData 2\tData 3\tIcon File\r\n*\r\n";
    for (const auto& r : records) text += "Z\t" + r + "\r\n";
    return text + "Z\tOther\tFixed K\t20\t0\t0\t0\t13\r\nZ\tOther\tFixed Cv\t21\t0\t0\t0\t14\r\n";
}

class ValvePrinting : public TablePrinting {
protected:
    std::vector<pdf_page> print_valves(const std::string& name, const std::vector<std::string>& records)
    {
        write_file(tables(name + ".VTBL"), valve_file(records));
        const pdf_queue queue = default_queue();
        forget_printed(queue, name);
        run(ids::Valve, "Valve/Fitting Data", ids::Cancel_Button, [&](driver& d, HWND editor) {
            open(d, editor, ids::Browse_Button, "Open Valve Data Table", name + ".VTBL");
            d.click(editor, ids::Print_Button);
            answer_print_dialog(d, {});
            d.sync(editor);
        });
        return read_printed(queue, name, 1, name);
    }
    static std::vector<std::string> same_type(int n)
    {
        // One device type for all records means no empty lines between groups, so n records take n
        // lines. The two-digit number makes the descriptions differ, which lets a test look for
        // one record, such as Elbow55.
        std::vector<std::string> records;
        for (int i = 1; i <= n; ++i) {
            char description[32];
            std::snprintf(description, sizeof description, "Elbow%02d", i);
            records.push_back(std::string("Bend\t") + description + "\t8\t" + std::to_string(i) + "\t0\t1\t1");
        }
        return records;
    }
};

TEST_F(ValvePrinting, RecordsStandInTheirColumnsGroupedByDeviceType)
{
    const auto pages = print_valves("ValveColumns", {"Bend\tLong elbow\t8\t20\t0\t1.5\t1",
                                                     "Bend\tShort elbow\t8\t30\t0\t1\t2",
                                                     "Check Valve\tSwing check\t10\t100",
                                                     "Valve\tGlobe valve\t10\t340\t7\t9\t9"});
    ASSERT_EQ(pages.size(), 1u);
    const pdf_page& p = pages[0];
    const grid_reference r = reference_of(pages);
    // Headings on line 8, the first record on line 10, both left to right.
    const std::vector<std::string> headings = {"Device", "Description", "Formula", "Data", "1*", "Data",
                                               "2*",     "Data",        "3*",      "Icon", "File"};
    EXPECT_EQ(line_words(p, word_on(pages, 0, "Device", 8)), headings);
    EXPECT_EQ(line_words(p, word_on(pages, 0, "Long", 10)),
              (std::vector<std::string>{"Bend", "Long", "elbow", "8", "20", "0", "1.5", "1"}));
    struct column {
        const char* text;
        double line, x;
    };
    // From Formula on, the headings are 1035 twips apart: 6220, 7255, 8290, 9325, 10360. The
    // numbers under them are set in by 270, so 8 stands at 6220 + 270 = 6490 and 20 at 7255 + 270
    // = 7525; device and description start right under their headings.
    const column columns[] = {{"Device", 8, 1000}, {"Description", 8, 2710}, {"Formula", 8, 6220},
                              {"Icon", 8, 10360},  {"Bend", 10, 1000},      {"Long", 10, 2710},
                              {"8", 10, 6490},     {"20", 10, 7525},        {"0", 10, 8560},
                              {"1.5", 10, 9595},   {"1", 10, 10630}};
    for (const auto& c : columns) EXPECT_NEAR(twips_x(r, word_on(pages, 0, c.text, c.line)), c.x, 20) << c.text;
    const double data_x[] = {7255, 8290, 9325};
    // The three "Data" headings read alike, so they are collected by their line and put in order
    // by position before they are compared.
    std::vector<double> found;
    for (const auto& w : p.words)
        if (w.text == "Data" && std::fabs(grid_line(r, w) - 8) < 0.1) found.push_back(twips_x(r, w));
    std::sort(found.begin(), found.end());
    ASSERT_EQ(found.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(found[i], data_x[i], 20);
    // A blank line opens each new device type; missing data print as 0.
    EXPECT_NEAR(grid_line(r, word(p, "Short")), 11, 0.1);
    // This record ends after its first datum. Data 2 and 3 print as 0, but the icon column stays
    // empty, so the line ends with the two zeros.
    const pdf_word& check = word(p, "Check");
    EXPECT_NEAR(grid_line(r, check), 13, 0.1);
    EXPECT_EQ(line_words(p, check), (std::vector<std::string>{"Check", "Valve", "Swing", "check", "10", "100", "0", "0"}));
    EXPECT_NEAR(grid_line(r, word(p, "Globe")), 15, 0.1);

    // The key: after two empty lines, its heading, an empty line and nine rows.
    const pdf_word& key = word(p, "*Key");
    EXPECT_NEAR(grid_line(r, key), 18, 0.1);
    EXPECT_EQ(line_words(p, word(p, "Contraction")),
              (std::vector<std::string>{"1", "Pipe", "Contraction", "--", "--", "--"}));
    const char* const key_rows[] = {"Contraction", "Enlargement", "gradual", "abrupt", "Elbows",
                                    "varies",      "Full",        "K",       "Cv"};
    double line = 21;
    // word() returns the first match on the page, so the texts are words that do not occur above
    // their key row. line++ steps down one row at a time, from 21 to 29.
    for (const char* text : key_rows) EXPECT_NEAR(grid_line(r, word(p, text)), line++, 0.1) << text;
    const pdf_word& max = word(p, "Metric");
    EXPECT_NEAR(twips_x(r, max), 10180, 20);
    EXPECT_NEAR(twips_x(r, word(p, "r/d")), 10180, 20);
    EXPECT_NEAR(footer_line(pages, 0), 65, 0.1);
}

TEST_F(ValvePrinting, KeyAndPagesFollowTheNumberOfRecords)
{
    struct expected_layout {
        int records;
        std::size_t pages;
        double key_line;       // on the last page
        double last_footer;    // line of the last page's footer
        double first_footer;   // line of page 1's footer when there are two pages
    };
    const expected_layout cases[] = {
        {0, 1, 12, 65, 0},
        // The key still fits below 33 records: one page, whatever an estimate from the count says.
        {33, 1, 45, 65, 0},
        // 54 records fill page 1 to line 63; the key goes alone to page 2.
        {54, 2, 3, 62, 64},
        // The 55th record opens page 2 on line 5, the key follows.
        {55, 2, 8, 65, 65},
    };
    for (const auto& c : cases) {
        const std::string name = "ValveRecords" + std::to_string(c.records);
        const auto pages = print_valves(name, same_type(c.records));
        ASSERT_EQ(pages.size(), c.pages) << c.records;
        const grid_reference r = reference_of(pages);
        const pdf_page& last = pages.back();
        EXPECT_NEAR(grid_line(r, word(last, "*Key")), c.key_line, 0.1) << c.records;
        // The second "Fixed" is in the key's ninth and last row. The rows start three lines below
        // the key's heading, so this one is 3 + 8 = 11 below it.
        EXPECT_NEAR(grid_line(r, word(last, "Fixed", 1)), c.key_line + 11, 0.1) << c.records;
        EXPECT_NEAR(footer_line(pages, pages.size() - 1), c.last_footer, 0.1) << c.records;
        if (c.pages == 2) {
            EXPECT_NEAR(footer_line(pages, 0), c.first_footer, 0.1) << c.records;
        }
        if (c.records == 54) {
            EXPECT_EQ(count(last, "Bend"), 0);
        }
        if (c.records == 55) {
            EXPECT_NEAR(grid_line(r, word(last, "Device")), 3, 0.1);
            EXPECT_NEAR(grid_line(r, word(last, "Elbow55")), 5, 0.1);
            EXPECT_EQ(count(pages[0], "Elbow54"), 1);
        }
    }
}

// --- fluid tables -------------------------------------------------------------------------

std::string fluid_file(const std::string& state_and_ranges, const std::vector<std::string>& records)
{
    // state_and_ranges holds the five values that end the Data record: the liquid's temperature
    // range, the vapour's, and the greatest pressure. "85.5, 360, 231, 369, 4200" prints Tmin 85.5
    // K and 231 K and Pmax 4200 kPa.
    std::string text = "S\tPropane test fluid\r\nV\t2.1\tProgCtrl\t7\t1\r\n*\r\n*\r\n*\r\n*\r\n";
    text += "Data\t44.097\t369.8\t4248\t" + state_and_ranges + "\r\n*\r\n*\r\n*\r\n";
    for (const auto& r : records) text += r + "\r\n";
    return text;
}

class FluidPrinting : public TablePrinting {
protected:
    std::vector<pdf_page> print_fluid(const std::string& name, const std::string& file, const dialog_choice& choice = {},
                                      const std::function<void(driver&, HWND)>& before = nullptr)
    {
        if (!file.empty()) write_file(tables(name + ".FTBL"), file);
        const pdf_queue queue = default_queue();
        forget_printed(queue, name);
        run(ids::Fluid, "Fluid Data", ids::cancel_ftable_button, [&](driver& d, HWND editor) {
            // An empty file text stands for a table made in the editor: nothing is written
            // beforehand, and the save dialog gives the new table its name. Otherwise the file
            // written above is opened.
            if (file.empty()) {
                d.click(editor, ids::NewTable2);
                d.file_dialog("Save Fluid Table", name);
                d.sync(editor);
            } else {
                open(d, editor, ids::fluid_browse_button, "Open Fluid Data Table", name + ".FTBL");
            }
            if (before) before(d, editor);
            d.click(editor, ids::print_ftable_button);
            answer_print_dialog(d, choice);
            d.sync(editor);
        });
        return read_printed(queue, name, 1, name);
    }
};

// One record for each of P1 to P7, in that order: label, number of the formula, five coefficients.
// Tests rely on the order: index 4 is P5, both here and when "Formula:" words are counted from 0
// on the page.
const std::vector<std::string> all_formulas = {
    "P1\t3\t16.373\t-2818.6\t-1.6908\t-5.7546\t4.0073", "P2\t1\t1\t2\t3\t4\t5", "P3\t1\t765.33\t1.8142\t-0.0035\t0\t0",
    "P4\t3\t-10.2158\t1792.5\t1.773\t-12.631\t0",      "P5\t3\t0.152\t0\t0\t0\t0", "P6\t2\t1\t2\t3\t4\t0",
    "P7\t1\t1\t2\t3\t4\t0"};

TEST_F(FluidPrinting, LiquidAndVapourTableTakesSeventyFourLines)
{
    const auto pages = print_fluid("FluidBoth", fluid_file("85.5\t360\t231\t369\t4200", all_formulas));
    ASSERT_EQ(pages.size(), 1u);
    const pdf_page& p = pages[0];
    const grid_reference r = reference_of(pages);
    // This printout has its own distance between lines, so grid_line with its fixed 11.25 points
    // does not serve here. "Standard:" stands one line below "Table:", which gives the step; the
    // check after it stops the test before a zero or tiny step is divided by.
    const double step = word(p, "Standard:").y - r.y;
    ASSERT_GT(step, 5);
    auto line_of = [&](const pdf_word& w) { return 3 + (w.y - r.y) / step; };
    EXPECT_NEAR(twips_x(r, word(p, "File:")), 8120, 20);
    EXPECT_EQ(line_words(p, word(p, "File:")).back(), "FluidBoth.FTBL");
    EXPECT_EQ(line_words(p, word(p, "Standard:")).at(1), "Propane");
    // The version's fixed fields stand apart, each at its own tab stop.
    EXPECT_EQ(line_words(p, word(p, "Version:")), (std::vector<std::string>{"Version:", "2.1", "ProgCtrl", "7", "1"}));
    EXPECT_EQ(line_words(p, word(p, "Fluid")), (std::vector<std::string>{"Fluid", "State:", "Liquid", "and", "Vapor"}));
    EXPECT_NEAR(line_of(word(p, "Fluid")), 6, 0.05);
    EXPECT_NEAR(line_of(word(p, "Constants")), 8, 0.05);
    // The second "Liquid" is meant, since the state line above already holds one. The two ranges
    // stand 2538 and 2 x 2538 = 5076 twips from the margin.
    EXPECT_NEAR(twips_x(r, word(p, "Liquid", 1)), 1000 + 2538, 20);
    EXPECT_EQ(line_words(p, word(p, "Molecular")),
              (std::vector<std::string>{"Molecular", "Wt:", "44.097", "Tmin:", "85.5", "K", "Tmin:", "231", "K"}));
    EXPECT_EQ(line_words(p, word(p, "Pmax:")),
              (std::vector<std::string>{"Critical", "Pressure:", "4248", "kPa", "Pmax:", "4200", "kPa"}));
    EXPECT_NEAR(twips_x(r, word(p, "Pmax:")), 1000 + 5076, 20);

    // P1's block: heading on line 14, its formula and coefficients on 15, the legend from 17.
    const pdf_word& p1 = word(p, "Formula:");
    EXPECT_NEAR(line_of(p1), 15, 0.05);
    EXPECT_EQ(line_words(p, p1), (std::vector<std::string>{"Formula:", "3", "A", "=", "16.373", "B", "=", "-2818.6", "C",
                                                           "=", "-1.6908", "D", "=", "-5.7546", "E", "=", "4.0073"}));
    EXPECT_NEAR(twips_x(r, word(p, "-2818.6")) - twips_x(r, word(p, "16.373")), 1662, 20);
    // Redlich-Kwong takes no acentric factor.
    const pdf_word& p5 = word(p, "Formula:", 4);
    // Index 4 is P5. Its record carries 0.152 as the first coefficient, yet with formula 3 the
    // place after "A =" stays empty; with formulas 2 and 4 the value is printed, as the test of
    // the vapour states shows.
    EXPECT_EQ(line_words(p, p5), (std::vector<std::string>{"Formula:", "3", "A", "=", "B", "=", "C", "="}));
    // The last legend line of P7 is line 74; its long equation runs into the unit.
    const pdf_word* last = &p.words.front();
    for (const auto& w : p.words)
        if (w.y > last->y) last = &w;
    EXPECT_NEAR(last->y - r.y, (74 - 3) * step, 1.0);
    const std::vector<std::string> last_line = line_words(p, *last);
    ASSERT_FALSE(last_line.empty());
    EXPECT_EQ(last_line.front(), "Formula");
    EXPECT_EQ(last_line.back(), "K");
    EXPECT_NEAR(twips_x(r, word_beside(p, *last, "Cp")), 1000 + 2243, 20);
    const pdf_word& kelvin = word_beside(p, word(p, "microP"), "microP");
    EXPECT_NEAR(twips_x(r, kelvin), 1000 + 6375, 20);

    // No word runs into the next one on its line: the long Yaws and DIPPR equations push their
    // units to the right, and the units stay on the paper.
    for (const auto& w : p.words)
        for (const auto& v : p.words)
            if (&w != &v && std::abs(w.y - v.y) < 1 && w.x < v.x)
                EXPECT_LE(w.right, v.x + 0.5) << "\"" << w.text << "\" runs into \"" << v.text << "\" on the line of \""
                                              << line_words(p, w).front() << "\"";
    for (const auto& w : p.words) EXPECT_LT(w.right, p.width) << w.text;
}

TEST_F(FluidPrinting, NewTableWithoutFormulasPutsCoefficientLabelsByRecord)
{
    const auto pages = print_fluid("FluidNew", "");
    ASSERT_EQ(pages.size(), 1u);
    const pdf_page& p = pages[0];
    // P1 keeps "A = " to "E = " on the formula's line; P2 to P7 print them on the next line.
    const pdf_word& p1 = word(p, "Formula:", 0);
    EXPECT_EQ(line_words(p, p1),
              (std::vector<std::string>{"Formula:", "A", "=", "B", "=", "C", "=", "D", "=", "E", "="}));
    // The index counts "Formula:" words from 0, so 1 to 6 are P2 to P7. Comparing the whole line
    // shows that no coefficient label is left on it.
    for (int record = 1; record < 7; ++record) {
        const pdf_word& f = word(p, "Formula:", record);
        EXPECT_EQ(line_words(p, f), std::vector<std::string>{"Formula:"}) << record + 1;
    }
    EXPECT_EQ(line_words(p, word(p, "File:")).back(), "FluidNew.FTBL");
}

TEST_F(FluidPrinting, VapourStatesAndTheAcentricFactor)
{
    struct state_case {
        const char* name;
        const char* ranges;  // equal liquid temperatures make a vapour-only table
        bool clear_state;    // no state option set
        const char* equation;
        std::vector<std::string> state_line, p5_line;
    };
    const state_case cases[] = {
        {"FluidSoave", "0\t0\t231\t369\t4200", false, "P5\t4\t0.344\t0\t0\t0\t0",
         {"Fluid", "State:", "Vapor"},
         {"Formula:", "4", "A", "=", "0.344", "B", "=", "C", "="}},
        {"FluidNoState", "85.5\t360\t231\t369\t4200", true, "P5\t2\t0.344\t0\t0\t0\t0",
         {"Fluid", "State:"},
         {"Formula:", "2", "A", "=", "0.344", "B", "=", "C", "="}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> records = all_formulas;
        records[4] = c.equation;
        // BM_SETCHECK alters the mark without the notification that a user's click would send, so
        // the options can be emptied one after another and the printout meets an editor with no
        // state chosen.
        const auto pages = print_fluid(c.name, fluid_file(c.ranges, records), {}, [&](driver&, HWND editor) {
            // No user action empties all three options; the program may.
            if (c.clear_state)
                for (int id : {ids::liquid_and_vapor, ids::liquid_only, ids::vapor_only})
                    SendMessageA(GetDlgItem(editor, id), BM_SETCHECK, BST_UNCHECKED, 0);
        });
        ASSERT_EQ(pages.size(), 1u) << c.name;
        const pdf_page& p = pages[0];
        EXPECT_EQ(line_words(p, word(p, "State:")), c.state_line) << c.name;
        EXPECT_EQ(line_words(p, word(p, "Formula:", 4)), c.p5_line) << c.name;
        const grid_reference r = reference_of(pages);
        const double step = word(p, "Standard:").y - r.y;
        // Without a state the block of constants falls away and the state line ends after its
        // colon. The first "Vapor" on the page is then the heading of the first block, which is
        // what the distance below measures.
        if (c.clear_state) {
            EXPECT_EQ(count(p, "Constants"), 0);
            // The first block's heading follows the state line after two empty lines.
            EXPECT_NEAR((word(p, "Vapor").y - word(p, "State:").y) / step, 3, 0.05) << c.name;
        } else {
            EXPECT_EQ(line_words(p, word(p, "Constants")),
                      (std::vector<std::string>{"Constants", "Vapor", "Temperature", "Range"}));
            // The vapour range keeps its column even with no liquid range beside it; it does not
            // move up to the free place at 2538.
            EXPECT_NEAR(twips_x(r, word_beside(p, word(p, "Constants"), "Vapor")), 1000 + 5076, 20);
        }
    }
}

TEST_F(FluidPrinting, LandscapeStartsNewPagesAndLosesNoLine)
{
    dialog_choice landscape;
    landscape.landscape = true;
    const auto pages =
        print_fluid("FluidLandscape", fluid_file("85.5\t360\t231\t369\t4200", all_formulas), landscape);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_GT(pages[0].picture_width, pages[0].picture_height);
    // The legend's word is "Formula" and the block's is "Formula:". Both are compared whole, so
    // the counts do not mix. They are summed over both pages, so a legend line lost or doubled at
    // the page break would change the total.
    int legend_lines = 0, blocks = 0;
    for (const auto& p : pages) {
        for (const auto& w : p.words) legend_lines += w.text == "Formula" ? 1 : 0;
        blocks += count(p, "Formula:");
    }
    // 3 legend lines for P1, 4 for P2 to P4, P6 and P7, 5 for P5.
    EXPECT_EQ(legend_lines, 3 + 4 * 5 + 5);
    EXPECT_EQ(blocks, 7);
    const grid_reference r = reference_of(pages);
    EXPECT_NEAR(twips_x(r, word(pages[0], "File:")), 8120, 20);
}

// --- the print dialog and the printer ---------------------------------------------------------

TEST_F(PipePrinting, CancelPrintsNothingAndLeavesTheEditorAsItWas)
{
    const std::string name = "PipeCancel";
    write_file(tables(name + ".PTBL"), pipe_file(true, "0.0018", {"40\t1\t25\t1.049\t0.133\t26.6\t3.38",
                                                                  "80\t1\t25\t0.957\t0.179\t24.3\t4.55"}));
    const pdf_queue queue = default_queue();
    // Cancel comes first, then a real printout with the same steps, so both ways out of the dialog
    // are held to the same state of the editor. Printouts are forgotten in each round.
    for (bool cancel : {true, false}) {
        forget_printed(queue, name);
        run(ids::Pipe, "Pipe Data", ids::pipe_Cancel_Button, [&](driver& d, HWND editor) {
            open(d, editor, ids::browse_button, "Open Pipe Data Table", name + ".PTBL");
            // The second line is selected and then other values are typed over its fields. That
            // leaves a selection and an unfinished entry side by side, and the printout must
            // disturb neither.
            d.select(editor, ids::pipe_data_list, 1);
            // A size being typed must survive the printout.
            d.type(editor, ids::size_schedule, "160");
            d.type(editor, ids::size_NS_US, "3");
            dialog_choice choice;
            choice.cancel = cancel;
            d.click(editor, ids::pipe_Print_Button);
            const dialog_seen seen = answer_print_dialog(d, choice);
            EXPECT_FALSE(seen.pages_offered);
            EXPECT_FALSE(seen.selection_offered);
            d.sync(editor);
            EXPECT_FALSE(d.box_showing("Grid Smith")) << cancel;
            EXPECT_EQ(d.text(editor, ids::size_schedule), "160") << cancel;
            EXPECT_EQ(d.text(editor, ids::size_NS_US), "3") << cancel;
            EXPECT_EQ(SendMessageA(GetDlgItem(editor, ids::pipe_data_list), LB_GETCURSEL, 0, 0), 1) << cancel;
            EXPECT_TRUE(d.visible(editor, ids::pipe_data_list)) << cancel;
            EXPECT_EQ(d.list(editor, ids::pipe_data_list).size(), 2u) << cancel;
            EXPECT_TRUE(d.enabled(editor, ids::Save_Button)) << cancel;
        });
        if (cancel)
            EXPECT_FALSE(printed_within(queue, name, 5000));
        else
            EXPECT_EQ(read_printed(queue, name).size(), 1u);
    }
}

TEST_F(ValvePrinting, DialogOpensOnPortraitAfterALandscapePrintoutWithTheSamePositions)
{
    const std::string name = "ValveLandscape";
    write_file(tables(name + ".VTBL"), valve_file({"Bend\tLong elbow\t8\t20\t0\t1.5\t1"}));
    const pdf_queue queue = default_queue();
    std::vector<bool> opened_portrait;
    std::vector<std::vector<pdf_page>> printed;
    // Landscape goes first. The second round starts with the printer object as the first left it,
    // with no reset between, and must still find portrait preset although the three copies are
    // kept. It asks for no landscape, so look_at_orientation is what opens the printer's settings
    // there.
    for (bool landscape : {true, false}) {
        forget_printed(queue, name);
        run(ids::Valve, "Valve/Fitting Data", ids::Cancel_Button, [&](driver& d, HWND editor) {
            open(d, editor, ids::Browse_Button, "Open Valve Data Table", name + ".VTBL");
            dialog_choice choice;
            choice.look_at_orientation = true;
            choice.landscape = landscape;
            choice.copies = landscape ? "3" : "";
            d.click(editor, ids::Print_Button);
            opened_portrait.push_back(answer_print_dialog(d, choice).portrait);
            d.sync(editor);
        });
        // The chosen copies stay with the program's printer.
        if (landscape) {
            EXPECT_EQ(gridsmith::Printer().get(gridsmith::printer_object::copies), 3);
        }
        printed.push_back(read_printed(queue, name, 1, name + (landscape ? "-landscape" : "-portrait")));
    }
    EXPECT_EQ(opened_portrait, (std::vector<bool>{true, true}));
    const auto& wide = printed[0].at(0);
    const auto& tall = printed[1].at(0);
    EXPECT_GT(wide.picture_width, wide.picture_height);
    EXPECT_LT(tall.picture_width, tall.picture_height);
    for (const auto& pages : printed) {
        const grid_reference r = reference_of(pages);
        const pdf_page& p = pages[0];
        EXPECT_NEAR(r.x, 50, 1);
        EXPECT_NEAR(r.y, word(p, "Long").y - 7 * line_pt, 1);
        EXPECT_NEAR(twips_x(r, word(p, "Long")), 2710, 20);
        EXPECT_NEAR(twips_x(r, word(p, "Icon")), 10360, 20);
    }
}

TEST_F(ValvePrinting, LongQueueNameChosenInTheDialogGetsTheDocument)
{
    const std::string name = "ValveLongQueue";
    write_file(tables(name + ".VTBL"), valve_file({"Bend\tLong elbow\t8\t20\t0\t1.5\t1"}));
    const pdf_queue long_queue = long_name_queue(), usual = default_queue();
    // The device name in Windows' DEVMODE structure has room for 31 characters and a terminator,
    // so a longer queue name is cut short there. The test needs such a name to show that the
    // document reaches the queue by its full name.
    ASSERT_GT(long_queue.name.size(), 31u);
    forget_printed(long_queue, name);
    forget_printed(usual, name);
    dialog_seen second_opening;
    run(ids::Valve, "Valve/Fitting Data", ids::Cancel_Button, [&](driver& d, HWND editor) {
        open(d, editor, ids::Browse_Button, "Open Valve Data Table", name + ".VTBL");
        dialog_choice choice;
        choice.printer = long_queue.name;
        d.click(editor, ids::Print_Button);
        EXPECT_EQ(answer_print_dialog(d, choice).printer, usual.name);
        d.sync(editor);
        // The next printout's dialog opens on the printer chosen last.
        d.click(editor, ids::Print_Button);
        // Cancelled, because this opening is there to be looked at; a second OK would send another
        // document to the queue.
        dialog_choice cancel;
        cancel.cancel = true;
        second_opening = answer_print_dialog(d, cancel);
        d.sync(editor);
    });
    EXPECT_EQ(second_opening.printer, long_queue.name);
    EXPECT_EQ(read_printed(long_queue, name).size(), 1u);
    EXPECT_FALSE(printed_within(usual, name, 3000));
}

TEST_F(ValvePrinting, QueueRefusingTheJobIsReported)
{
    const std::string name = "ValveRefused";
    write_file(tables(name + ".VTBL"), valve_file({"Bend\tLong elbow\t8\t20\t0\t1.5\t1"}));
    const pdf_queue queue = long_name_queue();
    forget_printed(queue, name);
    set_accepting(queue, false);
    // The destructor lets the queue accept jobs again however the test ends, also when a driver
    // call throws. Without it the tests that print to this queue later would be refused too.
    struct accept_again {
        pdf_queue queue;
        ~accept_again() { set_accepting(queue, true); }
    } restore{queue};
    message_box reported;
    run(ids::Valve, "Valve/Fitting Data", ids::Cancel_Button, [&](driver& d, HWND editor) {
        open(d, editor, ids::Browse_Button, "Open Valve Data Table", name + ".VTBL");
        dialog_choice choice;
        choice.printer = queue.name;
        d.click(editor, ids::Print_Button);
        answer_print_dialog(d, choice);
        // The failure is reported after the print dialog has closed. The box is answered so that
        // the script can leave the editor, and its text is kept for the check below.
        reported = d.answer("Grid Smith", IDOK);
        d.sync(editor);
    });
    // rfind with position 0 can match at the very start alone, so this tests how the message
    // begins and leaves open what follows.
    EXPECT_EQ(reported.text.rfind("The table could not be printed: the document could not be finished.", 0), 0u)
        << reported.text;
    EXPECT_FALSE(printed_within(queue, name, 3000));
}

}  // namespace

} // namespace print_test

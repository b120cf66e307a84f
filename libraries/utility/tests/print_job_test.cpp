// The print job on the test run's own PDF queue: real documents, read back by pdf_expect.sh.

#include "tdr/utility/print_job.h"

#include "fake_language.h"
#include "message_box_watcher.h"
#include "tdr/utility/folders.h"
#include "tdr/utility/ini_file.h"
#include "tdr/utility/testing/emf_texts.h"
#include "tdr/utility/testing/layout_check.h"
#include "tdr/utility/testing/page_check.h"
#include "tdr/utility/testing/pixels.h"
#include "tdr/utility/testing/print_queue.h"
#include "tdr/utility/testing/scratch_folder.h"
#include "tdr/utility/testing/screenshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace print_job_test {

namespace {

using tdr::testing::scratch_folder;
namespace ini = tdr::utility::ini;

std::map<int, std::string> print_texts()
{
    std::map<int, std::string> texts;
    for (int n = 350; n <= 357; ++n) texts[n] = "text " + std::to_string(n);
    texts[304] = "Mail";
    texts[352] = "Mail failed: %s";
    return texts;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool whole_pdf(const std::string& path)
{
    const std::string bytes = read_file(path);
    return bytes.compare(0, 4, "%PDF") == 0 && bytes.find("%%EOF", bytes.size() > 1024 ? bytes.size() - 1024 : 0) != std::string::npos;
}

HWND progress_box() { return own_top_window("#32770", "ORVA Print"); }

// The messages a watcher of the caption answered, without the progress box, which has it too
// (and may be caught before its texts stand).
std::vector<std::string> messages(const message_box_watcher& watcher)
{
    std::vector<std::string> texts;
    for (const auto& text : watcher.texts())
        if (!text.empty() && text.compare(0, 7, "Sending") != 0) texts.push_back(text);
    return texts;
}

class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tdr::testing::pdf_queue().empty()) << "no print server: run through tools/test.sh";
        OverrideIniFilePath(ini_path.c_str());
        tdr::testing::use_pdf_queue(ini_path);
        owner = CreateWindowExA(0, "STATIC", "print owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 600, 400,
                                nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(owner);
        OverrideIniFilePath(nullptr);
        SetPrintInstance(nullptr);
    }

    static void text_page(HDC dc, const std::string& text) { TextOutA(dc, 300, 300, text.c_str(), static_cast<int>(text.size())); }

    scratch_folder scratch;
    std::string ini_path = scratch.file("orva.ini");
    fake_language language{print_texts()};
    HWND owner = nullptr;
};

TEST_F(PrintJobTest, PrintsTwoPagesIntoItsPdfFileWithTheProgressBoxOverTheOwner)
{
    CPrintJob job;
    ASSERT_TRUE(job.has_pdf_printer());
    const std::string pdf = tdr::testing::print_output("two_pages.pdf");
    DeleteFileA(pdf.c_str());
    job.SetPdfFile(pdf.c_str());
    const HGLOBAL ordinary = job.get_devnames();

    HDC dc = job.BeginDocument(owner, "vortano two pages");
    ASSERT_NE(dc, nullptr);
    const HWND box = progress_box();
    ASSERT_NE(box, nullptr);
    char shown[128] = {};
    GetDlgItemTextA(box, 501, shown, sizeof shown);
    EXPECT_STREQ(shown, "vortano two pages");
    EXPECT_FALSE(IsWindowEnabled(owner));
    // The pages follow without a message loop: the box's texts stand on the screen already, and
    // its name line holds the document's name whole.
    for (int text : {502, 501, 503}) {
        RECT r{};
        GetWindowRect(GetDlgItem(box, text), &r);
        const tdr::testing::picture shown_now = tdr::testing::picture::of_screen(r);
        EXPECT_TRUE(tdr::testing::shows(shown_now, shown_now.rect(), GetSysColor(COLOR_WINDOWTEXT), 4)) << text;
    }
    EXPECT_EQ(tdr::testing::layout_faults(box), std::vector<std::string>{});
    EXPECT_TRUE(tdr::testing::save_screenshot(box, std::string(VORTANO_GALLERY) + "/vortano_print_progress.png"));

    int result = 0;
    for (int page = 1; page <= 2; ++page) {
        ASSERT_GT(job.StartPage(), 0);
        text_page(dc, "Vortano job page " + std::to_string(page) + " of 2");
        result = job.EndPage();
    }
    job.ReportError(result);

    EXPECT_EQ(job.GetDC(), nullptr);
    EXPECT_EQ(progress_box(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(whole_pdf(pdf)) << pdf;
    EXPECT_EQ(job.get_devnames(), ordinary) << "the ordinary printer is current again";
    EXPECT_TRUE(job.get_pdf_file().empty());
    tdr::testing::expect_printed("two_pages", 2, {"Vortano job page 1 of 2", "Vortano job page 2 of 2"});
}

TEST_F(PrintJobTest, MarginsGiveTheUsableAreaAgainstTheUnprintableStrips)
{
    struct Case {
        const char* margins; // nullptr: no key
        int left, right, top, bottom;
    };
    // Thousandths of an inch; two numbers set left and right only.
    const Case cases[] = {
        {nullptr, 150, 150, 150, 150},
        {"500,300,400,600", 500, 300, 400, 600},
        {"1000,2000", 1000, 2000, 0, 0},
    };
    for (const auto& c : cases) {
        if (c.margins != nullptr)
            ini::write("ORVA PRINT", "Margins-DEF", c.margins, ini_path.c_str());
        else
            ini::erase("ORVA PRINT", "Margins-DEF", ini_path.c_str());
        CPrintJob job;
        HDC dc = job.BeginDocument(nullptr, "vortano margins");
        ASSERT_NE(dc, nullptr);
        const int dpi_x = GetDeviceCaps(dc, LOGPIXELSX), dpi_y = GetDeviceCaps(dc, LOGPIXELSY);
        const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
        const int off_x = GetDeviceCaps(dc, PHYSICALOFFSETX), off_y = GetDeviceCaps(dc, PHYSICALOFFSETY);
        const int strip_right = GetDeviceCaps(dc, PHYSICALWIDTH) - width - off_x;
        const int strip_bottom = GetDeviceCaps(dc, PHYSICALHEIGHT) - height - off_y;
        EXPECT_EQ(job.left, std::max(0, c.left * dpi_x / 1000 - off_x)) << c.margins;
        EXPECT_EQ(job.top, std::max(0, c.top * dpi_y / 1000 - off_y)) << c.margins;
        EXPECT_EQ(job.right, width - std::max(0, c.right * dpi_x / 1000 - strip_right) - 1) << c.margins;
        const int bottom = height - std::max(0, c.bottom * dpi_y / 1000 - strip_bottom);
        EXPECT_LE(job.top + (job.last_line + 1) * job.line_height, bottom) << c.margins;
        EXPECT_GT(job.top + (job.last_line + 2) * job.line_height, bottom) << c.margins;
        // The fonts are an eighth of an inch.
        EXPECT_NEAR(job.line_height, dpi_y / 8, dpi_y / 16) << c.margins;
        job.ReportError(-2);
    }
    // On the run's A4 queue at 300 dpi without offset: 0.15 in is 45 device units.
    ini::erase("ORVA PRINT", "Margins-DEF", ini_path.c_str());
    CPrintJob job;
    ASSERT_NE(job.BeginDocument(nullptr, "vortano margins"), nullptr);
    EXPECT_EQ(job.left, 45);
    EXPECT_EQ(job.right, 2479 - 45 - 1);
    job.ReportError(-2);
}

TEST_F(PrintJobTest, PageSetupStoresMarginsLeftRightTopBottom)
{
    CPrintJob job;
    // The dialog shows inches; the test types four margins and presses OK, as a user would.
    std::atomic<bool> answered{false};
    std::thread user([&] {
        for (int i = 0; i < 500 && !answered; ++i) {
            const HWND dialog = own_top_window("#32770", nullptr);
            if (dialog != nullptr && GetDlgItem(dialog, 0x483) != nullptr && IsWindowVisible(dialog)) {
                SetDlgItemTextA(dialog, 0x483, "0.5");  // left
                SetDlgItemTextA(dialog, 0x484, "0.25"); // top
                SetDlgItemTextA(dialog, 0x485, "0.75"); // right
                SetDlgItemTextA(dialog, 0x486, "1");    // bottom
                PostMessageA(dialog, WM_COMMAND, IDOK, 0);
                answered = true;
            }
            Sleep(20);
        }
    });
    const bool ok = job.LoadPageSetup(owner, false, "DEF");
    answered = true;
    user.join();
    ASSERT_TRUE(ok);
    EXPECT_EQ(ini::read("ORVA PRINT", "Margins-DEF", ini_path.c_str()), "500,750,250,1000");
    EXPECT_EQ(job.margin_left, 500);
    EXPECT_EQ(job.margin_right, 750);
    EXPECT_EQ(job.margin_top, 250);
    EXPECT_EQ(job.margin_bottom, 1000);
}

TEST_F(PrintJobTest, EndingReportsWhyAndAbortsTheDocument)
{
    struct Case {
        int result;
        bool cancel;
        const char* text;
    };
    const Case cases[] = {
        {-2, false, "text 357"}, {-3, false, "text 357"}, {1, true, "text 357"},
        {-4, false, "text 354"}, {-5, false, "text 356"}, {0, false, "text 355, code: 0"},
        {-1, false, "text 355, code: -1"},
    };
    for (const auto& c : cases) {
        message_box_watcher watcher("ORVA Print");
        CPrintJob job;
        HDC dc = job.BeginDocument(owner, "vortano ending");
        ASSERT_NE(dc, nullptr);
        ASSERT_GT(job.StartPage(), 0);
        text_page(dc, "never printed");
        if (c.cancel) SendMessageA(progress_box(), WM_COMMAND, 504, 0);
        job.ReportError(c.result);
        Sleep(200);
        const auto texts = messages(watcher);
        ASSERT_EQ(texts.size(), 1u) << c.result << ": " << (texts.empty() ? "" : texts.back());
        EXPECT_EQ(texts[0], c.text) << c.result;
        EXPECT_EQ(job.GetDC(), nullptr);
        EXPECT_EQ(progress_box(), nullptr) << c.result;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.result;
    }
}

TEST_F(PrintJobTest, ADocumentTheSpoolerRefusesAtItsEndIsReported)
{
    message_box_watcher watcher("ORVA Print");
    CPrintJob job;
    HDC dc = job.BeginDocument(owner, "vortano refused");
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(job.StartPage(), 0);
    text_page(dc, "never printed");
    const int result = job.EndPage();
    ASSERT_GT(result, 0);
    // The document is ended behind the job's back: its own end of the document then fails.
    ASSERT_GT(EndDoc(dc), 0);
    // The box is modal: its text is recorded before it is answered and ReportError returns.
    job.ReportError(result);
    const auto texts = messages(watcher);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("text 355, code: ", 0), 0u) << texts[0];
    EXPECT_LE(std::atoi(texts[0].c_str() + 16), 0) << texts[0];
    EXPECT_EQ(job.GetDC(), nullptr);
    EXPECT_EQ(progress_box(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(PrintJobTest, CancelInTheProgressBoxStopsAThreePageJob)
{
    message_box_watcher watcher("ORVA Print");
    CPrintJob job;
    HDC dc = job.BeginDocument(owner, "vortano cancelled");
    ASSERT_NE(dc, nullptr);
    const HWND cancel = GetDlgItem(progress_box(), 504);
    ASSERT_NE(cancel, nullptr);
    int result = 0;
    int pages = 0;
    for (int page = 1; page <= 3; ++page) {
        result = job.StartPage();
        if (result <= 0) break;
        text_page(dc, "cancelled page");
        result = job.EndPage();
        ++pages;
        if (page == 1) {
            // The user's click on Cancel waits in the queue until the job looks at it.
            PostMessageA(cancel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            PostMessageA(cancel, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        }
        if (result <= 0) break;
    }
    EXPECT_LE(result, 0);
    EXPECT_LT(pages, 3);
    EXPECT_TRUE(IsPrintAborted());
    EXPECT_EQ(progress_box(), nullptr) << "the box closes at the click";
    job.ReportError(result);
    Sleep(200);
    ASSERT_EQ(messages(watcher).size(), 1u);
    EXPECT_EQ(messages(watcher)[0], "text 357");
    EXPECT_TRUE(IsWindowEnabled(owner));
    // Counted down once: the next box starts again at one.
    EXPECT_EQ(ShowPrintProgress(owner, true, "again"), 1);
    EXPECT_EQ(ShowPrintProgress(nullptr, false, nullptr), 0);
}

TEST_F(PrintJobTest, NestedDocumentsShareOneProgressBox)
{
    CPrintJob outer, inner;
    HDC outer_dc = outer.BeginDocument(owner, "vortano outer");
    ASSERT_NE(outer_dc, nullptr);
    const HWND box = progress_box();
    HDC inner_dc = inner.BeginDocument(owner, "vortano inner");
    ASSERT_NE(inner_dc, nullptr);
    EXPECT_EQ(progress_box(), box);
    inner.StartPage();
    text_page(inner_dc, "inner page");
    inner.ReportError(inner.EndPage());
    EXPECT_TRUE(IsWindow(box)) << "the outer document still prints";
    EXPECT_FALSE(IsWindowEnabled(owner));
    outer.StartPage();
    text_page(outer_dc, "outer page");
    outer.ReportError(outer.EndPage());
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(PrintJobTest, WithoutPrintersTheJobIsSilentUntilADocumentHasAnOwner)
{
    // No default printer and no PDF printer of the configured names.
    ini::write("ORVA PRINT", "PDF Printers", "No Such Printer|Nor This", ini_path.c_str());
    HKEY windows = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, &windows),
              ERROR_SUCCESS);
    char device[512] = {};
    DWORD size = sizeof device;
    const bool had_device = RegQueryValueExA(windows, "Device", nullptr, nullptr, reinterpret_cast<BYTE*>(device), &size) == ERROR_SUCCESS;
    RegDeleteValueA(windows, "Device");
    {
        message_box_watcher watcher("ORVA Print");
        CPrintJob job;
        EXPECT_FALSE(job.has_printer());
        EXPECT_FALSE(job.has_pdf_printer());
        EXPECT_EQ(job.BeginDocument(nullptr, "vortano silent"), nullptr);
        Sleep(200);
        EXPECT_TRUE(watcher.texts().empty());
        EXPECT_EQ(job.BeginDocument(owner, "vortano no printer"), nullptr);
        Sleep(200);
        ASSERT_EQ(watcher.texts().size(), 1u);
        EXPECT_EQ(watcher.texts()[0], "text 350");
    }
    {
        // A report to be mailed needs the PDF printer.
        message_box_watcher watcher("ORVA Print");
        CPrintJob job;
        job.MakeMailFile("");
        EXPECT_EQ(job.BeginDocument(owner, "vortano no pdf printer"), nullptr);
        Sleep(200);
        ASSERT_EQ(watcher.texts().size(), 1u);
        EXPECT_EQ(watcher.texts()[0], "text 353");
        job.RestorePrinter();
    }
    if (had_device) RegSetValueExA(windows, "Device", 0, REG_SZ, reinterpret_cast<BYTE*>(device), size);
    RegCloseKey(windows);
}

TEST_F(PrintJobTest, AFailedStartOnThePdfPrinterPutsTheOrdinaryPrinterBack)
{
    message_box_watcher watcher("ORVA Print");
    CPrintJob job;
    const HGLOBAL ordinary = job.get_devnames();
    ASSERT_NE(ordinary, nullptr);
    job.SetPdfFile(scratch.file("never.pdf").c_str());
    // A module without the progress box: the document cannot show it and does not start.
    SetPrintInstance(GetModuleHandleA("kernel32.dll"));
    EXPECT_EQ(job.BeginDocument(owner, "vortano no box"), nullptr);
    Sleep(200);
    ASSERT_EQ(messages(watcher).size(), 1u);
    EXPECT_EQ(messages(watcher)[0], "text 356");
    EXPECT_EQ(job.get_devnames(), ordinary);
    EXPECT_TRUE(IsWindowEnabled(owner));
    SetPrintInstance(nullptr);
    EXPECT_EQ(ShowPrintProgress(owner, true, "again"), 1) << "the box that failed is not counted";
    EXPECT_EQ(ShowPrintProgress(nullptr, false, nullptr), 0);
}

TEST_F(PrintJobTest, TheGuardAbandonsADocumentWhoseDrawingThrows)
{
    CPrintJob job;
    const HGLOBAL ordinary = job.get_devnames();
    job.SetPdfFile(scratch.file("thrown.pdf").c_str());
    try {
        ASSERT_NE(job.BeginDocument(owner, "vortano thrown"), nullptr);
        print_document_guard guard(job);
        job.StartPage();
        throw std::runtime_error("unreadable logo");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(job.GetDC(), nullptr);
    EXPECT_EQ(progress_box(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(job.get_devnames(), ordinary);
}

TEST_F(PrintJobTest, LongDocumentNamesAreCutToSixtyThreeCharacters)
{
    CPrintJob job;
    const std::string name(100, 'n');
    ASSERT_NE(job.BeginDocument(nullptr, name.c_str()), nullptr);
    EXPECT_EQ(std::string(job.get_document_name()), name.substr(0, 63));
    job.ReportError(-2);
}

// Wrapped text on a metafile: which pieces went where.
class WrappedText : public ::testing::Test {
protected:
    void SetUp() override
    {
        LOGFONTA lf = {};
        lf.lfHeight = 20;
        std::strcpy(lf.lfFaceName, "Arial");
        font = CreateFontIndirectA(&lf);
        SelectObject(emf.dc(), font);
        SelectObject(measure, font);
    }
    void TearDown() override
    {
        DeleteDC(measure);
        DeleteObject(font);
    }
    int width(const std::string& text)
    {
        SIZE s{};
        GetTextExtentPoint32A(measure, text.c_str(), static_cast<int>(text.size()), &s);
        return s.cx;
    }
    tdr::testing::emf_recorder emf;
    HDC measure = CreateCompatibleDC(nullptr);
    HFONT font = nullptr;
};

TEST_F(WrappedText, CentredTextThatFitsIsOneLineAroundTheCentre)
{
    const int w = width("pump data");
    EXPECT_EQ(DrawCenteredWrappedText(emf.dc(), 100, 500, 40.7f, 20, "pump data"), 1);
    const auto& texts = emf.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "pump data");
    EXPECT_EQ(texts[0].x, static_cast<int>(300 - w * 0.5));
    EXPECT_EQ(texts[0].y, 40);
}

TEST_F(WrappedText, CentredTextStopsAfterNineLines)
{
    std::string text;
    for (int i = 0; i < 12; ++i) text += "word" + std::to_string(i) + " ";
    text.pop_back();
    // One word per line: the line is narrower than two words.
    const int line = width("word10") + 2;
    EXPECT_EQ(DrawCenteredWrappedText(emf.dc(), 0, line, 0.0f, 20, text), 10);
    const auto& texts = emf.texts();
    ASSERT_EQ(texts.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(texts[i].text, "word" + std::to_string(i));
        EXPECT_EQ(texts[i].y, i * 25) << "1.25 line heights apart";
    }
}

TEST_F(WrappedText, LeftTextTakesThreeLinesAndCutsAWordWiderThanTheLine)
{
    // One word a line: the line is narrower than any two words.
    int line = 0;
    for (const char* word : {"alpha", "beta", "gamma", "delta", "epsilon"}) line = std::max(line, width(word) + 1);
    const std::string word = "Hydropneumatictankpressurisation";
    const int narrow = width("Hydropneumatic");
    EXPECT_EQ(DrawWrappedText(emf.dc(), 10, 10 + line, 5.0f, 30, "alpha beta gamma delta epsilon"), 4);
    auto texts = emf.texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "alpha");
    EXPECT_EQ(texts[1].text, "beta");
    EXPECT_EQ(texts[2].text, "gamma");
    EXPECT_EQ(texts[2].x, 10);
    EXPECT_EQ(texts[2].y, 65);

    tdr::testing::emf_recorder second;
    SelectObject(second.dc(), font);
    EXPECT_LE(DrawWrappedText(second.dc(), 0, narrow, 0.0f, 30, word), 3);
    std::string joined;
    for (const auto& t : second.texts()) {
        joined += t.text;
        EXPECT_LE(width(t.text), narrow) << t.text;
    }
    EXPECT_EQ(joined, word);
}

// Lines for a band of one or two lines: wrapped at blanks, and where text is left over the last
// line ends in dots after a whole word.
TEST_F(WrappedText, WrapTextKeepsToItsLinesAndEndsInDotsAfterAWord)
{
    struct Case {
        const char* text;
        int width;
        int lines;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"aaa aaa", width("aaa aaa"), 2, {"aaa aaa"}},
        {"aaa bbb ccc", width("aaa bbb") + 1, 2, {"aaa bbb", "ccc"}},
        // "aaa aaa..." is wider than the line, "aaa a..." cuts a word.
        {"aaa aaa aaa", width("aaa aaa") + 1, 1, {"aaa..."}},
        {"aaa", 0, 2, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapText(measure, c.width, c.text, c.lines), c.expected) << c.text;
}

// The texts of a page, kept while it is drawn and fitted as it ends: on a page from x 100 to 900
// and y 0 to 400, each case draws its texts and says what becomes of each.
TEST_F(WrappedText, PageTextsFitTheMarginsAndKeepClearOfOneAnother)
{
    enum fate { whole, moved, shortened, left_out };
    struct placed {
        int x, y;
        const char* text;
        fate expected;
    };
    struct Case {
        const char* name;
        std::vector<placed> texts;
        bool flush_after_first;
    };
    const std::string long_text = "Synchronous speed: No speed, as the curves are speed curves";
    const Case cases[] = {
        {"texts that fit", {{100, 0, "Type: End Suction", whole}, {500, 0, "Speed: 1750 rpm", whole}}, false},
        // The next text moves behind one that runs into it, where there is room for it.
        {"into the next text of its line",
         {{100, 40, long_text.c_str(), whole}, {400, 40, "Curve: 178 mm", moved}},
         false},
        {"into the next text of a line it shares in part",
         {{100, 40, long_text.c_str(), whole}, {400, 55, "Curve: 178 mm", moved}},
         false},
        // Where there is none, the first is shortened.
        {"into the next text with no room behind it",
         {{100, 40, long_text.c_str(), shortened}, {400, 40, "Curve: 178 mm", whole}, {640, 40, "Flow: 300 US gpm", whole}},
         false},
        {"past the right margin", {{600, 40, long_text.c_str(), shortened}}, false},
        {"over a text before it", {{100, 40, "Flow: 300 US gpm", whole}, {110, 50, "Head: 90 ft", left_out}}, false},
        {"above, below and left of the margins",
         {{100, -5, "high", left_out}, {100, 390, "low", left_out}, {90, 100, "left", left_out}},
         false},
        {"a line below another", {{100, 40, "Flow: 300 US gpm", whole}, {100, 40 + 30, "Head: 90 ft", whole}}, false},
        // Drawn before a graph: a later text of its line ends before it, and one over it is left out.
        {"clear of texts drawn already",
         {{400, 40, "Curve: 178 mm", whole}, {100, 40, long_text.c_str(), shortened}, {420, 40, "later", left_out}},
         true},
    };
    const RECT area = {100, 0, 900, 400};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tdr::testing::emf_recorder done;
        SelectObject(done.dc(), font);
        BeginPageTexts(done.dc(), area);
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            PageTextOut(done.dc(), c.texts[i].x, c.texts[i].y, c.texts[i].text);
            if (c.flush_after_first && i == 0) FlushPageTexts(done.dc());
        }
        EndPageTexts(done.dc());
        const auto boxes = tdr::testing::drawn_boxes(done);
        std::string drawn;
        for (const auto& b : boxes) drawn += "[" + b.what + "] ";
        for (const placed& p : c.texts) {
            const std::string text = p.text;
            const auto at = std::find_if(boxes.begin(), boxes.end(), [&](const tdr::testing::drawn_box& b) {
                return b.box.top == p.y && (b.box.left == p.x || (p.expected == moved && b.what == text));
            });
            switch (p.expected) {
            case whole:
                EXPECT_TRUE(at != boxes.end() && at->what == text && at->box.left == p.x) << text << " in " << drawn;
                break;
            case moved:
                EXPECT_TRUE(at != boxes.end() && at->box.left > p.x) << text << " in " << drawn;
                break;
            case shortened:
                ASSERT_TRUE(at != boxes.end()) << text << " in " << drawn;
                EXPECT_EQ(at->what.substr(at->what.size() - 3), "...") << at->what;
                EXPECT_EQ(text.compare(0, at->what.size() - 3, at->what, 0, at->what.size() - 3), 0) << at->what;
                EXPECT_LT(at->what.size(), text.size());
                break;
            case left_out:
                EXPECT_TRUE(at == boxes.end()) << text << " in " << drawn;
                break;
            }
        }
        EXPECT_EQ(tdr::testing::layout_faults(boxes, area), std::vector<std::string>()) << drawn;
    }
    // Outside a page the text is drawn at once, as given.
    tdr::testing::emf_recorder free;
    SelectObject(free.dc(), font);
    PageTextOut(free.dc(), 600, 40, long_text);
    ASSERT_EQ(free.texts().size(), 1u);
    EXPECT_EQ(free.texts()[0].text, long_text);
}

// The page check finds by itself what a reader would see wrong: texts over one another, outside
// the margins, or reaching into a drawing's clipped rectangle; a drawing's own texts are its own.
TEST_F(WrappedText, PageCheckFindsOverlapsMarginsAndDrawings)
{
    tdr::testing::emf_recorder page;
    SelectObject(page.dc(), font);
    TextOutA(page.dc(), 100, 0, "Synchronous speed: No speed", 27);
    const int over = 100 + width("Synchronous speed") + 1;
    TextOutA(page.dc(), over, 5, "Curve: 178 mm", 13);
    TextOutA(page.dc(), 850, 100, "Fluid column", 12);
    TextOutA(page.dc(), 100, 300, "clear", 5);
    SaveDC(page.dc());
    IntersectClipRect(page.dc(), 300, 200, 600, 400);
    TextOutA(page.dc(), 310, 210, "axis", 4);
    TextOutA(page.dc(), 315, 212, "label", 5);
    RestoreDC(page.dc(), -1);
    TextOutA(page.dc(), 250, 250, "into the graph", 14);
    const auto boxes = tdr::testing::drawn_boxes(page);
    ASSERT_EQ(boxes.size(), 7u);
    EXPECT_TRUE(boxes[4].clipped && boxes[5].clipped) << "the graph's own texts";
    const auto faults = tdr::testing::layout_faults(boxes, RECT{100, 0, 900, 400});
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    ASSERT_EQ(faults.size(), 3u) << all;
    EXPECT_NE(faults[0].find("\"Fluid column\" at 850,100"), std::string::npos) << all;
    EXPECT_NE(faults[0].find("leaves the margins"), std::string::npos) << all;
    EXPECT_NE(faults[1].find("\"into the graph\""), std::string::npos) << all;
    EXPECT_NE(faults[1].find("reaches into a drawing"), std::string::npos) << all;
    EXPECT_NE(faults[2].find("\"Synchronous speed: No speed\""), std::string::npos) << all;
    EXPECT_NE(faults[2].find("\"Curve: 178 mm\""), std::string::npos) << all;
}

} // namespace

} // namespace print_job_test

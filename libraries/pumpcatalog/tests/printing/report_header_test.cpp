// The header and footer of report pages on a metafile (top 100, line height 40, left 50,
// right 2050), and one page of every block printed for real on the run's PDF queue.

#include "report_page.h"

#include "../selection_list/worked_energy_model.h"

#include <tdr/pumpcatalog/catalog/report_images.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/motors/motor_table.h>
#include <tdr/pumpcatalog/printing/energy_tables.h>
#include <tdr/pumpcatalog/printing/report_blocks.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/rendering/graph_to_image.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/testing/print_queue.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <FreeImage.h>

namespace report_header_test {

using namespace report_test;

namespace {



// The expected width is the image's width over its height, in inches, held between 1 and 2:
// 600x300 gives 2, 900x300 would give 3 and is cut to 2, and 200x400 would give 0.5 and is raised
// to 1. The height stays one inch whatever the image's shape.
TEST(ReportHeader, LogoBoxIsOneInchHighAndUpToTwoWideAtTheRight)
{
    const struct {
        int width, height;
        double inches;
    } cases[] = {{600, 300, 2.0}, {900, 300, 2.0}, {300, 300, 1.0}, {200, 400, 1.0}};
    for (const auto& c : cases) {
        report_page page;
        const int dpi_x = GetDeviceCaps(page.emf.dc(), LOGPIXELSX);
        const int dpi_y = GetDeviceCaps(page.emf.dc(), LOGPIXELSY);
        // The 9.0 comes back for each of the four shapes, so the blocks below the header don't
        // move with the logo.
        EXPECT_EQ(page.job.PrintHeader(page.selection, "", "Acme", png(c.width, c.height)), 9.0);
        const auto boxes = stretched(page.emf);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].width, static_cast<int>(dpi_x * c.inches)) << c.width << "x" << c.height;
        // The box is anchored by its right edge at job.right, so a narrower logo starts further
        // right. Its top is job.top, level with the title.
        EXPECT_EQ(boxes[0].x + boxes[0].width, 2050);
        EXPECT_EQ(boxes[0].y, 100);
        EXPECT_EQ(boxes[0].height, dpi_y);
    }
}

TEST(ReportHeader, AnEmptyOrUnknownLogoLeavesTheLogoOutAndPrintsTheRest)
{
    // One logo has no bytes and the other has four that form no picture. Both must print the
    // header without a stretched image and without changing the returned 9.0.
    for (const auto& logo : {std::vector<unsigned char>{}, std::vector<unsigned char>{'n', 'o', 'p', 'e'}}) {
        report_page page;
        EXPECT_EQ(page.job.PrintHeader(page.selection, "", "Acme", logo), 9.0);
        EXPECT_TRUE(stretched(page.emf).empty());
        EXPECT_NE(page.find("Company: "), nullptr);
    }
}

TEST(ReportHeader, TitleLeftLinesAndInformationColumn)
{
    // Kind 0 gives the list title with single spaces around the dash, while kinds 1 and 3 give the
    // data title with two on each side. find() compares whole texts, so the spacing counts.
    const struct {
        int kind;
        const char* subject;
        const char* title;
    } cases[] = {{0, "", "Pump List - Acme"}, {1, "job 7", "Pump Data  -  Acme"}, {3, "", "Pump Data  -  Acme"}};
    for (const auto& c : cases) {
        report_page page;
        page.job.report_kind = c.kind;
        // Both line endings occur here, along with an empty line and a trailing break. The empty
        // line takes no row: the two texts land on rows 2 and 3, at 100 + 2 * 40 = 180 and 100 + 3
        // * 40 = 220.
        page.job.additional_information = "Line one\r\n\r\nLine two\n";
        EXPECT_EQ(page.job.PrintHeader(page.selection, c.subject, "Acme", {}), 9.0);
        ASSERT_NE(page.find(c.title), nullptr) << c.title;
        EXPECT_EQ(page.find(c.title)->y, 100);
        // Empty company and name texts still print their labels.
        const auto* company = page.find("Company: ");
        const auto* name = page.find("Name: ");
        ASSERT_NE(company, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(company->x, 50);
        // With rows 40 apart, the left column's offsets are rows 2, 3.5 and 6.5: company at 180,
        // name at 240 and subject at 360.
        EXPECT_EQ(company->y, 100 + 80);
        EXPECT_EQ(name->y, 100 + 140);
        EXPECT_TRUE(page.drew_text_starting("Date:  "));
        // The subject is the one label that disappears with its text. The next check looks at its
        // place only when there is one, as find() would otherwise return nullptr.
        EXPECT_EQ(page.drew_text_starting("Subject: "), c.subject[0] != '\0');
        if (c.subject[0] != '\0') EXPECT_EQ(page.find(std::string("Subject: ") + c.subject)->y, 100 + 260);
        const auto* one = page.find("Line one");
        const auto* two = page.find("Line two");
        ASSERT_NE(one, nullptr);
        ASSERT_NE(two, nullptr);
        EXPECT_EQ(one->y, 100 + 80) << "row 2";
        EXPECT_EQ(two->y, 100 + 120) << "row 3";
    }
}

TEST(ReportHeader, WrappedInformationLinesNeverOverlap)
{
    report_page page;
    // Three words of 40 letters are too long to share a line of the information column, so this
    // one piece takes several rows. Each word has its own letter, which lets the loop below
    // recognise its lines by their first character.
    page.job.additional_information = std::string(40, 'w') + " " + std::string(40, 'v') + " " + std::string(40, 'u') +
                                       "\nnext piece";
    page.job.PrintHeader(page.selection, "", "Acme", {});
    const auto* next = page.find("next piece");
    ASSERT_NE(next, nullptr);
    int lowest = 0;
    for (const auto& t : page.texts())
        if (t.text[0] == 'w' || t.text[0] == 'v' || t.text[0] == 'u') lowest = std::max(lowest, t.y);
    // The next piece must start below the lowest wrapped line, so its row has to follow from the
    // rows really used and not from the number of pieces.
    EXPECT_GT(next->y, lowest);
}

TEST(ReportFooter, CatalogAtTheRightOrAHundredUnitsAfterTheLeftText)
{
    {
        report_page page;
        // The footer returns the job's last line, 60, and draws on that row: 100 + 40 * 60 = 2500.
        EXPECT_EQ(page.job.PrintHeaderLines("VORTANO 3.1", "DEMO", "2.0", page.language()), 60);
        const auto& texts = page.texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, "VORTANO 3.1");
        EXPECT_EQ(texts[0].x, 50);
        EXPECT_EQ(texts[0].y, 100 + 40 * 60);
        EXPECT_EQ(texts[1].text, " Catalog:  DEMO  Version: 2.0");
        // The expected place depends on the font's real widths, so the text is measured with the
        // job's own font on a separate memory DC. Nothing is added to the metafile's two texts
        // that way.
        const HDC measure = CreateCompatibleDC(nullptr);
        SelectObject(measure, page.job.normal_font);
        SIZE right{};
        GetTextExtentPoint32A(measure, texts[1].text.c_str(), static_cast<int>(texts[1].text.size()), &right);
        SIZE left{};
        GetTextExtentPoint32A(measure, "VORTANO 3.1", 11, &left);
        DeleteDC(measure);
        EXPECT_EQ(texts[1].x, 2050 - right.cx);
        (void)left;
    }
    {
        report_page page;
        // With the right edge at 400, a right-aligned catalog text would run over the program's
        // name. It then starts 100 units after the end of the left text, even though it passes the
        // right edge.
        page.job.right = 400;
        page.job.PrintHeaderLines("VORTANO 3.1", "A catalog with a long name", "2.0", page.language());
        const auto& texts = page.texts();
        ASSERT_EQ(texts.size(), 2u);
        const HDC measure = CreateCompatibleDC(nullptr);
        SelectObject(measure, page.job.normal_font);
        SIZE left{};
        GetTextExtentPoint32A(measure, "VORTANO 3.1", 11, &left);
        DeleteDC(measure);
        EXPECT_EQ(texts[1].x, 50 + left.cx + 100);
    }
    {
        report_page page;
        // Without a catalog name the whole right-hand text is dropped, version included.
        page.job.PrintHeaderLines("VORTANO 3.1", "", "2.0", page.language());
        ASSERT_EQ(page.texts().size(), 1u);
        EXPECT_EQ(page.texts()[0].text, "VORTANO 3.1");
    }
}

// Header, blocks and footer on one real page of the run's PDF queue.
TEST(ReportPage, PrintsHeaderBlocksAndFooterOnThePdfQueue)
{
    ASSERT_FALSE(tdr::testing::pdf_queue().empty()) << "no print server: run through tools/test.sh";
    tdr::testing::scratch_folder scratch;
    const std::string ini = scratch.file("orva.ini");
    // The override holds for the whole program, so it is taken back with nullptr once the page has
    // been printed.
    OverrideIniFilePath(ini.c_str());
    tdr::testing::use_pdf_queue(ini);
    // Only the selection and the language of this page are used. The drawing goes to the separate
    // job below, which has a printer DC instead of the metafile.
    report_page texts;
    CPumpReport job;
    const std::string pdf = tdr::testing::print_output("report_page.pdf");
    // A PDF left by an earlier run is removed first, so that it can't be taken for this run's
    // output.
    DeleteFileA(pdf.c_str());
    job.SetPdfFile(pdf.c_str());
    job.report_kind = 1;
    job.company = "Acme Engineering";
    job.name = "R. Tester";
    job.additional_information = "Cooling water loop";
    HDC dc = job.BeginDocument(nullptr, "vortano report page");
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(job.StartPage(), 0);
    auto& selection = texts.selection;
    // These numbers come back in the expected texts: 250 as the flow, 80 as the head and 5 as the
    // near miss percentage.
    selection->set_design_point_criteria(250, 80, 1, 5, -1);
    selection->get_npsh_available().set_npsha(UnitValue<HEAD>(Units::FindUnitByLabel("ft", HEAD), 20), 1.1);
    job.PrintHeader(selection, "Tower pumps", "Acme", get_default_logo());
    const int x = job.left;
    // The blocks start one row below the 9 that the header takes. The row is a double because
    // blocks can take fractions of a row.
    double row = 10;
    // The row is captured by reference, so each call gives the y of the current row. In the sums
    // below it is read before the block's own height is added.
    auto at = [&] { return job.top + static_cast<int>(job.line_height * row); };
    row += SearchCriteriaPrintable(selection).print(job, 0, x, at());
    row += PrintLimitsBlock(selection, job, 0, x, at());
    row += PrintNpshAvailable(selection, job, 0, x, at());
    row += PrintFluidBlock(selection, nullptr, job, 0, x, at(), nullptr, tdr::pump_catalog::calcs::configured_hydraulics());
    // The factor is set before its block is printed and shows up there as "NPSHr x 1.1".
    selection->get_corrections().NPSHr_factor = 1.1;
    row += PrintCorrectionsBlock(selection, job, job.GetAverageCharWidth(), x, at(), nullptr);
    auto catalog = std::make_shared<tdr::pump_catalog::CPumpCatalog>();
    catalog->set_motor_table(std::make_shared<CMotorTable>());
    row += PrintMotorBlock(selection, catalog, job, 0, x, at(), std::make_shared<tdr::pump_catalog::CPump>(),
                           Motor(1750, 15, 11, "254T", 1, "NEMA", "TEFC", 40), nullptr);
    const worked_energy::options o = worked_energy::trim_options(1750);
    CLifeCycleCost costs = worked_energy::worked_model(worked_energy::fixed_speed_pump(), o, selection);
    worked_energy::set_worked_finances(costs);
    // This block and the next are given a row, not a y from at(). The energy block gets it cut
    // down to a whole number.
    row += PrintEnergyBlock(selection, tdr::pump_catalog::calcs::configured_hydraulics(), job,
                            worked_energy::fixed_speed_pump(), static_cast<int>(row), &costs,
                            tdr::pump_catalog::calcs::performance_curve(), catalog);
    PrintLifeCycleCostBlock(texts.language(), job, row + 1, &costs);
    job.PrintHeaderLines("VORTANO 3.1", "DEMO", "2.0", texts.language());
    job.ReportError(job.EndPage());
    OverrideIniFilePath(nullptr);
    // The expected texts have single spaces where the header and footer draw double ones, as in
    // "Pump Data  -  Acme", so runs of spaces don't count in this comparison.
    tdr::testing::expect_printed("report_page", 1,
                                 {"Pump Data - Acme", "Company: Acme Engineering", "Subject: Tower pumps",
                                  "Cooling water loop", "Search Criteria:", "Flow: 250 US gpm", "Head: 80 ft",
                                  "NPSH available: 20 ft (Margin ratio: 1.1)", "Rated power: 15 hp",
                                  "Speed: 1750 rpm", "Frame: 254T", "Catalog: DEMO Version: 2.0",
                                  "Near miss: 5 percent", "Fluid:", "Corrections:", "Factors: NPSHr x 1.1", "Energy Use:",
                                  "Annual energy cost", "$6,564", "Life-Cycle Cost:", "Life-cycle cost:", "$75,168"});
}

} // namespace

} // namespace report_header_test

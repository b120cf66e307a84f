// The page drawing every pump printout shares, drawn on a metafile and read back from its
// records, and the names of PDF printouts.

#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/printing/pump_printout.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/rendering/graph_to_image.h>
#include <tdr/utility/testing/emf_texts.h>

#include "report_page.h"
#include "test_curves.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

namespace printout_base_test {

using namespace pumpcatalog_test;
using namespace report_test;

namespace {



// A job whose usable area is known, without a printer.
struct known_job {
    // Round figures the expectations can be worked out from: the usable width is 1500 - 30 = 1470,
    // and the last line ends near 60 + 61 * 40 = 2500. Landscape is left alone here, so a test
    // that needs it sets it.
    known_job()
    {
        job.top = 60;
        job.line_height = 40;
        job.last_line = 60;
        job.left = 30;
        job.right = 1500;
    }
    CPumpReport job{true};
};

// The box is one inch high and its width follows the aspect ratio, held between one and two
// inches. A 400x100 logo would be four inches wide and is cut to 2.0, a 100x200 one would be half
// an inch and is widened to 1.0, and 150x100 keeps its 1.5.
TEST(PrintoutLogo, BoxWidthFollowsTheLogoHeldBetweenOneAndTwoInches)
{
    const struct {
        int width, height;
        double inches;
    } cases[] = {{200, 100, 2.0}, {400, 100, 2.0}, {100, 200, 1.0}, {150, 100, 1.5}};
    for (const auto& c : cases) {
        known_job k;
        // A new recorder for each case, so that exactly one stretched image can be expected in it.
        tdr::testing::emf_recorder emf;
        // Inches are turned into pixels with the resolution of the metafile's own device context,
        // so the test does not depend on the display it runs on.
        const int dpi_x = GetDeviceCaps(emf.dc(), LOGPIXELSX), dpi_y = GetDeviceCaps(emf.dc(), LOGPIXELSY);
        CGraphSpec spec;
        draw_printout_logo(emf.dc(), png(c.width, c.height), k.job, spec);
        const auto boxes = stretched(emf);
        ASSERT_EQ(boxes.size(), 1u) << c.width << "x" << c.height;
        EXPECT_NEAR(boxes[0].width, c.inches * dpi_x, 1) << c.width << "x" << c.height;
        EXPECT_NEAR(boxes[0].height, dpi_y, 1) << "one inch high";
        EXPECT_EQ(boxes[0].y, k.job.top + 1);
    }
}

TEST(PrintoutLogo, PortraitCentresTheLogoFurtherInWhenTheGraphHasARightScale)
{
    const struct {
        int graph, eff;
        double inches_from_right;
    } cases[] = {
        {SinglePump, 1, 1.75}, // efficiency drawn as a curve
        {SinglePump, 2, 1.25}, // iso-efficiency lines
        {SinglePump, 0, 1.25},
        {MultPumps, 0, 1.25},  // the pumps' curves are off by default
        {MultPumps, 1, 1.75},
    };
    for (const auto& c : cases) {
        known_job k;
        tdr::testing::emf_recorder emf;
        const int dpi_x = GetDeviceCaps(emf.dc(), LOGPIXELSX);
        CGraphSpec spec;
        spec.iGraph = c.graph;
        // Both graph settings get the same value, so a case holds whichever of them the drawing
        // reads for its kind of graph.
        spec.graphspec_graph.Eff = c.eff;
        spec.graphspec_mgraph.Eff = c.eff;
        const int usable = draw_printout_logo(emf.dc(), png(300, 200), k.job, spec);
        EXPECT_EQ(usable, k.job.right - k.job.left) << "portrait text runs the whole width";
        const auto boxes = stretched(emf);
        ASSERT_EQ(boxes.size(), 1u);
        const double centre = boxes[0].x + boxes[0].width / 2.0;
        // The tolerance is wider than for a plain edge because halving an odd width adds half a
        // pixel to the rounding.
        EXPECT_NEAR(k.job.right - centre, c.inches_from_right * dpi_x, 1.5) << c.graph << "/" << c.eff;
    }
}

// In landscape the logo takes width away from the text: the result is the distance from the left
// margin to the logo's left edge, not the full 1470.
TEST(PrintoutLogo, LandscapeTextEndsAtTheLogoAtTheBottomRight)
{
    known_job k;
    k.job.landscape = 1;
    tdr::testing::emf_recorder emf;
    const int dpi_y = GetDeviceCaps(emf.dc(), LOGPIXELSY);
    const int usable = draw_printout_logo(emf.dc(), png(200, 100), k.job, CGraphSpec());
    const auto boxes = stretched(emf);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(usable, boxes[0].x - k.job.left);
    EXPECT_EQ(boxes[0].x + boxes[0].width, k.job.right - 2);
    // With the known job this is 60 + 61 * 40 - 2 = 2498, and the logo's lower edge lies one unit
    // above it, at 2497.
    const int page_bottom = k.job.top + (k.job.last_line + 1) * k.job.line_height - 2;
    EXPECT_EQ(boxes[0].y + boxes[0].height, page_bottom - 1);
    EXPECT_EQ(boxes[0].height, dpi_y);
}

// An empty logo is valid and leaves 1500 - 30 = 1470 for the text, while bytes that are no image
// throw. Both calls share one recorder, so the empty list of images afterwards covers both.
TEST(PrintoutLogo, NoLogoLeavesTheWholeWidthAndAnUnknownOneStopsThePrintout)
{
    known_job k;
    tdr::testing::emf_recorder emf;
    EXPECT_EQ(draw_printout_logo(emf.dc(), {}, k.job, CGraphSpec()), 1470);
    const std::vector<unsigned char> junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_THROW(draw_printout_logo(emf.dc(), junk, k.job, CGraphSpec()), std::exception);
    EXPECT_TRUE(stretched(emf).empty());
    EXPECT_EQ(GetFileAttributesA("C:\\dump_logo.unknown"), INVALID_FILE_ATTRIBUTES) << "no dump on the drive";
}

TEST(PrintoutText, FittedToAWidth)
{
    tdr::testing::emf_recorder emf;
    LOGFONTA lf = {};
    lf.lfHeight = 20;
    std::strcpy(lf.lfFaceName, "Arial");
    const HFONT font = CreateFontIndirectA(&lf);
    // Widths are measured with the font selected into the device context, so this must come before
    // the first fitting call.
    SelectObject(emf.dc(), font);
    const std::string text = "Centrifugal end suction pump";
    EXPECT_EQ(fit_text_to_width(emf.dc(), 0, text), "");
    EXPECT_EQ(fit_text_to_width(emf.dc(), -5, text), "");
    EXPECT_EQ(fit_text_to_width(emf.dc(), 10000, text), text);
    // The cut text must keep its beginning, end in a dot and, measured again with the same font,
    // still fit into 80 units.
    const std::string cut = fit_text_to_width(emf.dc(), 80, text);
    SIZE extent{};
    GetTextExtentPoint32A(emf.dc(), cut.c_str(), static_cast<int>(cut.size()), &extent);
    EXPECT_LE(extent.cx, 80) << cut;
    EXPECT_EQ(cut.compare(0, 4, "Cent"), 0) << cut;
    EXPECT_EQ(cut.back(), '.') << cut;
    draw_text_at(emf.dc(), 12, 34, text);
    const auto& texts = emf.texts();
    // One record in total also shows that the fitting calls above measure without drawing.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, text);
    EXPECT_EQ(texts[0].x, 12);
    EXPECT_EQ(texts[0].y, 34);
    DeleteObject(font);
}

// The stage count is appended to the size when there is more than one stage, so 2 gives 3x2-10-2
// and 1 leaves 3x2-10. An empty vendor drops that part altogether. Slash, colon and backslash
// become underscores, as 3/2:10 turns into 3_2_10.
TEST(PdfFileName, TypeSizeStagesSpeedVendorAndKind)
{
    CLanguage language;
    ASSERT_TRUE(language.LoadTableFrom(std::string(VORTANO_TEST_DATA) + "/printing/report_texts.dat"));
    const struct {
        const char* size;
        int stages;
        const char* vendor;
        bool data_sheet;
        const char* name;
    } cases[] = {
        {"3x2-10", 2, "", false, "ES  3x2-10-2  3550 GRAPH.PDF"},
        {"3x2-10", 1, "", true, "ES  3x2-10  3550 DATA SHEET.PDF"},
        {"3x2-10", 1, "V-77", false, "ES  3x2-10  3550 Vendor ID_ V-77 GRAPH.PDF"},
        // Catalog texts never make a path or a stream name.
        {"3/2:10", 1, "a\\b", false, "ES  3_2_10  3550 Vendor ID_ a_b GRAPH.PDF"},
    };
    for (const auto& c : cases) {
        CPump pump;
        pump.props.mfg_type = "ES";
        pump.props.size = c.size;
        pump.props.vendor_id = c.vendor;
        calcs::configured_hydraulics h;
        // The 3550 in the expected names comes from the speed of this curve; the pump's properties
        // set above hold none.
        h.curve = performance_curve(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 10.0), 3550u, false, ""), 0, {});
        auto options = std::make_shared<configuration::simple_multi_stage_options>();
        options->stages = c.stages;
        h.options = options;
        EXPECT_EQ(make_pdf_file_name(pump, h, language, c.data_sheet), c.name);
    }
}

} // namespace

namespace {

// A printout that records how it was asked to print.
struct recording_printout : PumpPrintout {
    using PumpPrintout::PumpPrintout;
    // Stands in for real printing and returns 7, a value the test can recognise when it comes back
    // through print_without_owner. The second text is ignored because the test passes null there;
    // the first and third are made into strings and must not be null.
    int print(const CGraphSpec&, HWND owner_window, const char* text1, const char*, const char* text3) override
    {
        owner = owner_window;
        texts = std::string(text1) + "|" + text3;
        return 7;
    }
    const calcs::configured_hydraulics* own_hydraulics() const { return hydraulics; }
    // Starts as a non-null dummy, so finding null afterwards proves that print ran and was given
    // no window.
    HWND owner = reinterpret_cast<HWND>(1);
    std::string texts;
};

TEST(PumpPrintout, KeepsItsOwnCopyOfTheConfiguredPumpAndPrintsWithoutOwner)
{
    configured_pump selected;
    selected.hydraulics.curve = curve_of({{0, 30}, {10, 25}, {20, 15}});
    CPumpReport job(true);
    recording_printout printout(&job, std::make_shared<CPump>(), nullptr, nullptr, nullptr, selected);
    // Changed after the printout was made: a printout that merely pointed at the caller's pump
    // would now report one point instead of three.
    selected.hydraulics.curve = curve_of({{0, 99}});
    EXPECT_EQ(printout.get_configured_curve().size(), 3u) << "the printout's copy, not the caller's pump";
    EXPECT_NE(printout.own_hydraulics(), &selected.hydraulics);
    EXPECT_EQ(printout.print_without_owner(CGraphSpec(), "VORTANO", nullptr, "DEMO.PMP"), 7);
    EXPECT_EQ(printout.owner, nullptr);
    EXPECT_EQ(printout.texts, "VORTANO|DEMO.PMP");
}

} // namespace

} // namespace printout_base_test

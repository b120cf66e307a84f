// The full-page graph printout: its title block and frame drawn on a metafile (top 100, line
// height 40, left 50, right 2050, last line 60), and whole pages printed for real on the run's
// PDF queue in both orientations.

#include "report_page.h"

#include "../search/search_fixtures.h"

#include <tdr/pumpcatalog/catalog/report_images.h>
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphwindow/pumpspeedanalyst.h>
#include <tdr/pumpcatalog/printing/pump_big_graph_printout.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/testing/print_queue.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <algorithm>

namespace big_graph_printout_test {

using namespace report_test;
using namespace search_fixtures;
using tdr::pump_catalog::configured_pump;

namespace {

// Graph settings that read a scratch ini file, never the user's.
CGraphSpec scratch_spec(int graph)
{
    tdr::testing::scratch_folder profile;
    OverrideIniFilePath(profile.file("Orva.ini").c_str());
    CGraphSpec spec;
    OverrideIniFilePath(nullptr);
    spec.iGraph = graph;
    return spec;
}

std::shared_ptr<CPump> named(std::shared_ptr<CPump> pump)
{
    pump->props.mfg_type = "ES";
    pump->props.size = "3x2-10";
    pump->props.company = "Acme Pumps";
    pump->props.catalog = "DEMO";
    pump->props.catalog_version = "2.0";
    pump->props.vendor_id = "V-77";
    pump->props.impeller_id = "IMP-9";
    return pump;
}

// The pump configured on its top curve for the criteria, with the stage count given.
configured_pump configured_for(const CPump& pump, const CPumpSelection& selection, int stages)
{
    auto options = std::make_shared<tdr::pump_catalog::configuration::simple_multi_stage_options>();
    options->fluid = selection.get_fluid();
    options->trim_in_inches = true;
    options->curve.reset(pump.get_hydraulics().Curves.front().get_basis()->clone());
    options->set_stages(stages);
    configured_pump configured;
    configured.hydraulics = pump.configure(*pump.make_options(*options));
    configured.hydraulics.options = options;
    return configured;
}

// An air-operated pump's configured pump is its published top curve as it stands.
configured_pump air_configured(const CPump& pump)
{
    configured_pump configured;
    configured.hydraulics.hydraulics = pump.get_hydraulics();
    configured.hydraulics.curve = configured.hydraulics.hydraulics.Curves.front();
    return configured;
}

struct graph_page : report_page {
    explicit graph_page(HDC reference = nullptr) : report_page(false, US_UNITS, reference)
    {
        job.company = "Acme Engineering";
        job.name = "R. Tester";
        catalog->file_name = "DEMO.PMP";
    }
    void design_point(double gpm, double ft)
    {
        selection->get_design_points().Clear();
        if (gpm != 0) selection->get_design_points().AddPointValues(UnitValue<FLOW>(0, gpm), UnitValue<HEAD>(8, ft));
    }
    int print(const std::shared_ptr<CPump>& pump, const configured_pump& configured, int graph,
              const char* selection_file = nullptr, PumpAnalyzer* analyzer = nullptr)
    {
        PumpBigGraphPrintout printout(&job, pump, selection, catalog, analyzer, {}, configured);
        return printout.print_without_owner(scratch_spec(graph), "VORTANO", selection_file, "DEMO.PMP");
    }
    std::vector<std::string> lines_at(int y)
    {
        std::vector<std::string> found;
        for (const auto& t : texts())
            if (t.y == y) found.push_back(t.text);
        return found;
    }

    std::shared_ptr<tdr::pump_catalog::CPumpCatalog> catalog = std::make_shared<tdr::pump_catalog::CPumpCatalog>();
};

// The title rows sit at top + 40 x (60 - 8.25 + 1.75 + 1.25 k).
constexpr int row_y[] = {2240, 2290, 2340, 2390, 2440};

TEST(BigGraphPrintout, TitleRowsOfAPumpInItsColumns)
{
    graph_page page;
    page.design_point(200, 50);
    auto pump = named(diameter_pump());
    pump->stages[1];
    pump->stages[2];
    pump->stages[3];
    page.print(pump, configured_for(*pump, *page.selection, 2), SinglePump, "tower");

    TEXTMETRICA metrics{};
    const HDC measure = CreateCompatibleDC(nullptr);
    SelectObject(measure, page.job.normal_font);
    GetTextMetricsA(measure, &metrics);
    DeleteDC(measure);
    const int a = metrics.tmAveCharWidth;
    // Without logo the columns share the whole 2000 units: 34 % and 72 % in.
    const int x[] = {50 + a, 50 + static_cast<int>(a + 680.0), 50 + static_cast<int>(a + 1440.0)};

    struct expected_text {
        int row, column;
        const char* text;
    } const expected[] = {
        {0, 0, "Company: Acme Engineering"},
        {0, 1, "Acme Pumps"},
        {0, 2, "Pump: 3x2-10 (2 stages)"},
        {1, 0, "Name: R. Tester"},
        {1, 1, "Catalog: DEMO, Version 2.0"},
        {1, 2, "Speed: 1750 rpm"},
        {2, 1, "ES - 1750 rpm"},
        {3, 0, "tower.ufs"},
        {3, 1, "Size to design point: 200 US gpm, 50 ft"},
        {3, 2, "Vendor ID: V-77"},
        {4, 2, "Impeller ID: IMP-9"},
    };
    for (const auto& e : expected) {
        const auto* t = page.find(e.text);
        ASSERT_NE(t, nullptr) << e.text << " in " << page.all();
        EXPECT_EQ(t->y, row_y[e.row]) << e.text;
        EXPECT_EQ(t->x, x[e.column]) << e.text;
    }
    // The date row: today's date first, the curve type and the configured curve last.
    const auto third = page.lines_at(row_y[2]);
    ASSERT_EQ(third.size(), 3u) << page.all();
    EXPECT_EQ(third[2], "Impeller: " + configured_for(*pump, *page.selection, 2).hydraulics.curve.get_label(
                                           &page.language()));
    EXPECT_NE(third[2], "Impeller: ");
}

TEST(BigGraphPrintout, StageCountsSpeedsAndDesignPointByPumpAndGraph)
{
    // Top power only: the pump line names the most stages the pump offers.
    {
        graph_page page;
        auto pump = named(diameter_pump());
        for (unsigned s : {1u, 2u, 4u}) pump->stages[s];
        auto flags = pump->get_pump_flags();
        flags.show_top_power_only = true;
        pump->set_pump_flags(flags);
        page.print(pump, configured_for(*pump, *page.selection, 2), SinglePump);
        EXPECT_NE(page.find("Pump: 3x2-10 (4 stages)"), nullptr) << page.all();
    }
    // A single-stage pump prints the size alone; no selection file, no file row.
    {
        graph_page page;
        page.design_point(200, 50);
        auto pump = named(diameter_pump());
        page.print(pump, configured_for(*pump, *page.selection, 1), SinglePump, "");
        EXPECT_NE(page.find("Pump: 3x2-10"), nullptr) << page.all();
        EXPECT_FALSE(page.drew_text_starting(".ufs"));
        EXPECT_EQ(page.lines_at(row_y[3]).size(), 2u) << "design point and vendor only";
    }
    // Multiple-pump and speed graphs print no design point; a speed graph needs a speed view.
    for (int graph : {MultPumps, MultSpeeds}) {
        graph_page page;
        page.design_point(200, 50);
        auto pump = named(diameter_pump());
        const tdr::testing::log_capture log;
        page.print(pump, configured_for(*pump, *page.selection, 1), graph);
        EXPECT_FALSE(page.drew_text_starting("Size to design point")) << graph;
        const bool speed_graph = graph == MultSpeeds;
        EXPECT_EQ(page.find("Speed: 0 - 0 rpm") != nullptr, speed_graph) << page.all();
        EXPECT_EQ(page.find("Speed: 1750 rpm") != nullptr, !speed_graph) << page.all();
        EXPECT_EQ(log.text().find("Analyzer must match graph type.") != std::string::npos, speed_graph) << graph;
    }
}

TEST(BigGraphPrintout, SpeedGraphOfASpeedViewPrintsItsSpeedRange)
{
    graph_page page;
    page.design_point(200, 50);
    auto pump = named(diameter_pump());
    set_speeds(*pump, speeds_rpm(1750, 1750, 1000, 2000));
    tdr::pump_catalog::configuration::options o;
    o.fluid = page.selection->get_fluid();
    o.trim_in_inches = true;
    o.curve.reset(pump->get_hydraulics().Curves.front().get_basis()->clone());
    const bool hz = false, at_design_flow = false;
    PumpSpeedAnalyst view(pump, page.selection, *pump->make_options(o), &hz, &at_design_flow);
    view.set_speeds({1750, 1200, 1500});
    const tdr::testing::log_capture log;
    page.print(pump, configured_for(*pump, *page.selection, 1), MultSpeeds, nullptr, &view);
    const auto* line = page.find("Speed: 1200 - 1750 rpm");
    ASSERT_NE(line, nullptr) << page.all();
    EXPECT_EQ(line->y, row_y[1]);
    EXPECT_FALSE(page.drew_text_starting("Size to design point"));
    EXPECT_EQ(log.text().find("Analyzer must match graph type."), std::string::npos);
}

// Published with its air consumption in scfm in the efficiency column: 30 at shut-off, 45 at
// 100 gpm.
std::shared_ptr<CPump> air_operated_pump()
{
    auto container = std::make_shared<pumps::air_pressure_curve_container>();
    pump_hydraulics h;
    performance_curve c(std::make_shared<AirPressureCurveType>(UnitValue<PRESSURE>(0, 100.0), ""), 0, {});
    const double rows[][3] = {{0, 230, 30}, {50, 180, 40}, {100, 100, 45}, {150, 10, 47.5}};
    for (const auto& r : rows) c.push_back(point(tdr::units::gpm.to_base(r[0]), tdr::units::ft.to_base(r[1]), r[2]));
    h.Curves.push_back(c);
    container->set_hydraulics(h);
    auto pump = std::make_shared<AODD_Pump>();
    pump->set_curves(container);
    return named(pump);
}

TEST(BigGraphPrintout, AirOperatedPumpPrintsItsAirConsumption)
{
    // At the design flow; without one at the best point, which an air-pressure curve, having no
    // efficiency, puts at its first point.
    const struct {
        double design_gpm;
        const char* line;
    } cases[] = {{100, "Air consumption: 45 scfm"}, {75, "Air consumption: 42.5 scfm"}, {0, "Air consumption: 30 scfm"}};
    for (const auto& c : cases) {
        graph_page page;
        page.design_point(c.design_gpm, 120);
        const auto pump = air_operated_pump();
        page.print(pump, air_configured(*pump), SinglePump);
        const auto* line = page.find(c.line);
        ASSERT_NE(line, nullptr) << page.all();
        EXPECT_EQ(line->y, row_y[1]);
        EXPECT_FALSE(page.drew_text_starting("Speed")) << "no speed for an air-operated pump";
        EXPECT_NE(page.find("ES"), nullptr) << "the type alone";
        EXPECT_NE(page.find("Air pressure: 100 psi g"), nullptr) << page.all();
    }
}

// The points of the page's straight lines: its two pen moves, each followed by the lines drawn
// from it (the frame's four, then the separator); the graph draws none of these records.
std::vector<POINTL> page_path(tdr::testing::emf_recorder& emf)
{
    auto point_of = [](const std::vector<unsigned char>& bytes) {
        return reinterpret_cast<const EMRLINETO*>(bytes.data())->ptl;
    };
    const auto moves = emf.records(EMR_MOVETOEX);
    const auto lines = emf.records(EMR_LINETO);
    if (moves.size() != 2 || lines.size() != 5) return {};
    std::vector<POINTL> path = {point_of(moves[0])};
    for (int i = 0; i < 4; ++i) path.push_back(point_of(lines[i]));
    path.push_back(point_of(moves[1]));
    path.push_back(point_of(lines[4]));
    return path;
}

// The bounds of the clip regions the graph drew under: the graph's own rectangle among them.
std::vector<RECT> clip_bounds(tdr::testing::emf_recorder& emf)
{
    std::vector<RECT> bounds;
    for (const auto& bytes : emf.records(EMR_EXTSELECTCLIPRGN)) {
        const auto* r = reinterpret_cast<const EMREXTSELECTCLIPRGN*>(bytes.data());
        if (r->cbRgnData < sizeof(RGNDATAHEADER)) continue;
        const auto* header = reinterpret_cast<const RGNDATAHEADER*>(r->RgnData);
        bounds.push_back(header->rcBound);
    }
    return bounds;
}

TEST(BigGraphPrintout, FrameSeparatorAndGraphBottomAboveTheTitleBlock)
{
    // Page bottom B = 100 + 61 x 40 - 2 = 2538; one inch of the metafile's 96 dpi above it the
    // separator at 2538 - 96 - 2 = 2440. The graph ends 1.5 line heights and 3 units above
    // B - 96: at 2379; a note of three lines (N = 3 + 1) raises it by 4 x 40 to 2219.
    const struct {
        bool note;
        int graph_bottom;
    } cases[] = {{false, 2379}, {true, 2219}};
    for (const auto& c : cases) {
        graph_page page;
        auto pump = named(diameter_pump());
        if (c.note) {
            // Three words, each wider than half the 2000 units: three lines.
            const std::string word(40, 'W');
            pump->props.note_language_map.set("en", word + " " + word + " " + word);
        }
        ASSERT_EQ(GetDeviceCaps(page.emf.dc(), LOGPIXELSY), 96);
        page.print(pump, configured_for(*pump, *page.selection, 1), SinglePump);

        bool graph_found = false;
        for (const RECT& r : clip_bounds(page.emf))
            if (r.left == 50 && r.right == 2050) {
                graph_found = true;
                EXPECT_EQ(r.top, 104) << "four units below the frame";
                EXPECT_EQ(r.bottom, c.graph_bottom) << "note " << c.note;
            }
        EXPECT_TRUE(graph_found);

        const std::vector<POINTL> corners = {{50, 100}, {2050, 100}, {2050, 2538}, {50, 2538}, {50, 100}};
        const auto path = page_path(page.emf);
        ASSERT_EQ(path.size(), 7u);
        for (std::size_t i = 0; i < corners.size(); ++i) {
            EXPECT_EQ(path[i].x, corners[i].x) << i;
            EXPECT_EQ(path[i].y, corners[i].y) << i;
        }
        EXPECT_EQ(path[5].x, 50);
        EXPECT_EQ(path[5].y, 2440) << "separator";
        EXPECT_EQ(path[6].x, 2050);
        EXPECT_EQ(path[6].y, 2440);

        if (c.note) {
            // Centred lines 1.25 line heights apart, the first N line heights above row 51.75.
            int first = 0, lines = 0;
            for (const auto& t : page.texts())
                if (t.text == std::string(40, 'W')) {
                    if (lines++ == 0) first = t.y;
                }
            EXPECT_EQ(lines, 3);
            EXPECT_EQ(first, 100 + static_cast<int>(40 * (51.75 - 4)));
        }
    }
}

// Whole pages on the run's PDF queue, portrait and landscape, with the built-in logo; the
// title rows are read back from the PDFs, and each page is kept as a picture beside them.
TEST(BigGraphPrintout, PrintsOnePageOnThePdfQueueInBothOrientations)
{
    ASSERT_FALSE(tdr::testing::pdf_queue().empty()) << "no print server: run through tools/test.sh";
    for (const bool landscape : {false, true}) {
        const std::string name = landscape ? "big_graph_landscape" : "big_graph_portrait";
        tdr::testing::scratch_folder scratch;
        const std::string ini = scratch.file("orva.ini");
        OverrideIniFilePath(ini.c_str());
        tdr::testing::use_pdf_queue(ini);
        graph_page texts;
        texts.design_point(200, 50);
        auto pump = named(diameter_pump());
        pump->stages[1];
        pump->stages[2];
        pump->props.note_language_map.set("en", "Curves tested to the acceptance grade of the purchase order");
        const configured_pump configured = configured_for(*pump, *texts.selection, 2);

        CPumpReport job;
        job.landscape = landscape;
        job.company = "Acme Engineering";
        job.name = "R. Tester";
        const std::string pdf = tdr::testing::print_output(name + ".pdf");
        DeleteFileA(pdf.c_str());
        job.SetPdfFile(pdf.c_str());
        ASSERT_NE(job.BeginDocument(nullptr, "vortano graph page"), nullptr);
        PumpBigGraphPrintout printout(&job, pump, texts.selection, texts.catalog, nullptr, get_default_logo(),
                                      configured);
        const int result = printout.print_without_owner(scratch_spec(SinglePump), "VORTANO", "tower", "DEMO.PMP");
        EXPECT_GT(result, 0) << name;
        job.ReportError(result);
        OverrideIniFilePath(nullptr);
        tdr::testing::expect_printed(
            name, 1,
            {"Company: Acme Engineering", "Name: R. Tester", "Acme Pumps", "Catalog: DEMO, Version 2.0",
             "Pump: 3x2-10 (2 stages)", "Speed: 1750 rpm", "ES - 1750 rpm", "Impeller: ",
             "Size to design point: 200 US gpm, 50 ft", "tower.ufs", "Vendor ID: V-77", "Impeller ID: IMP-9",
             "Curves tested to the acceptance grade of the purchase order"});
    }
}

// The full-page graph fits the margins the user set, in both orientations: its title block's
// texts stay inside the margins and clear of one another and of the logo, however long the
// names in them.
TEST(BigGraphPrintout, FitsTheMarginsTheUserSet)
{
    for (const bool landscape : {false, true}) {
        const tdr::testing::printer_device printer(landscape);
        ASSERT_NE(printer.dc(), nullptr) << "no print server: run through tools/test.sh";
        for (const auto& margins : tdr::testing::margin_cases()) {
            SCOPED_TRACE(std::string(margins.name) + (landscape ? ", landscape" : ", portrait"));
            graph_page page(printer.dc());
            use_margins(page, margins);
            page.job.landscape = landscape;
            page.job.company = "Kestrel Engineering and Pump Services of the Northern Counties";
            page.job.name = "A. N. Engineer, Senior Applications Engineer";
            page.design_point(200, 50);
            auto pump = named(diameter_pump());
            pump->stages[1];
            pump->stages[2];
            pump->props.company = "Acme Pumps and Process Equipment Manufacturing Company";
            pump->props.vendor_id = "V-77-2026-RIVER-INTAKE-STATION";
            pump->props.impeller_id = "IMP-9-CLOSED-FIVE-VANE-BRONZE";
            pump->props.note_language_map.set("en", "Curves tested to the acceptance grade of the purchase order, "
                                                    "with clean cold water at the rated speed");
            PumpBigGraphPrintout printout(&page.job, pump, page.selection, page.catalog, nullptr, get_default_logo(),
                                          configured_for(*pump, *page.selection, 2));
            EXPECT_GE(printout.print_without_owner(scratch_spec(SinglePump), "VORTANO", "the river intake station",
                                                   "DEMO.PMP"),
                      0)
                << "a metafile ends its pages with 0";
            EXPECT_EQ(page_faults(page), "");
        }
    }
}

} // namespace

} // namespace big_graph_printout_test

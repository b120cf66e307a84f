#include "../graphing/pump_graph_fixture.h"
#include "../search/search_fixtures.h"

#include "../../samples/demo_catalog.h"

#include <tdr/gui/language.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/rendering/range_chart.h>
#include <tdr/utility/language_source.h>

#include <gtest/gtest.h>

namespace range_chart_test {

using namespace search_fixtures;
using namespace tdr::pump_catalog::rendering;
using tdr::pump_catalog::CPumpCatalog;
using window = std::vector<CFamilyPolygon::window_point>;

namespace {

constexpr COLORREF region_colour = RGB(255, 255, 208); // colour item 1 of the graph settings
constexpr COLORREF highlight_colour = RGB(255, 255, 80); // item 23
constexpr COLORREF frame_colour = RGB(128, 128, 128);

// The graph settings of a chart read a scratch ini file, never the user's.
struct scratch_ini {
    scratch_ini() { OverrideIniFilePath(profile.file("Orva.ini").c_str()); }
    ~scratch_ini() { OverrideIniFilePath(nullptr); }
    tdr::testing::scratch_folder profile;
};

std::vector<Point> vertices_of(const window& points, bool precalculated, int minimum, int maximum)
{
    CFamilyPolygon polygon;
    polygon.SetFamilyData(points, precalculated, minimum, maximum, {});
    return polygon.GetVertices();
}

bool same(const std::vector<Point>& a, const std::vector<Point>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

// A one-curve pump of the type with its window, in US gpm and ft.
std::shared_ptr<tdr::pump_catalog::CPump> windowed_pump(const std::string& type, const std::string& size,
                                                        double scale, const window& corners)
{
    const std::vector<us_curve> curve = {
        {10, {{0, 100 * scale}, {100 * scale, 95 * scale}, {200 * scale, 80 * scale}, {300 * scale, 55 * scale},
              {400 * scale, 20 * scale}}}};
    auto pump = diameter_pump(curve);
    auto hydraulics = pump->get_hydraulics();
    hydraulics.SelCurve.clear();
    for (const auto& p : corners) hydraulics.SelCurve.push_back(selection_window_point::from_us_values(p));
    auto container = pump->get_curves().clone();
    container->set_hydraulics(hydraulics);
    pump->set_curves(container);
    pump->props.mfg_type = type;
    pump->props.size = size;
    return pump;
}

// The chart painted by the dialog's call beside the same chart built and painted directly,
// whose pane tells where a data point lies.
struct Painted {
    Painted(const std::string& type, const std::string& highlighted, const CPumpSelection& selection,
            const CPumpCatalog& catalog, const std::string& picture)
        : target(640, 480), direct(640, 480)
    {
        render_graph_bitmap(type, 0, highlighted, target.dc(), PixelRect{0, 0, 640, 480}, selection, catalog, 96);
        target.SavePng(std::string(VORTANO_TEST_OUTPUT) + "/" + picture + ".png");
        chart = make_range_chart(type, 0, highlighted, selection, catalog, 96);
        chart->graph.PaintInRect(direct.dc(), PixelRect{0, 0, 640, 480});
    }
    COLORREF At(double flow, double head) const
    {
        const DevicePoint p = chart->graph.GetPanes()[0]->DataToDevice(flow, head);
        return target.At(p.x, p.y);
    }

    scratch_ini ini;
    RenderTarget target;
    RenderTarget direct;
    std::unique_ptr<range_chart> chart;
};

} // namespace

TEST(FamilyPolygon, VerticesFromTheWindowPoints)
{
    const window four{{100, 50}, {300, 40}, {100, 20}, {300, 10}, {0, 0}};
    EXPECT_TRUE(same(vertices_of(four, false, 1, 1), {{100, 50}, {300, 40}, {300, 10}, {100, 20}}))
        << "point 4 without a head is left out";
    const window five{{100, 50}, {300, 40}, {100, 20}, {300, 10}, {350, 25}};
    EXPECT_TRUE(same(vertices_of(five, false, 1, 1), {{100, 50}, {300, 40}, {350, 25}, {300, 10}, {100, 20}}));
}

TEST(FamilyPolygon, TopEdgeStretchedToTheLargestStageCount)
{
    const window w{{100, 50}, {300, 40}, {100, 20}, {300, 10}, {0, 0}};
    const std::vector<Point> as_published{{100, 50}, {300, 40}, {300, 10}, {100, 20}};
    struct Case {
        const char* what;
        bool precalculated;
        int minimum, maximum;
        std::vector<Point> expected;
    };
    const Case cases[] = {
        {"stages 1 to 4, one-stage curves", false, 1, 4, {{100, 200}, {300, 160}, {300, 40}, {300, 10}, {100, 20}}},
        {"stages 1 to 4, curves of all stages", true, 1, 4, as_published},
        {"stages 3 to 3", false, 3, 3, as_published},
    };
    for (const auto& c : cases) EXPECT_TRUE(same(vertices_of(w, c.precalculated, c.minimum, c.maximum), c.expected)) << c.what;

    // The smallest flow after the largest: the walk starts there and wraps round.
    const window wrapped{{200, 50}, {300, 40}, {100, 20}, {250, 10}, {0, 0}};
    EXPECT_TRUE(same(vertices_of(wrapped, false, 1, 2),
                     {{100, 40}, {200, 100}, {300, 80}, {300, 40}, {250, 10}, {100, 20}}));
}

TEST(FamilyPolygon, CopiesShareTheFamilyData)
{
    CFamilyPolygon a;
    a.SetColor(RGB(1, 2, 3));
    CFamilyPolygon b(a);
    b.SetWindowPoints({{1, 2}});
    b.SetFamilyData({{100, 50}, {300, 40}, {100, 20}, {300, 10}}, true, 2, 5, {});
    EXPECT_EQ(a.GetWindowPoints().size(), 1u);
    EXPECT_EQ(a.GetMaximumStages(), 5);
    EXPECT_TRUE(a.IsStagingPrecalculated());
    EXPECT_TRUE(a.GetVertices().empty()) << "the vertices are the copy's own";
    EXPECT_EQ(b.GetColor(), RGB(1, 2, 3));
}

TEST(RangeChart, ATypeWithoutPumpsShowsTheMessageAtTheCentreOnly)
{
    // A language of its own with the message, in place of the process-wide one for this test.
    struct message_source : tdr::utility::language_source {
        message_source(tdr::utility::language_source* previous) : previous(previous)
        {
            EXPECT_TRUE(language.LoadTableFrom(std::string(VORTANO_TEST_DATA) + "/rendering/range_chart.dat"));
            language.SetLanguage(9, 1);
            tdr::utility::set_language_source(this);
        }
        ~message_source() override { tdr::utility::set_language_source(previous); }
        int load_text(int, char*, int) override { return 0; }
        char decimal_separator() override { return '.'; }
        CLanguage* process_language() override { return &language; }
        std::string text_of(const CLanguage& l, int number) override { return l.GetStdString(number); }
        tdr::utility::language_source* previous;
        CLanguage language;
    } source(tdr::utility::get_language_source());
    const auto selection = criteria(0, 0);
    ASSERT_EQ(selection->get_language(), &source.language);
    const auto catalog = tdr::pump_catalog::samples::make_demo_catalog();

    scratch_ini ini;
    RenderTarget target(400, 300);
    render_range_chart_item("Submersible", target.dc(), PixelRect{40, 20, 360, 280}, *selection, *catalog, 96);
    target.SavePng(std::string(VORTANO_TEST_OUTPUT) + "/range_chart_no_pumps.png");
    // Written from the centre point (200, 150) rightwards and downwards in the current font.
    const int near_centre = target.CountNotWhite(200, 150, 400, 175);
    EXPECT_GT(near_centre, 20);
    EXPECT_EQ(target.CountNotWhite(0, 0, 400, 300), near_centre) << "nothing else is drawn";
    EXPECT_EQ(target.CountNotWhite(150, 150, 199, 175), 0) << "the text starts at the centre";
}

TEST(RangeChart, DemonstrationTypesShowTheirPumpsCutAlongTheTopCurve)
{
    const auto selection = criteria(0, 0);
    const auto catalog = tdr::pump_catalog::samples::make_demo_catalog();
    Painted chart("End Suction", "", *selection, *catalog, "range_chart_end_suction");
    ASSERT_EQ(chart.chart->polygons.size(), 4u);
    EXPECT_EQ(chart.target.CountDiffering(chart.direct), 0) << "the off-screen paint is the chart itself";
    for (const auto& polygon : chart.chart->polygons) EXPECT_EQ(polygon->GetColor(), region_colour);

    // 4x6-13 at 1750 rpm: top curve 200 ft at shut-off, run-out 1500 gpm; window corners at 30 %
    // (450 gpm, 220 ft) and 95 % (1425 gpm, 87.5 ft). At 900 gpm the top curve stands at
    // 200 (1 - 0.72 * 0.36) = 148.2 ft and the window's top edge at 158.9 ft.
    EXPECT_EQ(chart.At(900, 140), region_colour) << "inside the region, under the top curve";
    EXPECT_EQ(chart.At(900, 153.5), RGB(255, 255, 255)) << "inside the window but above the top curve";
    EXPECT_EQ(chart.At(930, 210), RGB(255, 255, 255)) << "above the window";
    EXPECT_EQ(chart.At(1480, 40), RGB(255, 255, 255)) << "right of the window";

    Painted highlighted("End Suction", "4x6-13", *selection, *catalog, "range_chart_end_suction_highlighted");
    EXPECT_EQ(highlighted.At(900, 140), highlight_colour);
    EXPECT_EQ(highlighted.chart->polygons.back()->GetColor(), highlight_colour) << "drawn last";

    Painted unknown("End Suction", "no such pump", *selection, *catalog, "range_chart_unknown_highlight");
    for (const auto& polygon : unknown.chart->polygons) EXPECT_EQ(polygon->GetColor(), region_colour);

    for (const char* type : {"Split Case", "Inline", "Variable Speed", "Disc", "Regenerative Turbine"}) {
        Painted other(type, "", *selection, *catalog, std::string("range_chart_") + type);
        EXPECT_FALSE(other.chart->polygons.empty()) << type;
        EXPECT_GT(other.target.Count(region_colour, 0, 0, 640, 480), 500) << type;
    }
}

TEST(RangeChart, OverlappingRegionsAreDrawnLargestFirst)
{
    // The small pump first in the catalog: drawn in catalog order, the large one would cover it.
    CPumpCatalog catalog;
    catalog.pumps.push_back(windowed_pump("Test", "small", 0.6, {{90, 70}, {170, 45}, {90, 40}, {170, 25}, {0, 0}}));
    catalog.pumps.push_back(windowed_pump("Test", "large", 1.0, {{80, 110}, {380, 60}, {60, 20}, {380, 10}, {0, 0}}));
    const auto selection = criteria(0, 0);
    Painted chart("Test", "", *selection, catalog, "range_chart_overlap");
    ASSERT_EQ(chart.chart->polygons.size(), 2u);
    EXPECT_GT(chart.chart->polygons[0]->GetArea(), chart.chart->polygons[1]->GetArea());
    // The small region's frame runs across the large region.
    const CAxes& pane = *chart.chart->graph.GetPanes()[0];
    const DevicePoint left = pane.DataToDevice(90, 45);
    EXPECT_TRUE(chart.target.Near(frame_colour, left.x, left.y, 2)) << "the small region's left edge shows";
    EXPECT_EQ(chart.At(130, 35), region_colour);
}

TEST(RangeChart, OneStageCurvesReachTheLargestStageCount)
{
    // One-stage curve about 78 ft at 210 gpm; four stages: the curve at about 312 ft, the
    // window's top edge from (80, 440) to (380, 240), so 353 ft at 210 gpm.
    const window corners{{80, 110}, {380, 60}, {60, 20}, {380, 10}, {0, 0}};
    auto pump = windowed_pump("Staged", "S-4", 1.0, corners);
    list_stages(*pump, 1, 4);
    CPumpCatalog catalog;
    catalog.pumps.push_back(pump);
    const auto selection = criteria(0, 0);
    Painted chart("Staged", "", *selection, catalog, "range_chart_stages");
    ASSERT_EQ(chart.chart->polygons.size(), 1u);
    EXPECT_EQ(chart.At(210, 235), region_colour) << "under the four-stage curve";
    EXPECT_EQ(chart.At(210, 333), RGB(255, 255, 255)) << "above the four-stage curve, under the raised edge";
}

} // namespace range_chart_test

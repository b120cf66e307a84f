#include "../test_curves.h"

#include "../../samples/demo_catalog.h"

#include <tdr/pumpcatalog/calcs/selection_window_drawing.h>
#include <tdr/pumpcatalog/catalog/universal_catalog_loader.h>
#include <tdr/pumpcatalog/critics/selection_window.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace selection_window_drawing_test {

using namespace pumpcatalog_test;

namespace {

// Four pixels to a gpm and to a foot, y growing upwards: enough to tell points a foot apart.
DevicePoint to_pixels(const Point& p)
{
    return DevicePoint{static_cast<int>(std::lround(4 * p.x)), static_cast<int>(std::lround(4 * p.y))};
}

bool inside(const shared_region& region, double gpm, double ft)
{
    const DevicePoint d = to_pixels(Point{gpm, ft});
    return PtInRegion(region.get(), d.x, d.y) != FALSE;
}

performance_curve straight(std::initializer_list<row> rows)
{
    performance_curve c = curve_in_us_units(rows);
    c.set_spline_type(1);
    return c;
}

// Shut-off heads 100 and 60 ft, run-out at 300 and 250 gpm.
std::vector<performance_curve> pump_curves(double start_flow = 0)
{
    return {straight({{start_flow, 100}, {100, 95}, {200, 80}, {300, 50}}),
            straight({{start_flow, 60}, {100, 55}, {200, 40}, {250, 20}})};
}

// P0 upper left, P1 upper right, P3 lower right, P2 lower left: a four-point window.
const std::vector<Point> window4{{80, 85}, {180, 75}, {180, 45}, {80, 55}};

} // namespace

TEST(SelectionWindowEdges, KindsLinesAndCorners)
{
    struct KindCase {
        Point a, b;
        int kind;
    };
    const KindCase kinds[] = {{{0, 0}, {1, 1}, 1},  {{0, 0}, {1, -1}, 4}, {{0, 0}, {1, 0}, 6},
                              {{0, 0}, {-1, 1}, 2}, {{0, 0}, {-1, -1}, 3}, {{0, 0}, {-1, 0}, 5},
                              {{0, 0}, {0, 1}, 8},  {{0, 0}, {0, -1}, 7}, {{2, 3}, {2, 3}, 0},
                              {{0, 0}, {NAN, 1}, 0}};
    for (const auto& c : kinds) EXPECT_EQ(edge_kind({c.a, c.b}, 0, 1), c.kind) << c.b.x << "," << c.b.y;

    const edge_line falling = make_edge_line({{80, 85}, {180, 75}}, 0, 1);
    EXPECT_EQ(falling.kind, 4);
    EXPECT_DOUBLE_EQ(*falling.slope, -0.1);
    EXPECT_DOUBLE_EQ(*falling.intercept, 93.0);
    const edge_line vertical = make_edge_line({{180, 75}, {180, 45}}, 0, 1);
    EXPECT_EQ(vertical.kind, 7);
    EXPECT_FALSE(vertical.slope);
    EXPECT_FALSE(vertical.intercept);

    edge_line rising;
    rising.slope = 0.5;
    rising.intercept = 10.0;
    edge_line parallel = falling;
    *parallel.intercept = 50.0;
    struct CornerCase {
        const char* what;
        edge_line a, b;
        Point expected;
    };
    // y = -0.1x + 93 meets y = 0.5x + 10 at x = 83 / 0.6.
    const CornerCase corners[] = {{"two verticals", vertical, vertical, {100, 70}},
                                  {"only b sloped", vertical, rising, {100, 60}},
                                  {"only a sloped", falling, vertical, {100, 83}},
                                  {"parallel", falling, parallel, {100, 70}},
                                  {"crossing", falling, rising, {83 / 0.6, 93 - 8.3 / 0.6}}};
    for (const auto& c : corners) {
        std::vector<Point> points{{0, 0}, {100, 70}};
        intersect_edges(points, 1, c.a, c.b);
        EXPECT_NEAR(points[1].x, c.expected.x, 1e-9) << c.what;
        EXPECT_NEAR(points[1].y, c.expected.y, 1e-9) << c.what;
        EXPECT_EQ(points[0].x, 0.0) << c.what;
    }

    const point_bounds b = points_bounds(window4);
    EXPECT_EQ(b.min_flow, 80.0);
    EXPECT_EQ(b.max_flow, 180.0);
    EXPECT_EQ(b.min_head, 45.0);
    EXPECT_EQ(b.max_head, 85.0);
}

TEST(SelectionWindowRegions, PolygonOrderAndEnvelopeCut)
{
    // Points in catalog order 0..4; point 4 joins the upper edge only when its head is set.
    std::vector<selection_window_point> points;
    for (const auto& us : std::vector<std::pair<double, double>>{{80, 85}, {140, 80}, {80, 55}, {180, 45}, {0, 0}})
        points.push_back(selection_window_point::from_us_values(us));
    const std::vector<Point> four = selection_window_polygon(points);
    ASSERT_EQ(four.size(), 4u);
    EXPECT_NEAR(four[1].x, 140, 1e-9);
    EXPECT_NEAR(four[2].x, 180, 1e-9);
    EXPECT_NEAR(four[3].y, 55, 1e-9);
    points[4] = selection_window_point::from_us_values({180, 70});
    const std::vector<Point> five = selection_window_polygon(points);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_NEAR(five[2].y, 70, 1e-9);
    EXPECT_EQ(selection_window_polygon({}).size(), 0u);

    // A window whose upper right corner pokes above the first curve (83 ft at 180 gpm).
    const std::vector<Point> window{{80, 85}, {180, 90}, {180, 45}, {80, 55}};
    const auto curves = pump_curves();
    const shared_region shown =
        subtract_region(polygon_region(window, to_pixels), envelope_cutout_region(curves, to_pixels, window));
    EXPECT_TRUE(inside(shown, 175, 80));
    EXPECT_FALSE(inside(shown, 175, 86)) << "above the first curve";
    EXPECT_FALSE(inside(shown, 130, 45)) << "below the window";
}

TEST(SelectionWindowRegions, OuterFrameAndLeftHandCutOut)
{
    const auto curves = pump_curves();
    // Without window points the frame reaches ten times the run-out flow of 250 gpm.
    const shared_region open = envelope_cutout_region(curves, to_pixels, {});
    EXPECT_TRUE(inside(open, 2450, 10));
    EXPECT_FALSE(inside(open, 2550, 10));
    EXPECT_FALSE(inside(open, 100, 50)) << "inside the envelope";
    EXPECT_TRUE(inside(open, 100, 97)) << "above the first curve";
    // With them, twice the widest window flow.
    const shared_region framed = envelope_cutout_region(curves, to_pixels, window4);
    EXPECT_TRUE(inside(framed, 350, 10));
    EXPECT_FALSE(inside(framed, 370, 10));

    // Curves from zero flow leave the area at low flow inside; curves that start further right cut it away.
    EXPECT_FALSE(inside(open, 20, 10));
    const shared_region shifted = envelope_cutout_region(pump_curves(50), to_pixels, {});
    EXPECT_TRUE(inside(shifted, 20, 10));
    EXPECT_FALSE(inside(shifted, 120, 10));
}

TEST(SelectionWindowRegions, WidenedWindowMovesOnlyTheEdgesItShould)
{
    const auto curves = pump_curves();
    // Up 10 % of 100 ft, down 10 % of 60 ft: the upper edge y = 93 - 0.1x becomes y = 103 - 0.1x,
    // the lower one y = 63 - 0.1x becomes y = 57 - 0.1x.
    const shared_region four = widened_window_region(window4, curves, to_pixels, true, false, 10, 10);
    EXPECT_TRUE(inside(four, 130, 89));
    EXPECT_FALSE(inside(four, 130, 91));
    EXPECT_TRUE(inside(four, 130, 45));
    EXPECT_FALSE(inside(four, 130, 43));
    EXPECT_TRUE(inside(four, 175, 84)) << "the right-hand corner moved up along its side";

    // The same first four points with a fifth on the upper edge: that edge is raised too.
    const std::vector<Point> five{{80, 85}, {140, 80}, {180, 70}, {180, 45}, {80, 55}};
    const std::vector<Point> without_fifth{{80, 85}, {140, 80}, {180, 45}, {80, 55}};
    EXPECT_TRUE(inside(widened_window_region(five, curves, to_pixels, true, false, 10, 0), 150, 78));
    EXPECT_FALSE(inside(widened_window_region(without_fifth, curves, to_pixels, true, false, 10, 0), 150, 78));
    EXPECT_FALSE(inside(polygon_region(five, to_pixels), 150, 78)) << "outside before widening";

    // An upper edge that runs leftwards stays where it is.
    const std::vector<Point> reversed{{180, 75}, {80, 85}, {80, 55}, {180, 45}};
    const shared_region kept = widened_window_region(reversed, curves, to_pixels, true, false, 10, 0);
    EXPECT_TRUE(inside(kept, 130, 79));
    EXPECT_FALSE(inside(kept, 130, 82));

    // No allowance on either side: the window cut to the band.
    const shared_region plain = widened_window_region(window4, curves, to_pixels, true, false, 0, 0);
    EXPECT_TRUE(inside(plain, 130, 70));
    EXPECT_FALSE(inside(plain, 130, 82));
}

TEST(SelectionWindowRegions, WindowWidenedBelowZeroIsClippedToTheFirstQuadrant)
{
    // 100 % of the last curve's 60 ft lowers the lower edge to y = 3 - 0.1x, below zero from 30 gpm.
    const shared_region r = widened_window_region(window4, pump_curves(), to_pixels, false, false, 0, 100);
    EXPECT_TRUE(inside(r, 130, 30));
    EXPECT_TRUE(inside(r, 130, 1));
    EXPECT_FALSE(inside(r, 130, -3));
    EXPECT_FALSE(inside(r, 170, -1));
}

TEST(SelectionWindowRegions, PointTestAgreesWithTheWholeWidenedRegion)
{
    // The test that builds the band only for pixels inside the corners must give the pixels of
    // the combined region, edges included: every pixel of a grid over both, for windows that
    // are widened, kept, cut to the first quadrant and five-cornered.
    struct Case {
        const char* what;
        std::vector<Point> window;
        bool lower_side;
        double up, down;
    };
    const std::vector<Point> five{{80, 85}, {140, 80}, {180, 70}, {180, 45}, {80, 55}};
    const std::vector<Point> reversed{{180, 75}, {80, 85}, {80, 55}, {180, 45}};
    const std::vector<Point> above{{80, 85}, {180, 90}, {180, 45}, {80, 55}};
    const Case cases[] = {{"widened", window4, true, 10, 10},   {"plain", window4, false, 0, 0},
                          {"quadrant", window4, false, 0, 100}, {"five", five, true, 10, 0},
                          {"reversed", reversed, true, 10, 0},  {"above the curve", above, false, 5, 5}};
    const auto curves = pump_curves(20);
    for (const auto& c : cases) {
        const shared_region whole =
            widened_window_region(c.window, curves, to_pixels, c.lower_side, false, c.up, c.down);
        widened_window_test test(c.window, curves, to_pixels, c.lower_side, false, c.up, c.down);
        int inside_count = 0, mismatches = 0;
        for (int x = 200; x <= 800; x += 1)
            for (int y = -40; y <= 440; y += 3) {
                const bool expected = PtInRegion(whole.get(), x, y) != FALSE;
                inside_count += expected;
                mismatches += test.contains(DevicePoint{x, y}) != expected;
            }
        EXPECT_GT(inside_count, 1000) << c.what;
        EXPECT_EQ(mismatches, 0) << c.what;
    }
    const std::vector<performance_curve> no_curves;
    widened_window_test none(window4, no_curves, to_pixels, true, false, 10, 10);
    EXPECT_FALSE(none.contains(to_pixels(Point{130, 70})));
}

TEST(SelectionWindowRegions, CurveBandLiesBetweenTheWidenedCurves)
{
    const auto curves = pump_curves();
    const shared_region band = curve_band_region(curves, to_pixels, true, true, 10, 10);
    // At 100 gpm the first curve stands at 95 ft (+10), the last at 55 ft (-6).
    EXPECT_TRUE(inside(band, 100, 104));
    EXPECT_FALSE(inside(band, 100, 106));
    EXPECT_TRUE(inside(band, 100, 50));
    EXPECT_FALSE(inside(band, 100, 48));
    EXPECT_FALSE(inside(band, 290, 30)) << "right of the run-out line";

    // Without the lower side the band reaches down to the last curve's run-out point only.
    const shared_region upper_only = curve_band_region(curves, to_pixels, false, true, 10, 10);
    EXPECT_TRUE(inside(upper_only, 100, 104));
    EXPECT_FALSE(inside(upper_only, 100, 106));
}

TEST(SelectionWindowRegions, NoCurvesOrAnEmptyCurveGiveEmptyRegions)
{
    const std::vector<std::vector<performance_curve>> cases{{}, {performance_curve()},
                                                           {pump_curves()[0], performance_curve()}};
    for (const auto& curves : cases) {
        RECT box{};
        EXPECT_EQ(GetRgnBox(envelope_cutout_region(curves, to_pixels, window4).get(), &box), NULLREGION);
        EXPECT_EQ(GetRgnBox(widened_window_region(window4, curves, to_pixels, true, true, 10, 10).get(), &box),
                  NULLREGION);
        EXPECT_EQ(GetRgnBox(curve_band_region(curves, to_pixels, true, true, 10, 10).get(), &box), NULLREGION);
    }
}

TEST(SelectionWindowRegions, CachedFlowsBoundTheBand)
{
    // Both curves start their band at 100 gpm, where they stand at 95 and 55 ft.
    auto curves = pump_curves();
    for (auto& c : curves) c.set_cached_flow(si<flow_quantity>(tdr::units::gpm.to_base(100.0)));
    // The upper boundary starts unraised at 95 ft and rises to 90 ft at 200 gpm.
    const shared_region spline = curve_band_region(curves, to_pixels, true, true, 10, 10);
    EXPECT_FALSE(inside(spline, 102, 99));
    EXPECT_TRUE(inside(spline, 102, 93));
    EXPECT_FALSE(inside(spline, 98, 80)) << "left of the cached flow";
    // Following the spline the lowered point at 100 gpm (49 ft) bounds the band; the catalog
    // points leave it out and the band's lower edge runs from 55 ft there.
    EXPECT_TRUE(inside(spline, 102, 50));
    const shared_region catalog = curve_band_region(curves, to_pixels, true, false, 10, 10);
    EXPECT_FALSE(inside(catalog, 102, 50));
    EXPECT_TRUE(inside(catalog, 102, 60));
}

namespace {

struct pixel_tally {
    int near_edges = 0;   // pixels within four of an edge
    int decided_near = 0; // of those, told by geometry
    int wrong = 0;
};

// Every pixel of a cross around points along each edge (at most a few hundred points an edge),
// around each corner and on a coarse grid over the box: where geometry answers it must be
// GDI's answer, and every answer of the test must be.
void compare_with_gdi(const std::vector<Point>& outline, const point_converter& convert, pixel_tally& t,
                      const std::string& what)
{
    const shared_region region = polygon_region(outline, convert);
    polygon_pixels fast(outline, convert);
    polygon_pixels geometry(outline, convert);
    const auto check = [&](int x, int y, bool by_edge) {
        const bool gdi = PtInRegion(region.get(), x, y) != FALSE;
        const auto a = geometry.decide(DevicePoint{x, y});
        t.near_edges += by_edge;
        if (a != polygon_pixels::answer::near_edge) {
            t.decided_near += by_edge;
            if ((a == polygon_pixels::answer::inside) != gdi && t.wrong++ < 5)
                ADD_FAILURE() << what << ": geometry says " << (gdi ? "outside" : "inside") << " at " << x << "," << y;
        }
        if (fast.contains(DevicePoint{x, y}) != gdi && t.wrong++ < 5)
            ADD_FAILURE() << what << ": the test differs at " << x << "," << y;
    };
    std::vector<DevicePoint> device;
    for (const Point& p : outline) device.push_back(convert(p));
    if (device.empty()) return;
    int x0 = device.front().x, x1 = x0, y0 = device.front().y, y1 = y0;
    for (std::size_t i = 0; i < device.size(); ++i) {
        const DevicePoint a = device[i], b = device[(i + 1) % device.size()];
        x0 = std::min(x0, a.x), x1 = std::max(x1, a.x), y0 = std::min(y0, a.y), y1 = std::max(y1, a.y);
        const int steps = std::min(300, std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)));
        for (int k = 0; k <= steps; ++k) {
            const double f = steps > 0 ? static_cast<double>(k) / steps : 0.0;
            const int x = static_cast<int>(std::lround(a.x + f * (b.x - a.x)));
            const int y = static_cast<int>(std::lround(a.y + f * (b.y - a.y)));
            for (int d = -4; d <= 4; ++d) {
                check(x + d, y, true);
                if (d != 0) check(x, y + d, true);
            }
        }
    }
    for (int i = -2; i <= 42; ++i)
        for (int j = -2; j <= 42; ++j)
            check(x0 + static_cast<int>((x1 - x0) * (i / 40.0)), y0 + static_cast<int>((y1 - y0) * (j / 40.0)), false);
}

// The selection-window test's pixel frame for a pump: from the least flow and head of its curves,
// scaled by their largest values.
point_converter window_frame(const std::vector<performance_curve>& curves, const std::vector<Point>& window)
{
    double q0 = std::numeric_limits<double>::infinity(), h0 = q0, q1 = -q0, h1 = -q0;
    const auto widen = [&](double q, double h) {
        q0 = std::min(q0, q), q1 = std::max(q1, q), h0 = std::min(h0, h), h1 = std::max(h1, h);
    };
    for (const auto& c : curves)
        for (const auto& p : c.points())
            widen(tdr::units::gpm.from_base(p.flow().value()), tdr::units::ft.from_base(p.head().value()));
    for (const Point& p : window) widen(p.x, p.y);
    const double sx = tdr::pump_catalog::critics::window_pixel_scale(q1);
    const double sy = tdr::pump_catalog::critics::window_pixel_scale(h1);
    return [=](const Point& p) {
        return DevicePoint{static_cast<int>((p.x - q0) * sx), static_cast<int>((p.y - h0) * sy)};
    };
}

} // namespace

TEST(SelectionWindowRegions, GeometryTellsThePixelsGdiFillsAwayFromTheEdges)
{
    // Shapes whose rasterisation is easy to get wrong: slivers a pixel or two wide, shallow and
    // steep edges, a crossing outline (its middle is outside the alternate fill), no area at
    // all, repeated points, too few points, and outlines far from the origin.
    const auto identity = [](const Point& p) {
        return DevicePoint{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    };
    struct Case {
        const char* what;
        std::vector<Point> outline;
    };
    const Case cases[] = {
        {"triangle", {{0, 0}, {37, 5}, {11, 29}}},
        {"window", {{80, 85}, {180, 75}, {180, 45}, {80, 55}}},
        {"bow tie", {{0, 0}, {60, 40}, {60, 0}, {0, 40}}},
        {"star", {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}}},
        {"sliver one pixel wide", {{0, 0}, {200, 3}, {200, 4}, {0, 1}}},
        {"steep sliver", {{0, 0}, {1, 0}, {5, 200}, {3, 200}}},
        {"shallow", {{0, 0}, {300, 7}, {150, 20}}},
        {"on a line", {{0, 0}, {50, 20}, {100, 40}}},
        {"there and back", {{0, 0}, {90, 30}, {0, 0}, {90, 30}}},
        {"one point thrice", {{5, 5}, {5, 5}, {5, 5}}},
        {"repeated corners", {{0, 0}, {0, 0}, {40, 0}, {40, 30}, {40, 30}, {0, 30}}},
        {"two points", {{0, 0}, {40, 30}}},
        {"far out", {{-90000, 120000}, {-89000, 120400}, {-89500, 121000}}},
        {"tall", {{0, 0}, {20, 0}, {25, 30000}, {0, 29000}}},
    };
    pixel_tally all;
    for (const auto& c : cases) {
        pixel_tally t;
        compare_with_gdi(c.outline, identity, t, c.what);
        all.near_edges += t.near_edges, all.decided_near += t.decided_near, all.wrong += t.wrong;
        EXPECT_EQ(t.wrong, 0) << c.what;
    }
    // Most pixels near the edges are told without the region, or the test saves nothing.
    EXPECT_GT(all.decided_near, all.near_edges / 5);
    EXPECT_EQ(polygon_pixels().decide(DevicePoint{0, 0}), polygon_pixels::answer::outside);
}

TEST(SelectionWindowRegions, GeometryTellsThePixelsOfTheCatalogsWindowsAndBands)
{
    // The polygons the selection-window test builds for the pumps of the sample catalog and of a
    // spread of the generated one, in that test's own pixel frame: the widened corners, the band
    // outside the curves around them, and the open band between the curves.
    const auto sample =
        tdr::pump_catalog::catalog::load_catalog(std::string(VORTANO_TEST_DATA) + "/../../samples/DEMO.PMP", true);
    ASSERT_TRUE(sample);
    const auto generated = samples::make_demo_catalog(1000);
    std::vector<std::shared_ptr<CPump>> pumps(sample->pumps.begin(), sample->pumps.end());
    for (std::size_t i = 0; i < generated->pumps.size(); i += 83) pumps.push_back(generated->pumps[i]);

    pixel_tally t;
    int windows = 0;
    for (const auto& pump : pumps) {
        const pump_hydraulics& h = pump->get_hydraulics();
        const auto& curves = h.Curves;
        const std::vector<Point> window = selection_window_polygon(h.SelCurve);
        const point_converter frame = window_frame(curves, window);
        const std::string name = pump->props.size;
        windows += window.size() >= 4;
        for (const double n : {1.0, 5.0}) {
            const widened_window_parts parts(window, curves, n, n);
            compare_with_gdi(parts.corners, frame, t, name + " corners");
            for (const bool lower : {false, true}) {
                compare_with_gdi(band_complement_outline(curves, parts.corners, lower, false, parts.up, parts.down, false),
                                 frame, t, name + " around the band");
                compare_with_gdi(curve_band_outline(curves, lower, true, n, n), frame, t, name + " band");
            }
        }
    }
    EXPECT_GE(windows, 10);
    EXPECT_EQ(t.wrong, 0);
    EXPECT_GT(t.decided_near, t.near_edges / 5);
}

} // namespace selection_window_drawing_test

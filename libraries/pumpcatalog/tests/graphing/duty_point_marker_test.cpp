/*
 * Checks the size rule of the duty point marker on its own, then paints a marker on a pump graph
 * and scans the target's pixels for its colour. The scratch spec supplies colour and pen weight,
 * the units turn the centre into flow and head, and the pane gives the device point around which
 * the columns are counted.
 */
#include "pump_graph_fixture.h"

#include <tdr/pumpcatalog/graphing/duty_point_marker.h>

#include <gtest/gtest.h>

namespace duty_point_marker_test {

using tdr::pump_catalog::graphing::CDutyPointMarker;

TEST(DutyPointMarker, SizedForTheResolution)
{
    struct Case {
        unsigned dpi, size;
    };
    // The sizes follow 8 pixels at 96 dpi, so 300 dpi gives 8 * 300 / 96 = 25. Half the resolution
    // would give 4, but 5 is the smallest size.
    for (const Case& c : {Case{96, 8}, Case{48, 5}, Case{30, 5}, Case{144, 12}, Case{300, 25}})
        EXPECT_EQ(CDutyPointMarker::SizeFor(c.dpi), c.size) << c.dpi;

    // Drawn at 96 dpi: a ring 8 pixels across in the graph settings' marker colour.
    const Units us(US_UNITS);
    CGraphSpec spec = scratch_graph_spec();
    spec.SetColor(21, RGB(200, 0, 200));
    PumpGraph g(us);
    g.graph.GetDisplaySettings().old_settings |= kGraphNoGrid;
    g.graph.AddDrawable(range_keeper(us, 200, 100));
    auto marker = std::make_shared<CDutyPointMarker>();
    marker->ApplySpec(spec);
    marker->SetUnits(&us, nullptr, nullptr);
    marker->SetCenter(100, 50);
    g.graph.AddDrawable(marker);
    g.Paint("duty_point_marker");
    const DevicePoint c = g.pane().DataToDevice(100, 50);
    int left = c.x, right = c.x;
    for (int x = c.x - 20; x <= c.x + 20; ++x)
        if (g.target.Count(RGB(200, 0, 200), x, c.y - 20, x + 1, c.y + 21) > 0) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    // The ring's pen adds its width around the 8 pixels.
    const int pen = static_cast<int>(std::lround(spec.catalog_curve_weight)) * 2;
    EXPECT_GE(right - left + 1, 8);
    EXPECT_LE(right - left + 1, 8 + pen + 1);
    // The strip starts 12 pixels plus the pen right of the centre, well outside a ring of radius
    // 4.
    EXPECT_EQ(g.target.Count(RGB(200, 0, 200), c.x + 12 + pen, c.y - 20, c.x + 40, c.y + 20), 0);
}

} // namespace duty_point_marker_test

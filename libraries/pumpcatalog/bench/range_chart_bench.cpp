// The range chart of the "End Suction" type of a generated 1,000-pump catalog (about 330 pumps)
// painted into a 640 x 480 bitmap, as the Range Charts dialog draws one item: the fastest of
// several rounds, with the share of building the chart. Run by hand; not a test.
#include "../samples/demo_catalog.h"
#include "graph_bench_support.h"

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/rendering/range_chart.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <cstdio>

using namespace tdr::pump_catalog;
using graph_bench::milliseconds_since;

int main()
{
    const graph_bench::session session("range_chart_bench.ini");
    const auto catalog = samples::make_demo_catalog(1000);
    std::size_t pumps = 0;
    for (const auto& p : catalog->pumps) pumps += p->props.mfg_type == "End Suction";

    CPumpSelection selection;
    selection.reset(graph_bench::water(), std::make_shared<Units>(US_UNITS), nullptr, 0, 0);
    const graph_bench::bitmap_dc dc(640, 480);

    double best_total = 1e300, best_build = 1e300;
    std::size_t regions = 0;
    for (int round = 0; round < 5; ++round) {
        auto start = std::chrono::steady_clock::now();
        const auto chart = rendering::make_range_chart("End Suction", 0, "", selection, *catalog, 96);
        best_build = std::min(best_build, milliseconds_since(start));
        regions = chart->polygons.size();
        start = std::chrono::steady_clock::now();
        rendering::render_range_chart_item("End Suction", dc.get(), PixelRect{0, 0, 640, 480}, selection, *catalog, 96);
        best_total = std::min(best_total, milliseconds_since(start));
    }
    std::printf("range chart of %zu End Suction pumps (%zu regions): %.1f ms, of which building %.1f ms\n", pumps,
                regions, best_total, best_build);
    return 0;
}

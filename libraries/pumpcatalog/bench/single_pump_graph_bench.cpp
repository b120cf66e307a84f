// A full single-pump graph of a trimmed demonstration pump, with its iso-efficiency and iso-power
// lines and every pane, built and painted into a 700 x 610 bitmap, and the same graph exported as
// PNG bytes: the fastest of several rounds each. Run by hand; not a test.
#include "../samples/demo_catalog.h"
#include "graph_bench_support.h"

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphing/iso_hp_line.h>
#include <tdr/pumpcatalog/iso/iso_line.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/rendering/graph_to_image.h>
#include <tdr/pumpcatalog/rendering/pump_graph.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/tdrgraph/graph.h>

#include <cstdio>

using namespace tdr::pump_catalog;
using graph_bench::milliseconds_since;

int main()
{
    const graph_bench::session session("single_pump_graph_bench.ini");
    const auto catalog = samples::make_demo_catalog();
    CPumpSelection selection;
    selection.reset(graph_bench::water(), std::make_shared<Units>(US_UNITS), nullptr, 2, 0);
    selection.set_design_point_criteria(900, 140, 0, 0, 0);
    selection.set_static_head(UnitValue<HEAD>(8, 40.0));
    for (const auto& t : catalog->get_pump_types()) selection.select_pump_type(t, true);
    for (auto s : catalog->get_speeds()) selection.select_speed(s, true);
    const auto found = search::pump_search().search(*catalog, selection);
    const auto result = std::find_if(found.begin(), found.end(),
                                     [](const search::search_result& r) { return r.pump->props.size == "4x6-13"; });
    if (result == found.end()) return 1;
    const calcs::configured_hydraulics hydraulics = result->pump->configure(*result->configuration);

    CGraphSpec spec;
    auto& g = spec.graphspec_graph;
    g.Env = 2;
    g.Design = g.SWin = g.DP = g.DG = g.NPSH = 1;
    g.BHP = g.Eff = 2; // iso-power and iso-efficiency lines
    g.SRC = 1;
    const graph_bench::bitmap_dc dc(700, 610);

    const int rounds = 20;
    double build_and_paint = 1e300, export_png = 1e300, blank_png = 1e300;
    std::size_t drawables = 0, iso_lines = 0, bytes = 0;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        const auto graph = rendering::build_pump_graph(*result->pump, selection, hydraulics, dc.get(), spec,
                                                       PixelRect{0, 0, 700, 610}, ModifierKeys(), nullptr, true);
        build_and_paint = std::min(build_and_paint, milliseconds_since(start));
        drawables = graph->GetDrawables().size();
        iso_lines = 0;
        for (const auto& d : graph->GetDrawables())
            iso_lines += dynamic_cast<const graphing::IsoLine*>(d.get()) != nullptr ||
                         dynamic_cast<const graphing::IsoHPLine*>(d.get()) != nullptr;

        start = std::chrono::steady_clock::now();
        const auto png = rendering::render_to_image(700, 610, 1, [&](HDC target, const RECT& rect) {
            rendering::build_pump_graph(*result->pump, selection, hydraulics, target, spec,
                                        PixelRect{rect.left, rect.top, rect.right, rect.bottom}, ModifierKeys(), nullptr,
                                        false);
        });
        export_png = std::min(export_png, milliseconds_since(start));
        bytes = png.size();

        // The share of the encoding: an export that paints nothing.
        start = std::chrono::steady_clock::now();
        rendering::render_to_image(700, 610, 1, [](HDC, const RECT&) {});
        blank_png = std::min(blank_png, milliseconds_since(start));
    }
    std::printf("single-pump graph of %s, %zu drawables (%zu iso lines): build and paint %.2f ms, PNG export %.2f ms (%zu bytes), "
                "of an empty painting %.2f ms\n",
                result->pump->props.size.c_str(), drawables, iso_lines, build_and_paint, export_png, bytes, blank_png);
    return 0;
}

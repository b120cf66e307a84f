// One spin step of the single-pump view: the trim arrow's rebuild of a trimmed demonstration
// pump (apply) and the off-screen repaint of its graph with iso-efficiency and iso-power lines in
// a 760 x 610 pane, as a held arrow repeats them; the median of the rounds. Run by hand; not a test.
#include "../samples/demo_catalog.h"
#include "graph_bench_support.h"

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphwindow/analysis_view_ids.h>
#include <tdr/pumpcatalog/graphwindow/singlepumpanalyst.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tdr::pump_catalog;
using graph_bench::milliseconds_since;

int main()
{
    const graph_bench::session session("single_pump_spin_bench.ini");
    const auto catalog = samples::make_demo_catalog();
    auto selection = std::make_shared<CPumpSelection>();
    selection->reset(graph_bench::water(), std::make_shared<Units>(US_UNITS), nullptr, 2, 0);
    selection->set_design_point_criteria(900, 140, 0, 0, 0);
    for (const auto& t : catalog->get_pump_types()) selection->select_pump_type(t, true);
    for (auto s : catalog->get_speeds()) selection->select_speed(s, true);
    const auto found = search::pump_search().search(*catalog, *selection);
    const auto result = std::find_if(found.begin(), found.end(),
                                     [](const search::search_result& r) { return r.pump->props.size == "4x6-13"; });
    if (result == found.end()) return 1;

    CGraphSpec spec;
    auto& g = spec.graphspec_graph;
    g.Env = 2;
    g.Design = g.SWin = g.DP = g.DG = g.NPSH = 1;
    g.BHP = g.Eff = 2; // iso-power and iso-efficiency lines
    g.SRC = 1;

    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES};
    InitCommonControlsEx(&icc);
    HWND tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_POPUP, 0, 0, 1000, 640, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    const bool hz = false, at_design_flow = false;
    SinglePumpAnalyst view(result->pump, selection, *result->configuration, &hz, &at_design_flow);
    view.set_graph_spec(&spec);
    view.create_window(&spec, tabs);
    HWND panel = view.get_panel();
    HWND spin = GetDlgItem(panel, IDC_VIEW_TRIM_SPIN);
    const graph_bench::bitmap_dc dc(760, 610);
    const RECT area{0, 0, 760, 610};

    const int rounds = 31;
    std::vector<double> steps;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        // Down and up in turn, so that every round changes the trim.
        SendMessageA(panel, WM_VSCROLL, i % 2 == 0 ? SB_LINEDOWN : SB_LINEUP, reinterpret_cast<LPARAM>(spin));
        view.paint(dc.get(), &area, nullptr);
        steps.push_back(milliseconds_since(start));
    }
    std::sort(steps.begin(), steps.end());
    std::printf("single-pump spin step of %s (trim %g): median %.2f ms, fastest %.2f ms, slowest %.2f ms over %d rounds\n",
                result->pump->props.size.c_str(), view.get_trim(), steps[steps.size() / 2], steps.front(),
                steps.back(), rounds);
    view.reset_windows();
    DestroyWindow(tabs);
    return 0;
}

// One data sheet of a trimmed demonstration pump printed on an enhanced metafile laid out as a
// letter page at 300 dpi: header, columns, duty-point tables and the graph built and painted,
// no spooling. The fastest of several rounds. Run by hand; not a test.
#include "../samples/demo_catalog.h"
#include "demo_criteria.h"
#include "graph_bench_support.h"

#include <tdr/pumpcatalog/critic_factory_collection.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/printing/data_sheet_printout.h>
#include <tdr/pumpcatalog/printing/pump_report.h>
#include <tdr/pumpcatalog/search/pump_search.h>

#include <cstdio>
#include <cstring>

using namespace tdr::pump_catalog;
using graph_bench::milliseconds_since;

int main()
{
    const graph_bench::session session("data_sheet_bench.ini");
    const std::shared_ptr<CPumpCatalog> catalog = samples::make_demo_catalog();
    auto selection = std::make_shared<CPumpSelection>();
    demo_criteria(*selection, *catalog, 900, 140);
    const auto found = search::pump_search().search(*catalog, *selection);
    const auto result = std::find_if(found.begin(), found.end(),
                                     [](const search::search_result& r) { return r.pump->props.size == "4x6-13"; });
    if (result == found.end()) return 1;
    const configured_pump configured = result->pump->make_configured_pump(*result->configuration);
    const auto critics = critics::critic_factory_collection::default_collection(0.1, catalog->flags).factories;

    // 8.5 x 11 in at 300 dpi with the default margins of 0.15 in; 50 lines of 12 point text.
    CPumpReport job(true);
    LOGFONTA lf = {};
    lf.lfHeight = -50;
    std::strcpy(lf.lfFaceName, "Arial");
    job.normal_font = CreateFontIndirectA(&lf);
    lf.lfWeight = FW_BOLD;
    job.bold_font = CreateFontIndirectA(&lf);
    job.left = 45;
    job.right = 2550 - 45;
    job.top = 45;
    job.line_height = 64;
    job.last_line = 49;

    const int rounds = 10;
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        HDC dc = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
        job.AttachDC(dc);
        const auto start = std::chrono::steady_clock::now();
        PumpDataSheetPrintout printout(&job, result->pump, selection, catalog, nullptr, configured, nullptr, {},
                                       critics);
        printout.print(CGraphSpec(), nullptr, "VORTANO 3.1", "Tower pumps", "DEMO.PMP");
        best = std::min(best, milliseconds_since(start));
        job.AttachDC(nullptr);
        DeleteEnhMetaFile(CloseEnhMetaFile(dc));
    }
    DeleteObject(job.normal_font);
    DeleteObject(job.bold_font);
    job.normal_font = job.bold_font = nullptr;
    std::printf("data sheet of %s on a 300 dpi metafile page, graph included: %.1f ms\n",
                result->pump->props.size.c_str(), best);
    return 0;
}

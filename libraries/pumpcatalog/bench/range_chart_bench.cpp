// The range chart of the "End Suction" type of a generated 1,000-pump catalog (about 330 pumps)
// painted into a 640 x 480 bitmap, as the Range Charts dialog draws one item: the fastest of
// several rounds, with the share of building the chart. Run by hand; not a test.
#include "../samples/demo_catalog.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/rendering/range_chart.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/folders.h>

#include <windows.h>

#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

using namespace tdr::pump_catalog;

namespace {

double milliseconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 1;
    // The chart's graph options come from an ini file of its own, not the user's.
    const std::string ini = (std::filesystem::temp_directory_path() / "range_chart_bench.ini").string();
    OverrideIniFilePath(ini.c_str());
    {
        const auto catalog = samples::make_demo_catalog(1000);
        std::size_t pumps = 0;
        for (const auto& p : catalog->pumps) pumps += p->props.mfg_type == "End Suction";

        CPumpSelection selection;
        auto water = std::make_shared<CFluid>();
        water->SetUserFluidValues("water", 3, UnitValue<TEMPERATURE>(0, 68.0), UnitValue<PRESSURE>(),
                                  UnitValue<DENSITY>(1, 998.2), UnitValue<VISCOSITY>(0, 1.0), UnitValue<PRESSURE>(0, 0.3),
                                  0.0);
        selection.reset(water, std::make_shared<Units>(US_UNITS), nullptr, 0, 0);

        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 640, 480);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);

        double best_total = 1e300, best_build = 1e300;
        std::size_t regions = 0;
        for (int round = 0; round < 5; ++round) {
            auto start = std::chrono::steady_clock::now();
            const auto chart = rendering::make_range_chart("End Suction", 0, "", selection, *catalog, 96);
            best_build = std::min(best_build, milliseconds_since(start));
            regions = chart->polygons.size();
            start = std::chrono::steady_clock::now();
            rendering::render_range_chart_item("End Suction", dc, PixelRect{0, 0, 640, 480}, selection, *catalog, 96);
            best_total = std::min(best_total, milliseconds_since(start));
        }
        std::printf("range chart of %zu End Suction pumps (%zu regions): %.1f ms, of which building %.1f ms\n", pumps,
                    regions, best_total, best_build);

        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    OverrideIniFilePath(nullptr);
    Gdiplus::GdiplusShutdown(token);
    return 0;
}

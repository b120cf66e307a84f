// One paint of a selection window on the head pane of a 5-curve pump, in each of its three
// regimes: milliseconds per paint. Run by hand; not a test.
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/graphing/selection_window.h>
#include <tdr/tdrgraph/axes.h>

#include <windows.h>

#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>

#include <chrono>
#include <cstdio>

using namespace tdr::pump_catalog;
using namespace tdr::pump_catalog::calcs;

namespace {

// Scales one six-point curve to five diameters by the affinity laws, flow with the diameter ratio
// and head with its square, largest first. At 8.0 the ratio is 0.8, so the last point, 500 gpm at
// 38 ft, becomes 400 gpm at 24.32 ft. Values are converted to base units before they are stored.
std::vector<performance_curve> five_trims()
{
    const double flows[] = {0, 100, 200, 300, 400, 500};
    const double heads[] = {100, 98, 90, 78, 60, 38};
    std::vector<performance_curve> curves;
    for (double d : {10.0, 9.5, 9.0, 8.5, 8.0}) {
        const double r = d / 10.0;
        performance_curve c;
        for (int i = 0; i < 6; ++i)
            c.push_back(curve_point(si<flow_quantity>(tdr::units::gpm.to_base(flows[i] * r)),
                                    si<length_quantity>(tdr::units::ft.to_base(heads[i] * r * r)), boost::none,
                                    boost::none, boost::none, boost::none, boost::none, boost::none, boost::none,
                                    boost::none, boost::none, boost::none, boost::none));
        curves.push_back(c);
    }
    return curves;
}

} // namespace

int main()
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 1;
    {
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        // Made from the screen's context, because a new memory context holds a monochrome bitmap
        // and a bitmap compatible with it would be monochrome too.
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 800, 600);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        Gdiplus::GpGraphics* graphics = nullptr;
        // Created after the bitmap is selected, so that the drawing lands in its 800 x 600 pixels.
        Gdiplus::DllExports::GdipCreateFromHDC(dc, &graphics);

        const Units units(US_UNITS);
        CAxes pane("Flow", "Head", "US gpm", "ft");
        pane.SetGraphics(graphics, 96);
        pane.SetRect(PixelRect{0, 0, 800, 600});
        pane.SetMargins(60, 20, 40, 20);
        // The ranges enclose the largest trim, which ends at 500 gpm and starts at 100 ft.
        pane.SetXRange(Range{0, 500});
        pane.SetYRange(Range{0, 110});

        std::vector<selection_window_point> points;
        // Read as gpm and ft, the points fall on both sides of the trims' range: at 300 gpm the
        // largest trim gives 78 ft, so 85 lies above it, while 380 gpm at 45 ft lies between the
        // largest and smallest trims.
        for (const auto& us : std::vector<std::pair<double, double>>{{120, 95}, {300, 85}, {100, 60}, {380, 45}, {360, 70}})
            points.push_back(selection_window_point::from_us_values(us));

        struct Regime {
            const char* name;
            bool lower_buffer, band;
        };
        const int rounds = 200;
        for (const Regime& r : {Regime{"window in the envelope", false, false}, Regime{"widened window", true, false},
                                Regime{"curve band", true, true}}) {
            // A new window for each regime keeps settings from carrying over, and its setup stays
            // outside the timed part.
            CSelectionWindow window(five_trims());
            window.SetUnits(&units, nullptr, nullptr);
            window.SetColor(RGB(200, 230, 200));
            window.SetPoints(points);
            window.SetNearMissPercent(5);
            window.SetHasLowerBuffer(r.lower_buffer);
            window.SetLowerBufferPercent(r.lower_buffer ? 10 : 0);
            window.SetCurveBand(r.band);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < rounds; ++i) window.DrawBackground(pane);
            // GDI+ may hold drawing back; the synchronous flush makes it finish before the clock
            // is read.
            Gdiplus::DllExports::GdipFlush(graphics, Gdiplus::FlushIntentionSync);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::printf("%.3f ms per selection-window paint (%s)\n", ms / rounds, r.name);
        }

        // The pane outlives the graphics object, so its pointer is cleared before the deletion.
        pane.SetGraphics(nullptr, 96);
        Gdiplus::DllExports::GdipDeleteGraphics(graphics);
        // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Comes after the inner block, so that the objects declared there are destroyed while GDI+
    // still runs.
    Gdiplus::GdiplusShutdown(token);
    return 0;
}

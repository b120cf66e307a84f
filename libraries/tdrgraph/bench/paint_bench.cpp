// Paints a five-pane graph of 2,000 drawn points into an off-screen bitmap and prints the
// time of one paint. Run by hand; not a test.

#include <tdr/tdrgraph/axes.h>
#include <tdr/tdrgraph/axis.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/tdrgraph/spline.h>

#include <windows.h>

#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

struct NamedSpline : CSpline {
    NamedSpline(std::string y_name, int segments) : CSpline(segments), y(std::move(y_name)) {}
    std::string GetAxisName(int axis) const override { return axis == 1 ? "Flow" : y; }
    std::string y;
};

std::unique_ptr<TDRGraph> make_graph()
{
    auto graph = std::make_unique<TDRGraph>();
    graph->AddAxis(std::make_unique<CAxis>("Flow", "gpm", true, 3));
    const char* names[] = {"Head", "NPSHr", "Efficiency", "Power", "Speed"};
    for (int p = 0; p < 5; ++p) {
        graph->AddAxis(std::make_unique<CAxis>(names[p], "u", true, 3));
        graph->AddAxes(std::make_unique<CAxes>("Flow", names[p], "gpm", "u", 1, p + 1, 20));
    }
    // Four curves per pane, 21 data points and 5 steps per interval: 101 drawn points each.
    for (int p = 0; p < 5; ++p) {
        for (int c = 0; c < 4; ++c) {
            auto s = std::make_shared<NamedSpline>(names[p], 5);
            std::vector<Point> points;
            for (int i = 0; i < 21; ++i) {
                const double x = i * 50.0;
                points.push_back(Point{x, 100.0 + 20 * c - 0.0001 * x * x * (p + 1) + 5 * std::sin(x / 90.0)});
            }
            s->SetPointVector(&points);
            s->SetYUnit("u");
            s->SetColor(RGB(40 * c, 0, 200));
            s->SetLineWidth(2);
            graph->AddDrawable(s);
        }
    }
    return graph;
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
        HBITMAP bitmap = CreateCompatibleBitmap(screen, 1000, 800);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);

        const auto graph = make_graph();
        int drawn = 0;
        for (const auto& d : graph->GetDrawables()) drawn += static_cast<int>(static_cast<CSpline&>(*d).GetPoints().size());
        graph->GetDisplaySettings().old_settings = 0x18000000u; // anti-aliased, as the pump graph draws

        // The first paint lays out and chooses the ticks; the others repaint as a window would.
        using clock = std::chrono::steady_clock;
        const auto t0 = clock::now();
        graph->PaintInRect(dc, PixelRect{0, 0, 1000, 800});
        const auto t1 = clock::now();
        const int repaints = 20;
        for (int i = 0; i < repaints; ++i) graph->Paint(dc);
        const auto t2 = clock::now();
        const double first = std::chrono::duration<double, std::milli>(t1 - t0).count();
        const double each = std::chrono::duration<double, std::milli>(t2 - t1).count() / repaints;
        std::printf("panes 5, drawn points %d: first paint %.1f ms, repaint %.1f ms\n", drawn, first, each);

        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Gdiplus::GdiplusShutdown(token);
    return 0;
}

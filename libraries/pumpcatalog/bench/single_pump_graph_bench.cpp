// A full single-pump graph of a trimmed demonstration pump, with its iso-efficiency and iso-power
// lines and every pane, built and painted into a 700 x 610 bitmap, and the same graph exported as
// PNG bytes: the fastest of several rounds each, the export both as it is and the old way through
// a GDI+ bitmap, and how many pixels the two ways give differently. Run by hand; not a test.
#include "../samples/demo_catalog.h"
#include "best_of.h"
#include "graph_bench_support.h"

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/pumpcatalog/graphing/iso_hp_line.h>
#include <tdr/pumpcatalog/graphing/iso_line.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/rendering/graph_to_image.h>
#include <tdr/pumpcatalog/rendering/pump_graph.h>
#include <tdr/pumpcatalog/search/pump_search.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/tdrgraph/graph.h>

#include <FreeImage.h>

#include <cstdio>
#include <cstdint>
#include <cstring>

using namespace tdr::pump_catalog;
using graph_bench::milliseconds_since;

namespace {

namespace gdip = Gdiplus::DllExports;

// The export as it was: painted through the device context of a GDI+ bitmap, which hands out
// a section of its own and blends it back, then turned into a GDI bitmap over white and copied
// into the encoder's bitmap and converted to 24 bits there.
std::vector<unsigned char> old_render_to_image(unsigned width, unsigned height, int kind,
                                               const rendering::image_painter& paint)
{
    Gdiplus::GpBitmap* bitmap = nullptr;
    if (gdip::GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height), 0, PixelFormat32bppARGB,
                                        nullptr, &bitmap) != Gdiplus::Ok)
        throw std::runtime_error("no GDI+ bitmap");
    Gdiplus::GpGraphics* graphics = nullptr;
    gdip::GdipGetImageGraphicsContext(bitmap, &graphics);
    HDC dc = nullptr;
    gdip::GdipGetDC(graphics, &dc);
    paint(dc, RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)});
    gdip::GdipReleaseDC(graphics, dc);
    HBITMAP handle = nullptr;
    gdip::GdipCreateHBITMAPFromBitmap(bitmap, &handle, 0xFFFFFFFF);
    std::vector<unsigned char> bytes;
    gdip::GdipGetDC(graphics, &dc);
    rendering::encode_bitmap(handle, dc, bytes, rendering::image_format_to_fif(kind),
                             rendering::image_save_flags(kind));
    gdip::GdipReleaseDC(graphics, dc);
    DeleteObject(handle);
    gdip::GdipDeleteGraphics(graphics);
    gdip::GdipDisposeImage(bitmap);
    return bytes;
}

// The export before the encoder read the section in place: a top-down section copied line by line
// into a 24-bit bitmap of the encoder's.
std::vector<unsigned char> copied_render_to_image(unsigned width, unsigned height,
                                                  const rendering::image_painter& paint)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* raw = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    auto* const bits = static_cast<std::uint32_t*>(raw);
    std::fill(bits, bits + static_cast<std::size_t>(width) * height, 0x00FFFFFFu);
    HGDIOBJ old = SelectObject(dc, section);
    paint(dc, RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)});
    GdiFlush();
    SelectObject(dc, old);
    FIBITMAP* rgb = FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24);
    for (unsigned y = 0; y < height; ++y) {
        const std::uint32_t* from = bits + static_cast<std::size_t>(y) * width;
        BYTE* to = FreeImage_GetScanLine(rgb, static_cast<int>(height - 1 - y));
        for (unsigned x = 0; x < width; ++x, to += 3) {
            to[0] = static_cast<BYTE>(from[x]);
            to[1] = static_cast<BYTE>(from[x] >> 8);
            to[2] = static_cast<BYTE>(from[x] >> 16);
        }
    }
    FIMEMORY* stream = FreeImage_OpenMemory(nullptr, 0);
    FreeImage_SaveToMemory(FIF_PNG, rgb, stream, 0);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(stream, &data, &size);
    std::vector<unsigned char> bytes(data, data + size);
    FreeImage_CloseMemory(stream);
    FreeImage_Unload(rgb);
    DeleteDC(dc);
    DeleteObject(section);
    return bytes;
}

// How many pixels of two PNG files differ; -1 when their sizes do.
long differing_pixels(std::vector<unsigned char> a, std::vector<unsigned char> b)
{
    FIMEMORY* ma = FreeImage_OpenMemory(a.data(), static_cast<DWORD>(a.size()));
    FIMEMORY* mb = FreeImage_OpenMemory(b.data(), static_cast<DWORD>(b.size()));
    FIBITMAP* da = FreeImage_LoadFromMemory(FIF_PNG, ma);
    FIBITMAP* db = FreeImage_LoadFromMemory(FIF_PNG, mb);
    bool same = da && db && FreeImage_GetWidth(da) == FreeImage_GetWidth(db) &&
                FreeImage_GetHeight(da) == FreeImage_GetHeight(db) && FreeImage_GetBPP(da) == FreeImage_GetBPP(db);
    long differ = same ? 0 : -1;
    for (unsigned y = 0; same && y < FreeImage_GetHeight(da); ++y)
        for (unsigned x = 0; x < FreeImage_GetWidth(da); ++x) {
            RGBQUAD pa, pb;
            FreeImage_GetPixelColor(da, x, y, &pa);
            FreeImage_GetPixelColor(db, x, y, &pb);
            differ += std::memcmp(&pa, &pb, 3) != 0;
        }
    if (da) FreeImage_Unload(da);
    if (db) FreeImage_Unload(db);
    FreeImage_CloseMemory(ma);
    FreeImage_CloseMemory(mb);
    return differ;
}

// The milliseconds of the fastest of the rounds that encode a decoded PNG again as PNG with the flags.
double encoding_ms(std::vector<unsigned char> png, int flags, int rounds, std::size_t& size)
{
    FIMEMORY* in = FreeImage_OpenMemory(png.data(), static_cast<DWORD>(png.size()));
    FIBITMAP* dib = FreeImage_LoadFromMemory(FIF_PNG, in);
    FreeImage_CloseMemory(in);
    if (!dib) return -1;
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        FIMEMORY* out = FreeImage_OpenMemory(nullptr, 0);
        FreeImage_SaveToMemory(FIF_PNG, dib, out, flags);
        best = std::min(best, milliseconds_since(start));
        BYTE* data = nullptr;
        DWORD bytes = 0;
        FreeImage_AcquireMemory(out, &data, &bytes);
        size = bytes;
        FreeImage_CloseMemory(out);
    }
    FreeImage_Unload(dib);
    return best;
}

} // namespace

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

    const int rounds = 10;
    double build_and_paint = 1e300, export_png = 1e300, blank_png = 1e300, old_export = 1e300, old_blank = 1e300;
    std::size_t drawables = 0, iso_lines = 0, bytes = 0, old_bytes = 0;
    long differ = 0, differ_blank = 0;
    std::vector<unsigned char> graph_png;
    // Painted straight into the image's device context, and through an off-screen bitmap as the
    // library's own graph export paints.
    const rendering::image_painter paint = [&](HDC target, const RECT& rect) {
        rendering::build_pump_graph(*result->pump, selection, hydraulics, target, spec,
                                    PixelRect{rect.left, rect.top, rect.right, rect.bottom}, ModifierKeys(), nullptr,
                                    false);
    };
    const rendering::image_painter paint_off_screen = [&](HDC target, const RECT& rect) {
        rendering::build_pump_graph(*result->pump, selection, hydraulics, target, spec,
                                    PixelRect{rect.left, rect.top, rect.right, rect.bottom}, ModifierKeys(), nullptr,
                                    true);
    };
    double off_screen = 1e300, old_off_screen = 1e300, copied = 1e300, copied_blank = 1e300;
    bool same_as_copied = false;
    const rendering::image_painter nothing = [](HDC, const RECT&) {};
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
        const auto png = rendering::render_to_image(700, 610, 1, paint);
        export_png = std::min(export_png, milliseconds_since(start));
        bytes = png.size();
        if (i == 0) graph_png = png;
        start = std::chrono::steady_clock::now();
        const auto old_png = old_render_to_image(700, 610, 1, paint);
        old_export = std::min(old_export, milliseconds_since(start));
        old_bytes = old_png.size();
        if (i == 0) differ = differing_pixels(png, old_png);
        start = std::chrono::steady_clock::now();
        const auto copied_png = copied_render_to_image(700, 610, paint);
        copied = std::min(copied, milliseconds_since(start));
        if (i == 0) same_as_copied = copied_png == png;
        start = std::chrono::steady_clock::now();
        copied_render_to_image(700, 610, nothing);
        copied_blank = std::min(copied_blank, milliseconds_since(start));

        start = std::chrono::steady_clock::now();
        rendering::render_to_image(700, 610, 1, paint_off_screen);
        off_screen = std::min(off_screen, milliseconds_since(start));
        start = std::chrono::steady_clock::now();
        old_render_to_image(700, 610, 1, paint_off_screen);
        old_off_screen = std::min(old_off_screen, milliseconds_since(start));

        // The share of the encoding: an export that paints nothing.
        start = std::chrono::steady_clock::now();
        const auto blank = rendering::render_to_image(700, 610, 1, nothing);
        blank_png = std::min(blank_png, milliseconds_since(start));
        start = std::chrono::steady_clock::now();
        const auto old_blank_png = old_render_to_image(700, 610, 1, nothing);
        old_blank = std::min(old_blank, milliseconds_since(start));
        if (i == 0) differ_blank = differing_pixels(blank, old_blank_png);
    }
    std::printf("%s\n", machine_note().c_str());
    std::printf("single-pump graph of %s, %zu drawables (%zu iso lines): build and paint %.2f ms\n",
                result->pump->props.size.c_str(), drawables, iso_lines, build_and_paint);
    std::printf("PNG export %.2f ms (%zu bytes), painted off screen %.2f ms, of an empty painting %.2f ms\n",
                export_png, bytes, off_screen, blank_png);
    std::printf("the old way through a GDI+ bitmap: %.2f ms (%zu bytes), painted off screen %.2f ms, of an empty "
                "painting %.2f ms\n",
                old_export, old_bytes, old_off_screen, old_blank);
    std::printf("before, copied into a 24-bit bitmap: %.2f ms, of an empty painting %.2f ms (%s bytes)\n", copied,
                copied_blank, same_as_copied ? "the same" : "OTHER");
    // Where the export's time goes: the encoding alone of the graph's pixels at the encoder's zlib
    // level (6) and at its fastest (1, larger files), the rest being the painting.
    std::size_t level_6_bytes = 0, level_1_bytes = 0;
    const double level_6 = encoding_ms(graph_png, PNG_DEFAULT, rounds, level_6_bytes);
    const double level_1 = encoding_ms(graph_png, PNG_Z_BEST_SPEED, rounds, level_1_bytes);
    std::printf("encoding the graph's pixels alone: zlib level 6 (the export's) %.2f ms (%zu bytes), level 1 %.2f ms "
                "(%zu bytes)\n",
                level_6, level_6_bytes, level_1, level_1_bytes);
    // The old way blended smoothed edges over unpainted pixels with a dark stand-in for white.
    std::printf("pixels that differ: %ld of the graph, %ld of the empty painting\n", differ, differ_blank);
    return differ_blank == 0 ? 0 : 1;
}

// A full single-pump graph of a trimmed demonstration pump, with its iso-efficiency and iso-power
// lines and every pane, built and painted into a 700 x 610 bitmap, and the same graph exported as
// PNG bytes: the fastest of several rounds each. The export is timed as the program makes it, and
// the graph's paint into the export's 32-bit section stage by stage three ways: lines through a
// GDI+ bitmap over the section (now), everything through its device context in small drawing
// calls (before), and in the usual calls; with the pixels each gives differently from now and
// whether the PNG bytes are the same. Run by hand; not a test.
// `--export N` runs only N exports (for a profiler), `--save FILE` writes one.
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
#include <cstdlib>
#include <cstdint>
#include <cstring>

using namespace tdr::pump_catalog;
using graph_bench::milliseconds_since;

namespace {

namespace gdip = Gdiplus::DllExports;

// The export's stages as render_to_image takes them: a white top-down 32-bit section, the paint,
// then the pixels made opaque and encoded as PNG in place. Milliseconds of each are kept at their
// fastest.
struct stage_times {
    double section = 1e300, paint = 1e300, encode = 1e300;
};

std::vector<unsigned char> staged_export(unsigned width, unsigned height, const rendering::image_painter& paint,
                                         stage_times& times)
{
    auto start = std::chrono::steady_clock::now();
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
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    std::fill(bits, bits + pixels, 0x00FFFFFFu);
    HGDIOBJ old = SelectObject(dc, section);
    times.section = std::min(times.section, milliseconds_since(start));

    start = std::chrono::steady_clock::now();
    paint(dc, RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)});
    GdiFlush();
    times.paint = std::min(times.paint, milliseconds_since(start));
    SelectObject(dc, old);

    start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < pixels; ++i) bits[i] |= 0xFF000000u;
    FIBITMAP* wrapped = FreeImage_ConvertFromRawBitsEx(FALSE, static_cast<BYTE*>(raw), FIT_BITMAP,
                                                       static_cast<int>(width), static_cast<int>(height),
                                                       static_cast<int>(width * 4), 32, FI_RGBA_RED_MASK,
                                                       FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
    FIMEMORY* stream = FreeImage_OpenMemory(nullptr, 0);
    FreeImage_SaveToMemory(FIF_PNG, wrapped, stream, 0);
    BYTE* data = nullptr;
    DWORD size = 0;
    FreeImage_AcquireMemory(stream, &data, &size);
    std::vector<unsigned char> bytes(data, data + size);
    FreeImage_CloseMemory(stream);
    FreeImage_Unload(wrapped);
    times.encode = std::min(times.encode, milliseconds_since(start));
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

int main(int argc, char** argv)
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
    // The export as the program makes it: the graph built and painted straight into the section.
    const rendering::image_painter export_paint = [&](HDC target, const RECT& rect) {
        rendering::build_pump_graph(*result->pump, selection, hydraulics, target, spec,
                                    PixelRect{rect.left, rect.top, rect.right, rect.bottom}, ModifierKeys(), nullptr,
                                    false);
    };
    if (argc == 3 && std::strcmp(argv[1], "--export") == 0) {
        for (int i = 0, n = std::atoi(argv[2]); i < n; ++i) rendering::render_to_image(700, 610, 1, export_paint);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--save") == 0) {
        const auto png = rendering::render_to_image(700, 610, 1, export_paint);
        FILE* f = std::fopen(argv[2], "wb");
        if (f == nullptr) return 2;
        std::fwrite(png.data(), 1, png.size(), f);
        std::fclose(f);
        return 0;
    }

    // One built graph painted again into each section: lines through the section's bitmap (now),
    // through its device context in small calls (before) or as into any other target (usual).
    std::shared_ptr<TDRGraph> built;
    auto repaint = [&](bool bitmap_lines, bool small) {
        return rendering::image_painter([&built, bitmap_lines, small](HDC target, const RECT& rect) {
            built->SetLinesThroughSectionBitmap(bitmap_lines);
            built->SetSmallCallsOnSections(small);
            built->PaintInRect(target, PixelRect{rect.left, rect.top, rect.right, rect.bottom});
        });
    };
    const rendering::image_painter now = repaint(true, true), before = repaint(false, true),
                                   usual = repaint(false, false);
    const rendering::image_painter nothing = [](HDC, const RECT&) {};

    double build_and_paint = 1e300, export_png = 1e300, blank_png = 1e300;
    std::size_t drawables = 0, iso_lines = 0, bytes = 0;
    stage_times now_times, before_times, usual_times;
    long differ_before = -1, differ_usual = -1;
    bool same_bytes = false;
    std::vector<unsigned char> graph_png;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        built = rendering::build_pump_graph(*result->pump, selection, hydraulics, dc.get(), spec,
                                            PixelRect{0, 0, 700, 610}, ModifierKeys(), nullptr, true);
        build_and_paint = std::min(build_and_paint, milliseconds_since(start));
        drawables = built->GetDrawables().size();
        iso_lines = 0;
        for (const auto& d : built->GetDrawables())
            iso_lines += dynamic_cast<const graphing::IsoLine*>(d.get()) != nullptr ||
                         dynamic_cast<const graphing::IsoHPLine*>(d.get()) != nullptr;

        start = std::chrono::steady_clock::now();
        const auto png = rendering::render_to_image(700, 610, 1, export_paint);
        export_png = std::min(export_png, milliseconds_since(start));
        bytes = png.size();
        if (i == 0) graph_png = png;

        const auto now_png = staged_export(700, 610, now, now_times);
        const auto before_png = staged_export(700, 610, before, before_times);
        const auto usual_png = staged_export(700, 610, usual, usual_times);
        if (i == 0) {
            differ_before = differing_pixels(now_png, before_png);
            differ_usual = differing_pixels(now_png, usual_png);
            same_bytes = now_png == before_png && now_png == usual_png && png == before_png;
        }

        // The share of the section and the encoding: an export that paints nothing.
        start = std::chrono::steady_clock::now();
        rendering::render_to_image(700, 610, 1, nothing);
        blank_png = std::min(blank_png, milliseconds_since(start));
    }
    std::printf("%s\n", machine_note().c_str());
    std::printf("single-pump graph of %s, %zu drawables (%zu iso lines): build and paint on a screen bitmap %.2f ms\n",
                result->pump->props.size.c_str(), drawables, iso_lines, build_and_paint);
    std::printf("PNG export %.2f ms (%zu bytes), of an empty painting %.2f ms\n", export_png, bytes, blank_png);
    std::printf("stages of the export, ms:        section  paint   encode  total\n");
    for (const auto& [name, t] : {std::make_pair("  now, lines via a bitmap   ", now_times),
                                  std::make_pair("  before, small calls       ", before_times),
                                  std::make_pair("  the usual calls           ", usual_times)})
        std::printf("%s %7.2f %7.2f %7.2f %7.2f\n", name, t.section, t.paint, t.encode, t.section + t.paint + t.encode);
    // Where the export's time goes: the encoding alone of the graph's pixels at the encoder's zlib
    // level (6) and at its fastest (1, larger files).
    std::size_t level_6_bytes = 0, level_1_bytes = 0;
    const double level_6 = encoding_ms(graph_png, PNG_DEFAULT, rounds, level_6_bytes);
    const double level_1 = encoding_ms(graph_png, PNG_Z_BEST_SPEED, rounds, level_1_bytes);
    std::printf("encoding the graph's pixels alone: zlib level 6 (the export's) %.2f ms (%zu bytes), level 1 %.2f ms "
                "(%zu bytes)\n",
                level_6, level_6_bytes, level_1, level_1_bytes);
    std::printf("pixels that differ from now: before %ld, the usual calls %ld; PNG bytes of the export and "
                "the three ways %s\n",
                differ_before, differ_usual, same_bytes ? "the same" : "DIFFER");
    return differ_before == 0 && differ_usual == 0 && same_bytes ? 0 : 1;
}

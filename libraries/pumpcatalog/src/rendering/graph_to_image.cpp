#include <tdr/pumpcatalog/rendering/graph_to_image.h>

#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/rendering/pump_graph.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/win32_handles.h>

#include <algorithm>
using std::max;
using std::min;
#include <gdiplus.h>

#include <FreeImage.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace rendering {

namespace gdip = Gdiplus::DllExports;

void start_freeimage()
{
    struct session {
        session() { FreeImage_Initialise(FALSE); }
        ~session() { FreeImage_DeInitialise(); }
    };
    static session once;
}

namespace {

// The last message FreeImage gave; only the user-interface thread encodes.
std::string& freeimage_message()
{
    static std::string message;
    return message;
}

[[noreturn]] void fail(const std::string& what, const char* file, int line)
{
    const std::string& recorded = freeimage_message();
    utility::throw_logged<std::invalid_argument>(recorded.empty() ? what : recorded, file, line);
}

[[noreturn]] void fail_gdi(const std::string& what, int status, const char* file, int line)
{
    utility::throw_logged<std::runtime_error>(what + " (status " + std::to_string(status) + ")", file, line);
}

struct fibitmap_unloader {
    void operator()(FIBITMAP* dib) const { FreeImage_Unload(dib); }
};
using fibitmap = std::unique_ptr<FIBITMAP, fibitmap_unloader>;

struct fimemory_closer {
    void operator()(FIMEMORY* stream) const { FreeImage_CloseMemory(stream); }
};
using fimemory = std::unique_ptr<FIMEMORY, fimemory_closer>;

struct gp_image_disposer {
    void operator()(Gdiplus::GpBitmap* bitmap) const { gdip::GdipDisposeImage(bitmap); }
};
using gp_bitmap = std::unique_ptr<Gdiplus::GpBitmap, gp_image_disposer>;

struct gp_graphics_deleter {
    void operator()(Gdiplus::GpGraphics* graphics) const { gdip::GdipDeleteGraphics(graphics); }
};
using gp_graphics = std::unique_ptr<Gdiplus::GpGraphics, gp_graphics_deleter>;

// The device context of a GDI+ graphics, given back when it goes.
class graphics_dc {
public:
    explicit graphics_dc(Gdiplus::GpGraphics* graphics) : graphics_(graphics)
    {
        const Gdiplus::GpStatus status = gdip::GdipGetDC(graphics, &dc_);
        if (status != Gdiplus::Ok || dc_ == nullptr) fail_gdi("GdipGetDC failed", status, __FILE__, __LINE__);
    }
    ~graphics_dc() { release(); }
    graphics_dc(const graphics_dc&) = delete;
    graphics_dc& operator=(const graphics_dc&) = delete;

    HDC get() const { return dc_; }
    void release()
    {
        if (dc_ == nullptr) return;
        gdip::GdipReleaseDC(graphics_, dc_);
        dc_ = nullptr;
    }

private:
    Gdiplus::GpGraphics* graphics_;
    HDC dc_ = nullptr;
};

} // namespace

int image_format_to_fif(int kind)
{
    switch (kind) {
    case 0: return FIF_JPEG;
    case 2: return FIF_BMP;
    default: return FIF_PNG;
    }
}

int image_save_flags(int kind) { return kind == 0 ? 90 : 0; }

void freeimage_error_handler(int fif, const char* message)
{
    std::string text;
    if (fif != FIF_UNKNOWN) {
        const char* format = FreeImage_GetFormatFromFIF(static_cast<FREE_IMAGE_FORMAT>(fif));
        text += "Format: ";
        text += format ? format : "";
        text += "\n";
    }
    text += message ? message : "";
    utility::log_error(text, __FILE__, __LINE__);
    freeimage_message() = text;
}

namespace {

void output_message(FREE_IMAGE_FORMAT fif, const char* message)
{
    freeimage_error_handler(fif, message);
}

} // namespace

void encode_bitmap(HBITMAP bitmap, HDC dc, std::vector<unsigned char>& out, int fif, int flags)
{
    start_freeimage();
    freeimage_message().clear();
    FreeImage_SetOutputMessage(output_message);

    BITMAP info{};
    if (GetObjectA(bitmap, sizeof info, &info) != static_cast<int>(sizeof info))
        fail("GetObject found no bitmap", __FILE__, __LINE__);
    fibitmap dib(FreeImage_Allocate(info.bmWidth, info.bmHeight, info.bmBitsPixel, 0, 0, 0));
    if (!dib) fail("FreeImage_Allocate failed", __FILE__, __LINE__);
    const unsigned colours_used = FreeImage_GetColorsUsed(dib.get());
    const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), FreeImage_GetBits(dib.get()),
                                FreeImage_GetInfo(dib.get()), DIB_RGB_COLORS);
    if (lines != info.bmHeight) fail("GetDIBits copied " + std::to_string(lines) + " lines", __FILE__, __LINE__);
    // GetDIBits writes its own palette counts into the header.
    BITMAPINFOHEADER* header = FreeImage_GetInfoHeader(dib.get());
    header->biClrUsed = colours_used;
    header->biClrImportant = colours_used;

    fibitmap rgb(FreeImage_ConvertTo24Bits(dib.get()));
    if (!rgb) fail("FreeImage_ConvertTo24Bits failed", __FILE__, __LINE__);
    fimemory stream(FreeImage_OpenMemory(nullptr, 0));
    if (!stream) fail("FreeImage_OpenMemory failed", __FILE__, __LINE__);
    if (!FreeImage_SaveToMemory(static_cast<FREE_IMAGE_FORMAT>(fif), rgb.get(), stream.get(), flags))
        fail("FreeImage_SaveToMemory failed", __FILE__, __LINE__);
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(stream.get(), &data, &size) || data == nullptr)
        fail("FreeImage_AcquireMemory failed", __FILE__, __LINE__);
    out.insert(out.end(), data, data + size);
}

std::vector<unsigned char> render_to_image(unsigned width, unsigned height, int kind, const image_painter& paint)
{
    if (width == 0 || height == 0)
        utility::throw_logged<std::invalid_argument>(
            "An image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels", __FILE__, __LINE__);

    Gdiplus::GpBitmap* raw_bitmap = nullptr;
    Gdiplus::GpStatus status = gdip::GdipCreateBitmapFromScan0(static_cast<INT>(width), static_cast<INT>(height), 0,
                                                               PixelFormat32bppARGB, nullptr, &raw_bitmap);
    gp_bitmap bitmap(raw_bitmap);
    if (status != Gdiplus::Ok || !bitmap)
        fail_gdi("GdipCreateBitmapFromScan0 failed for " + std::to_string(width) + " x " + std::to_string(height),
                 status, __FILE__, __LINE__);
    Gdiplus::GpGraphics* raw_graphics = nullptr;
    status = gdip::GdipGetImageGraphicsContext(bitmap.get(), &raw_graphics);
    gp_graphics graphics(raw_graphics);
    if (status != Gdiplus::Ok || !graphics) fail_gdi("GdipGetImageGraphicsContext failed", status, __FILE__, __LINE__);

    {
        graphics_dc dc(graphics.get());
        paint(dc.get(), RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)});
    }

    HBITMAP raw_handle = nullptr;
    // Whatever the painting left transparent comes out white.
    status = gdip::GdipCreateHBITMAPFromBitmap(bitmap.get(), &raw_handle, 0xFFFFFFFF);
    const utility::gdi_object<HBITMAP> handle(raw_handle);
    if (status != Gdiplus::Ok || !handle) fail_gdi("GdipCreateHBITMAPFromBitmap failed", status, __FILE__, __LINE__);

    std::vector<unsigned char> bytes;
    graphics_dc dc(graphics.get());
    encode_bitmap(handle.get(), dc.get(), bytes, image_format_to_fif(kind), image_save_flags(kind));
    return bytes;
}

std::vector<unsigned char> render_graph_to_image(const CPump& pump, const CPumpSelection& criteria,
                                                 const configured_pump& configured, const analysis_view* context,
                                                 CGraphSpec& spec, unsigned width, unsigned height, int kind)
{
    return render_to_image(width, height, kind, [&](HDC dc, const RECT& rect) {
        build_pump_graph(pump, criteria, configured.hydraulics, dc, spec,
                         PixelRect{rect.left, rect.top, rect.right, rect.bottom}, ModifierKeys(), context, true);
    });
}

} // namespace rendering
} // namespace pump_catalog
} // namespace tdr

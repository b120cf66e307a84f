#include <tdr/pumpcatalog/rendering/graph_to_image.h>

#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/rendering/pump_graph.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/win32_handles.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include <FreeImage.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace rendering {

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

namespace {

// FreeImage started, with its messages caught for this encoding alone.
void begin_encoding()
{
    start_freeimage();
    freeimage_message().clear();
    FreeImage_SetOutputMessage(output_message);
}

// Saves a FreeImage bitmap as a file image of the format, appended to `out`.
void save_image(FIBITMAP* rgb, std::vector<unsigned char>& out, int fif, int flags)
{
    fimemory stream(FreeImage_OpenMemory(nullptr, 0));
    if (!stream) fail("FreeImage_OpenMemory failed", __FILE__, __LINE__);
    if (!FreeImage_SaveToMemory(static_cast<FREE_IMAGE_FORMAT>(fif), rgb, stream.get(), flags))
        fail("FreeImage_SaveToMemory failed", __FILE__, __LINE__);
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(stream.get(), &data, &size) || data == nullptr)
        fail("FreeImage_AcquireMemory failed", __FILE__, __LINE__);
    out.insert(out.end(), data, data + size);
}

} // namespace

void encode_bitmap(HBITMAP bitmap, HDC dc, std::vector<unsigned char>& out, int fif, int flags)
{
    begin_encoding();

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
    save_image(rgb.get(), out, fif, flags);
}

std::vector<unsigned char> render_to_image(unsigned width, unsigned height, int kind, const image_painter& paint)
{
    if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
        utility::throw_logged<std::invalid_argument>(
            "An image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels", __FILE__, __LINE__);

    // Painted straight into a top-down 32-bit section over white, which the encoder reads where it
    // lies: a GDI+ bitmap cost a device context of its own, an alpha pass and three more copies of
    // every pixel, and a 24-bit copy for the encoder as many fresh pages again. GDI+ painted a
    // bottom-up section about twice as slowly, so the lines are turned over in place instead.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* raw_bits = nullptr;
    const utility::gdi_object<HBITMAP> section(
        CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw_bits, nullptr, 0));
    if (!section || raw_bits == nullptr)
        fail_gdi("CreateDIBSection failed for " + std::to_string(width) + " x " + std::to_string(height),
                 static_cast<int>(GetLastError()), __FILE__, __LINE__);
    const utility::memory_dc dc(CreateCompatibleDC(nullptr));
    if (!dc) fail_gdi("CreateCompatibleDC failed", static_cast<int>(GetLastError()), __FILE__, __LINE__);
    auto* const bits = static_cast<std::uint32_t*>(raw_bits);
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    std::fill(bits, bits + pixels, 0x00FFFFFFu);
    {
        const utility::selection selected(dc.get(), section.get());
        paint(dc.get(), RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)});
        GdiFlush();
    }
    // Opaque, so that the encoder takes the pixels as colour alone, as a 24-bit copy gave them.
    for (std::size_t i = 0; i < pixels; ++i) bits[i] |= 0xFF000000u;

    begin_encoding();
    const std::size_t pitch = static_cast<std::size_t>(width) * 4;
    if (pitch > static_cast<std::size_t>(INT_MAX)) fail("An image line too long to encode", __FILE__, __LINE__);
    const fibitmap wrapped(FreeImage_ConvertFromRawBitsEx(FALSE, static_cast<BYTE*>(raw_bits), FIT_BITMAP,
                                                          static_cast<int>(width), static_cast<int>(height),
                                                          static_cast<int>(pitch), 32, FI_RGBA_RED_MASK,
                                                          FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE));
    if (!wrapped) fail("FreeImage_ConvertFromRawBitsEx failed", __FILE__, __LINE__);
    // The PNG writer turns opaque 32-bit lines into 24-bit ones itself; the others want 24 bits.
    const int fif = image_format_to_fif(kind);
    fibitmap rgb(fif == FIF_PNG ? nullptr : FreeImage_ConvertTo24Bits(wrapped.get()));
    if (fif != FIF_PNG && !rgb) fail("FreeImage_ConvertTo24Bits failed", __FILE__, __LINE__);
    std::vector<unsigned char> bytes;
    save_image(rgb ? rgb.get() : wrapped.get(), bytes, fif, image_save_flags(kind));
    return bytes;
}

std::vector<unsigned char> render_graph_to_image(const CPump& pump, const CPumpSelection& criteria,
                                                 const configured_pump& configured, const analysis_view* context,
                                                 CGraphSpec& spec, unsigned width, unsigned height, int kind)
{
    // Straight into the image's section: it is off screen already, and a bitmap of its own
    // would only be one more copy of every pixel.
    return render_to_image(width, height, kind, [&](HDC dc, const RECT& rect) {
        build_pump_graph(pump, criteria, configured.hydraulics, dc, spec,
                         PixelRect{rect.left, rect.top, rect.right, rect.bottom}, ModifierKeys(), context, false);
    });
}

} // namespace rendering
} // namespace pump_catalog
} // namespace tdr

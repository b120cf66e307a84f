/*
 * Decodes a logo from memory with FreeImage and stretches it into a box on a device context. The
 * constructor sets bitmap only when the format is recognised, and the destructor releases it.
 */
#include "logo_image.h"

#include <tdr/pumpcatalog/rendering/graph_to_image.h>
#include <tdr/utility/logging.h>

#include <FreeImage.h>

#include <algorithm>

namespace tdr {
namespace pump_catalog {
namespace printing {

logo_image::logo_image(const std::vector<unsigned char>& bytes)
{
    if (bytes.empty()) return;
    rendering::start_freeimage();
    // The stream reads the caller's bytes in place; they outlive it.
    FIMEMORY* stream = FreeImage_OpenMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    if (stream == nullptr) return;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(stream, 0);
    if (format == FIF_UNKNOWN)
        tdr::utility::log_error(unknown_logo_message, __FILE__, __LINE__);
    else
        bitmap = FreeImage_LoadFromMemory(format, stream, 0);
    // The decoded bitmap has its own pixels, so the stream can be closed here.
    FreeImage_CloseMemory(stream);
}

logo_image::~logo_image()
{
    if (bitmap != nullptr) FreeImage_Unload(bitmap);
}

double logo_image::aspect() const
{
    const double height = FreeImage_GetHeight(bitmap);
    const double ratio = height > 0 ? FreeImage_GetWidth(bitmap) / height : 1.0;
    // Limits the ratio to between 1 and 2: 300 by 100 gives 2, and 100 by 200 gives 1.
    return std::min(2.0, std::max(1.0, ratio));
}

void logo_image::stretch(HDC dc, const RECT& box) const
{
    SetStretchBltMode(dc, COLORONCOLOR);
    // Fills the whole box, so keeping the proportions is up to whoever sizes it.
    StretchDIBits(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, 0, 0,
                  static_cast<int>(FreeImage_GetWidth(bitmap)), static_cast<int>(FreeImage_GetHeight(bitmap)),
                  FreeImage_GetBits(bitmap), FreeImage_GetInfo(bitmap), DIB_RGB_COLORS, SRCCOPY);
}

} // namespace printing
} // namespace pump_catalog
} // namespace tdr

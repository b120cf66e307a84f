#pragma once
// An image file's bytes decoded by FreeImage, with its pixels read from the top left.

// FreeImage declares its own Windows types unless windows.h comes first.
#include <windows.h>

#include <FreeImage.h>

#include <memory>
#include <vector>

namespace image_testing {

struct decoded {
    FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
    std::shared_ptr<FIBITMAP> bitmap;

    unsigned width() const { return FreeImage_GetWidth(bitmap.get()); }
    unsigned height() const { return FreeImage_GetHeight(bitmap.get()); }
    // The colour at (x, y) counted from the top, as a COLORREF.
    COLORREF at(unsigned x, unsigned y) const
    {
        RGBQUAD q{};
        FreeImage_GetPixelColor(bitmap.get(), x, height() - 1 - y, &q);
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
};

inline decoded decode(std::vector<unsigned char>& bytes)
{
    decoded d;
    FIMEMORY* stream = FreeImage_OpenMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
    d.format = FreeImage_GetFileTypeFromMemory(stream, 0);
    if (d.format != FIF_UNKNOWN) d.bitmap.reset(FreeImage_LoadFromMemory(d.format, stream, 0), FreeImage_Unload);
    FreeImage_CloseMemory(stream);
    return d;
}

} // namespace image_testing

#include <gtest/gtest.h>

#include <FreeImage.h>

#include <memory>
#include <string>

namespace {

struct FreeImageSession {
    FreeImageSession() { FreeImage_Initialise(FALSE); }
    ~FreeImageSession() { FreeImage_DeInitialise(); }
};

struct BitmapDeleter { void operator()(FIBITMAP* b) const { FreeImage_Unload(b); } };
using BitmapPtr = std::unique_ptr<FIBITMAP, BitmapDeleter>;
struct MemoryDeleter { void operator()(FIMEMORY* m) const { FreeImage_CloseMemory(m); } };
using MemoryPtr = std::unique_ptr<FIMEMORY, MemoryDeleter>;

}  // namespace

// The reduced image library keeps every format id where the full one has it.
TEST(Smoke, ImageFormatIdsKeepTheirMeaning) {
    FreeImageSession session;
    EXPECT_STREQ(FreeImage_GetFormatFromFIF(FIF_BMP), "BMP");
    EXPECT_STREQ(FreeImage_GetFormatFromFIF(FIF_JPEG), "JPEG");
    EXPECT_STREQ(FreeImage_GetFormatFromFIF(FIF_PNG), "PNG");
    EXPECT_FALSE(FreeImage_FIFSupportsWriting(FIF_GIF));
}

TEST(Smoke, EncodesAndDecodesBitmapsInMemory) {
    FreeImageSession session;
    BitmapPtr bmp(FreeImage_Allocate(64, 32, 24));
    ASSERT_TRUE(bmp);
    RGBQUAD blue = {200, 10, 10, 0};
    for (unsigned y = 0; y < 32; ++y)
        for (unsigned x = 0; x < 64; ++x) FreeImage_SetPixelColor(bmp.get(), x, y, &blue);

    struct Case { FREE_IMAGE_FORMAT fif; int flags; int tolerance; };
    const Case cases[] = {{FIF_PNG, 0, 0}, {FIF_BMP, 0, 0}, {FIF_JPEG, 90, 8}};
    for (const auto& c : cases) {
        MemoryPtr mem(FreeImage_OpenMemory());
        ASSERT_TRUE(FreeImage_SaveToMemory(c.fif, bmp.get(), mem.get(), c.flags)) << c.fif;
        FreeImage_SeekMemory(mem.get(), 0, SEEK_SET);
        EXPECT_EQ(FreeImage_GetFileTypeFromMemory(mem.get(), 0), c.fif);
        BitmapPtr back(FreeImage_LoadFromMemory(c.fif, mem.get(), 0));
        ASSERT_TRUE(back) << c.fif;
        EXPECT_EQ(FreeImage_GetWidth(back.get()), 64u);
        RGBQUAD px;
        ASSERT_TRUE(FreeImage_GetPixelColor(back.get(), 20, 10, &px));
        EXPECT_NEAR(px.rgbBlue, 200, c.tolerance) << c.fif;
        EXPECT_NEAR(px.rgbRed, 10, c.tolerance) << c.fif;
    }
}

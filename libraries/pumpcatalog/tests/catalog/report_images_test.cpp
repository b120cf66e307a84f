// The built-in report logo and image files read whole.
#include <tdr/pumpcatalog/catalog/report_images.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <windows.h>
#undef DrawText
#include <objidl.h>

#include <algorithm>
// The GDI+ headers call min and max unqualified; NOMINMAX took the macros away.
namespace Gdiplus {
using std::max;
using std::min;
} // namespace Gdiplus
#include <gdiplus.h>

#include <gtest/gtest.h>

namespace report_images_test {

using namespace Gdiplus;

// The logo must come back byte for byte the same whether or not a name is passed, and
// GetDefaultLogoImage must return one shared object. The bytes are then decoded by GDI+ itself.
TEST(ReportImages, BuiltInLogoDecodesToAnIndexedImageOf600By300)
{
    const std::vector<unsigned char> first = get_default_logo();
    EXPECT_EQ(get_default_logo("ignored"), first);
    EXPECT_EQ(&GetDefaultLogoImage(), &GetDefaultLogoImage());
    ASSERT_GT(first.size(), 8u);

    GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    // CreateStreamOnHGlobal needs movable memory, which has to be locked to get a pointer for the
    // copy.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, first.size());
    std::copy(first.begin(), first.end(), static_cast<unsigned char*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    IStream* stream = nullptr;
    // TRUE hands the memory to the stream, which frees it on its final release, so there is no
    // GlobalFree here.
    ASSERT_EQ(CreateStreamOnHGlobal(memory, TRUE, &stream), S_OK);
    GpBitmap* image = nullptr;
    ASSERT_EQ(DllExports::GdipCreateBitmapFromStream(stream, &image), Ok);
    UINT width = 0, height = 0;
    PixelFormat format = 0;
    INT palette_size = 0;
    DllExports::GdipGetImageWidth(image, &width);
    DllExports::GdipGetImageHeight(image, &height);
    DllExports::GdipGetImagePixelFormat(image, &format);
    DllExports::GdipGetImagePaletteSize(image, &palette_size);
    EXPECT_EQ(width, 600u);
    EXPECT_EQ(height, 300u);
    EXPECT_EQ(format, PixelFormat8bppIndexed);
    // ColorPalette already contains its first entry, so 255 more make 256.
    EXPECT_EQ(palette_size, static_cast<INT>(sizeof(ColorPalette) + 255 * sizeof(ARGB)));  // 256 entries
    // The order matters: GDI+ may read from the stream as long as the image lives, and its objects
    // must be gone before GdiplusShutdown.
    DllExports::GdipDisposeImage(image);
    stream->Release();
    GdiplusShutdown(token);
}

TEST(ReportImages, ImageFilesAreReadWholeOrNotAtAll)
{
    tdr::testing::scratch_folder dir;
    // The explicit length keeps the three zero bytes at the end; without it the string would stop
    // after eight. The line break and 0x1A bytes would also expose a read in text mode.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\0\0", 11);
    dir.write("logo.png", bytes);
    dir.write("empty.png", "");
    const std::vector<unsigned char> read = load_image_file(dir.file("logo.png"));
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
    // An empty name, a missing file, an empty file and a folder give an empty result, not an
    // exception.
    EXPECT_TRUE(load_image_file("").empty());
    EXPECT_TRUE(load_image_file(dir.file("missing.png")).empty());
    EXPECT_TRUE(load_image_file(dir.file("empty.png")).empty());
    EXPECT_TRUE(load_image_file(dir.str()).empty());  // a folder
}

} // namespace report_images_test

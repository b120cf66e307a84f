#include <tdr/utility/testing/pixels.h>

#include <gtest/gtest.h>

namespace pixels_test {

using namespace tdr::testing;

namespace {

constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF navy = RGB(0, 0, 128);
constexpr COLORREF blue = RGB(0, 0, 255);
constexpr COLORREF red = RGB(255, 0, 0);
constexpr COLORREF green = RGB(0, 128, 0);
constexpr COLORREF yellow = RGB(255, 255, 0);

// A line of text drawn into a white memory bitmap, with a smoothed or a plain font.
picture text_picture(COLORREF colour, BYTE quality)
{
    HDC dc = CreateCompatibleDC(nullptr);
    const BITMAPINFO info = top_down_bitmap_info(200, 40);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
    const RECT all{0, 0, 200, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HFONT font = CreateFontA(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, quality, FIXED_PITCH | FF_MODERN, "Lucida Console");
    HGDIOBJ old_font = SelectObject(dc, font);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 10, 10, "MkDir(\"a\")", 10);
    const picture p = picture::of_dc(dc, 200, 40);
    SelectObject(dc, old_font);
    DeleteObject(font);
    SelectObject(dc, old_bitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return p;
}

} // namespace

TEST(Pixels, ABlendShowsTheColourWhenMostlyIt)
{
    // Pixels worked out by hand as share × colour + (1 - share) × background.
    struct Case {
        COLORREF pixel, colour, background;
        bool shows;
    };
    const Case cases[] = {
        {navy, navy, white, true},
        {RGB(102, 102, 179), navy, white, true},  // six tenths navy
        {RGB(64, 64, 160), navy, white, true},    // three quarters navy
        {RGB(191, 191, 223), navy, white, false}, // a quarter navy: too faint
        {RGB(102, 102, 255), navy, white, false}, // six tenths blue
        {RGB(102, 102, 255), blue, white, true},
        {RGB(102, 102, 179), blue, white, false},
        {black, navy, white, false},
        {RGB(102, 102, 102), navy, white, false}, // six tenths black
        {RGB(102, 102, 102), black, white, true},
        {RGB(255, 102, 102), red, white, true},
        {RGB(255, 102, 102), black, white, false},
        {RGB(102, 178, 102), green, white, true},
        {RGB(102, 178, 102), navy, white, false},
        {RGB(102, 102, 0), black, yellow, true}, // six tenths black over yellow
        {RGB(102, 102, 0), black, white, false},
        {RGB(4, 3, 130), navy, white, true},     // within a few steps of the colour
        {white, white, white, true},
        {RGB(250, 250, 250), navy, white, false},
    };
    int i = 0;
    for (const auto& c : cases) EXPECT_EQ(shows_colour(c.pixel, c.colour, c.background), c.shows) << "case " << i++;
}

TEST(Pixels, TextShowsItsColourInsideItsRectangleOnly)
{
    const RECT text{5, 5, 120, 35}, beside{130, 0, 200, 40};
    for (BYTE quality : {BYTE(ANTIALIASED_QUALITY), BYTE(NONANTIALIASED_QUALITY)}) {
        const picture in_navy = text_picture(navy, quality);
        ASSERT_FALSE(in_navy.empty());
        EXPECT_EQ(in_navy.dominant(text), white);
        EXPECT_TRUE(shows(in_navy, text, navy, 5)) << int(quality);
        EXPECT_FALSE(shows(in_navy, beside, navy)) << int(quality);
        for (COLORREF other : {black, blue, red, green})
            EXPECT_FALSE(shows(in_navy, text, other)) << int(quality) << " " << std::hex << other;

        const picture in_black = text_picture(black, quality);
        EXPECT_TRUE(shows(in_black, text, black, 5)) << int(quality);
        EXPECT_FALSE(shows(in_black, text, navy)) << int(quality);
    }
}

TEST(Pixels, PictureReadsWhiteOutsideAndRefusesAShortVector)
{
    const picture p(2, 1, {red, blue});
    EXPECT_EQ(p.at(1, 0), blue);
    EXPECT_EQ(p.at(2, 0), white);
    EXPECT_EQ(p.at(0, -1), white);
    EXPECT_EQ(p.count_exactly(p.rect(), red), 1);
    EXPECT_TRUE(picture(3, 3, {red}).empty());
}

} // namespace pixels_test

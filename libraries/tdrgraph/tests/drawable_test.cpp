/*
 * Covers what a Drawable offers without a graph around it: axis names and units, number texts, and
 * the placing, measuring and drawing of text blocks. A CCurve stands in for the first group. The
 * text tests draw through a pane on a bitmap, then flush and read pixels back.
 */
#include <tdr/tdrgraph/testing/render_target.h>

#include <tdr/tdrgraph/axes.h>
#include <tdr/tdrgraph/curve.h>

namespace drawable_test {

TEST(Drawable, AxisNamesAndUnits)
{
    CCurve c;
    c.SetXUnit("gpm");
    c.SetYUnit("ft");
    EXPECT_EQ(c.GetAxisName(1), "X");
    // 1 stands for the x axis and the other numbers tried, 0 and 2, for y. In the same way the
    // name "X" gets the x unit, and "Head" gets the y unit.
    EXPECT_EQ(c.GetAxisName(0), "Y");
    EXPECT_EQ(c.GetAxisName(2), "Y");
    EXPECT_EQ(c.GetUnitForAxis("X"), "gpm");
    EXPECT_EQ(c.GetUnitForAxis("Head"), "ft");
    EXPECT_EQ(c.GetValueAxisName(), "Y");
    EXPECT_EQ(c.GetPreferredDivisions(), -1);
    EXPECT_TRUE(c.AcceptsExactDivisions());
}

TEST(Drawable, FormatsDifferComparesTheWrittenTexts)
{
    CCurve c;
    EXPECT_FALSE(c.FormatsDiffer("Y", 1.00001, 1.00002));
    EXPECT_TRUE(c.FormatsDiffer("Y", 1, 2));
    EXPECT_EQ(c.FormatValue("Y", 25.0), "25");
}

TEST(Drawable, TextBlockAlignment)
{
    const std::vector<Point> corners{{0, 0}, {41, 0}, {41, 20}, {0, 20}};
    struct Case {
        int code;
        DevicePoint corner;
    };
    // The block is 41 by 20 and the anchor (100, 100). Code 8 centres it: 100 - 20.5 = 79.5 gives
    // 79, and 100 - 10 = 90. Code 6 puts the bottom right corner on the anchor, at (59, 80) for
    // the top left.
    const Case cases[] = {{8, {79, 90}}, {0, {100, 100}}, {10, {100, 100}}, {1, {100, 100}}, {2, {100, 90}},
                          {3, {100, 80}}, {4, {59, 100}}, {6, {59, 80}},    {7, {79, 100}}, {9, {79, 80}}};
    for (const Case& c : cases) {
        const DevicePoint got = Drawable::AlignTextBlock(corners, DevicePoint{100, 100}, c.code);
        EXPECT_EQ(got.x, c.corner.x) << c.code;
        EXPECT_EQ(got.y, c.corner.y) << c.code;
    }
    EXPECT_TRUE((Drawable::AlignTextBlock({}, DevicePoint{5, 6}, 8) == DevicePoint{5, 6}));
}

class TextBlocks : public PaneOnBitmap {
protected:
    TextBlocks() : PaneOnBitmap(200, 100, 0, Range{0, 200}, Range{100, 0}) { pane.SetFont(14, 400); }
};

TEST_F(TextBlocks, MeasuringStacksLinesByTheirRoundedSize)
{
    // Each line yields four corners. The second starts at 12, and its size of 10.5 counts as 11,
    // so it ends at 23.
    const std::vector<TextLine> lines{{"Head", 12, 400, 0}, {"Flow", 10.5, 700, 0}, {"Head", 14, 400, 0}};
    const std::vector<Point> corners = Drawable::MeasureTextLines(pane, lines);
    ASSERT_EQ(corners.size(), 12u);
    EXPECT_EQ(corners[4].y, 12);
    EXPECT_EQ(corners[6].y, 23);
    EXPECT_GT(corners[1].x, 10);
    // The third line is measured in its own font, the one the pane had before.
    float w = 0, h = 0;
    pane.MeasureText("Head", w, h);
    // Index 9 is the third line's right corner; widths get 5 % added to the measured text.
    EXPECT_NEAR(corners[9].x, w * 1.05, 1e-3);
    EXPECT_EQ(pane.GetFontSize(), 14); // restored
    EXPECT_TRUE(Drawable::MeasureTextLines(pane, {}).empty());
}

TEST_F(TextBlocks, DrawnBlockHasItsBackgroundAndFrame)
{
    const std::vector<TextLine> lines{{"Duty", 12, 700, RGB(0, 0, 0)}};
    Drawable::DrawTextLines(pane, lines, RGB(255, 255, 0), DevicePoint{50, 40}, 1, true, RGB(255, 0, 0));
    // Both flushes come before the pixels are read, since drawing may still be pending in the pane
    // or in GDI+.
    pane.FlushPolyline();
    graphics.Flush();
    EXPECT_EQ(target.At(52, 42 + 8), RGB(255, 255, 0));
    EXPECT_EQ(target.At(50, 46), RGB(255, 0, 0)); // the left edge of the frame
    EXPECT_TRUE(target.Shows(RGB(0, 0, 0), 50, 40, 90, 52, 5));
    EXPECT_EQ(target.CountNotWhite(120, 0, 200, 100), 0);

    // Nothing at all for an empty block.
    RenderTarget empty(50, 50);
    TargetGraphics g(empty);
    pane.SetGraphics(g.get(), 96);
    Drawable::DrawTextLines(pane, {}, RGB(255, 255, 0), DevicePoint{10, 10}, 1, true, RGB(255, 0, 0));
    pane.FlushPolyline();
    g.Flush();
    EXPECT_EQ(empty.CountNotWhite(0, 0, 50, 50), 0);
    // The pane goes back to the fixture's graphics because g and its bitmap end with this test.
    pane.SetGraphics(graphics.get(), 96);
}

} // namespace drawable_test

/*
 * Labels are drawn on a bitmap and compared pixel by pixel, so one label serves as the reference
 * for another. The fixture's Draw places a leader with its text below it and flushes the output,
 * after which TextDifference compares two text blocks at equal offsets from their leaders. This
 * shows the decimal point being localised without any knowledge of the font's shapes.
 */
#include <tdr/tdrgraph/testing/render_target.h>

#include <tdr/gui/language.h>
#include <tdr/tdrgraph/leader_label.h>

#include <gtest/gtest.h>

namespace leader_label_test {

namespace {

class LeaderLabelDrawing : public PaneOnBitmap {
protected:
    LeaderLabelDrawing() : PaneOnBitmap(240, 160, 0, Range{0, 240}, Range{160, 0})
    {
        pane.SetFont(16, 400);
        pane.SetTextColor(RGB(0, 0, 0));
    }

    // A leader from (x, y) 60 pixels right, its text left-aligned 10 pixels below its start.
    void Draw(int x, int y, const std::string& text, const CLanguage* language)
    {
        LeaderLabel label;
        label.start = DevicePoint{x, y};
        label.end = DevicePoint{x + 60, y};
        label.text_point = DevicePoint{x, y + 10};
        label.alignment = kAlignLeft | kAlignTop;
        label.text = text;
        label.colour = RGB(0, 0, 255);
        label.line_width = 2.6;
        label.Draw(pane, language);
        // Both flushes come before a test reads the bitmap, the pane's first so that line work it
        // still holds reaches the graphics object.
        pane.FlushPolyline();
        graphics.Flush();
    }

    // Pixels that differ between the text blocks below two leaders.
    int TextDifference(DevicePoint a, DevicePoint b) const
    {
        int n = 0;
        // Starting 5 pixels down skips the leader itself, and stopping before 35 stays clear of
        // the next label, which begins 50 pixels lower.
        for (int dy = 5; dy < 35; ++dy)
            for (int dx = 0; dx < 60; ++dx)
                if (target.At(a.x + dx, a.y + dy) != target.At(b.x + dx, b.y + dy)) ++n;
        return n;
    }
};

} // namespace

TEST_F(LeaderLabelDrawing, DrawsItsLineAndLocalisesItsDecimalPoint)
{
    const CLanguage german(1031);
    // The second label is written with a comma and drawn without a language, so it is what the
    // first must look like. The third keeps its point and proves that the comparison can see the
    // difference.
    Draw(10, 10, "2.5 m", &german);
    Draw(10, 60, "2,5 m", nullptr);
    Draw(10, 110, "2.5 m", nullptr);
    Draw(120, 10, "", &german);

    EXPECT_EQ(TextDifference({10, 10}, {10, 60}), 0) << "the language's comma replaces the point";
    EXPECT_GT(TextDifference({10, 10}, {10, 110}), 0);
    // Two blank blocks would also be equal, so the presence of text is checked separately.
    EXPECT_GT(target.CountNotWhite(10, 75, 70, 95), 10) << "the text is drawn";

    // The line from start to end, three pixels wide (2.6 rounded), in the label's colour.
    EXPECT_TRUE(target.Near(RGB(0, 0, 255), 40, 10, 0));
    EXPECT_TRUE(target.Near(RGB(0, 0, 255), 160, 10, 0));
    // A line three pixels wide around y = 10 covers rows 9 to 11, so nothing blue may be found
    // around row 14.
    EXPECT_FALSE(target.Near(RGB(0, 0, 255), 40, 14, 1));
    // The first leader ends at x = 70 and the fourth starts at 120, which leaves these columns
    // free over the full height.
    EXPECT_EQ(target.Count(RGB(0, 0, 255), 100, 0, 115, 160), 0) << "past the end of the first leader";
    EXPECT_EQ(target.CountNotWhite(120, 15, 240, 40), 0) << "no text for an empty label";
}

} // namespace leader_label_test

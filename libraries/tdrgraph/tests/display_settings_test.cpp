/*
 * Checks the arithmetic by which GraphDisplaySettings turns a resolution into pixel sizes for
 * fonts, pens, grid spacing, ticks and gaps. The sizes at 96 dpi are the base, and the expected
 * values for other resolutions are worked out from them. The same rules are reached by three ways:
 * the constructor, SetDpi on an existing object, and the free scaling functions. Each test builds
 * its own objects, so no state passes between them.
 */
#include <tdr/tdrgraph/display_settings.h>

#include <gtest/gtest.h>

#include <cmath>

namespace display_settings_test {

TEST(GraphDisplaySettings, DefaultsScaleWithResolution)
{
    struct Case {
        unsigned dpi;
        double caption, tick, curve, pen;
        int spacing;
        float tick_length;
    };
    // 600 / 96 is 6.25, and fonts grow with its power 0.88, not in proportion: the factor is about
    // 5.016, so a 14 pixel caption becomes 70.2 and not 87.5.
    const double s600 = std::pow(6.25, 0.88);
    // Pens and grid spacing come out whole: 45 * 6.25 = 281.25 gives 281, and 22.5 at 48 dpi
    // rounds up to 23. Tick lengths keep their fraction, 6 * 6.25 = 37.5. At 48 dpi the fonts
    // would be about 7.6 and 6.5, so the minimum of 11 applies.
    const Case cases[] = {
        {96, 14, 12, 12, 1, 45, 6},
        {600, 14 * s600, 12 * s600, 12 * s600, 6, 281, 37.5f},
        {48, 11, 11, 11, 1, 23, 3},
    };
    for (const Case& c : cases) {
        const GraphDisplaySettings s(c.dpi);
        EXPECT_NEAR(s.axis_label_font_size, c.caption, 1e-9) << c.dpi;
        EXPECT_NEAR(s.grid_label_font_size, c.tick, 1e-9) << c.dpi;
        EXPECT_NEAR(s.curve_label_font_size, c.curve, 1e-9) << c.dpi;
        EXPECT_EQ(s.gridline_interior_major_pen_weight, c.pen) << c.dpi;
        EXPECT_EQ(s.gridline_interior_minor_pen_weight, c.pen) << c.dpi;
        EXPECT_EQ(s.gridline_axis_border_pen_weight, c.pen) << c.dpi;
        EXPECT_EQ(s.GetGridSpacing(), c.spacing) << c.dpi;
        EXPECT_FLOAT_EQ(s.GetTickLength(), c.tick_length) << c.dpi;
    }
    EXPECT_NEAR(GraphDisplaySettings(600).axis_label_font_size, 70.2, 0.05);
}

TEST(GraphDisplaySettings, DerivedSizesAtScreenResolution)
{
    const GraphDisplaySettings s(96);
    EXPECT_FLOAT_EQ(s.GetLabelGap(), 3);
    EXPECT_FLOAT_EQ(s.GetInnerLabelGap(), 3);
    EXPECT_FLOAT_EQ(s.GetHairline(), 1);
    EXPECT_FLOAT_EQ(s.GetCaptionGap(), 2);
    EXPECT_FLOAT_EQ(s.GetCaptionMargin(), 3);
    EXPECT_FLOAT_EQ(s.GetMarkerSize(), 10);
}

TEST(GraphDisplaySettings, SetDpiRescalesFontsAndLinesOnlyWhenAsked)
{
    GraphDisplaySettings s(96);
    // With false the resolution is stored and the sizes stay; rescaled, the caption would be about
    // 38.
    s.SetDpi(300, false);
    EXPECT_EQ(s.GetDpi(), 300u);
    EXPECT_EQ(s.axis_label_font_size, 14);
    EXPECT_EQ(s.gridline_axis_border_pen_weight, 1);

    GraphDisplaySettings same(96);
    same.SetDpi(96, true);
    EXPECT_EQ(same.axis_label_font_size, 14);

    GraphDisplaySettings up(96);
    // Members that are not sizes must come through the rescaling unchanged.
    up.grid_density = 2.0;
    up.old_settings = 0x58000000u;
    up.SetDpi(600, true);
    EXPECT_NEAR(up.axis_label_font_size, 14 * std::pow(6.25, 0.88), 1e-9);
    EXPECT_EQ(up.gridline_interior_major_pen_weight, 6);
    EXPECT_EQ(up.grid_density, 2.0);
    EXPECT_EQ(up.old_settings, 0x58000000u);

    // Fonts never shrink below 11 pixels, lines never below 1.
    GraphDisplaySettings down(96);
    // A quarter of the base resolution would leave a 12 pixel font about 3.5 pixels high and a pen
    // 0.25 wide.
    down.SetDpi(24, true);
    EXPECT_EQ(down.grid_label_font_size, 11);
    EXPECT_EQ(down.gridline_axis_border_pen_weight, 1);
}

TEST(GraphDisplaySettings, GridSpacingFollowsDensity)
{
    GraphDisplaySettings s(96);
    // The density divides the 45 pixels, so 0 and negative values need a rule of their own: the
    // spacing becomes 1.
    s.grid_density = 0;
    EXPECT_EQ(s.GetGridSpacing(), 1);
    s.grid_density = -1;
    EXPECT_EQ(s.GetGridSpacing(), 1);
    s.grid_density = 2;
    EXPECT_EQ(s.GetGridSpacing(), 23); // round(22.5)
}

TEST(GraphDisplaySettings, CopiesEveryMember)
{
    GraphDisplaySettings a(300);
    a.axis_label_font_face = "Tahoma";
    a.reserved_color = 0x123456;
    a.minor_gridlines_per_major = 5;
    a.remove_space_between_graphs = true;
    const GraphDisplaySettings b(a);
    EXPECT_EQ(b.GetDpi(), 300u);
    EXPECT_EQ(b.axis_label_font_face, "Tahoma");
    EXPECT_EQ(b.reserved_color, 0x123456u);
    EXPECT_EQ(b.minor_gridlines_per_major, 5);
    EXPECT_TRUE(b.remove_space_between_graphs);
    GraphDisplaySettings c(96);
    c = a;
    EXPECT_EQ(c.axis_label_font_size, a.axis_label_font_size);
    // Self-assignment must not lose the strings.
    c = c;
    EXPECT_EQ(c.axis_label_font_face, "Tahoma");
}

TEST(GraphDisplaySettings, ScalingHelpers)
{
    EXPECT_EQ(ScaleIntByDpi(28, 96, 600, 7), 175u);
    // Half of 1 is 0.5, which the last argument, a lower limit, raises to 7.
    EXPECT_EQ(ScaleIntByDpi(1, 96, 48, 7), 7u);
    EXPECT_EQ(ScaleByDpi(0.8, 96, 96, 1), 1);
    EXPECT_EQ(ScaleByDpi(10, 96, 192, 1), 20);
    // The limit is compared with its sign: -20 lies above -100 and stays, but lies below 0 and
    // becomes 0.
    EXPECT_EQ(ScaleSignedIntByDpi(-10, 96, 192, -100), -20);
    EXPECT_EQ(ScaleSignedIntByDpi(-10, 96, 192, 0), 0);
}

} // namespace display_settings_test

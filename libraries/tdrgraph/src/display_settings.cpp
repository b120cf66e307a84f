/*
 * Keeps the fonts, pens, colours and layout options of a graph and derives pixel sizes from its
 * resolution. The constructor works out sizes relative to 96 dpi, and SetDpi later rescales the
 * current ones. Font sizes grow more slowly than the resolution, while pens, gaps and ticks grow
 * in proportion, and nearly all results have a lower limit that keeps them visible at low
 * resolutions. Free functions at the end offer the same proportional scaling for single values.
 */
#include <tdr/tdrgraph/display_settings.h>

#include <algorithm>
#include <cmath>

namespace {

// Fonts follow the resolution by its 0.88 power so that large outputs do not get huge type.
double font_scale(unsigned to, unsigned from)
{
    // The starting resolution must not be 0. Going from 96 to 192 gives 2 to the power 0.88, about
    // 1.84, so a 14 unit font becomes about 25.8 rather than 28.
    return std::pow(static_cast<double>(static_cast<int>(to)) / static_cast<int>(from), 0.88);
}

double line_width_for(unsigned dpi)
{
    // Pens get whole widths of at least 1: 120 dpi gives 1.25 and so 1, and 144 dpi gives 1.5,
    // which rounds up to 2.
    return std::max(1u, static_cast<unsigned>(std::round(dpi / 96.0)));
}

} // namespace

GraphDisplaySettings::GraphDisplaySettings(unsigned dpi) : resolution(dpi)
{
    const double s = font_scale(dpi, 96);
    axis_label_font_size = std::max(11.0, 14.0 * s);
    grid_label_font_size = std::max(11.0, 12.0 * s);
    curve_label_font_size = std::max(11.0, 12.0 * s);
    gridline_interior_major_pen_weight = line_width_for(dpi);
    gridline_interior_minor_pen_weight = line_width_for(dpi);
    gridline_axis_border_pen_weight = line_width_for(dpi);
}

GraphDisplaySettings::GraphDisplaySettings(const GraphDisplaySettings& other)
    : axis_label_font_face(), grid_label_font_face(), curve_label_font_face()
{
    // Copy construction and assignment share Assign, so a new member must be added there or copies
    // will silently miss it.
    Assign(other);
}

GraphDisplaySettings& GraphDisplaySettings::operator=(const GraphDisplaySettings& other)
{
    if (this != &other) Assign(other);
    return *this;
}

GraphDisplaySettings::~GraphDisplaySettings() = default;

void GraphDisplaySettings::Assign(const GraphDisplaySettings& other)
{
    resolution = other.resolution;
    axis_label_font_size = other.axis_label_font_size;
    grid_label_font_size = other.grid_label_font_size;
    curve_label_font_size = other.curve_label_font_size;
    axis_label_font_weight = other.axis_label_font_weight;
    grid_label_font_weight = other.grid_label_font_weight;
    curve_label_font_weight = other.curve_label_font_weight;
    if (this != &other) {
        axis_label_font_face = other.axis_label_font_face;
        grid_label_font_face = other.grid_label_font_face;
        curve_label_font_face = other.curve_label_font_face;
    }
    remove_space_between_graphs = other.remove_space_between_graphs;
    always_draw_borders = other.always_draw_borders;
    always_draw_x_labels = other.always_draw_x_labels;
    x_label_alignment = other.x_label_alignment;
    axis_label_type = other.axis_label_type;
    alt_x_axis_unit_location = other.alt_x_axis_unit_location;
    background_color = other.background_color;
    caption_color = other.caption_color;
    unit_label_color = other.unit_label_color;
    tick_label_color = other.tick_label_color;
    reserved_color = other.reserved_color;
    major_grid_color = other.major_grid_color;
    minor_grid_color = other.minor_grid_color;
    border_color = other.border_color;
    gridline_interior_major_pen_weight = other.gridline_interior_major_pen_weight;
    gridline_interior_minor_pen_weight = other.gridline_interior_minor_pen_weight;
    gridline_axis_border_pen_weight = other.gridline_axis_border_pen_weight;
    grid_density = other.grid_density;
    minor_gridlines_per_major = other.minor_gridlines_per_major;
    grid_force_integer_increments = other.grid_force_integer_increments;
    old_settings = other.old_settings;
}

// Stores the new resolution in each case, but touches fonts and pens only when rescale is set. The
// gaps and ticks returned by the getters follow the resolution even without it.
void GraphDisplaySettings::SetDpi(unsigned dpi, bool rescale)
{
    const unsigned old = resolution;
    resolution = dpi;
    // A resolution of 0 cannot be rescaled from; it is only stored.
    if (!rescale || dpi == old || old == 0) return;
    // The factor is applied to the present sizes, not to the defaults, so sizes changed since
    // construction keep their proportions unless the lower limit takes over.
    const double f = font_scale(dpi, old);
    axis_label_font_size = std::max(11.0, axis_label_font_size * f);
    grid_label_font_size = std::max(11.0, grid_label_font_size * f);
    curve_label_font_size = std::max(11.0, curve_label_font_size * f);
    // Pens use the plain ratio without the font exponent: a width of 2 going from 96 to 144 dpi
    // becomes 3.
    const double ratio = static_cast<double>(dpi) / old;
    for (double* w : {&gridline_interior_major_pen_weight, &gridline_interior_minor_pen_weight,
                      &gridline_axis_border_pen_weight})
        *w = std::max(1.0, std::round(ratio * *w));
}

int GraphDisplaySettings::GetGridSpacing() const
{
    // A density of zero or less would make the division meaningless. Otherwise the spacing is 45
    // pixels at 96 dpi and density 1, and doubling the density halves it.
    if (grid_density <= 0.0) return 1;
    return static_cast<int>(std::round(resolution / 96.0 * 45.0 / grid_density));
}

// At 96 dpi the tick is 6 long, and below 48 dpi the limit of 3 applies. The getters that follow
// work the same way with their own divisors and limits.
float GraphDisplaySettings::GetTickLength() const { return std::max(3.0f, resolution / 16.0f); }
float GraphDisplaySettings::GetLabelGap() const { return std::max(3.0f, resolution / 32.0f); }
// Uses the same divisor as GetLabelGap but a lower limit, so the two differ only below 96 dpi: at
// 64 dpi this gives 2 and the other 3.
float GraphDisplaySettings::GetInnerLabelGap() const { return std::max(2.0f, resolution / 32.0f); }
float GraphDisplaySettings::GetHairline() const { return std::max(1.0f, resolution / 96.0f); }
float GraphDisplaySettings::GetCaptionGap() const { return std::max(2.0f, resolution / 48.0f); }
float GraphDisplaySettings::GetCaptionMargin() const { return std::max(3.0f, resolution / 32.0f); }
float GraphDisplaySettings::GetMarkerSize() const { return std::max(4.0f, resolution / 9.6f); }

double ScaleByDpi(double value, unsigned from, unsigned to, double minimum)
{
    // The cast avoids integer division, and from must not be 0. The limit is applied after
    // rounding: 5 from 96 to 144 dpi is 7.5 and becomes 8.
    return std::max(minimum, std::round(static_cast<double>(to) / from * value));
}

unsigned ScaleIntByDpi(unsigned value, unsigned from, unsigned to, unsigned minimum)
{
    return std::max(minimum, static_cast<unsigned>(std::round(static_cast<double>(to) / from * value)));
}

int ScaleSignedIntByDpi(int value, unsigned from, unsigned to, int minimum)
{
    // Halves round away from zero, so -5 from 96 to 144 dpi becomes -8. A negative result survives
    // only if minimum is no greater than it.
    return std::max(minimum, static_cast<int>(std::round(static_cast<double>(to) / from * value)));
}

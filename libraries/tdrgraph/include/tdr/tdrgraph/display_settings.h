#pragma once
// How a graph looks at one output resolution. Every size is in device pixels at that
// resolution; changing the resolution rescales fonts (slower than linearly) and lines.

#include <tdr/tdrgraph/types.h>

#include <string>

enum AxisLabelType {
    DEFAULT_AXIS_LABEL_TYPE = 0,
    DASH_DELIMITED = 1,
    DASH_DELIMITED_REVERSED = 2,
    BRACKETED_UNIT = 3,
    ONLY_SHOW_UNIT = 4,
};

enum XLabelAlignment { CENTER = 1, FAR_RIGHT = 2 };
enum AltXAxisUnitLocation { MAIN_SIDE = 1, OPPOSITE = 2 };

// Bits of GraphDisplaySettings::old_settings.
enum GraphOptionFlags : unsigned {
    kGraphAntiAlias = 0x08000000u,
    kGraphScaleDivisor = 0x10000000u,
    kGraphBarePlot = 0x20000000u,
    kGraphFineGrid = 0x40000000u,
    kGraphNoGrid = 0x80000000u,
};

struct GraphDisplaySettings {
    explicit GraphDisplaySettings(unsigned dpi = 96);
    GraphDisplaySettings(const GraphDisplaySettings& other);
    GraphDisplaySettings& operator=(const GraphDisplaySettings& other);
    virtual ~GraphDisplaySettings();

    void Assign(const GraphDisplaySettings& other);

    unsigned GetDpi() const { return resolution; }
    virtual void SetDpi(unsigned dpi, bool rescale);

    bool GetAlwaysDrawBorders() const { return always_draw_borders; }
    COLORREF GetCaptionColor() const { return caption_color; }
    COLORREF GetUnitLabelColor() const { return unit_label_color; }
    COLORREF GetTickLabelColor() const { return tick_label_color; }

    int GetGridSpacing() const;

    float GetTickLength() const;
    float GetLabelGap() const;
    float GetInnerLabelGap() const;
    float GetHairline() const;
    float GetCaptionGap() const;
    float GetCaptionMargin() const;
    float GetMarkerSize() const;

    unsigned resolution;
    double axis_label_font_size;
    double grid_label_font_size;
    double curve_label_font_size;
    int axis_label_font_weight = 600;
    int grid_label_font_weight = 400;
    int curve_label_font_weight = 400;
    std::string axis_label_font_face = "Arial";
    std::string grid_label_font_face = "Arial";
    std::string curve_label_font_face = "Arial";
    bool remove_space_between_graphs = false;
    bool always_draw_borders = false;
    bool always_draw_x_labels = false;
    int x_label_alignment = CENTER;
    int axis_label_type = DEFAULT_AXIS_LABEL_TYPE;
    int alt_x_axis_unit_location = OPPOSITE;
    COLORREF background_color = 0xFFFFFF;
    COLORREF caption_color = 0;
    COLORREF unit_label_color = 0;
    COLORREF tick_label_color = 0;
    COLORREF reserved_color = 0;
    COLORREF major_grid_color = 0xC0C0C0;
    COLORREF minor_grid_color = 0xC0C0C0;
    COLORREF border_color = 0xC0C0C0;
    double gridline_interior_major_pen_weight;
    double gridline_interior_minor_pen_weight;
    double gridline_axis_border_pen_weight;
    double grid_density = 1.0;
    int minor_gridlines_per_major = 4;
    bool grid_force_integer_increments = false;
    unsigned old_settings = 0;
};

double ScaleByDpi(double value, unsigned from, unsigned to, double minimum);
unsigned ScaleIntByDpi(unsigned value, unsigned from, unsigned to, unsigned minimum);
int ScaleSignedIntByDpi(int value, unsigned from, unsigned to, int minimum);

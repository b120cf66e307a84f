#pragma once
// What a pump performance graph shows and how it looks: its layers, item colours, pen weights,
// custom axis captions and display switches, on top of the graph library's display settings.
// The layer switches and the colours persist in the user ini file, in the section named after
// the program file; every new CGraphSpec starts from them.

#include <tdr/tdrgraph/display_settings.h>

#include <boost/optional.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFluid;

enum GraphKind { noGraph = 0, SinglePump = 1, MultPumps = 2, MultSpeeds = 3 };

enum GraphFormat { DisplayCurve = 0, ReportCurve = 1, LandscapeCurve = 2, PortraitCurve = 3, PreviewCurve = 4 };

enum AcceptanceGrade {
    NO_ACC_GRD = 0,
    ACC_GRD_1B = 1,
    ACC_GRD_1E = 2,
    ACC_GRD_1U = 3,
    ACC_GRD_2B = 4,
    ACC_GRD_2U = 5,
    ACC_GRD_3B = 6,
    ACC_GRD_LOW_POWER = 7,
};

// Number of colour items (GraphColorItem 0 to 24).
constexpr int kGraphColorItems = 25;

// A further fluid whose selected curve the single-pump graph draws again, in its own colour.
struct secondary_fluid {
    std::shared_ptr<CFluid> fluid;
    COLORREF colour = 0;
};

// Layers of the single-pump graph.
struct single_pump_layers {
    int Env = 1;    // catalog curves: 0 off, 1 envelope, 2 all
    int Design = 1; // design curve
    int SWin = 1;   // selection window
    int DP = 1;     // design point
    int DG = 1;     // design guides
    int Grid = 1;   // 0 off, 1 on, 2 fine
    int NPSH = 1;
    int BHP = 2; // 0 off, 1 curves, 2 iso-power lines
    int Eff = 2; // 0 off, 1 curves, 2 iso-efficiency lines
    int SRC = 2; // system curves: 0 off, 1 on, 2 all, 3 points only
    bool auto_src = true;
    bool preferred_operating_region = true;
    int curve_BEP = 4;   // 0 none, 2 all curves, 3 catalog curves, 4 design curve
    int curve_label = 2; // the same codes
};

// Layers of the multiple-pump and speed graphs.
struct multi_pump_layers {
    int NPSH = 0;
    int BHP = 0;
    int Eff = 0;
    int SRC = 2;
    int DP = 0;
};

struct pane_layout_entry {
    std::string display_name;
    std::int32_t sort_order = 0; // position from the top
    double height_percentage = 0.0; // 0: the remainder
    bool enabled = true;
};

struct pane_layout {
    pane_layout_entry head_graph;
    pane_layout_entry npshr_graph;
    pane_layout_entry power_graph;
    pane_layout_entry separate_efficiency_graph;
    pane_layout_entry speed_graph;
};

pane_layout default_pane_layout();

class CGraphSpec : public GraphDisplaySettings {
public:
    // The defaults for the resolution, then the user's stored options.
    explicit CGraphSpec(unsigned dpi = 96);
    // Takes every value of the other one; the list of secondary fluids starts empty.
    CGraphSpec(const CGraphSpec& other);
    CGraphSpec& operator=(const CGraphSpec& other);
    ~CGraphSpec() override;

    // With rescale, the knee size and the pen weights follow the new resolution.
    void SetDpi(unsigned dpi, bool rescale) override;

    // The preset of the small graph of a selection list row.
    void ResetOptions();

    // Throws std::invalid_argument for an item outside 0 to 24. Without colour, the report
    // formats give a fixed grey scheme.
    COLORREF GetColor(int item) const;
    // Returns the previous colour.
    COLORREF SetColor(int item, COLORREF colour);
    // The item's colour name in the current language.
    std::string GetColorName(int item) const;
    // The language text number of the item's colour name.
    int GetColorNameNumber(int item) const;

    void LoadFromIni();
    // False, with an error logged, when the ini file could not be written.
    bool SaveToIni() const;
    const char* GetSectionName() const { return section_; }

    void SetSpeedViewLayers(int src, int eff, int bhp, int npsh, int dp);
    // Grid density 45 / pixels; 0 for pixels of 0 or less.
    void SetPixelsPerGrid(int pixels);

    bool ShowsCurves() const;
    bool ShowsIsoPowerLines() const;
    bool ShowsPowerCurves() const;
    bool ShowsNpshCurves() const;
    bool ShowsIsoEfficiencyLines() const;
    bool ShowsEfficiencyCurves() const;
    bool ShowsSystemCurves() const;
    bool ShowsDesignPoint() const;
    bool ShowsDesignCurveBep() const;
    bool ShowsCatalogCurveBep() const;
    bool ShowsDesignCurveLabels() const;
    bool ShowsCatalogCurveLabels() const;

    unsigned GetWidth(double weight, bool multiplied) const;
    unsigned GetCatalogCurveWidth(bool multiplied) const { return GetWidth(catalog_curve_weight, multiplied); }
    unsigned GetEfficiencyLineWidth(bool multiplied) const
    {
        return GetWidth(efficiency_line_curve_weight, multiplied);
    }
    unsigned GetPowerLineWidth(bool multiplied) const { return GetWidth(power_line_curve_weight, multiplied); }
    unsigned GetNpshLineWidth(bool multiplied) const { return GetWidth(npsh_line_curve_weight, multiplied); }
    unsigned GetDesignCurveWidth() const { return GetWidth(catalog_curve_weight, true); }
    unsigned GetResistanceCurveWidth(bool primary) const
    {
        return GetWidth(resistance_curve_weight, primary_src_is_bold && primary);
    }
    unsigned GetDesignGuideWidth() const { return GetWidth(design_guide_weight, false); }
    unsigned GetDesignPointWidth() const { return GetWidth(design_point_weight, false); }
    unsigned GetEfficiencyIsoWidth() const { return GetWidth(efficiency_iso_curve_weight, false); }
    unsigned GetPowerIsoWidth() const { return GetWidth(power_iso_curve_weight, false); }
    unsigned GetKneeSize() const;
    unsigned GetDoubleKneeSize() const { return 2 * GetKneeSize(); }
    int GetMarkerRadius() const;
    int GetSymbolPenWidth() const;

    bool GetShowAlternateUnits() const { return show_alternate_units; }
    int GetAlternateUnitsFlow() const { return alternate_units_flow; }
    int GetAlternateUnitsHead() const { return alternate_units_head; }
    bool GetShowPowerOutOfRangeDashed() const { return show_power_out_of_range_dashed; }
    // The layers of the multiple-pump and speed graphs, which their views share.
    void set_mgraph_layers(int src, int eff, int bhp, int npsh, int dp)
    {
        graphspec_mgraph.SRC = src;
        graphspec_mgraph.Eff = eff;
        graphspec_mgraph.BHP = bhp;
        graphspec_mgraph.NPSH = npsh;
        graphspec_mgraph.DP = dp;
    }

    int iGraph = SinglePump;
    single_pump_layers graphspec_graph;
    multi_pump_layers graphspec_mgraph;
    // Absent: default_pane_layout().
    boost::optional<pane_layout> layout;
    int iFormat = DisplayCurve;
    int bColor = 1;
    double design_curve_multiplier = 2.0;
    int design_point_knee_size = 28;
    double catalog_curve_weight = 1.0;
    double power_line_curve_weight = 1.0;
    double power_iso_curve_weight = 1.0;
    double efficiency_line_curve_weight = 1.0;
    double efficiency_iso_curve_weight = 2.0;
    double npsh_line_curve_weight = 1.0;
    double resistance_curve_weight = 1.0;
    double design_guide_weight = 1.0;
    double design_point_weight = 4.0;
    int acceptance_grade = NO_ACC_GRD;
    bool show_alternate_units = false;
    int alternate_units_flow = -1; // -1: chosen automatically
    int alternate_units_head = -1;
    bool show_head_as_discharge_pressure = false;
    bool show_vertical_flow_lines = false;
    bool show_vertical_flow_line_arrow_labels = false;
    int vertical_flow_line_arrow_label_y_offset = 0;
    bool show_operating_point_head_label = false;
    bool primary_src_is_bold = false;
    bool hide_secondary_op_points = false;
    std::string flow_axis_custom_name;
    std::string head_axis_custom_name;
    std::string power_axis_custom_name;
    std::string input_power_axis_custom_name;
    std::string npshr_axis_custom_name;
    std::string efficiency_axis_custom_name;
    bool show_leader_lines = false;
    bool show_duty_point_marker = false;
    std::vector<secondary_fluid> secondary_fluids;
    bool show_power_out_of_range_dashed = false;

private:
    struct no_ini {};
    CGraphSpec(unsigned dpi, no_ini);
    void CopyFrom(const CGraphSpec& other);
    // The ini key of each colour item, one of its own for every item.
    std::array<std::string, kGraphColorItems> ColorKeys() const;

    std::array<COLORREF, kGraphColorItems> colors_{};
    std::array<int, kGraphColorItems> color_names_{};
    char section_[41] = {};
};

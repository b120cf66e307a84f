#pragma once
// The shaded area of the head pane in which a pump's duty point should lie, painted beneath
// every other object of the pane: the window polygon inside the pump's envelope, the window
// widened by the near-miss and lower-buffer allowances, or the band between the first and the
// last curve for the low-NPSH multi-stage configurations.

#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/calcs/pump_hydraulics.h>
#include <tdr/pumpcatalog/calcs/selection_window_drawing.h>
#include <tdr/pumpcatalog/graphing/graph_objects.h>

#include <array>
#include <vector>

class CSelectionWindow : public tdr::pump_catalog::graphing::with_head_n_flow<Drawable> {
public:
    explicit CSelectionWindow(const std::vector<tdr::pump_catalog::calcs::performance_curve>& curves);
    ~CSelectionWindow() override;

    // At most five; more are logged and leave the window without points.
    void SetPoints(const std::vector<tdr::pump_catalog::calcs::selection_window_point>& points);
    void SetHasLowerBuffer(bool on) { has_lower_buffer_ = on; }
    void SetNearMissPercent(double percent) { near_miss_percent_ = percent; }
    void SetLowerBufferPercent(double percent) { lower_buffer_percent_ = percent; }
    void SetCurveBand(bool on) { curve_band_ = on; }

    // The captions, and the selection-window colour.
    void ApplySpec(const CGraphSpec& spec) override;
    Range GetRange(const std::string& axis_name) const override;
    void Draw(CAxes& pane) override;
    void DrawBackground(CAxes& pane) override;

    // The region painted on the pane; empty without curves or with a curve that has no points.
    tdr::pump_catalog::calcs::shared_region MakeRegion(const tdr::pump_catalog::calcs::point_converter& convert) const;
    const std::array<tdr::pump_catalog::calcs::selection_window_point, 5>& GetPoints() const { return points_; }

private:
    Range ComputeRange(bool flow_axis) const;

    std::array<tdr::pump_catalog::calcs::selection_window_point, 5> points_{};
    std::vector<tdr::pump_catalog::calcs::performance_curve> curves_;
    bool has_lower_buffer_ = false;
    double near_miss_percent_ = 0.0;
    double lower_buffer_percent_ = 0.0;
    bool curve_band_ = false;
    mutable Range head_range_;
    mutable Range flow_range_;
};

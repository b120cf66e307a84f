#pragma once
// The drawables of a pump's own performance data: head curves (smooth or point to point) with
// their basis labels, the line through the best-efficiency points, NPSHr, power and efficiency
// curves. Points are kept in the catalog's curve units (US gpm, ft, hp, percent) and drawn and
// ranged in the user's units.

#include <tdr/pumpcatalog/calcs/curve_point.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/graphing/head_n_flow.h>
#include <tdr/tdrgraph/point_to_point.h>
#include <tdr/tdrgraph/spline.h>

#include <memory>
#include <string>

class CFluid;
class CGraphSpec;
class CLanguage;
class Units;

namespace tdr {
namespace pump_catalog {
namespace graphing {

class TypeOfCurve {
public:
    virtual ~TypeOfCurve() = default;
    // 0 a smooth curve, 1 a curve of straight segments (the performance curve's spline type).
    virtual int GetCurveType() const = 0;
};

// What a pump head curve shows beside its line.
struct pump_curve_labels {
    std::string suffix;     // appended to the basis text after " / "
    bool draw_basis_label = true;
    int number = -1;        // a second label; -1 none
    bool number_at_end = false;
    bool draw_end_label = false;
    int reserved = 0;
    std::string end_label;
};

// The head-curve part shared by the smooth and the point-to-point curve: flow and head axes,
// conversions, the basis text and the labels.
template <class Base>
class pump_head_curve : public Base, public TypeOfCurve {
public:
    template <class... BaseArgs>
    pump_head_curve(std::shared_ptr<calcs::curve_basis> basis, const Units* units, const CFluid* fluid,
                    int unit_system, const pump_curve_labels& labels, BaseArgs&&... base_args)
        : Base(std::forward<BaseArgs>(base_args)...),
          basis_(std::move(basis)),
          units_(units),
          fluid_(fluid),
          unit_system_(unit_system),
          labels_(labels)
    {
    }

    std::string GetAxisName(int axis) const override { return label_.GetAxisName(axis); }
    std::string GetAxisUnitLabel(int axis) const override { return label_.GetAxisUnitLabel(axis, units_); }
    double ConvertValue(int axis, double value, const std::string& unit) const override
    {
        return label_.ConvertValue(axis, units_, fluid_, value, unit);
    }
    int GetIntegerProperty(int key) const override { return label_.GetCaptionStyle(key); }
    std::vector<ValueLabel> GetValueLabels(int axis) const override { return label_.GetValueLabels(axis, units_); }
    int GetYAxisBinding() const override { return 0; }
    // Flow from US gpm and head from feet into the user's units.
    Point TransformPoint(Point p) const override;

    virtual void ApplySpec(const CGraphSpec& spec);
    virtual double GetReferenceValue() const { return 100.0; }

    // The basis text with its suffix; empty without a basis.
    std::string GetBasisText() const;
    const AxesLabel& GetLabel() const { return label_; }
    const pump_curve_labels& GetLabels() const { return labels_; }
    int GetLabelOffset() const { return label_offset_; }
    const Units* GetUnits() const { return units_; }
    const CFluid* GetFluid() const { return fluid_; }

protected:
    std::shared_ptr<calcs::curve_basis> basis_;
    const Units* units_;
    const CFluid* fluid_;
    int unit_system_;
    AxesLabel label_;
    pump_curve_labels labels_;
    int label_offset_ = 1;
};

class PumpSpline : public pump_head_curve<CSpline> {
public:
    PumpSpline(std::shared_ptr<calcs::curve_basis> basis, const Units* units, const CFluid* fluid, int unit_system,
               const CGraphSpec& spec, bool keep_close_points, const pump_curve_labels& labels = pump_curve_labels());
    ~PumpSpline() override;

    int GetCurveType() const override { return 0; }
    // Leaves room for the basis label left of a curve that starts right of zero flow.
    Range GetRange(const std::string& axis_name) const override;
    void BeginDraw(CAxes& pane) override;
    void DrawPolyline(CAxes& pane) override;
    void EndDraw(CAxes& pane) override;
    void ApplySpec(const CGraphSpec& spec) override;
    virtual DevicePoint ToDevice(CAxes& pane, const Point& stored) const;

protected:
    // The spline's head at a flow in US gpm, in the user's head unit.
    double UserHeadAt(double gpm) const;

private:
    double label_font_size_ = 12.0;
};

// The line through the best-efficiency points of a pump's curves, with a mark at one of them.
class BEPSpline : public PumpSpline {
public:
    BEPSpline(std::shared_ptr<const Drawable> upper_bound, std::shared_ptr<const Drawable> lower_bound,
              const std::string& mark_text, const calcs::curve_point& mark_point, COLORREF mark_colour,
              std::shared_ptr<calcs::curve_basis> basis, const Units* units, const CFluid* fluid, int unit_system,
              const CGraphSpec& spec, bool keep_close_points, const pump_curve_labels& labels = pump_curve_labels());
    ~BEPSpline() override;

    Range GetRange(const std::string& axis_name) const override;
    void Draw(CAxes& pane) override;
    virtual void DrawBepMark(CAxes& pane);

private:
    std::string mark_text_;
    calcs::curve_point mark_point_;
    COLORREF mark_colour_;
    int mark_height_ = 4;
    std::shared_ptr<const Drawable> upper_bound_;
    std::shared_ptr<const Drawable> lower_bound_;
};

// A head curve of straight segments; only its basis label is drawn.
class PumpPointToPoint : public pump_head_curve<PointToPoint> {
public:
    PumpPointToPoint(std::shared_ptr<calcs::curve_basis> basis, const Units* units, const CFluid* fluid,
                     int unit_system, const CGraphSpec& spec, bool keep_close_points,
                     const pump_curve_labels& labels = pump_curve_labels());
    ~PumpPointToPoint() override;

    int GetCurveType() const override { return 1; }
    void BeginDraw(CAxes& pane) override;
};

// A value curve over flow (NPSHr, power, separate efficiency) with its own y axis name and unit.
class pump_value_line : public CSpline {
public:
    pump_value_line(const Units* units, const CFluid* fluid, CLanguage* language, bool keep_close_points,
                    double reference_value);

    std::string GetAxisName(int axis) const override;
    std::string GetAxisUnitLabel(int axis) const override;
    double ConvertValue(int axis, double value, const std::string& unit) const override;
    std::vector<ValueLabel> GetValueLabels(int axis) const override;
    int GetYAxisBinding() const override { return 0; }

    virtual double GetReferenceValue() const { return reference_value_; }
    void SetUnits(const Units* units, const CFluid* fluid, CLanguage* language);
    const Units* GetUnits() const { return units_; }
    const std::string& GetFlowCaption() const { return flow_caption_; }

protected:
    // The y axis: its name, unit type (-1 percent) and other-system label ids (US, metric).
    virtual const char* ValueAxisName() const = 0;
    virtual int ValueUnitType() const = 0;
    virtual std::pair<int, int> ValueLabelUnits() const = 0;
    double FlowToUser(double gpm) const;
    // The points' range, from 0 on the value axis.
    Range RangeFromZero(const std::string& axis_name) const;
    // Stores the points up to the first y of exactly 0 (looked for from point `from` on); false
    // when fewer than `minimum` would remain and nothing was stored.
    bool StoreUpToZero(const double* x, const double* y, int count, int from, int minimum);

    bool keep_close_points_;
    const Units* units_;
    const CFluid* fluid_;
    CLanguage* language_;
    double reference_value_;
    std::string flow_caption_;
};

class CNPSHLine : public pump_value_line {
public:
    CNPSHLine(const Units* units, const CFluid* fluid, CLanguage* language, const CGraphSpec& spec,
              bool reserved, bool keep_close_points);
    ~CNPSHLine() override;

    Range GetRange(const std::string& axis_name) const override;
    Point TransformPoint(Point p) const override;
    void SetXY(const double* x, const double* y, int count) override;
    virtual void ApplySpec(const CGraphSpec& spec);

protected:
    const char* ValueAxisName() const override { return "NPSHr"; }
    int ValueUnitType() const override;
    std::pair<int, int> ValueLabelUnits() const override { return {9, 8}; }

private:
    bool reserved_;
    std::string npshr_caption_;
};

class CPowerLine : public pump_value_line {
public:
    CPowerLine(const Units* units, const CFluid* fluid, CLanguage* language, const CGraphSpec& spec,
               bool keep_close_points);
    ~CPowerLine() override;

    Range GetRange(const std::string& axis_name) const override;
    Point TransformPoint(Point p) const override;
    void SetXY(const double* x, const double* y, int count) override;
    virtual void ApplySpec(const CGraphSpec& spec);

    void SetKeepClosePoints(bool keep);
    void SetReferenceValue(double value) { reference_value_ = value; }
    void SetTag(int tag) { tag_ = tag; }
    int GetTag() const { return tag_; }

protected:
    const char* ValueAxisName() const override { return "Power"; }
    int ValueUnitType() const override;
    std::pair<int, int> ValueLabelUnits() const override { return {0, 1}; }

private:
    std::string power_caption_;
    std::string input_power_caption_;
    int tag_ = 0;
};

class CSeparateEffLine : public pump_value_line {
public:
    CSeparateEffLine(const Units* units, const CFluid* fluid, CLanguage* language, const CGraphSpec& spec,
                     bool keep_close_points);
    ~CSeparateEffLine() override;

    // (0, 0) without points or units.
    Range GetRange(const std::string& axis_name) const override;
    Point TransformPoint(Point p) const override;
    void SetXY(const double* x, const double* y, int count) override;
    virtual void ApplySpec(const CGraphSpec& spec);

protected:
    const char* ValueAxisName() const override { return "SeparateEfficiency"; }
    int ValueUnitType() const override { return -1; }
    std::pair<int, int> ValueLabelUnits() const override { return {-1, -1}; }

private:
    std::string efficiency_caption_;
};

// Efficiency (or an air-operated pump's air consumption) drawn over the head pane against a y
// axis of its own.
class CEffLine : public CSpline, public HeadNFlow {
public:
    static constexpr int percent = 42;

    CEffLine(const CGraphSpec& spec, bool keep_close_points, bool free_range, int value_unit);
    ~CEffLine() override;

    std::string GetAxisName(int axis) const override;
    std::string GetAxisUnitLabel(int axis) const override;
    double ConvertValue(int axis, double value, const std::string& unit) const override;
    std::vector<ValueLabel> GetValueLabels(int axis) const override;
    int GetYAxisBinding() const override { return 2; }
    Range GetRange(const std::string& axis_name) const override;
    void Draw(CAxes& pane) override;
    int GetPreferredDivisions() const override;
    bool AcceptsExactDivisions() const override;
    std::string GetValueAxisName() const override;
    void SetXY(const double* x, const double* y, int count) override;
    // Tick labels above 100 % stay empty.
    std::string FormatValue(const std::string& axis_name, double value) const override;
    void ApplySpec(const CGraphSpec& spec) override;

    virtual std::string FormatAxisValue(const std::string& axis_name, double value) const;
    void SetTag(int tag) { tag_ = tag; }
    int GetTag() const { return tag_; }
    const std::string& GetEfficiencyCaption() const { return efficiency_caption_; }

private:
    bool keep_close_points_;
    bool free_range_;
    int value_unit_;
    std::string efficiency_caption_;
    int tag_ = 0;
};

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr

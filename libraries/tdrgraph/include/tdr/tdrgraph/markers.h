#pragma once
// Markers plotted at a data point: an ellipse, a block of text lines and an arrow.

#include <tdr/tdrgraph/drawable.h>

#include <vector>

class CEllipse : public Drawable {
public:
    Range GetRange(const std::string& axis_name) const override;
    void Draw(CAxes& pane) override;

    void SetCenter(double x, double y);
    Point GetCenter() const { return centre_; }
    bool HasCenter() const { return has_centre_; }
    void SetStyle(int line_weight) { line_weight_ = line_weight; }
    void SetWidth(unsigned width) { width_ = width; }
    void SetHeight(unsigned height) { height_ = height; }
    // Line weight, size and centre x; the centre's y is not compared.
    bool Compare(const CEllipse& other) const;

private:
    Point centre_;
    bool has_centre_ = false;
    unsigned width_ = 10;
    unsigned height_ = 10;
    int line_weight_ = 1;
};

class CTextOverlay : public Drawable {
public:
    ~CTextOverlay() override;
    // The overlay never widens an axis.
    Range GetRange(const std::string& axis_name) const override;
    void Draw(CAxes& pane) override;
    virtual void SetLines(const std::vector<TextLine>& lines) { lines_ = lines; }
    virtual void AddLine(const TextLine& line) { lines_.push_back(line); }
    virtual void SetAnchor(double x, double y) { anchor_ = Point{x, y}; }
    virtual Point GetAnchor() const { return anchor_; }

    // A non-zero inset places the block from the plot's right or top edge instead.
    void SetRightInset(double inset) { right_inset_ = inset; }
    void SetTopInset(double inset) { top_inset_ = inset; }
    void SetOffsetX(int offset) { offset_x_ = offset; }
    void SetOffsetY(int offset) { offset_y_ = offset; }
    void SetAlignment(int alignment) { alignment_ = alignment; }
    int GetAlignment() const { return alignment_; }
    int GetOffsetX() const { return offset_x_; }
    void SetFillColor(COLORREF colour) { fill_colour_ = colour; }
    // Device corner of the block's anchor before alignment.
    DevicePoint GetAnchorPixel(CAxes& pane) const;
    const std::vector<TextLine>& GetLines() const { return lines_; }

private:
    std::vector<TextLine> lines_;
    Point anchor_;
    int alignment_ = 1;
    double right_inset_ = 0.0;
    double top_inset_ = 0.0;
    int offset_x_ = 0;
    int offset_y_ = 0;
    COLORREF fill_colour_ = 0xFFFFFF;
};

class CArrow : public Drawable {
public:
    ~CArrow() override;
    Range GetRange(const std::string& axis_name) const override;
    Range AdjustRange(CAxes& pane, const std::string& axis_name, Range current, const PixelRect& pane_rect,
                      const GraphDisplaySettings& settings) const override;
    void Draw(CAxes& pane) override;
    virtual void ClearPoint() { point_ = Point(); }
    virtual void DrawArrow(CAxes& pane);
    virtual DevicePoint GetTailPoint(CAxes& pane) const;
    virtual Range GetRangeOnAxis(const std::string& axis_name) const;
    virtual Range AdjustRangeOnAxis(CAxes& pane, const std::string& axis_name, Range current,
                                    const PixelRect& pane_rect, const GraphDisplaySettings& settings) const;
    virtual void SetPoint(double x, double y) { point_ = Point{x, y}; }
    virtual Point GetPoint() const { return point_; }
    virtual void SetDirection(int direction) { direction_ = direction; }
    virtual int GetDirection() const { return direction_; }
    virtual void SetPenWidth(int width) { pen_width_ = width; }
    virtual int GetPenWidth() const { return pen_width_; }
    virtual void SetPenStyle(int style) { pen_style_ = style; }
    virtual int GetPenStyle() const { return pen_style_; }
    virtual void SetLength(unsigned length) { length_ = length; }
    virtual unsigned GetLength() const { return length_; }
    virtual void SetGap(int gap) { gap_ = gap; }
    virtual int GetGap() const { return gap_; }
    virtual void SetWidthRatio(double ratio) { width_ratio_ = ratio; }
    virtual double GetWidthRatio() const { return width_ratio_; }

private:
    int pen_width_ = 1;
    int pen_style_ = 0;
    Point point_;
    int direction_ = 0;
    unsigned length_ = 0;
    int gap_ = 0;
    double width_ratio_ = 0.5;
};

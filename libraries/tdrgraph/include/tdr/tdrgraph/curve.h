#pragma once
// A polyline of data points: drawn with a pen and optional pen changes along its length,
// and evaluated by the calculations (y at x, crossings with another curve, segments).
// Usable without any window: only drawing needs a pane.

#include <tdr/tdrgraph/drawable.h>

#include <vector>

struct CurveDecoration {
    double position = 0.0; // fraction of the polyline's length, 0 to 1
    int pen_width = 1;
    COLORREF pen_colour = 0;
    int dash_style = 0;
};

// Bounding box used by the crossing search; top is the larger y.
struct CurveBox {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    bool IsEmpty() const { return left == right && right == top && top == bottom; }
};

// Flags of the y-at-x and x-at-y searches.
enum CurveExtrapolation : unsigned {
    kExtrapolateBelow = 0x80000000u,
    kExtrapolateAbove = 0x40000000u,
};

class CCurve : public Drawable {
public:
    CCurve() = default;
    CCurve(const CCurve& other) = default;
    CCurve& operator=(const CCurve& other) = default;
    ~CCurve() override;

    Range GetRange(const std::string& axis_name) const override;
    void Draw(CAxes& pane) override;
    void SetModifierKeys(ModifierKeys keys) override;
    ModifierKeys GetModifierKeys() const { return keys_; }

    // The points that are drawn.
    virtual const std::vector<Point>& GetPoints() const;
    virtual bool HasPoints() const;
    virtual void BeginDraw(CAxes& pane);
    virtual void DrawPolyline(CAxes& pane);
    virtual void LineTo(CAxes& pane, Point p);
    virtual void EndDraw(CAxes& pane);
    virtual Point TransformPoint(Point p) const;
    virtual void SetPoints(const Point* points, unsigned count);
    virtual void SetPointVector(const std::vector<Point>* points);
    virtual void SetXY(const double* x, const double* y, int count);
    virtual void ClearPoints();
    virtual void SetLineWidth(int width);
    virtual int GetLineWidth() const;
    virtual void ClearDecorations();
    virtual bool AddDecoration(double position, int pen_width, COLORREF pen_colour, int dash_style);
    virtual int GetXValues(std::vector<double>& result, double y, unsigned flags) const;
    virtual int CollectYValues(std::vector<double>& result, double x, unsigned flags) const;
    virtual std::vector<double> GetYValues(double x, unsigned flags) const;
    virtual int GetIntersections(const CCurve& other, std::vector<Point>& result) const;
    virtual void IntersectPolylines(const Point* a, const Point* b, int na, int nb, std::vector<Point>& result) const;
    virtual bool GetSegment(int index, Point& start, Point& end) const;
    virtual int GetSegmentCount() const;
    virtual void GetBoundingBox(const Point* points, int count, CurveBox& box) const;
    virtual int GetLineStyle() const;
    virtual void DrawDecorated(CAxes& pane, const Point* points, int count);

    // The stored data points, as given.
    const std::vector<Point>& GetDataPoints() const { return points_; }
    int GetPointCount() const { return static_cast<int>(points_.size()); }
    const std::vector<CurveDecoration>& GetDecorations() const { return decorations_; }
    bool HasSamePoints(const CCurve& other) const;

protected:
    // Y values of a polyline at x, with the extrapolation flags.
    static int CollectYValuesOf(const std::vector<Point>& points, std::vector<double>& result, double x,
                                unsigned flags);
    // Segment i of a point list, checked against both ends of the list.
    static bool SegmentOf(const std::vector<Point>& points, int index, Point& start, Point& end);
    static int SegmentCountOf(const std::vector<Point>& points);
    // A spline sorts and thins its data points when it first generates, which may happen
    // inside a const query.
    mutable std::vector<Point> points_;

private:
    ModifierKeys keys_;
    int line_width_ = 1;
    std::vector<CurveDecoration> decorations_;
};

double PolylineLength(const Point* points, int count);

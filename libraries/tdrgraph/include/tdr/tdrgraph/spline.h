#pragma once
// A curve drawn and evaluated through a smooth interpolation of its data points
// (cubic Hermite pieces with three-point parabola slopes). The interpolated points are
// generated on demand; a replaceable strategy decides whether close points are kept.

#include <tdr/tdrgraph/curve.h>

#include <memory>

class CSpline : public CCurve {
public:
    class Regen_Compositor {
    public:
        virtual ~Regen_Compositor() = default;
        virtual void Regenerate(const CSpline& spline) const = 0;
        virtual bool KeepsClosePoints() const { return false; }
    };
    class Regen_KeepClosePoints : public Regen_Compositor {
    public:
        void Regenerate(const CSpline& spline) const override;
        bool KeepsClosePoints() const override { return true; }
    };
    class Regen_RemoveClosePoints : public Regen_Compositor {
    public:
        void Regenerate(const CSpline& spline) const override;
    };

    CSpline();
    explicit CSpline(int segments_per_interval);
    CSpline(const CSpline& other);
    CSpline& operator=(const CSpline& other);
    ~CSpline() override;

    const std::vector<Point>& GetPoints() const override;
    bool HasPoints() const override;
    void SetPoints(const Point* points, unsigned count) override;
    void SetPointVector(const std::vector<Point>* points) override;
    void SetXY(const double* x, const double* y, int count) override;
    int GetXValues(std::vector<double>& result, double y, unsigned flags) const override;
    int CollectYValues(std::vector<double>& result, double x, unsigned flags) const override;
    std::vector<double> GetYValues(double x, unsigned flags) const override;
    bool GetSegment(int index, Point& start, Point& end) const override;
    int GetSegmentCount() const override;

    void SetKeepClosePoints(bool keep);
    bool KeepsClosePoints() const { return strategy_->KeepsClosePoints(); }
    void Regenerate() const;
    double GetY(double x) const;
    double GetXForY(double y, int n) const;

    int GetSegmentsPerInterval() const { return segments_per_interval_; }
    // The interpolated points as generated so far (none until a request needs them).
    const std::vector<Point>& GetInterpolatedPoints() const { return interpolated_; }

private:
    // Steps of the regeneration; they work on the data points and the interpolated ones.
    bool PrepareData() const;
    void RemoveClosePoints() const;
    void GenerateInterpolated() const;
    void EnsureGenerated() const;

    mutable std::vector<Point> interpolated_;
    int segments_per_interval_ = 5;
    std::shared_ptr<const Regen_Compositor> strategy_;
};

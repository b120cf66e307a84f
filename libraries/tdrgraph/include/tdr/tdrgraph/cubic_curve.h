#pragma once
// A curve drawn through its control points by a natural cubic spline, parameterised by
// the point index; it draws and reports the points it generates.

#include <tdr/tdrgraph/curve.h>

#include <vector>

class CCubicCurve : public CCurve {
public:
    explicit CCubicCurve(int steps_per_segment);
    ~CCubicCurve() override;

    void Draw(CAxes& pane) override;
    const std::vector<Point>& GetPoints() const override;
    void SetPoints(const Point* points, unsigned count) override;
    void SetPointVector(const std::vector<Point>* points) override;
    void SetXY(const double* x, const double* y, int count) override;
    bool GetSegment(int index, Point& start, Point& end) const override;
    int GetSegmentCount() const override;

    virtual int SolveXAtY(std::vector<double>& result, double y) const;
    virtual int InterpolateYAtX(std::vector<double>& result, double x) const;
    virtual void ComputeCoefficients();

    struct Coefficients {
        std::vector<Point> a, b, c, d; // per segment: value, t, t², t³ terms
    };
    const Coefficients& GetCoefficients() const { return coefficients_; }

protected:
    // For a derived curve that thins what was generated.
    std::vector<Point>& GeneratedPoints() { return generated_; }

private:
    int steps_;
    Coefficients coefficients_;
    std::vector<Point> generated_;
};

// Real roots of a3 t³ + a2 t² + a1 t + a0 = 0, ascending; handles the lower degrees.
std::vector<double> SolveCubic(double a3, double a2, double a1, double a0);

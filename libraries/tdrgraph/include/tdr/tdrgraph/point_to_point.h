#pragma once
// A polyline that also answers x at a given y.

#include <tdr/tdrgraph/curve.h>

class PointToPoint : public CCurve {
public:
    int GetXValues(std::vector<double>& result, double y, unsigned flags) const override;
};

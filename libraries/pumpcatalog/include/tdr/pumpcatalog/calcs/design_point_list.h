#pragma once
// The design points the user gives, in the user's units: point 0 the rated one, point 1 the
// secondary one. The criteria keep one list; the graph draws a copy.

#include <tdr/datatables/unitvalue.h>

#include <cstddef>
#include <utility>
#include <vector>

class CFluid;
class Units;

namespace tdr {
namespace pump_catalog {
namespace search {

class design_point_list {
public:
    using point = std::pair<double, double>; // (flow, head)

    // Neither is owned; both must outlive the list. Either may be null: values stay as they are.
    void SetUnits(const Units* units, const CFluid* fluid)
    {
        units_ = units;
        fluid_ = fluid;
    }
    const Units* GetUnits() const { return units_; }
    const CFluid* GetFluid() const { return fluid_; }

    // The previous point of that index in US gpm and ft; (0, 0) when there was none. A zero
    // flow or head removes the point.
    point SetPoint(int index, double flow, double head);
    void AddPoint(double flow, double head) { points_.emplace_back(flow, head); }
    void AddPointValues(const UnitValue<FLOW>& flow, const UnitValue<HEAD>& head);
    void Clear() { points_.clear(); }
    bool GetPoint(int index, point& out) const;
    // Converted from the user's units into US gpm (flow unit 0) and ft (head unit 8).
    bool GetPointInDisplayUnits(int index, point& out) const;
    // Point 0 in the user's units; two empty values without a point.
    std::pair<UnitValue<FLOW>, UnitValue<HEAD>> GetDesignPointText() const;
    bool HasValidPoints() const;
    // Every point of this list occurs among the other's.
    bool HasSamePoints(const design_point_list& other) const;
    // A copy: the layer builders change their list while they walk its points.
    std::vector<point> GetPointList() const { return points_; }
    std::size_t GetPointCount() const { return points_.size(); }

private:
    std::vector<point> points_;
    const Units* units_ = nullptr;
    const CFluid* fluid_ = nullptr;
};

} // namespace search
} // namespace pump_catalog
} // namespace tdr

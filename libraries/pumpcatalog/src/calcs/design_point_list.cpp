/*
 * Keeps a list of design points as flow and head pairs in the user's units. Reading for display
 * converts them through units_ and fluid_; without units_ the numbers pass through unchanged.
 * Points are addressed by position, and removing one moves the later ones down.
 */
#include <tdr/pumpcatalog/calcs/design_point_list.h>

#include <tdr/datatables/units.h>

#include <algorithm>

namespace tdr {
namespace pump_catalog {
namespace search {

namespace {

double from_user_unit(const Units* units, int type, double value, int to, const CFluid* fluid)
{
    return units != nullptr ? units->Convert(type, value, USER_UNIT, to, fluid) : value;
}

} // namespace

// Returns the point that was at the index, in display units, or (0, 0) if there was none.
design_point_list::point design_point_list::SetPoint(int index, double flow, double head)
{
    point previous(0.0, 0.0);
    // Must come before the edit below, which overwrites or erases the old point.
    GetPointInDisplayUnits(index, previous);
    const bool given = flow != 0.0 || head != 0.0;
    const bool zero = flow == 0.0 || head == 0.0;
    if (index >= 0 && static_cast<std::size_t>(index) < points_.size()) {
        // For an existing point, a zero in either value means delete.
        if (zero)
            points_.erase(points_.begin() + index);
        else
            points_[static_cast<std::size_t>(index)] = point(flow, head);
    } else if (given) {
        // An index outside the list appends at the end, whatever its number: index 7 on a list of
        // two creates index 2. Only (0, 0) is ignored.
        points_.emplace_back(flow, head);
    }
    return previous;
}

// Without units_ the numbers are stored as they come, in whatever unit they carry.
void design_point_list::AddPointValues(const UnitValue<FLOW>& flow, const UnitValue<HEAD>& head)
{
    if (units_ == nullptr) {
        AddPoint(flow.value(), head.value());
        return;
    }
    AddPoint(flow.value_in_fluid(units_->GetUserUnit(FLOW), fluid_),
             head.value_in_fluid(units_->GetUserUnit(HEAD), fluid_));
}

// On failure the output is overwritten with zeros, so it never keeps an earlier point.
bool design_point_list::GetPoint(int index, point& out) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= points_.size()) {
        out = point(0.0, 0.0);
        return false;
    }
    out = points_[static_cast<std::size_t>(index)];
    return true;
}

bool design_point_list::GetPointInDisplayUnits(int index, point& out) const
{
    if (!GetPoint(index, out)) return false;
    out.first = from_user_unit(units_, FLOW, out.first, 0, fluid_);
    out.second = from_user_unit(units_, HEAD, out.second, 8, fluid_);
    return true;
}

// Describes the first point only; an empty list gives a default-constructed pair.
std::pair<UnitValue<FLOW>, UnitValue<HEAD>> design_point_list::GetDesignPointText() const
{
    if (points_.empty()) return {};
    const int flow_unit = units_ != nullptr ? units_->GetUserUnit(FLOW) : 0;
    const int head_unit = units_ != nullptr ? units_->GetUserUnit(HEAD) : 8;
    return {UnitValue<FLOW>(flow_unit, fluid_, points_[0].first), UnitValue<HEAD>(head_unit, fluid_, points_[0].second)};
}

// An empty list counts as not valid.
bool design_point_list::HasValidPoints() const
{
    if (points_.empty()) return false;
    return std::none_of(points_.begin(), points_.end(),
                        [](const point& p) { return p.first == 0.0 || p.second == 0.0; });
}

// Order and repeats do not matter. The check runs one way: extra points in the other list are not
// noticed, and an empty list matches any other.
bool design_point_list::HasSamePoints(const design_point_list& other) const
{
    return std::all_of(points_.begin(), points_.end(), [&other](const point& p) {
        return std::find(other.points_.begin(), other.points_.end(), p) != other.points_.end();
    });
}

} // namespace search
} // namespace pump_catalog
} // namespace tdr

/*
 * Holds a pump curve as points in SI units and interpolates its columns, finds its best efficiency
 * point, scales it and adds it to another curve in series. The evaluators on quantities do the
 * work; the overloads on UnitValue convert to SI, call them and convert back. Most columns may be
 * missing, so each evaluator first decides whether its column is present and where it starts.
 * Power and efficiency are derived from each other through the water power, with point 1 deciding
 * whether a column is in use. The basis tells what the curve stands for and may be null.
 */
#include <tdr/pumpcatalog/calcs/performance_curve.h>

#include "nearest_point.h"
#include "optional_quantity.h"

#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/math/interpolate_curve.h>
#include <tdr/pumpcatalog/calcs/curve_point_adapter.h>
#include <tdr/pumpcatalog/calcs/curve_visitors.h>
#include <tdr/utility/logging.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <typeinfo>

namespace tdr {
namespace pump_catalog {
namespace calcs {

using datatables::unit_ids::cubic_metres_per_second;
using datatables::unit_ids::kg_per_m3;
using datatables::unit_ids::lb_per_ft3;
using datatables::unit_ids::us_gpm;

namespace {

using iterator = performance_curve::point_vector::const_iterator;

int rule(bool extrapolate) { return extrapolate ? math::curve_extrapolation::linear : math::curve_extrapolation::none; }

// y at x over [first, last); fewer than two points give nothing.
template <double (*X)(const curve_point&), double (*Y)(const curve_point&), class It>
boost::optional<double> evaluate(It first, It last, double x, bool low, bool high)
{
    if (std::distance(first, last) < 2) return boost::none;
    // The rule for the high end is passed ahead of the one for the low end, the reverse of this
    // function's own parameter order.
    return math::interpolate_curve<adapter::access<X, Y>>(first, last, x, rule(high), rule(low));
}

template <class Pred>
iterator first_where(const performance_curve::point_vector& pts, Pred pred)
{
    return std::find_if(pts.begin(), pts.end(), pred);
}

bool has_positive(const boost::optional<double>& v) { return v && *v > 0.0; }
bool has_positive(const boost::optional<power_quantity>& v) { return v && v->value() > 0.0; }

double gpm_of_si(double si) { return units::gpm.from_base(si); }
double feet_of_si(double si) { return units::ft.from_base(si); }

} // namespace

performance_curve::performance_curve(std::shared_ptr<curve_basis> basis, int spline_type,
                                     const curve_basis_geometry& geometry)
    : spline_type_(spline_type), basis_(std::move(basis)), geometry_(geometry)
{
}

// The basis is cloned, not shared, so a change of speed or diameter on the copy does not reach the
// original.
performance_curve::performance_curve(const performance_curve& other)
    : points_(other.points_),
      spline_type_(other.spline_type_),
      basis_(other.basis_ ? other.basis_->shared_clone() : nullptr),
      geometry_(other.geometry_),
      cached_flow_(other.cached_flow_)
{
}

performance_curve& performance_curve::operator=(const performance_curve& other)
{
    if (this == &other) return *this;
    // Clearing the vector keeps its storage, so assigning curves of similar size again and again
    // need not allocate.
    clear();
    // A basis of the same kind that no other curve shares takes the values in place.
    const bool kept = basis_ && other.basis_ && basis_.use_count() == 1 && basis_->assign_from(*other.basis_);
    if (!kept) {
        // The clone is made in a local first, so basis_ is replaced only once cloning has
        // succeeded.
        std::shared_ptr<curve_basis> basis(other.basis_ ? other.basis_->shared_clone() : nullptr);
        basis_ = std::move(basis);
    }
    points_ = other.points_;
    spline_type_ = other.spline_type_;
    geometry_ = other.geometry_;
    cached_flow_ = other.cached_flow_;
    return *this;
}

// The basis changes hands without a clone, so the source is left without points and without a
// basis.
performance_curve::performance_curve(performance_curve&& other) noexcept
    : points_(std::move(other.points_)),
      spline_type_(other.spline_type_),
      basis_(std::move(other.basis_)),
      geometry_(std::move(other.geometry_)),
      cached_flow_(std::move(other.cached_flow_))
{
}

performance_curve& performance_curve::operator=(performance_curve&& other)
{
    // Moving the members onto themselves could empty the curve, so self-assignment is logged and
    // changes nothing.
    if (this == &other) {
        utility::log_error("performance_curve object already equal to target for move assignment.", __FILE__, 163);
        return *this;
    }
    points_ = std::move(other.points_);
    basis_ = std::move(other.basis_);
    geometry_ = std::move(other.geometry_);
    cached_flow_ = std::move(other.cached_flow_);
    // The source receives this curve's old spline type, while its points and basis are moved out.
    std::swap(spline_type_, other.spline_type_);
    return *this;
}

// Basis, geometry and cached flow survive; only the points and the spline type are reset.
void performance_curve::clear()
{
    points_.clear();
    spline_type_ = 0;
}

// The basis is visited before the curve itself, so a visitor that wants both sees them in that
// order.
void performance_curve::accept(utility::visitor& v)
{
    if (basis_) basis_->accept(v);
    utility::offer<performance_curve>(v, *this);
}

bool performance_curve::operator==(const performance_curve& o) const
{
    // Two missing bases count as equal, while one missing basis makes the curves differ. The
    // cached flow is not part of the comparison.
    const bool bases = (basis_ && o.basis_) ? basis_->equals(*o.basis_) : (!basis_ && !o.basis_);
    return bases && spline_type_ == o.spline_type_ && geometry_ == o.geometry_ && points_ == o.points_;
}

std::pair<flow_quantity, flow_quantity> performance_curve::get_flow_range() const
{
    if (points_.empty()) return {si<flow_quantity>(0.0), si<flow_quantity>(0.0)};
    // All points are scanned, so the range does not depend on their order.
    const auto mm = std::minmax_element(points_.begin(), points_.end(), [](const curve_point& a, const curve_point& b) {
        return a.flow().value() < b.flow().value();
    });
    return {mm.first->flow(), mm.second->flow()};
}

std::pair<length_quantity, length_quantity> performance_curve::get_head_range() const
{
    if (points_.empty()) return {si<length_quantity>(0.0), si<length_quantity>(0.0)};
    // The ends are not enough here, because head may rise from shutoff before it falls.
    const auto mm = std::minmax_element(points_.begin(), points_.end(), [](const curve_point& a, const curve_point& b) {
        return a.head().value() < b.head().value();
    });
    return {mm.first->head(), mm.second->head()};
}

// Counts the points ahead of the first one with both flow and head zero, which ends the data. Flow
// and head pairs (0, 30), (10, 28), (0, 0) give 2, and a curve starting with (0, 0) gives 0. A
// shutoff point with a head is valid.
std::size_t performance_curve::valid_point_count() const
{
    const auto end = first_where(points_, [](const curve_point& p) {
        return p.flow().value() == 0.0 && p.head().value() == 0.0;
    });
    return static_cast<std::size_t>(end - points_.begin());
}

const curve_point& performance_curve::get_pt(std::size_t i) const
{
    if (i >= points_.size())
        utility::throw_logged<std::out_of_range>("performance_curve::get_pt() out of range: " + std::to_string(i),
                                                 __FILE__, 224);
    return points_[i];
}

void performance_curve::cache_larger_flow(const UnitValue<FLOW>& a, const UnitValue<FLOW>& b)
{
    // The second flow is converted to the unit and fluid of the first before comparing, as raw
    // values in different units say nothing about size. Equal flows keep the second.
    const UnitValue<FLOW>& kept = a.value() > b.value_in_fluid(a.unit(), a.fluid()) ? a : b;
    cached_flow_ = si<flow_quantity>(units::gpm.to_base(kept.value_in(us_gpm)));
}

// --- evaluation ---

boost::optional<length_quantity> performance_curve::head_at_flow(flow_quantity q, bool low, bool high) const
{
    // Only an empty curve is refused here. Unlike the other columns, head does not go through
    // evaluate(), so a single point is passed on to the interpolation.
    if (points_.empty()) return boost::none;
    return optional_quantity<length_quantity>(math::interpolate_curve<adapter::access<adapter::flow, adapter::head>>(
        points_.begin(), points_.end(), q.value(), rule(high), rule(low)));
}

boost::optional<length_quantity> performance_curve::npshr_at_flow(flow_quantity q, bool low, bool high) const
{
    // Only the leading run of points without NPSHr is passed over; a gap further along is not
    // filtered out here. A flow below the first point kept lies outside the data and needs low
    // extrapolation.
    const auto from = first_where(points_, [](const curve_point& p) { return bool(p.npshr()); });
    return optional_quantity<length_quantity>(
        evaluate<adapter::flow, adapter::npshr>(from, points_.cend(), q.value(), low, high));
}

boost::optional<thrust_factor_quantity> performance_curve::thrust_factor_at_flow(flow_quantity q, bool low,
                                                                                 bool high) const
{
    // Point 1 decides whether the curve has this column, since the shutoff point may lack a value.
    if (points_.size() < 2 || !points_[1].thrust_factor()) return boost::none;
    const auto from = first_where(points_, [](const curve_point& p) { return bool(p.thrust_factor()); });
    return optional_quantity<thrust_factor_quantity>(
        evaluate<adapter::flow, adapter::thrust_factor>(from, points_.cend(), q.value(), low, high));
}

boost::optional<force_quantity> performance_curve::hydraulic_thrust_at_flow(flow_quantity q, bool low,
                                                                           bool high) const
{
    // Here the last point decides: a column that does not reach the end of the curve counts as
    // missing.
    if (points_.empty() || !points_.back().hydraulic_thrust()) return boost::none;
    const auto from = first_where(points_, [](const curve_point& p) { return bool(p.hydraulic_thrust()); });
    return optional_quantity<force_quantity>(
        evaluate<adapter::flow, adapter::hydraulic_thrust>(from, points_.cend(), q.value(), low, high));
}

boost::optional<force_quantity> performance_curve::total_thrust_at_flow(flow_quantity q, bool low, bool high) const
{
    if (points_.empty() || !points_.back().total_thrust()) return boost::none;
    const auto from = first_where(points_, [](const curve_point& p) { return bool(p.total_thrust()); });
    return optional_quantity<force_quantity>(
        evaluate<adapter::flow, adapter::total_thrust>(from, points_.cend(), q.value(), low, high));
}

boost::optional<power_quantity> performance_curve::power_at_flow(flow_quantity q, bool low, bool high) const
{
    // The last point must carry a power, though a value of zero passes this test.
    if (points_.size() < 2 || !points_.back().power()) return boost::none;
    // A zero power counts as not known, so interpolation starts at the first positive one. With 0,
    // 5 and 6 kW at flows 0, 10 and 20, a flow of 5 lies before the data.
    const auto from = first_where(points_, [](const curve_point& p) { return has_positive(p.power()); });
    return optional_quantity<power_quantity>(
        evaluate<adapter::flow, adapter::power>(from, points_.cend(), q.value(), low, high));
}

boost::optional<double> performance_curve::efficiency_at_flow(flow_quantity q, bool low, bool high) const
{
    if (points_.size() < 2 || !points_.back().efficiency()) return boost::none;
    // Efficiency is zero at no flow. That point is skipped, so a flow between shutoff and the
    // first positive efficiency is answered only with low extrapolation.
    const auto from = first_where(points_, [](const curve_point& p) { return has_positive(p.efficiency()); });
    return evaluate<adapter::flow, adapter::efficiency>(from, points_.cend(), q.value(), low, high);
}

boost::optional<power_quantity> performance_curve::input_power_at_flow(flow_quantity q, bool low, bool high) const
{
    if (points_.size() < 2 || !points_.back().input_power()) return boost::none;
    // Any stored value starts this column, a zero too, unlike shaft power above.
    const auto from = first_where(points_, [](const curve_point& p) { return bool(p.input_power()); });
    return optional_quantity<power_quantity>(
        evaluate<adapter::flow, adapter::input_power>(from, points_.cend(), q.value(), low, high));
}

boost::optional<double> performance_curve::overall_efficiency_at_flow(flow_quantity q, bool low, bool high) const
{
    if (points_.size() < 2 || !points_.back().overall_efficiency()) return boost::none;
    // As with input power, a stored zero takes part in the interpolation.
    const auto from = first_where(points_, [](const curve_point& p) { return bool(p.overall_efficiency()); });
    return evaluate<adapter::flow, adapter::overall_efficiency>(from, points_.cend(), q.value(), low, high);
}

boost::optional<flow_quantity> performance_curve::flow_at_head(length_quantity h, bool low, bool high) const
{
    if (points_.size() < 2) return boost::none;
    // Skips the rising part of the curve, where a head would have a second flow. Heads 30, 32, 32,
    // 25, 10 move top to index 2, leaving 32, 25, 10, so a head of 31 is met on the falling side.
    std::size_t top = 0;
    while (top + 1 < points_.size() && points_[top + 1].head().value() >= points_[top].head().value()) ++top;
    // Reversed, the falling part ascends in head.
    const point_vector falling(points_.rbegin(), points_.rend() - static_cast<std::ptrdiff_t>(top));
    // A curve that rises to its last point leaves one point in the falling part, and evaluate()
    // then gives nothing.
    return optional_quantity<flow_quantity>(
        evaluate<adapter::head, adapter::flow>(falling.begin(), falling.end(), h.value(), low, high));
}

boost::optional<flow_quantity> performance_curve::flow_at_power(power_quantity p, bool low, bool high) const
{
    // Point 0 is left out of the search, so three points are needed for two to remain.
    if (points_.size() < 3) return boost::none;
    const auto from = points_.begin() + 1;
    // One missing power after point 0 rejects the whole search, as power is the key here and a gap
    // cannot be placed in order.
    if (std::any_of(from, points_.end(), [](const curve_point& pt) { return !pt.power(); })) return boost::none;
    return optional_quantity<flow_quantity>(
        evaluate<adapter::power, adapter::flow>(from, points_.cend(), p.value(), low, high));
}

namespace {

// Input power and overall efficiency are left to their own evaluators.
curve_point point_with_columns(const performance_curve& c, flow_quantity q, length_quantity head, bool low, bool high)
{
    return curve_point(q, head, c.efficiency_at_flow(q, low, high), c.power_at_flow(q, low, high),
                       c.npshr_at_flow(q, low, high), c.thrust_factor_at_flow(q, low, high),
                       c.hydraulic_thrust_at_flow(q, low, high), c.total_thrust_at_flow(q, low, high), boost::none,
                       boost::none, boost::none, boost::none, boost::none);
}

} // namespace

boost::optional<curve_point> performance_curve::point_at_flow(flow_quantity q, bool low, bool high) const
{
    if (points_.empty()) return boost::none;
    const auto head = head_at_flow(q, low, high);
    // Head decides whether there is a point at all; any other column that cannot be evaluated is
    // simply left empty on it.
    if (!head) return boost::none;
    return point_with_columns(*this, q, *head, low, high);
}

boost::optional<curve_point> performance_curve::point_at_head(length_quantity h, bool low, bool high) const
{
    // The flow comes from the falling part of the curve, and the other columns are read at that
    // flow. The point keeps the requested head exactly, without reading it back from the curve.
    const auto q = flow_at_head(h, low, high);
    if (!q) return boost::none;
    return point_with_columns(*this, *q, h, low, high);
}

namespace {

flow_quantity si_flow(const UnitValue<FLOW>& q) { return si<flow_quantity>(q.value_in(cubic_metres_per_second)); }

// The unit id and the converter have to be kept as a pair: the converted number is stored under
// the id without further conversion.
template <class V, class Q>
boost::optional<V> in_unit(const boost::optional<Q>& q, int unit, double (*convert)(double))
{
    if (!q) return boost::none;
    return V(unit, convert(q->value()));
}

double hp(double w) { return units::hp_elec.from_base(w); }

} // namespace

boost::optional<UnitValue<HEAD>> performance_curve::head_at(const UnitValue<FLOW>& q, bool low, bool high) const
{
    return in_unit<UnitValue<HEAD>>(head_at_flow(si_flow(q), low, high), 8, feet_of_si);
}
boost::optional<UnitValue<HEAD>> performance_curve::npshr_at(const UnitValue<FLOW>& q, bool low, bool high) const
{
    return in_unit<UnitValue<HEAD>>(npshr_at_flow(si_flow(q), low, high), 8, feet_of_si);
}
boost::optional<double> performance_curve::efficiency_at(const UnitValue<FLOW>& q, bool low, bool high) const
{
    return efficiency_at_flow(si_flow(q), low, high);
}
boost::optional<double> performance_curve::overall_efficiency_at(const UnitValue<FLOW>& q, bool low, bool high) const
{
    return overall_efficiency_at_flow(si_flow(q), low, high);
}
boost::optional<UnitValue<POWER>> performance_curve::power_at(const UnitValue<FLOW>& q, bool low, bool high) const
{
    return in_unit<UnitValue<POWER>>(power_at_flow(si_flow(q), low, high), 1, hp);
}
boost::optional<UnitValue<POWER>> performance_curve::input_power_at(const UnitValue<FLOW>& q, bool low,
                                                                    bool high) const
{
    return in_unit<UnitValue<POWER>>(input_power_at_flow(si_flow(q), low, high), 1, hp);
}

int performance_curve::nearest_point_index(double flow, double head, double flow_scale, double head_scale) const
{
    const auto at = [this](std::size_t i) {
        return std::make_pair(gpm_of_si(points_[i].flow().value()), feet_of_si(points_[i].head().value()));
    };
    return nearest_graph_point(points_.size(), at, flow, head, flow_scale, head_scale);
}

// Returns 0 when the curve has fewer than two points, when its basis has no efficiency, or when
// point 1 has neither efficiency. Pump efficiency is preferred, and overall efficiency is used
// only if point 1 has no nonzero pump efficiency.
std::size_t performance_curve::get_bep_index() const
{
    if (points_.size() < 2) return 0;
    if (basis_ && !basis_->has_efficiency()) return 0;

    // The first point of the highest value; a point 1 without one is never passed.
    auto search = [this](boost::optional<double> (curve_point::*get)() const) {
        std::size_t best = 1;
        const auto first = (points_[1].*get)();
        if (!first) return best;
        double top = *first;
        // The strict comparison keeps the first of equal values: 0, 60, 75, 75, 70 gives index 2.
        // Points without a value are passed over.
        for (std::size_t i = 2; i < points_.size(); ++i) {
            const auto c = (points_[i].*get)();
            if (c && *c > top) {
                best = i;
                top = *c;
            }
        }
        return best;
    };

    std::size_t best;
    const auto e1 = points_[1].efficiency();
    const auto o1 = points_[1].overall_efficiency();
    if (e1 && *e1 != 0.0)
        best = search(&curve_point::efficiency);
    else if (o1 && *o1 != 0.0)
        best = search(&curve_point::overall_efficiency);
    else
        return 0;
    // The search starts at 1, so stepping back from a point without flow cannot go below index 0.
    return points_[best].flow().value() == 0.0 ? best - 1 : best;
}

// --- transformations ---

void performance_curve::scale_by_speed_ratio(double ratio, double npsh_exponent)
{
    // An overflowing ratio would fill the curve with inf and NaN; the curve keeps its points.
    if (!(std::fabs(ratio) < DBL_MAX)) {
        // The negated comparison is true for NaN as well, so a ratio of zero over zero also stops
        // here.
        utility::log_error("Infinite affinity factor.", __FILE__, 930);
        return;
    }
    // An exponent of zero selects the default of 1.6.
    const double exponent = npsh_exponent == 0.0 ? 1.6 : npsh_exponent;
    for (auto& p : points_) p.scale_by_speed_ratio(ratio, exponent);
}

// Stages in series pass the same flow, so heads, shaft powers and hydraulic thrusts multiply while
// flow, efficiency and NPSHr stay. Three stages of 40 ft give 120 ft. Each call multiplies again,
// so it must run once per curve.
void performance_curve::apply_stages(unsigned stages)
{
    if (stages <= 1) return;
    const double n = static_cast<double>(stages);
    for (auto& p : points_) {
        p.set_head(si<length_quantity>(p.head().value() * n));
        if (p.power()) p.set_power(si<power_quantity>(p.power()->value() * n));
        if (p.hydraulic_thrust()) p.set_hydraulic_thrust(si<force_quantity>(p.hydraulic_thrust()->value() * n));
    }
    // Masses and bowl height grow with the stage count, and a missing value stays missing. The
    // shaft diameter does not depend on the number of stages and is left alone.
    auto times = [n](auto& v) {
        if (v) v = std::decay_t<decltype(*v)>::from_value(v->value() * n);
    };
    times(geometry_.mass);
    times(geometry_.shaft_mass);
    times(geometry_.bowl_height);
}

namespace {

bool nonzero(const boost::optional<double>& v) { return v && *v != 0.0; }
bool nonzero(const boost::optional<power_quantity>& v) { return v && v->value() != 0.0; }

// Which columns each of the three steps rewrites; each step decides on point 1 as the step
// before left it.
struct settle_steps {
    bool power_first = false, input_first = false;
    bool efficiency = false, overall = false;
    bool power_again = false, input_again = false;
};

// What the three steps give a point, with curve_point's arithmetic: the water power is the
// same for each, so it is taken once.
void settle_point(curve_point& p, const settle_steps& s, bool from_power, density_quantity rho)
{
    const bool flowing = p.flow().value() > 0.0;
    const double water = p.water_power(rho).value();
    auto power_for = [&](const boost::optional<double>& e, boost::optional<power_quantity> power) {
        // Efficiency is a percentage: 3 kW of water power at 60 % needs 3 / 0.6 = 5 kW. Without a
        // positive efficiency or a flow the power passed in is kept, which also avoids a division
        // by zero.
        if (e && *e > 0.0 && flowing) power = power_quantity::from_value(water / (*e / 100.0));
        return power;
    };
    auto efficiency_for = [&](const boost::optional<power_quantity>& power) -> boost::optional<double> {
        if (power && power->value() > 0.0 && flowing) return water / power->value() * 100.0;
        // No usable power or no flow gives an efficiency of zero, not a missing one.
        return 0.0;
    };
    // The order matters: each assignment reads what the ones before it left on the point. Doing
    // the efficiency step first would work from powers that are not yet updated.
    if (s.power_first) p.set_power(power_for(p.efficiency(), p.power()));
    if (s.input_first) p.set_input_power(power_for(p.overall_efficiency(), p.input_power()));
    if (from_power && s.efficiency) p.set_efficiency(efficiency_for(p.power()));
    if (from_power && s.overall) p.set_overall_efficiency(efficiency_for(p.input_power()));
    if (s.power_again) p.set_power(power_for(p.efficiency(), p.power()));
    if (s.input_again) p.set_input_power(power_for(p.overall_efficiency(), p.input_power()));
}

} // namespace

void performance_curve::power_from_efficiency(const UnitValue<DENSITY>& density)
{
    // Point 1 is read below, so at least two valid points are required; otherwise the curve is
    // left unchanged.
    if (valid_point_count() < 2) return;
    const auto rho = si<density_quantity>(density.value_in(kg_per_m3));
    // Powers change no efficiency, so point 1 decides both columns before either changes.
    settle_steps s;
    // A missing or zero efficiency at point 1 means that the column is not in use, and stored
    // powers then stay as they are.
    s.power_first = nonzero(points_[1].efficiency());
    s.input_first = nonzero(points_[1].overall_efficiency());
    for (auto& p : points_) settle_point(p, s, false, rho);
}

void performance_curve::efficiency_from_power(const UnitValue<DENSITY>& density)
{
    if (valid_point_count() < 2) return;
    const auto rho = si<density_quantity>(density.value_in(kg_per_m3));
    // Efficiency has no meaning at zero flow, so a shutoff point keeps the values it has. Only
    // point 0 is checked for this.
    const std::size_t start = points_[0].flow().value() == 0.0 ? 1 : 0;
    const auto p1 = points_[1].power();
    if (p1 && p1->value() != 0.0)
        for (std::size_t i = start; i < points_.size(); ++i)
            points_[i].set_power_and_efficiency(points_[i].power(), rho);
    // Input power is judged on its own, so a curve may gain overall efficiency without having
    // shaft power, or the other way round.
    const auto i1 = points_[1].input_power();
    if (i1 && i1->value() != 0.0)
        for (std::size_t i = start; i < points_.size(); ++i)
            points_[i].set_input_power_and_overall_efficiency(points_[i].input_power(), rho);
}

// Runs three steps in a single pass: power from efficiency, efficiency from power, then power from
// efficiency again. A curve that stores only one of the two columns ends with both, and the pair
// agrees at each flowing point that has a usable value.
void performance_curve::settle_power_and_efficiency(const UnitValue<DENSITY>& density)
{
    // No step changes a flow or a head, so the valid points and the first step's points stay.
    if (valid_point_count() < 2) return;
    const auto rho = si<density_quantity>(density.value_in(kg_per_m3));
    const std::size_t start = points_[0].flow().value() == 0.0 ? 1 : 0;
    // A point's values depend on that point and the steps only: point 1 goes through the steps
    // first and decides each one, then the others follow.
    curve_point& second = points_[1];
    // For a point 1 with shaft power but no efficiency, power_first is false, the efficiency step
    // then fills the efficiency, and power_again becomes true.
    settle_steps s;
    s.power_first = nonzero(second.efficiency());
    s.input_first = nonzero(second.overall_efficiency());
    if (s.power_first) second.set_efficiency_and_power(second.efficiency(), rho);
    if (s.input_first) second.set_overall_efficiency_and_input_power(second.overall_efficiency(), rho);
    // Read after the first step, because that step may just have created the power that this one
    // depends on.
    s.efficiency = nonzero(second.power());
    s.overall = nonzero(second.input_power());
    if (s.efficiency) second.set_power_and_efficiency(second.power(), rho);
    if (s.overall) second.set_input_power_and_overall_efficiency(second.input_power(), rho);
    // Decided again from the efficiency as the second step left it; reusing power_first would miss
    // an efficiency that was only just derived.
    s.power_again = nonzero(second.efficiency());
    s.input_again = nonzero(second.overall_efficiency());
    if (s.power_again) second.set_efficiency_and_power(second.efficiency(), rho);
    if (s.input_again) second.set_overall_efficiency_and_input_power(second.overall_efficiency(), rho);
    // Point 1 is skipped because it has been through the steps already. A shutoff point at index 0
    // lies before start, so its efficiencies are not rewritten, though its powers still go through
    // the power steps.
    for (std::size_t i = 0; i < points_.size(); ++i)
        if (i != 1) settle_point(points_[i], s, i >= start, rho);
}

void performance_curve::scale_power_to_density(const UnitValue<DENSITY>& density)
{
    if (points_.size() < 2) return;
    const auto p1 = points_[1].power();
    // Point 1 again stands for the whole column: without a power there, nothing is scaled.
    if (!p1 || p1->value() == 0.0) return;
    // Power is proportional to density. A liquid of 62.3159837 lb/ft3 keeps its powers and one
    // half as dense halves them. Stored powers must refer to that density, and a second call would
    // scale them twice.
    const double factor = density.value_in(lb_per_ft3) / 62.3159837;
    for (auto& p : points_)
        if (p.power()) p.set_power(si<power_quantity>(p.power()->value() * factor));
}

namespace {

template <class Q>
boost::optional<Q> sum(const boost::optional<Q>& a, const boost::optional<Q>& b)
{
    // A sum with one part missing would pass for the total, so it is left empty instead.
    if (!a || !b) return boost::none;
    return Q::from_value(a->value() + b->value());
}

// Adds two points at the same flow, which is taken from the first. Efficiencies do not add, so
// they are left out here and derived from the summed power later. NPSHr comes from a single curve,
// passed separately, because it is not a sum.
curve_point combine(const curve_point& a, const curve_point& b, const boost::optional<curve_point>& n)
{
    curve_point p;
    p.set_flow(a.flow());
    p.set_head(si<length_quantity>(a.head().value() + b.head().value()));
    p.set_power(sum(a.power(), b.power()));
    p.set_hydraulic_thrust(sum(a.hydraulic_thrust(), b.hydraulic_thrust()));
    if (n) p.set_npshr(n->npshr());
    return p;
}

curve_basis_geometry combine(const curve_basis_geometry& a, const curve_basis_geometry& b)
{
    curve_basis_geometry g;
    g.mass = sum(a.mass, b.mass);
    g.bowl_height = sum(a.bowl_height, b.bowl_height);
    // The shaft is lengthened by the second bowl at the first one's mass per height: 20 kg over 2
    // m plus a bowl of 1 m gives 20 + 20 / 2 * 1 = 30 kg. A bowl height in the sum proves that
    // both heights are present, so both can be dereferenced.
    if (g.bowl_height && a.shaft_mass)
        g.shaft_mass = si<mass_quantity>(a.shaft_mass->value() +
                                         a.shaft_mass->value() / a.bowl_height->value() * b.bowl_height->value());
    g.shaft_diameter = a.shaft_diameter;
    return g;
}

boost::optional<speed_quantity> speed_of(const performance_curve& c, get_speed_visitor& v)
{
    // The visitor is used for several curves in turn; without the reset, a curve lacking a speed
    // would report that of the curve before it.
    v.reset();
    if (c.get_basis()) c.get_basis()->accept(v);
    return v.speed;
}

} // namespace

// Adds the heads and powers of two curves at equal flow and returns a new curve with this curve's
// basis and spline type. Both inputs are worked on as copies, so neither the caller's curve nor
// this one changes. Throws curve_combining_results_in_no_curve when fewer than two valid points
// result.
performance_curve performance_curve::add_in_series(performance_curve other, const UnitValue<DENSITY>& density,
                                                   bool npsh_from_other, double npsh_exponent) const
{
    performance_curve a(*this);
    performance_curve& b = other;

    get_speed_visitor speeds;
    const auto sa = speed_of(a, speeds);
    const auto sb = speed_of(b, speeds);
    // Brings the second curve to the speed of the first: 1800 rpm against 1500 rpm scales it by
    // 1.2. Curves without a known speed are added as they stand.
    if (sa && sb && sa->value() != sb->value()) b.scale_by_speed_ratio(sa->value() / sb->value(), npsh_exponent);

    // Powers must be in place before the points are combined, since only powers are summed and a
    // curve may have stored efficiencies alone.
    a.power_from_efficiency(density);
    b.power_from_efficiency(density);
    if (a.points_.empty() || b.points_.empty()) {
        utility::log_error("New curve has less than two points.", __FILE__, 1166);
        throw curve_combining_results_in_no_curve("New curve has less than two points.");
    }

    // The shorter curve supplies the flows, because past its end there is no head to add without
    // extrapolating.
    const bool a_shorter = a.last().flow().value() < b.last().flow().value();
    const performance_curve& s = a_shorter ? a : b;
    const performance_curve& l = a_shorter ? b : a;
    // NPSHr is read from the curve chosen by the caller, whichever of the two is shorter.
    const performance_curve& n = npsh_from_other ? b : a;

    performance_curve result(basis_ ? basis_->shared_clone() : nullptr, spline_type_,
                             combine(geometry_, other.geometry_));
    // The first points are added without interpolation, so both curves are expected to start at
    // the same flow.
    result.push_back(combine(s.points_[0], l.points_[0], n.points_[0]));

    if (s.size() >= 2 && l.size() >= 2) {
        // Below its second point a curve may lack columns such as power, so the first combined
        // flow is the larger of the two second flows: 10 and 15 give 15.
        flow_quantity f1 = si<flow_quantity>(std::max(l.points_[1].flow().value(), s.points_[1].flow().value()));
        // A two-point stage curve has its end as its second point; past the end of the shorter
        // curve nothing would be combined although both share every flow up to that end.
        if (f1.value() > s.last().flow().value()) f1 = s.points_[1].flow();
        const auto ps = s.point_at_flow(f1, false, false);
        const auto pl = l.point_at_flow(f1, false, false);
        const auto pn = n.point_at_flow(f1, false, false);
        // Starting the run needs a point on all three curves; the points that follow can do
        // without NPSHr.
        if (ps && pl && pn) result.push_back(combine(*ps, *pl, pn));
        for (const auto& p : s.points_) {
            // The point at f1 has just been added, so only flows beyond it are taken and no flow
            // appears twice.
            if (!(p.flow().value() > f1.value())) continue;
            const auto at = l.point_at_flow(p.flow(), false, false);
            // A missing point on the NPSHr curve leaves only that column empty; the summed head is
            // still kept.
            if (at) result.push_back(combine(p, *at, n.point_at_flow(p.flow(), false, false)));
        }
    }

    // Checked on the result as well, since two usable inputs may overlap in too few flows.
    if (result.valid_point_count() < 2) {
        utility::log_error("New curve has less than two points.", __FILE__, 1166);
        throw curve_combining_results_in_no_curve("New curve has less than two points.");
    }
    // Runs last, as it divides the water power of the summed head by the summed shaft power.
    result.efficiency_from_power(density);
    return result;
}

// --- what the curve stands for ---

namespace {

[[noreturn]] void performance_curve_type_error(const std::shared_ptr<curve_basis>& basis, const char* message, int line)
{
    std::string text = message;
    // The type code is appended only if there is a basis; without one the message ends at the
    // colon.
    if (basis) text += basis->type_code();
    utility::throw_logged<std::domain_error>(text, __FILE__, line);
}

} // namespace

// Zero stands for a curve without a basis, and the switches below rely on it.
char performance_curve::curve_type() const { return basis_ ? basis_->type_code() : 0; }

// Returns the trim in the unit it was stored with, without conversion. For a speed curve this is
// its diameter, not its speed, and type L has the fixed value -1. A curve without a basis or of
// another type throws.
double performance_curve::Trim() const
{
    switch (curve_type()) {
    case 'A': return dynamic_cast<const AirPressureCurveType&>(*basis_).get_air_pressure().value();
    case 'D': return dynamic_cast<const DiameterCurveType&>(*basis_).get_diameter().value();
    case 'L': return -1.0;
    case 'N': return dynamic_cast<const NPSHCurveType&>(*basis_).get_NPSHa().value();
    case 'S': return dynamic_cast<const SpeedCurveType&>(*basis_).curve_diameter().value();
    default: performance_curve_type_error(basis_, "Trim(): Unknown curve type: ", 789);
    }
    return 0.0;
}

namespace {

// The speed part of a basis of type D, L, N or S.
const speed_basis& speed_part(const curve_basis& b)
{
    // A basis without a speed part ends in bad_cast, as a failed cast to a reference would.
    if (const auto* speed = b.as_speed()) return *speed;
    throw std::bad_cast();
}

} // namespace

// An air pressure curve and a curve without a basis have speed 0, while an unknown type throws.
// get_speed() and get_display_speed_as_hz() sort the types in the same way, so a new type has to
// be added to all three.
unsigned performance_curve::Speed() const
{
    switch (curve_type()) {
    case 0:
    case 'A': return 0;
    case 'D':
    case 'L':
    case 'N':
    case 'S': return speed_part(*basis_).rpm();
    default: performance_curve_type_error(basis_, "Speed(): Unknown curve type: ", 820);
    }
    return 0;
}

speed_quantity performance_curve::get_speed() const
{
    switch (curve_type()) {
    case 0:
    case 'A': return si<speed_quantity>(0.0);
    case 'D':
    case 'L':
    case 'N':
    case 'S': return speed_part(*basis_).get_speed();
    default: performance_curve_type_error(basis_, "get_speed(): Unknown curve type: ", 845);
    }
    return si<speed_quantity>(0.0);
}

bool performance_curve::get_display_speed_as_hz() const
{
    switch (curve_type()) {
    case 0:
    case 'A': return false;
    case 'D':
    case 'L':
    case 'N':
    case 'S': return speed_part(*basis_).get_display_speed_as_hz();
    default: performance_curve_type_error(basis_, "get_display_speed_as_hz(): Unknown curve type: ", 870);
    }
    return false;
}

// Returns the value that tells curves of a family apart, in its stored unit. It differs from
// Trim() for a speed curve, which gives its rpm here, and for type L, which throws. A curve
// without a basis throws too, so callers must check curve_type() first.
double performance_curve::getCurveValue() const
{
    switch (curve_type()) {
    case 'A': return dynamic_cast<const AirPressureCurveType&>(*basis_).get_air_pressure().value();
    case 'D': return dynamic_cast<const DiameterCurveType&>(*basis_).get_diameter().value();
    case 'N': return dynamic_cast<const NPSHCurveType&>(*basis_).get_NPSHa().value();
    case 'S': return static_cast<double>(speed_part(*basis_).rpm());
    default:
        performance_curve_type_error(basis_, "Pump curve type is invalid, getCurveValue has been deprecated: ", 620);
    }
    return 0.0;
}

std::string performance_curve::get_label(const CLanguage* language) const
{
    return basis_ ? basis_->to_string(language) : std::string();
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

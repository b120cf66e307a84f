/*
 * Holds a pump curve as a vector of points with a shared basis, optional masses and sizes, a
 * spline type and a cached flow, and answers questions about it at a given flow, head or power.
 * The evaluations are const and return an empty optional where they have no value, so test the
 * result before using it. Scaling, staging and the power and efficiency conversions return nothing
 * and work on the object itself, whereas adding in series returns a new curve. Neither push_back
 * nor load sorts the points, so whoever fills the curve must supply them in ascending flow.
 */
#pragma once
// One published pump curve: its points in ascending flow (shutoff first), what it stands for
// (its basis), and the evaluations and transformations of the pump model.

#include <tdr/pumpcatalog/calcs/curve_point.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>

#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/vector.hpp>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace calcs {

// Masses and sizes the vertical-turbine calculations take from the curve.
struct curve_basis_geometry {
    boost::optional<mass_quantity> mass;
    boost::optional<mass_quantity> shaft_mass;
    boost::optional<length_quantity> shaft_diameter;
    boost::optional<length_quantity> bowl_height;

    // boost::optional treats two unset values as equal and an unset one as different from a set
    // one, so a missing mass does not match a mass of 0. A new field belongs here and in
    // serialize, or geometries differing only in it compare as equal.
    bool operator==(const curve_basis_geometry& o) const
    {
        return mass == o.mass && shaft_mass == o.shaft_mass && shaft_diameter == o.shaft_diameter &&
               bowl_height == o.bowl_height;
    }
    bool operator!=(const curve_basis_geometry& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        // One body serves both saving and loading, so the order of these lines is the archive
        // layout.
        ar& make_nvp("mass", mass);
        ar& make_nvp("shaft_mass", shaft_mass);
        ar& make_nvp("shaft_diameter", shaft_diameter);
        ar& make_nvp("bowl_height", bowl_height);
    }
};

// A type of its own lets a caller catch this outcome apart from other range errors; a handler for
// std::range_error still catches it too.
class curve_combining_results_in_no_curve : public std::range_error {
public:
    using std::range_error::range_error;
};

class performance_curve {
public:
    using point_vector = std::vector<curve_point>;

    performance_curve() = default;
    performance_curve(std::shared_ptr<curve_basis> basis, int spline_type, const curve_basis_geometry& geometry);
    performance_curve(const performance_curve& other);
    performance_curve& operator=(const performance_curve& other);
    // Being noexcept lets a growing std::vector of curves move its elements; without it the vector
    // would copy each curve with its points. The move assignment below gives no such promise.
    performance_curve(performance_curve&& other) noexcept;
    performance_curve& operator=(performance_curve&& other);
    virtual ~performance_curve() = default;

    virtual void clear();
    virtual void accept(utility::visitor& v);
    virtual void scale_by_speed_ratio(double ratio, double npsh_exponent);
    virtual void apply_stages(unsigned stages);
    virtual std::pair<flow_quantity, flow_quantity> get_flow_range() const;
    virtual std::pair<length_quantity, length_quantity> get_head_range() const;
    // The caller owns the returned object and must delete it. A derived class has to override
    // this, since the body here copies only the performance_curve part.
    virtual performance_curve* clone() const { return new performance_curve(*this); }

    bool operator==(const performance_curve& other) const;
    bool operator!=(const performance_curve& other) const { return !(*this == other); }

    // --- points ---
    std::size_t size() const { return points_.size(); }
    // Gives 0 both for an empty curve and for a curve of one point, where 5 points give 4; check
    // size() before using the result as an index.
    std::size_t last_index() const { return points_.empty() ? 0 : points_.size() - 1; }
    // Points before the first (0, 0) point.
    std::size_t valid_point_count() const;
    const curve_point& get_pt(std::size_t i) const;
    const point_vector& points() const { return points_; }
    point_vector& points() { return points_; }
    // Needs at least one point: front() and back() on an empty vector are undefined behaviour.
    const curve_point& first() const { return points_.front(); }
    const curve_point& last() const { return points_.back(); }
    void push_back(const curve_point& p) { points_.push_back(p); }

    const std::shared_ptr<curve_basis>& get_basis() const { return basis_; }
    void set_basis(std::shared_ptr<curve_basis> basis) { basis_ = std::move(basis); }
    curve_basis_geometry& get_geometry() { return geometry_; }
    const curve_basis_geometry& geometry() const { return geometry_; }
    int get_spline_type() const { return spline_type_; }
    void set_spline_type(int type) { spline_type_ = type; }
    boost::optional<flow_quantity> get_cached_flow() const { return cached_flow_; }
    void set_cached_flow(boost::optional<flow_quantity> flow) { cached_flow_ = flow; }
    // The larger of two flows, kept as the cached flow.
    void cache_larger_flow(const UnitValue<FLOW>& a, const UnitValue<FLOW>& b);

    // --- evaluation at a flow; a flag off gives no value outside that side ---
    boost::optional<length_quantity> head_at_flow(flow_quantity q, bool extrapolate_low, bool extrapolate_high) const;
    boost::optional<length_quantity> npshr_at_flow(flow_quantity q, bool extrapolate_low, bool extrapolate_high) const;
    boost::optional<thrust_factor_quantity> thrust_factor_at_flow(flow_quantity q, bool extrapolate_low,
                                                                  bool extrapolate_high) const;
    boost::optional<force_quantity> hydraulic_thrust_at_flow(flow_quantity q, bool extrapolate_low,
                                                             bool extrapolate_high) const;
    boost::optional<force_quantity> total_thrust_at_flow(flow_quantity q, bool extrapolate_low,
                                                         bool extrapolate_high) const;
    boost::optional<power_quantity> power_at_flow(flow_quantity q, bool extrapolate_low, bool extrapolate_high) const;
    boost::optional<double> efficiency_at_flow(flow_quantity q, bool extrapolate_low, bool extrapolate_high) const;
    boost::optional<power_quantity> input_power_at_flow(flow_quantity q, bool extrapolate_low,
                                                        bool extrapolate_high) const;
    boost::optional<double> overall_efficiency_at_flow(flow_quantity q, bool extrapolate_low,
                                                       bool extrapolate_high) const;

    // On the falling part of the curve only.
    boost::optional<flow_quantity> flow_at_head(length_quantity h, bool extrapolate_low, bool extrapolate_high) const;
    // Shutoff left out; empty when a point of that range has no power.
    boost::optional<flow_quantity> flow_at_power(power_quantity p, bool extrapolate_low, bool extrapolate_high) const;
    boost::optional<curve_point> point_at_flow(flow_quantity q, bool extrapolate_low, bool extrapolate_high) const;
    boost::optional<curve_point> point_at_head(length_quantity h, bool extrapolate_low, bool extrapolate_high) const;

    boost::optional<UnitValue<HEAD>> head_at(const UnitValue<FLOW>& q, bool extrapolate_low,
                                             bool extrapolate_high) const;
    boost::optional<UnitValue<HEAD>> npshr_at(const UnitValue<FLOW>& q, bool extrapolate_low,
                                              bool extrapolate_high) const;
    boost::optional<double> efficiency_at(const UnitValue<FLOW>& q, bool extrapolate_low, bool extrapolate_high) const;
    boost::optional<double> overall_efficiency_at(const UnitValue<FLOW>& q, bool extrapolate_low,
                                                  bool extrapolate_high) const;
    boost::optional<UnitValue<POWER>> power_at(const UnitValue<FLOW>& q, bool extrapolate_low,
                                               bool extrapolate_high) const;
    boost::optional<UnitValue<POWER>> input_power_at(const UnitValue<FLOW>& q, bool extrapolate_low,
                                                     bool extrapolate_high) const;

    // Flow in US gpm, head in ft; -1 when no point has a positive flow.
    int nearest_point_index(double flow, double head, double flow_scale, double head_scale) const;
    // The unsigned result cannot signal "no such point" as the -1 above does, so make sure the
    // curve has points before indexing with it.
    std::size_t get_bep_index() const;

    // --- transformations ---
    void power_from_efficiency(const UnitValue<DENSITY>& density);
    void efficiency_from_power(const UnitValue<DENSITY>& density);
    // power_from_efficiency, efficiency_from_power and power_from_efficiency again, with the
    // same results, in one pass over the points.
    void settle_power_and_efficiency(const UnitValue<DENSITY>& density);
    void scale_power_to_density(const UnitValue<DENSITY>& density);
    // The second curve is taken by value and this one is const, so neither of the caller's curves
    // changes; pass the second with std::move when it is no longer needed.
    performance_curve add_in_series(performance_curve other, const UnitValue<DENSITY>& density,
                                    bool npsh_from_other, double npsh_exponent) const;

    // --- what the curve stands for ---
    char curve_type() const;
    double Trim() const;
    unsigned Speed() const;
    speed_quantity get_speed() const;
    bool get_display_speed_as_hz() const;
    double getCurveValue() const;
    std::string get_label(const CLanguage* language) const;

    template <class Archive>
    void save(Archive& ar, const unsigned int) const
    {
        using boost::serialization::make_nvp;
        // Boost tracks objects saved through a shared_ptr, so curves that share one basis within
        // an archive share a single object again after loading.
        ar << make_nvp("curve_basis", basis_);
        ar << make_nvp("geometry", geometry_);
        ar << make_nvp("spline_type", spline_type_);
        const point_vector copy = points_;
        ar << make_nvp("points", copy);
    }
    template <class Archive>
    void load(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar >> make_nvp("curve_basis", basis_);
        ar >> make_nvp("geometry", geometry_);
        ar >> make_nvp("spline_type", spline_type_);
        // The points are read into a local vector and moved in at the end, so a read that throws
        // here leaves the old points in place. The basis, geometry and spline type are already
        // overwritten by then, so the curve may be a mixture.
        point_vector loaded;
        ar >> make_nvp("points", loaded);
        points_ = std::move(loaded);
    }
    // Generates the serialize member that Boost calls and forwards it to save or load by the
    // archive's direction.
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    point_vector points_;
    // The plain drawable uses straight segments for type 1 and a smooth curve otherwise, so the
    // default of 0 draws smooth.
    int spline_type_ = 0;
    std::shared_ptr<curve_basis> basis_;
    curve_basis_geometry geometry_;
    // Not archived: load leaves whatever value was here before.
    boost::optional<flow_quantity> cached_flow_;
};

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

// These macros specialise a Boost template and so must stay outside the namespaces. The number is
// stored in the archive and handed back on loading; a changed layout needs a higher number and a
// branch on it, as both classes ignore the version now.
BOOST_CLASS_VERSION(tdr::pump_catalog::calcs::curve_basis_geometry, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::calcs::performance_curve, 0)

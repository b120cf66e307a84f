/*
 * Keeps motor measurements as value records in one vector inside a curve object. A caller fills
 * the curve through its constructor, push_back or set_points and then looks up a speed or an input
 * power; the lookups return optionals, which must be tested before use. Points stay in the order
 * given, since none of these ways of filling sorts them. A separate load point type carries one
 * input, output and speed independently of any curve.
 */
#pragma once
// The measured points of a drive motor, and its speed or input power at a load by linear
// interpolation between them.

#include <tdr/pumpcatalog/quantities.h>

#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace calcs {

struct motor_data_point {
    power_quantity power_input = power_quantity::from_value(0.0);
    power_quantity power_output = power_quantity::from_value(0.0);
    speed_quantity motor_speed = speed_quantity::from_value(0.0);
    std::int32_t motor_key_num = 0;
    std::int32_t index_num = 0;
    double motor_eff = 0.0;
    double current = 0.0;
    double motor_cos_phi = 0.0;

    // Powers and speed only; the descriptive values do not count.
    bool operator==(const motor_data_point& o) const
    {
        // Two points with equal powers and speed are equal even if one has current 10.0 and the
        // other 12.0, so this cannot detect a change in the descriptive values.
        return power_input == o.power_input && power_output == o.power_output && motor_speed == o.motor_speed;
    }
    bool operator!=(const motor_data_point& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        // The keys are stored first, unlike the member order; sequential archives are read back in
        // exactly this order.
        ar& make_nvp("motor_key_num", motor_key_num);
        ar& make_nvp("index_num", index_num);
        ar& make_nvp("power_input", power_input);
        ar& make_nvp("power_output", power_output);
        ar& make_nvp("motor_speed", motor_speed);
        ar& make_nvp("motor_eff", motor_eff);
        ar& make_nvp("current", current);
        ar& make_nvp("motor_cos_phi", motor_cos_phi);
    }
};

struct motor_curve {
    using point_vector = std::vector<motor_data_point>;

    motor_curve() = default;
    explicit motor_curve(point_vector points) : points_(std::move(points)) {}
    // Declaring the virtual destructor suppresses the implicit moves, and declaring moves deletes
    // the implicit copies, so all four are spelled out.
    motor_curve(const motor_curve&) = default;
    motor_curve(motor_curve&&) = default;
    motor_curve& operator=(const motor_curve&) = default;
    motor_curve& operator=(motor_curve&&) = default;
    virtual ~motor_curve() = default;

    // Virtual, unlike operator=, so a derived curve can carry over its own state when assigned
    // through a base reference.
    virtual void assign(const motor_curve& other) { points_ = other.points_; }
    virtual void clear() { points_.clear(); }

    std::size_t size() const { return points_.size(); }
    point_vector::const_iterator begin() const { return points_.begin(); }
    point_vector::const_iterator end() const { return points_.end(); }
    point_vector::iterator begin() { return points_.begin(); }
    point_vector::iterator end() { return points_.end(); }
    // The curve must not be empty: back() on an empty vector is undefined.
    const motor_data_point& back() const { return points_.back(); }
    void push_back(const motor_data_point& p) { points_.push_back(p); }
    void set_points(const point_vector& points) { points_ = points; }
    const point_vector& points() const { return points_; }
    const motor_data_point& get_pt(unsigned i) const;

    // Empty outside the measured range.
    boost::optional<speed_quantity> speed_at_output_power(power_quantity output) const;
    boost::optional<power_quantity> input_power_at_speed(speed_quantity speed) const;
    boost::optional<power_quantity> input_power_at_output_power(power_quantity output) const;

    // Compares sizes, then points in order by their own equality, so curves differing only in
    // efficiency or current are equal.
    bool operator==(const motor_curve& o) const { return points_ == o.points_; }
    bool operator!=(const motor_curve& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp("points", points_);
    }

private:
    point_vector points_;
};

// A rated load point of a motor.
class motor_load_point {
public:
    motor_load_point() = default;
    motor_load_point(power_quantity input, power_quantity output, boost::optional<speed_quantity> speed)
        : input_(input), output_(output), speed_(speed)
    {
    }

    power_quantity get_power_input() const { return input_; }
    power_quantity get_power_output() const { return output_; }
    boost::optional<speed_quantity> get_speed() const { return speed_; }

private:
    power_quantity input_ = power_quantity::from_value(0.0);
    power_quantity output_ = power_quantity::from_value(0.0);
    // Stays empty unless the constructor receives a speed, which keeps an unknown speed distinct
    // from zero; the powers simply start at zero.
    boost::optional<speed_quantity> speed_;
};

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::calcs::motor_data_point, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::calcs::motor_curve, 0)

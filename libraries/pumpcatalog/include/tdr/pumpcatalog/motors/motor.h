#pragma once
// A standard electric motor as listed in a motor table: its ratings, part-load efficiencies
// and the curve of input against output power built from them, and the test whether it can
// drive a pump.

#include <tdr/datatables/dynamic_quantity.h>
#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/archive/bounded_collections.h>
#include <tdr/pumpcatalog/quantities.h>

#include <boost/optional.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace motors {

struct motor_curve_point {
    power_quantity input = power_quantity::from_value(0.0);
    power_quantity output = power_quantity::from_value(0.0);
    // Empty for curves built from efficiencies.
    boost::optional<speed_quantity> speed;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("input", input);
        ar& make_nvp("output", output);
        if (version >= 1) ar& make_nvp("speed", speed);
    }
};

using optional_power = boost::optional<power_quantity>;

// What a pump asks of a motor. The limits are the pump's own motor power range.
struct motor_sizing_request {
    // rpm; 9999 when the pump has no synchronous speed.
    unsigned speed = 9999;
    UnitValue<POWER> required_power;
    UnitValue<TEMPERATURE> fluid_temperature;
    bool ignore_speed = false;
    optional_power min_power_hp, max_power_hp, min_power_kw, max_power_kw;
    // 1 US, 2 metric.
    int unit_system = 1;
    double service_factor = 1.0;
};

// Motor suitability.
enum : int { motor_fits = 0, motor_too_small = 1, motor_too_hot = 2, motor_below_pump_minimum = 3,
             motor_above_pump_maximum = 4 };

// The four points of a motor at 1/4, 1/2, 3/4 and full load of the rated power; a point
// whose efficiency is not above 0 gets no input power.
std::vector<motor_curve_point> make_motor_curve(power_quantity rated, double eff100, double eff75, double eff50,
                                                double eff25);

// The power the curve is built on: the mean of the two ratings in watts, or the one rating
// that is given when the other is 0.
power_quantity rated_curve_power(double hp, double kW);

} // namespace motors
} // namespace pump_catalog
} // namespace tdr

class Motor {
public:
    using curve_type = std::vector<tdr::pump_catalog::motors::motor_curve_point>;

    Motor() = default;
    Motor(std::uint32_t speed, double hp, double kW, std::string frame, double motor_margin, std::string standard,
          std::string enclosure, double max_temperature);
    Motor(std::uint32_t speed, double hp, double kW, std::string frame, double motor_margin, std::string standard,
          std::string enclosure, double eff100, double eff75, double eff50, double eff25, double max_temperature);

    std::uint32_t get_speed() const { return speed; }
    tdr::pump_catalog::speed_quantity get_speed_quantity() const;
    // The hp rating in horsepower of 746 W, or the kW rating in kilowatts.
    tdr::units::dynamic_quantity<tdr::units::power> get_power(bool hp_wanted) const;
    // Unit system 1: the hp rating; any other: the kW rating; times the factor.
    tdr::pump_catalog::power_quantity get_power_in(int unit_system, double factor) const;
    double get_hp() const { return hp; }
    double get_kW() const { return kW; }
    std::string get_frame() const { return frame; }
    std::string get_standard() const { return standard; }
    std::string get_enclosure() const { return enclosure; }
    std::string get_vendor_id() const { return vendor_id; }
    double get_motor_margin() const { return motor_margin; }
    double get_eff100() const { return eff100; }
    double get_eff75() const { return eff75; }
    double get_eff50() const { return eff50; }
    double get_eff25() const { return eff25; }
    // In degF; +infinity when the motor has no limit.
    UnitValue<TEMPERATURE> get_max_temperature() const;
    void set_max_temperature(const UnitValue<TEMPERATURE>& limit);
    const curve_type& get_motor_curve() const { return motor_curve; }
    void set_motor_curve(curve_type curve) { motor_curve = std::move(curve); }

    tdr::pump_catalog::power_quantity input_power_at(int unit_system, tdr::pump_catalog::power_quantity output) const;
    // Percent.
    double efficiency_at_power(int unit_system, tdr::pump_catalog::power_quantity output) const;
    boost::optional<tdr::pump_catalog::speed_quantity> speed_at_power(tdr::pump_catalog::power_quantity output) const;

    int is_suitable(unsigned requested_speed, const boost::optional<UnitValue<POWER>>& required_power,
                    const UnitValue<TEMPERATURE>& fluid_temperature, bool ignore_speed,
                    const tdr::pump_catalog::motors::optional_power& min_power_hp,
                    const tdr::pump_catalog::motors::optional_power& max_power_hp,
                    const tdr::pump_catalog::motors::optional_power& min_power_kw,
                    const tdr::pump_catalog::motors::optional_power& max_power_kw, int unit_system,
                    double service_factor) const;
    int is_suitable_for(const tdr::pump_catalog::motors::motor_sizing_request& request) const;
    int is_suitable_without_limits(unsigned requested_speed, const boost::optional<UnitValue<POWER>>& required_power,
                                   const UnitValue<TEMPERATURE>& fluid_temperature, bool ignore_speed,
                                   int unit_system, double service_factor) const;
    // 3 below the pump's minimum motor power, 4 above its maximum, else 0. The limits are in
    // watts; the US maximum allows for the rounding of listed horsepower.
    int check_power_range(const tdr::pump_catalog::motors::optional_power& min_power_hp,
                          const tdr::pump_catalog::motors::optional_power& max_power_hp,
                          const tdr::pump_catalog::motors::optional_power& min_power_kw,
                          const tdr::pump_catalog::motors::optional_power& max_power_kw, int unit_system) const;

    // Margin, efficiencies and the speeds of the curve points do not count.
    bool operator==(const Motor& other) const;
    bool operator!=(const Motor& other) const { return !(*this == other); }

    template <class Archive>
    void save(Archive& ar, const unsigned int version) const;
    template <class Archive>
    void load(Archive& ar, const unsigned int version);
    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    std::uint32_t speed = 0;
    double hp = 0.0;
    double kW = 0.0;
    std::string frame;
    double max_temperature = std::numeric_limits<double>::infinity();
    double motor_margin = 1.0;
    double eff100 = 0.0;
    double eff75 = 0.0;
    double eff50 = 0.0;
    double eff25 = 0.0;
    std::string standard;
    std::string enclosure;
    std::string vendor_id;
    curve_type motor_curve;
};

// One motor from a row of a motor table section.
Motor parse_motor_line(const std::string& row, const std::string& standard, const std::string& enclosure);

template <class Archive>
void Motor::save(Archive& ar, const unsigned int) const
{
    using boost::serialization::make_nvp;
    ar << make_nvp("speed", speed);
    ar << make_nvp("hp", hp);
    ar << make_nvp("kW", kW);
    boost::optional<double> limit;
    if (max_temperature != std::numeric_limits<double>::infinity()) limit = max_temperature;
    ar << make_nvp("max_temperature", limit);
    ar << make_nvp("motor_margin", motor_margin);
    ar << make_nvp("frame", frame);
    ar << make_nvp("standard", standard);
    ar << make_nvp("enclosure", enclosure);
    ar << make_nvp("vendor_id", vendor_id);
    const tdr::pump_catalog::catalog::bounded_vector<tdr::pump_catalog::motors::motor_curve_point> curve(
        const_cast<curve_type&>(motor_curve));
    ar << make_nvp("motor_curve", curve);
}

template <class Archive>
void Motor::load(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    ar >> make_nvp("speed", speed);
    ar >> make_nvp("hp", hp);
    ar >> make_nvp("kW", kW);
    if (version == 0) {
        ar >> make_nvp("eff100", eff100);
        ar >> make_nvp("eff75", eff75);
        ar >> make_nvp("eff50", eff50);
        ar >> make_nvp("eff25", eff25);
    }
    boost::optional<double> limit;
    ar >> make_nvp("max_temperature", limit);
    max_temperature = limit ? *limit : std::numeric_limits<double>::infinity();
    ar >> make_nvp("motor_margin", motor_margin);
    ar >> make_nvp("frame", frame);
    ar >> make_nvp("standard", standard);
    ar >> make_nvp("enclosure", enclosure);
    if (version >= 2) ar >> make_nvp("vendor_id", vendor_id);
    if (version >= 1) {
        // Untrusted files: the curve grows with the points actually read.
        tdr::pump_catalog::catalog::bounded_vector<tdr::pump_catalog::motors::motor_curve_point> curve(motor_curve);
        ar >> make_nvp("motor_curve", curve);
    } else {
        motor_curve = tdr::pump_catalog::motors::make_motor_curve(tdr::pump_catalog::motors::rated_curve_power(hp, kW),
                                                                  eff100, eff75, eff50, eff25);
    }
}

BOOST_CLASS_VERSION(Motor, 2)
BOOST_CLASS_VERSION(tdr::pump_catalog::motors::motor_curve_point, 1)

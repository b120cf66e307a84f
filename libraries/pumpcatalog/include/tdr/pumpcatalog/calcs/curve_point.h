#pragma once
// One point of a pump performance curve: flow and head, and the optional quantities a
// catalog may give for it. All SI.

#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/quantities.h>

#include <boost/serialization/version.hpp>

namespace tdr {
namespace pump_catalog {
namespace calcs {

class curve_point {
public:
    curve_point() = default;
    // Note the argument order differs from the declaration order; callers rely on it.
    curve_point(flow_quantity flow, length_quantity head, boost::optional<double> efficiency,
                boost::optional<power_quantity> power, boost::optional<length_quantity> npshr,
                boost::optional<thrust_factor_quantity> thrust_factor,
                boost::optional<force_quantity> hydraulic_thrust, boost::optional<force_quantity> total_thrust,
                boost::optional<speed_quantity> speed, boost::optional<power_quantity> input_power,
                boost::optional<flow_quantity> npsh_flow, boost::optional<length_quantity> npsh_head,
                boost::optional<double> overall_efficiency);

    bool operator==(const curve_point& other) const;
    bool operator!=(const curve_point& other) const { return !(*this == other); }

    flow_quantity flow() const { return flow_; }
    length_quantity head() const { return head_; }
    boost::optional<length_quantity> npshr() const { return npshr_; }
    boost::optional<thrust_factor_quantity> thrust_factor() const { return thrust_factor_; }
    boost::optional<force_quantity> hydraulic_thrust() const { return hydraulic_thrust_; }
    boost::optional<force_quantity> total_thrust() const { return total_thrust_; }
    boost::optional<speed_quantity> speed() const { return speed_; }
    boost::optional<flow_quantity> npsh_flow() const { return npsh_flow_; }
    boost::optional<length_quantity> npsh_head() const { return npsh_head_; }
    boost::optional<double> efficiency() const { return efficiency_; }
    boost::optional<power_quantity> power() const { return power_; }
    boost::optional<power_quantity> input_power() const { return input_power_; }
    boost::optional<double> overall_efficiency() const { return overall_efficiency_; }

    void set_flow(flow_quantity flow) { flow_ = flow; }
    void set_head(length_quantity head) { head_ = head; }
    void set_npshr(boost::optional<length_quantity> v) { npshr_ = v; }
    void set_thrust_factor(boost::optional<thrust_factor_quantity> v) { thrust_factor_ = v; }
    void set_hydraulic_thrust(boost::optional<force_quantity> v) { hydraulic_thrust_ = v; }
    void set_total_thrust(boost::optional<force_quantity> v) { total_thrust_ = v; }
    void set_npsh_flow(boost::optional<flow_quantity> v) { npsh_flow_ = v; }
    void set_npsh_head(boost::optional<length_quantity> v) { npsh_head_ = v; }
    void set_power(boost::optional<power_quantity> v) { power_ = v; }
    void set_input_power(boost::optional<power_quantity> v) { input_power_ = v; }
    void set_efficiency(boost::optional<double> v) { efficiency_ = v; }
    void set_overall_efficiency(boost::optional<double> v) { overall_efficiency_ = v; }
    void set_speed(boost::optional<speed_quantity> v) { speed_ = v; }

    // Keep a power and its efficiency consistent through the water power of the point.
    void set_efficiency_and_power(boost::optional<double> efficiency, density_quantity density);
    void set_power_and_efficiency(boost::optional<power_quantity> power, density_quantity density);
    void set_overall_efficiency_and_input_power(boost::optional<double> efficiency, density_quantity density);
    void set_input_power_and_overall_efficiency(boost::optional<power_quantity> power, density_quantity density);

    // flow x head x density x g
    power_quantity water_power(density_quantity density) const;

    // Affinity laws; the exponent applies to NPSHr and is used as given.
    void scale_by_speed_ratio(double ratio, double npsh_exponent);

    // Views in fixed units for dialogs, reports and graphs.
    UnitValue<FLOW> flow_value() const;                          // m³/s (id 10)
    UnitValue<HEAD> head_value() const;                          // m (id 9)
    boost::optional<UnitValue<HEAD>> npshr_value() const;        // ft (id 8)
    boost::optional<UnitValue<FLOW>> npsh_flow_value() const;    // US gpm (id 0)
    boost::optional<UnitValue<POWER>> power_value() const;       // hp (id 1)
    boost::optional<double> speed_rpm() const;
    boost::optional<double> speed_si() const;

    template <class Archive>
    void save(Archive& ar, const unsigned int version) const;
    template <class Archive>
    void load(Archive& ar, const unsigned int version);
    template <class Archive>
    void serialize(Archive& ar, const unsigned int version)
    {
        boost::serialization::split_member(ar, *this, version);
    }

private:
    flow_quantity flow_ = flow_quantity::from_value(0.0);
    length_quantity head_ = length_quantity::from_value(0.0);
    boost::optional<length_quantity> npshr_;
    boost::optional<thrust_factor_quantity> thrust_factor_;
    boost::optional<force_quantity> hydraulic_thrust_;
    boost::optional<force_quantity> total_thrust_;
    boost::optional<speed_quantity> speed_;
    boost::optional<flow_quantity> npsh_flow_;
    boost::optional<length_quantity> npsh_head_;
    boost::optional<double> efficiency_;
    boost::optional<power_quantity> power_;
    boost::optional<power_quantity> input_power_;
    boost::optional<double> overall_efficiency_;
};

constexpr double standard_gravity = 9.80665;

template <class Archive>
void curve_point::save(Archive& ar, const unsigned int /*version*/) const
{
    using boost::serialization::make_nvp;
    ar << make_nvp("flow", flow_);
    ar << make_nvp("head", head_);
    ar << make_nvp("eff", efficiency_);
    ar << make_nvp("power", power_);
    ar << make_nvp("thrust_factor", thrust_factor_);
    ar << make_nvp("speed", speed_);
    ar << make_nvp("input_power", input_power_);
    ar << make_nvp("flow_npsh", npsh_flow_);
    ar << make_nvp("head_npsh", npsh_head_);
    ar << make_nvp("overall_efficiency", overall_efficiency_);
    ar << make_nvp("npsh", npshr_);
}

template <class Archive>
void curve_point::load(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    *this = curve_point();
    ar >> make_nvp("flow", flow_);
    ar >> make_nvp("head", head_);
    ar >> make_nvp("eff", efficiency_);
    ar >> make_nvp("power", power_);
    if (version <= 4) ar >> make_nvp("npshr", npshr_);
    ar >> make_nvp("thrust_factor", thrust_factor_);
    if (version == 0) {
        boost::optional<force_quantity> dropped;
        ar >> make_nvp("hydraulic_thrust", dropped);
        ar >> make_nvp("total_thrust", dropped);
    }
    if (version >= 2) ar >> make_nvp("speed", speed_);
    boost::optional<power_quantity> output_power;
    if (version == 3) {
        ar >> make_nvp("power_input", input_power_);
        ar >> make_nvp("power_output", output_power);
    } else if (version >= 4) {
        ar >> make_nvp("input_power", input_power_);
        if (version <= 5) ar >> make_nvp("motor_output_power", output_power);
    }
    if (output_power && !power_) power_ = output_power;
    if (version >= 3) {
        ar >> make_nvp("flow_npsh", npsh_flow_);
        ar >> make_nvp("head_npsh", npsh_head_);
        ar >> make_nvp(version == 3 ? "motor_eff" : "overall_efficiency", overall_efficiency_);
    }
    if (version >= 5) ar >> make_nvp("npsh", npshr_);
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::calcs::curve_point, 6)

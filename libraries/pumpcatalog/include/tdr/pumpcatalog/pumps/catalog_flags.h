#pragma once
// The catalog-wide switches, kept as named texts so that names this program does not know
// survive a load and a save unchanged.

#include <boost/optional.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace catalog {

class catalog_flags {
public:
    bool speed_as_hz() const { return is_true("speed_as_hz"); }
    bool calc_duty_point_at_design_flow() const { return is_true("calc_duty_point_at_design_flow"); }
    bool convert_power_to_efficiency() const { return is_true("convert_power_to_efficiency"); }
    bool efficiency_show_tenths() const { return is_true("efficiency_show_tenths"); }
    // 0 unless the value is a decimal number that fits.
    std::uint32_t head_tolerance() const;

    void set_speed_as_hz(bool on) { set_bool("speed_as_hz", on); }
    void set_calc_duty_point_at_design_flow(bool on) { set_bool("calc_duty_point_at_design_flow", on); }
    void set_convert_power_to_efficiency(bool on) { set_bool("convert_power_to_efficiency", on); }
    void set_efficiency_show_tenths(bool on) { set_bool("efficiency_show_tenths", on); }
    void set_head_tolerance(std::uint32_t tolerance) { flags["head_tolerance"] = std::to_string(tolerance); }

    bool operator==(const catalog_flags& o) const { return flags == o.flags; }
    bool operator!=(const catalog_flags& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp("flags", flags);
    }

    std::map<std::string, std::string> flags;

private:
    bool is_true(const char* name) const;
    void set_bool(const char* name, bool on) { flags[name] = on ? "true" : "false"; }
};

// A copy of the flags with the duty-point flag replaced when one is given.
catalog_flags apply_calc_duty_point_flag(const catalog_flags& flags, const boost::optional<bool>& calc_duty_point);

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::catalog::catalog_flags, 0)

#pragma once
// The boolean options a catalog sets per pump.

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

namespace tdr {
namespace pump_catalog {
namespace pumps {

struct pump_flags {
    bool allow_iso_efficiency = false;
    bool convert_power_to_efficiency = false;
    bool dont_draw_to_shutoff = false;
    bool efficiency_show_tenths = false;
    bool iso_power_affects_graph_range = false;
    bool iso_power_best_fit = false;
    bool iso_power_motor_weeding = false;
    bool iso_power_natural = false;
    bool keep_close_points = false;
    bool metric_air_consumption_in_hours = false;
    bool no_iso_power = false;
    bool no_motor_sizing = false;
    bool show_top_efficiency_only = false;
    bool show_top_npshr_only = false;
    bool show_top_power_only = false;
    bool staging_precalculated = false;
    bool variable_increment_efficiency_scale = false;
    bool motor_slip = false;
    bool disallow_auto_iso_efficiency = false;

    bool operator==(const pump_flags& o) const;
    bool operator!=(const pump_flags& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version)
    {
        using boost::serialization::make_nvp;
        if (version == 0) {
            // No longer an option of its own; read and dropped.
            bool adjustable_speed = false;
            ar& make_nvp("adjustable_speed", adjustable_speed);
        }
        ar& make_nvp("allow_iso_efficiency", allow_iso_efficiency);
        ar& make_nvp("convert_power_to_efficiency", convert_power_to_efficiency);
        ar& make_nvp("dont_draw_to_shutoff", dont_draw_to_shutoff);
        ar& make_nvp("efficiency_show_tenths", efficiency_show_tenths);
        ar& make_nvp("iso_power_affects_graph_range", iso_power_affects_graph_range);
        ar& make_nvp("iso_power_best_fit", iso_power_best_fit);
        ar& make_nvp("iso_power_motor_weeding", iso_power_motor_weeding);
        ar& make_nvp("iso_power_natural", iso_power_natural);
        ar& make_nvp("keep_close_points", keep_close_points);
        ar& make_nvp("metric_air_consumption_in_hours", metric_air_consumption_in_hours);
        ar& make_nvp("no_iso_power", no_iso_power);
        ar& make_nvp("no_motor_sizing", no_motor_sizing);
        ar& make_nvp("show_top_efficiency_only", show_top_efficiency_only);
        ar& make_nvp("show_top_npshr_only", show_top_npshr_only);
        ar& make_nvp("show_top_power_only", show_top_power_only);
        ar& make_nvp("staging_precalculated", staging_precalculated);
        ar& make_nvp("variable_increment_efficiency_scale", variable_increment_efficiency_scale);
        if (version >= 2) ar& make_nvp("motor_slip", motor_slip);
        if (version >= 3) ar& make_nvp("disallow_auto_iso_efficiency", disallow_auto_iso_efficiency);
    }
};

} // namespace pumps
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::pumps::pump_flags, 3)

#pragma once
// A variable-speed pump published at several speeds, fastest first: the curve of a speed between
// two published ones is blended; a change of impeller diameter scales the whole set.

#include <tdr/pumpcatalog/pumps/pump_curve_container.h>

namespace tdr {
namespace pump_catalog {
namespace pumps {

class speed_curve_container : public pump_curve_container {
public:
    speed_curve_container() = default;
    speed_curve_container(optional_speed min_speed, optional_speed max_speed)
        : min_speed_(min_speed), max_speed_(max_speed)
    {
    }

    std::shared_ptr<pump_curve_container> clone() const override;
    bool equals(const pump_curve_container& other) const override;
    optional_speed test_speed() const override { return speed_quantity::from_value(0.0); }
    // The stored limits, kept within the published speeds.
    optional_speed min_speed() const override;
    optional_speed max_speed() const override;
    void accept(utility::visitor& v) override;
    bool is_variable_speed() const override { return true; }
    performance_curve generate_curve(const curve_basis& requested, const pump_hydraulics& source,
                                     const iso_line_list& iso_lines, double npsh_exponent,
                                     bool speed_as_hz) const override;
    pump_hydraulics scaled_hydraulics(const curve_basis& requested, pump_hydraulics hydraulics,
                                      double npsh_exponent) const override;
    pump_hydraulics top_curve_scaled_hydraulics(const curve_basis& requested, pump_hydraulics hydraulics,
                                                double npsh_exponent) const override;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("pump_curve_container", boost::serialization::base_object<pump_curve_container>(*this));
        if (version >= 1) {
            ar& make_nvp("min_speed", min_speed_);
            ar& make_nvp("max_speed", max_speed_);
        } else if (Archive::is_loading::value) {
            min_speed_ = boost::none;
            max_speed_ = boost::none;
        }
    }

private:
    pump_hydraulics diameter_scaled(const curve_basis& requested, pump_hydraulics hydraulics, double npsh_exponent,
                                    bool whole_set, const char* missing_diameter) const;

    optional_speed min_speed_;
    optional_speed max_speed_;
};

} // namespace pumps
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::pumps::speed_curve_container, 1)
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::pumps::speed_curve_container,
                        "tdr::pump_catalog::pumps::speed_curve_container")

#pragma once
// A pump published at one speed: the curve of another speed is its affinity scaling.

#include <tdr/pumpcatalog/pumps/pump_curve_container.h>

namespace tdr {
namespace pump_catalog {
namespace pumps {

class single_speed_curve_container : public pump_curve_container {
public:
    single_speed_curve_container() = default;
    single_speed_curve_container(speed_quantity min_speed, speed_quantity max_speed)
        : min_speed_(min_speed), max_speed_(max_speed)
    {
    }

    std::shared_ptr<pump_curve_container> clone() const override;
    bool equals(const pump_curve_container& other) const override;
    // The speed of the published curve.
    optional_speed test_speed() const override;
    optional_speed min_speed() const override { return min_speed_; }
    optional_speed max_speed() const override { return max_speed_; }
    void accept(utility::visitor& v) override;
    bool is_single_speed() const override { return true; }
    performance_curve generate_curve(const curve_basis& requested, const pump_hydraulics& source,
                                     const iso_line_list& iso_lines, double npsh_exponent,
                                     bool speed_as_hz) const override;
    pump_hydraulics scaled_hydraulics(const curve_basis&, pump_hydraulics hydraulics, double) const override
    {
        return hydraulics;
    }
    pump_hydraulics top_curve_scaled_hydraulics(const curve_basis&, pump_hydraulics hydraulics,
                                                double) const override
    {
        return hydraulics;
    }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("pump_curve_container", boost::serialization::base_object<pump_curve_container>(*this));
        ar& make_nvp("min_speed", min_speed_);
        ar& make_nvp("max_speed", max_speed_);
    }

private:
    speed_quantity min_speed_ = speed_quantity::from_value(0.0);
    speed_quantity max_speed_ = speed_quantity::from_value(0.0);
};

} // namespace pumps
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::pumps::single_speed_curve_container, 0)
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::pumps::single_speed_curve_container,
                        "tdr::pump_catalog::pumps::single_speed_curve_container")

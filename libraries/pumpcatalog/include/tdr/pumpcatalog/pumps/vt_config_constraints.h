#pragma once
// The column sizes and lineshaft diameters a vertical-turbine pump may be configured with.

#include <tdr/pumpcatalog/quantities.h>

#include <boost/serialization/string.hpp>

#include <array>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace pumps {

struct vt_config_constraints {
    using optional_length = boost::optional<length_quantity>;

    vt_config_constraints() = default;
    vt_config_constraints(std::string max_inches, std::string max_mm, std::string min_inches, std::string min_mm,
                          optional_length max_diameter, optional_length min_diameter)
        : column_max_nominal_size_inches(std::move(max_inches)),
          column_max_nominal_size_mm(std::move(max_mm)),
          column_min_nominal_size_inches(std::move(min_inches)),
          column_min_nominal_size_mm(std::move(min_mm)),
          lineshaft_max_diameter(max_diameter),
          lineshaft_min_diameter(min_diameter)
    {
    }
    vt_config_constraints(const std::array<std::string, 4>& sizes, optional_length max_diameter,
                          optional_length min_diameter)
        : vt_config_constraints(sizes[0], sizes[1], sizes[2], sizes[3], max_diameter, min_diameter)
    {
    }

    void clear() { *this = vt_config_constraints(); }

    bool operator==(const vt_config_constraints& o) const
    {
        return column_max_nominal_size_inches == o.column_max_nominal_size_inches &&
               column_max_nominal_size_mm == o.column_max_nominal_size_mm &&
               column_min_nominal_size_inches == o.column_min_nominal_size_inches &&
               column_min_nominal_size_mm == o.column_min_nominal_size_mm &&
               lineshaft_max_diameter == o.lineshaft_max_diameter && lineshaft_min_diameter == o.lineshaft_min_diameter;
    }
    bool operator!=(const vt_config_constraints& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("column_max_nominal_size_inches", column_max_nominal_size_inches);
        ar& make_nvp("column_max_nominal_size_mm", column_max_nominal_size_mm);
        ar& make_nvp("column_min_nominal_size_inches", column_min_nominal_size_inches);
        ar& make_nvp("column_min_nominal_size_mm", column_min_nominal_size_mm);
        ar& make_nvp("lineshaft_max_diameter", lineshaft_max_diameter);
        ar& make_nvp("lineshaft_min_diameter", lineshaft_min_diameter);
    }

    std::string column_max_nominal_size_inches;
    std::string column_max_nominal_size_mm;
    std::string column_min_nominal_size_inches;
    std::string column_min_nominal_size_mm;
    optional_length lineshaft_max_diameter;
    optional_length lineshaft_min_diameter;
};

} // namespace pumps
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::pumps::vt_config_constraints, 0)

#pragma once
// The user's corrections of catalog curves: factors on flow, head, efficiency and NPSHr, a
// power added to every point, and the note that explains them.

#include <tdr/datatables/unitvalue.h>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/version.hpp>

#include <string>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {

struct hydraulic_corrections {
    double flo_factor = 1.0;
    double head_factor = 1.0;
    double eff_factor = 1.0;
    double NPSHr_factor = 1.0;
    std::string note;
    UnitValue<POWER> power_addend;

    void reset() { *this = hydraulic_corrections(); }

    // Whether any factor changes a curve; a NaN factor counts as a change.
    bool has_factors() const;
    // The factors, or a power added to every point.
    bool applies() const;

    bool operator==(const hydraulic_corrections& o) const;
    bool operator!=(const hydraulic_corrections& o) const { return !(*this == o); }

    // The note is stored last, after the power.
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("flo_factor", flo_factor);
        ar& make_nvp("head_factor", head_factor);
        ar& make_nvp("eff_factor", eff_factor);
        ar& make_nvp("NPSHr_factor", NPSHr_factor);
        ar& make_nvp("power_addend", power_addend);
        ar& make_nvp("note", note);
    }
};

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::calcs::transforms::hydraulic_corrections, 0)

#pragma once
// The efficiency and head derates of one stage count of a multi-stage pump, in percent.

#include <boost/optional.hpp>
#include <boost/serialization/nvp.hpp>
// optional.hpp needs version.hpp first.
#include <boost/serialization/version.hpp>
#include <boost/serialization/optional.hpp>

namespace tdr {
namespace pump_catalog {
namespace pumps {

struct stage {
    stage() = default;
    stage(boost::optional<double> eff, boost::optional<double> head) : eff_derate(eff), head_derate(head) {}

    boost::optional<double> eff_derate;
    boost::optional<double> head_derate;

    bool operator==(const stage& o) const { return eff_derate == o.eff_derate && head_derate == o.head_derate; }
    bool operator!=(const stage& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version)
    {
        ar& boost::serialization::make_nvp("eff_derate", eff_derate);
        if (version >= 1) ar& boost::serialization::make_nvp("head_derate", head_derate);
    }
};

} // namespace pumps
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::pumps::stage, 1)

#pragma once
// The duty point of a selection: the flow and head the pump must deliver.

#include <tdr/datatables/unitvalue.h>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

namespace tdr {
namespace pump_catalog {
namespace search {

struct design_point {
    UnitValue<FLOW> flow;
    UnitValue<HEAD> head;

    design_point() = default;
    design_point(UnitValue<FLOW> flow, UnitValue<HEAD> head) : flow(std::move(flow)), head(std::move(head)) {}

    bool operator==(const design_point& o) const { return flow == o.flow && head == o.head; }
    bool operator!=(const design_point& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::make_nvp("flow", flow);
        ar& boost::serialization::make_nvp("head", head);
    }
};

} // namespace search
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::search::design_point, 0)

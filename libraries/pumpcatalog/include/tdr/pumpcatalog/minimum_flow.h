#pragma once
// The lowest flow at which a pump should run: a percentage of its best-efficiency flow or a
// fixed flow.

#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/quantities.h>

#include <boost/serialization/version.hpp>

#include <vector>

namespace tdr {
namespace pump_catalog {
namespace pumps {
struct pump_flags;
}
namespace calcs {

class performance_curve;
struct selection_window_point;

class minimum_flow {
public:
    enum : int { none = 0, percent_of_bep_flow = 1, fixed = 2 };

    minimum_flow() = default;
    explicit minimum_flow(double percent_of_bep) : percent_of_bep_(percent_of_bep), flow_type_(percent_of_bep_flow) {}
    explicit minimum_flow(flow_quantity fixed_flow) : fixed_flow_(fixed_flow), flow_type_(fixed) {}

    bool operator==(const minimum_flow& other) const;
    bool operator!=(const minimum_flow& other) const { return !(*this == other); }

    void clear() { *this = minimum_flow(); }
    bool is_unset() const;

    boost::optional<double> percent_of_bep() const { return percent_of_bep_; }
    boost::optional<flow_quantity> fixed_flow() const { return fixed_flow_; }
    int flow_type() const { return flow_type_; }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("percent_of_bep", percent_of_bep_);
        ar& make_nvp("fixed_flow", fixed_flow_);
        ar& make_nvp("flow_type", flow_type_);
    }

private:
    boost::optional<double> percent_of_bep_;
    boost::optional<flow_quantity> fixed_flow_;
    int flow_type_ = none;
};

// In US gpm (flow unit id 0).
UnitValue<FLOW> compute_minimum_flow(const performance_curve& curve, const minimum_flow& rule);

// The lowest flow at which configured hydraulics offer points, in US gpm: the minimum flow,
// or else from the curve's second point and the selection window.
UnitValue<FLOW> compute_lower_flow_limit(const performance_curve& curve, const minimum_flow& rule,
                                         const std::vector<selection_window_point>& window,
                                         const pumps::pump_flags& flags);

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::calcs::minimum_flow, 0)

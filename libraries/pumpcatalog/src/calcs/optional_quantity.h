#pragma once
// A value in base units that may be missing, as a quantity that may be missing.

#include <boost/optional.hpp>

namespace tdr {
namespace pump_catalog {
namespace calcs {

template <class Q>
boost::optional<Q> optional_quantity(const boost::optional<double>& v)
{
    if (!v) return boost::none;
    return Q::from_value(*v);
}

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

#pragma once
// A pump configured for one option set, with the motor its selector chose (none without one).

#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/motors/motor.h>

#include <boost/optional.hpp>

namespace tdr {
namespace pump_catalog {

struct configured_pump {
    configured_pump() = default;
    configured_pump(calcs::configured_hydraulics hydraulics, boost::optional<::Motor> motor)
        : hydraulics(std::move(hydraulics)), motor(std::move(motor))
    {
    }
    configured_pump(const configured_pump&) = default;
    configured_pump& operator=(const configured_pump&) = default;
    configured_pump(configured_pump&&) = default;
    configured_pump& operator=(configured_pump&&) = default;
    virtual ~configured_pump() = default;

    // The hydraulics see the visitor first, then the motor, then this object.
    virtual void accept(utility::visitor& v) const;

    calcs::configured_hydraulics hydraulics;
    boost::optional<::Motor> motor;
};

} // namespace pump_catalog
} // namespace tdr

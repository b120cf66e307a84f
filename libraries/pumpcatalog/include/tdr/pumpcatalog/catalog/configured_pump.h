#pragma once
// A pump configured for one option set, with the motor its selector chose (none without one).

#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/motors/motor.h>

#include <boost/optional.hpp>

#include <memory>

namespace tdr {
namespace pump_catalog {

namespace configuration {
struct options;
}

struct configured_pump {
    configured_pump() = default;
    configured_pump(calcs::configured_hydraulics hydraulics, boost::optional<::Motor> motor)
        : motor(std::move(motor)), hydraulics(std::move(hydraulics))
    {
    }
    configured_pump(const configured_pump& other);
    // All or nothing: a copy that fails leaves this record as it was.
    configured_pump& operator=(const configured_pump& other);
    configured_pump(configured_pump&&) = default;
    configured_pump& operator=(configured_pump&&) = default;
    virtual ~configured_pump() = default;

    // The options the hydraulics were configured with, shared with every copy; may be empty.
    std::shared_ptr<configuration::options> get_options() const { return hydraulics.options; }

    // The hydraulics see the visitor first (their options before them), then the motor when
    // there is one, then this object.
    virtual void accept(utility::visitor& v) const;

    boost::optional<::Motor> motor;
    calcs::configured_hydraulics hydraulics;
};

namespace calcs {
using ::tdr::pump_catalog::configured_pump;
}

} // namespace pump_catalog
} // namespace tdr

#pragma once
// A pump configured for one option set, with the motor its selector chose (none without one).

#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/motors/motor.h>

#include <boost/optional.hpp>

namespace tdr {
namespace pump_catalog {

struct configured_pump {
    calcs::configured_hydraulics hydraulics;
    boost::optional<::Motor> motor;
};

} // namespace pump_catalog
} // namespace tdr

#include <tdr/pumpcatalog/catalog/configured_pump.h>

namespace tdr {
namespace pump_catalog {

// Members are built in order, so a hydraulics copy that throws takes the motor copy with it.
configured_pump::configured_pump(const configured_pump& other) : motor(other.motor), hydraulics(other.hydraulics) {}

configured_pump& configured_pump::operator=(const configured_pump& other)
{
    if (this != &other) {
        configured_pump copy(other);
        motor = std::move(copy.motor);
        hydraulics = std::move(copy.hydraulics);
    }
    return *this;
}

void configured_pump::accept(utility::visitor& v) const
{
    hydraulics.accept(v);
    if (motor) utility::offer<const ::Motor>(v, *motor);
    utility::offer<const configured_pump>(v, *this);
}

} // namespace pump_catalog
} // namespace tdr

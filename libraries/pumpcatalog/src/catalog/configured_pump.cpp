#include <tdr/pumpcatalog/catalog/configured_pump.h>

namespace tdr {
namespace pump_catalog {

void configured_pump::accept(utility::visitor& v) const
{
    hydraulics.accept(v);
    if (motor) utility::offer<const ::Motor>(v, *motor);
    utility::offer<const configured_pump>(v, *this);
}

} // namespace pump_catalog
} // namespace tdr

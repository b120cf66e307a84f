/*
 * Gathers three link functions from two namespaces behind one call; the declarations repeated here
 * must keep matching the signatures of their definitions.
 */
#include <tdr/pumpcatalog/catalog/curve_archive.h>

namespace tdr {
namespace pump_catalog {
namespace pumps {
void link_curve_container_keys();
void link_speed_container_keys();
}
namespace calcs {
void link_curve_type_keys();
}
namespace catalog {

void register_curve_archive_keys()
{
    pumps::link_curve_container_keys();
    pumps::link_speed_container_keys();
    calcs::link_curve_type_keys();
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

/*
 * Makes sure the units that define archive export keys are linked into the program. When a static
 * library is used, the linker takes in only object files that something refers to, and a key
 * registered by a static object in an unreferenced one would be lost. Calling an empty function in
 * each unit creates that reference.
 */
#include <tdr/pumpcatalog/catalog/archive_keys.h>

#include <tdr/pumpcatalog/catalog/curve_archive.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>

// One anchor per unit that implements export keys; each is an empty function of that unit.
namespace tdr {
namespace pump_catalog {
// Declared here and not in a header, so name and namespace must match the definitions exactly or
// linking fails. A new unit with keys needs both a declaration and a call below.
void link_pump_keys();
void link_catalog_keys();
namespace pumps {
void link_curve_container_keys();
void link_speed_container_keys();
}
namespace calcs {
void link_curve_type_keys();
}
namespace catalog {
void link_document_provider_keys();
}
namespace configuration {
void link_coupling_selector_keys();
void link_options_keys();
}
namespace coupling {
void link_magnetic_coupling_keys();
void link_vertical_turbine_coupling_keys();
}
namespace critics {
void link_critic_factory_keys();
void link_pump_warning_critic_keys();
}
namespace vertical_turbine {
void link_vertical_turbine_data_keys();
}

namespace catalog {

// The smaller set, for archives that hold curves alone.
void register_curve_archive_keys()
{
    pumps::link_curve_container_keys();
    pumps::link_speed_container_keys();
    calcs::link_curve_type_keys();
}

// Includes the curve keys, so a caller needs just this one for a whole catalogue. The calls look
// idle but must stay, as they are what ties the units in.
void register_catalog_archive_keys()
{
    register_curve_archive_keys();
    motors::register_motor_selector_factory_keys();
    link_pump_keys();
    link_catalog_keys();
    link_document_provider_keys();
    configuration::link_coupling_selector_keys();
    configuration::link_options_keys();
    coupling::link_magnetic_coupling_keys();
    coupling::link_vertical_turbine_coupling_keys();
    critics::link_critic_factory_keys();
    critics::link_pump_warning_critic_keys();
    vertical_turbine::link_vertical_turbine_data_keys();
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr

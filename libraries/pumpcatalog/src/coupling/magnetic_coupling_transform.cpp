/*
 * Adds a magnetic coupling's horsepower to a pump's curve. The factory is given the added power at
 * the start and picks up the density when it visits the options; make_transform needs both.
 */
#include <tdr/pumpcatalog/coupling/magnetic_coupling_transform.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/configuration_options.h>

namespace tdr {
namespace pump_catalog {
namespace coupling {

using datatables::unit_ids::kg_per_m3;

void magnetic_coupling_transform::transform_curve(calcs::performance_curve& curve)
{
    const power_quantity added = power_quantity::from_value(units::hp_elec.to_base(added_hp_));
    const density_quantity density = density_quantity::from_value(density_.value_in(kg_per_m3));
    // Efficiency is renewed together with power, which is why the density is needed; points
    // without power stay unchanged.
    for (calcs::curve_point& p : curve.points())
        if (p.power()) p.set_power_and_efficiency(*p.power() + added, density);
}

void magnetic_coupling_transform_factory::visit(const configuration::options& o)
{
    if (o.fluid) density_ = o.fluid->GetDensity();
}

std::shared_ptr<calcs::transforms::transform_pump> magnetic_coupling_transform_factory::make_transform()
{
    // No options with a fluid have been visited yet, so there is no transform.
    if (!density_) return nullptr;
    return std::make_shared<magnetic_coupling_transform>(added_hp_, *density_);
}

} // namespace coupling
} // namespace pump_catalog
} // namespace tdr

/*
 * Gathers the inputs for a vertical turbine pump's curve corrections and chains them into one
 * transform. The two visit methods collect the fluid, pressure and well data in either order, and
 * make_transform builds the chain once all of it is there.
 */
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling_transform.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/transforms/column_loss_transforms.h>
#include <tdr/pumpcatalog/calcs/transforms/vertical_turbine_transforms.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/utility/logging.h>

#include <stdexcept>

namespace tdr {
namespace pump_catalog {
namespace coupling {

vertical_turbine_coupling_transform_factory::vertical_turbine_coupling_transform_factory(
    const vertical_turbine_coupling& coupling)
    : coupling_(coupling)
{
}

// Without a fluid nothing is taken over, not even the atmospheric pressure. With one, the column
// loss is built at once, so a coupling without a lineshaft throws here rather than in
// make_transform.
void vertical_turbine_coupling_transform_factory::visit(const configuration::options& o)
{
    if (!o.fluid) return;
    const double viscosity = o.fluid->GetViscosity().value_in(datatables::unit_ids::pascal_seconds);
    const double density = o.fluid->GetDensity().value_in(datatables::unit_ids::kg_per_m3);
    density_ = density_quantity::from_value(density);
    column_loss_ = coupling_.column_head_loss(viscosity, density);
    static_loss_ = coupling_.static_head_loss();
    atmospheric_pressure_ = o.atmospheric_pressure;
}

void vertical_turbine_coupling_transform_factory::visit(const configuration::well_settings& well)
{
    well_ = well;
    suction_pressure_ = well.suction_pressure;
}

// Returns null as long as one input is absent, so both visits have to come first.
std::shared_ptr<calcs::transforms::transform_pump> vertical_turbine_coupling_transform_factory::make_transform()
{
    if (!column_loss_ || !static_loss_ || !atmospheric_pressure_ || !density_ || !well_ || !suction_pressure_)
        return nullptr;
    // The column loss was made from the same coupling, so a lineshaft is there.
    const auto& shaft = coupling_.shaft;
    // Stays empty for a coupling without a seal, and is passed on to the thrust transform that
    // way.
    boost::optional<calcs::transforms::area_quantity> sleeve_area;
    if (coupling_.seal) sleeve_area = coupling_.seal->sleeve_area(shaft);

    // The chain holds the column loss, the static loss, the thrust and the shaft power, in that
    // order.
    auto chain = std::make_shared<calcs::transforms::composite_transform>();
    chain->transforms.push_back(column_loss_);
    chain->transforms.push_back(static_loss_);
    chain->transforms.push_back(std::make_shared<calcs::transforms::total_thrust_transform>(
        *atmospheric_pressure_, *density_, *suction_pressure_, well_->setting_depth, shaft, sleeve_area));
    chain->transforms.push_back(std::make_shared<calcs::transforms::vertical_turbine_power_transform>(
        length_quantity::from_value(shaft->diameter_m()), well_->setting_depth));
    return chain;
}

} // namespace coupling
} // namespace pump_catalog
} // namespace tdr

/*
 * Three critics for vertical turbine pumps, checking column friction, lineshaft stress and shaft
 * elongation. Each gathers its inputs through visit() overloads, some of which send the critic on
 * into the coupling, and compares them with a limit in check(). The visits must therefore come
 * before check(). An input held as an optional or pointer that was never filled leads to an empty
 * list, not to a critique.
 */
#include <tdr/pumpcatalog/critics/vertical_turbine_critics.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/curve_visitors.h>
#include <tdr/pumpcatalog/calcs/transforms/column_loss_transforms.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/coupling/coupling.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/vertical_turbine/calculate_elongation.h>
#include <tdr/pumpcatalog/vertical_turbine/vertical_turbine_data.h>
#include <tdr/utility/logging.h>
#include <tdr/vertical_turbine_calculations/calculations.h>

#include <cmath>

namespace tdr {
namespace pump_catalog {
namespace critics {

namespace {
constexpr std::int32_t category = 2;
}

// --- column friction ---

void column_friction_head_loss_critic::visit(const CPumpSelection& criteria)
{
    // The flow is stored in cubic metres per second because check() passes the bare number to
    // flow_quantity::from_value. Without a design point, design_flow keeps its earlier value.
    if (const auto design = criteria.get_design_point())
        design_flow = design->flow.value_in_fluid(datatables::unit_ids::cubic_metres_per_second, criteria.get_fluid().get());
}

void column_friction_head_loss_critic::visit(const configuration::options& o)
{
    if (!o.fluid) return;
    viscosity = o.fluid->GetViscosity().value_in(datatables::unit_ids::pascal_seconds);
    density = o.fluid->GetDensity().value_in(datatables::unit_ids::kg_per_m3);
    // Viscosity and density have to be set before this call, since the coupling visit it triggers
    // uses both to obtain the head loss.
    if (o.coupling) o.coupling->accept(*this);
}

void column_friction_head_loss_critic::visit(const coupling::vertical_turbine_coupling& c)
{
    column_head_loss = c.column_head_loss(viscosity, density);
}

critique_list column_friction_head_loss_critic::check()
{
    if (!column_head_loss) return {};
    const double loss = column_head_loss->calculate_head_loss_per_length(flow_quantity::from_value(design_flow));
    // A loss exactly equal to the criterion passes.
    if (loss > column_friction_head_loss_catalog_criterion) return {std::make_shared<critique>(317, action, category)};
    return {};
}

// --- lineshaft stress ---

void lineshaft_power_rating_critic::visit(const calcs::configured_hydraulics& hydraulics)
{
    // Only the address is kept, so the hydraulics must stay alive until check() has run.
    curve = &hydraulics.curve;
    if (hydraulics.options && hydraulics.options->coupling) hydraulics.options->coupling->accept(*this);
}

void lineshaft_power_rating_critic::visit(const coupling::vertical_turbine_coupling& c)
{
    // A missing shaft or material is logged and leaves max_sheer_stress unfilled here, so the
    // rating is skipped, not failed.
    if (!c.shaft) {
        utility::log_error("A vertical_turbine_coupling should always have a shaft.", __FILE__, __LINE__);
        return;
    }
    minor_size = c.shaft->minor_size;
    if (!c.shaft->material) {
        utility::log_error("A lineshaft should always have a material.", __FILE__, __LINE__);
        return;
    }
    max_sheer_stress = c.shaft->material->max_sheer_stress.value();
}

critique_list lineshaft_power_rating_critic::check()
{
    if (!curve || !minor_size || !max_sheer_stress) return {};
    calcs::get_speed_visitor speed;
    // The speed comes from the curve's basis by way of a visitor; with no basis or no speed the
    // stress cannot be computed and nothing is reported.
    if (const auto basis = curve->get_basis()) basis->accept(speed);
    if (!speed.speed) return {};
    for (const auto& p : curve->points()) {
        // Points lacking power or thrust are passed over, and the remaining ones are still
        // checked.
        if (!p.power() || !p.total_thrust()) continue;
        const double stress = tdr::vertical_turbine::calcs::line_shaft_combined_stress(
            minor_size->value(), p.total_thrust()->value(), speed.speed->value(), p.power()->value());
        // The first point over the limit is enough.
        if (stress > *max_sheer_stress) return {std::make_shared<critique>(316, action, category)};
    }
    return {};
}

// --- elongation ---

void shaft_elongation_critic::visit(const calcs::configured_hydraulics& hydraulics)
{
    vertical_turbine::calculate_elongation calculator;
    // The calculator has to visit the coupling before it is asked for a result.
    if (hydraulics.options && hydraulics.options->coupling) hydraulics.options->coupling->accept(calculator);
    if (const auto e = calculator.calculate(hydraulics.curve))
        elongation = length_quantity::from_value(std::abs(e->value()));
}

void shaft_elongation_critic::visit(const CPump& pump)
{
    const auto& lateral = pump.props.max_lateral;
    // A stored lateral of zero is treated as no limit; otherwise any non-zero elongation would be
    // reported.
    if (lateral && lateral->value() != 0.0) max_lateral = lateral;
}

critique_list shaft_elongation_critic::check()
{
    if (elongation && max_lateral && elongation->value() > max_lateral->value())
        return {std::make_shared<critique>(315, action, category)};
    return {};
}

} // namespace critics
} // namespace pump_catalog
} // namespace tdr

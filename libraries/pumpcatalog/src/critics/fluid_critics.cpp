/*
 * Compares properties of the pump and its configuration with what the criteria ask for: viscosity,
 * materials, manufacturer type, working pressure and magnet. The visit() overloads store the
 * values and check() compares them afterwards, so a critic has to see both sides before its
 * verdict means anything. Some critics log an error when a side was not visited, while others
 * quietly return no critique. Criteria left empty count as no requirement for materials and types.
 */
#include <tdr/pumpcatalog/critics/fluid_critics.h>

#include <tdr/datatables/fluid.h>
#include <tdr/pumpcatalog/calcs/pump_curve_utils.h>
#include <tdr/pumpcatalog/coupling/magnetic_coupling.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/utility/logging.h>

#include <algorithm>

namespace tdr {
namespace pump_catalog {
namespace critics {

namespace {

constexpr int pascals = 7;

// An empty key stands for no choice made, which differs from whatever material the criteria name.
std::string material_key(const configuration::material_choice& choice) { return choice ? choice->first.key : ""; }

} // namespace

// --- viscosity ---

void cant_do_viscosity_critic::visit(const CPump& pump)
{
    const auto& curves = pump.get_curves().hydraulics().Curves;
    // With fewer than two valid points there is nothing to correct. Storing false, not leaving the
    // value unset, lets check() tell this from a pump that was not visited.
    if (curves.empty() || curves.front().valid_point_count() < 2) {
        has_correctable_data = false;
        return;
    }
    const auto& first = curves.front().first();
    // Efficiency must be present at the first point, or power if the pump's flags allow converting
    // it to efficiency.
    has_correctable_data =
        first.efficiency().has_value() || (pump.get_pump_flags().convert_power_to_efficiency && first.power());
}

void cant_do_viscosity_critic::visit(const CPumpSelection& criteria)
{
    if (const auto fluid = criteria.get_fluid()) viscosity = fluid->GetViscosity();
}

critique_list cant_do_viscosity_critic::check()
{
    // Tested before the data checks, so that these pumps do not log missing data.
    if (is_AODD) return {};
    if (!has_correctable_data) {
        utility::log_error("Pump data not available for can't do viscosity critic.", __FILE__, __LINE__);
        return {};
    }
    if (!viscosity) {
        utility::log_error("Pump selection data not available for can't do viscosity critic.", __FILE__, __LINE__);
        return {};
    }
    if (!*has_correctable_data && calcs::viscosity_correction_required(*viscosity, false))
        return {std::make_shared<critique>(155, action, 1)};
    return {};
}

// Reports each exceeded limit separately, in table order: a flow below 13 gpm together with a
// viscosity above 3000 cSt gives 356 and then 362.
critique_list viscosity_advanced_warnings_critic::check()
{
    const auto& c = corrections;
    // B at most 1: no correction took place, so its limits say nothing. Code 364 would go with
    // that flag and is therefore never raised.
    if (!c.correction_required || c.parameter_b_at_most_1) return {};
    const std::pair<bool, std::int32_t> flags[] = {
        {c.flow_below_13_gpm, 356},       {c.flow_above_1800_gpm, 357},      {c.flow_above_10000_gpm, 358},
        {c.head_below_20_ft, 359},        {c.head_above_430_ft, 360},        {c.specific_speed_above_3000, 361},
        {c.viscosity_above_3000_cst, 362}, {c.viscosity_above_4000_cst, 363}, {c.parameter_b_at_least_40, 365},
    };
    critique_list found;
    for (const auto& [set, code] : flags)
        if (set) found.push_back(std::make_shared<critique>(code, action, 3));
    return found;
}

// --- materials and type ---

void materials_of_construction_critic::visit(const CPumpSelection& criteria)
{
    selected_casing = criteria.casing_material;
    selected_impeller = criteria.impeller_material;
}

void materials_of_construction_critic::visit(const configuration::options& o)
{
    configured_casing = material_key(o.casing_material);
    configured_impeller = material_key(o.impeller_material);
}

// Casing and impeller are judged independently, so both 342 and 343 can be returned. A named
// material also fails against a configuration without a choice, whose key is empty.
critique_list materials_of_construction_critic::check()
{
    critique_list found;
    if (!selected_casing.empty() && selected_casing != configured_casing)
        found.push_back(std::make_shared<critique>(342, action, 3));
    if (!selected_impeller.empty() && selected_impeller != configured_impeller)
        found.push_back(std::make_shared<critique>(343, action, 3));
    return found;
}

void mfg_type_critic::visit(const CPumpSelection& criteria) { selected_types = criteria.get_pump_types(); }

critique_list mfg_type_critic::check()
{
    // An empty type list accepts every type, and a pump without a type is not judged.
    if (selected_types.empty() || !mfg_type) return {};
    if (std::find(selected_types.begin(), selected_types.end(), *mfg_type) != selected_types.end()) return {};
    return {std::make_shared<critique>(302, action, 3)};
}

// --- pressure ---

void max_working_pressure_critic::visit(const CPump& pump) { max_pressure = pump.props.max_pressure; }

void max_working_pressure_critic::visit(const CPumpSelection& criteria)
{
    max_working_pressure = criteria.get_max_working_pressure();
}

critique_list max_working_pressure_critic::check()
{
    if (!max_pressure) {
        utility::log_error("Pump data not available for max working pressure critic.", __FILE__, __LINE__);
        return {};
    }
    if (!max_working_pressure) {
        utility::log_error("Pump selection data not available for max working pressure critic.", __FILE__,
                           __LINE__);
        return {};
    }
    // Two levels of optional: the outer one is unset until a pump is visited, the inner one when
    // the pump has no pressure rating. Only the first case is logged.
    const auto& rating = *max_pressure;
    if (!rating || rating->value() == 0.0 || max_working_pressure->value() == 0.0) return {};
    // Both sides are compared in pascals and equality passes: against a rating of 1,000,000 Pa, 10
    // bar is accepted and 10.5 bar raises 353.
    if (max_working_pressure->value_in(pascals) > rating->value()) return {std::make_shared<critique>(353, action, 2)};
    return {};
}

// --- magnet ---

void magnet_invalid_critic::visit(const calcs::configured_hydraulics& hydraulics)
{
    if (!hydraulics.options) return;
    // The cast yields null for an empty coupling as well as for one of another kind, so one test
    // covers both.
    const auto* magnetic = dynamic_cast<const coupling::magnetic_coupling*>(hydraulics.options->coupling.get());
    if (!magnetic) return;
    is_magnetic = true;
    const auto& magnet = magnetic->magnet;
    // Either an error flag, an empty vendor id or the literal id "ERROR" marks the magnet as
    // unusable.
    magnet_invalid = magnet.is_error || magnet.vendor_id.empty() || magnet.vendor_id == "ERROR";
}

critique_list magnet_invalid_critic::check()
{
    if (is_magnetic && magnet_invalid) return {std::make_shared<critique>(368, action, 1)};
    return {};
}

} // namespace critics
} // namespace pump_catalog
} // namespace tdr

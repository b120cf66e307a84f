/*
 * Works out how far a pump shaft stretches, in two steps that share the object's members. First
 * visit copies setting depth, column pipe and shaft data from the coupling. Then calculate adds
 * the column height and the largest thrust from a performance curve and hands everything to the
 * elongation formula, or returns none when an input is absent.
 */
#include <tdr/pumpcatalog/vertical_turbine/calculate_elongation.h>

#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>
#include <tdr/vertical_turbine_calculations/calculations.h>

#include <algorithm>

namespace tdr {
namespace pump_catalog {
namespace vertical_turbine {

namespace {
// Steel column pipe.
constexpr double column_pipe_modulus = 2.0e11;
} // namespace

void calculate_elongation::visit(const coupling::vertical_turbine_coupling& c)
{
    setting_depth = c.setting_depth.value();
    column_pipe_diameter = c.column_pipe.inside_diameter;
    column_pipe_wall_thickness = c.column_pipe.thickness;
    if (!c.shaft) return;
    // In metres, whatever unit the catalog stores the diameter in.
    shaft_diameter = length_quantity::from_value(c.shaft->diameter_m());
    if (c.shaft->material) shaft_modulus = c.shaft->material->modulus_of_elasticity;
}

boost::optional<length_quantity> calculate_elongation::calculate(const calcs::performance_curve& curve)
{
    const auto& bowl_height = curve.geometry().bowl_height;
    // The column is the setting depth less the bowls: a depth of 30 with a bowl height of 2 gives
    // 28. An absent bowl height counts as 0.
    column_height = length_quantity::from_value(setting_depth - (bowl_height ? bowl_height->value() : 0.0));
    if (curve.size() != 0) {
        double largest = 0.0;
        for (std::size_t i = 0; i < curve.size(); ++i) {
            const auto& thrust = curve.get_pt(i).hydraulic_thrust();
            const double value = thrust ? thrust->value() : 0.0;
            // The first point seeds the maximum, so thrusts of -5 and -3 give -3; starting from 0
            // would hide them. A point without thrust counts as 0.
            largest = i == 0 ? value : std::max(largest, value);
        }
        hydraulic_thrust = force_quantity::from_value(largest);
    }
    if (!shaft_diameter || !column_height || !shaft_modulus || !column_pipe_diameter || !column_pipe_wall_thickness ||
        !hydraulic_thrust)
        return boost::none;
    return length_quantity::from_value(tdr::vertical_turbine::calcs::shaft_elongation(
        column_height->value(), shaft_diameter->value(), shaft_modulus->value(), column_pipe_diameter->value(),
        column_pipe_wall_thickness->value(), column_pipe_modulus, hydraulic_thrust->value()));
}

} // namespace vertical_turbine
} // namespace pump_catalog
} // namespace tdr

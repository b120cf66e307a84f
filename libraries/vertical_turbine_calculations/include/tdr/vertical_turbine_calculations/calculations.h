#pragma once
// Mechanics of a vertical turbine pump as free functions on plain SI doubles: metres, newtons,
// pascals, square metres, kg/m, kg/m³, watts, and speeds in revolutions per second.
// An input out of range is logged at error level and thrown as the range exception of its
// quantity kind (exceptions.h); the checks run in argument order.

#include <tdr/vertical_turbine_calculations/exceptions.h>

namespace tdr {
namespace vertical_turbine {
namespace calcs {

constexpr double gravity = 9.80665;
// The water density against which catalog thrust factors are given.
constexpr double reference_water_density = 998.2060929;

// The largest shear stress in the lineshaft root section under axial load and torque.
double line_shaft_combined_stress(double minor_diameter, double axial_force, double pump_speed,
                                  double total_brake_power);

// Impeller thrust at that head, scaled from water to the fluid.
double hydraulic_thrust(double thrust_factor, double water_head, double fluid_density);

// Stretch of the lineshaft less the shortening of the column pipe under the hydraulic thrust.
double shaft_elongation(double column_height, double shaft_diameter, double shaft_modulus, double column_pipe_diameter,
                        double column_pipe_wall_thickness, double column_pipe_modulus, double hydraulic_thrust);

double line_shaft_weight(double line_shaft_diameter, double column_length, double line_shaft_density);

// Upward force of the suction pressure on the end of the bowl shaft.
double thrust_on_bowl_shaft_end(double bowl_shaft_diameter, double suction_pressure);

// Upward force on the shaft sleeve at the packing; the developed pressure is not checked.
double thrust_on_shaft_sleeve_at_packing(double suction_pressure, double pump_developed_pressure,
                                         double atm_pressure, double shaft_sleeve_area);

double total_coupling_weight(double column_length, double coupling_mass_per_unit_length);

// Load on the thrust bearing. The hydraulic and sleeve thrusts may take any sign.
double total_thrust(double hydraulic_thrust, double thrust_on_bowl_shaft_end, double thrust_on_shaft_sleeve_at_packing,
                    double rotating_assembly_weight, double line_shaft_weight, double total_coupling_weight);

double total_brake_power(double hydraulic_power, double mechanical_friction_power_loss,
                         double thrust_bearing_frictional_power_loss);

double line_shaft_mechanical_frictional_power_loss(double line_shaft_diameter, double pump_setting_depth,
                                                   double pump_frequency);

// The same loss for an upward and a downward thrust.
double thrust_bearing_fractional_power_loss(double thrust, double pump_frequency);

// Elastic elongation of a bar: force × length / (area × modulus). Unchecked.
double elastic_elongation(double force, double length, double area, double modulus);

} // namespace calcs
} // namespace vertical_turbine
} // namespace tdr

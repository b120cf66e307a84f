/*
 * Checks the inputs of the pump formulas and evaluates them in SI units. Apart from
 * elastic_elongation, each calculation first passes arguments through require_positive or
 * require_not_negative; the first that fails throws, so neither later checks nor the formula run.
 * No state is kept between calls: a caller carries results on, for example the separate weights
 * and thrusts into total_thrust. The order of the checks is part of the behaviour, since it
 * decides which exception a caller sees when several inputs are bad.
 */
#include <tdr/vertical_turbine_calculations/calculations.h>

#include <tdr/utility/logging.h>

#include <cmath>

namespace tdr {
namespace vertical_turbine {
namespace calcs {

namespace {

constexpr double pi = 3.141592653589793;
// Pi over 4, which turns a squared diameter into the area of a circle.
constexpr double quarter_pi = 0.7853981633974483;
constexpr double two_over_pi = 0.6366197723675814;

// Written as negations so that a value that is not a number is out of range too.
template <class Exception>
void require_positive(double value, const char* message, int line)
{
    // Zero is refused, positive infinity passes. The line comes from the caller because __LINE__
    // written here would be the same for every check.
    if (!(value > 0.0)) utility::throw_logged<Exception>(message, __FILE__, line);
}

template <class Exception>
void require_not_negative(double value, const char* message, int line)
{
    // Zero passes here, for quantities that may be absent, such as no head or no power.
    if (!(value >= 0.0)) utility::throw_logged<Exception>(message, __FILE__, line);
}

} // namespace

using namespace exceptions;

// Half the axial stress is 2F/(pi d²). The torsional stress 16T/(pi d³) with T = P/(2 pi n) is
// 8P/(pi² n d³). Both hold the factor 2/pi, which is taken out of the root, leaving F/d² and
// 4P/(pi n d³). For d = 0.04, F = 10000, n = 29.17 and P = 50000 the two parts are about 3.98 and
// 21.71 MPa, together 22.07 MPa. The force has no check: its sign is lost in the square.
double line_shaft_combined_stress(double d, double force, double n, double power)
{
    require_positive<diameter_range_exception>(d, "minor_diameter must be greater than 0", __LINE__);
    require_positive<frequency_range_exception>(n, "pump_speed must be greater than 0", __LINE__);
    require_not_negative<power_range_exception>(power, "total_brake_power must be greater than or equal to 0",
                                                __LINE__);
    const double axial = force / (d * d);
    const double torsion = 4.0 * power / (pi * n * d * d * d);
    return two_over_pi * std::sqrt(axial * axial + torsion * torsion);
}

double hydraulic_thrust(double k, double head, double density)
{
    require_positive<force_range_exception>(k, "thrust_factor less than or equal to zero", __LINE__);
    require_not_negative<length_range_exception>(head, "water_head less than zero", __LINE__);
    require_positive<density_range_exception>(density, "fluid_density less than or equal to zero", __LINE__);
    // The factor is newtons per metre of head for water, so 30 m at 100 N/m gives 3000 N, and a
    // fluid twice as dense gives 6000 N.
    return head * k * density / reference_water_density;
}

// The same thrust loads the shaft and the column pipe, and the result is the difference of their
// changes in length. With the 40 mm shaft and 100 mm column of the tests, 30 m long under 10 kN,
// the shaft gives 1.194 mm and the column 0.909 mm, so 0.284 mm remains.
double shaft_elongation(double length, double d_s, double e_s, double d_c, double wall, double e_c, double thrust)
{
    require_not_negative<length_range_exception>(length, "column_height must be greater than or equal to 0",
                                                  __LINE__);
    require_positive<diameter_range_exception>(d_s, "shaft_diameter must be positive", __LINE__);
    require_positive<elastic_modulus_range_exception>(e_s, "shaft_modulus must be positive", __LINE__);
    require_positive<diameter_range_exception>(d_c, "column_pipe_diameter must be positive", __LINE__);
    require_positive<length_range_exception>(wall, "column_pipe_wall_thickness must be positive", __LINE__);
    require_positive<elastic_modulus_range_exception>(e_c, "column_pipe_modulus must be positive", __LINE__);
    require_not_negative<force_range_exception>(thrust, "hydraulic_thrust must be greater than or equal to 0",
                                                __LINE__);
    const double shaft_area = quarter_pi * d_s * d_s;
    // The column diameter is the inside one, so the wall counts twice: 0.1 + 2 × 0.005 = 0.11 m. A
    // wall of zero would leave no column area to divide by, hence its strict check.
    const double outside = d_c + 2.0 * wall;
    const double column_area = quarter_pi * (outside * outside - d_c * d_c);
    // Only the size of the difference is returned; a column that gives more than the shaft also
    // yields a positive value.
    return std::fabs(elastic_elongation(thrust, length, shaft_area, e_s) -
                     elastic_elongation(thrust, length, column_area, e_c));
}

double line_shaft_weight(double d, double length, double density)
{
    // The diameter is reported as a length here, not as a diameter as in shaft_elongation; the
    // tests hold callers to that class.
    require_positive<length_range_exception>(d, "Line shaft diameter must be greater than 0.0", __LINE__);
    require_positive<length_range_exception>(length, "Column length must be greater than 0.0", __LINE__);
    require_positive<density_range_exception>(density, "Line shaft density must be greater than 0.0", __LINE__);
    return d * d * quarter_pi * length * density * gravity;
}

double thrust_on_bowl_shaft_end(double d, double suction_pressure)
{
    require_positive<length_range_exception>(d, "bowl_shaft_diameter must be positive", __LINE__);
    require_positive<pressure_range_exception>(suction_pressure, "suction_pressure must be positive", __LINE__);
    return d * d * pi * 0.25 * suction_pressure;
}

double thrust_on_shaft_sleeve_at_packing(double suction_pressure, double developed, double atm, double area)
{
    require_positive<pressure_range_exception>(suction_pressure, "suction_pressure must be positive", __LINE__);
    require_positive<pressure_range_exception>(atm, "atm_pressure must be positive", __LINE__);
    require_positive<area_range_exception>(area, "shaft_sleeve_area must be positive", __LINE__);
    // The atmosphere pushes on the other side, so only the excess over it counts. A suction of
    // 50000 Pa with nothing developed gives (50000 - 101325) × 0.001 = -51.325 N, a downward
    // force.
    return (developed + suction_pressure - atm) * area;
}

double total_coupling_weight(double length, double mass_per_length)
{
    require_positive<length_range_exception>(length, "column_length must be positive", __LINE__);
    require_positive<mass_range_exception>(mass_per_length, "coupling_mass_per_unit_length must be positive",
                                           __LINE__);
    return length * mass_per_length * gravity;
}

// Downward is positive: the hydraulic thrust and the weights add, the two upward thrusts are
// subtracted. For example -1000 - 500 - 0 + 2000 + 300 + 100 = 900 N. The result may be negative.
double total_thrust(double hydraulic, double bowl_shaft_end, double sleeve, double rotating_assembly,
                    double line_shaft, double couplings)
{
    require_positive<force_range_exception>(bowl_shaft_end, "thrust_on_bowl_shaft_end must be positive", __LINE__);
    require_positive<force_range_exception>(rotating_assembly, "rotating_assembly_weight must be positive",
                                            __LINE__);
    require_positive<force_range_exception>(line_shaft, "line_shaft_weight must be positive", __LINE__);
    require_positive<force_range_exception>(couplings, "total_coupling_weight must be positive", __LINE__);
    return hydraulic - bowl_shaft_end - sleeve + rotating_assembly + line_shaft + couplings;
}

double total_brake_power(double hydraulic, double mechanical, double bearing)
{
    require_not_negative<power_range_exception>(hydraulic, "Hydraulic Power must be greater than or equal to 0",
                                                __LINE__);
    require_not_negative<power_range_exception>(
        mechanical, "Mechanical Friction Power Loss must be greater than or equal to 0", __LINE__);
    require_not_negative<power_range_exception>(
        bearing, "Thrust Bearing Frictional Power Loss must be greater than or equal to 0", __LINE__);
    return hydraulic + mechanical + bearing;
}

double line_shaft_mechanical_frictional_power_loss(double d, double depth, double frequency)
{
    require_positive<length_range_exception>(d, "line_shaft_diameter must be greater than 0.0", __LINE__);
    require_positive<length_range_exception>(depth, "pump_setting_depth must be greater than 0.0", __LINE__);
    require_positive<frequency_range_exception>(frequency, "pump_frequency must be greater than 0.0", __LINE__);
    // The diameter must be checked before this: std::pow of a negative base with a fractional
    // exponent is not a number. Doubling the diameter multiplies the loss by about 3.7, while
    // speed and depth act in proportion.
    return std::pow(d, 1.89) * 463.819 * frequency * depth;
}

double thrust_bearing_fractional_power_loss(double thrust, double frequency)
{
    require_positive<frequency_range_exception>(frequency, "The pump frequency must be greater than 0", __LINE__);
    // The thrust is taken without its sign, so a negative result of total_thrust can be passed in:
    // 10000 N either way at 29.17 rev/s loses 227.5 W.
    return std::fabs(thrust) * frequency * 0.00078;
}

double elastic_elongation(double force, double length, double area, double modulus)
{
    // The sign of the force carries through. An area or modulus of zero divides by zero, so a
    // caller has to rule it out first, as shaft_elongation does.
    return force * length / (area * modulus);
}

} // namespace calcs
} // namespace vertical_turbine
} // namespace tdr

/*
 * Works out the head a pump must deliver and the NPSH available at its suction, for one suction
 * and one discharge pipe section. A pipe selection fills both sections with roughness and inside
 * diameter from the pipe table; each section then turns a flow into a friction loss, which the
 * head and NPSH calculations combine with elevations, pressures and the shared fluid. Friction is
 * computed in US units, and results are converted to the user's current unit at the end. Call
 * reset before either calculation, because both use the units object it stores.
 */
#include <tdr/pumpcatalog/headcalculator.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/pipetable.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/calcs/npsh_available.h>
#include <tdr/utility/language_source.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>

#include <cmath>

namespace tdr {
namespace pump_catalog {

namespace {

using datatables::unit_ids::centipoise;
using datatables::unit_ids::feet;
using datatables::unit_ids::inch;
using datatables::unit_ids::lb_per_ft3;
using datatables::unit_ids::length_feet;
using datatables::unit_ids::millimetre;
using datatables::unit_ids::us_gpm;

// K per fitting of kinds 2 to 10, as multiples of the fully turbulent friction factor.
constexpr double turbulent_k_factors[pipe_section::fitting_kinds] = {0, 0, 30, 3, 45, 8, 340, 18, 600, 400, 100};
// Holds one entry more than there are fitting kinds, so fitting_name accepts a position equal to
// fitting_kinds.
constexpr int fitting_text_numbers[pipe_section::fitting_kinds + 1] = {309, 317, 302, 238, 242, 359,
                                                                       362, 526, 430, 614, 621, 337};

// A quotient that is not a finite number means the inputs describe no pipe.
double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

} // namespace

// This calculator's own laws and constants (Swamee-Jain here, 3.707 and 2.457 for fT); the pipe
// library keeps its own friction factor, and neither replaces the other: results would change.
double darcy_friction_factor(double reynolds, double relative_roughness)
{
    // A zero Reynolds number would divide by zero here; friction_loss returns early on zero flow,
    // so it never passes one.
    if (reynolds < 2100.0) return 64.0 / reynolds;
    // The logarithm is negative for ordinary pipes, but squaring removes the sign. Reynolds 100000
    // with relative roughness 0.0005 gives about -8.06, and so a factor near 0.0204.
    const double l = std::log(relative_roughness / 3.7 + 5.74 / std::pow(reynolds, 0.9));
    return 1.325 / (l * l);
}

double pipe_section::fittings_k() const
{
    // The roughness must be in the same unit as the diameter, whose raw value is used in the ratio
    // below. This is a fixed figure, separate from the roughness member that friction_loss uses.
    double roughness_for_turbulence = 0.046;
    if (inside_diameter.unit() == inch) {
        roughness_for_turbulence = 0.0018;
    } else if (inside_diameter.unit() != millimetre) {
        utility::log_error("Expected MM or INCHES for diameter unit.", __FILE__, __LINE__);
    }
    // For a 4.026 inch bore the logarithm is about 9.02, l about 22.17 and ft about 0.0163, so one
    // fitting with multiple 30 adds roughly 0.49 to K.
    const double l = 2.457 * std::log(3.707 * inside_diameter.value() / roughness_for_turbulence);
    const double ft = inside_diameter.value() > 0.0 ? finite_or_zero(8.0 / (l * l)) : 0.0;

    // Kinds 0 and 1 have a fixed K that does not depend on pipe size, which is why their table
    // entries are zero and the loop starts at 2.
    double k = fitting_counts[0] * 0.78 + fitting_counts[1] * 1.0;
    for (int i = 2; i < fitting_kinds; ++i) k += fitting_counts[i] * turbulent_k_factors[i] * ft;
    return k + additional_k;
}

UnitValue<VELOCITY> pipe_section::velocity(const UnitValue<FLOW>& flow) const
{
    const double d = inside_diameter.value_in(inch);
    // Gives feet per second: 100 gpm in a 4 inch bore is about 2.55. friction_loss reads the raw
    // value and divides by 64.4, so it depends on this unit.
    const double v = d > 0.0 ? 0.408498 * flow.value_in(us_gpm) / (d * d) : 0.0;
    return UnitValue<VELOCITY>(1, v);
}

UnitValue<HEAD> pipe_section::friction_loss(const UnitValue<FLOW>& flow, const UnitValue<DENSITY>& density,
                                            const UnitValue<VISCOSITY>& viscosity) const
{
    const double q = flow.value_in(us_gpm);
    const double d = inside_diameter.value_in(inch);
    // No pipe chosen or nothing flowing: no loss (the formulas would give 0 times infinity).
    if (d <= 0.0 || q == 0.0) return UnitValue<HEAD>(feet, 0.0);

    const double rho = density.value_in(lb_per_ft3);
    const double mu = viscosity.value_in(centipoise);
    // Written as negated comparisons so that a NaN is rejected along with zero and negative
    // values.
    if (!(rho > 0.0) || !(mu > 0.0)) {
        utility::log_error("Pipe friction needs a fluid density and viscosity above zero.", __FILE__, __LINE__);
        return UnitValue<HEAD>(feet, 0.0);
    }

    const double v = velocity(flow).value();
    // With 100 gpm, 62.4 lb/ft3, 4 inches and 1 centipoise this is about 78900, well into the
    // turbulent branch.
    const double reynolds = 50.6 * q * rho / (d * mu);
    const double f =
        darcy_friction_factor(reynolds, roughness.value_in(millimetre) / inside_diameter.value_in(millimetre));
    // Dividing the bore by 12 puts it in feet like the length. A factor of 0.02 over 100 feet of 4
    // inch pipe gives K = 6 before fittings; at 2.55 ft/s that is about 0.6 feet of head.
    const double k = f * length.value_in(length_feet) / (d / 12.0) + fittings_k();
    return UnitValue<HEAD>(feet, v * v / 64.4 * k);
}

head_calculator::head_calculator() = default;
head_calculator::~head_calculator() = default;

void head_calculator::reset(const Units& units, std::shared_ptr<CFluid> fluid)
{
    // Only the address is kept, so the units object must outlive its use here.
    units_ = &units;
    fluid_ = std::move(fluid);
    set_unit_system(!units.IsUS());
    for (auto& e : elevations) e.set_value(0.0);
    for (auto& p : pressures) p.set_value(0.0);
    installation_type = flooded_suction;
}

void head_calculator::set_unit_system(bool metric)
{
    metric_ = metric;
    // The new table replaces the loaded one, so a pipe has to be selected again before the table
    // and schedule names are meaningful. Diameters already copied into the sections stay.
    pipe_table_ = std::make_shared<CPipeTable>(metric ? METRIC_UNITS : US_UNITS);
}

bool head_calculator::select_pipe(const std::string& table, const std::string& schedule,
                                  const UnitValue<LENGTH>& suction_size, const UnitValue<LENGTH>& discharge_size)
{
    return select_pipe_from_folder(std::string(), table, schedule, suction_size, discharge_size);
}

// Sizes and diameters of the two sections change together or not at all, since they are written
// only after both lookups succeed. The loaded table and the roughness are already replaced by
// then.
bool head_calculator::select_pipe_from_folder(const std::string& folder, const std::string& table,
                                              const std::string& schedule, const UnitValue<LENGTH>& suction_size,
                                              const UnitValue<LENGTH>& discharge_size)
{
    if (!pipe_table_) set_unit_system(metric_);
    if (pipe_table_->Load(folder.empty() ? nullptr : folder.c_str(), table) == 0) return false;
    if (pipe_table_->ReadSchedules(schedule, nullptr) == 0) return false;

    const UnitValue<LENGTH> roughness = pipe_table_->GetRoughness();
    suction.roughness = roughness;
    discharge.roughness = roughness;

    const UnitValue<LENGTH> suction_diameter = pipe_table_->FindBySize(suction_size);
    const UnitValue<LENGTH> discharge_diameter = pipe_table_->FindBySize(discharge_size);
    // A diameter of zero is how a size missing from the schedule is recognised.
    if (suction_diameter.value() == 0.0 || discharge_diameter.value() == 0.0) return false;

    suction.nominal_size = suction_size;
    suction.inside_diameter = suction_diameter;
    discharge.nominal_size = discharge_size;
    discharge.inside_diameter = discharge_diameter;
    return true;
}

std::string head_calculator::get_pipe_text_a() const
{
    return pipe_table_ ? pipe_table_->GetTableName() : std::string();
}

std::string head_calculator::get_pipe_text_b() const
{
    return pipe_table_ ? pipe_table_->GetScheduleName() : std::string();
}

UnitValue<HEAD> head_calculator::section_loss(const pipe_section& section, const UnitValue<FLOW>& flow) const
{
    const UnitValue<DENSITY> density = fluid_ ? fluid_->GetDensity() : UnitValue<DENSITY>();
    const UnitValue<VISCOSITY> viscosity = fluid_ ? fluid_->GetViscosity() : UnitValue<VISCOSITY>();
    return section.friction_loss(flow, density, viscosity);
}

double head_calculator::column_of_fluid(const UnitValue<PRESSURE>& pressure) const
{
    // A pressure the wizard bound to no fluid is a column of the pumped one.
    return pressure.fluid() != nullptr ? pressure.value_in(feet) : pressure.value_in_fluid(feet, fluid_.get());
}

UnitValue<HEAD> head_calculator::calculate_total_head(const UnitValue<FLOW>& flow) const
{
    const double suction_loss = section_loss(suction, flow).value_in(feet);
    const double discharge_loss = section_loss(discharge, flow).value_in(feet);
    const double suction_level = elevations[0].value_in(length_feet);
    const double discharge_level = elevations[1].value_in(length_feet);

    double total = 0.0;
    if (installation_type == circulating) {
        // In a circulating system both levels and both losses add up, and the pressures play no
        // part.
        total = (suction_level + suction_loss) + (discharge_level + discharge_loss);
    } else {
        // The suction level is entered as a positive distance, and a lift counts against the pump.
        // With no pressures, level 10, suction loss 2, discharge level 50 and discharge loss 5, a
        // lift gives 55 - (-12) = 67 feet, any other type here 55 - 8 = 47.
        const double level = installation_type == suction_lift ? -suction_level : suction_level;
        const double suction_head = column_of_fluid(pressures[0]) + level - suction_loss;
        const double discharge_head = column_of_fluid(pressures[1]) + discharge_level + discharge_loss;
        total = discharge_head - suction_head;
    }

    const int unit = units_->current_unit<HEAD>();
    std::string text;
    // The result is the number FormatNumber returns, not the raw conversion; the text is
    // discarded.
    const double shown = FormatNumber(units_->Convert(HEAD, total, feet, unit, fluid_.get()), text);
    return UnitValue<HEAD>(unit, fluid_.get(), shown);
}

UnitValue<NPSH> head_calculator::calculate_npsha(const UnitValue<FLOW>& flow,
                                                 const UnitValue<LENGTH>& reference_elevation)
{
    reference_elevation_ = reference_elevation;
    const UnitValue<PRESSURE> atmosphere(0, units_->GetAtmosphericPressure(0, true));
    const UnitValue<HEAD> friction = section_loss(suction, flow);

    // The sign is changed on a copy, so elevations[0] keeps the entered value for the next
    // calculation.
    UnitValue<LENGTH> level = elevations[0];
    if (installation_type == suction_lift) level.set_value(-level.value());

    calcs::NpshAvailable record(fluid_ ? fluid_->GetDensity() : UnitValue<DENSITY>(),
                                fluid_ ? fluid_->GetVaporPressure() : UnitValue<PRESSURE>());
    const UnitValue<HEAD> npsha = record.compute_npsha(pressures[0], atmosphere, level, reference_elevation_, friction);

    const int unit = units_->current_unit<NPSH>();
    std::string text;
    const double shown = FormatNumber(units_->Convert(NPSH, npsha.value_in(feet), feet, unit, fluid_.get()), text);
    return UnitValue<NPSH>(unit, fluid_.get(), shown);
}

std::string head_calculator::fitting_name(int position)
{
    if (position < 0 || position > pipe_section::fitting_kinds) return "error";
    return utility::load_language_text(fitting_text_numbers[position]);
}

std::string head_calculator::get_installation_image(int type) const
{
    // A negative type asks for the picture of the current installation; types not matched below
    // get the flooded suction picture.
    if (type < 0) type = installation_type;
    const char* picture = "FLOODED-SUCTION.BMP";
    if (type == suction_lift)
        picture = "SUCTION-LIFT.BMP";
    else if (type == submersible)
        picture = "SUBMERSIBLE.BMP";
    else if (type == circulating)
        picture = "CIRCULATING.BMP";
    // Names of up to 30 characters; a longer one gives "English", as the other images folders do.
    std::string language = utility::language_name();
    if (language.size() > 30) language = "English";
    return language + "_images\\" + picture;
}

} // namespace pump_catalog
} // namespace tdr

#include "tdr/datatables/fluid.h"
#include "tdr/datatables/unit_ids.h"

#include "table_files.h"

#include "tdr/math/curve_utils.h"
#include "tdr/utility/file_names.h"
#include "tdr/utility/logging.h"

using tdr::utility::log_error;

namespace {

using tdr::datatables::unit_ids::centipoise;
using tdr::datatables::unit_ids::kelvin;
using tdr::datatables::unit_ids::kg_per_m3;
using tdr::datatables::unit_ids::kilopascals;
using tdr::datatables::unit_ids::specific_gravity;

// A user's fluid name is cut to this many characters.
constexpr std::size_t user_name_length = 62;

bool same_value(double a, double b) { return tdr::math::compare_with_tolerance(a, b, 1e-5) == 1; }

} // namespace

// --- bridges for UnitValue --------------------------------------------------------------------

namespace tdr {
namespace datatables {
namespace detail {

std::shared_ptr<const CFluid> snapshot_fluid(const CFluid& fluid) { return std::make_shared<const CFluid>(fluid); }
std::string fluid_name(const CFluid& fluid) { return fluid.GetName(); }
bool fluid_densities_differ(const CFluid& own, const CFluid& given) { return own.GetDensity() != given.GetDensity(); }
bool nearly_equal_values(double a, double b) { return same_value(a, b); }

void report_missing_fluid(const char* file, int line)
{
    log_error("Fluid does not exist for unit label construction.", file, line);
}

int stored_unit_id(int unitType, const std::string& label)
{
    int id = Units::FindUnitByLabel(label, unitType);
    if (id == NO_UNIT && unitType == PRESSURE) {
        // Older files wrote a fluid column as its label, a space and the fluid's name.
        const std::string head = label.substr(0, label.find(' '));
        const int column = Units::FindUnitByLabel(head, unitType);
        if (column == 10 || column == 11) id = column;
    }
    if (id == NO_UNIT) log_error("Unit string not recognized: " + label, __FILE__, __LINE__);
    return id;
}

} // namespace detail
} // namespace datatables
} // namespace tdr

// --- CFluid -----------------------------------------------------------------------------------

CFluid::CFluid() : data(std::make_shared<const CFluidData>()) {}

CFluid::CFluid(const CFluid& other) : std::enable_shared_from_this<CFluid>(), data(other.data) {}

CFluid::CFluid(const CFluidData& fluidData) : data(std::make_shared<const CFluidData>(fluidData)) {}

CFluid& CFluid::operator=(const CFluid& other)
{
    data = other.data;
    return *this;
}

CFluid::~CFluid() = default;

bool CFluid::operator==(const CFluid& other) const
{
    const CFluidData& a = *data;
    const CFluidData& b = *other.data;
    if (a.name != b.name) return false;
    for (std::size_t i = 0; i < a.formulas.size(); ++i)
        if (a.formulas[i] != b.formulas[i]) return false;
    if (!same_value(a.molecularWeight, b.molecularWeight)) return false;
    if (a.criticalTemperature != b.criticalTemperature || a.criticalPressure != b.criticalPressure ||
        a.liquidMinTemperature != b.liquidMinTemperature || a.liquidMaxTemperature != b.liquidMaxTemperature ||
        a.vaporMinTemperature != b.vaporMinTemperature || a.vaporMaxTemperature != b.vaporMaxTemperature ||
        a.maxPressure != b.maxPressure || a.temperature != b.temperature || a.pressure != b.pressure ||
        a.userVaporPressure != b.userVaporPressure || a.userLiquidViscosity != b.userLiquidViscosity ||
        a.userVaporViscosity != b.userVaporViscosity || a.userVaporDensity != b.userVaporDensity ||
        a.userLiquidDensity != b.userLiquidDensity)
        return false;
    return same_value(a.userLiquidSpecificGravity, b.userLiquidSpecificGravity) &&
           same_value(a.userVaporSpecificGravity, b.userVaporSpecificGravity);
}

double CFluid::Kelvin() const { return data->temperature.value_in(kelvin); }
double CFluid::KiloPascal() const { return data->pressure.value_in(kilopascals); }

// Evaluates a table formula; arguments the property does not use are passed as 0.
double CFluid::Evaluate(int property, double T, double P) const
{
    const CFluidData& d = *data;
    const FluidFormula& f = d.formulas[property];
    switch (property) {
    case FluidFormula::LIQUID_VISCOSITY:
    case FluidFormula::VAPOR_VISCOSITY: return f.Evaluate(T, 0, 0, 0, 0);
    default:
        return f.Evaluate(T, P, d.molecularWeight, d.criticalTemperature.value_in(kelvin),
                          d.criticalPressure.value_in(kilopascals));
    }
}

UnitValue<DENSITY> CFluid::GetDensity() const
{
    switch (data->state) {
    case Liquid: return UnitValue<DENSITY>(kg_per_m3, Evaluate(FluidFormula::LIQUID_DENSITY, Kelvin(), KiloPascal()));
    case Vapor: return UnitValue<DENSITY>(kg_per_m3, Evaluate(FluidFormula::VAPOR_DENSITY, Kelvin(), KiloPascal()));
    case User_Liquid: return data->userLiquidDensity;
    case User_Vapor:
        if (data->userVaporDensity.value_in(kg_per_m3) == 0)
            return UnitValue<DENSITY>(kg_per_m3, data->formulas[FluidFormula::VAPOR_DENSITY].Evaluate(
                                                     Kelvin(), KiloPascal(), data->molecularWeight, 0, 0));
        return data->userVaporDensity;
    default: return UnitValue<DENSITY>(kg_per_m3, 0.0);
    }
}

boost::units::quantity<boost::units::si::mass_density> CFluid::GetDensitySI() const
{
    return boost::units::quantity<boost::units::si::mass_density>::from_value(GetDensity().value_in(kg_per_m3));
}

double CFluid::GetSpecificGravity() const
{
    switch (data->state) {
    case Liquid:
    case Vapor: return GetDensity().value_in(specific_gravity);
    case User_Liquid: return data->userLiquidSpecificGravity;
    case User_Vapor: return data->userVaporSpecificGravity;
    default: return 0.0;
    }
}

UnitValue<VISCOSITY> CFluid::GetViscosity() const
{
    switch (data->state) {
    case Liquid: return UnitValue<VISCOSITY>(centipoise, *this, Evaluate(FluidFormula::LIQUID_VISCOSITY, Kelvin(), 0));
    case Vapor: return UnitValue<VISCOSITY>(centipoise, *this, Evaluate(FluidFormula::VAPOR_VISCOSITY, Kelvin(), 0));
    case User_Liquid:
        return UnitValue<VISCOSITY>(data->userLiquidViscosity.unit(), *this, data->userLiquidViscosity.value());
    case User_Vapor:
        return UnitValue<VISCOSITY>(data->userVaporViscosity.unit(), *this, data->userVaporViscosity.value());
    default: return UnitValue<VISCOSITY>(0, 0.0);
    }
}

UnitValue<PRESSURE> CFluid::GetVaporPressure() const
{
    switch (data->state) {
    case Liquid:
    case Vapor: return UnitValue<PRESSURE>(kilopascals, *this, Evaluate(FluidFormula::VAPOR_PRESSURE, Kelvin(), 0));
    case User_Liquid:
    case User_Vapor:
        return UnitValue<PRESSURE>(data->userVaporPressure.unit(), *this, data->userVaporPressure.value());
    default: return UnitValue<PRESSURE>(0, 0.0);
    }
}

bool CFluid::HasFormulaFor(int kind) const
{
    switch (kind) {
    case 1: return data->formulas[FluidFormula::LIQUID_DENSITY].code != 0;
    case 2: return data->formulas[FluidFormula::VAPOR_DENSITY].code != 0;
    default: return false;
    }
}

int CFluid::ReadTable(const std::string& folder, const std::string& tableName, double highestProgramLevel,
                      double lowestFormatLevel)
{
    auto read = std::make_shared<CFluidData>(*data);
    const int usable = read->ReadTable(folder, tableName, highestProgramLevel, lowestFormatLevel);
    data = std::move(read);
    return usable;
}

int CFluid::LoadTable(const std::string& folder, const std::string& tableName, UnitValue<TEMPERATURE> temperature)
{
    if (tableName.size() > CFluidData::NAME_MAX_LENGTH || !tdr::utility::is_plain_file_name(tableName)) {
        log_error("Not a fluid table name: " + tableName, __FILE__, __LINE__);
        return 1;
    }
    // Read into a copy, so that a table that fails leaves this fluid as it was.
    auto loaded = std::make_shared<CFluidData>(*data);
    loaded->name = tableName;
    loaded->temperature = temperature;
    loaded->pressure = UnitValue<PRESSURE>(kilopascals, 0.0);
    if (loaded->ReadTable(folder, tableName, 0, 0) != 1) return 1;
    loaded->state = Liquid;
    data = loaded;
    // Still this fluid's alone: no copy has shared it yet.
    if (!IsValidAt(loaded->temperature, loaded->pressure)) loaded->state = Undefined;
    return 0;
}

bool CFluid::IsValidAt(UnitValue<TEMPERATURE> temperature, UnitValue<PRESSURE> pressure) const
{
    const CFluidData& d = *data;
    const double T = temperature.value_in(kelvin);
    switch (d.state) {
    case Liquid:
        return d.liquidMinTemperature.value_in(kelvin) <= T && T <= d.liquidMaxTemperature.value_in(kelvin) &&
               d.formulas[FluidFormula::LIQUID_DENSITY].code != 0 && Evaluate(FluidFormula::LIQUID_DENSITY, T, 0) > 0 &&
               Evaluate(FluidFormula::LIQUID_VISCOSITY, T, 0) > 0 &&
               Evaluate(FluidFormula::VAPOR_PRESSURE, T, 0) > 0;
    case Vapor: {
        const double P = pressure.value_in(kilopascals);
        return d.vaporMinTemperature.value_in(kelvin) <= T && T <= d.vaporMaxTemperature.value_in(kelvin) &&
               P <= d.maxPressure.value_in(kilopascals) && d.formulas[FluidFormula::VAPOR_DENSITY].code != 0 &&
               Evaluate(FluidFormula::VAPOR_DENSITY, T, P) > 0 &&
               Evaluate(FluidFormula::VAPOR_VISCOSITY, T, 0) > 0 &&
               Evaluate(FluidFormula::SPECIFIC_HEAT_RATIO, T, 0) > 0;
    }
    default: return false;
    }
}

void CFluid::SetUserFluid(const std::string& name, int state, UnitValue<TEMPERATURE> temperature,
                          UnitValue<PRESSURE> pressure, UnitValue<DENSITY> density, UnitValue<VISCOSITY> viscosity,
                          UnitValue<PRESSURE> vaporPressure, double specificGravity,
                          UnitValue<PRESSURE> criticalPressure, UnitValue<TEMPERATURE> criticalTemperature,
                          double molecularWeight)
{
    auto changed = std::make_shared<CFluidData>(*data);
    CFluidData& d = *changed;
    d.name = name.substr(0, user_name_length);
    d.temperature = temperature;
    d.pressure = pressure;
    d.state = state;
    d.molecularWeight = molecularWeight;
    d.criticalPressure = criticalPressure;
    d.criticalTemperature = criticalTemperature;

    double sg = specificGravity;
    if (density.value() >= 0) {
        if (density.value_in(kg_per_m3) != 0 && sg == 0) sg = density.value_in(specific_gravity);
        if (sg != 0 && density.value_in(kg_per_m3) == 0)
            density = UnitValue<DENSITY>(kg_per_m3, Units::Default().Convert(DENSITY, sg, specific_gravity, kg_per_m3));
    }
    for (FluidFormula& f : d.formulas) f.Clear();

    if (state == User_Liquid) {
        d.userLiquidDensity = density;
        d.userLiquidSpecificGravity = sg;
        d.userLiquidViscosity = viscosity;
    } else {
        if (density.value() < 0) {
            // The density then comes from the ideal-gas law.
            d.formulas[FluidFormula::VAPOR_DENSITY].code = 1;
            d.userVaporDensity = UnitValue<DENSITY>(kg_per_m3, 0.0);
            d.userVaporSpecificGravity = 0;
        } else {
            d.userVaporDensity = density;
            d.userVaporSpecificGravity = sg;
        }
        d.userVaporViscosity = viscosity;
    }
    // Both kinds of user fluid answer with the vapour pressure they were given.
    d.userVaporPressure = vaporPressure;
    data = std::move(changed);
}

void CFluid::SetUserFluidValues(const std::string& name, int state, UnitValue<TEMPERATURE> temperature,
                                UnitValue<PRESSURE> pressure, UnitValue<DENSITY> density,
                                UnitValue<VISCOSITY> viscosity, UnitValue<PRESSURE> vaporPressure,
                                double specificGravity)
{
    SetUserFluid(name, state, temperature, pressure, density, viscosity, vaporPressure, specificGravity,
                 UnitValue<PRESSURE>(0, 0.0), UnitValue<TEMPERATURE>(0, 0.0), 0);
}

#include "tdr/datatables/units.h"

#include "tdr/datatables/fluid.h"
#include "tdr/datatables/unit_catalogue.h"
#include "tdr/utility/logging.h"

#include <array>
#include <cctype>
#include <cmath>
#include <mutex>
#include <set>
#include <stdexcept>

using tdr::utility::log_error;

namespace {

struct Row {
    int id;
    const char* label;
    double factor;
};

// Row order is table order: the first label match wins and a missing id falls back to row one.
constexpr Row temperature_rows[] = {{0, "\xB0" "F", 0.0}, {1, "\xB0" "R", 0.0}, {2, "\xB0" "C", 0.0}, {3, " K", 0.0}};

// Units per psi; for the fluid columns 8 to 11 the height per psi at 1 lb/ft3.
constexpr Row pressure_rows[] = {
    {0, "psi", 1.0},
    {3, "in H2O", 27.7276},
    {4, "in Hg", 2.03602},
    {1, "kPa", 6.896551724137931},
    {7, "Pa", 6896.551724137931},
    {2, "bar", 0.06896551724137931},
    {5, "mm H2O", 704.28104},
    {6, "mm Hg", 51.714908},
    {14, "MPa", 0.006894757000000005},
    {15, "atm", 0.06804596101653101},
    {16, "mbar", 68.94757000000006},
    {8, "ft", 144.0},
    {9, "m", 43.891200000000005},
    {10, "in", 1728.0},
    {11, "mm", 43891.200000000004},
    {12, "ft H2O", 2.310633333333333},
    {13, "m H2O", 0.7042810399999999},
};

// US gpm per unit (volumetric), per unit at 1 kg/m3 (mass), scfm per unit (standard gas).
constexpr Row flow_rows[] = {
    {0, "US gpm", 1.0},
    {1, "mgd", 694.44444},
    {2, "cfm", 7.4805195},
    {3, "cfs", 448.83117},
    {4, "bph", 0.7},
    {23, "bpd", 0.029166666666666664},
    {25, "igpm", 1.200949856977},
    {33, "gal/s", 60.0},
    {34, "gal/h", 0.0166666666666667},
    {35, "gal/d", 0.000694444444444444},
    {36, "ft\xB3/hr", 0.124675317561206},
    {37, "ft\xB3/d", 0.00519480489838358},
    {5, "lb/hr", 1.9971},
    {6, "lb/sec", 7189.56},
    {7, "lb/min", 119.82600000000001},
    {8, "Mlb/hr", 1997100.0},
    {27, "lb/d", 0.08321250000000001},
    {28, "ton/h", 3994.2000000000003},
    {29, "ton/d", 166.425},
    {24, "m\xB3/day", 0.1834528125},
    {9, "m\xB3/hr", 4.4028675},
    {10, "m\xB3/s", 15850.323},
    {11, "lpm", 0.26417205},
    {12, "l/s", 15.850323},
    {32, "m\xB3/min", 264.172037284185},
    {38, "lph", 0.00440286728806974},
    {13, "kg/hr", 4.4028675},
    {14, "kg/sec", 15850.323},
    {15, "kg/min", 264.17205},
    {16, "Gg/hr", 4402867.5},
    {26, "kg/d", 0.1834528125},
    {30, "m-ton/h", 4402.8675},
    {31, "m-ton/d", 183.45281250000002},
    {17, "scfh", 0.016666666666666666},
    {18, "scfs", 60.0},
    {19, "scfm", 1.0},
    {39, "scfd", 0.0006944444444444445},
    {20, "sm\xB3/hr", 0.58857778},
    {21, "sm\xB3/s", 2118.880008},
    {22, "sm\xB3/min", 35.314666800000005},
    {40, "sm\xB3/d", 0.02452407416666667},
    {41, "OTHER", 0.0},
};

constexpr Row density_rows[] = {
    {0, "lb/ft\xB3", 16.0184633739601}, {1, "kg/m\xB3", 1.0}, {2, "sg", 998.206092328628},
    {4, "OTHER", 0.0},                  {3, "g/cm\xB3", 1000.0},
};

// cSt is kinematic and converts through the fluid's density.
constexpr Row viscosity_rows[] = {{2, "Pa*s", 1.0}, {3, "P", 0.1}, {0, "cP", 0.001}, {1, "cSt", 0.0}};

constexpr Row velocity_rows[] = {{0, "m/s", 1.0}, {1, "ft/s", 0.3048}, {2, "OTHER", 0.0}};

constexpr Row power_rows[] = {
    {0, "kW", 1.0}, {1, "hp", tdr::units::watts_per_horsepower / 1000.0}, {2, "W", 0.001}, {3, "OTHER", 0.0}};

constexpr Row length_rows[] = {{0, "m", 1.0},      {1, "km", 1000.0}, {2, "cm", 0.01},
                               {3, "mm", 0.001},   {4, "in", 0.0254}, {5, "ft", 0.3048},
                               {6, "yd", 0.9144},  {7, "mi", 1609.344}, {8, "OTHER", 0.0}};

constexpr Row area_rows[] = {
    {0, "m\xB2", 1.0}, {1, "ft\xB2", 0.09290304}, {2, "in\xB2", 0.00064516}, {3, "mm\xB2", 1e-06}, {4, "cm\xB2", 0.0001},
};

constexpr Row thrust_factor_rows[] = {{0, "lb/ft", 1.0}, {1, "kg/m", 0.6721}};

constexpr Row force_rows[] = {{0, "lbf", 1.0}, {1, "poundal", 0.031081}, {2, "N", 0.224809}, {3, "dyn", 2.24809e-06}, {5, "kip", 1000.0}};

// Ids run from 0 to 41; each table maps an id straight to its row.
constexpr int id_count = 42;

struct Table {
    const Row* rows;
    int count;
    // Row position of each id, -1 where the table has no such id.
    std::array<signed char, id_count> position;
};

template <std::size_t N>
constexpr Table table_of(const Row (&rows)[N])
{
    Table table{rows, static_cast<int>(N), {}};
    for (auto& p : table.position) p = -1;
    // The first row of an id wins, as a search from the top would find it.
    for (std::size_t i = N; i-- > 0;) table.position[rows[i].id] = static_cast<signed char>(i);
    return table;
}

constexpr Table no_table{nullptr, 0, {}};

// In unit-type order; HEAD and NPSH share the pressure table.
constexpr Table tables[UNIT_TYPE_COUNT] = {
    table_of(temperature_rows), table_of(pressure_rows), table_of(flow_rows),     table_of(density_rows),
    table_of(viscosity_rows),   table_of(velocity_rows), table_of(power_rows),    table_of(length_rows),
    table_of(pressure_rows),    table_of(area_rows),     table_of(thrust_factor_rows), table_of(pressure_rows),
    table_of(force_rows),
};

const Table& find_table(int unitType)
{
    return unitType >= 0 && unitType < UNIT_TYPE_COUNT ? tables[unitType] : no_table;
}

const Table& lookup_table(int unitType)
{
    const Table& table = find_table(unitType);
    if (table.rows == nullptr) log_error("No unit type found.", __FILE__, __LINE__);
    return table;
}

// Id of the "OTHER" row of a type, -1 when the type has none.
int custom_id(int unitType)
{
    switch (unitType) {
    case FLOW: return 41;
    case DENSITY: return 4;
    case VELOCITY: return 2;
    case POWER: return 3;
    case LENGTH: return 8;
    default: return -1;
    }
}

// The built-in rows are constant; only the five custom rows change, on the user-interface
// thread, while the fluid-list worker may be converting. Labels once handed out stay valid:
// every custom label is kept for the life of the process.
struct CustomRow {
    const char* label = "OTHER";
    double factor = 0.0;
    bool inKgPerHr = false;
};

struct CustomRows {
    std::mutex lock;
    std::set<std::string> labels;
    CustomRow rows[UNIT_TYPE_COUNT];
};

CustomRows& custom_rows()
{
    static CustomRows rows;
    return rows;
}

UnitElement element_of(int unitType, const Row& row)
{
    UnitElement element{row.id, row.label, row.factor, false};
    if (row.id == custom_id(unitType)) {
        CustomRows& custom = custom_rows();
        std::lock_guard<std::mutex> guard(custom.lock);
        const CustomRow& c = custom.rows[unitType];
        element.label = c.label;
        element.factor = c.factor;
        element.factor_in_kg_per_hr = c.inKgPerHr;
    }
    return element;
}

const Row* find_row(const Table& table, int unitId)
{
    if (unitId < 0 || unitId >= id_count) return nullptr;
    const int i = table.position[unitId];
    return i >= 0 ? &table.rows[i] : nullptr;
}

bool labels_equal(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int ca = std::toupper(static_cast<unsigned char>(*a));
        const int cb = std::toupper(static_cast<unsigned char>(*b));
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

void log_unit_type_not_found(int unitType)
{
    log_error("Unit type not found: " + std::to_string(unitType), __FILE__, __LINE__);
}

bool is_fluid_column(int pressureUnit) { return pressureUnit >= 8 && pressureUnit <= 11; }

enum class FlowSort { volumetric, mass, standard_gas };

FlowSort flow_sort(int unitId)
{
    switch (unitId) {
    case 5: case 6: case 7: case 8: case 13: case 14: case 15: case 16:
    case 26: case 27: case 28: case 29: case 30: case 31:
        return FlowSort::mass;
    case 17: case 18: case 19: case 20: case 21: case 22: case 39: case 40:
        return FlowSort::standard_gas;
    default:
        return FlowSort::volumetric;
    }
}

// Standard air density (lb/ft3) and US gallons per cubic foot.
constexpr double standard_air_density = 0.0764;
constexpr double gallons_per_cubic_foot = 7.48052;

// A density that a conversion can divide by.
bool usable_density(double rho) { return std::isfinite(rho) && rho > 0.0; }

double density_of(const CFluid* fluid, int densityUnit)
{
    return fluid != nullptr ? fluid->GetDensity().value_in(densityUnit) : 0.0;
}

// A custom row that was never defined has factor 0: nothing converts into it.
bool usable_factor(double factor)
{
    if (factor != 0.0) return true;
    log_error("No conversion factor for custom unit.", __FILE__, __LINE__);
    return false;
}

const int us_defaults[UNIT_TYPE_COUNT] = {0, 0, 0, 0, 0, 1, 1, 4, 8, 2, 0, 8, 0};
const int metric_defaults[UNIT_TYPE_COUNT] = {2, 2, 9, 1, 0, 0, 0, 3, 9, 4, 1, 9, 2};

} // namespace

// --- static tables -------------------------------------------------------------------------

std::vector<UnitElement> Units::GetUnitTable(int unitType)
{
    const Table& table = lookup_table(unitType);
    std::vector<UnitElement> rows;
    rows.reserve(table.count);
    for (int i = 0; i < table.count; ++i) rows.push_back(element_of(unitType, table.rows[i]));
    return rows;
}

const char* Units::GetUnitLabel(int unitType, int unitId)
{
    if (unitId == USER_UNIT) {
        log_error("Static function, no user units available - call GetUserUnit instead.", __FILE__, __LINE__);
        return nullptr;
    }
    if (unitId == NO_UNIT) {
        log_error("Invalid unit type received: -1.", __FILE__, __LINE__);
        return nullptr;
    }
    const Table& table = lookup_table(unitType);
    if (table.rows == nullptr) {
        log_error("No unit type found.", __FILE__, __LINE__);
        return nullptr;
    }
    const Row* row = find_row(table, unitId);
    if (row == nullptr) {
        log_error("Requested unit exceeds maximum count of units available.", __FILE__, __LINE__);
        return nullptr;
    }
    return element_of(unitType, *row).label;
}

UnitElement Units::GetUnitElement(int unitType, int unitId)
{
    const Table& table = lookup_table(unitType);
    if (table.rows == nullptr) return UnitElement{NO_UNIT, nullptr, 0.0, false};
    const Row* row = find_row(table, unitId);
    if (row == nullptr) {
        log_error("Unit element was not found for unit type = " + std::to_string(unitType) +
                      " unit enum = " + std::to_string(unitId) + ".",
                  __FILE__, __LINE__);
        row = &table.rows[0];
    }
    return element_of(unitType, *row);
}

namespace {

// GetUnitElement for the conversions, whose type is known to have a table: a built-in row
// straight from the index; a custom row or a missing id the long way.
UnitElement row_element(int unitType, int unitId)
{
    const Row* row = find_row(tables[unitType], unitId);
    if (row == nullptr || row->id == custom_id(unitType)) return Units::GetUnitElement(unitType, unitId);
    return UnitElement{row->id, row->label, row->factor, false};
}

} // namespace

int Units::FindUnitByLabel(const char* label, int unitType)
{
    const Table& table = lookup_table(unitType);
    if (table.rows == nullptr) {
        log_error("Bad unit type.", __FILE__, __LINE__);
        return NO_UNIT;
    }
    if (label == nullptr) return NO_UNIT;
    for (int i = 0; i < table.count; ++i) {
        const UnitElement element = element_of(unitType, table.rows[i]);
        if (labels_equal(element.label, label)) return element.id;
    }
    return NO_UNIT;
}

bool Units::AddCustomUnit(int unitType, double factor, const char* label, bool factorInKgPerHr)
{
    if (unitType < 0 || unitType >= UNIT_TYPE_COUNT) {
        log_unit_type_not_found(unitType);
        return false;
    }
    const int id = custom_id(unitType);
    if (id < 0) {
        // Only five tables have a custom row; relabelling a built-in unit would corrupt it.
        log_error("No custom unit for unit type " + std::to_string(unitType) + ".", __FILE__, __LINE__);
        return false;
    }
    if (label == nullptr || *label == '\0') log_error("No label passed in for custom unit.", __FILE__, __LINE__);
    // A unit without a usable factor would turn every conversion into 0, inf or NaN.
    if (factor == 0.0) {
        log_error("No conversion factor for custom unit.", __FILE__, __LINE__);
        return false;
    }
    if (!std::isfinite(factor) || factor < 0.0) {
        log_error("Invalid conversion factor for custom unit.", __FILE__, __LINE__);
        return false;
    }
    CustomRows& custom = custom_rows();
    std::lock_guard<std::mutex> guard(custom.lock);
    const std::string text = label != nullptr ? label : "";
    CustomRow& row = custom.rows[unitType];
    row.label = custom.labels.insert(text).first->c_str();
    row.factor = factor;
    row.inKgPerHr = factorInKgPerHr;
    return true;
}

// --- the unit set ---------------------------------------------------------------------------

Units::Units(int unitSystem)
    : atmosphere_(std::make_shared<CAtmPressure>())
{
    SetUnitSystem(unitSystem, true);
}

Units::Units(const Units& other)
    : atmosphere_(other.atmosphere_),
      noAtmosphere_(other.noAtmosphere_),
      userUnits_(other.userUnits_),
      unitSystem_(other.unitSystem_)
{
}

Units& Units::operator=(const Units& other)
{
    if (this == &other) return *this;
    SetUnitSystem(other.unitSystem_, true);
    userUnits_ = other.userUnits_;
    noAtmosphere_ = other.noAtmosphere_;
    atmosphere_ = other.atmosphere_;
    return *this;
}

Units::~Units() = default;

const Units& Units::Default()
{
    static const Units defaults(US_UNITS);
    return defaults;
}

namespace {
// Built before main like the tables, so that no later first use races with another thread.
[[maybe_unused]] const Units& default_unit_set = Units::Default();
} // namespace

void Units::SetUnitSystem(int unitSystem, bool reset)
{
    unitSystem_ = unitSystem;
    if (!reset) return;
    const int* defaults = unitSystem == US_UNITS ? us_defaults : metric_defaults;
    for (int i = 0; i < UNIT_TYPE_COUNT; ++i) userUnits_[i] = defaults[i];
}

int Units::GetUserUnit(int unitType) const
{
    if (unitType < 0 || unitType >= UNIT_TYPE_COUNT) {
        log_unit_type_not_found(unitType);
        return NO_UNIT;
    }
    return userUnits_[unitType];
}

int Units::SetUserUnit(int unitType, int unitId)
{
    if (unitType < 0 || unitType >= UNIT_TYPE_COUNT) {
        log_unit_type_not_found(unitType);
        return NO_UNIT;
    }
    const Table& table = find_table(unitType);
    if (find_row(table, unitId) == nullptr) {
        log_error("Invalid unit id " + std::to_string(unitId) + " for unit type " + std::to_string(unitType) + ".",
                  __FILE__, __LINE__);
        return NO_UNIT;
    }
    const int old = userUnits_[unitType];
    userUnits_[unitType] = unitId;
    return old;
}

const char* Units::GetUserUnitLabel(int unitType) const { return GetUnitLabel(unitType, GetUserUnit(unitType)); }

int Units::ResolveUser(int unitType, int unitId) const
{
    return unitId == USER_UNIT ? GetUserUnit(unitType) : unitId;
}

double Units::Convert(int unitType, double x, int from, int to, const CFluid* fluid) const
{
    if (from == to) return x;
    from = ResolveUser(unitType, from);
    to = ResolveUser(unitType, to);
    if (from == to) return x;
    if (unitType < 0 || unitType > NPSH) tdr::utility::throw_logged<std::invalid_argument>("Invalid unit type.", __FILE__, __LINE__);

    switch (unitType) {
    case TEMPERATURE: return ConvertTemperature(x, from, to);
    case PRESSURE:
    case HEAD:
    case NPSH: return ConvertPressure(x, from, to, fluid);
    case FLOW: return ConvertFlow(x, from, to, fluid);
    case VISCOSITY: return ConvertViscosity(x, from, to, fluid);
    default: {
        const UnitElement f = row_element(unitType, from);
        const UnitElement t = row_element(unitType, to);
        if (!usable_factor(t.factor)) return 0.0;
        return f.factor * x / t.factor;
    }
    }
}

double Units::ConvertPressure(double x, int from, int to, const CFluid* fluid) const
{
    const UnitElement f = row_element(PRESSURE, from);
    const UnitElement t = row_element(PRESSURE, to);
    const bool fromColumn = is_fluid_column(f.id);
    const bool toColumn = is_fluid_column(t.id);
    if (fromColumn && toColumn) return Convert(LENGTH, x, presLength(f.id), presLength(t.id), fluid);
    if (!fromColumn && !toColumn) return x / f.factor * t.factor;

    const double rho = density_of(fluid, 0);
    if (fluid == nullptr || !usable_density(rho)) {
        log_error("Must have a fluid for converting x_FLUID pressure( head )", __FILE__, __LINE__);
        return 0.0;
    }
    const double p = (fromColumn ? rho * x : x) / f.factor;
    const double result = t.factor * p;
    return toColumn ? result / rho : result;
}

double Units::ConvertToUser(int unitType, double x, int from, const CFluid* fluid) const
{
    if (unitType < 0 || unitType >= UNIT_TYPE_COUNT) {
        log_unit_type_not_found(unitType);
        return x;
    }
    return Convert(unitType, x, from, userUnits_[unitType], fluid);
}

double Units::ConvertByLabels(int unitType, double x, const std::string& from, const std::string& to,
                              const CFluid* fluid) const
{
    const int fromId = FindUnitByLabel(from, unitType);
    const int toId = FindUnitByLabel(to, unitType);
    if (fromId == NO_UNIT || toId == NO_UNIT) {
        log_error("Unit string not recognized: From = " + from + ", To = " + to, __FILE__, __LINE__);
        return x;
    }
    return Convert(unitType, x, fromId, toId, fluid);
}

double Units::ConvertByLabels(int unitType, double x, const char* from, const char* to) const
{
    return ConvertByLabels(unitType, x, std::string(from != nullptr ? from : ""), std::string(to != nullptr ? to : ""),
                           nullptr);
}

double Units::ConvertTemperature(double x, int from, int to)
{
    if (from == to) return x;
    constexpr double five_ninths = 0.5555555555555556;
    const char* names[] = {"degF", "degR", "degC", "degK"};
    if (from < 0 || from > 3)
        tdr::utility::throw_logged<std::invalid_argument>("Invalid fromUnit: " + std::to_string(from), __FILE__, __LINE__);
    if (to < 0 || to > 3)
        tdr::utility::throw_logged<std::invalid_argument>(
            std::string("Invalid toUnit for fromUnit ") + names[from] + ": " + std::to_string(to), __FILE__, __LINE__);

    switch (from) {
    case 0:
        switch (to) {
        case 1: return x + 459.67;
        case 2: return (x - 32) * five_ninths;
        default: return (x - 32) * five_ninths + 273.15;
        }
    case 1:
        switch (to) {
        case 0: return x - 459.67;
        case 2: return ((x - 459.67) - 32) * five_ninths;
        default: return ((x - 459.67) - 32) * five_ninths + 273.15;
        }
    case 2:
        switch (to) {
        case 0: return x * 1.8 + 32;
        case 1: return x * 1.8 + 32 + 459.67;
        default: return x + 273.15;
        }
    default:
        switch (to) {
        case 0: return (x - 273.15) * 1.8 + 32;
        case 1: return (x - 273.15) * 1.8 + 32 + 459.67;
        default: return x - 273.15;
        }
    }
}

double Units::ConvertFlow(double x, int from, int to, const CFluid* fluid)
{
    constexpr int kg_per_hr = 13;
    const UnitElement f = row_element(FLOW, from);
    const UnitElement t = row_element(FLOW, to);
    if (f.factor_in_kg_per_hr) return ConvertFlow(f.factor * x, kg_per_hr, to, fluid);
    if (t.factor_in_kg_per_hr) return ConvertFlow(x, from, kg_per_hr, fluid) / t.factor;

    if (from < 0 || from > 41) {
        log_error("Flow unit not found.", __FILE__, __LINE__);
        return 0.0;
    }
    const FlowSort fromSort = flow_sort(from);
    double gpm = 0.0;
    double scfm = 0.0;
    switch (fromSort) {
    case FlowSort::volumetric: gpm = f.factor * x; break;
    case FlowSort::mass: {
        const double rho = density_of(fluid, 1);
        if (!usable_density(rho)) {
            log_error("Must have density to convert mass flow rate.", __FILE__, __LINE__);
            return 0.0;
        }
        gpm = f.factor * x / rho;
        break;
    }
    case FlowSort::standard_gas:
        scfm = f.factor * x;
        if (scfm == 0.0) return 0.0;
        break;
    }
    if (fromSort != FlowSort::standard_gas && gpm == 0.0) return 0.0;

    if (to < 0 || to > 41) {
        log_error("Flow unit not found.", __FILE__, __LINE__);
        return 0.0;
    }
    if (!usable_factor(t.factor)) return 0.0;

    // Volume flow of a standard gas flow at the fluid's density; 0 without a usable fluid.
    auto gas_to_gpm = [&](const char* message) -> bool {
        const double rhoLb = density_of(fluid, 0);
        const double sg = fluid != nullptr ? fluid->GetSpecificGravity() : 0.0;
        if (fluid == nullptr || !usable_density(rhoLb)) {
            log_error(message, __FILE__, __LINE__);
            return false;
        }
        gpm = scfm * standard_air_density * sg * (1 / rhoLb) * gallons_per_cubic_foot;
        return true;
    };

    switch (flow_sort(to)) {
    case FlowSort::volumetric:
        if (fromSort == FlowSort::standard_gas && !gas_to_gpm("Must have fluid to convert standard flow rate."))
            return 0.0;
        return gpm / t.factor;
    case FlowSort::mass: {
        const double rho = density_of(fluid, 1);
        if (!usable_density(rho)) {
            log_error("Must have density to convert mass flow rate.", __FILE__, __LINE__);
            return 0.0;
        }
        if (fromSort == FlowSort::standard_gas && !gas_to_gpm("Must have fluid to convert scfm.")) return 0.0;
        return gpm * rho / t.factor;
    }
    case FlowSort::standard_gas:
    default: {
        if (fromSort == FlowSort::standard_gas) return scfm / t.factor;
        const double rhoLb = density_of(fluid, 0);
        const double sg = fluid != nullptr ? fluid->GetSpecificGravity() : 0.0;
        if (fluid == nullptr || !usable_density(sg)) {
            log_error("Must have fluid to convert standard flow rate.", __FILE__, __LINE__);
            return 0.0;
        }
        return (rhoLb * gpm) / (sg * gallons_per_cubic_foot * standard_air_density) / t.factor;
    }
    }
}

double Units::ConvertViscosity(double x, int from, int to, const CFluid* fluid)
{
    constexpr int cP = 0;
    constexpr int cSt = 1;
    // Water density used with cSt; not 1000.
    constexpr double cst_density = 999.93656;
    if (from == to) return x;
    if (x == 0.0) return 0.0;
    if (from == cSt || to == cSt) {
        if (fluid == nullptr) {
            log_error("Viscosity conversion to/from cSt must have a fluid.", __FILE__, __LINE__);
            return 0.0;
        }
        const double rho = density_of(fluid, 1);
        if (!usable_density(rho)) {
            log_error("Viscosity conversion to/from cSt must have density.", __FILE__, __LINE__);
            return 0.0;
        }
        if (from == cSt) return ConvertViscosity(x / cst_density * rho, cP, to, nullptr);
        return ConvertViscosity(x, from, cP, nullptr) / rho * cst_density;
    }
    if (from < 0 || from > 3 || to < 0 || to > 3)
        tdr::utility::throw_logged<std::invalid_argument>("Viscosity unit not found.", __FILE__, __LINE__);
    const UnitElement f = row_element(VISCOSITY, from);
    const UnitElement t = row_element(VISCOSITY, to);
    return f.factor * x / t.factor;
}

int presLength(int pressureUnit)
{
    switch (pressureUnit) {
    case 8: return 5;
    case 9: return 0;
    case 10: return 4;
    case 11: return 3;
    default:
        log_error("Bad pressure unit passed to presLength().", __FILE__, __LINE__);
        return 5;
    }
}

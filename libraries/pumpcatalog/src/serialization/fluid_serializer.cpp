/*
 * Converts a CFluid to a flat database row and back, and reads and writes such rows. Writing goes
 * from the fluid through fluid_serializer::to_row to an insert; reading fetches a row by key and
 * rebuilds the fluid in the constructor. User-defined fluids are restored from the stored numbers,
 * while other fluids are loaded again by name from a folder of tables. That folder is process-wide
 * state behind a mutex and has to be set before such a row is read, which read_fluid_state does
 * itself.
 */
#include <tdr/pumpcatalog/serialization/fluid_serializer.h>

#include <tdr/pumpcatalog/serialization/custom_print_db.h>
#include <tdr/pumpcatalog/serialization/table_rows.h>
#include <tdr/utility/logging.h>

#include <filesystem>
#include <mutex>
#include <ostream>
#include <tuple>

using tdr::pump_catalog::serialization::fluid_db_row;

namespace dtl {

// Ties columns to members by name. The names must agree with fluid_state_create_statement; the id
// column is left out because the database numbers it.
void DefaultBCA<fluid_db_row>::operator()(BoundIOs& io, fluid_db_row& row)
{
    io["name"].Bind(row.name);
    io["Temperature"].Bind(row.Temperature);
    io["Temperature_unit"].Bind(row.Temperature_unit);
    io["material_state"].Bind(row.material_state);
    io["Density"].Bind(row.Density);
    io["Density_unit"].Bind(row.Density_unit);
    io["SG"].Bind(row.SG);
    io["Viscosity"].Bind(row.Viscosity);
    io["Viscosity_unit"].Bind(row.Viscosity_unit);
    io["VaporPres"].Bind(row.VaporPres);
    io["VaporPres_unit"].Bind(row.VaporPres_unit);
    io["Pressure"].Bind(row.Pressure);
    io["Pressure_unit"].Bind(row.Pressure_unit);
}

} // namespace dtl

namespace tdr {
namespace pump_catalog {
namespace serialization {

namespace {

// Guards tables_folder, which is read and set through the two functions below and not directly.
std::mutex folder_mutex;
std::string tables_folder;

// One list of members that gives operator< its order. A member added to the row must be added here
// too, or rows differing only in it count as equal.
auto fields(const fluid_db_row& r)
{
    return std::tie(r.name, r.Temperature, r.Temperature_unit, r.material_state, r.Density, r.Density_unit, r.SG,
                    r.Viscosity, r.Viscosity_unit, r.VaporPres, r.VaporPres_unit, r.Pressure, r.Pressure_unit);
}

[[noreturn]] void table_not_loaded(const std::string& folder)
{
    // The overload with an error code does not throw, so a path that cannot be resolved does not
    // replace the real message. An empty folder is reported as the current directory.
    std::error_code error;
    const std::string path = std::filesystem::absolute(folder.empty() ? "." : folder, error).string();
    tdr::utility::throw_logged<std::runtime_error>(
        "Unable to load the requested fluid data. The required fluid tables may be missing or inaccessible: " + path,
        __FILE__, __LINE__);
}

} // namespace

// Compares member by member in the order of fields(), so the name decides first and later members
// only break ties.
bool operator<(const fluid_db_row& a, const fluid_db_row& b)
{
    return fields(a) < fields(b);
}

std::ostream& operator<<(std::ostream& os, const fluid_db_row& r)
{
    return os << "(" << r.name << ", " << r.Temperature << ", " << r.Temperature_unit << ", " << r.material_state
              << ", " << r.Density << ", " << r.Density_unit << ", " << r.SG << ", " << r.Viscosity << ", "
              << r.Viscosity_unit << ", " << r.VaporPres << ", " << r.VaporPres_unit << ", " << r.Pressure << ", "
              << r.Pressure_unit << ")";
}

bool density_unit_needs_fluid(std::int32_t)
{
    return false;
}
bool viscosity_unit_needs_fluid(std::int32_t)
{
    return false;
}

void set_fluid_tables_folder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(folder_mutex);
    tables_folder = folder;
}

std::string fluid_tables_folder()
{
    // The copy is made while the lock is held, so the caller's string does not change when another
    // thread sets a new folder.
    std::lock_guard<std::mutex> lock(folder_mutex);
    return tables_folder;
}

fluid_serializer::fluid_serializer(const CFluid& fluid) : fluid_(fluid) {}

// Rebuilds a fluid in one of two ways, chosen by material_state. User liquids and vapors take all
// their properties from the row. For any other state only the name and temperature are used, and
// the stored density, viscosity and pressures are ignored in favour of the table.
fluid_serializer::fluid_serializer(const fluid_db_row& row)
{
    const auto temperature = stored_value<TEMPERATURE>(row.Temperature, row.Temperature_unit);
    const auto pressure = stored_value<PRESSURE>(row.Pressure, row.Pressure_unit);
    if (row.material_state == User_Liquid || row.material_state == User_Vapor) {
        fluid_.SetUserFluidValues(row.name, row.material_state, temperature, pressure,
                                  stored_value<DENSITY>(row.Density, row.Density_unit),
                                  stored_value<VISCOSITY>(row.Viscosity, row.Viscosity_unit),
                                  stored_value<PRESSURE>(row.VaporPres, row.VaporPres_unit), row.SG);
        // User fluids have no table, so the load below must be skipped.
        return;
    }
    // The name comes from the data source: it only ever names a file inside the tables folder.
    const std::string name = row.name.substr(0, CFluidData::NAME_MAX_LENGTH);
    // Fetched once, so that the load and the error message speak of the same folder even if it is
    // changed meanwhile.
    const std::string folder = fluid_tables_folder();
    // A result other than 0 means the table was not loaded, and the constructor throws instead of
    // leaving a half-built fluid.
    if (fluid_.LoadTable(folder, name, temperature) != 0) table_not_loaded(folder);
}

// Each quantity is stored as a number with its unit, so the reader can restore it in the unit it
// was written in. Specific gravity is a bare number.
fluid_db_row fluid_serializer::to_row() const
{
    fluid_db_row row;
    row.name = fluid_.GetName();
    row.material_state = fluid_.GetState();
    row.SG = fluid_.GetSpecificGravity();
    store_value(fluid_.GetTemperature(), row.Temperature, row.Temperature_unit);
    store_value(fluid_.GetViscosity(), row.Viscosity, row.Viscosity_unit);
    store_value(fluid_.GetVaporPressure(), row.VaporPres, row.VaporPres_unit);
    store_value(fluid_.GetDensity(), row.Density, row.Density_unit);
    store_value(fluid_.GetPressure(), row.Pressure, row.Pressure_unit);
    return row;
}

std::string fluid_state_create_statement()
{
    return "CREATE TABLE fluid_state ( id INTEGER PRIMARY KEY AUTO_INCREMENT, name VARCHAR(128), Temperature DOUBLE, "
           "Temperature_unit VARCHAR(32), material_state INTEGER, Density DOUBLE, Density_unit VARCHAR(32), SG DOUBLE, "
           "Viscosity DOUBLE, Viscosity_unit VARCHAR(32), VaporPres DOUBLE, VaporPres_unit VARCHAR(32), Pressure "
           "DOUBLE, Pressure_unit VARCHAR(32) )";
}

void create_fluid_state_table(const std::string& connect_string)
{
    execute_sql(connect_string, fluid_state_create_statement());
}

// Inserts on a connection the caller already holds, so the row can join other work there.
// write_fluid_state takes a connect string instead.
std::int32_t write_fluid_row(dtl::DBConnection& connection, const CFluid& fluid, const std::string& table)
{
    return insert_row(connection, table, fluid_serializer(fluid).to_row());
}

std::int32_t write_fluid_state(const std::string& connect_string, const CFluid& fluid, const std::string& table)
{
    return insert_row(connect_string, table, fluid_serializer(fluid).to_row());
}

CFluid read_fluid_row(const std::string& connect_string, const std::string& table, std::int32_t key)
{
    return fluid_serializer(read_row_by_key<fluid_db_row>(connect_string, table, key)).fluid();
}

CFluid read_fluid_state(const std::string& connect_string, std::int32_t key, const std::string& tables_folder)
{
    // The folder stays set after this call and also applies to later reads through read_fluid_row.
    set_fluid_tables_folder(tables_folder);
    return read_fluid_row(connect_string, "fluid_state", key);
}

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr

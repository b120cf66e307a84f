#pragma once
// The fluid of one printout as a row of fluid_state: every value in its own unit beside the
// unit's label. A user fluid is read back from its values, a table fluid from its table.

#include <tdr/datatables/fluid.h>
#include <tdr/dtl/view.h>

#include <cstdint>
#include <iosfwd>
#include <string>

namespace tdr {
namespace pump_catalog {
namespace serialization {

struct fluid_db_row {
    std::string name;
    double Temperature = 0.0;
    std::string Temperature_unit;
    std::int32_t material_state = 0;
    double Density = 0.0;
    std::string Density_unit;
    double SG = 0.0;
    double Viscosity = 0.0;
    std::string Viscosity_unit;
    double VaporPres = 0.0;
    std::string VaporPres_unit;
    double Pressure = 0.0;
    std::string Pressure_unit;
};

bool operator<(const fluid_db_row& a, const fluid_db_row& b);
std::ostream& operator<<(std::ostream& os, const fluid_db_row& row);

// No density or viscosity label names the fluid.
bool density_unit_needs_fluid(std::int32_t unit_id);
bool viscosity_unit_needs_fluid(std::int32_t unit_id);

class fluid_serializer {
public:
    explicit fluid_serializer(const CFluid& fluid);
    // A table fluid is selected from the fluid tables folder (set_fluid_tables_folder).
    explicit fluid_serializer(const fluid_db_row& row);

    fluid_db_row to_row() const;
    CFluid fluid() const { return fluid_; }

private:
    CFluid fluid_;
};

void set_fluid_tables_folder(const std::string& folder);
std::string fluid_tables_folder();

std::string fluid_state_create_statement();
void create_fluid_state_table(const std::string& connect_string);
std::int32_t write_fluid_state(const std::string& connect_string, const CFluid& fluid,
                               const std::string& table = "fluid_state");
std::int32_t write_fluid_row(dtl::DBConnection& connection, const CFluid& fluid, const std::string& table);
// Table fluids are looked for in the tables folder. A key without a row is a no_row_error.
CFluid read_fluid_state(const std::string& connect_string, std::int32_t key, const std::string& tables_folder);
CFluid read_fluid_row(const std::string& connect_string, const std::string& table, std::int32_t key);

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr

namespace dtl {

template <>
struct DefaultBCA<tdr::pump_catalog::serialization::fluid_db_row> {
    void operator()(BoundIOs& io, tdr::pump_catalog::serialization::fluid_db_row& row);
};

} // namespace dtl

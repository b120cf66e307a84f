/*
 * Creates a units table in a database and writes rows into it, each row holding a unit system name
 * and the user's label for each of a fixed set of quantities. One static list pairs column names
 * with unit ids, and the create statement, the row binding and the label lookup all walk it, so
 * they agree on names and order. The table has to exist before a row is inserted.
 */
#include <tdr/pumpcatalog/serialization/units_table.h>

#include <tdr/datatables/units.h>
#include <tdr/dtl/view.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>
#include <tdr/pumpcatalog/serialization/table_rows.h>

#include <array>

namespace tdr {
namespace pump_catalog {
namespace serialization {

namespace {

// Must match the length of units_table_columns(), because both loops index that vector with it
// unchecked: a larger value reads past the end, a smaller one leaves created columns unfilled.
constexpr std::size_t label_count = 12;

struct units_row {
    std::string system;
    std::array<std::string, label_count> labels;
};

struct units_row_bca {
    void operator()(dtl::BoundIOs& io, units_row& row) const
    {
        io["system"].Bind(row.system);
        const auto& columns = units_table_columns();
        for (std::size_t i = 0; i < label_count; ++i)
            io[columns[i].first].Bind(row.labels[i]);
    }
};

} // namespace

const std::vector<std::pair<std::string, int>>& units_table_columns()
{
    static const std::vector<std::pair<std::string, int>> columns = {
        {"Temperature", TEMPERATURE},
        {"Pressure", PRESSURE},
        {"Flow", FLOW},
        {"Density", DENSITY},
        {"Viscosity", VISCOSITY},
        {"Velocity", VELOCITY},
        {"Power", POWER},
        {"Length", LENGTH},
        {"Head", HEAD},
        {"Area", AREA},
        {"ThrustPerLength", THRUST_FACTOR},
        {"NPSH", NPSH},
    };
    return columns;
}

std::string units_table_create_statement()
{
    std::string sql = "CREATE TABLE units_table ( id     INTEGER PRIMARY KEY AUTO_INCREMENT\n"
                      "                         , system VARCHAR(64)";
    for (const auto& column : units_table_columns())
        sql += ", " + column.first + " VARCHAR(64)\n";
    sql += ")\n";
    return sql;
}

void create_units_table(const std::string& connect_string)
{
    execute_sql(connect_string, units_table_create_statement());
}

std::int32_t write_units_row(const std::string& connect_string, const Units& units)
{
    units_row row;
    // Whatever is not US_UNITS is stored as Metric.
    row.system = units.GetUnitSystem() == US_UNITS ? "US" : "Metric";
    const auto& columns = units_table_columns();
    for (std::size_t i = 0; i < label_count; ++i) {
        // A null label is stored as empty text, since assigning a null pointer to a std::string is
        // undefined.
        const char* label = units.GetUserUnitLabel(columns[i].second);
        row.labels[i] = label != nullptr ? label : "";
    }

    return insert_row(connect_string, "units_table", row, units_row_bca());
}

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr

/*
 * Builds the pump_results table and fills it with the calculated results of one configured pump,
 * including a small graph picture. The fields come from one shared collector, which either fills a
 * database row or, without touching a database, a map of names to texts. A combined writer puts
 * the pump's properties row in first and then its results row, and returns both keys. A separate
 * pair of functions turns a pump into archive text and back, and the two have to stay in step with
 * each other.
 */
#include <tdr/pumpcatalog/serialization/pump_results_table.h>

#include <tdr/dtl/dynamic_view.h>
#include <tdr/pumpcatalog/archive/catalog_iarchive.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/rendering/thumbnail_graph.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/selection_list/collect_fields.h>
#include <tdr/pumpcatalog/selection_list/variant_row_field_collector.h>
#include <tdr/pumpcatalog/serialization/custom_print_db.h>
#include <tdr/pumpcatalog/serialization/pump_properties_table.h>

#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/shared_ptr.hpp>

#include <locale>
#include <sstream>

namespace tdr {
namespace pump_catalog {
namespace serialization {

namespace {

// The table as report programs have always found it; every name stays where it was.
const char* const listed_create_statement =
    "CREATE TABLE pump_results ( id INTEGER PRIMARY KEY AUTO_INCREMENT, impeller_diameter VARCHAR(64) ,FlagCount\t"
    "varchar(64), Type\tvarchar(64), Size\tvarchar(64), Curve\tvarchar(64), Impeller\tvarchar(64), stages\t"
    "varchar(64), speed\tvarchar(64), Diameter\tvarchar(64), AirPressure\tvarchar(64), head\tvarchar(64), flow\t"
    "varchar(64), shutoff_head\tvarchar(64), AirConsumption\tvarchar(64), efficiency\tvarchar(64), "
    "BestEfficiency\tvarchar(64), NPSHr\tvarchar(64), power\tvarchar(64), NOL_power\tvarchar(64), MotorPower\t"
    "varchar(64), Frame\tvarchar(64), max_curve_label\tvarchar(64), max_curve_power\tvarchar(64), PowerLimit\t"
    "varchar(64), MinFlow\tvarchar(64), sphere\tvarchar(64), BowlSize\tvarchar(64), PumpSpecificSpeed\t"
    "varchar(64), SuctionSpecificSpeed\tvarchar(64), casing_material_name varchar(64), casing_material_factor "
    "varchar(64), impeller_material_name varchar(64), impeller_material_factor varchar(64), ThumbnailGraph "
    "VARBINARY(5000), BEP_FLOW             varchar(64),EYE_AREA             varchar(64),MAX_LATERAL          "
    "varchar(64),MAX_SPEED            varchar(64),MIN_SPEED            varchar(64),NOL_POWER_FLOW       "
    "varchar(64),MAX_CURVE_POWER_FLOW varchar(64),PRESSURE_LIMIT       varchar(64),SHUTOFF_DP           "
    "varchar(64),TEMPERATURE_LIMIT    varchar(64),THRUST_K_FACTOR      varchar(64),discharge_velocity   "
    "varchar(64),suction_velocity     varchar(64),lineshaft_diameter   varchar(64),net_shaft_elongation "
    "varchar(64),hydraulic_thrust     varchar(64),total_thrust         varchar(64),column_diameter      "
    "varchar(64),lineshaft_material   varchar(64),column_loss_at_design_flow varchar(64)";

} // namespace

// Columns that come after those in the fixed statement above. Some names differ from older ones by
// little more than an underscore, such as air_consumption beside AirConsumption; they are separate
// columns, so a name added here must not repeat one from either list.
const std::vector<std::string>& pump_results_added_columns()
{
    static const std::vector<std::string> columns = {
        "percent_runout", "air_consumption", "wire_water_eff", "input_power", "runout_head", "runout_flow",
        "runout_percent_runout", "runout_air_consumption", "runout_efficiency", "runout_wire_water_eff",
        "runout_power", "runout_input_power", "runout_NPSHr", "runout_hydraulic_thrust", "runout_total_thrust",
        "shutoff_flow", "shutoff_percent_runout", "shutoff_air_consumption", "shutoff_efficiency",
        "shutoff_wire_water_eff", "shutoff_power", "shutoff_input_power", "shutoff_NPSHr",
        "shutoff_hydraulic_thrust", "shutoff_total_thrust", "BEP_head", "head_at_design", "air_pressure",
        "motorpower_hp", "motorpower_kw", "motor_speed", "motor_standard", "motor_enclosure", "min_rated_pressure",
        "max_rated_pressure", "NOL_test", "NOL_test_flow", "PLEV", "WWE_IPLV", "circulator_mode", "synch_speed",
        "test_speed", "low_npsh_pump_id", "low_npsh_diameter", "low_npsh_thrust_k_factor",
        "low_npsh_casing_material_name", "low_npsh_casing_material_factor", "low_npsh_impeller_material_name",
        "low_npsh_impeller_material_factor", "suction_diameter_mm", "discharge_diameter_mm", "suction_diameter_in",
        "discharge_diameter_in", "rated_shaft_power_hp", "rated_shaft_power_kw", "number_of_poles",
        "impeller_material", "energy_index_constant_load", "energy_rating_constant_load",
        "energy_index_variable_load", "energy_rating_variable_load", "specific_energy"};
    return columns;
}

std::string pump_results_create_statement()
{
    // The fixed text stops after its last column without a closing parenthesis. That is why names
    // can be appended with a leading comma, percent_runout first, and why the parenthesis comes
    // only in the return.
    std::string sql = listed_create_statement;
    for (const auto& column : pump_results_added_columns())
        sql += ", " + column + " varchar(64)";
    return sql + ")";
}

void create_pump_results_table(const std::string& connect_string)
{
    execute_sql(connect_string, pump_results_create_statement());
}

// The pair holds the key of the pump_properties row first and that of the pump_results row second;
// both are plain integers, so a swap would compile unnoticed. Each writer opens and releases a
// connection of its own.
std::pair<std::int32_t, std::int32_t> write_pump_rows(const std::string& connect_string, configured_pump configured,
                                                      const std::shared_ptr<CPump>& pump,
                                                      const std::shared_ptr<CPumpSelection>& criteria,
                                                      catalog::catalog_flags flags)
{
    // Checked here because the criteria are dereferenced for the properties row before the results
    // writer gets to test them. A null pump needs no test at this point: the properties writer
    // throws before anything is inserted.
    if (!criteria) throw custom_print_error("No criteria to write the pump rows with.");
    const std::int32_t properties = write_pump_properties_row(connect_string, pump, *criteria);
    const std::int32_t results = write_pump_results_row(connect_string, configured, pump, criteria, flags);
    return {properties, results};
}

// Inserts one row and returns its key. Pump and criteria are both tested before the connection is
// opened, so a missing one leaves the database untouched.
std::int32_t write_pump_results_row(const std::string& connect_string, const configured_pump& configured,
                                    const std::shared_ptr<CPump>& pump, const std::shared_ptr<CPumpSelection>& criteria,
                                    const catalog::catalog_flags& flags)
{
    if (!pump || !criteria) throw custom_print_error("No pump or criteria to write to pump_results.");
    dtl::DBConnection connection;
    connection.EnsureConnected(connect_string, false, false);
    std::int32_t key = 0;
    {
        // This block ends the life of the view, the row and the insert iterator before the
        // connection is released.
        dtl::DynamicDBView::Args args;
        // The view is used here for the layout of a row and for the insert, not for reading
        // results, so its select is held to a single record however large the table has grown.
        args.SetTables("pump_results").SetFields("*").SetPostfix("LIMIT 1").SetConnection(connection);
        dtl::DynamicDBView view(args);
        dtl::DB_insert_iterator<dtl::variant_row, dtl::variant_row> insert(view);
        dtl::variant_row row = view.MakeRow();
        // The collector is built over the row, so what collect_fields reports ends up in that row.
        // The row therefore has to be declared before it and be the same one that is inserted
        // below.
        selection_list::map_field_collector<dtl::variant_row> sink(row);
        // The map version further down passes true for this flag, so the two outputs of
        // collect_fields are not made with the same settings. Keep that in mind when comparing a
        // stored row with a collected map.
        const bool head_at_design = false;
        selection_list::collect_fields(*pump, configured, *criteria, sink, flags, head_at_design);
        // Kept in a named local so that the picture's bytes still exist when the row is inserted
        // at the end of the block.
        const std::vector<unsigned char> png = make_thumbnail_graph(configured, *pump, *criteria);
        // The picture does not come from the collector and is added by hand. Its column is
        // declared VARBINARY(5000), so the PNG has to fit into 5000 bytes.
        row["THUMBNAILGRAPH"] = dtl::blob(png.data(), png.size());
        insert = row;
        // Read on the same connection right after the insert, while the generated key is still the
        // latest one there.
        key = inserted_key(connection, "pump_results");
    }
    connection.Release();
    return key;
}

// Gives the result fields as texts by name, through the same collector as the table row but
// without the thumbnail and without a connection. Both pointers are dereferenced at once, so
// callers must pass a pump and criteria that are not null.
std::map<std::string, std::string> collect_result_field_map(const configured_pump& configured,
                                                            const std::shared_ptr<CPump>& pump,
                                                            const std::shared_ptr<CPumpSelection>& criteria,
                                                            const catalog::catalog_flags& flags)
{
    const bool head_at_design = true;
    std::map<std::string, std::string> fields;
    selection_list::map_field_collector<std::map<std::string, std::string>> sink(fields);
    selection_list::collect_fields(*pump, configured, *criteria, sink, flags, head_at_design);
    return fields;
}

// Forwards to the selection list's renderer, so the picture in the table is the one drawn there.
std::vector<unsigned char> make_thumbnail_graph(const configured_pump& configured, const CPump& pump,
                                                const CPumpSelection& criteria)
{
    return selection_list::thumbnail_graph(configured, pump, criteria);
}

// The pump is written through a shared_ptr to the non-const type, the same type that
// pump_from_archive_text loads into. The cast only adjusts the type for the archive. A null
// pointer is archived as such and comes back as null.
std::string pump_to_archive_text(const std::shared_ptr<const CPump>& pump)
{
    // Stored as the catalog stores its pumps, so that the catalog's reader takes it back.
    const std::shared_ptr<CPump> stored = std::const_pointer_cast<CPump>(pump);
    std::ostringstream out;
    // The classic locale fixes the decimal point and leaves out digit grouping. Under a global
    // locale with a decimal comma, 1234.5 could otherwise be written in a form the reader does not
    // parse. It is set before the archive starts to write.
    out.imbue(std::locale::classic());
    {
        // The archive may still write to the stream when it is destroyed, so its scope closes
        // before the text is taken.
        boost::archive::text_oarchive archive(out);
        archive << boost::serialization::make_nvp("pump", stored);
    }
    return out.str();
}

// Counterpart of pump_to_archive_text: one shared_ptr to a pump is read, under the same classic
// locale. Any change to what is written there has to be matched here.
std::shared_ptr<CPump> pump_from_archive_text(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    catalog::catalog_text_iarchive archive(in);
    std::shared_ptr<CPump> pump;
    archive >> boost::serialization::make_nvp("pump", pump);
    return pump;
}

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr

/*
 * Stores the parts of a custom printout as rows in database tables and later removes them by key.
 * write_database creates the tables first, then writes one part after another and collects each
 * new key in a custom_print_ids. That object yields the parameter strings that carry the keys, and
 * delete_rows takes it to find the rows again. Header texts and graph images go through
 * write_header and write_graph, which only return a key, so the caller must put it into the ids
 * itself. Writes run inside one wrapper that turns database exceptions into std::runtime_error.
 */
#include <tdr/pumpcatalog/serialization/custom_print_db.h>

#include <tdr/datatables/fluid.h>
#include <tdr/dtl/dynamic_view.h>
#include <tdr/dtl/errors.h>
#include <tdr/dtl/statement.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/serialization/criteria_serializer.h>
#include <tdr/pumpcatalog/serialization/custom_headers_table.h>
#include <tdr/pumpcatalog/serialization/fluid_serializer.h>
#include <tdr/pumpcatalog/serialization/motor_serializer.h>
#include <tdr/pumpcatalog/serialization/pump_curve_type_table.h>
#include <tdr/pumpcatalog/serialization/pump_properties_table.h>
#include <tdr/pumpcatalog/serialization/pump_results_table.h>
#include <tdr/pumpcatalog/serialization/units_table.h>
#include <tdr/utility/logging.h>

namespace tdr {
namespace pump_catalog {
namespace serialization {

namespace {

// A database failure reaches the user as one message naming the database.
template <class Work>
auto with_database_errors(Work work) -> decltype(work())
{
    // Only dtl::RootException and types derived from it are translated. Any other exception passes
    // through with its own type and text.
    try {
        // The return type follows the work, so the same wrapper serves lambdas that return a key
        // and lambdas that return nothing.
        return work();
    } catch (const dtl::RootException& e) {
        const std::string text = std::string("Custom print database error: ") + e.what();
        utility::log_error(text, __FILE__, __LINE__);
        // Callers see a plain std::runtime_error from here on, so a handler for dtl types further
        // up will not catch it.
        throw std::runtime_error(text);
    }
}

// Creates the table, inserts a single row with one filled column and returns its key. Text and
// bytes are alternatives: the caller passes a pointer for the kind it has and null for the other,
// and a null pointer leaves the column untouched.
std::int32_t insert_one(const std::string& connect_string, const std::string& table, const std::string& create,
                        const char* column, const std::string* text,
                        const std::vector<unsigned char>* bytes)
{
    execute_sql(connect_string, create);
    dtl::DBConnection connection;
    connection.EnsureConnected(connect_string, false, false);
    std::int32_t key = 0;
    {
        // The inner block ends the life of the view and the insert iterator before the connection
        // they use is released.
        dtl::DynamicDBView::Args args;
        args.SetTables(table).SetFields("*").SetConnection(connection);
        dtl::DynamicDBView view(args);
        dtl::variant_row row = view.MakeRow();
        if (text != nullptr) row[column] = *text;
        if (bytes != nullptr) row[column] = dtl::blob(bytes->data(), bytes->size());
        dtl::DB_insert_iterator<dtl::variant_row, dtl::variant_row> insert(view);
        insert = row;
        // The key is asked for on the connection that did the insert and straight after it, before
        // any other statement runs there.
        key = inserted_key(connection, table);
    }
    connection.Release();
    return key;
}

} // namespace

// Joins prefix, name and key without spaces: name UNITS_ID with key 7 gives "-paramUNITS_ID=7".
std::string custom_print_ids::make_param(const std::string& name, std::int32_t key)
{
    return "-param" + name + "=" + std::to_string(key);
}

std::vector<std::string> custom_print_ids::make_params() const
{
    return {make_param("UNITS_ID", units),          make_param("FLUID_ID", fluid),
            make_param("CRITERIA_ID", criteria),    make_param("MOTOR_ID", motor),
            make_param("GRAPH_ID", graph),          make_param("STATIC_PUMP_ID", static_pump),
            make_param("HEADER_ID", header),        make_param("CALC_PUMP_ID", calc_pump),
            make_param("CUSTOM_HEADERS_ID", custom_headers), make_param("CURVE_TYPE_ID", curve_type)};
}

// write_database calls this before its first insert. The headers and graphs tables are not among
// these, because insert_one creates them when a header or graph is written.
void create_custom_print_tables(const std::string& db)
{
    create_units_table(db);
    create_criteria_state_table(db);
    create_fluid_state_table(db);
    create_motors_table(db);
    create_pump_properties_table(db);
    create_pump_results_table(db);
    create_custom_headers_tables(db);
    create_pump_curve_type_table(db);
}

custom_print_db::custom_print_db(const Units& units, std::string connect_string)
    : units_(units), connect_string_(std::move(connect_string))
{
}

std::string headers_create_statement()
{
    return "CREATE TABLE headers ( id INTEGER PRIMARY KEY AUTO_INCREMENT, header VARCHAR(1024) )";
}

std::string graphs_create_statement()
{
    return "CREATE TABLE graphs ( id INTEGER PRIMARY KEY AUTO_INCREMENT, image VARBINARY(10000000) )";
}

// Returns the ids only on success. A caller that wants the keys of a half-finished write must use
// the overload that fills its own ids object.
custom_print_ids custom_print_db::write_database(const std::shared_ptr<CPumpSelection>& criteria,
                                                 const std::shared_ptr<CFluid>& fluid, const Motor& motor,
                                                 const std::shared_ptr<CPump>& pump, const header_pairs& pairs,
                                                 configured_pump configured, catalog::catalog_flags flags)
{
    custom_print_ids ids;
    write_database(ids, criteria, fluid, motor, pump, pairs, configured, flags);
    return ids;
}

// Fills the caller's ids one at a time. If a step throws, the keys assigned before it remain in
// ids, so the caller can still hand them to delete_rows.
void custom_print_db::write_database(custom_print_ids& ids, const std::shared_ptr<CPumpSelection>& criteria,
                                     const std::shared_ptr<CFluid>& fluid, const Motor& motor,
                                     const std::shared_ptr<CPump>& pump, const header_pairs& pairs,
                                     const configured_pump& configured, const catalog::catalog_flags& flags)
{
    with_database_errors([&] {
        const std::string& db = connect_string_;
        create_custom_print_tables(db);

        ids.units = write_units_row(db, units_);
        ids.criteria = write_criteria_state(db, criteria);
        // A null fluid is allowed and is stored as a default-constructed CFluid, so ids.fluid
        // still gets a key.
        ids.fluid = write_fluid_state(db, fluid ? *fluid : CFluid());
        ids.motor = write_motor(db, motor);
        ids.custom_headers = write_custom_headers(db, pairs);
        // The raw pointer is only borrowed for the call. A null or unrecognised basis makes
        // save_curve_type throw curve_type_error.
        ids.curve_type = save_curve_type(db, configured.hydraulics.curve.get_basis().get());
        // criteria is dereferenced here, so unlike fluid it must not be null.
        ids.static_pump = write_pump_properties_row(db, pump, *criteria);
        ids.calc_pump = write_pump_results_row(db, configured, pump, criteria, flags);
    });
}

std::int32_t custom_print_db::write_header(const std::string& text)
{
    return with_database_errors(
        [&] { return insert_one(connect_string_, "headers", headers_create_statement(), "header", &text, nullptr); });
}

std::int32_t custom_print_db::write_graph(const std::vector<unsigned char>& image)
{
    return with_database_errors(
        [&] { return insert_one(connect_string_, "graphs", graphs_create_statement(), "image", nullptr, &image); });
}

// Builds one DELETE per table from the keys in ids. With a units key of 7 the first statement
// reads "DELETE FROM units_table WHERE id=7". PumpCurveType names its key column differently,
// which is why the column is part of each step. Custom headers are missing here because
// delete_custom_headers handles them.
std::vector<std::string> delete_statements(const custom_print_ids& ids)
{
    const struct {
        const char* table;
        const char* key_column;
        std::int32_t key;
    } steps[] = {{"units_table", "id", ids.units},
                 {"CRITERIA_STATE", "id", ids.criteria},
                 {"FLUID_STATE", "id", ids.fluid},
                 {"MOTORS", "id", ids.motor},
                 {"GRAPHS", "id", ids.graph},
                 {"HEADERS", "id", ids.header},
                 {"PUMP_PROPERTIES", "id", ids.static_pump},
                 {"PUMP_RESULTS", "id", ids.calc_pump},
                 {"PumpCurveType", "PumpCurveTypeID", ids.curve_type}};
    std::vector<std::string> statements;
    for (const auto& s : steps)
        statements.push_back(std::string("DELETE FROM ") + s.table + " WHERE " + s.key_column + "=" +
                             std::to_string(s.key));
    return statements;
}

// Deletes as much as it can: a failed statement is logged and the loop goes on, so a normal return
// does not prove that every row is gone. Connecting happens outside the try blocks, so a failure
// there reaches the caller.
void custom_print_db::delete_rows(const custom_print_ids& ids) const
{
    dtl::DBConnection connection;
    connection.EnsureConnected(connect_string_, false, false);
    // One table that refuses its delete must not keep the rows of the others.
    for (const auto& sql : delete_statements(ids)) {
        try {
            dtl::DBStmt(sql, connection, false, true).Execute();
        } catch (const std::exception& e) {
            utility::log_error("A row of the custom printout could not be deleted: " + sql + ": " + e.what(), __FILE__,
                               __LINE__);
        }
    }
    // Has its own try block, so that a failure here still lets the connection be released below.
    try {
        delete_custom_headers(ids.custom_headers, connection);
    } catch (const std::exception& e) {
        utility::log_error("The custom headers of the printout could not be deleted: " + std::string(e.what()),
                           __FILE__, __LINE__);
    }
    connection.Release();
}

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr

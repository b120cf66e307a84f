#pragma once
// Access to the custom-print data source: one statement on a connection of its own, SQLite
// told from other database systems, the key of the row just inserted, and the errors that
// every table of the database shares.

#include <tdr/dtl/connection.h>

#include <tdr/pumpcatalog/pumps/catalog_flags.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class CFluid;
class CPumpSelection;
class Motor;
class Units;
struct HWND__;

namespace tdr {
namespace pump_catalog {

class CPump;
class CPumpCatalog;
struct configured_pump;

namespace serialization {

// The data source the custom printout writes into.
constexpr const char* custom_print_connect_string = "DSN=VORTANO_CUSTOM_PRINT;";

// A custom-print table could not be written or read as asked.
class custom_print_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A key was asked for that has no row in its table.
class no_row_error : public custom_print_error {
public:
    no_row_error(const std::string& table, std::int32_t key);
};

// Exactly "SQLite"; other spellings are other systems.
bool is_sqlite_dbms_name(const std::string& dbms_name);
bool is_sqlite(dtl::DBConnection& connection);

// The statement as it is sent: on SQLite without its first "AUTO_INCREMENT", the blank
// before it kept.
std::string statement_for_dbms(const std::string& sql, bool sqlite);

// The key of the last row inserted on the connection; 0 when it cannot be read.
std::int32_t get_last_insert_id(dtl::DBConnection& connection);
// The same, where a key of 0 means the row's key is lost: an error naming the table.
std::int32_t inserted_key(dtl::DBConnection& connection, const std::string& table);

// Runs one statement on a connection of its own and commits it. A CREATE TABLE of a table
// that exists already passes silently; every other failure throws the DBException.
void execute_sql(const std::string& connect_string, const std::string& sql);

// Table and database names go into statements as they are: only plain identifiers pass.
const std::string& checked_identifier(const std::string& name);

// A table that cannot be dropped (none of the name, say) throws the DBException.
void drop_table(const std::string& connect_string, const std::string& table);
// The database name is the prefix followed by the local time as 17 digits (year to
// milliseconds).
std::string create_database(const std::string& connect_string, const std::string& prefix);
std::string database_stamp(const std::tm& local_time, int milliseconds);
void drop_database(const std::string& connect_string, const std::string& name);

// A connection that makes the link table of two tables: <first>_<second> with the key
// columns <first>ID and <second>ID.
class link_table_connection : public dtl::DBConnection {
public:
    link_table_connection(const std::string& connect_string, const std::string& first, const std::string& second);
    void create_table();
    std::string create_statement() const;

private:
    std::string connect_string_;
    std::string first_;
    std::string second_;
};

// The unit id of a stored label of a unit type, compared without regard to case. A pressure
// label that names its fluid ("in Water") is read by its unit part. A label that names no
// unit is an error, so that no value is ever read in an unknown unit.
int unit_id_from_label(int unit_type, const std::string& label);

// The keys of the rows of one printout.
struct custom_print_ids {
    std::int32_t units = 0;
    std::int32_t motor = 0;
    std::int32_t criteria = 0;
    std::int32_t static_pump = 0;
    std::int32_t fluid = 0;
    std::int32_t calc_pump = 0;
    std::int32_t graph = 0;
    std::int32_t header = 0;
    std::int32_t custom_headers = 0;
    std::int32_t curve_type = 0;

    // "-param" name "=" key, e.g. -paramUNITS_ID=12.
    static std::string make_param(const std::string& name, std::int32_t key);
    // The ten in the order the report program is given them.
    std::vector<std::string> make_params() const;
};

// The report program failed, or the user stopped it.
class report_program_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The writer of one custom printout: creates the tables, writes its rows, runs the catalog's
// report program on them and deletes them again.
class custom_print_db {
public:
    using header_pairs = std::vector<std::pair<std::string, std::string>>;

    // The unit set must outlive the writer.
    custom_print_db(const Units& units, std::string connect_string);

    // Every row but the graph and the header. A database error is logged and thrown as a
    // std::runtime_error "Custom print database error: ..."; rows written before it stay.
    custom_print_ids write_database(const std::shared_ptr<CPumpSelection>& criteria,
                                    const std::shared_ptr<CFluid>& fluid, const Motor& motor,
                                    const std::shared_ptr<CPump>& pump, const header_pairs& pairs,
                                    configured_pump configured, catalog::catalog_flags flags);
    // The same, each key noted in `ids` as soon as its row is in, so that a caller can delete
    // what was written before a failure.
    void write_database(custom_print_ids& ids, const std::shared_ptr<CPumpSelection>& criteria,
                        const std::shared_ptr<CFluid>& fluid, const Motor& motor, const std::shared_ptr<CPump>& pump,
                        const header_pairs& pairs, const configured_pump& configured,
                        const catalog::catalog_flags& flags);
    std::int32_t write_header(const std::string& text);
    std::int32_t write_graph(const std::vector<unsigned char>& image);

    // 1 when the program ran to its end, 0 when the catalog's folder holds no such file. The
    // output is what the program wrote to its standard output. A program name that is not a
    // plain file name, a program that cannot be started, a non-zero exit code, output that is
    // no PDF when one was asked for and a Cancel in the progress box (shown with an owner)
    // throw report_program_error. Messages are dispatched while the program runs.
    int run_report_program(const custom_print_ids& ids, const CPumpCatalog& catalog, const std::string& exe_name,
                           std::vector<unsigned char>& output, bool pdf, const std::string& printer,
                           HWND__* owner = nullptr) const;

    // Each table's row on its own: one that cannot be deleted is logged and the others still
    // go. Only a data source that cannot be reached throws.
    void delete_rows(const custom_print_ids& ids) const;

    const std::string& connect_string() const { return connect_string_; }

private:
    const Units& units_;
    std::string connect_string_;
};

// Every table a printout writes but the graphs and headers, which their writers create.
void create_custom_print_tables(const std::string& connect_string);

// The deletes of every row but the custom headers', in their order.
std::vector<std::string> delete_statements(const custom_print_ids& ids);

std::string headers_create_statement();
std::string graphs_create_statement();

// The Windows command-line form of one argument: quoted when it holds a blank, a tab or a
// quote, or is empty, with backslashes doubled where they precede a quote.
std::string quote_argument(const std::string& argument);
std::string make_command_line(const std::string& program, const std::vector<std::string>& arguments);
// The file name, the ten keys, "-pdf" when asked, "-printer" and the name when there is one.
std::vector<std::string> report_program_arguments(const custom_print_ids& ids, const std::string& exe_name, bool pdf,
                                                  const std::string& printer);
// The program's path beside the catalog file; report_program_error for a name that is not a
// plain file name.
std::string report_program_path(const std::string& catalog_file, const std::string& exe_name);

enum class program_wait { ended, cancelled, failed };
// Dispatches the thread's messages until the handle is signalled; cancelled when the print
// progress box was cancelled first (watched only when asked), failed when the handle cannot
// be waited for. A WM_QUIT is posted again for the caller's loop.
program_wait wait_for_report_program(void* handle, bool watch_cancel);
// The exit code of a program that has ended; report_program_error when it cannot be read.
unsigned long report_program_exit_code(void* program, const std::string& exe_name);

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr

#pragma once
// Access to the custom-print data source: one statement on a connection of its own, SQLite
// told from other database systems, the key of the row just inserted, and the errors that
// every table of the database shares.

#include <tdr/dtl/connection.h>

#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>

namespace tdr {
namespace pump_catalog {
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

// Runs one statement on a connection of its own and commits it. A statement the data
// source refuses is ignored (an existing table); a data source that cannot be reached is not.
void execute_sql(const std::string& connect_string, const std::string& sql);

// Table and database names go into statements as they are: only plain identifiers pass.
const std::string& checked_identifier(const std::string& name);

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

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr
